// The single-line text editor control: the native edit inside it (the inner
// text edit and its helper), the value flow between them, selection,
// clipboard, the text settings applied to the native edit, its placement,
// and the keys with the incremental search over the lookup items.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxFontMatch.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/clipboard.h"
#include "platform/win/edit.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

namespace editors {

using rtl::ScopeExit;
using TcxEditEditingStyle::esEdit;
using TcxEditEditingStyle::esEditList;
using TcxEditEditingStyle::esFixedList;
using TcxEditEditingStyle::esNoEdit;

namespace {

// These are character codes, as WM_CHAR and KeyPress deliver them. The key-down code compares
// virtual-key constants such as VK_RETURN instead, so the two sets must not be mixed.
constexpr rtl::Char kTextEditBackspace = 8;
constexpr rtl::Char kTextEditTab = 9;
constexpr rtl::Char kTextEditEnter = 13;
constexpr rtl::Char kTextEditEscape = 27;

// The key a text editor's native edit is being sent, told when it arrives
// (one dispatch at a time on the GUI thread).
bool* gTextEditNativeKeyReached = nullptr;

// The helpers below test the first unit they are about to drop. If it is a low surrogate, its high
// half is the last unit kept, and cutting there would leave half a character.
bool textEditIsLowSurrogate(rtl::Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text without its last character (a surrogate pair counts as one).
String textEditWithoutLast(const String& S) {
  // Needed before the subtraction below: size() is unsigned, so an empty text would wrap round to
  // a huge index.
  if (S.empty()) return S;
  size_t n = S.size() - 1;
  // With "a" followed by one surrogate pair there are three units: n starts at 2, S[2] is a low
  // surrogate, n drops to 1 and "a" remains.
  if (n > 0 && textEditIsLowSurrogate(S[n])) --n;
  return S.substr(0, n);
}

// Cuts a text to a number of UTF-16 units, never inside a surrogate pair.
String textEditCut(const String& S, int AMaxLength) {
  if (int(S.size()) <= AMaxLength) return S;
  // A negative limit counts as zero. FillFromList passes a difference of lengths here, so the
  // argument is not a plain property value.
  size_t n = size_t(std::max(0, AMaxLength));
  // The result may be one unit shorter than the limit: "ab" plus a surrogate pair, cut to 3, has a
  // low surrogate at S[3], so n becomes 2 and "ab" is returned.
  if (n > 0 && n < S.size() && textEditIsLowSurrogate(S[n])) --n;
  return S.substr(0, n);
}

// Gives an empty text when the clipboard cannot be opened or holds no Unicode text, so the caller
// can't tell these from an empty entry. PasteFromClipboard checks the format first for that
// reason.
String textEditClipboardText() {
  String text;
  if (!win::OpenClipboard(nullptr)) return text;
  // The clipboard keeps ownership of this handle: it is locked, copied from and unlocked, and must
  // never be freed here. The copy has to be finished before CloseClipboard.
  if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
    auto mem = static_cast<win::HGLOBAL>(h);
    // The block may be larger than the text in it, so this is an upper bound and the loop still
    // looks for the terminating zero.
    const size_t units = win::GlobalSize(mem) / sizeof(char16_t);
    if (auto* p = static_cast<const char16_t*>(win::GlobalLock(mem))) {
      size_t n = 0;
      while (n < units && p[n] != 0) ++n;  // the block's size bounds the text
      text.assign(p, n);
      win::GlobalUnlock(mem);
    }
  }
  win::CloseClipboard();
  // One line only in a single-line editor.
  const auto lineEnd = text.find_first_of(u"\r\n");
  // "one\r\ntwo" becomes "one", and a text that starts with a line break becomes empty.
  if (lineEnd != String::npos) text.resize(lineEnd);
  return text;
}

}  // namespace

// ---- the inner edit's state --------------------------------------------------------------------

void SaveTextEditState(IcxInnerTextEdit* AInnerEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState) {
  // Taken before a key is passed on and compared by CheckTextEditState afterwards. The flag
  // records whether PrevText was filled, so the comparison never uses a stale text.
  AState.IsPrevTextSaved = ASaveText;
  if (ASaveText) AState.PrevText = rtl::VarToStr(AInnerEdit->GetEditValue());
  AState.PrevSelStart = AInnerEdit->GetSelStart();
  AState.PrevSelLength = AInnerEdit->GetSelLength();
}

// True means that something changed, or that it can no longer be told. WM_KEYDOWN hands a key to
// the host on false; WM_CHAR ends the search selection on true.
bool CheckTextEditState(IcxInnerTextEdit* AInnerEdit, const TcxCustomInnerTextEditPrevState& AState) {
  // A window lost during the key counts as a change, so the key is not passed on as one that did
  // nothing.
  if (!AInnerEdit->GetControl()->HandleAllocated()) return true;
  if (AInnerEdit->GetSelStart() != AState.PrevSelStart || AInnerEdit->GetSelLength() != AState.PrevSelLength)
    return true;
  if (!AState.IsPrevTextSaved) return false;
  // The comparison ignores letter case, so a change of case alone, with the selection where it
  // was, is reported as no change.
  return !lookandfeel::InternalCompareString(rtl::VarToStr(AInnerEdit->GetEditValue()), AState.PrevText, false);
}

// ---- the helper ----------------------------------------------------------------------------------

TcxCustomInnerTextEditHelper::TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit)
    : core::TcxInterfacedPersistent(nullptr), FEdit(AEdit) {}

ui::TWinControl* TcxCustomInnerTextEditHelper::GetControl() { return FEdit; }
lookandfeel::TcxContainer* TcxCustomInnerTextEditHelper::GetControlContainer() { return FEdit->Container(); }

// Goes straight to the native edit procedure, past the WndProc below and its checks.
// CutToClipboard relies on this once the editor has approved the change.
win::LRESULT TcxCustomInnerTextEditHelper::CallDefWndProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  return win::EditWndProc(FEdit->Handle(), Msg, WParam, LParam);
}

Variant TcxCustomInnerTextEditHelper::GetEditValue() { return Variant(FEdit->Text()); }
rtl::TNotifyEvent TcxCustomInnerTextEditHelper::GetOnChange() { return FEdit->OnChange(); }
bool TcxCustomInnerTextEditHelper::GetReadOnly() { return FEdit->ReadOnly(); }

// Locks nest: SetBounds of the inner edit does nothing until every lock is matched by an unlock. A
// surplus unlock is ignored, so the count cannot go negative and upset the next lock.
void TcxCustomInnerTextEditHelper::LockBounds(bool ALock) {
  if (ALock)
    ++FEdit->FLockBoundsCount;
  else if (FEdit->FLockBoundsCount > 0)
    --FEdit->FLockBoundsCount;
}

void TcxCustomInnerTextEditHelper::SafelySetFocus() {
  // Auto-selection is switched off while the focus arrives, so the present caret and selection
  // survive it. The old setting comes back even if SetFocus throws.
  const bool autoSelect = FEdit->AutoSelect();
  FEdit->SetAutoSelect(false);
  ScopeExit restore([&] { FEdit->SetAutoSelect(autoSelect); });
  FEdit->SetFocus();
}

void TcxCustomInnerTextEditHelper::SetEditValue(const Variant& Value) {
  // The case conversion comes before the comparison below, so the text compared is the one that
  // will really be stored.
  String text = rtl::VarToStr(Value);
  switch (FEdit->CharCase()) {
    case TEditCharCase::ecUpperCase: text = rtl::AnsiUpperCase(text); break;
    case TEditCharCase::ecLowerCase: text = rtl::AnsiLowerCase(text); break;
    default: break;
  }
  TcxCustomTextEdit* container = FEdit->Container();
  // While validating a completed search text, a text differing only in
  // letter case keeps the selection.
  if (container && container->IsEditValidating() && container->FindSelection() && FEdit->HandleAllocated() &&
      text != FEdit->Text() && lookandfeel::InternalCompareString(text, FEdit->Text(), false)) {
    // Replacing the text loses the native selection, so it is read first and put back. If the user
    // typed "smith" and the item is "Smith", the spelling changes while the completed part stays
    // selected.
    const int start = FEdit->SelStart(), length = FEdit->SelLength();
    FEdit->SetText(text);
    FEdit->SetSelStart(start);
    FEdit->SetSelLength(length);
    return;
  }
  FEdit->SetText(text);
}

void TcxCustomInnerTextEditHelper::SetParent(ui::TWinControl* Value) { FEdit->SetParent(Value); }
void TcxCustomInnerTextEditHelper::SetOnChange(rtl::TNotifyEvent Value) { FEdit->SetOnChange(Value); }
void TcxCustomInnerTextEditHelper::SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
void TcxCustomInnerTextEditHelper::ClearSelection() { FEdit->ClearSelection(); }
void TcxCustomInnerTextEditHelper::CopyToClipboard() { FEdit->CopyToClipboard(); }
TAlignment TcxCustomInnerTextEditHelper::GetAlignment() { return FEdit->FAlignment; }
bool TcxCustomInnerTextEditHelper::GetAutoSelect() { return FEdit->AutoSelect(); }
TEditCharCase TcxCustomInnerTextEditHelper::GetCharCase() { return FEdit->CharCase(); }
TcxEditEchoMode TcxCustomInnerTextEditHelper::GetEchoMode() { return FEdit->FEchoMode; }

int TcxCustomInnerTextEditHelper::GetFirstVisibleCharIndex() {
  if (!FEdit->HandleAllocated()) return 0;
  // The full index, not the low word of the answer.
  win::DWORD index = 0;
  win::SendMessageW(FEdit->Handle(), win::EM_CHARFROMPOS, reinterpret_cast<win::WPARAM>(&index), 0);
  return int(index);
}

bool TcxCustomInnerTextEditHelper::GetHideSelection() { return FEdit->HideSelection(); }
// Gives zero unless more than one input-method character is still pending; WM_CHAR counts them
// down.
rtl::Char TcxCustomInnerTextEditHelper::GetImeLastChar() { return FEdit->FImeCharCount > 1 ? FEdit->FImeLastChar : 0; }
TImeMode TcxCustomInnerTextEditHelper::GetImeMode() { return FEdit->FImeMode; }
String TcxCustomInnerTextEditHelper::GetImeName() { return FEdit->FImeName; }
bool TcxCustomInnerTextEditHelper::GetInternalUpdating() { return FEdit->FInternalUpdating; }
int TcxCustomInnerTextEditHelper::GetMaxLength() { return FEdit->MaxLength(); }
bool TcxCustomInnerTextEditHelper::GetOEMConvert() { return FEdit->FOEMConvert; }
rtl::TNotifyEvent TcxCustomInnerTextEditHelper::GetOnSelChange() { return FEdit->FOnSelChange; }
rtl::Char TcxCustomInnerTextEditHelper::GetPasswordChar() { return FEdit->FPasswordChar; }

