// A table view's layout restored from outside bytes, as INI text and as the
// storage's stream form, with storing names on or off and children made or
// not (the first byte picks the mode; one bit makes the view a banded view
// with nested and fixed bands). The view has three columns and a footer
// summary. The restore may refuse a value through the storage's errors, but
// afterwards every setting holds a member of its enumeration, no size is
// negative nor above its ceiling, the band tree is a tree whose rows hold
// each column once, the laid-out widths and heights stay in range, and a
// second store and restore gives the same bytes. A stream that cannot be
// read to its end changes nothing of the view. The banded view stands on
// a grid in a form, so the restored bands are laid out and painted.
// Another bit puts a plain table view in the edit-form mode with a kept
// form layout (a column moved to the other group), for a sample of the
// inputs on a grid with the form open before the restore: afterwards each
// column has at most one item naming it, no item is left without its
// column, the form opens and paints, and
// its layout too stores, restores and stores the same bytes. The bands and
// the form are laid out and painted for a sample of the inputs chosen by
// their own bytes (more of those read whole than of the rest), and the
// store, restore, store check runs for a layout the restore changed. The
// form and grid are made once for the run; each input brings its own view
// and frees it, and the focus ends where it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxStorage.h"
#include "lib/data/cxDataSummary.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "fuzz/input_sample.h"
#include "fuzz/plain_schedule.h"
#include "fuzz/run_folder.h"

namespace {

void prepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    lookandfeel::cxRegisterControlCursors();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    grid::cxGridUnitsStart();
    gridviews::cxGridTableViewUnitStart();
    gridviews::cxGridBandedTableViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)ready;
}

// The form and grid the banded and edit-form views stand on, made once for
// the run: making and showing them took much of an input's time. An input
// adds a view and a level and frees both, so the next meets the grid as a
// fresh process would.
struct GridViewsLayoutHost {
  ui::TForm* form = nullptr;
  grid::TcxGrid* grid = nullptr;
  win::HWND focus = nullptr;
};

GridViewsLayoutHost& gridViewsLayoutHost() {
  static GridViewsLayoutHost* host = [] {
    auto* h = new GridViewsLayoutHost;
    h->form = rtl::Create<ui::TForm>(nullptr);
    h->form->SetBounds(0, 0, 640, 480);
    h->form->Show();
    h->grid = rtl::Create<grid::TcxGrid>(h->form);
    h->grid->SetParent(h->form);
    h->grid->SetBounds(0, 0, 600, 300);
    h->grid->HandleNeeded();
    win::headless::ProcessMessages();
    h->focus = win::GetFocus();
    return h;
  }();
  return *host;
}

// The grid goes before the library's objects at the end of the run.
void gridViewsLayoutFreeHost() {
  gridViewsLayoutHost().form->Free();
  win::headless::ProcessMessages();
}

// INI layouts are read from a file in the run's own folder, removed at the end.
const std::string& gridViewsLayoutFolder() { return fuzzfolder::RunFolder("gridviews_layout_fuzz"); }

const rtl::String& iniPath() {
  static const rtl::String path = rtl::S(gridViewsLayoutFolder() + "/layout.ini");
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
  if (options->DataRowHeight() > cxGridMaxSize || options->GroupRowHeight() > cxGridMaxSize ||
      options->HeaderHeight() > cxGridMaxSize || options->IndicatorWidth() > cxGridMaxSize)
    std::abort();
  for (int i = 0; i < AView->ColumnCount(); ++i) {
    TcxGridColumn* column = AView->Columns(i);
    if (column->Index() != i || column->Width() < 0 || column->Width() > cxGridMaxSize) std::abort();
    if (column->GroupIndex() < -1 || column->GroupIndex() >= AView->ColumnCount()) std::abort();
    if (!inRange(column->SortOrder(), data::soNone, data::soDescending)) std::abort();
  }
  for (int i = 0; i < AView->VisibleColumnCount(); ++i)
    if (AView->VisibleColumns(i)->VisibleIndex() != i) std::abort();
}

