// The strips with buttons a record-based view owns: the find panel and the
// filter bar, their buttons' layout, clicks and painting.
#include <algorithm>

#include "lib/core/cxGeometry.h"
#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/scoped.h"

namespace grid {

namespace {
int rectWidth(const TRect& R) { return R.right - R.left; }
int rectHeight(const TRect& R) { return R.bottom - R.top; }

// Half away from zero, as the layout centres its items.
int centredTop(int ATop, int ABottom, int AHeight) {
  const int twice = ATop + ABottom - AHeight;
  // The doubled value avoids halves until the end. From 10 to 41 with height 20 it is 31, giving
  // 16 for a centre at 15.5; from 0 to 5 with height 10 it is -5, giving -3. Plain integer
  // division would round both towards zero.
  return twice >= 0 ? (twice + 1) / 2 : -((-twice + 1) / 2);
}

lookandfeel::TcxCustomLookAndFeelPainter* painterOf(TcxCustomGridViewCellViewInfo* ACell) {
  return ACell->GridView()->LookAndFeelPainter();
}

// Measures in another font on the part's canvas and gives the canvas its own
// font back: the filter's text area (which measures the buttons) is asked for
// while the filter's text is drawn, and its font and colour must stay.
class MeasuringFont {
 public:
  MeasuringFont(core::TcxCanvas* ACanvas, ui::TFont* AFont) : FCanvas(ACanvas) {
    // The font is copied by value, because a pointer to the canvas's font would show the new font
    // after the next line. A null AFont means measuring in the font already there.
    FKept.Assign(ACanvas->Font());
    if (AFont) ACanvas->SetFont(AFont);
  }
  // Restoring in the destructor covers every way out of the measuring function, including an
  // exception. The canvas must outlive this object.
  ~MeasuringFont() { FCanvas->SetFont(&FKept); }
  // A copy would put the old font back a second time, perhaps after another font had been chosen.
  MeasuringFont(const MeasuringFont&) = delete;
  MeasuringFont& operator=(const MeasuringFont&) = delete;

 private:
  core::TcxCanvas* FCanvas;
  ui::TFont FKept;
};

// Buttons: the look-and-feel's pictures, then the focus rectangle of a focused one.
class TcxGridPartButtonPainterBase : public TcxCustomGridCellPainter {
 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  // The cast holds because these painters are handed out only by the buttons' own GetPainterClass.
  TcxGridPartCustomCellViewInfo* Button() const { return static_cast<TcxGridPartCustomCellViewInfo*>(ViewInfo()); }
  void DrawFocus() {
    if (!Button()->GetFocused()) return;
    Canvas()->DrawFocusRect(painterOf(Button())->ButtonFocusRect(Canvas(), Button()->Bounds));
  }
  void Paint() override {
    // The focus rectangle comes after the picture, which would otherwise cover it. Taking the
    // bounds out of the clip comes last, since nothing more could be drawn inside them afterwards.
    DrawButton();
    DrawFocus();
    Canvas()->ExcludeClipRect(Button()->Bounds);
  }
  virtual void DrawButton() = 0;
};

class TcxGridPartCloseButtonPainter : public TcxGridPartButtonPainterBase {
 public:
  using TcxGridPartButtonPainterBase::TcxGridPartButtonPainterBase;

 protected:
  void DrawButton() override {
    painterOf(Button())->DrawFilterCloseButton(Canvas(), Button()->Bounds, Button()->GetButtonState());
  }
};

class TcxGridPartTextButtonPainter : public TcxGridPartButtonPainterBase {
 public:
  using TcxGridPartButtonPainterBase::TcxGridPartButtonPainterBase;

 protected:
  void DrawButton() override {
    // The look-and-feel draws the caption in the canvas's font, so the button's font has to be set
    // first. Without one the current font stays.
    if (Button()->Params.Font) Canvas()->SetFont(Button()->Params.Font);
    painterOf(Button())->DrawButton(Canvas(), Button()->Bounds, Button()->Text(), Button()->GetButtonState());
  }
};

class TcxGridFilterActivateButtonPainter : public TcxGridPartButtonPainterBase {
 public:
  using TcxGridPartButtonPainterBase::TcxGridPartButtonPainterBase;

 protected:
  void DrawButton() override {
    auto* button = static_cast<TcxGridFilterActivateButtonViewInfo*>(Button());
    // The picture is centred because the button's area may be larger than it, for instance after
    // the touch adjustment. An area 20 wide starting at 100 with a picture 13 wide gives a left
    // edge of 100 + 7 / 2 = 103.
    const ui::TSize size = painterOf(button)->CheckButtonSize();
    const TRect& b = button->Bounds;
    const int left = b.left + (rectWidth(b) - size.cx) / 2;
    const int top = b.top + (rectHeight(b) - size.cy) / 2;
    painterOf(button)->DrawFilterActivateButton(Canvas(), TRect{left, top, left + size.cx, top + size.cy},
                                                button->GetButtonState(), button->Checked());
  }
};

class TcxGridFilterDropDownButtonPainter : public TcxGridPartButtonPainterBase {
 public:
  using TcxGridPartButtonPainterBase::TcxGridPartButtonPainterBase;

 protected:
  void DrawButton() override {
    // The picture also depends on whether the view's filter is active, so this button has to be
    // repainted when the filter is switched on or off.
    auto* view = static_cast<TcxCustomGridTableView*>(Button()->GridView());
    painterOf(Button())->DrawFilterDropDownButton(Canvas(), Button()->Bounds, Button()->GetButtonState(),
                                                  view->DataController()->Filter()->Active());
  }
};

// Container parts: the strip, then its buttons; the strip leaves the clip.
class TcxGridPartContainerPainter : public TcxCustomGridPartPainter {
 public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;

