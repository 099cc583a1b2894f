// A layout view's stored layout (its items, their captions and sort orders,
// and the card template as the child "Layout") restored from outside bytes,
// as INI text and as the storage's stream form, with children made and
// deleted or not (the first byte picks the mode). The restore may refuse a
// value through the storage's errors, but afterwards every layout item shows
// an item that names it back and no item has two, the template is a tree,
// and a second store and restore of a layout the restore changed gives the
// same bytes. A stream that cannot be read to its end leaves the template,
// the items and their captions as they were. For a sample of the inputs
// chosen by their own bytes the view stands on the grid while it restores,
// and its 20 records are laid out as cards and painted; for those of them
// read whole (and a sample of the rest) the view in each of its six modes
// is laid out and painted too. The form and grid are made once for the
// run; each input brings its own view and frees it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "lib/core/cxStorage.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
// The table view headers first: they give the area its short names.
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "fuzz/input_sample.h"
#include "fuzz/plain_schedule.h"
#include "fuzz/run_folder.h"

namespace {

void layoutViewFuzzPrepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    lookandfeel::cxRegisterControlCursors();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    grid::cxGridUnitsStart();
    gridviews::cxGridTableViewUnitStart();
    gridviews::cxGridLayoutViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)ready;
}

// The form and grid, made once for the run: making and showing them took
// much of an input's time. An input adds a view (and, when it shows it, a
// level) and frees both, so the next meets the grid as a fresh process would.
struct LayoutViewFuzzHost {
  ui::TForm* form = nullptr;
  grid::TcxGrid* grid = nullptr;
  win::HWND focus = nullptr;
};

LayoutViewFuzzHost& layoutViewFuzzHost() {
  static LayoutViewFuzzHost* host = [] {
    auto* h = new LayoutViewFuzzHost;
    h->form = rtl::Create<ui::TForm>(nullptr);
    h->form->SetBounds(0, 0, 640, 480);
    h->form->Show();
    h->grid = rtl::Create<grid::TcxGrid>(h->form);
    h->grid->SetParent(h->form);
    h->grid->SetBounds(0, 0, 600, 420);
    h->grid->HandleNeeded();
    win::headless::ProcessMessages();
    h->focus = win::GetFocus();
    return h;
  }();
  return *host;
}

// The grid goes before the library's objects at the end of the run.
void layoutViewFuzzFreeHost() {
  layoutViewFuzzHost().form->Free();
  win::headless::ProcessMessages();
}

// INI layouts are read from a file in the run's own folder, removed at the end.
const std::string& layoutViewFuzzFolder() { return fuzzfolder::RunFolder("gridviews_layout_view_fuzz"); }

const rtl::String& layoutViewFuzzIniPath() {
  static const rtl::String path = rtl::S(layoutViewFuzzFolder() + "/layout.ini");
  return path;
}

