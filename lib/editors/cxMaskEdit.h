#pragma once
// The masked editor: the single-line text editor with an input mask. Every
// caret key, typed character, deletion and paste goes through a mode object
// of the mask's kind: a picture mask is edited in overwrite mode position by
// position, a regular expression keeps an automaton positioned after the
// text left of the caret so that each key is accepted or refused at once.
#include <memory>

#include "lib/editors/cxEditError.h"
#include "lib/editors/cxRegExpr.h"
#include "lib/editors/cxStandardMask.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/owned.h"

namespace editors {

enum class TcxEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };
using TcxEditMask = String;

const rtl::EnumInfo& cxMaskEditKindNames();

class EcxMaskEditError : public EcxEditError {
 public:
  using EcxEditError::EcxEditError;
  const char* ClassName() const override { return "EcxMaskEditError"; }
};

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;
class TcxMaskEditCustomMode;

// Makes a mode for an editor, or (no editor) for the properties alone.
using TcxMaskEditModeClass = std::unique_ptr<TcxMaskEditCustomMode> (*)(TcxCustomMaskEdit* AEdit,
                                                                         TcxCustomMaskEditProperties* AProperties);

// ---- modes ------------------------------------------------------------------------------------

// Each Press* answers true when the editor's ordinary handling of the key
// is to go on, false when the mode consumed it.
class TcxMaskEditCustomMode {
 public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
  TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;

  virtual TcxEditMaskKind GetMaskKind() { return TcxEditMaskKind::emkStandard; }
  virtual bool ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) { return false; }
  virtual void AfterPasteFromClipboard() = 0;
  virtual void Compile(const String& AMask) = 0;
  virtual String GetEmptyString() = 0;
  virtual String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) = 0;
  virtual void GotoEnd() = 0;
  virtual bool IsCursorBegin() = 0;
  virtual bool IsCursorEnd() = 0;
  virtual bool IsFullValidText(const String& AText) = 0;
  virtual void LMouseDown() = 0;
  virtual void PrePasteFromClipboard() = 0;
  virtual bool PressBackSpace() = 0;
  virtual bool PressDelete() = 0;
  virtual bool PressEnd() = 0;
  virtual bool PressHome() = 0;
  virtual bool PressLeft() = 0;
  virtual bool PressRight() = 0;
  virtual bool PressSymbol(Char& AChar) = 0;
  virtual void SetText(const String& AText) = 0;
  virtual void SynchronizeEditValue();
  virtual void UpdateEditValue() = 0;
  virtual String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) = 0;

  void BeepOnError();
  TcxCustomMaskEditProperties* GetProperties();
  bool HasEdit();
  TcxCustomMaskEdit* Edit() const { return FEdit; }
  const String& EditMask() const { return FEditMask; }
  TcxMaskEditModeClass ModeClass() const { return FModeClass; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value) { FCharCase = Value; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value) { FEchoMode = Value; }
  // The last ProcessSelText refused the text (it beeped; nothing changes).
  bool SelTextRefused() const { return FSelTextRefused; }
  int ClipboardTextLength() const { return FClipboardTextLength; }
  void SetClipboardTextLength(int Value) { FClipboardTextLength = Value; }

 protected:
  friend std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxMaskEditModeClass, TcxCustomMaskEdit*,
                                                                     TcxCustomMaskEditProperties*);
  // The editor's text, caret and selection, and its window exists.
  bool EditReady();
  String Text();
  int SelStart();
  int SelLength();
  void SetSelection(int AStart, int ALength);
  // Writes the editor's text as the user's change, keeping change events
  // to one.
  void SetEditText(const String& AText);
  // A character outside the basic plane comes as its two halves, one key
  // message each: the first is held until the second comes, and the two
  // give the character. False while a half is held, and for a second half
  // without a first (it beeps).
  bool TakeTypedChar(Char AChar, String& ACharacter);
  void DropHeldHalf() { FPendingHigh = 0; }

  TcxCustomMaskEdit* FEdit;
  TcxCustomMaskEditProperties* FProperties;
  int FClipboardTextLength = 0;
  bool FSelTextRefused = false;
  bool FNeedUpdateEditValue = false;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  TcxEditEchoMode FEchoMode = TcxEditEchoMode::eemNormal;
  String FEditMask;
  TcxMaskEditModeClass FModeClass = nullptr;
  // The first half of a character typed as two key messages.
  Char FPendingHigh = 0;
};

std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxMaskEditModeClass AClass, TcxCustomMaskEdit* AEdit,
                                                            TcxCustomMaskEditProperties* AProperties);

