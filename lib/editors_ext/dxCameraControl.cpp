/*
 * Polls capture devices for frames and paints them in controls, several of which may share one
 * camera. An active control queues with the manager, which looks for its device at once and then
 * on a timer, and hands it a camera. The camera's own timer copies the current frame into a
 * preview bitmap and invalidates its listening controls, which draw it when they paint. A state
 * change in the camera raises an event, from which the control derives its own state. The manager
 * owns the cameras and frees one when its last control stops or its device is lost, so controls
 * clear their pointer before calling Stop.
 */
#include "lib/editors_ext/dxCameraControl.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/ui/menus.h"
#include "platform/win/win.h"

namespace editors_ext {

namespace {

// Made on first use and dropped by the unit's stop. reset() stores null before it deletes the
// manager, so a control notified while the manager is being destroyed finds no manager here and
// does not queue again.
std::unique_ptr<TdxCameraManager> FCameraManager;

// In milliseconds: ten failed polls take about one second, thirty about three.
constexpr int CameraPollInterval = 100;
// After this many failed polls without a rendered device it is rendered and
// run (again); after this many with one, it is stopped and run again, and
// the camera counts as busy.
constexpr int CameraRenderRetry = 10;
constexpr int CameraRestartRetry = 30;

// Tested before a component that is being torn down would be queued, handed out, stopped or
// reported again.
bool cameraComponentDestroying(const rtl::TComponent* c) {
  return c->ComponentState().contains(rtl::TComponentStateItem::csDestroying);
}

}  // namespace

// The window device events arrive at, as messages, so that a camera freed
// by one never runs on inside its own poll.
class TdxCameraEventWindow : public core::TcxMessageWindow {
 public:
  // The pointer is not owned. The camera owns this window and destroys it in Finalize.
  explicit TdxCameraEventWindow(TdxCamera* ACamera) : FCamera(ACamera) {}

 protected:
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == DXM_CAMERA_GRAPHEVENT) {
      // This can end with the window and its camera destroyed, so the branch returns without
      // touching a member.
      FCamera->GraphEvent(long(Message.WParam), long(Message.LParam), 0);
      return;
    }
    core::TcxMessageWindow::WndProc(Message);
  }

 private:
  TdxCamera* FCamera;
};

// Initializing is also the answer for a value outside the enumeration.
TdxCameraControlState dxCameraStateToCamerControlState(TdxCameraState AState) {
  switch (AState) {
    case TdxCameraState::csRunning: return TdxCameraControlState::ccsRunning;
    case TdxCameraState::csDeviceIsBusy: return TdxCameraControlState::ccsDeviceIsBusy;
    case TdxCameraState::csInitializing: break;
  }
  return TdxCameraControlState::ccsInitializing;
}

// Only zero is success; a positive code counts as a failure, just as a negative one does.
bool dxMediaResult(long ACode) { return ACode == 0; }

// An empty AMessage selects the standard resource text for the exception.
void dxMediaCheck(long ACode, const String& AMessage) {
  if (!dxMediaResult(ACode))
    throw core::EdxException(AMessage.empty() ? core::cxGetResourceString(&sdxMediaCheckFails) : AMessage);
}

// ---- TdxCameraManager ----------------------------------------------------------------------

TdxCameraManager::TdxCameraManager() {
  // Created disabled; AddRequest switches it on and an empty queue switches it off.
  FRequestTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TdxCameraManager::RequestTimerHandler>(this),
                                          1000, false));
}

TdxCameraManager::~TdxCameraManager() {
  // The timer goes first so that no request is served during the teardown. Each camera then leaves
  // the list before it is freed, so the list never holds a dead pointer.
  FRequestTimer.reset();
  FRequestList.clear();
  while (!FCameraList.empty()) {
    TdxCamera* camera = FCameraList.back();
    FCameraList.pop_back();
    camera->Free();
  }
}

void TdxCameraManager::RefreshDeviceList() { FDevices = camera::CaptureSource()->Devices(); }

int TdxCameraManager::GetDeviceCount() {
  RefreshDeviceList();
  return int(FDevices.size());
}

// Reads the list of the last refresh and does not refresh it, so a caller needs RefreshDeviceList
// first. An index out of range returns false and leaves ADevice unchanged.
bool TdxCameraManager::GetDevice(int AIndex, camera::TCaptureDeviceInfo& ADevice) const {
  if (AIndex < 0 || AIndex >= int(FDevices.size())) return false;
  ADevice = FDevices[std::size_t(AIndex)];
  return true;
}

