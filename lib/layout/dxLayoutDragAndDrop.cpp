// Moving items of a layout by the mouse: the drag object the control drives,
// its controller (what lies under the cursor, where the item would land, the
// marker, the drop itself), and the helper that starts drags from outside the
// layout window.
#include "lib/layout/dxLayoutDragAndDrop.h"

#include <algorithm>
#include <cstdio>

#include "lib/core/cxGraphics.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxGDIPlusClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutQuickCustomization.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/ui/controls.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace layout {

using core::cxRectIntersect;
using core::cxRectIsEmpty;
using core::cxRectPtIn;

TdxLayoutCustomSizingDragAndDropObject* dxLayoutSizingDragAndDropObject = nullptr;
// Set by the controller's constructor and cleared by its destructor, so it is non-null only while
// a controller exists. The free functions below reach the running drag through it.
TdxLayoutCustomDragAndDropController* dxLayoutDragAndDropController = nullptr;

namespace {

// A failure of a drop answer is logged once per process, not per mouse move.
void dragDropLogOnce(const char* AWhat) {
  static bool logged = false;
  if (logged) return;
  logged = true;
  std::fprintf(stderr, "layout drag: %s; read as no destination\n", AWhat);
}

// The customize form's nodes decide drops themselves.
bool dragDropIsCustomizeFormHit(TdxCustomLayoutHitTest* AHitTest) {
  return dynamic_cast<TdxLayoutCustomizeFormHitTest*>(AHitTest) != nullptr;
}

}  // namespace

void dxLayoutCorrectDropAreaPartForDrag(TdxCustomLayoutItem* AItem, TdxLayoutDropAreaPart& APart) {
  // With no drag running the part is left as the caller set it.
  if (dxLayoutDragAndDropController) dxLayoutDragAndDropController->CorrectDropAreaPart(AItem, APart);
}

// Switches a tabbed group to the page whose tab lies under the cursor. The result is true only
// when the active page really changed, so a point off the tabs, a page that is already open and a
// drag that cannot drop here all give false.
bool dxLayoutOpenTabUnderDrag(TdxLayoutGroupViewInfo* AGroup, const TPoint& P) {
  auto* drag = dynamic_cast<TdxLayoutDragAndDropObject*>(dxLayoutDragAndDropObject);
  if (!drag || !drag->CanDrop() || !AGroup) return false;
  auto* specific = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(AGroup->Specific());
  TdxCustomLayoutGroup* group = AGroup->Group();
  if (!specific || !group) return false;
  const int tab = specific->GetHitTabIndex(P);
  if (tab < 0 || tab >= group->VisibleCount()) return false;
  TdxCustomLayoutItem* page = group->VisibleItems(tab);
  // A tab number counts visible pages, while ItemIndex is compared with the page's own Index. The
  // two differ as soon as a page is hidden: with pages A, B (hidden) and C, tab 1 is C. That is
  // why the page is looked up first and the tab number is not compared directly.
  if (group->ItemIndex() == page->Index()) return false;
  // Through the tab settings, as a click on the tab does, so the strip follows.
  TdxLayoutTabbedOptions* options = specific->GetTabbedOptions();
  options->SetTabIndex(options->Tabs()->IndexOfObject(page));
  return group->ItemIndex() == page->Index();
}

// Turns the drop part into a child position inside AGroup. A part that needs a destination item
// and has none, or a part with no case here, ends in the throw at the bottom; EndDragAndDrop
// catches that and puts the item back.
int dxLayoutGetDropIndex(TdxCustomLayoutGroup* AGroup, const TdxLayoutDragDropInfo& AInfo) {
  TdxCustomLayoutItem* D = AInfo.DestinationItem;
  // A tabbed group counts as horizontal here, since only ldVertical is excluded.
  const bool horz = AGroup->LayoutDirection() != ldVertical;
  const bool dIsRoot = D && D->IsRoot();
  switch (AInfo.DropAreaPart) {
    case apLeft:
    case apTop:
    case apBefore:
      if (!D) break;
      // The root has no position among AGroup's children, so "before" it means the front of the
      // group and "after" it, below, means the end.
      return dIsRoot ? 0 : D->Index();
    case apRight:
    case apBottom:
    case apAfter:
      if (!D) break;
      return dIsRoot ? AGroup->Count() : D->Index() + 1;
    case apBetween: {
      if (!D || !D->ViewInfo()) break;
      const TRect r = D->ViewInfo()->Bounds();
      const TPoint p = AInfo.DropClientPoint;
      // Past the far edge means after the item, anything else means before it. In a horizontal
      // group with D at index 2 and its right edge at 100, a point at x = 120 gives 3 and one at x
      // = 100 gives 2, because the comparison is strict.
      return (horz && r.right < p.x) || (!horz && r.bottom < p.y) ? D->Index() + 1 : D->Index();
    }
    case apNewLayout:
      if (!D) break;
      // The two alignment tests are joined before the ?: applies: a left or parent-managed
      // destination keeps the first place and the dragged item gets index 1, any other alignment
      // gives index 0. The next line does the same for the vertical axis.
      if (horz) return D->AlignHorz() == ahLeft || D->AlignHorz() == ahParentManaged ? 1 : 0;
      return D->AlignVert() == avTop || D->AlignVert() == avParentManaged ? 1 : 0;
    case apLastChild:
      // An item that is to be aligned to the far side goes to the front of the list; every other
      // last-child drop is appended at Count().
      if (horz && dxLayoutAlignHorz(AInfo.ExpectedAlign) == ahRight) return 0;
      if (!horz && dxLayoutAlignVert(AInfo.ExpectedAlign) == avBottom) return 0;
      return AGroup->Count();
    default:
      break;
  }
  throw EdxTestException(String(u"GetDropIndex fails"));
}

// ---- controller ---------------------------------------------------------------------------------