// Picture masks, edited in overwrite mode: the caret selects the one
// character under it and literal positions are stepped over.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
 public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;
  static std::unique_ptr<TcxMaskEditCustomMode> New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);

  bool ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) override;
  void AfterPasteFromClipboard() override;
  void Compile(const String& AMask) override;
  String GetEmptyString() override { return FMask.EmptyString(); }
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override {}
  bool IsCursorBegin() override;
  bool IsCursorEnd() override;
  bool IsFullValidText(const String& AText) override;
  void LMouseDown() override;
  void PrePasteFromClipboard() override;
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& AChar) override;
  void SetText(const String& AText) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override;
  String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  virtual char32_t GetBlank(int APos) { return FMask.Blank(); }

  TcxStandardMask* Mask() { return &FMask; }

 private:
  bool IsLiteralPos(int APos) const;
  // Puts the blank into every fill position of [AStart, AStart + ALength)
  // that has one (GetBlank not 0).
  TcxMaskChars Blanked(const TcxMaskChars& AText, int AStart, int ALength);
  // The caret and the selection's length in positions; a selection.
  int CaretPos();
  int SelPosLength();
  void SelectPos(int APos, int ALength);
  void SelectOneAt(int APos);
  bool PressChar(char32_t AChar);

  TcxStandardMask FMask;
};

// Regular-expression masks: the automaton has consumed the text left of the
// caret (the head); the text right of it (the tail) must still follow.
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
 public:
  TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  static std::unique_ptr<TcxMaskEditCustomMode> New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);

  TcxEditMaskKind GetMaskKind() override { return TcxEditMaskKind::emkRegExpr; }
  bool ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) override;
  void AfterPasteFromClipboard() override {}
  void Compile(const String& AMask) override;
  String GetEmptyString() override { return {}; }
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override;
  bool IsCursorBegin() override { return SelStart() == 0; }
  bool IsCursorEnd() override { return SelStart() == int(Text().size()); }
  bool IsFullValidText(const String& AText) override;
  void LMouseDown() override { FMouseAction = true; }
  void PrePasteFromClipboard() override {}
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& AChar) override;
  void SetText(const String& AText) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override {}
  String GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override { return AText; }

  virtual bool NeedReset();
  virtual void CursorCorrection();
  virtual void DeleteSelection();
  virtual void RestoreSelection();

  TcxRegExpr* RegExpr() { return &FRegExpr; }
  const String& Head() const { return FHead; }
  const String& Tail() const { return FTail; }
  // Compiles ARegExpr from this mode's pattern; false when this mode has
  // none compiled.
  bool CompileRegExpr(TcxRegExpr* ARegExpr);
  void SetCaseInsensitive(bool Value) { FRegExpr.SetCaseInsensitive(Value); }

 protected:
  void Reset(const String& AText);
  bool NextTail();
  void ClearTail();
  // Steps the expression back once per character of AText (from its end).
  void PrevCount(int ACount);
  bool IsCompiled() const { return FRegExpr.IsCompiled(); }
  // The expression validity checks run on, compiled once per mask.
  TcxRegExpr* CheckExpr();
  // Whether the mode types the forced characters that must come next (a
  // paste then feeds them too).
  virtual bool FeedsForcedCharacters() const { return false; }

  TcxRegExpr FRegExpr;
  rtl::OwnedPtr<TcxRegExpr> FCheckExpr;
  String FHead;
  String FTail;
  String FSelect;
  bool FBeginCursor = false;
  bool FMouseAction = false;
};

// Regular expressions with auto-completion: the fixed characters that must
// follow are typed at once and go together with the character before them.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
 public:
  TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  static std::unique_ptr<TcxMaskEditCustomMode> New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);

  TcxEditMaskKind GetMaskKind() override { return TcxEditMaskKind::emkRegExprEx; }
  void Compile(const String& AMask) override;
  String GetEmptyString() override;
  String GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals = true) override;
  void GotoEnd() override;
  bool IsFullValidText(const String& AText) override;
  void PrePasteFromClipboard() override { CursorCorrection(); }
  bool PressBackSpace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressSymbol(Char& AChar) override;
  void SetText(const String& AText) override;
  void UpdateEditValue() override;
  void CursorCorrection() override;
  void DeleteSelection() override;
  void RestoreSelection() override;

  void Clear() {
    FUpdate.clear();
    FDeleteNumber = 0;
  }

 private:
  bool FeedsForcedCharacters() const override { return true; }
  // Types the forced characters that follow the tail at its end.
  void UpdateTail();
  // The tail still follows: complete it; else cut it.
  void CheckTail();
  // Takes the forced characters that must come next (the expression steps
  // over them).
  String AutoComplete();
  // Steps back over the last typed character and its forced followers;
  // answers how many characters left the head.
  int UnitBack();
  void Refeed(const String& AText);
  // A selection from position 0 over the forced prefix starts after it;
  // false when nothing but the prefix was selected.
  bool MoveSelectionPastPrefix();
  // A selection's end moved past the forced characters that follow it, so
  // that it takes whole units.
  void ExtendSelectionToUnits();

  String FUpdate;
  int FDeleteNumber = 0;
  // The forced characters an empty entry starts with.
  String FPrefix;
};

