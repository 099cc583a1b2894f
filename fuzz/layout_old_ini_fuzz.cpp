// An old INI layout (one section per item) from outside bytes, read into a
// form of about 30 items (layout_fuzz_form.h) with LoadPreviousVersions. No
// error is expected: unusable sections and values are passed over, and a
// huge "ItemCount" reads only the sections the text holds. The form's checks
// hold afterwards; a text the reader does not take leaves the layout as it
// was.
// LAYOUT_FUZZ_SEEDS=<folder> writes the seeds (old sections written by the
// form's items) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/layout_fuzz_form.h"
#include "fuzz/plain_schedule.h"
#include "platform/rtl/format.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"

namespace {

std::string oldLayoutText(layout::TdxLayoutContainer* AContainer, int AVersion, bool ASectionName) {
  rtl::TMemIniFile ini(u"");
  const rtl::String section = ASectionName ? rtl::String(u"Layout1") : rtl::String();
  const rtl::String prefix = ASectionName ? section + u"\\Item" : rtl::String(u"Item");
  ini.WriteInteger(section, u"Version", AVersion);
  int count = 0;
  auto write = [&](layout::TdxCustomLayoutItem* AItem) { AItem->SaveToIni(&ini, prefix + rtl::IntToStr(count++)); };
  write(AContainer->Root());
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) write(AContainer->AbsoluteItems(i));
  ini.WriteInteger(section, u"ItemCount", count);
  rtl::TStringList lines;
  ini.GetStrings(lines);
  return rtl::StringToUtf8(lines.Text());
}

void writeSeeds(const char* AFolder) {
  layout_fuzz::Form f;
  for (int version : {1, 2})
    for (bool named : {true, false}) {
      const std::string name = "v" + std::to_string(version) + (named ? "_named" : "_plain");
      std::ofstream(std::filesystem::path(AFolder) / name, std::ios::binary) << oldLayoutText(f.container, version, named);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainScheduleLeaksAtExit(argc, argv);
  layout_fuzz::startUnits();
  if (const char* folder = std::getenv("LAYOUT_FUZZ_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& kept = layout_fuzz::KeptForm<layout_fuzz::Form>::Instance();
  layout_fuzz::Form& f = kept.Get();
  // Every fresh form describes and stores the same: taken once.
  static const layout_fuzz::FreshLayout fresh(f.container);
  rtl::TMemIniFile ini(u"");
  ini.SetBytes(data, size);
  const bool loaded = f.container->LoadPreviousVersions(&ini);
  const bool changed = fresh.Differs(f.container, data, size);
  if (!loaded) layout_fuzz::check(!changed);
  // A layout that stores the fresh form's bytes has the seeds' round trip:
  // the store, restore, store is for what a load changed, and only such a
  // form is made anew.
  layout_fuzz::checkLayout(f.container, changed);
  kept.EndInput(changed);
  return 0;
}