// The band tree after any input: parents lead to a root within the band
// count, a band's children name it as parent, every column stands in at
// most one row of its own band and in that band's list, no row is empty.
void checkBands(gridviews::TcxGridTableView* AView) {
  using namespace gridviews;
  auto* banded = dynamic_cast<TcxGridBandedTableView*>(AView);
  if (!banded) return;
  TcxGridBands* bands = banded->Bands();
  for (int i = 0; i < bands->Count(); ++i) {
    TcxGridBand* band = bands->Items(i);
    int depth = 0;
    for (TcxGridBand* p = band->ParentBand(); p; p = p->ParentBand())
      if (++depth > bands->Count()) std::abort();
    for (int c = 0; c < band->ChildBandCount(); ++c)
      if (band->ChildBands(c)->ParentBand() != band) std::abort();
    if (band->Width() < 0 || band->Width() > cxGridMaxSize) std::abort();
    if (band->ChildBandCount() > 0 && band->ColumnCount() > 0) std::abort();
    for (int r = 0; r < band->Rows()->Count(); ++r) {
      TcxGridBandRow* row = band->Rows()->Items(r);
      if (row->Count() == 0) std::abort();
      for (int c = 0; c < row->Count(); ++c)
        if (row->Items(c)->Position()->Row() != row || row->Items(c)->Position()->Band() != band) std::abort();
    }
  }
  for (int i = 0; i < banded->ColumnCount(); ++i) {
    TcxGridBandedColumnPosition* position = banded->Columns(i)->Position();
    if (position->LineCount() < 1 || position->LineCount() > cxGridMaxLineCount) std::abort();
    TcxGridBand* band = position->Band();
    if (!band) {
      if (position->Row()) std::abort();
      continue;
    }
    int inList = 0;
    for (int c = 0; c < band->ColumnCount(); ++c) inList += band->Columns(c) == banded->Columns(i);
    if (inList != 1 || !position->Row()) std::abort();
  }
}

// The laid-out sums: the data width, the header and every header cell.
void checkLayout(gridviews::TcxGridTableView* AView) {
  auto* info = dynamic_cast<gridviews::TcxGridTableViewInfo*>(AView->ViewInfo());
  if (!info) return;
  const long long widthLimit = static_cast<long long>(gridviews::cxGridMaxSize) * (AView->ColumnCount() + 8);
  if (info->DataWidth() < 0 || info->DataWidth() > widthLimit) std::abort();
  gridviews::TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  if (!header) return;
  if (header->Height() < 0 || header->Height() > gridviews::cxGridMaxSize * gridviews::cxGridMaxLineCount) std::abort();
  for (int i = 0; i < header->Count(); ++i) {
    const ui::TRect r = header->Items(i)->Bounds;
    if (r.right < r.left || r.bottom < r.top) std::abort();
  }
}

// Whether the storage's stream form of these bytes reads to its end.
bool streamReadable(const std::uint8_t* ABytes, std::size_t ASize) {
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

// The kept form layout: every item names a column of the view, no column
// is named twice.
void checkEditForm(gridviews::TcxGridTableView* AView) {
  gridviews::TcxGridTableViewInplaceEditForm* form = AView->InplaceEditForm();
  gridviews::TcxGridInplaceEditFormContainer* container = form ? form->Container() : nullptr;
  if (!container) return;
  std::vector<int> naming(static_cast<std::size_t>(AView->ColumnCount()), 0);
  for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
    auto* item = dynamic_cast<gridviews::TcxGridInplaceEditFormLayoutItem*>(container->AbsoluteItems(i));
    if (!item) continue;
    auto* column = dynamic_cast<gridviews::TcxGridColumn*>(item->GridViewItem());
    if (!column || column->GridView() != AView || column->Index() < 0 || column->Index() >= AView->ColumnCount())
      std::abort();
    if (++naming[static_cast<std::size_t>(column->Index())] > 1) std::abort();
  }
}

