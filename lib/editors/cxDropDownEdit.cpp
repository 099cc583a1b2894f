// The drop-down editor: its settings and layout, and the control that opens
// its popup, feeds it keys, and takes the chosen value on close-up.
#include "lib/editors/cxDropDownEdit.h"

#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/variant.h"
#include "platform/win/win.h"

namespace editors {

using lookandfeel::TcxPopupAlignHorz;
using rtl::ScopeExit;

// ---- properties -----------------------------------------------------------------------------------

void TcxCustomDropDownEditProperties::AfterConstruction() {
  // The base is set up first; the button collection is then rebuilt inside an update bracket, and
  // ScopeExit closes that bracket even if adding the button throws.
  TcxCustomMaskEditProperties::AfterConstruction();
  BeginUpdate();
  ScopeExit done([&] { EndUpdate(false); });
  auto* buttons = static_cast<TcxEditButtons*>(Buttons());
  // Starts from an empty collection, so the down button stands at index 0 whatever the base class
  // left there.
  buttons->Clear();
  buttons->Add()->SetKind(TcxEditButtonKind::bkDown);
}

TcxCustomEditPopupWindowClass TcxCustomDropDownEditProperties::GetPopupWindowClass() {
  return &cxCreatePopupWindow<TcxCustomEditPopupWindow>;
}

TcxCustomEditClass TcxCustomDropDownEditProperties::GetContainerClass() {
  return cxEditClassOf<TcxCustomDropDownEdit>();
}

// Takes the base's set and removes automatic height while editing, so an operation added to the
// base later is passed on here as well.
TcxEditSupportedOperations TcxCustomDropDownEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomMaskEditProperties::GetSupportedOperations();
  result.Exclude(TcxEditSupportedOperation::esoEditingAutoHeight);
  return result;
}

TcxCustomEditViewData* TcxCustomDropDownEditProperties::NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  return new TcxCustomDropDownEditViewData(this, AStyle, AIsInplace);
}

// SetGlyphButtonIndex stores an index without checking it, and buttons can be removed later, so an
// index outside the collection is a normal state. It reads as no glyph here and is ignored by the
// setter.
ui::TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->Items(FGlyphButtonIndex)->Glyph();
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(ui::TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  Buttons()->Items(FGlyphButtonIndex)->SetGlyph(Value);
}

bool TcxCustomDropDownEditProperties::IsButtonGlyphStored() const {
  TcxCustomEditButtons* buttons = Buttons();
  return FGlyphButtonIndex >= 0 && FGlyphButtonIndex < buttons->Count() &&
         buttons->Items(FGlyphButtonIndex)->HasGlyph();
}

// Keeps the glyph button's kind in step with its glyph. A button that has a glyph becomes bkGlyph;
// one that has lost it goes back to bkDown, but only from bkGlyph, so another kind chosen by hand
// is left alone. DoChanged calls this on each change.
void TcxCustomDropDownEditProperties::CheckGlyphButtonKind() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  TcxCustomEditButton* button = Buttons()->Items(FGlyphButtonIndex);
  if (button->HasGlyph())
    button->SetKind(TcxEditButtonKind::bkGlyph);
  else if (button->Kind() == TcxEditButtonKind::bkGlyph)
    button->SetKind(TcxEditButtonKind::bkDown);
}

// The glyph belongs to the index rather than to one button, so moving the index carries the glyph
// along. If the old or the new index is outside the collection, nothing is moved but the new index
// is still stored.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(int Value) {
  if (Value == FGlyphButtonIndex) return;
  const int count = Buttons()->Count();
  rtl::UpdateScope done(*this);
  if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < count && Value >= 0 && Value < count) {
    TcxCustomEditButton* from = Buttons()->Items(FGlyphButtonIndex);
    TcxCustomEditButton* to = Buttons()->Items(Value);
    if (from->HasGlyph()) {
      // The new button takes the glyph before the old one is cleared, because the old button is
      // where it is read from.
      to->SetGlyph(from->Glyph());
      to->SetKind(TcxEditButtonKind::bkGlyph);
      from->SetGlyph(nullptr);
    }
  }
  FGlyphButtonIndex = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  // Zero is kept as a value of its own, exempt from the minimum. With a minimum of 100, -5 and 0
  // give 0, 60 gives 100 and 250 stays 250.
  Value = std::max(Value, 0);
  FPopupWidth = Value > 0 ? std::max(Value, FPopupMinWidth) : 0;
}

void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) {
  // Unlike the width, a height of zero is raised as well: with a minimum of 80, both 0 and 50
  // become 80.
  FPopupHeight = std::max(std::max(Value, 0), FPopupMinHeight);
}

// Passes the stored width through its setter again so that it meets the new minimum. A width of
// 120 becomes 150 when the minimum rises to 150, and stays 150 if the minimum is lowered later,
// since the earlier width is not remembered.
void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

// Same rule as for the width, except that a stored height of zero is lifted to the minimum too.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

// PopupAlignment and its setter are a plain-alignment view of FPopupHorzAlignment and keep no
// state of their own. Values other than centre and right count as left in both directions.
TAlignment TcxCustomDropDownEditProperties::PopupAlignment() const {
  switch (FPopupHorzAlignment) {
    case TcxPopupAlignHorz::pahCenter: return TAlignment::taCenter;
    case TcxPopupAlignHorz::pahRight: return TAlignment::taRightJustify;
    default: return TAlignment::taLeftJustify;
  }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  switch (Value) {
    case TAlignment::taCenter: SetPopupHorzAlignment(TcxPopupAlignHorz::pahCenter); break;
    case TAlignment::taRightJustify: SetPopupHorzAlignment(TcxPopupAlignHorz::pahRight); break;
    default: SetPopupHorzAlignment(TcxPopupAlignHorz::pahLeft); break;
  }
}

void TcxCustomDropDownEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomMaskEditProperties::DoAssign(AProperties);
  // A source of another properties class gives only what the base could copy; the drop-down
  // settings here then keep their values.
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(AProperties);
  if (!source) return;
  FGlyphButtonIndex = source->FGlyphButtonIndex;
  FImmediateDropDownWhenActivated = source->FImmediateDropDownWhenActivated;
  FImmediateDropDownWhenKeyPressed = source->FImmediateDropDownWhenKeyPressed;
  FKeepArrowButtonPressedWhenDroppedDown = source->FKeepArrowButtonPressedWhenDroppedDown;
  FPopupAutoSize = source->FPopupAutoSize;
  FPopupClientEdge = source->FPopupClientEdge;
  FPopupDirection = source->FPopupDirection;
  // The sizes are written straight to the fields, past the clamping setters. That holds because
  // minimums and sizes come together from a source whose own setters already matched them.
  FPopupMinHeight = source->FPopupMinHeight;
  FPopupMinWidth = source->FPopupMinWidth;
  FPopupHeight = source->FPopupHeight;
  FPopupWidth = source->FPopupWidth;
  FPopupHorzAlignment = source->FPopupHorzAlignment;
  FPopupVertAlignment = source->FPopupVertAlignment;
  FPopupSizeable = source->FPopupSizeable;
  FPopupSysPanelStyle = source->FPopupSysPanelStyle;
  FPostPopupValueOnTab = source->FPostPopupValueOnTab;
  // Handlers are copied with the settings, so after an assign both property sets call the same
  // ones. A new setting or event must be added to this list, or it is lost on assign.
  OnCloseQuery = source->OnCloseQuery;
  OnCloseUp = source->OnCloseUp;
  OnFinalizePopup = source->OnFinalizePopup;
  OnInitPopup = source->OnInitPopup;
  OnPopup = source->OnPopup;
}

void TcxCustomDropDownEditProperties::DoChanged() {
  {
    // Correcting the button kind is itself a change to the buttons. It is done in an update
    // bracket of its own, closed before the base class handles the change, so the base works with
    // buttons that are already settled.
    BeginUpdate();
    ScopeExit done([&] { EndUpdate(false); });
    CheckGlyphButtonKind();
  }
  TcxCustomMaskEditProperties::DoChanged();
}

// ---- view data ------------------------------------------------------------------------------------

void TcxCustomDropDownEditViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                              TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // Systems are taken as "Vista or later": a native arrow stays pressed while open.
  KeepArrowButtonPressedWhenDroppedDown = Properties()->KeepArrowButtonPressedWhenDroppedDown() || NativeStyle;
  // The pressed flag must be set before this call, because IsButtonPressed reads it and may be
  // asked while the base lays out the buttons.
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  vi->HasPopupWindow = HasPopupWindow;
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(Edit());
  // The selection bar stands for focus in a closed, standalone fixed list. It gives way to an open
  // popup, to native drawing, to a transparent background and to a running find selection, which
  // marks the text itself.
  vi->DrawSelectionBar = Focused && !IsInplace() && Properties()->GetEditingStyle() == TcxEditEditingStyle::esFixedList &&
                         !vi->Transparent && !HasPopupWindow && !NativeStyle && !(textEdit && textEdit->FindSelection());
}

// The drop-down button is drawn pressed while the popup is open, and also while IsHotAndPopup
// still holds after closing, provided the keep-pressed flag computed in Calculate allows it. Other
// buttons are never reported as pressed here.
bool TcxCustomDropDownEditViewData::IsButtonPressed(TcxCustomEditViewInfo*, int AButtonVisibleIndex) {
  return AButtonVisibleIndex == Properties()->DropDownButtonVisibleIndex() && Edit() &&
         (HasPopupWindow || IsHotAndPopup) && KeepArrowButtonPressedWhenDroppedDown;
}

// While the popup is open under a hot-tracked editor, the drop-down button takes no new press; the
// other buttons are not affected.
bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo*, int AButtonVisibleIndex) {
  return !(AButtonVisibleIndex == Properties()->DropDownButtonVisibleIndex() && IsHotAndPopup);
}

int TcxCustomDropDownEditViewData::GetEditNativeState(TcxCustomEditViewInfo* AViewInfo) {
  // Only the fixed list has states of its own here; the other editing styles use the text
  // editor's.
  if (Properties()->GetEditingStyle() != TcxEditEditingStyle::esFixedList)
    return TcxCustomTextEditViewData::GetEditNativeState(AViewInfo);
  // The order of the tests is the priority: disabled wins over open, and open over hot. A
  // hot-tracked editor with its popup open therefore gives 3, not 2.
  if (!Enabled) return 4;
  if (HasPopupWindow) return 3;
  if (AViewInfo->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack)) return 2;
  return 1;
}

TcxCustomDropDownEditData::TcxCustomDropDownEditData(TcxCustomEdit* AEdit) : TcxCustomEditData(AEdit) {
  // Each data object starts with the popup size the properties have at this moment. GetPopupWidth
  // and GetPopupHeight read it for sizeable in-place editors, so a later change to the properties
  // does not reach data that already exists.
  if (auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(AEdit)) {
    Width = edit->ActiveProperties()->PopupWidth();
    Height = edit->ActiveProperties()->PopupHeight();
  }
}

// ---- popup controls' look -----------------------------------------------------------------------

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : lookandfeel::TcxLookAndFeel(AEdit), FEdit(AEdit) {
  SaveState();
  CheckStateChanges();
}

// The kind is worked out from the editor on each call, not stored. The button style comes from the
// first button as laid out, or from the active style while there is no view info or no button.
// Without an editor the base's own answer stands.
lookandfeel::TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::InternalGetKind() {
  if (!FEdit) return lookandfeel::TcxLookAndFeel::InternalGetKind();
  TcxCustomEditViewInfo* vi = FEdit->ViewInfo();
  const TcxEditButtonStyle buttonStyle =
      vi && vi->ButtonCount() > 0 ? vi->Buttons(0)->Data.Style : FEdit->GetEditActiveStyle()->ButtonStyle();
  return GetEditPopupWindowControlsLookAndFeelKind(FEdit->IsInplace(), FEdit->GetEditActiveStyle()->LookAndFeel()->Kind(),
                                                   FEdit->ActiveProperties(), buttonStyle);
}

bool TcxEditPopupControlLookAndFeel::InternalGetNativeStyle() {
  if (!FEdit) return lookandfeel::TcxLookAndFeel::InternalGetNativeStyle();
  return FEdit->ViewInfo() && FEdit->ViewInfo()->NativeStyle;
}

lookandfeel::TdxSkinName TcxEditPopupControlLookAndFeel::InternalGetSkinName() {
  if (!FEdit) return lookandfeel::TcxLookAndFeel::InternalGetSkinName();
  return FEdit->GetEditActiveStyle()->LookAndFeel()->SkinName();
}