// Controls with the same device index share one camera. A new one joins the list, and gets its
// handlers, only after Initialize succeeds; on failure it is freed and null is returned, which
// leaves the request waiting.
TdxCamera* TdxCameraManager::GetCamera(int ADeviceIndex) {
  for (TdxCamera* camera : FCameraList)
    if (camera->DeviceIndex() == ADeviceIndex && !cameraComponentDestroying(camera)) return camera;
  auto* camera = rtl::Create<TdxCamera>();
  if (!camera->Initialize(ADeviceIndex)) {
    camera->Free();
    return nullptr;
  }
  camera->SetOnDeviceLost(rtl::TNotifyEvent::bind<&TdxCameraManager::DeviceLost>(this));
  camera->SetOnDeviceNotUsed(rtl::TNotifyEvent::bind<&TdxCameraManager::DeviceLost>(this));
  FCameraList.push_back(camera);
  return camera;
}

void TdxCameraManager::AddRequest(TdxCustomCameraControl* AControl) {
  if (!IsRequested(AControl)) FRequestList.push_back(AControl);
  FRequestTimer->SetEnabled(true);
  // The first attempt is made right here, so the control may already have its camera when
  // AddRequest returns.
  RequestTimerHandler(FRequestTimer.get());
}

void TdxCameraManager::CancelRequest(TdxCustomCameraControl* AControl) {
  std::erase(FRequestList, AControl);
  if (FRequestList.empty()) FRequestTimer->SetEnabled(false);
}

bool TdxCameraManager::IsRequested(TdxCustomCameraControl* AControl) const {
  return std::find(FRequestList.begin(), FRequestList.end(), AControl) != FRequestList.end();
}

// Serves both the lost and the unused event. The camera is taken off the list before it is freed,
// so GetCamera cannot hand it out again and a camera not listed is left alone.
void TdxCameraManager::DeviceLost(rtl::TObject* ACamera) {
  auto* camera = static_cast<TdxCamera*>(ACamera);
  const auto it = std::find(FCameraList.begin(), FCameraList.end(), camera);
  if (it == FCameraList.end()) return;
  FCameraList.erase(it);
  camera->Free();
}

// Runs from the newest request to the oldest, because SetCamera can change the queue. If three
// requests shrink to one while i is 2, i = 1 is skipped and i = 0 is still served. A request
// without a camera stays for the next tick.
void TdxCameraManager::RequestTimerHandler(rtl::TObject*) {
  RefreshDeviceList();
  for (int i = int(FRequestList.size()) - 1; i >= 0; --i) {
    if (i >= int(FRequestList.size())) continue;  // a control left the queue meanwhile
    TdxCustomCameraControl* control = FRequestList[std::size_t(i)];
    if (TdxCamera* camera = GetCamera(control->DeviceIndex())) {
      // Leaves the queue before SetCamera, which may run code that looks at the queue again.
      std::erase(FRequestList, control);
      control->SetCamera(camera);
    }
  }
  if (FRequestList.empty()) FRequestTimer->SetEnabled(false);
}

// Creates the manager when there is none, even after the unit's stop. Teardown code therefore
// tests FCameraManager itself.
TdxCameraManager* dxCameraManager() {
  if (!FCameraManager) FCameraManager = std::make_unique<TdxCameraManager>();
  return FCameraManager.get();
}

bool dxIsCameraAvailable() { return dxCameraManager()->GetDeviceCount() > 0; }

void dxCameraControlUnitStop() { FCameraManager.reset(); }

// ---- TdxCamera ---------------------------------------------------------------------------------

TdxCamera::TdxCamera() : core::TcxCustomComponent(nullptr) {
  FPreviewBitmap = std::make_unique<core::TcxBitmap32>();
  FTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TdxCamera::OnTimer>(this), CameraPollInterval, false));
}

// The timer goes before the listeners and the device, so no poll can meet a half-destroyed camera;
// Finalize allows for the missing timer.
TdxCamera::~TdxCamera() {
  FTimer.reset();
  for (TdxCustomCameraControl* control : FListeners) control->RemoveFreeNotification(this);
  FListeners.clear();
  Finalize();
}

