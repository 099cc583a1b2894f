/*
 * Runs drags inside a grid view: it follows the pointer with a picture of the dragged item, marks
 * the drop place with two arrows and works out where an item would land. On each move the item
 * layer turns a hit test into a zone and a container kind, sets Accepted from the kind, then
 * passes the call down to the layers that check scrolling and move the picture. A changed target
 * marks the drag dirty, which hides picture and arrows until DirtyChanged finds it clean again.
 * The picture and arrows exist only between BeginDragAndDrop and EndDragAndDrop, so code that may
 * run outside that span tests for null. Drag-open targets are small objects compared by class and
 * content.
 */
#include "lib/grid/cxGridDragAndDrop.h"

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomizationForm.h"
#include "platform/ui/forms.h"

namespace grid {

// ---- the base --------------------------------------------------------------------------------

TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject(TcxControl* AControl)
    : lookandfeel::TcxDragAndDropObject(AControl) {}

// The cast is unchecked, so these drag objects must be created with a TcxGridSite as their
// control. The view, controller and view info are looked up through it on every call and are not
// cached.
TcxGridSite* TcxCustomGridDragAndDropObject::Site() const { return static_cast<TcxGridSite*>(Control()); }
TcxCustomGridView* TcxCustomGridDragAndDropObject::GridView() const { return Site()->GridView(); }
TcxCustomGridController* TcxCustomGridDragAndDropObject::Controller() const { return GridView()->Controller(); }
TcxCustomGridViewInfo* TcxCustomGridDragAndDropObject::ViewInfo() const { return GridView()->ViewInfo(); }

void TcxCustomGridDragAndDropObject::Init(const TPoint& ASourcePoint, TcxCustomGridHitTest*) {
  FStartPoint = ASourcePoint;
  SourcePoint = ASourcePoint;
}

void TcxCustomGridDragAndDropObject::BeginDragAndDrop() {
  // The drag starts where the button went down, not where the pointer
  // left the drag-detect square.
  SourcePoint = FStartPoint;
  lookandfeel::TcxDragAndDropObject::BeginDragAndDrop();
}

// ---- moving -------------------------------------------------------------------------------------

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() = default;

TcxCustomGridCustomizationForm* TcxCustomGridMovingObject::CustomizationForm() const {
  return Controller()->CustomizationForm();
}

// With vertical arrows anFirst gives apTop and anLast apBottom; otherwise they give apLeft and
// apRight.
lookandfeel::TcxArrowPlace TcxCustomGridMovingObject::GetArrowPlace(TcxGridArrowNumber AArrow) {
  const bool first = AArrow == TcxGridArrowNumber::anFirst;
  if (AreArrowsVertical()) return first ? lookandfeel::TcxArrowPlace::apTop : lookandfeel::TcxArrowPlace::apBottom;
  return first ? lookandfeel::TcxArrowPlace::apLeft : lookandfeel::TcxArrowPlace::apRight;
}

// Returns a factory, not an arrow: a lambda without captures converts to the plain function
// pointer type, and an override can supply another arrow class the same way.
TcxCustomGridMovingObject::TcxDragAndDropArrowClass TcxCustomGridMovingObject::GetArrowClass() {
  return [](bool ATransparent) { return new lookandfeel::TcxDragAndDropArrow(ATransparent); };
}

TcxCustomGridMovingObject::TcxDragImageClass TcxCustomGridMovingObject::GetDragImageClass() {
  return []() { return new lookandfeel::TcxDragImage(); };
}

void TcxCustomGridMovingObject::GetArrowsClientRect(TRect& R) { R = ViewInfo()->ClientBounds(); }

// Gives the source's bounds in site coordinates. A cell in the view is preferred; next comes the
// item's row in the customization form's list; failing both, R is empty.
void TcxCustomGridMovingObject::GetSourceItemBounds(TRect& R) {
  if (TcxCustomGridCellViewInfo* cell = GetSourceItemViewInfo()) {
    R = cell->Bounds;
    return;
  }
  TcxCustomGridItemsListBox* listBox = IsSourceCustomizationForm() ? GetCustomizationFormListBox() : nullptr;
  // Row rectangles come from the list's window, so the list is used only once its handle exists.
  if (listBox && listBox->InnerListBox()->HandleAllocated()) {
    const int index = listBox->IndexOfItem(SourceItem());
    if (index >= 0) {
      const TRect r = listBox->InnerListBox()->ItemRect(index);
      // The list lives in another window, so the corner goes through screen coordinates into the
      // site's. Only the corner is converted; width and height are carried over unchanged.
      const TPoint topLeft = Site()->ScreenToClient(listBox->InnerListBox()->ClientToScreen(TPoint{r.left, r.top}));
      R = TRect{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
      return;
    }
  }
  R = TRect{};
}

void TcxCustomGridMovingObject::InitDragImage() {
  TRect bounds{};
  GetSourceItemBounds(bounds);
  FDragImage->Init(bounds, SourcePoint);
  core::TcxCanvas* canvas = FDragImage->ImageCanvas();
  const TRect image{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
  if (TcxCustomGridCellViewInfo* cell = GetSourceItemViewInfo()) {
    const TPoint origin = canvas->WindowOrg();
    // The cell paints at its place in the view, so the origin is shifted to bring that place to
    // the image's corner. For bounds starting at (120, 40) and an origin of (0, 0), the origin
    // becomes (120, 40) and the cell lands at (0, 0). It is put back after painting.
    canvas->SetWindowOrg(TPoint{origin.x + bounds.left, origin.y + bounds.top});
    cell->Paint(canvas);
    canvas->SetWindowOrg(origin);
  } else if (IsSourceCustomizationForm()) {
    InitDragImageUsingCustomizationForm(canvas, image, SourceItem());
  }
}

void TcxCustomGridMovingObject::InitDragImageUsingCustomizationForm(core::TcxCanvas* ACanvas, const TRect& R,
                                                                    TObject* AItem) {
  if (TcxCustomGridItemsListBox* listBox = GetCustomizationFormListBox())
    listBox->PaintDragAndDropItem(ACanvas, R, AItem);
}

// Places both arrows around the drop area, or hides both if they are not wanted or the destination
// is invalid. Does nothing before the arrows are created or after they are freed.
void TcxCustomGridMovingObject::ChangeArrowsPosition(bool AVisible) {
  if (!FArrows[0] || !FArrows[1]) return;
  if (!AVisible || !IsValidDestination()) {
    for (auto& arrow : FArrows) arrow->HideImage();
    return;
  }
  TRect client{};
  GetArrowsClientRect(client);
  for (TcxGridArrowNumber number : {TcxGridArrowNumber::anFirst, TcxGridArrowNumber::anLast}) {
    const lookandfeel::TcxArrowPlace place = GetArrowPlace(number);
    TRect area{};
    GetArrowAreaBounds(place, area);
    lookandfeel::TcxDragAndDropArrow* arrow = Arrows(number);
    arrow->Init(Site(), area, client, place);
    arrow->ShowImage();
  }
}

// The arrows go through ChangeArrowsPosition, which also needs a valid destination; the picture
// depends on the dirty state alone.
void TcxCustomGridMovingObject::DirtyChanged() {
  TcxCustomGridDragAndDropObject::DirtyChanged();
  ChangeArrowsPosition(!Dirty());
  if (FDragImage) FDragImage->SetImageVisible(!Dirty());
}

// A refused drop still shows the remove cursor if CanRemove allows it, since letting go outside
// any target can then mean removal.
ui::TCursor TcxCustomGridMovingObject::GetDragAndDropCursor(bool Accepted) {
  if (Accepted) return ui::crArrow;
  return CanRemove() ? crcxGridRemove : crcxGridNoDrop;
}

void TcxCustomGridMovingObject::BeginDragAndDrop() {
  // The picture comes first because its AlphaBlended result decides how the arrows are created.
  // The inherited call comes last, when all the overlays exist.
  FDragImage.reset(GetDragImageClass()());
  InitDragImage();
  const bool alpha = FDragImage->AlphaBlended();
  for (auto& arrow : FArrows) arrow.reset(GetArrowClass()(alpha));
  // No paint still pending may later cover the overlays.
  if (TcxCustomGrid* grid = GridView()->Control()) grid->Repaint();
  TcxCustomGridDragAndDropObject::BeginDragAndDrop();
}

void TcxCustomGridMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
  if (FDragImage) {
    FDragImage->MoveTo(Site()->ClientToScreen(P));
    FDragImage->ShowImage();
  }
}

void TcxCustomGridMovingObject::EndDragAndDrop(bool Accepted) {
  // The inherited end runs while the picture and arrows still exist; they are freed only
  // afterwards.
  TcxCustomGridDragAndDropObject::EndDragAndDrop(Accepted);
  for (auto& arrow : FArrows) arrow.reset();
  FDragImage.reset();
}

void TcxCustomGridMovingObject::AfterScrolling() {
  TcxCustomGridDragAndDropObject::AfterScrolling();
  // Scrolling moves the drop area under arrows that stay put, so they are placed again from fresh
  // bounds.
  ChangeArrowsPosition(!Dirty());
}

// ---- drag opening --------------------------------------------------------------------------------

bool TcxCustomGridDragOpenInfo::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  // An exact class match, not a base class test, which is what makes the downcast in overrides
  // valid.
  return AInfo && AInfo->ClassType() == ClassType();
}

bool TcxGridDragOpenInfoTab::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  // The inherited test must stay first: it rejects null and other classes before the cast reads
  // Level.
  return TcxCustomGridDragOpenInfo::Equals(AInfo) && static_cast<TcxGridDragOpenInfoTab*>(AInfo)->Level == Level;
}