TdxLayoutCustomDragAndDropController::TdxLayoutCustomDragAndDropController(TdxLayoutDragAndDropObject* AOwner)
    : FOwner(AOwner), FNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  FDragDropInfo.DropPartSize = 2;
  FNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutCustomDragAndDropController::itemFreed>(this));
  dxLayoutDragAndDropController = this;
}

TdxLayoutCustomDragAndDropController::~TdxLayoutCustomDragAndDropController() {
  // Cleared only if it still points here, so a controller created in the meantime keeps its own
  // registration. The drag object's destructor guards its global in the same way.
  if (dxLayoutDragAndDropController == this) dxLayoutDragAndDropController = nullptr;
  setParentBeforeDrag(nullptr);
  ClearDragDropInfo();
}

TdxLayoutContainer* TdxLayoutCustomDragAndDropController::Container() const { return FOwner->Container(); }
TdxCustomLayoutItem* TdxLayoutCustomDragAndDropController::SourceItem() const { return FOwner->SourceItem(); }

// Every change of FParentBeforeDrag goes through here or through itemFreed, which keeps the free
// notification in step with the pointer. Passing null just lets go of the group.
void TdxLayoutCustomDragAndDropController::setParentBeforeDrag(TdxCustomLayoutGroup* AGroup) {
  if (FParentBeforeDrag) FNotificator->RemoveSender(FParentBeforeDrag);
  FParentBeforeDrag = AGroup;
  if (FParentBeforeDrag) FNotificator->AddSender(FParentBeforeDrag);
}

// Items named by the drag may go while it runs (an undo frees user groups).
void TdxLayoutCustomDragAndDropController::itemFreed(rtl::TComponent* Sender) {
  if (Sender == FParentBeforeDrag) FParentBeforeDrag = nullptr;
  if (Sender == FDragDropInfo.HitItem) FDragDropInfo.HitItem = nullptr;
  if (Sender == FDragDropInfo.DestinationItem) FDragDropInfo.DestinationItem = nullptr;
  if (Sender == FDragDropInfo.DestinationGroup) FDragDropInfo.DestinationGroup = nullptr;
}

// Lifts the item out of the layout and prepares its floating picture. The order matters: the
// snapshot and the picture both need the item still in place, and its parent and index must be
// read before SetParent(nullptr) loses them.
void TdxLayoutCustomDragAndDropController::BeginDragAndDrop() {
  TdxLayoutContainer* container = Container();
  TdxCustomLayoutItem* source = SourceItem();
  if (!container || !source) return;
  // The result decides how a refused drop is undone: restoreRefused cancels this snapshot if there
  // is one and otherwise moves the item back by hand.
  FUndoStored = container->SaveToUndo();
  FDragImage.reset(rtl::Create<lookandfeel::TcxDragImage>());
  // The picture is shown at a third of its usual opacity, so that the layout and the drop marker
  // stay visible beneath it; a value of 150 becomes 50.
  FDragImage->SetAlphaBlendValue(static_cast<std::uint8_t>(FDragImage->AlphaBlendValue() / 3));
  const TPoint start = FOwner->StartDragPoint();
  TdxCustomLayoutItemViewInfo* sourceViewInfo = source->ViewInfo();
  // The offset runs from the grab point to the item's top left corner, so the picture keeps its
  // place relative to the cursor: left 100 grabbed at x = 130 gives -30. The helper starts drags
  // with an invalid point, and then the picture simply hangs from the cursor.
  if (start == core::cxInvalidPoint || !sourceViewInfo) FDragImageOffset = TPoint{0, 0};
  else
    FDragImageOffset = TPoint{sourceViewInfo->Bounds().left - start.x, sourceViewInfo->Bounds().top - start.y};
  // The image is taken while the item still shows where it was.
  PrepareDragImage();
  TdxLayoutContainer* real = source->GetRealContainer();
  real->BeginUpdate();
  setParentBeforeDrag(source->Parent());
  // An item without a parent is recorded with index -1.
  FIndexBeforeDrag = source->Parent() ? source->Index() : -1;
  source->SetParentBeforeDrag(FParentBeforeDrag, FIndexBeforeDrag);
  source->SetParent(nullptr);
  real->EndUpdate(true);
  const int w = FDragImage->Width(), h = FDragImage->Height();
  // Limits the offset so that the cursor stays on the picture. Positive offsets become 0, and one
  // that reaches beyond the picture is pulled back: with w = 80 an offset of -200 becomes 5 - 80 =
  // -75, which leaves the cursor 5 pixels inside the right edge.
  FDragImageOffset.x = std::min(0, FDragImageOffset.x);
  FDragImageOffset.y = std::min(0, FDragImageOffset.y);
  if (-FDragImageOffset.x > w) FDragImageOffset.x = 5 - w;
  if (-FDragImageOffset.y > h) FDragImageOffset.y = 5 - h;
}