// The values come live from the editor, so this object cannot notice a change by itself. The
// editor calls this from DoRefreshContainer and ContainerStyleChanged, and the comparison then
// decides whether there is a change to tell.
void TcxEditPopupControlLookAndFeel::EditStyleChanged() {
  SaveState();
  CheckStateChanges();
}

// ---- the control ----------------------------------------------------------------------------------

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() { DestroyPopupWindow(); }

void TcxCustomDropDownEdit::BeforeDestruction() {
  // The popup's list lives in the popup: it goes while the lookup data is
  // still there, which is freed by the text editor next.
  if (IsPopupOpen()) CloseUp(TcxEditCloseUpReason::crUnknown);
  // Asks ILookupData directly and not UsedLookupData, so the lookup is released even when the
  // properties currently say not to use it.
  if (IcxTextEditLookupData* lookup = ILookupData()) lookup->Deinitialize();
  // This clears FPopupWindow, so the second call in the destructor does nothing.
  DestroyPopupWindow();
  TcxCustomMaskEdit::BeforeDestruction();
}

// Supplies the data class that remembers a popup size. The dynamic_casts of EditData() elsewhere
// look for this type and fall back to the properties when there is no data or it is of another
// type.
TcxCustomEditDataClass TcxCustomDropDownEdit::GetEditDataClass() {
  return [](TcxCustomEdit* AEdit) -> TcxCustomEditData* { return rtl::Create<TcxCustomDropDownEditData>(AEdit); };
}

void TcxCustomDropDownEdit::Initialize() {
  TcxCustomMaskEdit::Initialize();
  // Made only after the base has initialized, so a refresh or style change during that step finds
  // it null; the methods that use it test for that.
  FPopupControlsLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  FPopupControlsLookAndFeel->SetOnChanged(
      lookandfeel::TcxLookAndFeelChangedEvent::bind<&TcxCustomDropDownEdit::popupControlsLookAndFeelChanged>(this));
  // At design time no popup is made, which is one reason why the methods below test FPopupWindow
  // before using it.
  if (!IsDesigning()) CreatePopupWindow();
}

void TcxCustomDropDownEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomMaskEdit::InitializeViewData(AViewData);
  if (auto* viewData = dynamic_cast<TcxCustomDropDownEditViewData*>(AViewData)) {
    // The view data gets a snapshot of the popup state when it is set up, so opening or closing
    // shows in the drawing only after the container is refreshed.
    viewData->HasPopupWindow = DroppedDown();
    viewData->IsHotAndPopup = FIsHotAndPopup;
  }
}

// Null when the properties do not use lookup data, so callers can cover both cases with one test.
// Use this rather than ILookupData wherever the lookup should take part in opening, closing or
// choosing.
IcxTextEditLookupData* TcxCustomDropDownEdit::UsedLookupData() {
  return ActiveProperties()->UseLookupData() ? ILookupData() : nullptr;
}

// True only while the window is visible. DropDown merely posts the request to show it, so between
// that call and the showing this is still false; IsShowPopupQueued covers the gap.
bool TcxCustomDropDownEdit::DroppedDown() { return FPopupWindow && FPopupWindow->IsVisible(); }

bool TcxCustomDropDownEdit::IsShowPopupQueued() {
  // The handle must exist first: with a null handle PeekMessageW would search the messages of the
  // whole thread instead of this window's.
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  win::MSG msg;
  return win::PeekMessageW(&msg, FPopupWindow->Handle(), lookandfeel::CM_SHOWPOPUPWINDOW,
                           lookandfeel::CM_SHOWPOPUPWINDOW, win::PM_NOREMOVE) != 0;
}

void TcxCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (!Value) {
    CloseUp(TcxEditCloseUpReason::crUnknown);
    return;
  }
  // An opening already on its way is not started again, so setting true twice in a row posts a
  // single request.
  if (IsShowPopupQueued()) return;
  DropDown();
}

ui::TWinControl* TcxCustomDropDownEdit::GetVisualControlsParent() { return FPopupWindow; }

void TcxCustomDropDownEdit::CreatePopupWindow() {
  // May be called again without harm: an existing popup is kept, even if the properties would now
  // name another window class.
  if (FPopupWindow) return;
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  FPopupWindow = properties->GetPopupWindowClass()(this);
  FPopupWindow->SetCaptureFocus(properties->PopupWindowCapturesFocus());
  FPopupWindow->Style()->LookAndFeel()->SetMasterLookAndFeel(GetEditActiveStyle()->LookAndFeel());
  // The five events are bound to this editor, so they must be cleared before the popup is freed;
  // DestroyPopupWindow does that.
  FPopupWindow->SetOnCloseQuery(ui::TCloseQueryEvent::bind<&TcxCustomDropDownEdit::PopupWindowCloseQuery>(this));
  FPopupWindow->SetOnClosed(rtl::TNotifyEvent::bind<&TcxCustomDropDownEdit::PopupWindowClosed>(this));
  FPopupWindow->SetOnClosing(rtl::TNotifyEvent::bind<&TcxCustomDropDownEdit::PopupWindowClosing>(this));
  FPopupWindow->SetOnShowing(rtl::TNotifyEvent::bind<&TcxCustomDropDownEdit::PopupWindowShowing>(this));
  FPopupWindow->SetOnShowed(rtl::TNotifyEvent::bind<&TcxCustomDropDownEdit::PopupWindowShowed>(this));
}

void TcxCustomDropDownEdit::DestroyPopupWindow() {
  if (!FPopupWindow) return;
  TcxCustomEditPopupWindow* popup = FPopupWindow;
  // The field is cleared before anything else, so code that runs during the teardown sees an
  // editor without a popup and does not come back here.
  FPopupWindow = nullptr;
  // Freeing the window may close it, and these events would then call into an editor that may
  // itself be on the way out.
  popup->SetOnCloseQuery({});
  popup->SetOnClosed({});
  popup->SetOnClosing({});
  popup->SetOnShowing({});
  popup->SetOnShowed({});
  // Activation messages are locked while the window goes, since destroying it can move the
  // activation; ScopeExit lifts the lock afterwards.
  lookandfeel::LockCMActivateMessages(true);
  ScopeExit unlock([] { lookandfeel::LockCMActivateMessages(false); });
  popup->Free();
}

