// Window-less text: the text editor's view data lays a value out as rows of
// text, its view info paints them with the selection, and both measure the
// size a cell needs (auto height) or wants (best fit).
#include <algorithm>
#include <climits>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxTextOut.h"
#include "lib/core/cxTextRowCut.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxPlainTextPaint.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/rtl/variant.h"

namespace editors {

namespace {

constexpr int kTextEditHugeExtent = 32000;

int textEditHeight(const TRect& R) { return R.bottom - R.top; }
int textEditWidth(const TRect& R) { return R.right - R.left; }

// The extra pixel of a fixed-list or no-edit text editor out of place.
bool textEditNeedsExtraPixel(TcxCustomEditViewData* AViewData) {
  auto* data = dynamic_cast<TcxCustomTextEditViewData*>(AViewData);
  if (!data || AViewData->IsInplace()) return false;
  const TcxEditEditingStyle style = data->Properties()->GetEditingStyle();
  return (style == TcxEditEditingStyle::esFixedList || style == TcxEditEditingStyle::esNoEdit) &&
         !(data->IsComboBoxStyle() && AViewData->NativeStyle);
}

// A single-line flag set wraps for measuring.
unsigned textEditWrapFlags(unsigned AFlags) {
  if (AFlags & core::CXTO_SINGLELINE) AFlags = (AFlags & ~core::CXTO_SINGLELINE) | core::CXTO_WORDBREAK | core::CXTO_EDITCONTROL;
  return AFlags;
}

constexpr unsigned kTextEditVertFlags = core::CXTO_CENTER_VERTICALLY | core::CXTO_BOTTOM;

// The selection drawn over rows just laid out into AData for a text of
// ALength characters; AData holds its layout from then on.
void keepTextOutSelection(TcxTextOutData& AData, int ALength, int ASelStart, int ASelLength,
                          TColor ASelBackgroundColor, TColor ASelTextColor) {
  if (ASelStart < 0 || ASelStart >= ALength) ASelLength = 0;
  if (ASelLength > 0 && ASelStart + ASelLength > ALength) ASelLength = ALength - ASelStart;
  AData.SelStart = ASelStart;
  AData.SelLength = std::max(ASelLength, 0);
  AData.SelBackgroundColor = ASelBackgroundColor;
  AData.SelTextColor = ASelTextColor;
  AData.Initialized = true;
}

}  // namespace

// ---- the properties' window-less parts ---------------------------------------------------------

TcxCustomEditViewData* TcxCustomTextEditProperties::NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  return new TcxCustomTextEditViewData(this, AStyle, AIsInplace);
}

TcxCustomEditViewInfo* TcxCustomTextEditProperties::CreateViewInfo() { return new TcxCustomTextEditViewInfo(nullptr); }

// ---- measuring and drawing -----------------------------------------------------------------------

TSize GetTextEditContentSize(core::TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, const String& AText,
                             unsigned ADrawTextFlags, const TcxEditSizeProperties& AEditSizeProperties,
                             int ALineCount, bool ACorrectWidth) {
  ACanvas->SetFont(AViewData->Style()->GetVisibleFont());
  const TSize correction = AViewData->GetEditContentSizeCorrection();
  const bool extraPixel = textEditNeedsExtraPixel(AViewData);
  const int textHeight = cxEditFontLineHeight(ACanvas->Font());
  const bool allowZeroHeight = AViewData->PaintOptions.contains(TcxEditPaintOption::epoAllowZeroHeight);
  gdi::HDC dc = ACanvas->Handle();
  TSize size{0, 0};
  if (AEditSizeProperties.Width >= 0) {
    const int width = AEditSizeProperties.Width;
    if (ALineCount > 0) {
      size = TSize{width, ALineCount * textHeight};
    } else {
      int usable = width;
      if (AViewData->IsInplace())
        usable -= 2;
      else if (extraPixel)
        usable -= 1;
      if (usable <= 0 || AText.empty()) {
        size.cx = usable <= 0 ? 0 : width;
        size.cy = allowZeroHeight && AText.empty() ? 0 : textHeight;
      } else {
        const unsigned flags = (textEditWrapFlags(ADrawTextFlags) & ~kTextEditVertFlags) | core::CXTO_CALCROWCOUNT;
        TRect r{0, 0, usable, kTextEditHugeExtent};
        const int rows = core::cxTextOut(dc, AText, r, flags, 0, 0, ACanvas->Font(), ui::clDefault, ui::clDefault,
                                         AEditSizeProperties.MaxLineCount);
        size = TSize{width, rows * textHeight};
      }
    }
  } else {
    const bool multiRow =
        !(ADrawTextFlags & core::CXTO_SINGLELINE) ||
        (AViewData->PaintOptions.contains(TcxEditPaintOption::epoAutoHeight) &&
         AViewData->Properties()->GetSupportedOperations().contains(TcxEditSupportedOperation::esoAutoHeight));
    if (multiRow) {
      const unsigned flags = textEditWrapFlags(ADrawTextFlags) | core::CXTO_CALCRECT;
      const int limit = ALineCount > 0 ? ALineCount : AEditSizeProperties.MaxLineCount;
      TRect r{0, 0, kTextEditHugeExtent, kTextEditHugeExtent};
      if (!AText.empty()) {
        core::cxTextOut(dc, AText, r, flags, 0, 0, ACanvas->Font(), ui::clDefault, ui::clDefault, limit);
        size.cx = textEditWidth(r);
      }
      size.cy = ALineCount > 0 ? ALineCount * textHeight : textHeight;
    } else {
      size.cy = textHeight;
      if (!AText.empty()) {
        TRect r{0, 0, kTextEditHugeExtent, 0};
        core::cxDrawText(dc, AText, r, cxTextOutFlagsToDrawTextFlags(ADrawTextFlags) | gdi::DT_CALCRECT);
        size.cx = textEditWidth(r);
      }
    }
    if (extraPixel) ++size.cx;
  }
  if (ACorrectWidth) size.cx += correction.cx;
  if (size.cy > 0) size.cy += correction.cy;
  return size;
}

