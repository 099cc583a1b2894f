// The memo painted without a window: its rows, their flags and offsets,
// and the sizes a cell or an auto-sized memo needs for them.
#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxTextOut.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors_ext/cxMemo.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace editors_ext {

namespace {

// A lone carriage return or a lone line feed counts too. Empty text is tested first, because
// back() on an empty string is undefined.
bool memoEndsWithBreak(const String& S) { return !S.empty() && (S.back() == u'\r' || S.back() == u'\n'); }

}  // namespace

// Draws from the view info alone, the selection included, so text, rectangle and flags must have
// been calculated before. Empty text returns before the canvas font is touched.
void DrawMemo(core::TcxCanvas* ACanvas, TcxCustomMemoViewInfo* AViewInfo) {
  if (AViewInfo->Text.empty()) return;
  ACanvas->SetFont(AViewInfo->Font);
  ACanvas->Font()->SetColor(AViewInfo->TextColor);
  editors::InternalTextOut(ACanvas, AViewInfo, AViewInfo->Text, AViewInfo->TextRect, AViewInfo->DrawTextFlags,
                           AViewInfo->SelStart, AViewInfo->SelLength, AViewInfo->SelBackgroundColor,
                           AViewInfo->SelTextColor, AViewInfo->MaxLineCount);
}

void TcxCustomMemoViewInfo::DrawText(core::TcxCanvas* ACanvas) { DrawMemo(ACanvas, this); }

editors::TcxCustomEditViewData* TcxCustomMemoProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                     bool AIsInplace) {
  return new TcxCustomMemoViewData(this, AStyle, AIsInplace);
}

editors::TcxCustomEditViewInfo* TcxCustomMemoProperties::CreateViewInfo() { return new TcxCustomMemoViewInfo(nullptr); }

unsigned TcxCustomMemoViewData::GetDrawTextFlags() {
  unsigned flags = core::CXTO_EDITCONTROL | core::CXTO_PREVENT_LEFT_EXCEED | core::CXTO_EXPANDTABS;
  // Word and character breaks go together, so that a word wider than the row can still be split.
  // Without wrapping neither is set.
  if (Properties()->TextWraps()) flags |= core::CXTO_WORDBREAK | core::CXTO_CHARBREAK;
  switch (HorzAlignment) {
    case ui::TAlignment::taRightJustify: flags |= core::CXTO_RIGHT; break;
    case ui::TAlignment::taCenter: flags |= core::CXTO_CENTER_HORIZONTALLY; break;
    default: flags |= core::CXTO_LEFT; break;
  }
  return flags;
}

int TcxCustomMemoViewData::GetMaxLineCount() {
  const int visible = Properties()->VisibleLineCount();
  // A visible line count of zero or less sets no limit here, and the inherited count applies.
  return visible > 0 ? visible : TcxCustomTextEditViewData::GetMaxLineCount();
}

TSize TcxCustomMemoViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                        const editors::TcxEditSizeProperties& AEditSizeProperties) {
  return editors::GetTextEditContentSize(ACanvas, this, EditValueToDisplayText(AEditValue), GetDrawTextFlags(),
                                         AEditSizeProperties, Properties()->VisibleLineCount());
}

TSize TcxCustomMemoViewData::GetEditingContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   const editors::TcxEditSizeProperties& AEditSizeProperties) {
  String text = EditValueToDisplayText(AEditValue);
  // A trailing break opens an empty last row that needs room while editing. The text gets a second
  // break for it: "ab\r\n" is measured as "ab\r\n\r\n". InternalGetEditContentSize measures the
  // text without this addition.
  if (memoEndsWithBreak(text)) text += u"\r\n";
  return editors::GetTextEditContentSize(ACanvas, this, text, GetDrawTextFlags(), AEditSizeProperties,
                                         Properties()->VisibleLineCount());
}

TSize TcxCustomMemoViewData::InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                             const editors::TcxEditSizeProperties& AEditSizeProperties,
                                                             TSize& AMinContentSize,
                                                             editors::TcxCustomEditViewInfo* AViewInfo) {
  // Runs first, because the steps below add to and compare with the minimum content size it is
  // given to fill.
  const TSize result = TcxCustomTextEditViewData::InternalGetEditConstantPartSize(
      ACanvas, AIsInplace, AEditSizeProperties, AMinContentSize, AViewInfo);
  const ui::TScrollStyle bars = Properties()->ScrollBars();
  // Room for the horizontal scroll bar is added just where a real edit control exists, since a
  // painted cell has no scroll bar.
  if (Edit() && (bars == ui::TScrollStyle::ssHorizontal || bars == ui::TScrollStyle::ssBoth))
    AMinContentSize.cy += win::GetSystemMetrics(win::SM_CYHSCROLL);
  const int visible = Properties()->VisibleLineCount();
  if (visible > 0) {
    ACanvas->SetFont(Style()->GetVisibleFont());
    // The larger height wins and the two are not added. With 3 visible lines of 16 pixels and a
    // correction of 2, the rows need 50; a minimum of 37 that already holds the scroll bar becomes
    // 50, one of 60 stays.
    AMinContentSize.cy =
        std::max(AMinContentSize.cy, GetEditContentSizeCorrection().cy + visible * ACanvas->TextHeight(u"Zg"));
  }
  return result;
}

}  // namespace editors_ext
