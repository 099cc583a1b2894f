#pragma once
// Standard controls: panel, label, push button and check box drawn by the
// class library itself; the edit and the memo over the native edit window.
#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/rtl/stringlist.h"
#include "platform/win/listbox.h"
#include "platform/win/edit.h"
#include "platform/rtl/owned.h"

namespace ui {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
constexpr TAlignment taLeftJustify = TAlignment::taLeftJustify;
constexpr TAlignment taRightJustify = TAlignment::taRightJustify;
constexpr TAlignment taCenter = TAlignment::taCenter;

enum class TTextLayout { tlTop, tlCenter, tlBottom };

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
constexpr TBevelCut bvNone = TBevelCut::bvNone;
constexpr TBevelCut bvLowered = TBevelCut::bvLowered;
constexpr TBevelCut bvRaised = TBevelCut::bvRaised;

// Draws `width` lines of a 3D frame inside `rect` (top-left in `topColor`,
// bottom-right in `bottomColor`) and shrinks `rect` by them.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// ---- panel -------------------------------------------------------------------------------
class TCustomPanel : public TCustomControl {
  RTL_CLASS(TCustomPanel, TCustomControl)

 public:
  explicit TCustomPanel(rtl::TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);

  void Dispatch(void* message) override;
  // Caption, Color and ParentColor, read by name (layout adapters, streaming).
  static void Published(rtl::PropTable<TCustomPanel>& p);

 protected:
  void Paint() override;
  // Children are laid out inside the bevels and the border.
  void AdjustClientRect(TRect& rect) override;

 private:
  void changed();

  TAlignment alignment_ = taCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
};

class TPanel : public TCustomPanel {
  RTL_CLASS(TPanel, TCustomPanel)

 public:
  explicit TPanel(rtl::TComponent* owner) : TCustomPanel(owner) {}
};

// ---- label -------------------------------------------------------------------------------
class TCustomLabel : public TGraphicControl {
  RTL_CLASS(TCustomLabel, TGraphicControl)

 public:
  explicit TCustomLabel(rtl::TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  // Sizes the label to its text whenever text or font change.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // "&x" underlines x when on; shows "&" when off.
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  // The control that gets the focus when the label's mnemonic is pressed.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* value);

  void Dispatch(void* message) override;

 protected:
  void Paint() override;
  void Loaded() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void AdjustBounds();

 private:
  gdi::UINT drawFlags() const;

  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;  // not owned; cleared when it goes
};

class TLabel : public TCustomLabel {
  RTL_CLASS(TLabel, TCustomLabel)

 public:
  explicit TLabel(rtl::TComponent* owner) : TCustomLabel(owner) {}
  // Caption, Color and ParentColor.
  static void Published(rtl::PropTable<TLabel>& p);
};

// ---- push button ---------------------------------------------------------------------------
// Where a button's glyph stands beside its caption.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
constexpr TButtonLayout blGlyphLeft = TButtonLayout::blGlyphLeft;
constexpr TButtonLayout blGlyphRight = TButtonLayout::blGlyphRight;
constexpr TButtonLayout blGlyphTop = TButtonLayout::blGlyphTop;
constexpr TButtonLayout blGlyphBottom = TButtonLayout::blGlyphBottom;

// A push button window. It follows the system's button: pressed while the
// left button is held over it (the press follows the pointer in and out),
// clicked on release inside or on release of Space, the click travelling as
// a BN_CLICKED CN_COMMAND to itself. A window created with the kind
// BS_OWNERDRAW leaves its painting to CN_DRAWITEM with the item states
// ODS_SELECTED (pressed), ODS_FOCUS, ODS_DEFAULT (answers Enter now) and
// ODS_DISABLED.
class TCustomButton : public TCustomControl {
  RTL_CLASS(TCustomButton, TCustomControl)

