// The filter builder control: settings, focus moves, keys, mouse, adding
// and removing rows and values, menus, value editing and scrolling.
#include <algorithm>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxInplaceEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/mouse.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"

namespace lists {

using HT = TcxFilterControlHitTest;
using FCO = editors::TcxFilterControlOperator;

namespace {

// Indexed by TcxFilterControlFont, like FFonts; UpdateFonts applies a colour just to fonts that
// have not been assigned.
constexpr ui::TColor kFontColors[4] = {ui::clRed, ui::clGreen, ui::clMaroon, ui::clBlue};


}  // namespace

// The order matters: the row list is built from the root, and the fonts must exist before
// UpdateFonts. Layout requests made meanwhile return early, since there is no window handle yet;
// the first real layout follows from CreateWnd through Localize.
TcxCustomFilterControl::TcxCustomFilterControl(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  SetBounds(Left(), Top(), 300, 200);
  SetWantTabs(false);
  SetTabStop(true);
  FCriteria = std::make_unique<TcxFilterControlCriteria>(this);
  FRoot = std::make_unique<TcxGroupViewInfo>(this, nullptr, nullptr);
  FRoot->SetCaption(core::cxGetResourceString(&cxSFilterRootGroupCaption));
  // Several methods call FRows.back() without testing for an empty list, so it must hold at least
  // the root from here on.
  RefreshRowList();
  FViewInfo = std::make_unique<TcxFilterControlViewInfo>(this);
  for (int i = 0; i < 4; ++i) {
    FFonts[i] = std::make_unique<ui::TFont>();
    FFonts[i]->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomFilterControl::FontChangedHandler>(this));
  }
  UpdateFonts();
  CreateInternalControls();
  FFocusedInfo.Row = FRoot.get();
  FFocusedInfo.HitTest = HT::fhtBoolOperator;
  FLocalizedNullString = core::cxGetResourceString(&cxSFilterControlNullString);
  // Both strings start out equal. Localize uses that equality to tell a default null text from one
  // the user set.
  FNullString = FLocalizedNullString;
  SetParentColor(false);
  SetColor(ui::clBtnFace);
  // Paired with RemoveListener in the destructor; without that the controller would keep a pointer
  // to a freed builder.
  core::cxFormatController()->AddListener(this);
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  // The controller may already be gone at program end, so its existence is tested before it is
  // asked for.
  if (core::cxFormatControllerAssigned()) core::cxFormatController()->RemoveListener(this);
  lookandfeel::EndMouseTracking(this);
  // Comes before the root and the view info are released, because the internal teardown clears the
  // root's rows while the editor list they use still exists.
  DestroyInternalControls();
  FRows.clear();
  FRoot.reset();
  FCriteria.reset();
  FViewInfo.reset();
}

void TcxCustomFilterControl::BeforeDestruction() {
  // The open menu and the value editor go while the builder still has its
  // window: a menu closed later hands the activation back to the form, which
  // would focus the builder after its window went, and the editor, a child
  // the edit list owns, would be freed with the builder's children.
  if (FDropDownMenu && FDropDownMenu->IsVisible()) FDropDownMenu->CloseUp(false);
  // FValueEditor is cleared before the editor loses its parent, so an exit event on the way finds
  // no editor and returns. The typed value is dropped, not stored.
  if (editors::TcxCustomEdit* edit = FValueEditor) {
    FValueEditor = nullptr;
    FState = TFilterControlState::fcsNormal;
    edit->SetOnKeyDown({});
    edit->OnAfterKeyDown = {};
    edit->SetOnExit({});
    edit->SetParent(nullptr);
  }
  lookandfeel::TcxControl::BeforeDestruction();
}

void TcxCustomFilterControl::CreateInternalControls() {
  FValueEditorStyle = std::make_unique<editors::TcxEditStyle>(nullptr, false);
  // The editor style follows the builder's own look and feel as its master, so the value editor
  // changes with it.
  FValueEditorStyle->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FValueEditorStyle->SetButtonTransparency(editors::TcxEditButtonTransparency::ebtHideUnselected);
  FDropDownMenu = rtl::Create<TcxFilterControlDropDownMenu>(this);
  FInplaceEditors = std::make_unique<editors::TcxInplaceEditList>(this);
  FTextEditProperties.reset(rtl::Create<editors::TcxTextEditProperties>(nullptr));
}

// Tolerates members that are already null. The editor is detached but not freed here, since the
// in-place list owns it.
void TcxCustomFilterControl::DestroyInternalControls() {
  if (FValueEditor) {
    FValueEditor->SetParent(nullptr);
    FValueEditor = nullptr;
  }
  // Rows drop their editors from the list: free them first.
  if (FRoot) FRoot->Clear();
  // These are plain pointers to rows that the root has just freed, so they must go at once.
  FRows.clear();
  FInplaceEditors.reset();
  if (FDropDownMenu) {
    FDropDownMenu->Free();
    FDropDownMenu = nullptr;
  }
  FValueEditorStyle.reset();
  FTextEditProperties.reset();
}

// ---- settings

void TcxCustomFilterControl::SetWantTabs(bool AValue) {
  // Tab joins the requested keys just when the builder wants it for moving between parts. The
  // constructor's call with false also sets up the initial key set.
  FWantTabs = AValue;
  lookandfeel::TcxKeys keys{lookandfeel::TcxKey::kAll, lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars};
  if (AValue) keys.Include(lookandfeel::TcxKey::kTab);
  SetKeys(keys);
}

void TcxCustomFilterControl::SetNullString(const String& AValue) {
  if (FNullString == AValue) return;
  FNullString = AValue;
  // The null text stands in for empty values, so its length affects widths and a full layout is
  // needed, not just a repaint.
  LayoutChanged();
}

void TcxCustomFilterControl::SetShowLevelLines(bool AValue) {
  if (FShowLevelLines == AValue) return;
  FShowLevelLines = AValue;
  // The lines take no part in the measurements, so repainting is enough.
  Invalidate();
}

// Fonts left out of AValue are derived from the builder's font again at once; those in the set
// keep their present look.
void TcxCustomFilterControl::SetAssignedFonts(TcxFilterControlFonts AValue) {
  FAssignedFonts = AValue;
  UpdateFonts();
}

// A font edited from outside becomes assigned, so later changes of the builder's font no longer
// overwrite it. The lock keeps UpdateFonts' own edits from being taken for such a change.
void TcxCustomFilterControl::FontChangedHandler(rtl::TObject* Sender) {
  if (FIsFontsChangedLocked) return;
  for (int i = 0; i < 4; ++i)
    if (FFonts[i].get() == Sender) FAssignedFonts.Include(static_cast<TcxFilterControlFont>(i));
  LayoutChanged();
}

