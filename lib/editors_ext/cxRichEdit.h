#pragma once
// The rich text editor: the memo with a rich edit window as its editing
// surface. Its edit value is the document as RTF (plain text in plain-text
// and memo modes), produced only when asked for; its lines are the
// window's paragraphs, and documents go in and out as streams.
#include <array>
#include <memory>

#include "lib/editors_ext/cxMemo.h"
#include "platform/richedit/comctrls.h"
#include "platform/richedit/richedit.h"
#include "platform/richedit/richole.h"
#include "platform/rtl/set.h"
#include "platform/rtl/streams.h"
#include "platform/ui/menus.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

enum class TcxRichEditClass { recRichEdit10, recRichEdit20, recRichEdit41 };
enum class TcxRichEditStreamMode { resmSelection, resmPlainRtf, resmRtfNoObjs, resmUnicode, resmTextIzed };
using TcxRichEditStreamModes = rtl::Set<TcxRichEditStreamMode, 5>;

inline constexpr TcxRichEditClass cxMinVersionRichEditClass = TcxRichEditClass::recRichEdit20;
inline constexpr TcxRichEditClass cxMaxVersionRichEditClass = TcxRichEditClass::recRichEdit41;
inline constexpr std::array<const char16_t*, 3> cxRichEditClassNames = {u"RICHEDIT", u"RICHEDIT20W", u"RICHEDIT50W"};
inline constexpr std::array<int, 3> cxRichEditVersions = {100, 200, 410};
inline constexpr std::array<const char16_t*, 3> cxRichEditDLLNames = {u"Riched32.dll", u"Riched20.dll",
                                                                      u"Msftedit.dll"};

using TcxRichEditURLClickEvent = rtl::Method<void(rtl::TObject* Sender, const String& URLText, ui::TMouseButton Button)>;
using TcxRichEditURLMoveEvent = rtl::Method<void(rtl::TObject* Sender, const String& URLText)>;
using TcxRichEditQueryInsertObjectEvent =
    rtl::Method<void(rtl::TObject* Sender, bool& AAllowInsertObject, const richedit::CLSID& ACLSID)>;

// Pixels and twips at the screen's vertical resolution.
int dxPixelsToTwips(int AValue);
int cxPixelsToTwips(int AValue);
int TwipsToPixels(int AValue);

// The clipboard formats registered when the unit starts, in this order
// ("Object Descriptor", "Embedded Object", "Link Source", "Rich Text
// Format", "RichEdit Text and Objects"); 0 while the unit is stopped.
extern unsigned CFObjectDescriptor;
extern unsigned CFEmbeddedObject;
extern unsigned CFLinkSource;
extern unsigned CFRtf;
extern unsigned CFRETextObj;

// True exactly when S starts with "{\rtf".
bool dxIsRichText(const String& S);
// Copies ASource to ADest writing every CR LF, lone CR and lone LF as one
// CR (ASingleCharBreak) or as CR LF; the count written.
int AdjustRichLineBreaks(rtl::Char* ADest, const rtl::Char* ASource, bool ASingleCharBreak);
String AdjustRichLineBreaks(const String& ASource, bool ASingleCharBreak);

class TcxCustomRichEdit;
class TcxRichInnerEdit;

class TcxCustomRichEditProperties : public TcxCustomMemoProperties {
  RTL_CLASS(TcxCustomRichEditProperties, TcxCustomMemoProperties)

 public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;

  bool CanValidate() override { return false; }
  bool IsResetEditClass() override { return false; }
  bool UseLookupData() override { return false; }
  data::TcxDataEditValueSource GetEditValueSource(bool) override { return data::TcxDataEditValueSource::evsValue; }
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

