// The banded table view, its settings, styles and bitmaps, the banded column
// and the view's bookkeeping of stored positions.
#include "lib/gridviews/cxGridBandedTableView.h"

#include <algorithm>

#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

using Kind = grid::TcxGridViewChangeKind;

namespace {
// Narrows a general view to the banded one. Most methods below test the result for null and then
// fall back to the base behaviour or do nothing.
TcxGridBandedTableView* bandedView(grid::TcxCustomGridView* AView) {
  return rtl::CachedCast<TcxGridBandedTableView>(AView);
}
}  // namespace

// ---- band styles --------------------------------------------------------------------------------------------

TcxGridBandStyles::TcxGridBandStyles(rtl::TPersistent* AOwner) : grid::TcxCustomGridStyles(AOwner) {}

// The styles keep no band pointer of their own: the band is their owner, recovered by a cast each
// time it is needed.
TcxGridBand* TcxGridBandStyles::Band() const { return rtl::CachedCast<TcxGridBand>(GetOwner()); }

// Reaches the view through the band, so there is no view to answer with while there is no band.
grid::TcxCustomGridView* TcxGridBandStyles::GetGridView() const {
  TcxGridBand* band = Band();
  return band ? band->GridView() : nullptr;
}

// A changed style is reported as a layout change, while a changed header event below counts as a
// property change only.
void TcxGridBandStyles::Changed(int Index) {
  grid::TcxCustomGridStyles::Changed(Index);
  if (TcxGridBand* band = Band()) band->Changed(TcxGridBandChange::bcLayout);
}

// Supplies what a band uses when it has no style of its own, by passing the question up to the
// view's styles. Without a banded view the base class answers instead.
void TcxGridBandStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  TcxGridBandedTableView* view = bandedView(GetGridView());
  if (!view) {
    grid::TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
    return;
  }
  switch (Index) {
    case bsBackground:
      view->Styles()->GetViewParams(TcxGridBandedTableViewStyles::vsBandBackground, nullptr, AParams);
      break;
    case bsContent: {
      // AData is untyped, so for bsContent it must be null or point to a
      // TcxGridBandContentParamsData; a bare record pointer would be misread. Null asks for the
      // look of no particular record and item.
      auto* cell = static_cast<TcxGridBandContentParamsData*>(AData);
      view->Styles()->GetRecordContentParams(cell ? cell->Record : nullptr, cell ? cell->Item : nullptr, AParams);
      break;
    }
    // This leads into the view's GetBandHeaderParams, which raises the view-wide header event. The
    // band's own event is raised earlier, in GetHeaderParams.
    case bsHeader: view->Styles()->GetBandHeaderParams(Band(), AParams); break;
    default: grid::TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams); break;
  }
}

// The handler is offered a null style and may put one in. Whatever it leaves, null included, goes
// on to GetViewParams as the preferred style.
void TcxGridBandStyles::GetHeaderParams(core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(bandedView(GetGridView()), Band(), style);
  GetViewParams(bsHeader, nullptr, AParams, style);
}

void TcxGridBandStyles::SetOnGetHeaderStyle(const TcxGridBandGetHeaderStyleEvent& AValue) {
  // Setting the same handler again stops here and raises no change.
  if (FOnGetHeaderStyle == AValue) return;
  FOnGetHeaderStyle = AValue;
  if (TcxGridBand* band = Band()) band->Changed(TcxGridBandChange::bcProperty);
}

// Copies each style index from bsFirst to bsLast inclusive, through SetStyle. The event goes
// straight into its field, so it raises no change of its own. The base class is asked only when
// the source is of another type.
void TcxGridBandStyles::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBandStyles*>(Source)) {
    for (int i = bsFirst; i <= bsLast; ++i) SetStyle(i, s->GetStyle(i));
    FOnGetHeaderStyle = s->FOnGetHeaderStyle;
    return;
  }
  grid::TcxCustomGridStyles::Assign(Source);
}

// ---- the view's settings -------------------------------------------------------------------------------------

void TcxGridBandedTableOptionsBehavior::SetBandHeaderHints(bool AValue) {
  if (FBandHeaderHints == AValue) return;
  FBandHeaderHints = AValue;
  Changed(Kind::vcProperty);
}

// The base part is copied whatever the source is, so a source with plain table behaviour still
// hands over the settings the two share.
void TcxGridBandedTableOptionsBehavior::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBandedTableOptionsBehavior*>(Source)) SetBandHeaderHints(s->BandHeaderHints());
  TcxGridTableOptionsBehavior::Assign(Source);
}

// Generates a setter that limits the value first, then compares, then stores and reports. The
// order matters: with a line count of 1, setting 0 is raised to 1, found equal and dropped without
// a needless change. An empty Clamp leaves just an empty statement.
#define CX_BANDED_SETTER(Class, Type, Name, Clamp, ChangeKind) \
  void Class::Set##Name(Type AValue) {                         \
    Clamp;                                                     \
    if (F##Name == AValue) return;                             \
    F##Name = AValue;                                          \
    Changed(ChangeKind);                                       \
  }
// The last argument decides how much the view is told to renew: vcProperty, vcLayout or vcSize.
// Choose it by what the setting affects, since a too weak kind would leave the old picture
// standing.
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, BandHiding, , Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, BandMoving, , Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, BandSizing, , Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, BandsQuickCustomization, , Kind::vcSize)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, int, BandsQuickCustomizationMaxDropDownCount,
                 AValue = std::max(AValue, 0), Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, grid::TcxGridQuickCustomizationReordering,
                 BandsQuickCustomizationReordering, , Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, ColumnVertSizing, , Kind::vcLayout)
