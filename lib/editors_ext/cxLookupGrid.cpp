/*
 * Shows the records of a data controller as a flat list of rows under sortable column headers, and
 * reports clicks and close requests to its host. The controller holds rows, focus, selection and
 * sort orders, and a column's index is also its item index there. Changes of data, columns or
 * options end in LayoutChanged, which rebuilds FViewInfo; painting and hit testing read that
 * result and measure nothing themselves. BeginUpdate and EndUpdate nest and merge many changes
 * into one layout. Input code moves the focus in the controller first and then calls SyncSelected,
 * so that the highlighted row follows.
 */
#include "lib/editors_ext/cxLookupGrid.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/timer.h"
#include "platform/win/win.h"

namespace editors_ext {

namespace {
constexpr int kGridLineWidth = 1;
// Widths beyond any screen, as a form stream may give, are cut here so the
// columns' sums stay far from overflowing.
constexpr int kMaxColumnWidth = 1 << 16;
// Cap for the running left edge of the columns: 2^30 plus one column of at most 2^16 still fits an
// int, however many columns there are.
constexpr int kMaxColumnsRight = 1 << 30;
constexpr unsigned kScrollInterval = 50;

// Tells whether lines run between the rows. With glVertical the answer is false, although CalcRows
// still draws one line under the last row.
bool horzLines(TcxLookupGridLines ALines) {
  return ALines == TcxLookupGridLines::glBoth || ALines == TcxLookupGridLines::glHorizontal;
}
bool vertLines(TcxLookupGridLines ALines) {
  return ALines == TcxLookupGridLines::glBoth || ALines == TcxLookupGridLines::glVertical;
}
}  // namespace

// ---- columns -----------------------------------------------------------------------------

TcxLookupGridColumn::TcxLookupGridColumn(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

TcxLookupGridColumn::~TcxLookupGridColumn() = default;

// Reports the column to its collection once it is a complete TcxLookupGridColumn. Until then the
// grid holds back its layout, because the collection announces an item while its base class is
// still being constructed.
void TcxLookupGridColumn::AfterConstruction() {
  rtl::TCollectionItem::AfterConstruction();
  if (auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection())) columns->ColumnConstructed(this);
}

// Null when the column is in no collection or in one of another type; callers have to test for it.
TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// Copies the raw FWidth and the assigned flag of the caption, not the results of the getters, so a
// column on its default width stays on it in the copy. The sort order is read from the source
// grid's data controller and written to this grid's. A source of another type is left to the base
// class.
void TcxLookupGridColumn::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupGridColumn*>(Source);
  if (!source) {
    rtl::TCollectionItem::Assign(Source);
    return;
  }
  FCaption = source->FCaption;
  FCaptionAssigned = source->FCaptionAssigned;
  FWidth = source->FWidth;
  FMinWidth = source->FMinWidth;
  FHeaderAlignment = source->FHeaderAlignment;
  FSorting = source->FSorting;
  SetRepositoryItem(source->FRepositoryItem);
  SetSortOrder(source->SortOrder());
  Changed(false);
}

// Marks the caption as set explicitly, even for an empty text or one equal to the present caption,
// and asks for a layout without comparing.
void TcxLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  Changed(false);
}

// An FWidth of 0 or less stands for the default width. The minimum is applied on reading: FWidth
// 10 with FMinWidth 20 gives 20. The cast is needed because DefaultWidth is not const.
int TcxLookupGridColumn::Width() const {
  const int width = FWidth > 0 ? FWidth : const_cast<TcxLookupGridColumn*>(this)->DefaultWidth();
  return std::min(std::max(width, FMinWidth), kMaxColumnWidth);
}

// The value is clamped before it is compared, so one that clamps to the stored width causes no
// layout. With FMinWidth 20, setting 10 on a column already 20 wide does nothing.
void TcxLookupGridColumn::SetWidth(int Value) {
  Value = std::min(std::max(Value, FMinWidth), kMaxColumnWidth);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

// The stored width is not touched; Width() applies the new minimum when read. With FWidth 30, a
// minimum of 50 shows the column 50 wide, and going back to 20 shows it at 30 again.
void TcxLookupGridColumn::SetMinWidth(int Value) {
  Value = std::min(std::max(Value, 0), kMaxColumnWidth);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  Changed(false);
}

void TcxLookupGridColumn::SetHeaderAlignment(ui::TAlignment Value) {
  if (Value == FHeaderAlignment) return;
  FHeaderAlignment = Value;
  Changed(false);
}

// The order is kept in the data controller, not in the column. A column without a grid, or whose
// index has no item in the controller yet, counts as unsorted.
data::TdxSortOrder TcxLookupGridColumn::SortOrder() const {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || Index() < 0 || Index() >= grid->DataController()->GetItemCount()) return data::soNone;
  return grid->DataController()->GetItemSortOrder(Index());
}

// Has no effect while the column has no item in the controller. It sets this column's order and
// leaves the others to the caller; DoHeaderClick clears them itself.
void TcxLookupGridColumn::SetSortOrder(data::TdxSortOrder Value) {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || Index() < 0 || Index() >= grid->DataController()->GetItemCount()) return;
  grid->DataController()->ChangeSorting(Index(), Value);
}

// The column does not own the item, so it listens for the item being freed. The notificator is
// created on first use and serves later items too.
void TcxLookupGridColumn::SetRepositoryItem(editors::TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (!FRepositoryItemNotificator) {
    FRepositoryItemNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
    FRepositoryItemNotificator->SetOnFreeNotification(
        core::TcxFreeNotificationEvent::bind<&TcxLookupGridColumn::RepositoryItemFreed>(this));
  }
  // The old item is dropped from the notificator while FRepositoryItem still points to it; after
  // the assignment its address would be lost and its notices would keep coming.
  if (FRepositoryItem) FRepositoryItemNotificator->RemoveSender(FRepositoryItem);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItemNotificator->AddSender(FRepositoryItem);
  Changed(false);
}

void TcxLookupGridColumn::RepositoryItemFreed(rtl::TComponent* Sender) {
  if (Sender != FRepositoryItem) return;
  // The cells go back to the column's default editor.
  FRepositoryItem = nullptr;
  // The field is cleared directly, since going through SetRepositoryItem would call RemoveSender
  // with an item that is being freed.
  Changed(false);
}

// Picks the editor settings for the cells: the assigned repository item, else the default one,
// else a text item created here on first need and owned by the column. Before returning them it
// puts this column's defaults provider in. Settings shared by several columns therefore carry the
// provider of the column that asked last, so ask again right before using them for a column.
editors::TcxCustomEditProperties* TcxLookupGridColumn::GetRepositoryItemProperties() {
  editors::TcxEditRepositoryItem* item = FRepositoryItem ? FRepositoryItem : DefaultRepositoryItem();
  if (!item) {
    if (!FInternalItem) FInternalItem.reset(rtl::Create<editors::TcxEditRepositoryTextItem>(nullptr));
    item = FInternalItem.get();
  }
  editors::TcxCustomEditProperties* properties = item->Properties();
  editors::IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (properties && properties->IDefaultValuesProvider() != provider) {
    // Taking the provider is no change of the settings.
    properties->LockUpdate(true);
    properties->SetIDefaultValuesProvider(provider);
    properties->LockUpdate(false);
  }
  return properties;
}