// Depends on the manager's device list being fresh. It opens the device but does not render or run
// it; OnTimer does that later.
bool TdxCamera::Initialize(int ADeviceIndex) {
  if (FInitialized) return true;
  // The device: opened through the capture source, named as listed.
  camera::TCaptureDeviceInfo device;
  if (dxCameraManager()->GetDevice(ADeviceIndex, device)) {
    if (auto opened = camera::CaptureSource()->Open(device)) {
      FDevice = std::move(opened);
      FDeviceIndex = ADeviceIndex;
      FDeviceName = device.Name;
      FDevicePath = device.Path;
      FEventWindow = std::make_unique<TdxCameraEventWindow>(this);
      // The grabber: the source hands on 32-bit frames itself.
      FInitialized = true;
    }
  }
  if (!FInitialized) Finalize();
  return FInitialized;
}

// Works on a partly built camera as well. The flags are cleared directly, not through
// SetConnected, so no state event is raised from here.
void TdxCamera::Finalize() {
  if (FTimer) FTimer->SetEnabled(false);
  if (FDevice) FDevice->Stop();
  FDevice.reset();
  FEventWindow.reset();
  FInitialized = FRendered = FIsRunning = FRecording = false;
  FConnected = false;
}

// Succeeds at most once for each opened device, since FRendered then refuses further calls until
// Finalize clears it.
bool TdxCamera::RenderStream(TdxCameraRenderingMode AMode, win::HWND, const String& AFileName, const TRect&) {
  FRecording = false;
  if (!FInitialized || FRendered) return false;
  // Only the null renderer exists here, and no recording.
  if (AMode != TdxCameraRenderingMode::rmNull || !AFileName.empty()) return false;
  FRendered = FDevice->Render();
  return FRendered;
}

bool TdxCamera::RunGraph() {
  // Set whatever Run returns: Capture goes on polling, and later attempts come from OnTimer rather
  // than from Play. Callers make sure that FDevice exists.
  FIsRunning = true;
  return FDevice->Run();
}

// Returns true only if this very call started the device. A control joining a running camera gets
// false, and so does the first one, whose device is not rendered yet; both are still added as
// listeners.
bool TdxCamera::Play(TdxCustomCameraControl* AControl) {
  bool result = false;
  if (FInitialized && FRendered && !FIsRunning) result = RunGraph();
  if (std::find(FListeners.begin(), FListeners.end(), AControl) == FListeners.end()) {
    FListeners.push_back(AControl);
    // Registered both ways: a freed control drops out of the listeners, and a freed camera is
    // cleared from the control.
    AControl->FreeNotification(this);
    FreeNotification(AControl);
    FTimer->SetEnabled(true);
  }
  CheckState();
  return result;
}

void TdxCamera::Stop(TdxCustomCameraControl* AControl) {
  // A camera being destroyed clears its listeners itself, and raising the unused event would free
  // it a second time.
  if (cameraComponentDestroying(this)) return;
  if (std::find(FListeners.begin(), FListeners.end(), AControl) != FListeners.end()) {
    std::erase(FListeners, AControl);
    AControl->RemoveFreeNotification(this);
  }
  // Other controls still use the device, so it keeps running.
  if (!FListeners.empty() || FRecording) {
    CheckState();
    return;
  }
  FTimer->SetEnabled(false);
  if (FDevice) FDevice->Stop();
  FIsRunning = false;
  SetConnected(false);
  // The manager frees this camera: nothing may follow.
  if (FOnDeviceNotUsed) FOnDeviceNotUsed(this);
}

// Polls the device and copies its current frame into ABitmap. On any failure the bitmap is
// emptied, so no old picture stays in it.
bool TdxCamera::Capture(core::TcxBitmap32* ABitmap) {
  bool ok = false;
  if (FIsRunning && FDevice) {
    if (FDevice->Poll() == camera::TCapturePoll::cpLost) {
      // Posted rather than handled here, because handling it frees the camera while OnTimer still
      // has work to do after Capture.
      if (FEventWindow) win::PostMessageW(FEventWindow->Handle(), DXM_CAMERA_GRAPHEVENT, EC_DEVICE_LOST, 0);
    } else {
      const camera::TCaptureBuffer& buffer = FDevice->CurrentBuffer();
      const int w = buffer.Width, h = buffer.Height;
      // The size is computed in 64 bits so that large dimensions cannot overflow an int. A 640 by
      // 480 frame must hold exactly 1,228,800 bytes; a buffer of another length is refused before
      // a row is read.
      if (w > 0 && h > 0 && std::uint64_t(w) * std::uint64_t(h) * 4 == buffer.Bytes.size()) {
        // The frame's rows are top-down; the bitmap takes bottom-up rows.
        core::TRGBColors colors(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y) {
          // Row 0 of the bitmap is the last row of the frame: with h = 480, y = 0 reads row 479.
          const std::uint8_t* src = buffer.Bytes.data() + std::size_t(h - 1 - y) * std::size_t(w) * 4;
          core::TRGBQuad* dst = colors.data() + std::size_t(y) * std::size_t(w);
          // The fourth source byte is ignored and every pixel is made opaque.
          for (int x = 0; x < w; ++x, src += 4)
            dst[x] = core::TRGBQuad{src[0], src[1], src[2], 255};
        }
        ABitmap->SetSize(w, h);
        ABitmap->SetBitmapColors(colors);
        SetConnected(true);
        ok = true;
      }
    }
  }
  if (!ok) ABitmap->SetSize(0, 0);
  return ok;
}