// Copies name, height and charset of the builder's font into the fonts not assigned. The update
// bracket merges the changes into one layout, and the scope exit releases both locks even if a
// setter throws.
void TcxCustomFilterControl::UpdateFonts() {
  BeginUpdate();
  FIsFontsChangedLocked = true;
  rtl::ScopeExit unlock([this] {
    FIsFontsChangedLocked = false;
    EndUpdate();
  });
  for (int i = 0; i < 4; ++i) {
    if (FAssignedFonts.contains(static_cast<TcxFilterControlFont>(i))) continue;
    ui::TFont* font = FFonts[i].get();
    font->SetName(Font()->Name());
    font->SetHeight(Font()->Height());
    font->SetCharset(Font()->Charset());
    font->SetColor(kFontColors[i]);
    // Fonts 0 to 2 are underlined; font 3 is plain.
    font->SetStyle(i < 3 ? ui::TFontStyles{ui::TFontStyle::fsUnderline} : ui::TFontStyles{});
  }
}

void TcxCustomFilterControl::FontChanged() {
  lookandfeel::TcxControl::FontChanged();
  UpdateFonts();
}

// Runs when the window is created. The cached operator texts are refilled before the conditions
// are visited, because those take their wording from the cache.
void TcxCustomFilterControl::Localize() {
  FRoot->SetCaption(core::cxGetResourceString(&cxSFilterRootGroupCaption));
  cxFilterControlRefillTexts();
  // A null text the user set stays; one that is the previous localised text follows the translation.
  const String localized = core::cxGetResourceString(&cxSFilterControlNullString);
  // Compares with the previous localised text, so FLocalizedNullString may be replaced only after
  // this line.
  if (FNullString == FLocalizedNullString) FNullString = localized;
  FLocalizedNullString = localized;
  // Giving a condition its own operator again makes it take up the new wording; operator and
  // values are not meant to change.
  for (TcxCustomRowViewInfo* row : FRows)
    if (TcxConditionViewInfo* condition = row->Condition()) condition->SetOperator(condition->Operator());
  LayoutChanged();
}

void TcxCustomFilterControl::CreateWnd() {
  lookandfeel::TcxControl::CreateWnd();
  // Needs the window created by the base call, since LayoutChanged does nothing without a handle.
  Localize();
}

// ---- update bracket and layout

void TcxCustomFilterControl::EndUpdate() {
  // Surplus calls cannot push the count below zero. With nested brackets, LayoutChanged returns
  // until the outermost one ends.
  if (FLockCount > 0) --FLockCount;
  if (FViewInfo) FViewInfo->ResetContentWidth();
  LayoutChanged();
}

// Does nothing while locked, loading, being destroyed or without a window. The count is raised
// during the layout, so a request caused by it, such as a resize when a scroll bar appears,
// returns instead of recursing.
void TcxCustomFilterControl::LayoutChanged() {
  if (FLockCount > 0 || IsDestroying() || IsLoading() || !HandleAllocated() || !FViewInfo) return;
  ++FLockCount;
  rtl::ScopeExit unlock([this] { --FLockCount; });
  DoLayoutChange();
}

// Calculates, then takes back scrolling that leaves unused space, and finally refreshes the scroll
// bars. Calc is repeated after each offset change because the rectangles depend on the offsets.
void TcxCustomFilterControl::DoLayoutChange() {
  FViewInfo->Calc();
  // At least 1, so that later comparisons and divisions stay valid when no height is known.
  const int rowHeight = std::max(1, FViewInfo->RowHeight());
  const ui::TRect client = ClientBounds();
  // Rows scrolled off the top come back while there is room below.
  while (FTopVisibleRow > 0 && client.bottom - FViewInfo->AddConditionRect().bottom >= rowHeight + 2) {
    --FTopVisibleRow;
    FViewInfo->Calc();
  }
  // Free space right of the widest row. With client right 300, row width 400 and offset 150, the
  // gap is 50; the offset drops by 48 to 102, which leaves a gap of 2.
  const int gap = client.right - FViewInfo->MaxRowWidth() + FLeftOffset;
  if (FLeftOffset > 0 && gap > 2) {
    FLeftOffset = std::max(0, FLeftOffset - (gap - 2));
    FViewInfo->Calc();
  }
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::Resize() {
  lookandfeel::TcxControl::Resize();
  LayoutChanged();
}

void TcxCustomFilterControl::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                                lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lookandfeel::TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged();
}

void TcxCustomFilterControl::CMEnabledChanged(ui::TMessage& Message) {
  lookandfeel::TcxControl::CMEnabledChanged(Message);
  LayoutChanged();
}

void TcxCustomFilterControl::Paint() {
  FViewInfo->Paint(cxCanvas());
}

void TcxCustomFilterControl::InvalidateRow(TcxCustomRowViewInfo* ARow) {
  if (ARow && FViewInfo) FViewInfo->InvalidateRow(ARow);
}

// ---- scrolling

void TcxCustomFilterControl::SetTopVisibleRow(int AValue) {
  const int rowHeight = std::max(1, FViewInfo->RowHeight());
  const ui::TRect client = ClientBounds();
  // With 10 rows of 20 pixels in a client height of 100, the top row may go up to 10 - 5 + 1 = 6,
  // one step beyond what the rows alone need.
  const int maxTop = std::max(0, RowCount() - (client.bottom - client.top) / rowHeight + 1);
  AValue = std::clamp(AValue, 0, maxTop);
  if (AValue == FTopVisibleRow) return;
  FTopVisibleRow = AValue;
  LayoutChanged();
}

void TcxCustomFilterControl::SetLeftOffset(int AValue) {
  const ui::TRect client = ClientBounds();
  // Measured in pixels, unlike the vertical limit: content 500 wide in a client width of 300
  // allows offsets from 0 to 201.
  const int maxLeft = std::max(0, FViewInfo->ContentWidth() - (client.right - client.left) + 1);
  AValue = std::clamp(AValue, 0, maxLeft);
  if (AValue == FLeftOffset) return;
  FLeftOffset = AValue;
  LayoutChanged();
}

// The vertical bar counts rows, the horizontal one pixels. The line steps of 1 and 8 match those
// in Scroll.
void TcxCustomFilterControl::InitScrollBarsParameters() {
  const int rowHeight = std::max(1, FViewInfo->RowHeight());
  const ui::TRect client = ClientBounds();
  SetScrollBarInfo(lookandfeel::TScrollBarKind::sbVertical, 0, RowCount() - 1, 1,
                   std::max(0, (client.bottom - client.top) / rowHeight - 1), FTopVisibleRow, true, true);
  SetScrollBarInfo(lookandfeel::TScrollBarKind::sbHorizontal, 0, std::max(0, FViewInfo->ContentWidth()), 8,
                   client.right - client.left, FLeftOffset, true, true);
}