// The provider is created once and kept by the column, but initialised again on each call so that
// it reflects the column's present state. Callers must not free it.
editors::TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::DefaultValuesProvider() {
  if (!FDefaultValuesProvider) FDefaultValuesProvider = CreateDefaultValuesProvider();
  InitDefaultValuesProvider(FDefaultValuesProvider.get());
  return FDefaultValuesProvider.get();
}

std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider> TcxLookupGridColumn::CreateDefaultValuesProvider() {
  return std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider>(
      rtl::Create<TcxLookupGridDefaultValuesProvider>(this));
}

// Asks the data controller about the item at the column's index. The flag changes its sense on the
// way: currency formats accepted here means false for the controller's second argument. Without a
// grid or a matching item no format is defined.
bool TcxLookupGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  TcxCustomLookupGrid* grid = FColumn->Grid();
  if (!grid || !grid->DataController()) return false;
  const int item = FColumn->Index();
  if (item < 0 || item >= grid->DataController()->GetItemCount()) return false;
  return grid->DataController()->IsDisplayFormatDefined(item, !AIsCurrencyValueAccepted);
}

void TcxLookupGridColumn::Published(rtl::PropTable<TcxLookupGridColumn>& p) {
  using C = TcxLookupGridColumn;
  static const rtl::EnumInfo alignments{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  static const rtl::EnumInfo sortOrders{u"TdxSortOrder", {u"soNone", u"soAscending", u"soDescending"}};
  p.Str("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  p.Enum("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment, alignments)
      .Default(ui::TAlignment::taLeftJustify);
  // Listed ahead of Width, whose setter clamps to the minimum in force at the moment it runs.
  p.Int("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  p.Object("RepositoryItem", &C::RepositoryItem, &C::SetRepositoryItem);
  p.Bool("Sorting", &C::Sorting, &C::SetSorting).Default(true);
  p.Enum("SortOrder", &C::SortOrder, &C::SetSortOrder, sortOrders).Stored(&C::IsSortOrderStored);
  p.Int("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
}

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, rtl::ClassRef<rtl::TCollectionItem> AItemClass)
    : rtl::TOwnedCollection(AGrid, AItemClass), FGrid(AGrid) {}

// Locks the collection and the grid together, so a change made through either waits for the
// matching EndUpdate. Calls nest and must be paired.
void TcxLookupGridColumns::BeginUpdate() {
  rtl::TOwnedCollection::BeginUpdate();
  FGrid->BeginUpdate();
}

// The collection is released first: the Update it may send reaches a grid that is still locked and
// is just noted there. Releasing the grid then runs one layout for everything. In the reverse
// order the grid could be laid out twice.
void TcxLookupGridColumns::EndUpdate() {
  rtl::TOwnedCollection::EndUpdate();
  FGrid->EndUpdate();
}

// Resets the columns inside one update, so the grid is laid out once and not per setter. Sort
// orders, minimum widths and repository items are left as they are.
void TcxLookupGridColumns::RestoreDefaults() {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) {
    TcxLookupGridColumn* column = Items(i);
    column->SetCaption(column->DefaultCaption());
    column->SetWidth(0);
    column->SetHeaderAlignment(ui::TAlignment::taLeftJustify);
  }
  EndUpdate();
}

void TcxLookupGridColumns::Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) {
  // An added item is announced from its base's constructor: it is not a
  // column yet, and is passed on as what it is.
  if (Action == rtl::TCollectionNotification::cnAdded) {
    // Set before AddColumn, which asks for a layout: LayoutChanged must already see the pending
    // item, or Calculate would use it as a column too early.
    FUnderConstruction = Item;
    FGrid->AddColumn(Item);
  } else {
    // An item that leaves before its construction was reported must lift the hold, or
    // LayoutChanged would go on returning early for good.
    if (Item == FUnderConstruction) FUnderConstruction = nullptr;
    FGrid->RemoveColumn(Item);
  }
}

// Ends the hold for the announced item and runs the layout put off since then. The field is
// cleared first because LayoutChanged returns while it is set. A column that is not the pending
// one is ignored.
void TcxLookupGridColumns::ColumnConstructed(TcxLookupGridColumn* AColumn) {
  if (static_cast<rtl::TCollectionItem*>(AColumn) != FUnderConstruction) return;
  FUnderConstruction = nullptr;
  FGrid->LayoutChanged();
}

// Which item changed does not matter: a new width moves the columns after it, so the whole layout
// is redone.
void TcxLookupGridColumns::Update(rtl::TCollectionItem*) { FGrid->LayoutChanged(); }

// ---- options -----------------------------------------------------------------------------

