#pragma once
// The BLOB editor: a large value (memo text, picture, OLE object or raw
// bytes) shown in one line as a state glyph or a short text. Its settings
// decide the value's kind (resolved from the data when left automatic), how
// it is painted, and how the popup memo or image edits it.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxMemo.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxImageList;
}
namespace editors {
class TcxButton;
}

namespace editors_ext {

using rtl::String;
using rtl::Variant;

enum class TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
enum class TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };

// The modal result a key gives the BLOB editor's popup: Escape cancels; F4
// (without Alt), Alt+Up and Alt+Down close keeping the edits only with
// AAlwaysSaveData; Enter closes with OK when AEnterCloses or with Ctrl. A key
// that closes is consumed (Key becomes 0); any other gives mrNone.
ui::TModalResult KeyDownToModalResult(rtl::Word& Key, ui::TShiftState Shift, bool AEnterCloses,
                                      bool AAlwaysSaveData);

class TcxCustomBlobEditProperties;

// The text a value shows by the properties' paint style (the kind already
// resolved): the whole string for a memo asked in full, "(MEMO)"/"(memo)"
// and "(PICTURE)"/"(picture)" for the default style, the first line of a
// memo for the text style, nothing for the icon style.
String GetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFullText);

// The state glyphs, 16 x 13, in the order blob, memo, picture, OLE, each
// first as an empty value and then as a value; null outside the unit's life.
core::TcxImageList* cxBlobEditImages();
// The glyph of a kind: memo 2, picture 4, OLE 6, other 0, plus 1 for a
// value that is neither Null nor empty.
int cxBlobEditGlyphIndex(TcxBlobEditKind AKind, const Variant& AValue);

// A cell or editor of the icon style shows the kind's glyph centred in its
// client area instead of text.
class TcxBlobEditViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void DrawText(core::TcxCanvas* ACanvas) override;
  // The glyph's rectangle in a client rectangle (integer halves).
  static TRect GetGlyphRect(const TRect& AClient);
  // Only a memo painted as its first line offers a hint: the whole text,
  // when a line is left out or the shown one is cut.
  bool NeedShowHint(core::TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, String& AText,
                    bool& AIsMultiLine, TRect& ATextRect, int AMaxLineCount = 0) override;

  int GlyphIndex = -1;  // none
  // The memo's whole text when its hint may show, else empty.
  String MemoHintText;
};

class TcxBlobEditViewData : public editors::TcxCustomDropDownEditViewData {
  RTL_CLASS(TcxBlobEditViewData, editors::TcxCustomDropDownEditViewData)

 public:
  using editors::TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  // The control's own drawing: from its edit value, not from the text.
  void DisplayValueToDrawValue(const Variant& ADisplayValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
};

class TcxCustomBlobEditProperties : public editors::TcxCustomPopupEditProperties {
  RTL_CLASS(TcxCustomBlobEditProperties, editors::TcxCustomPopupEditProperties)