// ---- opening --------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::DoInitPopup() {
  if (FPopupInitialized) return;
  // Set before the handlers run, so a handler that opens the popup again does not start a second
  // round. If one throws, the flag is taken back and the next opening starts afresh.
  FPopupInitialized = true;
  try {
    if (Properties()->OnInitPopup) Properties()->OnInitPopup(this);
    // With a repository item the active properties are asked too, after the editor's own. The
    // other popup events follow the same order.
    if (RepositoryItem() && ActiveProperties()->OnInitPopup) ActiveProperties()->OnInitPopup(this);
  } catch (...) {
    FPopupInitialized = false;
    throw;
  }
  // The lookup is told last, so it opens with whatever the handlers have filled in or changed.
  if (IcxTextEditLookupData* lookup = UsedLookupData()) lookup->DropDown();
}

// Undoes DoInitPopup, and does nothing unless that ran. Opening can end in several ways (refused
// in DropDown, closed, or the window destroyed), and the flag lets each of them call this without
// finalizing twice.
void TcxCustomDropDownEdit::DoFinalizePopup() {
  if (!FPopupInitialized) return;
  FPopupInitialized = false;
  if (IcxTextEditLookupData* lookup = UsedLookupData()) lookup->CloseUp();
  if (Properties()->OnFinalizePopup) Properties()->OnFinalizePopup(this);
  if (RepositoryItem() && ActiveProperties()->OnFinalizePopup) ActiveProperties()->OnFinalizePopup(this);
}

void TcxCustomDropDownEdit::DropDown() {
  if (!HandleAllocated() || !win::IsWindowVisible(Handle()) || !FPopupWindow) return;
  // Comes before CanDropDown on purpose: OnInitPopup may be what fills the list, and the test then
  // sees the filled one. A refusal has to be finalized, because initialization has already
  // happened.
  DoInitPopup();
  if (!CanDropDown()) {
    DoFinalizePopup();
    return;
  }
  SetupPopupWindow();
  // The message below needs a window to go to, so the handle is created now, while the popup is
  // still hidden.
  FPopupWindow->HandleNeeded();
  FPopupWindow->SetFocusedControl(GetPopupFocusedControl());
  // Posted, not sent: the popup appears once the message being handled is done. On return
  // DroppedDown() is therefore still false, and PopupWindowShowed does the rest of the work.
  win::PostMessageW(FPopupWindow->Handle(), lookandfeel::CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::InitializeLookupData() {
  if (IsDesigning() || !ActiveProperties()->IsLookupDataVisual()) return;
  // The list's controls are given the popup as their parent, so the popup must exist by now;
  // DropDown has checked that it does.
  if (IcxTextEditLookupData* lookup = UsedLookupData()) lookup->Initialize(GetVisualControlsParent());
}

int TcxCustomDropDownEdit::GetPopupWidth() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // A sizeable in-place popup keeps its size in the edit data, so a size dragged there does not
  // change the properties. In all other cases the properties decide; the height follows the same
  // rule.
  if (IsInplace() && ActiveProperties()->PopupSizeable() && data) return data->Width;
  return ActiveProperties()->PopupWidth();
}

int TcxCustomDropDownEdit::GetPopupHeight() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (IsInplace() && ActiveProperties()->PopupSizeable() && data) return data->Height;
  return ActiveProperties()->PopupHeight();
}

// No control by default, which keeps the forwarding of characters to the popup in DoEditKeyPress
// and ActivateByKey switched off.
ui::TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() { return nullptr; }

// Copies all popup settings anew each time the popup is set up, so a property changed while it was
// closed takes effect at the next opening. Border, native look and shadow come from the view info,
// which must have been calculated.
void TcxCustomDropDownEdit::InitializePopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  TcxCustomEditPopupWindow* popup = FPopupWindow;
  popup->SetOwnerParent(Parent());
  popup->SetDirection(properties->PopupDirection());
  popup->SetAlignHorz(properties->PopupHorzAlignment());
  popup->SetAlignVert(properties->PopupVertAlignment());
  popup->SetClientEdge(properties->PopupClientEdge());
  popup->SetMinHeight(properties->PopupMinHeight());
  popup->SetMinWidth(properties->PopupMinWidth());
  popup->SetPopupAutoSize(properties->PopupAutoSize());
  popup->SetSizeable(properties->PopupSizeable());
  popup->SetSysPanelStyle(properties->PopupSysPanelStyle());
  popup->SetPopupWidth(GetPopupWidth());
  popup->SetPopupHeight(GetPopupHeight());
  popup->SetCloseButton(GetEditActiveStyle()->PopupCloseButton());
  popup->SetBorderStyle(ViewInfo()->PopupBorderStyle);
  popup->SetNativeStyle(ViewInfo()->NativeStyle);
  popup->SetShadow(ViewInfo()->Shadow);
}

void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  FPopupWindow->SetCaptureFocus(properties->PopupWindowCapturesFocus());
  // The order matters: the lookup puts its controls in the popup, the settings are applied, and
  // only then can CalculateSize measure the result.
  InitializeLookupData();
  InitializePopupWindow();
  {
    // Size checks are held back while the bounds are worked out and set, so they do not interfere
    // with a layout that is half done.
    FPopupWindow->LockCheckSize();
    ScopeExit unlock([&] { FPopupWindow->UnLockCheckSize(); });
    // The position depends on the size, for instance when the popup is right-aligned or opens
    // upwards, so the size comes first. The pair is then fitted to the desktop's work area before
    // it is applied.
    core::TSize size = FPopupWindow->CalculateSize();
    core::TPoint position = FPopupWindow->CalculatePosition(size);
    FPopupWindow->CorrectBoundsWithDesktopWorkArea(position, size);
    FPopupWindow->SetBounds(position.x, position.y, size.cx, size.cy);
  }
  // Content and shadow are refreshed only now, because both depend on the final bounds.
  FPopupWindow->RefreshPopupWindow();
  FPopupWindow->UpdateShadowRegion();
  // The popup is as translucent as the form it drops from (also when the
  // form stopped being so since the window last opened).
  if (ui::TCustomForm* form = ui::GetParentForm(this)) {
    FPopupWindow->SetAlphaBlendValue(form->AlphaBlendValue());
    FPopupWindow->SetAlphaBlend(form->AlphaBlend());
    FPopupWindow->SetTransparentColorValue(form->TransparentColorValue());
    FPopupWindow->SetTransparentColor(form->TransparentColor());
  }
}