int TcxCustomInnerTextEditHelper::GetSelLength() {
  // While input-method characters are pending, the selection lives in the helper's own fields
  // rather than in the window. The setters below write to the same place, and WM_CHAR can move it
  // to the window when the last character has arrived.
  return FEdit->FImeCharCount > 0 ? FSelLength : FEdit->SelLength();
}

int TcxCustomInnerTextEditHelper::GetSelStart() { return FEdit->FImeCharCount > 0 ? FSelStart : FEdit->SelStart(); }
String TcxCustomInnerTextEditHelper::GetSelText() { return FEdit->SelText(); }
bool TcxCustomInnerTextEditHelper::GetUseLeftAlignmentOnEditing() { return FEdit->FUseLeftAlignmentOnEditing; }

void TcxCustomInnerTextEditHelper::SelectAll() {
  // Without a window the call is dropped, as in SetSelStart and SetSelLength; a selection asked
  // for that early is not remembered.
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

void TcxCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  if (FEdit->FAlignment == Value) return;
  // The wanted alignment is kept even when the native edit is held left-aligned, because
  // PaintUnfocused draws with it and CreateParams uses it for the next window.
  FEdit->FAlignment = Value;
  if (!FEdit->FUseLeftAlignmentOnEditing) FEdit->SetAlignment(Value);
  FEdit->Invalidate();
}

void TcxCustomInnerTextEditHelper::SetAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
void TcxCustomInnerTextEditHelper::SetCharCase(TEditCharCase Value) { FEdit->SetCharCase(Value); }

void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) {
  if (FEdit->FEchoMode == Value) return;
  FEdit->FEchoMode = Value;
  // The password style and mask character are settled in CreateParams and CreateWnd, so an
  // existing window must be rebuilt to show the new mode. With no window yet, the stored mode is
  // enough.
  if (FEdit->HandleAllocated()) core::cxRecreateControlWnd(FEdit);
}

void TcxCustomInnerTextEditHelper::SetHideSelection(bool Value) { FEdit->SetHideSelection(Value); }
void TcxCustomInnerTextEditHelper::SetInternalUpdating(bool Value) { FEdit->FInternalUpdating = Value; }
void TcxCustomInnerTextEditHelper::SetImeMode(TImeMode Value) { FEdit->FImeMode = Value; }
void TcxCustomInnerTextEditHelper::SetImeName(const String& Value) { FEdit->FImeName = Value; }
void TcxCustomInnerTextEditHelper::SetMaxLength(int Value) { FEdit->SetMaxLength(Value); }
void TcxCustomInnerTextEditHelper::SetOEMConvert(bool Value) { FEdit->FOEMConvert = Value; }
void TcxCustomInnerTextEditHelper::SetOnSelChange(rtl::TNotifyEvent Value) { FEdit->FOnSelChange = Value; }

void TcxCustomInnerTextEditHelper::SetPasswordChar(rtl::Char Value) {
  if (FEdit->FPasswordChar == Value) return;
  FEdit->FPasswordChar = Value;
  // Outside password mode the character is just remembered. CreateWnd reads it when a password
  // window is built.
  if (FEdit->FEchoMode == TcxEditEchoMode::eemPassword && FEdit->HandleAllocated())
    core::cxRecreateControlWnd(FEdit);
}

void TcxCustomInnerTextEditHelper::SetSelLength(int Value) {
  // Ignored without a window, so callers must set a selection after the handle exists.
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelLength = Value;
  else
    FEdit->SetSelLength(Value);
}

void TcxCustomInnerTextEditHelper::SetSelStart(int Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelStart = Value;
  else
    FEdit->SetSelStart(Value);
}

void TcxCustomInnerTextEditHelper::SetSelText(const String& Value) { FEdit->SetSelText(Value); }

void TcxCustomInnerTextEditHelper::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FEdit->FUseLeftAlignmentOnEditing == Value) return;
  FEdit->FUseLeftAlignmentOnEditing = Value;
  // Switching the option off gives the native edit back the alignment remembered in FAlignment,
  // which SetAlignment has kept up to date meanwhile.
  FEdit->SetAlignment(Value ? TAlignment::taLeftJustify : FEdit->FAlignment);
  FEdit->Invalidate();
}

String TcxCustomInnerTextEditHelper::GetTextHint() { return FEdit->TextHint(); }
void TcxCustomInnerTextEditHelper::SetTextHint(const String& Value) { FEdit->SetTextHint(Value); }