std::string storeToBytes(gridviews::TcxGridTableView* AView) {
  rtl::TMemoryStream stored;
  core::TcxStorage(u"", &stored).StoreTo(AView, core::TcxStorageType::stStream);
  return std::string(static_cast<const char*>(stored.Memory()), static_cast<size_t>(stored.Size()));
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  prepare();
  if (size == 0) return 0;
  // Registered after the first input, so that the shared grid goes before
  // the library's objects that input brought into being.
  struct FreeHostAtExit {
    ~FreeHostAtExit() {
      static const bool registered = std::atexit(gridViewsLayoutFreeHost) == 0;
      (void)registered;
    }
  } freeHostAtExit;
  const std::uint8_t mode = bytes[0];
  const bool asIni = (mode & 1) != 0;
  const bool storingNames = (mode & 2) != 0;
  const bool creating = (mode & 4) != 0;
  const bool deleting = (mode & 8) != 0;

  const bool bandedView = (mode & 16) != 0;
  const bool editForm = !bandedView && (mode & 32) != 0;
  const bool openForm = editForm && fuzzsample::Sampled(bytes, size, 4);

  rtl::TComponent owner(nullptr);
  GridViewsLayoutHost& shared = gridViewsLayoutHost();
  grid::TcxGrid* host = bandedView || editForm ? shared.grid : nullptr;
  gridviews::TcxGridTableView* view = nullptr;
  grid::TcxGridLevel* level = nullptr;
  // The view and its level leave the shared grid with the input, and the
  // focus goes back where it was (the edit form may have taken it).
  struct DropView {
    gridviews::TcxGridTableView*& view;
    grid::TcxGridLevel*& level;
    bool onHost;
    win::HWND focus;
    ~DropView() {
      if (!onHost) return;
      if (level) level->Free();
      if (view) view->Free();
      win::SetFocus(focus);
      win::headless::ProcessMessages();
    }
  } dropView{view, level, host != nullptr, shared.focus};
  if (bandedView) {
    auto* banded = host->CreateView<gridviews::TcxGridBandedTableView>();
    gridviews::TcxGridBand* fuel = banded->Bands()->Add();
    gridviews::TcxGridBand* litres = banded->Bands()->Add();
    litres->Position()->SetBandIndex(fuel->Index());
    banded->Bands()->Add()->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft);
    view = banded;
  } else if (editForm) {
    view = host->CreateView<gridviews::TcxGridTableView>();
  } else {
    view = rtl::Create<gridviews::TcxGridTableView>(&owner);
  }
  view->SetName(u"View");
  for (const char* name : {"Product", "Quantity", "Price"}) view->CreateColumn()->SetName(rtl::S(name));
  if (auto* banded = dynamic_cast<gridviews::TcxGridBandedTableView*>(view)) {
    banded->Columns(1)->Position()->SetRowIndex(1);
    banded->Columns(2)->Position()->SetBandIndex(2);
    banded->Columns(2)->Position()->SetLineCount(2);
  }
  view->DataController()->SetRecordCount(3);
  view->DataController()->Summary()->FooterSummaryItems()->Add(view->Columns(1), data::spFooter, data::skSum);
  if (editForm) {
    // The user's arrangement, kept: "Price" moved under "Quantity".
    view->OptionsBehavior()->SetEditMode(gridviews::TcxGridEditMode::emInplaceEditForm);
    view->EditForm()->SetUseDefaultLayout(false);
    gridviews::TcxGridInplaceEditFormContainer* container = view->InplaceEditForm()->Container();
    if (container && container->Root()->Count() > 1)
      if (auto* right = dynamic_cast<layout::TdxCustomLayoutGroup*>(container->Root()->Items(1)))
        if (gridviews::TcxGridInplaceEditFormLayoutItem* price = container->FindLayoutItem(view->Columns(2)))
          price->Move(right, 0);
    // Open on the grid while it restores for a sample of the inputs: laying
    // the grid and the form out took most of the rest's time.
    if (openForm) {
      level = host->Levels()->Add();
      level->SetGridView(view);
      win::headless::ProcessMessages();
      view->InplaceEditForm()->SetEditingRecordIndex(0);
      win::headless::ProcessMessages();
    }
  }

  const rtl::String storingName = storingNames ? rtl::String(u"View") : rtl::String();
  const bool unreadable = !asIni && !streamReadable(bytes + 1, size - 1);
  view->SetStoringName(storingName);
  // The fresh view's bytes: what an unreadable layout must leave, and what
  // tells a restore that changed nothing.
  const std::string untouched = storeToBytes(view);
  bool readWhole = false;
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
    readWhole = true;
  } catch (const rtl::Exception&) {
    // A refused value or a malformed stream, reported by the storage.
  }
  if (unreadable) {
    // Nothing of a layout that cannot be read is applied.
    view->SetStoringName(storingName);
    if (storeToBytes(view) != untouched) std::abort();
  }
  checkSettings(view);
  checkBands(view);
  checkEditForm(view);
  // Laying out and painting is most of an input's time: done for one in
  // four layouts read whole, and for one in sixteen of the rest.
  const bool paint = fuzzsample::Sampled(bytes, size, readWhole ? 4 : 16);
  if (openForm && paint) {
    // The restored form opens on a record and paints.
    view->InplaceEditForm()->SetEditingRecordIndex(gridviews::cxGridEditFormNoRecordIndex);
    win::headless::ProcessMessages();
    view->InplaceEditForm()->SetEditingRecordIndex(1);
    win::headless::ProcessMessages();
    // The loop paints what is invalid: the picture itself is not needed
    // (copying it out took a third of an input).
    host->InvalidateWithChildren();
    win::headless::ProcessMessages();
    checkEditForm(view);
  } else if (bandedView && paint) {
    // The restored bands on a grid: laid out and painted, scrolled sideways.
    level = host->Levels()->Add();
    level->SetGridView(view);
    win::headless::ProcessMessages();
    host->InvalidateWithChildren();
    win::headless::ProcessMessages();
    auto* controller = static_cast<gridviews::TcxGridTableController*>(view->Controller());
    controller->SetLeftPos(controller->LeftPos() + 40);
    win::headless::ProcessMessages();
    checkBands(view);
    checkLayout(view);
  }

  // What the view stores it restores to the same bytes. A view the restore
  // left as it was made stores the fresh view's bytes, whose round trip is
  // the seeds' own.
  view->SetStoringName(storingName);
  const std::string first = storeToBytes(view);
  if (first == untouched) return 0;
  rtl::TBytesStream again(rtl::TBytes(first.begin(), first.end()));
  view->RestoreFrom(u"", &again, core::TcxStorageType::stStream, false, false, {}, storingName, u"");
  checkSettings(view);
  checkBands(view);
  checkEditForm(view);
  view->SetStoringName(storingName);
  if (storeToBytes(view) != first) std::abort();
  return 0;
}
