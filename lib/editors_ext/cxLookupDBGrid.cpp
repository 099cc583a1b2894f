/*
 * Joins the columns of a lookup grid to dataset fields through the data controller. The grid's
 * three factory methods supply the column, options and controller classes that the static casts
 * here depend on. A column and its controller item share one index, and names, fields and display
 * texts are all reached through it; until that item exists the column answers from its own stored
 * name. Vertical scrolling has two paths: by dataset record number when the controller is in grid
 * mode over a sequenced dataset, otherwise the base grid's own handling.
 */
#include "lib/editors_ext/cxLookupDBGrid.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace editors_ext {

namespace {
// Bounds the cost of measuring a column: with record 250 of 1000 focused, only records 150 to 350
// are measured.
constexpr int kDefaultWidthRecords = 100;
}

// ---- columns -----------------------------------------------------------------------------

TcxLookupDBGridColumn::TcxLookupDBGridColumn(rtl::TCollection* ACollection) : TcxLookupGridColumn(ACollection) {}

TcxLookupDBGridColumn::~TcxLookupDBGridColumn() = default;

// The cast is unchecked, so this column class must live only in a TcxCustomLookupDBGrid; callers
// still test for null because a column may have no grid.
TcxCustomLookupDBGrid* TcxLookupDBGridColumn::DBGrid() const { return static_cast<TcxCustomLookupDBGrid*>(Grid()); }

void TcxLookupDBGridColumn::Assign(rtl::TPersistent* Source) {
  // A source of another column class has no field name to give, so the present one stays and only
  // the base properties are copied.
  if (auto* source = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(source->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

void TcxLookupDBGridColumn::Published(rtl::PropTable<TcxLookupDBGridColumn>& p) {
  using C = TcxLookupDBGridColumn;
  p.Str("FieldName", &C::FieldName, &C::SetFieldName);
}

void TcxLookupDBGridOptions::Published(rtl::PropTable<TcxLookupDBGridOptions>& p) {
  using O = TcxLookupDBGridOptions;
  p.Bool("SyncMode", &O::SyncMode, &O::SetSyncMode).Default(false);
}

String TcxLookupDBGridColumn::FieldName() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // The controller's item is the authority on the name once it exists. A column with no grid, or
  // with an index the controller does not have yet, reports the stored name instead.
  if (!grid || Index() < 0 || Index() >= grid->DataController()->GetItemCount()) return FPendingFieldName;
  return grid->DataController()->GetItemFieldName(Index());
}

void TcxLookupDBGridColumn::SetFieldName(const String& Value) {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // Stored even when the controller takes the name too, so FieldName still has an answer if the
  // controller has no item at this index.
  FPendingFieldName = Value;
  if (grid && Index() >= 0 && Index() < grid->DataController()->GetItemCount())
    grid->DataController()->ChangeFieldName(Index(), Value);
  Changed(false);
}

db::TField* TcxLookupDBGridColumn::Field() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  if (!grid || Index() < 0 || Index() >= grid->DataController()->GetItemCount()) return nullptr;
  return grid->DataController()->GetItemField(Index());
}

// A field's registered editor wins, but a field of a kind without one falls through to the
// column's own mask item, just as a missing field does.
editors::TcxEditRepositoryItem* TcxLookupDBGridColumn::DefaultRepositoryItem() {
  if (db::TField* field = Field())
    if (editors::TcxEditRepositoryItem* item = GetDefaultEditDBRepositoryItems()->GetItemByField(field)) return item;
  // Made on first need and then kept, so repeated calls hand out the same item, owned by the
  // column.
  if (!FDefaultItem) FDefaultItem.reset(rtl::Create<editors::TcxEditRepositoryMaskItem>(nullptr));
  return FDefaultItem.get();
}

std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider> TcxLookupDBGridColumn::CreateDefaultValuesProvider() {
  return std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider>(
      rtl::Create<TcxCustomDBEditDefaultValuesProvider>(nullptr));
}

void TcxLookupDBGridColumn::InitDefaultValuesProvider(editors::TcxCustomEditDefaultValuesProvider* AProvider) {
  auto* provider = static_cast<TcxCustomDBEditDefaultValuesProvider*>(AProvider);
  TcxCustomLookupDBGrid* grid = DBGrid();
  db::TDataSource* source = grid ? grid->DataSource() : nullptr;
  // Both setters are called only on a real difference, which lets this run repeatedly without
  // resetting the provider.
  if (provider->DataSource() != source) provider->SetDataSource(source);
  db::TField* field = Field();
  if (provider->Field() != field) provider->SetField(field);
}

String TcxLookupDBGridColumn::DefaultCaption() const {
  if (db::TField* field = Field()) {
    const String name = field->DisplayName();
    // A field with an empty display name is captioned by its field name; without a field the
    // column's stored or controller name serves, so an unbound column can still be told apart.
    return name.empty() ? field->FieldName() : name;
  }
  return FieldName();
}

int TcxLookupDBGridColumn::DefaultWidth() {
  db::TField* field = Field();
  TcxCustomLookupDBGrid* grid = DBGrid();
  if (!field || !grid) return TcxLookupGridColumn::DefaultWidth();
  core::TcxCanvas* canvas = grid->ActiveCanvas();
  // The canvas is shared with the grid's drawing, so the grid's font has to be set before any text
  // is measured.
  canvas->Font()->Assign(grid->Font());
  data::TcxCustomDataController* controller = grid->DataController();
  const int count = controller->GetRecordCount();
  // With no focused record the index is negative, and measuring then starts from record 0.
  const int focused = std::max(0, controller->GetFocusedRecordIndex());
  int width = canvas->TextWidth(u"0") * field->DisplayWidth();
  const int first = std::max(0, focused - kDefaultWidthRecords);
  // With 50 records and record 0 focused the range is 0 to 49. With no records the upper bound is
  // -1 and the loop does not run, leaving the width based on the field's display width.
  const int last = std::min(count - 1, focused + kDefaultWidthRecords);
  for (int r = first; r <= last; ++r)
    width = std::max(width, canvas->TextWidth(controller->GetDisplayText(r, Index())));
  width += 4;
  if (grid->Options()->ShowHeader())
    width = std::max(width, grid->LookAndFeelPainter()->HeaderWidth(canvas, core::cxBordersAll, Caption(),
                                                                    grid->Font()));
  // The column's minimum is applied last, so neither short texts nor a short header can go below
  // it.
  return std::max(width, MinWidth());
}

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const String& AFieldName) const {
  // Both sides are upper-cased. An empty name matches the first column whose own field name is
  // empty.
  const String wanted = rtl::AnsiUpperCase(AFieldName);
  for (int i = 0; i < Count(); ++i)
    if (rtl::AnsiUpperCase(Items(i)->FieldName()) == wanted) return Items(i);
  return nullptr;
}