void TcxCustomDropDownEdit::PositionPopupWindowChilds(const TRect& AClientRect) {
  if (IcxTextEditLookupData* lookup = UsedLookupData()) lookup->PositionVisualArea(AClientRect);
}

// Gives the rectangle the popup lines up with, in the parent's coordinates. An editor of 100 by 21
// at Left 10, Top 20 without a shadow gives 10, 20, 110, 41. In place, non-empty external border
// bounds replace the editor's own, and a shadow widens the right side.
TRect TcxCustomDropDownEdit::GetPopupWindowOwnerControlBounds() {
  TRect r{0, 0, Width(), Height()};
  if (IsInplace() && EditData()) {
    const TRect& external = ContentParams().ExternalBorderBounds;
    if (!core::cxRectIsEmpty(external)) r = external;
  }
  if (ViewInfo()->Shadow) r.right += cxEditPopupShadowWidth;
  return core::cxRectOffset(r, Left(), Top());
}

void TcxCustomDropDownEdit::StorePopupSize() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (!properties->PopupSizeable() || !FPopupWindow) return;
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // In place the size goes to the edit data and is marked as changed. Otherwise it goes to the
  // active properties through their setters, which apply the minimums, and so reaches whatever
  // else uses those properties.
  if (IsInplace() && data) {
    data->PopupSizeChanged = true;
    data->Width = FPopupWindow->Width();
    data->Height = FPopupWindow->Height();
  } else {
    properties->SetPopupWidth(FPopupWindow->Width());
    properties->SetPopupHeight(FPopupWindow->Height());
  }
}

void TcxCustomDropDownEdit::DoPopup() {
  // Starts the new session without a reason. CloseUp records one only while this is crUnknown, so
  // a reason left from the last closing would otherwise be reported again.
  FCloseUpReason = TcxEditCloseUpReason::crUnknown;
  if (Properties()->OnPopup) Properties()->OnPopup(this);
  if (RepositoryItem() && ActiveProperties()->OnPopup) ActiveProperties()->OnPopup(this);
}

void TcxCustomDropDownEdit::PopupWindowShowed(rtl::TObject*) {
  // The refresh makes the view data see the popup as open. The popup's own view info follows,
  // because the child controls are placed in its client rectangle, and the OnPopup handlers then
  // find everything in place.
  ShortRefreshContainer(false);
  FPopupWindow->CalculateViewInfo();
  PositionPopupWindowChilds(FPopupWindow->GetViewInfo()->ClientRect);
  DoPopup();
  Invalidate();
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  // While a find selection is active, the text before the selection is what the user typed and the
  // rest was completed. With "Berlin" and the selection starting at 3, the lookup gets "Ber". The
  // clamp keeps a negative start from turning into a huge length.
  if (IcxTextEditLookupData* lookup = UsedLookupData();
      lookup && FFindSelection && properties->ImmediateDropDownWhenKeyPressed() && properties->PopupWindowCapturesFocus())
    lookup->DroppedDown(Text().substr(0, size_t(std::clamp(SelStart(), 0, int(Text().size())))));
}

// ---- closing --------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::CloseUp(TcxEditCloseUpReason AReason) {
  // Does nothing for a popup that is only queued to show; Deactivate and DestroyWnd deal with that
  // case themselves.
  if (!DroppedDown()) return;
  if (FCloseUpReason == TcxEditCloseUpReason::crUnknown) FCloseUpReason = AReason;
  // A close-up asked for from inside one in progress keeps the first reason.
  if (FCloseUpInProgress) return;
  // The changes made heard here (the picked item's) may free this editor.
  ui::TControlWatch watch(this);
  // Stays set through the selection and the closing, so a handler that calls CloseUp again returns
  // above. ScopeExit clears it on each way out, but touches the field only while the editor still
  // exists.
  FCloseUpInProgress = true;
  ScopeExit done([&] {
    if (watch.Alive()) FCloseUpInProgress = false;
  });
  {
    // The lock's scope ends before the liveness test below, so anything heard when it is released
    // is covered by that test.
    TcxChangeEventsLock unlockEvents(this);
    // Only these three reasons take the chosen item. crCancel and crUnknown close the popup and
    // leave the lookup's selection alone.
    if (AReason == TcxEditCloseUpReason::crTab || AReason == TcxEditCloseUpReason::crClose ||
        AReason == TcxEditCloseUpReason::crEnter) {
      if (IcxTextEditLookupData* lookup = UsedLookupData()) {
        // Clicks are held back while the item is selected, and at most one is raised afterwards.
        // Going from key 3 to key 5 clicks once if the editor was modified since entry; picking
        // key 3 again does not click.
        const Variant prevKey = lookup->GetCurrentKey();
        {
          LockClick(true);
          ScopeExit unlockClick([&] { LockClick(false); });
          lookup->SelectItem();
        }
        if (ModifiedAfterEnter() && !rtl::VarSameValue(prevKey, lookup->GetCurrentKey())) Click();
      }
      TcxCustomDropDownEditProperties* properties = ActiveProperties();
      // Posts before the popup closes. With GetAlwaysPostEditValue set, PopupWindowClosed posts
      // instead, after the close-up handlers, so the two places do not both post for one closing.
      if (!properties->GetAlwaysPostEditValue() && properties->ImmediatePost() && CanPostEditValue())
        InternalPostEditValue();
    }
  }
  if (!watch.Alive()) return;
  // The qualified name calls the base popup's close directly, without virtual dispatch.
  // OnCloseQuery can still refuse, so callers that care test DroppedDown() afterwards.
  if (FPopupWindow) FPopupWindow->lookandfeel::TcxCustomPopupWindow::CloseUp();
}