  bool AdvancedTypography() const { return FAdvancedTypography; }
  void SetAdvancedTypography(bool Value);
  bool AllowObjects() const { return FAllowObjects; }
  void SetAllowObjects(bool Value);
  bool AutoURLDetect() const { return FAutoURLDetect; }
  void SetAutoURLDetect(bool Value);
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool Value);
  bool MemoMode() const { return FMemoMode; }
  void SetMemoMode(bool Value);
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value);
  bool PlainTextChanged() const { return FPlainTextChanged; }
  TcxRichEditClass RichEditClass() const { return FRichEditClass; }
  // Only the classes from RICHEDIT20W up; an older one is refused.
  void SetRichEditClass(TcxRichEditClass Value);
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool Value);
  TcxRichEditStreamModes StreamModes() const { return FStreamModes; }
  void SetStreamModes(TcxRichEditStreamModes Value);
  double ZoomFactor() const { return FZoomFactor; }
  // Only strictly between 1/64 and 64.
  void SetZoomFactor(double Value);
  bool ZoomFactorStored() const { return FZoomFactor != 1.0; }

  rtl::TNotifyEvent OnSelectionChange;
  ui::TRichEditProtectChange OnProtectChange;
  ui::TRichEditResizeEvent OnResizeRequest;
  ui::TRichEditSaveClipboard OnSaveClipboard;
  TcxRichEditURLClickEvent OnURLClick;
  TcxRichEditURLMoveEvent OnURLMove;
  const TcxRichEditQueryInsertObjectEvent& OnQueryInsertObject() const { return FOnQueryInsertObject; }
  // Always announced as a change.
  void SetOnQueryInsertObject(const TcxRichEditQueryInsertObjectEvent& Value);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomRichEditProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  bool FAdvancedTypography = true;
  bool FAllowObjects = false;
  bool FAutoURLDetect = false;
  bool FHideScrollBars = true;
  bool FMemoMode = false;
  bool FPlainText = false;
  bool FPlainTextChanged = false;
  TcxRichEditClass FRichEditClass = TcxRichEditClass::recRichEdit41;
  bool FSelectionBar = false;
  TcxRichEditStreamModes FStreamModes;
  double FZoomFactor = 1.0;
  TcxRichEditQueryInsertObjectEvent FOnQueryInsertObject;
};

class TcxRichEditProperties : public TcxCustomRichEditProperties {
  RTL_CLASS(TcxRichEditProperties, TcxCustomRichEditProperties)

 public:
  using TcxCustomRichEditProperties::TcxCustomRichEditProperties;
  static void Published(rtl::PropTable<TcxRichEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxRichEditProperties(AOwner);
  }
};

enum class TcxRichEditStreamOperation { esoLoadFrom, esoSaveTo };

// The lines of the rich text editor: the window's paragraphs, and the way
// documents go in and out of it as streams.
class TcxRichEditStrings : public rtl::TStrings {
  RTL_CLASS(TcxRichEditStrings, rtl::TStrings)

 public:
  explicit TcxRichEditStrings(TcxRichInnerEdit* ARichEdit);
  ~TcxRichEditStrings() override;

  void AddStrings(const rtl::TStrings& AStrings) override;
  void Clear() override;
  void Delete(int Index) override;
  // Outside 0..Count nothing happens.
  void Insert(int Index, const String& S) override;
  void LoadFromStream(rtl::TStream& Stream, rtl::TEncoding* Encoding = nullptr) override;
  void SaveToStream(rtl::TStream& Stream, rtl::TEncoding* Encoding = nullptr) const override;
  void LoadFromFile(const String& FileName, rtl::TEncoding* Encoding = nullptr);
  void SaveToFile(const String& FileName, rtl::TEncoding* Encoding = nullptr);
  // Chooses the converter by the file's extension ("txt" when unknown).
  void InitConverter(const String& FileName);

  bool IsModification() const { return FIsModification; }
  unsigned TextType() const { return FTextType; }
  // The stream format flags of an operation.
  unsigned CalcStreamTextType(TcxRichEditStreamOperation AOperation, bool ACustom,
                              TcxRichEditStreamModes ACustomModes) const;
  // A save with stream modes of the caller's.
  void SaveToStreamWithModes(rtl::TStream& Stream, TcxRichEditStreamModes AModes, const String& AFailure) const;

 protected:
  String Get(int Index) const override;
  int GetCount() const override;
  void Put(int Index, const String& S) override;
  void SetTextStr(rtl::StringView Text) override;
  void SetUpdateState(bool Updating) override;
  void DefineProperties(rtl::TFiler* Filer) override { cxDefineLinesProperty(Filer, this); }

 private:
  win::LRESULT Send(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) const;
  String LineBreakString() const;
  ui::TConversion* FConverter = nullptr;
  bool FIsModification = false;
  TcxRichInnerEdit* FRichEdit;
  unsigned FTextType = richedit::SF_TEXT;
};

class TcxRichInnerEditHelper;

// What the rich edit window asks its editor about objects, drops and the
// context menu. Without AllowObjects it answers "not implemented" to all
// but help, clipboard data and the menu; with it, objects still never come
// (no storage and no in-place frame are provided).
class TcxRichEditOleCallback : public core::TcxIUnknownObject, public richedit::IRichEditOleCallback {
  RTL_CLASS(TcxRichEditOleCallback, core::TcxIUnknownObject)