// The item's look as it is laid out before the drag: its own painter draws it
// inside the selection border, on the drag colours, framed.
void TdxLayoutCustomDragAndDropController::PrepareDragImage() {
  TdxCustomLayoutItem* source = SourceItem();
  TdxCustomLayoutItemViewInfo* viewInfo = source ? source->ViewInfo() : nullptr;
  const TRect border = viewInfo ? viewInfo->GetSelectionBorderRect() : TRect{};
  int w = border.right - border.left, h = border.bottom - border.top;
  // An item that was never laid out, or has an empty border, still gets a picture of a fixed size
  // to carry.
  if (w <= 0 || h <= 0) {
    w = 80;
    h = 20;
  }
  const TRect bounds = viewInfo ? viewInfo->Bounds() : TRect{};
  // The size kept for the drop comes from the item's bounds, not from the selection border that
  // sizes the picture, so the two may differ.
  FDragDropInfo.SourceItemSize =
      viewInfo ? TSize{bounds.right - bounds.left, bounds.bottom - bounds.top} : TSize{w, h};
  FDragImage->SetBounds(0, 0, w, h);
  core::TcxCanvas* canvas = FDragImage->ImageCanvas();
  canvas->FillRect(TRect{0, 0, w, h}, GetDragImageBackgroundColor());
  if (viewInfo && viewInfo->ContainerViewInfo()) {
    TdxLayoutContainerViewInfo* containerViewInfo = viewInfo->ContainerViewInfo();
    const TPoint origin = canvas->WindowOrg();
    // The painter draws in layout coordinates. Moving the origin by the border's corner makes an
    // item at left = 40 start at column 0 of the picture.
    canvas->SetWindowOrg(TPoint{origin.x + border.left, origin.y + border.top});
    containerViewInfo->StartDragImagePainting();
    try {
      if (std::unique_ptr<TdxCustomLayoutItemPainter> painter = dxLayoutCreateItemPainter(viewInfo))
        painter->Paint(canvas);
    } catch (...) {
      // Both the painting mode and the origin are put back before the exception travels on, as on
      // the normal path below; otherwise the container would go on painting as if for a drag
      // image.
      containerViewInfo->FinishDragImagePainting();
      canvas->SetWindowOrg(origin);
      throw;
    }
    containerViewInfo->FinishDragImagePainting();
    canvas->SetWindowOrg(origin);
  }
  // Drawn after the origin is restored, because this rectangle is in the picture's own
  // coordinates.
  canvas->FrameRect(TRect{0, 0, w, h}, GetDragImageFrameColor());
}

void TdxLayoutCustomDragAndDropController::DragAndDrop(const TPoint& AScreenPoint, bool& Accepted) {
  UpdateStatesAt(AScreenPoint);
  if (FDragImage) {
    FDragImage->MoveTo(TPoint{AScreenPoint.x + FDragImageOffset.x, AScreenPoint.y + FDragImageOffset.y});
    // Shown only after the first move, so the picture does not appear at its initial position.
    if (!FDragImage->ImageVisible()) FDragImage->ShowImage();
  }
  // This says only that some drop part was found. Whether the item may land there is decided by
  // CanDrop, which the cursor, the marker and EndDragAndDrop ask separately.
  Accepted = FDragDropInfo.DropAreaPart != apNone;
}

void TdxLayoutCustomDragAndDropController::UpdateStates() { UpdateStatesAt(core::GetMouseCursorPos()); }

// Recomputes the whole drag state for one screen point. Each step feeds the next: container, hit
// item, destination container, drop part, destination group and item, then alignment. The lock
// count holds back Changed() so that several differences lead to a single rebuild of the selection
// layer.
void TdxLayoutCustomDragAndDropController::UpdateStatesAt(const TPoint& AScreenPoint) {
  ++FLockCount;
  FDragDropInfo.DragScreenPoint = AScreenPoint;
  TdxLayoutContainer* hitContainer = FindDestinationContainer(AScreenPoint, Container());
  if (FDragDropInfo.HitContainer != hitContainer) {
    FDragDropInfo.HitContainer = hitContainer;
    Changed();
  }
  DetermineHitItem();
  // The hit item decides which container receives the drop, as it need not belong to the one under
  // the cursor; the hit container is used only when no item was hit.
  TdxLayoutContainer* destination =
      FDragDropInfo.HitItem ? FDragDropInfo.HitItem->Container() : FDragDropInfo.HitContainer;
  if (FDragDropInfo.DestinationContainer != destination) {
    FDragDropInfo.DestinationContainer = destination;
    Changed();
  }
  DetermineDropPosition();
  DetermineDestinationItems();
  // Without both a destination group and item the previous alignment stays. Over the customize
  // form, or when the group has no valid view info, there is no geometry to judge by, so both axes
  // are left to the parent.
  TdxLayoutAlign align = FDragDropInfo.ExpectedAlign;
  if (FDragDropInfo.DestinationGroup && FDragDropInfo.DestinationItem) {
    auto* groupViewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(FDragDropInfo.DestinationGroup->ViewInfo());
    if (!groupViewInfo || !groupViewInfo->IsValid() || dragDropIsCustomizeFormHit(FDragDropInfo.HitTest))
      align = dxLayoutAlign(ahParentManaged, avParentManaged);
    else
      align = groupViewInfo->GetDropExpectedAlign(FDragDropInfo);
  }
  if (align != FDragDropInfo.ExpectedAlign) {
    FDragDropInfo.ExpectedAlign = align;
    Changed();
  }
  if (--FLockCount == 0 && FIsDropParamsChanged) {
    FIsDropParamsChanged = false;
    DoDropParamsChanged();
  }
  // Runs last because it reads the hit item, destination container and client point settled above,
  // and because opening a tab changes the layout they were taken from.
  openHoveredTab();
}

// Over a tab of a tabbed group the hit item is the tab's page.
void TdxLayoutCustomDragAndDropController::openHoveredTab() {
  // DropClientPoint is in the client coordinates of the destination container, so it can be tested
  // against the tabs only if the parent group belongs to that same container.
  TdxCustomLayoutItem* hit = FDragDropInfo.HitItem;
  TdxCustomLayoutGroup* parent = hit ? hit->Parent() : nullptr;
  if (!parent || parent->LayoutDirection() != ldTabbed || parent->Container() != FDragDropInfo.DestinationContainer)
    return;
  dxLayoutOpenTabUnderDrag(dynamic_cast<TdxLayoutGroupViewInfo*>(parent->ViewInfo()), FDragDropInfo.DropClientPoint);
}