void TcxCustomDropDownEdit::DoCloseUp() {
  // Each handler may free this editor.
  ui::TControlWatch watch(this);
  // OnClosePopup comes before OnCloseUp and is the one that gets the reason, the first recorded
  // for this closing.
  if (Properties()->OnClosePopup) Properties()->OnClosePopup(this, FCloseUpReason);
  if (!watch.Alive()) return;
  if (RepositoryItem() && ActiveProperties()->OnClosePopup) ActiveProperties()->OnClosePopup(this, FCloseUpReason);
  if (!watch.Alive()) return;
  if (Properties()->OnCloseUp) Properties()->OnCloseUp(this);
  if (!watch.Alive()) return;
  if (RepositoryItem() && ActiveProperties()->OnCloseUp) ActiveProperties()->OnCloseUp(this);
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(rtl::TObject*, bool& CanClose) {
  // Both handlers get the same variable, so the second sees the first one's answer and can
  // overturn it.
  if (Properties()->OnCloseQuery) Properties()->OnCloseQuery(this, CanClose);
  if (RepositoryItem() && ActiveProperties()->OnCloseQuery) ActiveProperties()->OnCloseQuery(this, CanClose);
}

// Runs when the popup has closed, and is also called by Deactivate for an opening that never got
// as far as showing. It must therefore not rely on the popup having been visible.
void TcxCustomDropDownEdit::PopupWindowClosed(rtl::TObject*) {
  DoFinalizePopup();
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (properties->GetEditingStyle() == TcxEditEditingStyle::esFixedList) ShortRefreshContainer(false);
  // The close-up handlers and the posted value's may free this editor.
  ui::TControlWatch watch(this);
  DoCloseUp();
  if (!watch.Alive()) return;
  {
    TcxChangeEventsLock unlockEvents(this);
    // The late half of posting: the handlers have run by now, and the value is posted only if it
    // passes validation.
    if (properties->GetAlwaysPostEditValue() && properties->ImmediatePost() && CanPostEditValue())
      if (InternalValidateEdit(false)) InternalPostEditValue();
  }
  if (!watch.Alive()) return;
  ShortRefreshContainer(false);
  // GetKeyState sets the high bit for a key that is down, which makes the short negative.
  const bool anyButtonDown = win::GetKeyState(win::VK_LBUTTON) < 0 || win::GetKeyState(win::VK_RBUTTON) < 0 ||
                             win::GetKeyState(win::VK_MBUTTON) < 0;
  // Once the popup is closed this clears FIsHotAndPopup, which would otherwise keep the drop-down
  // button from being pressed. It waits while a mouse button is still held, so the press that
  // closed the popup does not count as a new one.
  if (!HandleAllocated() || (ViewInfo()->IsButtonReallyPressed && !anyButtonDown)) UpdateHotAndPopup();
}

void TcxCustomDropDownEdit::UpdateHotAndPopup() {
  FIsHotAndPopup = DroppedDown() && ViewInfo()->ContainerState.contains(lookandfeel::TcxContainerStateItem::csHotTrack);
}

// ---- keys -----------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The popup keeps the editor's focus: its resize in progress hears Escape here.
  if (Key == win::VK_ESCAPE && FPopupWindow && FPopupWindow->IsSizing()) {
    FPopupWindow->KeyDown(Key, Shift);
    return;
  }
  const bool alt = Shift.contains(ui::ssAlt);
  // Alt with an arrow key and F4 alone toggle the popup. Alt+F4 is left out, so it keeps its usual
  // meaning of closing the window. Setting Key to 0 marks the key as used.
  if (((Key == win::VK_UP || Key == win::VK_DOWN) && alt) || (Key == win::VK_F4 && !alt)) {
    if (DroppedDown())
      CloseUp(TcxEditCloseUpReason::crClose);
    else
      DropDown();
    Key = 0;
    return;
  }
  if ((Key == win::VK_RETURN || Key == win::VK_ESCAPE) && DroppedDown() && !alt) {
    FIsPopupWindowJustClosed = true;
    // What the choice changes counts as the user's doing while the popup closes; the previous
    // state is put back afterwards.
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    // Closing makes the choice heard, whose handlers may free this editor.
    ui::TControlWatch watch(this);
    ScopeExit restore([&] {
      if (watch.Alive()) SetIsUserAction(userAction);
    });
    // OnEditing, asked on Enter, may free this editor too.
    const bool editing = Key == win::VK_RETURN && DoEditing();
    // Enter takes the value only if DoEditing agrees. If it refuses, the popup closes as cancelled
    // and the item is not selected.
    if (watch.Alive()) CloseUp(editing ? TcxEditCloseUpReason::crEnter : TcxEditCloseUpReason::crCancel);
    // From here on members may be gone; Key belongs to the caller and can still be written.
    if (!watch.Alive()) {
      Key = 0;
      return;
    }
    // Asked again because OnCloseQuery may have kept the popup open. In that case the key is not
    // used up and goes on to the base below.
    if (!DroppedDown()) {
      if (Key == win::VK_ESCAPE && HandleAllocated() && win::GetCapture()) win::ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(rtl::Char& Key) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  // Both tests are needed because showing is delayed. When "ab" is typed quickly, "a" posts the
  // request and "b" finds it still queued, so the popup is not set up twice.
  if (core::IsTextChar(Key) && properties->ImmediateDropDownWhenKeyPressed() && !DroppedDown() && !IsShowPopupQueued())
    DropDown();
  if (properties->PopupWindowCapturesFocus() && Key != u'\r' && CanDropDown() && GetPopupFocusedControl() &&
      FPopupWindow && FPopupWindow->HandleAllocated() && (DroppedDown() || IsShowPopupQueued())) {
    // The character is posted to the same window as the show request, so it arrives after it and
    // the popup's control is up by then. Clearing Key keeps the editor from taking the character
    // as well.
    win::PostMessageW(FPopupWindow->Handle(), DXM_POPUPCONTROLKEY, win::WPARAM(Key), 0);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::DoEditProcessTab(ui::TShiftState Shift) {
  // The value is taken before the base handles Tab, while the focus is still here. Without
  // PostPopupValueOnTab the popup is not closed at this point and no item is taken.
  if (DroppedDown() && ActiveProperties()->PostPopupValueOnTab()) CloseUp(TcxEditCloseUpReason::crTab);
  TcxCustomMaskEdit::DoEditProcessTab(Shift);
}

// Claims Tab while DoEditProcessTab has something to post; otherwise the key could move the focus
// without passing through the editor.
bool TcxCustomDropDownEdit::TabsNeeded() {
  return TcxCustomMaskEdit::TabsNeeded() || (DroppedDown() && ActiveProperties()->PostPopupValueOnTab());
}

// False tells ActivateByKey that the character is meant for the popup and not for the edit box.
// Enter is excepted and follows the base.
bool TcxCustomDropDownEdit::SendActivationKey(rtl::Char AKey) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (properties->ImmediateDropDownWhenKeyPressed() && properties->PopupWindowCapturesFocus() && AKey != u'\r')
    return false;
  return TcxCustomMaskEdit::SendActivationKey(AKey);
}

// In place, the container could take these keys for itself. While the popup is open the editor
// claims them, so Alt with an arrow or F4 still reaches DoEditKeyDown.
bool TcxCustomDropDownEdit::IsEditorKey(rtl::Word Key, ui::TShiftState Shift) {
  if (TcxCustomMaskEdit::IsEditorKey(Key, Shift)) return true;
  return IsInplace() && DroppedDown() &&
         (Shift.contains(ui::ssAlt) || Shift.contains(ui::ssCtrl) || Key == win::VK_F4 || Key == win::VK_MENU);
}

bool TcxCustomDropDownEdit::GetScrollLookupDataList(TcxEditScrollCause AScrollCause) {
  // No scrolling through the list while changes to the properties are locked. A closed in-place
  // editor also refuses keyboard scrolling, which leaves the arrow keys to its container; the
  // mouse wheel is not affected.
  if (ActiveProperties()->ChangedLocked()) return false;
  return !(AScrollCause == TcxEditScrollCause::escKeyboard && IsInplace() && !DroppedDown());
}

// ---- mouse ----------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::DoButtonDown(int AButtonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonVisibleIndex);
  if (AButtonVisibleIndex != ActiveProperties()->DropDownButtonVisibleIndex()) return;
  // The press that closed the popup does not open it again.
  if (FPopupWindow && FPopupWindow->JustClosed()) {
    // The flag counts for one press, so the next one opens the popup again.
    FPopupWindow->SetJustClosed(false);
    return;
  }
  if (!DroppedDown()) DropDown();
}

void TcxCustomDropDownEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Read before the base handles the press, because that may reach DoButtonDown, which clears the
  // flag.
  const bool justClosed = FPopupWindow && FPopupWindow->JustClosed();
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // An index of -1 means the press missed the buttons; a press on a button is DoButtonDown's
  // business.
  if (Button != ui::mbLeft || !ActiveProperties()->DropDownOnClick() || ButtonVisibleIndexAt(TPoint{X, Y}) != -1) return;
  if (justClosed) {
    FPopupWindow->SetJustClosed(false);
    return;
  }
  // The click that activates the editor does not also open it, since ActivateByMouse holds
  // FIsActivatingByMouse during that time.
  if (!DroppedDown() && !FIsHotAndPopup && Focused() && !FIsActivatingByMouse) DropDown();
}

bool TcxCustomDropDownEdit::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  if (TcxCustomMaskEdit::InternalMouseWheel(Shift, WheelDelta, MousePos)) return true;
  IcxTextEditLookupData* lookup = UsedLookupData();
  if (!DroppedDown() || !lookup || lookup->IsEmpty()) return false;
  ui::TWinControl* control = lookup->GetActiveControl();
  if (!control || !control->HandleAllocated()) return false;
  // Rebuilds the wheel message with the delta in the high word. A delta of -120 becomes 0xFF88 and
  // then 0xFF880000; going through unsigned types keeps the sign bits where the receiver expects
  // them and the shift well defined. The low word, which carries the key state, stays zero.
  win::SendMessageW(control->Handle(), win::WM_MOUSEWHEEL, win::WPARAM(std::uint32_t(std::uint16_t(WheelDelta)) << 16),
                    win::LPARAM((std::uint32_t(std::uint16_t(MousePos.y)) << 16) | std::uint16_t(MousePos.x)));
  return true;
}