void InternalTextOut(core::TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo, const String& AText,
                     const TRect& ATextRect, unsigned AFlags, int ASelStart, int ASelLength, TColor ASelBackgroundColor,
                     TColor ASelTextColor, int AMaxLineCount) {
  if (AText.empty()) return;
  gdi::HDC dc = ACanvas->Handle();
  // The canvas has mostly selected this font and colour already: what the DC
  // held is put back only when it was something else.
  const gdi::HGDIOBJ font = ACanvas->Font()->Handle();
  const gdi::COLORREF color = ui::ColorToRGB(ACanvas->Font()->Color()) & 0x00FFFFFF;
  const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  const gdi::COLORREF oldColor = gdi::SetTextColor(dc, color);
  rtl::ScopeExit restore([&] {
    if (oldFont && oldFont != font) gdi::SelectObject(dc, oldFont);
    if (oldColor != gdi::CLR_INVALID && oldColor != color) gdi::SetTextColor(dc, oldColor);
  });
  TcxTextOutData& data = AViewInfo->TextOutData;
  if (!data.Initialized) {
    // Rows are made once per calculation; they point into the view info's text.
    core::cxResetTextRows(data.TextRows);
    data.RowCount = 0;
    data.ForceEndEllipsis = false;
    data.TextParams = core::cxCalcTextParams(dc, AFlags);
    data.TextRect = core::cxPrepareRect(ATextRect, data.TextParams);
    if (textEditWidth(data.TextRect) > 0 && textEditHeight(data.TextRect) > 0) {
      int count = 0;
      data.ForceEndEllipsis = !core::cxMakeTextRows(dc, AText.data(), int(AText.size()), data.TextRect,
                                                    data.TextParams, data.TextRows, count, AMaxLineCount);
      core::cxPlaceTextRows(dc, data.TextRect, data.TextParams, data.TextRows, count);
      data.RowCount = count;
    }
    keepTextOutSelection(data, int(AText.size()), ASelStart, ASelLength, ASelBackgroundColor, ASelTextColor);
  }
  if (data.RowCount == 0) return;
  core::cxTextRowsOutHighlight(dc, data.TextRect, data.TextParams, data.TextRows, data.RowCount, data.SelStart,
                               data.SelLength, data.SelBackgroundColor, data.SelTextColor, data.ForceEndEllipsis);
}

// ---- TcxCustomTextEditViewInfo --------------------------------------------------------------------

void TcxCustomTextEditViewInfo::Offset(int DX, int DY) {
  TcxCustomEditViewInfo::Offset(DX, DY);
  auto move = [&](TRect& r) { r = TRect{r.left + DX, r.top + DY, r.right + DX, r.bottom + DY}; };
  move(TextRect);
  if (TextOutData.Initialized) {
    move(TextOutData.TextRect);
    for (int i = 0; i < TextOutData.RowCount; ++i) {
      core::TcxTextRow& row = core::cxGetTextRow(TextOutData.TextRows, i);
      row.TextOriginX += DX;
      row.TextOriginY += DY;
    }
  }
}

TcxEditBackgroundPaintingStyle TcxCustomTextEditViewInfo::GetBackgroundPaintingStyle() {
  if (!ComboBoxStyle) return TcxEditBackgroundPaintingStyle::bpsSolid;
  return EditingStyle == TcxEditEditingStyle::esFixedList || EditingStyle == TcxEditEditingStyle::esNoEdit
             ? TcxEditBackgroundPaintingStyle::bpsComboListEdit
             : TcxEditBackgroundPaintingStyle::bpsComboEdit;
}

namespace {
// Two names compared as bytes: the character-wise compare of the standard
// string costs more than the rest of the font's fields together.
bool sameName(const String& A, const String& B) {
  return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(rtl::Char)) == 0;
}

// Whether the canvas font already shows AFont in AColor, so that assigning
// AFont would change nothing but tell the canvas to select its font again.
// (InternalTextOut selects the canvas font and colour into the DC itself.)
bool canvasFontShows(ui::TFont* ACanvasFont, ui::TFont* AFont, TColor AColor) {
  return ACanvasFont->CurrentHandle() && ACanvasFont->Color() == AColor &&
         ACanvasFont->PixelsPerInch() == AFont->PixelsPerInch() && ACanvasFont->Height() == AFont->Height() &&
         ACanvasFont->Style() == AFont->Style() && ACanvasFont->Charset() == AFont->Charset() &&
         ACanvasFont->Pitch() == AFont->Pitch() && ACanvasFont->Orientation() == AFont->Orientation() &&
         ACanvasFont->Quality() == AFont->Quality() && sameName(ACanvasFont->Name(), AFont->Name());
}
}  // namespace

