// The row view of the grid tests as a real X11 window: scripts/x11-smoke runs
// this program on an Xvfb display of its own. A form shows a grid over a
// million records, as the headless goldens do; its picture on the display is
// compared with the headless golden of the first screen, then PgDn and
// Ctrl+End go in through XTest and the focused last page is compared with
// its golden too. A second form shows the scene of the level tabs
// (tests/grid/support/grid_tabs_scene.h): an item is dragged from the
// customization form into the view, one is unchecked in the items popup and
// a level tab is clicked, all through XTest, each result compared with the
// headless golden of the same step. A third form takes typed text into a
// cell and posts it with Enter, selects a range by Shift+click and finds a
// record by typing, all through XTest. A fourth form opens an item's filter
// popup from a stand-in filter button, checks two values and presses "Apply
// Filter" through XTest; the popup is compared with its headless golden and
// the rows shrink to the two values. A fifth form copies two selected rows
// with Ctrl+C through XTest, and a second X client reads them back from the
// CLIPBOARD selection as UTF8_STRING. A sixth form is a table view whose
// find panel Ctrl+F opens and a text typed through XTest filters, compared
// with the table view's headless golden.
//   grid_x11 <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "tests/support/source_root.h"
#include "tests/support/x11_session.h"
#include "lib/lists/cxPCPainters.h"
#include "tests/grid/support/grid_filter_button.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_tabs_scene.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Within the goldens' tolerance: 48 per channel, 60 pixels beyond it.
bool likeGolden(const gdi::ImageBGRA& actual, const std::string& name, const std::string& shot,
                const char* ADir = GRID_X11_GOLDEN_DIR) {
  const std::string path = testing_support::SourceFile(std::string(ADir) + "/" + name + ".png");
  gdi::ImageBGRA golden;
  try {
    golden = gdi::ReadPngFile(path);
  } catch (...) {
    std::printf("no golden %s\n", path.c_str());
    return false;
  }
  const std::string stem = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".png") == 0 ? shot.substr(0, shot.size() - 4) : shot;
  gdi::WritePngFile(actual, stem + "-" + name + ".png");
  if (golden.width != actual.width || golden.height != actual.height) {
    std::printf("%s: %dx%d, the golden %dx%d\n", name.c_str(), actual.width, actual.height, golden.width,
                golden.height);
    return false;
  }
  const long differing = testsupport::DifferingPixels(actual, golden, 48);
  std::printf("%s: %ld pixels differ\n", name.c_str(), differing);
  return differing <= 60;
}

void moveMouse(testsupport::X11Session& x11, const ui::TPoint& p) {
  x11.MoveTo(p.x, p.y);
  x11.Settle(3000);
}

// Pressed at AFrom, moved in four steps, released at ATo; the loop runs in between.
void dragMouse(testsupport::X11Session& x11, const ui::TPoint& AFrom, const ui::TPoint& ATo) {
  moveMouse(x11, AFrom);
  x11.ButtonState(1, true);
  x11.Settle(3000);
  for (int step = 1; step <= 4; ++step)
    moveMouse(x11, ui::TPoint{AFrom.x + (ATo.x - AFrom.x) * step / 4, AFrom.y + (ATo.y - AFrom.y) * step / 4});
  x11.ButtonState(1, false);
  x11.Settle(3000);
}

// Lower-case letters and spaces, one key each.
void typeText(testsupport::X11Session& x11, const std::string& AText) {
  for (char c : AText) {
    x11.Key(static_cast<unsigned long>(c));
    x11.Settle(150);
  }
}

// A click with Shift held.
void shiftClick(testsupport::X11Session& x11, const ui::TPoint& p) {
  x11.MoveTo(p.x, p.y);
  x11.Settle(150);
  x11.KeyState(XK_Shift_L, true);
  x11.Button(1);
  x11.KeyState(XK_Shift_L, false);
  x11.Settle(150);
}

win::RECT windowRect(ui::TWinControl* AControl) {
  win::RECT r;
  win::GetWindowRect(AControl->Handle(), &r);
  return r;
}