 public:
  explicit TcxRichEditOleCallback(TcxRichInnerEdit* AOwner) : FEdit(AOwner) {}

  richedit::HRESULT GetNewStorage(richedit::IStorage** lplpstg) override;
  richedit::HRESULT GetInPlaceContext(richedit::IOleInPlaceFrame** lplpFrame, richedit::IOleInPlaceUIWindow** lplpDoc,
                                      richedit::OLEINPLACEFRAMEINFO* lpFrameInfo) override;
  richedit::HRESULT ShowContainerUI(win::BOOL fShow) override;
  richedit::HRESULT QueryInsertObject(const richedit::CLSID* lpclsid, richedit::IStorage* lpstg,
                                      win::LONG cp) override;
  richedit::HRESULT DeleteObject(richedit::IOleObject* lpoleobj) override;
  richedit::HRESULT QueryAcceptData(richedit::IDataObject* lpdataobj, win::UINT* lpcfFormat, win::DWORD reco,
                                    win::BOOL fReally, void* hMetaPict) override;
  richedit::HRESULT ContextSensitiveHelp(win::BOOL) override { return richedit::E_NOTIMPL; }
  richedit::HRESULT GetClipboardData(richedit::CHARRANGE* lpchrg, win::DWORD reco,
                                     richedit::IDataObject** lplpdataobj) override;
  // Ctrl+Shift links, Ctrl copies, else the text moves; narrowed to that
  // effect only when it is offered.
  richedit::HRESULT GetDragDropEffect(win::BOOL fDrag, win::DWORD grfKeyState, win::DWORD* pdwEffect) override;
  // Posts WM_CONTEXTMENU to the editor, whose own menu then shows.
  richedit::HRESULT GetContextMenu(win::WORD seltype, richedit::IOleObject* lpoleobj, richedit::CHARRANGE* lpchrg,
                                   win::HMENU* lphmenu) override;

 private:
  bool AllowObjects() const;
  TcxRichInnerEdit* FEdit;
};

// The rich edit window inside the editor.
class TcxRichInnerEdit : public ui::TRichEdit, public lookandfeel::IcxContainerInnerControl {
  RTL_CLASS(TcxRichInnerEdit, ui::TRichEdit)
  friend class TcxRichInnerEditHelper;
  friend class TcxRichEditStrings;
  friend class TcxCustomRichEdit;

 public:
  explicit TcxRichInnerEdit(rtl::TComponent* AOwner);
  ~TcxRichInnerEdit() override;

  TcxCustomRichEdit* Container() const;
  TcxRichInnerEditHelper* Helper() const { return FHelper.get(); }
  TcxRichEditStrings* RichLines() const { return FRichLines.get(); }
  int RichVersion() const { return FRichVersion; }
  TcxRichEditClass RichEditClass() const { return FRichEditClass; }
  void SetRichEditClass(TcxRichEditClass Value);
  bool MemoMode() const { return FMemoMode; }
  void SetMemoMode(bool Value);
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool Value);
  bool AdvancedTypography() const { return FAdvancedTypography; }
  void SetAdvancedTypography(bool Value);
  bool AutoURLDetect() const { return FAutoURLDetect; }
  void SetAutoURLDetect(bool Value);
  bool AllowObjects() const { return FAllowObjects; }
  void SetAllowObjects(bool Value);
  TcxRichEditStreamModes StreamModes() const { return FStreamModes; }
  void SetStreamModes(TcxRichEditStreamModes Value) { FStreamModes = Value; }
  double ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(double Value);
  bool EditValueLocked() const { return FEditValueLockCount > 0; }
  TcxRichEditOleCallback* RichEditOleCallback() const { return FRichEditOleCallback.get(); }
  TcxRichEditQueryInsertObjectEvent OnQueryInsertObject;
  // Asks OnQueryInsertObject, which may refuse the object.
  void BeforeInsertObject(bool& AAllowInsertObject, const richedit::CLSID& ACLSID);
  bool CanRedo();
  void Redo();
  bool CanFocus() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // ---- IcxContainerInnerControl
  ui::TWinControl* GetControl() override { return this; }
  lookandfeel::TcxContainer* GetControlContainer() override;

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  // Loads a rich edit library and picks the newest class up to
  // RichEditClass that is registered (never below RICHEDIT20W).
  virtual void RichCreateParams(ui::TCreateParams& Params);
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(ui::TMessage& Message) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;

 private:
  void InternalSetMemoMode(bool AForce);
  void StoreEditValue();
  void RestoreEditValue();
  // A link under the mouse: moves tell the editor, a press and release of
  // one button on the same link is a click.
  void URLNotification(const richedit::ENLINK& ALink);
  String TextRange(const richedit::CHARRANGE& ARange);

  rtl::OwnedPtr<TcxRichInnerEditHelper> FHelper;
  rtl::OwnedPtr<TcxRichEditStrings> FRichLines;
  // Created with the window object, freed after the window is gone.
  rtl::OwnedPtr<TcxRichEditOleCallback> FRichEditOleCallback;
  bool FAdvancedTypography = true;
  bool FAllowObjects = false;
  bool FAutoURLDetect = false;
  int FEditValueLockCount = 0;
  bool FMemoMode = false;
  TcxRichEditClass FRichEditClass = TcxRichEditClass::recRichEdit41;
  int FRichVersion = 0;
  Variant FSavedEditValue = rtl::Null();
  bool FSavedPlainText = false;
  bool FSavedEditValueIsText = false;  // the saved value is the window's plain text
  bool FSelectionBar = false;
  TcxRichEditStreamModes FStreamModes;
  double FZoomFactor = 1.0;
  richedit::CHARRANGE FURLClickRange{-1, -1};
  ui::TMouseButton FURLClickBtn = ui::TMouseButton::mbLeft;
  int FLockBoundsCount = 0;
  bool FInternalUpdating = false;
  rtl::TNotifyEvent FOnSelChange;
};