// ---- the inner edit ------------------------------------------------------------------------------

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(rtl::TComponent* AOwner) : ui::TCustomEdit(AOwner) {
  // SetBounds returns at once while this is set, so nothing in the set-up below can move the
  // control before it is complete.
  FIsCreating = true;
  // The helper holds a plain pointer back to this control and is owned by it, so an interface
  // obtained from it must not be used after the inner edit is gone.
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  SetControlStyle(ControlStyle() + ui::csDoubleClicks);
  // The editor is the tab stop; Tab moves past the native edit inside it.
  SetTabStop(false);
  SetParentColor(true);
  // The font is the inner edit's own: AdjustInnerEdit hands it the editor's visible font and text
  // colour, which a parent font would override.
  SetParentFont(false);
  FIsCreating = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

// The editor is found through the component owner, so the inner edit has to be created with the
// editor as owner. Null for any other owner, and the callers here test for that.
TcxCustomTextEdit* TcxCustomInnerTextEdit::Container() const { return dynamic_cast<TcxCustomTextEdit*>(Owner()); }

lookandfeel::TcxContainer* TcxCustomInnerTextEdit::GetControlContainer() { return Container(); }

bool TcxCustomInnerTextEdit::CanFocus() {
  TcxCustomTextEdit* container = Container();
  // The editor decides, since its focus and the inner edit's count as one; the native rule applies
  // just when there is no editor.
  return container ? container->CanFocus() : ui::TCustomEdit::CanFocus();
}

void TcxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FIsCreating || FLockBoundsCount > 0) return;
  TcxCustomTextEdit* container = Container();
  // The editor's aligning of its children is held while the inner edit moves, so the move does not
  // set off another layout. The scope guard releases it on every way out.
  if (container) container->LockAlignControls(true);
  ScopeExit unlock([&] {
    if (container) container->LockAlignControls(false);
  });
  ui::TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomInnerTextEdit::ExecuteAction(ui::TBasicAction* Action) {
  if (ui::TCustomEdit::ExecuteAction(Action)) return true;
  TcxCustomTextEdit* container = Container();
  // The native edit gets the first chance; an action it does not handle, such as one for a data
  // source, is offered to the editor's data binding.
  return container && container->DataBinding()->ExecuteAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(ui::TBasicAction* Action) {
  if (ui::TCustomEdit::UpdateAction(Action)) return true;
  TcxCustomTextEdit* container = Container();
  return container && container->DataBinding()->UpdateAction(Action);
}

void TcxCustomInnerTextEdit::AdjustMargins() {
  // The low word is the left margin and the high word the right one, so this asks for 0 and 1
  // pixels. PaintUnfocused reads the margins back to place its text where the native edit would.
  if (HandleAllocated())
    win::SendMessageW(Handle(), win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN, win::MAKELONG(0, 1));
}

void TcxCustomInnerTextEdit::CreateParams(ui::TCreateParams& Params) {
  ui::TCustomEdit::CreateParams(Params);
  // Alignment and frame bits from the base are cleared first, because the lines below can only
  // add. The inner window has no border of its own.
  Params.Style &= ~(win::ES_RIGHT | win::ES_CENTER | win::WS_BORDER | win::WS_DLGFRAME | win::WS_THICKFRAME);
  const bool designing = ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  // At design time the real alignment is shown even if the text is to be edited left-aligned, so
  // the setting can be seen in the designer.
  const TAlignment alignment = FUseLeftAlignmentOnEditing && !designing ? TAlignment::taLeftJustify : FAlignment;
  if (alignment == TAlignment::taRightJustify) Params.Style |= win::ES_RIGHT;
  if (alignment == TAlignment::taCenter) Params.Style |= win::ES_CENTER;
  // Lets the text scroll sideways; without it the native edit would accept no more than fits its
  // width.
  Params.Style |= win::ES_AUTOHSCROLL;
  if (FEchoMode == TcxEditEchoMode::eemPassword)
    Params.Style |= win::ES_PASSWORD;
  else
    Params.Style &= ~win::ES_PASSWORD;
  Params.ExStyle &= ~win::WS_EX_CLIENTEDGE;
}

void TcxCustomInnerTextEdit::CreateWnd() {
  if (TcxCustomTextEdit* container = Container()) container->ClearSavedChildControlRegions();
  // The echo mode decides the window's password character (* for none).
  SetPasswordChar(FEchoMode == TcxEditEchoMode::eemPassword ? (FPasswordChar ? FPasswordChar : u'*') : 0);
  ui::TCustomEdit::CreateWnd();
}

void TcxCustomInnerTextEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Starts as "not handled by the editor". DoEditKeyDown sets it through the helper while it
  // works, and WndProc reads it after the dispatch to decide whether the host should still get the
  // key.
  FInternalUpdating = false;
  TcxCustomTextEdit* container = Container();
  // The editor's handlers may free it, and this inner edit with it.
  ui::TControlWatch watch(this);
  if (container) lookandfeel::TcxContainerAccess::KeyDown(container, Key, Shift);
  if (!watch.Alive()) return;
  if (Key == 0) {
    // A key set to zero was used up by the editor. The flag stays on, so WndProc does not also
    // offer the key to the host.
    FInternalUpdating = true;
    return;
  }
  ui::TCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomInnerTextEdit::KeyPress(rtl::Char& Key) {
  FInternalUpdating = false;
  // A tab character must not be typed into the text. WM_GETDLGCODE can ask for Tab, so it may well
  // arrive here.
  if (Key == kTextEditTab) Key = 0;
  TcxCustomTextEdit* container = Container();
  if (container && Key != 0) {
    ui::TControlWatch watch(this);
    // The editor sees the character before the native edit does. Its search may complete the text
    // itself and set Key to zero, which keeps the character from going in a second time.
    lookandfeel::TcxContainerAccess::KeyPress(container, Key);
    if (!watch.Alive()) return;
    if (Key == 0) {
      FInternalUpdating = true;
      return;
    }
    if (Key == kTextEditEnter || Key == kTextEditEscape) {
      // Enter and Escape belong to the host in a cell, and to the popup
      // that just closed; Enter beeps only when asked.
      if (container->IsInplace() || container->FIsPopupWindowJustClosed ||
          (Key == kTextEditEnter && !container->BeepOnEnter())) {
        // Clearing the flag makes this a one-time matter: the next Enter or Escape is judged by
        // the other conditions alone.
        container->FIsPopupWindowJustClosed = false;
        Key = 0;
        return;
      }
    }
  }
  if (Key != 0) ui::TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  FInternalUpdating = false;
  // The release of Tab is dropped before the editor or the native edit sees it, and is then marked
  // as handled like any other consumed key.
  if (Key == win::VK_TAB) Key = 0;
  TcxCustomTextEdit* container = Container();
  ui::TControlWatch watch(this);
  if (container && Key != 0) lookandfeel::TcxContainerAccess::KeyUp(container, Key, Shift);
  if (!watch.Alive()) return;
  if (Key == 0) {
    FInternalUpdating = true;
    return;
  }
  ui::TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TCustomEdit::MouseDown(Button, Shift, X, Y);
  // The position is moved from the inner edit to the editor: with the inner edit at Left() 2, X 3
  // becomes 5. The other mouse and drag methods below shift theirs the same way.
  if (TcxCustomTextEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseDown(container, Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TCustomEdit::MouseMove(Shift, X, Y);
  if (TcxCustomTextEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseMove(container, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (TcxCustomTextEdit* container = Container())
    lookandfeel::TcxContainerAccess::MouseUp(container, Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::Click() {
  ui::TCustomEdit::Click();
  if (TcxCustomTextEdit* container = Container()) lookandfeel::TcxContainerAccess::Click(container);
}

void TcxCustomInnerTextEdit::DblClick() {
  ui::TCustomEdit::DblClick();
  if (TcxCustomTextEdit* container = Container()) lookandfeel::TcxContainerAccess::DblClick(container);
}

void TcxCustomInnerTextEdit::DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  ui::TCustomEdit::DragOver(Source, X, Y, State, Accept);
  // The native edit gives its answer first; Accept is then passed by reference to the editor,
  // which can overrule it.
  if (TcxCustomTextEdit* container = Container())
    lookandfeel::TcxContainerAccess::DragOver(container, Source, X + Left(), Y + Top(), State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(rtl::TObject* Source, int X, int Y) {
  ui::TCustomEdit::DragDrop(Source, X, Y);
  if (TcxCustomTextEdit* container = Container())
    lookandfeel::TcxContainerAccess::DragDrop(container, Source, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::DefaultHandler(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  // Arriving here means no handler stopped the key on its way. WndProc points the variable at a
  // local flag for one dispatch and reads that flag afterwards, without having to touch this
  // control.
  if ((m.Msg == win::WM_KEYDOWN || m.Msg == win::WM_CHAR) && gTextEditNativeKeyReached) {
    *gTextEditNativeKeyReached = true;
    // Forgotten once told, so another key message sent during the same dispatch does not report
    // again.
    gTextEditNativeKeyReached = nullptr;
  }
  TcxCustomTextEdit* container = Container();
  // The editor may take the message at this last stop, in which case the native edit never
  // processes it.
  if (container && container->InnerControlDefaultHandler(m)) return;
  ui::TCustomEdit::DefaultHandler(Message);
}

bool TcxCustomInnerTextEdit::PaintUnfocused(win::HDC DC) {
  // Unfocused, a right or centred text shows where the settings put it; the
  // native window itself stays left-aligned for editing.
  if (!FUseLeftAlignmentOnEditing || FAlignment == TAlignment::taLeftJustify || Focused()) return false;
  const TRect client = ClientRect();
  gdi::FillRect(DC, &client, Brush()->Handle());
  String text = Text();
  // The mask keeps the length and uses the same fallback character as CreateWnd, so the hidden
  // text is never drawn in clear here.
  if (FEchoMode == TcxEditEchoMode::eemPassword) text.assign(text.size(), FPasswordChar ? FPasswordChar : u'*');
  const gdi::HGDIOBJ old = gdi::SelectObject(DC, Font()->Handle());
  gdi::SetBkMode(DC, gdi::TRANSPARENT);
  gdi::SetTextColor(DC, ui::ColorToRGB(Enabled() ? Font()->Color() : ui::clGrayText));
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32W(DC, text.c_str(), int(text.size()), &size);
  const win::LRESULT margins = win::SendMessageW(Handle(), win::EM_GETMARGINS, 0, 0);
  const int left = win::LOWORD(margins), right = win::HIWORD(margins);
  const int width = client.right - client.left;
  // For a width of 100, margins 0 and 1 and a text 40 wide, right alignment starts at 0 + 100 - 40
  // - 1 = 59 and centring at (100 - 1 - 0 - 40) / 2 = 29. A text that is too wide may start left
  // of the client area and is clipped.
  const int x = FAlignment == TAlignment::taRightJustify ? left + width - size.cx - right
                                                        : left + (width - right - left - size.cx) / 2;
  gdi::ExtTextOutW(DC, x, 0, gdi::ETO_CLIPPED, &client, text.c_str(), unsigned(text.size()), nullptr);
  // The font handle belongs to the font object, so it must not stay selected in a device context
  // that outlives this call.
  gdi::SelectObject(DC, old);
  return true;
}

void TcxCustomInnerTextEdit::PaintWindow(win::HDC DC) {
  if (!PaintUnfocused(DC)) ui::TCustomEdit::PaintWindow(DC);
}

void TcxCustomInnerTextEdit::WndProc(ui::TMessage& Message) {
  TcxCustomTextEdit* container = Container();
  // The editor's menu handling comes before everything else. In the cases below, a return means
  // the message is finished and a break lets the base class have it at the end.
  if (container && container->InnerControlMenuHandler(Message)) return;
  switch (Message.Msg) {
    // Claims the background as already erased, so it isn't filled once here and again by the
    // painting, which would flicker.
    case win::WM_ERASEBKGND: Message.Result = 1; return;
    case win::WM_NCPAINT: Message.Result = 0; return;
    case win::WM_KEYDOWN: {
      if (container && container->HasPopupWindow() &&
          container->ActiveProperties()->IsPopupKey(rtl::Word(Message.WParam),
                                                    ui::KeyDataToShiftState(Message.LParam))) {
        // The key is passed to the control active in the open list. Even when there is none, the
        // native edit does not get it, so the caret stays still while the list is being walked.
        if (ui::TWinControl* list = container->ILookupData()->GetActiveControl())
          if (list->HandleAllocated())
            win::SendMessageW(list->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      TcxCustomInnerTextEditPrevState state;
      // The state before the key. Nothing the native edit returns says whether a key had an
      // effect, so the text and selection are compared afterwards.
      SaveTextEditState(FHelper.get(), true, state);
      FInternalUpdating = false;
      bool reachedNative = false;
      ui::TControlWatch alive(this);
      {
        // Told by DefaultHandler; kept off the control, which a dialog key
        // (the default button's Enter) may have freed with its form.
        rtl::ScopedValue<bool*> watch(gTextEditNativeKeyReached, &reachedNative);
        ui::TCustomEdit::WndProc(Message);
      }
      // The text changed by the native edit is heard, and its handler may free the editor with this.
      if (!reachedNative || !alive.Alive()) return;
      // If FInternalUpdating is set, the editor's own key handling has dealt with the key, and
      // offering it to the host as well would act on it twice.
      rtl::Word key = rtl::Word(Message.WParam);
      // A key that reached the native edit and changed nothing goes on to
      // the host (a grid moves to the next cell).
      if (container && key != 0 && !FInternalUpdating && HandleAllocated() && !CheckTextEditState(FHelper.get(), state))
        container->DoAfterKeyDown(key, ui::KeyDataToShiftState(Message.LParam));
      return;
    }
    case win::WM_CHAR: {
      TcxCustomInnerTextEditPrevState state;
      SaveTextEditState(FHelper.get(), true, state);
      FInternalUpdating = false;
      bool reachedNative = false;
      ui::TControlWatch alive(this);
      {
        rtl::ScopedValue<bool*> watch(gTextEditNativeKeyReached, &reachedNative);
        ui::TCustomEdit::WndProc(Message);
      }
      if (!reachedNative || !alive.Alive()) return;
      // When the last pending input-method character arrives during a search, the selection held
      // in the helper is written to the window. Until then the helper's getters answered from
      // those fields.
      if (FImeCharCount > 0 && --FImeCharCount == 0 && container && container->FindSelection() && HandleAllocated()) {
        SetSelStart(FHelper->FSelStart);
        SetSelLength(FHelper->FSelLength);
      }
      if (!container || !HandleAllocated()) return;
      // DoEditKeyPress may have left this lock on. Released here, it lets later text changes move
      // the current list item again.
      container->FLookupDataTextChangedLocked = false;
      // Getting this far means the native edit took the character, not the search. If that changed
      // the text or selection, the completed tail no longer applies.
      if (CheckTextEditState(FHelper.get(), state)) container->SetFindSelection(false);
      return;
    }
    case win::EM_REPLACESEL:
      // A replacement in a focused editor needs permission to edit first; if that is refused, the
      // message is dropped and the text stays.
      if (container && container->Focused() && !container->DoEditing()) return;
      break;
    case win::EM_SETSEL:
      ui::TCustomEdit::WndProc(Message);
      // Told after the native edit has acted, so a handler that asks for the selection gets the
      // new one.
      core::dxCallNotify(FOnSelChange, this);
      return;
    case win::WM_CLEAR:
      // A deletion by the user goes through the editor, whose ClearSelection checks the resulting
      // text before it is accepted. Other deletions stay with the native edit.
      if (!ReadOnly() && container && container->IsUserAction()) {
        container->ClearSelection();
        return;
      }
      break;
    case win::WM_UNDO:
      ui::TCustomEdit::WndProc(Message);
      if (container) container->UndoPerformed();
      return;
    case win::WM_GETDLGCODE:
      ui::TCustomEdit::WndProc(Message);
      // The needs are added to the native edit's own answer, so its arrow keys and the like are
      // kept.
      Message.Result |= ui::DLGC_WANTCHARS;
      if (container) {
        // GetKeyState is negative while the key is down, so Tab is claimed just when Ctrl is up,
        // and Ctrl+Tab stays free for navigation.
        if (container->TabsNeeded() && win::GetKeyState(win::VK_CONTROL) >= 0) Message.Result |= ui::DLGC_WANTTAB;
        // In a cell, or with the list open, Enter and Escape must come here too; otherwise a
        // dialog would use them for its default and cancel buttons.
        if (container->IsInplace() || container->HasPopupWindow()) Message.Result |= ui::DLGC_WANTALLKEYS;
      }
      return;
    case win::WM_SETFOCUS:
      ui::TCustomEdit::WndProc(Message);
      // WParam is the window that lost the focus. When it is the editor itself, the focus just
      // moved inwards, and the editor should not hear of a change.
      if (container && !container->IsDestroying() &&
          reinterpret_cast<win::HWND>(Message.WParam) != (container->HandleAllocated() ? container->Handle() : nullptr))
        lookandfeel::TcxContainerAccess::FocusChanged(container);
      return;
    case win::WM_KILLFOCUS:
      ui::TCustomEdit::WndProc(Message);
      if (container && !container->IsDestroying()) lookandfeel::TcxContainerAccess::FocusChanged(container);
      return;
    case win::WM_SIZE:
    case win::WM_SETFONT:
      // The native edit may reset its margins on a new font or size, so they are set again after
      // it has handled the message, not before.
      ui::TCustomEdit::WndProc(Message);
      AdjustMargins();
      return;
    case ui::CM_MOUSEENTER:
    case ui::CM_MOUSELEAVE:
      // The pointer over the native edit is over the editor: it turns hot
      // and cool with it.
      ui::TCustomEdit::WndProc(Message);
      if (container) container->Perform(Message.Msg, 0, reinterpret_cast<win::LPARAM>(this));
      return;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
      // With automatic dragging the press starts a drag of the editor and never reaches the native
      // edit, so it places no caret. The position goes along in screen coordinates.
      if (container && container->DragMode() == ui::dmAutomatic &&
          !ComponentState().contains(rtl::TComponentStateItem::csDesigning)) {
        lookandfeel::TcxContainerAccess::BeginAutoDrag(container, ClientToScreen(TPoint{
                                                                      win::GET_X_LPARAM(Message.LParam),
                                                                      win::GET_Y_LPARAM(Message.LParam)}));
        return;
      }
      break;
    default: break;
  }
  ui::TCustomEdit::WndProc(Message);
}

// ---- the text editor: set-up and value flow -------------------------------------------------------

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // An editor deleted directly skips BeforeDestruction; it must still stop
  // hearing regional changes, or the next one calls into freed memory.
  if (FRegisteredAsFormatListener && core::cxFormatControllerAssigned())
    core::cxFormatController()->RemoveListener(this);
  FRegisteredAsFormatListener = false;
}

void TcxCustomTextEdit::BeforeDestruction() {
  // The text is taken while the inner window still exists. WM_GETTEXT and WM_GETTEXTLENGTH fall
  // back on FText when the properties are gone.
  FText = InnerTextControl() && InnerTextControl()->HandleAllocated() ? InnerTextControl()->Text() : FText;
  if (FRegisteredAsFormatListener && core::cxFormatControllerAssigned())
    core::cxFormatController()->RemoveListener(this);
  // Tells the destructor that the listener is already removed; it repeats the removal just for an
  // editor that never came through here.
  FRegisteredAsFormatListener = false;
  // The methods that can run late test FLookupData for null, so dropping it here turns off their
  // list handling.
  FLookupData.reset();
  TcxCustomEdit::BeforeDestruction();
}

TcxInnerEditClass TcxCustomTextEdit::GetInnerEditClass() {
  // The editor is passed as owner, which is what lets the inner edit find its way back through
  // Container().
  return [](TcxCustomEdit* AOwner) -> ui::TWinControl* { return rtl::Create<TcxCustomInnerTextEdit>(AOwner); };
}

TcxCustomInnerTextEdit* TcxCustomTextEdit::InnerTextControl() const {
  // Null while there is no inner edit, or when the inner edit is of another class, so callers
  // check it.
  return dynamic_cast<TcxCustomInnerTextEdit*>(InnerEdit());
}

IcxInnerTextEdit* TcxCustomTextEdit::InnerTextEdit() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  return inner ? inner->Helper() : nullptr;
}

void TcxCustomTextEdit::Initialize() {
  TcxCustomEdit::Initialize();
  FBeepOnEnter = true;
  FFindSelection = false;
  if (TcxCustomInnerTextEdit* inner = InnerTextControl()) {
    inner->SetColor(ui::clWindow);
    // These two handlers bring changes in the native edit back to the editor. The change handler
    // leads to ChangeHandler, which keeps the painting and the list position in step with the
    // text.
    inner->Helper()->SetOnSelChange(rtl::TNotifyEvent::bind<&TcxCustomTextEdit::InnerEditSelChanged>(this));
    inner->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomTextEdit::InnerEditChanged>(this));
  }
  SetBounds(Left(), Top(), 121, 21);
  // The list data must exist before PropertiesChanged at the end, which passes the settings on to
  // it.
  FLookupData = CreateLookupData();
  FLookupData->SetOnSelectItem(rtl::TNotifyEvent::bind<&TcxCustomTextEdit::HandleSelectItem>(this));
  core::cxFormatController()->AddListener(this);
  // Remembered because removal happens in one of two places, BeforeDestruction or the destructor,
  // and must happen once.
  FRegisteredAsFormatListener = true;
  PropertiesChanged(ActiveProperties());
}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  ShortRefreshContainer(false);
}

Variant TcxCustomTextEdit::GetDisplayValue() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  // The live text of the native edit is the display value itself; no second copy is kept that
  // could fall behind.
  return Variant(inner ? inner->Text() : String());
}

void TcxCustomTextEdit::SetInternalDisplayValue(const Variant& Value) {
  // Goes through the helper, so the upper or lower case setting is applied and a selection kept by
  // a completed search can survive.
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetEditValue(Value);
}

// Turns the edit value into text for the inner edit; SynchronizeEditValue is the way back. An
// invalid value shows a neutral default while focused, so the user can type over it, and its plain
// spelling otherwise.
void TcxCustomTextEdit::SynchronizeDisplayValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const bool focused = InternalFocused();
  Variant displayValue;
  if (properties->CanValidate()) {
    Variant editValue = GetEditValue();
    if (properties->IsEditValueValid(editValue, focused)) {
      PrepareDisplayValue(editValue, displayValue, focused);
    } else if (focused) {
      displayValue = properties->DefaultFocusedDisplayValue();
    } else {
      try {
        // Dates have their own conversion. A value with no text form at all is shown as empty
        // instead of letting the exception out.
        displayValue = Variant(rtl::VarType(editValue) == rtl::varDate ? rtl::DateTimeToStr(editValue.AsDateTime())
                                                                       : rtl::VarToStr(editValue));
      } catch (const rtl::EVariantError&) {
        displayValue = Variant(String());
      }
    }
  } else {
    PrepareDisplayValue(GetEditValue(), displayValue, focused);
  }
  // Setting the text comes back as a change. The saved state keeps that from marking the editor as
  // modified, and the flag below tells ChangeHandler that the text comes from the value.
  SaveModified();
  FIsDisplayValueSynchronizing = true;
  ScopeExit done([&] {
    // The order matters: the flag ends first, then the modified state returns, and the search
    // selection and the painting are settled last against the final text. It all runs even if
    // setting the text throws.
    FIsDisplayValueSynchronizing = false;
    RestoreModified();
    ResetOnNewDisplayValue();
    UpdateDrawValue();
  });
  DataBinding()->SetDisplayValue(displayValue);
}

void TcxCustomTextEdit::SynchronizeEditValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const bool canCompare = properties->CanCompareEditValue();
  // The old value has to be read before the new one is stored. When values can't be compared, Null
  // stands in and no change is reported below.
  const Variant prev = canCompare ? GetEditValue() : rtl::Null();
  Variant editValue;
  PrepareEditValue(GetDisplayValue(), editValue, InternalFocused());
  InternalStoreEditValue(editValue);
  const bool changed = canCompare && !cxEditVarEquals(prev, editValue);
  // A user's text makes the editor modified, to be posted later. A text set by the program leaves
  // it unmodified, since value and text now agree.
  if (IsUserAction())
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  if (changed) {
    DoEditValueChanged();
    // DoChange follows here just for properties without a separate display value.
    if (!properties->HasDisplayValue()) DoChange();
  }
}

bool TcxCustomTextEdit::SetDisplayText(const String& AText) {
  Variant value(AText);
  // The check takes the value by reference and may rewrite it, so the value, not AText, is stored
  // below. Permission to edit is asked just for a user's change, and after the check, so a
  // rejected text does not start an edit.
  const bool result = ActiveProperties()->IsDisplayValueValid(value, InternalFocused()) &&
                      (!IsUserAction() || DoEditing());
  if (result) InternalSetDisplayValue(value);
  return result;
}

void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  // A text set by the program becomes the edit value at once. For a user's change just the text is
  // replaced here, and the edit value is left as it is.
  if (!IsUserAction()) {
    ResetOnNewDisplayValue();
    SynchronizeEditValue();
    SetModified(false);
  }
}

void TcxCustomTextEdit::ResetOnNewDisplayValue() {
  // A text from elsewhere has no typed part and no completed tail, so a search in progress ends.
  if (ActiveProperties()->UseLookupData()) SetFindSelection(false);
}

bool TcxCustomTextEdit::NeedResetInvalidTextWhenPropertiesChanged() {
  IcxEditDefaultValuesProvider* provider = DataBinding()->IDefaultValuesProvider();
  // True for a standalone editor whose binding is not a data store. In a cell or over stored data,
  // the value is written out afresh instead of the text being judged.
  return !IsInplace() && !(provider && provider->IsDataStorage());
}

void TcxCustomTextEdit::UpdateDisplayValue() {
  if (PropertiesChangeLocked()) return;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  if (style != esEditList && style != esFixedList) {
    // Text the user has typed since entering is never overwritten by a refresh.
    if (!ModifiedAfterEnter()) DataBinding()->UpdateDisplayValue();
    return;
  }
  // With a list style, the text on show has to suit the settings. An unfinished entry is kept if
  // it is valid and replaced by the default if not; a value at rest is shown anew at the end.
  if ((ModifiedAfterEnter() && !IsEditValidated()) || NeedResetInvalidTextWhenPropertiesChanged()) {
    Variant text = GetDisplayValue();
    if (!properties->IsDisplayValueValid(text, InternalFocused())) {
      SaveModified();
      {
        ScopeExit restore([&] { RestoreModified(); });
        DataBinding()->SetDisplayValue(properties->DefaultFocusedDisplayValue());
      }
      // If the user has typed, the edit value waits for validation; if not, it follows the
      // replaced text at once.
      if (!ModifiedAfterEnter()) SynchronizeEditValue();
    }
    return;
  }
  SynchronizeDisplayValue();
}

void TcxCustomTextEdit::ChangeHandler(rtl::TObject* Sender) {
  // Change events are held until this method ends, so the regrouping below is part of the same
  // change.
  TcxChangeEventsLock unlock(this);
  // Read once at the start, so that saving and restoring the modified state stay paired even if
  // the flag changes during the handlers.
  const bool synchronizing = FIsDisplayValueSynchronizing;
  if (synchronizing) SaveModified();
  {
    ScopeExit restore([&] {
      if (synchronizing) RestoreModified();
    });
    TcxCustomEdit::ChangeHandler(Sender);
  }
  if (!ViewInfo()->IsEditClass) UpdateDrawValue();
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // The current list item follows the text. It must not while an item is being chosen or the
  // search is filling in the text, because then the item is already known.
  if (FLookupData && properties->UseLookupData() && !FLookupDataTextChangedLocked && !FLookupData->TextChangedLocked())
    FLookupData->TextChanged();
  if (Focused() && properties->IsEditValueNumeric() && properties->HasDigitGrouping(FIsDisplayValueSynchronizing)) {
    TcxCustomInnerTextEdit* inner = InnerTextControl();
    if (!inner || !inner->HandleAllocated()) return;
    String text = inner->Text();
    int caret = inner->CaretIndex();
    const String before = text;
    // Separators never take the text past the maximum length.
    const int maxLength = properties->MaxLength();
    // With a limit of 4, "1234" would grow to "1,234", which is 5 units and more than max(4, 4),
    // so it stays ungrouped. Setting the grouped text brings this handler back, and the test for a
    // real difference is what ends the repetition.
    if (SeparateDigitGroups(text, caret) && text != before &&
        (maxLength <= 0 || int(text.size()) <= std::max(maxLength, int(before.size())))) {
      SetInternalDisplayValue(Variant(text));
      // The text was replaced as a whole, so the caret is put where it now belongs among the moved
      // digits.
      inner->SetSelStart(caret);
    }
  }
}

void TcxCustomTextEdit::UpdateDrawValue() {
  if (PropertiesChangeLocked()) return;
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  auto* viewData = static_cast<TcxCustomTextEditViewData*>(data.get());
  TcxCustomTextEditViewInfo* viewInfo = ViewInfo();
  // The drawn text is renewed even without a window, so it is right when one appears. Measuring
  // and repainting below need the handle.
  viewData->DisplayValueToDrawValue(GetDisplayValue(), viewInfo);
  if (!HandleAllocated()) return;
  CalculateViewInfo(GetMouseCursorClientPos(), false);
  // The painted selection: the fixed-list styles show their search tail.
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // These two styles are painted by the editor instead of the native edit, so the selection has to
  // be passed to the view info by hand.
  if (style == esFixedList || style == esNoEdit) {
    if (style == esNoEdit || !FFindSelection || !ActiveProperties()->FixedListSelection()) {
      viewInfo->SelLength = 0;
    } else if (viewInfo->DrawSelectionBar) {
      viewInfo->SelStart = 0;
      // On a selection bar the colours are reversed and the typed part is marked instead. For
      // "Apple" found by "Ap" the tail is 3 units, so the mark starts at 0 and is 5 - 3 = 2 long.
      viewInfo->SelLength = int(viewInfo->Text.size()) - SelLength();
      viewInfo->SelBackgroundColor = ui::clHighlightText;
      viewInfo->SelTextColor = ui::clHighlight;
    } else {
      viewInfo->SelStart = SelStart();
      viewInfo->SelLength = SelLength();
      viewInfo->SelBackgroundColor = ui::clHighlight;
      viewInfo->SelTextColor = ui::clHighlightText;
    }
  }
  InvalidateRect(ClientRect(), false);
}

// ---- selection and text ---------------------------------------------------------------------------

int TcxCustomTextEdit::SelStart() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // A fixed-list text has no selection of its own outside a search, so none is reported, whatever
  // the native edit holds. SelLength follows the same rule.
  if (style == esNoEdit || (style == esFixedList && !FFindSelection)) return 0;
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->GetSelStart() : 0;
}

int TcxCustomTextEdit::SelLength() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esNoEdit || (style == esFixedList && !FFindSelection)) return 0;
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->GetSelLength() : 0;
}

void TcxCustomTextEdit::SetSelStart(int Value) {
  if (ActiveProperties()->GetEditingStyle() == esNoEdit) return;
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetSelStart(Value);
}

void TcxCustomTextEdit::SetSelLength(int Value) {
  if (ActiveProperties()->GetEditingStyle() == esNoEdit) return;
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(int AStart, int ALength) {
  // The start goes first because the length is counted from it; setting the start afterwards could
  // drop the length again.
  SetSelStart(AStart);
  SetSelLength(ALength);
}

String TcxCustomTextEdit::SelText() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->GetSelText() : String();
}

void TcxCustomTextEdit::SelectAll() {
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SelectAll();
}

int TcxCustomTextEdit::CursorPos() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  return inner ? inner->CursorPos() : 0;
}