 public:
  explicit TcxCustomBlobEditProperties(rtl::TPersistent* AOwner);
  void AfterConstruction() override;

  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value) { setField(FBlobPaintStyle, Value); }
  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { setField(FAlwaysSaveData, Value); }
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { setField(FMemoAutoReplace, Value); }
  ui::TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(ui::TEditCharCase Value) { setField(FMemoCharCase, Value); }
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int Value) { setField(FMemoMaxLength, std::max(Value, 0)); }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { setField(FMemoOEMConvert, Value); }
  ui::TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(ui::TScrollStyle Value) { setField(FMemoScrollBars, Value); }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { setField(FMemoWantReturns, Value); }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { setField(FMemoWantTabs, Value); }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { setField(FMemoWordWrap, Value); }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { setField(FPictureAutoSize, Value); }
  const String& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const String& Value) { setField(FPictureFilter, Value); }
  ui::TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(ui::TGraphicClass Value);
  String PictureGraphicClassName() const;
  // An unknown name leaves the class as it is; an empty one clears it.
  void SetPictureGraphicClassName(const String& Value);
  bool IsPictureGraphicClassNameEmpty() const { return !FPictureGraphicClass; }
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { setField(FPictureTransparency, Value); }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { setField(FShowExPopupItems, Value); }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { setField(FShowPicturePopup, Value); }
  // The popup buttons take the editor's font size.
  bool FontSizeToButtons() const { return FFontSizeToButtons; }

  virtual ui::TGraphicClass GetDefaultPictureGraphicClass();
  // The kind after resolving bekAuto from the data provider: unresolved
  // while the provider has no data, bekBlob without a provider. A resolved
  // kind is kept.
  TcxBlobEditKind CorrectBlobEditKind();
  // The popup image's rule for a value's class: the image's rule with the
  // picture class and these events.
  ui::TGraphicClass GetPictureGraphicClass(rtl::TObject* AItem, int ARecordIndex, bool APastingFromClipboard);

  bool CanValidate() override;
  bool DropDownOnClick() override { return true; }
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return {}; }
  bool HasDisplayValue() override { return false; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override { return true; }
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  // The text an editor shows: none for the icon style, else the display text.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditPopupWindowClass GetPopupWindowClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override { return new TcxBlobEditViewInfo(nullptr); }

  TcxImageAssignPictureEvent OnAssignPicture;
  TcxImageGraphicClassEvent OnGetGraphicClass;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomBlobEditProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override {
    return new TcxBlobEditViewData(this, AStyle, AIsInplace);
  }

 private:
  template <class T>
  void setField(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  void UpdateButtonKind();

  TcxBlobEditKind FBlobEditKind = TcxBlobEditKind::bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = TcxBlobPaintStyle::bpsIcon;
  bool FAlwaysSaveData = true;
  bool FMemoAutoReplace = false;
  ui::TEditCharCase FMemoCharCase = ui::ecNormal;
  int FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  ui::TScrollStyle FMemoScrollBars = ui::ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  String FPictureFilter;
  ui::TGraphicClass FPictureGraphicClass;
  TcxImageTransparency FPictureTransparency = TcxImageTransparency::gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  bool FFontSizeToButtons = true;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  RTL_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)

 public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxBlobEditProperties(AOwner);
  }
};

class TcxCustomBlobEdit;

// The popup's memo: edits a memo value.
class TcxPopupMemo : public TcxMemo {
  RTL_CLASS(TcxPopupMemo, TcxMemo)

 public:
  using TcxMemo::TcxMemo;
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }

 protected:
  // Held back while the popup closes.
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;

 private:
  friend class TcxCustomBlobEdit;
  TcxCustomBlobEdit* FBlobEdit = nullptr;
};

// The popup's image: edits a picture value. While its file dialog is open
// the popup stays open and the image is kept.
class TcxPopupImage : public TcxImage {
  RTL_CLASS(TcxPopupImage, TcxImage)

 public:
  using TcxImage::TcxImage;
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }

 protected:
  void DialogShowing(bool AShown) override;
  // Held back while the popup closes.
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;

 private:
  friend class TcxCustomBlobEdit;
  TcxCustomBlobEdit* FBlobEdit = nullptr;
};

// The BLOB editor's popup: it sees the keys before its memo or image does
// and closes by KeyDownToModalResult (Enter closes an image, and a memo only
// when the settings want no returns).
class TcxBlobEditPopupWindow : public editors::TcxPopupEditPopupWindow {
  RTL_CLASS(TcxBlobEditPopupWindow, editors::TcxPopupEditPopupWindow)

 public:
  using editors::TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  // Mouse enter and leave notices of the editor and its memo or image are
  // held back until the popup has closed.
  void CloseUp() override;

 protected:
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // The key that opened the popup: with MemoAutoReplace it replaces a
  // writable memo's text.
  void DoPopupControlKey(rtl::Char AKey) override;
};

// The BLOB editor control: opens a popup memo or image for the memo and
// picture kinds and takes its edits back when the popup closes with OK, or
// not by Cancel while AlwaysSaveData is set.
class TcxCustomBlobEdit : public editors::TcxCustomPopupEdit {
  RTL_CLASS(TcxCustomBlobEdit, editors::TcxCustomPopupEdit)
  friend class TcxBlobEditPopupWindow;