CX_BANDED_SETTER(TcxGridBandedTableOptionsCustomize, bool, NestedBands, , Kind::vcProperty)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, bool, BandHeaderEndEllipsis, , Kind::vcLayout)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, int, BandHeaderHeight, AValue = std::clamp(AValue, 0, cxGridMaxSize), Kind::vcSize)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, int, BandHeaderLineCount, AValue = std::clamp(AValue, 1, cxGridMaxLineCount), Kind::vcSize)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, bool, BandHeaders, , Kind::vcLayout)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, TColor, FixedBandSeparatorColor, , Kind::vcLayout)
CX_BANDED_SETTER(TcxGridBandedTableOptionsView, int, FixedBandSeparatorWidth, AValue = std::clamp(AValue, 0, cxGridMaxSize),
                 Kind::vcSize)
#undef CX_BANDED_SETTER

void TcxGridBandedTableOptionsView::SetBandCaptionsInColumnAlternateCaption(bool AValue) {
  // Written out by hand because this setting alters the captions of the columns: rather than
  // calling Changed, it tells each item that its caption changed. If the view is not a table view
  // only the field is stored.
  if (FBandCaptionsInColumnAlternateCaption == AValue) return;
  FBandCaptionsInColumnAlternateCaption = AValue;
  if (auto* view = dynamic_cast<grid::TcxCustomGridTableView*>(GridView()))
    for (int i = 0; i < view->ItemCount(); ++i) view->ItemCaptionChanged(view->Items(i));
}

// clDefault means "follow the look and feel", so the colour is asked from the painter at each call
// and a changed skin takes effect without touching the setting. With no view to ask, the system's
// button shadow colour is used.
TColor TcxGridBandedTableOptionsView::GetFixedBandSeparatorColor() {
  if (FFixedBandSeparatorColor != ui::clDefault) return FFixedBandSeparatorColor;
  grid::TcxCustomGridView* view = GridView();
  return view ? view->LookAndFeelPainter()->DefaultFixedSeparatorColor() : ui::clBtnShadow;
}

void TcxGridBandedTableOptionsView::Assign(rtl::TPersistent* Source) {
  // The values go through the setters, so they are limited again and only those that differ raise
  // a change.
  if (auto* s = dynamic_cast<TcxGridBandedTableOptionsView*>(Source)) {
    SetBandCaptionsInColumnAlternateCaption(s->BandCaptionsInColumnAlternateCaption());
    SetBandHeaderEndEllipsis(s->BandHeaderEndEllipsis());
    SetBandHeaderHeight(s->BandHeaderHeight());
    SetBandHeaderLineCount(s->BandHeaderLineCount());
    SetBandHeaders(s->BandHeaders());
    SetFixedBandSeparatorColor(s->FixedBandSeparatorColor());
    SetFixedBandSeparatorWidth(s->FixedBandSeparatorWidth());
  }
  TcxGridTableOptionsView::Assign(Source);
}

// Tells whether bands may be reordered from the quick customization popup.
bool TcxGridBandedTableOptionsCustomize::SupportsBandsQuickCustomizationReordering() {
  TcxGridBandedTableView* view = bandedView(GridView());
  // The popup's plain list can't express nesting or fixed sides, so either of them rules
  // reordering out, even while designing.
  if (!view || view->Bands()->AreNested() || view->Bands()->HaveFixedItems()) return false;
  using R = grid::TcxGridQuickCustomizationReordering;
  // Designing always allows it from here on, and so does an explicit qcrEnabled. qcrDefault
  // follows BandMoving: with BandMoving off the answer is false at run time but still true in the
  // designer.
  return view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) || FBandsQuickCustomizationReordering == R::qcrEnabled ||
         (FBandsQuickCustomizationReordering == R::qcrDefault && FBandMoving);
}

// The settings are copied one by one, so a new setting of this class must be added here too or it
// is lost on copying.
void TcxGridBandedTableOptionsCustomize::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridBandedTableOptionsCustomize*>(Source)) {
    SetBandHiding(s->BandHiding());
    SetBandMoving(s->BandMoving());
    SetBandSizing(s->BandSizing());
    SetBandsQuickCustomization(s->BandsQuickCustomization());
    SetBandsQuickCustomizationMaxDropDownCount(s->BandsQuickCustomizationMaxDropDownCount());
    SetBandsQuickCustomizationReordering(s->BandsQuickCustomizationReordering());
    SetColumnVertSizing(s->ColumnVertSizing());
    SetNestedBands(s->NestedBands());
  }
  TcxGridTableOptionsCustomize::Assign(Source);
}

// The base fills in everything first; for the two band indexes only the colour and text colour are
// then replaced, so the other parameters stay as the base set them. Without a view there is no
// painter to ask and the base result stands.
void TcxGridBandedTableViewStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  TcxGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  grid::TcxCustomGridView* view = GetGridView();
  if (!view) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  if (Index == vsBandBackground) {
    AParams.Color = painter->DefaultHeaderBackgroundColor();
    AParams.TextColor = painter->DefaultHeaderBackgroundTextColor();
  } else if (Index == vsBandHeader) {
    AParams.Color = painter->DefaultHeaderColor();
    AParams.TextColor = painter->DefaultHeaderTextColor();
  }
}

// The view-wide counterpart of the band's GetHeaderParams. The band is handed to the event and
// also passed on as the data of the style lookup.
void TcxGridBandedTableViewStyles::GetBandHeaderParams(TcxGridBand* ABand, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (FOnGetBandHeaderStyle) FOnGetBandHeaderStyle(bandedView(GetGridView()), ABand, style);
  GetViewParams(vsBandHeader, ABand, AParams, style);
}

void TcxGridBandedTableViewStyles::SetOnGetBandHeaderStyle(const TcxGridBandGetHeaderStyleEvent& AValue) {
  if (FOnGetBandHeaderStyle == AValue) return;
  FOnGetBandHeaderStyle = AValue;
  if (grid::TcxCustomGridView* view = GetGridView()) view->Changed(Kind::vcProperty);
}