void TcxCustomTextEditViewInfo::DrawText(core::TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  // Cells side by side mostly share font and colour: the canvas is left as
  // it is for a run of them.
  const TColor color = DrawSelectionBar ? ui::clHighlightText : TextColor;
  if (!Font || !canvasFontShows(ACanvas->Font(), Font, color)) {
    ACanvas->SetFont(Font);
    ACanvas->Font()->SetColor(color);
  }
  PrepareCanvasFont(ACanvas);
  InternalTextOut(ACanvas, this, Text, TextRect, DrawTextFlags, SelStart, SelLength, SelBackgroundColor, SelTextColor,
                  MaxLineCount);
}

bool TakePlainTextPaint(TcxCustomTextEditViewInfo* AViewInfo, TcxPlainTextPaint& AText) {
  AText = TcxPlainTextPaint{};
  // A selection shown (a found text marked) is drawn by the view info.
  if (AViewInfo->SelLength > 0 || AViewInfo->DrawSelectionBar) return false;
  AText.Text = AViewInfo->Text.data();
  AText.Length = int(AViewInfo->Text.size());
  AText.Font = AViewInfo->Font;
  AText.Color = AViewInfo->TextColor;
  AText.Rect = AViewInfo->TextRect;
  AText.Flags = AViewInfo->DrawTextFlags;
  AText.MaxLineCount = AViewInfo->MaxLineCount;
  if (AText.Length == 0) AText.State = TcxPlainTextPaint::ptNothing;
  return true;
}

void RetakePlainTextPaint(const TcxCustomTextEditViewInfo* AViewInfo, TcxPlainTextPaint& AText) {
  TcxPlainTextPaint taken;
  taken.Text = AViewInfo->Text.data();
  taken.Length = int(AViewInfo->Text.size());
  taken.Font = AText.Font;
  taken.Color = AText.Color;
  taken.Rect = AViewInfo->TextRect;
  taken.Flags = AText.Flags;
  taken.MaxLineCount = AText.MaxLineCount;
  if (taken.Length == 0) taken.State = TcxPlainTextPaint::ptNothing;
  AText = taken;
}

namespace {

// A plain text laid out as InternalTextOut lays out a view info's text,
// into rows kept only until the text is drawn or its lone row kept.
struct PlainTextLayout {
  core::TcxTextParams Params;
  TRect Rect{};
  int Count = 0;
  bool ForceEndEllipsis = false;
};

core::TcxTextRows& plainTextRows() {
  static thread_local core::TcxTextRows rows;
  return rows;
}

PlainTextLayout layOutPlainText(gdi::HDC ADC, const TcxPlainTextPaint& AText, const core::TcxTextParams& AParams) {
  PlainTextLayout layout;
  layout.Params = AParams;
  layout.Rect = core::cxPrepareRect(AText.Rect, layout.Params);
  if (textEditWidth(layout.Rect) > 0 && textEditHeight(layout.Rect) > 0) {
    core::TcxTextRows& rows = plainTextRows();
    core::cxResetTextRows(rows);
    layout.ForceEndEllipsis = !core::cxMakeTextRows(ADC, AText.Text, AText.Length, layout.Rect, layout.Params, rows,
                                                    layout.Count, AText.MaxLineCount);
    core::cxPlaceTextRows(ADC, layout.Rect, layout.Params, rows, layout.Count);
  }
  return layout;
}

// Keeps in AText, laid out on ADC in R, its lone row ARow that R cuts, as
// cxTextRowsOutHighlight draws such a row: clipped to the rectangle, or cut
// short with an end ellipsis after it (the characters that fit, the
// ellipsis after them and what each is clipped to). False for a row drawn
// otherwise.
bool keepCutRow(gdi::HDC ADC, TcxPlainTextPaint& AText, const TRect& R, const core::TcxTextParams& p,
                const core::TcxTextRow& ARow, bool AForceEndEllipsis) {
  if (ARow.TextLength <= 0 || p.PatternedText || p.ExpandTabs) return false;
  const core::TcxTextRowCut cut = core::cxCutTextRow(ADC, R, p, ARow, true, AForceEndEllipsis);
  if (cut.Spread) return false;
  const bool needEllipsis = cut.NeedEllipsis, clip = cut.Clip;
  AText.Text = ARow.Text;
  AText.Length = cut.Length;
  AText.OriginX = ARow.TextOriginX;
  AText.OriginY = ARow.TextOriginY;
  AText.EllipsisX = ARow.TextOriginX + cut.Extents;
  AText.Rect = clip ? TRect(cut.ClipRect) : TRect(cut.RowRect);
  AText.Cut = 0;
  if (clip) AText.Cut |= TcxPlainTextPaint::ecText;
  if (!needEllipsis || AText.EllipsisX >= R.right)
    AText.Cut |= TcxPlainTextPaint::ecNoEllipsis;
  else if (clip || (AText.EllipsisX + p.EndEllipsisWidth > R.right && !p.NoClip))
    AText.Cut |= TcxPlainTextPaint::ecEllipsis;
  AText.State = TcxPlainTextPaint::ptCutRow;
  return true;
}

// Keeps in AText, laid out on ADC in R, its lone row ARow: drawn as it
// stands, or cut by R. False, having kept nothing, for a row drawn
// otherwise.
bool keepLoneRow(gdi::HDC ADC, TcxPlainTextPaint& AText, const TRect& R, const core::TcxTextParams& p,
                 const core::TcxTextRow& ARow, bool AForceEndEllipsis) {
  if (!core::cxIsPlainTextRow(R, p, ARow, AForceEndEllipsis)) return keepCutRow(ADC, AText, R, p, ARow, AForceEndEllipsis);
  AText.Text = ARow.Text;
  AText.Length = ARow.TextLength;
  AText.OriginX = ARow.TextOriginX;
  AText.OriginY = ARow.TextOriginY;
  AText.Rect = TRect{R.left, ARow.TextOriginY, R.right, ARow.TextOriginY + p.FullRowHeight};
  AText.State = TcxPlainTextPaint::ptRow;
  return true;
}

// Keeps in AText, laid out on ADC, what its layout found: no row, its lone
// row as it stands or cut, or more.
void keepPlainTextLayout(gdi::HDC ADC, TcxPlainTextPaint& AText, const PlainTextLayout& ALayout) {
  if (ALayout.Count == 0) {
    AText.State = TcxPlainTextPaint::ptNothing;
    return;
  }
  if (ALayout.Count > 1 || !keepLoneRow(ADC, AText, ALayout.Rect, ALayout.Params, core::cxGetTextRow(plainTextRows(), 0),
                                        ALayout.ForceEndEllipsis))
    AText.State = TcxPlainTextPaint::ptRows;
}

// Lays AText out on ADC with AParams and keeps it, when they allow it one
// row only (ASingleRow: cxIsSingleTextRowLayout of them, asked once for a
// run of texts) and that row is kept as it is drawn (most cells: a single line
// that fits, or is cut by its rectangle); its row is made and placed
// without the general layout's rows. False, having kept nothing, else.
bool placeSingleRow(gdi::HDC ADC, TcxPlainTextPaint& AText, const core::TcxTextParams& AParams, bool ASingleRow) {
  if (!ASingleRow) return false;
  const TRect R = core::cxPrepareRect(AText.Rect, AParams);
  if (textEditWidth(R) <= 0 || textEditHeight(R) <= 0) {
    AText.State = TcxPlainTextPaint::ptNothing;
    return true;
  }
  core::TcxTextRow row;
  const bool fits = core::cxMakeSingleTextRow(ADC, AText.Text, AText.Length, R, AParams, row);
  return keepLoneRow(ADC, AText, R, AParams, row, !fits);
}

}  // namespace