void TcxGridDragOpenInfoTab::Run() { Level->SetActive(true); }

// ---- table moving -----------------------------------------------------------------------------------

TcxCustomGridTableController* TcxCustomGridTableMovingObject::TableController() const {
  return static_cast<TcxCustomGridTableController*>(Controller());
}

void TcxCustomGridTableMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
  // Scrolling is checked after the inherited move, so the target for P was settled on the layout
  // before any scroll.
  TableController()->CheckScrolling(P);
}

TcxCustomGridTableItemMovingObject::~TcxCustomGridTableItemMovingObject() { SetDestZone(nullptr); }

void TcxCustomGridTableItemMovingObject::SetDestZone(TcxGridItemContainerZone* AValue) {
  // IsEqual is virtual, so equality must hold both ways; a descendant zone may compare more than
  // the index. An equal but separate AValue is deleted here because ownership has already passed
  // in, while the same pointer is kept.
  if (AValue == FDestZone || (AValue && FDestZone && AValue->IsEqual(FDestZone) && FDestZone->IsEqual(AValue))) {
    if (AValue != FDestZone) delete AValue;
    return;
  }
  // Marked dirty while the old zone is still alive, so anything DirtyChanged reaches does not meet
  // a freed zone.
  SetDirty(true);
  delete FDestZone;
  FDestZone = AValue;
}

