// A stored layout from outside bytes, restored into a form of about 30 items
// (layout_fuzz_form.h). The first byte picks the format: a stream, an INI
// file or a registry root file holding the bytes. A restore may refuse the
// store only with the reader's error (EReadError, ERegistryException) or the
// class check's (EClassNotFound), and then the layout is as it was; either
// way the form's checks hold afterwards.
// LAYOUT_FUZZ_SEEDS=<folder> writes the seeds (our own stores) and exits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/layout_fuzz_form.h"
#include "fuzz/plain_schedule.h"
#include "platform/rtl/except.h"
#include "platform/rtl/registry.h"

namespace {

const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("layout_store_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

struct RemoveWorkFolder {
  ~RemoveWorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(workFolder(), ec);
  }
};

const rtl::String kKey = u"Software\\Integrador\\Layout";

rtl::String iniPath() { return rtl::Utf8ToString((workFolder() / "layout.ini").string()); }
std::filesystem::path registryFile() { return workFolder() / "HKEY_CURRENT_USER.txt"; }

void writeFile(const std::filesystem::path& APath, const std::string& ABytes) {
  std::ofstream(APath, std::ios::binary | std::ios::trunc).write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}
std::string readFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeSeeds(const char* AFolder) {
  layout_fuzz::Form f;
  auto* label = f.container->FindItem(u"Label3");
  auto seed = [&](const char* AName, char AMode, const std::string& ABytes) {
    writeFile(std::filesystem::path(AFolder) / AName, std::string(1, AMode) + ABytes);
  };
  for (int pass = 0; pass < 2; ++pass) {
    const std::string suffix = pass ? "_moved" : "";
    seed(("stream" + suffix).c_str(), 0, layout_fuzz::storeBytes(f.container));
    f.container->StoreToIniFile(iniPath());
    seed(("ini" + suffix).c_str(), 1, readFile(workFolder() / "layout.ini"));
    std::filesystem::remove(registryFile());
    f.container->StoreToRegistry(kKey);
    seed(("registry" + suffix).c_str(), 2, readFile(registryFile()));
    label->SetParent(static_cast<layout::TdxCustomLayoutGroup*>(f.container->FindItem(u"Page5")));
    f.container->FindItem(u"Spare")->SetParent(f.container->Root());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainScheduleLeaksAtExit(argc, argv);
  layout_fuzz::startUnits();
  rtl::SetRegistryFolder(workFolder());
  static RemoveWorkFolder remove;
  if (const char* folder = std::getenv("LAYOUT_FUZZ_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto& kept = layout_fuzz::KeptForm<layout_fuzz::Form>::Instance();
  layout_fuzz::Form& f = kept.Get();
  // Every fresh form describes and stores the same: taken once.
  static const layout_fuzz::FreshLayout fresh(f.container);
  bool refused = false;
  try {
    switch (mode) {
      case 0: layout_fuzz::restoreBytes(f.container, bytes); break;
      case 1:
        writeFile(workFolder() / "layout.ini", bytes);
        f.container->RestoreFromIniFile(iniPath());
        break;
      default:
        writeFile(registryFile(), bytes);
        f.container->RestoreFromRegistry(kKey);
        break;
    }
  } catch (const rtl::EReadError&) {
    refused = true;
  } catch (const rtl::ERegistryException&) {
    refused = true;
  } catch (const rtl::EClassNotFound&) {
    refused = true;
  }
  // A refused store leaves the fresh form's layout. A layout that stores the
  // fresh form's bytes has the seeds' round trip: the store, restore, store
  // is for what a restore changed, and only such a form is made anew.
  const bool changed = fresh.Differs(f.container, data, size);
  if (refused) layout_fuzz::check(!changed);
  layout_fuzz::checkLayout(f.container, changed);
  kept.EndInput(changed);
  return 0;
}