// Answers the text edit's questions for the rich edit window.
class TcxRichInnerEditHelper : public core::TcxInterfacedPersistent, public editors::IcxInnerTextEdit {
  RTL_CLASS(TcxRichInnerEditHelper, core::TcxInterfacedPersistent)

 public:
  explicit TcxRichInnerEditHelper(TcxRichInnerEdit* AEdit);

  ui::TWinControl* GetControl() override { return FEdit; }
  lookandfeel::TcxContainer* GetControlContainer() override;
  win::LRESULT CallDefWndProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) override;
  bool CanProcessClipboardMessages() override { return true; }
  Variant GetEditValue() override;
  rtl::TNotifyEvent GetOnChange() override { return FEdit->OnChange(); }
  bool GetReadOnly() override { return FEdit->ReadOnly(); }
  void LockBounds(bool ALock) override;
  void SafelySetFocus() override { FEdit->SetFocus(); }
  void SetEditValue(const Variant& Value) override;
  void SetParent(ui::TWinControl* Value) override { FEdit->SetParent(Value); }
  void SetOnChange(rtl::TNotifyEvent Value) override { FEdit->SetOnChange(Value); }
  void SetReadOnly(bool Value) override { FEdit->SetReadOnly(Value); }
  void ClearSelection() override { FEdit->ClearSelection(); }
  void CopyToClipboard() override { FEdit->CopyToClipboard(); }
  ui::TAlignment GetAlignment() override { return FAlignment; }
  bool GetAutoSelect() override { return FAutoSelect; }
  ui::TEditCharCase GetCharCase() override { return ui::TEditCharCase::ecNormal; }
  editors::TcxEditEchoMode GetEchoMode() override { return editors::TcxEditEchoMode::eemNormal; }
  int GetFirstVisibleCharIndex() override;
  bool GetHideSelection() override { return FEdit->HideSelection(); }
  rtl::Char GetImeLastChar() override { return 0; }
  editors::TImeMode GetImeMode() override { return FImeMode; }
  String GetImeName() override { return FImeName; }
  bool GetInternalUpdating() override { return FEdit->FInternalUpdating; }
  int GetMaxLength() override { return FEdit->MaxLength(); }
  bool GetMultiLine() override { return true; }
  bool GetOEMConvert() override { return false; }
  rtl::TNotifyEvent GetOnSelChange() override { return FEdit->FOnSelChange; }
  rtl::Char GetPasswordChar() override { return 0; }
  int GetSelLength() override { return FEdit->HandleAllocated() ? FEdit->SelLength() : 0; }
  int GetSelStart() override { return FEdit->HandleAllocated() ? FEdit->SelStart() : 0; }
  String GetSelText() override { return FEdit->SelText(); }
  bool GetUseLeftAlignmentOnEditing() override { return false; }
  void SelectAll() override { FEdit->SelectAll(); }
  void SetAlignment(ui::TAlignment Value) override { FAlignment = Value; }
  void SetAutoSelect(bool Value) override { FAutoSelect = Value; }
  void SetCharCase(ui::TEditCharCase) override {}
  void SetEchoMode(editors::TcxEditEchoMode) override {}
  void SetHideSelection(bool Value) override { FEdit->SetHideSelection(Value); }
  void SetInternalUpdating(bool Value) override { FEdit->FInternalUpdating = Value; }
  void SetImeMode(editors::TImeMode Value) override { FImeMode = Value; }
  void SetImeName(const String& Value) override { FImeName = Value; }
  void SetMaxLength(int Value) override { FEdit->SetMaxLength(Value); }
  void SetOEMConvert(bool) override {}
  void SetOnSelChange(rtl::TNotifyEvent Value) override { FEdit->FOnSelChange = Value; }
  void SetPasswordChar(rtl::Char) override {}
  void SetSelLength(int Value) override { FEdit->SetSelLength(Value); }
  void SetSelStart(int Value) override { FEdit->SetSelStart(Value); }
  void SetSelText(const String& Value) override { FEdit->SetSelText(Value); }
  void SetUseLeftAlignmentOnEditing(bool) override {}
  String GetTextHint() override { return {}; }
  void SetTextHint(const String&) override {}

 private:
  TcxRichInnerEdit* FEdit;
  ui::TAlignment FAlignment = ui::TAlignment::taLeftJustify;
  bool FAutoSelect = false;
  editors::TImeMode FImeMode = editors::TImeMode::imDontCare;
  String FImeName;
};