// Turns a scroll code into a new position and lets the setters clamp it. AScrollPos is input for
// tracking and output for handled codes; other codes leave it untouched.
void TcxCustomFilterControl::Scroll(lookandfeel::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode,
                                    int& AScrollPos) {
  const bool vertical = AScrollBarKind == lookandfeel::TScrollBarKind::sbVertical;
  const ui::TRect client = ClientBounds();
  const int rowHeight = std::max(1, FViewInfo->RowHeight());
  // One row fewer than fits, so a page step keeps a row in common: 100 pixels with 20-pixel rows
  // give a page of 4.
  const int page = vertical ? std::max(1, (client.bottom - client.top) / rowHeight - 1) : client.right - client.left;
  const int line = vertical ? 1 : 8;
  int pos = vertical ? FTopVisibleRow : FLeftOffset;
  switch (AScrollCode) {
    case ui::TScrollCode::scLineUp: pos -= line; break;
    case ui::TScrollCode::scLineDown: pos += line; break;
    case ui::TScrollCode::scPageUp: pos -= page; break;
    case ui::TScrollCode::scPageDown: pos += page; break;
    case ui::TScrollCode::scTrack: pos = AScrollPos; break;
    default: return;
  }
  if (vertical) {
    SetTopVisibleRow(pos);
    // Reports the clamped position, so the scroll bar does not stay at a place the content cannot
    // reach.
    AScrollPos = FTopVisibleRow;
  } else {
    SetLeftOffset(pos);
    AScrollPos = FLeftOffset;
  }
}

void TcxCustomFilterControl::MakeFocusedPartVisible() { EnsureRowVisible(); }

// Scrolls first by rows, then sideways until the focused part shows. It sets the offsets directly
// instead of through the setters, so it has to recalculate, update the scroll bars and repaint
// itself.
void TcxCustomFilterControl::EnsureRowVisible() {
  if (!HandleAllocated() || !FFocusedInfo.Row) return;
  FViewInfo->Calc();
  const ui::TRect client = ClientBounds();
  const int rowHeight = std::max(1, FViewInfo->RowHeight());
  // A row missing from the list counts as row 0.
  const int index = std::max(0, RowIndex(FFocusedInfo.Row));
  if (FFocusedInfo.HitTest != HT::fhtAddCondition && index < FTopVisibleRow) {
    FTopVisibleRow = index;
  } else {
    // The bottom edge is moved up by arithmetic instead of a new layout per step. With bottom 145,
    // client bottom 100 and 20-pixel rows it goes 125, 105, 85: three rows scroll off. The last
    // row can at most become the top one.
    int bottom = FFocusedInfo.HitTest == HT::fhtAddCondition ? FViewInfo->AddConditionRect().bottom
                                                              : FFocusedInfo.Row->RowRect().bottom;
    while (bottom > client.bottom && FTopVisibleRow < RowCount() - 1) {
      ++FTopVisibleRow;
      bottom -= rowHeight;
    }
  }
  // The part rectangles read below must already reflect the new top row.
  FViewInfo->Calc();
  // The focused part shifted into the client area horizontally.
  ui::TRect part{};
  TcxCustomRowViewInfo* row = FFocusedInfo.Row;
  switch (FFocusedInfo.HitTest) {
    case HT::fhtButton: part = row->ButtonRect(); break;
    case HT::fhtBoolOperator:
      if (row->Group()) part = row->Group()->BoolOperatorRect();
      break;
    case HT::fhtItem:
      if (row->Condition()) part = row->Condition()->ItemRect();
      break;
    case HT::fhtOperator:
      if (row->Condition()) part = row->Condition()->OperatorRect();
      break;
    case HT::fhtValue:
      if (row->Condition() && FFocusedInfo.ValueIndex >= 0 &&
          FFocusedInfo.ValueIndex < row->Condition()->Values()->Count())
        part = row->Condition()->Values()->Values(FFocusedInfo.ValueIndex)->ValueRect;
      break;
    case HT::fhtAddValue:
      if (row->Condition()) part = row->Condition()->Values()->AddButtonRect();
      break;
    case HT::fhtAddCondition: part = FViewInfo->AddConditionRect(); break;
    default: break;
  }
  // A part from 320 to 380 in a client area from 0 to 300 shifts by 380 - 298 = 82. The left edge
  // is tested last and so wins for a part wider than the client: 10 to 400 shifts by 10, not 102.
  int shift = 0;
  if (part.right > client.right - 2) shift = part.right - (client.right - 2);
  if (part.left - shift < client.left) shift = part.left - client.left;
  if (shift != 0) FLeftOffset = std::max(0, FLeftOffset + shift);
  FViewInfo->Calc();
  UpdateScrollBars();
  Invalidate();
}

// ---- focus

int TcxCustomFilterControl::FocusedRowIndex() const { return std::max(0, RowIndex(FFocusedInfo.Row)); }

// Puts the focus on the row's main part, the boolean operator of a group or the item of a
// condition. It neither scrolls nor repaints; callers follow with EnsureRowVisible where they need
// that.
void TcxCustomFilterControl::SetFocusedRow(TcxCustomRowViewInfo* ARow) {
  FFocusedInfo.Row = ARow;
  FFocusedInfo.HitTest = ARow && ARow->Group() ? HT::fhtBoolOperator : HT::fhtItem;
  FFocusedInfo.ValueIndex = -1;
}

// Off the values the index becomes -1. On a value or the add-value button it is clamped: with two
// values, 3 becomes 1 and -1 becomes 0.
void TcxCustomFilterControl::CheckFocusedValueIndex() {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  const bool onValues = FFocusedInfo.HitTest == HT::fhtValue || FFocusedInfo.HitTest == HT::fhtAddValue;
  if (!onValues || !condition) {
    if (!onValues) FFocusedInfo.ValueIndex = -1;
    return;
  }
  const int count = condition->Values()->Count();
  // Without values the result is 0, not -1, so code that uses the index to fetch a value still has
  // to compare it with the count.
  FFocusedInfo.ValueIndex = std::clamp(FFocusedInfo.ValueIndex, 0, std::max(0, count - 1));
}

// Moves within the row already in FFocusedInfo; to change rows, set Row before calling.
void TcxCustomFilterControl::RowNavigate(TcxFilterControlHitTest APart, int AValueIndex) {
  FFocusedInfo.HitTest = APart;
  FFocusedInfo.ValueIndex = AValueIndex;
  CheckFocusedValueIndex();
  EnsureRowVisible();
}