 protected:
  TcxGridPartContainerViewInfo* Part() const { return static_cast<TcxGridPartContainerViewInfo*>(ViewInfo()); }
  void Paint() override {
    // The strip's ground has to be drawn before its buttons, or it would cover them. The strip is
    // excluded last, so later painting of the view leaves the whole part alone.
    TcxCustomGridPartPainter::Paint();
    Part()->ButtonsViewInfo()->Paint(Canvas());
    Canvas()->ExcludeClipRect(Part()->Bounds);
  }
};

}  // namespace

class TcxGridFilterPainter : public TcxGridPartContainerPainter {
 public:
  using TcxGridPartContainerPainter::TcxGridPartContainerPainter;

 protected:
  void DrawBackground(const TRect& R) override {
    // When custom drawing reports that it did the work, the standard ground must not be painted
    // over it.
    if (ViewInfo()->DoCustomDrawBackground(Canvas())) return;
    painterOf(Part())->DrawFilterPanel(Canvas(), R, Part()->GetTransparent(), Part()->Params.Color,
                                       Part()->BackgroundBitmap());
  }
  // Underlined while hot or pressed: the text opens the recent filters. Added
  // once the text's own font is on the canvas, taken off after the text.
  void PrepareCanvasForDrawText() override {
    ui::TFont* font = Canvas()->Font();
    // The flag records whether the underline was added here. A font that is already underlined by
    // its style is left alone, and so keeps its underline after the text as well.
    FUnderlineAdded = Part()->State() != TcxGridCellState::gcsNone && !font->Style().contains(ui::fsUnderline);
    if (!FUnderlineAdded) return;
    ui::TFontStyles style = font->Style();
    style += ui::fsUnderline;
    font->SetStyle(style);
  }
  void UnprepareCanvasForDrawText() override {
    // This is the counterpart of the preparation above: the canvas's font was altered in place,
    // and without this step the underline would show up in whatever is drawn next. Clearing the
    // flag keeps a second call from doing anything.
    if (!FUnderlineAdded) return;
    ui::TFont* font = Canvas()->Font();
    ui::TFontStyles style = font->Style();
    style -= ui::fsUnderline;
    font->SetStyle(style);
    FUnderlineAdded = false;
  }

 private:
  bool FUnderlineAdded = false;
};

class TcxGridFindPanelPainter : public TcxGridPartContainerPainter {
 public:
  using TcxGridPartContainerPainter::TcxGridPartContainerPainter;