void PlacePlainTextPaint(core::TcxCanvas* ACanvas, TcxPlainTextPaint& AText, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxPlainTextRun run(ACanvas);
  run.Place(AText, AViewInfo);
}

bool DrawPlainTextPaint(core::TcxCanvas* ACanvas, TcxPlainTextPaint& AText) {
  TcxPlainTextRun run(ACanvas);
  return run.Draw(AText);
}

const TcxPlainTextRun::KeptParams& TcxPlainTextRun::Kept(unsigned AFlags) {
  for (int i = 0; i < FParamsCount; ++i)
    if (FParams[i].Font == FFontHandle && FParams[i].Flags == AFlags) return FParams[i];
  // The oldest gives way once all are taken.
  KeptParams& kept = FParams[FParamsNext];
  FParamsNext = (FParamsNext + 1) % int(std::size(FParams));
  if (FParamsCount < int(std::size(FParams))) ++FParamsCount;
  kept.Params = core::cxCalcTextParams(FDC, AFlags);
  kept.Font = FFontHandle;
  kept.Flags = AFlags;
  kept.SingleRow = core::cxIsSingleTextRowLayout(kept.Params);
  return kept;
}

gdi::HDC TcxPlainTextRun::Select(const TcxPlainTextPaint& AText) {
  // The texts of a row of cells mostly share one font and colour, each
  // cell's font object its own: the DC already shows them.
  if (FSelected && AText.Font && AText.Font == FFont && AText.Color == FColor) return FDC;
  if (!AText.Font || !canvasFontShows(FCanvas->Font(), AText.Font, AText.Color)) {
    FCanvas->SetFont(AText.Font);
    FCanvas->Font()->SetColor(AText.Color);
  }
  const gdi::HGDIOBJ font = FCanvas->Font()->Handle();
  const gdi::COLORREF color = ui::ColorToRGB(FCanvas->Font()->Color()) & 0x00FFFFFF;
  FFont = AText.Font;
  FColor = AText.Color;
  if (FSelected && font == FFontHandle && color == FColorRef) return FDC;
  gdi::HDC dc = FCanvas->Handle();
  const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  const gdi::COLORREF oldColor = gdi::SetTextColor(dc, color);
  if (!FSelected) {
    FDC = dc;
    FOldFont = oldFont;
    FOldColor = oldColor;
    FSelected = true;
  }
  FFontHandle = font;
  FColorRef = color;
  return dc;
}