String TcxCustomTextEdit::TextHint() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->GetTextHint() : String();
}

void TcxCustomTextEdit::SetTextHint(const String& Value) {
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetTextHint(Value);
}

void TcxCustomTextEdit::SetFindSelection(bool AValue) {
  // Does nothing without a window or while refreshing is off. The search code writes the field
  // directly instead and redraws by its own call.
  if (!HandleAllocated() || FFindSelection == AValue || FDisableRefresh) return;
  FFindSelection = AValue;
  UpdateDrawValue();
}

void TcxCustomTextEdit::SetEditingText(const String& Value) {
  // Acts like typing: permission first, then the text, then the mark of a user's change. A refusal
  // leaves everything as it was.
  if (!DoEditing()) return;
  SetText(Value);
  SetModifiedAfterEnter(true);
}

bool TcxCustomTextEdit::IsTextInputMode() {
  return ActiveProperties()->EchoMode() == TcxEditEchoMode::eemNormal && ActiveProperties()->CanModify();
}

bool TcxCustomTextEdit::InternalDoEditing() { return ActiveProperties()->GetEditingStyle() != esNoEdit; }

bool TcxCustomTextEdit::IsEditClass() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // True when the native edit is what the user sees. GetInnerControlBounds gives it no place
  // otherwise, and UpdateDrawValue supplies the painted text.
  return (style == esEdit || style == esEditList) && !PropertiesChangeLocked();
}

