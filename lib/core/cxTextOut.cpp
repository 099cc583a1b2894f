/*
 * Lays out text on a GDI device context and draws or measures it. cxTextOut turns format flags
 * into TcxTextParams, insets the rectangle, has cxMakeTextRows cut the text into rows, places them
 * with cxPlaceTextRows, and then either reports their size or draws them. That order matters,
 * since each step reads fields the one before filled in. Rows hold pointers into the caller's
 * text, so the text must outlive them. The far-east flag and a small per-thread memo of parameters
 * are the state kept between calls. The DrawText and ExtTextOut wrappers near the end work without
 * the row engine.
 */
#include "lib/core/cxTextOut.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "lib/core/cxTextRowCut.h"
#include "lib/core/dxWinHelpers.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/colors.h"

namespace core {

namespace {

constexpr rtl::Char kCR = u'\r';
constexpr rtl::Char kLF = u'\n';
// Passed as the length of cxEndEllipsisChars both when its width is measured and when it is drawn,
// so the two stay in agreement.
constexpr int kEllipsisLength = 3;

bool isSpaceOrTab(rtl::Char c) { return c == u' ' || c == u'\t'; }
bool isLineBreak(rtl::Char c) { return c == kCR || c == kLF; }
// The first half of a surrogate pair. breakAWord uses it to avoid cutting a row between the two
// halves.
bool isHighSurrogate(rtl::Char c) { return c >= 0xD800 && c <= 0xDBFF; }

// Turns on character breaks whenever parameters are made. The memo compares the value an entry was
// made under, so a change takes effect at the next cxCalcTextParams.
bool gFarEastSystemLocale = false;

// Picks the code page that IsFarEastFullWidthCharacter tests characters against. A charset not
// listed falls back to the ANSI code page.
unsigned codePageOfCharset(int ACharSet) {
  switch (ACharSet) {
    case 128: return 932;  // Shift-JIS
    case 129: return 949;  // Hangul
    case 134: return 936;  // GB 2312
    case 136: return 950;  // Big5
    default: return rtl::CP_ACP;
  }
}

// The two fill patterns of the patterned bar: normal text alternates $55
// and $AA rows, bold text is all set.
struct FillPatterns {
  gdi::HBRUSH normal = nullptr;
  gdi::HBRUSH bold = nullptr;
  FillPatterns() {
    normal = make(false);
    bold = make(true);
  }
  // The object owns both brushes, so copying is deleted below; a copy would delete the same
  // handles a second time.
  ~FillPatterns() {
    gdi::DeleteObject(normal);
    gdi::DeleteObject(bold);
  }
  FillPatterns(const FillPatterns&) = delete;
  FillPatterns& operator=(const FillPatterns&) = delete;
  static gdi::HBRUSH make(bool bold) {
    // Rows of a monochrome bitmap are padded to 16 bits, hence one WORD per row of 8 pixels.
    gdi::WORD bits[8];
    // In a monochrome pattern brush a 0 bit paints with the DC's text colour and a 1 bit with its
    // background colour. All zeros therefore give bold a solid bar in the text colour, while
    // normal text gets a checkerboard of the two.
    for (int i = 0; i < 8; ++i) bits[i] = bold ? 0 : ((i % 2) ? 0xAA : 0x55);
    gdi::HBITMAP bmp = gdi::CreateBitmap(8, 8, 1, 1, bits);
    gdi::HBRUSH brush = gdi::CreatePatternBrush(bmp);
    // The brush has its own copy of the pattern by now, so the bitmap can go.
    gdi::DeleteObject(bmp);
    return brush;
  }
};

gdi::HBRUSH fillPattern(bool ABold) {
  // Made at the first patterned row and kept until the program ends. Callers borrow the handle and
  // must not delete it.
  static FillPatterns patterns;
  return ABold ? patterns.bold : patterns.normal;
}

// Sorted (first, last) ranges of characters that may not start a line.
struct CharRange {
  rtl::Char first, last;
};
// IsFarEastLineBreak searches this by bisection on the last members, so a new range must go in at
// its sorted place and must not overlap its neighbours.
constexpr CharRange kLineStartProhibited[] = {
    {0x21, 0x21}, {0x25, 0x25}, {0x29, 0x29}, {0x2C, 0x2C}, {0x2E, 0x2E}, {0x3A, 0x3B}, {0x3E, 0x3F},
    {0x5D, 0x5D}, {0x7D, 0x7D}, {0xA8, 0xA8}, {0xB0, 0xB0}, {0xB7, 0xB7}, {0x02C7, 0x02C7}, {0x02C9, 0x02C9},
    {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201D, 0x201D}, {0x2022, 0x2022}, {0x2025, 0x2027}, {0x2032, 0x2033},
    {0x2103, 0x2103}, {0x2236, 0x2236}, {0x2574, 0x2574}, {0x3001, 0x3003}, {0x3005, 0x3005}, {0x3009, 0x3009},
    {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017},
    {0x301E, 0x301E}, {0x309B, 0x309C}, {0xFE30, 0xFE31}, {0xFE33, 0xFE34}, {0xFE36, 0xFE36}, {0xFE38, 0xFE38},
    {0xFE3A, 0xFE3A}, {0xFE3C, 0xFE3C}, {0xFE3E, 0xFE3E}, {0xFE40, 0xFE40}, {0xFE42, 0xFE42}, {0xFE44, 0xFE44},
    {0xFE4F, 0xFE52}, {0xFE54, 0xFE57}, {0xFE5A, 0xFE5A}, {0xFE5C, 0xFE5C}, {0xFE5E, 0xFE5E}, {0xFF01, 0xFF02},
    {0xFF05, 0xFF05}, {0xFF07, 0xFF07}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1E, 0xFF1F},
    {0xFF3D, 0xFF3D}, {0xFF5C, 0xFF5E}, {0xFF61, 0xFF61}, {0xFF63, 0xFF64}, {0xFF9E, 0xFF9F}, {0xFFE0, 0xFFFF},
};

int textWidth(gdi::HDC ADC, const rtl::Char* AText, int ALength) {
  gdi::SIZE size{};
  // Empty text, or a failed call, leaves the width at 0.
  if (ALength > 0) gdi::GetTextExtentPoint32W(ADC, AText, ALength, &size);
  return size.cx;
}

// Where the row that starts at `start` ends and where the next one starts.
struct LineBreak {
  // Both members count from the row's start. rowLength leaves out the line break or the space
  // dropped at a wrap, next steps over it: "ab", CR, LF, "cd" gives rowLength 2 and next 4.
  int rowLength = 0;
  int next = 0;
};

struct RowMeasurer {
  // Break search and the final row measurement go through the same callback, so a row judged to
  // fit also measures as fitting.
  gdi::HDC dc;
  bool expandTabs;
  void* userData;
  TcxCalcTextExtentsProc proc;
  int width(const rtl::Char* text, int length) const {
    TSize size{0, 0};
    if (length > 0) proc(dc, text, length, size, expandTabs, userData);
    return size.cx;
  }
};

// Whether the row from ARowStart to ACandidate is wider than AWidth. The
// prefix grows from AAccepted in doubling steps, so a word far wider than
// the row (a line without spaces) costs about a row's measuring, not the
// whole word's. AFits and AOver narrow the break a caller looks for: the
// longest length known to fit, the shortest known not to.
bool rowWiderThan(const RowMeasurer& m, const rtl::Char* ARowStart, const rtl::Char* AAccepted,
                  const rtl::Char* ACandidate, int AWidth, int& AFits, int& AOver) {
  const int accepted = int(AAccepted - ARowStart);
  const int candidate = int(ACandidate - ARowStart);
  // The accepted prefix was found to fit on an earlier turn, or is empty, so it is a valid lower
  // bound without measuring.
  AFits = accepted;
  for (int step = 64;; step *= 2) {
    // The last probe is clamped to the candidate. With nothing accepted and a candidate at 1000
    // the probes are 64, 128, 256, 512 and 1000; if 256 is the first too wide, AFits is 128 and
    // AOver 256. A word of up to 64 units costs a single measurement.
    const int probe = step >= candidate - accepted ? candidate : accepted + step;
    if (m.width(ARowStart, probe) > AWidth) {
      // AOver is written only on this path, so a caller may read it only after a true result.
      AOver = probe;
      return true;
    }
    AFits = probe;
    if (probe == candidate) return false;
  }
}

// The longest prefix of [AWord, AEnd) that fits AWidth, by bisection between
// the lengths (from the row's start) known to fit and known not to; the row
// keeps at least one unit when it has nothing else.
int breakAWord(const RowMeasurer& m, const rtl::Char* ARowStart, const rtl::Char* AWord, const rtl::Char* AEnd,
               int AWidth, int AFits, int AOver) {
  // Lengths inside the loop count from the word, while measuring starts at the row, so base is
  // added back each time.
  const int base = int(AWord - ARowStart);
  // hi is one less than the length known to be too wide. With base 10, AFits 74 and AOver 138 in a
  // long word, the search runs from 64 to 127.
  int lo = std::clamp(AFits - base, 0, int(AEnd - AWord)), hi = std::clamp(AOver - base - 1, lo, int(AEnd - AWord));
  while (lo < hi) {
    // Rounds up so that lo = mid moves on when hi is lo + 1; rounding down would repeat the same
    // mid forever.
    const int mid = (lo + hi + 1) / 2;
    if (m.width(ARowStart, base + mid) <= AWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  // A cut after a high surrogate would split the pair, so the row gives up that half and the whole
  // character moves to the next row.
  if (lo > 0 && lo < int(AEnd - AWord) && isHighSurrogate(AWord[lo - 1])) --lo;
  // With nothing before the word the row would be empty and the text would not advance, so one
  // character is taken even if it is too wide, and both halves if it is a pair. With text before
  // the word, zero is fine: the row ends where the word starts.
  if (lo == 0 && base == 0) lo = (AEnd - AWord > 1 && isHighSurrogate(AWord[0])) ? 2 : 1;
  return base + lo;
}

// Consumes a CR (plus a following LF) or an LF (plus a following CR) at p.
const rtl::Char* skipLineBreak(const rtl::Char* p, const rtl::Char* end) {
  if (p >= end || !isLineBreak(*p)) return p;
  const rtl::Char first = *p++;
  // Only a different second character belongs to the same break. LF followed by LF is two breaks,
  // with an empty row between them.
  if (p < end && isLineBreak(*p) && *p != first) ++p;
  return p;
}

const rtl::Char* nextLineBreakChar(const rtl::Char* p, const rtl::Char* end) {
  while (p < end && !isLineBreak(*p)) ++p;
  return p;
}

// The next word break after AAccepted. Where a word may be broken inside
// (character breaks), it is looked for only as far as the row can reach: a
// stretch without a break that is already wider than the row ends the
// search there, so a line without spaces is not scanned to its end per row.
const rtl::Char* nextWordBreakWithin(const RowMeasurer& m, unsigned ACodePage, const rtl::Char* ARowStart,
                                     const rtl::Char* AAccepted, const rtl::Char* AEnd, const TcxTextRowFormat& AFormat,
                                     int AMaxWidth) {
  // Without character breaks an overwide word stays whole on its row, so its real end is needed
  // however far off it is.
  if (!AFormat.BreakByChars) return cxGetNextWordBreak(ACodePage, AAccepted, AEnd);
  for (std::ptrdiff_t limit = 256;; limit *= 2) {
    const rtl::Char* stop = AEnd - AAccepted > limit ? AAccepted + limit : AEnd;
    const rtl::Char* cand = cxGetNextWordBreak(ACodePage, AAccepted, stop);
    // cxGetNextWordBreak also returns stop when it found nothing, so a result equal to stop is
    // trusted only when stop is the end of the text. Otherwise the window doubles.
    if (cand < stop || stop == AEnd) return cand;
    // The returned position need not be a real word break. That does no harm, because the row up
    // to it is already too wide: getLineBreak will find it overwide and end the row at or before
    // it.
    if (m.width(ARowStart, int(stop - ARowStart)) > AMaxWidth) return stop;
  }
}

// Extends the row one word break at a time, with accepted as the last break known to fit, until a
// break is too wide, a line break comes or the text ends. For "one two" with room for "one " but
// not for "two", accepted goes 3, 4, then the candidate 7 is too wide and the row ends at 4.
LineBreak getLineBreak(const RowMeasurer& m, unsigned ACodePage, const rtl::Char* AStart, int ALength,
                       const TcxTextRowFormat& AFormat, int AMaxWidth) {
  const rtl::Char* end = AStart + ALength;
  const rtl::Char* accepted = AStart;
  const rtl::Char* rowEnd = end;
  const rtl::Char* next = end;
  bool widthBreak = false;
  for (;;) {
    const rtl::Char* cand =
        AFormat.BreakByWords ? nextWordBreakWithin(m, ACodePage, AStart, accepted, end, AFormat, AMaxWidth)
                             : nextLineBreakChar(accepted, end);
    int fits = 0, over = 0;
    // The candidate equals accepted when a line break stands right there. Nothing new needs
    // measuring then, and the line break test below ends the row.
    if (AFormat.BreakByWords && cand > accepted && rowWiderThan(m, AStart, accepted, cand, AMaxWidth, fits, over)) {
      widthBreak = true;
      // Special marks the last row that may get an ellipsis. It does not retreat to the previous
      // word break but runs on into the overwide word, so that the ellipsis cuts as much text as
      // the row can hold.
      if (accepted > AStart && !AFormat.Special) {
        rowEnd = next = accepted;
      } else if (AFormat.BreakByChars) {
        rowEnd = next = AStart + breakAWord(m, AStart, accepted, cand, AMaxWidth, fits, over);
      } else {
        // The word cannot be broken, so it keeps its full length and sticks out of the rectangle.
        rowEnd = next = cand;
        // Takes a line break right after the overwide word along with it, so that the break does
        // not open the next row as an empty one.
        if (AFormat.EndEllipsis) next = skipLineBreak(next, end);
      }
      break;
    }
    if (cand < end && isLineBreak(*cand)) {
      rowEnd = cand;
      // Spaces after an explicit line break are left alone, so indentation typed by the user
      // survives; the trimming below applies to wrapped rows only.
      next = skipLineBreak(cand, end);
      break;
    }
    accepted = cand;
    if (cand >= end) {
      rowEnd = next = end;
      break;
    }
  }
  if (widthBreak) {
    switch (AFormat.Align) {
      // A centred row loses one blank on the side of the wrap, since it would shift the text off
      // centre, and the next row loses one at its start.
      case taCenterX:
        if (rowEnd > AStart && isSpaceOrTab(rowEnd[-1])) --rowEnd;
        if (next < end && isSpaceOrTab(*next)) ++next;
        break;
      case taRight:
        // A trailing blank would hold the visible text away from the right edge.
        if (rowEnd > AStart && isSpaceOrTab(rowEnd[-1])) --rowEnd;
        break;
      default:
        // The blank at the wrap is swallowed here, so that the next row starts flush with its
        // first letter.
        if (next < end && isSpaceOrTab(*next)) ++next;
        break;
    }
    // Beyond the single blank above, a whole run of spaces at the wrap is skipped. Tabs are not
    // part of the run.
    if (AFormat.ExcelStyle)
      while (next < end && *next == u' ') ++next;
  }
  return LineBreak{int(rowEnd - AStart), int(next - AStart)};
}

// When measuring, rows are not limited by the rectangle's height and get no ellipsis, for the
// whole text must be counted.
bool isMeasuring(const TcxTextParams& p) { return p.CalcRect || p.CalcRowCount; }

void measureRow(const RowMeasurer& m, TcxTextRow& row) {
  // An empty row keeps zero extents and height; its place on the page still comes from
  // FullRowHeight.
  TSize size{0, 0};
  if (row.TextLength > 0) m.proc(m.dc, row.Text, row.TextLength, size, m.expandTabs, m.userData);
  row.TextExtents = size.cx;
  row.TextHeight = size.cy;
}

// clNone and clDefault stand for no colour given. A selection without a real background colour is
// not drawn at all.
bool isRealColor(TColor c) { return c != ui::clNone && c != ui::clDefault; }

}  // namespace

bool cxIsFarEastSystemLocale() { return gFarEastSystemLocale; }
void cxSetFarEastSystemLocale(bool AValue) { gFarEastSystemLocale = AValue; }

// ---- rows ---------------------------------------------------------------------------------------

void ValidateTextRows(TcxTextRows& ATextRows, int ACount) {
  // Sets the count and clears only the last row, so callers add rows one at a time and fill each
  // before asking for the next. Growing the overflow may move its rows, so do not keep a row
  // reference across this call.
  ATextRows.Count = ACount;
  const int dynamic = ACount - cxTextRowsInlineCount;
  // Four rows are added in reserve: the first overflow row makes room for 5, and the next growth
  // comes at the sixth. The storage is not shrunk here, so a second layout reuses it.
  if (dynamic > 0 && int(ATextRows.DynamicRows.size()) < dynamic)
    ATextRows.DynamicRows.resize(std::size_t(ACount - cxTextRowsInlineCount + 4));
  // A reused row may still hold the BreakCount or extents of an earlier layout, and not every
  // field is written for every row.
  if (ACount > 0) cxGetTextRow(ATextRows, ACount - 1) = TcxTextRow{};
}

// The first rows live inside the structure and the rest in DynamicRows. AIndex must be below the
// count last given to ValidateTextRows.
TcxTextRow& cxGetTextRow(TcxTextRows& ATextRows, int AIndex) {
  if (AIndex < cxTextRowsInlineCount) return ATextRows.Rows[AIndex];
  return ATextRows.DynamicRows[std::size_t(AIndex - cxTextRowsInlineCount)];
}

const TcxTextRow& cxGetTextRow(const TcxTextRows& ATextRows, int AIndex) {
  if (AIndex < cxTextRowsInlineCount) return ATextRows.Rows[AIndex];
  return ATextRows.DynamicRows[std::size_t(AIndex - cxTextRowsInlineCount)];
}

int cxGetTextRowCount(const TcxTextRows& ATextRows) { return ATextRows.Count; }

// Unlike ValidateTextRows with a count of 0, this also gives the overflow memory back.
void cxResetTextRows(TcxTextRows& ATextRows) {
  ATextRows.Count = 0;
  ATextRows.DynamicRows.clear();
  ATextRows.DynamicRows.shrink_to_fit();
}

// Leaves Special alone, since cxMakeTextRows decides it for each row.
TcxTextRowFormat MakeTextRowFormat(const TcxTextParams& p) {
  TcxTextRowFormat f;
  f.Align = p.TextAlignX;
  // Justifying and distributing need rows that end at words, so they wrap even without the word
  // break flag. A single line does not wrap in any case.
  f.BreakByWords = !p.SingleLine && (p.WordBreak || p.TextAlignX == taJustifyX || p.TextAlignX == taDistributeX);
  f.BreakByChars = f.BreakByWords && (p.CharBreak || p.EditControl);
  f.CalcRect = p.CalcRect;
  f.EditControl = p.EditControl;
  f.EndEllipsis = p.EndEllipsis;
  f.ExpandTabs = p.ExpandTabs;
  f.ExcelStyle = p.ExcelStyle;
  f.SingleLine = p.SingleLine;
  return f;
}

// ---- far-east rules -------------------------------------------------------------------------------

bool IsFarEastFullWidthCharacter(unsigned ACodePage, rtl::Char AChar) {
  if (AChar < 128) return false;
  // Ideographs, kana and Hangul syllables are settled without the cost of a code page conversion.
  if ((AChar >= 0x4E00 && AChar <= 0x9FFF) || (AChar >= 0x3040 && AChar <= 0x309F) ||
      (AChar >= 0x30A0 && AChar <= 0x30FF) || (AChar >= 0xAC00 && AChar <= 0xD7A3))
    return true;
  // Lone surrogate halves have no encoding of their own.
  if (AChar >= 0xD800 && AChar <= 0xDFFF) return false;
  if (!rtl::IsValidCodePage(ACodePage)) return false;
  const rtl::Char one[1] = {AChar};
  // Any other character counts as full width when the code page needs more than one byte for it.
  // The same character can therefore be a break point in one font charset and not in another.
  return rtl::WideCharToMultiByte(ACodePage, 0, rtl::StringView(one, 1)).size() > 1;
}

bool IsFarEastLineBreak(rtl::Char AChar) {
  const auto* end = std::end(kLineStartProhibited);
  // Finds the first range that ends at or after the character, then checks that it has begun. For
  // 0x3B that is 0x3A to 0x3B, a hit; for 0x3C it is 0x3E to 0x3F, which starts later, so the
  // answer is false.
  const auto* it = std::lower_bound(std::begin(kLineStartProhibited), end, AChar,
                                    [](const CharRange& r, rtl::Char c) { return r.last < c; });
  return it != end && it->first <= AChar;
}

// Returns AStart itself only for a line break there or an empty range; otherwise it moves on by at
// least one unit, which getLineBreak relies on to finish. In "ab cd" the breaks are at 2, 3 and 5:
// before the space, after it, and at the end.
const rtl::Char* cxGetNextWordBreak(unsigned ACodePage, const rtl::Char* AStart, const rtl::Char* AEnd) {
  for (const rtl::Char* p = AStart; p < AEnd; ++p) {
    const rtl::Char c = *p;
    if (isSpaceOrTab(c)) return p == AStart ? p + 1 : p;
    if (isLineBreak(c)) return p;
    if (IsFarEastFullWidthCharacter(ACodePage, c)) {
      // A full-width character ends the word before it and is then a word of its own.
      if (p != AStart) return p;
      // A mark that may not start a line is taken along with the character before it, so the wrap
      // cannot fall between them.
      return (p + 1 < AEnd && IsFarEastLineBreak(p[1])) ? p + 2 : p + 1;
    }
  }
  return AEnd;
}

// ---- parameters -----------------------------------------------------------------------------------

namespace {

// What parameters were lately made from. Everything cxCalcTextParams reads
// from the DC is a property of its font (metrics, the ellipsis' width) or
// of its mapping, and a font handle is never given to another font: cells
// side by side make the same parameters from the same font and flags. A
// few are kept, for a row's columns alternate between their alignments.
struct TextParamsMemo {
  // Null marks an unused entry. cxCalcTextParams does not search with a null font, so a blank
  // entry cannot match.
  gdi::HGDIOBJ font = nullptr;
  unsigned format = 0;
  double lineSpacingFactor = 0;
  // The device points (0, 0) and (1, 6) in logical units. They stand for the mapping, as OnePixel
  // and the height limit for patterned text are derived from them.
  gdi::POINT mapped[2]{};
  bool farEast = false;
  TcxTextParams params;

  bool holds(gdi::HGDIOBJ AFont, unsigned AFormat, double ALineSpacingFactor, const gdi::POINT* AMapped) const {
    // Every input of makeTextParams must be compared here; a new one left out would let a stale
    // result be returned.
    return font == AFont && format == AFormat && lineSpacingFactor == ALineSpacingFactor &&
           farEast == gFarEastSystemLocale && mapped[0].x == AMapped[0].x && mapped[0].y == AMapped[0].y &&
           mapped[1].x == AMapped[1].x && mapped[1].y == AMapped[1].y;
  }
};

struct TextParamsMemos {
  TextParamsMemo entries[4];
  // The entry the next miss makes over.
  unsigned next = 0;
};

TextParamsMemos& textParamsMemos() {
  // One set per thread, so lookups need no lock.
  static thread_local TextParamsMemos memos;
  return memos;
}

// Reads the metrics of whatever font is selected, so the font must be in the DC before parameters
// are asked for.
TcxTextParams makeTextParams(gdi::HDC ADC, unsigned AFormat, double ALineSpacingFactor, const gdi::POINT* AMapped) {
  TcxTextParams p;
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(ADC, &tm);
  p.Bold = tm.tmWeight >= 700;
  p.BreakChar = tm.tmBreakChar;
  p.MaxCharWidth = tm.tmMaxCharWidth;
  p.RowHeight = tm.tmHeight;
  p.CharSet = tm.tmCharSet;
  // Zero unless the flag asks for it, so later sums can add it without testing the flag.
  p.tmExternalLeading = (AFormat & CXTO_EXTERNALLEADING) ? tm.tmExternalLeading : 0;
  const unsigned alignX = AFormat & CXTO_HORZ_ALIGN_MASK;
  // A masked value past the last known alignment is treated as left.
  p.TextAlignX = alignX <= CXTO_DISTRIBUTE_HORIZONTALLY ? TcxTextAlignX(alignX) : taLeft;
  p.TextAlignY = TcxTextAlignY((AFormat & CXTO_VERT_ALIGN_MASK) >> CXTO_VERT_ALIGN_OFFSET);
  p.WordBreak = AFormat & CXTO_WORDBREAK;
  p.SingleLine = AFormat & CXTO_SINGLELINE;
  p.ExpandTabs = AFormat & CXTO_EXPANDTABS;
  p.EndEllipsis = AFormat & CXTO_END_ELLIPSIS;
  p.ExternalLeading = AFormat & CXTO_EXTERNALLEADING;
  p.EditControl = AFormat & CXTO_EDITCONTROL;
  p.ExcelStyle = AFormat & CXTO_EXCELSTYLE;
  p.NoClip = AFormat & CXTO_NOCLIP;
  p.AutoIndents = AFormat & CXTO_AUTOINDENTS;
  p.PatternedText = AFormat & CXTO_PATTERNEDTEXT;
  p.PreventLeftExceed = AFormat & CXTO_PREVENT_LEFT_EXCEED;
  p.PreventTopExceed = AFormat & CXTO_PREVENT_TOP_EXCEED;
  p.CharBreak = (AFormat & CXTO_CHARBREAK) || gFarEastSystemLocale;
  p.CalcRowCount = AFormat & CXTO_CALCROWCOUNT;
  p.CalcRect = AFormat & CXTO_CALCRECT;
  p.HidePrefix = AFormat & CXTO_HIDEPREFIX;
  // One device pixel in logical units, used to scale indents. Where a logical unit covers several
  // pixels the difference can round to 0, so it is held at 1 or more.
  p.OnePixel = std::max(1, std::abs(int(AMapped[1].x - AMapped[0].x)));
  const int sixPixels = std::abs(int(AMapped[1].y - AMapped[0].y));
  // The distance from one row's top to the next. A height of 16 with leading 2 and a factor of 1.5
  // gives 27.
  p.FullRowHeight = int(rtl::Round((p.RowHeight + p.tmExternalLeading) * ALineSpacingFactor));
  // The bar replaces text only when it is under six device pixels tall. With one unit per pixel, a
  // height of 5 becomes a bar and a height of 6 is still drawn as text.
  p.PatternedText = p.PatternedText && p.RowHeight < sixPixels;
  p.EndEllipsisWidth = p.EndEllipsis ? textWidth(ADC, cxEndEllipsisChars, kEllipsisLength) : 0;
  return p;
}

}  // namespace

TcxTextParams cxCalcTextParams(gdi::HDC ADC, unsigned AFormat, double ALineSpacingFactor) {
  gdi::POINT mapped[2] = {{0, 0}, {1, 6}};
  gdi::DPtoLP(ADC, mapped, 2);
  const gdi::HGDIOBJ font = gdi::GetCurrentObject(ADC, gdi::OBJ_FONT);
  // Without a font handle there is nothing to key an entry on, so the result is not kept.
  if (!font) return makeTextParams(ADC, AFormat, ALineSpacingFactor, mapped);
  TextParamsMemos& memos = textParamsMemos();
  // The caller gets a copy and may change it without touching the entry.
  for (const TextParamsMemo& memo : memos.entries)
    if (memo.holds(font, AFormat, ALineSpacingFactor, mapped)) return memo.params;
  TextParamsMemo& memo = memos.entries[memos.next];
  // Entries are replaced in turn, whether or not they were hit lately.
  memos.next = (memos.next + 1) % std::size(memos.entries);
  memo.params = makeTextParams(ADC, AFormat, ALineSpacingFactor, mapped);
  memo.font = font;
  memo.format = AFormat;
  memo.lineSpacingFactor = ALineSpacingFactor;
  memo.farEast = gFarEastSystemLocale;
  memo.mapped[0] = mapped[0];
  memo.mapped[1] = mapped[1];
  return memo.params;
}

TcxTextParams cxCalcTextParams(ui::TCanvas* ACanvas, unsigned AFormat, double ALineSpacingFactor) {
  return cxCalcTextParams(ACanvas->Handle(), AFormat, ALineSpacingFactor);
}

// Works in device pixels scaled to logical units. With OnePixel 1, automatic indents and a left
// indent of 3, {0, 0, 100, 20} becomes {5, 2, 98, 18}. A small rectangle can come out with no
// width or height, which cxTextOut checks for.
TRect cxPrepareRect(const TRect& R, const TcxTextParams& p, int ALeftIndent, int ARightIndent) {
  TRect r = R;
  if (p.AutoIndents) {
    const int d = 2 * p.OnePixel;
    r = TRect{r.left + d, r.top + d, r.right - d, r.bottom - d};
  }
  r.left += ALeftIndent * p.OnePixel;
  r.right -= ARightIndent * p.OnePixel;
  return r;
}

// The inverse of cxPrepareRect, given the same parameters and indents: {5, 2, 98, 18} goes back to
// {0, 0, 100, 20}. A calculated size is thus returned with its margins included.
TRect cxUnprepareRect(const TRect& R, const TcxTextParams& p, int ALeftIndent, int ARightIndent) {
  TRect r = R;
  r.left -= ALeftIndent * p.OnePixel;
  r.right += ARightIndent * p.OnePixel;
  if (p.AutoIndents) {
    const int d = 2 * p.OnePixel;
    r = TRect{r.left - d, r.top - d, r.right + d, r.bottom + d};
  }
  return r;
}

// ---- measuring --------------------------------------------------------------------------------------

TSize cxGetTabbedTextExtentW(gdi::HDC ADC, const rtl::Char* AText, int ACount) {
  // Empty text still has the height of a line.
  if (ACount <= 0) return TSize{0, cxTextHeight(ADC)};
  const gdi::DWORD packed = gdi::GetTabbedTextExtentW(ADC, AText, ACount, 0, nullptr);
  TSize size{int(packed & 0xFFFF), int(packed >> 16)};
  // The packed width holds 16 bits: a line that may be wider is measured
  // again and the lost multiples of 65536 are added back.
  const int wide = textWidth(ADC, u"W", 1);
  // The width of W per character serves as a cheap estimate, so short lines skip the second
  // measurement.
  if (std::int64_t(ACount) * wide > 0xFFFF) {
    gdi::RECT r{0, 0, 0, 0};
    gdi::DrawTextW(ADC, AText, ACount, &r,
                   gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_EXPANDTABS | gdi::DT_NOPREFIX);
    const int full = r.right - r.left;
    // Rounds the difference to the nearest multiple of 65536, so the two functions may disagree
    // slightly. For a width of 70000 the packed value is 4464; the difference of 65536 gives one
    // multiple, and 70000 is restored.
    if (full > size.cx) size.cx += (full - size.cx + 0x8000) / 0x10000 * 0x10000;
  }
  return size;
}

void cxTabbedTextOutW(gdi::HDC ADC, int X, int Y, const rtl::Char* AText, int ACount) {
  // Tab stops count from X, the start of the text, just as in cxGetTabbedTextExtentW. Any other
  // origin would make the drawn width differ from the measured one.
  if (ACount > 0) gdi::TabbedTextOutW(ADC, X, Y, AText, ACount, 0, nullptr, X);
}

void cxCalcTextExtents(gdi::HDC ADC, const rtl::Char* AText, int ATextLength, TSize& AExtents, bool AExpandTabs) {
  AExtents = TSize{0, 0};
  if (!AExpandTabs) {
    gdi::SIZE s{};
    gdi::GetTextExtentPoint32W(ADC, AText, std::max(ATextLength, 0), &s);
    AExtents = TSize{s.cx, s.cy};
  } else {
    AExtents = cxGetTabbedTextExtentW(ADC, AText, ATextLength);
  }
}

// Has the shape of TcxCalcTextExtentsProc and is the measurer used when the caller gives none. The
// user data is ignored.
void cxCalcTextExtentsEx(gdi::HDC ADC, const rtl::Char* AText, int ATextLength, TSize& AExtents, bool AExpandTabs,
                         void*) {
  cxCalcTextExtents(ADC, AText, ATextLength, AExtents, AExpandTabs);
}

bool cxGetTextExtentExPoint(gdi::HDC ADC, const rtl::Char* AText, int ACount, int* ADX, int& ACharNumber,
                            int AMaxWidth) {
  // Zeroed first, so a failed call reports that nothing fits.
  ACharNumber = 0;
  gdi::SIZE size{};
  return gdi::GetTextExtentExPointW(ADC, AText, std::max(ACount, 0), AMaxWidth, &ACharNumber, ADX, &size);
}

// ---- rows ---------------------------------------------------------------------------------------------

bool cxMakeTextRows(gdi::HDC ADC, const rtl::Char* AText, int ATextLength, const TRect& R, const TcxTextParams& p,
                    TcxTextRows& ATextRows, int& ACount, int AMaxLineCount, void* AUserData,
                    TcxCalcTextExtentsProc ACalcTextExtentsProc) {
  // Starts over with no rows but keeps the overflow storage. Empty text returns true with a count
  // of 0, so callers must check the count before asking for the last row.
  ValidateTextRows(ATextRows, 0);
  ATextRows.Text = AText;
  ACount = 0;
  if (ATextLength <= 0 || !AText) return true;
  const RowMeasurer m{ADC, p.ExpandTabs, AUserData, ACalcTextExtentsProc ? ACalcTextExtentsProc : cxCalcTextExtentsEx};
  const bool measuring = isMeasuring(p);
  // One row of the whole text answers this case, so neither the rectangle nor the break search is
  // needed.
  if (p.CalcRect && p.SingleLine) {
    ValidateTextRows(ATextRows, 1);
    TcxTextRow& row = cxGetTextRow(ATextRows, 0);
    row.Text = AText;
    row.TextLength = ATextLength;
    measureRow(m, row);
    ACount = 1;
    return true;
  }
  const unsigned codePage = codePageOfCharset(p.CharSet);
  const int width = R.right - R.left;
  const int height = R.bottom - R.top;
  const TcxTextRowFormat base = MakeTextRowFormat(p);
  const bool justifyOrDistribute = p.TextAlignX == taJustifyX || p.TextAlignX == taDistributeX;
  int pos = 0;
  int totalHeight = 0;
  bool last = false;
  while (pos < ATextLength && !last) {
    // Only top-aligned drawing may stop at the height; other alignments need the full row count to
    // find the first top. For height 40 and rows of 16, the total passes 40 at the third row,
    // which is made although partly visible. An edit control that clips stops at the second, since
    // 32 + 16 is over 40, and so shows whole rows only.
    totalHeight += p.FullRowHeight;
    if (p.SingleLine)
      last = true;
    else if (p.TextAlignY == taTop && !measuring)
      last = (p.EditControl && !p.NoClip) ? totalHeight + p.FullRowHeight > height : totalHeight > height;
    // The row being made is not yet in ACount, hence the + 1.
    if (AMaxLineCount > 0 && ACount + 1 >= AMaxLineCount) last = true;
    TcxTextRowFormat format = base;
    // Only the final row of a clipped drawing may run into an overwide word. Justified and
    // distributed rows keep their word breaks, as they have to be spread.
    format.Special = last && p.EndEllipsis && !p.NoClip && !measuring && !justifyOrDistribute;
    const LineBreak brk = getLineBreak(m, codePage, AText + pos, ATextLength - pos, format, width);
    ValidateTextRows(ATextRows, ACount + 1);
    TcxTextRow& row = cxGetTextRow(ATextRows, ACount);
    row.Text = AText + pos;
    row.TextLength = brk.rowLength;
    row.StartOffset = pos;
    // True when the row was ended by the width and not by a line break or the end of the text.
    // Justifying leaves the last row of a paragraph unspread, while distributing spreads it too.
    const bool widthEnded = pos + brk.rowLength < ATextLength && !isLineBreak(AText[pos + brk.rowLength]);
    if (p.TextAlignX == taDistributeX || (p.TextAlignX == taJustifyX && widthEnded)) {
      while (row.TextLength > 0 && isSpaceOrTab(row.Text[row.TextLength - 1])) --row.TextLength;
      // Counted after trailing blanks are dropped, so no spare width goes to blanks at the end:
      // "ab cd " becomes "ab cd" with one break. Rows that skip this keep BreakCount 0 and are not
      // spread.
      row.BreakCount = int(std::count_if(row.Text, row.Text + row.TextLength, isSpaceOrTab));
    }
    measureRow(m, row);
    ++ACount;
    // A row that consumes nothing cannot happen, but never loop on it.
    pos += std::max(brk.next, 1);
  }
  ATextRows.Count = ACount;
  if (measuring || ACount == 0) return true;
  // For a single line the result is about width alone; text after its first line break does not
  // count.
  if (p.SingleLine) return cxGetTextRow(ATextRows, 0).TextExtents <= width;
  // False means text was left over when the last allowed row was made. cxTextOut then forces the
  // ellipsis.
  return pos >= ATextLength;
}

bool cxMakeTextRows(ui::TCanvas* ACanvas, const rtl::Char* AText, int ATextLength, const TRect& R,
                    const TcxTextParams& ATextParams, TcxTextRows& ATextRows, int& ACount, int AMaxLineCount) {
  return cxMakeTextRows(ACanvas->Handle(), AText, ATextLength, R, ATextParams, ATextRows, ACount, AMaxLineCount);
}

namespace {

// The top of the first of ARowCount rows, a row's start: the alignments.
int firstRowTop(const TRect& R, const TcxTextParams& p, int ARowCount) {
  // Centring two rows of 16 in a height of 40 starts 4 below the top. At the bottom the external
  // leading is added back, so the last row's leading falls outside: rows of 16 plus 2 in that
  // height start at 6 and 24, and the last text ends at 40.
  int top = R.top;
  switch (p.TextAlignY) {
    case taCenterY: top = R.top + (R.bottom - R.top - ARowCount * p.FullRowHeight) / 2; break;
    case taBottom: top = R.bottom + p.tmExternalLeading - ARowCount * p.FullRowHeight; break;
    default: break;
  }
  // A block taller than the rectangle would start above it; this moves it down so that the first
  // rows are the ones seen.
  if (p.PreventTopExceed) top = std::max(top, R.top);
  return top;
}

int rowOriginX(const TRect& R, const TcxTextParams& p, int AExtents) {
  // Justified and distributed rows start at the left. An overwide row gets a negative gap: 70 wide
  // in 0 to 50, right-aligned, starts at -20, unless PreventLeftExceed holds it at the left edge.
  int x = R.left;
  switch (p.TextAlignX) {
    case taCenterX: x = R.left + (R.right - R.left - AExtents) / 2; break;
    case taRight: x = R.right - AExtents; break;
    default: break;
  }
  if (p.PreventLeftExceed) x = std::max(x, R.left);
  return x;
}

}  // namespace

// The layouts for which cxMakeSingleTextRow can stand in for cxMakeTextRows and cxPlaceTextRows:
// one row, no spreading, no measuring.
bool cxIsSingleTextRowLayout(const TcxTextParams& p) {
  return p.SingleLine && !isMeasuring(p) && p.TextAlignX != taJustifyX && p.TextAlignX != taDistributeX;
}

// Cuts, measures and places the row in one go without a TcxTextRows. It expects parameters that
// pass cxIsSingleTextRowLayout, and reports whether the row fits the width, as cxMakeTextRows does
// for a single line.
bool cxMakeSingleTextRow(gdi::HDC ADC, const rtl::Char* AText, int ATextLength, const TRect& R,
                         const TcxTextParams& p, TcxTextRow& ARow) {
  // A single line ends at its first line break; nothing is trimmed from a
  // row that is not spread.
  ARow = TcxTextRow{};
  ARow.Text = AText;
  ARow.TextLength = int(nextLineBreakChar(AText, AText + ATextLength) - AText);
  if (ARow.TextLength > 0) {
    TSize size{0, 0};
    cxCalcTextExtents(ADC, AText, ARow.TextLength, size, p.ExpandTabs);
    ARow.TextExtents = size.cx;
    ARow.TextHeight = size.cy;
  }
  ARow.TextOriginX = rowOriginX(R, p, ARow.TextExtents);
  ARow.TextOriginY = firstRowTop(R, p, 1);
  return ARow.TextExtents <= R.right - R.left;
}

void cxPlaceTextRows(gdi::HDC, const TRect& R, TcxTextParams& p, TcxTextRows& ATextRows, int ARowCount) {
  if (ARowCount <= 0) return;
  const int height = R.bottom - R.top;
  int step = p.FullRowHeight;
  int spare = 0;
  // Spreads the rows so that the last one ends at the bottom. Height 102 with four rows of 16
  // leaves 86 over three gaps: a step of 28 with 2 spare, so the tops are 0, 29, 58 and 86, and 86
  // + 16 is 102. If the rows would touch or overlap, the normal step stays.
  if (ARowCount > 1 && p.TextAlignY == taDistributeY) {
    const int free = height - p.RowHeight;
    if (p.RowHeight * (ARowCount - 1) < free) {
      step = free / (ARowCount - 1);
      spare = free % (ARowCount - 1);
    }
  }
  int top = firstRowTop(R, p, ARowCount);
  for (int i = 0; i < ARowCount; ++i) {
    TcxTextRow& row = cxGetTextRow(ATextRows, i);
    row.TextOriginX = rowOriginX(R, p, row.TextExtents);
    row.TextOriginY = top;
    top += step + (i < spare ? 1 : 0);
  }
}

int cxGetLongestTextRowWidth(const TcxTextRows& ATextRows, int ARowCount) {
  int result = 0;
  for (int i = 0; i < ARowCount; ++i) result = std::max(result, cxGetTextRow(ATextRows, i).TextExtents);
  return result;
}

// ---- drawing ------------------------------------------------------------------------------------------

namespace {

struct RowPainter {
  // Holds references to the caller's rectangle and parameters, so it must not outlive the drawing
  // call.
  gdi::HDC dc;
  const TRect& R;
  const TcxTextParams& p;

  // Expands tabs under the same condition as the measuring, so the text ends where its extents
  // say.
  void text(const rtl::Char* t, int n, int x, int y) const {
    if (n <= 0) return;
    if (p.ExpandTabs)
      cxTabbedTextOutW(dc, x, y, t, n);
    else
      gdi::ExtTextOutW(dc, x, y, 0, nullptr, t, gdi::UINT(n), nullptr);
  }

  void ellipsis(int x, int y, const gdi::RECT& rowRect) const {
    // An ellipsis that would start at or past the right edge is not drawn; one that merely crosses
    // it is clipped to the row.
    if (x >= R.right) return;
    const bool overflow = x + p.EndEllipsisWidth > R.right && !p.NoClip;
    gdi::ExtTextOutW(dc, x, y, overflow ? gdi::ETO_CLIPPED : 0, overflow ? &rowRect : nullptr, cxEndEllipsisChars,
                     kEllipsisLength, nullptr);
  }

  void patterned(const TcxTextRow& row) const {
    // Leaves one unit free above and below, so bars of neighbouring rows stay apart. A row at 10
    // with height 5 gives a bar from 11 to 14; height 2 would give an empty bar, which is made one
    // unit tall.
    gdi::RECT bar{row.TextOriginX, row.TextOriginY + 1, std::min(row.TextOriginX + row.TextExtents, R.right),
                  row.TextOriginY + p.FullRowHeight - 1};
    if (bar.bottom <= bar.top) bar.bottom = bar.top + 1;
    // The brush's 1 bits take the background colour, so it is set to the window colour for the
    // fill. The 0 bits take the text colour already in the DC.
    const gdi::COLORREF oldBk = gdi::SetBkColor(dc, ui::ColorToRGB(ui::clWindow));
    gdi::FillRect(dc, &bar, fillPattern(p.Bold));
    gdi::SetBkColor(dc, oldBk);
  }
};

}  // namespace

// True when cxCutTextRow would find no ellipsis, no spreading and no clipping for a last row, so
// its conditions must change together with those there. An empty row is refused because it may
// still need a forced ellipsis.
bool cxIsPlainTextRow(const TRect& R, const TcxTextParams& p, const TcxTextRow& ARow, bool AForceEndEllipsis) {
  if (p.PatternedText || p.ExpandTabs || ARow.TextLength <= 0) return false;
  const int width = R.right - R.left;
  if (p.EndEllipsis && (AForceEndEllipsis || ARow.TextExtents > width)) return false;
  if ((p.TextAlignX == taJustifyX || p.TextAlignX == taDistributeX) && ARow.BreakCount > 0 && width > ARow.TextExtents)
    return false;
  const int top = ARow.TextOriginY, bottom = ARow.TextOriginY + p.FullRowHeight;
  return p.NoClip || (ARow.TextExtents <= width && top >= R.top && bottom <= R.bottom);
}

namespace {

// A lone row drawn as it stands (no selection, ellipsis, clip, spreading,
// tabs or pattern), as most cells show their text, on a DC already set to
// draw text transparently: the same calls the loop below makes for such a
// row, in a body small enough to stay cached between cells. False, having
// drawn nothing, for any other row.
bool plainRowOut(gdi::HDC ADC, const TRect& R, const TcxTextParams& p, const TcxTextRow& row, bool ASelection,
                 bool AForceEndEllipsis) {
  if (ASelection || !cxIsPlainTextRow(R, p, row, AForceEndEllipsis)) return false;
  const gdi::RECT rowRect{R.left, row.TextOriginY, R.right, row.TextOriginY + p.FullRowHeight};
  // A row outside the visible region is skipped but still counts as handled, so the caller does
  // not go through the full path for it.
  if (gdi::RectVisible(ADC, &rowRect))
    gdi::ExtTextOutW(ADC, row.TextOriginX, row.TextOriginY, 0, nullptr, row.Text, gdi::UINT(row.TextLength), nullptr);
  return true;
}

}  // namespace

void cxTextRowsOutHighlight(gdi::HDC ADC, const TRect& R, const TcxTextParams& p, const TcxTextRows& ATextRows,
                            int ARowCount, int ASelStart, int ASelLength, TColor ASelBkgColor, TColor ASelTextColor,
                            bool AForceEndEllipsis) {
  // Keeps the text from painting a background over the selection fill or whatever the caller drew
  // before.
  const int oldBkMode = gdi::SetBkMode(ADC, gdi::TRANSPARENT);
  rtl::ScopeExit restoreBkMode([&] {
    if (oldBkMode && oldBkMode != gdi::TRANSPARENT) gdi::SetBkMode(ADC, oldBkMode);
  });
  if (ARowCount == 1 && plainRowOut(ADC, R, p, cxGetTextRow(ATextRows, 0), ASelLength >= 1 && isRealColor(ASelBkgColor),
                                    AForceEndEllipsis))
    return;
  // The brush doubles as the sign that a selection is to be drawn; without it the selection
  // arguments are ignored.
  gdi::HBRUSH selBrush = nullptr;
  if (ASelLength >= 1 && isRealColor(ASelBkgColor)) selBrush = gdi::CreateSolidBrush(ui::ColorToRGB(ASelBkgColor));
  rtl::ScopeExit freeBrush([&] {
    if (selBrush) gdi::DeleteObject(selBrush);
  });
  // The selection's text colour is read only when a selection is drawn.
  const gdi::COLORREF selText = !selBrush                        ? gdi::CLR_INVALID
                                : isRealColor(ASelTextColor) ? ui::ColorToRGB(ASelTextColor)
                                                             : gdi::GetTextColor(ADC);
  const int width = R.right - R.left;
  const RowPainter out{ADC, R, p};
  for (int i = 0; i < ARowCount; ++i) {
    const TcxTextRow& row = cxGetTextRow(ATextRows, i);
    const bool lastRow = i == ARowCount - 1;
    const gdi::RECT rowRect{R.left, row.TextOriginY, R.right, row.TextOriginY + p.FullRowHeight};
    if (row.TextLength <= 0) {
      // When the text was cut off at a blank last row, the ellipsis alone shows that more follows.
      if (lastRow && AForceEndEllipsis) out.ellipsis(row.TextOriginX, row.TextOriginY, rowRect);
      continue;
    }
    if (!gdi::RectVisible(ADC, &rowRect)) continue;
    if (p.PatternedText) {
      out.patterned(row);
      continue;
    }
    const TcxTextRowCut cut = cxCutTextRow(ADC, R, p, row, lastRow, AForceEndEllipsis);
    const bool needEllipsis = cut.NeedEllipsis, spread = cut.Spread, clip = cut.Clip;
    // An overlap test on half-open ranges, with the selection and StartOffset both counted from
    // the start of the text. A selection that ends exactly where the row begins does not touch it.
    const bool selecting = selBrush && ASelStart < row.StartOffset + row.TextLength &&
                           ASelStart + ASelLength > row.StartOffset;
    // The state is saved only when something below changes the clip region or the spacing, so an
    // ordinary row does without the two calls.
    const int saved = (clip || selecting || spread) ? gdi::SaveDC(ADC) : 0;
    if (clip) gdi::IntersectClipRect(ADC, cut.ClipRect.left, cut.ClipRect.top, cut.ClipRect.right, cut.ClipRect.bottom);
    // Shares the missing width among the breaks: 100 wide, 88 used and 3 breaks adds 4 to each. It
    // is set before the selection is measured, because GDI's extents include this spacing.
    if (spread) gdi::SetTextJustification(ADC, width - row.TextExtents, row.BreakCount);
    const int length = cut.Length;
    const int extents = cut.Extents;
    if (selecting) {
      // Turns the selection into row units. For a row at offset 10 with 8 units, a selection from
      // 6 to 14 gives 0 and 4. Both ends are then held to the cut length, as the ellipsis may have
      // shortened the row.
      const int a = std::max(ASelStart, row.StartOffset) - row.StartOffset;
      const int b = std::min(ASelStart + ASelLength, row.StartOffset + row.TextLength) - row.StartOffset;
      TSize before{0, 0}, upTo{0, 0};
      cxCalcTextExtentsEx(ADC, row.Text, std::min(a, length), before, p.ExpandTabs, nullptr);
      cxCalcTextExtentsEx(ADC, row.Text, std::min(b, length), upTo, p.ExpandTabs, nullptr);
      const bool toEnd = b >= row.TextLength;
      // A selection that reaches the end of the row also covers the ellipsis standing for the
      // rest.
      const int right = row.TextOriginX + upTo.cx + (toEnd && needEllipsis ? p.EndEllipsisWidth : 0);
      const gdi::RECT sel{row.TextOriginX + before.cx, rowRect.top, right, rowRect.bottom};
      const int inner = gdi::SaveDC(ADC);
      gdi::IntersectClipRect(ADC, sel.left, sel.top, sel.right, sel.bottom);
      gdi::FillRect(ADC, &sel, selBrush);
      const gdi::COLORREF oldColor = gdi::SetTextColor(ADC, selText);
      // The whole row is drawn again under the selection's clip, rather than only the selected
      // part, so the glyphs keep the same positions in both colours.
      out.text(row.Text, length, row.TextOriginX, row.TextOriginY);
      if (toEnd && needEllipsis) out.ellipsis(row.TextOriginX + extents, row.TextOriginY, rowRect);
      gdi::SetTextColor(ADC, oldColor);
      gdi::RestoreDC(ADC, inner);
      // Must follow the restore, which would otherwise undo it. It keeps the normal text drawn
      // next from painting over the selected part.
      gdi::ExcludeClipRect(ADC, sel.left, sel.top, sel.right, sel.bottom);
    }
    out.text(row.Text, length, row.TextOriginX, row.TextOriginY);
    // The ellipsis follows the shortened row (for a left-aligned row that is
    // the rectangle's left plus the row's width).
    if (needEllipsis) out.ellipsis(row.TextOriginX + extents, row.TextOriginY, rowRect);
    if (spread) gdi::SetTextJustification(ADC, 0, 0);
    // Also removes the clip and the excluded selection, so the next row starts from the caller's
    // region.
    if (saved) gdi::RestoreDC(ADC, saved);
  }
}

// Decides how a placed row is to be drawn but draws nothing itself; the DC is used only for
// measuring. The row must already have its origin and extents.
TcxTextRowCut cxCutTextRow(gdi::HDC ADC, const TRect& AR, const TcxTextParams& AParams, const TcxTextRow& ARow,
                           bool ALastRow, bool AForceEndEllipsis) {
  const TcxTextParams& p = AParams;
  const int width = AR.right - AR.left;
  TcxTextRowCut cut;
  cut.RowRect = gdi::RECT{AR.left, ARow.TextOriginY, AR.right, ARow.TextOriginY + p.FullRowHeight};
  // Only the last row can carry the ellipsis, either because it is too wide or because the caller
  // knows that text is missing after it.
  cut.NeedEllipsis = ALastRow && p.EndEllipsis && (AForceEndEllipsis || ARow.TextExtents > width);
  // Spreading and the ellipsis exclude each other: a shortened row has no spare width to share
  // out.
  cut.Spread = (p.TextAlignX == taJustifyX || p.TextAlignX == taDistributeX) && !cut.NeedEllipsis &&
               ARow.BreakCount > 0 && width > ARow.TextExtents;
  cut.Clip = !p.NoClip &&
             (ARow.TextExtents > width || cut.RowRect.top < AR.top || cut.RowRect.bottom > AR.bottom);
  cut.ClipRect = gdi::RECT{std::max(cut.RowRect.left, AR.left), std::max(cut.RowRect.top, AR.top),
                           std::min(cut.RowRect.right, AR.right), std::min(cut.RowRect.bottom, AR.bottom)};
  cut.Length = ARow.TextLength;
  cut.Extents = ARow.TextExtents;
  if (cut.NeedEllipsis) {
    int fit = 0;
    // Leaves room for the ellipsis: with a width of 100 and an ellipsis of 12, the text may take
    // 88.
    cxGetTextExtentExPoint(ADC, ARow.Text, cut.Length, nullptr, fit, width - p.EndEllipsisWidth);
    // A left-aligned row keeps its first unit even when nothing fits beside the ellipsis.
    if (p.TextAlignX == taLeft) fit = std::max(fit, 1);
    cut.Length = std::min(fit, cut.Length);
    TSize size{0, 0};
    // Measured anew because the ellipsis is drawn where the shortened text ends.
    cxCalcTextExtentsEx(ADC, ARow.Text, cut.Length, size, p.ExpandTabs, nullptr);
    cut.Extents = size.cx;
  }
  return cut;
}

// ---- the engine's entry points ---------------------------------------------------------------------------

int cxTextOut(gdi::HDC ADC, const rtl::String& AText, TRect& R, unsigned AFormat, int ASelStart, int ASelLength,
              ui::TFont* AFont, TColor ASelBkgColor, TColor ASelTextColor, int AMaxLineCount, int ALeftIndent,
              int ARightIndent, TColor ATextColor, double ALineSpacingFactor) {
  // A result of 0 means that nothing was laid out. Otherwise it is the row count when that was
  // asked for, or else the distance from the inner top to the bottom of the last row. R is changed
  // only when the rectangle is calculated.
  if (AText.empty()) return 0;
  gdi::HGDIOBJ oldFont = nullptr;
  const gdi::COLORREF oldColor = gdi::GetTextColor(ADC);
  // Restores font and colour on every return below. The colour is read before AFont is applied,
  // since applying it changes the colour as well.
  rtl::ScopeExit restore([&] {
    if (oldFont) gdi::SelectObject(ADC, oldFont);
    gdi::SetTextColor(ADC, oldColor);
  });
  if (AFont) {
    oldFont = gdi::SelectObject(ADC, AFont->Handle());
    gdi::SetTextColor(ADC, ui::ColorToRGB(AFont->Color()));
  }
  // Comes after the font, so an explicit colour wins over the font's own.
  if (ATextColor != ui::clDefault) gdi::SetTextColor(ADC, ui::ColorToRGB(ATextColor));

  // Must follow the font's selection, because the metrics come from the DC.
  TcxTextParams p = cxCalcTextParams(ADC, AFormat, ALineSpacingFactor);
  TRect rect = cxPrepareRect(R, p, ALeftIndent, ARightIndent);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const bool measuring = isMeasuring(p);
  // Measuring needs only a width to wrap in, for the height is part of the answer. Drawing needs
  // both.
  if (measuring ? width <= 0 : (width < 1 || height < 1)) return 0;
  // The rows point into this string, so it has to live until the drawing is done. Selection
  // offsets count in it, not in AText.
  const rtl::String shown = p.HidePrefix ? RemoveAccelChars(AText, false) : AText;
  if (shown.empty()) return 0;

  TcxTextRows rows;
  int count = 0;
  const int length = int(shown.size());
  const bool allFitted = cxMakeTextRows(ADC, shown.data(), length, rect, p, rows, count, AMaxLineCount);
  if (count == 0) return 0;
  if (p.CalcRect) {
    if (AMaxLineCount > 0 && AMaxLineCount < count) count = AMaxLineCount;
    // Shrinks to the widest row. Rows are then cut again and placed in the narrowed rectangle, so
    // that centred and right-aligned origins follow it.
    rect.right = rect.left + cxGetLongestTextRowWidth(rows, count);
    if (!p.SingleLine) cxMakeTextRows(ADC, shown.data(), length, rect, p, rows, count, AMaxLineCount);
    cxPlaceTextRows(ADC, rect, p, rows, count);
    // Uses RowHeight instead of FullRowHeight, so spacing after the last row is not counted.
    rect.bottom = cxGetTextRow(rows, count - 1).TextOriginY + p.RowHeight;
    R = cxUnprepareRect(rect, p, ALeftIndent, ARightIndent);
  } else {
    cxPlaceTextRows(ADC, rect, p, rows, count);
    if (!measuring) {
      // A start outside the text cancels the selection, and an end past it is cut: 5 units from 8
      // in a text of 10 leave 2.
      if (ASelStart < 0 || ASelStart >= length) ASelLength = 0;
      if (ASelLength > 0 && ASelStart + ASelLength > length) ASelLength = length - ASelStart;
      cxTextRowsOutHighlight(ADC, rect, p, rows, count, ASelStart, std::max(ASelLength, 0), ASelBkgColor,
                             ASelTextColor, !allFitted);
    }
  }
  if (p.CalcRowCount) return count;
  // Two top-aligned rows with a height of 16 and a step of 18 give 34.
  return cxGetTextRow(rows, count - 1).TextOriginY + p.RowHeight - rect.top;
}

int cxTextOut(ui::TCanvas* ACanvas, const rtl::String& AText, TRect& R, unsigned AFormat, int ASelStart,
              int ASelLength, ui::TFont* AFont, TColor ASelBkgColor, TColor ASelTextColor, int AMaxLineCount,
              int ALeftIndent, int ARightIndent, TColor ATextColor, double ALineSpacingFactor) {
  return cxTextOut(ACanvas->Handle(), AText, R, AFormat, ASelStart, ASelLength, AFont, ASelBkgColor, ASelTextColor,
                   AMaxLineCount, ALeftIndent, ARightIndent, ATextColor, ALineSpacingFactor);
}

// Draws without a selection: its length is 0 and both colours are the default.
int cxTextOut(ui::TCanvas* ACanvas, const rtl::String& AText, TRect& R, unsigned AFormat, ui::TFont* AFont,
              int AMaxLineCount, int ALeftIndent, int ARightIndent, TColor ATextColor, double ALineSpacingFactor) {
  return cxTextOut(ACanvas, AText, R, AFormat, 0, 0, AFont, ui::clDefault, ui::clDefault, AMaxLineCount, ALeftIndent,
                   ARightIndent, ATextColor, ALineSpacingFactor);
}

// ---- thin routines ---------------------------------------------------------------------------------------

int cxDrawText(gdi::HDC ADC, const rtl::String& AText, TRect& ARect, unsigned AFormat, int ACharCount,
               TColor ATextColor, int ABkMode) {
  gdi::RECT r{ARect.left, ARect.top, ARect.right, ARect.bottom};
  // DrawTextW may change the rectangle, as it does with DT_CALCRECT, so the result is handed back
  // on both returns.
  rtl::ScopeExit copyBack([&] { ARect = TRect{r.left, r.top, r.right, r.bottom}; });
  // A negative count means the whole string, and a larger one is held to its length.
  const int count = ACharCount < 0 ? int(AText.size()) : std::min<int>(ACharCount, int(AText.size()));
  if (AText.empty()) return gdi::DrawTextW(ADC, AText.data(), 0, &r, AFormat);
  gdi::COLORREF oldColor = 0;
  const bool setColor = ATextColor != ui::clDefault;
  if (setColor) oldColor = gdi::SetTextColor(ADC, ui::ColorToRGB(ATextColor));
  const int oldMode = gdi::SetBkMode(ADC, ABkMode);
  const int result = gdi::DrawTextW(ADC, AText.data(), count, &r, AFormat);
  gdi::SetBkMode(ADC, oldMode);
  if (setColor) gdi::SetTextColor(ADC, oldColor);
  return result;
}

// Works on a copy of the rectangle, so a calculated size is not returned to the caller.
int cxDrawText(ui::TCanvas* ACanvas, const rtl::String& AText, const TRect& ARect, unsigned AFormat,
               TColor ATextColor) {
  TRect r = ARect;
  return cxDrawText(ACanvas->Handle(), AText, r, AFormat, -1, ATextColor, gdi::TRANSPARENT);
}

// Passes the rectangle on for the options that clip or fill; the overload without one passes null.
bool cxExtTextOut(gdi::HDC ADC, const rtl::String& AText, const ui::TPoint& APoint, const TRect& ARect,
                  unsigned AOptions, int ACount) {
  const int count = ACount < 0 ? int(AText.size()) : std::min<int>(ACount, int(AText.size()));
  const gdi::RECT r{ARect.left, ARect.top, ARect.right, ARect.bottom};
  return gdi::ExtTextOutW(ADC, APoint.x, APoint.y, AOptions, &r, AText.data(), gdi::UINT(count), nullptr);
}

bool cxExtTextOut(gdi::HDC ADC, const rtl::String& AText, const ui::TPoint& APoint, unsigned AOptions, int ACount) {
  const int count = ACount < 0 ? int(AText.size()) : std::min<int>(ACount, int(AText.size()));
  return gdi::ExtTextOutW(ADC, APoint.x, APoint.y, AOptions, nullptr, AText.data(), gdi::UINT(count), nullptr);
}

bool cxGetTextExtentPoint32(gdi::HDC ADC, const rtl::String& AText, TSize& ASize, int ACharCount) {
  ASize = TSize{0, 0};
  const int count = ACharCount < 0 ? int(AText.size()) : std::min<int>(ACharCount, int(AText.size()));
  gdi::SIZE s{};
  const bool ok = gdi::GetTextExtentPoint32W(ADC, AText.data(), count, &s);
  // On failure the size stays zero instead of holding whatever the call left.
  if (ok) ASize = TSize{s.cx, s.cy};
  return ok;
}

// The height of the selected font without external leading.
int cxTextHeight(gdi::HDC ADC) {
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(ADC, &tm);
  return tm.tmHeight;
}

TSize cxTextSize(gdi::HDC ADC, const rtl::String& AText) {
  const TRect r = cxGetTextRect(ADC, AText, 1);
  return TSize{r.right - r.left, r.bottom - r.top};
}

// Finds the narrowest rectangle in which the text wraps into at most ARowCount rows, by bisection
// on the width. The longest word and the unwrapped line are the bounds. One row needs no search
// and returns the single-line size.
TRect cxGetTextRect(gdi::HDC ADC, const rtl::String& AText, int ARowCount, bool AReturnMaxRectHeight) {
  const auto calc = [&](gdi::RECT r, unsigned flags) {
    gdi::DrawTextW(ADC, AText.data(), int(AText.size()), &r, flags | gdi::DT_CALCRECT | gdi::DT_NOPREFIX);
    return r;
  };
  gdi::RECT single = calc(gdi::RECT{0, 0, 0, 0}, gdi::DT_SINGLELINE);
  if (ARowCount == 1) return TRect{single.left, single.top, single.right, single.bottom};
  // With no row count the limit is so high that the search normally ends at the width of the
  // longest word.
  const int maxHeight = ARowCount > 0 ? ARowCount * cxTextHeight(ADC) : 32000;
  const unsigned wrap = gdi::DT_WORDBREAK | gdi::DT_NOFULLWIDTHCHARBREAK;
  // The narrowest width lies between the longest unbreakable word and the
  // whole line.
  int lo = 0;
  // Separators in a row give an empty word, which measures 0 and does not affect the maximum.
  for (std::size_t i = 0; i < AText.size();) {
    std::size_t j = i;
    while (j < AText.size() && !isSpaceOrTab(AText[j]) && !isLineBreak(AText[j])) ++j;
    lo = std::max(lo, textWidth(ADC, AText.data() + i, int(j - i)));
    i = j + 1;
  }
  // Keeps the bounds in order should the single-line measure come out narrower than the longest
  // word.
  int hi = std::max(single.right, lo);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const gdi::RECT r = calc(gdi::RECT{0, 0, mid, 0}, wrap);
    // Relies on the height not growing as the width grows. From 40 to 100, a fit at 70 brings hi
    // to 70, and a miss at 55 brings lo to 56.
    if (r.bottom - r.top <= maxHeight)
      hi = mid;
    else
      lo = mid + 1;
  }
  gdi::RECT result = calc(gdi::RECT{0, 0, hi, 0}, wrap);
  // Text with more line breaks than allowed rows is too tall at any width; the single-line
  // rectangle is returned instead.
  if (result.bottom - result.top > maxHeight) result = single;
  // Reports the height of all the allowed rows, even when the text fills fewer.
  if (AReturnMaxRectHeight) result.bottom = result.top + maxHeight;
  return TRect{result.left, result.top, result.right, result.bottom};
}

}  // namespace core
