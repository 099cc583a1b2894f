/*
 * Draws data records as cards that share one laid-out template, and keeps that template in step
 * with the view's items. A grid item and the layout item marking its place in the template point
 * at each other, and most of the care below goes into making and undoing that link in the right
 * order. The template is measured on demand; a change in it comes back to the view through a
 * handler, which drops what was derived from the old layout and asks for a new size pass. Options
 * setters report their changes as size or layout changes. When a card is painted, its record view
 * info supplies the geometry and the painter uses a kept picture or draws directly. A restore
 * binds layout items to grid items by stored name first and then lets the template decide which
 * items are visible.
 */
#include "lib/gridviews/cxGridLayoutView.h"

#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/data/cxNavigator.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/gridviews/cxGridLayoutViewStyles.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/format.h"

namespace gridviews {

using grid::TcxGridViewChangeKind;

// ---- record caption -----------------------------------------------------------------------------------

TcxGridLayoutViewRecordCaption::TcxGridLayoutViewRecordCaption(grid::TcxCustomGridView* AGridView)
    : grid::TcxCustomGridOptions(AGridView),
      FDisplayMask(core::cxGetResourceString(&grid::scxGridLayoutViewRecordCaptionDefaultMask)) {
  // The mask was set in the initializer without its setter, so the format and the two need flags
  // are worked out here before a caption can be asked for.
  BuildFormatString();
}

// Fields are copied directly instead of through the setters, so one size change covers them all. A
// source of another class copies nothing here and goes straight to the base.
void TcxGridLayoutViewRecordCaption::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridLayoutViewRecordCaption*>(Source)) {
    FDisplayMask = source->FDisplayMask;
    BuildFormatString();
    FExpandButtonAlignment = source->FExpandButtonAlignment;
    FHeight = source->FHeight;
    FTextAlignmentHorz = source->FTextAlignmentHorz;
    FTextAlignmentVert = source->FTextAlignmentVert;
    FVisible = source->FVisible;
    Changed(TcxGridViewChangeKind::vcSize);
  }
  grid::TcxCustomGridOptions::Assign(Source);
}

// One call yields the format and both need flags. It has to follow each change of FDisplayMask, or
// GetFormattedText would go on using the text and flags of the previous mask.
void TcxGridLayoutViewRecordCaption::BuildFormatString() {
  FFormatString = data::cxGetNavigatorFormatString(FDisplayMask, FIsNeedRecordIndex, FIsNeedRecordCount);
}

void TcxGridLayoutViewRecordCaption::SetDisplayMask(const String& AValue) {
  if (FDisplayMask == AValue) return;
  FDisplayMask = AValue;
  BuildFormatString();
  Changed(TcxGridViewChangeKind::vcLayout);
}

// The comparison is with the resource string as it reads now. A mask taken from the default stops
// counting as the default once that string changes, for instance with another language.
bool TcxGridLayoutViewRecordCaption::IsDisplayMaskStored() const {
  return FDisplayMask != core::cxGetResourceString(&grid::scxGridLayoutViewRecordCaptionDefaultMask);
}

void TcxGridLayoutViewRecordCaption::SetExpandButtonAlignment(TcxGridLayoutViewRecordExpandButtonAlignment AValue) {
  if (FExpandButtonAlignment == AValue) return;
  FExpandButtonAlignment = AValue;
  Changed(TcxGridViewChangeKind::vcLayout);
}

// Zero means automatic: GetRecordCaptionHeight then derives the height from the font. Negative
// input is raised to 0 before the comparison, so -5 on an automatic caption causes no change.
void TcxGridLayoutViewRecordCaption::SetHeight(int AValue) {
  AValue = std::max(AValue, 0);
  if (FHeight == AValue) return;
  FHeight = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

void TcxGridLayoutViewRecordCaption::SetTextAlignmentHorz(ui::TAlignment AValue) {
  if (FTextAlignmentHorz == AValue) return;
  FTextAlignmentHorz = AValue;
  Changed(TcxGridViewChangeKind::vcLayout);
}

void TcxGridLayoutViewRecordCaption::SetTextAlignmentVert(core::TcxAlignmentVert AValue) {
  if (FTextAlignmentVert == AValue) return;
  FTextAlignmentVert = AValue;
  Changed(TcxGridViewChangeKind::vcLayout);
}

// This is a size change, unlike the alignments: a hidden caption has height 0, which alters the
// room left for the card's content.
void TcxGridLayoutViewRecordCaption::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

// Without a record the text is empty. Record indexes start at 0 and are shown from 1.
String TcxGridLayoutViewRecordCaption::GetFormattedText(grid::TcxCustomGridRecord* ARecord) {
  if (!ARecord) return String();
  // Only what the mask names is asked for: the row count can be dear.
  const String index = FIsNeedRecordIndex ? rtl::IntToStr(ARecord->Index() + 1) : String();
  const String count = FIsNeedRecordCount ? rtl::IntToStr(ARecord->DataController()->GetRowCount()) : String();
  // Both arguments are passed whatever the mask names, so the count keeps the second place even
  // when the index is left empty. Index 4 among 20 rows gives "5" and "20".
  return rtl::Format(FFormatString, {index, count});
}

// ---- options ------------------------------------------------------------------------------------------

TcxGridLayoutViewOptionsView::TcxGridLayoutViewOptionsView(grid::TcxCustomGridView* AGridView)
    : TcxGridCustomLayoutViewOptionsView(AGridView),
      FCarouselMode(rtl::Create<TcxGridLayoutViewCarouselMode>(AGridView)),
      FRecordCaption(rtl::Create<TcxGridLayoutViewRecordCaption>(AGridView)) {}

TcxGridLayoutViewOptionsView::~TcxGridLayoutViewOptionsView() = default;

// The carousel and caption options are copied through their own Assign, so the two views go on
// holding separate objects.
void TcxGridLayoutViewOptionsView::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridLayoutViewOptionsView*>(Source)) {
    FCarouselMode->Assign(source->FCarouselMode.get());
    FCenterRecords = source->FCenterRecords;
    FMaxColumnCount = source->FMaxColumnCount;
    FMaxRowCount = source->FMaxRowCount;
    FMinValueWidth = source->FMinValueWidth;
    FRecordBorderWidth = source->FRecordBorderWidth;
    FRecordCaption->Assign(source->FRecordCaption.get());
    FShowOnlyEntireRecords = source->FShowOnlyEntireRecords;
    FSingleRecordStretch = source->FSingleRecordStretch;
    FViewMode = source->FViewMode;
  }
  TcxGridCustomLayoutViewOptionsView::Assign(Source);
}