bool TcxPlainTextRun::Visible(const TRect& ARect) {
  if (!FClipRead) {
    if (gdi::GetClipBox(FDC, &FClipBox) == gdi::ERROR) FClipBox = TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    FClipRead = true;
  }
  return ARect.left < FClipBox.right && ARect.right > FClipBox.left && ARect.top < FClipBox.bottom &&
         ARect.bottom > FClipBox.top && ARect.left < ARect.right && ARect.top < ARect.bottom;
}

void TcxPlainTextRun::End() {
  if (FTransparent) {
    if (FOldBkMode && FOldBkMode != gdi::TRANSPARENT) gdi::SetBkMode(FDC, FOldBkMode);
    FTransparent = false;
  }
  // Whatever draws next may set another clip, or another mapping.
  FClipRead = false;
  FParamsCount = 0;
  FParamsNext = 0;
  if (!FSelected) return;
  if (FOldFont && FOldFont != FFontHandle) gdi::SelectObject(FDC, FOldFont);
  if (FOldColor != gdi::CLR_INVALID && FOldColor != FColorRef) gdi::SetTextColor(FDC, FOldColor);
  FSelected = false;
  FFont = nullptr;
}

void TcxPlainTextRun::Place(TcxPlainTextPaint& AText, TcxCustomTextEditViewInfo* AViewInfo) {
  if (AText.State != TcxPlainTextPaint::ptUnplaced || AText.Length == 0) return;
  gdi::HDC dc = Select(AText);
  const KeptParams& kept = Kept(AText.Flags);
  if (placeSingleRow(dc, AText, kept.Params, kept.SingleRow)) return;
  const PlainTextLayout layout = layOutPlainText(dc, AText, kept.Params);
  keepPlainTextLayout(dc, AText, layout);
  // The rows are those the view info's DrawText would make from its own
  // text, rectangle and flags: it keeps them and draws from them, now and
  // after, instead of laying the text out again. (They point into the text,
  // which must still be the view info's.)
  if (AText.State != TcxPlainTextPaint::ptRows || AText.Text != AViewInfo->Text.data() ||
      AText.Length != int(AViewInfo->Text.size()))
    return;
  TcxTextOutData& data = AViewInfo->TextOutData;
  std::swap(data.TextRows, plainTextRows());
  data.TextParams = layout.Params;
  data.TextRect = layout.Rect;
  data.RowCount = layout.Count;
  data.ForceEndEllipsis = layout.ForceEndEllipsis;
  keepTextOutSelection(data, AText.Length, AViewInfo->SelStart, AViewInfo->SelLength, AViewInfo->SelBackgroundColor,
                       AViewInfo->SelTextColor);
  AText.State = TcxPlainTextPaint::ptViewInfo;
}

bool TcxPlainTextRun::Draw(TcxPlainTextPaint& AText) {
  if (AText.State == TcxPlainTextPaint::ptViewInfo) return false;
  // A row cut short may keep no character, only its ellipsis.
  if (AText.Length == 0 && AText.State != TcxPlainTextPaint::ptCutRow) return true;
  gdi::HDC dc = Select(AText);
  if (AText.State == TcxPlainTextPaint::ptUnplaced || AText.State == TcxPlainTextPaint::ptRows) {
    const KeptParams& kept = Kept(AText.Flags);
    // A text placed as its one row is drawn below as such.
    if (AText.State != TcxPlainTextPaint::ptUnplaced || !placeSingleRow(dc, AText, kept.Params, kept.SingleRow)) {
      const PlainTextLayout layout = layOutPlainText(dc, AText, kept.Params);
      if (AText.State == TcxPlainTextPaint::ptUnplaced) keepPlainTextLayout(dc, AText, layout);
      if (AText.State == TcxPlainTextPaint::ptRows) {
        // Drawn from the rows just made, as the view info would draw them (no
        // selection); by the view info, which keeps its rows, after.
        core::cxTextRowsOutHighlight(dc, layout.Rect, layout.Params, plainTextRows(), layout.Count, 0, 0, ui::clNone,
                                     ui::clNone, layout.ForceEndEllipsis);
        AText.State = TcxPlainTextPaint::ptViewInfo;
        return true;
      }
    }
  }
  if (AText.State != TcxPlainTextPaint::ptRow && AText.State != TcxPlainTextPaint::ptCutRow) return true;
  if (!FTransparent) {
    FOldBkMode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
    FTransparent = true;
  }
  if (!Visible(AText.Rect)) return true;
  if (AText.State == TcxPlainTextPaint::ptRow) {
    gdi::ExtTextOutW(dc, AText.OriginX, AText.OriginY, 0, nullptr, AText.Text, gdi::UINT(AText.Length), nullptr);
    return true;
  }
  // Clipped to the row within the text's rectangle through the call, not
  // the DC's clip: the same pixels.
  const bool clipText = AText.Cut & TcxPlainTextPaint::ecText;
  if (AText.Length > 0)
    gdi::ExtTextOutW(dc, AText.OriginX, AText.OriginY, clipText ? gdi::ETO_CLIPPED : 0, clipText ? &AText.Rect : nullptr,
                     AText.Text, gdi::UINT(AText.Length), nullptr);
  if (!(AText.Cut & TcxPlainTextPaint::ecNoEllipsis)) {
    const bool clipEllipsis = AText.Cut & TcxPlainTextPaint::ecEllipsis;
    gdi::ExtTextOutW(dc, AText.EllipsisX, AText.OriginY, clipEllipsis ? gdi::ETO_CLIPPED : 0,
                     clipEllipsis ? &AText.Rect : nullptr, core::cxEndEllipsisChars,
                     gdi::UINT(std::char_traits<rtl::Char>::length(core::cxEndEllipsisChars)), nullptr);
  }
  return true;
}

