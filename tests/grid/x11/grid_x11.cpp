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
// CLIPBOARD selection as UTF8_STRING.
//   grid_x11 <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "lib/lists/cxPCPainters.h"
#include "tests/grid/support/grid_filter_button.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_tabs_scene.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

int gridX11Failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++gridX11Failures;
}

// Runs the window system's loop until `done` holds or three seconds pass.
bool loopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    if (done()) return true;
    rtl::WaitForMainThreadWork(10);
  }
  return done();
}

gdi::ImageBGRA grab(Display* d, const win::RECT& r) {
  gdi::ImageBGRA out(r.right - r.left, r.bottom - r.top);
  XSync(d, False);
  XImage* img = XGetImage(d, DefaultRootWindow(d), r.left, r.top, unsigned(out.width), unsigned(out.height),
                          AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

Window findByName(Display* d, const std::string& name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(d, children[i], &title) && title) {
      if (name == title) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

bool viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Within the goldens' tolerance: 48 per channel, 60 pixels beyond it.
bool likeGolden(const gdi::ImageBGRA& actual, const std::string& name, const std::string& shot) {
  const std::string path = std::string(GRID_X11_GOLDEN_DIR) + "/" + name + ".png";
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
  int differing = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const std::uint32_t a = actual.at(x, y), b = golden.at(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48) {
          ++differing;
          break;
        }
    }
  std::printf("%s: %d pixels differ\n", name.c_str(), differing);
  return differing <= 60;
}

void key(Display* d, KeySym AKey, bool ACtrl = false) {
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(d, AKey);
  if (ACtrl) XTestFakeKeyEvent(d, control, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (ACtrl) XTestFakeKeyEvent(d, control, False, CurrentTime);
  XFlush(d);
}

void moveMouse(Display* d, const ui::TPoint& p) {
  XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
  XFlush(d);
  loopUntil([] { return false; });
}

void button(Display* d, bool down) {
  XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
  XFlush(d);
}

// Pressed at AFrom, moved in four steps, released at ATo; the loop runs in between.
void dragMouse(Display* d, const ui::TPoint& AFrom, const ui::TPoint& ATo) {
  moveMouse(d, AFrom);
  button(d, true);
  loopUntil([] { return false; });
  for (int step = 1; step <= 4; ++step)
    moveMouse(d, ui::TPoint{AFrom.x + (ATo.x - AFrom.x) * step / 4, AFrom.y + (ATo.y - AFrom.y) * step / 4});
  button(d, false);
  loopUntil([] { return false; });
}

// Runs the loop for a while (input through XTest arrives asynchronously).
void settle(int AMilliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds);
  loopUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

// Lower-case letters and spaces, one key each.
void typeText(Display* d, const std::string& AText) {
  for (char c : AText) {
    key(d, static_cast<KeySym>(c));
    settle(150);
  }
}

// A click with Shift held.
void shiftClick(Display* d, const ui::TPoint& p) {
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
  XFlush(d);
  settle(150);
  XTestFakeKeyEvent(d, shift, True, CurrentTime);
  button(d, true);
  button(d, false);
  XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XFlush(d);
  settle(150);
}

win::RECT windowRect(ui::TWinControl* AControl) {
  win::RECT r;
  win::GetWindowRect(AControl->Handle(), &r);
  return r;
}

// Editing, selecting and searching: a cell typed into and posted with Enter,
// a range selected by Shift+click, a record found by typing.
void runEditingScene(Display* injector) {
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
  Window xid = 0;
  loopUntil([&] { return viewable(injector, xid = findByName(injector, "Integrador grid editing x11")); });
  check(viewable(injector, xid), "the editing form is a mapped X window");
  XSetInputFocus(injector, xid, RevertToParent, CurrentTime);
  XSync(injector, False);
  g->SetFocus();
  grid::TcxCustomGridTableController* controller = view->Controller();
  controller->FocusRecord(3, true);
  controller->SetFocusedItemIndex(2);
  loopUntil([&] { return g->IsFocused(); });
  // Typed into the text cell of record 3, posted with Enter.
  typeText(injector, "fuel oil");
  check(controller->IsEditing(), "typing opens the cell's editor");
  key(injector, XK_Return);
  loopUntil([&] { return !controller->IsEditing(); });
  check(!controller->IsEditing(), "Enter closes the editor");
  check(view->DataController()->GetValue(3, 2).AsString() == u"fuel oil", "Enter posts the typed text");
  key(injector, XK_Down);
  loopUntil([&] { return !view->DataController()->IsEditing(); });
  check(!view->DataController()->IsEditing(), "leaving the record posts it");
  // A range by Shift+click.
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  auto rowPoint = [&](int ARow) {
    auto* row = static_cast<grid_test::RowRecordViewInfo*>(view->Info()->Rows()->Items(ARow));
    const ui::TRect b = row->cells[0]->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  };
  XTestFakeMotionEvent(injector, -1, rowPoint(1).x, rowPoint(1).y, CurrentTime);
  XFlush(injector);
  settle(150);
  button(injector, true);
  button(injector, false);
  loopUntil([&] { return controller->FocusedRecordIndex() == 1; });
  shiftClick(injector, rowPoint(5));
  loopUntil([&] { return view->DataController()->GetSelectedCount() == 5; });
  bool range = view->DataController()->GetSelectedCount() == 5;
  for (int i = 1; i <= 5; ++i) range = range && view->DataController()->IsRowSelected(i);
  check(range, "Shift+click selects records 1 to 5");
  // A search in the text column: "Cinubemova" is record 2.
  view->OptionsSelection()->SetMultiSelect(false);
  view->OptionsBehavior()->SetIncSearch(true);
  controller->SetFocusedItemIndex(2);
  controller->FocusRecord(0, false);
  settle(150);
  typeText(injector, "cin");
  loopUntil([&] { return controller->FocusedRecordIndex() == 2; });
  check(controller->IsIncSearching() && controller->IncSearchingText() == u"cin", "typing searches");
  check(controller->FocusedRecordIndex() == 2, "the search finds the record whose text starts with it");
  check(!controller->IsEditing(), "a search opens no editor");
  form->Free();
  settle(150);
}

// The level tabs' scene: a drag from the form, an unchecked item, a tab click.
void runTabsScene(Display* injector, const std::string& shot) {
  auto* form = rtl::Create<ui::TForm>(nullptr);
  form->SetBorderStyle(ui::bsNone);
  form->SetCaption(u"Integrador grid tabs x11");
  form->SetBounds(100, 100, 640, 480);
  grid_test::TabsScene scene = grid_test::BuildTabsScene(form);
  form->Show();
  Window xid = 0;
  loopUntil([&] { return viewable(injector, xid = findByName(injector, "Integrador grid tabs x11")); });
  check(viewable(injector, xid), "the tabs form is a mapped X window");
  loopUntil([] { return false; });

  scene.rows->Controller()->SetCustomization(true);
  Window formXid = 0;
  loopUntil([&] { return viewable(injector, formXid = findByName(injector, "Customization")); });
  check(viewable(injector, formXid), "the customization form is a mapped X window");
  auto* customization =
      static_cast<grid_test::RowCustomizationForm*>(scene.rows->Controller()->CustomizationForm());
  check(customization && customization->ItemsListBox()->Count() == 1, "the form lists the hidden item");
  if (customization && customization->ItemsListBox()->Count() == 1) {
    dragMouse(injector, grid_test::SceneListRowPoint(customization->ItemsListBox(), 0),
              grid_test::SceneHeaderPoint(scene.rows, 0, -25));
    loopUntil([&] { return scene.rows->Items(0)->Visible() && scene.rows->Items(0)->Caption() == u"Col B"; });
  }
  check(scene.rows->Items(0)->Caption() == u"Col B" && scene.rows->Items(0)->Visible(),
        "the item dragged from the form shows at the front of the view");
  scene.rows->Controller()->SetCustomization(false);
  moveMouse(injector, ui::TPoint{900, 700});
  scene.grid->InvalidateWithChildren();
  loopUntil([] { return false; });
  check(likeGolden(grab(injector, windowRect(scene.grid)), "scene_after_form_drag", shot),
        "the view after the drag looks like its headless golden");

  grid_test::SceneHeaderOwner owner(scene.rows);
  grid::TcxCustomGridItemsCustomizationPopup* popup = scene.rows->Rows()->ItemsCustomizationPopup();
  popup->SetOwner(&owner);
  popup->Popup();
  loopUntil([&] { return popup->IsVisible(); });
  const ui::TPoint row = grid_test::SceneCheckPoint(popup->CheckListBox(), 2);
  moveMouse(injector, row);
  button(injector, true);
  button(injector, false);
  loopUntil([&] { return !scene.rows->Items(2)->Visible(); });
  check(!scene.rows->Items(2)->Visible() && popup->IsVisible(), "unchecking hides the item; the popup stays");
  popup->Invalidate();
  loopUntil([] { return false; });
  check(likeGolden(grab(injector, windowRect(popup)), "scene_popup_unchecked", shot),
        "the popup looks like its headless golden");
  popup->CloseUp();
  popup->SetOwner(nullptr);

  const ui::TPoint tab = scene.grid->ClientToScreen(grid_test::SceneTabCentre(scene.grid, 1));
  moveMouse(injector, tab);
  button(injector, true);
  button(injector, false);
  loopUntil([&] { return scene.grid->ActiveView() == scene.fuel; });
  check(scene.grid->ActiveView() == scene.fuel, "a click on the Fuel tab shows its view");
  scene.grid->InvalidateWithChildren();
  loopUntil([] { return false; });
  check(likeGolden(grab(injector, windowRect(scene.grid)), "scene_fuel_tab", shot),
        "the Fuel level looks like its headless golden");
  form->Free();
  loopUntil([] { return false; });
}

// The filter popup of a text item on button-click mode: two values
// checked and applied with the button, all through XTest.
void runFilterScene(Display* injector, const std::string& shot) {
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
  Window xid = 0;
  loopUntil([&] { return viewable(injector, xid = findByName(injector, "Integrador grid filter x11")); });
  check(viewable(injector, xid), "the filter form is a mapped X window");
  {
    grid_test::FilterButtonCell filterButton(text, ui::TRect{200, 0, 300, 20});
    grid::TcxGridFilterPopup* popup = filterButton.Open();
    loopUntil([&] { return popup->IsVisible(); });
    check(popup->IsVisible(), "the filter popup is shown");
    auto clickAt = [&](const ui::TPoint& p) {
      moveMouse(injector, p);
      button(injector, true);
      button(injector, false);
      settle(200);
    };
    auto rowPoint = [&](const char16_t* AText) {
      grid::TcxGridPopupListBox* list = popup->ListBox();
      const ui::TRect r = list->InnerListBox()->ItemRect(list->Items()->IndexOf(AText));
      return list->InnerListBox()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    clickAt(rowPoint(u"Gas"));
    clickAt(rowPoint(u"Petrol"));
    loopUntil([&] { return popup->ListBox()->CheckedIndexes().size() == 2; });
    check(popup->ListBox()->CheckedIndexes().size() == 2 && dc->GetRowCount() == 4,
          "two values are checked and nothing is applied yet");
    moveMouse(injector, ui::TPoint{900, 700});
    popup->Invalidate();
    loopUntil([] { return false; });
    check(likeGolden(grab(injector, windowRect(popup)), "filter_popup_checked", shot),
          "the checked popup looks like its headless golden");
    editors::TcxButton* apply = popup->Button();
    clickAt(apply->ClientToScreen(ui::TPoint{apply->Width() / 2, apply->Height() / 2}));
    loopUntil([&] { return dc->GetRowCount() == 2; });
    check(dc->GetRowCount() == 2 && !popup->IsVisible(), "Apply Filter leaves the two checked values' rows");
    popup->SetOwner(nullptr);
  }
  form->Free();
  loopUntil([] { return false; });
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
  const bool notified = loopUntil([&] { return XCheckTypedWindowEvent(AReader, requestor, SelectionNotify, &event); });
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
void runClipboardScene(Display* injector) {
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
  Window xid = 0;
  loopUntil([&] { return viewable(injector, xid = findByName(injector, "Integrador grid clipboard x11")); });
  check(viewable(injector, xid), "the clipboard form is a mapped X window");
  XSetInputFocus(injector, xid, RevertToParent, CurrentTime);
  XSync(injector, False);
  g->SetFocus();
  loopUntil([&] { return g->IsFocused(); });
  view->DataController()->ClearSelection();
  view->DataController()->ChangeRowSelection(2, true);
  view->DataController()->ChangeRowSelection(5, true);
  const rtl::String expected = view->GetClipboardText(false);
  check(expected.find(u'\t') != rtl::String::npos && expected.find(u"\r\n") != rtl::String::npos,
        "the copied text has fields and lines");
  key(injector, XK_c, true);
  settle(300);
  std::string read;
  check(readClipboardUtf8(injector, read), "another client reads the CLIPBOARD as UTF8_STRING");
  // X11 peers get their own line ends: the clipboard's CR LF arrives as LF.
  std::string lines;
  for (const char c : rtl::StringToUtf8(expected))
    if (c != '\r') lines += c;
  if (read != lines) std::printf("read [%s]\nexpected [%s]\n", read.c_str(), lines.c_str());
  check(read == lines, "Ctrl+C put the selected rows on the CLIPBOARD");
  form->Free();
  loopUntil([] { return false; });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-grid.png";
  win::SetBackend(win::CreateX11Backend());
  win::Backend* backend = win::CurrentBackend();
  check(backend && backend->Name() == "x11", "the window system runs on the X11 backend");
  Display* injector = XOpenDisplay(nullptr);
  int ev = 0, er = 0, major = 0, minor = 0;
  if (!backend || backend->Name() != "x11" || !injector || !XTestQueryExtension(injector, &ev, &er, &major, &minor)) {
    std::printf("FAILED: no X11 display with XTest\n");
    return 1;
  }

  // The core's object links (a tab change asks whether its strip survived).
  core::cxClassesUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  grid::cxGridUnitsStart();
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
    const Window xid = [&] {
      Window found = 0;
      loopUntil([&] { return viewable(injector, found = findByName(injector, "Integrador grid x11")); });
      return found;
    }();
    check(viewable(injector, xid), "the form is a mapped X window");
    XSetInputFocus(injector, xid, RevertToParent, CurrentTime);
    XSync(injector, False);
    g->SetFocus();
    view->Controller()->SetFocusedRecordIndex(0);
    loopUntil([&] { return g->IsFocused(); });
    check(g->IsFocused(), "the grid has the focus");
    loopUntil([] { return false; });  // paints and presents settle; bounded
    win::RECT r;
    win::GetWindowRect(g->Handle(), &r);
    check(likeGolden(grab(injector, r), "rows_first_screen_standard", shot),
          "the first screen looks like its headless golden");

    view->Controller()->SetFocusedItemIndex(1);
    const int page = view->Info()->VisibleRecordCount();
    key(injector, XK_Next);
    loopUntil([&] { return view->Controller()->FocusedRecordIndex() == page - 1; });
    check(view->Controller()->FocusedRecordIndex() == page - 1, "PgDn focuses the last row of the page");
    key(injector, XK_End, true);
    loopUntil([&] { return view->Controller()->FocusedRecordIndex() == 999999; });
    check(view->Controller()->FocusedRecordIndex() == 999999, "Ctrl+End focuses the last of a million records");
    check(view->Controller()->LastVisibleRecordIndex() == 999999, "the last page shows the last record");
    check(view->ViewData()->MadeRecordCount() <= 4 * (page + 2), "only the rows shown have records");
    loopUntil([] { return false; });
    check(likeGolden(grab(injector, r), "rows_last_page_focused_standard", shot),
          "the focused last page looks like its headless golden");
    form->Free();
    loopUntil([] { return false; });
    runTabsScene(injector, shot);
    runEditingScene(injector);
    runFilterScene(injector, shot);
    runClipboardScene(injector);
  }
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  grid::cxGridUnitsStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  core::cxClassesUnitStop();
  XCloseDisplay(injector);
  win::SetBackend(nullptr);
  status = gridX11Failures == 0 ? 0 : 1;
  std::printf("%s\n", status == 0 ? "grid x11: every check passed" : "grid x11: checks failed");
  return status;
}