void TcxGridLayoutViewOptionsView::SetCenterRecords(bool AValue) {
  if (FCenterRecords == AValue) return;
  FCenterRecords = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

void TcxGridLayoutViewOptionsView::SetMaxColumnCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FMaxColumnCount == AValue) return;
  FMaxColumnCount = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

void TcxGridLayoutViewOptionsView::SetMaxRowCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FMaxRowCount == AValue) return;
  FMaxRowCount = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

// Widths under 8 are raised to 8 before the comparison: asking for 3 while 8 is set changes
// nothing. The edit view info hands this value to the layout as its minimum.
void TcxGridLayoutViewOptionsView::SetMinValueWidth(int AValue) {
  AValue = std::max(AValue, 8);
  if (FMinValueWidth == AValue) return;
  FMinValueWidth = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

// The border is taken off all four sides in GetClientBounds and off the caption in CaptionBounds.
// A negative width would push both outside the card, hence the floor of 0.
void TcxGridLayoutViewOptionsView::SetRecordBorderWidth(int AValue) {
  AValue = std::max(AValue, 0);
  if (FRecordBorderWidth == AValue) return;
  FRecordBorderWidth = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

void TcxGridLayoutViewOptionsView::SetShowOnlyEntireRecords(bool AValue) {
  if (FShowOnlyEntireRecords == AValue) return;
  FShowOnlyEntireRecords = AValue;
  Changed(TcxGridViewChangeKind::vcSize);
}

// The value reaches the layout through the container, whose two stretch tests read these options;
// so the root alignment is worked out again. The view may have no container yet, or no longer.
void TcxGridLayoutViewOptionsView::SetSingleRecordStretch(TcxGridLayoutViewSingleRecordStretch AValue) {
  if (FSingleRecordStretch == AValue) return;
  FSingleRecordStretch = AValue;
  if (auto* view = dynamic_cast<TcxGridLayoutView*>(GridView()))
    if (view->Container()) view->Container()->CalculateRootAlignment();
}

// The order counts here: the editor closes while the old arrangement still stands, then the mode
// changes, then the parts that depend on it are refreshed.
void TcxGridLayoutViewOptionsView::SetViewMode(TcxGridLayoutViewViewMode AValue) {
  if (FViewMode == AValue) return;
  // The cards are arranged anew, maybe with no place for the editor: what
  // it holds is the record's first.
  if (auto* view = dynamic_cast<TcxGridLayoutView*>(GridView()))
    if (grid::TcxGridEditingController* editing = view->Controller()->EditingController();
        editing && editing->GetIsEditing())
      editing->HideEdit(true);
  // The stretch tests and the choice of the records view info class read this field, so it is set
  // before the refresh calls below.
  FViewMode = AValue;
  if (auto* view = dynamic_cast<TcxGridLayoutView*>(GridView())) {
    view->Controller()->LayoutDirectionChanged();
    if (view->Container()) view->Container()->CalculateRootAlignment();
    view->DataChanged();
  }
}

// The stretch setting counts in single record mode alone. srsClient satisfies both this test and
// the one for the width, so it stretches the card in both directions.
bool TcxGridLayoutViewOptionsView::NeedStretchRecordHeight() const {
  return FViewMode == TcxGridLayoutViewViewMode::lvvmSingleRecord &&
         (FSingleRecordStretch == TcxGridLayoutViewSingleRecordStretch::srsVertical ||
          FSingleRecordStretch == TcxGridLayoutViewSingleRecordStretch::srsClient);
}

bool TcxGridLayoutViewOptionsView::NeedStretchRecordWidth() const {
  return FViewMode == TcxGridLayoutViewViewMode::lvvmSingleRecord &&
         (FSingleRecordStretch == TcxGridLayoutViewSingleRecordStretch::srsHorizontal ||
          FSingleRecordStretch == TcxGridLayoutViewSingleRecordStretch::srsClient);
}

// ---- the template ------------------------------------------------------------------------------------

TcxGridLayoutViewItem* TcxGridBaseLayoutItem::LayoutViewItem() const {
  // Null when there is no grid item or it is of another class; the caption methods below then pass
  // the text through unchanged.
  return dynamic_cast<TcxGridLayoutViewItem*>(GridViewItem());
}

// At design time, throws when a pattern view's layout item is deleted on its own while its grid
// item lives on. The deletion goes through when the container or the grid item is itself being
// destroyed, or while items are being assigned. A non-null view implies a non-null item, so the
// tests on item need no check of their own.
void TcxGridBaseLayoutItem::BeforeDestruction() {
  grid::TcxCustomGridTableItem* item = GridViewItem();
  grid::TcxCustomGridTableView* view = item ? item->GridView() : nullptr;
  layout::TdxLayoutContainer* container = Container();
  if (view && view->IsPattern() && container &&
      !container->ComponentState().contains(rtl::TComponentStateItem::csDestroying) && !view->IsAssigningItems() &&
      item->ComponentState().contains(rtl::TComponentStateItem::csDesigning) &&
      !item->ComponentState().contains(rtl::TComponentStateItem::csDestroying))
    throw rtl::Exception(u"Can't delete internal component");
  TcxGridCustomLayoutItem::BeforeDestruction();
}

String TcxGridBaseLayoutItem::CaptionToDisplayCaption(const String& AText) {
  TcxGridLayoutViewItem* item = LayoutViewItem();
  return item ? item->CaptionToDisplayCaption(AText) : AText;
}

String TcxGridBaseLayoutItem::DisplayCaptionToCaption(const String& AText) {
  TcxGridLayoutViewItem* item = LayoutViewItem();
  return item ? item->DisplayCaptionToCaption(AText) : AText;
}

TcxGridLayoutContainer::TcxGridLayoutContainer(TcxGridLayoutView* AGridView) : TcxGridCustomLayoutContainer(AGridView) {}

TcxGridLayoutContainer::~TcxGridLayoutContainer() { UnregisterFonts(); }

// The constructor accepts nothing but a TcxGridLayoutView, which is what the static cast relies
// on.
TcxGridLayoutView* TcxGridLayoutContainer::LayoutView() const { return static_cast<TcxGridLayoutView*>(GridView()); }

ui::TFont* TcxGridLayoutContainer::GetDefaultFont() { return LayoutView()->GetDefaultFont(); }

// With a records area of 0,0,400,300, a border of 2 and a caption of 20, the result is
// 2,22,398,298. Without view infos the area counts as empty.
TRect TcxGridLayoutContainer::GetClientBounds() const {
  // Room for one card: the view's records area, less the card border and caption.
  TcxGridLayoutView* view = LayoutView();
  // A view still under construction has no options object: nothing to measure.
  if (!view->OptionsView()) return TRect{0, 0, 0, 0};
  TcxGridCustomLayoutViewViewInfo* info = view->LayoutViewInfo();
  TRect r = info && info->LayoutRecordsViewInfo() ? info->LayoutRecordsViewInfo()->ContentBounds() : TRect{0, 0, 0, 0};
  const int border = view->OptionsView()->RecordBorderWidth();
  r = TRect{r.left + border, r.top + border, r.right - border, r.bottom - border};
  r.top += view->GetRecordCaptionHeight();
  // An area smaller than the borders and caption would come out inverted. It collapses to zero
  // size at its left top corner, so GetClientRect gives no negative width or height.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The same room moved to the origin: 2,22,398,298 becomes 0,0,396,276.
TRect TcxGridLayoutContainer::GetClientRect() const {
  const TRect r = GetClientBounds();
  return TRect{0, 0, r.right - r.left, r.bottom - r.top};
}

bool TcxGridLayoutContainer::NeedStretchRecordHeight() const {
  return LayoutView()->OptionsView()->NeedStretchRecordHeight();
}

bool TcxGridLayoutContainer::NeedStretchRecordWidth() const {
  return LayoutView()->OptionsView()->NeedStretchRecordWidth();
}

// Lays the template out on the first call and afterwards returns the kept size until
// FTemplateCalculated is cleared.
ui::TSize TcxGridLayoutContainer::TemplateSize() {
  if (!FTemplateCalculated) {
    // Laid out once for every card that shares it.
    FTemplateCalculated = true;
    // The flag above goes up before LayoutChanged runs, so a nested call for the size returns the
    // value held so far instead of starting a second layout.
    ++FTemplateCalculationCount;
    // While this is set the view's LayoutChangedHandler ignores notifications; otherwise the
    // layout pass would discard the very template it is calculating.
    FCalculatingTemplate = true;
    // The destructor lowers the flag on an exception too. Left up, it would make the view deaf to
    // later template changes.
    struct Done {
      bool& Flag;
      ~Done() { Flag = false; }
    } done{FCalculatingTemplate};
    LayoutChanged();
    // The size stays zero when the layout yields no items view info, and that zero is kept like
    // any other result.
    FTemplateSize = ui::TSize{0, 0};
    if (ViewInfo() && ViewInfo()->ItemsViewInfo()) {
      const TRect r = ViewInfo()->ItemsViewInfo()->Bounds();
      FTemplateBounds = r;
      FTemplateSize = ui::TSize{std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0)};
    }
  }
  return FTemplateSize;
}

// The class name comes from the caller as text. An unknown name, or a class that is no layout
// item, gives null instead of an object the template could not hold.
TObject* TcxGridLayoutContainer::CreateChild(const String& AObjectName, const String& AClassName) {
  const rtl::ClassInfo* cls = rtl::GetClass(AClassName);
  if (!cls || !cls->InheritsFrom(layout::TdxCustomLayoutItem::classInfo())) return nullptr;
  return TcxGridCustomLayoutContainer::CreateChild(AObjectName, AClassName);
}

// When the view is being restored, the container enters its own restoring state here, before its
// children are listed. The view's AfterRestoring tests that state to learn whether a template was
// restored, and then ends it.
void TcxGridLayoutContainer::GetChildren(rtl::TStringList* AChildren) {
  if (LayoutView()->IsRestoring() && !IsRestoring()) SetIsRestoring(true);
  TcxGridCustomLayoutContainer::GetChildren(AChildren);
}

// Works in passes under one update: collect the layout items, bind them to grid items by stored
// name, then free those that no grid item names back.
void TcxGridLayoutContainer::AfterRestoring() {
  BeginUpdate();
  // Closes the update on an exception as well, so BeginUpdate does not stay unmatched.
  struct Close {
    TcxGridLayoutContainer* self;
    ~Close() { self->EndUpdate(true); }
  } close{this};
  TcxGridLayoutView* view = LayoutView();
  // Freeing a layout item changes the managed list: the walk only binds,
  // and what is left over goes once it is done.
  std::vector<TcxGridLayoutItem*> restored;
  // The walk runs from the last index down, so the lowest index is bound last. If managed items 2
  // and 5 name the same grid item, 5 is bound first, 2 then takes its place, and 5 is freed in the
  // last pass.
  for (int i = ManagedItemCount() - 1; i >= 0; --i)
    if (auto* item = dynamic_cast<TcxGridLayoutItem*>(ManagedItems(i))) restored.push_back(item);
  for (TcxGridLayoutItem* layoutItem : restored) {
    const String name = layoutItem->GridViewItemName();
    // A layout item without a stored name keeps the link it already has.
    if (name.empty()) continue;
    // The name serves for one binding and is cleared, so a later restore does not act on it again.
    layoutItem->SetGridViewItemName(String());
    auto* item = dynamic_cast<TcxGridLayoutViewItem*>(view->FindItemByObjectName(name));
    // The item it showed before lets go of it when it now shows another, or none.
    auto* previous = dynamic_cast<TcxGridLayoutViewItem*>(layoutItem->GridViewItem());
    // The previous item lets go only if it still names this layout item; an earlier turn of the
    // loop may already have given it another.
    if (previous && previous != item && previous->LayoutItem() == layoutItem) previous->ExchangeLayoutItem(nullptr);
    if (!item) {
      layoutItem->SetGridViewItem(nullptr);
      continue;
    }
    // The layout item handed back is left alone here. It may also stand in the restored list, and
    // freeing it now would leave a dangling pointer for the passes that follow.
    item->ExchangeLayoutItem(layoutItem);
  }
  // A layout item is kept only while the item it shows names it back.
  std::vector<TcxGridLayoutItem*> extra;
  for (TcxGridLayoutItem* layoutItem : restored) {
    auto* item = dynamic_cast<TcxGridLayoutViewItem*>(layoutItem->GridViewItem());
    // The link must hold in both directions. A layout item with no grid item, or one whose grid
    // item has moved on to another, goes on the list.
    if (!item || item->LayoutItem() != layoutItem) extra.push_back(layoutItem);
  }
  for (TcxGridLayoutItem* layoutItem : extra) {
    // Its item names another: the link goes first, so nothing holds the freed one.
    layoutItem->SetGridViewItem(nullptr);
    layoutItem->Free();
  }
  TcxGridCustomLayoutContainer::AfterRestoring();
}

// Only the layout item that the grid item names back reports its end. A replaced one can be
// destroyed without disturbing the link that took over.
TcxGridLayoutItem::~TcxGridLayoutItem() {
  if (auto* item = dynamic_cast<TcxGridLayoutViewItem*>(GridViewItem()))
    if (item->LayoutItem() == this) item->LayoutItemDestroyed();
}

layout::TdxCustomLayoutItemViewInfo* TcxGridLayoutItem::NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridLayoutViewItemViewInfo(AContainerViewInfo, this, AParentViewInfo);
}

namespace {
// Null when the edit view belongs to a container of another class; both callers then answer 0.
TcxGridLayoutView* layoutViewOfEditViewInfo(const TcxGridCustomLayoutItemEditViewInfo* AViewInfo) {
  auto* container = dynamic_cast<TcxGridLayoutContainer*>(AViewInfo->ItemViewInfo()->Item()->Container());
  return container ? container->LayoutView() : nullptr;
}
}  // namespace

// Font heights can be negative, so the absolute value is taken: a height of -11 gives 11 + 6 = 17.
int TcxGridLayoutViewItemEditViewInfo::GetDefaultValueHeight() const {
  TcxGridLayoutView* view = layoutViewOfEditViewInfo(this);
  return view ? std::abs(view->GetDefaultFont()->Height()) + 6 : 0;
}

int TcxGridLayoutViewItemEditViewInfo::GetMinValueWidth() const {
  TcxGridLayoutView* view = layoutViewOfEditViewInfo(this);
  return view ? view->OptionsView()->MinValueWidth() : 0;
}

// ---- items -------------------------------------------------------------------------------------------

TcxGridLayoutViewItem::~TcxGridLayoutViewItem() {
  // A filter popup open for the item closes; no card keeps a cell of it.
  if (TcxGridLayoutView* view = LayoutView()) {
    view->FilterButtonOwner()->ItemRemoved(this);
    view->DropItemCells(this);
  }
  // The template keeps no place for an item that is gone.
  SetLayoutItem(nullptr);
}

// Null for an item that stands in no view or in a view of another class, so callers test the
// result.
TcxGridLayoutView* TcxGridLayoutViewItem::LayoutView() const { return dynamic_cast<TcxGridLayoutView*>(GridView()); }

// The grid item owns its layout item: replacing it, or passing null, frees the old one. Use
// ExchangeLayoutItem where the old one has to survive.
void TcxGridLayoutViewItem::SetLayoutItem(TcxGridLayoutItem* AValue) {
  if (FLayoutItem == AValue) return;
  if (FLayoutItem) {
    TcxGridLayoutItem* old = FLayoutItem;
    // Both ends of the link are undone before Free. The layout item's destructor then finds no
    // grid item and does not report back into this half-finished change.
    FLayoutItem = nullptr;
    old->SetGridViewItem(nullptr);
    old->Free();
  }
  FLayoutItem = AValue;
  if (FLayoutItem) FLayoutItem->SetGridViewItem(this);
}

// Swaps without freeing. The returned layout item is the caller's to deal with, and its own
// pointer to this item has not been cleared. Null means either that nothing was held before or
// that the value was already set.
TcxGridLayoutItem* TcxGridLayoutViewItem::ExchangeLayoutItem(TcxGridLayoutItem* AValue) {
  if (FLayoutItem == AValue) return nullptr;
  TcxGridLayoutItem* old = FLayoutItem;
  FLayoutItem = AValue;
  if (FLayoutItem) FLayoutItem->SetGridViewItem(this);
  return old;
}

// Caption is added to the stored properties; the getter and setter below must test for the same
// spelling, or the value would fall through to the base.
bool TcxGridLayoutViewItem::GetProperties(rtl::TStrings* AProperties) {
  grid::TcxCustomGridTableItem::GetProperties(AProperties);
  AProperties->Add(u"Caption");
  return true;
}

void TcxGridLayoutViewItem::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"Caption")
    AValue = rtl::Variant(Caption());
  else
    grid::TcxCustomGridTableItem::GetPropertyValue(AName, AValue);
}