 public:
  enum class TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };
  static constexpr TButtonStyle bsPushButton = TButtonStyle::bsPushButton;
  static constexpr TButtonStyle bsCommandLink = TButtonStyle::bsCommandLink;
  static constexpr TButtonStyle bsSplitButton = TButtonStyle::bsSplitButton;

  explicit TCustomButton(rtl::TComponent* owner);

  // Enter presses the default button (unless another button has the focus),
  // Esc the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  // Given to the form when the button is clicked (ends a modal form).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  // The window kind; a change makes the window anew.
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle value);
  // The caption breaks into lines at the button's width.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // The button answers Enter now (it is the default button, or it has the focus).
  bool Active() const { return active_; }
  // The window's kind is a default one (BM_SETSTYLE sets it), so the button
  // draws the default frame; before the window exists, Active.
  bool ShowsDefaultFrame();

  void Click() override;
  void Dispatch(void* message) override;
  // Caption.
  static void Published(rtl::PropTable<TCustomButton>& p);

 protected:
  friend class TButtonActionLink;
  // A push button has no checked state; toggling descendants keep one.
  virtual bool GetChecked() { return false; }
  virtual void SetChecked(bool value) {}
  // Told whenever the button starts or stops answering Enter; repaints.
  virtual void SetButtonStyle(bool isDefault);
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void ActionChange(rtl::TObject* sender, bool checkDefaults) override;
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  void KeyDown(rtl::Word& key, TShiftState shift) override;
  void KeyUp(rtl::Word& key, TShiftState shift) override;
  // The window's kind says BS_OWNERDRAW.
  bool IsOwnerDrawn();
  // Pressed as the system's button shows it (ODS_SELECTED).
  bool IsPressed() const { return pressed_; }

 private:
  void setPressed(bool value);
  // The window kind of the button's style, default or not.
  win::WPARAM windowKind(bool isDefault) const;

  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;  // answers Enter now
  bool pressed_ = false;
  bool tracking_ = false;  // the left button went down on the button
  bool spaceDown_ = false;
  bool wordWrap_ = false;
  TButtonStyle style_ = TButtonStyle::bsPushButton;
  TModalResult modalResult_ = mrNone;
};

class TButton : public TCustomButton {
  RTL_CLASS(TButton, TCustomButton)

 public:
  explicit TButton(rtl::TComponent* owner) : TCustomButton(owner) {}
};

// The link of a button to an action: Checked too.
class TButtonActionLink : public TControlActionLink {
  RTL_CLASS(TButtonActionLink, TControlActionLink)

 public:
  explicit TButtonActionLink(TControl* client) : TControlActionLink(client) {}

  bool IsCheckedLinked() override;
  void SetChecked(bool value) override;

 protected:
  TCustomButton* button() const { return static_cast<TCustomButton*>(control_); }
};

// ---- check box -----------------------------------------------------------------------------
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
constexpr TCheckBoxState cbUnchecked = TCheckBoxState::cbUnchecked;
constexpr TCheckBoxState cbChecked = TCheckBoxState::cbChecked;
constexpr TCheckBoxState cbGrayed = TCheckBoxState::cbGrayed;

class TCheckBox : public TCustomControl {
  RTL_CLASS(TCheckBox, TCustomControl)

 public:
  explicit TCheckBox(rtl::TComponent* owner);

  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change of state is a click (OnClick), as when the user toggles it.
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  // Next state: unchecked, checked, then grayed when allowed.
  void Toggle();
  void Dispatch(void* message) override;
  // Caption, Color and ParentColor.
  static void Published(rtl::PropTable<TCheckBox>& p);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(rtl::Word& key, TShiftState shift) override;
  void Click() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  bool clicking_ = false;
};

// ---- radio button --------------------------------------------------------------------------
constexpr win::UINT BM_GETCHECK = 0x00F0;
constexpr win::UINT BM_SETCHECK = 0x00F1;
constexpr win::WPARAM BST_UNCHECKED = 0;
constexpr win::WPARAM BST_CHECKED = 1;
constexpr win::UINT ODT_BUTTON = 4;

