// The filter builder's geometry and painting: one row height for all rows,
// the parts of every row, the add-condition button, the focus rectangle,
// the hit test, and painting everything into one off-screen bitmap.
#include <algorithm>
#include <cmath>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/data/cxDataStrs.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/colors.h"

namespace lists {

using HT = TcxFilterControlHitTest;
using FCO = editors::TcxFilterControlOperator;
using lookandfeel::TcxButtonState;

namespace {


// The adjustment is made in place, so the by-value parameter serves as its working copy and
// callers can pass an expression.
int TouchSize(int AValue) {
  lookandfeel::dxAdjustToTouchableSize(AValue);
  return AValue;
}

// A negative AValueIndex means the index does not matter; with an index of 0 or more the focused
// value must be that very one.
bool IsFocusedPart(TcxCustomFilterControl* AControl, TcxCustomRowViewInfo* ARow, HT APart, int AValueIndex = -1) {
  const TcxFilterControlHitTestInfo& f = AControl->FocusedInfo();
  return f.Row == ARow && f.HitTest == APart && (AValueIndex < 0 || f.ValueIndex == AValueIndex);
}

// The recorded hot part counts for nothing unless HotTrackPossible agrees, so the row and part
// stored there may stay set while tracking is off.
bool IsHotPart(TcxCustomFilterControl* AControl, TcxCustomRowViewInfo* ARow, HT APart, int AValueIndex = -1) {
  const TcxFilterControlHitTestInfo& h = AControl->HotTrack();
  return AControl->HotTrackPossible() && h.Row == ARow && h.HitTest == APart &&
         (AValueIndex < 0 || h.ValueIndex == AValueIndex);
}

// The order of the tests is the priority: disabled beats focused, and focused beats hot, so a
// focused button does not change its look when the mouse passes over it.
TcxButtonState PartButtonState(TcxCustomFilterControl* AControl, TcxCustomRowViewInfo* ARow, HT APart) {
  if (!AControl->ViewInfo()->Enabled()) return TcxButtonState::cxbsDisabled;
  if (IsFocusedPart(AControl, ARow, APart)) return TcxButtonState::cxbsDefault;
  if (IsHotPart(AControl, ARow, APart)) return TcxButtonState::cxbsHot;
  return TcxButtonState::cxbsNormal;
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------------------

void TcxCustomRowViewInfo::Calc(const ui::TRect& ARowRect) {
  // The view info must already hold its row height and enabled state, because the indent, the
  // button height and the button state are read from it here.
  TcxFilterControlViewInfo* vi = FControl->ViewInfo();
  FRowRect = ARowRect;
  FLevel = 0;
  // The level is the number of ancestors: the root gets 0, its children 1, their children 2.
  for (TcxGroupViewInfo* p = FParent; p; p = p->Parent()) ++FLevel;
  FButtonText = FParent ? String(u"...") : core::cxGetResourceString(&cxSFilterRootButtonCaption);
  FIndent = vi->RowHeight() * FLevel;
  // The root button is as wide as its caption plus two digits of padding; a child's button is one
  // digit wide per character of its text. The 2 taken off is the margin TextSize adds: with a 7
  // pixel digit, TextSize gives 9, and "..." becomes (9 - 2) * 3 = 21 pixels before the touch
  // adjustment.
  if (!FParent)
    FButtonWidth = vi->TextSize(FButtonText + u"00", FControl->Font()).cx - 2;
  else
    FButtonWidth = (vi->TextSize(u"0", FControl->Font()).cx - 2) * static_cast<int>(FButtonText.size());
  FButtonWidth = TouchSize(FButtonWidth);
  FButtonRect = TcxFilterControlViewInfo::CentreInRow(FRowRect, FRowRect.left + FIndent + 4, FButtonWidth,
                                                      vi->ButtonHeight());
  FButtonState = PartButtonState(FControl, this, HT::fhtButton);
}

// The width counts from the unscrolled left edge of the row, so it is independent of LeftOffset:
// the indent, the 4 pixels before the button, the button and one pixel more. It holds good after
// Calc.
int TcxCustomRowViewInfo::GetWidth() { return FButtonWidth + FIndent + 5; }

// The row is recorded even when no part of it is under the point; HitTest then keeps the value the
// caller gave it.
void TcxCustomRowViewInfo::GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo) {
  AHitTestInfo.Row = this;
  if (core::cxRectPtIn(FButtonRect, P)) AHitTestInfo.HitTest = HT::fhtButton;
}

// The base layout has to come first, since the operator starts 8 pixels right of the button and
// the caption 8 pixels right of the operator.
void TcxGroupViewInfo::Calc(const ui::TRect& ARowRect) {
  TcxCustomRowViewInfo::Calc(ARowRect);
  TcxFilterControlViewInfo* vi = FControl->ViewInfo();
  FBoolOperatorText = cxBoolOperatorText(FBoolOperator);
  // An empty cached text falls back to the operator's own name, so the part keeps a width that can
  // be clicked.
  if (FBoolOperatorText.empty()) FBoolOperatorText = cxStrFromBoolOperator(FBoolOperator);
  const ui::TSize op = vi->TextSize(FBoolOperatorText, FControl->FontBoolOperator());
  FBoolOperatorRect = TcxFilterControlViewInfo::CentreInRow(FRowRect, FButtonRect.right + 8, op.cx, op.cy);
  const ui::TSize caption = vi->TextSize(FCaption, FControl->Font());
  FCaptionRect = TcxFilterControlViewInfo::CentreInRow(FRowRect, FBoolOperatorRect.right + 8, caption.cx, caption.cy);
}

// The 16 is the two gaps of 8 that Calc leaves before the operator and before the caption.
int TcxGroupViewInfo::GetWidth() {
  return TcxCustomRowViewInfo::GetWidth() + (FBoolOperatorRect.right - FBoolOperatorRect.left) +
         (FCaptionRect.right - FCaptionRect.left) + 16;
}

void TcxGroupViewInfo::GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo) {
  TcxCustomRowViewInfo::GetHitTestInfo(P, AHitTestInfo);
  if (core::cxRectPtIn(FBoolOperatorRect, P)) AHitTestInfo.HitTest = HT::fhtBoolOperator;
}

// The parts form a chain from left to right, each placed from the right edge of the one before.
// The values come last because their layout starts from FOperatorRect.
void TcxConditionViewInfo::Calc(const ui::TRect& ARowRect) {
  TcxCustomRowViewInfo::Calc(ARowRect);
  TcxFilterControlViewInfo* vi = FControl->ViewInfo();
  const ui::TSize item = vi->TextSize(FItemText, FControl->FontItem());
  FItemRect = TcxFilterControlViewInfo::CentreInRow(FRowRect, FButtonRect.right + 8, item.cx, item.cy);
  const ui::TSize op = vi->TextSize(FOperatorText, FControl->FontCondition());
  FOperatorRect = TcxFilterControlViewInfo::CentreInRow(FRowRect, FItemRect.right + 8, op.cx, op.cy);
  FValues->Calc();
}

int TcxConditionViewInfo::GetWidth() {
  int values = 0;
  // The values' share runs from the operator's right edge to the end of the last part, so it
  // already contains the gap before the first value; with the operator ending at 200 and the last
  // value at 290 it is 90. The 16 below covers the two earlier gaps. For a list the add button is
  // the last part.
  if (HasDisplayValues() && FValues->Count() > 0) {
    const int right = cxFilterOperatorIsInList(FOperator) ? FValues->AddButtonRect().right
                                          : FValues->Values(FValues->Count() - 1)->ValueRect.right;
    values = right - FOperatorRect.right;
  }
  return TcxCustomRowViewInfo::GetWidth() + (FItemRect.right - FItemRect.left) +
         (FOperatorRect.right - FOperatorRect.left) + values + 16;
}

void TcxConditionViewInfo::GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo) {
  TcxCustomRowViewInfo::GetHitTestInfo(P, AHitTestInfo);
  // The rectangles of the add button and of values not on display are zeroed by the values' Calc,
  // which is why they can be tested here without asking about the operator.
  if (core::cxRectPtIn(FItemRect, P)) AHitTestInfo.HitTest = HT::fhtItem;
  else if (core::cxRectPtIn(FOperatorRect, P)) AHitTestInfo.HitTest = HT::fhtOperator;
  else if (core::cxRectPtIn(FValues->AddButtonRect(), P)) AHitTestInfo.HitTest = HT::fhtAddValue;
  else
    for (int i = 0; i < FValues->Count(); ++i)
      if (core::cxRectPtIn(FValues->Values(i)->ValueRect, P)) {
        // This is the one part that carries an index; for the others ValueIndex stays at the -1
        // set by the view info's hit test.
        AHitTestInfo.HitTest = HT::fhtValue;
        AHitTestInfo.ValueIndex = i;
        break;
      }
}