void TcxGridLayoutViewItem::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"Caption")
    SetCaption(rtl::VarToStr(AValue));
  else
    grid::TcxCustomGridTableItem::SetPropertyValue(AName, AValue);
}

// A separator of 0 means none. With ':' the caption "Name" is shown as "Name:".
String TcxGridLayoutViewItem::CaptionToDisplayCaption(const String& AText) {
  TcxGridLayoutView* view = LayoutView();
  const rtl::Char separator = view ? view->OptionsView()->CaptionSeparator() : rtl::Char(0);
  return separator == 0 ? AText : AText + String(1, separator);
}

// The reverse of CaptionToDisplayCaption. The last character is dropped without being compared, so
// the text has to end in the separator: "Name:" gives "Name". Empty text is returned before the
// subtraction, which would wrap around on size 0.
String TcxGridLayoutViewItem::DisplayCaptionToCaption(const String& AText) {
  TcxGridLayoutView* view = LayoutView();
  const rtl::Char separator = view ? view->OptionsView()->CaptionSeparator() : rtl::Char(0);
  if (separator == 0 || AText.empty()) return AText;
  return AText.substr(0, AText.size() - 1);
}

// Hiding moves the layout item instead of freeing it, so the link survives and the item can
// return. A shown item goes to the root group, not back to a group it may have stood in before.
void TcxGridLayoutViewItem::VisibleChanged() {
  TcxGridLayoutView* view = LayoutView();
  // While a layout is restored the template says where the item stands.
  if (!FLayoutItem || !view || view->IsLoading() || view->Container()->IsRestoring() || view->IsCopyingLayout()) return;
  // A shown item stands in the template's root; a hidden one among the available items.
  FLayoutItem->SetParent(Visible() ? static_cast<layout::TdxCustomLayoutGroup*>(view->Container()->Root()) : nullptr);
}

