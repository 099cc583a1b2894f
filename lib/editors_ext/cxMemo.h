#pragma once
// The memo: the multi-line text editor. Its edit value is the whole text,
// line breaks included; the typing happens in a native multi-line edit
// inside the editor. It is also the base of the rich text editor.
#include <memory>
#include <vector>

#include "lib/editors/cxInplaceEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

// The longest display text shown for a value that is not shown in full.
inline constexpr int cxMemoMaxDisplayTextLength = 250;

// Every LF CR pair becomes two CR LF breaks (the native edit breaks lines
// only at CR LF); a lone CR or LF is left as it is.
String CorrectLineBreaks(const String& S);
// S cut before its first line break among its first AMaxLength characters
// (all of them when AMaxLength is 0 or larger than S), else to that many.
void ExtractFirstLine(String& S, int AMaxLength);

class TcxCustomMemo;
class TcxCustomMemoViewInfo;

// Draws the view info's text in its font and text colour, with its line
// limit, selection and flags; nothing for an empty text.
void DrawMemo(core::TcxCanvas* ACanvas, TcxCustomMemoViewInfo* AViewInfo);

class TcxCustomMemoProperties : public editors::TcxCustomTextEditProperties {
  RTL_CLASS(TcxCustomMemoProperties, editors::TcxCustomTextEditProperties)

 public:
  explicit TcxCustomMemoProperties(rtl::TPersistent* AOwner);

  bool IsMultiLine() override { return true; }
  editors::TcxEditVertAlignment GetDefaultVertAlignment() override { return editors::TcxEditVertAlignment::taTopJustify; }
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  bool InnerEditNeedsTabs() override { return FWantTabs; }

  ui::TAlignment Alignment() { return TcxCustomTextEditProperties::Alignment()->Horz(); }
  void SetAlignment(ui::TAlignment Value) { TcxCustomTextEditProperties::Alignment()->SetHorz(Value); }
  ui::TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(ui::TScrollStyle Value);
  int VisibleLineCount() const { return FVisibleLineCount; }
  void SetVisibleLineCount(int Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The text wraps at the width: WordWrap without a horizontal scroll bar.
  bool TextWraps() const;
  // Alignment is stored only when its horizontal part is.
  bool MemoAlignmentStored() const {
    return const_cast<TcxCustomMemoProperties*>(this)->TcxCustomTextEditProperties::Alignment()->IsHorzStored();
  }

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomMemoProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  ui::TScrollStyle FScrollBars = ui::ssNone;
  int FVisibleLineCount = 0;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
  RTL_CLASS(TcxMemoProperties, TcxCustomMemoProperties)

 public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
  static void Published(rtl::PropTable<TcxMemoProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxMemoProperties(AOwner);
  }
};

// A memo value painted without a window: several rows, wrapped when the
// text wraps, drawn by DrawMemo.
class TcxCustomMemoViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void DrawText(core::TcxCanvas* ACanvas) override;
};

class TcxCustomMemoViewData : public editors::TcxCustomTextEditViewData {
  RTL_CLASS(TcxCustomMemoViewData, editors::TcxCustomTextEditViewData)

 public:
  using editors::TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  TcxCustomMemoProperties* Properties() const {
    return static_cast<TcxCustomMemoProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  // Edit-control rows, tabs expanded, wrapped at words (and inside a word
  // too long for a row) when the text wraps, in the horizontal alignment.
  unsigned GetDrawTextFlags() override;
  int GetMaxLineCount() override;
  // As the content size, but a text ending in a break counts its empty
  // last row, where the caret stands.
  TSize GetEditingContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                              const editors::TcxEditSizeProperties& AEditSizeProperties) override;

 protected:
  TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const editors::TcxEditSizeProperties& AEditSizeProperties) override;
  // Room for a horizontal scroll bar of an editor control, and at least
  // VisibleLineCount rows of "Zg".
  TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                        const editors::TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& AMinContentSize, editors::TcxCustomEditViewInfo* AViewInfo) override;
};