// Lays the values out from left to right after the operator. The starting x of a value depends on
// the width of the ones before it, so a change in one value moves all that follow.
void TcxValuesViewInfo::Calc() {
  TcxCustomFilterControl* control = FCondition->Control();
  TcxFilterControlViewInfo* vi = control->ViewInfo();
  // Both are cleared first, so that nothing is left from an earlier operator that had a separator
  // or an add button.
  FAddButtonRect = ui::TRect{};
  FSeparator.clear();
  if (!FCondition->HasDisplayValues()) {
    // The values stay in the list while the operator hides them, and the hit test still walks over
    // them, so their old rectangles must go.
    for (auto& v : FList) v->ValueRect = ui::TRect{};
    return;
  }
  const FCO op = FCondition->Operator();
  const ui::TRect row = FCondition->RowRect();
  int x = FCondition->OperatorRect().right + 8;
  if (cxFilterOperatorIsBetween(op)) FSeparator = core::cxGetResourceString(&data::cxSFilterAndCaption);
  if (cxFilterOperatorIsInList(op)) {
    // Room for the opening bracket, without the 2 pixels TextSize adds. With the operator ending
    // at 200 and a bracket 4 pixels wide, the first value starts at 212.
    x += vi->TextSize(u"(", control->FontValue()).cx - 2;
    FSeparator = u", ";
  }
  core::TcxCanvas* canvas = vi->Canvas();
  editors::TcxEditStyle* style = control->ValueEditorStyle();
  const ui::TRect client = control->ClientBounds();
  // A row that merely touches the client area's top or bottom edge does not count as visible; one
  // that is partly inside does.
  const bool visible = row.bottom > client.top && row.top < client.bottom;
  for (int i = 0; i < Count(); ++i) {
    TcxValueInfo* value = Values(i);
    const bool isNull = rtl::VarIsNull(value->Value);
    // A null value is shown as the control's null text through the default properties, since the
    // item's own properties are meant for real values.
    editors::TcxCustomEditProperties* properties =
        isNull ? control->GetDefaultProperties() : FCondition->EditorProperties();
    Variant shown = isNull ? Variant(control->NullString())
                           : (FCondition->EditorHelper()->UseDisplayValue() ? Variant(value->ValueText) : value->Value);
    // While the control is in an editing state, the mouse does not highlight other values, so the
    // layout does not shift under the open editor.
    const bool editorActive = control->State() != TFilterControlState::fcsNormal;
    // The value under its editor keeps its highlighted size: the editor,
    // holding the focus the control lost to it, follows this rectangle.
    const bool edited = control->ValueEditor() && IsFocusedPart(control, FCondition, HT::fhtValue, i);
    const bool highlighted =
        edited || (control->HotTrackPossible() &&
                   ((IsHotPart(control, FCondition, HT::fhtValue, i) && !editorActive) ||
                    (control->Focused() && IsFocusedPart(control, FCondition, HT::fhtValue, i))));
    // The style object belongs to the control and is shared by all values and by the row height
    // measurement, so everything that varies is set again for each value before the view data is
    // made from it.
    style->GetFont()->Assign(control->FontValue());
    style->SetTextColor(vi->Enabled() ? control->FontValue()->Color() : ui::clBtnShadow);
    style->SetButtonTransparency(highlighted ? editors::TcxEditButtonTransparency::ebtNone
                                             : editors::TcxEditButtonTransparency::ebtHideInactive);
    style->SetColor(highlighted ? ui::clWindow : vi->Painter()->GetContentColor());
    properties->LockUpdate(true);
    std::unique_ptr<editors::TcxCustomEditViewData> data(properties->CreateViewData(style, true));
    properties->LockUpdate(false);
    // The count is set before measuring, so that a value without buttons gets no room for them.
    if (!FCondition->EditorHelper()->EditPropertiesHasButtons()) data->ButtonVisibleCount = 0;
    data->Enabled = vi->Enabled();
    // Rows out of sight are measured only; their pictures are made when
    // they come into sight (painting draws visible rows alone).
    if (visible)
      value->SetValueViewInfo(std::unique_ptr<editors::TcxCustomEditViewInfo>(properties->CreateViewInfo()));
    else
      value->SetValueViewInfo(nullptr);
    // The size is needed even for rows out of sight, because their widths go into the widest row;
    // the view info passed here is null for them.
    ui::TSize size = data->GetEditSize(canvas, shown, editors::TcxEditSizeProperties{-1, 1, -1},
                                       value->ValueViewInfo());
    // A highlighted value is widened to the minimum so that a short or empty one leaves room to
    // edit; the values after it move right.
    if (highlighted) size.cx = std::max(size.cx, vi->MinValueWidth());
    value->ValueRect = TcxFilterControlViewInfo::CentreInRow(row, x, size.cx, size.cy);
    if (visible) {
      // The draw value is put in before Calculate, which then works on the final rectangle,
      // widening included.
      data->EditValueToDrawValue(shown, value->ValueViewInfo());
      data->Calculate(canvas, value->ValueRect, ui::TPoint{-1, -1}, lookandfeel::TcxMouseButton::cxmbNone, {},
                      value->ValueViewInfo(), false);
    }
    // The step to the next value is the separator's width plus 8 where there is a separator, else
    // 4. In a list with a separator 6 pixels wide, a value ending at 120 puts the next at 134.
    x = value->ValueRect.right +
        ((cxFilterOperatorIsBetween(op) || cxFilterOperatorIsInList(op)) ? vi->TextSize(FSeparator, control->FontValue()).cx - 2 + 8 : 4);
  }
  // The add button hangs on the last value's right edge, past the closing bracket and one digit of
  // space. A list without values has no such edge, and the button keeps its empty rectangle.
  if (cxFilterOperatorIsInList(op) && Count() > 0) {
    const int width = TouchSize(vi->TextSize(u"000", control->FontValue()).cx - 2);
    const int left = Values(Count() - 1)->ValueRect.right + vi->TextSize(u")0", control->FontValue()).cx - 2;
    FAddButtonRect = TcxFilterControlViewInfo::CentreInRow(row, left, width, vi->ButtonHeight());
    FAddButtonState = PartButtonState(control, FCondition, HT::fhtAddValue);
  }
}