// Our own radio button (the platform has none). Checking it unchecks the
// radio buttons beside it on the same parent and clicks it (OnClick).
// BM_SETCHECK and BM_GETCHECK set and read the check mark alone. Owner
// drawn, it asks itself to paint through CN_DRAWITEM (a DRAWITEMSTRUCT of
// an ODT_BUTTON) instead of drawing its own circle.
class TRadioButton : public TCustomControl {
  RTL_CLASS(TRadioButton, TCustomControl)

 public:
  explicit TRadioButton(rtl::TComponent* owner);

  bool Checked() const { return checked_; }
  virtual void SetChecked(bool value);
  // taRightJustify (default): the circle on the left, the text right of it.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value);
  // Clicks of SetChecked are held while this counts above zero.
  bool ClicksDisabled() const { return clicksDisabled_ > 0; }
  void DisableClicks() { ++clicksDisabled_; }
  void EnableClicks() { --clicksDisabled_; }
  void Dispatch(void* message) override;

 protected:
  // Unchecks the radio buttons with the same parent.
  virtual void TurnSiblingsOff();
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(rtl::Word& key, TShiftState shift) override;
  void Click() override;

 private:
  bool checked_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
  bool wordWrap_ = false;
  bool ownerDraw_ = false;
  int clicksDisabled_ = 0;
  bool clicking_ = false;
};

// ---- single-line edit ----------------------------------------------------------------------
using win::EM_GETSEL;
using win::EM_SETSEL;
using win::EM_GETMODIFY;
using win::EM_SETMODIFY;
using win::EM_REPLACESEL;
using win::EM_LIMITTEXT;
using win::EM_CANUNDO;
using win::EM_UNDO;
using win::EM_SETPASSWORDCHAR;
using win::EM_EMPTYUNDOBUFFER;
using win::EM_GETPASSWORDCHAR;
using win::EM_SETREADONLY;
using win::EM_GETLIMITTEXT;
using win::EM_SETMARGINS;
using win::EM_GETMARGINS;
using win::EM_POSFROMCHAR;
using win::EM_CHARFROMPOS;
using win::EM_SETCUEBANNER;
using win::EM_GETCUEBANNER;
using win::EM_GETCARETINDEX;
using win::EM_SETCARETINDEX;

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
constexpr TEditCharCase ecNormal = TEditCharCase::ecNormal;
constexpr TEditCharCase ecUpperCase = TEditCharCase::ecUpperCase;
constexpr TEditCharCase ecLowerCase = TEditCharCase::ecLowerCase;

// The border of an edit: none, or the sunken client edge.
enum class TBorderStyle { bsNone, bsSingle };

// The class library's edit over the native "EDIT" window, which keeps the
// text, caret, selection, undo and scrolling; the settings live here too so
// a window made again (a style change) gets them back. Every change of the
// text (typed or set) calls OnChange.
class TCustomEdit : public TWinControl {
  RTL_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(rtl::TComponent* owner);

  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value);
  rtl::Char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(rtl::Char value);
  // 0: no limit. Typing and pasting stop at it; setting Text does not.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool Modified();
  void SetModified(bool value);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  // On: the selection shows only while the edit has the focus.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value);
  // Grey text shown while the edit is empty and unfocused.
  String TextHint() const { return textHint_; }
  void SetTextHint(const String& value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // bsSingle (the default) draws the sunken client edge; a change makes the
  // window anew, keeping text and settings.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);

  int SelStart();
  void SetSelStart(int value);
  int SelLength();
  void SetSelLength(int value);
  // Where the caret is (the moving end of the selection).
  int CaretIndex();
  String SelText();
  void SetSelText(const String& value);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(String()); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo();
  void Undo();
  void ClearUndo();

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& v) { onChange_ = v; }
  void Dispatch(void* message) override;
  // BorderStyle, Color and ParentColor.
  static void Published(rtl::PropTable<TCustomEdit>& p);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DefaultHandler(void* message) override;
  void PaintWindow(win::HDC dc) override;
  virtual void Change();
  void DoEnter() override;
  void DoExit() override;
  // Sent to the native edit (made first when needed); 0 without a parent window.
  win::LRESULT send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  // The window's left and right margins in pixels.
  virtual void ApplyMargins();
  // Sets the text as the program's (not the user's) change, keeping the
  // caret and selection where they still fit; nothing is left to undo.
  void replaceContent(const String& text);
  // Changes style bits of the window in place (text, caret and focus stay).
  void setStyleBits(win::DWORD mask, win::DWORD bits);

 private:
  TEditCharCase charCase_ = ecNormal;
  TAlignment alignment_ = taLeftJustify;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  rtl::Char passwordChar_ = 0;
  int maxLength_ = 0;
  bool readOnly_ = false;
  bool modified_ = false;  // kept while there is no window
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  String textHint_;
  TNotifyEvent onChange_;
};