void OffsetPlainTextPaint(TcxPlainTextPaint& AText, int DX, int DY) {
  AText.Rect = TRect{AText.Rect.left + DX, AText.Rect.top + DY, AText.Rect.right + DX, AText.Rect.bottom + DY};
  AText.OriginX += DX;
  AText.OriginY += DY;
  AText.EllipsisX += DX;
}

TColor TcxCustomTextEditViewInfo::PlainBackgroundColor() {
  // As InternalPaint and DrawCustomEditBackground go for an in-place editor:
  // nothing drawn before the fill, the fill exactly Bounds, and the text
  // kept inside its rectangle (a neighbour's fill no longer covers it).
  if (!IsInplace || Transparent || DrawSelectionBar || ButtonCount() > 0 || IsCustomBackground() || OnPaint() ||
      Shadow || (IsOwnerDrawing && CustomDrawHandler) || (DrawTextFlags & core::CXTO_NOCLIP))
    return ui::clNone;
  if (!NativeStyle && EditBorderStyle != TcxEditBorderStyle::ebsNone) return ui::clNone;
  return BackgroundColor();
}

void TcxCustomTextEditViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  DrawCustomEdit(ACanvas, !Transparent && !DrawSelectionBar, true);
  TRect R = ClientRect;
  if (!IsInplace) {
    if ((NativeState == 0 || DrawSelectionBar) && !Transparent && EditingStyle != TcxEditEditingStyle::esNoEdit)
      ACanvas->FrameRect(R, BackgroundColor());
    R = TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
  }
  if (IsOwnerDrawing && CustomDrawHandler) {
    CustomDrawHandler(ACanvas, R);
  } else {
    if (DrawSelectionBar) ACanvas->FillRect(R, ui::clHighlight);
    if (IsDBEditPaintCopyDrawing || !HasInnerEdit || !IsEditClass) DrawText(ACanvas);
  }
  if (Focused && !IsInplace && !IsEditClass && !HasPopupWindow) {
    ACanvas->Font()->SetColor(DrawSelectionBar ? ui::clHighlightText : ui::clBtnText);
    ACanvas->SetBrushColor(DrawSelectionBar ? ui::clHighlight : BackgroundColor());
    ACanvas->DrawFocusRect(R);
  }
}

bool PaintFilledPlainText(TcxCustomEditViewInfo* AViewInfo, core::TcxCanvas* ACanvas) {
  // The exact kind: a descendant may paint otherwise. A grid paints hundreds
  // of such cells a frame; the calls Paint makes around the text for them
  // (background, validation mark, buttons) each find nothing to do.
  if (typeid(*AViewInfo) != typeid(TcxCustomTextEditViewInfo)) return false;
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!info->BackgroundFilled || !info->IsInplace || info->OnPaint() || info->HasError() || info->ButtonCount() > 0 ||
      info->DrawSelectionBar || (info->IsOwnerDrawing && info->CustomDrawHandler))
    return false;
  if (info->IsDBEditPaintCopyDrawing || !info->HasInnerEdit || !info->IsEditClass) info->DrawText(ACanvas);
  info->BackgroundFilled = false;
  return true;
}

int TcxCustomTextEditViewInfo::GetTextBaseLine() {
  core::TcxScreenCanvas canvas;
  canvas.SetFont(Font);
  gdi::TEXTMETRICW tm{};
  const gdi::HGDIOBJ old = gdi::SelectObject(canvas.Handle(), canvas.Font()->Handle());
  gdi::GetTextMetricsW(canvas.Handle(), &tm);
  gdi::SelectObject(canvas.Handle(), old);
  const int textHeight = tm.tmHeight;
  if (DrawTextFlags & core::CXTO_BOTTOM) return TextRect.bottom - tm.tmDescent + 1;
  if (DrawTextFlags & core::CXTO_CENTER_VERTICALLY)
    return TextRect.top + (textEditHeight(TextRect) - textHeight) / 2 + tm.tmAscent + 1;
  return TextRect.top + tm.tmAscent + 1;
}