// ---- cards -------------------------------------------------------------------------------------------

namespace {

// The card: its border, the caption bar with its text, then each item's
// caption and value at the template's place for it.
class LayoutViewCardPainter : public grid::TcxCustomGridRecordPainter {
  RTL_CLASS(LayoutViewCardPainter, grid::TcxCustomGridRecordPainter)

 public:
  using grid::TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;

 protected:
  // A card that keeps no picture is drawn straight to the canvas. Otherwise the picture store is
  // tried first, with PaintCard at hand as the drawing routine, and if it declines PaintCard draws
  // on the real canvas.
  void Paint() override {
    auto* card = static_cast<TcxGridLayoutViewRecordViewInfo*>(RecordViewInfo());
    if (!card->DrawsFromKeptPictures())
      PaintCardParts(card, Canvas(), true, true);
    else if (!card->GridLayoutView()->CardPictures()->Draw(card, Canvas(), &PaintCard))
      PaintCard(card, Canvas());
  }

 public:
  static void PaintCard(TcxGridLayoutViewRecordViewInfo* card, core::TcxCanvas* canvas) {
    // A card showing nothing of its own but its texts is drawn from the
    // picture such cards share, its texts on top.
    if (!card->GridLayoutView()->CardPictures()->DrawFromBlank(card, canvas, &PaintCardParts))
      PaintCardParts(card, canvas, true, true);
  }
  // AChrome: the card, its caption bar, groups and item captions; ATexts:
  // the caption's text and the values.
  static void PaintCardParts(TcxGridLayoutViewRecordViewInfo* card, core::TcxCanvas* canvas, bool AChrome,
                             bool ATexts) {
    // When the two parts are drawn by separate calls, the chrome has to come first: its fills
    // would cover the texts.
    TcxGridLayoutView* view = card->GridLayoutView();
    lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
    const TRect bounds = card->Bounds;
    // The painter's frame is cut out of the clip: the next card gets it back.
    canvas->SaveClipRegion();
    // Restores the clip on an exception too, keeping the save and restore calls paired.
    struct RestoreClip {
      core::TcxCanvas* canvas;
      ~RestoreClip() { canvas->RestoreClipRegion(); }
    } restoreClip{canvas};
    // The card's look comes from the view's styles.
    if (AChrome) {
      core::TcxViewParams border;
      view->Styles()->GetRecordBorderParams(card->GridRecord(), border);
      canvas->FillRect(bounds, border.Color != ui::clDefault ? border.Color : painter->DefaultLayoutViewContentColor());
      // A record border as wide as the option, in the border's colour (the selection's on a selected card).
      const int borderWidth = view->OptionsView()->RecordBorderWidth();
      // Drawn over the background fill and before the state outline, so the outline stays visible
      // on the outer edge.
      if (borderWidth > 0) {
        core::TcxViewParams visual;
        view->Styles()->GetRecordBorderVisualParams(card->GridRecord(), visual);
        if (visual.Color != ui::clDefault) canvas->FrameRect(bounds, visual.Color, borderWidth);
      }
      // The outline shows the card's state: the selection's colour in a focused
      // grid, the inactive one without focus.
      const lookandfeel::TcxButtonState state = card->RecordState();
      if (state == lookandfeel::TcxButtonState::cxbsNormal)
        canvas->FrameRect(bounds, painter->DefaultSeparatorColor());
      else
        painter->LayoutViewDrawRecordBorder(canvas, bounds, state, core::cxBordersAll);
    }
    // A hidden caption has zero height, and the height tests below then skip both its bar and its
    // text.
    const TRect caption = card->CaptionBounds();
    if (caption.bottom > caption.top && AChrome) {
      core::TcxViewParams captionParams;
      view->StylesAdapter()->GetRecordCaptionParams(card->GridRecord(), captionParams);
      // A selected card's caption shows the selection; the others the bar's own colour.
      const bool selected = view->DrawRecordBorderSelected(card->GridRecord());
      canvas->FillRect(caption, selected && captionParams.Color != ui::clDefault ? captionParams.Color
                                                                                : painter->DefaultHeaderColor());
    }
    if (caption.bottom > caption.top && ATexts) {
      // The parameters are fetched again because a texts-only call has not been through the block
      // above.
      core::TcxViewParams captionParams;
      view->StylesAdapter()->GetRecordCaptionParams(card->GridRecord(), captionParams);
      canvas->Font()->Assign(captionParams.Font ? captionParams.Font : view->GetDefaultFont());
      canvas->Font()->SetColor(captionParams.TextColor != ui::clDefault ? captionParams.TextColor
                                                                        : painter->DefaultHeaderTextColor());
      // A clear brush lets the text be drawn without painting a background over the bar beneath
      // it.
      canvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
      TRect text{caption.left + 4, caption.top, caption.right - 4, caption.bottom};
      // The caption's text keeps clear of the expand button.
      const TRect button = card->ExpandButtonBounds();
      // The button's side is read from its position by comparing the gaps left and right of it. In
      // a caption from 0 to 200, a button at 4 to 16 has gaps of 4 and 184, so the text starts at
      // 20; a button at 184 to 196 makes the text end at 180.
      if (card->GridRecord()->GetExpandable() && button.right > button.left) {
        if (button.left - caption.left < caption.right - button.right)
          text.left = button.right + 4;
        else
          text.right = button.left - 4;
      }
      canvas->DrawText(card->CaptionText(), text, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
    }
    // The card's own layout: its groups, item captions and values.
    card->DrawLayout(canvas, AChrome, ATexts);
  }
};

}  // namespace

// The expand button sits in the caption bar, so a record without a caption cannot be expanded even
// if the base would allow it.
bool TcxGridLayoutViewRecord::GetExpandable() {
  return TcxGridCustomLayoutRecord::GetExpandable() &&
         static_cast<TcxGridLayoutView*>(GridView())->GetRecordCaptionHeight() > 0;
}

namespace {
grid::TcxCustomGridRecord* layoutViewMakeRecord(grid::TcxCustomGridTableViewData* AViewData, int AIndex,
                                                const data::TcxRowInfo& AInfo) {
  return rtl::Create<TcxGridLayoutViewRecord>(AViewData, AIndex, AInfo);
}
}  // namespace

// The row info is ignored: whatever kind of row is asked about, the same record class is made.
grid::TcxGridRecordClass TcxGridLayoutViewViewData::GetRecordClass(const data::TcxRowInfo&) {
  return &layoutViewMakeRecord;
}

// The button is centred in the caption's height and kept 4 from its edge. For a caption of
// 0,0,200,20 and a size of 12, the top is 4 and the button spans 4 to 16 on the left or 184 to 196
// on the right. With no caption or no size the bounds are empty, which the painter takes as no
// button.
void TcxGridLayoutViewRecordViewInfo::CalculateExpandButtonBounds(TRect& ABounds) {
  const TRect caption = CaptionBounds();
  const int size = GetExpandButtonSize();
  if (caption.bottom - caption.top <= 0 || size <= 0) {
    ABounds = TRect{};
    return;
  }
  const int top = caption.top + (caption.bottom - caption.top - size) / 2;
  const bool left = GridLayoutView()->OptionsView()->RecordCaption()->ExpandButtonAlignment() ==
                    TcxGridLayoutViewRecordExpandButtonAlignment::rebaLeft;
  const int x = left ? caption.left + 4 : caption.right - 4 - size;
  ABounds = TRect{x, top, x + size, top + size};
}

TcxGridLayoutView* TcxGridLayoutViewRecordViewInfo::GridLayoutView() const {
  return static_cast<TcxGridLayoutView*>(TableView());
}

// The caption lies inside the record border: bounds of 10,10,210,160 with a border of 2 and a
// height of 20 give 12,12,208,32. GetClientBounds subtracts the same border and height, so the two
// have to change together.
TRect TcxGridLayoutViewRecordViewInfo::CaptionBounds() {
  const int height = GridLayoutView()->GetRecordCaptionHeight();
  const int border = GridLayoutView()->OptionsView()->RecordBorderWidth();
  return TRect{Bounds.left + border, Bounds.top + border, Bounds.right - border, Bounds.top + border + height};
}

String TcxGridLayoutViewRecordViewInfo::CaptionText() {
  return GridLayoutView()->OptionsView()->RecordCaption()->GetFormattedText(GridRecord());
}

grid::TcxGridCellPainterClass TcxGridLayoutViewRecordViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<LayoutViewCardPainter>;
}