// Editing, selecting and searching: a cell typed into and posted with Enter,
// a range selected by Shift+click, a record found by typing.
void runEditingScene(testsupport::X11Session& x11) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid editing x11");
  form->SetBounds(100, 100, 640, 480);
  auto* g = rtl::Create<grid::TcxGrid>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, grid_test::kRowWorldWidth, grid_test::kRowWorldHeight);
  auto* view = g->CreateView<grid_test::RowView>();
  g->Levels()->Add()->SetGridView(view);
  grid_test::FillRowWorld(view, 1000, 4, 80);
  form->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador grid editing x11")); });
  x11.Check(x11.Viewable(xid), "the editing form is a mapped X window");
  x11.Focus(xid);
  g->SetFocus();
  grid::TcxCustomGridTableController* controller = view->Controller();
  controller->FocusRecord(3, true);
  controller->SetFocusedItemIndex(2);
  x11.LoopUntil([&] { return g->IsFocused(); });
  // Typed into the text cell of record 3, posted with Enter.
  typeText(x11, "fuel oil");
  x11.Check(controller->IsEditing(), "typing opens the cell's editor");
  x11.Key(XK_Return);
  x11.LoopUntil([&] { return !controller->IsEditing(); });
  x11.Check(!controller->IsEditing(), "Enter closes the editor");
  x11.Check(view->DataController()->GetValue(3, 2).AsString() == u"fuel oil", "Enter posts the typed text");
  x11.Key(XK_Down);
  x11.LoopUntil([&] { return !view->DataController()->IsEditing(); });
  x11.Check(!view->DataController()->IsEditing(), "leaving the record posts it");
  // A range by Shift+click.
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  auto rowPoint = [&](int ARow) {
    auto* row = static_cast<grid_test::RowRecordViewInfo*>(view->Info()->Rows()->Items(ARow));
    const ui::TRect b = row->cells[0]->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  };
  x11.MoveTo(rowPoint(1).x, rowPoint(1).y);
  x11.Settle(150);
  x11.Button(1);
  x11.LoopUntil([&] { return controller->FocusedRecordIndex() == 1; });
  shiftClick(x11, rowPoint(5));
  x11.LoopUntil([&] { return view->DataController()->GetSelectedCount() == 5; });
  bool range = view->DataController()->GetSelectedCount() == 5;
  for (int i = 1; i <= 5; ++i) range = range && view->DataController()->IsRowSelected(i);
  x11.Check(range, "Shift+click selects records 1 to 5");
  // A search in the text column: "Cinubemova" is record 2.
  view->OptionsSelection()->SetMultiSelect(false);
  view->OptionsBehavior()->SetIncSearch(true);
  controller->SetFocusedItemIndex(2);
  controller->FocusRecord(0, false);
  x11.Settle(150);
  typeText(x11, "cin");
  x11.LoopUntil([&] { return controller->FocusedRecordIndex() == 2; });
  x11.Check(controller->IsIncSearching() && controller->IncSearchingText() == u"cin", "typing searches");
  x11.Check(controller->FocusedRecordIndex() == 2, "the search finds the record whose text starts with it");
  x11.Check(!controller->IsEditing(), "a search opens no editor");
  form->Free();
  x11.Settle(150);
}

// The level tabs' scene: a drag from the form, an unchecked item, a tab click.
void runTabsScene(testsupport::X11Session& x11, const std::string& shot) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid tabs x11");
  form->SetBounds(100, 100, 640, 480);
  grid_test::TabsScene scene = grid_test::BuildTabsScene(form);
  form->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador grid tabs x11")); });
  x11.Check(x11.Viewable(xid), "the tabs form is a mapped X window");
  x11.Settle(3000);

  scene.rows->Controller()->SetCustomization(true);
  unsigned long formXid = 0;
  x11.LoopUntil([&] { return x11.Viewable(formXid = x11.FindTopLevel("Customization")); });
  x11.Check(x11.Viewable(formXid), "the customization form is a mapped X window");
  auto* customization =
      static_cast<grid_test::RowCustomizationForm*>(scene.rows->Controller()->CustomizationForm());
  x11.Check(customization && customization->ItemsListBox()->Count() == 1, "the form lists the hidden item");
  if (customization && customization->ItemsListBox()->Count() == 1) {
    dragMouse(x11, grid_test::SceneListRowPoint(customization->ItemsListBox(), 0),
              grid_test::SceneHeaderPoint(scene.rows, 0, -25));
    x11.LoopUntil([&] { return scene.rows->Items(0)->Visible() && scene.rows->Items(0)->Caption() == u"Col B"; });
  }
  x11.Check(scene.rows->Items(0)->Caption() == u"Col B" && scene.rows->Items(0)->Visible(),
        "the item dragged from the form shows at the front of the view");
  scene.rows->Controller()->SetCustomization(false);
  moveMouse(x11, ui::TPoint{900, 700});
  scene.grid->InvalidateWithChildren();
  x11.Settle(3000);
  x11.Check(likeGolden(x11.Grab(windowRect(scene.grid)), "scene_after_form_drag", shot),
        "the view after the drag looks like its headless golden");

  grid_test::SceneHeaderOwner owner(scene.rows);
  grid::TcxCustomGridItemsCustomizationPopup* popup = scene.rows->Rows()->ItemsCustomizationPopup();
  popup->SetOwner(&owner);
  popup->Popup();
  x11.LoopUntil([&] { return popup->IsVisible(); });
  const ui::TPoint row = grid_test::SceneCheckPoint(popup->CheckListBox(), 2);
  moveMouse(x11, row);
  x11.Button(1);
  x11.LoopUntil([&] { return !scene.rows->Items(2)->Visible(); });
  x11.Check(!scene.rows->Items(2)->Visible() && popup->IsVisible(), "unchecking hides the item; the popup stays");
  popup->Invalidate();
  x11.Settle(3000);
  x11.Check(likeGolden(x11.Grab(windowRect(popup)), "scene_popup_unchecked", shot),
        "the popup looks like its headless golden");
  popup->CloseUp();
  popup->SetOwner(nullptr);

  const ui::TPoint tab = scene.grid->ClientToScreen(grid_test::SceneTabCentre(scene.grid, 1));
  moveMouse(x11, tab);
  x11.Button(1);
  x11.LoopUntil([&] { return scene.grid->ActiveView() == scene.fuel; });
  x11.Check(scene.grid->ActiveView() == scene.fuel, "a click on the Fuel tab shows its view");
  scene.grid->InvalidateWithChildren();
  x11.Settle(3000);
  x11.Check(likeGolden(x11.Grab(windowRect(scene.grid)), "scene_fuel_tab", shot),
        "the Fuel level looks like its headless golden");
  form->Free();
  x11.Settle(3000);
}