// Steps through a row from button to item or boolean operator, then operator, values and add-value
// button. At the row's end an arrow key stops, while Tab goes on to the next row.
void TcxCustomFilterControl::FocusNext(bool ATab) {
  TcxCustomRowViewInfo* row = FFocusedInfo.Row;
  if (!row) return;
  TcxConditionViewInfo* condition = row->Condition();
  switch (FFocusedInfo.HitTest) {
    case HT::fhtButton: RowNavigate(row->Group() ? HT::fhtBoolOperator : HT::fhtItem); break;
    case HT::fhtItem: RowNavigate(HT::fhtOperator); break;
    case HT::fhtOperator:
      if (condition && condition->HasDisplayValues()) RowNavigate(HT::fhtValue, 0);
      else if (ATab) FocusDown(true);
      break;
    case HT::fhtValue:
      // In a list operator with three values, focus on index 2 goes to the add-value button and
      // keeps index 2. Other operators have no such button and end the row here.
      if (condition && FFocusedInfo.ValueIndex < condition->Values()->Count() - 1)
        RowNavigate(HT::fhtValue, FFocusedInfo.ValueIndex + 1);
      else if (condition && cxFilterOperatorIsInList(condition->Operator()))
        RowNavigate(HT::fhtAddValue, FFocusedInfo.ValueIndex);
      else if (ATab)
        FocusDown(true);
      break;
    case HT::fhtBoolOperator:
    case HT::fhtAddValue:
      if (ATab) FocusDown(true);
      break;
    case HT::fhtAddCondition:
      // The right arrow returns to the last row; Tab stays, as nothing follows this button.
      if (!ATab) {
        SetFocusedRow(FRows.back());
        EnsureRowVisible();
      }
      break;
    default: break;
  }
}

// The reverse of FocusNext, with the row's button as its first stop. From there Shift+Tab goes on
// to the end of the previous row, while the left arrow stays.
void TcxCustomFilterControl::FocusPrev(bool ATab) {
  TcxCustomRowViewInfo* row = FFocusedInfo.Row;
  if (!row) return;
  TcxConditionViewInfo* condition = row->Condition();
  switch (FFocusedInfo.HitTest) {
    case HT::fhtBoolOperator:
    case HT::fhtItem: RowNavigate(HT::fhtButton); break;
    case HT::fhtOperator: RowNavigate(HT::fhtItem); break;
    case HT::fhtValue:
      if (FFocusedInfo.ValueIndex > 0) RowNavigate(HT::fhtValue, FFocusedInfo.ValueIndex - 1);
      else RowNavigate(HT::fhtOperator);
      break;
    case HT::fhtAddValue:
      if (condition) RowNavigate(HT::fhtValue, condition->Values()->Count() - 1);
      break;
    case HT::fhtButton:
      if (ATab) FocusUp(true);
      break;
    case HT::fhtAddCondition: FocusUp(ATab); break;
    default: break;
  }
}

void TcxCustomFilterControl::FocusDown(bool ATab) {
  const int index = RowIndex(FFocusedInfo.Row);
  if (FFocusedInfo.HitTest == HT::fhtAddCondition) return;
  if (index >= RowCount() - 1) {
    // The add-condition button belongs to no row, so the last row is kept as the focused one;
    // FFocusedInfo.Row stays usable.
    FFocusedInfo.Row = FRows.back();
    RowNavigate(HT::fhtAddCondition);
    return;
  }
  TcxCustomRowViewInfo* next = FRows[static_cast<size_t>(index + 1)];
  // Tab enters the next row at its first part, the button; the down arrow goes to its main part.
  if (ATab) {
    FFocusedInfo.Row = next;
    RowNavigate(HT::fhtButton);
  } else {
    SetFocusedRow(next);
    EnsureRowVisible();
  }
}

void TcxCustomFilterControl::FocusUp(bool ATab) {
  TcxCustomRowViewInfo* target = nullptr;
  if (FFocusedInfo.HitTest == HT::fhtAddCondition) {
    target = FRows.back();
  } else {
    const int index = RowIndex(FFocusedInfo.Row);
    if (index <= 0) return;
    target = FRows[static_cast<size_t>(index - 1)];
  }
  if (!ATab) {
    SetFocusedRow(target);
    EnsureRowVisible();
    return;
  }
  // Shift+Tab enters the row above from its end. A list condition with three values gets the focus
  // on its add-value button with index 2; one without shown values, on its operator.
  FFocusedInfo.Row = target;
  if (target->Group()) {
    RowNavigate(HT::fhtBoolOperator);
  } else if (TcxConditionViewInfo* condition = target->Condition()) {
    if (!condition->HasDisplayValues()) RowNavigate(HT::fhtOperator);
    else if (cxFilterOperatorIsInList(condition->Operator())) RowNavigate(HT::fhtAddValue, condition->Values()->Count() - 1);
    else RowNavigate(HT::fhtValue, condition->Values()->Count() - 1);
  }
}

// The value editor is a separate window, so its focus is counted as the builder's own.
bool TcxCustomFilterControl::HotTrackPossible() {
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || Focused() || (FValueEditor && FValueEditor->Focused()));
}

// ---- keys

void TcxCustomFilterControl::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.contains(ui::ssCtrl);
  const bool shift = Shift.contains(ui::ssShift);
  const bool alt = Shift.contains(ui::ssAlt);
  switch (Key) {
    case win::VK_TAB:
      // Ctrl+Tab leaves the builder for the next control of the form, with Shift for the previous
      // one, since plain Tab moves between parts.
      if (ctrl) {
        if (ui::TCustomForm* form = ui::GetParentForm(this)) form->SelectNext(this, !shift, true);
      } else if (shift) {
        FocusPrev(true);
      } else {
        FocusNext(true);
      }
      Key = 0;
      break;
    case win::VK_LEFT: FocusPrev(false); Key = 0; break;
    case win::VK_RIGHT: FocusNext(false); Key = 0; break;
    case win::VK_UP: FocusUp(false); Key = 0; break;
    case win::VK_DOWN: FocusDown(false); Key = 0; break;
    case win::VK_INSERT:
      // Insert with a modifier is left alone, so its key code is passed on unchanged.
      if (!ctrl && !shift && !alt) {
        AddCondition(FFocusedInfo.Row);
        Key = 0;
      }
      break;
    case win::VK_DELETE:
      if (ctrl) {
        Remove();
        Key = 0;
      }
      break;
    default: break;
  }
  Invalidate();
}