 public:
  // Out of line: the popup's buttons are only declared here.
  explicit TcxCustomBlobEdit(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomBlobEdit() override;
  void BeforeDestruction() override;

  TcxCustomBlobEditProperties* ActiveProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomBlobEditProperties* Properties() const {
    return static_cast<TcxCustomBlobEditProperties*>(editors::TcxCustomEdit::Properties());
  }
  // The popup's storage while it exists: a memo or an image.
  TcxPopupMemo* PopupMemo() const { return dynamic_cast<TcxPopupMemo*>(FStorage.get()); }
  TcxPopupImage* PopupImage() const { return dynamic_cast<TcxPopupImage*>(FStorage.get()); }
  // How the last popup was closed: mrOk, mrCancel, or mrNone (a click
  // outside, the button, a lost focus).
  ui::TModalResult PopupModalResult() const { return FModalResult; }
  // The popup's buttons while its controls exist: OK only for an editor that
  // may change its value; Cancel ("&Close" when it may not) always.
  editors::TcxButton* ButtonOK() const { return FButtonOK.get(); }
  editors::TcxButton* ButtonCancel() const { return FButtonCancel.get(); }

  bool CanDropDown() override;
  ui::TSize GetPopupWindowClientPreferredSize() override;
  // The value is never typed into: it is shown drawn.
  bool IsEditClass() override { return false; }
  // The popup window is closing: mouse enter and leave notices go nowhere.
  bool IsPopupClosing() const { return FPopupClosing > 0; }
  void CloseUp(editors::TcxEditCloseUpReason AReason) override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxBlobEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxBlobEditProperties::classInfo(); }
  // No text is typed here: the inner edit stays hidden and the editor
  // draws its glyph or text itself.
  editors::TcxInnerEditClass GetInnerEditClass() override { return nullptr; }
  void DoInitPopup() override;
  void InitializePopupWindow() override;
  void SetupPopupWindow() override;
  void PositionPopupWindowChilds(const TRect& AClientRect) override;
  void PopupWindowClosed(rtl::TObject* Sender) override;
  // The editor's font and colour reach an open memo and the buttons.
  void ContainerStyleChanged(rtl::TObject* Sender) override;
  // While the popup is open the value being edited is the popup's: the
  // memo's text or the image's value.
  Variant InternalGetEditingValue() override;

  virtual void CreatePopupControls();
  // Frees the memo or image and the buttons, except while the popup image
  // shows its file dialog: then everything is kept.
  virtual void DestroyPopupControls();
  // Whether the storage may be edited: the BLOB editor's own answer.
  virtual bool StorageEditingHandler();
  // Takes the storage's value when it was modified and the popup's way of
  // closing keeps edits; true when it did.
  bool SaveStorage();
  // The popup image closes the popup itself after a file load or a camera
  // snapshot: with Enter its picture is saved first, then the popup closes
  // for that reason. Nothing happens while no popup is open.
  void ImageClosePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason);
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;

 private:
  void StorageKeyDown(rtl::Word& Key, ui::TShiftState Shift, bool AEnterCloses);
  void CreateButtons(bool AEditable);
  void MeasureButtons();
  void ApplyButtonsToPopupWindow();
  void DestroyButtons();
  void ApplyStyleToPopupControls();
  void ButtonClick(rtl::TObject* Sender);
  void StorageChanged(rtl::TObject* Sender);
  // The popup image's file dialog opens (true) or has closed (false): the
  // popup keeps its place meanwhile, whatever window is active.
  void PopupImageDialogShowing(bool AShown);
  friend class TcxPopupImage;

  rtl::OwnedPtr<editors::TcxCustomEdit> FStorage;
  // Parented to the popup window only while it is open, so the window never
  // frees them.
  rtl::OwnedPtr<editors::TcxButton> FButtonOK;
  rtl::OwnedPtr<editors::TcxButton> FButtonCancel;
  int FButtonWidth = 0;
  int FButtonHeight = 0;
  ui::TModalResult FModalResult = ui::mrNone;
  int FPopupClosing = 0;
  // The popup window whose deactivation the image's dialog holds.
  editors::TcxCustomEditPopupWindow* FDialogLockedPopup = nullptr;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  RTL_CLASS(TcxBlobEdit, TcxCustomBlobEdit)

 public:
  using TcxCustomBlobEdit::TcxCustomBlobEdit;
  TcxBlobEditProperties* Properties() const {
    return static_cast<TcxBlobEditProperties*>(editors::TcxCustomEdit::Properties());
  }
};

class TcxEditRepositoryBlobItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryBlobItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryBlobItem>& p) {
    p.Object("Properties", &TcxEditRepositoryBlobItem::Properties, &TcxEditRepositoryBlobItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxBlobEditProperties* Properties() const {
    return static_cast<TcxBlobEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxBlobEditProperties>(this);
  }
};

// Loads the glyphs and registers the editor kind ("BlobEdit|..."); the stop
// takes both back.
void cxBlobEditUnitStart();
void cxBlobEditUnitStop();

}  // namespace editors_ext
