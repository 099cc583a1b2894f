// A filter builder's ".flt" file from arbitrary bytes, loaded over a fake
// link of five items: the load either fails with the builder's error or the
// read error and leaves the builder saving the same bytes as before, or it
// succeeds and saving, loading and saving again gives the same bytes. Every
// input starts from the same builder.
//
// A file is read by LoadFromFile through a file stream handed to
// LoadFromStream, the reader under test. Most inputs go to that reader from
// memory; one in eight, chosen by its bytes, is written as a file in the
// run's own temporary folder (removed at the end) and loaded from it, so
// that the file stream stays covered. Writing, opening, reading and
// removing a file for every input was an eighth of the run.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/data/cxVariants.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/lists/filter_fixture.h"
#include "fuzz/input_sample.h"
#include "fuzz/plain_schedule.h"

namespace {

using lists::testing::BuilderBytes;
using lists::testing::FakeFilterLink;

struct Setup {
  lists::TcxFilterControl* builder = nullptr;
  FakeFilterLink* link = nullptr;
  rtl::String path;
  std::string start;  // what every input starts from
  bool loaded = false;  // the last input's load succeeded
};

std::string& filterFileFolder() {
  static std::string folder;
  return folder;
}

void removeFilterFileFolder() {
  std::error_code ignored;
  if (!filterFileFolder().empty()) std::filesystem::remove_all(filterFileFolder(), ignored);
}

Setup& prepare() {
  static Setup setup = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    core::cxClassesUnitStart();
    core::dxGDIPlusClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    // Running for the whole process, as the program has them.
    new lists::testing::FilterUnitsScope;
    ui::Application->Initialize();
    Setup s;
    s.link = new FakeFilterLink;
    s.link->AddStandardItems();
    // A nested tree the failed loads must leave in place.
    data::TcxFilterCriteria* c = s.link->GetCriteria();
    c->AddItem(nullptr, s.link->LinkOf(1), data::TcxFilterOperatorKind::foBetween,
               data::VarBetweenArrayCreate(rtl::Variant(3), rtl::Variant(5)), u"3;5");
    data::TcxFilterCriteriaItemList* group = c->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
    c->AddItem(group, s.link->LinkOf(0), data::TcxFilterOperatorKind::foLike, rtl::Variant(rtl::String(u"G%")), u"G%");
    c->AddItem(group, s.link->LinkOf(2), data::TcxFilterOperatorKind::foToday, rtl::Null(), u"");
    s.builder = rtl::Create<lists::TcxFilterControl>(nullptr);
    s.builder->SetLinkComponent(s.link);
    std::string folder = (std::filesystem::temp_directory_path() / "filter_file_fuzz.XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    filterFileFolder() = folder;
    std::atexit(removeFilterFileFolder);
    s.path = rtl::S(folder + "/filter.flt");
    s.builder->UpdateFilter();
    s.start = BuilderBytes(s.builder);
    return s;
  }();
  return setup;
}

void load(Setup& s, const std::uint8_t* data, std::size_t size, bool fromFile) {
  if (!fromFile) {
    rtl::TBytesStream in(rtl::TBytes(data, data + size));
    s.builder->LoadFromStream(&in);
    return;
  }
  {
    std::ofstream out(rtl::StringToUtf8(s.path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  struct RemoveFile {
    ~RemoveFile() { std::remove(rtl::StringToUtf8(path).c_str()); }
    const rtl::String& path;
  } removeFile{s.path};
  s.builder->LoadFromFile(s.path);
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup& s = prepare();
  // The last input's successful load is undone (a failed one was checked to
  // leave the builder as it was).
  if (s.loaded && BuilderBytes(s.builder) != s.start) lists::testing::LoadBytes(s.builder, s.start);
  s.loaded = false;
  const std::string& before = s.start;
  const bool fromFile = fuzzsample::Sampled(data, size, 8);
  try {
    load(s, data, size, fromFile);
  } catch (const editors::EcxFilterControlError&) {
    if (BuilderBytes(s.builder) != before) std::abort();
    return 0;
  } catch (const rtl::EReadError&) {
    if (BuilderBytes(s.builder) != before) std::abort();
    return 0;
  }
  s.loaded = true;
  const std::string first = BuilderBytes(s.builder);
  load(s, reinterpret_cast<const std::uint8_t*>(first.data()), first.size(), fromFile);
  if (BuilderBytes(s.builder) != first) std::abort();
  return 0;
}
