// A table view's layout restored from outside bytes, as INI text and as the
// storage's stream form, with storing names on or off and children made or
// not (the first byte picks the mode). The view has three columns and a
// footer summary. The restore may refuse a value through the storage's
// errors, but afterwards every setting holds a member of its enumeration,
// no size is negative, and a second store and restore gives the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/core/cxStorage.h"
#include "lib/data/cxDataSummary.h"
#include "lib/grid/cxGrid.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace {

void prepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    gridviews::cxGridTableViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)ready;
}

// INI layouts are read from files.
const rtl::String& iniPath() {
  static const rtl::String path = rtl::S("/tmp/gridviews_layout_fuzz_" + std::to_string(getpid()) + ".ini");
  return path;
}

template <class E>
bool inRange(E AValue, E AFirst, E ALast) {
  return static_cast<int>(AValue) >= static_cast<int>(AFirst) && static_cast<int>(AValue) <= static_cast<int>(ALast);
}

void checkSettings(gridviews::TcxGridTableView* AView) {
  using namespace gridviews;
  if (AView->IsRestoring() || AView->IsAssigningItems()) std::abort();
  TcxGridTableOptionsView* options = AView->OptionsView();
  if (!inRange(options->GroupFooters(), TcxGridGroupFootersMode::gfInvisible, TcxGridGroupFootersMode::gfAlwaysVisible))
    std::abort();
  if (options->DataRowHeight() < 0 || options->GroupRowHeight() < 0) std::abort();
  for (int i = 0; i < AView->ColumnCount(); ++i) {
    TcxGridColumn* column = AView->Columns(i);
    if (column->Index() != i || column->Width() < 0) std::abort();
    if (column->GroupIndex() < -1 || column->GroupIndex() >= AView->ColumnCount()) std::abort();
    if (!inRange(column->SortOrder(), data::soNone, data::soDescending)) std::abort();
  }
  for (int i = 0; i < AView->VisibleColumnCount(); ++i)
    if (AView->VisibleColumns(i)->VisibleIndex() != i) std::abort();
}

std::string storeToBytes(gridviews::TcxGridTableView* AView) {
  rtl::TMemoryStream stored;
  core::TcxStorage(u"", &stored).StoreTo(AView, core::TcxStorageType::stStream);
  return std::string(static_cast<const char*>(stored.Memory()), static_cast<size_t>(stored.Size()));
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

  rtl::TComponent owner(nullptr);
  auto* view = rtl::Create<gridviews::TcxGridTableView>(&owner);
  view->SetName(u"View");
  for (const char* name : {"Product", "Quantity", "Price"}) view->CreateColumn()->SetName(rtl::S(name));
  view->DataController()->SetRecordCount(3);
  view->DataController()->Summary()->FooterSummaryItems()->Add(view->Columns(1), data::spFooter, data::skSum);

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
      view->RestoreFrom(iniPath(), nullptr, core::TcxStorageType::stIniFile, creating, deleting, {}, storingName,
                        u"");
    } else {
      rtl::TBytesStream in(rtl::TBytes(bytes + 1, bytes + size));
      view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, creating, deleting, {}, storingName, u"");
    }
  } catch (const rtl::Exception&) {
    // A refused value or a malformed stream, reported by the storage.
  }
  checkSettings(view);

  // What the view stores it restores to the same bytes.
  view->SetStoringName(storingName);
  const std::string first = storeToBytes(view);
  rtl::TBytesStream again(rtl::TBytes(first.begin(), first.end()));
  view->RestoreFrom(u"", &again, core::TcxStorageType::stStream, false, false, {}, storingName, u"");
  checkSettings(view);
  view->SetStoringName(storingName);
  if (storeToBytes(view) != first) std::abort();
  return 0;
}