 protected:
  void DrawBackground(const TRect& R) override {
    // The same agreement as for the filter bar: a custom drawn ground replaces the standard one.
    if (ViewInfo()->DoCustomDrawBackground(Canvas())) return;
    painterOf(Part())->DrawFindPanel(Canvas(), R, Part()->GetTransparent(), Part()->Params.Color,
                                     Part()->BackgroundBitmap());
  }
  void DrawBorders() override {
    painterOf(Part())->DrawFindPanelBorder(Canvas(), Part()->Bounds, Part()->Borders());
  }
};

// ---- the buttons' layout -----------------------------------------------------------------------

TcxGridPartContainerButtonsViewInfo::~TcxGridPartContainerButtonsViewInfo() = default;

// Items are added here and not in the constructor, because a virtual call made there would not
// reach the AddItems of a derived class.
void TcxGridPartContainerButtonsViewInfo::AfterConstruction() {
  TObject::AfterConstruction();
  AddItems();
}

// The list takes ownership of the item. The order of adding is the order of layout, painting and
// hit testing, and the find panel also reaches an item by its position.
void TcxGridPartContainerButtonsViewInfo::Add(TcxGridPartContainerItemViewInfo* AItem) {
  FItems.emplace_back(AItem);
}

// Derived containers override this to keep an item out of the row, as the find panel does with its
// edit box.
bool TcxGridPartContainerButtonsViewInfo::CanCalculateItem(TcxGridPartContainerItemViewInfo* AItem) {
  return AItem->IsItemVisible();
}

void TcxGridPartContainerButtonsViewInfo::Calculate(const TRect& ABounds) {
  // Two edges move towards each other as items are placed. Take bounds from 0 to 300, a first
  // offset of 4 and a gap of 3: a left item 20 wide covers 4 to 24 and the next starts at 27; a
  // right item 60 wide covers 236 to 296 and the next ends at 233.
  int left = ABounds.left + GetFirstOffset();
  int right = ABounds.right - GetFirstOffset();
  for (const auto& item : FItems) {
    // Visibility is settled before the test below, so an item kept out of the row still has it
    // brought up to date. Painting and hit testing rely on this stored value.
    item->SetVisible(item->IsItemVisible());
    if (!CanCalculateItem(item.get())) continue;
    // The parameters hold the font that the text buttons measure in, so they have to be ready
    // before the width and height are asked.
    item->CalculateParams();
    const int width = item->MeasureWidth();
    const int height = item->MeasureHeight();
    const bool atRight = item->GetAlignment();
    item->Calculate(atRight ? right - width : left, centredTop(ABounds.top, ABounds.bottom, height), width, height);
    // The item's resulting bounds are used, not the position asked for, because an item may shift
    // itself in its own Calculate, as the drop-down button does.
    if (atRight)
      right = item->Bounds.left - GetButtonsOffset();
    else
      left = item->Bounds.right + GetButtonsOffset();
  }
}

// Works before Calculate has run, so it asks IsItemVisible directly and not the stored visibility.
// The tallest item counts, with the first offset above and below; a row with no visible item has
// height 0.
int TcxGridPartContainerButtonsViewInfo::CalculateHeight() {
  int height = 0;
  bool any = false;
  for (const auto& item : FItems)
    if (item->IsItemVisible()) {
      item->CalculateParams();
      height = std::max(height, item->MeasureHeight());
      any = true;
    }
  return any ? height + 2 * GetFirstOffset() : 0;
}

// GetAlignment is true for items at the right, so the inequality picks the left ones when ALeft is
// true. A gap is added after each item, the last one included; derived classes correct this total
// to suit their own layout.
int TcxGridPartContainerButtonsViewInfo::GetWidth(bool ALeft) {
  int width = 0;
  for (const auto& item : FItems)
    if (CanCalculateItem(item.get()) && item->GetAlignment() != ALeft) {
      item->CalculateParams();
      width += item->MeasureWidth() + GetButtonsOffset();
    }
  return width;
}

TcxCustomGridHitTest* TcxGridPartContainerButtonsViewInfo::GetHitTest(const TPoint& P) {
  // The first visible item that answers wins, in the order of adding. Null lets the container go
  // on to test itself.
  for (const auto& item : FItems)
    if (item->Visible())
      if (TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  return nullptr;
}

void TcxGridPartContainerButtonsViewInfo::Paint(core::TcxCanvas* ACanvas) {
  for (const auto& item : FItems)
    if (item->Visible() && item->GetIsVisibleForPainting()) item->Paint(ACanvas);
}

// ---- container parts ---------------------------------------------------------------------------

TcxGridPartContainerViewInfo::~TcxGridPartContainerViewInfo() = default;

void TcxGridPartContainerViewInfo::AfterConstruction() {
  TcxCustomGridPartViewInfo::AfterConstruction();
  // CreateButtonsViewInfo is virtual, so it can be called only once the object is fully built. The
  // container owns the result.
  FButtonsViewInfo.reset(CreateButtonsViewInfo());
}

int TcxGridPartContainerViewInfo::CalculateWidth() { return rectWidth(TableViewInfo()->ClientBounds()); }

// None unless one is set (for the parts or by the filter box's style): without
// one a part fills its ground with its style's colour.
ui::TBitmap* TcxGridPartContainerViewInfo::GetBackgroundBitmap() {
  return TableViewInfo()->TableView()->BackgroundBitmaps()->GetBitmap(TcxCustomGridTableBackgroundBitmaps::bbFilterBox);
}

void TcxGridPartContainerViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The buttons are laid out in Bounds, which the base call has to set first.
  TcxCustomGridPartViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  FButtonsViewInfo->Calculate(Bounds);
}

TcxCustomGridHitTest* TcxGridPartContainerViewInfo::GetHitTest(const TPoint& P) {
  if (!Visible()) return nullptr;
  // The buttons lie inside the part, so they are asked first; otherwise the part would answer for
  // every point in it and no button could be hit.
  if (TcxCustomGridHitTest* hit = FButtonsViewInfo->GetHitTest(P)) return hit;
  return TcxCustomGridPartViewInfo::GetHitTest(P);
}

// ---- items -------------------------------------------------------------------------------------

TcxGridPartContainerItemViewInfo::TcxGridPartContainerItemViewInfo(TcxGridPartContainerButtonsViewInfo* AContainer)
    : TcxCustomGridViewCellViewInfo(AContainer->Owner()->GridViewInfo()), FContainer(AContainer) {}

TcxCustomGridTableView* TcxGridPartContainerItemViewInfo::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

bool TcxGridPartContainerItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                 ui::TShiftState AShift) {
  // A disabled container stops the event before the base class can change the item's state, and
  // the result says it was not handled. The three mouse routines share this rule.
  return FContainer->GetEnabled() && TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
}

bool TcxGridPartContainerItemViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  return FContainer->GetEnabled() && TcxCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
}

bool TcxGridPartContainerItemViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                               ui::TShiftState AShift) {
  return FContainer->GetEnabled() && TcxCustomGridViewCellViewInfo::MouseUp(AHitTest, AButton, AShift);
}

void TcxGridPartContainerItemViewInfo::MouseLeave() {
  // With the container disabled the item keeps the state it had; the leave is not passed on.
  if (FContainer->GetEnabled()) TcxCustomGridViewCellViewInfo::MouseLeave();
}

lookandfeel::TcxButtonState TcxGridPartCustomCellViewInfo::GetButtonState() {
  // Disabled goes before focused, so a focused button that cannot be used does not look ready.
  // Focused ones are shown as the default button, which hides the hot and pressed looks.
  if (!GetEnabled()) return lookandfeel::TcxButtonState::cxbsDisabled;
  if (GetFocused()) return lookandfeel::TcxButtonState::cxbsDefault;
  return TcxGridPartContainerItemViewInfo::GetButtonState();
}

bool TcxGridPartCustomCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                            ui::TShiftState AShift) {
  if (!Container()->GetEnabled() || AButton != ui::TMouseButton::mbLeft || GetIsCheck()) return false;
  // The state is read before it is reset, because only a press that began on this button counts as
  // a click.
  const bool wasPressed = State() == TcxGridCellState::gcsPressed;
  SetState(TcxGridCellState::gcsNone);
  // The capture is let go and the state reset before Click, which may clear the filter or open a
  // dialog. After Click only a local is read, so this stays valid even if the click changes the
  // layout.
  if (GetMouseCapture()) SetMouseCapture(false);
  if (wasPressed) Click();
  return wasPressed;
}

TcxGridCellPainterClass TcxGridPartCustomCellViewInfo::GetPainterClass() {
  // A text button is the default; the buttons shown as pictures override this.
  return &MakeGridCellPainter<TcxGridPartTextButtonPainter>;
}