// The base goes first here, unlike in the options classes above. The event is copied into its
// field directly, without the change its setter would report.
void TcxGridBandedTableViewStyles::Assign(rtl::TPersistent* Source) {
  TcxGridTableViewStyles::Assign(Source);
  if (auto* s = dynamic_cast<TcxGridBandedTableViewStyles*>(Source)) {
    SetBandBackground(s->BandBackground());
    SetBandHeader(s->BandHeader());
    FOnGetBandHeaderStyle = s->FOnGetBandHeaderStyle;
  }
}

// Ties each band bitmap to the style that governs the same area; other indexes keep the table
// view's mapping.
int TcxGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  switch (Index) {
    case bbBandBackground: return TcxGridBandedTableViewStyles::vsBandBackground;
    case bbBandHeader: return TcxGridBandedTableViewStyles::vsBandHeader;
    default: return TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

// ---- banded columns --------------------------------------------------------------------------------------------

void TcxCustomGridBandedColumnOptions::SetVertSizing(bool AValue) {
  if (FVertSizing == AValue) return;
  FVertSizing = AValue;
  // Reported as a layout change of the item, although the setting is only read when CanVertSize
  // asks for it.
  Changed(TcxGridTableItemChange::ticLayout);
}

void TcxCustomGridBandedColumnOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridBandedColumnOptions*>(Source)) SetVertSizing(s->VertSizing());
  TcxGridColumnOptions::Assign(Source);
}

// For content, a column in a band asks the band's styles, which in turn ask the view for the
// parameters of this record and column. A band style thus comes in between the column's style and
// the view's. Other indexes, and columns without a band, use the base rule.
void TcxGridBandedColumnStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  auto* column = rtl::CachedCast<TcxGridBandedColumn>(Item());
  TcxGridBand* band = column ? column->Position()->Band() : nullptr;
  if (Index == isContent && band) {
    // For isContent AData is taken to be a record. The struct lives on the stack, so it is valid
    // only until GetViewParams returns and must not be kept.
    TcxGridBandContentParamsData cell{static_cast<grid::TcxCustomGridRecord*>(AData), column};
    band->Styles()->GetViewParams(TcxGridBandStyles::bsContent, &cell, AParams);
    return;
  }
  TcxGridColumnStyles::GetDefaultViewParams(Index, AData, AParams);
}

// The position is created after the base constructor has finished, so nothing run from that
// constructor may use FPosition.
TcxGridBandedColumn::TcxGridBandedColumn(rtl::TComponent* AOwner)
    : TcxGridColumn(AOwner), FPosition(std::make_unique<TcxGridBandedColumnPosition>(this)) {}

TcxGridBandedColumn::~TcxGridBandedColumn() = default;

// Leaves the band while the column is still a complete object, so that the band does not keep a
// pointer to a column that is gone. An index of -1 means "in no band".
void TcxGridBandedColumn::BeforeDestruction() {
  if (FPosition->Band()) FPosition->SetBandIndex(-1);
  TcxGridColumn::BeforeDestruction();
}

TcxGridBandedTableView* TcxGridBandedColumn::GridView() const { return bandedView(TcxGridColumn::GridView()); }

// The base class creates the options through this function, which is what gives a banded column
// its VertSizing setting.
grid::TcxGridTableItemOptionsClass TcxGridBandedColumn::GetOptionsClass() {
  return [](grid::TcxCustomGridTableItem* AItem) -> grid::TcxCustomGridTableItemOptions* {
    return rtl::Create<TcxGridBandedColumnOptions>(AItem);
  };
}

grid::TcxCustomGridTableItem::TcxGridTableItemStylesClass TcxGridBandedColumn::GetStylesClass() {
  return [](grid::TcxCustomGridTableItem* AItem) -> grid::TcxCustomGridTableItemStyles* {
    return rtl::Create<TcxGridBandedColumnStyles>(AItem);
  };
}

void TcxGridBandedColumn::Assign(rtl::TPersistent* Source) {
  // A source that is not a banded column has no position to give, and then only the base part is
  // copied.
  if (auto* s = dynamic_cast<TcxGridBandedColumn*>(Source)) FPosition->Assign(s->Position());
  TcxGridColumn::Assign(Source);
}

// Being visible itself is not enough: the column also needs a band that is really shown. A column
// in no band is therefore not shown at all.
bool TcxGridBandedColumn::GetActuallyVisible() {
  TcxGridBand* band = FPosition->Band();
  return TcxGridColumn::GetActuallyVisible() && band && band->ActuallyVisible();
}

// Only columns in a band with fkNone scroll; those fixed left or right stay put, and so does a
// column without a band.
bool TcxGridBandedColumn::CanScroll() {
  TcxGridBand* band = FPosition->Band();
  return TcxGridColumn::CanScroll() && band && band->FixedKind() == TcxGridBandFixedKind::fkNone;
}

bool TcxGridBandedColumn::GetVisibleInQuickCustomizationPopup() {
  TcxGridBand* band = FPosition->Band();
  return TcxGridColumn::GetVisibleInQuickCustomizationPopup() && band && band->ActuallyVisible();
}

// Tells whether the editor of the focused cell is partly cut off. Scrolling columns use the base
// test; the rest of the method serves columns that stay in place, for which only the lower edge of
// the scrollable area is compared.
bool TcxGridBandedColumn::GetEditPartVisible() {
  if (CanScroll()) return TcxGridColumn::GetEditPartVisible();
  grid::TcxGridTableDataCellViewInfo* cell = FocusedCellViewInfo();
  TcxGridBandedTableView* view = GridView();
  auto* info = view ? dynamic_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo()) : nullptr;
  if (!cell || !info) return false;
  const TRect editor = cell->GetEditViewDataBounds();
  const TRect area = info->GetScrollableBandsAreaBounds();
  // When the fixed bands leave no room between them, the scrollable area comes out inverted and
  // its bounds say nothing. The two lower corners of the editor are then probed with hit tests
  // instead.
  if (area.right < area.left) {
    auto onOwnCell = [&](int X, int Y) {
      auto* hit = dynamic_cast<grid::TcxGridRecordCellHitTest*>(view->ViewInfo()->GetHitTest(X, Y));
      return hit && hit->Item == this;
    };
    // Right and bottom lie just outside the rectangle, hence the minus 1. If either corner does
    // not hit this column's own cell, part of the editor is covered.
    return !(onOwnCell(editor.left, editor.bottom - 1) && onOwnCell(editor.right - 1, editor.bottom - 1));
  }
  // With the area ending at 200, an editor ending at 210 is cut off, while one ending at exactly
  // 200 is whole.
  return editor.bottom > area.bottom;
}