grid::TcxGridRecordViewInfoClass TcxGridLayoutViewRecordsViewInfo::GetItemViewInfoClass() {
  return [](grid::TcxCustomGridRecordsViewInfo* A, grid::TcxCustomGridRecord* R) -> grid::TcxCustomGridRecordViewInfo* {
    return rtl::Create<TcxGridLayoutViewRecordViewInfo>(A, R);
  };
}

grid::TcxGridRecordsViewInfoClass TcxGridLayoutViewViewInfo::GetRecordsViewInfoClass() {
  // View modes: the carousel has records of its own.
  if (static_cast<TcxGridLayoutView*>(LayoutView())->OptionsView()->ViewMode() ==
      TcxGridLayoutViewViewMode::lvvmCarousel)
    return cxGridLayoutViewCarouselRecordsViewInfoClass();
  return [](grid::TcxCustomGridTableViewInfo* A) -> grid::TcxCustomGridRecordsViewInfo* {
    return rtl::Create<TcxGridLayoutViewRecordsViewInfo>(A);
  };
}

// ---- the view ----------------------------------------------------------------------------------------

TcxGridLayoutView::TcxGridLayoutView(rtl::TComponent* AOwner) : TcxGridCustomLayoutView(AOwner) {
  FStylesAdapter = std::make_unique<TcxGridLayoutViewStylesAdapter>(this);
  // The look and feel is made before the container that is given a bare pointer to it; the view
  // keeps the ownership.
  FLayoutLookAndFeel = CreateLayoutLookAndFeel();
  FContainer = rtl::Create<TcxGridLayoutContainer>(this);
  FContainer->Initialize();
  FContainer->SetLayoutLookAndFeel(FLayoutLookAndFeel.get());
  // Bound last, so changes raised while the container is being set up do not reach the handler.
  FContainer->SetOnChanged(rtl::TNotifyEvent::bind<&TcxGridLayoutView::LayoutChangedHandler>(this));
}