// ---- view info ------------------------------------------------------------------------------------

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* AControl)
    : FControl(AControl), FPainter(std::make_unique<TcxFilterControlPainter>(AControl)) {
  // 32-bit: the format the surface is kept in, so that drawing converts nothing.
  FBitmap = std::make_unique<core::TcxBitmap>(1, 1, ui::pf32bit);
  // The canvas exists from construction on, so texts can be measured before the control has a
  // size. CheckBitmap fetches the pointer again, as resizing may replace it.
  FBitmapCanvas = FBitmap->cxCanvas();
}

TcxFilterControlViewInfo::~TcxFilterControlViewInfo() = default;

// An odd remainder goes below the part: 17 pixels in a 30 pixel row at 100 give (30 - 17) / 2 = 6,
// so the part runs from 106 to 123. A part taller than the row sticks out of it on both sides or
// below.
ui::TRect TcxFilterControlViewInfo::CentreInRow(const ui::TRect& ARow, int ALeft, int AWidth, int AHeight) {
  const int top = ARow.top + (ARow.bottom - ARow.top - AHeight) / 2;
  return ui::TRect{ALeft, top, ALeft + AWidth, top + AHeight};
}

// The result is 2 pixels larger each way than the text, a margin of one on every side; callers
// that want the bare width take the 2 off. AFont stays selected in the bitmap's canvas, so code
// that draws or measures afterwards must select its own.
ui::TSize TcxFilterControlViewInfo::TextSize(const String& AText, ui::TFont* AFont) {
  FBitmapCanvas->SetFont(AFont);
  const ui::TSize size = FBitmapCanvas->TextExtent(AText);
  return ui::TSize{size.cx + 2, size.cy + 2};
}