// Both switches have to be on: the view's ColumnVertSizing for all columns and the column's own
// VertSizing.
bool TcxGridBandedColumn::CanVertSize() {
  TcxGridBandedTableView* view = GridView();
  return view && view->OptionsCustomize()->ColumnVertSizing() && Options()->VertSizing();
}

bool TcxGridBandedColumn::CanCellMerging() {
  if (!TcxGridColumn::CanCellMerging()) return false;
  TcxGridBandedTableView* view = GridView();
  // Cells merge only if the column takes up the full height of a record. With bands 3 lines high,
  // a column of 1 line can't merge but one of 3 lines can; otherwise a merged cell would run
  // across its neighbours above or below.
  return view && FPosition->LineCount() == view->Bands()->LineCount();
}

bool TcxGridBandedColumn::GetIsTop() {
  TcxGridBandRow* row = FPosition->Row();
  return row && row->IsFirst();
}

bool TcxGridBandedColumn::GetIsBottom() {
  TcxGridBandRow* row = FPosition->Row();
  return row && row->IsLast();
}

// Counts visible places only, so hidden columns to the left do not matter.
bool TcxGridBandedColumn::GetIsLeft() { return FPosition->VisibleColIndex() == 0; }

bool TcxGridBandedColumn::GetIsRight() {
  TcxGridBandRow* row = FPosition->Row();
  // The count is tested first because an empty row would otherwise be asked for item -1.
  return row && row->VisibleCount() > 0 && row->VisibleItems(row->VisibleCount() - 1) == this;
}

// Left within its own band, and that band is the first one; GetIsMostRight mirrors this.
bool TcxGridBandedColumn::GetIsMostLeft() {
  TcxGridBand* band = FPosition->Band();
  return GetIsLeft() && band && band->IsFirst();
}

bool TcxGridBandedColumn::GetIsMostRight() {
  TcxGridBand* band = FPosition->Band();
  return GetIsRight() && band && band->IsLast();
}

bool TcxGridBandedColumn::GetIsMostBottom() {
  TcxGridBandedTableView* view = GridView();
  // Bands can have different numbers of rows, so being in the last row of its own band is not
  // enough. With 3 visible rows in all, row index 2 passes, while the last row of a two-row band,
  // index 1, does not.
  return GetIsBottom() && view && FPosition->VisibleRowIndex() + 1 == view->Bands()->VisibleRowCount();
}

// The row keeps its own list of visible columns. GetIsRight and GetVisibleItemsList read that
// list, so it has to be rebuilt when a column is shown or hidden.
void TcxGridBandedColumn::VisibleChanged() {
  TcxGridColumn::VisibleChanged();
  if (TcxGridBandRow* row = FPosition->Row()) row->RefreshVisibleItemsList();
}

// With the option on, each band up to the root prefixes the caption.
String TcxGridBandedColumn::DefaultAlternateCaption() {
  String result = AlternateCaption();
  TcxGridBandedTableView* view = GridView();
  if (!view || !view->OptionsView()->BandCaptionsInColumnAlternateCaption()) return result;
  // Walking from the inner band outwards and always adding in front puts the outermost band first:
  // "Price" in "Q1" inside "Sales" becomes Sales, Q1, Price with the separator between them.
  for (TcxGridBand* band = FPosition->Band(); band; band = band->ParentBand())
    result = band->GetAlternateCaption() + cxGridBandedTableViewAlternateCaptionSeparator + result;
  return result;
}

namespace {

// The width the layout gave a column; its own width while it has no
// calculated header.
int calculatedWidth(TcxGridBandedColumn* AColumn) {
  TcxGridBandedTableView* view = AColumn->GridView();
  auto* info = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  TcxGridHeaderViewInfo* header = info ? info->HeaderViewInfo() : nullptr;
  const int index = AColumn->VisibleIndex();
  // Headers are looked up by the column's visible index, so the range test guards against a column
  // that has no place among them.
  if (header && index >= 0 && index < header->Count())
    if (TcxGridColumnHeaderViewInfo* item = header->Items(index); item && item->Calculated()) return item->RealWidth();
  return AColumn->Width();
}

// Takes the row's hidden columns too. A column without a calculated header gives its own width, so
// writing that back later leaves it unchanged.
void addRowColumns(TcxGridBandRow* ARow, std::vector<std::pair<TcxGridBandedColumn*, int>>& AWidths) {
  for (int c = 0; c < ARow->Count(); ++c) AWidths.emplace_back(ARow->Items(c), calculatedWidth(ARow->Items(c)));
}

}  // namespace

