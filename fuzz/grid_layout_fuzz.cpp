// A grid view's layout restored from outside bytes, as INI text, as the
// storage's stream form and as a registry root file (mode bit 64), with
// storing names on or off and children made or not, the filter and its
// recent list among the options or not. The first byte picks the mode. The
// restore may refuse a value, but it never stops half way: afterwards the
// view is out of its restore, its items are numbered in order, and it still
// stores, adds and frees items. A registry file gets its END count made
// right (a mutated file would mostly stop there), and every key and value of
// it is then read back through the registry's own calls. The view is kept
// between inputs while it stores a fresh view's bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/core/cxStorage.h"
#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_table_view.h"
#include "fuzz/plain_schedule.h"
#include "fuzz/run_folder.h"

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

// INI layouts and registry roots are read from files in the run's own
// folder, removed at the end.
const std::string& gridLayoutFolder() { return fuzzfolder::RunFolder("grid_layout_fuzz"); }

const rtl::String& iniPath() {
  static const rtl::String path = rtl::S(gridLayoutFolder() + "/layout.ini");
  return path;
}

// The registry root file of the bytes, its END line counting the key
// headers and values as the reader does.
void writeRegistryRoot(const std::uint8_t* AData, std::size_t ASize) {
  std::string text(reinterpret_cast<const char*>(AData), ASize);
  std::string kept;
  long count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.substr(0, 4) != "END ") {
      if (!line.empty() && (line[0] == '[' || line[0] == '"')) ++count;
      kept.append(line);
      kept.push_back('\n');
    }
    start = end + 1;
  }
  kept += "END " + std::to_string(count) + "\n";
  const std::filesystem::path folder = std::filesystem::path(gridLayoutFolder()) / "registry";
  std::filesystem::create_directories(folder);
  std::FILE* file = std::fopen((folder / "HKEY_CURRENT_USER.txt").c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(kept.data(), 1, kept.size(), file);
  std::fclose(file);
  // A new folder setting drops what the registry kept of the last root.
  rtl::SetRegistryFolder(folder);
}

// Every key (to a depth) and value read back by its type.
void readRegistryKey(rtl::TRegistry& AReg, const rtl::String& APath, int ADepth) {
  if (ADepth > 6 || !AReg.OpenKeyReadOnly(APath)) return;
  rtl::TStringList values, keys;
  AReg.GetValueNames(values);
  for (int i = 0; i < values.Count(); ++i) {
    rtl::TRegDataInfo info;
    if (!AReg.GetDataInfo(values[i], info)) std::abort();
    try {
      switch (info.RegData) {
        case rtl::rdString:
        case rtl::rdExpandString: (void)AReg.ReadString(values[i]); break;
        case rtl::rdInteger:
          (void)AReg.ReadInteger(values[i]);
          (void)AReg.ReadBool(values[i]);
          break;
        default: {
          std::uint8_t buffer[64];
          const int size = AReg.GetDataSize(values[i]);
          if (size != info.DataSize) std::abort();
          if (size <= int(sizeof buffer) && AReg.ReadBinaryData(values[i], buffer, int(sizeof buffer)) != size)
            std::abort();
          if (size == 8) (void)AReg.ReadFloat(values[i]);
          break;
        }
      }
    } catch (const rtl::ERegistryException&) {
      // A value of another type than its reader is refused.
    }
  }
  AReg.GetKeyNames(keys);
  for (int i = 0; i < keys.Count() && i < 16; ++i) readRegistryKey(AReg, APath + u"\\" + keys[i], ADepth + 1);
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

grid_test::TableView* makeView(rtl::TComponent* AOwner) {
  auto* view = rtl::Create<grid_test::TableView>(AOwner);
  view->SetName(u"View");
  // Items and records in one bracket of the data controller: it refreshes
  // once, not for every item.
  view->GridData()->BeginUpdate();
  for (const char* name : {"Product", "Quantity", "Price"}) view->CreateItem()->SetName(rtl::S(name));
  view->GridData()->SetRecordCount(3);
  view->GridData()->EndUpdate();
  return view;
}

// What the view stores with every option: what tells a view as a fresh one.
std::string storedBytes(grid_test::TableView* AView) {
  grid::TcxGridStorageOptions all;
  all.Include(grid::TcxGridStorageOption::gsoUseFilter);
  all.Include(grid::TcxGridStorageOption::gsoUseSummary);
  rtl::TMemoryStream stored;
  AView->StoreTo(u"", &stored, core::TcxStorageType::stStream, all, u"", u"");
  return std::string(static_cast<const char*>(stored.Memory()), static_cast<std::size_t>(stored.Size()));
}

// The view inputs restore into, kept between inputs while it stores the
// fresh view's bytes (a restore refused, or one that changed nothing):
// making and freeing a view took half of an input. Made anew after any
// other input, so that an input found replays alone as it ran, and freed at
// the end of the run before the library's objects go.
class KeptView {
 public:
  static KeptView& Instance() {
    static KeptView* kept = new KeptView;
    return *kept;
  }
  grid_test::TableView* Get() {
    if (!view_) view_ = makeView(&owner_);
    return view_;
  }
  void Drop() {
    if (view_) view_->Free();
    view_ = nullptr;
  }
  // Called at the end of every input: registers the drop at exit after the
  // first, so that it runs before the objects that input brought into being
  // are gone.
  void EndInput(bool AChanged) {
    if (AChanged)
      Drop();
    else
      view_->changeKinds.clear();
    static const bool registered = std::atexit([] { KeptView::Instance().Drop(); }) == 0;
    (void)registered;
  }

 private:
  rtl::TComponent owner_{nullptr};
  grid_test::TableView* view_ = nullptr;
};

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  prepare();
  if (size == 0) return 0;
  const std::uint8_t mode = bytes[0];
  const bool asRegistry = (mode & 64) != 0;
  const bool asIni = !asRegistry && (mode & 1) != 0;
  const bool storingNames = (mode & 2) != 0;
  const bool creating = (mode & 4) != 0;
  const bool deleting = (mode & 8) != 0;
  grid::TcxGridStorageOptions options;
  if (mode & 16) options.Include(grid::TcxGridStorageOption::gsoUseFilter);
  if (mode & 32) options.Include(grid::TcxGridStorageOption::gsoUseSummary);

  KeptView& kept = KeptView::Instance();
  grid_test::TableView* view = kept.Get();
  // Every fresh view stores the same bytes: taken once.
  static const std::string fresh = storedBytes(view);
  struct EndInput {
    KeptView& kept;
    grid_test::TableView* view;
    ~EndInput() { kept.EndInput(storedBytes(view) != fresh); }
  } endInput{kept, view};

  const rtl::String storingName = storingNames ? rtl::String(u"View") : rtl::String();
  try {
    if (asRegistry) {
      writeRegistryRoot(bytes + 1, size - 1);
      view->RestoreFrom(u"HKCU\\Software\\Fuzz\\Layout", nullptr, core::TcxStorageType::stRegistry, creating,
                        deleting, options, storingName, u"");
    } else if (asIni) {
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
  if (asRegistry) {
    try {
      rtl::TRegistry reg(rtl::KEY_READ);
      reg.SetRootKey(rtl::HKEY_CURRENT_USER);
      readRegistryKey(reg, u"\\", 0);
    } catch (const rtl::ERegistryException&) {
      // A damaged root file.
    }
  }
  return 0;
}