bool layoutViewFuzzStreamReadable(const std::uint8_t* ABytes, std::size_t ASize) {
  try {
    rtl::TBytesStream in(rtl::TBytes(ABytes, ABytes + ASize));
    core::TcxStreamReader reader(u"", &in);
    if (!reader.CanRead()) return true;
    reader.BeginRead();
    reader.EndRead();
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

std::string layoutViewFuzzStore(gridviews::TcxGridLayoutView* AView) {
  rtl::TMemoryStream stored;
  AView->StoreTo(u"", &stored, core::TcxStorageType::stStream, {}, u"", u"");
  return std::string(static_cast<const char*>(stored.Memory()), static_cast<size_t>(stored.Size()));
}

// What a person sees of the template: each item's caption, whether it shows,
// and the places in the root.
std::string layoutViewFuzzState(gridviews::TcxGridLayoutView* AView) {
  std::string state;
  for (int i = 0; i < AView->ItemCount(); ++i) {
    gridviews::TcxGridLayoutViewItem* item = AView->LayoutItems(i);
    state += rtl::StringToUtf8(item->Caption()) + (item->Visible() ? "+" : "-") +
             (item->LayoutItem() ? rtl::StringToUtf8(item->LayoutItem()->Name()) : std::string("none")) + ";";
  }
  layout::TdxCustomLayoutGroup* root = AView->Container()->Root();
  for (int i = 0; root && i < root->Count(); ++i) state += rtl::StringToUtf8(root->Items(i)->Name()) + ",";
  return state;
}

void layoutViewFuzzCheck(gridviews::TcxGridLayoutView* AView) {
  gridviews::TcxGridLayoutContainer* container = AView->Container();
  if (container->IsRestoring() || AView->IsRestoring()) std::abort();
  std::set<grid::TcxCustomGridTableItem*> shown;
  const int count = container->ManagedItemCount();
  for (int i = 0; i < count; ++i) {
    layout::TdxCustomLayoutItem* managed = container->ManagedItems(i);
    // The template is a tree: every way up ends, and each group holds what names it as parent.
    int depth = 0;
    for (layout::TdxCustomLayoutGroup* p = managed->Parent(); p; p = p->Parent())
      if (++depth > count + 1) std::abort();
    if (auto* group = dynamic_cast<layout::TdxCustomLayoutGroup*>(managed))
      for (int j = 0; j < group->Count(); ++j)
        if (group->Items(j)->Parent() != group) std::abort();
    auto* layoutItem = dynamic_cast<gridviews::TcxGridLayoutItem*>(managed);
    if (!layoutItem) continue;
    auto* item = dynamic_cast<gridviews::TcxGridLayoutViewItem*>(layoutItem->GridViewItem());
    if (!item || item->LayoutItem() != layoutItem || !shown.insert(item).second) std::abort();
  }
  for (int i = 0; i < AView->ItemCount(); ++i) {
    gridviews::TcxGridLayoutItem* layoutItem = AView->LayoutItems(i)->LayoutItem();
    if (layoutItem && layoutItem->GridViewItem() != AView->LayoutItems(i)) std::abort();
  }
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  layoutViewFuzzPrepare();
  if (size == 0) return 0;
  // Registered after the first input, so that the shared grid goes before
  // the library's objects that input brought into being.
  struct FreeHostAtExit {
    ~FreeHostAtExit() {
      static const bool registered = std::atexit(layoutViewFuzzFreeHost) == 0;
      (void)registered;
    }
  } freeHostAtExit;
  const std::uint8_t mode = bytes[0];
  const bool asIni = (mode & 1) != 0;
  const bool creating = (mode & 2) != 0;
  const bool deleting = (mode & 4) != 0;
  // Laying out and painting 20 cards is most of an input's time: one input
  // in eight, chosen by its bytes, restores into the shown view and paints.
  const bool shown = fuzzsample::Sampled(bytes, size, 8);

  LayoutViewFuzzHost& shared = layoutViewFuzzHost();
  grid::TcxGrid* host = shared.grid;
  gridviews::TcxGridLayoutView* view = nullptr;
  grid::TcxGridLevel* level = nullptr;
  // The view and its level leave the shared grid with the input, and the
  // focus goes back where it was.
  struct DropView {
    gridviews::TcxGridLayoutView*& view;
    grid::TcxGridLevel*& level;
    win::HWND focus;
    ~DropView() {
      if (level) level->Free();
      if (view) view->Free();
      win::SetFocus(focus);
      win::headless::ProcessMessages();
    }
  } dropView{view, level, shared.focus};
  view = host->CreateView<gridviews::TcxGridLayoutView>();
  view->SetName(u"lvPumps");
  for (const char* caption : {"Produto", "Bomba", "Litros"}) {
    gridviews::TcxGridLayoutViewItem* item = view->CreateItem();
    item->SetCaption(rtl::S(caption));
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
  }
  // The records filled in one bracket: the view learns of them once.
  view->DataController()->BeginUpdate();
  view->DataController()->SetRecordCount(20);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 3; ++c) view->DataController()->SetValue(r, c, rtl::Variant(rtl::IntToStr(r * 3 + c)));
  view->DataController()->EndUpdate();
  if (shown) {
    level = host->Levels()->Add();
    level->SetGridView(view);
    win::headless::ProcessMessages();
  }

  const bool unreadable = !asIni && !layoutViewFuzzStreamReadable(bytes + 1, size - 1);
  const std::string untouched = unreadable ? layoutViewFuzzState(view) : std::string();
  // The fresh view's bytes: a restore that leaves them changed nothing.
  const std::string fresh = layoutViewFuzzStore(view);
  bool readWhole = false;
  try {
    if (asIni) {
      std::FILE* file = std::fopen(rtl::StringToUtf8(layoutViewFuzzIniPath()).c_str(), "wb");
      if (!file) return 0;
      std::fwrite(bytes + 1, 1, size - 1, file);
      std::fclose(file);
      struct RemoveFile {
        ~RemoveFile() { std::remove(rtl::StringToUtf8(layoutViewFuzzIniPath()).c_str()); }
      } removeFile;
      view->RestoreFrom(layoutViewFuzzIniPath(), nullptr, core::TcxStorageType::stIniFile, creating, deleting, {}, u"",
                        u"");
    } else {
      rtl::TBytesStream in(rtl::TBytes(bytes + 1, bytes + size));
      view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, creating, deleting, {}, u"", u"");
    }
    readWhole = true;
  } catch (const rtl::Exception&) {
    // A refused value or a malformed stream, reported by the storage.
  }
  if (unreadable && layoutViewFuzzState(view) != untouched) std::abort();
  layoutViewFuzzCheck(view);

  if (shown) {
    // The cards of all 20 records, laid out and painted.
    win::headless::ProcessMessages();
    // The loop paints what is invalid: the picture itself is not needed
    // (copying it out took a third of an input).
    host->InvalidateWithChildren();
    win::headless::ProcessMessages();
    layoutViewFuzzCheck(view);
  }

  // What the view stores it restores to the same bytes; the fresh view's
  // round trip is the seeds' own.
  const std::string first = layoutViewFuzzStore(view);
  if (first != fresh) {
    rtl::TBytesStream again(rtl::TBytes(first.begin(), first.end()));
    view->RestoreFrom(u"", &again, core::TcxStorageType::stStream, false, false, {}, u"", u"");
    layoutViewFuzzCheck(view);
    if (layoutViewFuzzStore(view) != first) std::abort();
  }

  // The restored view laid out and painted in every arrangement, the carousel
  // too: six whole layouts and paints, for a shown layout read whole and for
  // a sample of the rest.
  if (!shown || (!readWhole && !fuzzsample::Sampled(bytes, size, 32))) return 0;
  for (int viewMode = 0; viewMode < 6; ++viewMode) {
    view->OptionsView()->SetViewMode(static_cast<gridviews::TcxGridLayoutViewViewMode>(viewMode));
    win::headless::ProcessMessages();
    host->InvalidateWithChildren();
    win::headless::ProcessMessages();
    layoutViewFuzzCheck(view);
  }
  return 0;
}