void TcxLookupGridOptions::Published(rtl::PropTable<TcxLookupGridOptions>& p) {
  using O = TcxLookupGridOptions;
  static const rtl::EnumInfo gridLines{u"TcxLookupGridLines", {u"glNone", u"glBoth", u"glHorizontal", u"glVertical"}};
  p.Bool("AnsiSort", &O::AnsiSort, &O::SetAnsiSort).Default(false);
  p.Bool("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive).Default(false);
  p.Bool("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
  p.Bool("FocusRowOnMouseMove", &O::FocusRowOnMouseMove, &O::SetFocusRowOnMouseMove).Default(true);
  p.Enum("GridLines", &O::GridLines, &O::SetGridLines, gridLines).Default(TcxLookupGridLines::glBoth);
  p.Bool("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
  p.Bool("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
}

// The two sort flags go through their setters because they are stored in the data controller; the
// rest are plain fields. The update lock merges the layouts, but OnChanged is not held back: it
// fires once at the end and once more for either sort flag that differed.
void TcxLookupGridOptions::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (!source) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  FGrid->BeginUpdate();
  SetAnsiSort(source->AnsiSort());
  SetCaseInsensitive(source->CaseInsensitive());
  FColumnSorting = source->FColumnSorting;
  FFocusRowOnMouseMove = source->FFocusRowOnMouseMove;
  FGridLines = source->FGridLines;
  FRowSelect = source->FRowSelect;
  FShowHeader = source->FShowHeader;
  Changed();
  FGrid->EndUpdate();
}

// The flag has no field here. It is one of the data controller's options, so changes made directly
// on the controller show as well.
bool TcxLookupGridOptions::AnsiSort() const { return FGrid->DataController()->Options().contains(data::dcoAnsiSort); }

// Reads the controller's option set, changes one element and writes the set back, so the other
// options survive. An unchanged value returns before SetOptions is called.
void TcxLookupGridOptions::SetAnsiSort(bool Value) {
  data::TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (options.contains(data::dcoAnsiSort) == Value) return;
  if (Value)
    options += data::dcoAnsiSort;
  else
    options -= data::dcoAnsiSort;
  FGrid->DataController()->SetOptions(options);
  Changed();
}

bool TcxLookupGridOptions::CaseInsensitive() const {
  return FGrid->DataController()->Options().contains(data::dcoCaseInsensitive);
}

// Works like SetAnsiSort on another element of the same option set.
void TcxLookupGridOptions::SetCaseInsensitive(bool Value) {
  data::TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (options.contains(data::dcoCaseInsensitive) == Value) return;
  if (Value)
    options += data::dcoCaseInsensitive;
  else
    options -= data::dcoCaseInsensitive;
  FGrid->DataController()->SetOptions(options);
  Changed();
}

// The layout is requested directly and not left to OnChanged, so it still happens when the handler
// the grid installs is replaced.
void TcxLookupGridOptions::Changed() {
  FGrid->LayoutChanged();
  if (OnChanged) OnChanged(this);
}

// ---- data controller ---------------------------------------------------------------------

TcxLookupGridDataController::TcxLookupGridDataController(TcxCustomLookupGrid* AGrid)
    : data::TcxCustomDataController(AGrid), FGrid(AGrid) {}

// Item indexes and column indexes are the same, which SortOrder, GetCellText and others rely on
// when they pass a column index to the controller.
rtl::TObject* TcxLookupGridDataController::GetItem(int Index) const { return FGrid->Columns()->Items(Index); }

// ---- the grid ----------------------------------------------------------------------------

TcxCustomLookupGrid::TcxCustomLookupGrid(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  // With csOpaque the background is not erased beforehand, so Paint has to cover the whole client
  // area. With csCaptureMouse a drag that leaves the control still reaches MouseMove, which turns
  // it into scrolling.
  SetControlStyle({ui::csCaptureMouse, ui::csOpaque, ui::csClickEvents, ui::csDoubleClicks});
  SetColor(ui::clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetKeys({lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars});
  SetBounds(0, 0, 250, 200);
}

// Builds the parts in the order they depend on each other: columns register in the data controller
// and the options keep two flags in it, so it comes first. Until all three exist LayoutChanged
// returns at once, so earlier requests do no harm. The last call makes the first real layout.
void TcxCustomLookupGrid::AfterConstruction() {
  lookandfeel::TcxControl::AfterConstruction();
  FDataController = CreateDataController();
  FDataController->SetOnUpdateControl(
      data::TcxDataControllerUpdateControlEvent::bind<&TcxCustomLookupGrid::dataControllerUpdate>(this));
  FColumns = CreateColumns();
  FOptions = CreateOptions();
  FOptions->OnChanged = rtl::TNotifyEvent::bind<&TcxCustomLookupGrid::optionsChanged>(this);
  FEditStyle.reset(rtl::Create<editors::TcxCustomEditStyle>(nullptr, true));
  FScrollTimer = std::make_unique<ui::TTimer>(nullptr);
  // The timer rests until SetScrollMode starts it.
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(kScrollInterval);
  FScrollTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxCustomLookupGrid::scrollTimer>(this));
  LayoutChanged();
}

// FDestroying makes LayoutChanged return, so the removals below no longer lay out a half-destroyed
// grid. The timer and the controller's event are detached before the parts they would act on
// disappear.
TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  FDestroying = true;
  FScrollTimer.reset();
  if (FDataController) FDataController->SetOnUpdateControl({});
  // The columns leave the controller before it goes.
  if (FColumns) FColumns->Clear();
  FColumns.reset();
  FDataController.reset();
}

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupGrid::CreateColumns() {
  return std::make_unique<TcxLookupGridColumns>(this, TcxLookupGridColumn::classInfo());
}

std::unique_ptr<TcxLookupGridOptions> TcxCustomLookupGrid::CreateOptions() {
  return std::make_unique<TcxLookupGridOptions>(this);
}

std::unique_ptr<data::TcxCustomDataController> TcxCustomLookupGrid::CreateDataController() {
  return std::unique_ptr<data::TcxCustomDataController>(rtl::Create<TcxLookupGridDataController>(this));
}

// Takes the plain collection item because the column is not fully constructed yet. The layout
// asked for here is put off until ColumnConstructed.
void TcxCustomLookupGrid::AddColumn(rtl::TCollectionItem* AColumn) {
  if (FDataController) FDataController->AddItem(AColumn);
  Change(TChange::ctLayout);
}

void TcxCustomLookupGrid::RemoveColumn(rtl::TCollectionItem* AColumn) {
  if (FDataController) FDataController->RemoveItem(AColumn);
  // Count() - 1 stands for the columns left after the removal. With three columns and the focus on
  // index 2, 2 >= 2 sends the focus to column 0; with the focus on index 1 it stays.
  if (FColumns && FFocusedColumnIndex >= FColumns->Count() - 1) FFocusedColumnIndex = 0;
  Change(TChange::ctLayout);
}

// Only the outermost call clears FChanged, so a nested call keeps changes already noted. The
// controller is locked at each level, and calls must be paired.
void TcxCustomLookupGrid::BeginUpdate() {
  if (FLockCount++ == 0) FChanged = false;
  if (FDataController) FDataController->BeginUpdate();
}

// The controller is unlocked while the grid is still locked, so the notices it releases are
// gathered in FChanged. The last level then runs a single layout, and none if nothing changed.
void TcxCustomLookupGrid::EndUpdate() {
  if (FDataController) FDataController->EndUpdate();
  if (--FLockCount == 0 && FChanged) {
    FChanged = false;
    LayoutChanged();
  }
}

// The kind of change is not used: data, focus and layout changes all lead to a full layout, at
// once or at the last EndUpdate.
void TcxCustomLookupGrid::Change(TChange) {
  if (FLockCount > 0)
    FChanged = true;
  else
    LayoutChanged();
}

void TcxCustomLookupGrid::optionsChanged(rtl::TObject*) { Change(TChange::ctLayout); }

// The one gate to a new layout. It does nothing while the grid is being built or destroyed, and
// under a lock it just notes the request. A request made during a running layout is dropped, not
// queued; without that guard, a column reporting a change from within Calculate would start it
// again.
void TcxCustomLookupGrid::LayoutChanged() {
  if (FDestroying || !FColumns || !FOptions || !FDataController || FInLayout) return;
  // Layout waits for the column being constructed (ColumnConstructed).
  if (FColumns->ColumnUnderConstruction()) return;
  if (FLockCount > 0) {
    FChanged = true;
    return;
  }
  FInLayout = true;
  Calculate();
  FInLayout = false;
  // Runs after FInLayout is cleared, so if showing or hiding the bar resizes the client area, the
  // Resize that follows can lay the grid out again.
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomLookupGrid::FontChanged() {
  lookandfeel::TcxControl::FontChanged();
  LayoutChanged();
}

// The client size decides how many rows fit and how far the last column stretches.
void TcxCustomLookupGrid::Resize() {
  lookandfeel::TcxControl::Resize();
  LayoutChanged();
}

// ---- sizes -------------------------------------------------------------------------------

int TcxCustomLookupGrid::CalcRowMinHeight() {
  // The tallest editor among the columns sets the height for all rows. It is measured with an
  // empty value, so the content of the records has no influence. The font must be on both canvas
  // and style first, since the sizes come from them. Without columns a line of text is measured.
  core::TcxCanvas* canvas = ActiveCanvas();
  canvas->Font()->Assign(Font());
  FEditStyle->SetFont(Font());
  int height = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    ui::TSize size{0, 0};
    FColumns->Items(i)->GetRepositoryItemProperties()->GetEditSize(canvas, FEditStyle.get(), true, Variant(),
                                                                   editors::TcxEditSizeProperties{}, size);
    // The 2 extra pixels are the one-pixel inset that CalcRows takes off a cell at top and bottom.
    // Editors 17 and 21 high give rows of 23.
    height = std::max(height, size.cy + 2);
  }
  if (FColumns->Count() > 0 && lookandfeel::cxIsTouchModeEnabled)
    height = std::max(height, lookandfeel::cxTouchElementMinSize);
  if (height == 0) height = canvas->TextHeight(u"Wg") + 2;
  return height;
}

int TcxCustomLookupGrid::GetRowHeight() {
  // A row's step includes its bottom line: 23 becomes 24 with horizontal or both lines, and stays
  // 23 otherwise.
  return FViewInfo.RowMinHeight + (horzLines(FOptions->GridLines()) ? kGridLineWidth : 0);
}

int TcxCustomLookupGrid::GetHeaderHeight() {
  // A height of 0 leaves the header rectangle empty, so the rows start at the top without further
  // tests.
  if (!FOptions->ShowHeader()) return 0;
  core::TcxCanvas* canvas = ActiveCanvas();
  canvas->Font()->Assign(Font());
  return LookAndFeelPainter()->HeaderHeight(canvas->TextHeight(u"Wg"));
}

// May be asked before the first layout, when the row height is still 0, and measures it then.
// Eight rows of 24 with a header of 20 need 8 * 24 + 20 = 212.
int TcxCustomLookupGrid::GetPopupHeight(int ADropDownRowCount) {
  if (FViewInfo.RowMinHeight == 0) FViewInfo.RowMinHeight = CalcRowMinHeight();
  return ADropDownRowCount * GetRowHeight() + GetHeaderHeight();
}

// Rounds a height down to whole rows, at least one and at most the rows there are. With a header
// of 20 and rows of 24, 200 leaves 180 / 24 = 7 rows, so the result is 20 + 168 = 188; with four
// rows in the list it is 116. An empty list, or a height below the header's, gets the height of
// one row.
int TcxCustomLookupGrid::GetNearestPopupHeight(int AHeight) {
  if (FViewInfo.RowMinHeight == 0) FViewInfo.RowMinHeight = CalcRowMinHeight();
  const int header = GetHeaderHeight();
  const int rowHeight = std::max(GetRowHeight(), 1);
  int rows = (AHeight - header) / rowHeight;
  const int count = RowCount();
  rows = std::max(1, std::min(rows, count == 0 ? 1 : count));
  return header + rows * rowHeight;
}

// ---- layout ------------------------------------------------------------------------------

void TcxCustomLookupGrid::Calculate() {
  const TRect client = ClientBounds();
  FViewInfo.RowMinHeight = CalcRowMinHeight();
  FViewInfo.Columns.clear();
  const int headerHeight = GetHeaderHeight();
  FViewInfo.HeaderRect = TRect{client.left, client.top, client.right, client.top + headerHeight};
  int x = client.left;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  for (int i = 0; i < FColumns->Count(); ++i) {
    TcxLookupGridColumn* column = FColumns->Items(i);
    TcxLookupGridColumnViewInfo info;
    const int width = column->Width();
    // The last column reaches at least the right edge of the client area. In a client 250 wide,
    // columns of 100 and 80 cover 0 to 100 and 100 to 250.
    const int right = i == FColumns->Count() - 1 ? std::max(client.right, x + width) : x + width;
    info.Bounds = TRect{x, FViewInfo.HeaderRect.top, right, FViewInfo.HeaderRect.bottom};
    info.SortOrder = column->SortOrder();
    TRect text = info.Bounds;
    text.left += 2;
    text.top += 2;
    text.right -= 2;
    text.bottom -= 2;
    if (info.SortOrder != data::soNone) {
      const ui::TSize mark = painter->SortingMarkAreaSize();
      // The sorting mark takes its room from the right end of the text. In a column narrower than
      // the mark it starts at the text's left edge, which leaves the text a width of 0 and not a
      // negative one.
      info.SortingMarkBounds = TRect{std::max(text.left, text.right - mark.cx), text.top, text.right, text.bottom};
      text.right = info.SortingMarkBounds.left;
    }
    info.TextBounds = text;
    FViewInfo.Columns.push_back(info);
    x = std::min(x + width, kMaxColumnsRight);
  }
  FViewInfo.RowsRect = TRect{client.left, FViewInfo.HeaderRect.bottom, client.right, client.bottom};
  CalcRows();
}

// Lays out the rows from FTopRowIndex down to the bottom of the rows area. PartVisibleRowCount
// includes a row cut off at the bottom; VisibleRowCount does not and is the page size for
// scrolling. In an area 100 high with rows of 24, four rows fill 96, the fifth is cut, and the
// counts are 4 and 5.
void TcxCustomLookupGrid::CalcRows() {
  FViewInfo.Rows.clear();
  FViewInfo.VisibleRowCount = 0;
  FViewInfo.PartVisibleRowCount = 0;
  const TRect rows = FViewInfo.RowsRect;
  FViewInfo.VisibleRowsRect = TRect{rows.left, rows.top, rows.right, rows.top};
  const int count = RowCount();
  const TcxLookupGridLines lines = FOptions->GridLines();
  const int rowHeight = FViewInfo.RowMinHeight;
  if (FViewInfo.CalcBackward) {
    // The top row is found from the last row upward.
    int top = count - 1;
    int height = 0;
    // The loop stops at the first row that no longer fits, so the top row is the one after it.
    // With ten rows of 24 in 100 pixels, rows 9 to 6 fit, top ends at 5 and the view starts at row
    // 6. The request holds for one layout.
    while (top >= 0 && height + GetRowHeight() <= rows.bottom - rows.top) {
      height += GetRowHeight();
      --top;
    }
    FTopRowIndex = std::max(0, top + 1);
    FViewInfo.CalcBackward = false;
  }
  // The list may have shrunk since the last layout. The top is kept on an existing row, or at 0
  // for an empty list.
  FTopRowIndex = std::max(0, std::min(FTopRowIndex, std::max(0, count - 1)));
  const int focusedRow = FocusedRowIndex();
  // One view data per column lays out every cell of that column.
  std::vector<std::unique_ptr<editors::TcxCustomEditViewData>> cellViewData;
  for (int c = 0; c < FColumns->Count(); ++c) {
    editors::TcxCustomEditProperties* properties = FColumns->Items(c)->GetRepositoryItemProperties();
    // A column without properties still gets an empty entry, so the vector can be indexed by
    // column.
    cellViewData.emplace_back(properties ? properties->CreateViewData(FEditStyle.get(), true) : nullptr);
  }
  int y = rows.top;
  for (int r = FTopRowIndex; r < count && y < rows.bottom; ++r) {
    TcxLookupGridRowViewInfo row;
    row.RowIndex = r;
    row.Focused = r == focusedRow;
    row.Selected = FDataController->IsRowSelected(r);
    const bool last = r == count - 1;
    int height = rowHeight;
    // With vertical lines alone, the last row still gets a line below it, which closes the grid at
    // the bottom and makes that row one pixel higher.
    const bool bottomLine = horzLines(lines) || (lines == TcxLookupGridLines::glVertical && last);
    if (bottomLine) height += kGridLineWidth;
    row.Bounds = TRect{rows.left, y, rows.right, y + height};
    for (int c = 0; c < FColumns->Count(); ++c) {
      TcxLookupGridCellViewInfo cell;
      const TcxLookupGridColumnViewInfo& column = FViewInfo.Columns[size_t(c)];
      cell.Bounds = TRect{column.Bounds.left, y, column.Bounds.right, y + height};
      TRect content = cell.Bounds;
      const bool lastCell = c == FColumns->Count() - 1;
      // The counterpart at the right side: with horizontal lines alone, the last column still gets
      // a right border.
      cell.RightBorder = vertLines(lines) || (lines == TcxLookupGridLines::glHorizontal && lastCell);
      if (cell.RightBorder) content.right -= kGridLineWidth;
      cell.BottomBorder = bottomLine;
      if (bottomLine) content.bottom -= kGridLineWidth;
      content.left += 1;
      content.top += 1;
      content.right -= 1;
      content.bottom -= 1;
      cell.ContentBounds = content;
      // With row selection the whole row is marked, otherwise just its cell in the focused column.
      cell.Selected = row.Selected && (FOptions->RowSelect() || c == FFocusedColumnIndex);
      cell.Text = GetCellText(r, c);
      if (editors::TcxCustomEditProperties* properties = FColumns->Items(c)->GetRepositoryItemProperties()) {
        cell.Alignment = properties->Alignment()->Horz();
        cell.EditViewInfo = CalcCellEditViewInfo(cellViewData[size_t(c)].get(), r, c, cell);
      }
      row.Cells.push_back(std::move(cell));
    }
    ++FViewInfo.PartVisibleRowCount;
    const bool fits = row.Bounds.bottom <= rows.bottom;
    if (fits) {
      ++FViewInfo.VisibleRowCount;
      FViewInfo.VisibleRowsRect.bottom = row.Bounds.bottom;
    }
    FViewInfo.Rows.push_back(std::move(row));
    y += height;
    // Nothing below a cut-off row can be seen, so no more cells are laid out.
    if (!fits) break;
  }
  // When not even one row fits whole, the cut one counts as visible. Otherwise it could not pass
  // IsRowVisible.
  if (FViewInfo.VisibleRowCount == 0 && FViewInfo.PartVisibleRowCount > 0) FViewInfo.VisibleRowCount = 1;
}

// Prepares what an in-place editor would show in the cell, for drawRow to paint later. Returns
// null when the column has no view data or the row has no record; drawRow then draws the plain
// text. View data exists only for columns with properties, so those are not tested again.
std::shared_ptr<editors::TcxCustomEditViewInfo> TcxCustomLookupGrid::CalcCellEditViewInfo(
    editors::TcxCustomEditViewData* AViewData, int ARowIndex, int AColumnIndex, const TcxLookupGridCellViewInfo& ACell) {
  const data::TcxRowInfo info = FDataController->GetRowInfo(ARowIndex);
  if (!AViewData || info.RecordIndex < 0) return nullptr;
  // Asked again: columns sharing an item's properties each put their own
  // defaults provider in before their cells are laid out.
  editors::TcxCustomEditProperties* properties = FColumns->Items(AColumnIndex)->GetRepositoryItemProperties();
  // Selected cells in the selection colours, the others in the grid's.
  const ui::TColor color = ACell.Selected ? ui::clHighlight : Color();
  const ui::TColor textColor = ACell.Selected ? ui::clHighlightText : Font()->Color();
  // One style object serves the cells of all columns, so its colours must be set for this cell
  // before Calculate runs. They are written only when they differ, which spares needless style
  // changes.
  if (FEditStyle->GetColor() != color) FEditStyle->SetColor(color);
  if (FEditStyle->GetTextColor() != textColor) FEditStyle->SetTextColor(textColor);
  AViewData->Selected = ACell.Selected;
  AViewData->Enabled = Enabled();
  // Editors that work on text get the controller's display text, the others the stored value.
  // GetCellText makes the same choice, so both show the same content.
  const Variant value = properties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsText
                            ? Variant(FDataController->GetDisplayText(info.RecordIndex, AColumnIndex))
                            : FDataController->GetValue(info.RecordIndex, AColumnIndex);
  std::shared_ptr<editors::TcxCustomEditViewInfo> viewInfo(properties->CreateViewInfo());
  core::TcxCanvas* canvas = ActiveCanvas();
  canvas->Font()->Assign(Font());
  AViewData->EditValueToDrawValue(value, viewInfo.get());
  // The point outside the control and the absent mouse button keep the cell from being laid out as
  // hovered or pressed.
  AViewData->Calculate(canvas, ACell.ContentBounds, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone,
                       {}, viewInfo.get(), false);
  return viewInfo;
}

// Text of a cell for drawing without an editor. Empty when the row has no record; otherwise the
// controller's display text, or the editor's own formatting of the value when its settings work on
// values.
String TcxCustomLookupGrid::GetCellText(int ARowIndex, int AColumnIndex) {
  const data::TcxRowInfo info = FDataController->GetRowInfo(ARowIndex);
  if (info.RecordIndex < 0) return {};
  editors::TcxCustomEditProperties* properties = FColumns->Items(AColumnIndex)->GetRepositoryItemProperties();
  if (!properties || properties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsText)
    return FDataController->GetDisplayText(info.RecordIndex, AColumnIndex);
  return properties->GetDisplayText(FDataController->GetValue(info.RecordIndex, AColumnIndex), true, true);
}

// ---- painting ----------------------------------------------------------------------------

void TcxCustomLookupGrid::Paint() {
  core::TcxCanvas* canvas = cxCanvas();
  canvas->Font()->Assign(Font());
  for (int i = 0; i < int(FViewInfo.Columns.size()); ++i)
    if (FOptions->ShowHeader()) drawHeader(canvas, i);
  for (const TcxLookupGridRowViewInfo& row : FViewInfo.Rows) drawRow(canvas, row);
  // The empty area below the rows and right of the columns.
  const TRect client = ClientBounds();
  // With no rows the fill starts right below the header. When the last row reaches or passes the
  // bottom edge, nothing is left to fill.
  int bottom = FViewInfo.RowsRect.top;
  if (!FViewInfo.Rows.empty()) bottom = FViewInfo.Rows.back().Bounds.bottom;
  if (bottom < client.bottom) canvas->FillRect(TRect{client.left, bottom, client.right, client.bottom}, Color());
}

void TcxCustomLookupGrid::drawHeader(core::TcxCanvas* ACanvas, int AIndex) {
  const TcxLookupGridColumnViewInfo& info = FViewInfo.Columns[size_t(AIndex)];
  TcxLookupGridColumn* column = FColumns->Items(AIndex);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  lookandfeel::TcxNeighbors neighbors;
  // The neighbours tell the painter which sides adjoin another header, so the first has none on
  // the left and the last none on the right.
  if (AIndex > 0) neighbors += lookandfeel::TcxNeighbor::nLeft;
  if (AIndex < int(FViewInfo.Columns.size()) - 1) neighbors += lookandfeel::TcxNeighbor::nRight;
  painter->DrawHeader(ACanvas, info.Bounds, info.TextBounds, neighbors, painter->HeaderBorders(neighbors),
                      lookandfeel::TcxButtonState::cxbsNormal, column->HeaderAlignment(), core::TcxAlignmentVert::vaCenter,
                      false, true, column->Caption(), Font(), painter->DefaultHeaderTextColor(),
                      painter->DefaultHeaderColor());
  if (info.SortOrder != data::soNone)
    painter->DrawSortingMark(ACanvas, info.SortingMarkBounds, info.SortOrder == data::soAscending);
}

void TcxCustomLookupGrid::drawRow(core::TcxCanvas* ACanvas, const TcxLookupGridRowViewInfo& ARow) {
  const ui::TColor gridLineColor = LookAndFeelPainter()->DefaultGridLineColor();
  for (size_t c = 0; c < ARow.Cells.size(); ++c) {
    const TcxLookupGridCellViewInfo& cell = ARow.Cells[c];
    const ui::TColor background = cell.Selected ? ui::clHighlight : Color();
    const ui::TColor text = cell.Selected ? ui::clHighlightText : Font()->Color();
    // The background leaves out the strips of the lines, which are filled separately. The vertical
    // strip has the cell's full height and the horizontal one its full width, so the corner where
    // they meet is covered.
    TRect fill = cell.Bounds;
    if (cell.RightBorder) fill.right -= kGridLineWidth;
    if (cell.BottomBorder) fill.bottom -= kGridLineWidth;
    ACanvas->FillRect(fill, background);
    if (cell.RightBorder)
      ACanvas->FillRect(TRect{fill.right, cell.Bounds.top, cell.Bounds.right, cell.Bounds.bottom}, gridLineColor);
    if (cell.BottomBorder)
      ACanvas->FillRect(TRect{cell.Bounds.left, fill.bottom, cell.Bounds.right, cell.Bounds.bottom}, gridLineColor);
    if (cell.EditViewInfo) {
      cell.EditViewInfo->Paint(ACanvas);
      continue;
    }
    int align = core::cxAlignLeft;
    if (cell.Alignment == ui::TAlignment::taRightJustify) align = core::cxAlignRight;
    if (cell.Alignment == ui::TAlignment::taCenter) align = core::cxAlignHCenter;
    ACanvas->Font()->SetColor(text);
    // A clear brush keeps the text from painting a background of its own over the cell; it is set
    // back to solid for the drawing that follows.
    ACanvas->Brush()->SetStyle(ui::bsClear);
    ACanvas->DrawText(cell.Text, cell.ContentBounds, align | core::cxAlignVCenter | core::cxSingleLine, Enabled());
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  // The canvas font is shared, so a selected cell's text colour must not carry over to what is
  // drawn next.
  ACanvas->Font()->SetColor(Font()->Color());
}

// ---- rows and focus ----------------------------------------------------------------------

int TcxCustomLookupGrid::RowCount() const { return FDataController ? FDataController->GetRowCount() : 0; }

int TcxCustomLookupGrid::FocusedRowIndex() const { return FDataController ? FDataController->GetFocusedRowIndex() : -1; }

// Just asks the controller. Layout and event follow when it reports the change and UpdateControl
// calls FocusedRowChanged, so callers need no repaint of their own.
void TcxCustomLookupGrid::SetFocusedRowIndex(int Value) { FDataController->ChangeFocusedRowIndex(Value); }

void TcxCustomLookupGrid::SetFocusedColumnIndex(int Value) {
  // With no columns the upper bound is -1, and the outer max turns it into 0. The index may thus
  // name no column, which is why FocusedColumn tests it.
  Value = std::max(0, std::min(Value, FColumns->Count() - 1));
  if (Value == FFocusedColumnIndex) return;
  FFocusedColumnIndex = Value;
  LayoutChanged();
}

TcxLookupGridColumn* TcxCustomLookupGrid::FocusedColumn() const {
  return FFocusedColumnIndex >= 0 && FFocusedColumnIndex < FColumns->Count() ? FColumns->Items(FFocusedColumnIndex)
                                                                             : nullptr;
}

// Brings a wanted top row into the range that leaves the last page full. In grid mode the part
// beyond either end is passed to the controller as a scroll: with 20 rows, a page of 5 and a
// wanted top of 17, it scrolls by 2 and the top becomes 15. RowCount is read again afterwards
// because scrolling may change it. A list shorter than a page stays at 0.
void TcxCustomLookupGrid::CheckSetTopRowIndex(int& Value) {
  const int count = RowCount();
  const int page = std::max(1, FViewInfo.VisibleRowCount);
  if (FDataController->IsGridMode()) {
    if (Value < 0) {
      if (!FDataController->IsBOF()) FDataController->Scroll(Value);
      Value = 0;
    } else if (Value > count - page) {
      if (!FDataController->IsEOF()) FDataController->Scroll(Value - (count - page));
      Value = std::max(0, RowCount() - page);
    }
  }
  Value = std::max(0, std::min(Value, std::max(0, RowCount() - page)));
}

void TcxCustomLookupGrid::SetTopRowIndex(int Value) {
  CheckSetTopRowIndex(Value);
  // Compared after clamping, so scrolling against the end of the list causes no new layout.
  if (Value == FTopRowIndex) return;
  FTopRowIndex = Value;
  LayoutChanged();
}

bool TcxCustomLookupGrid::IsRowVisible(int ARowIndex) const {
  return ARowIndex >= FTopRowIndex && ARowIndex < FTopRowIndex + FViewInfo.VisibleRowCount;
}

// Scrolls as little as possible: a row above becomes the first, a row below the last whole one.
// With the top at 10 and 5 visible rows, row 16 sets the top to 16 - 5 + 1 = 12. An index outside
// the list is ignored.
void TcxCustomLookupGrid::MakeRowVisible(int ARowIndex) {
  if (ARowIndex < 0 || ARowIndex >= RowCount()) return;
  // Before the first layout the page size is unknown, and 1 would be used in its place.
  if (FViewInfo.VisibleRowCount == 0) Calculate();
  if (ARowIndex < FTopRowIndex) {
    SetTopRowIndex(ARowIndex);
  } else if (ARowIndex >= FTopRowIndex + std::max(1, FViewInfo.VisibleRowCount)) {
    SetTopRowIndex(ARowIndex - std::max(1, FViewInfo.VisibleRowCount) + 1);
  }
}

// P is in screen coordinates, and converting it needs a window handle; a list without one, or a
// hidden one, is over nothing.
bool TcxCustomLookupGrid::IsMouseOverList(const TPoint& P) {
  if (!HandleAllocated() || !Visible()) return false;
  const TPoint p = ScreenToClient(P);
  const TRect r = ClientRect();
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Focus and selection are separate in the controller, and this makes the selection follow. The
// argument is false when no row has the focus.
void TcxCustomLookupGrid::SyncSelected() {
  if (FDataController) FDataController->SyncSelected(FocusedRowIndex() != -1);
}

void TcxCustomLookupGrid::FocusNextRow(bool AGoForward) {
  const int count = RowCount();
  if (count == 0) return;
  int row = FocusedRowIndex();
  if (FDataController->IsGridMode()) {
    // On the last loaded row of a grid mode list, the controller scrolls by one and the index is
    // set one back, so the common step below lands on the last row again. With 20 rows: 19 becomes
    // 18, then 19. The branch for the first row mirrors it with 1, then 0.
    if (AGoForward && row == count - 1 && !FDataController->IsEOF()) {
      FDataController->Scroll(1);
      row = std::min(row, RowCount() - 1) - 1;
    } else if (!AGoForward && row == 0 && !FDataController->IsBOF()) {
      FDataController->Scroll(-1);
      row = 1;
    }
  }
  // Without a focused row either direction starts at row 0.
  row = row < 0 ? 0 : row + (AGoForward ? 1 : -1);
  row = std::max(0, std::min(row, RowCount() - 1));
  SetFocusedRowIndex(row);
  SyncSelected();
  MakeFocusedRowVisible();
}

// Moves by the number of wholly visible rows and stops at the ends: from row 3 with a page of 5 to
// row 8, or to row 6 in a list of seven. A missing focus counts as row 0.
void TcxCustomLookupGrid::FocusNextPage(bool AGoForward) {
  const int count = RowCount();
  if (count == 0) return;
  const int page = std::max(1, FViewInfo.VisibleRowCount);
  int row = FocusedRowIndex();
  if (row < 0) row = 0;
  row = AGoForward ? row + page : row - page;
  row = std::max(0, std::min(row, count - 1));
  SetFocusedRowIndex(row);
  SyncSelected();
  MakeFocusedRowVisible();
}

// ---- the update protocol -----------------------------------------------------------------

void TcxCustomLookupGrid::UpdateControl(data::TcxUpdateControlInfo* AInfo) {
  // The class of the info object tells what changed, and the first match decides. Other kinds are
  // ignored.
  if (dynamic_cast<data::TcxDataChangedInfo*>(AInfo)) {
    DataChanged();
  } else if (dynamic_cast<data::TcxLayoutChangedInfo*>(AInfo)) {
    DataLayoutChanged();
  } else if (auto* focused = dynamic_cast<data::TcxFocusedRowChangedInfo*>(AInfo)) {
    FocusedRowChanged(focused->PrevFocusedRowIndex(), focused->FocusedRowIndex());
  } else if (dynamic_cast<data::TcxSelectionChangedInfo*>(AInfo)) {
    SelectionChanged();
  }
}

void TcxCustomLookupGrid::DataChanged() { Change(TChange::ctData); }

void TcxCustomLookupGrid::DataLayoutChanged() { Change(TChange::ctLayout); }

// The layout is requested before listeners hear of the change. Under a lock the layout waits for
// EndUpdate, but the event fires at once, so a handler must not count on FViewInfo being current.
void TcxCustomLookupGrid::FocusedRowChanged(int, int) {
  Change(TChange::ctLayout);
  DoFocusedRowChanged();
}

void TcxCustomLookupGrid::SelectionChanged() { Change(TChange::ctLayout); }

void TcxCustomLookupGrid::DoClick() {
  if (OnClick) OnClick(this);
}

void TcxCustomLookupGrid::DoCloseUp(bool AAccept) {
  if (OnCloseUp) OnCloseUp(this, AAccept);
}

void TcxCustomLookupGrid::DoFocusedRowChanged() {
  if (OnFocusedRowChanged) OnFocusedRowChanged(this);
}

// ---- input -------------------------------------------------------------------------------

void TcxCustomLookupGrid::DoHeaderClick(int AColumnIndex, ui::TShiftState AShift) {
  // A plain click makes the column the sole sorted one, Shift keeps the orders of the others, and
  // Ctrl removes this column's order. Ascending turns to descending; descending or unsorted turns
  // to ascending.
  if (!FOptions->ColumnSorting() || AColumnIndex < 0 || AColumnIndex >= FColumns->Count()) return;
  TcxLookupGridColumn* column = FColumns->Items(AColumnIndex);
  if (!column->Sorting()) return;
  BeginUpdate();
  {
    // Ends the update even if sorting throws; a lock left behind would stop all later layouts.
    rtl::ScopeExit done([&] { EndUpdate(); });
    if (AShift.contains(ui::ssCtrl)) {
      column->SetSortOrder(data::soNone);
    } else {
      const data::TdxSortOrder order = column->SortOrder();
      if (!AShift.contains(ui::ssShift))
        for (int i = 0; i < FColumns->Count(); ++i)
          if (i != AColumnIndex) FColumns->Items(i)->SetSortOrder(data::soNone);
      column->SetSortOrder(order == data::soAscending ? data::soDescending : data::soAscending);
    }
  }
  // Sorting can move the focused row away. This runs after the inner block has ended the update,
  // when the layout is current again.
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::DoCellClick(int AColumnIndex, int ARowIndex) {
  SetFocusedRowIndex(ARowIndex);
  SetFocusedColumnIndex(AColumnIndex);
  SyncSelected();
}

// Rows cut off at the bottom can be hit too. Right and bottom edges are excluded, so a point on a
// shared edge belongs to one row.
int TcxCustomLookupGrid::GetRowIndexAt(int X, int Y) const {
  for (const TcxLookupGridRowViewInfo& row : FViewInfo.Rows)
    if (X >= row.Bounds.left && X < row.Bounds.right && Y >= row.Bounds.top && Y < row.Bounds.bottom)
      return row.RowIndex;
  return -1;
}

int TcxCustomLookupGrid::GetHeaderColumnIndexAt(int X, int Y) const {
  if (!FOptions->ShowHeader()) return -1;
  for (size_t i = 0; i < FViewInfo.Columns.size(); ++i) {
    const TRect& r = FViewInfo.Columns[i].Bounds;
    if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return int(i);
  }
  return -1;
}

void TcxCustomLookupGrid::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  switch (Key) {
    // Enter accepts only with a focused row; otherwise the list is asked to close without a
    // choice.
    case win::VK_RETURN: DoCloseUp(FocusedRowIndex() != -1); break;
    case win::VK_PRIOR: FocusNextPage(false); break;
    case win::VK_NEXT: FocusNextPage(true); break;
    case win::VK_HOME:
      // Home and End go to the first or last row when whole rows are selected or Ctrl is held.
      // Otherwise they move between the columns of the focused row.
      if (Shift.contains(ui::ssCtrl) || FOptions->RowSelect()) {
        if (RowCount() > 0) {
          SetFocusedRowIndex(0);
          SyncSelected();
          MakeFocusedRowVisible();
        }
      } else {
        SetFocusedColumnIndex(0);
      }
      break;
    case win::VK_END:
      if (Shift.contains(ui::ssCtrl) || FOptions->RowSelect()) {
        if (RowCount() > 0) {
          SetFocusedRowIndex(RowCount() - 1);
          SyncSelected();
          MakeFocusedRowVisible();
        }
      } else {
        SetFocusedColumnIndex(FColumns->Count() - 1);
      }
      break;
    // Stepping past the first or last column is harmless, as the setter clamps the index.
    case win::VK_LEFT: SetFocusedColumnIndex(FFocusedColumnIndex - 1); break;
    case win::VK_RIGHT: SetFocusedColumnIndex(FFocusedColumnIndex + 1); break;
    case win::VK_UP: FocusNextRow(false); break;
    case win::VK_DOWN: FocusNextRow(true); break;
    default: break;
  }
}

void TcxCustomLookupGrid::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != ui::TMouseButton::mbLeft) return;
  // The header is tested first, and a press there sorts and ends here. FMousePressed stays unset,
  // so releasing the button does not pick a row.
  const int header = GetHeaderColumnIndexAt(X, Y);
  if (header != -1) {
    DoHeaderClick(header, Shift);
    return;
  }
  const int row = GetRowIndexAt(X, Y);
  if (row == -1) return;
  int column = 0;
  for (size_t i = 0; i < FViewInfo.Columns.size(); ++i)
    if (X >= FViewInfo.Columns[i].Bounds.left && X < FViewInfo.Columns[i].Bounds.right) column = int(i);
  DoCellClick(column, row);
  FMousePressed = true;
}

void TcxCustomLookupGrid::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  // Compared in screen coordinates because Windows also sends mouse moves when a window appears or
  // shifts under a resting pointer. Such a message must not move the focus.
  const TPoint screen = HandleAllocated() ? ClientToScreen(TPoint{X, Y}) : TPoint{X, Y};
  if (screen.x == FPrevMousePos.x && screen.y == FPrevMousePos.y) return;
  FPrevMousePos = screen;
  // A lock set from outside swallows one real move and then clears itself.
  if (FPopupMouseMoveLocked) {
    FPopupMouseMoveLocked = false;
    return;
  }
  const bool captured = HandleAllocated() && win::GetCapture() == Handle();
  if (!captured && !IsHotTrack() && !FMousePressed) return;
  // Dragging above the rows or below the last whole one starts timed scrolling in place of
  // following the pointer. A cut-off row at the bottom lies in that zone, so dragging onto it
  // scrolls.
  if (FMousePressed && (Y < FViewInfo.RowsRect.top || Y >= FViewInfo.VisibleRowsRect.bottom)) {
    SetScrollMode(Y < FViewInfo.RowsRect.top ? TcxLookupGridScrollMode::smUp : TcxLookupGridScrollMode::smDown);
    return;
  }
  SetScrollMode(TcxLookupGridScrollMode::smNone);
  const int row = GetRowIndexAt(X, Y);
  // Unchanged rows are skipped, which avoids a full layout for each small move within a row.
  if (row != -1 && row != FocusedRowIndex()) {
    SetFocusedRowIndex(row);
    SyncSelected();
  }
}

void TcxCustomLookupGrid::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
  SetScrollMode(TcxLookupGridScrollMode::smNone);
  // A release counts as a pick only if the press began on a row. The flag is cleared before the
  // handlers run, since afterwards the grid may be gone.
  if (!FMousePressed) return;
  FMousePressed = false;
  const bool overCell = GetRowIndexAt(X, Y) != -1;
  // The row picked by the click may free the editor this list drops down
  // from, and the list with it.
  ui::TControlWatch watch(this);
  DoClick();
  // Releasing the button outside the rows still closes the list, but without accepting the row.
  if (watch.Alive()) DoCloseUp(overCell);
}

