/*
 * Runs a modal dialog around a live camera preview and hands the frozen frame to a picture. The
 * constructor lays out the controls and activates the preview, whose state changes then decide
 * whether the snapshot button can be clicked. That button switches between pausing and playing,
 * and a pause also enables the assign button. Its modal result ends the wait in
 * dxShowCameraDialog, which passes on the captured bitmap. The window bounds outlive the form in a
 * namespace variable, written on close and read by the next constructor.
 */
#include "lib/editors_ext/dxCameraDialog.h"

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/ui/graphic.h"
#include "platform/win/win.h"

namespace editors_ext {

ui::TRect dxgCameraDialogBounds{};

namespace {

constexpr int CameraDialogWidth = 330;
constexpr int CameraDialogHeight = 262;

// Buttons share one row and differ in left edge and tab order. Lefts of 77, 160 and 243 with a
// width of 75 leave gaps of 8, and the last one ends at 318, 12 short of the client width of 330.
ui::TButton* cameraDialogButton(TfrmCameraDialog* AForm, int ALeft, int ATabOrder) {
  auto* button = rtl::Create<ui::TButton>(AForm);
  button->SetParent(AForm);
  button->SetBounds(ALeft, 225, 75, 25);
  button->SetAnchors({ui::akRight, ui::akBottom});
  button->SetTabOrder(ATabOrder);
  return button;
}

}  // namespace

TfrmCameraDialog::TfrmCameraDialog(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  using namespace editors;
  SetBorderIcons({ui::biSystemMenu});
  SetPosition(ui::poMainFormCenter);
  SetClientWidth(CameraDialogWidth);
  SetClientHeight(CameraDialogHeight);
  SetCaption(core::cxGetResourceString(&sdxCameraDialogCaption));

  ccCamera = rtl::Create<TdxCameraControl>(this);
  ccCamera->SetParent(this);
  ccCamera->SetBounds(0, 0, CameraDialogWidth, 213);
  ccCamera->SetAlign(ui::alTop);
  ccCamera->SetAnchors({ui::akLeft, ui::akTop, ui::akRight, ui::akBottom});
  ccCamera->SetOnStateChanged(rtl::TNotifyEvent::bind<&TfrmCameraDialog::ccCameraStateChanged>(this));

  btnSnapshot = cameraDialogButton(this, 77, 0);
  btnSnapshot->SetCaption(core::cxGetResourceString(&sdxCameraDialogPause));
  btnSnapshot->SetDefault(true);
  btnSnapshot->SetOnClick(rtl::TNotifyEvent::bind<&TfrmCameraDialog::btnSnapshotClick>(this));
  btnAssign = cameraDialogButton(this, 160, 1);
  btnAssign->SetCaption(core::cxGetResourceString(&sdxCameraDialogAssign));
  btnAssign->SetModalResult(ui::mrOk);
  btnAssign->SetEnabled(false);
  btnCancel = cameraDialogButton(this, 243, 2);
  btnCancel->SetCaption(core::cxGetResourceString(&sdxCameraDialogCancel));
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);

  // The design size is the smallest; saved bounds put it where it was.
  FDesignSize = {Width(), Height()};
  // Empty bounds, as before the first close, fail this test and leave the form centred. Saved
  // bounds need poDesigned, or the centring would override them when the form is shown.
  if (dxgCameraDialogBounds.right > dxgCameraDialogBounds.left &&
      dxgCameraDialogBounds.bottom > dxgCameraDialogBounds.top) {
    SetPosition(ui::poDesigned);
    SetBoundsRect(dxgCameraDialogBounds);
  }
  // Activated last because a state change calls a handler that uses btnSnapshot. The direct call
  // after it sets the button even if no change was reported.
  ccCamera->SetActive(true);
  ccCameraStateChanged(ccCamera);
}

void TfrmCameraDialog::ccCameraStateChanged(rtl::TObject*) {
  const TdxCameraControlState state = ccCamera->State();
  btnSnapshot->SetEnabled(state == TdxCameraControlState::ccsRunning || state == TdxCameraControlState::ccsPaused);
}

void TfrmCameraDialog::btnSnapshotClick(rtl::TObject*) {
  using namespace editors;
  // The state at the time of the click decides, and states other than running and paused do
  // nothing. The caption names what the next click will do.
  if (ccCamera->State() == TdxCameraControlState::ccsRunning) {
    ccCamera->Pause();
    btnSnapshot->SetCaption(core::cxGetResourceString(&sdxCameraDialogPlay));
    btnAssign->SetEnabled(true);
  } else if (ccCamera->State() == TdxCameraControlState::ccsPaused) {
    ccCamera->Play();
    btnSnapshot->SetCaption(core::cxGetResourceString(&sdxCameraDialogPause));
    btnAssign->SetEnabled(false);
  }
}

void TfrmCameraDialog::DoClose(ui::TCloseAction& Action) {
  // The modal result is not looked at, so a cancelled dialog stores its place too.
  dxgCameraDialogBounds = BoundsRect();
  ui::TForm::DoClose(Action);
}

void TfrmCameraDialog::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  // FDesignSize is still zero while the constructor runs, so early size queries get no minimum
  // from here. The inherited handler goes first so that the minimum written afterwards stands.
  if (m.Msg == win::WM_GETMINMAXINFO && FDesignSize.cx > 0) {
    ui::TForm::Dispatch(message);
    auto* info = reinterpret_cast<win::MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize.x = FDesignSize.cx;
    info->ptMinTrackSize.y = FDesignSize.cy;
    return;
  }
  ui::TForm::Dispatch(message);
}

bool dxShowCameraDialog(ui::TPicture* APicture) {
  ui::TScreen* screen = ui::ScreenInstance();
  ui::OwnedObject<TfrmCameraDialog> dialog(
      rtl::Create<TfrmCameraDialog>(screen ? static_cast<rtl::TComponent*>(screen->ActiveForm()) : nullptr));
  const bool assigned = dialog->ShowModal() == ui::mrOk;
  // The bitmap belongs to the dialog's camera control, so the picture must take it before the
  // dialog goes out of scope. After a cancel the picture is left alone.
  if (assigned) APicture->Assign(dialog->ccCamera->CapturedBitmap());
  return assigned;
}

}  // namespace editors_ext