void TcxCustomGridTableItemMovingObject::SetDestItemContainerKind(int AValue) {
  // The check may turn the kind into ckNone, so it has to come before the comparison with the
  // current kind.
  CheckDestItemContainerKind(AValue);
  if (AValue == FDestItemContainerKind) return;
  SetDirty(true);
  FDestItemContainerKind = AValue;
}

// The base knows only the customization form and accepts a null hit test as ckNone. AZone must be
// null or a new object, since SetDestZone takes ownership of it.
void TcxCustomGridTableItemMovingObject::CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                                             TcxGridItemContainerZone*& AZone) {
  AContainerKind = AHitTest && AHitTest->HitTestCode() == htCustomizationForm ? ckCustomizationForm : ckNone;
  AZone = nullptr;
}

void TcxCustomGridTableItemMovingObject::CheckDestItemContainerKind(int& AValue) {
  // An item from the view that may not be removed cannot go to the form: kind 1 becomes 0. One
  // dragged from the form itself passes unchanged.
  if (AValue == ckCustomizationForm && !IsSourceCustomizationForm() && !CanRemove()) AValue = ckNone;
}

TcxCustomGridItemsListBox* TcxCustomGridTableItemMovingObject::GetCustomizationFormListBox() {
  auto* form = dynamic_cast<TcxCustomGridTableCustomizationForm*>(CustomizationForm());
  return form ? form->ItemsListBox() : nullptr;
}

void TcxCustomGridTableItemMovingObject::BeginDragAndDrop() {
  if (auto* form = dynamic_cast<TcxCustomGridTableCustomizationForm*>(CustomizationForm()))
    form->ActivatePage(form->ItemsPage());
  // Set before the inherited call, which repaints the grid, so that paint already sees the moving
  // item. EndDragAndDrop clears it last.
  TableController()->SetMovingItem(SourceTableItem());
  TcxCustomGridTableMovingObject::BeginDragAndDrop();
}

void TcxCustomGridTableItemMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  int kind = ckNone;
  TcxGridItemContainerZone* zone = nullptr;
  CalculateDestParams(GridView()->ViewInfo()->GetHitTest(P), kind, zone);
  SetDestZone(zone);
  SetDestItemContainerKind(kind);
  // Read from the field, not from kind, because CheckDestItemContainerKind may have refused the
  // target.
  Accepted = FDestItemContainerKind != ckNone;
  TcxCustomGridTableMovingObject::DragAndDrop(P, Accepted);
}

void TcxCustomGridTableItemMovingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridTableMovingObject::EndDragAndDrop(Accepted);
  TableController()->SetMovingItem(nullptr);
}

}  // namespace grid