// Works out the text that replacing the selection would give, and whether it is allowed, without
// storing it. The caller puts it in and sets the caret from ANewSelStart.
bool TcxCustomTextEdit::CanChangeSelText(const String& AValue, String& ANewText, int& ANewSelStart) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  if (style == esNoEdit && IsUserAction()) return false;
  if (style == esFixedList || style == esNoEdit) SelectAll();
  const String text = rtl::VarToStr(GetDisplayValue());
  // Both numbers are clamped to the text, so the substr calls below never start past its end.
  const int start = std::min(SelStart(), int(text.size()));
  const int length = std::min(SelLength(), int(text.size()) - start);
  const int maxLength = properties->MaxLength();
  if (!IsUserAction() || style == esEditList || style == esFixedList || maxLength < 1) {
    // In a fixed list the new text replaces everything, since the text can only be a whole item.
    // The other cases here join the three parts with no length limit.
    ANewText = style == esFixedList ? AValue : text.substr(0, size_t(start)) + AValue + text.substr(size_t(start + length));
    ANewSelStart = start + int(AValue.size());
  } else {
    // The typed or pasted text wins over the text after the selection.
    ANewText = textEditCut(text.substr(0, size_t(start)) + AValue, maxLength);
    // With "abcdef", limit 6, one unit selected at 2 and "XYZ" put in, this gives "abXYZ" and
    // caret 5. The rest "def" is then added and cut, leaving "abXYZd".
    ANewSelStart = int(ANewText.size());
    // If the limit lies before the insertion point, nothing new could fit and the cut would eat
    // existing text, so the change is refused.
    if (ANewSelStart < start) return false;
    ANewText = textEditCut(ANewText + text.substr(size_t(start + length)), maxLength);
  }
  Variant value(ANewText);
  if (!properties->IsDisplayValueValid(value, InternalFocused())) return false;
  // Permission is asked last, so a text that fails the check never puts the data into editing.
  if (IsUserAction() && !DoEditing()) return false;
  // The check may have rewritten the value, so the caller gets the corrected text.
  ANewText = rtl::VarToStr(value);
  return true;
}

void TcxCustomTextEdit::SetSelText(const String& Value) {
  const bool userAction = IsUserAction();
  // In a focused editor, or for the spell checker, the replacement counts as the user's and meets
  // the length limit and the permission check. The former state returns on every way out.
  SetIsUserAction(Focused() || FIsChangeBySpellChecker);
  ScopeExit restore([&] { SetIsUserAction(userAction); });
  String newText;
  int newSelStart = 0;
  if (!CanChangeSelText(Value, newText, newSelStart)) return;
  InternalSetDisplayValue(Variant(newText));
  SetSelStart(newSelStart);
}

void TcxCustomTextEdit::ClearSelection() {
  if (SelLength() == 0) return;
  const bool userAction = IsUserAction();
  SetIsUserAction(Focused() || FIsChangeBySpellChecker);
  ScopeExit restore([&] { SetIsUserAction(userAction); });
  const String text = rtl::VarToStr(GetDisplayValue());
  const int start = SelStart();
  // With "abcdef", start 1 and length 2, the parts are "a" and "def". The end is clamped to the
  // text, so a longer selection can't reach past it.
  const String newText = text.substr(0, size_t(start)) + text.substr(size_t(std::min<int>(start + SelLength(), int(text.size()))));
  // The caret moves just when the shorter text was accepted; after a refusal the selection stays
  // as it was.
  if (SetDisplayText(newText)) SetSelStart(start);
}

void TcxCustomTextEdit::CopyToClipboard() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esFixedList || style == esNoEdit) SelectAll();
  if (SelLength() > 0)
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  if (SelLength() == 0) return;
  if (Focused()) {
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    ScopeExit restore([&] { SetIsUserAction(userAction); });
    String newText;
    int newSelStart = 0;
    // Here the call serves as a check alone and its results are unused. The native edit does the
    // cutting, so its own clipboard and undo handling apply, and the message goes past this unit's
    // window procedure.
    if (CanChangeSelText(String(), newText, newSelStart))
      if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->CallDefWndProc(win::WM_CUT, 0, 0);
    return;
  }
  // Copied before the removal, since the selected text is gone after the next line.
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->CopyToClipboard();
  SetSelText(String());
}

void TcxCustomTextEdit::PasteFromClipboard() {
  // Checked before anything else, so a clipboard holding, say, just an image does not wipe out the
  // selection.
  if (!win::IsClipboardFormatAvailable(win::CF_UNICODETEXT)) return;
  const String text = textEditClipboardText();
  if (Focused()) {
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    ScopeExit restore([&] { SetIsUserAction(userAction); });
    String newText;
    int newSelStart = 0;
    if (!CanChangeSelText(text, newText, newSelStart)) return;
    // The native paste would hold to its own limit: the checked text goes in
    // as the user's change, the caret after what was pasted.
    InternalSetDisplayValue(Variant(newText));
    SetSelStart(newSelStart);
    return;
  }
  SetSelText(text);
}

void TcxCustomTextEdit::Undo() { Reset(); }

// ---- lookup items as an index ---------------------------------------------------------------------

Variant TcxCustomTextEdit::LookupKeyToEditValue(const Variant& AKey) {
  Variant result;
  // The key leads to the item's text, and that text to the value, so the value is formed exactly
  // as if the text had been typed.
  PrepareEditValue(Variant(FLookupData->GetDisplayText(AKey)), result, false);
  return result;
}

int TcxCustomTextEdit::LookupKeyToItemIndex(const Variant& AKey) {
  // Here the key of an item is its index. Anything not numeric, such as Null for no item, gives
  // -1.
  return rtl::VarIsNumeric(AKey) ? static_cast<int>(AKey.AsDouble()) : -1;
}

int TcxCustomTextEdit::GetItemIndex() { return FLookupData ? LookupKeyToItemIndex(FLookupData->GetCurrentKey()) : -1; }

