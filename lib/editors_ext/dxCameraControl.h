#pragma once
// The camera: one manager per process (the capture devices and the controls
// waiting for a camera), one camera per opened device (polled every 100 ms
// into a 32-bit bitmap while a control shows it), and the preview control.
// Frames come from the platform's capture source (platform/camera); only
// the null renderer exists, so other rendering modes and recording answer
// False.
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/dxCore.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/camera/capture.h"
#include "platform/rtl/owned.h"

namespace ui {
class TPopupMenu;
}

namespace core {
class TcxBitmap32;
}

namespace editors_ext {

using rtl::String;
using ui::TRect;

enum class TdxCameraState { csInitializing, csRunning, csDeviceIsBusy };
enum class TdxCameraRenderingMode { rmNull, rmWindowLess, rmWindowed };
enum class TdxCameraControlState {
  ccsInactive, ccsInitializing, ccsRunning, ccsPaused, ccsNoDevice, ccsDeviceIsBusy
};

TdxCameraControlState dxCameraStateToCamerControlState(TdxCameraState AState);

// A media call's result: true only for 0 (a "false" success counts as a
// failure). dxMediaCheck raises EdxException with the message otherwise.
bool dxMediaResult(long ACode);
void dxMediaCheck(long ACode, const String& AMessage = String());

inline constexpr core::TcxResourceString sdxMediaCheckFails{u"dxMediaCheck fails"};
inline constexpr core::TcxResourceString sdxSetBufferSamplesFails{u"SetBufferSamples fails"};
inline constexpr core::TcxResourceString sdxSetMediaTypeFails{u"SetMediaType fails"};

// The message a camera's event window receives for a device event, and the
// event of a removed device.
inline constexpr win::UINT DXM_CAMERA_GRAPHEVENT = 0x806B;
inline constexpr long EC_DEVICE_LOST = 31;

class TdxCamera;
class TdxCustomCameraControl;

class TdxCameraManager : public rtl::TObject {
 public:
  TdxCameraManager();
  ~TdxCameraManager() override;

  // The devices now present, path and name; the index of an entry is the
  // device index everywhere (menu and opening alike).
  void RefreshDeviceList();
  int GetDeviceCount();
  const std::vector<camera::TCaptureDeviceInfo>& Devices() const { return FDevices; }
  // False when the index is not in the list.
  bool GetDevice(int AIndex, camera::TCaptureDeviceInfo& ADevice) const;
  // An open camera of that device is shared; else a new one, or null when
  // it cannot be initialised.
  TdxCamera* GetCamera(int ADeviceIndex);
  void AddRequest(TdxCustomCameraControl* AControl);
  void CancelRequest(TdxCustomCameraControl* AControl);
  bool IsRequested(TdxCustomCameraControl* AControl) const;
  // Frees the camera (device removed, or no control shows it any more).
  void DeviceLost(rtl::TObject* ACamera);
  const std::vector<TdxCamera*>& Cameras() const { return FCameraList; }
  core::TcxTimer* RequestTimer() const { return FRequestTimer.get(); }

 private:
  void RequestTimerHandler(rtl::TObject* Sender);

  std::vector<camera::TCaptureDeviceInfo> FDevices;
  std::vector<TdxCamera*> FCameraList;
  std::vector<TdxCustomCameraControl*> FRequestList;
  rtl::OwnedPtr<core::TcxTimer> FRequestTimer;
};

// Created on first use; freed by the unit stop.
TdxCameraManager* dxCameraManager();
bool dxIsCameraAvailable();

class TdxCameraEventWindow;

class TdxCamera : public core::TcxCustomComponent {
  RTL_CLASS(TdxCamera, core::TcxCustomComponent)

 public:
  TdxCamera();
  ~TdxCamera() override;

  bool Initialize(int ADeviceIndex);
  void Finalize();
  bool RenderStream(TdxCameraRenderingMode AMode, win::HWND AWindow, const String& AFileName, const TRect& ARect);
  bool Play(TdxCustomCameraControl* AControl);
  void Stop(TdxCustomCameraControl* AControl);
  // The newest frame into the bitmap; a frame that is not width x height x
  // 4 bytes fails and leaves the bitmap 0 x 0.
  bool Capture(core::TcxBitmap32* ABitmap);
  void CheckState();
  void NotifyListeners();

  int DeviceIndex() const { return FDeviceIndex; }
  const String& DeviceName() const { return FDeviceName; }
  const String& DevicePath() const { return FDevicePath; }
  TdxCameraState State() const { return FState; }
  bool Initialized() const { return FInitialized; }
  bool Rendered() const { return FRendered; }
  bool Connected() const { return FConnected; }
  bool IsRunning() const { return FIsRunning; }
  int FailsCount() const { return FFailsCount; }
  core::TcxBitmap32* PreviewBitmap() const { return FPreviewBitmap.get(); }
  core::TcxTimer* Timer() const { return FTimer.get(); }
  const std::vector<TdxCustomCameraControl*>& Listeners() const { return FListeners; }
  core::TcxEventHandlerCollection* StateChangedHandlers() { return &FStateChangedHandlers; }

