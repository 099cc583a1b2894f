/*
 * Runs a modal dialog that hosts a filter builder control, with buttons to open, save and apply a
 * filter. The entry functions at the end create the dialog, put a builder inside it, pass on look,
 * font, colour and handlers, and call Initialize before ShowModal. OK and Apply both go through
 * ApplyFilter, which disables the buttons and brackets the builder's own apply with the before and
 * after events. Size and place outlive each dialog in a global that DoClose writes and
 * PlaceAtRememberedPosition reads.
 */
#include "lib/lists/cxFilterControlDialog.h"

#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/editors/cxButtons.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "platform/win/win.h"

namespace lists {

// Left and top are screen coordinates, but right and bottom hold a width and a height, not edges.
// The value -1 stands for nothing remembered yet.
ui::TRect cxFilterDialogPosition{-1, -1, -1, -1};

namespace {

constexpr int kBuilderClientWidth = 552;
constexpr int kBuilderClientHeight = 316;
// These minimums limit the whole window, frame included, whereas the two sizes above are for the
// client area.
constexpr int kBuilderMinWidth = 560;
constexpr int kBuilderMinHeight = 165;

// AForm owns the button and receives the click, while AParent only hosts it. Buttons are 100 wide
// and callers step ALeft by 106, so a gap of 6 remains. A null AHandler leaves OnClick unset, as
// for Cancel, which works through its modal result.
editors::TcxButton* MakeBuilderDialogButton(TfmFilterControlDialog* AForm, ui::TWinControl* AParent, int ALeft,
                               void (TfmFilterControlDialog::*AHandler)(rtl::TObject*)) {
  auto* button = rtl::Create<editors::TcxButton>(AForm);
  button->SetParent(AParent);
  button->SetBounds(ALeft, 8, 100, 23);
  if (AHandler)
    button->SetOnClick(rtl::TNotifyEvent::fromClosure(
        AForm, [AForm, AHandler](rtl::TObject* Sender) { (AForm->*AHandler)(Sender); }));
  return button;
}

ui::TPanel* MakeBuilderDialogPanel(TfmFilterControlDialog* AForm, ui::TWinControl* AParent) {
  auto* panel = rtl::Create<ui::TPanel>(AForm);
  panel->SetParent(AParent);
  panel->SetBevelOuter(ui::bvNone);
  return panel;
}

// Whether any monitor's work area meets the rectangle.
bool MeetsAWorkArea(const ui::TRect& R) {
  const win::RECT rc{R.left, R.top, R.right, R.bottom};
  // With this flag the call returns null, not the nearest monitor, when the rectangle touches no
  // monitor at all.
  win::HMONITOR monitor = win::MonitorFromRect(&rc, win::MONITOR_DEFAULTTONULL);
  if (!monitor) return false;
  win::MONITORINFO info{};
  // GetMonitorInfoW fails unless the structure's size is filled in first.
  info.cbSize = sizeof(info);
  if (!win::GetMonitorInfoW(monitor, &info)) return false;
  // The overlap must be more than a shared edge. With a work area ending at 1040 on a screen 1080
  // high, a window whose top is 1050 gives 1050 < 1040 and is rejected, though it lies on the
  // monitor.
  return std::max(R.left, info.rcWork.left) < std::min(R.right, info.rcWork.right) &&
         std::max(R.top, info.rcWork.top) < std::min(R.bottom, info.rcWork.bottom);
}

}  // namespace

TfmFilterControlDialog::TfmFilterControlDialog(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetBorderIcons({ui::biSystemMenu});
  // Lets the form see keys before the focused control does, which KeyDown and KeyPress rely on to
  // handle Esc.
  SetKeyPreview(true);
  SetPosition(ui::poDesigned);
  SetClientWidth(kBuilderClientWidth);
  SetClientHeight(kBuilderClientHeight);

  pnlBottom = MakeBuilderDialogPanel(this, this);
  pnlBottom->SetAlign(ui::alBottom);
  pnlBottom->SetHeight(38);
  btOpen = MakeBuilderDialogButton(this, pnlBottom, 6, &TfmFilterControlDialog::acOpenExecute);
  btSave = MakeBuilderDialogButton(this, pnlBottom, 112, &TfmFilterControlDialog::acSaveExecute);
  pnlBottomRight = MakeBuilderDialogPanel(this, pnlBottom);
  pnlBottomRight->SetAlign(ui::alRight);
  // Holds three buttons at 0, 106 and 212; the last ends at 312, leaving a margin of 6.
  pnlBottomRight->SetWidth(318);
  btOk = MakeBuilderDialogButton(this, pnlBottomRight, 0, &TfmFilterControlDialog::acOkExecute);
  btCancel = MakeBuilderDialogButton(this, pnlBottomRight, 106, nullptr);
  btCancel->SetCancel(true);
  btCancel->SetModalResult(ui::mrCancel);
  btApply = MakeBuilderDialogButton(this, pnlBottomRight, 212, &TfmFilterControlDialog::acApplyExecute);

  OpenDialog = rtl::Create<ui::TOpenDialog>(this);
  SaveDialog = rtl::Create<ui::TSaveDialog>(this);
  SaveDialog->Options += ui::TOpenOption::ofOverwritePrompt;
}

void TfmFilterControlDialog::CreateParams(ui::TCreateParams& Params) {
  ui::TForm::CreateParams(Params);
  Params.Style |= win::WS_POPUP;
}

void TfmFilterControlDialog::Dispatch(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  if (m.Msg == win::WM_GETMINMAXINFO) {
    // The base class fills in its limits first, and the lines below only raise them: a minimum
    // width of 136 becomes 560, while 700 stays 700.
    ui::TForm::Dispatch(Message);
    auto* info = reinterpret_cast<win::MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize.x = std::max<int>(info->ptMinTrackSize.x, kBuilderMinWidth);
    info->ptMinTrackSize.y = std::max<int>(info->ptMinTrackSize.y, kBuilderMinHeight);
    return;
  }
  ui::TForm::Dispatch(Message);
}

// Binds the builder to the dialog, loads the texts from resources and places the window. A null
// AFilterControl is accepted and skips only the embedding.
void TfmFilterControlDialog::Initialize(TcxCustomFilterControl* AFilterControl, const String& AInitialDir) {
  FFilterControl = AFilterControl;
  SetTitle(core::cxGetResourceString(&cxSFilterControlDialogNewFile));
  for (ui::TOpenDialog* dialog : {OpenDialog, static_cast<ui::TOpenDialog*>(SaveDialog)}) {
    dialog->InitialDir = AInitialDir;
    dialog->DefaultExt = core::cxGetResourceString(&cxSFilterControlDialogFileExt);
    dialog->Filter = core::cxGetResourceString(&cxSFilterControlDialogFileFilter);
  }
  OpenDialog->Title = core::cxGetResourceString(&cxSFilterControlDialogOpenDialogCaption);
  SaveDialog->Title = core::cxGetResourceString(&cxSFilterControlDialogSaveDialogCaption);
  btOpen->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionOpenCaption));
  btOpen->SetHint(core::cxGetResourceString(&cxSFilterControlDialogActionOpenHint));
  btSave->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionSaveCaption));
  btSave->SetHint(core::cxGetResourceString(&cxSFilterControlDialogActionSaveHint));
  btOk->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionOkCaption));
  btCancel->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionCancelCaption));
  btApply->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionApplyCaption));
  if (FFilterControl) {
    FFilterControl->SetAlign(ui::alClient);
    FFilterControl->SetParent(this);
    FFilterControl->SetTabOrder(0);
    Realign();
    SetActiveControl(FFilterControl);
  }
  PlaceAtRememberedPosition();
}