// ---- attributes ----------------------------------------------------------------------------

enum class TcxParaFormat2Alignment { pfaLeft, pfaRight, pfaCenter, pfaJustify };
// bLineSpacingRule 0..5.
enum class TcxParaFormat2LineSpacingRule {
  lsrSingle, lsrOneAndHalf, lsrDouble, lsrAtLeast, lsrExactly, lsrMultiple
};
// wNumbering 0..6.
enum class TcxParaFormat2NumberingType {
  pfnNone, pfnSymbols, pfnArabicNumbers, pfnLowercase, pfnUppercase, pfnLowercaseRoman, pfnUppercaseRoman
};
// wNumberingStyle.
enum class TcxParaFormat2NumberingStyle {
  pfnsParenthesis = 0x000, pfnsParentheses = 0x100, pfnsPeriod = 0x200, pfnsPlain = 0x300, pfnsNoNumber = 0x400
};
// Bits 24-27 of a tab stop.
enum class TcxParaFormat2TabAlignment { pftaLeft, pftaCenter, pftaRight, pftaDecimal, pftaWordBar };
// Bits 28-31 of a tab stop.
enum class TcxParaFormat2TabLeader { pftlNone, pftlDotted, pftlDashed, pftlUnderlined, pftlThick, pftlDouble };

enum class TcxCharFormat2FontStyleEx {
  cffsAllCaps, cffsDisabled, cffsEmboss, cffsHidden, cffsImprint, cffsOutline, cffsRevised, cffsShadow,
  cffsSmallCaps, cffsSubscript, cffsSuperscript
};
using TcxCharFormat2FontStylesEx = rtl::Set<TcxCharFormat2FontStyleEx, 11>;
enum class TcxCharFormat2UnderlineType { cfutNone, cfutSolid, cfutWordOnly, cfutDouble, cfutDotted };
enum class TcxCharFormat2Weight {
  cfwDontCare, cfwThin, cfwExtraLight, cfwLight, cfwNormal, cfwMedium, cfwSemiBold, cfwBold, cfwExtraBold, cfwHeavy
};

// A format of the editor's rich edit window, read and written through
// its messages (the window is made when written).
class TcxRichCustomAttributes : public rtl::TPersistent {
  RTL_CLASS(TcxRichCustomAttributes, rtl::TPersistent)

 public:
  explicit TcxRichCustomAttributes(TcxCustomRichEdit* ARichEdit) : FRichEdit(ARichEdit) {}
  TcxCustomRichEdit* RichEdit() const { return FRichEdit; }

 protected:
  TcxRichInnerEdit* Inner() const;

 private:
  TcxCustomRichEdit* FRichEdit;
};

// The paragraph format of the selection (PARAFORMAT2); indents, spaces and
// tab positions in pixels.
class TcxParaAttributes2 : public TcxRichCustomAttributes {
  RTL_CLASS(TcxParaAttributes2, TcxRichCustomAttributes)

 public:
  using TcxRichCustomAttributes::TcxRichCustomAttributes;