// Sets a column's width while the band around it keeps the width it is drawn with. This applies
// only with ColumnAutoWidth on and a band of set width at hand; in other cases the base does the
// work alone.
void TcxGridBandedColumn::ForceWidth(int AValue) {
  TcxGridBandedTableView* view = GridView();
  TcxGridBand* band = FPosition->Band();
  // The band GetFixed holds while this column is forced.
  TcxGridBand* held = nullptr;
  // The band to hold is the column's own if it has a set width, otherwise the ancestor that has
  // one. It stays null if there is neither.
  if (view && band && view->OptionsView()->ColumnAutoWidth())
    held = band->Width() != 0 ? band : band->ParentBandWithAssignedWidth();
  auto* info = held ? dynamic_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo()) : nullptr;
  TcxGridBandsViewInfo* bands = info ? info->BandsViewInfo() : nullptr;
  // The view info is used only while it matches the present bands; an outdated one could give the
  // bounds of another band.
  TcxGridBandViewInfo* item = bands && bands->InSync() ? bands->ItemOf(held) : nullptr;
  // An item exists only if held was found, so the test of held at the end is reached with a valid
  // pointer.
  if (!item || !item->Calculated() || held->HasFixedWidth()) {
    TcxGridColumn::ForceWidth(AValue);
    return;
  }
  // The drawn width is held, not the set one, as the two may differ under auto width. A band drawn
  // from 40 to 340 is held at 300.
  held->FHeldWidth = item->Bounds.right - item->Bounds.left;
  // A held width of 0 means "not held". It is put back even if the base throws, or the band would
  // stay stuck at this width.
  grid::TryFinally([&] { TcxGridColumn::ForceWidth(AValue); }, [held] { held->FHeldWidth = 0; });
}

// Turns the widths the layout worked out into the columns' own widths. How far it reaches depends
// on the band: all columns under the ancestor with a set width, the columns of this one row, or
// what the base class does.
void TcxGridBandedColumn::AssignColumnWidths() {
  TcxGridBand* band = FPosition->Band();
  TcxGridBandedTableView* view = GridView();
  if (!band || !view) return;
  // The widths are read before any is set: each assignment may lay the view out again.
  std::vector<std::pair<TcxGridBandedColumn*, int>> widths;
  if (band->Width() == 0) {
    if (TcxGridBand* parent = band->ParentBandWithAssignedWidth()) {
      // Walks the bands below the ancestor with a stack instead of recursion. Children are pushed
      // from last to first, so they are taken off from first to last. Only bottom bands have their
      // rows collected.
      std::vector<TcxGridBand*> stack{parent};
      while (!stack.empty()) {
        TcxGridBand* b = stack.back();
        stack.pop_back();
        for (int i = b->ChildBandCount() - 1; i >= 0; --i) stack.push_back(b->ChildBands(i));
        if (b->IsBottom())
          for (int r = 0; r < b->Rows()->Count(); ++r) addRowColumns(b->Rows()->Items(r), widths);
      }
    } else if (band->Rows()->VisibleCount() < 2 || !FPosition->Row() ||
               FPosition->Row()->Width() >= band->Rows()->Width()) {
      // Reached when no band sets a width and this row decides the band's width. With rows 300 and
      // 200 wide, a column in the first comes here, while one in the second goes on to have just
      // its own row fixed.
      TcxGridColumn::AssignColumnWidths();
      return;
    }
  }
  // Also reached by a band with a set width of its own. A column that has no row either has
  // nothing to fix.
  if (widths.empty()) {
    TcxGridBandRow* row = FPosition->Row();
    if (!row) return;
    addRowColumns(row, widths);
  }
  // Puts the assignments into one update, so the view need not be laid out between them. The
  // update is closed even if a setter throws.
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        for (const auto& [column, width] : widths) column->SetWidth(width);
      },
      [view] { view->EndUpdate(); });
}

// In a band of set width (its own or an ancestor's) the band's other columns
// give way to the forced one, so a layout reads it before the closing change.
bool TcxGridBandedColumn::ForcedWidthIsLaidOutOnce() {
  TcxGridBand* band = Position()->Band();
  // A column without a band also answers false.
  return band && band->Width() == 0 && !band->ParentBandWithAssignedWidth();
}

bool TcxGridBandedColumn::GetFixed() { return TcxGridColumn::GetFixed(); }

bool TcxGridBandedColumn::GetProperties(rtl::TStrings* AProperties) {
  // These names must match the ones tested in GetPropertyValue and SetPropertyValue exactly; a
  // name listed here but not handled there would be passed to the base class.
  for (const char16_t* name : {u"BandIndex", u"ColIndex", u"RowIndex", u"LineCount"}) AProperties->Add(name);
  return TcxGridColumn::GetProperties(AProperties);
}

void TcxGridBandedColumn::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"BandIndex")
    AValue = rtl::Variant(FPosition->BandIndex());
  else if (AName == u"ColIndex")
    AValue = rtl::Variant(FPosition->ColIndex());
  else if (AName == u"RowIndex")
    AValue = rtl::Variant(FPosition->RowIndex());
  else if (AName == u"LineCount")
    AValue = rtl::Variant(FPosition->LineCount());
  else
    TcxGridColumn::GetPropertyValue(AName, AValue);
}

// Band, column and row index go straight into the fields, because the bands and the other columns
// may not be in place yet while values are being read. RestoringComplete applies them afterwards.
// The line count depends on no other column and goes through its setter at once.
void TcxGridBandedColumn::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"BandIndex")
    FPosition->FBandIndex = AValue.AsInteger();
  else if (AName == u"ColIndex")
    FPosition->FColIndex = AValue.AsInteger();
  else if (AName == u"RowIndex")
    FPosition->FRowIndex = AValue.AsInteger();
  else if (AName == u"LineCount")
    FPosition->SetLineCount(AValue.AsInteger());
  else
    TcxGridColumn::SetPropertyValue(AName, AValue);
}

// ---- the view --------------------------------------------------------------------------------------------------

TcxGridBandedTableView::TcxGridBandedTableView(rtl::TComponent* AOwner) : TcxGridTableView(AOwner) {}

TcxGridBandedTableView::~TcxGridBandedTableView() = default;

const rtl::ClassInfo& TcxGridBandedTableView::GetBandsClass() const { return TcxGridBands::classInfo(); }

// The bands are made last, after the base options exist; DestroyOptions goes the opposite way.
void TcxGridBandedTableView::CreateOptions() {
  TcxGridTableView::CreateOptions();
  FBands = std::make_unique<TcxGridBands>(this);
}