// ---- focus, activation and lifetime ------------------------------------------------------------

bool TcxCustomDropDownEdit::IsContainerFocused() { return TcxCustomMaskEdit::IsContainerFocused() || DroppedDown(); }

void TcxCustomDropDownEdit::DoFocusChanged() {
  TcxCustomMaskEdit::DoFocusChanged();
  // A popup that captures the focus takes it from the editor by design, so losing it is no reason
  // to close. Otherwise the inner edit must still hold the focus, or the popup closes without
  // taking a value.
  if (!DroppedDown() || ActiveProperties()->PopupWindowCapturesFocus()) return;
  ui::TWinControl* inner = InnerEdit();
  if (!inner || !inner->HandleAllocated() || win::GetFocus() != inner->Handle()) CloseUp(TcxEditCloseUpReason::crUnknown);
}

void TcxCustomDropDownEdit::DoExit() {
  ui::TControlWatch watch(this);  // OnExit may free this editor
  TcxCustomMaskEdit::DoExit();
  if (watch.Alive()) CloseUp(TcxEditCloseUpReason::crUnknown);
}

void TcxCustomDropDownEdit::HandleValidationError(const String& AErrorText,
                                                  TcxEditValidationOptions AValidationOptions,
                                                  bool ACanAbortExecution) {
  // An open popup counts as the editor's focus. When the keyboard focus has
  // left for another control (Tab with the list open), the popup closes
  // without handing the focus back itself: that would enter the editor
  // again and show the stored value over the refused one. The base then
  // sees the editor unfocused and brings the focus back, keeping the text.
  ui::TWinControl* inner = InnerEdit();
  if (DroppedDown() && !ActiveProperties()->PopupWindowCapturesFocus() && inner && inner->HandleAllocated() &&
      win::GetFocus() != inner->Handle()) {
    // The previous setting is kept and put back once the popup has closed; the restore tests the
    // pointer because closing may have removed the window.
    const bool withoutActivation = FPopupWindow->ShowWithoutActivation();
    FPopupWindow->SetShowWithoutActivation(true);
    ScopeExit restore([&] {
      if (FPopupWindow) FPopupWindow->SetShowWithoutActivation(withoutActivation);
    });
    CloseUp(TcxEditCloseUpReason::crUnknown);
  }
  TcxCustomMaskEdit::HandleValidationError(AErrorText, AValidationOptions, ACanAbortExecution);
}