const rtl::EnumInfo& cxMemoAlignmentNames();
const rtl::EnumInfo& cxMemoScrollStyleNames();

// The memo's published settings, for the memo's properties and for those
// built on them.
template <class P>
void cxPublishMemoProperties(rtl::PropTable<P>& p) {
  p.Enum("Alignment", &P::Alignment, &P::SetAlignment, cxMemoAlignmentNames()).Stored(&P::MemoAlignmentStored);
  p.Object("AssignedValues", &P::AssignedValuesValue, &P::SetAssignedValuesValue);
  p.Bool("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(false);
  p.Enum("CharCase", &P::CharCase, &P::SetCharCase, editors::cxTextEditCharCaseNames())
      .Default(ui::TEditCharCase::ecNormal);
  p.Int("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
  p.Bool("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
  p.Enum("ImeMode", &P::ImeMode, &P::SetImeMode, editors::cxTextEditImeModeNames())
      .Default(editors::TImeMode::imDontCare);
  p.Str("ImeName", &P::ImeName, &P::SetImeName);
  p.Int("MaxLength", &P::MaxLengthValue, &P::SetMaxLength).Stored(&P::MaxLengthStored);
  p.Bool("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
  p.Bool("ReadOnly", &P::ReadOnlyValue, &P::SetReadOnly).Stored(&P::ReadOnlyStored);
  p.Enum("ScrollBars", &P::ScrollBars, &P::SetScrollBars, cxMemoScrollStyleNames()).Default(ui::TScrollStyle::ssNone);
  p.Enum("ValidationErrorIconAlignment", &P::ValidationErrorIconAlignment, &P::SetValidationErrorIconAlignment,
         editors::cxTextEditLeftRightNames())
      .Default(editors::TLeftRight::taLeftJustify);
  p.SetOf("ValidationOptions", &P::ValidationOptions, &P::SetValidationOptions,
          editors::cxTextEditValidationOptionNames())
      .Default(editors::TcxEditValidationOptions{editors::TcxEditValidationOption::evoRaiseException});
  p.Int("VisibleLineCount", &P::VisibleLineCount, &P::SetVisibleLineCount).Default(0);
  p.Bool("WantReturns", &P::WantReturns, &P::SetWantReturns).Default(true);
  p.Bool("WantTabs", &P::WantTabs, &P::SetWantTabs).Default(false);
  p.Bool("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(true);
  p.Event("OnChange", &P::GetOnChange, &P::SetOnChange);
  p.Event("OnEditValueChanged", &P::GetOnEditValueChanged, &P::SetOnEditValueChanged);
  p.Event("OnValidate", &P::GetOnValidate, &P::SetOnValidate);
}

// What the memo asks of its inner window beyond the text edit's questions.
class IcxInnerMemo {
 public:
  virtual ~IcxInnerMemo() = default;
  virtual TPoint GetCaretPos() = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  virtual rtl::TStrings* GetLines() = 0;
  virtual ui::TScrollStyle GetScrollBars() = 0;
  virtual void SetScrollBars(ui::TScrollStyle Value) = 0;
  virtual bool GetWantReturns() = 0;
  virtual void SetWantReturns(bool Value) = 0;
  virtual bool GetWantTabs() = 0;
  virtual void SetWantTabs(bool Value) = 0;
  virtual bool GetWordWrap() = 0;
  virtual void SetWordWrap(bool Value) = 0;
};

class TcxCustomInnerMemo;

// Lines kept in a form stream as the list "Strings", when there are any.
void cxDefineLinesProperty(rtl::TFiler* Filer, rtl::TStrings* ALines);

// The lines of the inner memo: its text broken at CR LF, CR or LF.
class TcxInnerMemoLines : public rtl::TStrings {
  RTL_CLASS(TcxInnerMemoLines, rtl::TStrings)

 public:
  explicit TcxInnerMemoLines(TcxCustomInnerMemo* AMemo) : FMemo(AMemo) {}
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const String& S) override;

 protected:
  String Get(int Index) const override;
  int GetCount() const override;
  void Put(int Index, const String& S) override;
  void SetTextStr(rtl::StringView Text) override;
  void DefineProperties(rtl::TFiler* Filer) override { cxDefineLinesProperty(Filer, this); }

 private:
  TcxCustomInnerMemo* FMemo;
};

// The native multi-line edit inside a memo. It shares the text edit's
// passing on of keys, mouse and focus to the container and adds the lines,
// scroll bars, returns and tabs.
class TcxCustomInnerMemo : public editors::TcxCustomInnerTextEdit {
  RTL_CLASS(TcxCustomInnerMemo, editors::TcxCustomInnerTextEdit)

 public:
  explicit TcxCustomInnerMemo(rtl::TComponent* AOwner);
  ~TcxCustomInnerMemo() override;

  TcxCustomMemo* MemoContainer() const;
  rtl::TStrings* Lines() const { return FLines.get(); }
  // What its helper answers as IcxInnerMemo.
  TPoint GetCaretPos();
  void SetCaretPos(const TPoint& Value);
  rtl::TStrings* GetLines() { return FLines.get(); }
  ui::TScrollStyle GetScrollBars() { return FScrollBars; }
  void SetScrollBars(ui::TScrollStyle Value);
  bool GetWantReturns() { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool GetWantTabs() { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool GetWordWrap() { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void AdjustMargins() override;
  void CreateParams(ui::TCreateParams& Params) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void WndProc(ui::TMessage& Message) override;

 private:
  friend class TcxInnerMemoLines;
  rtl::OwnedPtr<TcxInnerMemoLines> FLines;
  ui::TScrollStyle FScrollBars = ui::ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
  bool FEscapePressed = false;
  bool FTextSynchronizing = false;
};

// The inner memo's helper: the text edit's answers, and IcxInnerMemo
// passed on to the inner memo it serves.
class TcxCustomInnerMemoHelper : public editors::TcxCustomInnerTextEditHelper, public IcxInnerMemo {
  RTL_CLASS(TcxCustomInnerMemoHelper, editors::TcxCustomInnerTextEditHelper)

 public:
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AEdit);
  TcxCustomInnerMemo* Edit() const { return FMemo; }

  // ---- IcxInnerMemo
  TPoint GetCaretPos() override { return FMemo->GetCaretPos(); }
  void SetCaretPos(const TPoint& Value) override { FMemo->SetCaretPos(Value); }
  rtl::TStrings* GetLines() override { return FMemo->GetLines(); }
  ui::TScrollStyle GetScrollBars() override { return FMemo->GetScrollBars(); }
  void SetScrollBars(ui::TScrollStyle Value) override { FMemo->SetScrollBars(Value); }
  bool GetWantReturns() override { return FMemo->GetWantReturns(); }
  void SetWantReturns(bool Value) override { FMemo->SetWantReturns(Value); }
  bool GetWantTabs() override { return FMemo->GetWantTabs(); }
  void SetWantTabs(bool Value) override { FMemo->SetWantTabs(Value); }
  bool GetWordWrap() override { return FMemo->GetWordWrap(); }
  void SetWordWrap(bool Value) override { FMemo->SetWordWrap(Value); }

 private:
  TcxCustomInnerMemo* FMemo;
};

// The corner between a container's two library scroll bars, filled in its
// inner window's frame where the native bars meet.
void cxMemoFillSizeGrip(ui::TWinControl* AInner, lookandfeel::TcxContainer* AContainer);

// SetMemoCaretPos: the caret at a column (x) of a line (y) of an edit.
void SetMemoCaretPos(ui::TWinControl* AEdit, const TPoint& APosition);

class TcxCustomMemo : public editors::TcxCustomTextEdit {
  RTL_CLASS(TcxCustomMemo, editors::TcxCustomTextEdit)
  friend class TcxCustomInnerMemo;

 public:
  using editors::TcxCustomTextEdit::TcxCustomTextEdit;

  TcxCustomMemoProperties* ActiveProperties() {
    return static_cast<TcxCustomMemoProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomMemoProperties* Properties() const {
    return static_cast<TcxCustomMemoProperties*>(editors::TcxCustomEdit::Properties());
  }
  IcxInnerMemo* InnerMemo();
  virtual rtl::TStrings* Lines();
  void SetLines(rtl::TStrings* Value) { Lines()->Assign(Value); }

  void SetSelText(const String& Value) override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  bool TabsNeeded() override;
  // Only a standalone memo with VisibleLineCount sizes itself.
  bool CanAutoSize() override;
  // Enter modifies with WantReturns or Ctrl; Tab with WantTabs or as a
  // typed character.
  virtual bool CanMemoKeyModifyEdit(rtl::Word Key, ui::TShiftState Shift, bool AIsKeyPress);
  // Every key but Enter: the Enter that started editing in a cell is not
  // typed into the text.
  bool SendActivationKey(rtl::Char Key) override { return Key != 13; }
  // The library's scroll bars move the native window's text: the position
  // is set, then the window scrolls by the code.
  void Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomMemoProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomMemoProperties::classInfo(); }
  editors::TcxInnerEditClass GetInnerEditClass() override;
  void Initialize() override;
  // The inner window fills the view's client rectangle.
  void AdjustInnerEditPosition() override;
  void AdjustInnerEdit() override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // Lines read from a form become the edit value.
  void ReadState(rtl::TReader* Reader) override;
  // The native window's bars are shown as the library's own.
  bool NeedsInnerScrollBars() override { return true; }
  bool CanScrollLineWithoutScrollBars(lookandfeel::TcxDirection ADirection) override {
    return ADirection == lookandfeel::TcxDirection::dirUp || ADirection == lookandfeel::TcxDirection::dirDown;
  }
  // The window's scroll notifications update the library's bars.
  void WndProc(ui::TMessage& Message) override;
  // After a selection edit made by the program: the value follows and
  // Modified stays clear, unless the user made the edit.
  void ResynchronizeAfterSelectionEdit();

  bool FInternalAction = false;
  bool FUserEdit = false;
};

class TcxMemo : public TcxCustomMemo {
  RTL_CLASS(TcxMemo, TcxCustomMemo)

 public:
  using TcxCustomMemo::TcxCustomMemo;
  static void Published(rtl::PropTable<TcxMemo>& p);
  TcxMemoProperties* Properties() const { return static_cast<TcxMemoProperties*>(TcxCustomMemo::Properties()); }
  TcxMemoProperties* ActiveProperties() {
    return static_cast<TcxMemoProperties*>(TcxCustomMemo::ActiveProperties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxMemoProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxMemoProperties::classInfo(); }
};

// The filter row's operators a memo offers: texts are matched, not compared.
enum class TcxFilterMemoOperator { fcoLike, fcoNotLike, fcoBlanks, fcoNonBlanks };

class TcxFilterMemoHelper {
 public:
  static std::vector<TcxFilterMemoOperator> GetSupportedFilterOperators() {
    return {TcxFilterMemoOperator::fcoLike, TcxFilterMemoOperator::fcoNotLike, TcxFilterMemoOperator::fcoBlanks,
            TcxFilterMemoOperator::fcoNonBlanks};
  }
};

// ---- the auto-height in-place memo ------------------------------------------------------------

// How a grid grows for an auto-height editor: not at all, the editor only,
// or the row.
enum class TcxInplaceEditAutoHeight { eahNone, eahEditor, eahRow };

class TcxAutoHeightInplaceEdit;

class TcxAutoHeightInplaceEditProperties : public TcxMemoProperties {
  RTL_CLASS(TcxAutoHeightInplaceEditProperties, TcxMemoProperties)

 public:
  using TcxMemoProperties::TcxMemoProperties;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxAutoHeightInplaceEditProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;
};

class TcxAutoHeightInplaceEditInnerMemo : public TcxCustomInnerMemo {
  RTL_CLASS(TcxAutoHeightInplaceEditInnerMemo, TcxCustomInnerMemo)

 public:
  explicit TcxAutoHeightInplaceEditInnerMemo(rtl::TComponent* AOwner) : TcxCustomInnerMemo(AOwner) {
    SetDoubleBuffered(true);
  }
};

class TcxAutoHeightInplaceEditViewData : public TcxCustomMemoViewData {
  RTL_CLASS(TcxAutoHeightInplaceEditViewData, TcxCustomMemoViewData)

 public:
  using TcxCustomMemoViewData::TcxCustomMemoViewData;
  // An editor that grows itself has no inner margins.
  TRect GetClientExtent(core::TcxCanvas* ACanvas, editors::TcxCustomEditViewInfo* AViewInfo) override;
};

class TcxAutoHeightInplaceEditViewInfo : public TcxCustomMemoViewInfo {
 public:
  using TcxCustomMemoViewInfo::TcxCustomMemoViewInfo;
  // The controller's focus rectangle, where it meets the editor.
  virtual void DrawParentFocusRect(core::TcxCanvas* ACanvas);
  // Its frame is drawn before the ground.
  ui::TColor PlainBackgroundColor() override { return ui::clNone; }

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

// The multi-line editor a grid puts over a cell whose height follows its
// text: it measures the text as it changes and tells the editing
// controller, which resizes the editor or the row.
class TcxAutoHeightInplaceEdit : public TcxMemo {
  RTL_CLASS(TcxAutoHeightInplaceEdit, TcxMemo)

 public:
  explicit TcxAutoHeightInplaceEdit(editors::TcxCustomEditingController* AEditingController);

  TcxAutoHeightInplaceEditProperties* Properties() const {
    return static_cast<TcxAutoHeightInplaceEditProperties*>(TcxMemo::Properties());
  }
  TcxInplaceEditAutoHeight AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(TcxInplaceEditAutoHeight Value) { FAutoHeight = Value; }
  ui::TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(ui::TColor Value) { FBorderColor = Value; }
  core::TcxBorders Borders() const { return FBorders; }
  void SetBorders(core::TcxBorders Value) { FBorders = Value; }
  int CalculatedHeight() const { return FCalculatedHeight; }
  editors::TcxCustomEditingController* EditingController() const { return FEditingController; }
  // 4 for an editor that grows itself, else 2.
  int GetExtraEditHeight() const { return FAutoHeight == TcxInplaceEditAutoHeight::eahEditor ? 4 : 2; }
  // The height the text needs at the inner window's width.
  void CalculateHeight();

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxAutoHeightInplaceEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxAutoHeightInplaceEditProperties::classInfo(); }
  editors::TcxInnerEditClass GetInnerEditClass() override;
  void WndProc(ui::TMessage& Message) override;

 private:
  TcxInplaceEditAutoHeight FAutoHeight = TcxInplaceEditAutoHeight::eahNone;
  ui::TColor FBorderColor = ui::clNone;
  core::TcxBorders FBorders = core::cxBordersAll;
  int FCalculatedHeight = 0;
  editors::TcxCustomEditingController* FEditingController;
  int FPrevHeight = 0;
};

class TcxEditRepositoryMemoItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryMemoItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryMemoItem>& p) {
    p.Object("Properties", &TcxEditRepositoryMemoItem::Properties, &TcxEditRepositoryMemoItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxMemoProperties* Properties() const {
    return static_cast<TcxMemoProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxMemoProperties>(this); }
};

// Registers the memo kind ("Memo|...") and its container; takes them back.
void cxMemoUnitStart();
void cxMemoUnitStop();

}  // namespace editors_ext
