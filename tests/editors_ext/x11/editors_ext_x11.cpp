// The value editors on a real (virtual) X11 display: scripts/x11-smoke runs
// this program on an Xvfb display of its own. A form holds the editors; each
// check drives one of them with injected X events (XTest) through the
// message loop and looks at what the editor made of them. A new check is one
// more entry of kChecks.
//   editors_ext_x11 <screenshot.png>
// Exit status 0 when every check passed; each result is printed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "lib/core/dxLibraryUnits.h"
#include "lib/data/cxDataUnits.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "lib/editors_ext/dxCameraControl.h"
#include "lib/editors_ext/dxCameraDialog.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "lib/editors_ext/dxToggleSwitch.h"
#include "platform/camera/v4l2.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/threads.h"
#include "platform/ui/bitmap.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/gdi/png.h"
#include "platform/richedit/richedit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/mainloop.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/backend.h"
#include "platform/win/win.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Counts the checks that did not hold, and main turns it into the exit status. It is a plain int
// because check runs on the main thread; the clipboard owner's thread does not call it.
int gFailures = 0;

// Prints one result and carries on after a failure, so a single run reports as many results as it
// can. A function whose later steps depend on an earlier one has to return by itself, as
// dateEditDropDown does when the calendar did not open.
void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++gFailures;
}

// Runs the window system's loop until `done` holds or three seconds of real
// time pass.
bool loopUntil(const std::function<bool()>& done) {
  // The deadline uses the steady clock, so a change of the system time during a wait neither
  // shortens nor stretches it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    win::MSG msg;
    // Drains every queued message before done is asked, because one injected event can lead to
    // further messages and the condition should see the state after them.
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    if (done()) return true;
    // Sleeps up to 10 ms or until work for the main thread arrives, which keeps the wait from
    // spinning while the X server and the editors catch up.
    rtl::WaitForMainThreadWork(10);
  }
  // Asks once more after the deadline, since the condition may have come true during the last
  // wait. Most callers ignore the result and test the same condition again with check, so a
  // timeout shows up there as a failed line.
  return done();
}

// What a check has at hand: the form on the display and the injecting
// connection, with the pointer moved and pressed in a control's client
// coordinates.
struct X11Stage {
  // A connection of its own, opened in main apart from the window system's, so injected events
  // reach the form through the X server like those of a real mouse and keyboard. main opens and
  // closes it; the stage just borrows it.
  Display* injector = nullptr;
  ui::TForm* form = nullptr;