rtl::TObject* TcxCustomTextEdit::GetItemObject() {
  const int index = GetItemIndex();
  // The current key can lie outside the list of items, so both ends are checked before the lookup.
  if (index < 0 || index >= ActiveProperties()->LookupItems()->Count()) return nullptr;
  return ActiveProperties()->LookupItems()->Objects(index);
}

void TcxCustomTextEdit::DoSetItemIndex(int Value) {
  const int old = GetItemIndex();
  // Clicks are held while the key and the value change, so a caller hears one click at the end
  // instead of one for each step.
  LockClick(true);
  {
    ScopeExit unlock([&] { LockClick(false); });
    FLookupData->SetCurrentKey(ItemIndexToLookupKey(Value));
    const Variant value = LookupKeyToEditValue(FLookupData->GetCurrentKey());
    if (!cxEditVarEquals(value, GetEditValue())) {
      // The item is already chosen by its key. Searching again by text could land on another item
      // with the same text.
      FLookupDataTextChangedLocked = true;
      ScopeExit unlockText([&] { FLookupDataTextChangedLocked = false; });
      SetEditValue(value);
    }
  }
  // Compared with the index read at the start: choosing the current item again gives no click and
  // leaves the modified state alone.
  if (GetItemIndex() != old) {
    SetModified(false);
    Click();
  }
}

void TcxCustomTextEdit::HandleSelectItem(rtl::TObject*) {
  const Variant value = LookupKeyToEditValue(FLookupData->GetCurrentKey());
  const bool differs = !cxEditVarEquals(value, GetEditValue());
  // Picking the item already shown changes nothing, so no permission is needed; for another item a
  // refusal leaves the value untouched.
  if (differs && !DoEditing()) return;
  SaveModified();
  {
    ScopeExit restore([&] { RestoreModified(); });
    FLookupDataTextChangedLocked = true;
    ScopeExit unlockText([&] { FLookupDataTextChangedLocked = false; });
    SetInternalEditValue(value);
  }
  // The modified state was restored just above, so a real change has to be marked here, after
  // that, or it would be lost.
  if (differs) SetModifiedAfterEnter(true);
  SelectAll();
  ShortRefreshContainer(false);
}

// ---- settings and placement -----------------------------------------------------------------------

void TcxCustomTextEdit::UpdateInnerEditReadOnly() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || PropertiesChangeLocked()) return;
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // A fixed-list text can change only by choosing an item, so the native edit is kept read-only
  // although the editor itself is not.
  inner->SetReadOnly(RealReadOnly() || style == esNoEdit || style == esFixedList);
}

void TcxCustomTextEdit::PropertiesChanged(TcxCustomEditProperties* AProperties) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (FLookupData && properties->UseLookupData()) {
    // The list gets the new settings first and then looks for the present text again, so the
    // current item fits before the text is judged below.
    FLookupData->PropertiesChanged();
    if (!FLookupDataTextChangedLocked) FLookupData->TextChanged();
  }
  if (!PropertiesChangeLocked() && !IsEditClass()) UpdateDrawValue();
  if (IcxInnerTextEdit* inner = InnerTextEdit()) {
    // The helper's setters for alignment, echo mode and password character return early on equal
    // values, so a change to some unrelated setting does not rebuild the native window.
    inner->SetAlignment(properties->Alignment()->Horz());
    inner->SetUseLeftAlignmentOnEditing(properties->UseLeftAlignmentOnEditing());
    // In a cell the inner edit does not select its text by itself.
    inner->SetAutoSelect(properties->AutoSelect() && !IsInplace());
    inner->SetCharCase(properties->CharCase());
    inner->SetEchoMode(properties->EchoMode());
    inner->SetHideSelection(properties->HideSelection());
    inner->SetImeMode(properties->ImeMode());
    inner->SetImeName(properties->ImeName());
    inner->SetMaxLength(properties->GetInnerEditMaxLength());
    inner->SetOEMConvert(properties->OEMConvert());
    inner->SetPasswordChar(properties->PasswordChar());
    UpdateInnerEditReadOnly();
    // The bounds are checked before the display is refreshed, so the text shown comes from the
    // value as it stands after that check.
    CheckEditValue();
    if (!IsPosting()) UpdateDisplayValue();
    UpdateDrawValue();
    TcxCustomEdit::PropertiesChanged(AProperties);
    InnerEdit()->Invalidate();
    return;
  }
  TcxCustomEdit::PropertiesChanged(AProperties);
}

void TcxCustomTextEdit::CheckEditValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // Bounds apply to numeric values for which they are defined, and are skipped while changes to
  // the settings are locked or the binding does not allow the check.
  if (DataBinding()->CanCheckEditorValue() && properties->IsEditValueNumeric() && !PropertiesChangeLocked() &&
      properties->IsValueBoundsDefined())
    CheckEditorValueBounds();
}

void TcxCustomTextEdit::FormatChanged() {
  // The settings are told first, so the text below is built with the new formats. The editor gets
  // here because Initialize added it as a listener for them.
  ActiveProperties()->Changed();
  // A value being typed stays as the user typed it: only the value the
  // editor holds is spelled again by the new settings.
  if (!EditModified()) SynchronizeDisplayValue();
}

int TcxCustomTextEdit::GetInnerEditHeight() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  return cxEditFontLineHeight(inner ? inner->Font() : Font());
}

void TcxCustomTextEdit::AdjustInnerEditPosition() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  // Moving the inner edit can bring the layout back here, so a second call during the first
  // returns at once.
  if (!inner || FInnerEditPositionAdjusting) return;
  FInnerEditPositionAdjusting = true;
  ScopeExit done([&] { FInnerEditPositionAdjusting = false; });
  const int h = GetInnerEditHeight();
  TRect r = ViewInfo()->ClientRect;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  const TRect o = viewData->EditContentParams.Offsets;
  int top = r.top + o.top;
  switch (ActiveProperties()->Alignment()->Vert()) {
    case TcxEditVertAlignment::taTopJustify: break;
    case TcxEditVertAlignment::taBottomJustify: top = r.bottom - h - o.bottom; break;
    // For a client area from 0 to 21, a line height of 13 and offsets of 1, the top is 0 + 1 + (21
    // - 13 - 1 - 1) / 2 = 4. Aligned to the bottom it would be 21 - 13 - 1 = 7.
    case TcxEditVertAlignment::taVCenter: top = r.top + o.top + (r.bottom - r.top - h - o.top - o.bottom) / 2; break;
  }
  // A line taller than the room would be centred above the content: with height 30 the same sum
  // gives -4, which is raised to 1. The start of the text stays visible and the overflow goes
  // downwards.
  top = std::max<int>(top, r.top + o.top);
  const TRect bounds{r.left + o.left, top, r.left + o.left + (r.right - r.left + 1 - o.left - o.right), top + h};
  ViewInfo()->InnerEditRect = bounds;
  // Set just when it differs, since this runs on every refresh and a needless move would cause
  // more layout and painting.
  if (inner->BoundsRect() != bounds) inner->SetBoundsRect(bounds);
}

void TcxCustomTextEdit::AdjustInnerEdit() {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  if (!inner) return;
  // A new font or colour must not let the inner edit resize itself; its place is set by
  // AdjustInnerEditPosition alone. The guard opens the lock again on the early return too.
  inner->Helper()->LockBounds(true);
  ScopeExit unlock([&] { inner->Helper()->LockBounds(false); });
  inner->SetColor(ViewInfo()->BackgroundColor());
  // Every refresh comes here; only a font that differs is handed over. The
  // inner edit keeps its own font either way, as an assignment leaves it.
  ui::TFont* visible = GetVisibleFont();
  if (lookandfeel::cxFontMatchesAssigned(inner->Font(), visible, ViewInfo()->TextColor)) {
    inner->SetParentFont(false);
    return;
  }
  inner->Font()->Assign(visible);
  // Set after the assignment, which brings the visible font's own colour along and would overwrite
  // it.
  inner->Font()->SetColor(ViewInfo()->TextColor);
}

// The inner edit's place is not the view info's: it is centred on its own
// line height (InnerControlMisplaced says no for that). It is placed after
// every refresh, and what a move uncovers is repainted here.
void TcxCustomTextEdit::DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                           bool AIsMouseEvent) {
  TcxCustomInnerTextEdit* inner = InnerTextControl();
  // The place before the refresh, kept for the comparison at the end, as both the base class and
  // the calls below may move the inner edit.
  const TRect placed = inner ? inner->BoundsRect() : TRect{};
  TcxCustomEdit::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // The font has to be handed over first: the height used for the placement is measured from the
  // inner edit's own font.
  AdjustInnerEdit();
  AdjustInnerEditPosition();
  if (inner && inner->BoundsRect() != placed) InvalidateRect(ViewInfo()->Bounds, false);
}

lookandfeel::TcxContainerInnerControlBounds TcxCustomTextEdit::GetInnerControlBounds(const TRect& AInnerControlsRegion) {
  if (IsEditClass()) return TcxCustomEdit::GetInnerControlBounds(AInnerControlsRegion);
  return lookandfeel::TcxContainerInnerControlBounds{};
}

void TcxCustomTextEdit::ContainerStyleChanged(rtl::TObject* Sender) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // With no password character set, the mask is chosen when the window is created, so the window
  // is rebuilt to choose it again. Skipped during destruction, when no new window may appear.
  if (properties->EchoMode() == TcxEditEchoMode::eemPassword && properties->PasswordChar() == 0 && !IsDestroying())
    if (TcxCustomInnerTextEdit* inner = InnerTextControl())
      if (inner->HandleAllocated()) core::cxRecreateControlWnd(inner);
  TcxCustomEdit::ContainerStyleChanged(Sender);
}

void TcxCustomTextEdit::PopulateSizeProperties(TcxEditSizeProperties& AEditSizeProperties) {
  AEditSizeProperties = TcxEditSizeProperties{};
  AEditSizeProperties.MaxLineCount = 1;
}

int TcxCustomTextEdit::GetTextBaseLine() { return ViewInfo()->GetTextBaseLine(); }

// ---- focus, validation, messages -------------------------------------------------------------------

void TcxCustomTextEdit::LockedInnerEditWindowProc(ui::TMessage& Message) {
  TcxCustomEdit::LockedInnerEditWindowProc(Message);
  // The focus arriving while the repainting is held: the auto-selection the
  // native edit would have shown.
  if (Message.Msg == win::WM_SETFOCUS)
    if (IcxInnerTextEdit* inner = InnerTextEdit())
      if (inner->GetAutoSelect()) inner->SelectAll();
}

void TcxCustomTextEdit::DoSetFocusWhenActivate() {
  // The caret goes to the start before the base class moves the focus.
  SetSelStart(0);
  TcxCustomEdit::DoSetFocusWhenActivate();
}

void TcxCustomTextEdit::DoExit() {
  ui::TControlWatch watch(this);  // OnExit may free this editor
  TcxCustomEdit::DoExit();
  if (watch.Alive()) SetFindSelection(false);
}