TdxLayoutContainer* TdxLayoutCustomDragAndDropController::FindDestinationContainer(const TPoint& AScreenPoint,
                                                                                   TdxLayoutContainer* AOwnContainer) {
  // Climbs from the window under the cursor through its parents, since that window may be a child
  // control placed inside a layout. Containers that are not being customized are passed over.
  for (win::HWND wnd = win::WindowFromPoint(AScreenPoint); wnd; wnd = win::GetParent(wnd)) {
    auto* owner = dynamic_cast<IdxLayoutContainerOwner*>(ui::TWinControl::FindControl(wnd));
    TdxLayoutContainer* candidate = owner ? owner->GetContainer() : nullptr;
    if (!candidate || !candidate->IsCustomization()) continue;
    if (!AOwnContainer || layoutContainerDesigning(candidate)) return candidate;
    const TdxLayoutContainer* a = candidate->MasterContainer();
    const TdxLayoutContainer* b = AOwnContainer->MasterContainer();
    // Containers that share a master, or where one is the master of the other, may exchange items.
    // An unrelated container ends the search with the drag's own container; the climb does not go
    // on past it.
    if (a == AOwnContainer || b == candidate || a == b || candidate == AOwnContainer) return candidate;
    return AOwnContainer;
  }
  return AOwnContainer;
}

// P is in the container's client coordinates. The result is the innermost item at that point, or
// null when the point is outside the client area or nothing has been laid out yet.
TdxCustomLayoutItem* TdxLayoutCustomDragAndDropController::FindItemAt(TdxLayoutContainer* AContainer,
                                                                      const TPoint& P) {
  if (!AContainer || !AContainer->ViewInfo()) return nullptr;
  if (!cxRectPtIn(AContainer->GetClientBounds(), P)) return nullptr;
  TdxCustomLayoutItemViewInfo* current = AContainer->ViewInfo()->ItemsViewInfo();
  if (!current) return nullptr;
  // Down from the root through the children the mouse is over; a tabbed
  // group offers only its active page.
  for (;;) {
    auto* group = dynamic_cast<TdxLayoutGroupViewInfo*>(current);
    // A collapsed group is itself the answer, as its children are not on show.
    if (!group || !group->IsExpanded()) break;
    TdxCustomLayoutItemViewInfo* next = nullptr;
    for (int i = 0; i < group->GetItemViewInfoCount() && !next; ++i) {
      TdxCustomLayoutItemViewInfo* child = group->GetItemViewInfo(i);
      if (cxRectPtIn(child->Bounds(), P) && group->AllowDrawChild(child) && child->GetActuallyVisible())
        next = child;
    }
    if (!next) break;
    current = next;
  }
  return current->Item();
}

void TdxLayoutCustomDragAndDropController::DetermineHitItem() {
  TdxLayoutContainer* hit = FDragDropInfo.HitContainer;
  TdxCustomLayoutHitTest* hitTest = nullptr;
  if (hit) {
    const TPoint client = hit->ScreenToClient(FDragDropInfo.DragScreenPoint);
    // Off the window the layout offers nothing (a customize form answers for itself).
    if (cxRectPtIn(hit->GetClientBounds(), client))
      hitTest = hit->GetHitTest(client);
    else if (dxLayoutCustomizeFormHitTest)
      hitTest = dxLayoutCustomizeFormHitTest(hit, FDragDropInfo.DragScreenPoint);
  }
  if (!hitTest) {
    hitTest = TdxCustomLayoutHitTest::Instance<TdxLayoutNoneHitTest>();
    hitTest->Fill(nullptr, nullptr, FDragDropInfo.DragScreenPoint);
  }
  FDragDropInfo.HitTest = hitTest;
  TdxCustomLayoutItem* item = hitTest->GetDestinationItem();
  if (item != FDragDropInfo.HitItem) {
    // The old item is unsubscribed before the pointer is replaced and the new one subscribed
    // after, so itemFreed can null whatever the field currently names. The destination group and
    // item follow the same pattern.
    if (FDragDropInfo.HitItem) FNotificator->RemoveSender(FDragDropInfo.HitItem);
    FDragDropInfo.HitItem = item;
    if (item) FNotificator->AddSender(item);
    Changed();
  }
}

void TdxLayoutCustomDragAndDropController::DetermineDropPosition() {
  TdxLayoutContainer* destination = FDragDropInfo.DestinationContainer;
  const TPoint client = destination ? destination->ScreenToClient(FDragDropInfo.DragScreenPoint) : TPoint{};
  FDragDropInfo.DropClientPoint = client;
  TdxLayoutDropAreaPart part = apNone;
  // A hit test that already knows its part, such as a node that decides drops itself, takes
  // precedence over the geometry of the item's view info. With neither, the part stays apNone and
  // nothing can be dropped.
  if (FDragDropInfo.HitTest && FDragDropInfo.HitTest->IsDropAreaPartDetermined())
    part = FDragDropInfo.HitTest->GetDropAreaPart();
  else if (TdxCustomLayoutItem* hit = FDragDropInfo.HitItem)
    if (TdxCustomLayoutItemViewInfo* viewInfo = hit->ViewInfo()) part = viewInfo->GetDropAreaPart(client);
  if (part != FDragDropInfo.DropAreaPart) {
    FDragDropInfo.DropAreaPart = part;
    Changed();
  }
}

// Picks the group that would receive the item. The root receives for itself, having no parent;
// another group receives only for apNewLayout and apLastChild. For the other parts the parent
// does: apLeft over a group places the item beside it, not in it.
TdxCustomLayoutGroup* TdxLayoutCustomDragAndDropController::GetDestinationGroup() {
  TdxCustomLayoutItem* hit = FDragDropInfo.HitItem;
  if (!hit) return nullptr;
  auto* hitGroup = dynamic_cast<TdxCustomLayoutGroup*>(hit);
  if (hit->IsRoot()) return hitGroup;
  if (hitGroup && (FDragDropInfo.DropAreaPart == apNewLayout || FDragDropInfo.DropAreaPart == apLastChild))
    return hitGroup;
  return hit->Parent();
}

