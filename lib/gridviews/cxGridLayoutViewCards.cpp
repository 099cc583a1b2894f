/*
 * Builds, paints and hit-tests the cards of a layout view, each card being a clone of one template
 * layout. The view calculates the template once and keeps its bounds and its saved state; a card
 * copies those bounds, or loads the state its record keeps when that differs. Layouts that cards
 * no longer need go into two stores on the view and are handed out again, as long as the template
 * generation they were prepared for is still the current one. A card must have been through
 * CalculateLayout before its sizes, hit tests or painting mean anything. Painting is split into a
 * pass for frames and captions and a pass for values, which lets whole card pictures, or one blank
 * picture shared by several cards, stand in for repeated drawing.
 */
#include "lib/gridviews/cxGridLayoutViewCards.h"

#include "lib/gridviews/cxGridLayoutViewStyles.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/gdi/dc.h"
#include "platform/rtl/streams.h"

namespace gridviews {

// ---- behaviour -----------------------------------------------------------------------------------------

void TcxGridLayoutViewOptionsBehavior::Assign(rtl::TPersistent* Source) {
  // A source of another class still reaches the base Assign, so the options both classes know are
  // copied even when these two are not. The fields are written directly here, without the setters
  // and the Changed call each of them makes.
  if (auto* source = dynamic_cast<TcxGridLayoutViewOptionsBehavior*>(Source)) {
    FExpandRecordOnDblClick = source->FExpandRecordOnDblClick;
    FItemHotTrack = source->FItemHotTrack;
  }
  grid::TcxCustomGridTableOptionsBehavior::Assign(Source);
}

// An unchanged value returns before Changed, so setting the option again costs the view nothing.
void TcxGridLayoutViewOptionsBehavior::SetExpandRecordOnDblClick(bool AValue) {
  if (FExpandRecordOnDblClick == AValue) return;
  FExpandRecordOnDblClick = AValue;
  Changed(grid::TcxGridViewChangeKind::vcProperty);
}

// DrawLayout and SetHotItem read this option at the moment they run, so nothing has to be
// recalculated here; the change is only reported, as a layout change.
void TcxGridLayoutViewOptionsBehavior::SetItemHotTrack(bool AValue) {
  if (FItemHotTrack == AValue) return;
  FItemHotTrack = AValue;
  Changed(grid::TcxGridViewChangeKind::vcLayout);
}

// The options class is represented by a factory function: the address returned is that of the
// MakeGridOptions instance which makes this view's own behaviour options.
grid::TcxGridOptionsBehaviorClass TcxGridLayoutView::GetOptionsBehaviorClass() {
  return &grid::MakeGridOptions<TcxGridLayoutViewOptionsBehavior, grid::TcxCustomGridOptionsBehavior>;
}

// ---- clone view info ---------------------------------------------------------------------------------

TcxGridLayoutContainerCloneViewInfo::TcxGridLayoutContainerCloneViewInfo(TcxGridLayoutContainer* AContainer,
                                                                         TcxGridLayoutViewRecordViewInfo* ACard)
    : TcxGridRecordLayoutContainerViewInfo(AContainer, ACard), FCard(ACard) {}

// The handler has to go in this body, because the base class and its tree are destroyed after it
// has run.
TcxGridLayoutContainerCloneViewInfo::~TcxGridLayoutContainerCloneViewInfo() {
  // Its tree may raise the change notice while it goes: nobody listens any more.
  SetOnCloneDataChanged(rtl::TNotifyEvent());
}

// A layout has a card only while one uses it. The template's layout and those waiting in the
// view's stores have none, and take the inherited look.
layout::TdxCustomLayoutLookAndFeel* TcxGridLayoutContainerCloneViewInfo::GetItemLayoutLookAndFeel(
    const layout::TdxCustomLayoutItemViewInfo* AViewInfo) const {
  if (FCard) return FCard->CardLayoutLookAndFeel();
  return TcxGridRecordLayoutContainerViewInfo::GetItemLayoutLookAndFeel(AViewInfo);
}

// Null covers several cases: no item, an item without a layout item, one not found in this tree,
// or one of another view info class. Callers read null as "not shown in this card". The result
// belongs to the tree and is gone once the layout is destroyed.
TcxGridCustomLayoutItemViewInfo* TcxGridLayoutContainerCloneViewInfo::ItemViewInfoOf(TcxGridLayoutViewItem* AItem) {
  layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (!AItem || !AItem->LayoutItem() || !FindItemViewInfo(AItem->LayoutItem(), viewInfo)) return nullptr;
  return dynamic_cast<TcxGridCustomLayoutItemViewInfo*>(viewInfo);
}

// ---- filter button -----------------------------------------------------------------------------------

void TcxGridLayoutViewItemFilterButtonOwner::Open(TcxGridLayoutViewItem* AItem, const TRect& ABounds) {
  grid::TcxGridFilterPopup* popup = FView->Controller()->FilterPopup();
  // The popup lists one item's values: another item's, still dropped down,
  // go up first, or the popup would go on listing them under this item.
  if (popup->IsVisible()) popup->CloseUp();
  // Set after the CloseUp above, since PopupClosed puts FItem back to null and would wipe the new
  // item if it ran later. Item, bounds and owner are all in place before Popup starts.
  FItem = AItem;
  FBounds = ABounds;
  popup->SetOwner(this);
  popup->Popup();
}

// FItem is cleared before the layout call, so whatever asks for the open item meanwhile finds
// none. The new layout is needed because FilterButtonBounds shows buttons on cards without focus
// while the popup is open.
void TcxGridLayoutViewItemFilterButtonOwner::PopupClosed() {
  FItem = nullptr;
  FView->LayoutChanged();
}

// FItem is a borrowed pointer, so it must be let go before the item is destroyed. The popup is
// closed only if this owner opened it; a popup dropped down by something else stays up.
void TcxGridLayoutViewItemFilterButtonOwner::ItemRemoved(grid::TcxCustomGridTableItem* AItem) {
  if (AItem != FItem) return;
  grid::TcxCustomGridTableController* controller = FView->Controller();
  if (controller->HasFilterPopup() && controller->FilterPopup()->Owner() == this) controller->FilterPopup()->CloseUp();
  // Needed even after CloseUp, as the popup may have belonged to another owner, in which case
  // nothing was closed.
  FItem = nullptr;
}

// Made on the first call and owned by the view; callers borrow the pointer.
TcxGridLayoutViewItemFilterButtonOwner* TcxGridLayoutView::FilterButtonOwner() {
  if (!FFilterButtonOwner) FFilterButtonOwner = std::make_unique<TcxGridLayoutViewItemFilterButtonOwner>(this);
  return FFilterButtonOwner.get();
}

// An empty rectangle means that the item has no button in this card. DrawLayout and GetHitTest
// both ask here, so the place that reacts to a press is the place where the button is drawn.
TRect TcxGridLayoutViewRecordViewInfo::FilterButtonBounds(TcxGridLayoutViewItem* AItem) {
  TcxGridLayoutView* view = GridLayoutView();
  TcxGridLayoutContainerCloneViewInfo* layout = FLayoutViewInfo.get();
  if (!layout || !AItem || !GridRecord() || !GridRecord()->GetExpanded()) return TRect{};
  if (!view->OptionsCustomize()->ItemFiltering() || !AItem->CanFilter(true)) return TRect{};
  // Compares the item, not the record: while the popup lists this item, the focus test below is
  // passed over for any expanded card that shows it. Without an open popup the button appears on
  // the focused record alone.
  const bool open = view->FilterButtonOwner()->Item() == AItem && view->Controller()->HasFilterPopup() &&
                    view->Controller()->FilterPopup()->IsVisible();
  if (!open && view->Controller()->FocusedRecord() != GridRecord()) return TRect{};
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = layout->ItemViewInfoOf(AItem);
  if (!itemViewInfo || !itemViewInfo->ActuallyVisible() || !itemViewInfo->CaptionViewInfo()) return TRect{};
  const TRect caption = itemViewInfo->CaptionViewInfo()->BoundsRect();
  const ui::TSize size = view->LookAndFeelPainter()->FilterDropDownButtonSize();
  // At the item's right end, level with its caption: over the caption's end
  // it would hide the caption's text while the button shows.
  const TRect item = itemViewInfo->Bounds();
  // One pixel is left free at the item's right edge. With caption.left 10, item.right 200 and a
  // button 16 wide, left is 183 and the button ends at 199. For an item ending at 20 the sum gives
  // 3, so the caption's left edge, 10, is taken instead.
  const int left = std::max(caption.left, item.right - size.cx - 1);
  // The painter gives the width; the button is as tall as the caption allows.
  const int height = size.cy > 0 ? std::min(size.cy, caption.bottom - caption.top - 1) : caption.bottom - caption.top - 1;
  // Centres the button in the caption less its first row. For a caption from 0 to 20 and a painter
  // height of 15, 19 rows are free, so top is 0 + 1 + (19 - 15) / 2 = 3 and bottom is 18. If the
  // painter gives no height, the button takes all 19 rows, from 1 to 20.
  const int top = caption.top + 1 + std::max(0, (caption.bottom - caption.top - 1 - height) / 2);
  // A caption without height makes height -1; the clamp to 0 keeps bottom from lying above top,
  // and no point can then hit the button.
  return TRect{left, top, left + size.cx, top + std::max(height, 0)};
}

// ---- item captions ---------------------------------------------------------------------------------

TRect TcxGridLayoutItemCaptionViewInfo::CalculatePadding() {
  // The label's own padding, none taken off: the text never runs into the value.
  return layout::TdxLayoutControlItemCaptionViewInfo::CalculatePadding();
}

// This override is what brings the caption class above, with its own padding rule, into the card's
// tree.
std::unique_ptr<layout::TdxCustomLayoutItemCaptionViewInfo> TcxGridLayoutViewItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TcxGridLayoutItemCaptionViewInfo>(this);
}