// A new camera fails its first polls because nothing runs yet. The tenth failure renders and runs
// it; if frames still do not come, the thirtieth stops and runs it again, as do the sixtieth and
// so on. One good frame sets the count back to zero.
void TdxCamera::OnTimer(rtl::TObject*) {
  if (Capture(FPreviewBitmap.get())) {
    FFailsCount = 0;
  } else {
    ++FFailsCount;
    if (!FRendered && FFailsCount % CameraRenderRetry == 0) {
      if (RenderStream(TdxCameraRenderingMode::rmNull, nullptr, String(), TRect{})) RunGraph();
    } else if (FRendered && FFailsCount % CameraRestartRetry == 0) {
      FDevice->Stop();
      RunGraph();
    }
  }
  // Follows the counting, so that the thirtieth failure is seen as busy in the same tick.
  CheckState();
  NotifyListeners();
}

void TdxCamera::NotifyListeners() {
  // Walks the live list, so nothing called here may add or remove a listener.
  for (TdxCustomCameraControl* control : FListeners) control->Invalidate();
}

void TdxCamera::SetConnected(bool AValue) {
  if (AValue == FConnected) return;
  FConnected = AValue;
  FFailsCount = 0;
  // CheckState may raise the event itself and the next line raises it again, so handlers must
  // accept two calls for one change.
  CheckState();
  FStateChangedHandlers.CallEvents(this, nullptr);
}

// A connected camera is running whatever the fail count; the count matters only before the first
// frame.
void TdxCamera::CheckState() {
  TdxCameraState state = TdxCameraState::csInitializing;
  if (FConnected)
    state = TdxCameraState::csRunning;
  else if (FTimer && FTimer->Enabled() && FFailsCount >= CameraRestartRetry)
    state = TdxCameraState::csDeviceIsBusy;
  if (state == FState) return;
  FState = state;
  FStateChangedHandlers.CallEvents(this, nullptr);
}

void TdxCamera::GraphEvent(long AEventCode, long AParam1, long) {
  // A zero parameter means the device was removed; Capture posts it that way.
  if (AEventCode != EC_DEVICE_LOST || AParam1 != 0) return;
  Finalize();
  // The manager frees this camera; the controls learn it by free notification.
  if (FOnDeviceLost) FOnDeviceLost(this);
}

void TdxCamera::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  core::TcxCustomComponent::Notification(AComponent, Operation);
  // The cast pointer is only compared, so a component that is no listener changes nothing.
  if (Operation == rtl::TOperation::opRemove) std::erase(FListeners, static_cast<TdxCustomCameraControl*>(AComponent));
}

// ---- TdxCustomCameraControl ---------------------------------------------------------------------

TdxCustomCameraControl::TdxCustomCameraControl(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  FCapturedBitmap = std::make_unique<core::TcxBitmap32>();
  SetBounds(Left(), Top(), 200, 150);
  SetParentBackground(false);
  // Paint fills the background white before it draws the frame, which would flicker without a
  // buffer.
  SetDoubleBuffered(true);
}

TdxCustomCameraControl::~TdxCustomCameraControl() {
  // From here on the owner of the handler hears nothing more from this control.
  FOnStateChanged = nullptr;
  if (FCameraManager) FCameraManager->CancelRequest(this);
  if (FCamera) {
    FCamera->StateChangedHandlers()->Remove(
        core::TcxEventHandler::bind<&TdxCustomCameraControl::CameraStateChanged>(this));
    TdxCamera* camera = FCamera;
    // Cleared before Stop, which may free the camera.
    FCamera = nullptr;
    camera->RemoveFreeNotification(this);
    camera->Stop(this);
  }
}

