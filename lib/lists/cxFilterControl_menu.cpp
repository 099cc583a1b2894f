// The filter builder's one drop-down menu: filled per state, remembering the
// part it was opened for, with accelerators in the action menu and a
// type-ahead search with a highlighted prefix in the others.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxTextOut.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/colors.h"
#include "platform/win/constants.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"

namespace lists {

using HT = TcxFilterControlHitTest;

namespace {

// The prefix is upper-cased on every call, which suits a single row being drawn; the loops over
// all items upper-case the search text once and call dxTextStartsWithUpper themselves.
bool StartsWithIgnoringCase(const String& ACaption, const String& APrefix) {
  return dxTextStartsWithUpper(ACaption, rtl::AnsiUpperCase(APrefix));
}

// The character after the first single "&" of a caption, upper-cased; 0: none.
rtl::Char Accelerator(const String& ACaption) {
  // The bound leaves out the last character, so an empty caption or a trailing "&" gives no
  // accelerator. A doubled "&&" is skipped as a pair: "A && &Bc" passes over the first two
  // ampersands and returns "B".
  for (size_t i = 0; i + 1 < ACaption.size(); ++i)
    if (ACaption[i] == u'&') {
      if (ACaption[i + 1] == u'&') {
        ++i;
        continue;
      }
      return rtl::AnsiUpperCase(ACaption.substr(i + 1, 1))[0];
    }
  return 0;
}

// The number itself is stored in the item's data pointer, which therefore must not be dereferenced
// or freed.
void* AsData(int AValue) { return reinterpret_cast<void*>(static_cast<intptr_t>(AValue)); }

}  // namespace

// ---- the inner list -------------------------------------------------------------------------------

bool TcxFilterControlDropDownMenuInnerListBox::IsSearchActive() const {
  return IncrementalSearch() && !SearchText().empty() && Count() > 0;
}

void TcxFilterControlDropDownMenuInnerListBox::ClearIncrementalSearch() {
  // Read before the inherited call empties the text. The highlight is drawn from the search text,
  // so a repaint is due only if there was some.
  const bool had = !SearchText().empty();
  TdxCustomDropDownInnerListBox::ClearIncrementalSearch();
  if (had) Invalidate();
}

bool TcxFilterControlDropDownMenuInnerListBox::ProcessKeyPress(rtl::Char AKey) {
  // Without a running search, space picks the current item. During one it goes on to the inherited
  // handling, because it may be part of the caption being typed.
  if (AKey == u' ' && !IsSearchActive()) {
    DoSelectItem(true);
    return true;
  }
  if (FShowShortCut) {
    const rtl::Char upper = rtl::AnsiUpperCase(String(1, AKey))[0];
    // With two items sharing an accelerator, the upper one wins. The index is set first because
    // DoSelectItem acts on the current item.
    for (int i = 0; i < Count(); ++i)
      if (Accelerator(Items()->Items(i)->Caption()) == upper) {
        SetItemIndexValue(i);
        DoSelectItem(true);
        return true;
      }
  }
  return TdxCustomDropDownInnerListBox::ProcessKeyPress(AKey);
}

// Builds the candidate text from the old one plus the key and commits it only if some caption
// starts with it. A failed key leaves search text and current item as they were.
bool TcxFilterControlDropDownMenuInnerListBox::DoIncrementalSearch(rtl::Char AKey) {
  if (FShowShortCut) return TdxCustomDropDownInnerListBox::DoIncrementalSearch(AKey);
  String text = SearchText();
  if (AKey == 8) {
    if (!text.empty()) text.pop_back();
    // Removing the last character ends the search but leaves the current item where it is.
    if (text.empty()) {
      ClearIncrementalSearch();
      return true;
    }
  } else {
    text += AKey;
  }
  const String upper = rtl::AnsiUpperCase(text);
  // The scan starts at the top rather than at the current item, so each keystroke lands on the
  // first match: with "Name" and "Number", "n" selects "Name" and "nu" moves on to "Number".
  for (int i = 0; i < Count(); ++i)
    if (dxTextStartsWithUpper(Items()->Items(i)->Caption(), upper)) {
      // The base search keeps its text; set it to the whole new text.
      TdxCustomDropDownInnerListBox::ClearIncrementalSearch();
      SetSearchText(text);
      SetItemIndexValue(i);
      Invalidate();
      return true;
    }
  // A space that extends no caption selects instead. After "first", it continues the search if
  // "First Name" is listed; if only "First" is, it picks the current item.
  if (AKey == u' ' && Items()->IsValidIndex(ItemIndex())) {
    DoSelectItem(true);
    return true;
  }
  // The key still counts as handled although nothing matched.
  win::MessageBeep(0);
  return true;
}

// AStop is inclusive, and the sign of AStep decides which way the bound is tested. If the range is
// empty or holds no match, it beeps and the current item stays.
bool TcxFilterControlDropDownMenuInnerListBox::SearchFrom(int AStart, int AStop, int AStep) {
  const String upper = rtl::AnsiUpperCase(SearchText());
  for (int i = AStart; AStep > 0 ? i <= AStop : i >= AStop; i += AStep)
    if (Items()->IsValidIndex(i) && dxTextStartsWithUpper(Items()->Items(i)->Caption(), upper)) {
      SetItemIndexValue(i);
      Invalidate();
      return true;
    }
  win::MessageBeep(0);
  return false;
}

bool TcxFilterControlDropDownMenuInnerListBox::ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift) {
  if (IsSearchActive() && AShift.contains(ui::ssCtrl) && (AKey == win::VK_UP || AKey == win::VK_DOWN)) {
    if (AKey == win::VK_UP) {
      // Up from the first row restarts at the last one when navigation loops; otherwise the start
      // is held at row 0.
      int start = ItemIndex() - 1;
      if (start < 0) start = LoopedNavigation() ? Count() - 1 : 0;
      SearchFrom(start, 0, -1);
    } else {
      SearchFrom(ItemIndex() + 1, Count() - 1, 1);
    }
    // Consumed; the search text stays.
    AKey = 0;
    return false;
  }
  return TdxCustomDropDownInnerListBox::ProcessNavigationKey(AKey, AShift);
}