void TcxCustomFilterControl::KeyPress(rtl::Char& Key) {
  lookandfeel::TcxControl::KeyPress(Key);
  // Tab moved the focus in KeyDown already; its character opens nothing.
  if (Key == 0 || Key == 27 || Key == 9) return;
  const rtl::Char key = Key;
  // The character is marked as used before the part opens; the copy goes to the menu or editor as
  // its first input.
  Key = 0;
  ProcessHitTest(FFocusedInfo.HitTest, key);
}

// Opens what belongs to the part. AKey 0 stands for a mouse press: MouseDown passes 0, and
// KeyPress returns before this call for a zero key.
void TcxCustomFilterControl::ProcessHitTest(TcxFilterControlHitTest APart, rtl::Char AKey) {
  switch (APart) {
    case HT::fhtButton: SelectAction(); break;
    case HT::fhtBoolOperator: SelectBoolOperator(AKey); break;
    case HT::fhtItem: SelectItem(AKey); break;
    case HT::fhtOperator: SelectCondition(AKey); break;
    case HT::fhtValue:
      // Enter and space open the editor without handing it the character; another character, such
      // as 7, is passed on to it.
      if (AKey == 0) SelectValue(TcxActivateValueEditKind::aveMouse, AKey);
      else if (AKey == 13 || AKey == u' ') SelectValue(TcxActivateValueEditKind::aveEnter, AKey);
      else SelectValue(TcxActivateValueEditKind::aveKey, AKey);
      break;
    case HT::fhtAddCondition: AddCondition(FRows.back()); break;
    case HT::fhtAddValue: AddValue(); break;
    default: break;
  }
}

// ---- mouse

void TcxCustomFilterControl::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The builder counts as the menu's own window: a click on it closes the
  // menu here (the close-up message then finds it hidden).
  if (FDropDownMenu && FDropDownMenu->IsVisible()) FDropDownMenu->CloseUp(false);
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  // FWasError stays set while the editor holds a value that failed its check. Clicks open nothing
  // until ValueEditorHide starts anew and clears it.
  if (FWasError || !HasItems()) return;
  FViewInfo->GetHitTestInfo(Shift, ui::TPoint{X, Y}, FHotTrack);
  if (Button != ui::TMouseButton::mbLeft || FHotTrack.HitTest == HT::fhtNone ||
      FDropDownMenu->IsSameDroppedInfo(FHotTrack)) {
    // A second click on the part whose menu is open only closes the menu.
    FDropDownMenu->ClearDroppedInfo();
    return;
  }
  // The part under the pointer becomes the focused one, including the mouse position and shift
  // state that SelectValue reads later.
  FFocusedInfo = FHotTrack;
  CheckFocusedValueIndex();
  // Remembers where the value lay when pressed. EnsureRowVisible may scroll it away, and
  // SelectValue compares this corner with the editor's to notice that.
  FValuePressOrigin = ui::TPoint{};
  if (FFocusedInfo.HitTest == HT::fhtValue)
    if (TcxConditionViewInfo* condition = FFocusedInfo.Row->Condition()) {
      const ui::TRect r = condition->Values()->Values(FFocusedInfo.ValueIndex)->ValueRect;
      FValuePressOrigin = ui::TPoint{r.left, r.top};
    }
  EnsureRowVisible();
  ProcessHitTest(FFocusedInfo.HitTest, 0);
}

// Compares the part under the pointer with the previous one and repaints just the affected rows,
// so plain movement inside a part costs no painting.
void TcxCustomFilterControl::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  lookandfeel::BeginMouseTracking(this, Bounds(), this);
  const TcxFilterControlHitTestInfo old = FHotTrack;
  FViewInfo->GetHitTestInfo(Shift, ui::TPoint{X, Y}, FHotTrack);
  const bool possible = HotTrackPossible();
  SetCursor(possible && FHotTrack.HitTest != HT::fhtNone ? ui::crHandPoint : ui::crDefault);
  // These parts are treated as changing their look under the pointer; entering or leaving others
  // repaints nothing here.
  auto buttonLook = [](HT APart) {
    return APart == HT::fhtButton || APart == HT::fhtValue || APart == HT::fhtAddCondition ||
           APart == HT::fhtAddValue;
  };
  const bool wasButton = buttonLook(old.HitTest), isButton = buttonLook(FHotTrack.HitTest);
  if (old.Row != FHotTrack.Row) {
    // The earlier row may no longer be in the list, so it is looked up before it is repainted.
    if (wasButton && RowIndex(old.Row) >= 0) InvalidateRow(old.Row);
    if (isButton) InvalidateRow(FHotTrack.Row);
  } else if ((wasButton || isButton) &&
             (old.HitTest != FHotTrack.HitTest || old.ValueIndex != FHotTrack.ValueIndex)) {
    InvalidateRow(FHotTrack.Row);
  }
  FViewInfo->Update();
}

void TcxCustomFilterControl::MouseLeave() { MouseLeave(nullptr); }

void TcxCustomFilterControl::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  lookandfeel::EndMouseTracking(this);
  // Drops the row pointer along with the hot part, so the layout that follows draws nothing as
  // hot.
  FHotTrack = TcxFilterControlHitTestInfo{};
  LayoutChanged();
}

// Whether parts may look hot can depend on the focus, so the part under the pointer is determined
// again before the layout.
void TcxCustomFilterControl::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  if (HandleAllocated()) {
    const ui::TPoint p = GetMouseCursorClientPos();
    FViewInfo->GetHitTestInfo({}, p, FHotTrack);
  }
  LayoutChanged();
}

// ---- adding and removing

TcxGroupViewInfo* TcxCustomFilterControl::GroupOf(TcxCustomRowViewInfo* ARow) {
  // A null row means the last one. A group answers for itself, a condition with its parent, and a
  // row without a parent with the root.
  if (!ARow) ARow = FRows.back();
  if (TcxGroupViewInfo* group = ARow->Group()) return group;
  return ARow->Parent() ? ARow->Parent() : FRoot.get();
}

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  TcxGroupViewInfo* group = GroupOf(ARow);
  auto condition = std::make_unique<TcxConditionViewInfo>(this, group, nullptr);
  // The raw pointer is taken before ownership moves to the group, as the unique_ptr is empty
  // afterwards.
  TcxConditionViewInfo* added = condition.get();
  group->Add(std::move(condition));
  // EnsureRowVisible looks the new row up by index, so the list must contain it first.
  RefreshRowList();
  FFocusedInfo.Row = added;
  // Scrolled in together with the add-condition button.
  FFocusedInfo.HitTest = HT::fhtAddCondition;
  EnsureRowVisible();
  // The second pass aims at the item itself, so the new row wins when the client area is too low
  // to show it together with the button.
  FFocusedInfo.HitTest = HT::fhtItem;
  FFocusedInfo.ValueIndex = -1;
  EnsureRowVisible();
}

void TcxCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  TcxGroupViewInfo* parent = GroupOf(FFocusedInfo.Row);
  auto group = std::make_unique<TcxGroupViewInfo>(this, parent, nullptr);
  TcxGroupViewInfo* added = group.get();
  parent->Add(std::move(group));
  RefreshRowList();
  // Passing the new group makes GroupOf return it, so the group starts with one condition inside
  // and that condition gets the focus.
  AddCondition(added);
}

void TcxCustomFilterControl::AddValue() {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!HasItems() || !condition) return;
  condition->Values()->AddValue();
  FFocusedInfo.HitTest = HT::fhtValue;
  FFocusedInfo.ValueIndex = condition->Values()->Count() - 1;
  FViewInfo->Calc();
  const ui::TRect client = ClientBounds();
  // Scrolls to the far right so the add-value button is in reach as well: content 500 wide and
  // client right 300 give offset 202. Calc must come first, since the width has to include the new
  // value.
  FLeftOffset = std::max(FViewInfo->ContentWidth() - client.right + 2, 0);
  LayoutChanged();
  EnsureRowVisible();
}

// Takes away a single value just when it is focused in a list operator and others remain. With one
// value left, the whole row goes instead.
void TcxCustomFilterControl::Remove() {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (condition && FFocusedInfo.HitTest == HT::fhtValue && cxFilterOperatorIsInList(condition->Operator()) &&
      condition->Values()->Count() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TcxCustomFilterControl::RemoveValue() {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!condition || FFocusedInfo.ValueIndex < 0) return;
  condition->Values()->RemoveValue(FFocusedInfo.ValueIndex);
  // Focus moves to the value before: removing index 2 leaves 1, while removing index 0 leaves 0,
  // the value that moved up.
  if (FFocusedInfo.ValueIndex > 0) --FFocusedInfo.ValueIndex;
  LayoutChanged();
  EnsureRowVisible();
}

void TcxCustomFilterControl::RemoveRow() {
  TcxCustomRowViewInfo* row = FFocusedInfo.Row;
  if (!row || row == FRoot.get()) return;
  // The editor belongs to a value that may be about to vanish, so it closes without storing while
  // the focused row still exists.
  if (FValueEditor) ValueEditorHide(false);
  // A group left without children goes too, up to (not including) the root.
  while (row->Parent() && row->Parent() != FRoot.get() && row->Parent()->RowCount() == 1) row = row->Parent();
  // Taken after the climb to an emptied group and before the removal. The predecessor thus lies
  // outside the part being removed, and its pointer stays valid when the indexes change.
  const int index = RowIndex(row);
  TcxCustomRowViewInfo* before = index > 0 ? FRows[static_cast<size_t>(index - 1)] : FRoot.get();
  row->Parent()->Remove(row);
  RefreshRowList();
  SetFocusedRow(before);
  // The hot part may refer to the row just removed.
  FHotTrack = TcxFilterControlHitTestInfo{};
  FViewInfo->Calc();
  UpdateScrollBars();
  EnsureRowVisible();
}

// Resets rows, focus, hot part and offsets, so no pointer to a freed row is left. The criteria and
// the layout are left to the callers, Clear and Notification.
void TcxCustomFilterControl::ClearRows() {
  FRoot->Clear();
  FRoot->SetBoolOperator(TcxFilterBoolOperatorKind::fboAnd);
  RefreshRowList();
  SetFocusedRow(FRoot.get());
  FHotTrack = TcxFilterControlHitTestInfo{};
  FTopVisibleRow = 0;
  FLeftOffset = 0;
}

void TcxCustomFilterControl::Clear() {
  // Holds the layout back until everything is cleared; leaving the scope ends the update and lays
  // out once.
  rtl::UpdateScope end(*this);
  // Must precede ClearRows, because hiding reads the focused row.
  if (FValueEditor) ValueEditorHide(false);
  ClearRows();
  FCriteria->Clear();
}

// ---- menus

void TcxCustomFilterControl::SelectAction() {
  if (!HasItems()) return;
  // The state tells DropDownMenuItemClick how to interpret the pick, so it is set before the menu
  // opens. The other Select methods do the same.
  FState = TFilterControlState::fcsSelectingAction;
  FDropDownMenu->CreateActionMenu();
  FDropDownMenu->Popup(FFocusedInfo.Row->ButtonRect(), String(), 0);
}

void TcxCustomFilterControl::SelectBoolOperator(rtl::Char AKey) {
  TcxGroupViewInfo* group = FFocusedInfo.Row ? FFocusedInfo.Row->Group() : nullptr;
  if (!HasItems() || !group) return;
  FState = TFilterControlState::fcsSelectingBoolOperator;
  FDropDownMenu->CreateBoolOperatorList();
  // The current text and the typed key go to the menu along with the place to open at; a mouse
  // press passes 0 as the key.
  FDropDownMenu->Popup(group->BoolOperatorRect(), group->BoolOperatorText(), AKey);
}

// Pairs captions with the link's own indexes, so a pick still finds its item after sorting or
// skipping. Items whose properties do not support filtering are left out; those without properties
// stay in.
void TcxCustomFilterControl::FillFilterItemList(std::vector<std::pair<String, int>>& AList) {
  AList.clear();
  IcxFilterControl* link = GetFilterLink();
  if (!link) return;
  for (int i = 0; i < link->GetCount(); ++i) {
    editors::TcxCustomEditProperties* properties = link->GetProperties(i);
    if (properties && !properties->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoFiltering))
      continue;
    AList.emplace_back(link->GetCaption(i), i);
  }
  // The stable sort keeps items with equal captions in the link's order.
  if (FSortItems)
    std::stable_sort(AList.begin(), AList.end(),
                     [](const auto& a, const auto& b) { return rtl::AnsiCompareText(a.first, b.first) < 0; });
}

// Lists the operators in enumeration order, each with its number as data. The supported set goes
// through ValidateConditions before any entry is made.
void TcxCustomFilterControl::FillConditionList(std::vector<std::pair<String, int>>& AList) {
  AList.clear();
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!condition) return;
  TcxFilterControlOperators operators = condition->SupportedOperators();
  ValidateConditions(operators);
  for (int i = 0; i < editors::cxFilterControlOperatorCount; ++i)
    if (operators.contains(static_cast<FCO>(i))) AList.emplace_back(cxConditionText(static_cast<FCO>(i)), i);
}

void TcxCustomFilterControl::SelectItem(rtl::Char AKey) {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!HasItems() || !condition) return;
  FState = TFilterControlState::fcsSelectingItem;
  std::vector<std::pair<String, int>> list;
  FillFilterItemList(list);
  FDropDownMenu->CreateItemList(list);
  FDropDownMenu->Popup(condition->ItemRect(), condition->ItemText(), AKey);
}