// At design time only the flag and the state change; no device is touched. FActive is set first
// because SetCamera(nullptr) queues the control again if it is still active.
void TdxCustomCameraControl::SetActive(bool AValue) {
  if (AValue == FActive) return;
  FActive = AValue;
  if (!IsDesigning()) {
    if (FActive) {
      dxCameraManager()->AddRequest(this);
    } else {
      // A request still waiting goes too: else an inactive control would be
      // handed a camera when a device appears.
      dxCameraManager()->CancelRequest(this);
      SetCamera(nullptr);
    }
  }
  Invalidate();
  CheckState();
}

void TdxCustomCameraControl::SetCamera(TdxCamera* AValue) {
  if (AValue != FCamera) {
    const core::TcxEventHandler handler = core::TcxEventHandler::bind<&TdxCustomCameraControl::CameraStateChanged>(this);
    if (TdxCamera* old = FCamera) {
      // With the pointer already null, the notification of a camera freed by Stop does not match
      // and queues no second request.
      FCamera = nullptr;
      old->StateChangedHandlers()->Remove(handler);
      old->Stop(this);  // may free the old camera
    } else {
      dxCameraManager()->CancelRequest(this);
    }
    FCamera = AValue;
    if (FCamera) {
      // Events raised during Play are missed, as the handler is added after it; the CheckState at
      // the end picks up the result.
      FCamera->Play(this);
      FCamera->StateChangedHandlers()->Add(handler);
    } else if (FActive && !cameraComponentDestroying(this)) {
      // An active control that loses its camera waits for another. The request may be served at
      // once, entering SetCamera again before this call returns.
      dxCameraManager()->AddRequest(this);
    }
  }
  Invalidate();
  CheckState();
}

void TdxCustomCameraControl::SetDeviceIndex(int AValue) {
  if (AValue == FDeviceIndex) return;
  if (FActive) {
    // The index is read when a request is served, so an active control gives its camera back and
    // queues again under the new index. Handlers see the inactive state in between.
    SetActive(false);
    FDeviceIndex = AValue;
    SetActive(true);
  } else {
    FDeviceIndex = AValue;
  }
}

void TdxCustomCameraControl::SetFitMode(core::TcxImageFitMode AValue) {
  if (AValue == FFitMode) return;
  FFitMode = AValue;
  Invalidate();
}

// The order of the tests is the priority: inactive hides paused, and paused hides a missing
// device. The event comes only on a change, after FState holds the new value.
void TdxCustomCameraControl::CheckState() {
  TdxCameraControlState state;
  if (!FActive)
    state = TdxCameraControlState::ccsInactive;
  else if (FPaused)
    state = TdxCameraControlState::ccsPaused;
  else if (!FCamera)
    state = TdxCameraControlState::ccsNoDevice;
  else
    state = dxCameraStateToCamerControlState(FCamera->State());
  if (state == FState) return;
  FState = state;
  if (!cameraComponentDestroying(this) && FOnStateChanged) FOnStateChanged(this);
}

void TdxCustomCameraControl::CameraStateChanged(rtl::TObject*, const void*) {
  CheckState();
  Invalidate();
}

// Without a camera the earlier captured bitmap is kept; with one, a failed capture empties it.
bool TdxCustomCameraControl::Capture() { return FCamera && FCamera->Capture(FCapturedBitmap.get()); }

void TdxCustomCameraControl::Pause() {
  if (FState != TdxCameraControlState::ccsRunning) return;
  // Taken before the state changes, as this is the picture Paint shows while paused. If it fails,
  // Paint shows the paused text. The camera itself keeps polling.
  Capture();
  FPaused = true;
  CheckState();
  Invalidate();
}

void TdxCustomCameraControl::Play() {
  FPaused = false;
  SetActive(true);
  // SetActive does nothing for a control that is already active, so resuming from a pause needs
  // its own check.
  CheckState();
  Invalidate();
}