// Size is restored before place, because the visibility test uses the resulting Width and Height.
// A remembered {100, 50, 700, 400} makes the window 700 by 400 and tests the rectangle 100, 50,
// 800, 450. With the initial -1 values the constructor's size stays and the dialog is centred.
void TfmFilterControlDialog::PlaceAtRememberedPosition() {
  const ui::TRect& p = cxFilterDialogPosition;
  if (p.right > 0) SetWidth(p.right);
  if (p.bottom > 0) SetHeight(p.bottom);
  if (p.left == -1 || p.top == -1) {
    SetPosition(ui::poScreenCenter);
    return;
  }
  // A place remembered on a monitor that is gone would put the dialog out
  // of reach: it opens centred then, with the remembered size.
  if (!MeetsAWorkArea(ui::TRect{p.left, p.top, p.left + Width(), p.top + Height()})) {
    SetPosition(ui::poScreenCenter);
    return;
  }
  SetPosition(ui::poDesigned);
  SetLeft(p.left);
  SetTop(p.top);
}

// Besides the caption, this sets the name that the save dialog will suggest next, so opening a
// file makes it the default target for saving.
void TfmFilterControlDialog::SetTitle(const String& AFileName) {
  SaveDialog->FileName = AFileName;
  SetCaption(core::cxGetResourceString(&cxSFilterControlDialogCaption) + u" - [" + AFileName + u"]");
}