int TcxGridPartCustomCellViewInfo::CalculateHeight() {
  // Derived classes give the bare size in DoCalculateHeight, and touch mode adjusts it here in one
  // place. Overriding CalculateHeight itself would bypass that.
  int height = DoCalculateHeight();
  if (lookandfeel::cxIsTouchModeEnabled) lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxGridPartCustomCellViewInfo::CalculateWidth() {
  int width = DoCalculateWidth();
  if (lookandfeel::cxIsTouchModeEnabled) lookandfeel::dxAdjustToTouchableSize(width);
  return width;
}

// Height and width come from the painter, so the button follows the look and feel.
int TcxGridPartCloseButtonViewInfo::DoCalculateHeight() { return painterOf(this)->FilterCloseButtonSize().cy; }
int TcxGridPartCloseButtonViewInfo::DoCalculateWidth() { return painterOf(this)->FilterCloseButtonSize().cx; }
TcxGridCellPainterClass TcxGridPartCloseButtonViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridPartCloseButtonPainter>;
}

namespace {
ui::TSize textButtonSize(TcxGridPartButtonViewInfo* AButton, const String& AText) {
  core::TcxCanvas* canvas = AButton->GetCanvas();
  // The caption is measured in the button's own font, the one it is drawn in. The canvas gets its
  // previous font back on return.
  MeasuringFont font(canvas, AButton->Params.Font);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = painterOf(AButton);
  // Border and text offset count on both sides. With a caption 40 wide, a cell text offset of 2
  // and border and button offset of 1 each, extra is 4 and the width 40 + 4 + 4 = 48.
  const int extra = 2 * painter->ButtonBorderSize() + 2 * painter->ButtonTextOffset();
  return ui::TSize{canvas->TextWidth(AText) + 2 * cxGridCellTextOffset + extra,
               canvas->TextHeight(AText) + 2 * cxGridCellTextOffset + extra};
}
}  // namespace

int TcxGridPartButtonViewInfo::DoCalculateHeight() { return textButtonSize(this, GetText()).cy; }
int TcxGridPartButtonViewInfo::DoCalculateWidth() { return textButtonSize(this, GetText()).cx; }
TcxGridCellPainterClass TcxGridPartButtonViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridPartTextButtonPainter>;
}

// ---- the find panel ----------------------------------------------------------------------------

namespace {
TcxGridFindPanel* findPanelOf(TcxGridPartContainerItemViewInfo* AItem) {
  // This is the controller's find panel, which holds the focused item and carries out the actions.
  // The view's own FindPanel supplies the options that decide which buttons are shown.
  return AItem->TableView()->Controller()->FindPanel();
}
bool viewFocused(TcxGridPartContainerItemViewInfo* AItem) {
  // A view without a site counts as not focused.
  TcxGridSite* site = AItem->TableView()->Site();
  return site && site->Focused();
}
}  // namespace

bool TcxGridFindPanelCloseButtonViewInfo::IsItemVisible() { return TableView()->FindPanel()->IsCloseButtonVisible(); }
bool TcxGridFindPanelCloseButtonViewInfo::GetFocused() {
  // The panel goes on remembering its focused item when the view loses the focus, so both have to
  // be tested or the button would still look focused.
  return findPanelOf(this)->FocusedItem() == TcxFindPanelFocusedItem::fpfiCloseButton && viewFocused(this);
}
void TcxGridFindPanelCloseButtonViewInfo::Click() { findPanelOf(this)->CloseButtonExecute(); }

int TcxGridFindPanelButtonViewInfo::DoCalculateHeight() {
  // Find and Clear are at least 22 high and 60 wide, so short captions do not give tiny buttons.
  // Touch mode may still alter the size afterwards.
  return std::max(22, TcxGridPartButtonViewInfo::DoCalculateHeight());
}
int TcxGridFindPanelButtonViewInfo::DoCalculateWidth() {
  return std::max(60, TcxGridPartButtonViewInfo::DoCalculateWidth());
}

bool TcxGridFindPanelFindButtonViewInfo::IsItemVisible() { return TableView()->FindPanel()->ShowFindButton(); }
bool TcxGridFindPanelFindButtonViewInfo::GetFocused() {
  // Both tests are needed here too: the panel's remembered item and the focus of the site.
  return findPanelOf(this)->FocusedItem() == TcxFindPanelFocusedItem::fpfiFindButton && viewFocused(this);
}
String TcxGridFindPanelFindButtonViewInfo::GetText() {
  return core::cxGetResourceString(&scxGridFindPanelFindButtonCaption);
}
void TcxGridFindPanelFindButtonViewInfo::Click() { findPanelOf(this)->FindButtonExecute(); }

bool TcxGridFindPanelClearButtonViewInfo::IsItemVisible() { return TableView()->FindPanel()->ShowClearButton(); }
bool TcxGridFindPanelClearButtonViewInfo::GetFocused() {
  return findPanelOf(this)->FocusedItem() == TcxFindPanelFocusedItem::fpfiClearButton && viewFocused(this);
}
String TcxGridFindPanelClearButtonViewInfo::GetText() {
  return core::cxGetResourceString(&scxGridFindPanelClearButtonCaption);
}
void TcxGridFindPanelClearButtonViewInfo::Click() { findPanelOf(this)->ClearButtonExecute(); }

bool TcxGridFindPanelEditViewInfo::GetFocused() {
  // The box is a real control with a focus of its own, so it is asked directly instead of the
  // site. It may not exist yet, and then it is not focused.
  TcxGridFindPanelMRUEdit* edit = findPanelOf(this)->Edit();
  return edit && edit->Focused();
}

int TcxGridFindPanelEditViewInfo::DoCalculateHeight() {
  TcxGridFindPanelMRUEdit* edit = findPanelOf(this)->Edit();
  // Without a control there is nothing to measure, and the strip's height rests on its buttons and
  // offsets.
  if (!edit) return 0;
  if (edit->NeedRecalculated()) {
    // The mark is cleared before the bounds are set, so a height asked for in the meantime uses
    // the control's current one and does not start the measuring again.
    edit->SetNeedRecalculated(false);
    // The box's height for one line of its font.
    core::TcxCanvas* canvas = GetCanvas();
    MeasuringFont font(canvas, edit->Style()->GetVisibleFont());
    // The sample has a tall letter and one that goes below the line. The 8 added pixels surround
    // the text, so a text height of 13 gives a box of 21.
    const int height = canvas->TextHeight(u"Wg") + 2 * 3 + 2;
    edit->SetBounds(edit->Left(), edit->Top(), edit->Width(), height);
  }
  return edit->Height();
}

void TcxGridFindPanelEditViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridPartCustomCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The control is moved only while it is shown. A hidden one gets its place from ShowEdit when
  // the panel appears.
  if (TcxGridFindPanelMRUEdit* edit = findPanelOf(this)->Edit())
    if (edit->Visible()) edit->SetBounds(Bounds.left, Bounds.top, rectWidth(Bounds), rectHeight(Bounds));
}

void TcxGridFindPanelButtonsViewInfo::AddItems() {
  // The order is fixed: close button 0, edit box 1, Find 2, Clear 3. Calculate fetches Clear as
  // Items(3), so an item inserted before it would break that.
  Add(rtl::Create<TcxGridFindPanelCloseButtonViewInfo>(this));
  // The two stored pointers are for quick access only; the list owns the objects.
  FEditViewInfo = rtl::Create<TcxGridFindPanelEditViewInfo>(this);
  Add(FEditViewInfo);
  FFindButton = rtl::Create<TcxGridFindPanelFindButtonViewInfo>(this);
  Add(FFindButton);
  Add(rtl::Create<TcxGridFindPanelClearButtonViewInfo>(this));
}

bool TcxGridFindPanelButtonsViewInfo::CanCalculateItem(TcxGridPartContainerItemViewInfo* AItem) {
  // The box takes the width left over by the buttons, so the common row must not place it. The
  // container's own Calculate does.
  return AItem != FEditViewInfo && TcxGridPartContainerButtonsViewInfo::CanCalculateItem(AItem);
}

int TcxGridFindPanelButtonsViewInfo::GetWidth(bool ALeft) {
  const int width = TcxGridPartContainerButtonsViewInfo::GetWidth(ALeft);
  // The first offset is added once, for the outer edge. The gap after the last button stays in the
  // sum and separates it from the box. A side without buttons remains 0, which Calculate checks
  // for.
  return width == 0 ? 0 : width + GetFirstOffset();
}

void TcxGridFindPanelButtonsViewInfo::Calculate(const TRect& ABounds) {
  // A side without buttons still gets the first offset as its margin.
  int left = WidthLeftPart();
  if (left == 0) left = GetFirstOffset();
  int right = WidthRightPart();
  if (right == 0) right = GetFirstOffset();
  // The box takes what the sides leave, within 52 to 348. With sides of 30 and 40, a strip 800
  // wide leaves 730 and the box gets 348; a strip 100 wide leaves 30 and the box gets 52.
  const int width = std::clamp(std::max(0, rectWidth(ABounds) - left - right), 52, 348);
  FEditViewInfo->CalculateParams();
  const int height = FEditViewInfo->MeasureHeight();
  FEditViewInfo->Calculate(ABounds.left + left, centredTop(ABounds.top, ABounds.bottom, height), width, height);
  // This has to come before the moves below: it settles the buttons' visibility and gives them the
  // size and top that are reused there.
  TcxGridPartContainerButtonsViewInfo::Calculate(ABounds);
  // Find and Clear follow the box rather than the right end.
  int next = FEditViewInfo->Bounds.right + 4;
  // Only the left edge changes. A hidden Find does not advance the position, so Clear then takes
  // its place right beside the box.
  if (FFindButton->Visible()) {
    FFindButton->Calculate(next, FFindButton->Bounds.top, rectWidth(FFindButton->Bounds), rectHeight(FFindButton->Bounds));
    next = FFindButton->Bounds.right + 4;
  }
  TcxGridPartContainerItemViewInfo* clear = Items(3);
  if (clear->Visible()) clear->Calculate(next, clear->Bounds.top, rectWidth(clear->Bounds), rectHeight(clear->Bounds));
}

TcxGridFindPanel* TcxGridFindPanelViewInfo::FindPanel() const {
  return TableViewInfo()->TableView()->Controller()->FindPanel();
}

TcxGridPartAlignment TcxGridFindPanelViewInfo::GetAlignment() {
  return TableViewInfo()->TableView()->FindPanel()->Position() == TcxFindPanelPosition::fppTop
             ? TcxGridPartAlignment::gpaTop
             : TcxGridPartAlignment::gpaBottom;
}

bool TcxGridFindPanelViewInfo::CalculateVisibility() {
  // The panel may be missing, in which case the strip is not shown.
  TcxGridFindPanel* panel = FindPanel();
  return panel && panel->Visible();
}

TcxGridCellPainterClass TcxGridFindPanelViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridFindPanelPainter>;
}

TcxBorders TcxGridFindPanelViewInfo::GetBorders() {
  // The side that faces the records.
  return GetAlignment() == TcxGridPartAlignment::gpaTop ? TcxBorders{core::bBottom} : TcxBorders{core::bTop};
}

TcxGridPartContainerButtonsViewInfo* TcxGridFindPanelViewInfo::CreateButtonsViewInfo() {
  return rtl::Create<TcxGridFindPanelButtonsViewInfo>(this);
}

int TcxGridFindPanelViewInfo::CalculateHeight() {
  TcxGridFindPanelButtonsViewInfo* buttons = FindPanelButtons();
  int height = buttons->CalculateHeight();
  // The box is measured on its own so that it counts even when no button is visible and the row's
  // height is 0. The larger of the two heights is used, each with the first offset above and
  // below.
  buttons->EditViewInfo()->CalculateParams();
  height = std::max(height, buttons->EditViewInfo()->MeasureHeight() + 2 * buttons->GetFirstOffset());
  return height;
}

void TcxGridFindPanelViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableViewInfo()->TableView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsFindPanel, nullptr, AParams);
}

void TcxGridFindPanelViewInfo::CalculateVisible() {
  // Runs when the strip is shown. The layout must be complete by then, since the control is placed
  // at the bounds worked out for its item.
  TcxCustomGridPartViewInfo::CalculateVisible();
  TcxGridFindPanel* panel = FindPanel();
  panel->UpdateTextHint();
  TcxGridFindPanelMRUEdit* edit = panel->Edit();
  // A control that is already visible is left alone, so laying out the view again does not take
  // the focus or select the text once more. A view info for internal use does not show the control
  // either.
  if (edit && !edit->Visible() && !TableViewInfo()->IsInternalUse())
    if (TcxGridSite* site = TableViewInfo()->GetSite()) {
      edit->ShowEdit(site, FindPanelButtons()->EditViewInfo()->Bounds);
      // The control has just been given the laid out bounds, so its height needs no new measuring.
      edit->SetNeedRecalculated(false);
      // If the panel was left with the box as its focused item, the focus returns there with the
      // text selected, ready to be typed over.
      if (panel->FocusedItem() == TcxFindPanelFocusedItem::fpfiFindEdit && edit->CanFocus()) {
        edit->SetFocus();
        edit->SelectAll();
      }
    }
}

void TcxGridFindPanelViewInfo::CalculateInvisible() {
  TcxCustomGridPartViewInfo::CalculateInvisible();
  // The control is a window of its own and would stay on the screen when the strip is no longer
  // drawn.
  if (TcxGridFindPanel* panel = FindPanel())
    if (TcxGridFindPanelMRUEdit* edit = panel->Edit()) edit->HideEdit();
}

// ---- the filter bar ----------------------------------------------------------------------------

namespace {
TcxCustomGridTableFiltering* filteringOf(TcxGridPartContainerItemViewInfo* AItem) {
  return AItem->TableView()->Filtering();
}
data::TcxDataFilterCriteria* filterOf(TcxGridPartContainerItemViewInfo* AItem) {
  return AItem->TableView()->DataController()->Filter();
}
}  // namespace

// With an empty filter there is nothing to clear or switch, so this button and the activate button
// both disappear.
bool TcxGridFilterCloseButtonViewInfo::IsItemVisible() { return !filterOf(this)->IsEmpty(); }
bool TcxGridFilterCloseButtonViewInfo::GetEnabled() { return filteringOf(this)->IsFilterBoxEnabled(); }
// Clears the filter's conditions, after which IsItemVisible turns false for this button.
void TcxGridFilterCloseButtonViewInfo::Click() { filterOf(this)->Clear(); }

bool TcxGridFilterActivateButtonViewInfo::IsItemVisible() { return !filterOf(this)->IsEmpty(); }
bool TcxGridFilterActivateButtonViewInfo::GetEnabled() { return filteringOf(this)->IsFilterBoxEnabled(); }
bool TcxGridFilterActivateButtonViewInfo::Checked() { return filterOf(this)->Active(); }
// This is the size of the area that can be clicked. The painter centres the check mark, which has
// its own size, inside it.
int TcxGridFilterActivateButtonViewInfo::DoCalculateHeight() { return painterOf(this)->FilterActivateButtonSize().cy; }
int TcxGridFilterActivateButtonViewInfo::DoCalculateWidth() { return painterOf(this)->FilterActivateButtonSize().cx; }
TcxGridCellPainterClass TcxGridFilterActivateButtonViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridFilterActivateButtonPainter>;
}

void TcxGridFilterActivateButtonViewInfo::Click() {
  TcxCustomGridTableView* view = TableView();
  data::TcxDataFilterCriteria* filter = filterOf(this);
  // The click toggles: an active filter is switched off, an inactive one on.
  const bool on = !filter->Active();
  // Switching on is always wrapped in a filtering update. Switching off is wrapped only when the
  // view expects it to take long.
  if (on || view->IsLongFilterOperation()) {
    view->BeginFilteringUpdate();
    // Ends the update even if SetActive throws. The view is captured and not this button, so the
    // ending does not depend on the button still being there.
    rtl::ScopeExit done([view] { view->EndFilteringUpdate(); });
    filter->SetActive(on);
  } else {
    filter->SetActive(on);
  }
}

// The popup's owner while the button's popup is down; let go when the button goes.
class TcxGridFilterDropDownPopupOwner : public IcxCustomGridPopupOwner {
 public:
  // The pointer is a plain reference back. The button owns this object, so it cannot outlive the
  // button as long as the popup is released in the button's destructor.
  explicit TcxGridFilterDropDownPopupOwner(TcxGridFilterDropDownButtonViewInfo* AButton) : FButton(AButton) {}
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(TRect& R) override { R = FButton->GetPopupOwnerBounds(); }
  // The button stays pressed while the popup is down; this is where it is released.
  void PopupClosed() override { FButton->SetState(TcxGridCellState::gcsNone); }

 private:
  TcxGridFilterDropDownButtonViewInfo* FButton;
};

TcxGridFilterDropDownButtonViewInfo::TcxGridFilterDropDownButtonViewInfo(
    TcxGridPartContainerButtonsViewInfo* AContainer)
    : TcxGridPartCloseButtonViewInfo(AContainer),
      FPopupOwner(std::make_unique<TcxGridFilterDropDownPopupOwner>(this)) {}

