// The camera: the manager's device list and request queue, cameras shared
// by controls and polled every 100 ms, busy and lost devices, the preview
// control's texts and device menu, and the camera dialog; over the fake
// capture source, with the test clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors_ext/dxCameraControl.h"
#include "lib/editors_ext/dxCameraDialog.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/camera/fake.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/threads.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using camera::TFakeCaptureSource;
using State = TdxCameraControlState;

// Lets a unique_ptr own objects made with rtl::Create, which are ended with Free rather than
// delete. A null pointer is accepted.
struct CamFree {
  void operator()(rtl::TObject* o) const {
    if (o) o->Free();
  }
};
template <class T>
using CamOwned = std::unique_ptr<T, CamFree>;

// A 640 x 480 frame: blue, with a red top row (to tell top from bottom).
camera::TCaptureBuffer CamVgaFrame() {
  // The fill has red C0, green 80 and blue 20. The capture test reads it back as TColor 0x2080C0,
  // since a TColor keeps blue in its high byte.
  camera::TCaptureBuffer frame = camera::FakeRGB32Frame(640, 480, 0xC08020);
  for (int x = 0; x < 640; ++x) {
    // Pixels are four bytes in the order blue, green, red, so 255 in the third byte gives pure
    // red. Row 0 starts at offset 0, which is why x alone gives the position.
    frame.Bytes[std::size_t(x) * 4 + 0] = 0;
    frame.Bytes[std::size_t(x) * 4 + 1] = 0;
    frame.Bytes[std::size_t(x) * 4 + 2] = 255;
  }
  return frame;
}

// A small test card: four coloured quarters.
camera::TCaptureBuffer CamCard(int w, int h) {
  camera::TCaptureBuffer frame = camera::FakeRGB32Frame(w, h, 0);
  const std::uint32_t colours[] = {0x3060E0, 0x40C040, 0xE0A020, 0xB03090};  // B, G, R order in bytes
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The two comparisons give 0 or 1 and form the index: top left 0, top right 1, bottom left
      // 2, bottom right 3. In a 320 x 240 card, pixel (200, 50) gets 0 * 2 + 1 = 1, which is
      // 0x40C040. With an odd size the middle column or row counts as right or bottom.
      const std::uint32_t c = colours[(y >= h / 2) * 2 + (x >= w / 2)];
      // Rows follow each other without padding: (200, 50) in a card 320 wide is pixel 16200, at
      // byte 64800.
      std::uint8_t* p = frame.Bytes.data() + (std::size_t(y) * w + x) * 4;
      p[0] = std::uint8_t(c >> 16);
      p[1] = std::uint8_t(c >> 8);
      p[2] = std::uint8_t(c);
    }
  return frame;
}

// Puts a fake source under the real manager and controls. A test adds devices with addCamera,
// activates a control, and moves time with run, which lets the polls open devices and change
// states. Nothing happens between calls to run except what a call does at once.
class Camera : public ::testing::Test {
 protected:
  Camera() {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    // Only the address is handed over, and it must be in place before a control or the manager
    // first looks for devices.
    camera::SetCaptureSource(&fake_);
  }
  ~Camera() override {
    // The order matters. The form goes first and takes its controls along, then the camera unit
    // stops while the fake source is still installed to close devices on. The other units stop in
    // the reverse of their start order, and the source is unset before fake_ itself is destroyed.
    form_.reset();
    dxCameraControlUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    camera::SetCaptureSource(nullptr);
    // The dialog's bounds outlive the dialog, so without this reset one test's window position
    // would carry over into the next.
    dxgCameraDialogBounds = {};
  }

  // Moves the clock in polls, letting the loop deliver what falls due.
  void run(int ms) {
    // Messages are handled after each 100 ms step, which lets the tests count polls: run(1000)
    // gives ten. Times are rounded up to whole steps, so run(250) moves the clock by 300 ms.
    for (int done = 0; done < ms; done += 100) {
      time_.Advance(100);
      screen_.ProcessMessages();
    }
  }