// The filter popup of a text item on button-click mode: two values
// checked and applied with the button, all through XTest.
void runFilterScene(testsupport::X11Session& x11, const std::string& shot) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid filter x11");
  form->SetBounds(100, 100, 640, 480);
  auto* g = rtl::Create<grid::TcxGrid>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, grid_test::kRowWorldWidth, grid_test::kRowWorldHeight);
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  auto* view = g->CreateView<grid_test::HeaderRowView>();
  g->Levels()->Add()->SetGridView(view);
  grid::TcxCustomGridTableItem* text = view->CreateItem();
  text->SetCaption(u"Name");
  auto* dc = static_cast<data::TcxDataController*>(view->DataController());
  const char16_t* names[] = {u"Diesel", u"Petrol", u"Gas", u"Diesel"};
  dc->SetRecordCount(4);
  for (int r = 0; r < 4; ++r) dc->SetValue(r, 0, rtl::Variant(names[r]));
  view->Filtering()->ItemPopup()->SetApplyMultiSelectChanges(
      grid::TcxGridItemFilterPopupApplyChangesMode::fpacOnButtonClick);
  form->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador grid filter x11")); });
  x11.Check(x11.Viewable(xid), "the filter form is a mapped X window");
  {
    grid_test::FilterButtonCell filterButton(text, ui::TRect{200, 0, 300, 20});
    grid::TcxGridFilterPopup* popup = filterButton.Open();
    x11.LoopUntil([&] { return popup->IsVisible(); });
    x11.Check(popup->IsVisible(), "the filter popup is shown");
    auto clickAt = [&](const ui::TPoint& p) {
      x11.Click(p.x, p.y);
      x11.Settle(200);
    };
    auto rowPoint = [&](const char16_t* AText) {
      grid::TcxGridPopupListBox* list = popup->ListBox();
      const ui::TRect r = list->InnerListBox()->ItemRect(list->Items()->IndexOf(AText));
      return list->InnerListBox()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    clickAt(rowPoint(u"Gas"));
    clickAt(rowPoint(u"Petrol"));
    x11.LoopUntil([&] { return popup->ListBox()->CheckedIndexes().size() == 2; });
    x11.Check(popup->ListBox()->CheckedIndexes().size() == 2 && dc->GetRowCount() == 4,
          "two values are checked and nothing is applied yet");
    x11.MoveTo(900, 700);
    popup->Invalidate();
    x11.Settle(3000);
    x11.Check(likeGolden(x11.Grab(windowRect(popup)), "filter_popup_checked", shot),
          "the checked popup looks like its headless golden");
    editors::TcxButton* apply = popup->Button();
    clickAt(apply->ClientToScreen(ui::TPoint{apply->Width() / 2, apply->Height() / 2}));
    x11.LoopUntil([&] { return dc->GetRowCount() == 2; });
    x11.Check(dc->GetRowCount() == 2 && !popup->IsVisible(), "Apply Filter leaves the two checked values' rows");
    popup->SetOwner(nullptr);
  }
  form->Free();
  x11.Settle(3000);
}