  const rtl::TNotifyEvent& OnDeviceLost() const { return FOnDeviceLost; }
  void SetOnDeviceLost(const rtl::TNotifyEvent& AValue) { FOnDeviceLost = AValue; }
  const rtl::TNotifyEvent& OnDeviceNotUsed() const { return FOnDeviceNotUsed; }
  void SetOnDeviceNotUsed(const rtl::TNotifyEvent& AValue) { FOnDeviceNotUsed = AValue; }

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

 private:
  friend class TdxCameraEventWindow;
  void OnTimer(rtl::TObject* Sender);
  void GraphEvent(long AEventCode, long AParam1, long AParam2);
  void SetConnected(bool AValue);
  bool RunGraph();

  rtl::OwnedPtr<camera::TCaptureDevice> FDevice;
  int FDeviceIndex = -1;
  String FDeviceName;
  String FDevicePath;
  rtl::OwnedPtr<TdxCameraEventWindow> FEventWindow;
  rtl::OwnedPtr<core::TcxBitmap32> FPreviewBitmap;
  rtl::OwnedPtr<core::TcxTimer> FTimer;
  std::vector<TdxCustomCameraControl*> FListeners;
  bool FInitialized = false;
  bool FRecording = false;
  bool FRendered = false;
  bool FConnected = false;
  bool FIsRunning = false;
  int FFailsCount = 0;
  TdxCameraState FState = TdxCameraState::csInitializing;
  rtl::TNotifyEvent FOnDeviceLost;
  rtl::TNotifyEvent FOnDeviceNotUsed;
  core::TcxEventHandlerCollection FStateChangedHandlers;
};

class TdxCustomCameraControl : public lookandfeel::TcxControl {
  RTL_CLASS(TdxCustomCameraControl, lookandfeel::TcxControl)

 public:
  explicit TdxCustomCameraControl(rtl::TComponent* AOwner);
  ~TdxCustomCameraControl() override;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  int DeviceIndex() const { return FDeviceIndex; }
  void SetDeviceIndex(int AValue);
  core::TcxImageFitMode FitMode() const { return FFitMode; }
  void SetFitMode(core::TcxImageFitMode AValue);
  TdxCameraControlState State() const { return FState; }
  TdxCamera* Camera() const { return FCamera; }
  void SetCamera(TdxCamera* AValue);
  // The frozen frame.
  core::TcxBitmap32* CapturedBitmap() const { return FCapturedBitmap.get(); }
  bool Paused() const { return FPaused; }

  // The current frame into CapturedBitmap.
  bool Capture();
  void Pause();
  void Play();

  // The menu the control shows for a right click: its own PopupMenu, else,
  // while active with more than one device, the device list with the
  // current one checked (owned by the control); null otherwise.
  rtl::TComponent* GetActivePopupMenu();
  // The text drawn for the state (empty while a frame is shown).
  String StateText() const;

  const rtl::TNotifyEvent& OnStateChanged() const { return FOnStateChanged; }
  void SetOnStateChanged(const rtl::TNotifyEvent& AValue) { FOnStateChanged = AValue; }

  void CheckState();
  void Dispatch(void* message) override;

 protected:
  void Paint() override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  bool IsDoubleBufferedNeeded() override { return true; }

 private:
  void CameraStateChanged(rtl::TObject* Sender, const void* AEventArgs);
  void DeviceMenuClick(rtl::TObject* Sender);

  bool FActive = false;
  int FDeviceIndex = 0;
  core::TcxImageFitMode FFitMode = core::ifmProportionalStretch;
  TdxCamera* FCamera = nullptr;
  rtl::OwnedPtr<core::TcxBitmap32> FCapturedBitmap;
  bool FPaused = false;
  TdxCameraControlState FState = TdxCameraControlState::ccsInactive;
  ui::TPopupMenu* FDeviceMenu = nullptr;  // owned as a component of the control
  rtl::TNotifyEvent FOnStateChanged;
};

class TdxCameraControl : public TdxCustomCameraControl {
  RTL_CLASS(TdxCameraControl, TdxCustomCameraControl)

 public:
  explicit TdxCameraControl(rtl::TComponent* AOwner) : TdxCustomCameraControl(AOwner) {}
};

// Unit stop: frees the manager and its cameras.
void dxCameraControlUnitStop();

}  // namespace editors_ext