// ---- data controller and options ---------------------------------------------------------

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TcxCustomLookupDBGrid* AGrid)
    : data::TcxDBDataController(AGrid), FGrid(AGrid) {
  // Turned off here to agree with the default of false declared for the SyncMode option.
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetSyncInsert(false);
}

// Item indexes are column indexes; the column methods that pass Index() to the controller rely on
// this.
rtl::TObject* TcxLookupGridDBDataController::GetItem(int Index) const { return FGrid->Columns()->Items(Index); }

void TcxLookupGridDBDataController::UpdateScrollBars() { FGrid->UpdateScrollBars(); }

void TcxLookupDBGridOptions::Assign(rtl::TPersistent* Source) {
  // Holds the grid's updates until both the base options and SyncMode have been copied.
  Grid()->BeginUpdate();
  TcxLookupGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<TcxLookupDBGridOptions*>(Source)) SetSyncMode(source->SyncMode());
  Grid()->EndUpdate();
}

bool TcxLookupDBGridOptions::SyncMode() const {
  // The options object keeps no copy: the flag lives in the controller's data mode object, so
  // reading it needs an existing controller.
  return static_cast<TcxCustomLookupDBGrid*>(Grid())->DataController()->DataModeController()->SyncMode();
}

void TcxLookupDBGridOptions::SetSyncMode(bool Value) {
  if (Value == SyncMode()) return;
  static_cast<TcxCustomLookupDBGrid*>(Grid())->DataController()->DataModeController()->SetSyncMode(Value);
  Changed();
}

// ---- the grid ----------------------------------------------------------------------------

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupDBGrid::CreateColumns() {
  return std::make_unique<TcxLookupDBGridColumns>(this, TcxLookupDBGridColumn::classInfo());
}

std::unique_ptr<TcxLookupGridOptions> TcxCustomLookupDBGrid::CreateOptions() {
  return std::make_unique<TcxLookupDBGridOptions>(this);
}

std::unique_ptr<data::TcxCustomDataController> TcxCustomLookupDBGrid::CreateDataController() {
  return std::unique_ptr<data::TcxCustomDataController>(rtl::Create<TcxLookupGridDBDataController>(this));
}

void TcxCustomLookupDBGrid::CreateColumnsByFieldNames(const String& AFieldNames) {
  // Groups the clearing and the additions into one update of the collection. The old columns are
  // dropped first, so "ID;Name" always leaves exactly two columns.
  rtl::UpdateScope done(*Columns());
  Columns()->Clear();
  for (const String& name : data::GetFieldNames(AFieldNames)) Columns()->Add()->SetFieldName(name);
}

bool TcxCustomLookupDBGrid::IsRecNoScrolling() const {
  data::TcxDBDataController* controller = DataController();
  // The dataset is tested before the sequencing query, so a grid without one falls back to row
  // scrolling.
  return controller->IsGridMode() && controller->DataSet() && controller->IsSequenced();
}

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!IsRecNoScrolling()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  data::TcxDBDataController* controller = DataController();
  // A page of at least 1 keeps the range below valid when no row is visible.
  const int page = std::max(1, ViewInfo().VisibleRowCount);
  // Positions count from 0 while RecNo counts from 1. A scroll bar's last reachable position is
  // its maximum less the page plus 1: for 100 records and a page of 10 the maximum is 108 and the
  // last position 99, which is record 100.
  SetScrollBarInfo(core::TScrollBarKind::sbVertical, 0, controller->DataSetRecordCount() + page - 2, 1, page,
                   controller->RecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode,
                                   int& AScrollPos) {
  if (!IsRecNoScrolling() || AScrollBarKind != core::TScrollBarKind::sbVertical) {
    TcxCustomLookupGrid::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  data::TcxDBDataController* controller = DataController();
  switch (AScrollCode) {
    case ui::scLineUp: FocusNextRow(false); break;
    case ui::scLineDown: FocusNextRow(true); break;
    case ui::scPageUp: FocusNextPage(false); break;
    case ui::scPageDown: FocusNextPage(true); break;
    case ui::scTrack:
    // The inverse of the offset used for the scroll bar: position 0 is record 1.
    case ui::scPosition: controller->SetRecNo(AScrollPos + 1); break;
    default: break;
  }
  // Reports where the dataset really landed, which may differ from the requested position, so the
  // thumb follows the record.
  AScrollPos = controller->RecNo() - 1;
}

}  // namespace editors_ext