TcxGridFilterDropDownButtonViewInfo::~TcxGridFilterDropDownButtonViewInfo() {
  // A view on its way out is no record-based view any more: its popup goes with it.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  TcxCustomGridTableController* controller = view ? view->Controller() : nullptr;
  if (controller && controller->HasFilterMRUItemsPopup()) {
    TcxGridFilterMRUItemsPopup* popup = controller->FilterMRUItemsPopup();
    // This has to happen in the destructor's body, because FPopupOwner is destroyed right after it
    // and the popup would keep a dangling pointer. A popup that meanwhile belongs to another owner
    // is left alone.
    if (popup->Owner() == FPopupOwner.get()) popup->SetOwner(nullptr);
  }
}

bool TcxGridFilterDropDownButtonViewInfo::IsPopupOwner() const {
  // The test for an existing popup comes before the popup is fetched, and the owners are compared
  // by address.
  TcxCustomGridTableController* controller = TableView()->Controller();
  return controller && controller->HasFilterMRUItemsPopup() &&
         controller->FilterMRUItemsPopup()->Owner() == FPopupOwner.get();
}

TRect TcxGridFilterDropDownButtonViewInfo::GetPopupOwnerBounds() {
  auto* part = static_cast<TcxGridFilterViewInfo*>(Part());
  TRect r = Bounds;
  // The popup lines up with the filter's text, not with the small button. With the text area
  // starting at 120 and a text offset of 8 in the popup, the left edge is 112, so the texts stand
  // under each other.
  r.left = part->GetTextAreaBounds().left;
  if (TcxCustomGridTableController* controller = TableView()->Controller())
    if (controller->HasFilterMRUItemsPopup()) r.left -= controller->FilterMRUItemsPopup()->GetTextOffsetHorz();
  // Using the strip's full height keeps the popup from covering part of the filter bar.
  r.top = part->Bounds.top;
  r.bottom = part->Bounds.bottom;
  return r;
}

bool TcxGridFilterDropDownButtonViewInfo::IsItemVisible() { return filteringOf(this)->IsMRUItemsListAvailable(); }
bool TcxGridFilterDropDownButtonViewInfo::GetEnabled() { return filteringOf(this)->IsFilterBoxEnabled(); }
TcxGridCellPainterClass TcxGridFilterDropDownButtonViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridFilterDropDownButtonPainter>;
}

void TcxGridFilterDropDownButtonViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // Follows the filter's text when the text is short.
  auto* part = static_cast<TcxGridFilterViewInfo*>(Part());
  // The row may be laid out before the strip's parameters are current, and the text is measured in
  // the strip's font.
  part->CalculateParams();
  const TRect area = part->GetTextAreaBounds();
  core::TcxCanvas* canvas = GetCanvas();
  MeasuringFont font(canvas, part->Params.Font);
  // The text width is limited to its area. With the area at 50, a text 100 wide and a gap of 3,
  // the button goes to 50 + 100 + 3 + 5 = 158 instead of, say, 400. A long text gives a value
  // beyond ALeft, and the button stays where the row put it.
  const int textRight = area.left + std::min(rectWidth(area), canvas->TextWidth(part->GetText()));
  ALeft = std::min(ALeft, textRight + Container()->GetButtonsOffset() + 5);
  TcxGridPartCloseButtonViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

void TcxGridFilterDropDownButtonViewInfo::StateChanged(TcxGridCellState APrevState) {
  TcxGridPartCloseButtonViewInfo::StateChanged(APrevState);
  // Only the change to pressed opens the popup. The reset made by PopupClosed comes through here
  // as well and ends at this line.
  if (State() != TcxGridCellState::gcsPressed) return;
  // The press may have come from the strip's text, which passes it on to this button. Resetting
  // the strip leaves the button alone to show the pressed state.
  Part()->SetState(TcxGridCellState::gcsNone);
  TcxCustomGridTableController* controller = TableView()->Controller();
  TcxGridFilterMRUItemsPopup* popup = controller->FilterMRUItemsPopup();
  // A popup that is already down is not opened again. The owner is set before Popup, which needs
  // it to ask for the bounds to open at.
  if (popup && !popup->Visible()) {
    popup->SetOwner(FPopupOwner.get());
    popup->Popup();
  }
}

bool TcxGridFilterCustomizeButtonViewInfo::GetAlignment() {
  // True puts the button at the right end, false in the row at the left, so this also decides
  // which side's width it adds to.
  return TableView()->FilterBox()->CustomizeButtonAlignment() == TcxGridFilterButtonAlignment::fbaRight;
}
bool TcxGridFilterCustomizeButtonViewInfo::IsItemVisible() { return TableView()->FilterBox()->CustomizeDialog(); }
bool TcxGridFilterCustomizeButtonViewInfo::GetEnabled() { return filteringOf(this)->IsFilterBoxEnabled(); }
String TcxGridFilterCustomizeButtonViewInfo::GetText() {
  return core::cxGetResourceString(&scxGridFilterCustomizeButtonCaption);
}
void TcxGridFilterCustomizeButtonViewInfo::Click() { filteringOf(this)->RunCustomizeDialog(nullptr); }

// The row is filled in this order. The drop-down button comes last because it moves up to the
// text, and the others must already have their places.
void TcxGridFilterButtonsViewInfo::AddItems() {
  Add(rtl::Create<TcxGridFilterCustomizeButtonViewInfo>(this));
  Add(rtl::Create<TcxGridFilterCloseButtonViewInfo>(this));
  Add(rtl::Create<TcxGridFilterActivateButtonViewInfo>(this));
  FDropDownButtonViewInfo = rtl::Create<TcxGridFilterDropDownButtonViewInfo>(this);
  Add(FDropDownButtonViewInfo);
}