  // Created at first use and shown at once, so tests that need no window make none. Later calls
  // return the same form.
  ui::TForm* form() {
    if (!form_) {
      form_.reset(rtl::Create<ui::TForm>(nullptr));
      form_->SetBounds(10, 10, 500, 400);
      form_->Show();
    }
    return form_.get();
  }

  // Returned inactive, with the index already set, so a test decides when the device is opened.
  // The form is its owner and parent; tests do not free it.
  TdxCameraControl* control(int deviceIndex = 0) {
    auto* c = rtl::Create<TdxCameraControl>(form());
    c->SetParent(form());
    c->SetDeviceIndex(deviceIndex);
    return c;
  }

  // The path identifies the device in later calls, while the name may be empty. The order of these
  // calls gives the device index: the first device added is index 0.
  void addCamera(const char16_t* path, const char16_t* name, camera::TCaptureBuffer frame) {
    fake_.AddDevice(path, name);
    fake_.SetFrame(path, std::move(frame));
  }

  // Members are destroyed in reverse, so the screen and the clock outlast the fake source and the
  // form.
  win::headless::HeadlessScope screen_;
  rtl::TestClockScope time_;
  TFakeCaptureSource fake_;
  CamOwned<ui::TForm> form_;
};

TEST_F(Camera, TwoControlsShareOneCameraUntilTheLastLeaves) {
  addCamera(u"/dev/video0", u"Front", CamVgaFrame());
  TdxCameraControl* a = control();
  TdxCameraControl* b = control();
  EXPECT_EQ(a->State(), State::ccsInactive);
  EXPECT_EQ(a->Width(), 200);
  EXPECT_EQ(a->Height(), 150);
  a->SetActive(true);
  b->SetActive(true);
  TdxCameraManager* manager = dxCameraManager();
  ASSERT_EQ(manager->Cameras().size(), 1u);
  TdxCamera* shared = manager->Cameras()[0];
  EXPECT_EQ(a->Camera(), shared);
  EXPECT_EQ(b->Camera(), shared);
  // Two active controls but one open: the second control joined the camera it found instead of
  // opening the device again.
  EXPECT_EQ(fake_.OpenCount(u"/dev/video0"), 1);
  EXPECT_EQ(a->State(), State::ccsInitializing);
  // Ten failed polls, then the device is set up and streams.
  run(900);
  // Nine polls are not enough; the tenth, at 1000 ms, sets up the stream.
  EXPECT_FALSE(shared->Rendered());
  run(100);
  EXPECT_TRUE(shared->Rendered());
  EXPECT_EQ(fake_.RunningCount(u"/dev/video0"), 1);
  // The controls learn of the stream one poll after the camera has it. That makes 1100 ms from
  // activation to ccsRunning, the figure other tests pass to run.
  run(100);
  EXPECT_EQ(a->State(), State::ccsRunning);
  EXPECT_EQ(b->State(), State::ccsRunning);
  EXPECT_EQ(shared->PreviewBitmap()->Width(), 640);

  // Leaving affects only this control. The camera stays with the manager and b keeps running until
  // it leaves as well.
  a->SetActive(false);
  EXPECT_EQ(a->State(), State::ccsInactive);
  EXPECT_EQ(manager->Cameras().size(), 1u);
  EXPECT_EQ(b->Camera(), shared);
  run(100);
  EXPECT_EQ(b->State(), State::ccsRunning);
  b->SetActive(false);
  // The last control to leave ends the camera at once, with no poll in between, and the device is
  // both stopped and closed.
  EXPECT_TRUE(manager->Cameras().empty());
  EXPECT_EQ(fake_.OpenCount(u"/dev/video0"), 0);
  EXPECT_EQ(fake_.RunningCount(u"/dev/video0"), 0);
}