// ---- record ------------------------------------------------------------------------------------------

TcxGridLayoutViewRecord::~TcxGridLayoutViewRecord() = default;

// Asking for the stream creates an empty one, so a non-null result says nothing about saved state.
// Use HasCloneData for that question.
rtl::TMemoryStream* TcxGridLayoutViewRecord::CloneDataStream() {
  if (!FCloneDataStream) FCloneDataStream = std::make_unique<rtl::TMemoryStream>();
  return FCloneDataStream.get();
}

// An empty stream counts as no state. Clearing the stream is therefore the way to send a record
// back to the template's state, and several methods here rely on it.
bool TcxGridLayoutViewRecord::HasCloneData() const { return FCloneDataStream && FCloneDataStream->Size() > 0; }

// Trades the stream with AState instead of copying it: afterwards each side owns what the other
// had. Either may be null, which HasCloneData takes as no state.
void TcxGridLayoutViewRecord::ExchangeState(TcxGridCustomLayoutViewViewData::TRecordState& AState) {
  TcxGridCustomLayoutRecord::ExchangeState(AState);
  std::swap(FCloneDataStream, AState.CloneData);
}

// ---- card layout ---------------------------------------------------------------------------------------

namespace {
// Null when the card has no record or the record is of another class. Callers then go on as for a
// record without a state of its own.
TcxGridLayoutViewRecord* layoutCardsRecord(TcxGridLayoutViewRecordViewInfo* ACard) {
  return dynamic_cast<TcxGridLayoutViewRecord*>(ACard->GridRecord());
}

// Sizes are compared first, so memcmp never reads past the shorter stream. Two empty streams are
// equal without calling it, since memcmp must not be given a null pointer even for zero bytes.
bool layoutCardsSameBytes(rtl::TMemoryStream* A, rtl::TMemoryStream* B) {
  const rtl::Int64 size = A->Size();
  if (size != B->Size()) return false;
  return size == 0 || std::memcmp(A->Memory(), B->Memory(), static_cast<size_t>(size)) == 0;
}
}  // namespace

// The view has to outlive its cards, because the card's layout is offered back to it here.
TcxGridLayoutViewRecordViewInfo::~TcxGridLayoutViewRecordViewInfo() { GiveBackLayout(); }

void TcxGridLayoutViewRecordViewInfo::GiveBackLayout() {
  // A layout holding the template's state serves the next card made, one
  // holding a state of the record's own the next card holding that state;
  // one touched by the mouse, or drawn in a look of the record's own, goes.
  // Its record may be gone already: what the card last laid out tells.
  if (!FLayoutViewInfo || !FLayoutCalculated || FLayoutTouched) return;
  // Both stores take the pointer by value, so the card is left without a layout even when the view
  // refuses it; a refused layout is destroyed over there.
  if (FHoldsDefaultState)
    GridLayoutView()->GiveBackCardLayout(std::move(FLayoutViewInfo));
  else if (!FLayoutLookAndFeel)
    GridLayoutView()->GiveBackStateCardLayout(std::move(FLayoutViewInfo));
}

// Strips the card of everything tied to its old record, so that it can serve again. References
// held outside and the cells go first, because they may point into the layout given away after
// them.
void TcxGridLayoutViewRecordViewInfo::MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) {
  TcxGridCustomLayoutRecordViewInfo::MoveToRecords(ARecordsViewInfo);
  // Gone for whoever held on to it or to its cells.
  ReleaseOutsideReferences();
  FCells.clear();
  // Has to run before the resets below: it decides by FLayoutCalculated, FLayoutTouched,
  // FHoldsDefaultState and the card's own look.
  GiveBackLayout();
  // Destroys a layout that GiveBackLayout did not hand over, such as one touched by the mouse or
  // never calculated.
  FLayoutViewInfo.reset();
  FLayoutLookAndFeel.reset();
  FLayoutCalculated = false;
  FLayoutTouched = false;
  FHoldsDefaultState = false;
  FCloneDataChangedByMouse = false;
}

// Unlike MoveToRecords, this keeps the layout and its flags; just the cells are made anew.
void TcxGridLayoutViewRecordViewInfo::KeepThroughRelayout() {
  TcxGridCustomLayoutRecordViewInfo::KeepThroughRelayout();
  FCells.clear();
}

// The epoch is part of the match because equal bytes laid out under older view settings may give
// other places. An empty state never matches, so a layout holding nothing is not taken for a
// record without data.
bool TcxGridLayoutContainerCloneViewInfo::HoldsState(const void* AData, size_t ASize, std::int64_t AEpoch) const {
  return FHeldEpoch == AEpoch && FHeldState.size() == ASize && ASize > 0 &&
         std::memcmp(FHeldState.data(), AData, ASize) == 0;
}

// The bytes are copied, so the record's stream may be rewritten or cleared afterwards without
// changing what this layout says it holds.
void TcxGridLayoutContainerCloneViewInfo::SetHeldState(const void* AData, size_t ASize, std::int64_t AEpoch) {
  const auto* bytes = static_cast<const std::uint8_t*>(AData);
  FHeldState.assign(bytes, bytes + ASize);
  FHeldEpoch = AEpoch;
}

// Destroys the layout without offering it to the view's stores. With the flag cleared, the next
// CalculateLayout starts from a new one.
void TcxGridLayoutViewRecordViewInfo::DestroyLayout() {
  FLayoutViewInfo.reset();
  FLayoutCalculated = false;
}

// The card is stored here and in the base class, and both must change together. A layout put into
// a store gets null, so it never points at a card that has been destroyed.
void TcxGridLayoutContainerCloneViewInfo::SetCard(TcxGridLayoutViewRecordViewInfo* ACard) {
  FCard = ACard;
  SetRecordViewInfoInstance(ACard);
}

// Takes the layout stored last. Those prepared for an older template are destroyed on the way
// until a current one turns up; null tells the caller to make a new one. The caller has to attach
// its card and its change handler.
std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> TcxGridLayoutView::TakeCardLayout() {
  while (!FSpareCardLayouts.empty()) {
    std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> layout = std::move(FSpareCardLayouts.back());
    FSpareCardLayouts.pop_back();
    if (layout->PreparedGeneration() == FTemplateGeneration) return layout;
  }
  return nullptr;
}

std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> TcxGridLayoutView::TakeStateCardLayout(const void* AData,
                                                                                           size_t ASize) {
  const std::int64_t epoch = CardLayoutEpoch();
  // Old ones are of no use to anybody: they go on the way.
  std::erase_if(FStateCardLayouts, [&](const std::unique_ptr<TcxGridLayoutContainerCloneViewInfo>& ALayout) {
    return ALayout->PreparedGeneration() != FTemplateGeneration;
  });
  // Searches from the newest to the oldest, so of several layouts holding the same state the one
  // given back last is used.
  for (auto it = FStateCardLayouts.rbegin(); it != FStateCardLayouts.rend(); ++it)
    if ((*it)->HoldsState(AData, ASize, epoch)) {
      std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> layout = std::move(*it);
      // A reverse iterator's base lies one place behind its element, hence the step. With three
      // layouts and a match on the last, it.base() is the end and next(it).base() is index 2, the
      // matched one. The slot is already empty, as its pointer was moved out just before. The
      // erase invalidates the loop's iterators, so the function returns at once.
      FStateCardLayouts.erase(std::next(it).base());
      return layout;
    }
  return nullptr;
}

void TcxGridLayoutView::GiveBackStateCardLayout(std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> ALayout) {
  // As many as a screen of cards may need.
  constexpr size_t kStateCardLayouts = 256;
  // Layouts are refused when the container is gone, when the template has moved on, or when styles
  // are answered per record; in that last case LayoutViewInfo does not search this store either.
  if (!FContainer || !ALayout || ALayout->PreparedGeneration() != FTemplateGeneration || HasRecordStyles()) return;
  // A full store drops its oldest layout in favour of the new one, since each of these is worth
  // keeping for its particular state. The store of spare layouts refuses newcomers instead, as any
  // one there serves as well as another.
  if (FStateCardLayouts.size() >= kStateCardLayouts) FStateCardLayouts.erase(FStateCardLayouts.begin());
  // The handler is bound to the card giving the layout back. Left in place, a later change notice
  // would call into a card that may no longer exist.
  ALayout->SetOnCloneDataChanged(rtl::TNotifyEvent());
  ALayout->SetCard(nullptr);
  FStateCardLayouts.push_back(std::move(ALayout));
}

void TcxGridLayoutView::GiveBackCardLayout(std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> ALayout) {
  // As many as a screen of cards may need; the template's change empties the store.
  constexpr size_t kSpareCardLayouts = 512;
  if (!FContainer || !ALayout || ALayout->PreparedGeneration() != FTemplateGeneration ||
      FSpareCardLayouts.size() >= kSpareCardLayouts)
    return;
  // As in the other store, the handler and the card pointer are dropped before storing, because
  // both refer to the card that is letting go.
  ALayout->SetOnCloneDataChanged(rtl::TNotifyEvent());
  ALayout->SetCard(nullptr);
  FSpareCardLayouts.push_back(std::move(ALayout));
}