void TcxCustomTextEdit::DoFocusChanged() {
  TcxCustomEdit::DoFocusChanged();
  // The text may be drawn differently with and without the focus, as PaintUnfocused does for right
  // or centred alignment, so the inner edit is repainted both ways.
  if (!ActiveProperties()->IsMultiLine())
    if (ui::TWinControl* inner = InnerEdit()) inner->Invalidate();
}

bool TcxCustomTextEdit::IsValidChar(rtl::Char AChar) {
  // The set covers 256 characters, so the range is tested before the lookup; a character beyond it
  // is valid only if the base class accepts it.
  return TcxCustomEdit::IsValidChar(AChar) || (AChar < 256 && ActiveProperties()->ValidChars().test(AChar));
}

void TcxCustomTextEdit::DoOnNewLookupDisplayText(const String& AText) {
  // Each handler may free this editor.
  ui::TControlWatch watch(this);
  // The editor's own properties are told first. With a repository item attached, the active
  // properties are told as well.
  if (Properties()->OnNewLookupDisplayText) Properties()->OnNewLookupDisplayText(this, AText);
  if (!watch.Alive()) return;
  if (RepositoryItem() && ActiveProperties()->OnNewLookupDisplayText)
    ActiveProperties()->OnNewLookupDisplayText(this, AText);
}

void TcxCustomTextEdit::InternalValidateDisplayValue(const Variant& ADisplayValue) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // Concerns the free-text style alone: a text not in the list is allowed there but announced
  // first, so a handler can add it to the items before the base class validates.
  if (properties->GetEditingStyle() == esEdit && properties->UseLookupData() && FLookupData &&
      !FLookupData->Find(rtl::VarToStr(ADisplayValue))) {
    ui::TControlWatch watch(this);
    DoOnNewLookupDisplayText(rtl::VarToStr(ADisplayValue));
    if (!watch.Alive()) return;
  }
  TcxCustomEdit::InternalValidateDisplayValue(ADisplayValue);
}

void TcxCustomTextEdit::DoValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (properties->GetEditingStyle() == esEdit && properties->UseLookupData() && FLookupData && FFindSelection) {
    const String item = FLookupData->GetDisplayText(FLookupData->GetCurrentKey());
    // After a search the item's own spelling wins: "smith" completed to the item "Smith" is
    // validated and kept as "Smith". A text differing in more than case is left alone.
    if (lookandfeel::InternalCompareString(rtl::VarToStr(ADisplayValue), item, false)) ADisplayValue = Variant(item);
  }
  TcxCustomEdit::DoValidateDisplayValue(ADisplayValue, AErrorText, AError);
}

void TcxCustomTextEdit::KeyPress(rtl::Char& Key) {
  if (Key == kTextEditEscape && FIsPopupWindowJustClosed && !HasPopupWindow()) FIsPopupWindowJustClosed = false;
  TcxCustomEdit::KeyPress(Key);
}

void TcxCustomTextEdit::DefaultHandler(void* Message) {
  // The editor has no context menu of the native edit.
  if (static_cast<ui::TMessage*>(Message)->Msg == win::WM_CONTEXTMENU) return;
  TcxCustomEdit::DefaultHandler(Message);
}

void TcxCustomTextEdit::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_SETTEXT:
      // InternalSetText may send the same message again. While the flag is set, that inner message
      // goes to the base class instead of starting over.
      if (FInternalTextSetting) break;
      Message.Result = 0;
      {
        FInternalTextSetting = true;
        ScopeExit done([&] { FInternalTextSetting = false; });
        // A null pointer is taken as an empty text, so clearing by WM_SETTEXT works either way.
        const String text = Message.LParam ? String(reinterpret_cast<const char16_t*>(Message.LParam)) : String();
        Message.Result = InternalSetText(text) ? 1 : 0;
      }
      return;
    case win::WM_GETTEXT: {
      // WParam is the buffer size including the terminator, so with zero not even that could be
      // written.
      if (Message.WParam == 0 || !Message.LParam) {
        Message.Result = 0;
        return;
      }
      // Without properties, which happens while the editor is being taken apart, the text saved in
      // FText answers instead.
      const String text = Properties() ? InternalGetText() : FText;
      // With a buffer of 4 and "abcdef", n is 3: "abc" and a zero are written and 3 is returned,
      // so the terminator always fits.
      const size_t n = std::min(size_t(Message.WParam) - 1, text.size());
      auto* out = reinterpret_cast<char16_t*>(Message.LParam);
      std::copy_n(text.data(), n, out);
      out[n] = 0;
      Message.Result = win::LRESULT(n);
      return;
    }
    case win::WM_GETTEXTLENGTH:
      // Counted without the terminator and from the same source as WM_GETTEXT, so a caller can
      // size its buffer as this length plus one.
      Message.Result = win::LRESULT((Properties() ? InternalGetText() : FText).size());
      return;
    case win::WM_CLEAR:
      if (IsUserAction() && !ActiveProperties()->ReadOnly() && DataBinding()->GetIsDataAvailable()) ClearSelection();
      return;
    case win::WM_SETFOCUS:
      // The inner window is created before the focus is passed on, so there is something to
      // receive it. Not while its handle is being destroyed, as that would bring the window back
      // to life.
      if (TcxCustomInnerTextEdit* inner = InnerTextControl())
        if (!IsInplace() && !inner->ControlState().contains(ui::TControlStateItem::csDestroyingHandle))
          inner->HandleNeeded();
      break;
    case ui::CN_COMMAND:
      TcxCustomEdit::WndProc(Message);
      return;
    default: break;
  }
  TcxCustomEdit::WndProc(Message);
}

// ---- keys and incremental search -------------------------------------------------------------------

bool TcxCustomTextEdit::CanKeyPressModifyEditKey(rtl::Char Key) {
  // DoEditKeyPress asks for permission to edit before it lets one of these through, as long as the
  // data is not yet modified.
  return Key == 1 || Key == kTextEditBackspace || Key == 22 || Key == 24 || core::IsTextChar(Key);
}

bool TcxCustomTextEdit::CanKeyDownModifyEditKey(rtl::Word Key, ui::TShiftState Shift) {
  if (Key == win::VK_DELETE) return true;
  // Shift+Insert pastes in the native window on the key itself.
  if (Key == win::VK_INSERT && Shift.contains(ui::ssShift) && !Shift.contains(ui::ssCtrl)) return true;
  // Paging and arrow keys change the value just when they walk the list: it must be in use, not
  // empty, open to scrolling by keyboard, and no popup may be open to take the keys itself.
  if (ActiveProperties()->UseLookupData() && FLookupData && !FLookupData->IsEmpty() &&
      GetScrollLookupDataList(TcxEditScrollCause::escKeyboard) && !HasPopupWindow()) {
    if (Key == win::VK_PRIOR || Key == win::VK_NEXT) return true;
    // An arrow with Alt held is not counted as a change of value.
    if ((Key == win::VK_UP || Key == win::VK_DOWN) && !Shift.contains(ui::ssAlt)) return true;
  }
  return false;
}

bool TcxCustomTextEdit::CanContinueIncrementalSearch() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esEditList || style == esFixedList) return true;
  const int length = int(rtl::VarToStr(GetDisplayValue()).size());
  // In free text the typing has to be at the end, or replace a selection. With "abc" and the caret
  // at 1 with nothing selected, 1 is not 3, so the character just goes in and no item is
  // completed.
  return (SelLength() == 0 && CursorPos() == length) || FFindSelection || SelLength() > 0;
}

// Looks for an item beginning with the text; on success it shows the whole item with the untyped
// part selected, so the next character replaces that part. "Ap" may give "Apple" with start 2 and
// length 3.
bool TcxCustomTextEdit::FillFromList(String& AFindText) {
  String s = AFindText;
  String tail;
  const bool found = FLookupData->Locate(s, tail, false);
  if (found) AFindText = s;
  // Written directly, not by SetFindSelection, so the redraw can wait until the text and selection
  // below are complete.
  FFindSelection = found;
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // With nothing left to search for, the search is over and the text is emptied. A fixed list
  // keeps its text, which must remain an item.
  if (AFindText.empty()) {
    if (style != esFixedList) InternalSetDisplayValue(Variant(String()));
    FFindSelection = false;
  }
  if (found) {
    // A completion is the user's text too: it holds to the maximum length.
    const int maxLength = ActiveProperties()->MaxLength();
    // With limit 4, "Ap" and the tail "ple" make 5. The typed part stays whole and the tail is cut
    // to 4 - 2 = 2, so "Appl" is shown with "pl" selected.
    if (maxLength > 0 && int(AFindText.size() + tail.size()) > maxLength) {
      AFindText = textEditCut(AFindText, maxLength);
      tail = textEditCut(tail, maxLength - int(AFindText.size()));
    }
    DataBinding()->SetDisplayValue(Variant(AFindText + tail));
    // Set after the text, since replacing it loses the selection. The start marks the end of what
    // was typed, and DoEditKeyPress later reads the typed part back from it.
    SetSelStart(int(AFindText.size()));
    SetSelLength(int(tail.size()));
  }
  UpdateDrawValue();
  return found;
}

void TcxCustomTextEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // The read-only text of a fixed list has no use for these keys, so they end the search and are
  // offered to the host.
  if (style == esFixedList && (Key == win::VK_LEFT || Key == win::VK_RIGHT || Key == win::VK_DELETE) &&
      !IsSpecialKey(Key, Shift)) {
    SetFindSelection(false);
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Set for the whole of the method and taken back at the end if the key survives. WndProc can
  // then tell a key handled here from one that the native edit ignored.
  if (inner) inner->SetInternalUpdating(true);
  // Key may be zeroed and the search ended by the base class, for instance when Enter posts the
  // value, so both are kept for the test after it.
  const rtl::Word prevKey = Key;
  const bool prevFindSelection = FFindSelection;
  // Keys that change the text ask the data for editing first.
  if (!DataBinding()->GetModified() && CanKeyDownModifyEditKey(Key, Shift) && !DoEditing()) {
    Key = 0;
    return;
  }
  {
    // Enter posts the value, whose handler may free this editor.
    ui::TControlWatch watch(this);
    TcxCustomEdit::DoEditKeyDown(Key, Shift);
    if (!watch.Alive()) {
      Key = 0;
      return;
    }
  }
  if (prevKey == win::VK_RETURN && CanSelectItem(prevFindSelection) && FLookupData) {
    // Enter takes the item found by the search and selects its text, as if it had been picked from
    // the list.
    FLookupData->SelectItem();
    SelectAll();
  }
  if (Key != 0) {
    switch (Key) {
      case win::VK_LEFT:
      case win::VK_RIGHT: SetFindSelection(false); break;
      case win::VK_DELETE:
        // Deleting a part could leave a text that is not in the list, so in this style the key
        // goes to the host instead of the native edit.
        if (style == esEditList) {
          DoAfterKeyDown(Key, Shift);
          Key = 0;
        } else {
          SetFindSelection(false);
        }
        break;
      case win::VK_PRIOR:
      case win::VK_NEXT:
      case win::VK_END:
      case win::VK_HOME:
      case win::VK_UP:
      case win::VK_DOWN: {
        const bool homeEnd = Key == win::VK_HOME || Key == win::VK_END;
        // Home and End walk the list only where there is no caret to move; in editable text they
        // keep their usual meaning.
        if (homeEnd && style != esFixedList) break;
        if (properties->UseLookupData() && FLookupData && GetScrollLookupDataList(TcxEditScrollCause::escKeyboard) &&
            !FLookupData->IsEmpty()) {
          // The click, the check of the posted value and the changes heard
          // as the lock ends may free this editor.
          ui::TControlWatch watch(this);
          TcxChangeEventsLock unlockEvents(this);
          FLookupItemsScrolling = true;
          ScopeExit scrolled([&] {
            if (watch.Alive()) FLookupItemsScrolling = false;
          });
          const Variant prevCurrentKey = FLookupData->GetCurrentKey();
          // Clicks are held while the list moves and one is sent below if the current item really
          // changed. At the last item a further Down therefore gives none.
          LockClick(true);
          {
            ScopeExit unlockClick([&] { LockClick(false); });
            const bool ctrl = Shift.contains(ui::ssCtrl);
            TcxEditLookupDataGoDirection direction = TcxEditLookupDataGoDirection::egdNext;
            switch (Key) {
              case win::VK_PRIOR:
                // Ctrl turns a page step into a jump to the end of the list in that direction.
                direction = ctrl ? TcxEditLookupDataGoDirection::egdBegin : TcxEditLookupDataGoDirection::egdPageUp;
                break;
              case win::VK_NEXT:
                direction = ctrl ? TcxEditLookupDataGoDirection::egdEnd : TcxEditLookupDataGoDirection::egdPageDown;
                break;
              case win::VK_END: direction = TcxEditLookupDataGoDirection::egdEnd; break;
              case win::VK_HOME: direction = TcxEditLookupDataGoDirection::egdBegin; break;
              case win::VK_UP: direction = TcxEditLookupDataGoDirection::egdPrev; break;
              default: direction = TcxEditLookupDataGoDirection::egdNext; break;
            }
            FLookupData->Go(direction, false);
          }
          if (!rtl::VarSameValue(prevCurrentKey, FLookupData->GetCurrentKey())) {
            Click();
            // The click handler may have freed the editor, so it is asked for first. The new value
            // is posted at once only if immediate posting is on and it passes validation.
            if (watch.Alive() && CanPostEditValue() && properties->ImmediatePost() && InternalValidateEdit(false))
              InternalPostEditValue(false);
          }
          Key = 0;
        }
        // Reached with a live key when there is no list to walk. In a single-line native edit the
        // vertical keys would just shift the caret sideways, so they go to the host.
        if (!homeEnd && Key != 0 && inner && !inner->GetMultiLine()) {
          DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
        break;
      }
      default: break;
    }
  }
  // End with nothing selected leaves the caret behind the whole text, so in editable styles there
  // is no open tail left to search with.
  if (Key == win::VK_END && SelLength() == 0 && style != esFixedList) SetFindSelection(false);
  if (Key != 0 && inner) inner->SetInternalUpdating(false);
}

void TcxCustomTextEdit::DoEditKeyPress(rtl::Char& Key) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetInternalUpdating(true);
  TcxCustomEdit::DoEditKeyPress(Key);
  // The base class used the character up. FInternalUpdating stays set, which marks it as handled.
  if (Key == 0) return;
  if (!DataBinding()->GetModified() && CanKeyPressModifyEditKey(Key) && !DoEditing()) {
    Key = 0;
    return;
  }
  FLookupDataTextChangedLocked = false;
  SetIsUserAction(true);
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  // A fixed list that shows no search selection can't shorten its search one step at a time, so
  // Backspace ends it and is dropped.
  if (style == esFixedList && !properties->FixedListSelection() && Key == kTextEditBackspace) {
    Key = 0;
    SetFindSelection(false);
  }
  const bool useLookup = properties->UseLookupData() && FLookupData;
  const Variant prevCurrentKey = useLookup ? FLookupData->GetCurrentKey() : Variant();
  const bool prevFind = FFindSelection;
  bool found = false;
  // The text completed from the list is heard as one change once it is
  // whole; its handler may free this editor.
  ui::TControlWatch watch(this);
  LockClick(true);
  {
    // Declared before the event lock, so it runs after it: the change is heard first, and the
    // click follows only if the editor survived that and the current item differs.
    ScopeExit finish([&] {
      if (!watch.Alive()) return;
      LockClick(false);
      SetIsUserAction(false);
      if (useLookup && !rtl::VarSameValue(prevCurrentKey, FLookupData->GetCurrentKey())) Click();
    });
    TcxChangeEventsLock unlockEvents(this);
    if (Key == kTextEditBackspace && useLookup && properties->CanIncrementalSearch()) {
      const String text = rtl::VarToStr(GetDisplayValue());
      // Backspace in a list text starts a search from what stands before the caret. With "Apple"
      // and the caret at 3, the last 2 units become the tail, the typed part "App" loses one
      // character and "Ap" is searched.
      if (style == esEditList && !text.empty() && !FFindSelection) {
        const int caret = CursorPos();
        SetSelection(caret, int(text.size()) - caret);
        FFindSelection = true;
      }
      if (FFindSelection) {
        String s = textEditWithoutLast(text.substr(0, size_t(std::min<int>(SelStart(), int(text.size())))));
        // FillFromList finds the item itself, so the text change it causes must not start another
        // lookup in ChangeHandler.
        FLookupDataTextChangedLocked = true;
        found = FillFromList(s);
      }
      if (style == esFixedList) Key = 0;
    } else if (Key != 0 && core::IsTextChar(Key) && useLookup) {
      if (properties->CanIncrementalSearch() && CanContinueIncrementalSearch()) {
        FLookupDataTextChangedLocked = true;
        String s = rtl::VarToStr(GetDisplayValue());
        if (SelLength() > 0) {
          // The new character replaces the selected tail: "Apple" with start 2 and "r" typed is
          // searched as "Apr".
          s = s.substr(0, size_t(std::min<int>(SelStart(), int(s.size())))) + Key;
        } else if (style != esFixedList) {
          s.insert(size_t(std::min<int>(CursorPos(), int(s.size()))), 1, Key);
        } else if (FFindSelection) {
          // The search covers the whole item with no tail left. It is extended first, and if no
          // item goes on that way, the character begins a new search.
          s += Key;
          found = FillFromList(s);
          if (!found) s = String(1, Key);
        } else {
          s = String(1, Key);
        }
        if (!found) found = FillFromList(s);
        // With no selection shown, the user can't see how far the search has got. If "Apb" finds
        // nothing, "b" alone is tried and may jump to the first item starting with it.
        if (style == esFixedList && !properties->FixedListSelection() && !found) {
          s = String(1, Key);
          found = FillFromList(s);
        }
      }
      if ((style == esEditList || style == esFixedList) && !found) {
        // In the list styles a character that leads to no item is dropped, so the text always
        // stays one from the list.
        Key = 0;
        const bool textEmpty = rtl::VarToStr(GetDisplayValue()).empty();
        // The failed search cleared the flag. Setting it again keeps the earlier typed part, so
        // the next character continues from there.
        if ((style == esEditList && !textEmpty) || (style == esFixedList && properties->FixedListSelection() && prevFind))
          SetFindSelection(true);
      }
    }
  }
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  // The completed text already contains the character; letting it through would type it a second
  // time over the tail.
  if (found) Key = 0;
  if (Key != 0 && inner) inner->SetInternalUpdating(false);
}

bool TcxCustomTextEdit::DoIsMouseWheelHandleNeeded(ui::TShiftState Shift) {
  return GetScrollLookupDataList(TcxEditScrollCause::escMouseWheel) && !HasPopupWindow() &&
         ActiveProperties()->UseLookupData() && FLookupData && !FLookupData->IsEmpty() && HandleMouseWheel(Shift);
}

bool TcxCustomTextEdit::IsMouseWheelHandleNeeded(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  return TcxCustomEdit::IsMouseWheelHandleNeeded(Shift, WheelDelta, MousePos) || DoIsMouseWheelHandleNeeded(Shift);
}

bool TcxCustomTextEdit::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  if (TcxCustomEdit::InternalMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The list must be open to wheel scrolling and no popup may be showing. Permission is asked
  // last, so a wheel turn that would do nothing does not start an edit.
  if (!DoIsMouseWheelHandleNeeded(Shift) || !DoEditing()) return false;
  const Variant prevCurrentKey = FLookupData->GetCurrentKey();
  {
    TcxChangeEventsLock unlockEvents(this);
    FLookupItemsScrolling = true;
    ScopeExit scrolled([&] { FLookupItemsScrolling = false; });
    LockClick(true);
    ScopeExit unlockClick([&] { LockClick(false); });
    // Each message moves by one item, however large the delta is: a positive one goes to the
    // previous item, any other to the next.
    FLookupData->Go(WheelDelta > 0 ? TcxEditLookupDataGoDirection::egdPrev : TcxEditLookupDataGoDirection::egdNext,
                    false);
  }
  if (!rtl::VarSameValue(prevCurrentKey, FLookupData->GetCurrentKey())) {
    Click();
    if (CanPostEditValue() && ActiveProperties()->ImmediatePost() && InternalValidateEdit(false))
      InternalPostEditValue(false);
  }
  return true;
}

// ---- registration ----------------------------------------------------------------------------------

TcxCustomEditClass TcxCustomTextEditProperties::GetContainerClass() { return cxEditClassOf<TcxTextEdit>(); }

void cxTextEditUnitStart() {
  // The properties class is the key in all of these tables: it leads to the editor class that
  // shows it and to the helper used for filters.
  GetRegisteredEditProperties()->Register(&TcxTextEditProperties::classInfo(),
                                          u"TextEdit|Represents a single line text editor");
  RegisterEditContainerClass(&TcxTextEditProperties::classInfo(), cxEditClassOf<TcxTextEdit>());
  FilterEditsController()->Register(&TcxCustomTextEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
}

void cxTextEditUnitStop() {
  // Undone in the reverse order of cxTextEditUnitStart. Both must name the same classes, so an
  // entry added there needs its counterpart here.
  FilterEditsController()->Unregister(&TcxCustomTextEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
  UnregisterEditContainerClass(&TcxTextEditProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxTextEditProperties::classInfo());
}

// ---- the published control ---------------------------------------------------------------------------

void TcxTextEdit::Published(rtl::PropTable<TcxTextEdit>& p) {
  using E = TcxTextEdit;
  // The default must match the value Initialize gives the field. A property at its default is
  // normally left out when a form is saved, so a mismatch would come back as the other value.
  p.Bool("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).Default(true);
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
  p.Str("TextHint", &E::TextHint, &E::SetTextHint);
}

}  // namespace editors
