#pragma once
// The hyperlink editor: a text editor whose text is a link, drawn underlined
// in a link colour. A double click, a single click (optional) or a start
// key hands the text, completed with a prefix, to the desktop's opener as
// one argument (never through a shell line).
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxTextEdit.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TColor;

// When the prefix is put in front of a link.
enum class TcxHyperLinkEditUsePrefix { upAlways, upOnlyOnExecute, upNever };

// Ctrl+Enter.
inline constexpr ui::TShortCut cxHyperLinkEditDefaultStartKey = 16397;

class TcxCustomHyperLinkEditProperties : public editors::TcxCustomTextEditProperties {
  RTL_CLASS(TcxCustomHyperLinkEditProperties, editors::TcxCustomTextEditProperties)

 public:
  explicit TcxCustomHyperLinkEditProperties(rtl::TPersistent* AOwner);

  // The text trimmed; with the prefix in front unless it starts with it
  // (letter case counts) or either is empty.
  virtual String AddPrefixTo(const String& AText);

  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  lookandfeel::TcxContainerStyle* CreateStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode) override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;

  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  ui::TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(ui::TShortCut Value) { FStartKey = Value; }
  TcxHyperLinkEditUsePrefix UsePrefix() const { return FUsePrefix; }
  void SetUsePrefix(TcxHyperLinkEditUsePrefix Value);
  // Derived from UsePrefix, never stored.
  bool AutoComplete() const { return FUsePrefix != TcxHyperLinkEditUsePrefix::upNever; }
  void SetAutoComplete(bool Value) {
    SetUsePrefix(Value ? TcxHyperLinkEditUsePrefix::upAlways : TcxHyperLinkEditUsePrefix::upNever);
  }
  bool IsPrefixStored() const;

  // A handler replaces the opening of the link.
  rtl::TNotifyEvent OnStartClick;

 protected:
  void DefineProperties(rtl::TFiler* Filer) override;
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomHyperLinkEditProperties(AOwner);
  }

 private:
  TColor FLinkColor = ui::clBlue;
  String FPrefix;
  bool FSingleClick = false;
  ui::TShortCut FStartKey = cxHyperLinkEditDefaultStartKey;
  TcxHyperLinkEditUsePrefix FUsePrefix = TcxHyperLinkEditUsePrefix::upAlways;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  RTL_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)

 public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
  static void Published(rtl::PropTable<TcxHyperLinkEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxHyperLinkEditProperties(AOwner);
  }
};

// The link colour of the editor's active properties (blue without them)
// and always underlined; a style in direct access mode keeps its own colour.
class TcxHyperLinkStyle : public editors::TcxEditStyle {
  RTL_CLASS(TcxHyperLinkStyle, editors::TcxEditStyle)

 public:
  using editors::TcxEditStyle::TcxEditStyle;
  TColor GetTextColor() override;
  ui::TFontStyles GetTextStyle() override;
};

class TcxHyperLinkEditViewInfo : public editors::TcxCustomTextEditViewInfo {
 public:
  using editors::TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  bool IsHotTrack() override;
  bool IsHotTrack(const ui::TPoint& P) override;
  // The painted text: underlined, in the link colour unless the cell is
  // selected.
  void PrepareCanvasFont(core::TcxCanvas* ACanvas) override;
  // The link colour; a skinned look with the default blue takes its
  // painter's link colour.
  TColor LinkTextColor();
};

class TcxCustomHyperLinkEdit : public editors::TcxCustomTextEdit {
  RTL_CLASS(TcxCustomHyperLinkEdit, editors::TcxCustomTextEdit)

 public:
  using editors::TcxCustomTextEdit::TcxCustomTextEdit;
  TcxCustomHyperLinkEditProperties* ActiveProperties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(editors::TcxCustomTextEdit::ActiveProperties());
  }
  TcxCustomHyperLinkEditProperties* Properties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(editors::TcxCustomTextEdit::Properties());
  }
  // Opens the link (or leaves it to the OnStartClick handlers).
  virtual void DoStart();
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
  // Activated in a cell by a click, a single-click link shows the hand.
  void ActivateByMouse(ui::TShiftState AShift, int X, int Y, editors::TcxCustomEditData*& AEditData) override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxHyperLinkEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxHyperLinkEditProperties::classInfo(); }
  lookandfeel::TcxContainerStyleClass GetStyleClass() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  // In a cell a single-click link keeps its text unselected.
  void DoSetFocusWhenActivate() override;

 private:
  bool inClientArea(int X, int Y);
  void showHand();
  void restoreCursor();

  // The cursor the hand replaced while the mouse is over a single-click
  // link.
  ui::TCursor FPrevCursor = ui::crDefault;
  bool FCursorReplaced = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  RTL_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)

 public:
  using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
  TcxHyperLinkEditProperties* Properties() const {
    return static_cast<TcxHyperLinkEditProperties*>(TcxCustomHyperLinkEdit::Properties());
  }
};

// The filter row edits a link as text, with this editor.
class TcxFilterHyperLinkEditHelper : public editors::TcxFilterTextEditHelper {
  RTL_CLASS(TcxFilterHyperLinkEditHelper, editors::TcxFilterTextEditHelper)

 public:
  static const TcxFilterHyperLinkEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
};

class TcxEditRepositoryHyperLinkItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryHyperLinkItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryHyperLinkItem>& p) {
    p.Object("Properties", &TcxEditRepositoryHyperLinkItem::Properties, &TcxEditRepositoryHyperLinkItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxHyperLinkEditProperties* Properties() const {
    return static_cast<TcxHyperLinkEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxHyperLinkEditProperties>(this);
  }
};

void cxHyperLinkEditUnitStart();
void cxHyperLinkEditUnitStop();

}  // namespace editors_ext