void TdxLayoutCustomDragAndDropController::DetermineDestinationItems() {
  TdxCustomLayoutGroup* group = GetDestinationGroup();
  TdxCustomLayoutItem* item = FDragDropInfo.HitItem;
  if (group && item == group) {
    auto* groupViewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo());
    if (groupViewInfo && groupViewInfo->IsValid()) {
      // The group's view info needs to see the new group, but FDragDropInfo must keep the old one
      // until the comparison below has noticed the change, so the question is asked with a copy.
      TdxLayoutDragDropInfo probe = FDragDropInfo;
      probe.DestinationGroup = group;
      item = groupViewInfo->GetDestinationItem(probe);
    }
  }
  TdxCustomLayoutItem* source = SourceItem();
  // An item cannot be dropped relative to itself or into a group it may not move to. Clearing only
  // the item is enough, since CanDrop requires one.
  if (item && (item == source || (group && source && !source->CanMoveTo(group)))) item = nullptr;
  if (group != FDragDropInfo.DestinationGroup) {
    if (FDragDropInfo.DestinationGroup) FNotificator->RemoveSender(FDragDropInfo.DestinationGroup);
    FDragDropInfo.DestinationGroup = group;
    if (group) FNotificator->AddSender(group);
    Changed();
  }
  if (item != FDragDropInfo.DestinationItem) {
    TdxCustomLayoutItem* previous = FDragDropInfo.DestinationItem;
    if (previous) FNotificator->RemoveSender(previous);
    FDragDropInfo.DestinationItem = item;
    if (item) FNotificator->AddSender(item);
    Changed();
    hotTrackInForm(previous, item);
  }
}

void TdxLayoutCustomDragAndDropController::hotTrackInForm(TdxCustomLayoutItem* APrevious,
                                                          TdxCustomLayoutItem* AItem) {
  const bool overForm = dynamic_cast<TdxLayoutCustomizeFormHitTest*>(FDragDropInfo.HitTest) != nullptr;
  TdxLayoutContainer* hit = FDragDropInfo.HitContainer ? FDragDropInfo.HitContainer->GetRealContainer() : nullptr;
  if (TdxLayoutControlCustomCustomizeForm* form = hit ? hit->GetCustomizeForm() : nullptr) {
    // The node left was marked only while the drag was over the form.
    if (APrevious && FDestinationInForm) form->ToggleHotTrackState(APrevious);
    if (AItem && overForm) form->ToggleHotTrackState(AItem);
  }
  // Remembered for the next change of destination: a mark is toggled, so it must be toggled off
  // only if it was toggled on.
  FDestinationInForm = overForm && AItem;
}

void TdxLayoutCustomDragAndDropController::CorrectDropAreaPart(TdxCustomLayoutItem* AItem,
                                                               TdxLayoutDropAreaPart& APart) {
  TdxLayoutContainer* container = Container();
  // Restricts drops only in quick customization. The group that holds AItem must allow it, or the
  // root itself when AItem has no parent; otherwise the part becomes apNone and the place is not
  // offered.
  if (!container || !container->IsQuickCustomization() || !AItem) return;
  if (TdxCustomLayoutGroup* parent = AItem->Parent()) {
    if (!parent->CanQuickCustomized()) APart = apNone;
  } else if (AItem->IsRoot() && !AItem->CanQuickCustomized()) {
    APart = apNone;
  }
}

void TdxLayoutCustomDragAndDropController::Changed() {
  if (FOwner) FOwner->SetDirty(true);
  // Inside UpdateStatesAt the notice is only recorded and sent once when the lock is released;
  // outside it goes out at once.
  if (FLockCount > 0) FIsDropParamsChanged = true;
  else DoDropParamsChanged();
}

void TdxLayoutCustomDragAndDropController::DoDropParamsChanged() {
  if (TdxLayoutContainer* container = Container()) container->BuildSelectionLayer();
}

bool TdxLayoutCustomDragAndDropController::CanDrop() const {
  TdxCustomLayoutGroup* group = FDragDropInfo.DestinationGroup;
  TdxCustomLayoutItem* source = FOwner->SourceItem();
  if (!FDragDropInfo.DestinationItem || !group || !source) return false;
  if (!source->CanMoveTo(group) || group->IsLocked()) return false;
  TdxLayoutContainer* container = FOwner->Container();
  // Standard customization allows any group that passed the checks above, while otherwise the
  // group must agree to quick customization.
  return (container && container->IsStandardCustomization()) || group->CanQuickCustomized();
}

bool TdxLayoutCustomDragAndDropController::CanRemove() const {
  TdxCustomLayoutItem* source = FOwner->SourceItem();
  TdxLayoutContainer* container = FOwner->Container();
  // A missing hit test counts as code 0, one of the two codes that permit removal.
  const int code = FDragDropInfo.HitTest ? FDragDropInfo.HitTest->HitTestCode() : 0;
  return (code == 0 || code == 40) && source && source->CanRemove() && container && !container->IsQuickCustomization();
}

bool TdxLayoutCustomDragAndDropController::CanFloat() const {
  TdxCustomLayoutItem* source = FOwner->SourceItem();
  return source && source->CanFloat();
}

ui::TCursor TdxLayoutCustomDragAndDropController::GetCursor() const {
  // Over a node of the customize form: before, after or inside it.
  if (CanDrop()) return FDragDropInfo.HitTest ? FDragDropInfo.HitTest->GetDropCursor() : ui::crDefault;
  if (CanRemove()) return crdxLayoutControlRemove;
  if (CanFloat()) return ui::crDefault;
  return crdxLayoutControlNoDrop;
}

ui::TColor TdxLayoutCustomDragAndDropController::GetDragImageBackgroundColor() const { return 0xEDC8A3; }
ui::TColor TdxLayoutCustomDragAndDropController::GetDragImageFrameColor() const { return 0xBD8753; }