  // Creates a control owned by the form and lays it out in the form's client coordinates. A check
  // that does not free its control leaves it there for the checks after it, so a new check has to
  // mind the areas already taken.
  template <class T>
  T* Place(int left, int top, int width, int height) {
    T* control = rtl::Create<T>(form);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    // The condition is false each time, so this runs the loop for the full three seconds. The same
    // idiom elsewhere in this file is a fixed settling time for when there is no state to wait
    // for.
    loopUntil([] { return false; });  // shown and painted; bounded
    return control;
  }
  void MoveTo(ui::TControl* control, ui::TPoint p) {
    // XTest takes positions on the screen, so the client point is converted first; the -1 below
    // means the screen the pointer is on now.
    const ui::TPoint s = control->ClientToScreen(p);
    XTestFakeMotionEvent(injector, -1, s.x, s.y, CurrentTime);
    // Xlib buffers requests, and without the flush the motion could stay in this connection's
    // buffer while the loop below waits for its effect.
    XFlush(injector);
    loopUntil([] { return false; });
  }
  // Injects the left button and returns without running the loop, so the caller decides what to
  // wait for between press and release. A press has to be matched by a release, or the button
  // stays down for the checks that follow.
  void Button(bool down) {
    XTestFakeButtonEvent(injector, 1, down ? True : False, CurrentTime);
    XFlush(injector);
  }
  // The press and the release are sent back to back, and just the outcome is awaited. Pass a
  // condition that is still false before the click; one that already holds ends the wait before
  // the click need have been handled.
  void Click(ui::TControl* control, ui::TPoint p, const std::function<bool()>& done) {
    MoveTo(control, p);
    Button(true);
    Button(false);
    loopUntil(done);
  }
  // Presses and releases the key of a keysym, with Shift when asked.
  void Key(KeySym sym, bool shift = false) {
    // XTest injects physical keys, so the keysym is mapped to a key code of the current keyboard
    // layout. The level of the symbol is lost in that step: without shift, an upper-case letter's
    // key types the lower-case one.
    const KeyCode code = XKeysymToKeycode(injector, sym);
    const KeyCode shiftCode = XKeysymToKeycode(injector, XK_Shift_L);
    // Shift goes down before the key and comes up after it, so that both the press and the release
    // of the key carry the modifier.
    if (shift) XTestFakeKeyEvent(injector, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(injector, code, True, CurrentTime);
    XTestFakeKeyEvent(injector, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(injector, shiftCode, False, CurrentTime);
    XFlush(injector);
  }
  // Types lower-case letters, digits and blanks; '\n' is Return.
  void Type(const std::string& text) {
    // Keysyms of printable Latin characters equal their character codes, so 'a' (0x61) can be cast
    // directly. Return has a keysym outside that range and is mapped by name. The keys are queued
    // without waiting, and callers wait for the finished text.
    for (char c : text) Key(c == '\n' ? XK_Return : c == ' ' ? XK_space : KeySym(c));
  }
};

// A heading for the printed log and the function to run. All entries receive the same stage, so
// what one check leaves on the form is there for the next.
struct X11Check {
  const char* name;
  std::function<void(X11Stage&)> run;
};

void checkBoxClick(X11Stage& stage) {
  auto* box = stage.Place<editors_ext::TcxCheckBox>(20, 20, 140, 21);
  box->SetCaption(u"Remember me");
  loopUntil([] { return false; });
  // The mark's rectangle comes from the view info after the settling wait, once the caption has
  // been laid out, and its centre is the click point, so the check does not depend on the mark's
  // size or side.
  const ui::TRect mark = box->ViewInfo()->CheckBoxRect;
  const ui::TPoint centre{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
  check(!box->Checked(), "a new check box is unchecked");
  stage.Click(box, centre, [&] { return box->Checked(); });
  check(box->Checked(), "a click on the mark checks the box");
  stage.Click(box, centre, [&] { return !box->Checked(); });
  check(!box->Checked(), "a second click unchecks it");
}

void trackBarDrag(X11Stage& stage) {
  auto* bar = stage.Place<editors_ext::TcxTrackBar>(20, 60, 220, 40);
  bar->SetPositionValue(2);
  loopUntil([] { return false; });
  editors_ext::TcxCustomTrackBarViewInfo* vi = bar->ViewInfo();
  // The pointer stays at mid-height of the track for the whole drag, and GetCoordinate turns a
  // position into the x to aim at. The look's own metrics are used in place of fixed pixels.
  const int y = (vi->TrackRect.top + vi->TrackRect.bottom) / 2;
  stage.MoveTo(bar, ui::TPoint{vi->GetCoordinate(2), y});
  stage.Button(true);
  // The slide has to be under way before the pointer moves on; otherwise the moves could not be
  // told from plain hovering.
  loopUntil([&] { return vi->MouseStates.contains(editors_ext::TcxTrackBarMouseState::tbmpSliding); });
  check(vi->MouseStates.contains(editors_ext::TcxTrackBarMouseState::tbmpSliding), "a press on the thumb starts a slide");
  // Goes through 3, 4, 5 and 6 one at a time, as a hand would, and MoveTo lets the loop handle
  // each motion before the next is sent.
  for (int p = 3; p <= 6; ++p) stage.MoveTo(bar, ui::TPoint{vi->GetCoordinate(p), y});
  stage.Button(false);
  // The position may reach 6 before the release arrives: wait for both.
  loopUntil([&] {
    return bar->Position() == 6 && !vi->MouseStates.contains(editors_ext::TcxTrackBarMouseState::tbmpSliding);
  });
  check(bar->Position() == 6, "dragging the thumb to 6 moves the position there (" +
                                  std::to_string(bar->Position()) + ")");
  check(!vi->MouseStates.contains(editors_ext::TcxTrackBarMouseState::tbmpSliding), "the release ends the slide");
}

// Another program on the display owns the CLIPBOARD and offers a PNG: a
// connection of its own, served on a thread of its own, as a real program
// would.
class X11PngOwner {
 public:
  // Takes the selection before the serving thread starts, so Xlib calls on d_ come from one thread
  // at a time: this one first, then serve, then the destructor after the join. If the display
  // cannot be opened, no thread starts and Owned stays false.
  explicit X11PngOwner(std::vector<std::uint8_t> png) : png_(std::move(png)) {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    targets_ = XInternAtom(d_, "TARGETS", False);
    pngType_ = XInternAtom(d_, "image/png", False);
    XSetSelectionOwner(d_, clipboard_, w_, CurrentTime);
    // Waits until the server has processed the claim; asking for the owner afterwards shows
    // whether it was granted.
    XSync(d_, False);
    owned_ = XGetSelectionOwner(d_, clipboard_) == w_;
    thread_ = std::thread([this] { serve(); });
  }
  ~X11PngOwner() {
    // The order matters: the thread is told to stop and joined before the connection closes,
    // because serve uses d_ until it returns. joinable is false when the constructor gave up
    // early.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (d_) XCloseDisplay(d_);
  }
  bool Owned() const { return owned_; }
  int Served() const { return served_; }

 private:
  // Answers selection requests until stop_ is set. It polls with XPending rather than blocking in
  // XNextEvent, which would not notice stop_ while no event arrives; the pause at the end of each
  // round bounds the delay to about 2 ms.
  void serve() {
    while (!stop_) {
      while (XPending(d_)) {
        XEvent ev;
        XNextEvent(d_, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        // A requestor that names no property follows the old convention, under which the target's
        // atom serves as the property name.
        reply.property = r.property ? r.property : r.target;
        if (r.target == targets_) {
          // The answer to TARGETS lists what can be had, which is how a requestor finds out that a
          // PNG is on offer. Xlib takes format 32 data as an array of longs, even where a long has
          // 64 bits, so an Atom array can be passed as it stands.
          const Atom list[] = {targets_, pngType_};
          XChangeProperty(d_, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list), 2);
        } else if (r.target == pngType_) {
          // The whole PNG goes into a single property, without the incremental protocol, which
          // suits the tiny picture used here. The property is written before the notification is
          // sent, because the requestor reads it as soon as that event arrives.
          XChangeProperty(d_, r.requestor, reply.property, pngType_, 8, PropModeReplace, png_.data(),
                          int(png_.size()));
          ++served_;
        } else {
          // A None property in the reply tells the requestor that the conversion is refused, so it
          // need not wait for a timeout.
          reply.property = None;
        }
        XSendEvent(d_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::vector<std::uint8_t> png_;
  Display* d_ = nullptr;
  Window w_ = 0;
  Atom clipboard_ = 0, targets_ = 0, pngType_ = 0;
  bool owned_ = false;
  // Set by the main thread and read by serve, hence atomic; served_ goes the other way. owned_ can
  // be a plain bool because it is written before the thread starts.
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  std::thread thread_;
};

void imagePasteFromAnotherProgram(X11Stage& stage) {
  auto* image = stage.Place<editors_ext::TcxImage>(20, 110, 100, 60);
  // The left three columns are opaque red and the right three opaque blue, so reading back pixel
  // (0, 0) and pixel (5, 3) would reveal a mirrored picture or swapped colour channels.
  gdi::ImageBGRA picture(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) picture.at(x, y) = x < 3 ? 0xFFFF0000u : 0xFF0000FFu;
  X11PngOwner owner(gdi::WritePng(picture));
  check(owner.Owned(), "another connection owns the CLIPBOARD");
  check(image->CanPasteFromClipboard(), "the image editor sees a picture it can paste");
  // The paste is called directly and the loop is not run in between, so the owner must answer from
  // its own thread while this one is inside the call.
  image->PasteFromClipboard();
  ui::TGraphic* g = image->Picture()->Graphic();
  check(g && g->Width() == 6 && g->Height() == 4, "the PNG pastes as a 6 x 4 picture");
  check(owner.Served() >= 1, "the picture came from the other connection");
  if (auto* bmp = dynamic_cast<ui::TBitmap*>(g)) {
    const gdi::ImageBGRA back = bmp->ToImage();
    // Alpha is masked off and only the colours are compared, as the trip through the PNG and the
    // bitmap is checked for colour alone.
    check((back.at(0, 0) & 0xFFFFFF) == 0xFF0000 && (back.at(5, 3) & 0xFFFFFF) == 0x0000FF,
          "its pixels are the PNG's");
  }
  check(!rtl::VarIsNull(image->EditValue()), "the editor holds the picture as its value");
}

void cameraDialogWithoutDevice(X11Stage&) {
  // The process id in the name keeps two runs at the same time apart. The folder stays empty, so
  // the capture source finds no device whatever cameras the machine has.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("editors-ext-x11-cam-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  camera::TV4L2Source source;
  source.SetDeviceFolder(rtl::Utf8ToString(folder.string()));
  camera::SetCaptureSource(&source);
  ui::TPicture picture;
  bool stepRan = false;
  // Queued before the dialog opens, because dxShowCameraDialog returns only when the dialog has
  // closed; the step must run from the dialog's own message loop. Capturing by reference works
  // since the locals outlive that call.
  rtl::TThread::ForceQueue(nullptr, [&] {
    editors_ext::TfrmCameraDialog* dialog = nullptr;
    // The step may run before the dialog's window is up, so it pumps messages itself, nested in
    // the dialog's loop, and looks up the active form again on each round.
    loopUntil([&] {
      dialog = dynamic_cast<editors_ext::TfrmCameraDialog*>(ui::Screen->ActiveForm());
      return dialog && dialog->HandleAllocated() && win::IsWindowVisible(dialog->Handle());
    });
    stepRan = true;
    check(dialog != nullptr, "the camera dialog's window is mapped");
    if (!dialog) return;
    check(dialog->ccCamera->State() == editors_ext::TdxCameraControlState::ccsNoDevice, "the camera has no device");
    check(dialog->ccCamera->StateText() == u"No camera detected", "it says \"No camera detected\"");
    check(!dialog->btnSnapshot->Enabled() && !dialog->btnAssign->Enabled(), "Snapshot and Assign are disabled");
    // Ends the dialog, which lets the dxShowCameraDialog call below return False.
    dialog->btnCancel->Click();
  });
  const bool assigned = editors_ext::dxShowCameraDialog(&picture);
  check(stepRan, "the queued step ran inside the dialog");
  check(!assigned, "Cancel answers False");
  check(picture.Graphic() == nullptr, "the picture is untouched");
  // Stops the camera unit while the source still exists, then takes the source out of the global
  // setting. source is a local object, and leaving the pointer registered would let it dangle
  // after this function.
  editors_ext::dxCameraControlUnitStop();
  camera::SetCaptureSource(nullptr);
  std::filesystem::remove_all(folder);
}

void radioGroupArrows(X11Stage& stage) {
  auto* group = stage.Place<editors_ext::TcxRadioGroup>(140, 110, 160, 90);
  // With two columns the four items fill downwards: A and B in the first, C and D in the second.
  // Down from A therefore gives index 1, and Right from A gives index 2.
  group->Properties()->SetColumns(2);
  for (const char16_t* c : {u"A", u"B", u"C", u"D"}) {
    editors_ext::TcxRadioGroupItem* item = group->Properties()->Items()->Add();
    item->SetCaption(c);
    item->SetValue(rtl::Variant(rtl::String(c)));
  }
  loopUntil([] { return false; });
  editors_ext::TcxCustomRadioGroupButton* first = group->Buttons(0);
  stage.Click(first, ui::TPoint{8, first->Height() / 2}, [&] { return group->ItemIndex() == 0; });
  check(group->ItemIndex() == 0, "a click checks A");
  stage.Key(XK_Up);
  // Nothing is expected to change here, so there is no condition to wait for; the full settling
  // time gives a wrong move the chance to appear.
  loopUntil([] { return false; });
  check(group->ItemIndex() == 0, "Up from A changes nothing");
  stage.Key(XK_Down);
  loopUntil([&] { return group->ItemIndex() == 1; });
  check(group->ItemIndex() == 1, "Down checks B");
  check(group->EditValue().AsString() == u"B", "the value is \"B\"");
  // Right goes to the same row of the next column: back on A's row first.
  stage.Key(XK_Up);
  loopUntil([&] { return group->ItemIndex() == 0; });
  stage.Key(XK_Right);
  loopUntil([&] { return group->ItemIndex() == 2; });
  check(group->ItemIndex() == 2, "Right from A checks C");
}

std::string editorsExtX11Text(const rtl::String& s) { return rtl::StringToUtf8(s); }

void memoAndRichTyping(X11Stage& stage) {
  // This area overlaps the image editor's from the earlier check, and the rich text editor below
  // overlaps the radio group's; both are still on the form.
  auto* memo = stage.Place<editors_ext::TcxMemo>(20, 110, 130, 60);
  auto* rich = stage.Place<editors_ext::TcxRichEdit>(160, 110, 140, 60);
  stage.Click(memo, ui::TPoint{20, 10}, [&] { return memo->Focused(); });
  check(memo->Focused(), "a click focuses the memo");
  stage.Type("ab\ncd");
  // Waits for the last line to be complete, not just for two lines to exist, since the second line
  // appears with Return, before its letters are typed.
  loopUntil([&] { return memo->Lines()->Count() == 2 && memo->Lines()->Strings(1) == u"cd"; });
  check(memo->Lines()->Count() == 2 && memo->Lines()->Strings(0) == u"ab" && memo->Lines()->Strings(1) == u"cd",
        "typing into the memo with Return gives two lines (" + editorsExtX11Text(memo->InnerTextEdit()->GetEditValue().AsString()) + ")");
  stage.Click(rich, ui::TPoint{20, 10}, [&] { return rich->Focused(); });
  check(rich->Focused(), "a click focuses the rich text editor");
  stage.Type("hi\nyo");
  loopUntil([&] { return rich->Lines()->Count() == 2 && rich->Lines()->Strings(1) == u"yo"; });
  check(rich->Lines()->Count() == 2 && rich->Lines()->Strings(0) == u"hi" && rich->Lines()->Strings(1) == u"yo",
        "typing into the rich text editor gives two lines");
  check(!rtl::VarIsNull(rich->EditValue()) && editors_ext::dxIsRichText(rtl::VarToStr(rich->EditValue())),
        "the typed document is the rich text editor's value as RTF");
}

void richClipboard(X11Stage& stage) {
  auto* source = stage.Place<editors_ext::TcxRichEdit>(20, 180, 130, 40);
  auto* target = stage.Place<editors_ext::TcxRichEdit>(160, 180, 140, 40);
  // The blank after \cf1 ends the control word and is not text, so the visible text is "plain bold
  // red", with "bold red" in bold and in colour 1, the red of the colour table.
  source->SetEditValue(rtl::Variant(rtl::String(
      u"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}plain \\b\\cf1 bold red\\b0\\cf0\\par}")));
  loopUntil([] { return false; });
  source->SelectAll();
  source->CopyToClipboard();
  target->PasteFromClipboard();
  loopUntil([&] { return target->Lines()->Count() > 0 && target->Lines()->Strings(0) == u"plain bold red"; });
  check(target->Lines()->Count() > 0 && target->Lines()->Strings(0) == u"plain bold red",
        "the copied text arrives through the CLIPBOARD");
  const win::HWND h = target->RichInnerEdit()->Handle();
  // Character offsets from zero: "plain " takes 0 to 5 and "bold" 6 to 9, so 7 to 8 selects the
  // "o". Staying off the word's edges avoids any doubt about which neighbour's format is reported.
  richedit::CHARRANGE at{7, 8};  // inside "bold"
  win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&at));
  richedit::CHARFORMAT2W cf;
  cf.dwMask = richedit::CFM_BOLD | richedit::CFM_COLOR;
  win::SendMessageW(h, richedit::EM_GETCHARFORMAT, richedit::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&cf));
  check((cf.dwEffects & richedit::CFE_BOLD) != 0, "the pasted text keeps its bold");
  // A Windows colour value keeps red in the lowest byte, so pure red is 0x0000FF here, while the
  // BGRA picture above has it as 0xFF0000. The auto-colour flag must be clear too, or the stored
  // colour would not be the one in use.
  check((cf.crTextColor & 0xFFFFFF) == 0x0000FF && !(cf.dwEffects & richedit::CFE_AUTOCOLOR),
        "the pasted text keeps its red");
  at = {1, 2};  // inside "plain"
  win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&at));
  richedit::CHARFORMAT2W plain;
  plain.dwMask = richedit::CFM_BOLD;
  win::SendMessageW(h, richedit::EM_GETCHARFORMAT, richedit::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&plain));
  check((plain.dwEffects & richedit::CFE_BOLD) == 0, "the plain text stays plain");
}

// The touch calendar: its wheels turned by dragging them with the pointer
// store the date and time without a report; OK reports them.
void touchCalendarWheels(X11Stage& stage) {
  // Holds left, top, width and height, not a true rectangle: right and bottom are the size. The
  // last line of the function passes them back to SetBounds in that sense.
  const win::RECT before{stage.form->Left(), stage.form->Top(), stage.form->Width(), stage.form->Height()};
  stage.form->SetBounds(before.left, before.top, 560, 420);
  auto* cal = rtl::Create<editors_ext::TcxCalendar>(stage.form);
  cal->SetView(editors_ext::TcxCalendarView::cavTouchUI);
  cal->SetKind(editors_ext::TcxCalendarKind::ckDateTime);
  cal->SetTimeFormat(editors_ext::TcxTimeEditTimeFormat::tfHourMin);
  cal->SetUse24HourFormat(true);
  cal->SetParent(stage.form);
  cal->SetLeft(10);
  cal->SetTop(10);
  int reports = 0;
  // The handler is attached before the date and time are set, so the later test for zero reports
  // covers those two assignments as well as the wheels. It refers to the local counter, which is
  // why the calendar is freed before the function returns.
  cal->OnDateTimeChanged = rtl::TNotifyEvent::fromClosure(cal, [&](rtl::TObject*) { ++reports; });
  cal->SetSelectDate(rtl::EncodeDate(2026, 3, 4));
  cal->SetTime(rtl::EncodeTime(10, 20, 0, 0));
  // The cast is unchecked and relies on the touch view having been chosen above; with another view
  // the view info would be of a different class.
  auto* view = static_cast<editors_ext::TcxCalendarTouchUIViewInfo*>(cal->ViewInfo());
  editors_ext::TdxDateTimeWheelPicker* picker = view->DateTimeWheelPicker();
  loopUntil([&] { return picker->HandleAllocated() && win::IsWindowVisible(picker->Handle()); });
  check(picker->HandleAllocated() && win::IsWindowVisible(picker->Handle()), "the touch calendar shows its picker");
  // The pointer moved without the long settling wait of MoveTo.
  auto glide = [&](ui::TPoint p) {
    const ui::TPoint screen = picker->ClientToScreen(p);
    XTestFakeMotionEvent(stage.injector, -1, screen.x, screen.y, CurrentTime);
    XFlush(stage.injector);
    // Uses loopUntil as a timed pause of 40 ms, so the picker handles each motion. Eight such
    // steps make a drag of about a third of a second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
    loopUntil([&] { return std::chrono::steady_clock::now() >= until; });
  };
  // Drags a wheel up by ARows rows, in small steps, and waits for it to settle.
  auto drag = [&](editors_ext::TdxDateTimeWheelKind AKind, int ARows) {
    editors_ext::TdxDateTimeWheelPickerWheelViewInfo* wheel = picker->ViewInfo()->WheelOfKind(AKind);
    const int row = picker->ViewInfo()->RowHeight;
    const int x = (wheel->Bounds.left + wheel->Bounds.right) / 2;
    const int y = (wheel->CentralRowRect.top + wheel->CentralRowRect.bottom) / 2;
    glide(ui::TPoint{x, y});
    stage.Button(true);
    // Multiplying before dividing keeps the integer steps even and ends exactly on the target:
    // with rows of 40 pixels and two rows, the offsets run 10, 20 and so on up to 80.
    for (int step = 1; step <= 8; ++step) glide(ui::TPoint{x, y - ARows * row * step / 8});
    stage.Button(false);
    // Waits for both the end of the drag and the end of the wheel's animation, because the next
    // drag should start from a wheel at rest.
    loopUntil([&] { return !picker->IsDragging() && !wheel->IsAnimating(); });
  };
  drag(editors_ext::TdxDateTimeWheelKind::wkDay, 2);
  drag(editors_ext::TdxDateTimeWheelKind::wkHour, 3);
  // The day goes from 4 to 6 and the hour from 10 to 13, since dragging up brings later values to
  // the centre.
  loopUntil([&] { return core::dxDateOf(cal->SelectDate()) == rtl::EncodeDate(2026, 3, 6); });
  check(core::dxDateOf(cal->SelectDate()) == rtl::EncodeDate(2026, 3, 6), "dragging the day wheel up two rows selects the 6th");
  // Times are fractions of a day, so the tolerance of 1e-6 is roughly 0.09 seconds: enough for
  // rounding, far too little to hide a wrong minute.
  check(std::abs(cal->Time() - rtl::EncodeTime(13, 20, 0, 0)) < 1e-6, "dragging the hour wheel up three rows gives 13:20");
  check(reports == 0, "turning the wheels reports nothing");
  editors::TcxButton* ok = cal->ViewInfo()->ButtonsViewInfo()->Button(editors_ext::TDateButton::btnOk)->Button();
  stage.Click(ok, ui::TPoint{ok->Width() / 2, ok->Height() / 2}, [&] { return reports > 0; });
  check(reports == 1, "OK reports the date and time once");
  check(core::dxDateOf(cal->SelectDate()) == rtl::EncodeDate(2026, 3, 6) &&
            std::abs(cal->Time() - rtl::EncodeTime(13, 20, 0, 0)) < 1e-6,
        "OK keeps the turned date and time");
  cal->Free();
  stage.form->SetBounds(before.left, before.top, before.right, before.bottom);
}

// The thumb of a toggle switch pressed, carried 25 of its 35 pixels of
// travel and released: the switch turns on and the thumb slides home; a
// short drag back leaves it on.
void toggleSwitchDrag(X11Stage& stage) {
  auto* sw = stage.Place<editors_ext::TdxToggleSwitch>(170, 20, 150, 21);
  sw->SetCaption(u"Wi-Fi");
  editors_ext::TdxCustomToggleSwitchViewInfo* vi = sw->ViewInfo();
  loopUntil([&] { return vi->Text == u"Wi-Fi"; });
  // Computed afresh for each drag, as the thumb rests at the other end after the switch has turned
  // on.
  auto thumbCentre = [&] {
    return ui::TPoint{(vi->ThumbBounds.left + vi->ThumbBounds.right) / 2,
                      (vi->ThumbBounds.top + vi->ThumbBounds.bottom) / 2};
  };
  // Each move waits only until the switch has seen it.
  auto moveTo = [&](ui::TPoint p, const std::function<bool()>& seen) {
    const ui::TPoint s = sw->ClientToScreen(p);
    XTestFakeMotionEvent(stage.injector, -1, s.x, s.y, CurrentTime);
    XFlush(stage.injector);
    loopUntil(seen);
  };
  // Leaves the button pressed on purpose, so the caller can look at the state in mid-drag before
  // releasing it. It waits for the hot state before pressing and for the pressed thumb before
  // moving, which keeps the events from overtaking the switch.
  auto drag = [&](int dx) {
    const ui::TPoint p = thumbCentre();
    moveTo(p, [&] { return vi->CheckBoxState == editors_ext::TcxEditCheckState::ecsHot; });
    stage.Button(true);
    loopUntil([&] { return vi->ThumbPressed; });
    for (int moved = 5; moved <= std::abs(dx); moved += 5)
      moveTo(ui::TPoint{p.x + (dx > 0 ? moved : -moved), p.y}, [&] { return vi->GetThumbDelta() == moved; });
  };
  check(!sw->Checked(), "a new toggle switch is off");
  drag(25);
  check(vi->ThumbPressed && sw->ThumbDragged(), "a press on the thumb catches it and the moves drag it");
  check(vi->GetThumbDelta() == 25, "the thumb follows the pointer (" + std::to_string(vi->GetThumbDelta()) + ")");
  stage.Button(false);
  // Waits for the animation too, because the thumb's bounds are compared with the right end of the
  // switch next, and they match only once it has come to rest.
  loopUntil([&] { return sw->Checked() && !sw->IsAnimating(); });
  check(sw->Checked(), "released past half the travel, the switch is on");
  check(!sw->IsAnimating() && vi->ThumbBounds.right == vi->ToggleSwitchBounds.right,
        "the thumb slides home to the right end");
  // Ten pixels are less than half of the 35 pixels of travel, so this release must not flip the
  // switch, whereas the 25 above were past the half.
  drag(-10);
  stage.Button(false);
  loopUntil([&] { return !sw->IsAnimating() && !vi->ThumbPressed; });
  check(sw->Checked() && vi->GetThumbDelta() == 0, "a short drag back leaves it on, the thumb home again");
}

// The date editor: a click on its button drops the calendar down, a click on
// a day commits that day (keeping the time of day), Esc closes without a
// change.
void dateEditDropDown(X11Stage& stage) {
  auto* edit = stage.Place<editors_ext::TcxDateEdit>(200, 240, 110, 21);
  editors_ext::TcxDateEditProperties* p = edit->Properties();
  p->SetInputKind(editors_ext::TcxInputKind::ikMask);
  p->SetShowTime(false);
  p->SetView(editors_ext::TcxCalendarView::cavClassic);
  p->SetAnimation(false);
  // A date is a whole number of days and the time is its fraction, so the two add up. The
  // afternoon time is there to show that picking a day keeps it, although the editor does not
  // display it.
  const rtl::TDateTime start = rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(14, 30, 0, 0);
  edit->SetDate(start);
  loopUntil([] { return false; });
  const ui::TRect b = edit->ViewInfo()->ButtonsInfo.at(0)->Bounds;
  const ui::TPoint button{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  // The tests are ordered so that the calendar is touched only if there is one, and the calendar
  // must be visible as well before a click is aimed at it.
  auto dropped = [&] { return edit->DroppedDown() && edit->Calendar() && edit->Calendar()->Visible(); };
  stage.Click(edit, button, dropped);
  check(dropped(), "a click on the button drops the calendar down");
  // The steps below go through the calendar's view info, which cannot be relied on when the
  // drop-down did not open.
  if (!dropped()) return;
  editors_ext::TcxCalendarDateTableViewInfo* table = edit->Calendar()->ViewInfo()->DateViewInfo()->MonthTable();
  const rtl::TDateTime day = rtl::EncodeDate(2026, 3, 18);
  ui::TRect cell{};
  // Looks the day up by value, so the click lands on the 18th wherever the month table places it
  // for the current first day of the week.
  for (int i = 0; i < table->CellCount(); ++i)
    if (table->Cell(i)->Value() == day) cell = table->Cell(i)->Bounds();
  stage.Click(edit->Calendar(), ui::TPoint{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2},
              [&] { return !edit->DroppedDown(); });
  check(!edit->DroppedDown(), "a click on a day closes the calendar");
  const std::string text = rtl::StringToUtf8(edit->Text());
  check(edit->Date() == day + rtl::EncodeTime(14, 30, 0, 0),
        "the day is committed with the time it had (" + text + ")");
  check(text.find("18") != std::string::npos && text.find("2026") != std::string::npos, "the text shows 18 March 2026");
  stage.Click(edit, button, dropped);
  check(dropped(), "the calendar drops down again");
  stage.Key(XK_Right);
  // One day more is the 19th. The key moves just the selection inside the calendar; the editor's
  // date is compared after Esc to show that it was not committed.
  loopUntil([&] { return edit->Calendar()->SelectDate() == day + 1; });
  check(edit->Calendar()->SelectDate() == day + 1, "Right moves the calendar's selection");
  stage.Key(XK_Escape);
  loopUntil([&] { return !edit->DroppedDown(); });
  check(!edit->DroppedDown(), "Esc closes the calendar");
  check(edit->Date() == day + rtl::EncodeTime(14, 30, 0, 0), "Esc changes nothing");
  stage.Key(XK_F4);
  loopUntil(dropped);
  check(dropped(), "F4 drops the calendar down once more");
  // Frees the editor while its calendar is open, then runs the loop so that messages still queued
  // for either of them are dispatched after they are gone.
  edit->Free();
  loopUntil([] { return false; });
  // Reaching this line is the test: a crash in Free or in the loop above would end the program
  // before it prints.
  check(true, "the editor freed with its calendar open goes quietly");
}

// A whole number longer than a double's digits, typed into an integer spin
// editor and stepped: all its digits stay in the text and the value.
void spinEditLongNumber(X11Stage& stage) {
  auto* edit = stage.Place<editors_ext::TcxSpinEdit>(200, 200, 130, 21);
  stage.Click(edit, ui::TPoint{10, 10}, [&] { return edit->Focused(); });
  check(edit->Focused(), "a click focuses the spin editor");
  // Nineteen digits fit in a 64-bit integer but not in a double, whose neighbouring values at this
  // size are 256 apart. A step of one made through a double would be lost, while here ...789 must
  // become ...790.
  stage.Type("1234567890123456789");
  loopUntil([&] { return edit->Text() == u"1234567890123456789"; });
  stage.Key(XK_Up);
  loopUntil([&] { return edit->Text() == u"1234567890123456790"; });
  check(edit->Text() == u"1234567890123456790",
        "Up steps the typed number by one in all its digits (" + rtl::StringToUtf8(edit->Text()) + ")");
  check(rtl::VarToStr(edit->Value()) == u"1234567890123456790", "the value holds every digit");
  edit->Free();
  loopUntil([] { return false; });
}

void calcEditTyping(X11Stage& stage) {
  auto* edit = stage.Place<editors_ext::TcxCalcEdit>(20, 200, 120, 21);
  stage.Click(edit, ui::TPoint{10, 10}, [&] { return edit->Focused(); });
  check(edit->Focused(), "a click focuses the calculator editor");
  stage.Key(XK_F4);
  // The keys typed next are meant for the calculator, so the wait covers its focus and not just
  // the drop-down; typing earlier could send them to the editor's own text.
  loopUntil([&] { return edit->DroppedDown() && edit->Calculator()->Focused(); });
  check(edit->DroppedDown(), "F4 drops the calculator down");
  stage.Type("9-2");
  // The second operand replaces the first on display, so "2" alone shows that all three keys have
  // arrived. Return then computes 9 - 2 and leaves 7.
  loopUntil([&] { return edit->Text() == u"2"; });
  check(edit->Text() == u"2", "typed digits show in the editor (" + rtl::StringToUtf8(edit->Text()) + ")");
  stage.Key(XK_Return);
  loopUntil([&] { return !edit->DroppedDown(); });
  check(!edit->DroppedDown() && edit->Text() == u"7",
        "Return computes 9-2 and closes with 7 (" + rtl::StringToUtf8(edit->Text()) + ")");
  edit->Free();
}

// The lookup combo box: F4 drops its list down and typed letters narrow the
// list to the records beginning with them.
void lookupComboTyping(X11Stage& stage) {
  // The data set and the source live on the stack and the editor's properties point at the source,
  // so the editor is freed at the end of the function, before either of them is destroyed.
  db::TCustomMemDataSet fuels(nullptr);
  fuels.FieldDefs()->Add(u"ID", db::ftInteger);
  fuels.FieldDefs()->Add(u"NAME", db::ftString, 30);
  fuels.CreateDataSet();
  int id = 0;
  // The keys count up from 1 in this order, which makes "Gasolina comum" key 2, the value expected
  // at the end.
  for (const char16_t* name : {u"Diesel S10", u"Gasolina comum", u"Gasolina aditivada", u"Etanol", u"GNV"})
    fuels.AppendRecord({rtl::Variant(++id), rtl::Variant(rtl::String(name))});
  db::TDataSource source(nullptr);
  source.SetDataSet(&fuels);
  auto* edit = stage.Place<editors_ext::TcxLookupComboBox>(20, 240, 160, 21);
  editors_ext::TcxLookupComboBoxProperties* p = edit->Properties();
  p->SetListSource(&source);
  p->SetKeyFieldNames(u"ID");
  p->SetListFieldNames(u"NAME");
  data::TcxCustomDataController* list = p->Grid()->DataController();
  stage.Click(edit, ui::TPoint{10, 10}, [&] { return edit->Focused(); });
  check(edit->Focused(), "a click focuses the lookup combo box");
  stage.Key(XK_F4);
  loopUntil([&] { return edit->DroppedDown() && p->Grid()->Visible(); });
  check(edit->DroppedDown() && list->GetRowCount() == 5, "F4 drops the list of five fuels down");
  // A lower-case g matches names with a capital: the two gasolines and GNV remain. Adding "as"
  // drops GNV and leaves two.
  stage.Type("g");
  loopUntil([&] { return list->GetRowCount() == 3; });
  check(list->GetRowCount() == 3, "g leaves the three records beginning with it (" +
                                      std::to_string(list->GetRowCount()) + ")");
  stage.Type("as");
  loopUntil([&] { return list->GetRowCount() == 2; });
  check(list->GetRowCount() == 2 && edit->Text() == u"Gasolina comum",
        "gas leaves the two gasolines and completes the first (" + rtl::StringToUtf8(edit->Text()) + ")");
  stage.Key(XK_Return);
  loopUntil([&] { return !edit->DroppedDown(); });
  // The editor's value is the key field, not the shown name, so it is compared with 2.
  check(!edit->DroppedDown() && edit->EditValue() == rtl::Variant(2),
        "Return closes the list with the gasoline's key");
  edit->Free();
  loopUntil([] { return false; });
}

// Run from top to bottom on one form. The order has weight, because several checks leave their
// controls in place and later ones are laid over those areas.
const X11Check kChecks[] = {
    {"check box", &checkBoxClick},
    {"toggle switch drag", &toggleSwitchDrag},
    {"track bar", &trackBarDrag},
    {"image paste from another program", &imagePasteFromAnotherProgram},
    {"camera dialog without a device", &cameraDialogWithoutDevice},
    {"radio group arrows", &radioGroupArrows},
    {"memo and rich text typing", &memoAndRichTyping},
    {"rich text through the clipboard", &richClipboard},
    {"touch calendar wheels", &touchCalendarWheels},
    {"date editor drop-down", &dateEditDropDown},
    {"spin editor with a long whole number", &spinEditLongNumber},
    {"calculator editor typing", &calcEditTyping},
    {"lookup combo box typing narrows the list", &lookupComboTyping},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "editors-ext-x11.png";
  Display* injector = XOpenDisplay(nullptr);
  int ev = 0, er = 0, major = 0, minor = 0;
  // Without XTest no event can be injected and no check would mean anything, so the program ends
  // here with status 1 before any of the window system is started.
  if (!injector || !XTestQueryExtension(injector, &ev, &er, &major, &minor)) {
    std::printf("FAILED: no display with XTest\n");
    return 1;
  }
  // The backend is installed before the library units start and before any form exists, and it is
  // removed at the end, after the units have stopped.
  win::SetBackend(win::CreateX11Backend());
  check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
  core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                             data::cxDataLibraryUnits(), editors::cxEditorsLibraryUnits(),
                             editors_ext::cxEditorsExtLibraryUnits()});
  ui::Application->Initialize();
  {
    X11Stage stage;
    stage.injector = injector;
    stage.form = rtl::Create<ui::TForm>(nullptr);
    stage.form->SetCaption(u"Value editors");
    stage.form->SetBounds(100, 100, 340, 280);
    stage.form->Show();
    // Input can reach the form only once its window is on the display, so the checks wait for
    // that.
    loopUntil([&] { return stage.form->HandleAllocated() && win::IsWindowVisible(stage.form->Handle()); });
    for (const X11Check& c : kChecks) {
      std::printf("-- %s\n", c.name);
      c.run(stage);
    }
    // What the display shows of the form.
    win::RECT wr;
    win::GetWindowRect(stage.form->Handle(), &wr);
    gdi::ImageBGRA screen(wr.right - wr.left, wr.bottom - wr.top);
    // Reads the root window rather than the form's own, so the picture shows what is really
    // visible there, including anything lying over the form. If the image cannot be had, the
    // screenshot is left out and the exit status is unaffected.
    if (XImage* img = XGetImage(injector, DefaultRootWindow(injector), wr.left, wr.top, unsigned(screen.width),
                                unsigned(screen.height), AllPlanes, ZPixmap)) {
      for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
          screen.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
      XDestroyImage(img);
      gdi::WritePngFile(screen, shot);
      std::printf("screenshot: %s\n", shot.c_str());
    }
    // Frees the form and the controls it still owns while the library units and the backend are
    // running, ahead of the shutdown below.
    stage.form->Free();
  }
  core::dxStopLibraryUnits();
  win::SetBackend(nullptr);
  XCloseDisplay(injector);
  return gFailures == 0 ? 0 : 1;
}