void TcxGridBandedTableView::DestroyOptions() {
  // From here on FBands is null, which is why AddItem and SortVisibleItems test it before use.
  FBands.reset();
  TcxGridTableView::DestroyOptions();
}

// A view placed while designing starts with one band; one being read has
// its bands from the stream.
void TcxGridBandedTableView::Init() {
  TcxGridTableView::Init();
  // A view created at run time gets no band by itself, and its columns stay out of sight until
  // they are put in one.
  if (GetIsDesigning() && !ComponentState().contains(rtl::TComponentStateItem::csReading) &&
      !ComponentState().contains(rtl::TComponentStateItem::csLoading) && FBands->Count() == 0)
    FBands->Add();
}

// The unchecked casts here and in the next accessors rely on the class functions below creating
// objects of these types. A derived view that supplies its own classes must derive them from
// these.
TcxGridBandedTableOptionsBehavior* TcxGridBandedTableView::OptionsBehavior() const {
  return static_cast<TcxGridBandedTableOptionsBehavior*>(TcxGridTableView::OptionsBehavior());
}
TcxGridBandedTableOptionsCustomize* TcxGridBandedTableView::OptionsCustomize() const {
  return static_cast<TcxGridBandedTableOptionsCustomize*>(TcxGridTableView::OptionsCustomize());
}
TcxGridBandedTableOptionsView* TcxGridBandedTableView::OptionsView() const {
  return static_cast<TcxGridBandedTableOptionsView*>(TcxGridTableView::OptionsView());
}
TcxGridBandedTableViewStyles* TcxGridBandedTableView::Styles() const {
  return static_cast<TcxGridBandedTableViewStyles*>(TcxGridTableView::Styles());
}
TcxGridBandedTableBackgroundBitmaps* TcxGridBandedTableView::BackgroundBitmaps() const {
  return static_cast<TcxGridBandedTableBackgroundBitmaps*>(TcxGridTableView::BackgroundBitmaps());
}

// The base view creates its parts through this and the following functions, so the type returned
// here has to fit the cast in the matching accessor.
grid::TcxGridBackgroundBitmapsClass TcxGridBandedTableView::GetBackgroundBitmapsClass() {
  return &grid::MakeGridOptions<TcxGridBandedTableBackgroundBitmaps, grid::TcxCustomGridBackgroundBitmaps>;
}
grid::TcxGridOptionsBehaviorClass TcxGridBandedTableView::GetOptionsBehaviorClass() {
  return &grid::MakeGridOptions<TcxGridBandedTableOptionsBehavior, grid::TcxCustomGridOptionsBehavior>;
}
grid::TcxGridOptionsViewClass TcxGridBandedTableView::GetOptionsViewClass() {
  return &grid::MakeGridOptions<TcxGridBandedTableOptionsView, grid::TcxCustomGridOptionsView>;
}
grid::TcxGridViewStylesClass TcxGridBandedTableView::GetStylesClass() {
  return [](grid::TcxCustomGridView* AView) -> grid::TcxCustomGridViewStyles* {
    return rtl::Create<TcxGridBandedTableViewStyles>(AView);
  };
}
grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize>
TcxGridBandedTableView::GetOptionsCustomizeClass() {
  return &grid::MakeGridOptions<TcxGridBandedTableOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize>;
}
// Makes new items banded columns, which the unchecked cast in SortVisibleItems counts on.
grid::TcxGridTableItemClass TcxGridBandedTableView::GetItemClass() {
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* {
    return rtl::Create<TcxGridBandedColumn>(AOwner);
  };
}

// Shared by the band event setters: an equal handler is ignored, a different one is stored and
// reported as a property change.
template <class E>
void TcxGridBandedTableView::SetBandEvent(E& AField, const E& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Changed(Kind::vcProperty);
}

void TcxGridBandedTableView::SetOnBandPosChanged(const TcxGridBandEvent& AValue) {
  SetBandEvent(FOnBandPosChanged, AValue);
}
void TcxGridBandedTableView::SetOnBandSizeChanged(const TcxGridBandEvent& AValue) {
  SetBandEvent(FOnBandSizeChanged, AValue);
}
void TcxGridBandedTableView::SetOnCustomDrawBandHeader(const TcxGridBandCustomDrawHeaderEvent& AValue) {
  SetBandEvent(FOnCustomDrawBandHeader, AValue);
}

void TcxGridBandedTableView::DoBandPosChanged(TcxGridBand* ABand) {
  if (FOnBandPosChanged) FOnBandPosChanged(this, ABand);
}
void TcxGridBandedTableView::DoBandSizeChanged(TcxGridBand* ABand) {
  if (FOnBandSizeChanged) FOnBandSizeChanged(this, ABand);
}
bool TcxGridBandedTableView::DoCustomDrawBandHeader(core::TcxCanvas* ACanvas,
                                                    grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  // Stays false without a handler, so the caller goes on with the normal drawing. A handler sets
  // it to true when it has drawn the header itself.
  bool done = false;
  if (FOnCustomDrawBandHeader) FOnCustomDrawBandHeader(this, ACanvas, AViewInfo, done);
  return done;
}

// The flag is cleared before the positions are applied, so that ApplyPositions no longer runs as
// part of an assignment.
void TcxGridBandedTableView::EndAssignBands() {
  FIsAssigningBands = false;
  FBands->ApplyPositions();
}

bool TcxGridBandedTableView::CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  if (!TcxGridTableView::CanOffset(ARecordCountDelta, APixelScrollRecordOffsetDelta)) return false;
  // Fixed bands stay in place while the others move, so the picture can't be shifted as a whole.
  // That rules out an offset that moves no records whenever the layout has fixed bands; an offset
  // by, say, 3 records keeps the base's answer.
  return !(ARecordCountDelta == 0 && FBands->Layout() != TcxGridBandsLayout::blNonFixed);
}