// Gets or makes the layout on demand and never returns null. Code that must not bring a layout
// into being, such as painting and hit testing, reads FLayoutViewInfo directly and checks it.
TcxGridLayoutContainerCloneViewInfo* TcxGridLayoutViewRecordViewInfo::LayoutViewInfo() {
  if (!FLayoutViewInfo) {
    // A layout kept from a card holding the same state of its own, else one
    // kept from any card (its tree is what counts), else a new one.
    TcxGridLayoutViewRecord* record = layoutCardsRecord(this);
    // With per-record styles the search by state is skipped, because the places in a layout may
    // also depend on the look it was calculated in.
    if (record && record->HasCloneData() && !GridLayoutView()->HasRecordStyles()) {
      rtl::TMemoryStream* stream = record->CloneDataStream();
      FLayoutViewInfo = GridLayoutView()->TakeStateCardLayout(stream->Memory(), static_cast<size_t>(stream->Size()));
    }
    // A layout from this store may still carry bounds from another card. That does no harm,
    // because CalculateLayoutViewInfo compares epochs and held state before it uses them.
    if (!FLayoutViewInfo) FLayoutViewInfo = GridLayoutView()->TakeCardLayout();
    if (FLayoutViewInfo)
      FLayoutViewInfo->SetCard(this);
    else
      FLayoutViewInfo = std::make_unique<TcxGridLayoutContainerCloneViewInfo>(GridLayoutView()->Container(), this);
    // Bound every time, since a layout coming out of a store has had its handler removed.
    FLayoutViewInfo->SetOnCloneDataChanged(
        rtl::TNotifyEvent::bind<&TcxGridLayoutViewRecordViewInfo::CloneDataChangedHandler>(this));
  }
  return FLayoutViewInfo.get();
}

// True also when the record has saved bytes that equal the template's, as after a group was folded
// and unfolded again. Such a card can then copy the template's bounds like one that was never
// touched.
bool TcxGridLayoutViewRecordViewInfo::IsDefaultCloneData() {
  TcxGridLayoutViewRecord* record = layoutCardsRecord(this);
  if (!record || !record->HasCloneData()) return true;
  return layoutCardsSameBytes(record->CloneDataStream(), GridLayoutView()->DefaultCloneData());
}

// Writes the layout's present state into the record. It must run before CalculateLayoutViewInfo,
// which loads the record's stream back into the same layout and would otherwise undo the change
// being saved.
void TcxGridLayoutViewRecordViewInfo::SaveCloneData() {
  TcxGridLayoutViewRecord* record = layoutCardsRecord(this);
  if (!record) return;
  rtl::TMemoryStream* stream = record->CloneDataStream();
  stream->Clear();
  stream->SetSize(LayoutViewInfo()->GetCloneDataSize());
  stream->SetPosition(0);
  LayoutViewInfo()->SaveCloneData(stream);
}

// Changes the record's state only. The card goes on showing its old layout until
// CalculateLayoutViewInfo runs again.
void TcxGridLayoutViewRecordViewInfo::ResetCloneData() {
  if (TcxGridLayoutViewRecord* record = layoutCardsRecord(this)) record->CloneDataStream()->Clear();
}

// Brings the layout's bounds in line with the record's state: template state copies the bounds
// already calculated for the view, any other state is loaded from the record's stream. Both ways
// skip the work when the layout is known to hold the right bounds already.
void TcxGridLayoutViewRecordViewInfo::CalculateLayoutViewInfo() {
  TcxGridLayoutView* view = GridLayoutView();
  TcxGridLayoutContainerCloneViewInfo* layout = LayoutViewInfo();
  TcxGridLayoutViewRecord* record = layoutCardsRecord(this);
  // State saved for another shape of the template means nothing now.
  if (record && record->HasCloneData() && record->CloneDataStream()->Size() != view->DefaultCloneData()->Size())
    record->CloneDataStream()->Clear();
  // Read after the check above, because a stream cleared there makes the card a default one.
  // GiveBackLayout later picks the store by this flag.
  FHoldsDefaultState = IsDefaultCloneData();
  if (FHoldsDefaultState) {
    // The bounds are about to be the template's, so a note of some record's state would make a
    // later HoldsState answer wrongly.
    layout->ClearHeldState();
    // A layout kept from a card holding the template's state holds its
    // places already, unless the template was calculated again since.
    const std::int64_t defaults = view->DefaultBoundsEpoch();
    // For a card taken from the spare store the two epochs usually agree and nothing is copied. A
    // touched layout is always copied anew, as the mouse may have altered it.
    if (FLayoutTouched || layout->DefaultBoundsEpoch() != defaults) {
      // The offset is the card's place on the view, while the assigned bounds come from the
      // template's layout; it is kept aside and put back so the card stays where it is.
      const TPoint offset = layout->Offset();
      view->AssignDefaultBounds(layout);
      layout->SetOffset(offset);
      // A touched layout is marked -1 and not with the epoch, so it is never taken to hold the
      // template's bounds later on.
      layout->SetDefaultBoundsEpoch(FLayoutTouched ? -1 : defaults);
    }
  } else {
    // From here on the bounds are the record's own. Should the record return to the template's
    // state, the -1 makes the branch above copy the bounds again.
    layout->SetDefaultBoundsEpoch(-1);
    rtl::TMemoryStream* stream = record->CloneDataStream();
    const size_t size = static_cast<size_t>(stream->Size());
    // A layout already calculated from this very state, with nothing of the
    // view changed since, stands as it is; a look of the card's own may
    // differ from the one it was calculated in.
    const std::int64_t epoch = view->CardLayoutEpoch();
    if (FLayoutLookAndFeel || FLayoutTouched || !layout->HoldsState(stream->Memory(), size, epoch)) {
      // Saving leaves the position at the end of the stream, so loading has to rewind it first.
      stream->SetPosition(0);
      layout->LoadCloneData(stream);
      // Bounds calculated in the card's own look are not noted as held: the note covers the
      // state's bytes and the epoch, but not the look.
      if (FLayoutLookAndFeel)
        layout->ClearHeldState();
      else
        layout->SetHeldState(stream->Memory(), size, epoch);
    }
  }
  layout->SetIsValid(true);
}

// Entry point for everything that needs the card's sizes; repeated calls return at once while the
// flag is set. The order inside matters: first the template, then the look, then the tree, and the
// bounds last.
void TcxGridLayoutViewRecordViewInfo::CalculateLayout() {
  if (FLayoutCalculated) return;
  TcxGridLayoutView* view = GridLayoutView();
  // The result is not used. This and the DefaultCloneData call below must come before a layout is
  // taken: DefaultCloneData may run RecalculateCloneData, which raises the template generation and
  // empties both stores, and a layout picked earlier would be out of date.
  view->Container()->TemplateSize();
  // The default clone data follow the template as it is now.
  view->DefaultCloneData();
  // Styles answered per record give the card a look of its own; otherwise
  // every card looks as the template, and none pays for a look-and-feel.
  if (view->HasRecordStyles()) {
    // Made once and then refilled at each calculation. It has to be ready before the tree is
    // prepared or measured, as the layout asks the card for its look.
    if (!FLayoutLookAndFeel) FLayoutLookAndFeel = view->CreateLayoutLookAndFeel();
    view->UpdateContainerStyles(GridRecord(), FLayoutLookAndFeel.get());
  } else {
    // Without per-record styles CardLayoutLookAndFeel falls back to the look shared by the whole
    // view.
    FLayoutLookAndFeel.reset();
  }
  // A tree made for the template as it is (a layout kept from another card) is used as it stands.
  TcxGridLayoutContainerCloneViewInfo* layout = LayoutViewInfo();
  // A new tree, or one built for an earlier template, is prepared here. The stamp set afterwards
  // is what both stores check before accepting a layout or handing one out.
  if (layout->PreparedGeneration() != view->TemplateGeneration()) {
    layout->PrepareData();
    layout->SetPreparedGeneration(view->TemplateGeneration());
  }
  CalculateLayoutViewInfo();
  // Set last, so that an exception on the way leaves the card marked as still to be calculated.
  FLayoutCalculated = true;
}

void TcxGridLayoutViewRecordViewInfo::CloneDataChangedHandler(TObject*) {
  // MouseDown clears this flag before passing a press to the layout and reads it afterwards, to
  // learn whether the press changed anything.
  FCloneDataChangedByMouse = true;
  // Something in this card changed state (a group folded): the record keeps it.
  SaveCloneData();
  // Size and offset are read before the recalculation, which may change both.
  const TRect before = LayoutViewInfo()->GetContentBounds();
  const TPoint offset = LayoutViewInfo()->Offset();
  CalculateLayoutViewInfo();
  LayoutViewInfo()->SetOffset(offset);
  const TRect after = LayoutViewInfo()->GetContentBounds();
  // A card of another size moves its neighbours, so the view is told to lay out again: folding a
  // group that takes the content from 120 to 80 pixels high does this. If the size is the same, as
  // when tabs of equal size are switched, repainting this one card is enough.
  if (after.right - after.left != before.right - before.left || after.bottom - after.top != before.bottom - before.top)
    GridLayoutView()->Changed(grid::TcxGridViewChangeKind::vcSize);
  else
    Invalidate();
}

// With Bounds 0, 0, 200, 150, a border of 2 and a caption 18 high, the area is 2, 20, 198, 148. A
// collapsed card is 22 high by CalculateHeight, so its area runs from 20 to 20 and is empty.
TRect TcxGridLayoutViewRecordViewInfo::GetLayoutAreaBounds() {
  const int border = GridLayoutView()->OptionsView()->RecordBorderWidth();
  return TRect{Bounds.left + border, Bounds.top + border + GridLayoutView()->GetRecordCaptionHeight(),
               Bounds.right - border, Bounds.bottom - border};
}