void TcxCustomFilterControl::SelectCondition(rtl::Char AKey) {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!HasItems() || !condition) return;
  FState = TFilterControlState::fcsSelectingCondition;
  std::vector<std::pair<String, int>> list;
  FillConditionList(list);
  FDropDownMenu->CreateConditionList(list);
  FDropDownMenu->Popup(condition->OperatorRect(), condition->OperatorText(), AKey);
}

// Applies the pick to the focused row according to FState, then moves the focus to the part to
// fill in next. Row and state must still be those set when the menu opened.
void TcxCustomFilterControl::DropDownMenuItemClick(int AIndex) {
  TcxCustomRowViewInfo* row = FFocusedInfo.Row;
  if (!row || AIndex < 0 || AIndex >= FDropDownMenu->Count()) return;
  TdxCustomListBoxItem* entry = FDropDownMenu->Items()->Items(AIndex);
  // The number is stored in the pointer itself, not behind it: an item index, a boolean operator
  // or a builder operator, depending on the state.
  const int data = static_cast<int>(reinterpret_cast<intptr_t>(entry->Data()));
  switch (FState) {
    case TFilterControlState::fcsSelectingAction:
      // The action menu goes by position: 0 adds a condition, 1 a group. A later entry clears
      // everything on the root and removes the row elsewhere.
      if (AIndex == 0) AddCondition(row);
      else if (AIndex == 1) AddGroup();
      else if (row == FRoot.get()) Clear();
      else RemoveRow();
      break;
    case TFilterControlState::fcsSelectingBoolOperator:
      if (TcxGroupViewInfo* group = row->Group()) group->SetBoolOperator(static_cast<TcxFilterBoolOperatorKind>(data));
      break;
    case TFilterControlState::fcsSelectingItem:
      if (TcxConditionViewInfo* condition = row->Condition()) {
        condition->SetItem(data);
        FFocusedInfo.HitTest = HT::fhtOperator;
        // A string item that supports it starts with the like operator, and its values are
        // initialised to suit.
        if (condition->SupportedOperators().contains(FCO::fcoLike) && condition->ValueType() &&
            condition->ValueType()->IsString()) {
          condition->SetOperator(FCO::fcoLike);
          condition->InitValues(true);
        }
      }
      break;
    case TFilterControlState::fcsSelectingCondition:
      if (TcxConditionViewInfo* condition = row->Condition()) {
        condition->SetOperator(static_cast<FCO>(data));
        condition->InitValues(true);
        // An operator that takes no value leaves the focus where it is.
        if (condition->HasDisplayValues()) {
          FFocusedInfo.HitTest = HT::fhtValue;
          FFocusedInfo.ValueIndex = 0;
        }
      }
      break;
    default: break;
  }
  LayoutChanged();
  EnsureRowVisible();
}

void TcxCustomFilterControl::WndProc(ui::TMessage& Message) {
  if (Message.Msg == CM_FILTERCONTROL_MENUCLOSED) {
    // A new menu may have opened by the time this message arrives. Its dropped information must
    // survive, so clearing is limited to a hidden menu.
    if (FDropDownMenu && !FDropDownMenu->IsVisible()) FDropDownMenu->ClearDroppedInfo();
    return;
  }
  lookandfeel::TcxControl::WndProc(Message);
}

// ---- value editing

void TcxCustomFilterControl::SelectValue(TcxActivateValueEditKind AKind, rtl::Char AKey) {
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (!HasItems() || !condition || FFocusedInfo.ValueIndex < 0 ||
      FFocusedInfo.ValueIndex >= condition->Values()->Count())
    return;
  // Scrolling comes first because ValueEditorInit copies the value's rectangle as the editor's
  // bounds.
  EnsureRowVisible();
  ValueEditorInit();
  if (!FValueEditor) return;
  FValueEditor->SendToBack();
  switch (AKind) {
    case TcxActivateValueEditKind::aveEnter: FValueEditor->Activate(condition->ValueEditorData()); break;
    case TcxActivateValueEditKind::aveKey: FValueEditor->ActivateByKey(AKey, condition->ValueEditorData()); break;
    case TcxActivateValueEditKind::aveMouse: {
      // The press goes on to the editor only where the value still lies
      // under the pointer and shows what the editor has there: a value the
      // layout moved away from the press, or a button its picture did not
      // show (a spin's), only opens the editor.
      const ui::TPoint p = FFocusedInfo.Mouse;
      const ui::TRect r = FValueEditor->BoundsRect();
      const bool inPlace = r.left == FValuePressOrigin.x && r.top == FValuePressOrigin.y && p.x >= r.left &&
                           p.x < r.right && p.y >= r.top && p.y < r.bottom;
      if (!inPlace) {
        FValueEditor->Activate(condition->ValueEditorData());
        break;
      }
      // For properties without buttons the editor is activated first, so its view can be asked
      // whether a button now lies under the pointer. The point is relative to the editor: 50,30
      // with the editor at 40,20 becomes 10,10.
      if (!condition->EditorHelper()->EditPropertiesHasButtons()) {
        FValueEditor->Activate(condition->ValueEditorData());
        if (FValueEditor->ViewInfo()->GetPart(ui::TPoint{p.x - r.left, p.y - r.top}) >= 0) break;
      }
      // In the builder's coordinates: the editor's parent's, as it expects.
      FValueEditor->ActivateByMouse(FFocusedInfo.Shift, p.x, p.y, condition->ValueEditorData());
      break;
    }
  }
}