// The lower bound keeps the height from going negative while the row height is still smaller than
// the margin.
int TcxFilterControlViewInfo::ButtonHeight() const {
  return std::max(0, FRowHeight - (lookandfeel::cxIsTouchModeEnabled ? 12 : 4));
}

// The bitmap follows the control's size but never drops below one pixel, because its canvas is
// needed for measuring even when the control is empty.
void TcxFilterControlViewInfo::CheckBitmap() {
  const int w = std::max(1, FControl->Width());
  const int h = std::max(1, FControl->Height());
  if (FBitmap->Width() != w || FBitmap->Height() != h) FBitmap->SetSize(w, h);
  FBitmapCanvas = FBitmap->cxCanvas();
}

// The order matters: the canvas for measuring, then the enabled state, then the row height, then
// the rows, which read all three, and last the button state and focus rectangle, which depend on
// the rows.
void TcxFilterControlViewInfo::Calc() {
  CheckBitmap();
  FEnabled = FControl->HasItems() && FControl->Enabled();
  FAddConditionCaption = core::cxGetResourceString(&cxSFilterFooterAddCondition);
  // One row height: the tallest of the texts and of a value editor, x 3/2.
  int height = 0;
  for (ui::TFont* font : {FControl->Font(), FControl->FontBoolOperator(), FControl->FontItem(),
                          FControl->FontCondition()}) {
    FBitmapCanvas->SetFont(font);
    height = std::max(height, FBitmapCanvas->TextHeight(u"Yy"));
  }
  {
    // The editor is measured with the default properties rather than each condition's own, so the
    // row height depends on the fonts and not on the conditions present.
    editors::TcxEditStyle* style = FControl->ValueEditorStyle();
    style->GetFont()->Assign(FControl->FontValue());
    std::unique_ptr<editors::TcxCustomEditViewData> data(FControl->GetDefaultProperties()->CreateViewData(style, true));
    int edit = data->GetEditSize(FBitmapCanvas, Variant(String(u"Yy")), editors::TcxEditSizeProperties{-1, 1, 10}).cy;
    height = std::max(height, TouchSize(edit));
  }
  // The division by 2.0 keeps the half, and lround takes it upwards: a height of 17 gives 25.5 and
  // so 26, a height of 16 gives 24.
  FRowHeight = TouchSize(static_cast<int>(std::lround(height * 3 / 2.0)));
  FBitmapCanvas->SetFont(FControl->Font());
  FMinValueWidth = TouchSize(12 * FBitmapCanvas->TextWidth(u"0"));
  const ui::TRect client = FControl->ClientBounds();
  // The first row starts above the client area by the rows scrolled away: with 26 pixel rows and a
  // top visible row of 3 it starts 78 pixels higher, which puts row 3 at the client's top.
  // Horizontal scrolling moves the left edge alone.
  ui::TRect r{client.left - FControl->LeftOffset(), client.top - FControl->TopVisibleRow() * FRowHeight,
              client.right, client.top - FControl->TopVisibleRow() * FRowHeight + FRowHeight};
  FMaxRowWidth = 0;
  for (int i = 0; i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    row->Calc(r);
    // GetWidth reads the rectangles that Calc has just set, so the two calls cannot change places.
    FMaxRowWidth = std::max(FMaxRowWidth, row->GetWidth());
    r.top += FRowHeight;
    r.bottom += FRowHeight;
  }
  // After the loop r is the free place below the last row, and the add-condition button goes there
  // at that row's indent. There must be at least one row.
  const int indent = FControl->Rows(FControl->RowCount() - 1)->Indent();
  const int width = TextSize(FAddConditionCaption + u"00", FControl->Font()).cx - 2;
  FAddConditionRect = CentreInRow(r, client.left - FControl->LeftOffset() + indent + 4, width, ButtonHeight());
  FMaxRowWidth = std::max(FMaxRowWidth, width + indent + 4);
  // The widest row is measured anew on each pass, while the content width can only grow here; it
  // does not shrink when rows get narrower.
  FContentWidth = std::max(FContentWidth, FMaxRowWidth);
  CalcButtonState();
  CalcFocusRect();
}

