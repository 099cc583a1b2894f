// The "Data" property of a grid view's data controller from outside bytes.
// The first byte picks the path: the property's own bytes (a 32-bit length
// and the records' stream) or a whole component stream read into a view.
// Either the read fails with a read or format error and the records are
// as they were, or it succeeds and the view shows what it read: every
// record's display texts, records made on demand, a store and a reload
// that give the same bytes. A view's stream may carry the old filtering
// properties (an unknown identifier is a read error). The view the data
// property or a component stream is read into is kept while it is as a
// fresh one (see readInto); the view the records are reloaded into is kept between inputs while its columns fit,
// emptied after each.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_table_view.h"
#include "fuzz/plain_schedule.h"

namespace {

void prepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    ui::Application->Initialize();
    // A view's stream carries its items.
    rtl::RegisterClasses({&grid_test::TableItem::classInfo(), &grid_test::StreamedTableView::classInfo()});
    return true;
  }();
  (void)ready;
}

std::string records(grid::TcxGridDataController* AData) {
  rtl::TMemoryStream s;
  AData->SaveToStream(&s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// The one record to keep, into a view without records.
void setRecords(grid_test::StreamedTableView* AView) {
  grid::TcxGridDataController* data = AView->GridData();
  data->SetRecordCount(1);
  data->SetValue(0, 0, rtl::Variant(u"keep"));
  data->SetValue(0, 1, rtl::Variant(7));
}

// Four value types and one record to keep, in one update of the data
// controller (each item and value else updates its records on its own).
void setUp(grid_test::StreamedTableView* AView) {
  const data::TcxValueTypeClass types[] = {data::TcxStringValueType::Instance(), data::TcxIntegerValueType::Instance(),
                                           data::TcxFloatValueType::Instance(),
                                           data::TcxDateTimeValueType::Instance()};
  AView->GridData()->BeginUpdate();
  for (data::TcxValueTypeClass type : types) AView->CreateItem()->DataBinding()->SetValueTypeClass(type);
  setRecords(AView);
  AView->GridData()->EndUpdate();
}

// What a view fresh from setUp shows: its records' bytes, focused record,
// selection and rows.
struct Shown {
  std::string records;
  int focused = 0;
  int selected = 0;
  int rows = 0;
  bool operator==(const Shown&) const = default;
};

Shown shown(grid_test::StreamedTableView* AView) {
  grid::TcxGridDataController* data = AView->GridData();
  return {records(data), data->GetFocusedRecordIndex(), data->GetSelectedCount(), AView->ViewData()->RecordCount()};
}

// What a view fresh from setUp shows.
struct Fresh {
  Shown shown;
};

const Fresh& fresh() {
  static const Fresh made = [] {
    auto* view = rtl::Create<grid_test::StreamedTableView>(nullptr);
    setUp(view);
    Fresh f{shown(view)};
    view->Free();
    return f;
  }();
  return made;
}

// The view the data property is read into, made once. Reading the data
// property changes only the view's records (and with them the focus, the
// selection and the rows): after every input the view gets back the one
// record setUp gave it, through the same calls, and must then show what a
// fresh view shows. A component stream may change anything of its view,
// and leave what no store shows (records waiting for a load that a failed
// read never ran), so it reads into a view of its own, made per input.
grid_test::StreamedTableView* keptView = nullptr;

grid_test::StreamedTableView* readInto() {
  if (!keptView) {
    keptView = rtl::Create<grid_test::StreamedTableView>(nullptr);
    setUp(keptView);
    keptView->changeKinds.clear();
  }
  return keptView;
}

void endInput(grid_test::StreamedTableView* AView) {
  AView->GridData()->BeginUpdate();
  AView->GridData()->SetRecordCount(0);
  setRecords(AView);
  AView->GridData()->EndUpdate();
  AView->changeKinds.clear();
  if (!(shown(AView) == fresh().shown)) std::abort();
}

void use(grid_test::StreamedTableView* AView) {
  // Old filtering properties land clamped in the filter box and the drop-down.
  if (AView->Filtering()->ItemPopup()->DropDownWidth() < 0 ||
      AView->Filtering()->ItemPopup()->MaxDropDownItemCount() < 0 ||
      AView->FilterBox()->MRUItemsListDropDownCount() < 0)
    std::abort();
  grid::TcxGridDataController* data = AView->GridData();
  const int count = data->GetRecordCount();
  for (int r = 0; r < count && r < 256; ++r)
    for (int i = 0; i < AView->ItemCount(); ++i) (void)data->GetDisplayText(r, i);
  grid::TcxCustomGridTableViewData* viewData = AView->ViewData();
  if (viewData->RecordCount() != data->GetRowCount()) std::abort();
  for (int r = 0; r < viewData->RecordCount() && r < 64; ++r)
    if (viewData->GetRecord(r)->Index() != r) std::abort();
}

// The view a read's records are reloaded into, with the columns of a view
// made by setUp, made once: making and freeing a view took more of an
// input than the reading. It ends each input without records, as it was
// made; a view whose columns differ (a component stream brings its own)
// gets a copy of its own.
grid_test::StreamedTableView* keptCopy() {
  static grid_test::StreamedTableView* copy = [] {
    auto* view = rtl::Create<grid_test::StreamedTableView>(nullptr);
    setUp(view);
    view->GridData()->SetRecordCount(0);
    return view;
  }();
  return copy;
}

bool sameColumns(grid_test::StreamedTableView* A, grid_test::StreamedTableView* B) {
  if (A->ItemCount() != B->ItemCount()) return false;
  for (int i = 0; i < A->ItemCount(); ++i)
    if (A->Items(i)->DataBinding()->ValueTypeClass() != B->Items(i)->DataBinding()->ValueTypeClass()) return false;
  return true;
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  prepare();
  if (size == 0) return 0;
  const bool property = bytes[0] % 2 == 0;
  grid_test::StreamedTableView* view = property ? readInto() : rtl::Create<grid_test::StreamedTableView>(nullptr);
  if (!property) setUp(view);
  const std::string& before = fresh().shown.records;
  bool failed = false;
  try {
    rtl::TBytesStream in(rtl::TBytes(bytes + 1, bytes + size));
    if (property) {
      view->GridData()->ReadData(&in);
    } else {
      rtl::TReader reader(&in);
      reader.ReadComponent(view);
    }
  } catch (const rtl::EReadError&) {
    failed = true;
  } catch (const data::EcxInvalidDataControllerOperation&) {
    failed = true;
  } catch (const rtl::EComponentError&) {
    // A streamed child with a name that is no identifier.
    failed = true;
  } catch (const rtl::EFilerError& e) {
    if (std::getenv("GRID_FUZZ_DEBUG")) std::fprintf(stderr, "%s\n", rtl::StringToUtf8(e.Message()).c_str());
    failed = true;
  }
  if (failed && property && records(view->GridData()) != before) std::abort();
  // Outside a form's loading nothing waits for a later step.
  if (property && view->GridData()->HasLoadedData()) std::abort();
  use(view);
  // What was read stores and reloads to the same bytes.
  const std::string once = records(view->GridData());
  rtl::TMemoryStream framed;
  view->GridData()->WriteData(&framed);
  framed.SetPosition(0);
  // A view with the same columns.
  grid_test::StreamedTableView* copy = keptCopy();
  const bool kept = sameColumns(view, copy);
  if (!kept) {
    copy = rtl::Create<grid_test::StreamedTableView>(nullptr);
    for (int i = 0; i < view->ItemCount(); ++i)
      copy->CreateItem()->DataBinding()->SetValueTypeClass(view->Items(i)->DataBinding()->ValueTypeClass());
  }
  copy->GridData()->ReadData(&framed);
  if (records(copy->GridData()) != once) std::abort();
  if (kept) {
    copy->GridData()->SetRecordCount(0);
    copy->changeKinds.clear();
    static const bool registered = std::atexit([] { keptCopy()->Free(); }) == 0;
    (void)registered;
  } else {
    copy->Free();
  }
  if (property)
    endInput(view);
  else
    view->Free();
  static const bool registered = std::atexit([] {
    if (keptView) keptView->Free();
  }) == 0;
  (void)registered;
  return 0;
}