int TcxFilterControlDropDownMenuInnerListBox::GetTextFlags() {
  int flags = TdxCustomDropDownInnerListBox::GetTextFlags();
  // Needed for the "&" accelerators of the action menu to show as underlined letters rather than
  // as ampersands.
  if (FShowShortCut) flags |= core::cxShowPrefix;
  return flags;
}

void TcxFilterControlDropDownMenuInnerListBox::DrawItemText(core::TcxCanvas* ACanvas, const ui::TRect& R,
                                                            TdxCustomListBoxItem* AItem,
                                                            lookandfeel::TcxButtonState AState) {
  if (FShowShortCut) {
    TdxCustomDropDownInnerListBox::DrawItemText(ACanvas, R, AItem, AState);
    return;
  }
  // Font, colour and per-item adjustments must be in place before DrawFittingText, which measures
  // and draws with this font and takes the colour of the untyped part from it.
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(GetTextColor(AState));
  AdjustItemFont(ACanvas->Font(), AItem, AState);
  const ui::TRect offsets = GetTextOffsets();
  ui::TRect text{ImagesAreaRect().right + offsets.left, R.top + offsets.top, R.right - offsets.right,
                 R.bottom - offsets.bottom};
  const unsigned format = core::CXTO_LEFT | core::CXTO_CENTER_VERTICALLY | core::CXTO_SINGLELINE |
                          core::CXTO_END_ELLIPSIS;
  // Tested per row, so every visible caption that starts with the search text is highlighted, not
  // just the current item.
  const bool highlighted = IsSearchActive() && StartsWithIgnoringCase(AItem->Caption(), SearchText());
  const int prefix = highlighted ? static_cast<int>(SearchText().size()) : 0;
  if (DrawFittingText(ACanvas, text, AItem, prefix)) return;
  // Reached only when the caption did not fit; nothing has been drawn for the text yet.
  if (highlighted) {
    lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
    core::cxTextOut(ACanvas->Canvas(), AItem->Caption(), text, format, 0, prefix, ACanvas->Font(),
                    painter->DefaultSelectionColor(), painter->DefaultSelectionTextColor());
  } else {
    core::cxTextOut(ACanvas->Canvas(), AItem->Caption(), text, format, ACanvas->Font());
  }
}

// Returns the caption's extent from a per-row cache. AFont must already be selected into ADC,
// since the measuring call uses whatever font the context holds.
ui::TSize TcxFilterControlDropDownMenuInnerListBox::CaptionSize(gdi::HDC ADC, int AIndex, const String& ACaption,
                                                                ui::TFont* AFont) {
  const String font = AFont->Name() + u"/" + rtl::IntToStr(AFont->Height()) + u"/" +
                      rtl::IntToStr(int(AFont->Charset()));
  // A change of name, height, charset or item count drops all sizes. The key looks like
  // "Arial/-13/0".
  if (font != FCaptionSizesFont || FCaptionSizes.size() != static_cast<size_t>(Count())) {
    FCaptionSizes.assign(static_cast<size_t>(Count()), TCaptionSize{});
    FCaptionSizesFont = font;
  }
  // Style is kept per entry instead of in the font key, so a bold row among plain ones does not
  // empty the cache at each switch.
  const int style = static_cast<int>(AFont->Style().Bits());
  TCaptionSize* entry = AIndex >= 0 && AIndex < Count() ? &FCaptionSizes[static_cast<size_t>(AIndex)] : nullptr;
  // Comparing the caption catches a list refilled with the same number of items.
  if (entry && entry->Style == style && entry->Caption == ACaption) return entry->Size;
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32W(ADC, ACaption.c_str(), static_cast<int>(ACaption.size()), &size);
  if (entry) *entry = TCaptionSize{ACaption, style, ui::TSize{size.cx, size.cy}};
  return ui::TSize{size.cx, size.cy};
}