bool TcxCustomLookupGrid::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  if (WheelDelta == 0) return false;
  // Windows reports 120 per wheel notch, and each notch moves three rows: -240 goes 6 rows down.
  // Smaller deltas from fine wheels still move 3. The focus stays where it is.
  const int lines = std::max(1, std::abs(WheelDelta) / 120) * 3;
  SetTopRowIndex(FTopRowIndex + (WheelDelta > 0 ? -lines : lines));
  return true;
}

void TcxCustomLookupGrid::SetScrollMode(TcxLookupGridScrollMode Value) {
  // Repeated moves in the same zone return here; restarting the timer on each would delay its next
  // tick as long as the pointer keeps moving.
  if (Value == FScrollMode) return;
  FScrollTimer->SetEnabled(false);
  FScrollMode = Value;
  if (Value != TcxLookupGridScrollMode::smNone) FScrollTimer->SetEnabled(true);
}

void TcxCustomLookupGrid::scrollTimer(rtl::TObject*) {
  if (FScrollMode == TcxLookupGridScrollMode::smNone || RowCount() == 0) return;
  // Each tick focuses the row just outside the view and scrolls it in. With the top at 10 and 5
  // visible rows, row 15 gets the focus and the top becomes 11. At the ends the index is clamped
  // and the view stands still.
  int row = FScrollMode == TcxLookupGridScrollMode::smUp ? FTopRowIndex - 1
                                                          : FTopRowIndex + std::max(1, FViewInfo.VisibleRowCount);
  row = std::max(0, std::min(row, RowCount() - 1));
  SetFocusedRowIndex(row);
  SyncSelected();
  MakeRowVisible(row);
}