class TEdit : public TCustomEdit {
  RTL_CLASS(TEdit, TCustomEdit)

 public:
  explicit TEdit(rtl::TComponent* owner) : TCustomEdit(owner) {}
};

// ---- multi-line edit -----------------------------------------------------------------------
using win::EM_GETFIRSTVISIBLELINE;
using win::EM_GETLINECOUNT;
using win::EM_LINEINDEX;
using win::EM_LINELENGTH;
using win::EM_LINEFROMCHAR;
using win::EM_LINESCROLL;
using win::EM_SCROLLCARET;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
constexpr TScrollStyle ssNone = TScrollStyle::ssNone;
// (ssHorizontal is taken by the shift state: write TScrollStyle::ssHorizontal)
constexpr TScrollStyle ssVertical = TScrollStyle::ssVertical;
constexpr TScrollStyle ssBoth = TScrollStyle::ssBoth;

class TCustomMemo;

// The memo's lines: reads and writes go straight to the memo's text (lines
// broken by CR LF), so Lines and Text never disagree.
class TMemoStrings : public rtl::TStrings {
  RTL_CLASS(TMemoStrings, rtl::TStrings)

 public:
  explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const String& s) override;

 protected:
  String Get(int index) const override;
  int GetCount() const override;
  void Put(int index, const String& s) override;
  void SetTextStr(rtl::StringView text) override;
  void SetUpdateState(bool updating) override;

 private:
  TCustomMemo* memo_;
};

// The multi-line native edit (ES_MULTILINE): the text laid out in rows,
// wrapped at the width when WordWrap is on, scrolled by rows and pixels,
// with the window's own scroll bars.
class TCustomMemo : public TCustomEdit {
  RTL_CLASS(TCustomMemo, TCustomEdit)

 public:
  explicit TCustomMemo(rtl::TComponent* owner);
  ~TCustomMemo() override;

  rtl::TStrings* Lines() const { return lines_.get(); }
  void SetLines(rtl::TStrings* value) { lines_->Assign(value); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // Row shown at the top (a row is a line, or a piece of one when wrapped).
  int TopRow();
  int RowCount();
  int VisibleRowCount();
  // Moves the caret to the end of the text and scrolls it into view (a log
  // pane calls this after Lines()->Add).
  void ScrollToEnd();
  // The caret's line and column (both from 0).
  TPoint CaretPos();
  void SetCaretPos(TPoint value);

  void Dispatch(void* message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;

 private:
  friend class TMemoStrings;
  String content() { return GetText(); }

  rtl::OwnedPtr<TMemoStrings> lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

class TMemo : public TCustomMemo {
  RTL_CLASS(TMemo, TCustomMemo)

 public:
  explicit TMemo(rtl::TComponent* owner) : TCustomMemo(owner) {}
};

}  // namespace ui