// The open bands popup counts as part of the control, so the view still passes for focused while
// the user works in it. The popup is only asked for after the controller has confirmed that there
// is one.
bool TcxGridBandedTableView::GetIsControlFocused() {
  if (TcxGridTableView::GetIsControlFocused()) return true;
  auto* controller = dynamic_cast<TcxGridBandedTableController*>(Controller());
  return controller && controller->HasBandsCustomizationPopup() && controller->BandsCustomizationPopup()->IsVisible();
}

// Sideways shifting needs a layout without fixed bands, for the same reason as in CanOffset.
bool TcxGridBandedTableView::CanOffsetHorz() {
  return TcxGridTableView::CanOffsetHorz() && FBands->Layout() == TcxGridBandsLayout::blNonFixed;
}

// Band by band from left to right (fixed kinds first left, then none, then
// right); inside a band row by row, left to right.
void TcxGridBandedTableView::SortVisibleItems(std::vector<grid::TcxCustomGridTableItem*>& AItems) {
  if (!FBands) return;
  auto key = [](grid::TcxCustomGridTableItem* AItem) {
    auto* column = static_cast<TcxGridBandedColumn*>(AItem);
    TcxGridBandedColumnPosition* p = column->Position();
    TcxGridBand* band = p->Band();
    // The items passed in must have a band, as this reads it without a test. Columns that are
    // really visible do, since GetActuallyVisible requires one.
    const int kind = band->FixedKind() == TcxGridBandFixedKind::fkLeft   ? 0
                     : band->FixedKind() == TcxGridBandFixedKind::fkNone ? 1
                                                                         : 2;
    // Tuples compare from the left, so the fixed kind outweighs the rest: a left-fixed band at
    // visible index 5 gives (0, 5, ...) and still comes before an unfixed one at index 0, which
    // gives (1, 0, ...).
    return std::make_tuple(kind, band->VisibleIndex(), p->VisibleRowIndex(), p->VisibleColIndex(),
                           column->VisibleIndex());
  };
  std::stable_sort(AItems.begin(), AItems.end(),
                   [&](grid::TcxCustomGridTableItem* A, grid::TcxCustomGridTableItem* B) { return key(A) < key(B); });
}

// Takes only the first visible row of each visible bottom band. A band with rows of 3 and 2
// columns adds 3 items; the lower row is left out.
void TcxGridBandedTableView::GetVisibleItemsList(std::vector<grid::TcxCustomGridTableItem*>& AList) const {
  for (int i = 0; i < FBands->VisibleBottomItemCount(); ++i)
    if (TcxGridBandRow* row = FBands->VisibleBottomItems(i)->Rows()->FirstVisible())
      for (int c = 0; c < row->VisibleCount(); ++c) AList.push_back(row->VisibleItems(c));
}

void TcxGridBandedTableView::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) const {
  FBands->PopulateTabOrderList(AList);
}

// Puts a new column into the first visible bottom band, so that it shows up at once. It is left
// alone while loading, since its place comes from the stream, and when it already has a band.
void TcxGridBandedTableView::AddItem(grid::TcxCustomGridTableItem* AItem) {
  TcxGridTableView::AddItem(AItem);
  if (IsLoading() || !FBands || FBands->VisibleBottomItemCount() == 0) return;
  if (auto* column = dynamic_cast<TcxGridBandedColumn*>(AItem))
    if (!column->Position()->Band()) column->Position()->SetBandIndex(FBands->VisibleBottomItems(0)->Index());
}

void TcxGridBandedTableView::ApplyBestFit(grid::TcxCustomGridTableItem* AItem, bool ACheckSizingAbility,
                                          bool AFireEvents) {
  // Null stands for all columns: the work is then handed to the visible root bands inside one
  // update, with both flags passed on.
  if (AItem) {
    TcxGridTableView::ApplyBestFit(AItem, ACheckSizingAbility, AFireEvents);
    return;
  }
  BeginUpdate();
  grid::TryFinally(
      [&] {
        for (int i = 0; i < FBands->VisibleRootItemCount(); ++i)
          FBands->VisibleRootItems(i)->ApplyBestFit(ACheckSizingAbility, AFireEvents);
      },
      [&] { EndUpdate(); });
}

// Stores the present places in the positions' saved fields, from which ApplyColumnPositions can
// put the columns back after the bands or columns have been read anew.
void TcxGridBandedTableView::SaveColumnPositions(bool AOnlyBandIndex) {
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* column = dynamic_cast<TcxGridBandedColumn*>(Items(i))) column->Position()->SaveParams(AOnlyBandIndex);
}

// Bands first in item order; then rows and places sorted by band, saved row
// and saved place, so the order columns were read in does not matter.
void TcxGridBandedTableView::ApplyColumnPositions(bool ABandIndexes, bool AColRowIndexes) {
  // Runs in two steps that can be asked for separately, since band indexes are usable as soon as
  // the bands exist, but rows and places only once the columns are all there.
  BeginUpdate();
  grid::TryFinally(
      [&] {
        // A list of its own, so it can be sorted below without disturbing the item order of the
        // view.
        std::vector<TcxGridBandedColumn*> columns;
        for (int i = 0; i < ItemCount(); ++i)
          if (auto* column = dynamic_cast<TcxGridBandedColumn*>(Items(i))) columns.push_back(column);
        if (ABandIndexes)
          for (TcxGridBandedColumn* column : columns) {
            const int index = column->Position()->FBandIndex;
            // A saved index that no longer fits takes the column out of its band. With 3 bands, 2
            // is kept while 5 becomes -1.
            column->Position()->SetBandIndex(index >= 0 && index < FBands->Count() ? index : -1);
          }
        if (AColRowIndexes) {
          // Compares the band the column is really in with the saved row and place. Saved places
          // (1,0), (0,1) and (0,0) in one band are set as (0,0), (0,1), (1,0), so the lower places
          // are filled before the higher ones.
          std::stable_sort(columns.begin(), columns.end(), [](TcxGridBandedColumn* A, TcxGridBandedColumn* B) {
            const TcxGridBandedColumnPosition* a = A->Position();
            const TcxGridBandedColumnPosition* b = B->Position();
            return std::make_tuple(a->BandIndex(), a->FRowIndex, a->FColIndex) <
                   std::make_tuple(b->BandIndex(), b->FRowIndex, b->FColIndex);
          });
          for (TcxGridBandedColumn* column : columns) {
            // Lets the setters take effect for this one column even if the view is still loading;
            // the flag is taken back also when a setter throws.
            column->SetIgnoreLoadingStatus(true);
            grid::TryFinally(
                [&] {
                  // The row comes first because the place is counted within it.
                  column->Position()->SetRowIndex(column->Position()->FRowIndex);
                  column->Position()->SetColIndex(column->Position()->FColIndex);
                },
                [&] { column->SetIgnoreLoadingStatus(false); });
          }
        }
        // Done last, as the order of the visible columns depends on the bands, rows and places
        // just set.
        RefreshVisibleItemsList();
      },
      [&] { EndUpdate(); });
}

