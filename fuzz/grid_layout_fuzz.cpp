// A grid view's layout restored from outside bytes, as INI text and as the
// storage's stream form, with storing names on or off and children made or
// not, the filter and its recent list among the options or not. The first
// byte picks the mode. The restore may refuse a value, but it
// never stops half way: afterwards the view is out of its restore, its
// items are numbered in order, and it still stores, adds and frees items.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/core/cxStorage.h"
#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_table_view.h"

namespace {

void prepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)ready;
}

// INI layouts are read from files.
const rtl::String& iniPath() {
  static const rtl::String path = rtl::S("/tmp/grid_layout_fuzz_" + std::to_string(getpid()) + ".ini");
  return path;
}

void check(grid_test::TableView* AView, grid::TcxGridStorageOptions AOptions) {
  if (AView->IsRestoring() || AView->IsAssigningItems()) std::abort();
  for (int i = 0; i < AView->ItemCount(); ++i)
    if (AView->Items(i)->Index() != i || AView->DataController()->GetItem(i) != AView->Items(i)) std::abort();
  for (int i = 0; i < AView->VisibleItemCount(); ++i)
    if (AView->VisibleItems(i)->VisibleIndex() != i) std::abort();
  rtl::TMemoryStream stored;
  AView->StoreTo(u"", &stored, core::TcxStorageType::stStream, AOptions, u"", u"");
  grid::TcxCustomGridTableItem* extra = AView->CreateItem();
  extra->SetWidth(10);
  extra->Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  prepare();
  if (size == 0) return 0;
  const std::uint8_t mode = bytes[0];
  const bool asIni = (mode & 1) != 0;
  const bool storingNames = (mode & 2) != 0;
  const bool creating = (mode & 4) != 0;
  const bool deleting = (mode & 8) != 0;
  grid::TcxGridStorageOptions options;
  if (mode & 16) options.Include(grid::TcxGridStorageOption::gsoUseFilter);
  if (mode & 32) options.Include(grid::TcxGridStorageOption::gsoUseSummary);

  rtl::TComponent owner(nullptr);
  auto* view = rtl::Create<grid_test::TableView>(&owner);
  view->SetName(u"View");
  for (const char* name : {"Product", "Quantity", "Price"}) view->CreateItem()->SetName(rtl::S(name));
  view->GridData()->SetRecordCount(3);

  const rtl::String storingName = storingNames ? rtl::String(u"View") : rtl::String();
  try {
    if (asIni) {
      std::FILE* file = std::fopen(rtl::StringToUtf8(iniPath()).c_str(), "wb");
      if (!file) return 0;
      std::fwrite(bytes + 1, 1, size - 1, file);
      std::fclose(file);
      struct RemoveFile {
        ~RemoveFile() { std::remove(rtl::StringToUtf8(iniPath()).c_str()); }
      } removeFile;
      view->RestoreFrom(iniPath(), nullptr, core::TcxStorageType::stIniFile, creating, deleting, options, storingName,
                        u"");
    } else {
      rtl::TBytesStream in(rtl::TBytes(bytes + 1, bytes + size));
      view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, creating, deleting, options, storingName, u"");
    }
  } catch (const rtl::Exception&) {
    // A refused value or a malformed stream; the view must still be whole.
  }
  check(view, options);
  return 0;
}