TEST_F(Camera, CaptureTakesAWholeRGB32FrameAndRefusesAnyOther) {
  addCamera(u"/dev/video0", u"Front", CamVgaFrame());
  TdxCameraControl* c = control();
  c->SetActive(true);
  run(1100);
  ASSERT_EQ(c->State(), State::ccsRunning);
  TdxCamera* cam = c->Camera();
  core::TcxBitmap32 bitmap;
  // 640 * 480 pixels * 4 bytes. Capture has to find exactly this size for an RGB32 frame.
  ASSERT_EQ(CamVgaFrame().Bytes.size(), 1228800u);
  EXPECT_TRUE(cam->Capture(&bitmap));
  EXPECT_EQ(bitmap.Width(), 640);
  EXPECT_EQ(bitmap.Height(), 480);
  EXPECT_EQ(bitmap.Canvas()->Pixels(5, 0), ui::clRed);            // the top row stays on top
  EXPECT_EQ(bitmap.Canvas()->Pixels(5, 479), ui::TColor(0x2080C0));  // B, G, R bytes 20 80 C0

  const camera::TCaptureBuffer yuyv = camera::FakeYUYVFrame(640, 480);
  // Two bytes a pixel make 614400, half of what an RGB32 frame of the same size needs.
  ASSERT_EQ(yuyv.Bytes.size(), 614400u);
  fake_.SetFrame(u"/dev/video0", yuyv);
  EXPECT_FALSE(cam->Capture(&bitmap));
  // A refused frame empties the bitmap, which held 640 x 480 from the capture before, so a caller
  // cannot mistake the old picture for a new one.
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  // A frame one byte short is refused the same way.
  camera::TCaptureBuffer cut = CamVgaFrame();
  cut.Bytes.pop_back();
  fake_.SetFrame(u"/dev/video0", cut);
  EXPECT_FALSE(cam->Capture(&bitmap));
  // The control still shows the camera as running: it was connected.
  EXPECT_EQ(c->State(), State::ccsRunning);
}

TEST_F(Camera, ABusyDeviceIsBusyAfterThirtyFailedPollsAndRecovers) {
  addCamera(u"/dev/video0", u"Front", CamCard(64, 48));
  fake_.SetBusy(u"/dev/video0", true);
  TdxCameraControl* c = control();
  c->SetActive(true);
  // The camera object exists even though its device cannot be used yet; the control needs it to
  // follow the polls and to recover later.
  ASSERT_NE(c->Camera(), nullptr);
  run(2900);
  // 2900 ms are 29 polls, one short of the limit, so the control still counts as initializing. The
  // thirtieth turns it to busy.
  EXPECT_EQ(c->Camera()->FailsCount(), 29);
  EXPECT_EQ(c->State(), State::ccsInitializing);
  run(100);
  EXPECT_EQ(c->State(), State::ccsDeviceIsBusy);
  EXPECT_EQ(c->StateText(),
            u"Camera is inaccessible.\r\nTry closing other programs that might be using your camera");
  // Lets the control repaint with the new text before the screenshot is taken.
  screen_.ProcessMessages();
  EXPECT_GOLDEN(screen_.Screenshot(c->Handle()), "editors_ext", "camera_busy", {.channelTolerance = 40, .maxDifferingPixels = 60});

  // Released by the other program: the next render attempt (every ten
  // failed polls) streams.
  fake_.SetBusy(u"/dev/video0", false);
  // The count stands at 30, so the next attempt falls on the tenth poll from here. The control
  // still reads busy at that moment and changes one poll later, just as after a normal start.
  run(1000);
  EXPECT_TRUE(c->Camera()->Rendered());
  EXPECT_EQ(c->State(), State::ccsDeviceIsBusy);
  run(100);
  EXPECT_EQ(c->State(), State::ccsRunning);
}