bool TcxCustomTextEditViewInfo::NeedShowHint(core::TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds,
                                              String& AText, bool& AIsMultiLine, TRect& ATextRect,
                                              int AMaxLineCount) {
  TRect area = TextRect;
  if (textEditWidth(AVisibleBounds) > 0 && textEditHeight(AVisibleBounds) > 0) {
    const TRect moved{AVisibleBounds.left + Left, AVisibleBounds.top + Top, AVisibleBounds.right + Left,
                      AVisibleBounds.bottom + Top};
    area = TRect{std::max(moved.left, TextRect.left), std::max(moved.top, TextRect.top),
                 std::min(moved.right, TextRect.right), std::min(moved.bottom, TextRect.bottom)};
  }
  const TPoint local{P.x - Left, P.y - Top};
  bool cut = false;
  if (local.x >= area.left && local.x < area.right && local.y >= area.top && local.y < area.bottom && !Text.empty()) {
    ACanvas->SetFont(Font);
    const unsigned flags = (DrawTextFlags & ~(core::CXTO_SINGLELINE | kTextEditVertFlags)) | core::CXTO_CALCRECT;
    TRect r{0, 0, textEditWidth(area), 0};
    core::cxTextOut(ACanvas->Handle(), Text, r, flags, 0, 0, ACanvas->Font(), ui::clDefault, ui::clDefault);
    int needed = textEditHeight(r);
    if (AMaxLineCount > 0) needed = std::min(needed, AMaxLineCount * core::cxTextHeight(ACanvas->Font()));
    cut = textEditWidth(r) > textEditWidth(area) || needed > textEditHeight(area);
  }
  if (!cut && TcxCustomEditViewInfo::NeedShowHint(P, AText, AIsMultiLine, ATextRect)) return true;
  AIsMultiLine = (DrawTextFlags & core::CXTO_WORDBREAK) && !(DrawTextFlags & core::CXTO_SINGLELINE);
  AText = Text;
  ATextRect = TRect{TextRect.left + Left, TextRect.top + Top, TextRect.right + Left, TextRect.bottom + Top};
  return cut;
}

// ---- TcxCustomTextEditViewData --------------------------------------------------------------------

void TcxCustomTextEditViewData::InitCacheData() {
  TcxCustomEditViewData::InitCacheData();
  FIsValueFormatted = Properties()->IsValueFormattedByProvider();
}

bool TcxCustomTextEditViewData::GetIsEditClass() { return Edit() && Edit()->IsEditClass(); }

unsigned TcxCustomTextEditViewData::GetDrawTextFlags() {
  unsigned flags = core::CXTO_PREVENT_LEFT_EXCEED | core::CXTO_PREVENT_TOP_EXCEED | core::CXTO_SINGLELINE;
  switch (HorzAlignment) {
    case TAlignment::taRightJustify: flags |= core::CXTO_RIGHT; break;
    case TAlignment::taCenter: flags |= core::CXTO_CENTER_HORIZONTALLY; break;
    default: break;
  }
  switch (VertAlignment) {
    case TcxEditVertAlignment::taBottomJustify: flags |= core::CXTO_BOTTOM; break;
    case TcxEditVertAlignment::taVCenter: flags |= core::CXTO_CENTER_VERTICALLY; break;
    default: break;
  }
  return flags;
}

TRect TcxCustomTextEditViewData::GetDrawTextOffset() {
  TRect offset = EditContentParams.Offsets;
  const TcxEditEditingStyle style = Properties()->GetEditingStyle();
  if (!IsInplace() && (style == TcxEditEditingStyle::esFixedList || style == TcxEditEditingStyle::esNoEdit)) {
    ++offset.top;
    --offset.bottom;
    if (HorzAlignment == TAlignment::taRightJustify)
      ++offset.right;
    else
      ++offset.left;
  }
  return offset;
}

String TcxCustomTextEditViewData::InternalEditValueToDisplayText(const Variant& AEditValue) {
  // A cell hands in its field's display text; settings that would draw it
  // unchanged need not make it again.
  if (const String* given = AEditValue.StringPtr(); given && Properties()->ShowsTextAsIs()) return *given;
  String text;
  if (FIsValueFormatted) {
    text = rtl::VarToStr(AEditValue);
  } else {
    Variant shown = Properties()->GetDefaultDisplayValue(AEditValue, InternalFocused());
    // The text the display value holds itself (not through a reference) is
    // this call's own: taken, not copied.
    const rtl::TVarType type = shown.Type();
    const String* own = type == rtl::varUString || type == rtl::varOleStr ? shown.StringPtr() : nullptr;
    text = own ? std::move(*const_cast<String*>(own)) : rtl::VarToStr(shown);
  }
  Properties()->DisplayValueToDisplayText(text);
  return text;
}