  TcxParaFormat2Alignment Alignment();
  void SetAlignment(TcxParaFormat2Alignment Value);
  // 0 first-line start, 1 right, 2 start of the other lines, 3 start moved
  // by an offset.
  int Indent(int AIndex);
  void SetIndent(int AIndex, int Value);
  TcxParaFormat2LineSpacingRule LineSpacingRule();
  void SetLineSpacingRule(TcxParaFormat2LineSpacingRule Value);
  int NumberingStart();
  void SetNumberingStart(int Value);
  TcxParaFormat2NumberingStyle NumberingStyle();
  void SetNumberingStyle(TcxParaFormat2NumberingStyle Value);
  int NumberingTab();
  void SetNumberingTab(int Value);
  TcxParaFormat2NumberingType NumberingType();
  void SetNumberingType(TcxParaFormat2NumberingType Value);
  int Style();
  void SetStyle(int Value);
  int TabCount();
  void SetTabCount(int Value);
  int Tab(int AIndex);
  void SetTab(int AIndex, int Value);
  TcxParaFormat2TabAlignment TabAlignment(int AIndex);
  void SetTabAlignment(int AIndex, TcxParaFormat2TabAlignment Value);
  TcxParaFormat2TabLeader TabLeader(int AIndex);
  void SetTabLeader(int AIndex, TcxParaFormat2TabLeader Value);
  // 0 before, 1 after, 2 line spacing.
  int YSpace(int AIndex);
  void SetYSpace(int AIndex, int Value);
  void Assign(rtl::TPersistent* Source) override;

  virtual void GetAttributes(richedit::PARAFORMAT2& AFormat);
  virtual void InitParagraph(richedit::PARAFORMAT2& AFormat);
  virtual void SetAttributes(richedit::PARAFORMAT2& AFormat);

 private:
  // Writes one tab stop's position, alignment and leader.
  void SetTabEntry(int AIndex, int APosition, TcxParaFormat2TabAlignment AAlignment, TcxParaFormat2TabLeader ALeader);
};

// The default (AType true) or the selection's character format
// (CHARFORMAT2); automatic colours read as clWindowText and clWindow.
class TcxTextAttributes2 : public TcxRichCustomAttributes {
  RTL_CLASS(TcxTextAttributes2, TcxRichCustomAttributes)

 public:
  explicit TcxTextAttributes2(TcxCustomRichEdit* ARichEdit) : TcxRichCustomAttributes(ARichEdit) {}
  TcxTextAttributes2(TcxCustomRichEdit* ARichEdit, bool AType) : TcxRichCustomAttributes(ARichEdit), FType(AType) {}

  bool IsDefault() const { return FType; }
  ui::TColor BackgroundColor();
  void SetBackgroundColor(ui::TColor Value);
  int Charset();
  void SetCharset(int Value);
  ui::TColor Color();
  void SetColor(ui::TColor Value);
  int Height();
  void SetHeight(int Value);
  String Name();
  void SetName(const String& Value);
  int Offset();
  void SetOffset(int Value);
  ui::TFontPitch Pitch();
  // Sends a record with only the pitch byte and no mask bit, as the
  // platform does: the window changes nothing.
  void SetPitch(ui::TFontPitch Value);
  bool Protected();
  void SetProtected(bool Value);
  int Size();
  void SetSize(int Value);
  ui::TFontStyles Style();
  void SetStyle(ui::TFontStyles Value);
  TcxCharFormat2FontStylesEx StyleEx();
  void SetStyleEx(TcxCharFormat2FontStylesEx Value);
  TcxCharFormat2UnderlineType UnderlineType();
  void SetUnderlineType(TcxCharFormat2UnderlineType Value);
  TcxCharFormat2Weight Weight();
  void SetWeight(TcxCharFormat2Weight Value);
  void Assign(rtl::TPersistent* Source) override;

  virtual void GetAttributes(richedit::CHARFORMAT2W& AFormat);
  virtual void InitFormat(richedit::CHARFORMAT2W& AFormat);
  virtual void SetAttributes(richedit::CHARFORMAT2W& AFormat);

 private:
  void SetEffects(win::DWORD AMask, win::DWORD AEffects);
  bool FType = false;
};

class TcxCustomRichEdit : public TcxCustomMemo {
  RTL_CLASS(TcxCustomRichEdit, TcxCustomMemo)
  friend class TcxRichInnerEdit;
  friend class TcxRichInnerEditHelper;