void TfmFilterControlDialog::SetControlsEnabled(bool AValue) {
  for (editors::TcxButton* button : {btOpen, btSave, btOk, btCancel, btApply}) button->SetEnabled(AValue);
}

// The builder is reached only once Initialize has stored it; a caller that sets the look earlier
// must set the builder's own.
void TfmFilterControlDialog::SetLookAndFeel(lookandfeel::TcxLookAndFeel* AValue) {
  for (editors::TcxButton* button : {btOpen, btSave, btOk, btCancel, btApply})
    button->LookAndFeel()->SetMasterLookAndFeel(AValue);
  if (FFilterControl) FFilterControl->LookAndFeel()->SetMasterLookAndFeel(AValue);
}

void TfmFilterControlDialog::SetPanelsColor(ui::TColor AColor) {
  pnlBottom->SetColor(AColor);
  pnlBottomRight->SetColor(AColor);
}

void TfmFilterControlDialog::DoBeforeApply() {
  if (FOnBeforeApply) FOnBeforeApply(this);
}

void TfmFilterControlDialog::DoAfterApply() {
  if (FOnAfterApply) FOnAfterApply(this);
}

// The after event runs even if the before event or the builder throws, so the two handlers stay
// paired. The buttons are enabled again on every way out.
void TfmFilterControlDialog::ApplyFilter() {
  SetControlsEnabled(false);
  try {
    DoBeforeApply();
    if (FFilterControl) FFilterControl->ApplyFilter();
  } catch (...) {
    // A second exception from the after handler is dropped here, so that the rethrow below passes
    // on the first one.
    try {
      DoAfterApply();
    } catch (...) {
    }
    SetControlsEnabled(true);
    throw;
  }
  // Kept apart from the try above so that a throwing after handler is not called a second time.
  try {
    DoAfterApply();
  } catch (...) {
    SetControlsEnabled(true);
    throw;
  }
  SetControlsEnabled(true);
}

void TfmFilterControlDialog::acApplyExecute(rtl::TObject*) { ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(rtl::TObject*) {
  // An exception here skips the modal result, so the dialog stays open and the user can correct
  // the filter.
  ApplyFilter();
  SetModalResult(ui::mrOk);
}

void TfmFilterControlDialog::acOpenExecute(rtl::TObject*) {
  OpenDialog->FileName.clear();
  if (!OpenDialog->Execute() || !FFilterControl) return;
  FFilterControl->LoadFromFile(OpenDialog->FileName);
  // Reached only after the load returns, so a load that throws leaves the old title and suggested
  // name in place.
  SetTitle(OpenDialog->FileName);
}

void TfmFilterControlDialog::acSaveExecute(rtl::TObject*) {
  if (!SaveDialog->Execute() || !FFilterControl) return;
  FFilterControl->SaveToFile(SaveDialog->FileName);
  SetTitle(SaveDialog->FileName);
}

void TfmFilterControlDialog::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  ui::TWinControl* focused = ActiveControl();
  // The pop-up state is noted on key down, before the key is processed further, because the same
  // Esc may have closed the pop-up by the time KeyPress runs.
  FHasOpenedPopupWindow = focused && lookandfeel::HasOpenedPopupWindow(focused);
  // The builder's own item and operator lists are its pop-ups too.
  if (!FHasOpenedPopupWindow && FFilterControl && FFilterControl->DropDownMenu() &&
      FFilterControl->DropDownMenu()->IsVisible())
    FHasOpenedPopupWindow = true;
  ui::TForm::KeyDown(Key, Shift);
}