TEST_F(Camera, ARemovedDeviceIsLostAndTheControlWaitsForOne) {
  addCamera(u"/dev/video0", u"Front", CamCard(64, 48));
  TdxCameraControl* c = control();
  c->SetActive(true);
  run(1100);
  ASSERT_EQ(c->State(), State::ccsRunning);
  fake_.RemoveDevice(u"/dev/video0");
  // One poll is enough to notice the loss, unlike a busy device, which is given thirty.
  run(100);
  // The manager drops the camera and the control's pointer is cleared with it, so the control
  // never holds a dead camera.
  EXPECT_EQ(c->Camera(), nullptr);
  EXPECT_TRUE(dxCameraManager()->Cameras().empty());
  EXPECT_EQ(fake_.OpenCount(u"/dev/video0"), 0);
  EXPECT_EQ(c->State(), State::ccsNoDevice);
  // The control is still active, so losing its device puts it back in the queue for the next one.
  EXPECT_TRUE(dxCameraManager()->IsRequested(c));
  // Plugged in again: the request timer finds it within a second.
  addCamera(u"/dev/video9", u"Front again", CamCard(64, 48));
  // The new device has another path and is still taken: the control asks by index, not by the path
  // it had before. Once served, it leaves the queue.
  run(1000);
  ASSERT_NE(c->Camera(), nullptr);
  EXPECT_EQ(c->Camera()->DevicePath(), u"/dev/video9");
  EXPECT_FALSE(dxCameraManager()->IsRequested(c));
}

TEST_F(Camera, StoppingTheUnitFreesTheCamerasAndMakesNoNewManager) {
  addCamera(u"/dev/video0", u"Front", CamCard(8, 8));
  TdxCameraControl* c = control();
  c->SetActive(true);
  TdxCameraManager* manager = dxCameraManager();
  ASSERT_NE(c->Camera(), nullptr);
  // Called while a control is still active, and again by the fixture's destructor, so stopping has
  // to work more than once and with controls alive.
  dxCameraControlUnitStop();
  EXPECT_EQ(c->Camera(), nullptr);
  EXPECT_EQ(fake_.OpenCount(u"/dev/video0"), 0);
  // The next use makes a fresh manager, which the control was not queued in.
  EXPECT_NE(dxCameraManager(), nullptr);
  EXPECT_FALSE(dxCameraManager()->IsRequested(c));
  (void)manager;
}

TEST_F(Camera, WithoutADeviceTheControlSaysSoAndKeepsAsking) {
  EXPECT_FALSE(dxIsCameraAvailable());
  TdxCameraControl* c = control();
  EXPECT_EQ(c->StateText(), u"Inactive");
  c->SetActive(true);
  // With an empty device list the answer comes at once, without waiting for polls.
  EXPECT_EQ(c->State(), State::ccsNoDevice);
  EXPECT_EQ(c->StateText(), u"No camera detected");
  // The timer runs only while a request is waiting: it starts with this one and stops when the
  // control is deactivated below.
  EXPECT_TRUE(dxCameraManager()->RequestTimer()->Enabled());
  EXPECT_EQ(dxCameraManager()->RequestTimer()->Interval(), 1000u);
  screen_.ProcessMessages();
  EXPECT_GOLDEN(screen_.Screenshot(c->Handle()), "editors_ext", "camera_no_device", {.channelTolerance = 40, .maxDifferingPixels = 60});
  c->SetActive(false);
  EXPECT_FALSE(dxCameraManager()->RequestTimer()->Enabled());
  EXPECT_FALSE(dxCameraManager()->IsRequested(c));
  // A device that appears now is not handed to the inactive control.
  addCamera(u"/dev/video0", u"Front", CamCard(8, 8));
  // Two full request intervals, so a request left in the queue would have been served by now.
  run(2000);
  EXPECT_EQ(c->Camera(), nullptr);
  EXPECT_TRUE(dxCameraManager()->Cameras().empty());
}