// The remembered hit test is dropped first, as it speaks of places the card is about to leave.
void TcxGridLayoutViewRecordViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  LayoutRecordsViewInfo()->ForgetHitTest();
  CalculateLayout();
  TcxGridCustomLayoutRecordViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  const TRect area = GetLayoutAreaBounds();
  // Comes after the base call because the area is worked out from Bounds. The layout itself is
  // calculated without regard to the card's place, and the offset moves it there.
  LayoutViewInfo()->SetOffset(TPoint{area.left, area.top});
}

// Content of 180 with borders of 2 makes 184; a minimum of 200 would then win. Collapsed cards are
// calculated as well, so folding a card does not change its width.
int TcxGridLayoutViewRecordViewInfo::CalculateWidth() {
  TcxGridLayoutView* view = GridLayoutView();
  CalculateLayout();
  const int width = LayoutViewInfo()->GetContentWidth() + 2 * view->OptionsView()->RecordBorderWidth();
  return std::max(width, view->OptionsView()->MinValueWidth());
}

// With borders of 2, a caption of 18 and content of 110 the card is 4 + 18 + 110 = 132 high. A
// collapsed one returns 22 without laying anything out, and a card without a record is measured as
// expanded.
int TcxGridLayoutViewRecordViewInfo::CalculateHeight() {
  TcxGridLayoutView* view = GridLayoutView();
  const int chrome = 2 * view->OptionsView()->RecordBorderWidth() + view->GetRecordCaptionHeight();
  // A collapsed card shows only its caption.
  if (GridRecord() && !GridRecord()->GetExpanded()) return chrome;
  CalculateLayout();
  return LayoutViewInfo()->GetContentHeight() + chrome;
}

// ---- hit tests and mouse -------------------------------------------------------------------------------

grid::TcxCustomGridHitTest* TcxGridLayoutViewRecordViewInfo::GetHitTest(const TPoint& P) {
  // The base goes first: null means that the point is not in this card, and the expand button
  // keeps priority over the caption it may lie on.
  grid::TcxCustomGridHitTest* inherited = TcxGridCustomLayoutRecordViewInfo::GetHitTest(P);
  if (!inherited || inherited->HitTestCode() == grid::htExpandButton) return inherited;
  grid::TcxCustomGridRecord* record = GridRecord();
  // Left and top belong to the rectangle, right and bottom do not, so a point on the border
  // between two touching rectangles falls into one of them only.
  auto inside = [&P](const TRect& R) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; };
  if (record && record->GetExpandable() && inside(CaptionBounds())) {
    auto* hit = grid::GridHitTests()->GetInstance<TcxGridLayoutViewRecordCaptionHitTest>();
    hit->Pos = P;
    InitHitTest(hit);
    return hit;
  }
  if (record && record->GetExpanded() && FLayoutViewInfo && inside(GetLayoutAreaBounds())) {
    TcxGridLayoutView* view = GridLayoutView();
    for (int i = 0; i < view->ItemCount(); ++i) {
      TcxGridLayoutViewItem* item = view->LayoutItems(i);
      TcxGridCustomLayoutItemViewInfo* itemViewInfo = FLayoutViewInfo->ItemViewInfoOf(item);
      // Items folded away in this card must not catch the mouse through bounds left in the tree.
      if (!itemViewInfo || !itemViewInfo->ActuallyVisible()) continue;
      // Tested before the item itself: the button lies at the item's right end, and the item's
      // test would otherwise claim every press on it.
      if (inside(FilterButtonBounds(item))) {
        auto* hit = grid::GridHitTests()->GetInstance<TcxGridLayoutViewItemFilterButtonHitTest>();
        hit->Pos = P;
        InitHitTest(hit);
        hit->Item = item;
        return hit;
      }
      if (!inside(itemViewInfo->Bounds())) continue;
      auto* hit = grid::GridHitTests()->GetInstance<TcxGridLayoutViewItemHitTest>();
      hit->Pos = P;
      InitHitTest(hit);
      hit->Item = item;
      return hit;
    }
  }
  // Inside the layout area this is a point on no item, for example a group's button or tab.
  // MouseDown passes such a press on to the card's layout.
  return inherited;
}

// Tries the filter button first, then the card's own layout, then focusing and editing an item,
// and leaves the rest to the base. Each stage may end the press; the layout stage does so only
// when it changed the card's state, so a press on an item goes on to the item stage.
bool TcxGridLayoutViewRecordViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                ui::TShiftState AShift) {
  // The filter button drops the item's filter popup, or closes it when it is open.
  if (AButton == ui::TMouseButton::mbLeft && !AShift.contains(ui::ssDouble) &&
      AHitTest->HitTestCode() == htLayoutViewItemFilterButton) {
    // Gives null for an item of another class; the press is then used up without opening a popup.
    auto* item = dynamic_cast<TcxGridLayoutViewItem*>(static_cast<grid::TcxGridRecordCellHitTest*>(AHitTest)->Item);
    TcxGridLayoutView* view = GridLayoutView();
    grid::TcxCustomGridTableController* controller = view->Controller();
    // Pressing the button of the item already listed just closes the popup. The owner and the item
    // are both compared, so a popup belonging to something else, or to another item, leads to Open
    // instead.
    if (controller->HasFilterPopup() && controller->FilterPopup()->IsVisible() &&
        controller->FilterPopup()->Owner() == view->FilterButtonOwner() && view->FilterButtonOwner()->Item() == item) {
      controller->FilterPopup()->CloseUp();
      return true;
    }
    if (item) {
      // Under the item's caption and value.
      TRect bounds = FilterButtonBounds(item);
      if (TcxGridCustomLayoutItemViewInfo* itemViewInfo = LayoutViewInfo()->ItemViewInfoOf(item)) bounds = itemViewInfo->Bounds();
      view->FilterButtonOwner()->Open(item, bounds);
    }
    return true;
  }
  // A press on a group's button or tab inside the card acts on this card's
  // own layout (its clone data), not on the template.
  if (AButton == ui::TMouseButton::mbLeft && !AShift.contains(ui::ssDouble) && FLayoutViewInfo &&
      AHitTest->HitTestCode() != grid::htExpandButton && AHitTest->HitTestCode() != htLayoutViewRecordCaption &&
      GridRecord() && GridRecord()->GetExpanded()) {
    const TPoint p = AHitTest->Pos;
    const TRect area = GetLayoutAreaBounds();
    if (p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom) {
      // A change of this card's state lays the view out anew, which frees
      // this card: held back until nothing here is touched any more.
      TcxGridLayoutView* view = GridLayoutView();
      // Cleared so that a change from an earlier press is not credited to this one.
      FCloneDataChangedByMouse = false;
      // Stays set after the press: the tree may keep traces of the mouse, and GiveBackLayout uses
      // this to keep it out of the stores.
      FLayoutTouched = true;
      // Each way out of this block calls EndUpdate exactly once, including the one that rethrows;
      // a missing call would leave the view locked.
      view->BeginUpdate();
      bool changed = false;
      try {
        // The layout learns what is under the mouse from its moves.
        FLayoutViewInfo->MouseMove(p.x, p.y);
        FLayoutViewInfo->MouseDown(p.x, p.y);
        FLayoutViewInfo->MouseUp(p.x, p.y);
        // Copied into a local while the card is sure to exist, as EndUpdate may destroy it.
        changed = FCloneDataChangedByMouse;
      } catch (...) {
        view->EndUpdate();
        throw;
      }
      // After a change nothing of the card may be read once EndUpdate has run, so this branch
      // returns directly. Without a change the card still stands and the press goes on to the next
      // stage.
      if (changed) {
        view->EndUpdate();
        return true;
      }
      view->EndUpdate();
    }
  }
  // A press on an item focuses the record, then the item. Focusing the
  // record may make the cards anew: only the view is used afterwards.
  if (AButton == ui::TMouseButton::mbLeft && AHitTest->HitTestCode() == htLayoutViewItem) {
    TcxGridLayoutView* view = GridLayoutView();
    auto* item = static_cast<grid::TcxGridRecordCellHitTest*>(AHitTest)->Item;
    // The index is kept, not the record, so that the record can be recognised after the base call
    // even if cards were rebuilt.
    const int recordIndex = GridRecord() ? GridRecord()->Index() : -1;
    grid::TcxCustomGridTableController* controller = view->Controller();
    // A plain press on the item's value (not its caption) opens its editor.
    const TPoint pos = AHitTest->Pos;
    const TRect value = item ? ValueBoundsOf(item) : TRect{};
    // Double clicks and presses with Shift or Ctrl are left out, so that they only select.
    const bool onValue = EditsOnPress() && !AShift.contains(ui::ssDouble) && !AShift.contains(ui::ssShift) &&
                         !AShift.contains(ui::ssCtrl) && pos.x >= value.left && pos.x < value.right &&
                         pos.y >= value.top && pos.y < value.bottom;
    // Has to be read before the base call, which may move the focus to this very record.
    const bool wasFocused = item && controller->FocusedItem() == item && GridRecord() && GridRecord()->Focused();
    const bool result = TcxGridCustomLayoutRecordViewInfo::MouseDown(AHitTest, AButton, AShift);
    grid::TcxCustomGridRecord* focused = controller->FocusedRecord();
    // The focus may have been refused or have gone elsewhere, so the record is fetched again and
    // its index compared. The item is focused only if the pressed record now has the focus and
    // cells can be selected.
    if (item && focused && focused->Index() == recordIndex && view->OptionsSelection()->CellSelect() &&
        item->CanFocus(focused))
      controller->SetFocusedItem(item);
    // Every argument is a value or pointer gathered before the base call, or the view itself; none
    // is read from the card at this point.
    if (onValue) ShowEditOnPress(view, item, recordIndex, wasFocused, AShift, pos);
    return result;
  }
  return TcxGridCustomLayoutRecordViewInfo::MouseDown(AHitTest, AButton, AShift);
}