bool TcxFilterControlDropDownMenuInnerListBox::DrawFittingText(core::TcxCanvas* ACanvas, const ui::TRect& R,
                                                               TdxCustomListBoxItem* AItem, int APrefix) {
  // A keystroke repaints a page of rows: a caption that fits is measured
  // once and each glyph drawn once, the typed prefix on its highlight and
  // the rest beside it. One that needs its ellipsis is left to the general
  // text output.
  const String& caption = AItem->Caption();
  const gdi::HDC dc = ACanvas->Handle();
  const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, ACanvas->Font()->Handle());
  // Also covers the early return below, so the caller's font is back in the context on either
  // path.
  rtl::ScopeExit restoreFont([&] { gdi::SelectObject(dc, oldFont); });
  const int length = static_cast<int>(caption.size());
  // Keeps the pointer arithmetic and lengths below inside the caption.
  APrefix = std::clamp(APrefix, 0, length);
  const ui::TSize whole = CaptionSize(dc, AItem->Index(), caption, ACanvas->Font());
  gdi::SIZE head{};
  // Must come before any drawing or change of mode: on false the caller draws the whole caption
  // itself.
  if (whole.cx > R.right - R.left || whole.cy > R.bottom - R.top) return false;
  // Centres the line: a 20 pixel high rectangle and 14 pixel high text leave 3 pixels above.
  const int top = R.top + (R.bottom - R.top - whole.cy) / 2;
  // Clipped to the row's text rectangle (which holds the whole line), so
  // nothing outside it is rasterised.
  constexpr unsigned kFlags = gdi::DT_LEFT | gdi::DT_TOP | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX;
  // Otherwise the text output would fill its own background over the row or the highlight.
  const int oldMode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const gdi::COLORREF oldColor = gdi::GetTextColor(dc);
  if (APrefix > 0) {
    gdi::GetTextExtentPoint32W(dc, caption.c_str(), APrefix, &head);
    lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
    const ui::TColor back = painter->DefaultSelectionColor();
    const ui::TColor fore = painter->DefaultSelectionTextColor();
    // clNone and clDefault name no concrete colour to fill with, so the highlight is left out; the
    // text colour below falls back to the row's own in the same case.
    if (back != ui::clNone && back != ui::clDefault)
      ACanvas->FillRect(gdi::RECT{R.left, top, R.left + head.cx, top + whole.cy}, back);
    gdi::SetTextColor(dc, fore != ui::clNone && fore != ui::clDefault ? ui::ColorToRGB(fore)
                                                                      : ui::ColorToRGB(ACanvas->Font()->Color()));
    gdi::RECT at{R.left, top, R.right, top + whole.cy};
    gdi::DrawTextW(dc, caption.c_str(), APrefix, &at, kFlags);
  }
  if (APrefix < length) {
    gdi::SetTextColor(dc, ui::ColorToRGB(ACanvas->Font()->Color()));
    // The rest starts where the prefix ended; without a prefix head.cx is still 0 and it starts at
    // the left edge.
    gdi::RECT at{R.left + head.cx, top, R.right, top + whole.cy};
    gdi::DrawTextW(dc, caption.c_str() + APrefix, length - APrefix, &at, kFlags);
  }
  gdi::SetTextColor(dc, oldColor);
  gdi::SetBkMode(dc, oldMode);
  return true;
}

// ---- the menu -------------------------------------------------------------------------------------

TcxFilterControlDropDownMenu::TcxFilterControlDropDownMenu(TcxCustomFilterControl* AFilterControl)
    : TdxCustomDropDownListBox(AFilterControl), FFilterControl(AFilterControl) {
  SetDisplayRowsCount(12);
}

TdxCustomDropDownInnerListBox* TcxFilterControlDropDownMenu::CreateInnerListBox() {
  auto* list = rtl::Create<TcxFilterControlDropDownMenuInnerListBox>(this);
  list->SetImages(cxFilterControlImages());
  return list;
}

TcxFilterControlDropDownMenuInnerListBox* TcxFilterControlDropDownMenu::MenuList() const {
  // The unchecked cast holds because CreateInnerListBox creates exactly this type.
  return static_cast<TcxFilterControlDropDownMenuInnerListBox*>(InnerListBox());
}