// Reads the CLIPBOARD selection as UTF8_STRING from AReader, a client of
// its own, while the program's loop answers the request.
bool readClipboardUtf8(Display* AReader, std::string& AText) {
  const Window requestor = XCreateSimpleWindow(AReader, DefaultRootWindow(AReader), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(AReader, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(AReader, "UTF8_STRING", False);
  const Atom property = XInternAtom(AReader, "GRID_X11_CLIPBOARD", False);
  XConvertSelection(AReader, clipboard, utf8, property, requestor, CurrentTime);
  XFlush(AReader);
  XEvent event{};
  const bool notified = testsupport::X11Session::LoopUntil([&] { return XCheckTypedWindowEvent(AReader, requestor, SelectionNotify, &event); });
  bool ok = false;
  if (notified && event.xselection.property == property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(AReader, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == utf8 && format == 8) {
      AText.assign(reinterpret_cast<const char*>(data), count);
      ok = true;
    }
    if (data) XFree(data);
  }
  XDestroyWindow(AReader, requestor);
  XFlush(AReader);
  return ok;
}

// Two selected rows copied with Ctrl+C through XTest; another X client
// reads them from the CLIPBOARD selection.
void runClipboardScene(testsupport::X11Session& x11) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid clipboard x11");
  form->SetBounds(100, 100, 640, 480);
  auto* g = rtl::Create<grid::TcxGrid>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, grid_test::kRowWorldWidth, grid_test::kRowWorldHeight);
  auto* view = g->CreateView<grid_test::RowView>();
  g->Levels()->Add()->SetGridView(view);
  grid_test::FillRowWorld(view, 20, 3, 80);
  view->OptionsSelection()->SetMultiSelect(true);
  form->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador grid clipboard x11")); });
  x11.Check(x11.Viewable(xid), "the clipboard form is a mapped X window");
  x11.Focus(xid);
  g->SetFocus();
  x11.LoopUntil([&] { return g->IsFocused(); });
  view->DataController()->ClearSelection();
  view->DataController()->ChangeRowSelection(2, true);
  view->DataController()->ChangeRowSelection(5, true);
  const rtl::String expected = view->GetClipboardText(false);
  x11.Check(expected.find(u'\t') != rtl::String::npos && expected.find(u"\r\n") != rtl::String::npos,
        "the copied text has fields and lines");
  x11.Key(XK_c, XK_Control_L);
  x11.Settle(300);
  std::string read;
  x11.Check(readClipboardUtf8(x11.Display(), read), "another client reads the CLIPBOARD as UTF8_STRING");
  // X11 peers get their own line ends: the clipboard's CR LF arrives as LF.
  std::string lines;
  for (const char c : rtl::StringToUtf8(expected))
    if (c != '\r') lines += c;
  if (read != lines) std::printf("read [%s]\nexpected [%s]\n", read.c_str(), lines.c_str());
  x11.Check(read == lines, "Ctrl+C put the selected rows on the CLIPBOARD");
  form->Free();
  x11.Settle(3000);
}