TcxGridLayoutView::~TcxGridLayoutView() {
  // The items let go of their layout items before the container goes.
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* item = dynamic_cast<TcxGridLayoutViewItem*>(Items(i))) item->SetLayoutItem(nullptr);
  // An open filter popup forgets its opener before the opener goes.
  if (FFilterButtonOwner && Controller()->HasFilterPopup() &&
      Controller()->FilterPopup()->Owner() == FFilterButtonOwner.get())
    Controller()->FilterPopup()->SetOwner(nullptr);
  if (FContainer) {
    // The cards' layouts go while the template still exists. The handler is then unhooked and
    // FContainer cleared before Free, so code that runs during the teardown finds no container
    // instead of a dying one.
    DestroyCardLayouts();
    FContainer->SetOnChanged(rtl::TNotifyEvent());
    TcxGridLayoutContainer* container = FContainer;
    FContainer = nullptr;
    container->Free();
  }
}

// Notifications that TemplateSize causes by its own layout pass are ignored; acting on them would
// discard the result being calculated. A missing container means the view is being torn down.
void TcxGridLayoutView::LayoutChangedHandler(TObject*) {
  if (!FContainer || FContainer->IsCalculatingTemplate()) return;
  FContainer->TemplateChanged();
  // The cards' clone data are taken anew once the template is laid out.
  if (FDefaultCloneData) FDefaultCloneData->Clear();
  FDefaultCloneData.reset();
  SetIsDefaultViewInfoCalculated(false);
  Changed(TcxGridViewChangeKind::vcSize);
  // View modes: a folded group or a hidden place hands the focus on.
  if (auto* controller = dynamic_cast<TcxGridLayoutViewController*>(Controller()))
    controller->CheckFocusItem(controller->FocusedItem());
}