// Relies on SelectValue having checked the row and the value index. Value, style, bounds and
// handlers are set before the parent, so the editor appears in the builder fully prepared.
void TcxCustomFilterControl::ValueEditorInit() {
  TcxConditionViewInfo* condition = FFocusedInfo.Row->Condition();
  TcxValueInfo* value = condition->Values()->Values(FFocusedInfo.ValueIndex);
  FState = TFilterControlState::fcsSelectingValue;
  FValueEditor = condition->EditorHelper()->GetFilterEdit(condition->EditorProperties(), FInplaceEditors.get());
  if (!FValueEditor) {
    FState = TFilterControlState::fcsNormal;
    return;
  }
  condition->EditorHelper()->SetFilterValue(FValueEditor, condition->EditorProperties(), value->Value);
  // A limited character set would refuse the wildcards of a like pattern, so both are added when
  // their codes are below 256. An empty set is left as it is.
  if (condition->Operator() == FCO::fcoLike || condition->Operator() == FCO::fcoNotLike)
    if (auto* text = dynamic_cast<editors::TcxCustomTextEditProperties*>(FValueEditor->ActiveProperties())) {
      editors::TcxTextEditChars chars = text->ValidChars();
      if (chars.any()) {
        if (FCriteria->PercentWildcard() < 256) chars.set(FCriteria->PercentWildcard());
        if (FCriteria->UnderscoreWildcard() < 256) chars.set(FCriteria->UnderscoreWildcard());
        text->SetValidChars(chars);
      }
    }
  FValueEditor->Style()->Assign(FValueEditorStyle.get());
  FValueEditor->Style()->SetColor(ui::clWindow);
  FValueEditor->SetBoundsRect(value->ValueRect);
  FValueEditor->SetOnKeyDown(ui::TKeyEvent::bind<&TcxCustomFilterControl::ValueEditorKeyDown>(this));
  FValueEditor->OnAfterKeyDown = ui::TKeyEvent::bind<&TcxCustomFilterControl::ValueEditorAfterKeyDown>(this);
  FValueEditor->SetOnExit(rtl::TNotifyEvent::bind<&TcxCustomFilterControl::ValueEditorExit>(this));
  FValueEditor->SetParent(this);
}

// With AAccept the value is read, checked and stored in the focused row; otherwise it is
// discarded. A failed check throws and leaves the editor open, so code after a call with true runs
// just on success.
void TcxCustomFilterControl::ValueEditorHide(bool AAccept) {
  editors::TcxCustomEdit* edit = FValueEditor;
  if (!edit) return;
  FWasError = false;
  FState = TFilterControlState::fcsNormal;
  TcxConditionViewInfo* condition = FFocusedInfo.Row ? FFocusedInfo.Row->Condition() : nullptr;
  if (AAccept && condition && FFocusedInfo.ValueIndex >= 0 && FFocusedInfo.ValueIndex < condition->Values()->Count()) {
    Variant value;
    String text;
    try {
      // The editor's own check (a number beyond its range) fails as the
      // builder's does.
      edit->Deactivate();
      condition->EditorHelper()->GetFilterValue(edit, condition->EditorProperties(), value, text);
      editors::FilterControlValidateValue(edit, value, condition->Operator(), condition->EditorHelper(),
                                          condition->ValueType());
    } catch (...) {
      // The editor stays for the user to mend the value.
      FWasError = true;
      FState = TFilterControlState::fcsSelectingValue;
      throw;
    }
    // Reached after all checks have passed, so a rejected entry leaves the previous value and text
    // intact.
    TcxValueInfo* target = condition->Values()->Values(FFocusedInfo.ValueIndex);
    target->Value = value;
    target->ValueText = text;
  }
  // The handlers are removed before the editor loses its parent. FValueEditor is still set then,
  // and an exit event would otherwise start this method a second time.
  edit->SetOnKeyDown({});
  edit->OnAfterKeyDown = {};
  edit->SetOnExit({});
  edit->SetParent(nullptr);
  FValueEditor = nullptr;
  LayoutChanged();
  EnsureRowVisible();
}

// Handles the keys that leave the editor. If accepting throws, the focus stays, nothing moves and
// Key is not cleared.
void TcxCustomFilterControl::ValueEditorKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  // An open list of the editor takes Enter and Escape itself (a pick, a
  // close); only the next one leaves the editor.
  if ((Key == win::VK_RETURN || Key == win::VK_ESCAPE) && FValueEditor && FValueEditor->HasPopupWindow()) return;
  switch (Key) {
    case win::VK_TAB:
      // Without WantTabs, the key is left to the usual handling.
      if (!FWantTabs) return;
      ValueEditorHide(true);
      SetFocus();
      if (Shift.contains(ui::ssShift)) FocusPrev(true);
      else FocusNext(true);
      Key = 0;
      break;
    case win::VK_RETURN:
      ValueEditorHide(true);
      SetFocus();
      Key = 0;
      break;
    case win::VK_ESCAPE:
      ValueEditorHide(false);
      SetFocus();
      Key = 0;
      break;
    case win::VK_DELETE:
      if (Shift.contains(ui::ssCtrl)) {
        // The typed text is dropped, but the focus information still names this value, so Remove
        // acts on it or on its row.
        ValueEditorHide(false);
        SetFocus();
        Remove();
        Key = 0;
      }
      break;
    default: break;
  }
}

// Runs after the editor has processed the key, so Up and Down leave it just if they are still in
// Key. The value is stored, then the builder's own KeyDown moves to the neighbouring row.
void TcxCustomFilterControl::ValueEditorAfterKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  if (Key != win::VK_UP && Key != win::VK_DOWN) return;
  ValueEditorHide(true);
  SetFocus();
  KeyDown(Key, Shift);
}

void TcxCustomFilterControl::ValueEditorExit(rtl::TObject*) {
  // Nothing is left to do when the editor has already been let go.
  if (!FValueEditor) return;
  try {
    ValueEditorHide(true);
  } catch (const rtl::Exception&) {
    // Leaving a value that fails keeps the editor: it takes the focus back.
    if (FValueEditor && FValueEditor->CanFocus()) FValueEditor->SetFocus();
    // Passed on after the focus is back, so the error still reaches the user.
    throw;
  }
}

// ---- the linked builder ---------------------------------------------------------------------------

TcxFilterControl::~TcxFilterControl() {
  // Ends the notification, so the component does not later report to a freed builder.
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
}

// A component that does not implement IcxFilterControl counts as null and so unlinks the current
// one. A real change moves the free notification over and rebuilds the filter; setting the same
// component again does nothing.
void TcxFilterControl::SetLinkComponent(rtl::TComponent* AValue) {
  if (AValue && !dynamic_cast<IcxFilterControl*>(AValue)) AValue = nullptr;
  if (FLinkComponent == AValue) return;
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = AValue;
  if (FLinkComponent) FLinkComponent->FreeNotification(this);
  if (!IsDestroying()) UpdateFilter();
}

// Null without a link, which FillFilterItemList tests for.
IcxFilterControl* TcxFilterControl::GetFilterLink() { return dynamic_cast<IcxFilterControl*>(FLinkComponent); }

void TcxFilterControl::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  TcxCustomFilterControl::Notification(AComponent, Operation);
  if (Operation == rtl::TOperation::opRemove && AComponent == FLinkComponent) {
    // Cleared first, so nothing that follows can call into a component being destroyed. If the
    // builder is being destroyed as well, dropping the pointer is all that happens.
    FLinkComponent = nullptr;
    if (!IsDestroying()) {
      // The rows refer to the gone component's items.
      ClearRows();
      Criteria()->Clear();
      LayoutChanged();
    }
  }
}

}  // namespace lists