// Unsubscribes while the pointers are still set, then drops them. The hit and destination
// containers are kept.
void TdxLayoutCustomDragAndDropController::ClearDragDropInfo() {
  for (rtl::TComponent* c : {static_cast<rtl::TComponent*>(FDragDropInfo.HitItem),
                             static_cast<rtl::TComponent*>(FDragDropInfo.DestinationItem),
                             static_cast<rtl::TComponent*>(FDragDropInfo.DestinationGroup)})
    if (c) FNotificator->RemoveSender(c);
  FDragDropInfo.HitItem = nullptr;
  FDragDropInfo.DestinationItem = nullptr;
  FDragDropInfo.DestinationGroup = nullptr;
  FDragDropInfo.HitTest = nullptr;
  FDragDropInfo.DropAreaPart = apNone;
}

void TdxLayoutCustomDragAndDropController::EndDragAndDrop(bool Accepted) {
  FDragImage.reset();
  FOwner->SetDropping();
  TdxLayoutContainer* container = Container();
  TdxCustomLayoutItem* source = SourceItem();
  // Judged again at the last point the drag reported, not at the present mouse position, so the
  // drop matches what was last shown.
  UpdateStatesAt(FDragDropInfo.DragScreenPoint);
  Changed();
  const bool canDrop = CanDrop() && FDragDropInfo.DestinationItem;
  if (Accepted && container && source && FDragDropInfo.DestinationContainer && (canDrop || CanRemove() || CanFloat())) {
    TdxLayoutContainer* destination = FDragDropInfo.DestinationContainer->GetRealContainer();
    const bool other = destination != container;
    container->BeginUpdate();
    if (other) {
      // The snapshot taken at the start covers only the source's container, so a second container
      // that is about to change stores its own.
      destination->SaveToUndo();
      destination->BeginUpdate();
    }
    bool dropped = true;
    try {
      if (canDrop && FDragDropInfo.DestinationGroup) {
        auto* groupViewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(FDragDropInfo.DestinationGroup->ViewInfo());
        // A group without a view info cannot say how the item should land, so it gets a plain
        // insert.
        DropItem(groupViewInfo ? groupViewInfo->GetDropActionType(FDragDropInfo.DropAreaPart) : atInsert);
      } else if (CanRemove()) {
        source->SetParent(nullptr);
      } else if (CanFloat()) {
        source->MakeFloat(TPoint{FDragDropInfo.DragScreenPoint.x + FDragImageOffset.x,
                                 FDragDropInfo.DragScreenPoint.y + FDragImageOffset.y},
                          true);
      }
    } catch (const EdxTestException&) {
      dragDropLogOnce("GetDropIndex fails");
      dropped = false;
    }
    // Read again because the drop just ran layout code and the item may be gone.
    source = SourceItem();
    // After a failed drop the old parent is kept, since restoreRefused below may need it.
    if (dropped) setParentBeforeDrag(nullptr);
    ClearDragDropInfo();
    container->CustomizeFormPostUpdate(TdxLayoutCustomizeFormUpdateTypes{cfutDragAndDropState});
    if (other) destination->EndUpdate();
    container->EndUpdate(true);
    // The restore waits until the updates on both containers are closed, and it leaves before
    // Modified(), so a failed drop is not reported as a change.
    if (!dropped) {
      restoreRefused();
      return;
    }
    if (source && source->ViewInfo()) container->MakeVisible(source->ViewInfo()->Bounds(), false);
    container->Update();
    if (other) destination->Update();
    FOwner->Modified();
    return;
  }
  ClearDragDropInfo();
  if (!source) {
    // The item was freed by code while carried: taking the snapshot back would
    // bring it back, so the layout stays as the code left it.
    FUndoStored = false;
    setParentBeforeDrag(nullptr);
    return;
  }
  restoreRefused();
}

// A refused drop takes back only this drag's snapshot; without one the item
// goes back where it was taken from.
void TdxLayoutCustomDragAndDropController::restoreRefused() {
  TdxLayoutContainer* container = Container();
  if (!container) return;
  if (FUndoStored) {
    // The flag and the old parent are given up before the undo runs, because the undo may free
    // that very group.
    FUndoStored = false;
    setParentBeforeDrag(nullptr);
    container->CancelLastUndo();
    return;
  }
  TdxCustomLayoutItem* source = SourceItem();
  // Only an item still without a parent is moved back; one that has found a place in the meantime
  // is left there.
  if (source && FParentBeforeDrag && !source->Parent()) source->Move(FParentBeforeDrag, FIndexBeforeDrag, true);
  setParentBeforeDrag(nullptr);
}

void TdxLayoutCustomDragAndDropController::insertInto(TdxCustomLayoutGroup* AGroup) {
  TdxCustomLayoutItem* source = SourceItem();
  // The source was detached when the drag began, so its own removal does not shift this index. If
  // the index cannot be found, the exception leaves before the item is moved.
  const int index = dxLayoutGetDropIndex(AGroup, FDragDropInfo);
  source->Move(AGroup, index, true);
  source->SetRealAlign(FDragDropInfo.ExpectedAlign);
}