void TcxGridLayoutView::GetChildren(rtl::TStringList* AChildren) {
  TcxGridCustomLayoutView::GetChildren(AChildren);
  if (FContainer) AChildren->AddObject(u"Layout", FContainer);
}

// The new name is read back after the base call, so the items are renamed only if the name really
// changed. On the first naming there is no old name to look for.
void TcxGridLayoutView::SetName(const String& AValue) {
  const String oldName = Name();
  TcxGridCustomLayoutView::SetName(AValue);
  if (FContainer && !oldName.empty() && oldName != Name()) FContainer->CheckItemNames(oldName, Name());
}

void TcxGridLayoutView::DeleteChild(const String& AObjectName, TObject* AObject) {
  // The template is the view's own, whatever a store lacks.
  if (AObject && AObject == FContainer) return;
  TcxGridCustomLayoutView::DeleteChild(AObjectName, AObject);
}

void TcxGridLayoutView::BeforeRestoring() {
  // The template's own restore starts when the store reaches it.
  TcxGridCustomLayoutView::BeforeRestoring();
}

void TcxGridLayoutView::AfterRestoring() {
  // Read before the restore is finished, because Close clears this state.
  const bool templateRestored = FContainer->IsRestoring();
  struct Close {
    TcxGridLayoutView* self;
    // Ends the container's restoring state even when the base call throws; otherwise
    // VisibleChanged would keep ignoring the items.
    ~Close() { self->FContainer->SetIsRestoring(false); }
  };
  {
    Close close{this};
    TcxGridCustomLayoutView::AfterRestoring();
  }
  // If the store held no template, the items keep the visibility they have.
  if (!templateRestored) return;
  // An item shows when the restored template holds its place.
  for (int i = 0; i < ItemCount(); ++i) {
    auto* item = dynamic_cast<TcxGridLayoutViewItem*>(Items(i));
    if (!item || !item->LayoutItem()) continue;
    // No parent means the layout item stands among the available items, which is how a hidden item
    // is kept.
    const bool placed = item->LayoutItem()->Parent() != nullptr;
    if (item->Visible() != placed) item->SetVisible(placed);
  }
}