void TfmFilterControlDialog::KeyPress(rtl::Char& Key) {
  ui::TForm::KeyPress(Key);
  // Esc cancels the dialog only if no pop-up was open at key down; otherwise it belongs to the
  // pop-up. Zeroing Key keeps the character from going on to the focused control.
  if (Key == u'\x1b' && !FHasOpenedPopupWindow) {
    Key = 0;
    SetModalResult(ui::mrCancel);
  }
}

void TfmFilterControlDialog::DoClose(ui::TCloseAction& Action) {
  // Width and height go into the right and bottom fields, the layout PlaceAtRememberedPosition
  // expects.
  cxFilterDialogPosition = ui::TRect{Left(), Top(), Width(), Height()};
  ui::TForm::DoClose(Action);
}

// ---- execution ------------------------------------------------------------------------------------

bool cxInternalExecuteFilterControlDialog(TcxFilterControlClass AFilterControlClass, rtl::TComponent* AComponent,
                                          lookandfeel::TcxLookAndFeel* ALookAndFeel,
                                          const rtl::TNotifyEvent& AOnApplyProc,
                                          const rtl::TNotifyEvent& AOnShowDialog, ui::TColor AColor,
                                          const String& AInitialDir, ui::TFont* AFont,
                                          const rtl::TNotifyEvent& AOnBeforeApply,
                                          const rtl::TNotifyEvent& AOnAfterApply) {
  ui::OwnedObject<TfmFilterControlDialog> dialog(rtl::Create<TfmFilterControlDialog>(ui::Application));
  dialog->SetOnBeforeApply(AOnBeforeApply);
  dialog->SetOnAfterApply(AOnAfterApply);
  // Parented to the dialog at once, so that it goes with the dialog
  // whatever happens next.
  TcxCustomFilterControl* builder = AFilterControlClass.Create(nullptr);
  builder->SetParent(dialog.get());
  // Only a builder class that implements this interface receives AComponent; for others the cast
  // gives null and the link is skipped.
  if (auto* link = dynamic_cast<IcxFilterControlDialog*>(builder)) link->SetDialogLinkComponent(AComponent);
  if (ALookAndFeel) {
    dialog->SetLookAndFeel(ALookAndFeel);
    // Needed as well as the call above, since the dialog does not know the builder until
    // Initialize.
    builder->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  }
  if (AFont) lookandfeel::DialogApplyFont(dialog.get(), AFont);
  if (AColor != ui::clDefault) builder->SetColor(AColor);
  lookandfeel::TcxCustomLookAndFeelPainter* skin = ALookAndFeel ? ALookAndFeel->SkinPainter() : nullptr;
  // Must follow the colour assignment, as without a skin the panels copy the builder's current
  // colour.
  dialog->SetPanelsColor(skin ? skin->DefaultContentColor() : builder->Color());
  builder->SetOnApplyFilter(AOnApplyProc);
  dialog->Initialize(builder, AInitialDir);
  dialog->SetOnShow(AOnShowDialog);
  // True means closed with OK. A filter applied with Apply and then followed by Cancel still gives
  // false, although AOnApplyProc may have run.
  return dialog->ShowModal() == ui::mrOk;
}

bool ExecuteFilterControlDialog(rtl::TComponent* AComponent, lookandfeel::TcxLookAndFeel* ALookAndFeel,
                                const rtl::TNotifyEvent& AOnApplyProc, const rtl::TNotifyEvent& AOnShowDialog,
                                ui::TColor AColor, const String& AInitialDir, ui::TFont* AFont,
                                const rtl::TNotifyEvent& AOnBeforeApply, const rtl::TNotifyEvent& AOnAfterApply) {
  // Fixes the builder class to TcxFilterControl; the function above takes any class that can be
  // created this way.
  return cxInternalExecuteFilterControlDialog(TcxFilterControlClass::of<TcxFilterControl>(), AComponent,
                                              ALookAndFeel, AOnApplyProc, AOnShowDialog, AColor, AInitialDir, AFont,
                                              AOnBeforeApply, AOnAfterApply);
}

}  // namespace lists