// Every item carries data 0, so only its position tells the actions apart. Position 2 is removal
// for an ordinary row and clearing for the root, and is absent when the root has no rows.
void TcxFilterControlDropDownMenu::CreateActionMenu() {
  BeginUpdate();
  Items()->Clear();
  Items()->Add(core::cxGetResourceString(&cxSFilterAddCondition), cxFilterImageAddCondition, AsData(0));
  TcxCustomRowViewInfo* row = FFilterControl->FocusedRow();
  const bool isRoot = row == FFilterControl->Root();
  const bool third = !isRoot || FFilterControl->Root()->RowCount() > 0;
  Items()->Add(core::cxGetResourceString(&cxSFilterAddGroup), cxFilterImageAddGroup, AsData(0), third);
  if (!isRoot) Items()->Add(core::cxGetResourceString(&cxSFilterRemoveRow), cxFilterImageRemoveRow, AsData(0));
  else if (third) Items()->Add(core::cxGetResourceString(&cxSFilterClearAll), cxFilterImageClearAll, AsData(0));
  EndUpdate();
}

void TcxFilterControlDropDownMenu::CreateBoolOperatorList() {
  BeginUpdate();
  Items()->Clear();
  // Relies on the operator kinds being numbered 0 to 3; row position and stored data are then the
  // same number.
  for (int i = 0; i < 4; ++i) {
    const auto op = static_cast<TcxFilterBoolOperatorKind>(i);
    Items()->Add(cxStrFromBoolOperator(op), cxFilterBoolOperatorImageIndex(op), AsData(i));
  }
  EndUpdate();
}

void TcxFilterControlDropDownMenu::CreateItemList(const std::vector<std::pair<String, int>>& AList) {
  BeginUpdate();
  Items()->Clear();
  // The paired number travels as item data, as it need not equal the row position. Image index -1
  // stands for no image.
  for (const auto& [caption, index] : AList) Items()->Add(caption, -1, AsData(index));
  EndUpdate();
}

void TcxFilterControlDropDownMenu::CreateConditionList(const std::vector<std::pair<String, int>>& AList) {
  BeginUpdate();
  Items()->Clear();
  for (const auto& [caption, op] : AList)
    Items()->Add(caption, cxFilterOperatorImageIndex(static_cast<editors::TcxFilterControlOperator>(op)), AsData(op));
  EndUpdate();
}

// Expects the items to be filled already, since the caption is looked up among them. Text left
// from an earlier search is cleared first.
void TcxFilterControlDropDownMenu::Popup(const ui::TRect& ABounds, const String& ACaption, rtl::Char AKey) {
  MenuList()->ClearIncrementalSearch();
  // When the opening key can start a search, that search chooses the item, so the current caption
  // is not preselected.
  if (!MenuList()->CanStartIncSearch(AKey)) SetItemIndex(Items()->IndexOfCaption(ACaption, true));
  SaveDroppedInfo();
  // Reads FDroppedInfo, so it must follow SaveDroppedInfo. Only the button's menu uses
  // accelerators; the others search as you type.
  MenuList()->SetShowShortCut(FDroppedInfo.HitTest == HT::fhtButton);
  PopupForBounds(ABounds, AKey);
}

bool TcxFilterControlDropDownMenu::IsSameDroppedInfo(const TcxFilterControlHitTestInfo& AInfo) const {
  // The row check makes a cleared or never saved record match nothing, even an info whose row is
  // null too.
  return FDroppedInfo.Row && AInfo.Row == FDroppedInfo.Row && AInfo.HitTest == FDroppedInfo.HitTest;
}

void TcxFilterControlDropDownMenu::SaveDroppedInfo() { FDroppedInfo = FFilterControl->FocusedInfo(); }

void TcxFilterControlDropDownMenu::ClearDroppedInfo() { FDroppedInfo = TcxFilterControlHitTestInfo{}; }

void TcxFilterControlDropDownMenu::DoSelectItem(TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard) {
  TdxCustomDropDownListBox::DoSelectItem(AItem, ASelectedViaKeyboard);
  // The control receives the row position, not the item's data.
  FFilterControl->DropDownMenuItemClick(AItem->Index());
}

void TcxFilterControlDropDownMenu::DoCloseUp(bool AClosedViaKeyboard) {
  TdxCustomDropDownListBox::DoCloseUp(AClosedViaKeyboard);
  // Posting needs a window, which may no longer exist at this point. The message is handled only
  // after the current call has unwound, while the state returns to normal at once. FDroppedInfo is
  // kept here, so IsSameDroppedInfo can still recognise the part until ClearDroppedInfo runs.
  if (FFilterControl->HandleAllocated())
    win::PostMessageW(FFilterControl->Handle(), CM_FILTERCONTROL_MENUCLOSED, 0, 0);
  FFilterControl->SetState(TFilterControlState::fcsNormal);
}

}  // namespace lists
