/*
 * Measures, wraps, aligns and draws text on a TcxCanvas, and measures it for a bare font. Library
 * flags are turned into platform flags by one converter, and drawing then either places a single
 * line itself or hands the text to the platform's formatted output. Rotated text goes through
 * bitmaps that are turned pixel by pixel. The font routines share one screen canvas, which holds
 * the caller's font for the length of a call. The last few routines read back the platform's
 * description of a GDI handle.
 */
#include "lib/core/cxCanvasText.h"

#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/rop.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/colors.h"

namespace core {

// Read at each rotated draw, so a change takes effect from the next one.
bool dxUseAntialiasingForRotatedText = false;

namespace {

int width(const TRect& r) { return r.right - r.left; }
int height(const TRect& r) { return r.bottom - r.top; }
// Where a run of length starts centred between start and end: half the room
// rounded down, so that a rectangle moved by some pixels moves its text by as
// many, whichever side of the origin it lies on.
int centredStart(int start, int end, int length) {
  // Summed as long long because the rectangle may span the whole int range. Plain division rounds
  // towards zero, so negative values take the other branch: length 5 in 0..10 starts at 2, and in
  // -10..0 twice is -15, giving -8, the same place moved by 10. Truncation would give -7.
  const long long twice = 0LL + start + end - length;
  return int(twice >= 0 ? twice / 2 : -((1 - twice) / 2));
}
TRect offsetRect(const TRect& r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
bool isBreak(rtl::Char c) { return c == u'\r' || c == u'\n'; }

// The screen canvas with `AFont` for the scope, given back afterwards.
class ScreenFont {
 public:
  // The canvas is shared, so a second ScreenFont created while this one lives would replace its
  // font.
  explicit ScreenFont(ui::TFont* AFont) : canvas_(cxScreenCanvas()) { canvas_->Font()->Assign(AFont); }
  ~ScreenFont() { canvas_->Dormant(); }
  ScreenFont(const ScreenFont&) = delete;
  ScreenFont& operator=(const ScreenFont&) = delete;
  TcxScreenCanvas* operator->() const { return canvas_; }
  gdi::HDC dc() const { return canvas_->Handle(); }

 private:
  TcxScreenCanvas* canvas_;
};

// Only the quarter turns swap; no turn and a half turn each undo themselves.
TcxRotationAngle antiRotation(TcxRotationAngle a) {
  if (a == raPlus90) return raMinus90;
  if (a == raMinus90) return raPlus90;
  return a;
}

// Turned counter-clockwise by the angle (as text with that escapement runs).
gdi::ImageBGRA rotated(const gdi::ImageBGRA& src, TcxRotationAngle angle) {
  const int w = src.width, h = src.height;
  const bool quarter = angle == raPlus90 || angle == raMinus90;
  // A quarter turn swaps the sides. With a 3x2 source and raPlus90, the top right pixel (2,0)
  // lands at (0,0) of the 2x3 result, and the top left one at (0,2), the bottom left.
  gdi::ImageBGRA dst(quarter ? h : w, quarter ? w : h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src.at(x, y);
      switch (angle) {
        case raPlus90: dst.at(y, w - 1 - x) = p; break;
        case raMinus90: dst.at(h - 1 - y, x) = p; break;
        case ra180: dst.at(w - 1 - x, h - 1 - y) = p; break;
        default: dst.at(x, y) = p; break;
      }
    }
  return dst;
}

}  // namespace

int cxFlagsToDTFlags(int AFlags) {
  // Starts with prefixes off, which cxShowPrefix takes back below. cxAlignLeft and cxAlignTop have
  // no branch because the platform's left and top flags are zero.
  int r = int(gdi::DT_NOPREFIX);
  if (AFlags & cxAlignRight) r |= gdi::DT_RIGHT;
  if (AFlags & cxAlignHCenter) r |= gdi::DT_CENTER;
  if (AFlags & cxAlignBottom) r |= gdi::DT_BOTTOM;
  if (AFlags & cxAlignVCenter) r |= gdi::DT_VCENTER;
  if (AFlags & cxSingleLine) r |= gdi::DT_SINGLELINE;
  if (AFlags & cxDontClip) r |= gdi::DT_NOCLIP;
  if (AFlags & cxExpandTabs) r |= gdi::DT_EXPANDTABS;
  if (AFlags & cxShowPrefix) r &= ~int(gdi::DT_NOPREFIX);
  if (AFlags & cxWordBreak) {
    r |= gdi::DT_WORDBREAK;
    // With word break, words too long for a line are split between characters unless
    // cxDontBreakChars is set. cxNoFullWidthCharBreak counts only together with cxDontBreakChars.
    if (!(AFlags & cxDontBreakChars))
      r |= gdi::DT_EDITCONTROL;
    else if (AFlags & cxNoFullWidthCharBreak)
      r |= gdi::DT_NOFULLWIDTHCHARBREAK;
  }
  if (AFlags & cxShowEndEllipsis) r |= gdi::DT_END_ELLIPSIS;
  if (AFlags & cxCalcRect) r |= gdi::DT_CALCRECT;
  if (AFlags & cxShowPathEllipsis) r |= gdi::DT_PATH_ELLIPSIS;
  return r;
}

// Changes the font passed in, so a caller that wants to keep its own font as it is must pass a
// copy.
void dxSetFontAsNonAntialiased(ui::TFont* AFont) { AFont->SetQuality(ui::TFontQuality::fqNonAntialiased); }

// ---- TcxCanvas text members ------------------------------------------------------------------

TSize TcxCanvas::TextExtent(const String& text) { return FCanvas->TextExtent(text); }

int TcxCanvas::TextWidth(const String& text) { return TextExtent(text).cx; }

int TcxCanvas::TextHeight(const String& text) { return TextExtent(text).cy; }

void TcxCanvas::TextOut(int x, int y, const String& text) { FCanvas->TextOut(x, y, text); }

// On entry r is the space available, on return the place the text takes in it. Only the size comes
// from the platform; the alignment is applied afterwards by moving the result. Text 40 wide in
// 0..100 ends up at 60..100 when right-aligned and at 30..70 when centred. Text larger than r
// gives a negative shift and sticks out to the left or above.
void TcxCanvas::TextExtent(const String& text, TRect& r, int flags) {
  const unsigned dt = unsigned(cxFlagsToDTFlags(flags));
  if (width(r) == 0 && !text.empty()) r.right = r.left + 1;
  // Measured on a copy, since the original width and height are still needed for the shift.
  // Vertical alignment is masked out because it is applied below.
  TRect measured = r;
  if (!cxDrawText(Handle(), text, measured, (dt & ~(gdi::DT_VCENTER | gdi::DT_BOTTOM)) | gdi::DT_CALCRECT, -1, ui::clDefault,
                  gdi::TRANSPARENT))
    measured = TRect{r.left, r.top, r.left, r.top};
  // Keeps just the measured size and puts it back at r's corner, so that a shift made while
  // measuring is not added to the one below.
  measured = TRect{r.left, r.top, r.left + width(measured), r.top + height(measured)};
  const int dx = width(r) - width(measured), dy = height(r) - height(measured);
  int mx = 0, my = 0;
  if (flags & cxAlignRight)
    mx = dx;
  else if (flags & cxAlignHCenter)
    mx = dx / 2;
  if (flags & cxAlignBottom)
    my = dy;
  else if (flags & cxAlignVCenter)
    my = dy / 2;
  r = offsetRect(measured, mx, my);
}

void TcxCanvas::DrawText(const String& text, TRect r, int flags, bool enabled) {
  DrawText(text, r, flags, enabled, ra0);
}

void TcxCanvas::DrawText(const String& text, TRect r, int flags, bool enabled, TcxRotationAngle rotationAngle) {
  if (text.empty()) return;
  // Anything beyond one upright line without prefixes or ellipses needs the platform's formatter.
  // The rest is positioned here and written directly.
  const bool formatted = !(flags & cxSingleLine) || rotationAngle != ra0 ||
                         (flags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
  const TSize size = TextExtent(text);
  // A rectangle may span the whole int range.
  const long long rectWidth = 0LL + r.right - r.left, rectHeight = 0LL + r.bottom - r.top;
  // Text that fits needs no clipping: the direct path then drops ETO_CLIPPED and the formatted one
  // gains DT_NOCLIP.
  if (size.cx <= rectWidth && size.cy <= rectHeight) flags |= cxDontClip;
  // Disabled text is drawn twice, one pixel apart, and d keeps that pixel free at the right and
  // bottom. With right 100 and width 40, the text starts at 59 and its highlight at 60, ending
  // exactly at the edge.
  const int d = enabled ? 0 : 1;
  unsigned dt = 0;
  if (formatted) {
    // The platform honours bottom and vertical centring only for single-line text, so for several
    // lines the top of r is moved instead. This has to come before the drawing below; r is this
    // call's own copy.
    if (!(flags & cxSingleLine) && (flags & (cxAlignBottom | cxAlignVCenter)) && rotationAngle == ra0)
      AlignMultiLineTextRectVertically(r, text, (flags & cxAlignBottom) ? vaBottom : vaCenter, flags & cxWordBreak,
                                       flags & cxShowPrefix, enabled, flags & cxDontBreakChars,
                                       flags & cxShowEndEllipsis);
    dt = unsigned(cxFlagsToDTFlags(flags));
  } else {
    // Text as wide as the rectangle or wider stays at the left edge, so its beginning remains
    // visible whatever the alignment. The height is treated the same way below.
    if (size.cx < rectWidth) {
      if (flags & cxAlignRight)
        r.left = r.right - size.cx - d;
      else if (flags & cxAlignHCenter)
        r.left = centredStart(r.left, r.right, size.cx);
    }
    if (size.cy < rectHeight) {
      if (flags & cxAlignBottom)
        r.top = r.bottom - size.cy - d;
      else if (flags & cxAlignVCenter)
        r.top = centredStart(r.top, r.bottom, size.cy);
    }
  }
  const ui::TBrushStyle brushStyle = Brush()->Style();
  const TColor fontColor = Font()->Color();
  // Runs on every way out after this point, so the canvas gets its brush style and font colour
  // back even if drawing throws.
  rtl::ScopeExit restore([&] {
    if (Brush()->Style() != brushStyle) Brush()->SetStyle(brushStyle);
    Font()->SetColor(fontColor);
  });
  const auto draw = [&](const TRect& at) {
    if (formatted) {
      cxDrawText(this, text, at, dt, ui::clDefault, rotationAngle);
    } else {
      const unsigned options = (flags & cxDontClip) ? 0 : gdi::ETO_CLIPPED;
      cxExtTextOut(Handle(), text, TPoint{at.left, at.top}, at, options);
    }
  };
  if (!enabled) {
    // With a clear brush the second pass leaves the background alone and does not wipe out the
    // highlight.
    Brush()->SetStyle(ui::bsClear);
    r.left += 1;
    r.top += 1;
    Font()->SetColor(ui::clBtnHighlight);
    draw(r);
    Font()->SetColor(ui::clBtnShadow);
    // Back to the original place for the shadow colour, which must come last to lie over the
    // highlight.
    r = offsetRect(r, -1, -1);
  }
  draw(r);
}

// Moves only r.top, so that text drawn from the top of r ends up at the bottom or in the middle.
// Text taller than r gives a top above the old one: 48 high in 0..20 starts at -28 for the bottom
// and at -14 for the centre.
void TcxCanvas::AlignMultiLineTextRectVertically(TRect& r, const String& text, TcxAlignmentVert alignmentVert,
                                                 bool wordBreak, bool showPrefix, bool enabled, bool dontBreakChars,
                                                 bool endEllipsis) {
  if (alignmentVert == vaTop) return;
  const int d = enabled ? 0 : 1;
  int textHeight = 0;
  if (endEllipsis && wordBreak) {
    const int rowHeight = TextHeight(u"Zq");
    // With an ellipsis the block is taken as the full rows that fit, not the rows the text would
    // need: a height of 50 with rows of 16 gives 3 rows, 48 pixels. At least one row is counted,
    // and a zero row height does not divide.
    const int rows = rowHeight > 0 ? std::max(1, (height(r) - d) / rowHeight) : 1;
    textHeight = rowHeight * rows;
  } else {
    // The width limits the wrapping and the height starts at 0, as only the measured height is
    // used. Disabled text gives up a pixel of width here too.
    TRect measured{0, 0, width(r) - d, 0};
    int flags = cxAlignLeft | cxAlignTop;
    if (wordBreak) flags |= cxWordBreak;
    if (showPrefix) flags |= cxShowPrefix;
    if (dontBreakChars) flags |= cxDontBreakChars;
    TextExtent(text, measured, flags);
    textHeight = height(measured);
  }
  if (alignmentVert == vaBottom)
    r.top = r.bottom - d - textHeight;
  else
    r.top = centredStart(r.top, r.bottom, textHeight);
}

// Appends one rectangle per line to bounds and leaves earlier entries in place. The text is a copy
// that is eaten from the front, line by line.
void TcxCanvas::GetTextStringsBounds(String text, TRect r, int flags, bool enabled, TRects& bounds) {
  if (text.empty()) return;
  if (flags & cxShowPrefix) {
    // Accelerator marks go first, so that the characters measured are those shown.
    text = RemoveAccelChars(text, false);
    flags &= ~cxShowPrefix;
  }
  if (!enabled) {
    r.right -= 1;
    r.bottom -= 1;
  }
  // The bounds of the whole aligned text; the single lines are then placed inside it.
  TRect block = r;
  TextExtent(text, block, flags);
  const gdi::HDC dc = Handle();
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(dc, &tm);
  int top = block.top;
  while (!text.empty()) {
    int fit = 0;
    gdi::GetTextExtentExPointW(dc, text.data(), int(text.size()), width(r), &fit, nullptr, nullptr);
    // At least one character is taken even if none fits, otherwise the loop would never end in a
    // very narrow rectangle.
    fit = std::clamp(fit, 1, int(text.size()));
    std::size_t lineLength = std::size_t(fit), consumed = std::size_t(fit);
    const auto brk = std::find_if(text.begin(), text.begin() + fit, isBreak);
    if (brk != text.begin() + fit) {
      lineLength = std::size_t(brk - text.begin());
      // Two different break characters in a row count as one break, two equal ones as two.
      // "ab\r\ncd" gives a line of 2 and consumes 4, while "\n\n" leaves an empty line.
      const bool pair = lineLength + 1 < text.size() && isBreak(text[lineLength + 1]) &&
                        text[lineLength + 1] != text[lineLength];
      consumed = lineLength + (pair ? 2 : 1);
    } else if (text.size() > std::size_t(fit)) {
      // Goes back to the last space that fits, or cuts at fit if there is none after the first
      // character. For "hello world" with 8 fitting, 6 characters are consumed; the space counts
      // in the line's width when left-aligned, but not when right-aligned or centred, where it
      // would push the words aside.
      const std::size_t space = text.rfind(u' ', std::size_t(fit - 1));
      if (space != String::npos && space > 0) {
        lineLength = consumed = space + 1;
        if (flags & (cxAlignRight | cxAlignHCenter)) lineLength = space;
      }
    }
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32W(dc, text.data(), int(lineLength), &size);
    // An empty line can measure with no height, so the font's height stands in and the next line
    // still moves down.
    const int lineHeight = size.cy > 0 ? size.cy : tm.tmHeight;
    int left = block.left;
    if (flags & cxAlignRight)
      left = block.right - size.cx;
    else if (flags & cxAlignHCenter)
      left = block.left + (width(block) - size.cx) / 2;
    bounds.push_back(TRect{left, top, left + size.cx, top + lineHeight});
    top += lineHeight;
    text.erase(0, consumed);
  }
}

// ---- routines on a TcxCanvas ------------------------------------------------------------------

int cxDrawText(TcxCanvas* ACanvas, const String& AText, const TRect& ARect, unsigned AFormat, TColor ATextColor,
               TcxRotationAngle ARotationAngle) {
  if (ARotationAngle == ra0) return cxDrawText(ACanvas->Canvas(), AText, ARect, AFormat, ATextColor);
  const int w = width(ARect), h = height(ARect);
  // An empty rectangle draws nothing and reports 0, before any bitmap is made.
  if (w <= 0 || h <= 0) return 0;
  ui::TBitmap under(w, h);
  under.SetPixelFormat(ui::pf32bit);
  // The existing contents are fetched first, because the whole rectangle is copied back at the end
  // and the background has to survive.
  gdi::BitBlt(under.Canvas()->Handle(), 0, 0, w, h, ACanvas->Handle(), ARect.left, ARect.top, gdi::SRCCOPY);
  // The text is drawn upright on the background turned the other way.
  const gdi::ImageBGRA upright = rotated(under.ToImage(), antiRotation(ARotationAngle));
  // A 20x100 rectangle with raPlus90 gives a 100x20 bitmap, so the text has 100 pixels to run in.
  // AFormat applies in this upright frame: DT_RIGHT puts the text at the top of the final
  // rectangle.
  ui::TBitmap bitmap(upright.width, upright.height);
  bitmap.SetPixelFormat(ui::pf32bit);
  bitmap.AssignImage(upright, false);
  ui::TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->Assign(ACanvas->Font());
  // Affects only the bitmap's own font, assigned just above, not the font of ACanvas.
  if (!dxUseAntialiasingForRotatedText) dxSetFontAsNonAntialiased(canvas->Font());
  const int result = cxDrawText(canvas, AText, TRect{0, 0, upright.width, upright.height}, AFormat, ATextColor);
  under.AssignImage(rotated(bitmap.ToImage(), ARotationAngle), false);
  gdi::BitBlt(ACanvas->Handle(), ARect.left, ARect.top, w, h, under.Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
  return result;
}

void cxGetTextLines(const String& AText, TcxCanvas* ACanvas, const TRect& ARect, rtl::TStrings* ALines) {
  ALines->Clear();
  const auto isDelimiter = [](rtl::Char c) { return c == u' ' || c == u'\t' || isBreak(c); };
  const int maxWidth = width(ARect);
  String line;
  std::size_t i = 0;
  const std::size_t n = AText.size();
  while (i < n) {
    if (isBreak(AText[i])) {
      // Added even when empty, which keeps blank lines. A break at the very end adds no further
      // line: "a\n" gives just "a".
      ALines->Add(line);
      line.clear();
      const bool pair = i + 1 < n && isBreak(AText[i + 1]) && AText[i + 1] != AText[i];
      i += pair ? 2 : 1;
      continue;
    }
    // A word runs up to and with its delimiter (a second delimiter is a word of its own).
    std::size_t j = i;
    while (j < n && !isDelimiter(AText[j])) ++j;
    if (j < n && !isBreak(AText[j])) ++j;
    const String word = AText.substr(i, j - i);
    // The delimiter counts in the width and stays on the line. At 10 pixels a character and a
    // width of 40, "ab cd" becomes "ab " and "cd". A word wider than the limit is not cut but gets
    // a line to itself, and the check for an empty line avoids a blank one before it.
    if (!line.empty() && ACanvas->TextWidth(line + word) > maxWidth) {
      ALines->Add(line);
      line.clear();
    }
    line += word;
    i = j;
  }
  if (!line.empty()) ALines->Add(line);
}

int cxDrawMultilineText(TcxCanvas* ACanvas, const String& AText, const TRect& ARect, unsigned AFormat,
                        TColor ATextColor) {
  rtl::TStringList lines;
  cxGetTextLines(AText, ACanvas, ARect, &lines);
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(ACanvas->Handle(), &tm);
  const int count = lines.Count();
  const int blockHeight = count * tm.tmHeight;
  int top = ARect.top;
  // Too many lines start at the top rather than above it, so the first ones stay visible: 5 rows
  // of 16 in a height of 50 would start 15 pixels higher without the max.
  if (AFormat & gdi::DT_VCENTER)
    top = std::max(ARect.top, ARect.top + (height(ARect) - blockHeight) / 2);
  else if (AFormat & gdi::DT_BOTTOM)
    top = std::max(ARect.top, ARect.bottom - blockHeight);
  // The wrapping and vertical placing are already done, so those flags are removed and each row is
  // drawn as a single line.
  const unsigned rowFormat = (AFormat & ~(gdi::DT_VCENTER | gdi::DT_BOTTOM | gdi::DT_WORDBREAK)) | gdi::DT_SINGLELINE;
  for (int i = 0; i < count; ++i) {
    const TRect row{ARect.left, top, ARect.right, top + tm.tmHeight};
    cxDrawText(ACanvas->Canvas(), lines.Strings(i), row, rowFormat, ATextColor);
    top += tm.tmHeight;
  }
  return count;
}

// ---- routines on a font -------------------------------------------------------------------------

int cxTextHeight(ui::TFont* AFont) {
  ScreenFont screen(AFont);
  return cxTextHeight(screen.dc());
}

int cxTextHeight(ui::TFont* AFont, const String& AText, const TRect& ARect, unsigned AFlags) {
  ScreenFont screen(AFont);
  // Measuring writes to the rectangle, so it works on a copy; the result is the call's return
  // value.
  TRect r = ARect;
  return cxDrawText(screen.dc(), AText, r, AFlags | gdi::DT_CALCRECT);
}

TSize cxTextExtent(ui::TFont* AFont, const String& S, int AFontSize) {
  ScreenFont screen(AFont);
  // The size is set on the screen canvas's font, so AFont keeps its own. Zero means the font's own
  // size.
  if (AFontSize != 0) screen->Font()->SetSize(AFontSize);
  return screen->TextExtent(S);
}

int cxTextWidth(ui::TFont* AFont, const String& S, int AFontSize) { return cxTextExtent(AFont, S, AFontSize).cx; }

TSize cxTextSize(ui::TFont* AFont, const String& AText) {
  TRect r{0, 0, 0, 0};
  cxGetTextRect(r, AText, AFont, gdi::DT_CALCRECT);
  return TSize{width(r), height(r)};
}

// R goes in as the space available, whose width limits the lines if ADTFlags asks for word breaks,
// and comes back as the measured rectangle. DT_CALCRECT is added here, so nothing is drawn.
void cxGetTextRect(TRect& R, const String& AText, ui::TFont* AFont, unsigned ADTFlags) {
  ScreenFont screen(AFont);
  cxDrawText(screen.dc(), AText, R, ADTFlags | gdi::DT_CALCRECT);
}

bool cxGetTextMetrics(ui::TFont* AFont, gdi::TEXTMETRICW& ATextMetric) {
  ScreenFont screen(AFont);
  return gdi::GetTextMetricsW(screen.dc(), &ATextMetric);
}

gdi::BITMAP cxGetBitmapData(gdi::HBITMAP ABitmapHandle) {
  // Zeroed first, so a handle that cannot be read yields an all-zero description instead of random
  // values. The three routines below do the same.
  gdi::BITMAP data{};
  gdi::GetObjectW(ABitmapHandle, sizeof(data), &data);
  return data;
}

gdi::LOGBRUSH cxGetBrushData(gdi::HBRUSH ABrushHandle) {
  gdi::LOGBRUSH data{};
  gdi::GetObjectW(ABrushHandle, sizeof(data), &data);
  return data;
}

gdi::LOGFONTW cxGetFontData(gdi::HFONT AFontHandle) {
  gdi::LOGFONTW data{};
  gdi::GetObjectW(AFontHandle, sizeof(data), &data);
  return data;
}

gdi::LOGPEN cxGetPenData(gdi::HPEN APenHandle) {
  gdi::LOGPEN data{};
  gdi::GetObjectW(APenHandle, sizeof(data), &data);
  return data;
}

}  // namespace core