// Carries out the drop in one of three ways: insert into the group as it is, wrap the destination
// in a new hidden group, or wrap the group's whole content and turn its direction. In each case
// the tree is reshaped first and insertInto then computes the index in the new shape.
void TdxLayoutCustomDragAndDropController::DropItem(TdxLayoutActionType AActionType) {
  TdxCustomLayoutItem* source = SourceItem();
  TdxCustomLayoutGroup* group = FDragDropInfo.DestinationGroup;
  TdxCustomLayoutItem* destination = FDragDropInfo.DestinationItem;
  if (!source || !group || !destination) return;
  if (source->IsFloat()) source->StopFloat();
  switch (AActionType) {
    case atInsert:
      insertInto(group);
      break;
    case atCreateGroup: {
      TdxCustomLayoutGroup* target = nullptr;
      if (destination->IsRoot()) {
        auto* root = static_cast<TdxCustomLayoutGroup*>(destination);
        // The root has no parent in which it could be wrapped, so its children are wrapped instead
        // and the root takes the direction the part asks for. A drop on apTop makes it vertical,
        // and the item goes to index 0, above all former content.
        root->PutChildrenIntoHiddenGroup();
        const TdxLayoutDropAreaPart part = FDragDropInfo.DropAreaPart;
        root->SetLayoutDirection(part == apLeft || part == apRight || part == apBefore || part == apAfter
                                     ? ldHorizontal
                                     : ldVertical);
        target = root;
      } else {
        // Only the destination is wrapped, in a group running across the current one: dropping
        // above an item of a horizontal group puts the two in a vertical hidden group and leaves
        // the neighbours alone.
        target = destination->PutIntoHiddenGroup(group->GetHelper().GetOrthogonalDirection());
      }
      if (!target) return;
      target->BuildVisibleItemsList();
      insertInto(target);
      break;
    }
    case atContentInsert:
      group->PutChildrenIntoHiddenGroup();
      group->SetLayoutDirection(group->GetHelper().GetOrthogonalDirection());
      insertInto(group);
      break;
    case atNone:
      return;
  }
  TdxLayoutContainer* container = Container();
  if (container && container->IsQuickCustomization() && container->ShowQuickCustomizationToolbar())
    ShowQuickCustomizationToolbar(source);
}

TRect TdxLayoutCustomDragAndDropController::GetDestinationImageBounds() {
  TdxCustomLayoutGroup* group = FDragDropInfo.DestinationGroup;
  TdxLayoutContainer* destination = FDragDropInfo.DestinationContainer;
  if (!group || !group->ViewInfo() || !destination) return TRect{};
  TRect result{};
  // The marker is clipped to the part of the group that is visible in the window.
  cxRectIntersect(result, group->ViewInfo()->GetSelectionArea(), destination->GetClientBounds());
  return result;
}

TRect TdxLayoutCustomDragAndDropController::GetDestinationBounds() {
  if (!FDragDropInfo.DestinationItem || !FDragDropInfo.DestinationGroup || FDragDropInfo.DropAreaPart == apNone)
    return TRect{};
  TdxCustomLayoutGroup* group = FDragDropInfo.DestinationGroup;
  // A superfluous group is no useful frame for the preview, so its parent is asked instead, if it
  // has one.
  if (group->IsSuperfluous(true, true) && group->Parent()) group = group->Parent();
  auto* groupViewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo());
  if (!groupViewInfo) return TRect{};
  try {
    return groupViewInfo->GetDropExpectedBounds(FDragDropInfo);
  } catch (const rtl::Exception& e) {
    // While the mouse moves a failed answer must not stop the drag; an empty rectangle makes
    // PaintDestinationArea draw nothing.
    dragDropLogOnce(e.what());
    return TRect{};
  }
}

void TdxLayoutCustomDragAndDropController::PaintDestinationArea(core::TcxCanvas* ACanvas) {
  if (!CanDrop() || dragDropIsCustomizeFormHit(FDragDropInfo.HitTest)) return;
  const TRect r = GetDestinationBounds();
  if (cxRectIsEmpty(r)) return;
  const TRect clip = GetDestinationImageBounds();
  core::TdxGPPaintCanvas* gp = core::dxGPPaintCanvas();
  gp->BeginPaint(ACanvas->Handle(), clip);
  gp->SetSmoothingMode(core::TdxGPSmoothingMode::smAntiAlias);
  gp->RoundRect(r, 0x59, ui::clNone, 5, 5, 1, 255, 0);
  // Arrows mark the corners that fit the expected alignment. Left with top switches off right and
  // bottom, leaving one arrow at the top left; when both axes are free all four corners get one.
  bool left = true, right = true, top = true, bottom = true;
  switch (dxLayoutAlignHorz(FDragDropInfo.ExpectedAlign)) {
    case ahLeft:
      right = false;
      break;
    case ahRight:
      left = false;
      break;
    default:
      break;
  }
  switch (dxLayoutAlignVert(FDragDropInfo.ExpectedAlign)) {
    case avTop:
      bottom = false;
      break;
    case avBottom:
      top = false;
      break;
    default:
      break;
  }
  // One arrow in relative points, mirrored for each corner by the signs sx and sy so that it
  // points away from the rectangle. At a top left corner of (100, 50) the tip (5, 7) lands on (95,
  // 43).
  static constexpr TPoint arrow[] = {{0, 0}, {0, 6}, {1, 6}, {2, 5}, {3, 5}, {5, 7},
                                     {7, 5}, {5, 3}, {5, 2}, {6, 1}, {6, 0}};
  auto drawArrow = [&](TPoint AOrigin, int sx, int sy) {
    std::vector<TPoint> points;
    for (const TPoint& p : arrow) points.push_back(TPoint{AOrigin.x + p.x * sx, AOrigin.y + p.y * sy});
    gp->Polygon(points, 0x000000, 0x00FF00);
  };
  if (left && top) drawArrow(TPoint{r.left, r.top}, -1, -1);
  if (right && top) drawArrow(TPoint{r.right, r.top}, 1, -1);
  if (left && bottom) drawArrow(TPoint{r.left, r.bottom}, -1, 1);
  if (right && bottom) drawArrow(TPoint{r.right, r.bottom}, 1, 1);
  gp->EndPaint();
}

// ---- the drag object ------------------------------------------------------------------------------

TdxLayoutDragAndDropObject::TdxLayoutDragAndDropObject(lookandfeel::TcxControl* AControl)
    : TdxLayoutCustomDragAndDropObject(AControl) {
  dxLayoutDragAndDropObject = this;
  FController = std::make_unique<TdxLayoutSingleDragAndDropController>(this);
}

TdxLayoutDragAndDropObject::~TdxLayoutDragAndDropObject() {
  if (dxLayoutDragAndDropObject == this) dxLayoutDragAndDropObject = nullptr;
  FController.reset();
}