TEST_F(Camera, TheMenuAndTheOpeningShareOneDeviceList) {
  // The middle device gives no name: it is listed by its path and keeps
  // its place, so the menu's third entry opens the third device.
  addCamera(u"/dev/video0", u"Front", CamCard(8, 8));
  addCamera(u"/dev/video1", u"", CamCard(8, 8));
  addCamera(u"/dev/video2", u"Back", CamCard(8, 8));
  TdxCameraControl* c = control();
  EXPECT_EQ(c->GetActivePopupMenu(), nullptr);  // not active
  c->SetActive(true);
  auto* menu = dynamic_cast<ui::TPopupMenu*>(c->GetActivePopupMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"Front");
  EXPECT_EQ(menu->Items()->Items(1)->Caption(), u"/dev/video1");
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), u"Back");
  EXPECT_TRUE(menu->Items()->Items(0)->Checked());
  // Choosing an entry both sets the device index and moves the control to that device. The old
  // device is closed, as no other control uses it.
  menu->Items()->Items(2)->Click();
  EXPECT_EQ(c->DeviceIndex(), 2);
  ASSERT_NE(c->Camera(), nullptr);
  EXPECT_EQ(c->Camera()->DevicePath(), u"/dev/video2");
  EXPECT_EQ(c->Camera()->DeviceName(), u"Back");
  EXPECT_EQ(fake_.OpenCount(u"/dev/video0"), 0);
  // Asked for again instead of reusing the first pointer, since the check marks belong to the menu
  // as it is given for the current device.
  menu = dynamic_cast<ui::TPopupMenu*>(c->GetActivePopupMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Items()->Items(2)->Checked());
  EXPECT_FALSE(menu->Items()->Items(0)->Checked());

  // One device: no menu. The control's own menu always wins.
  fake_.RemoveDevice(u"/dev/video0");
  fake_.RemoveDevice(u"/dev/video1");
  // Only one device is left, so there is nothing to choose. The control's own menu, set next, is
  // returned even so.
  EXPECT_EQ(c->GetActivePopupMenu(), nullptr);
  auto* own = rtl::Create<ui::TPopupMenu>(form());
  c->SetPopupMenu(own);
  EXPECT_EQ(c->GetActivePopupMenu(), own);
}

TEST_F(Camera, MediaResultsAndStateMapping) {
  EXPECT_TRUE(dxMediaResult(0));
  // Only 0 passes. Positive codes, which a plain sign test would accept, count as failure here.
  EXPECT_FALSE(dxMediaResult(1));  // a "false" success
  EXPECT_FALSE(dxMediaResult(-2147467259));
  EXPECT_NO_THROW(dxMediaCheck(0));
  // Written out instead of EXPECT_THROW because the default message is checked too.
  try {
    dxMediaCheck(1);
    ADD_FAILURE() << "no exception";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"dxMediaCheck fails");
  }
  EXPECT_THROW(dxMediaCheck(-1, u"SetMediaType fails"), core::EdxException);
  EXPECT_EQ(dxCameraStateToCamerControlState(TdxCameraState::csInitializing), State::ccsInitializing);
  EXPECT_EQ(dxCameraStateToCamerControlState(TdxCameraState::csRunning), State::ccsRunning);
  EXPECT_EQ(dxCameraStateToCamerControlState(TdxCameraState::csDeviceIsBusy), State::ccsDeviceIsBusy);
  // Only the null renderer, and no recording.
  addCamera(u"/dev/video0", u"Front", CamCard(8, 8));
  // No control is active to fill the device list, so it is refreshed by hand before a camera is
  // asked for by index.
  dxCameraManager()->RefreshDeviceList();
  TdxCamera* cam = dxCameraManager()->GetCamera(0);
  ASSERT_NE(cam, nullptr);
  // Each refused call must leave the camera unrendered, or the valid call below would fail as a
  // second rendering.
  EXPECT_FALSE(cam->RenderStream(TdxCameraRenderingMode::rmWindowLess, nullptr, u"", {0, 0, 10, 10}));
  EXPECT_FALSE(cam->RenderStream(TdxCameraRenderingMode::rmWindowed, nullptr, u"", {0, 0, 10, 10}));
  EXPECT_FALSE(cam->RenderStream(TdxCameraRenderingMode::rmNull, nullptr, u"capture.avi", {}));
  EXPECT_FALSE(cam->Rendered());
  EXPECT_TRUE(cam->RenderStream(TdxCameraRenderingMode::rmNull, nullptr, u"", {}));
  EXPECT_FALSE(cam->RenderStream(TdxCameraRenderingMode::rmNull, nullptr, u"", {}));  // already
  // Asking again for the same index gives the existing camera, not a second one on the same
  // device. An index past the list gives null.
  EXPECT_EQ(dxCameraManager()->GetCamera(0), cam);
  EXPECT_EQ(dxCameraManager()->GetCamera(5), nullptr);
}