// ---- scroll bar --------------------------------------------------------------------------

void TcxCustomLookupGrid::InitScrollBarsParameters() {
  const int count = RowCount();
  const int page = std::max(1, FViewInfo.VisibleRowCount);
  // The range ends at count - 1 and the thumb is one page long, so the furthest position is count
  // - page, the same limit CheckSetTopRowIndex applies: 15 for 20 rows and a page of 5.
  SetScrollBarInfo(core::TScrollBarKind::sbVertical, 0, std::max(0, count - 1), 1, page, FTopRowIndex, true, true);
}

void TcxCustomLookupGrid::Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind != core::TScrollBarKind::sbVertical) return;
  switch (AScrollCode) {
    // At the top this asks for row -1, which in grid mode makes CheckSetTopRowIndex scroll the
    // controller back.
    case ui::scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
    case ui::scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
    case ui::scPageUp: SetTopRowIndex(FTopRowIndex - std::max(1, FViewInfo.VisibleRowCount)); break;
    case ui::scPageDown: SetTopRowIndex(FTopRowIndex + std::max(1, FViewInfo.VisibleRowCount)); break;
    case ui::scTrack:
    case ui::scPosition: SetTopRowIndex(AScrollPos); break;
    default: break;
  }
  // Hands back the row really reached after clamping, so the thumb matches the view.
  AScrollPos = FTopRowIndex;
}

}  // namespace editors_ext