// A double click on the caption folds or unfolds the record when the option allows it. The branch
// returns right after SetExpanded, without reading the card again.
bool TcxGridLayoutViewRecordViewInfo::Click(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                            ui::TShiftState AShift) {
  if (AButton == ui::TMouseButton::mbLeft && AShift.contains(ui::ssDouble) &&
      AHitTest->HitTestCode() == htLayoutViewRecordCaption &&
      GridLayoutView()->OptionsBehavior()->ExpandRecordOnDblClick() && GridRecord()) {
    GridRecord()->SetExpanded(!GridRecord()->GetExpanded());
    return true;
  }
  return TcxGridCustomLayoutRecordViewInfo::Click(AHitTest, AButton, AShift);
}

// ---- painting ------------------------------------------------------------------------------------------

void TcxGridLayoutViewRecordViewInfo::DrawLayout(core::TcxCanvas* ACanvas, bool AChrome, bool ATexts) {
  // AChrome covers frames, captions and filter buttons, ATexts the values. DrawFromBlank asks for
  // the two in separate calls, so whatever differs from record to record in an ordinary card has
  // to stay under ATexts.
  TcxGridLayoutView* view = GridLayoutView();
  // Reads the member itself, so that painting never creates a layout; a card not laid out yet
  // draws nothing here.
  TcxGridLayoutContainerCloneViewInfo* layout = FLayoutViewInfo.get();
  if (!layout || !layout->ItemsViewInfo() || !GridRecord() || !GridRecord()->GetExpanded()) return;
  // Group frames, captions and buttons of this card's own layout; the root
  // is the card's content, already painted in the card's colour.
  layout::TdxLayoutGroupViewInfo* root = layout->ItemsViewInfo();
  // The caption's text left the brush cleared; a frame in the colour the
  // caption was filled with (a selected card's) would otherwise draw nothing.
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
  // A group colour given (for this record, or for all) is the ground of the card's layout.
  if (AChrome && !root->IsDefaultColor()) ACanvas->FillRect(root->Bounds(), root->GetColor());
  for (int i = 0; AChrome && i < root->GetItemViewInfoCount(); ++i) {
    layout::TdxCustomLayoutItemViewInfo* child = root->GetItemViewInfo(i);
    if (!root->AllowDrawChild(child)) continue;
    // Saved and restored around each child, so that what one painter leaves on the canvas does not
    // reach the next.
    ACanvas->SaveState();
    layout::dxLayoutCreateItemPainter(child)->Paint(ACanvas);
    ACanvas->RestoreState();
  }
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  const ui::TColor normalText = painter->DefaultLayoutViewContentTextColor(lookandfeel::TcxButtonState::cxbsNormal);
  // Fills in what a style leaves open: no font means the view's default, no text colour the
  // painter's normal one. The ground is filled only when a colour is given and the rectangle has
  // width, so callers pass an empty rectangle to set font and colour alone.
  auto useParams = [&](const core::TcxViewParams& AParams, const TRect& ABounds) {
    if (AParams.Color != ui::clDefault && ABounds.right > ABounds.left) ACanvas->FillRect(ABounds, AParams.Color);
    ACanvas->Font()->Assign(AParams.Font ? AParams.Font : view->GetDefaultFont());
    ACanvas->Font()->SetColor(AParams.TextColor != ui::clDefault ? AParams.TextColor : normalText);
    // Texts over what is already drawn, whatever the last call left in the brush.
    ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  };
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  const bool hotTrack = view->OptionsBehavior()->ItemHotTrack() && !view->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  for (const TcxGridLayoutViewCardText& text : CardTexts()) {
    // Each item's caption and value in the item's style for this record.
    core::TcxViewParams params;
    view->StylesAdapter()->GetItemParams(GridRecord(), text.Item, params);
    if (AChrome) {
      // The item under the mouse shows its caption in the hot item's style.
      if (hotTrack && view->IsHotItem(GridRecord(), text.Item)) {
        core::TcxViewParams hot;
        view->Styles()->GetItemHottrackParams(GridRecord(), text.Item, hot);
        // The hot style first borrows the item's own font; without this, useParams would go
        // straight to the view's default and the caption would change its font under the mouse.
        if (!hot.Font) hot.Font = params.Font;
        useParams(hot, text.CaptionBounds);
      } else {
        useParams(params, TRect{});
      }
      ACanvas->DrawText(text.Caption, text.CaptionBounds, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
    }
    if (ATexts) {
      // The focused item of the focused card: its value selected, in a focus rectangle.
      if (view->IsItemCellSelected(GridRecord(), text.Item)) {
        core::TcxViewParams selection;
        view->Styles()->GetSelectionParams(GridRecord(), text.Item, selection);
        if (!selection.Font) selection.Font = params.Font;
        useParams(selection, text.ValueBounds);
        ACanvas->DrawText(text.Value, text.ValueBounds, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
        // This dotted frame is the reason kept pictures have a DotPhase.
        ACanvas->DrawFocusRect(text.ValueBounds);
      } else {
        useParams(params, TRect{});
        ACanvas->DrawText(text.Value, text.ValueBounds, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
      }
    }
    // Buttons belong to the chrome pass. A blank shared between cards must hold none, which
    // CanShareBlank sees to by turning away focused cards and any card while a filter popup is
    // open.
    const TRect button = AChrome ? FilterButtonBounds(text.Item) : TRect{};
    if (button.right > button.left)
      painter->DrawFilterDropDownButton(ACanvas, button, lookandfeel::TcxButtonState::cxbsNormal, text.Item->DataBinding()->Filtered());
  }
}

// Collects what DrawLayout writes, one entry for each item visible in this card. Collapsed cards
// and those without a layout or a record give an empty list.
std::vector<TcxGridLayoutViewCardText> TcxGridLayoutViewRecordViewInfo::CardTexts() {
  std::vector<TcxGridLayoutViewCardText> result;
  TcxGridLayoutView* view = GridLayoutView();
  TcxGridLayoutContainerCloneViewInfo* layout = FLayoutViewInfo.get();
  if (!layout || !GridRecord() || !GridRecord()->GetExpanded()) return result;
  for (int i = 0; i < view->ItemCount(); ++i) {
    TcxGridLayoutViewItem* item = view->LayoutItems(i);
    TcxGridCustomLayoutItemViewInfo* itemViewInfo = layout->ItemViewInfoOf(item);
    // An item in a group folded in this card shows nothing here.
    if (!itemViewInfo || !itemViewInfo->ActuallyVisible()) continue;
    TcxGridLayoutViewCardText text;
    text.Item = item;
    // The whole item is the starting value and stays in force if the layout has no control for it;
    // otherwise the control's bounds replace it below. An item without a caption keeps an empty
    // text and rectangle.
    text.ValueBounds = itemViewInfo->Bounds();
    if (layout::TdxCustomLayoutItemCaptionViewInfo* caption = itemViewInfo->CaptionViewInfo()) {
      text.Caption = item->CaptionToDisplayCaption(item->Caption());
      text.CaptionBounds = caption->BoundsRect();
    }
    // The value stands where the layout placed the item's control.
    if (layout::TdxLayoutControlItemControlViewInfo* control = itemViewInfo->ControlViewInfo())
      text.ValueBounds = control->ControlBounds();
    text.Value = GridRecord()->GetDisplayText(item->Index());
    result.push_back(std::move(text));
  }
  return result;
}

// ---- the view's default layout ---------------------------------------------------------------------------

TcxGridLayoutContainerCloneViewInfo* TcxGridLayoutView::DefaultLayoutViewInfo() {
  // Made without a card, so it takes the inherited look. Without a container the result is null,
  // and callers have to check for it.
  if (!FDefaultLayoutViewInfo && FContainer)
    FDefaultLayoutViewInfo = std::make_unique<TcxGridLayoutContainerCloneViewInfo>(FContainer, nullptr);
  return FDefaultLayoutViewInfo.get();
}

// The stream is stored before RecalculateCloneData runs, so a call arriving here in the middle of
// it finds the stream and does not start over. Without a container the recalculation stops early
// and the stream stays empty.
rtl::TMemoryStream* TcxGridLayoutView::DefaultCloneData() {
  if (!FDefaultCloneData) {
    FDefaultCloneData = std::make_unique<rtl::TMemoryStream>();
    RecalculateCloneData();
  }
  return FDefaultCloneData.get();
}

// Keeps the view's flag and the layout's own validity mark in step.
void TcxGridLayoutView::SetIsDefaultViewInfoCalculated(bool AValue) {
  FIsDefaultViewInfoCalculated = AValue;
  if (FDefaultLayoutViewInfo) FDefaultLayoutViewInfo->SetIsValid(AValue);
}

// Calculates the template's layout only if it is out of date, then copies its places. This is why
// a card in the template's state costs a copy and not a calculation.
void TcxGridLayoutView::AssignDefaultBounds(TcxGridLayoutContainerCloneViewInfo* AViewInfo) {
  TcxGridLayoutContainerCloneViewInfo* defaultViewInfo = DefaultLayoutViewInfo();
  if (!defaultViewInfo) return;
  if (!FIsDefaultViewInfoCalculated) {
    defaultViewInfo->Calculate(false);
    // Each calculation has to be counted: DefaultBoundsEpoch is built from this number, and an
    // uncounted one would leave cards with old bounds that look current.
    ++FDefaultLayoutCalculationCount;
    SetIsDefaultViewInfoCalculated(true);
  }
  AViewInfo->AssignBounds(defaultViewInfo);
}

// Names the present set of template bounds, calculating them first if needed, so the number
// returned always belongs to bounds that exist. Without a template layout it is -1.
std::int64_t TcxGridLayoutView::DefaultBoundsEpoch() {
  if (!DefaultLayoutViewInfo()) return -1;
  if (!FIsDefaultViewInfoCalculated) {
    FDefaultLayoutViewInfo->Calculate(false);
    ++FDefaultLayoutCalculationCount;
    SetIsDefaultViewInfoCalculated(true);
  }
  // The generation fills the upper 32 bits and the count the lower ones: generation 3 and count 5
  // give 3 * 4294967296 + 5 = 12884901893. The unsigned cast keeps a negative count from spreading
  // into the upper half.
  return (static_cast<std::int64_t>(FTemplateGeneration) << 32) ^
         static_cast<std::uint32_t>(FDefaultLayoutCalculationCount);
}

// Run this when the template has changed. It retires everything derived from the old one:
// pictures, stored layouts, the default state, the states kept by records and the cards'
// calculated marks.
void TcxGridLayoutView::RecalculateCloneData() {
  TcxGridLayoutContainerCloneViewInfo* defaultViewInfo = DefaultLayoutViewInfo();
  if (!defaultViewInfo) return;
  if (!FDefaultCloneData) FDefaultCloneData = std::make_unique<rtl::TMemoryStream>();
  CardPicturesChanged();
  // Raised before the new calculation, so layouts still held by cards no longer match and are
  // prepared again, or refused when they are given back.
  ++FTemplateGeneration;
  FSpareCardLayouts.clear();
  FStateCardLayouts.clear();
  defaultViewInfo->Calculate(false);
  ++FDefaultLayoutCalculationCount;
  SetIsDefaultViewInfoCalculated(true);
  // The same stream object is refilled, so a pointer obtained from DefaultCloneData earlier
  // remains valid across the recalculation.
  FDefaultCloneData->Clear();
  FDefaultCloneData->SetSize(defaultViewInfo->GetCloneDataSize());
  FDefaultCloneData->SetPosition(0);
  defaultViewInfo->SaveCloneData(FDefaultCloneData.get());
  // What a card kept was kept for the template as it was.
  for (int i = 0; i < ViewData()->RecordCount(); ++i)
    if (auto* record = dynamic_cast<TcxGridLayoutViewRecord*>(ViewData()->InternalRecord(i)))
      if (record->HasCloneData()) record->CloneDataStream()->Clear();
  // Cards on view still show the old template; resetting them makes their next CalculateLayout do
  // the work again.
  if (TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo())
    if (TcxGridCustomLayoutRecordsViewInfo* records = info->LayoutRecordsViewInfo())
      for (int i = 0; i < records->Count(); ++i)
        if (auto* card = dynamic_cast<TcxGridLayoutViewRecordViewInfo*>(records->LayoutItems(i)))
          card->ResetCalculated();
}

// Drops every clone of the container's tree: those in the cards, in both stores, and the
// template's own. Raising the generation also rules out a layout prepared earlier that comes back
// later.
void TcxGridLayoutView::DestroyCardLayouts() {
  if (TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo())
    if (TcxGridCustomLayoutRecordsViewInfo* records = info->LayoutRecordsViewInfo())
      for (int i = 0; i < records->Count(); ++i)
        if (auto* card = dynamic_cast<TcxGridLayoutViewRecordViewInfo*>(records->LayoutItems(i)))
          card->DestroyLayout();
  FSpareCardLayouts.clear();
  FStateCardLayouts.clear();
  ++FTemplateGeneration;
  FDefaultLayoutViewInfo.reset();
}

// ---- the card's look and highlight ----------------------------------------------------------------------

TcxGridLayoutLookAndFeel* TcxGridLayoutViewRecordViewInfo::CardLayoutLookAndFeel() const {
  // The own look exists only if styles were answered per record at the last CalculateLayout. The
  // pointer is borrowed either way.
  return FLayoutLookAndFeel ? FLayoutLookAndFeel.get() : GridLayoutView()->LayoutLookAndFeel();
}

// Uses the painter's button states for the border: normal for a card not drawn as selected, hot
// for a selected one while the control has the focus, disabled for a selected one while it has
// not.
lookandfeel::TcxButtonState TcxGridLayoutViewRecordViewInfo::RecordState() {
  TcxGridLayoutView* view = GridLayoutView();
  if (!GridRecord() || !view->DrawRecordBorderSelected(GridRecord())) return lookandfeel::TcxButtonState::cxbsNormal;
  return view->IsControlFocused() ? lookandfeel::TcxButtonState::cxbsHot : lookandfeel::TcxButtonState::cxbsDisabled;
}

// True as soon as one of the two style events or an adapter helper is present. This has a price:
// cards get looks of their own, layouts are not shared by state, and CanKeep rules out pictures.
bool TcxGridLayoutView::HasRecordStyles() const {
  return Styles() && (Styles()->OnGetGroupStyle() || Styles()->OnGetItemStyle() ||
                      (FStylesAdapter && FStylesAdapter->Helper()));
}

// The hot item is kept as a bare address and only compared here, so it need not point to an item
// that still exists.
bool TcxGridLayoutView::IsHotItem(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem) const {
  return ARecord && AItem && FHotItem == AItem && FHotRecordIndex == ARecord->Index();
}

// DrawLayout and DotPhase both ask here, so the dotted frame and the allowance made for it in
// pictures go together.
bool TcxGridLayoutView::IsItemCellSelected(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem) {
  return AItem && DrawRecordFocused(ARecord) && Controller()->FocusedItem() == AItem &&
         OptionsSelection()->CellSelect();
}

void TcxGridLayoutView::InvalidateCardOf(int ARecordIndex) {
  if (ARecordIndex < 0) return;
  if (TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo())
    if (TcxGridCustomLayoutRecordsViewInfo* records = info->LayoutRecordsViewInfo())
      for (int i = 0; i < records->Count(); ++i)
        if (grid::TcxCustomGridRecordViewInfo* card = records->LayoutItems(i))
          if (card->GridRecord() && card->GridRecord()->Index() == ARecordIndex) card->Invalidate();
}

void TcxGridLayoutView::SetHotItem(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem) {
  // A record without an item, or the reverse, counts as nothing hot: -1 and null are always set
  // together.
  const int recordIndex = ARecord && AItem ? ARecord->Index() : -1;
  const void* item = recordIndex >= 0 ? AItem : nullptr;
  if (recordIndex == FHotRecordIndex && item == FHotItem) return;
  const int before = FHotRecordIndex;
  // Recorded even when hot tracking is off, so the state is right if the option is switched on
  // later. It must also precede the invalidation, so that a repaint sees the new item.
  FHotRecordIndex = recordIndex;
  FHotItem = item;
  if (!OptionsBehavior()->ItemHotTrack()) return;
  InvalidateCardOf(before);
  // Moving between two items of record 4 repaints its card once; moving from record 4 to record 7
  // repaints both.
  if (recordIndex != before) InvalidateCardOf(recordIndex);
}

void TcxGridLayoutViewController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxGridCustomLayoutViewController::MouseMove(Shift, X, Y);
  TcxGridLayoutView* view = GridLayoutView();
  grid::TcxCustomGridHitTest* hit = view->GetHitTest(X, Y);
  // The filter button counts as part of its item; otherwise the caption would lose its hot style
  // as the mouse reached the button. Both kinds of hit carry the item in the same cell class,
  // which the cast below depends on.
  if (hit && (hit->HitTestCode() == htLayoutViewItem || hit->HitTestCode() == htLayoutViewItemFilterButton)) {
    auto* cell = static_cast<grid::TcxGridRecordCellHitTest*>(hit);
    view->SetHotItem(cell->GridRecord(), cell->Item);
  } else {
    view->SetHotItem(nullptr, nullptr);
  }
}

// Packs whether each record from AFirst on is expanded, and its saved state, into one run of bytes
// that can be compared as a whole. An expanded record without a state gives 1, 0. A negative
// AFirst starts at the first record.
std::vector<std::uint8_t> TcxGridLayoutViewController::RecordStatesFrom(int AFirst) {
  std::vector<std::uint8_t> result;
  grid::TcxCustomGridTableViewData* data = ViewData();
  for (int i = std::max(AFirst, 0); i < data->RecordCount(); ++i) {
    grid::TcxCustomGridRecord* record = data->GetRecord(i);
    result.push_back(record && record->GetExpanded() ? 1 : 0);
    auto* layoutRecord = dynamic_cast<TcxGridLayoutViewRecord*>(record);
    if (!layoutRecord || !layoutRecord->HasCloneData()) {
      result.push_back(0);
      continue;
    }
    rtl::TMemoryStream* stream = layoutRecord->CloneDataStream();
    const auto* bytes = static_cast<const std::uint8_t*>(stream->Memory());
    // The length first: states of other lengths never run together.
    const auto size = static_cast<std::uint32_t>(stream->Size());
    // The lowest byte goes first: a length of 300 is written as 44, 1, 0, 0.
    for (int k = 0; k < 4; ++k) result.push_back(static_cast<std::uint8_t>(size >> (8 * k)));
    result.insert(result.end(), bytes, bytes + size);
  }
  return result;
}

// Keeps the last result, as finding it means laying out the last page. Without view info or
// records, and in grid mode, the base is asked each time and the kept value is not touched.
int TcxGridLayoutViewController::GetMaxTopRecordIndexValue() {
  TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo();
  const int count = ViewData()->RecordCount();
  if (!info || count == 0 || DataController()->IsGridMode())
    return TcxGridCustomLayoutViewController::GetMaxTopRecordIndexValue();
  // What laying the last page out depends on: the view and its size, the
  // record count, and the sizes of the cards on that page (and of the one
  // before it, which did not fit).
  const TRect bounds = info->GetSite()->BoundsRect();
  const std::int64_t epoch = GridLayoutView()->CardLayoutEpoch();
  MaxTopRecordIndex& kept = FMaxTopRecordIndex;
  // The cheap comparisons come first, so the states are gathered only when all of them agree. With
  // a kept value of 20 and 25 records, records 19 to 24 are compared; folding record 5 leaves the
  // value standing, folding record 19 does not, since it might now fit on the page.
  if (kept.Valid && kept.RecordCount == count && kept.Bounds == bounds && kept.Epoch == epoch &&
      kept.LastPageStates == RecordStatesFrom(kept.Value - 1))
    return kept.Value;
  // Marked invalid during the base call, so that an exception there, or a call arriving meanwhile,
  // does not meet a half-renewed value.
  kept.Valid = false;
  const int value = TcxGridCustomLayoutViewController::GetMaxTopRecordIndexValue();
  kept.Value = value;
  kept.RecordCount = count;
  kept.Bounds = bounds;
  kept.Epoch = epoch;
  kept.LastPageStates = RecordStatesFrom(value - 1);
  kept.Valid = true;
  return value;
}

// No further mouse move arrives once the mouse has left, so the hot caption has to be cleared
// here.
void TcxGridLayoutViewController::MouseLeave() {
  TcxGridCustomLayoutViewController::MouseLeave();
  GridLayoutView()->SetHotItem(nullptr, nullptr);
}

// ---- kept card pictures --------------------------------------------------------------------------------

TcxGridLayoutViewCardPictures* TcxGridLayoutView::CardPictures() {
  if (!FCardPictures) FCardPictures = std::make_unique<TcxGridLayoutViewCardPictures>(this);
  return FCardPictures.get();
}

// Pictures are outdated before the base acts on the change, so a paint it causes cannot show an
// old one. Every kind of change counts, as any may alter how a card looks.
void TcxGridLayoutView::DoChanged(grid::TcxGridViewChangeKind AChangeKind) {
  CardPicturesChanged();
  TcxGridCustomLayoutView::DoChanged(AChangeKind);
}

TcxGridLayoutViewCardPictures::~TcxGridLayoutViewCardPictures() = default;

// The common condition for both kinds of picture. A card without width or height is refused too,
// as no bitmap could be made for it.
bool TcxGridLayoutViewCardPictures::CanKeep(TcxGridLayoutViewRecordViewInfo* ACard) {
  // Styles answered per record may answer otherwise at any paint; a
  // designer's selection marks are not kept either.
  if (!ACard->GridRecord() || FView->HasRecordStyles()) return false;
  if (FView->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) return false;
  const TRect b = ACard->Bounds;
  return b.right > b.left && b.bottom > b.top;
}

namespace {
// The view's item under the mouse when it is in this record, else none.
const void* layoutCardsHotItem(TcxGridLayoutView* AView, grid::TcxCustomGridRecord* ARecord) {
  // Cards other than the hot one leave here without going through the items.
  if (AView->HotRecordIndex() != ARecord->Index()) return nullptr;
  const void* result = nullptr;
  for (int i = 0; i < AView->ItemCount(); ++i)
    if (AView->IsHotItem(ARecord, AView->Items(i))) result = AView->Items(i);
  return result;
}

// A missing stream and an empty one both give null, so the two compare as the same look.
rtl::TMemoryStream* layoutCardsCloneData(grid::TcxCustomGridRecord* ARecord) {
  auto* layoutRecord = dynamic_cast<TcxGridLayoutViewRecord*>(ARecord);
  return layoutRecord && layoutRecord->HasCloneData() ? layoutRecord->CloneDataStream() : nullptr;
}
}  // namespace

// Records everything a card's picture depends on. Whatever new influence painting gains must be
// added here and compared in ShowsLook, or an outdated picture would be shown. The card must have
// a record, which CanKeep has checked.
TcxGridLayoutViewCardLook TcxGridLayoutViewCardPictures::LookOf(TcxGridLayoutViewRecordViewInfo* ACard) {
  TcxGridLayoutViewCardLook look;
  grid::TcxCustomGridRecord* record = ACard->GridRecord();
  grid::TcxCustomGridTableController* controller = FView->Controller();
  look.Generation = FView->CardPictureGeneration();
  look.Width = ACard->Bounds.right - ACard->Bounds.left;
  look.Height = ACard->Bounds.bottom - ACard->Bounds.top;
  look.State = static_cast<int>(ACard->RecordState());
  look.Expanded = record->GetExpanded();
  look.FocusedRecord = controller->FocusedRecord() == record;
  look.ControlFocused = FView->IsControlFocused();
  look.HotItem = layoutCardsHotItem(FView, record);
  // Left unset for cards without the focus, so moving between items of one card does not outdate
  // the pictures of the others.
  if (look.FocusedRecord) look.FocusedItem = controller->FocusedItem();
  if (controller->HasFilterPopup() && controller->FilterPopup()->IsVisible())
    look.FilterOpen = FView->FilterButtonOwner()->Item();
  // The flags are collected only when buttons can show; ShowsLook then expects an empty list, and
  // a change of filter does not outdate cards without buttons.
  if (ShowsFilterButtons(look)) {
    look.Filtered.reserve(static_cast<size_t>(FView->ItemCount()));
    for (int i = 0; i < FView->ItemCount(); ++i) look.Filtered.push_back(FView->Items(i)->DataBinding()->Filtered());
  }
  // The generation is noted only while it can stand for the texts. Otherwise DataKnown keeps its
  // initial value, and ShowsLook compares the texts themselves.
  if (DataGenerationHolds()) {
    look.DataGeneration = record->DataController()->DataGeneration();
    look.DataRecordIndex = record->RecordIndex();
    look.DataKnown = true;
  }
  look.Caption = ACard->CaptionText();
  look.Texts.reserve(static_cast<size_t>(FView->ItemCount()));
  for (int i = 0; i < FView->ItemCount(); ++i) look.Texts.push_back(record->GetDisplayText(i));
  if (rtl::TMemoryStream* stream = layoutCardsCloneData(record)) {
    const auto* bytes = static_cast<const std::uint8_t*>(stream->Memory());
    look.CloneData.assign(bytes, bytes + stream->Size());
  }
  return look;
}

// Answers whether LookOf would give an equal look now, without building one: this runs at every
// paint, and reading all texts is the dear part.
bool TcxGridLayoutViewCardPictures::ShowsLook(TcxGridLayoutViewRecordViewInfo* ACard,
                                              const TcxGridLayoutViewCardLook& ALook) {
  grid::TcxCustomGridRecord* record = ACard->GridRecord();
  grid::TcxCustomGridTableController* controller = FView->Controller();
  // What LookOf reads, in the same terms, the cheapest first.
  if (ALook.Generation != FView->CardPictureGeneration() ||
      ALook.Width != ACard->Bounds.right - ACard->Bounds.left ||
      ALook.Height != ACard->Bounds.bottom - ACard->Bounds.top || ALook.Expanded != record->GetExpanded())
    return false;
  const bool focused = controller->FocusedRecord() == record;
  if (ALook.FocusedRecord != focused || ALook.FocusedItem != (focused ? controller->FocusedItem() : nullptr))
    return false;
  const void* filterOpen = controller->HasFilterPopup() && controller->FilterPopup()->IsVisible()
                               ? static_cast<const void*>(FView->FilterButtonOwner()->Item())
                               : nullptr;
  if (ALook.FilterOpen != filterOpen || ALook.HotItem != layoutCardsHotItem(FView, record)) return false;
  if (ALook.ControlFocused != FView->IsControlFocused() || ALook.State != static_cast<int>(ACard->RecordState()))
    return false;
  const int items = FView->ItemCount();
  // Checking the size first keeps the index of the loop below within the view's items.
  if (ALook.Filtered.size() != (ShowsFilterButtons(ALook) ? static_cast<size_t>(items) : 0)) return false;
  for (size_t i = 0; i < ALook.Filtered.size(); ++i)
    if (ALook.Filtered[i] != FView->Items(static_cast<int>(i))->DataBinding()->Filtered()) return false;
  rtl::TMemoryStream* stream = layoutCardsCloneData(record);
  const size_t size = stream ? static_cast<size_t>(stream->Size()) : 0;
  if (ALook.CloneData.size() != size ||
      (size > 0 && std::memcmp(ALook.CloneData.data(), stream->Memory(), size) != 0))
    return false;
  // A new entry has no texts yet, and the item count may have changed; this also guards the
  // indexing in the last loop.
  if (ALook.Texts.size() != static_cast<size_t>(items)) return false;
  // Nothing that can alter a text happened since the texts were read.
  if (ALook.DataKnown && DataGenerationHolds() &&
      ALook.DataGeneration == record->DataController()->DataGeneration() &&
      ALook.DataRecordIndex == record->RecordIndex()) {
    // Counts the times the texts were accepted without being read. Both the generation and the
    // record index must match, because sorting can put other data under the same row.
    ++FUnreadTextsCount;
    return true;
  }
  for (int i = 0; i < items; ++i)
    if (ALook.Texts[static_cast<size_t>(i)] != record->GetDisplayText(i)) return false;
  return ALook.Caption == ACard->CaptionText();
}

// In grid mode and during editing the generation number is not relied upon, and texts are compared
// one by one instead.
bool TcxGridLayoutViewCardPictures::DataGenerationHolds() const {
  data::TcxCustomDataController* data = FView->DataController();
  return data && !data->IsGridMode() && !data->IsEditing();
}

void TcxGridLayoutViewCardPictures::DropOffView() {
  TcxGridCustomLayoutViewViewInfo* info = FView->LayoutViewInfo();
  TcxGridCustomLayoutRecordsViewInfo* records = info ? info->LayoutRecordsViewInfo() : nullptr;
  std::vector<int> shown;
  if (records)
    for (int i = 0; i < records->Count(); ++i)
      if (grid::TcxCustomGridRecordViewInfo* card = records->LayoutItems(i))
        if (card->GridRecord()) shown.push_back(card->GridRecord()->Index());
  // Sorted because the loop below uses a binary search. Without a records view info the list is
  // empty and every picture goes.
  std::sort(shown.begin(), shown.end());
  for (auto it = FPictures.begin(); it != FPictures.end();)
    if (!std::binary_search(shown.begin(), shown.end(), it->first))
      it = FPictures.erase(it);
    else
      ++it;
}

// Returns false when the caller has to paint the card itself. For an unchanged card the first
// paint notes its look and returns false, the second paints it into a bitmap and shows that, and
// from the third on the bitmap alone is shown.
bool TcxGridLayoutViewCardPictures::Draw(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas,
                                         TPaintCard APaint) {
  if (!CanKeep(ACard)) return false;
  const int index = ACard->GridRecord()->Index();
  auto found = FPictures.find(index);
  if (found == FPictures.end()) {
    // Records gone from view lose their pictures before the pictures would
    // outnumber the cards on view (once a scroll, not once a card).
    TcxGridCustomLayoutViewViewInfo* info = FView->LayoutViewInfo();
    TcxGridCustomLayoutRecordsViewInfo* records = info ? info->LayoutRecordsViewInfo() : nullptr;
    if (!records || FPictures.size() >= static_cast<size_t>(records->Count())) DropOffView();
    found = FPictures.emplace(index, Picture{}).first;
  }
  Picture& picture = found->second;
  if (!ShowsLook(ACard, picture.Shows)) {
    // Shown for the first time, or changed: painted straight onto the view.
    // A picture pays only for a card that is painted again as it was
    // (a page scrolled past once costs no more than before).
    picture.Shows = LookOf(ACard);
    // The bitmap itself is kept, to be painted over if the card is shown again at the same size.
    picture.Valid = false;
    return false;
  }
  const TRect b = ACard->Bounds;
  const int width = b.right - b.left;
  const int height = b.bottom - b.top;
  const int phase = DotPhase(ACard, ACanvas);
  if (!picture.Valid || picture.Phase != phase) {
    // The bitmap is wider by the phase, so a card 200 wide with phase 1 gets 201 columns. It is
    // made again only when its size no longer fits.
    if (!picture.Bitmap || picture.Bitmap->Width() != width + phase || picture.Bitmap->Height() != height) {
      // 32 bits a pixel: the picture is drawn without converting its rows.
      picture.Bitmap = std::make_unique<core::TcxBitmap>(width + phase, height, ui::pf32bit);
    }
    core::TcxCanvas* canvas = picture.Bitmap->cxCanvas();
    // The card paints at its place on the view: the picture's origin is the card's corner.
    const TPoint origin = canvas->WindowOrg();
    // Puts the card's corner at column phase: with b.left 300 and phase 1 the origin is 299 and
    // the corner falls on column 1. Its coordinates then add up to odd, as they do on the device.
    canvas->SetWindowOrg(TPoint{b.left - phase, b.top});
    APaint(ACard, canvas);
    canvas->SetWindowOrg(origin);
    // Set after painting, so an exception in APaint leaves the picture marked as unpainted.
    picture.Valid = true;
    picture.Phase = phase;
    ++FPaintCount;
  }
  // With phase 1 the first column is only there for the shift, so the copy starts one column in
  // and leaves it out.
  if (phase == 0)
    ACanvas->Draw(b.left, b.top, picture.Bitmap.get());
  else
    ACanvas->Canvas()->CopyRect(b, picture.Bitmap->Canvas(), TRect{phase, 0, phase + width, height});
  return true;
}

// Tells whether the card's corner falls on an even or an odd point of the device, because the dots
// of a focus frame alternate by position. A picture painted for one case would show its dots
// shifted in the other.
int TcxGridLayoutViewCardPictures::DotPhase(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas) {
  // Only the focused item's value of the focused card is framed with dots.
  grid::TcxCustomGridTableItem* item = FView->Controller()->FocusedItem();
  // Cards without the dotted frame always get 0, so scrolling does not make them paint again for
  // this reason.
  if (!item || !FView->IsItemCellSelected(ACard->GridRecord(), item)) return 0;
  // Converted to device points, since the canvas may have a shifted origin. A corner at 101, 40
  // sums to 141 and gives 1; one pixel lower it gives 0, and the picture is painted anew.
  gdi::POINT corner{ACard->Bounds.left, ACard->Bounds.top};
  gdi::LPtoDP(ACanvas->Handle(), &corner, 1);
  return (corner.x + corner.y) & 1;
}

// ---- the picture cards showing only their texts share ------------------------------------------------

bool TcxGridLayoutViewCardPictures::CanShareBlank(TcxGridLayoutViewRecordViewInfo* ACard) {
  // A card whose record has a state of its own, such as a folded group, has other frames than the
  // template and cannot share them.
  if (!CanKeep(ACard) || !ACard->HoldsDefaultState()) return false;
  grid::TcxCustomGridRecord* record = ACard->GridRecord();
  grid::TcxCustomGridTableController* controller = FView->Controller();
  // Selection, focus, the hot item and filter buttons are the card's own.
  if (ACard->RecordState() != lookandfeel::TcxButtonState::cxbsNormal || FView->DrawRecordBorderSelected(record))
    return false;
  if (controller->FocusedRecord() == record || FView->DrawRecordFocused(record)) return false;
  if (FView->HotRecordIndex() == record->Index()) return false;
  // While a filter popup is open, cards without the focus may show a button as well, so sharing
  // stops for all of them.
  if (controller->HasFilterPopup() && controller->FilterPopup()->IsVisible()) return false;
  return true;
}

// Gathers what can still differ in the chrome of cards that passed CanShareBlank. Texts are left
// out, because they are drawn on each card afterwards; anything new that the chrome pass depends
// on per record has to be added here.
TcxGridLayoutViewCardPictures::BlankKey TcxGridLayoutViewCardPictures::BlankKeyOf(
    TcxGridLayoutViewRecordViewInfo* ACard) {
  BlankKey key;
  grid::TcxCustomGridRecord* record = ACard->GridRecord();
  key.Epoch = FView->CardLayoutEpoch();
  key.Generation = FView->CardPictureGeneration();
  key.Width = ACard->Bounds.right - ACard->Bounds.left;
  key.Height = ACard->Bounds.bottom - ACard->Bounds.top;
  key.Expanded = record->GetExpanded();
  // The styles may still answer per record through their record events.
  core::TcxViewParams border;
  FView->Styles()->GetRecordBorderParams(record, border);
  key.Border = static_cast<int>(border.Color);
  core::TcxViewParams visual;
  FView->Styles()->GetRecordBorderVisualParams(record, visual);
  key.Visual = static_cast<int>(visual.Color);
  // A collapsed card shows no item captions, so their styles are not asked for.
  if (key.Expanded) {
    key.CaptionFonts.reserve(static_cast<size_t>(FView->ItemCount()));
    key.CaptionColors.reserve(static_cast<size_t>(FView->ItemCount()));
    for (int i = 0; i < FView->ItemCount(); ++i) {
      core::TcxViewParams params;
      FView->StylesAdapter()->GetItemParams(record, FView->Items(i), params);
      key.CaptionFonts.push_back(params.Font);
      key.CaptionColors.push_back(static_cast<int>(params.TextColor));
    }
  }
  return key;
}

// Draws the frames and captions from a bitmap shared by cards of equal key, then writes this
// card's values over it. False means nothing was drawn and the caller must paint the card.
bool TcxGridLayoutViewCardPictures::DrawFromBlank(TcxGridLayoutViewRecordViewInfo* ACard, core::TcxCanvas* ACanvas,
                                                  TPaintCardParts APaint) {
  if (!CanShareBlank(ACard)) return false;
  BlankKey key = BlankKeyOf(ACard);
  auto found = std::find_if(FBlanks.begin(), FBlanks.end(), [&](const Blank& ABlank) { return ABlank.Shows == key; });
  const TRect b = ACard->Bounds;
  if (found == FBlanks.end()) {
    // A few sizes and looks at a time: cards folded or not, and one more.
    constexpr size_t kBlanks = 4;
    // The blank made first goes, however often it was used; a fifth look therefore costs one new
    // painting.
    if (FBlanks.size() >= kBlanks) FBlanks.erase(FBlanks.begin());
    Blank blank;
    blank.Shows = std::move(key);
    blank.Bitmap = std::make_unique<core::TcxBitmap>(b.right - b.left, b.bottom - b.top, ui::pf32bit);
    core::TcxCanvas* canvas = blank.Bitmap->cxCanvas();
    const TPoint origin = canvas->WindowOrg();
    // Maps the card's corner to the bitmap's origin, so that APaint can use the card's usual
    // coordinates.
    canvas->SetWindowOrg(TPoint{b.left, b.top});
    APaint(ACard, canvas, true, false);
    canvas->SetWindowOrg(origin);
    ++FBlankPaintCount;
    FBlanks.push_back(std::move(blank));
    // push_back can invalidate the iterator found earlier, so it is set again to the new last
    // element.
    found = std::prev(FBlanks.end());
  }
  ACanvas->Draw(b.left, b.top, found->Bitmap.get());
  // Runs for every card, also for the one that has just supplied the blank, since the bitmap never
  // contains values.
  APaint(ACard, ACanvas, false, true);
  return true;
}

}  // namespace gridviews
