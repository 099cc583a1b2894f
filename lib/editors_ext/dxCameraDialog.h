#pragma once
// The camera dialog: a live preview, a button that freezes and thaws the
// frame and one that assigns the frozen frame. It opens where it was when
// last closed in this run.
#include "lib/editors_ext/dxCameraControl.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace ui {
class TPicture;
}

namespace editors_ext {

class TfrmCameraDialog : public ui::TForm {
  RTL_CLASS(TfrmCameraDialog, ui::TForm)

 public:
  explicit TfrmCameraDialog(rtl::TComponent* AOwner);

  TdxCameraControl* ccCamera = nullptr;
  ui::TButton* btnSnapshot = nullptr;
  ui::TButton* btnAssign = nullptr;
  ui::TButton* btnCancel = nullptr;

  void Dispatch(void* message) override;

 protected:
  void DoClose(ui::TCloseAction& Action) override;

 private:
  void btnSnapshotClick(rtl::TObject* Sender);
  void ccCameraStateChanged(rtl::TObject* Sender);

  ui::TSize FDesignSize{};
};

// The dialog's bounds when it was last closed (empty before).
extern ui::TRect dxgCameraDialogBounds;

// Shows the dialog modally; true when the user assigned a frame, which the
// picture then holds as a bitmap.
bool dxShowCameraDialog(ui::TPicture* APicture);

}  // namespace editors_ext