// ---- properties ------------------------------------------------------------------------------

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  RTL_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)

 public:
  explicit TcxCustomMaskEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomMaskEditProperties() override;

  static bool EmptyMask(const String& AMask);
  TcxCustomEditClass GetContainerClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool UseLookupData() override { return !IsMasked(); }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override;
  void MaxLengthChanged() override;
  void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IcxEditValidationClient* AEdit) override;
  void SetCharCase(TEditCharCase Value) override;
  virtual TcxMaskEditModeClass GetModeClass(TcxEditMaskKind AMaskKind);
  // A mode without editor compiled with the effective mask; none unmasked.
  std::unique_ptr<TcxMaskEditCustomMode> CreateMode();

  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  String EditMask() { return GetEditMask(); }
  void SetEditMask(const String& Value);
  String GetEditMask();
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  bool IsMasked();
  String GetEmptyString() const { return FEmptyString; }

 protected:
  friend class TcxCustomMaskEdit;
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  void DoChanged() override;
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomMaskEditProperties(AOwner);
  }

 private:
  bool FAlwaysShowBlanksAndLiterals = false;
  bool FCaseInsensitive = true;
  String FEditMask;
  String FEmptyString;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = TcxEditMaskKind::emkStandard;
  bool FMaxLengthSetting = false;
  rtl::OwnedPtr<TcxMaskEditCustomMode> FTempMode;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  RTL_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)

 public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
  static void Published(rtl::PropTable<TcxMaskEditProperties>& p);
  bool ShowsTextAsIs() override;
  String EditMaskValue() const { return const_cast<TcxMaskEditProperties*>(this)->EditMask(); }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new TcxMaskEditProperties(AOwner); }
};

// ---- the control ----------------------------------------------------------------------------

class TcxCustomMaskEdit : public TcxCustomTextEdit {
  RTL_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
  friend class TcxMaskEditCustomMode;
  friend class TcxMaskEditStandardMode;
  friend class TcxMaskEditRegExprMode;
  friend class TcxMaskEditRegExprExMode;

 public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  ~TcxCustomMaskEdit() override;

  TcxCustomMaskEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomMaskEditProperties* Properties() const {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  bool IsTextInputMode() override;
  void SetSelText(const String& Value) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  bool CanChangeSelText(const String& AValue, String& ANewText, int& ANewSelStart) override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void SynchronizeDisplayValue() override;
  void PropertiesChanged(TcxCustomEditProperties* AProperties) override;
  void ChangeHandler(rtl::TObject* Sender) override;
  // Held through the inner window's own redraw switch.
  void LockInnerEditRepainting() override;
  void UnlockInnerEditRepainting() override;
  // The text in value form while masked.
  const String& ValueText() const { return FText; }

  virtual bool CanSynchronizeModeText() { return true; }
  // A descendant may veto a character or replace it by #0 (error beep).
  virtual bool IsCharValidForPos(Char& AChar, int APos) { return true; }
  virtual void UpdateTextFormatting();

 protected:
  TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomMaskEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomMaskEditProperties::classInfo(); }
  void Initialize() override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void DoEnter() override;
  void SelChange(rtl::TObject* Sender) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  bool InternalSetText(const String& Value) override;
  String InternalGetText() override;
  void UndoPerformed() override;
  void Loaded() override;

  // Sends a key to the editor's own window, which handles it as typed.
  void SendMyKeyDown(rtl::Word Key, ui::TShiftState Shift = {});
  void SendMyKeyPress(Char Key);
  String InternalGetEmptyString();
  // The inner edit's text.
  String InnerText();
  bool IsMaskedNow() { return ActiveProperties()->IsMasked(); }

  rtl::OwnedPtr<TcxMaskEditCustomMode> FMode;
  bool FMyMessage = false;
  bool FShiftOn = false;
  bool FInternalTextSelection = false;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  RTL_CLASS(TcxMaskEdit, TcxCustomMaskEdit)

 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  TcxMaskEditProperties* Properties() const {
    return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxMaskEditProperties* ActiveProperties() {
    return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxMaskEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  bool SupportsSpelling() override { return IsTextInputMode(); }
  static void Published(rtl::PropTable<TcxMaskEdit>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxMaskEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxMaskEditProperties::classInfo(); }
};

// A repository's shared mask settings.
class TcxEditRepositoryMaskItem : public TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryMaskItem>& p) {
    p.Object("Properties", &TcxEditRepositoryMaskItem::Properties, &TcxEditRepositoryMaskItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxMaskEditProperties* Properties() const {
    return static_cast<TcxMaskEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxMaskEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxMaskEditProperties>(this); }
};

void cxMaskEditUnitStart();
void cxMaskEditUnitStop();

}  // namespace editors