void TdxLayoutDragAndDropObject::Init(TdxCustomLayoutItem* AItem, const TPoint& P) {
  TdxLayoutCustomDragAndDropObject::Init(AItem, P);
  if (Container()) Container()->Update();
}

ui::TCursor TdxLayoutDragAndDropObject::GetDragAndDropCursor(bool) { return FController->GetCursor(); }

void TdxLayoutDragAndDropObject::BeginDragAndDrop() {
  TdxLayoutCustomDragAndDropObject::BeginDragAndDrop();
  TdxLayoutContainer* container = Container();
  if (container && !container->IsStandardCustomization()) {
    if (SourceItem()) SourceItem()->SelectComponent();
    // Must come before the controller starts: FindDestinationContainer skips containers that are
    // not being customized, and the drop rules depend on the quick mode.
    container->SetQuickCustomization(true);
  }
  if (container) container->PostBuildSelectionLayer();
  FController->BeginDragAndDrop();
}

void TdxLayoutDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  // The controller works in screen coordinates because the cursor may be over another window; the
  // base class still receives the control's own point.
  const TPoint screen = Control() ? Control()->ClientToScreen(P) : P;
  FController->DragAndDrop(screen, Accepted);
  TdxLayoutCustomDragAndDropObject::DragAndDrop(P, Accepted);
}

void TdxLayoutDragAndDropObject::EndDragAndDrop(bool Accepted) {
  // The controller finishes while quick customization is still on, as CanRemove,
  // CorrectDropAreaPart and the toolbar in DropItem all read that mode.
  FController->EndDragAndDrop(Accepted);
  if (TdxLayoutContainer* container = Container()) {
    container->SetQuickCustomization(false);
    container->PostBuildSelectionLayer();
  }
  TdxLayoutCustomDragAndDropObject::EndDragAndDrop(Accepted);
}

// ---- the helper ------------------------------------------------------------------------------------

TdxLayoutDragAndDropHelper::TdxLayoutDragAndDropHelper(TdxLayoutContainer* AContainer,
                                                       lookandfeel::TcxControl* AControl)
    : FContainer(AContainer ? AContainer->GetRealContainer() : nullptr),
      FControl(AControl),
      FNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  FNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutDragAndDropHelper::itemFreed>(this));
}

TdxLayoutDragAndDropHelper::~TdxLayoutDragAndDropHelper() { Reset(); }

void TdxLayoutDragAndDropHelper::itemFreed(rtl::TComponent* Sender) {
  if (Sender == FDragItem) FDragItem = nullptr;
}

// Returns to "no press recorded": the invalid position alone makes CanBeginDragAndDrop refuse.
void TdxLayoutDragAndDropHelper::Reset() {
  if (FDragItem) FNotificator->RemoveSender(FDragItem);
  FDragItem = nullptr;
  FMouseDownPos = core::cxInvalidPoint;
}

// Records the item and point of a mouse press. The old item is released first; a null item is
// accepted and simply never starts a drag.
void TdxLayoutDragAndDropHelper::InitializeDragItem(TdxCustomLayoutItem* AItem, int X, int Y) {
  Reset();
  FDragItem = AItem;
  if (FDragItem) FNotificator->AddSender(FDragItem);
  FMouseDownPos = TPoint{X, Y};
}

bool TdxLayoutDragAndDropHelper::CanBeginDragAndDrop(int X, int Y) const {
  // A drag starts only when the control has none running and the mouse has left the small area
  // around the press point, so a click with a slight tremble stays a click.
  return FContainer && FControl && 
         FControl->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone &&
         FMouseDownPos != core::cxInvalidPoint && !core::IsPointInDragDetectArea(FMouseDownPos, X, Y) && FDragItem &&
         FDragItem->CanDragAndDrop();
}

void TdxLayoutDragAndDropHelper::TryBeginDragAndDrop(int X, int Y) {
  if (CanBeginDragAndDrop(X, Y)) BeginDragAndDrop();
}

void TdxLayoutDragAndDropHelper::BeginDragAndDrop() {
  if (!FControl || !FDragItem) return;
  // The class is set before the drag object is asked for, so that the object is of the layout's
  // kind, and the object gets its item before the drag starts.
  FControl->SetDragAndDropObjectClass(&dxLayoutCreateDragAndDropObject);
  if (auto* object = dynamic_cast<TdxLayoutCustomDragAndDropObject*>(FControl->DragAndDropObject()))
    object->Init(FDragItem, core::cxInvalidPoint);
  if (auto* starter = dynamic_cast<IdxLayoutDragAndDropControl*>(FControl)) starter->BeginLayoutDragAndDrop();
  // The press is used up, so further mouse moves do not start a second drag from it.
  Reset();
}

lookandfeel::TcxDragAndDropObject* dxLayoutCreateDragAndDropObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<TdxLayoutDragAndDropObject>(AControl);
}

// Publishes the factories through global pointers, so code that starts a drag needs no direct
// knowledge of these classes. The stop function sets the same pointers back to null.
void dxLayoutDragAndDropUnitStart() {
  dxLayoutDragAndDropObjectClass = &dxLayoutCreateDragAndDropObject;
  dxLayoutSizingDragAndDropObjectClass = &dxLayoutCreateSizingDragAndDropObject;
  dxLayoutHSplitterDragAndDropObjectClass = &dxLayoutCreateHSplitterDragAndDropObject;
  dxLayoutVSplitterDragAndDropObjectClass = &dxLayoutCreateVSplitterDragAndDropObject;
}

void dxLayoutDragAndDropUnitStop() {
  // The toolbar may still be open from the last quick drop, so it is closed before the factories
  // go.
  CloseQuickCustomizationToolbar();
  dxLayoutDragAndDropObjectClass = nullptr;
  dxLayoutSizingDragAndDropObjectClass = nullptr;
  dxLayoutHSplitterDragAndDropObjectClass = nullptr;
  dxLayoutVSplitterDragAndDropObjectClass = nullptr;
}

}  // namespace layout
