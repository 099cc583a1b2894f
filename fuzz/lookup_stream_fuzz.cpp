// Form streams of a lookup combo box's settings: key and list field names,
// list columns (by field name, with widths, sort orders and captions), list
// options and the combo box's own settings, read into an editor whose list
// source is a small memory dataset. Read errors are expected. Whatever was
// read must hold together: the display column lies among the columns, the
// drop-down grid lays its rows and cells out, and the key of every record
// gives a text or a clean refusal. The editor's settings object is kept
// between inputs while it stores what a fresh one stores (see readInto).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/value_editors_fuzz_support.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "platform/win/headless.h"
#include "fuzz/plain_schedule.h"

namespace {

using editors_ext::TcxLookupComboBoxProperties;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

// A component holding one properties object, as an editor does.
class LookupFuzzerHost : public rtl::TComponent {
  RTL_CLASS(LookupFuzzerHost, rtl::TComponent)

 public:
  explicit LookupFuzzerHost(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner), FProperties(rtl::Create<TcxLookupComboBoxProperties>(this)) {}
  ~LookupFuzzerHost() override { FProperties->Free(); }
  TcxLookupComboBoxProperties* Properties() const { return FProperties; }
  void SetProperties(TcxLookupComboBoxProperties* Value) { FProperties->Assign(Value); }
  static void Published(rtl::PropTable<LookupFuzzerHost>& p) {
    p.Object("Properties", &LookupFuzzerHost::Properties, &LookupFuzzerHost::SetProperties);
  }

 private:
  TcxLookupComboBoxProperties* FProperties;
};

// The list: ID and NAME of three fuel products, accents included.
struct ListData {
  ListData() {
    ds.FieldDefs()->Add(u"ID", db::ftInteger);
    ds.FieldDefs()->Add(u"NAME", db::ftString, 20);
    ds.CreateDataSet();
    ds.AppendRecord({rtl::Variant(1), rtl::Variant(rtl::String(u"Gasolina"))});
    ds.AppendRecord({rtl::Variant(2), rtl::Variant(rtl::String(u"Etanol hidratado"))});
    ds.AppendRecord({rtl::Variant(3), rtl::Variant(rtl::String(u"Óleo diesel S10"))});
    ds.First();
    source.SetDataSet(&ds);
  }
  db::TCustomMemDataSet ds{nullptr};
  db::TDataSource source{nullptr};
};

void start() {
  static const bool started = [] {
    valuefuzz::StartValueEditorUnits();
    rtl::RegisterClass(LookupFuzzerHost::classInfo());
    return true;
  }();
  (void)started;
}

void checkRead(TcxLookupComboBoxProperties* p) {
  const int columns = p->ListColumns()->Count();
  require(p->ListFieldIndex() >= 0 && p->ListFieldIndex() <= (columns > 0 ? columns - 1 : 0));
  require(p->GetLookupGridVisualAreaPreferredWidth() >= 0);
  editors_ext::TcxCustomLookupDBGrid* grid = p->Grid();
  grid->SetBounds(0, 0, 160, 120);
  grid->LayoutChanged();
  require(int(grid->ViewInfo().Rows.size()) <= grid->RowCount());
  for (const editors_ext::TcxLookupGridRowViewInfo& row : grid->ViewInfo().Rows)
    require(int(row.Cells.size()) == columns);
  for (int key = 1; key <= 3; ++key) {
    try {
      (void)p->GetDisplayLookupText(rtl::Variant(key));
    } catch (const rtl::Exception&) {
      // Key fields the list lacks are refused.
    }
  }
}

std::string stored(LookupFuzzerHost* AHost) {
  rtl::TMemoryStream s;
  {
    rtl::TWriter writer(&s);
    writer.WriteRootComponent(AHost);
  }
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

ListData* list() {
  static ListData* made = new ListData;
  return made;
}

LookupFuzzerHost* makeHost() {
  LookupFuzzerHost* host = rtl::Create<LookupFuzzerHost>(nullptr);
  host->Properties()->SetListSource(&list()->source);
  return host;
}

void freeHost(LookupFuzzerHost* AHost) {
  AHost->Properties()->SetListSource(nullptr);
  AHost->Free();
}

// What a fresh settings object stores.
const std::string& freshStored() {
  static const std::string bytes = [] {
    LookupFuzzerHost* host = makeHost();
    std::string s = stored(host);
    freeHost(host);
    return s;
  }();
  return bytes;
}

// The settings object an input reads into. Making one (its lookup grid and
// data controller, linked to the list) took more of an input than the
// reading, so it is kept after an input while it is out of loading and
// stores the fresh object's bytes (a stream refused at its start, or one
// that set nothing but defaults); after any other input it is freed and a
// new one made.
LookupFuzzerHost* keptHost = nullptr;

LookupFuzzerHost* readInto() {
  if (!keptHost) keptHost = makeHost();
  return keptHost;
}

void endInput(LookupFuzzerHost* AHost) {
  const rtl::TComponentState state = AHost->ComponentState();
  if (!state.contains(rtl::TComponentStateItem::csLoading) && !state.contains(rtl::TComponentStateItem::csReading) &&
      stored(AHost) == freshStored())
    return;
  // The new object is made here, so that the input that changed it frees
  // and makes one, as every input once did, and the next does neither.
  freeHost(AHost);
  keptHost = makeHost();
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  start();
  (void)freshStored();
  rtl::TPointerStream stream(data, static_cast<rtl::Int64>(size));
  LookupFuzzerHost* host = readInto();
  try {
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(host);
  } catch (const rtl::Exception&) {
    // Refusing bad input is the expected outcome.
  }
  try {
    checkRead(host->Properties());
  } catch (const rtl::Exception&) {
    std::abort();
  }
  endInput(host);
  static const bool registered = std::atexit([] {
    if (keptHost) freeHost(keptHost);
  }) == 0;
  (void)registered;
  return 0;
}