int TcxGridFilterButtonsViewInfo::GetWidth(bool ALeft) {
  const int width = TcxGridPartContainerButtonsViewInfo::GetWidth(ALeft);
  // The sum has a gap after each button; the last one is taken off and the first offset added on
  // both sides. Buttons of 15 and 20 with a gap of 3 and an offset of 4 sum to 41, giving 41 + 8 -
  // 3 = 46, which is 4 + 15 + 3 + 20 + 4.
  return width == 0 ? 0 : width + 2 * GetFirstOffset() - GetButtonsOffset();
}

// The mouse routines of the items ask this, so a disabled filter box ignores the mouse in all its
// buttons at once.
bool TcxGridFilterButtonsViewInfo::GetEnabled() {
  return static_cast<TcxCustomGridTableView*>(Owner()->GridView())->Filtering()->IsFilterBoxEnabled();
}

TcxGridPartAlignment TcxGridFilterViewInfo::GetAlignment() {
  return TableViewInfo()->TableView()->FilterBox()->Position() == TcxGridFilterPosition::fpTop
             ? TcxGridPartAlignment::gpaTop
             : TcxGridPartAlignment::gpaBottom;
}

bool TcxGridFilterViewInfo::IsFilterEmpty() { return TableViewInfo()->TableView()->DataController()->Filter()->IsEmpty(); }

bool TcxGridFilterViewInfo::CalculateVisibility() {
  switch (TableViewInfo()->TableView()->FilterBox()->Visible()) {
    case TcxGridFilterVisible::fvAlways: return true;
    case TcxGridFilterVisible::fvNonEmpty: return !IsFilterEmpty();
    case TcxGridFilterVisible::fvNever: return false;
  }
  // Reached only by a value outside the three cases; the bar then stays hidden.
  return false;
}

TcxGridCellPainterClass TcxGridFilterViewInfo::GetPainterClass() { return &MakeGridCellPainter<TcxGridFilterPainter>; }

String TcxGridFilterViewInfo::GetText() {
  // An empty filter shows a text of its own, which matters when the bar is set to be always
  // visible.
  if (IsFilterEmpty()) return core::cxGetResourceString(&scxGridFilterIsEmpty);
  return TableViewInfo()->TableView()->DataController()->Filter()->GetFilterCaption();
}

TRect TcxGridFilterViewInfo::GetTextAreaBounds() {
  TRect r = TcxGridPartContainerViewInfo::GetTextAreaBounds();
  // The text begins 3 pixels after the left buttons and ends 3 before the right ones. The widths
  // are measured, not read from the buttons' positions, so this can be asked while the buttons are
  // still being placed.
  r.left += FilterButtons()->WidthLeftPart() + 3;
  r.right -= FilterButtons()->WidthRightPart() + 3;
  return r;
}

bool TcxGridFilterViewInfo::HasMouse(TcxCustomGridHitTest* AHitTest) {
  // A hit on a button names that button and not the strip, so it does not count as the text.
  if (!AHitTest || AHitTest->ViewInfo() != this) return false;
  const TRect text = GetTextAreaBounds();
  const TPoint p = AHitTest->Pos;
  // The left and top edges belong to the text, the right and bottom ones do not: an area from 50
  // to 150 takes 50 and refuses 150.
  return p.x >= text.left && p.x < text.right && p.y >= text.top && p.y < text.bottom;
}

bool TcxGridFilterViewInfo::GetHotTrack() {
  // The text reacts to the mouse only if there is a list to open; otherwise it is plain text.
  return TableViewInfo()->TableView()->Filtering()->IsMRUItemsListAvailable();
}

void TcxGridFilterViewInfo::StateChanged(TcxGridCellState APrevState) {
  TcxGridPartContainerViewInfo::StateChanged(APrevState);
  // The underline depends on the state, so each change needs a repaint. In the press below, the
  // button sets this strip back to no state, which calls this routine again; that inner call finds
  // no press and stops.
  Invalidate();
  // A press on the text opens the recent filters through the drop-down button.
  if (State() == TcxGridCellState::gcsPressed)
    if (TcxGridFilterDropDownButtonViewInfo* button = FilterButtons()->DropDownButtonViewInfo())
      if (button->Visible()) button->SetState(TcxGridCellState::gcsPressed);
}

TcxGridPartContainerButtonsViewInfo* TcxGridFilterViewInfo::CreateButtonsViewInfo() {
  return rtl::Create<TcxGridFilterButtonsViewInfo>(this);
}

int TcxGridFilterViewInfo::CalculateHeight() {
  core::TcxCanvas* canvas = GetCanvas();
  MeasuringFont font(canvas, Params.Font);
  // A fixed sample is measured instead of the filter's text, so the bar keeps its height when the
  // filter changes. With a text height of 13 and a cell text offset of 2 this gives 13 + 4 + 6 =
  // 23, and taller buttons raise it.
  const int textHeight = canvas->TextHeight(u"Wg") + 2 * cxGridCellTextOffset + 6;
  return std::max(textHeight, FilterButtons()->CalculateHeight());
}

void TcxGridFilterViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  // The data is null because the bar belongs to no cell, so the defaults have no record to look
  // at.
  TableViewInfo()->TableView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsFilterBox, nullptr, AParams);
}

// ---- the table view info's own parts -------------------------------------------------------------

TcxGridFindPanelViewInfo* TcxCustomGridTableViewInfo::CreateFindPanelViewInfo() {
  return rtl::Create<TcxGridFindPanelViewInfo>(this);
}

TcxGridFilterViewInfo* TcxCustomGridTableViewInfo::CreateFilterViewInfo() {
  return rtl::Create<TcxGridFilterViewInfo>(this);
}

void TcxCustomGridTableViewInfo::CalculateOwnParts() {
  // Either part may be missing and is then skipped. The find panel is calculated before the filter
  // bar.
  if (FFindPanelViewInfo) FFindPanelViewInfo->MainCalculate();
  if (FFilterViewInfo) FFilterViewInfo->MainCalculate();
}

}  // namespace grid
