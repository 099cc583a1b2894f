// Any bytes loaded by a layout control from a stream: the current store,
// the old INI layout under its "XDCL" header, or raw old INI text. The
// control holds the form of layout_fuzz_form.h. A load may refuse the bytes
// only with the reader's error (EReadError) or the class check's
// (EClassNotFound), and then the layout is as it was; either way the
// form's checks hold afterwards and the control is not left locked.
// LAYOUT_FUZZ_SEEDS=<folder> writes the seed of the current store and exits;
// the old seeds are the old INI fuzz target's version 2 file, raw and under
// its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/layout_fuzz_form.h"
#include "fuzz/plain_schedule.h"
#include "lib/layout/dxLayoutControl.h"
#include "platform/rtl/except.h"

namespace {

struct ControlForm {
  std::unique_ptr<ui::TForm> form;
  layout::TdxLayoutControl* control = nullptr;

  ControlForm() {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    form->SetBounds(0, 0, 480, 360);
    control = rtl::Create<layout::TdxLayoutControl>(form.get());
    control->SetName(u"Layout1");
    control->SetParent(form.get());
    control->SetBounds(0, 0, 400, 300);
    layout_fuzz::FormBuilder{form.get(), control->Container()}.build();
  }
};

std::string streamBytes(layout::TdxCustomLayoutControl* AControl) {
  rtl::TMemoryStream stream;
  AControl->SaveToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

void writeSeeds(const char* AFolder) {
  ControlForm f;
  auto seed = [&](const char* AName, const std::string& ABytes) {
    std::ofstream(std::filesystem::path(AFolder) / AName, std::ios::binary | std::ios::trunc)
        .write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
  };
  seed("current", streamBytes(f.control));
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
  auto& kept = layout_fuzz::KeptForm<ControlForm>::Instance();
  ControlForm& f = kept.Get();
  // Every fresh form describes and stores the same: taken once.
  static const layout_fuzz::FreshLayout fresh(f.control->Container());
  rtl::TMemoryStream stream;
  if (size) stream.WriteBuffer(data, static_cast<rtl::Int64>(size));
  stream.SetPosition(0);
  bool refused = false;
  try {
    f.control->LoadFromStream(&stream);
  } catch (const rtl::EReadError&) {
    refused = true;
  } catch (const rtl::EClassNotFound&) {
    refused = true;
  }
  // A layout that streams the fresh form's bytes has the seeds' round trip:
  // the store, restore, store is for what a load changed, and only such a
  // form is made anew.
  const bool changed = fresh.Differs(f.control->Container(), data, size);
  if (refused) layout_fuzz::check(!changed);
  layout_fuzz::check(!f.control->IsUpdateLocked());
  layout_fuzz::checkLayout(f.control->Container(), changed);
  kept.EndInput(changed);
  return 0;
}