// ---- the dialog ---------------------------------------------------------------------------

class CameraDialog : public Camera {
 protected:
  // Finds the open dialog among the screen's forms, because dxShowCameraDialog hands out no
  // pointer to it. Null if there is no screen or no such form.
  static TfrmCameraDialog* dialog() {
    ui::TScreen* screen = ui::ScreenInstance();
    for (int i = 0; screen && i < screen->FormCount(); ++i)
      if (auto* d = dynamic_cast<TfrmCameraDialog*>(screen->Forms(i))) return d;
    return nullptr;
  }
  // Runs inside the dialog's modal loop.
  void during(std::function<void(TfrmCameraDialog*)> step) {
    // Must be queued before dxShowCameraDialog is called, as that call blocks until the dialog
    // closes. The step is copied into the closure because it runs after this function has
    // returned; what a test captures by reference stays alive, since the test is still inside the
    // blocking call.
    rtl::TThread::ForceQueue(nullptr, [step] {
      TfrmCameraDialog* d = dialog();
      if (!d) {
        ADD_FAILURE() << "no camera dialog";
        return;
      }
      step(d);
      // A step that leaves the dialog open would keep the modal loop running for good and hang the
      // test. A result already set by a button is left alone.
      if (d->Modal() && d->ModalResult() == ui::mrNone) d->SetModalResult(ui::mrAbort);
    });
  }
};

TEST_F(CameraDialog, PauseThenAssignGivesThePictureTheFrozenFrame) {
  addCamera(u"/dev/video0", u"Front", CamCard(320, 240));
  ui::TPicture picture;
  during([&](TfrmCameraDialog* d) {
    EXPECT_EQ(d->Caption(), u"Camera Preview");
    EXPECT_EQ(d->ClientWidth(), 330);
    EXPECT_EQ(d->ClientHeight(), 262);
    EXPECT_TRUE(d->ccCamera->Active());
    EXPECT_EQ(d->btnSnapshot->Caption(), u"&Pause");
    EXPECT_EQ(d->btnAssign->Caption(), u"&Assign");
    EXPECT_EQ(d->btnCancel->Caption(), u"&Cancel");
    // No poll has run yet, so there is neither a live picture to pause nor a frozen one to assign.
    EXPECT_FALSE(d->btnSnapshot->Enabled());
    EXPECT_FALSE(d->btnAssign->Enabled());
    run(1100);
    EXPECT_EQ(d->ccCamera->State(), State::ccsRunning);
    EXPECT_TRUE(d->btnSnapshot->Enabled());
    d->btnSnapshot->Click();
    EXPECT_EQ(d->ccCamera->State(), State::ccsPaused);
    EXPECT_EQ(d->btnSnapshot->Caption(), u"&Play");
    // Assign is offered only while a frame is frozen; pressing Play takes it away again.
    EXPECT_TRUE(d->btnAssign->Enabled());
    // A changed picture at the source does not move the frozen one.
    fake_.SetFrame(u"/dev/video0", CamCard(32, 24));
    // Three polls while paused: the picture must still show the 320 x 240 card although the source
    // now gives 32 x 24.
    run(300);
    EXPECT_GOLDEN(screen_.Screenshot(d->Handle()), "editors_ext", "camera_dialog_paused",
                  {.channelTolerance = 40, .maxDifferingPixels = 200});
    // Play again, pause again, then assign.
    d->btnSnapshot->Click();
    EXPECT_EQ(d->btnSnapshot->Caption(), u"&Pause");
    EXPECT_FALSE(d->btnAssign->Enabled());
    // One poll after Play brings in the 32 x 24 card, and the second pause freezes that one. Hence
    // the picture ends up 32 x 24, not 320 x 240.
    run(100);
    d->btnSnapshot->Click();
    d->btnAssign->Click();
  });
  EXPECT_TRUE(dxShowCameraDialog(&picture));
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_TRUE(picture.Graphic()->Is<ui::TBitmap>());
  EXPECT_EQ(picture.Width(), 32);
  EXPECT_EQ(picture.Height(), 24);
  // The dialog closed its camera.
  EXPECT_TRUE(dxCameraManager()->Cameras().empty());
}