void TcxCustomTextEditViewData::EditValueToDrawValue(const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {
  DrawTextToDrawValue(EditValueToDrawText(AEditValue), static_cast<TcxCustomTextEditViewInfo*>(AViewInfo));
}

String TcxCustomTextEditViewData::EditValueToDrawText(const Variant& AEditValue) {
  return PreviewMode ? String() : EditValueToDisplayText(AEditValue);
}

std::unique_ptr<TcxDrawTextSpeller> TcxCustomTextEditViewData::MakeDrawTextSpeller() {
  // What EditValueToDrawText and InternalEditValueToDisplayText decide
  // before they hand the value to the properties (OnGetDisplayText is the
  // caller's to run on each text).
  if (PreviewMode || FIsValueFormatted) return nullptr;
  return Properties()->MakeDrawTextSpeller(InternalFocused());
}

void TcxCustomTextEditViewData::DrawTextToDrawValue(String&& AText, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->Text = std::move(AText);
  DrawTextToDrawValue(AViewInfo);
}

void TcxCustomTextEditViewData::DrawTextToDrawValue(TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->TextOutData.Initialized = false;
  PrepareSelection(AViewInfo);
}

void TcxCustomTextEditViewData::DisplayValueToDrawValue(const Variant& ADisplayValue,
                                                        TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  String text = rtl::VarToStr(ADisplayValue);
  Properties()->DisplayValueToDisplayText(text);
  vi->Text = text;
  vi->TextOutData.Initialized = false;
}

void TcxCustomTextEditViewData::PrepareSelection(TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->SelStart = SelStart;
  AViewInfo->SelLength = SelLength;
  if (SelLength == 0) return;
  if (SelBackgroundColor == ui::clDefault && SelTextColor == ui::clDefault) {
    if (Style()->GetColor() == ui::clHighlight) {
      AViewInfo->SelBackgroundColor = 0;
      AViewInfo->SelTextColor = 0xFFFFFF;
    } else {
      AViewInfo->SelBackgroundColor = ui::clHighlight;
      AViewInfo->SelTextColor = ui::clHighlightText;
    }
  } else if (SelBackgroundColor == ui::clDefault) {
    AViewInfo->SelTextColor = SelTextColor;
    AViewInfo->SelBackgroundColor = core::dxInvertColor(SelTextColor);
  } else {
    AViewInfo->SelBackgroundColor = SelBackgroundColor;
    AViewInfo->SelTextColor = SelTextColor == ui::clDefault ? core::dxInvertColor(SelBackgroundColor) : SelTextColor;
  }
}

void TcxCustomTextEditViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  vi->DrawSelectionBar = false;
  vi->EditingStyle = Properties()->GetEditingStyle();
  vi->IsEditClass = GetIsEditClass();
  if (vi->Font) ACanvas->SetFont(vi->Font);
  vi->HasPopupWindow = false;
  const TRect offset = GetDrawTextOffset();
  const TRect& client = vi->ClientRect;
  vi->TextRect = TRect{client.left + offset.left, client.top + offset.top, client.right - offset.right,
                       client.bottom - offset.bottom};
  if (!IsInplace() && vi->Font) {
    const int lineHeight = cxEditFontLineHeight(vi->Font);
    if (textEditHeight(vi->TextRect) < lineHeight)
      vi->TextRect.bottom = std::min(vi->TextRect.top + lineHeight, client.bottom);
  }
  vi->MaxLineCount = GetMaxLineCount();
  vi->TextOutData.Initialized = false;
  PrepareDrawTextFlags(ACanvas, AViewInfo);
}

void TcxCustomTextEditViewData::PrepareDrawTextFlags(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // The paint option first: the properties are asked only for a host that
  // sizes the editor to its text.
  const bool autoHeight =
      vi->PaintOptions.contains(TcxEditPaintOption::epoAutoHeight) && !Properties()->IsMultiLine() &&
      Properties()->GetSupportedOperations().contains(TcxEditSupportedOperation::esoAutoHeight);
  vi->DrawTextFlags = GetDrawTextFlags();
  if (autoHeight && Style()->GetVisibleFont() && !vi->Text.empty()) {
    // Wrapped text that overflows starts at the top.
    const TRect offset = GetDrawTextOffset();
    const TSize correction = GetEditContentSizeCorrection();
    int width = textEditWidth(vi->TextRect) + offset.left + offset.right - correction.cx - ContentOffset.left -
                ContentOffset.right;
    if (HorzAlignment == TAlignment::taRightJustify) ++width;
    const unsigned probe = (vi->DrawTextFlags & ~core::CXTO_SINGLELINE) | core::CXTO_WORDBREAK |
                           core::CXTO_EDITCONTROL | core::CXTO_CALCROWCOUNT;
    gdi::HDC dc = ACanvas->Handle();
    const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, ACanvas->Font()->Handle());
    rtl::ScopeExit restore([&] { gdi::SelectObject(dc, oldFont); });
    core::TcxTextParams params = core::cxCalcTextParams(dc, probe);
    const int rowHeight = std::max(params.RowHeight, 1);
    const int maxRows = (textEditHeight(vi->TextRect) + rowHeight - 1) / rowHeight + 1;
    core::TcxTextRows rows;
    int count = 0;
    if (width > 0) {
      const TRect r = core::cxPrepareRect(TRect{0, 0, width, kTextEditHugeExtent}, params);
      core::cxMakeTextRows(dc, vi->Text.data(), int(vi->Text.size()), r, params, rows, count, maxRows);
    }
    if (count > 1) {
      vi->DrawTextFlags = (vi->DrawTextFlags & ~core::CXTO_SINGLELINE) | core::CXTO_WORDBREAK | core::CXTO_EDITCONTROL;
      if (count * rowHeight > textEditHeight(vi->TextRect)) {
        vi->DrawTextFlags &= ~core::CXTO_BOTTOM;
        if (vi->MaxLineCount == 0 || vi->MaxLineCount >= count) vi->DrawTextFlags &= ~core::CXTO_CENTER_VERTICALLY;
      }
    }
  }
  if (vi->PaintOptions.contains(TcxEditPaintOption::epoShowEndEllipsis)) vi->DrawTextFlags |= core::CXTO_END_ELLIPSIS;
  vi->ComboBoxStyle = IsComboBoxStyle();
}

TSize TcxCustomTextEditViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                            const TcxEditSizeProperties& AEditSizeProperties) {
  const TSize minimum = TcxCustomEditViewData::InternalGetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  TSize size = GetTextEditContentSize(ACanvas, this, EditValueToDisplayText(AEditValue), GetDrawTextFlags(),
                                      AEditSizeProperties, 0, true);
  CheckSize(size, minimum);
  return size;
}

}  // namespace editors