String TdxCustomCameraControl::StateText() const {
  using namespace editors;
  if (IsDesigning()) return u"No rendering at design time";
  switch (FState) {
    case TdxCameraControlState::ccsInactive: return core::cxGetResourceString(&sdxCameraInactive);
    case TdxCameraControlState::ccsInitializing: return core::cxGetResourceString(&sdxCameraInitializing);
    case TdxCameraControlState::ccsRunning: return core::cxGetResourceString(&sdxCameraRunning);
    case TdxCameraControlState::ccsPaused: return core::cxGetResourceString(&sdxCameraPaused);
    case TdxCameraControlState::ccsNoDevice: return core::cxGetResourceString(&sdxCameraNotDetected);
    case TdxCameraControlState::ccsDeviceIsBusy: return core::cxGetResourceString(&sdxCameraIsBusy);
  }
  return String();
}

void TdxCustomCameraControl::Paint() {
  lookandfeel::TcxControl::Paint();
  core::TcxCanvas* canvas = cxCanvas();
  const TRect client = ClientBounds();
  canvas->FillRect(client, ui::clWhite);
  // An empty preview, left by a failed poll, falls through to the state text.
  if (!IsDesigning() && FState == TdxCameraControlState::ccsRunning && FCamera && !FCamera->PreviewBitmap()->Empty()) {
    core::cxDrawImage(canvas, client, FCamera->PreviewBitmap(), FFitMode);
  } else if (!IsDesigning() && FState == TdxCameraControlState::ccsPaused && !FCapturedBitmap->Empty()) {
    core::cxDrawImage(canvas, client, FCapturedBitmap.get(), FFitMode);
  } else {
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(ui::clWindowText);
    canvas->DrawText(StateText(), client, core::cxAlignCenter | core::cxWordBreak);
  }
}

// A menu assigned to the control comes first. The device menu is offered only to an active control
// with at least two devices, and is refilled on each call, since counting the devices also
// refreshes the list.
rtl::TComponent* TdxCustomCameraControl::GetActivePopupMenu() {
  if (PopupMenu()) return PopupMenu();
  if (!FActive || dxCameraManager()->GetDeviceCount() <= 1) return nullptr;
  if (!FDeviceMenu) FDeviceMenu = rtl::Create<ui::TPopupMenu>(this);
  ui::TMenuItem* items = FDeviceMenu->Items();
  while (items->Count() > 0) items->Items(items->Count() - 1)->Free();
  const auto& devices = dxCameraManager()->Devices();
  for (std::size_t i = 0; i < devices.size(); ++i) {
    auto* item = rtl::Create<ui::TMenuItem>(FDeviceMenu);
    item->SetCaption(devices[i].Name);
    item->SetChecked(int(i) == FDeviceIndex);
    item->SetOnClick(rtl::TNotifyEvent::bind<&TdxCustomCameraControl::DeviceMenuClick>(this));
    // Added in list order, so an item's position in the menu is its device index; DeviceMenuClick
    // relies on this.
    items->Add(item);
  }
  return FDeviceMenu;
}

void TdxCustomCameraControl::DeviceMenuClick(rtl::TObject* Sender) {
  auto* item = static_cast<ui::TMenuItem*>(Sender);
  if (item->Parent()) SetDeviceIndex(item->Parent()->IndexOf(item));
}

void TdxCustomCameraControl::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  if (m.Msg == win::WM_CONTEXTMENU && !PopupMenu()) {
    if (rtl::TComponent* menu = GetActivePopupMenu()) {
      ui::TPoint p{win::GET_X_LPARAM(m.LParam), win::GET_Y_LPARAM(m.LParam)};
      // The keyboard sends -1, -1 instead of a pointer position, so the menu opens at the
      // control's top left corner.
      if (p.x == -1 && p.y == -1) p = ClientToScreen(ui::TPoint{0, 0});
      if (DoShowPopupMenu(menu, p.x, p.y)) {
        m.Result = 1;
        return;
      }
    }
  }
  lookandfeel::TcxControl::Dispatch(message);
}

void TdxCustomCameraControl::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  lookandfeel::TcxControl::Notification(AComponent, Operation);
  if (Operation != rtl::TOperation::opRemove) return;
  // The menu is cleared here so that GetActivePopupMenu makes a new one instead of using a freed
  // one.
  if (AComponent == FDeviceMenu) FDeviceMenu = nullptr;
  if (AComponent == FCamera) {
    // A camera that goes (device removed) drops out as if set to none. Not
    // while the manager itself goes (it frees its cameras): no new manager
    // is made then.
    FCamera = nullptr;
    if (FActive && !cameraComponentDestroying(this) && FCameraManager) FCameraManager->AddRequest(this);
    Invalidate();
    CheckState();
  }
}

}  // namespace editors_ext