// Saves the band indexes before reading, so that columns the stream does not mention can return to
// their bands. Rows and places wait for LoadingComplete.
void TcxGridBandedTableView::ReadState(rtl::TReader* Reader) {
  SaveColumnPositions(true);
  TcxGridTableView::ReadState(Reader);
  ApplyColumnPositions(true, false);
}

void TcxGridBandedTableView::BeforeRestoring() {
  // Clears the indexes left by an earlier load, so they can't be taken for ones read in this
  // restore.
  for (int i = 0; i < FBands->Count(); ++i) FBands->Items(i)->FLoadedIndex = -1;
  SaveColumnPositions(true);
  // Set before the base runs, so that DoItemsAssigned does not place columns halfway through the
  // restore.
  FRestoring = true;
  TcxGridTableView::BeforeRestoring();
}

void TcxGridBandedTableView::RestoringComplete() {
  TcxGridTableView::RestoringComplete();
  FRestoring = false;
  BeginUpdate();
  grid::TryFinally(
      [&] {
        // Bands go first: the columns' saved band indexes refer to the final order of the bands.
        FBands->ApplyPositions();
        ApplyColumnPositions(true, true);
      },
      [&] { EndUpdate(); });
}

void TcxGridBandedTableView::LoadingComplete() {
  TcxGridTableView::LoadingComplete();
  BeginUpdate();
  grid::TryFinally(
      [&] {
        FBands->ApplyPositions();
        // Unlike after a restore, band indexes are not applied again here, since ReadState has
        // already done that.
        ApplyColumnPositions(false, true);
      },
      [&] { EndUpdate(); });
}

void TcxGridBandedTableView::DoItemsAssigned() {
  TcxGridTableView::DoItemsAssigned();
  // During a restore this is skipped, because RestoringComplete applies bands and columns together
  // at the end.
  if (!FRestoring) ApplyColumnPositions(false, true);
}

void TcxGridBandedTableView::DoAssign(grid::TcxCustomGridView* ASource) {
  if (auto* source = bandedView(ASource)) {
    // The bands are copied before the base copies the columns, so that the columns find the bands
    // they refer to. An assignment of settings only leaves the bands alone.
    if (!IsAssigningSettings()) FBands->Assign(source->Bands());
    FOnBandPosChanged = source->FOnBandPosChanged;
    FOnBandSizeChanged = source->FOnBandSizeChanged;
    FOnCustomDrawBandHeader = source->FOnCustomDrawBandHeader;
  }
  TcxGridTableView::DoAssign(ASource);
}

void TcxGridBandedTableView::AssignLayout(grid::TcxCustomGridView* ALayoutView) {
  // Here too the bands come before the columns, but without the check for a settings-only
  // assignment, as the bands are part of the layout.
  if (auto* source = bandedView(ALayoutView)) FBands->Assign(source->Bands());
  TcxGridTableView::AssignLayout(ALayoutView);
}

// The bands are the view's first stored child, before its columns.
void TcxGridBandedTableView::GetChildren(rtl::TStringList* AChildren) {
  // The name is empty, so the bands are known by their object pointer alone, as DeleteChild does
  // when it compares.
  AChildren->AddObject(u"", FBands.get());
  TcxGridTableView::GetChildren(AChildren);
}

void TcxGridBandedTableView::DeleteChild(const String& AObjectName, rtl::TObject* AObject) {
  // The view owns its bands for its whole life, so a request to delete them is ignored rather than
  // passed on.
  if (AObject == FBands.get()) return;
  TcxGridTableView::DeleteChild(AObjectName, AObject);
}

// ---- the module ------------------------------------------------------------------------------------------------

namespace {
// Counts the starts not yet stopped. It is a plain int, so starts and stops must not run at the
// same time on different threads.
int gBandedTableViewStarts = 0;
}  // namespace

void cxGridBandedTableViewUnitStart() {
  // Only the call that finds 0 does the work. After two starts it takes two stops before anything
  // is unregistered.
  if (gBandedTableViewStarts++ != 0) return;
  // The table view's unit comes first, since the banded view builds on it.
  cxGridTableViewUnitStart();
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Register(&TcxGridBandedTableView::classInfo(), u"Banded Table");
  // Registered classes can be created by name when a stored form is read.
  rtl::RegisterClass(TcxGridBandedColumn::classInfo());
  rtl::RegisterClass(TcxGridBandedTableViewStyleSheet::classInfo());
}

void cxGridBandedTableViewUnitStop() {
  // A stop without a start is ignored and does not push the count below 0. The last real stop
  // unregisters the view before it stops the unit beneath it, the reverse of the start.
  if (gBandedTableViewStarts == 0 || --gBandedTableViewStarts != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Unregister(&TcxGridBandedTableView::classInfo());
  cxGridTableViewUnitStop();
}

}  // namespace gridviews
