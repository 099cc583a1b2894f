#pragma once
// The filter builder dialog: a filter builder linked to a filterable
// component, with Apply, OK and Cancel, and a filter opened from or saved
// to a file. Its last bounds are remembered for the next one.
#include "lib/lists/cxFilterControl.h"
#include "platform/ui/forms.h"

namespace editors {
class TcxButton;
}  // namespace editors
namespace ui {
class TPanel;
class TOpenDialog;
class TSaveDialog;
}  // namespace ui

namespace lists {

using TcxFilterControlClass = rtl::ClassRef<TcxCustomFilterControl>;

// The last closed dialog's left, top, width and height (in left, top,
// right and bottom); -1 until one closed. Shared by every dialog of the
// program.
extern ui::TRect cxFilterDialogPosition;

class TfmFilterControlDialog : public ui::TForm {
  RTL_CLASS(TfmFilterControlDialog, ui::TForm)

 public:
  explicit TfmFilterControlDialog(rtl::TComponent* AOwner);

  // Places the builder (which the dialog then frees), sets the texts, the
  // file dialogs' folder and the position.
  void Initialize(TcxCustomFilterControl* AFilterControl, const String& AInitialDir);
  void SetTitle(const String& AFileName);
  void SetControlsEnabled(bool AValue);
  void SetLookAndFeel(lookandfeel::TcxLookAndFeel* AValue);
  void SetPanelsColor(ui::TColor AColor);

  virtual void ApplyFilter();

  TcxCustomFilterControl* FilterControl() const { return FFilterControl; }
  const rtl::TNotifyEvent& OnBeforeApply() const { return FOnBeforeApply; }
  void SetOnBeforeApply(const rtl::TNotifyEvent& AValue) { FOnBeforeApply = AValue; }
  const rtl::TNotifyEvent& OnAfterApply() const { return FOnAfterApply; }
  void SetOnAfterApply(const rtl::TNotifyEvent& AValue) { FOnAfterApply = AValue; }

  ui::TPanel* pnlBottom = nullptr;
  ui::TPanel* pnlBottomRight = nullptr;
  editors::TcxButton* btOpen = nullptr;
  editors::TcxButton* btSave = nullptr;
  editors::TcxButton* btOk = nullptr;
  editors::TcxButton* btCancel = nullptr;
  editors::TcxButton* btApply = nullptr;
  ui::TOpenDialog* OpenDialog = nullptr;
  ui::TSaveDialog* SaveDialog = nullptr;

  void acApplyExecute(rtl::TObject* Sender);
  void acOkExecute(rtl::TObject* Sender);
  void acOpenExecute(rtl::TObject* Sender);
  void acSaveExecute(rtl::TObject* Sender);

 protected:
  virtual void DoAfterApply();
  virtual void DoBeforeApply();
  void CreateParams(ui::TCreateParams& Params) override;
  void DoClose(ui::TCloseAction& Action) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void Dispatch(void* Message) override;

 private:
  void PlaceAtRememberedPosition();

  TcxCustomFilterControl* FFilterControl = nullptr;
  rtl::TNotifyEvent FOnBeforeApply;
  rtl::TNotifyEvent FOnAfterApply;
  bool FHasOpenedPopupWindow = false;
};

// Shows the dialog with a builder of AFilterControlClass linked to
// AComponent; true when it closed with OK. AOnApplyProc becomes the
// builder's OnApplyFilter, AOnShowDialog the dialog's OnShow; AColor
// (unless clDefault) the builder's colour; AInitialDir the file dialogs'
// starting folder; AFont (optional) the dialog's font; the two notify
// events run around every apply.
bool cxInternalExecuteFilterControlDialog(TcxFilterControlClass AFilterControlClass, rtl::TComponent* AComponent,
                                          lookandfeel::TcxLookAndFeel* ALookAndFeel,
                                          const rtl::TNotifyEvent& AOnApplyProc = {},
                                          const rtl::TNotifyEvent& AOnShowDialog = {},
                                          ui::TColor AColor = ui::clDefault, const String& AInitialDir = String(),
                                          ui::TFont* AFont = nullptr, const rtl::TNotifyEvent& AOnBeforeApply = {},
                                          const rtl::TNotifyEvent& AOnAfterApply = {});
// The same with a TcxFilterControl.
bool ExecuteFilterControlDialog(rtl::TComponent* AComponent, lookandfeel::TcxLookAndFeel* ALookAndFeel,
                                const rtl::TNotifyEvent& AOnApplyProc = {},
                                const rtl::TNotifyEvent& AOnShowDialog = {}, ui::TColor AColor = ui::clDefault,
                                const String& AInitialDir = String(), ui::TFont* AFont = nullptr,
                                const rtl::TNotifyEvent& AOnBeforeApply = {},
                                const rtl::TNotifyEvent& AOnAfterApply = {});

}  // namespace lists