bool TcxGridLayoutView::HandleSetStoredPropertyValueError(core::TcxStorage* AStorage, const String& AName,
                                                          const rtl::Variant& AValue) {
  if (AName != u"SortOrder")
    return TcxGridCustomLayoutView::HandleSetStoredPropertyValueError(AStorage, AName, AValue);
  // An older store may hold the order as a bare number; any other value changes nothing.
  auto* item = AStorage ? dynamic_cast<grid::TcxCustomGridTableItem*>(AStorage->StoredObject()) : nullptr;
  // -1 lies outside the valid orders, so a value that cannot be read as a number fails the range
  // test below.
  int order = -1;
  try {
    order = AValue.AsInteger();
  } catch (const rtl::Exception&) {
    order = -1;
  }
  // The range is tested before the cast, so a number such as 7 does not become an enum value that
  // does not exist.
  if (item && order >= data::soNone && order <= data::soDescending)
    item->SetSortOrder(static_cast<data::TdxSortOrder>(order));
  // The property counts as handled even when nothing was set.
  return true;
}

// Takes the grid's font, then the site's. The last resort is a single static font shared by all
// views that have neither, so a change made to it would show in each of them.
ui::TFont* TcxGridLayoutView::GetDefaultFont() {
  if (grid::TcxCustomGrid* grid = Control()) return grid->Font();
  if (grid::TcxGridSite* site = Site()) return site->Font();
  static ui::TFont fallback;
  return &fallback;
}

// Hidden gives 0, and a height set in the options wins over the font. Otherwise a font height of
// -11 gives 11 + 8 = 19. The caption bounds, the card's client area and GetExpandable all rest on
// this value.
int TcxGridLayoutView::GetRecordCaptionHeight() {
  TcxGridLayoutViewRecordCaption* caption = OptionsView()->RecordCaption();
  if (!caption->Visible()) return 0;
  if (caption->Height() > 0) return caption->Height();
  // The font's line and a little air.
  return std::abs(GetDefaultFont()->Height()) + 8;
}

// Gives a new grid item its place in the template, unless it already has one or the view is
// loading. As in VisibleChanged, a visible item goes into the root and a hidden one gets no
// parent.
void TcxGridLayoutView::AddItem(grid::TcxCustomGridTableItem* AItem) {
  TcxGridCustomLayoutView::AddItem(AItem);
  auto* item = dynamic_cast<TcxGridLayoutViewItem*>(AItem);
  if (!item || item->LayoutItem() || IsLoading() || !FContainer) return;
  auto* layoutItem = static_cast<TcxGridLayoutItem*>(FContainer->CreateItem(
      TcxGridLayoutItem::classInfo(), item->Visible() ? FContainer->Root() : nullptr));
  layoutItem->SetIsUserDefined(false);
  // From here on the grid item owns the layout item and frees it when it is replaced or the item
  // is destroyed.
  item->SetLayoutItem(layoutItem);
}

// The popup and the cards let go of the item before the base removes it, and only if it still
// belongs to this view.
void TcxGridLayoutView::RemoveItem(grid::TcxCustomGridTableItem* AItem) {
  if (AItem->GridView() == this) {
    if (FFilterButtonOwner) FFilterButtonOwner->ItemRemoved(AItem);
    DropItemCells(AItem);
  }
  TcxGridCustomLayoutView::RemoveItem(AItem);
}

grid::TcxGridControllerClass TcxGridLayoutView::GetControllerClass() {
  return &grid::MakeGridController<TcxGridLayoutViewController>;
}

grid::TcxGridViewInfoClass TcxGridLayoutView::GetViewInfoClass() {
  return &grid::MakeGridViewInfo<TcxGridLayoutViewViewInfo>;
}

grid::TcxGridViewDataClass TcxGridLayoutView::GetViewDataClass() {
  return &grid::MakeGridViewData<TcxGridLayoutViewViewData>;
}

grid::TcxGridTableItemClass TcxGridLayoutView::GetItemClass() {
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* {
    return rtl::Create<TcxGridLayoutViewItem>(AOwner);
  };
}

grid::TcxGridOptionsViewClass TcxGridLayoutView::GetOptionsViewClass() {
  return &grid::MakeGridOptions<TcxGridLayoutViewOptionsView, grid::TcxCustomGridOptionsView>;
}

grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> TcxGridLayoutView::GetOptionsCustomizeClass() {
  return &grid::MakeGridOptions<TcxGridLayoutViewOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize>;
}

// ---- the module ----------------------------------------------------------------------------------------

namespace {
int gGridLayoutViewStarts = 0;
}  // namespace

// Starts are counted and the first one does the work, so the classes and the view are registered
// once however many callers start the module.
void cxGridLayoutViewUnitStart() {
  if (gGridLayoutViewStarts++ != 0) return;
  cxGridViewLayoutContainerUnitStart();
  rtl::RegisterClass(TcxGridLayoutViewItem::classInfo());
  rtl::RegisterClass(TcxGridBaseLayoutItem::classInfo());
  rtl::RegisterClass(TcxGridLayoutItem::classInfo());
  rtl::RegisterClass(TcxGridLayoutView::classInfo());
  // The registry may be absent, in which case the view is left unregistered.
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Register(&TcxGridLayoutView::classInfo(), u"Layout");
}

// The last matching stop does the work: after three starts, the third stop unregisters. A stop
// without a start returns at the zero test, which keeps the counter from going negative.
void cxGridLayoutViewUnitStop() {
  if (gGridLayoutViewStarts == 0 || --gGridLayoutViewStarts != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Unregister(&TcxGridLayoutView::classInfo());
  // The container unit was started first and is stopped last, after the view has left the
  // registry.
  cxGridViewLayoutContainerUnitStop();
}

}  // namespace gridviews