void TcxFilterControlViewInfo::CalcButtonState() {
  if (!FEnabled) FButtonState = TcxButtonState::cxbsDisabled;
  else if (FControl->FocusedInfo().HitTest == HT::fhtAddCondition) FButtonState = TcxButtonState::cxbsDefault;
  else if (FControl->HotTrackPossible() && FControl->HotTrack().HitTest == HT::fhtAddCondition)
    FButtonState = TcxButtonState::cxbsHot;
  else FButtonState = TcxButtonState::cxbsNormal;
}

// The light path for a change of focus or hot part: no row is laid out again, and the button is
// repainted only if its state really changed.
void TcxFilterControlViewInfo::Update() {
  const TcxButtonState old = FButtonState;
  CalcButtonState();
  CalcFocusRect();
  if (old != FButtonState && FControl->HandleAllocated()) FControl->InvalidateRect(FAddConditionRect, false);
}

void TcxFilterControlViewInfo::CalcFocusRect() {
  FFocusRect = ui::TRect{};
  // Without items there is no part to focus, so the frame goes round the whole client area, 2
  // pixels inside it.
  if (!FControl->HasItems()) {
    const ui::TRect c = FControl->ClientBounds();
    FFocusRect = ui::TRect{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
    return;
  }
  const TcxFilterControlHitTestInfo& f = FControl->FocusedInfo();
  if (!f.Row) return;
  auto inflate = [](const ui::TRect& r) { return ui::TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; };
  TcxConditionViewInfo* condition = f.Row->Condition();
  switch (f.HitTest) {
    case HT::fhtBoolOperator:
      if (f.Row->Group()) FFocusRect = inflate(f.Row->Group()->BoolOperatorRect());
      break;
    case HT::fhtItem:
      if (condition) FFocusRect = inflate(condition->ItemRect());
      break;
    case HT::fhtOperator:
      if (condition) FFocusRect = inflate(condition->OperatorRect());
      break;
    case HT::fhtValue:
      // The index is checked against the current list because it can be -1 when no value is meant,
      // and values may have gone since it was recorded.
      if (condition && f.ValueIndex >= 0 && f.ValueIndex < condition->Values()->Count()) {
        const ui::TRect value = condition->Values()->Values(f.ValueIndex)->ValueRect;
        FFocusRect = inflate(value);
        // The editor follows its value when the layout moves it.
        if (editors::TcxCustomEdit* edit = FControl->ValueEditor()) edit->SetBoundsRect(value);
      }
      break;
    default: break;
  }
}

void TcxFilterControlViewInfo::GetHitTestInfo(ui::TShiftState AShift, const ui::TPoint& P,
                                              TcxFilterControlHitTestInfo& AInfo) {
  AInfo = TcxFilterControlHitTestInfo{};
  AInfo.Mouse = P;
  AInfo.Shift = AShift;
  // A point outside all rows still reports a row, the focused one or else the root, so callers
  // must look at HitTest and not at Row to learn whether a part was hit.
  AInfo.Row = FControl->FocusedRow() ? FControl->FocusedRow() : FControl->Root();
  AInfo.ValueIndex = -1;
  if (!core::cxRectPtIn(FControl->ClientBounds(), P)) return;
  if (core::cxRectPtIn(FAddConditionRect, P)) {
    AInfo.HitTest = HT::fhtAddCondition;
    return;
  }
  // Rows above the top visible one have rectangles outside the client area and are skipped.
  for (int i = std::max(0, FControl->TopVisibleRow()); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    if (core::cxRectPtIn(row->RowRect(), P)) {
      row->GetHitTestInfo(P, AInfo);
      return;
    }
  }
}

void TcxFilterControlViewInfo::InvalidateRow(TcxCustomRowViewInfo* ARow) {
  // The row is laid out again in its old place. The row height and the widest row are not worked
  // out again, so a change that affects them needs the full Calc.
  ARow->Calc(ARow->RowRect());
  if (FControl->HandleAllocated()) FControl->InvalidateRect(ARow->RowRect(), false);
}

void TcxFilterControlViewInfo::Paint(core::TcxCanvas* ACanvas) {
  CheckBitmap();
  core::TcxCanvas* canvas = FBitmapCanvas;
  const ui::TColor content = FPainter->GetContentColor();
  const ui::TRect client = FControl->ClientBounds();
  // The whole surface is filled first, since the previous picture or a resize may have left
  // anything in it and the rows do not cover all of it.
  canvas->FillRect(ui::TRect{0, 0, FControl->Width(), FControl->Height()}, content);
  for (int i = std::max(0, FControl->TopVisibleRow()); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    // Rows are stacked downwards, so once one starts below the client area the rest do too.
    if (row->RowRect().top > client.bottom) break;
    FPainter->DrawRow(canvas, row);
  }
  lookandfeel::TcxCustomLookAndFeelPainter* painter = FControl->LookAndFeelPainter();
  canvas->SetFont(FControl->Font());
  painter->DrawButton(canvas, FAddConditionRect, FAddConditionCaption, FButtonState, true, content);
  // With a value editor open the focus is in the editor and not in the control, and the frame must
  // stay in both cases.
  const bool focused = FControl->Focused() || (FControl->ValueEditor() && FControl->ValueEditor()->Focused());
  if (!core::cxRectIsEmpty(FFocusRect) && focused) canvas->DrawFocusRect(FFocusRect);
  // The border comes after the rows and the button, so that parts scrolled past the edge do not
  // paint over it.
  painter->DrawBorder(canvas, FControl->Bounds());
  ACanvas->CopyRect(ui::TRect{0, 0, FControl->Width(), FControl->Height()}, canvas->Canvas(),
                    ui::TRect{0, 0, FControl->Width(), FControl->Height()});
}

// ---- painter --------------------------------------------------------------------------------------

ui::TColor TcxFilterControlPainter::GetContentColor() {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = FControl->LookAndFeelPainter();
  if (painter->LookAndFeelStyle() == lookandfeel::TcxLookAndFeelStyle::lfsSkin) {
    // A skin may give no colour of its own, reported as clDefault; the control's colour then
    // applies, as it does for styles without a skin.
    const ui::TColor color = painter->DefaultContentColor();
    if (color != ui::clDefault) return color;
  }
  return FControl->Color();
}

void TcxFilterControlPainter::DrawText(core::TcxCanvas* ACanvas, int X, int Y, const String& AText, ui::TFont* AFont) {
  ACanvas->SetFont(AFont);
  // The clear brush keeps the text from filling its background. For disabled text this matters
  // twice over: the shadow copy would otherwise wipe out the highlight copy drawn one pixel right
  // and below.
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  if (!FControl->ViewInfo()->Enabled()) {
    ACanvas->Font()->SetColor(ui::clBtnHighlight);
    ACanvas->TextOut(X + 1, Y + 1, AText);
    ACanvas->Font()->SetColor(ui::clBtnShadow);
  }
  ACanvas->TextOut(X, Y, AText);
}

void TcxFilterControlPainter::DrawRow(core::TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow) {
  const ui::TColor content = GetContentColor();
  ACanvas->FillRect(ARow->RowRect(), content);
  ACanvas->SetFont(FControl->Font());
  FControl->LookAndFeelPainter()->DrawButton(ACanvas, ARow->ButtonRect(), ARow->ButtonText(), ARow->ButtonState(),
                                             true, content);
  if (TcxGroupViewInfo* group = ARow->Group()) DrawGroup(ACanvas, group);
  else if (TcxConditionViewInfo* condition = ARow->Condition()) DrawCondition(ACanvas, condition);
  // The lines come last, over the row's fill; drawn earlier they would be erased by it.
  DrawLevelLines(ACanvas, ARow);
}

void TcxFilterControlPainter::DrawGroup(core::TcxCanvas* ACanvas, TcxGroupViewInfo* AGroup) {
  DrawText(ACanvas, AGroup->CaptionRect().left, AGroup->CaptionRect().top + 1, AGroup->Caption(), FControl->Font());
  // The offset of one pixel matches the margin TextSize put round the text.
  DrawText(ACanvas, AGroup->BoolOperatorRect().left + 1, AGroup->BoolOperatorRect().top + 1,
           AGroup->BoolOperatorText(), FControl->FontBoolOperator());
}

void TcxFilterControlPainter::DrawCondition(core::TcxCanvas* ACanvas, TcxConditionViewInfo* ACondition) {
  const ui::TRect item = ACondition->ItemRect();
  const ui::TRect op = ACondition->OperatorRect();
  DrawText(ACanvas, item.left + 1, item.top + 1, ACondition->ItemText(), FControl->FontItem());
  DrawText(ACanvas, op.left + 1, op.top + 1, ACondition->OperatorText(), FControl->FontCondition());
  if (!ACondition->HasDisplayValues()) return;
  TcxValuesViewInfo* values = ACondition->Values();
  // Values in rows that were out of sight at the last layout have no view info and are passed
  // over.
  for (int i = 0; i < values->Count(); ++i)
    if (editors::TcxCustomEditViewInfo* vi = values->Values(i)->ValueViewInfo()) vi->Paint(ACanvas);
  const FCO kind = ACondition->Operator();
  const int count = values->Count();
  if (cxFilterOperatorIsBetween(kind)) {
    for (int i = 0; i + 1 < count; ++i)
      DrawText(ACanvas, values->Values(i)->ValueRect.right + 4, op.top + 1, values->Separator(),
               FControl->FontCondition());
  } else if (cxFilterOperatorIsInList(kind) && count > 0) {
    // The last value gets no separator, since the closing bracket follows it.
    for (int i = 0; i + 1 < count; ++i)
      DrawText(ACanvas, values->Values(i)->ValueRect.right + 2, item.top + 1, values->Separator(), FControl->FontValue());
    DrawText(ACanvas, op.right + 4, op.top, u"(", FControl->FontValue());
    DrawText(ACanvas, values->Values(count - 1)->ValueRect.right + 3, op.top, u")", FControl->FontValue());
    // The bracket left the value font selected, and the button's caption is to be in the control's
    // font.
    ACanvas->SetFont(FControl->Font());
    FControl->LookAndFeelPainter()->DrawButton(ACanvas, values->AddButtonRect(), u"+", values->AddButtonState(), true,
                                               GetContentColor());
  }
}

void TcxFilterControlPainter::DrawLevelLines(core::TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow) {
  if (!FControl->ShowLevelLines() || ARow->Level() == 0 || !ARow->Parent()) return;
  // The brush exists only between the unit's start and stop; without it the lines are left out and
  // the rest of the row is still painted.
  const gdi::HBRUSH brush = cxFilterControlHalftoneBrush();
  if (!brush) return;
  // The pattern's black pixels take the text colour, the white ones the
  // background colour.
  const gdi::HDC dc = ACanvas->Handle();
  const gdi::COLORREF oldText = gdi::SetTextColor(dc, ui::ColorToRGB(GetContentColor()));
  const gdi::COLORREF oldBack = gdi::SetBkColor(dc, ui::ColorToRGB(ui::cl3DDkShadow));
  // The device context belongs to the canvas, so its colours are put back on leaving, by whatever
  // way.
  rtl::ScopeExit restore([&] {
    gdi::SetTextColor(dc, oldText);
    gdi::SetBkColor(dc, oldBack);
  });
  auto vline = [&](int x, int y0, int length) {
    const gdi::RECT r{x, y0, x + 1, y0 + length};
    if (length > 0) gdi::FillRect(dc, &r, brush);
  };
  auto hline = [&](int x0, int x1, int y) {
    const gdi::RECT r{x0, y, x1, y + 1};
    if (x1 > x0) gdi::FillRect(dc, &r, brush);
  };
  const ui::TRect row = ARow->RowRect();
  // Buttons below the root have the same text and so the same width, which makes this half the
  // same in all rows that draw lines. The root's button is wider, and using the child's half there
  // keeps the line in one column from row to row: a parent's button at 4 and a child's 21 wide
  // give x = 4 + 10 = 14.
  const int halfButton = (ARow->ButtonRect().right - ARow->ButtonRect().left) / 2;
  const int x = ARow->Parent()->ButtonRect().left + halfButton;
  const int h = (row.bottom - row.top) / 2;
  vline(x, row.top, h);
  // The last child's line stops at the middle and forms a corner. For the others the extra pixel
  // makes up for the halving: a 27 pixel row has h = 13 and is filled by 13 + 14. With an even
  // height it reaches one pixel into the next row, which is painted later.
  if (!ARow->IsLast()) vline(x, row.top + h, h + 1);
  hline(x, ARow->ButtonRect().left - 3, row.top + h);
  // An ancestor with siblings still to come needs its line carried through this row, in the column
  // under its own parent's button. The root has no siblings, so the walk ends before it.
  for (TcxCustomRowViewInfo* a = ARow->Parent(); a && a->Parent(); a = a->Parent())
    if (!a->IsLast()) vline(a->Parent()->ButtonRect().left + halfButton, row.top, row.bottom - row.top);
}

}  // namespace lists