// The find panel of a table view: Ctrl+F opens it, a text typed through
// XTest and Enter filter the records and highlight the matches; the window
// is compared with the table view's headless golden of the same scene.
void runFindPanelScene(testsupport::X11Session& x11, const std::string& shot) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid find panel x11");
  form->SetBounds(100, 100, 640, 480);
  auto* g = rtl::Create<grid::TcxGrid>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 420, 200);
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  auto* view = g->CreateView<gridviews::TcxGridTableView>();
  g->Levels()->Add()->SetGridView(view);
  for (const char* name : {"Name", "City"}) {
    gridviews::TcxGridColumn* column = view->CreateColumn();
    column->SetName(rtl::S(name));
    column->SetCaption(rtl::S(name));
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
  }
  const char* rows[][2] = {{"Anna", "Porto"}, {"Bruno", "Lisboa"}, {"Carla", "Braga"}, {"Abel", "Faro"}};
  auto* dc = view->DataController();
  dc->SetRecordCount(4);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 2; ++i) dc->SetValue(r, i, rtl::Variant(rtl::S(rows[r][i])));
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvAlways);
  view->FindPanel()->SetDisplayMode(grid::TcxFindPanelDisplayMode::fpdmManual);
  form->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("Integrador grid find panel x11")); });
  x11.Check(x11.Viewable(xid), "the find panel form is a mapped X window");
  x11.Focus(xid);
  g->SetFocus();
  x11.LoopUntil([&] { return g->IsFocused(); });
  x11.Key(XK_f, XK_Control_L);
  x11.LoopUntil([&] { return view->Controller()->IsFindPanelVisible(); });
  x11.Check(view->Controller()->IsFindPanelVisible(), "Ctrl+F shows the find panel");
  typeText(x11, "ar");
  x11.Key(XK_Return);
  x11.LoopUntil([&] { return view->DataController()->GetFindFilterText() == u"ar"; });
  x11.Check(view->DataController()->GetFindFilterText() == u"ar", "the typed text is the find filter");
  x11.Check(view->DataController()->GetRowCount() == 2, "two records hold the text (Carla, Faro)");
  x11.Settle(3000);
  x11.Check(likeGolden(x11.Grab(windowRect(g)), "find_panel_standard", shot, GRIDVIEWS_X11_GOLDEN_DIR),
            "the find panel looks like its headless golden");
  form->Free();
  x11.Settle(3000);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-grid.png";
  testsupport::X11Session x11;
  win::SetBackend(win::CreateX11Backend());
  win::Backend* backend = win::CurrentBackend();
  x11.Check(backend && backend->Name() == "x11", "the window system runs on the X11 backend");
  if (!backend || backend->Name() != "x11" || !x11.HasXTest()) {
    std::printf("FAILED: no X11 display with XTest\n");
    return 1;
  }

  // The core's object links (a tab change asks whether its strip survived).
  core::cxClassesUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  grid::cxGridUnitsStart();
  gridviews::cxGridTableViewUnitStart();
  lists::cxPCUnitStart();
  lists::cxPCPaintersUnitStart();
  ui::Application->Initialize();
  int status = 0;
  {
    auto* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador grid x11");
    form->SetBounds(100, 100, 640, 480);
    auto* g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, grid_test::kRowWorldWidth, grid_test::kRowWorldHeight);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    auto* view = g->CreateView<grid_test::RowView>();
    g->Levels()->Add()->SetGridView(view);
    grid_test::FillRowWorld(view, 1000000, 4, 80);
    form->Show();
    const unsigned long xid = [&] {
      unsigned long found = 0;
      x11.LoopUntil([&] { return x11.Viewable(found = x11.FindTopLevel("Integrador grid x11")); });
      return found;
    }();
    x11.Check(x11.Viewable(xid), "the form is a mapped X window");
    x11.Focus(xid);
    g->SetFocus();
    view->Controller()->SetFocusedRecordIndex(0);
    x11.LoopUntil([&] { return g->IsFocused(); });
    x11.Check(g->IsFocused(), "the grid has the focus");
    x11.Settle(3000);  // paints and presents settle; bounded
    win::RECT r;
    win::GetWindowRect(g->Handle(), &r);
    x11.Check(likeGolden(x11.Grab(r), "rows_first_screen_standard", shot),
          "the first screen looks like its headless golden");

    view->Controller()->SetFocusedItemIndex(1);
    const int page = view->Info()->VisibleRecordCount();
    x11.Key(XK_Next);
    x11.LoopUntil([&] { return view->Controller()->FocusedRecordIndex() == page - 1; });
    x11.Check(view->Controller()->FocusedRecordIndex() == page - 1, "PgDn focuses the last row of the page");
    x11.Key(XK_End, XK_Control_L);
    x11.LoopUntil([&] { return view->Controller()->FocusedRecordIndex() == 999999; });
    x11.Check(view->Controller()->FocusedRecordIndex() == 999999, "Ctrl+End focuses the last of a million records");
    x11.Check(view->Controller()->LastVisibleRecordIndex() == 999999, "the last page shows the last record");
    x11.Check(view->ViewData()->MadeRecordCount() <= 4 * (page + 2), "only the rows shown have records");
    x11.Settle(3000);
    x11.Check(likeGolden(x11.Grab(r), "rows_last_page_focused_standard", shot),
          "the focused last page looks like its headless golden");
    form->Free();
    x11.Settle(3000);
    runTabsScene(x11, shot);
    runEditingScene(x11);
    runFilterScene(x11, shot);
    runClipboardScene(x11);
    runFindPanelScene(x11, shot);
  }
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  gridviews::cxGridTableViewUnitStop();
  grid::cxGridUnitsStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  core::cxClassesUnitStop();
  win::SetBackend(nullptr);
  status = x11.Failures() == 0 ? 0 : 1;
  std::printf("%s\n", status == 0 ? "grid x11: every check passed" : "grid x11: checks failed");
  return status;
}