 public:
  explicit TcxCustomRichEdit(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomRichEdit() override;
  TcxParaAttributes2* Paragraph2() const { return FParagraph2.get(); }
  TcxTextAttributes2* DefAttributes2() const { return FDefAttributes2.get(); }
  TcxTextAttributes2* SelAttributes2() const { return FSelAttributes2.get(); }

  TcxCustomRichEditProperties* ActiveProperties() {
    return static_cast<TcxCustomRichEditProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomRichEditProperties* Properties() const {
    return static_cast<TcxCustomRichEditProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxRichInnerEdit* RichInnerEdit() const { return dynamic_cast<TcxRichInnerEdit*>(InnerEdit()); }
  editors::IcxInnerTextEdit* InnerTextEdit() override;
  rtl::TStrings* Lines() override;

  Variant GetEditValue() override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  void ChangeHandler(rtl::TObject* Sender) override;
  void SynchronizeDisplayValue() override {}
  Variant GetDisplayValue() override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void CopyToClipboard() override;
  void SetSelText(const String& Value) override;
  virtual void Undo() override;
  void Redo();
  bool IsNullEditValue() const { return FIsNullEditValue; }
  // The selection, in the stream format of the properties with the
  // selection only; raises when the window refuses.
  virtual void SaveSelectionToStream(rtl::TStream& AStream);
  // Left, Up, Right, Down without a shift key; PageUp, PageDown, Home, End
  // with any.
  virtual bool IsNavigationKey(rtl::Word Key, ui::TShiftState Shift);
  // The edit menu shown when no popup menu is assigned: built once.
  virtual ui::TPopupMenu* GetEditPopupMenuInstance();
  virtual void UpdateEditPopupMenuItems(ui::TPopupMenu* APopupMenu);
  // The document printed by the inner window as a document titled
  // ACaption.
  virtual void Print(const String& ACaption);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomRichEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomRichEditProperties::classInfo(); }
  editors::TcxInnerEditClass GetInnerEditClass() override;
  void Initialize() override;
  void SynchronizeEditValue() override {}
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  // The rich window cuts, pastes and deletes back on these keys itself, so
  // each asks for editing first.
  bool CanKeyDownModifyEditKey(rtl::Word Key, ui::TShiftState Shift) override;
  void InternalValidateDisplayValue(const Variant&) override {}
  void AdjustInnerEdit() override;
  // The edit menu where no popup menu is set, also when the window's OLE
  // callback asks for the menu.
  void WndProc(ui::TMessage& Message) override;
  // The document as the edit value: RTF, or the text in plain modes.
  Variant PrepareRichEditValue();

 private:
  friend class TcxRichEditPopupAccess;
  void EditPopupMenuClick(rtl::TObject* Sender);
  void InnerSelectionChanged(rtl::TObject* Sender);
  // The window's requests, passed to the properties and then to the
  // repository item's.
  void ProtectChangeHandler(rtl::TObject* Sender, int AStartPos, int AEndPos, bool& AAllowChange);
  void ResizeRequestHandler(rtl::TObject* Sender, TRect ARect);
  void SaveClipboardHandler(rtl::TObject* Sender, int ANumObjects, int ANumChars, bool& ASaveClipboard);
  void DoOnURLClick(const String& AURLText, ui::TMouseButton AButton);
  void DoOnURLMove(const String& AURLText);
  bool FIsNullEditValue = true;
  bool FPropertiesChange = false;
  rtl::OwnedPtr<TcxParaAttributes2> FParagraph2;
  rtl::OwnedPtr<TcxTextAttributes2> FDefAttributes2;
  rtl::OwnedPtr<TcxTextAttributes2> FSelAttributes2;
  ui::TPopupMenu* FEditPopupMenu = nullptr;
};

class TcxRichEdit : public TcxCustomRichEdit {
  RTL_CLASS(TcxRichEdit, TcxCustomRichEdit)

 public:
  using TcxCustomRichEdit::TcxCustomRichEdit;
  static void Published(rtl::PropTable<TcxRichEdit>& p);
  TcxRichEditProperties* Properties() const {
    return static_cast<TcxRichEditProperties*>(TcxCustomRichEdit::Properties());
  }
  TcxRichEditProperties* ActiveProperties() {
    return static_cast<TcxRichEditProperties*>(TcxCustomRichEdit::ActiveProperties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxRichEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxRichEditProperties::classInfo(); }
};

class TcxEditRepositoryRichItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryRichItem, editors::TcxEditRepositoryItem)

 public:
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxRichEditProperties* Properties() const {
    return static_cast<TcxRichEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxRichEditProperties>(this);
  }
};

// ---- painting without a window --------------------------------------------------------------

// A rich edit window with no editor: the shared renderer and converter. It
// keeps the rectangle of its last resize request.
class TcxRichRenderer : public TcxRichInnerEdit {
  RTL_CLASS(TcxRichRenderer, TcxRichInnerEdit)