TEST_F(CameraDialog, CancelLeavesThePictureAndTheDialogReopensWhereItWas) {
  addCamera(u"/dev/video0", u"Front", CamCard(64, 48));
  ui::TPicture picture;
  // A size no camera here delivers, so a width of 3 afterwards shows that Cancel did not touch the
  // picture.
  picture.Bitmap()->SetSize(3, 3);
  ui::TRect moved{};
  during([&](TfrmCameraDialog* d) {
    run(1100);
    // A frame is frozen and ready to assign, so this also covers Cancel at the point where Assign
    // would have worked.
    d->btnSnapshot->Click();
    d->SetBounds(40, 30, d->Width() + 60, d->Height() + 40);
    // Read back from the form instead of computed, so the later comparison uses the bounds the
    // form really took.
    moved = d->BoundsRect();
    d->btnCancel->Click();
  });
  EXPECT_FALSE(dxShowCameraDialog(&picture));
  EXPECT_EQ(picture.Width(), 3);
  ui::TRect reopened{};
  during([&](TfrmCameraDialog* d) {
    reopened = d->BoundsRect();
    d->btnCancel->Click();
  });
  EXPECT_FALSE(dxShowCameraDialog(&picture));
  EXPECT_EQ(reopened, moved);
  // It cannot be made smaller than it was designed.
  during([&](TfrmCameraDialog* d) {
    // The outer size asked for is far below the designed client area of 330 x 262, so the form has
    // to hold its minimum by itself.
    d->SetBounds(0, 0, 100, 80);
    EXPECT_GE(d->ClientWidth(), 330);
    EXPECT_GE(d->ClientHeight(), 262);
    d->btnCancel->Click();
  });
  EXPECT_FALSE(dxShowCameraDialog(&picture));
}

TEST_F(CameraDialog, OpensWithoutADeviceAndOnlyCancels) {
  ui::TPicture picture;
  during([&](TfrmCameraDialog* d) {
    // Twenty polls and two request intervals without a device: the dialog must stay usable and
    // keep both buttons disabled.
    run(2000);
    EXPECT_EQ(d->ccCamera->State(), State::ccsNoDevice);
    EXPECT_FALSE(d->btnSnapshot->Enabled());
    EXPECT_FALSE(d->btnAssign->Enabled());
    d->btnSnapshot->Click();  // disabled buttons do nothing
    d->btnCancel->Click();
  });
  EXPECT_FALSE(dxShowCameraDialog(&picture));
  // The picture started without a graphic and must not be given even an empty one.
  EXPECT_EQ(picture.Graphic(), nullptr);
}

}  // namespace
}  // namespace editors_ext::testing