void TcxCustomDropDownEdit::DestroyWnd() {
  // Closing comes first, while the handles still exist. An opening that is only queued passes
  // through CloseUp untouched, so it is finalized separately, and destroying the popup's handle
  // drops its pending show request.
  CloseUp(TcxEditCloseUpReason::crUnknown);
  DoFinalizePopup();
  if (FPopupWindow && FPopupWindow->HandleAllocated()) FPopupWindow->DestroyHandle();
  TcxCustomMaskEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus) {
  TcxCustomMaskEdit::Activate(AEditData, ANeedSetFocus);
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData()); data && properties->PopupSizeable())
    FPopupSizeChanged = data->PopupSizeChanged;
  // Remembered for ActivateByKey, so that the key which activated the editor does not open the
  // popup a second time. It holds the setting, not whether the popup really came up.
  FOpenedByActivation = properties->ImmediateDropDownWhenActivated();
  if (FOpenedByActivation) DropDown();
}

void TcxCustomDropDownEdit::ActivateByKey(rtl::Char AKey, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(AKey, AEditData);
  const bool sent = SendActivationKey(AKey);
  if (sent) return;
  if (core::IsTextChar(AKey) && ActiveProperties()->ImmediateDropDownWhenKeyPressed() && !FOpenedByActivation)
    DropDown();
  // If the popup was just requested, this message queues up behind the show request, so the
  // control sees the character after it has appeared.
  if (CanDropDown() && GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    win::PostMessageW(FPopupWindow->Handle(), DXM_POPUPCONTROLKEY, win::WPARAM(AKey), 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(ui::TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) {
  // Held only during the base call; MouseDown reads it to tell an activating click from a later
  // one.
  FIsActivatingByMouse = true;
  ScopeExit done([&] { FIsActivatingByMouse = false; });
  TcxCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(TcxEditCloseUpReason::crUnknown);
  // Hands the flag that Activate read back to the edit data, so it is kept until the editor is
  // next active with that data.
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) data->PopupSizeChanged = FPopupSizeChanged;
  if (FPopupWindow && FPopupWindow->HandleAllocated()) {
    win::MSG msg;
    bool removed = false;
    // An opening still in the queue would show the popup for an editor that is no longer active,
    // so its requests are removed. DropDown had already initialized it, and PopupWindowClosed
    // supplies the matching finalization and close-up events.
    while (win::PeekMessageW(&msg, FPopupWindow->Handle(), lookandfeel::CM_SHOWPOPUPWINDOW,
                             lookandfeel::CM_SHOWPOPUPWINDOW, win::PM_REMOVE))
      removed = true;
    if (removed) PopupWindowClosed(FPopupWindow);
  }
  return TcxCustomMaskEdit::Deactivate();
}

void TcxCustomDropDownEdit::PropertiesChanged(TcxCustomEditProperties* AProperties) {
  if (!ActiveProperties()->PopupSizeable()) FPopupSizeChanged = false;
  TcxCustomMaskEdit::PropertiesChanged(AProperties);
  // An open popup is laid out again in place, after the base has taken in the new settings.
  if (DroppedDown()) SetupPopupWindow();
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  if (!Focused()) {
    TcxCustomMaskEdit::PasteFromClipboard();
    return;
  }
  // The text is compared afterwards, so a paste that was refused or changed nothing does not open
  // the popup.
  const String before = Text();
  {
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    ScopeExit restore([&] { SetIsUserAction(userAction); });
    TcxCustomMaskEdit::PasteFromClipboard();
  }
  if (Text() == before || !ActiveProperties()->ImmediateDropDownWhenKeyPressed() || DroppedDown()) return;
  DropDown();
  // The show request was posted first, so the popup is normally up when this message is handled.
  // The search in the list has to wait for that, and WndProc checks that it is so.
  if (UsedLookupData() && HandleAllocated()) win::PostMessageW(Handle(), DXM_DROPDOWNBYPASTE, 0, 0);
}

void TcxCustomDropDownEdit::dropDownByPaste() {
  IcxTextEditLookupData* lookup = UsedLookupData();
  if (!lookup) return;
  const Variant prevKey = lookup->GetCurrentKey();
  {
    // Works as in CloseUp: the lookup follows the new text with clicks held back, and a single
    // click is raised only if the current key really changed.
    LockClick(true);
    ScopeExit unlock([&] { LockClick(false); });
    lookup->TextChanged();
  }
  if (!rtl::VarSameValue(prevKey, lookup->GetCurrentKey())) Click();
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // A free-text editor searches on only when the caret is at the end. With "Ber" and the caret at
  // 3 the lookup is asked; with the caret at 1 the result is false without asking. A fixed list
  // always goes into find selection, and other styles keep the state they had.
  if (style == TcxEditEditingStyle::esEdit)
    SetFindSelection(SelStart() == int(Text().size()) && lookup->Find(Text()));
  else if (style == TcxEditEditingStyle::esFixedList)
    SetFindSelection(true);
}

void TcxCustomDropDownEdit::DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                               bool AIsMouseEvent) {
  // The base goes first because it updates the view info that the tests below read.
  TcxCustomMaskEdit::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // A press that left the drop-down button closes the popup.
  if (DroppedDown() && ViewInfo()->IsButtonReallyPressed && ViewInfo()->PressedButton == -1)
    CloseUp(TcxEditCloseUpReason::crUnknown);
  // While the left button is held the hot state is left as it is, so dragging over the editor
  // during a press does not change how the drop-down button behaves.
  if (AIsMouseEvent && !(AButton == ui::mbLeft && AShift.contains(ui::ssLeft))) UpdateHotAndPopup();
  if (FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->EditStyleChanged();
}

void TcxCustomDropDownEdit::ContainerStyleChanged(rtl::TObject* Sender) {
  TcxCustomMaskEdit::ContainerStyleChanged(Sender);
  if (FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->EditStyleChanged();
}

void TcxCustomDropDownEdit::WndProc(ui::TMessage& Message) {
  // Used up even when the popup is not open, for example because it was closed or refused in the
  // meantime; the message means nothing to the base.
  if (Message.Msg == DXM_DROPDOWNBYPASTE) {
    if (DroppedDown()) dropDownByPaste();
    return;
  }
  TcxCustomMaskEdit::WndProc(Message);
}

void TcxCustomDropDownEdit::CMHintShow(ui::TMessage& Message) {
  // No hint over the editor while its popup is open.
  if (DroppedDown()) {
    Message.Result = 1;
    return;
  }
  TcxCustomMaskEdit::CMHintShow(Message);
}

}  // namespace editors