 public:
  explicit TcxRichRenderer(rtl::TComponent* AOwner);
  const TRect& RequestedRect() const { return FRequestedRect; }
  void ResetRequestedRect() { FRequestedRect = TRect{}; }

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  void CreateWnd() override;

 private:
  void ResizeRequest(rtl::TObject* Sender, TRect ARect);
  TRect FRequestedRect{};
};

// The two shared hidden windows, made on first use, freed when the unit
// stops (cxRichEditFreeRenderers).
TcxRichRenderer* RichRenderer();
TcxRichRenderer* RichConverter();
void cxRichEditFreeRenderers();
// The text into a renderer: WM_SETTEXT in plain-text mode, else loaded as
// a document (RTF or text).
void InternalSetRichEditText(TcxRichInnerEdit* ARenderer, const String& AText);
// The plain text of a value (RTF becomes its text).
String ConvertRichText(const String& AText);
// The default character format takes the font, then the colour (clNone
// keeps the font's).
void SetRichDefAttributes(TcxRichInnerEdit* AEdit, ui::TFont* AFont, ui::TColor AColor);
// Makes the renderer show AText as the properties would, in the font and
// colours (clNone leaves a colour alone).
void InitRichRenderer(TcxCustomRichEditProperties* AProperties, ui::TFont* AFont, ui::TColor ABackgroundColor,
                      const String& AText, ui::TColor ATextColor);
// Draws AText in ARect (filled with the background first), or measures its
// height at ARect's width into AHeight (pixels of ADC).
void cxDrawRichEdit(gdi::HDC ADC, const TRect& ARect, const String& AText, TcxCustomRichEditProperties* AProperties,
                    ui::TFont* AFont, ui::TColor ABackgroundColor, ui::TColor ATextColor, bool ACalculateHeight,
                    int& AHeight);
// The formatting loop over any rich edit window: one page drawn, or the
// characters AStart..AEnd (AEnd -1: to the end) measured in one-inch pieces
// whose heights add up.
void cxDrawRichEdit(gdi::HDC ADC, const TRect& ARect, win::HWND ARichHandle, int& AHeight, bool ACalculateHeight,
                    int AEnd = -1, int AStart = 0);
// The width AText wants: the renderer's last resize request.
int cxRichEditCalculateBestFit(gdi::HDC ADC, const String& AText, TcxCustomRichEditProperties* AProperties,
                               ui::TFont* AFont);

// A rich value in a cell: drawn once into a bitmap, which is copied until
// the view is calculated again; made anew only when the size changes.
class TcxCustomRichEditViewInfo : public TcxCustomMemoViewInfo {
 public:
  using TcxCustomMemoViewInfo::TcxCustomMemoViewInfo;
  ~TcxCustomRichEditViewInfo() override;
  void DrawText(core::TcxCanvas* ACanvas) override;
  editors::TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle() override {
    return editors::TcxEditBackgroundPaintingStyle::bpsComboListEdit;
  }
  using TcxCustomMemoViewInfo::NeedShowHint;
  bool NeedShowHint(const TPoint&, String&, bool&, TRect&) override { return false; }
  bool RedrawNeeded() const { return FRedrawNeeded; }
  void SetRedrawNeeded() { FRedrawNeeded = true; }
  // How many times the bitmap was made (the cache is measured by it).
  int BitmapCreations() const { return FBitmapCreations; }

 private:
  gdi::HBITMAP FBitmap = nullptr;
  gdi::HDC FBitmapDC = nullptr;
  gdi::HGDIOBJ FOldBitmap = nullptr;
  bool FRedrawNeeded = true;
  int FBitmapWidth = -1;
  int FBitmapHeight = -1;
  int FBitmapCreations = 0;
};

class TcxCustomRichEditViewData : public TcxCustomMemoViewData {
  RTL_CLASS(TcxCustomRichEditViewData, TcxCustomMemoViewData)

 public:
  using TcxCustomMemoViewData::TcxCustomMemoViewData;
  TcxCustomRichEditProperties* Properties() const {
    return static_cast<TcxCustomRichEditProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // The value itself is drawn: a document keeps its RTF.
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;

 protected:
  TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const editors::TcxEditSizeProperties& AEditSizeProperties) override;
};

// Loads S into the lines: RTF from its ANSI bytes when it starts with
// "{\rtf", otherwise from UTF-16 (as RTF first, then as text).
void dxRichLoadFromString(rtl::TStrings* ALines, const String& S);

void cxRichEditUnitStart();
void cxRichEditUnitStop();

}  // namespace editors_ext
