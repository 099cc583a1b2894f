// Check states as values, the check glyph and the caption items.
#include "lib/editors_ext/cxCheckBox.h"

#include <algorithm>

#include "lib/core/cxGeometry.h"
#include <cstdint>

#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxContainer.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/win/paint.h"
#include "platform/win/system_bitmaps.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;
using lookandfeel::TcxContainerBorderStyle;
using lookandfeel::TcxCustomLookAndFeelPainter;

namespace {

// ---- value formats -------------------------------------------------------------------------

// A decimal number at APos: at least one digit, at most 2147483647.
bool checkStatesReadNumber(const String& S, std::size_t& APos, int& AValue) {
  // The start is kept to tell "no digits" from the number 0. AValue is written only on success,
  // but APos may have moved on a failure.
  const std::size_t start = APos;
  int value = 0;
  while (APos < S.size() && S[APos] >= u'0' && S[APos] <= u'9') {
    const int digit = S[APos] - u'0';
    // Tested before multiplying, so the int can't overflow: 214748364 followed by 7 gives
    // 2147483647, while a following 8 is refused.
    if (value > 214748364 || (value == 214748364 && digit > 7)) return false;
    value = value * 10 + digit;
    ++APos;
  }
  if (APos == start) return false;
  AValue = value;
  return true;
}

String checkStatesNumberText(int AValue) { return rtl::IntToStr(AValue); }

// One entry of the caption format; checked is true for those that stood after the semicolon.
struct CheckStatesCaptionEntry {
  String caption;
  bool checked;
};

// Reads "3:One;5:Three", where each caption follows its length and entries before the semicolon
// are grayed, those after it checked. The lengths let a caption hold colons and semicolons itself.
// Null succeeds and leaves the states as the caller set them.
bool checkStatesDecodeCaptions(const Variant& AValue, IcxCheckItems* AItems, TcxCheckStates& AStates) {
  if (rtl::VarIsNull(AValue)) return true;
  if (!rtl::VarIsStr(AValue)) return false;
  const String S = rtl::VarToStr(AValue);
  std::vector<CheckStatesCaptionEntry> entries;
  bool checked = false;
  std::size_t pos = 0;
  while (pos < S.size()) {
    // Only the first semicolon between entries is a separator. A second one goes on to the number
    // reader, which fails on it. A semicolon at the end of the text is accepted.
    if (S[pos] == u';' && !checked) {
      checked = true;
      ++pos;
      if (pos >= S.size()) break;
    }
    int length = 0;
    if (!checkStatesReadNumber(S, pos, length)) return false;
    if (pos >= S.size() || S[pos] != u':') return false;
    ++pos;
    // Compared with the rest of the text rather than by adding to pos, so a huge length can't run
    // past the end.
    if (std::size_t(length) > S.size() - pos) return false;
    entries.push_back({S.substr(pos, std::size_t(length)), checked});
    pos += std::size_t(length);
  }
  // The sort is stable, so entries with equal captions keep their text order, grayed before
  // checked, and go in that order to the items sharing the caption.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return rtl::AnsiCompareText(a.caption, b.caption) < 0;
  });
  const int count = int(AStates.size());
  for (int i = 0; i < count && !entries.empty(); ++i) {
    const String caption = AItems->GetCaption(i);
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (rtl::AnsiCompareText(it->caption, caption) == 0) {
        AStates[i] = it->checked ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsGrayed;
        // Each entry serves one item only. The break must follow at once, because erasing makes
        // the iterator invalid.
        entries.erase(it);
        break;
      }
  }
  // An entry left over names a caption that no remaining item has, so the whole value is refused.
  return entries.empty();
}

// Reads "0,2;1" as items 0 and 2 grayed and item 1 checked. Null succeeds without changing a
// state.
bool checkStatesDecodeIndices(const Variant& AValue, TcxCheckStates& AStates) {
  if (rtl::VarIsNull(AValue)) return true;
  if (!rtl::VarIsStr(AValue)) return false;
  const String S = rtl::VarToStr(AValue);
  bool checked = false;
  std::size_t pos = 0;
  while (pos < S.size()) {
    if (S[pos] == u';') {
      // Stricter than the caption format: a second semicolon fails, and so does one with nothing
      // after it.
      if (checked) return false;
      checked = true;
      if (++pos >= S.size()) return false;
    }
    int index = 0;
    // The reader takes no sign, so only the upper bound needs a test. An index with no item fails
    // the whole value.
    if (!checkStatesReadNumber(S, pos, index) || index >= int(AStates.size())) return false;
    // If an index occurs twice, the later entry wins.
    AStates[index] = checked ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsGrayed;
    // The comma is skipped when present but not demanded, so a trailing one is accepted.
    if (pos < S.size() && S[pos] == u',') ++pos;
  }
  return true;
}

// Bit i stands for item i: the value 5 checks items 0 and 2. Null counts as 0, text must parse as
// a 64-bit integer, and numbers and dates are converted. This format can't yield a grayed state.
bool checkStatesDecodeInteger(const Variant& AValue, TcxCheckStates& AStates) {
  std::uint64_t bits = 0;
  if (rtl::VarIsNull(AValue)) {
    bits = 0;
  } else if (rtl::VarIsStr(AValue)) {
    rtl::Int64 value = 0;
    if (!rtl::TryStrToInt64(rtl::VarToStr(AValue), value)) return false;
    bits = std::uint64_t(value);
  } else if (rtl::VarIsNumeric(AValue) || data::VarIsDate(AValue)) {
    try {
      bits = std::uint64_t(rtl::VarAsType(AValue, rtl::varInt64).AsInt64());
    } catch (const rtl::Exception&) {
      // A number that won't convert is a bad value to the caller, not an error to raise.
      return false;
    }
  } else {
    return false;
  }
  // The bound of 64 keeps the shift within the width of the integer; items from 64 on keep the
  // state they came with.
  for (std::size_t i = 0; i < AStates.size() && i < 64; ++i)
    AStates[i] = (bits >> i) & 1 ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsUnchecked;
  return true;
}

// One digit for each item in order, cast straight to the state, so "021" is unchecked, grayed,
// checked. A short text leaves the remaining items as they were, and characters beyond the last
// item are not looked at.
bool checkStatesDecodeStatesString(const Variant& AValue, TcxCheckStates& AStates) {
  if (!rtl::VarIsNull(AValue) && !rtl::VarIsStr(AValue)) return false;
  const String S = rtl::VarToStr(AValue);
  const std::size_t count = std::min(S.size(), AStates.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (S[i] < u'0' || S[i] > u'2') return false;
    AStates[i] = TcxCheckBoxState(S[i] - u'0');
  }
  return true;
}

// ---- the classic mark ----------------------------------------------------------------------

// The classic check mark alone, black on white, the size of the standard
// painter's check button.
gdi::HBITMAP& checkMaskBitmap() {
  // One mask is shared by the drawing code here. Null means that it has yet to be built.
  static gdi::HBITMAP mask = nullptr;
  return mask;
}
TSize& checkMaskSize() {
  static TSize size{};
  return size;
}

// Compares the first cell of the system's check-box bitmap with the cell to its right. Pixels that
// differ make up the mark and become black, the rest white. With cells 13 wide, pixel (3, 5) is
// compared with (16, 5).
void PrepareCheckMask() {
  // The pixel loop is slow, so it runs once and later calls return here.
  if (checkMaskBitmap()) return;
  const TSize size = editors::GetPainterClass(false, lookandfeel::TcxLookAndFeelKind::lfStandard)->CheckButtonSize();
  gdi::HBITMAP boxes = win::LoadBitmapW(nullptr, reinterpret_cast<win::LPCWSTR>(std::uintptr_t(win::OBM_CHECKBOXES)));
  gdi::HDC screen = win::GetDC(nullptr);
  gdi::HDC source = gdi::CreateCompatibleDC(screen);
  gdi::HGDIOBJ oldSource = gdi::SelectObject(source, boxes);
  gdi::HDC target = gdi::CreateCompatibleDC(screen);
  // One bit per pixel, which lets DrawCheck choose the two colours when it copies the mask.
  gdi::HBITMAP mask = gdi::CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  gdi::HGDIOBJ oldTarget = gdi::SelectObject(target, mask);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const bool same = gdi::GetPixel(source, x + size.cx, y) == gdi::GetPixel(source, x, y);
      gdi::SetPixel(target, x, y, same ? gdi::RGB(255, 255, 255) : gdi::RGB(0, 0, 0));
    }
  // The mask is taken out of its device context before that is deleted, as it has to outlive it.
  gdi::SelectObject(target, oldTarget);
  gdi::DeleteDC(target);
  gdi::SelectObject(source, oldSource);
  gdi::DeleteDC(source);
  win::ReleaseDC(nullptr, screen);
  // Deleted only now: GDI won't delete a bitmap that is still selected into a device context.
  gdi::DeleteObject(boxes);
  // The mask now belongs to the static and stays until cxCheckBoxMaskFree.
  checkMaskBitmap() = mask;
  checkMaskSize() = size;
}

// Paints the brush where the mask is black and keeps the rest.
constexpr gdi::DWORD ROP_PSDPxax = 0xB8074A;

// Lays the mark over what is already painted, in the colour given. The clip region, text colour,
// background colour and selected bitmap are put back; the canvas brush keeps the new colour.
void DrawCheck(core::TcxCanvas* ACanvas, const TRect& AContentRect, TColor AColor) {
  PrepareCheckMask();
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(AContentRect);
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
  // The mask covers a whole check box, border included, while the content starts 2 pixels inside
  // it. Stepping back by 2 lines the mark up, and the clip keeps it within the content.
  const TRect r{AContentRect.left - 2, AContentRect.top - 2, AContentRect.right + 2, AContentRect.bottom + 2};
  gdi::HDC dc = ACanvas->Handle();
  gdi::HDC maskDC = gdi::CreateCompatibleDC(dc);
  gdi::HGDIOBJ old = gdi::SelectObject(maskDC, checkMaskBitmap());
  // Copying a one-bit bitmap to a colour surface turns its 0 bits into the text colour and its 1
  // bits into the background colour. The raster operation needs true black and white, so both are
  // set for the copy.
  const gdi::COLORREF oldText = gdi::SetTextColor(dc, gdi::RGB(0, 0, 0));
  const gdi::COLORREF oldBack = gdi::SetBkColor(dc, gdi::RGB(255, 255, 255));
  gdi::BitBlt(dc, r.left, r.top, checkMaskSize().cx, checkMaskSize().cy, maskDC, 0, 0, ROP_PSDPxax);
  gdi::SetTextColor(dc, oldText);
  gdi::SetBkColor(dc, oldBack);
  gdi::SelectObject(maskDC, old);
  gdi::DeleteDC(maskDC);
  ACanvas->RestoreClipRegion();
}

// The test for a positive count also protects the callers, which divide the strip's width by it.
bool checkGlyphValid(ui::TBitmap* AGlyph, int AGlyphCount) {
  return AGlyph && AGlyphCount > 0 && !AGlyph->Empty();
}

TColor checkUltraFlatBorderColor(TcxEditBorderStyle ABorderStyle, TcxEditCheckState ACheckState, bool AIsDesigning,
                                 bool AFocused) {
  // Office 11 at rest gets the text colour. Hot, pressed, focused, or enabled at design time gets
  // the highlight. What is left, disabled in either style or ultra-flat at rest, gets the shadow
  // colour.
  const bool office11 = ABorderStyle == TcxEditBorderStyle::ebsOffice11;
  if (office11 && ACheckState == TcxEditCheckState::ecsNormal && !AIsDesigning && !AFocused) return ui::clBtnText;
  if (ACheckState == TcxEditCheckState::ecsHot || ACheckState == TcxEditCheckState::ecsPressed ||
      (AIsDesigning && ACheckState != TcxEditCheckState::ecsDisabled) ||
      (ACheckState == TcxEditCheckState::ecsNormal && AFocused))
    return editors::GetEditBorderHighlightColor(office11);
  return ui::clBtnShadow;
}

TColor checkContentColor(TcxEditBorderStyle ABorderStyle, TcxCheckBoxState AState, TcxEditCheckState ACheckState,
                         TcxCheckBoxNullValueShowingStyle AGrayedShowingStyle) {
  // A grayed box in the inactive style is filled with the button face colour. In the two flat
  // styles the hot and pressed highlight takes precedence over that.
  const bool inactiveGrayed = AState == TcxCheckBoxState::cbsGrayed &&
                              AGrayedShowingStyle == TcxCheckBoxNullValueShowingStyle::nssInactive;
  if (ABorderStyle == TcxEditBorderStyle::ebsUltraFlat || ABorderStyle == TcxEditBorderStyle::ebsOffice11) {
    switch (ACheckState) {
      case TcxEditCheckState::ecsNormal:
        return inactiveGrayed ? ui::clBtnFace : ui::clWindow;
      case TcxEditCheckState::ecsHot:
      case TcxEditCheckState::ecsPressed:
        return editors::GetEditButtonHighlightColor(ACheckState == TcxEditCheckState::ecsPressed,
                                                    ABorderStyle == TcxEditBorderStyle::ebsOffice11);
      default:
        return ui::clBtnFace;
    }
  }
  if (inactiveGrayed) return ui::clBtnFace;
  // Indexed by the check state, so it must follow that order: normal, hot, pressed, disabled.
  constexpr TColor AColors[] = {ui::clWindow, ui::clWindow, ui::clBtnFace, ui::clBtnFace};
  return AColors[int(ACheckState)];
}

// The theme's check-box state: unchecked 1..4, checked 5..8, mixed 9..12.
int checkNativeState(TcxCheckBoxState AState, TcxEditCheckState ACheckState) {
  // Four visual states for each check state, counted from 1: checked (1) and pressed (2) give 1 *
  // 4 + 2 + 1 = 7.
  return int(AState) * 4 + int(ACheckState) + 1;
}

}  // namespace

// ---- value formats -------------------------------------------------------------------------

Variant CalculateCheckStatesValue(const TcxCheckStates& ACheckStates, IcxCheckItems* AItems,
                                  TcxCheckStatesValueFormatEx AValueFormat) {
  // The reverse of CalculateCheckStates. A change to what is written here needs the matching
  // change in the decoder for that format.
  switch (AValueFormat) {
    case TcxCheckStatesValueFormat::cvfCaptions:
    case TcxCheckStatesValueFormat::cvfIndices: {
      const bool captions = AValueFormat == TcxCheckStatesValueFormat::cvfCaptions;
      // Collected apart because the text lists the grayed items first, whatever the order of the
      // items.
      String grayed, checked;
      for (std::size_t i = 0; i < ACheckStates.size(); ++i) {
        if (ACheckStates[i] == TcxCheckBoxState::cbsUnchecked) continue;
        String& part = ACheckStates[i] == TcxCheckBoxState::cbsChecked ? checked : grayed;
        if (captions) {
          const String caption = AItems->GetCaption(int(i));
          // The length counts UTF-16 units, as the decoder does when it cuts the caption out.
          // Entries need no separator: "3:One3:Two".
          part += checkStatesNumberText(int(caption.size())) + u":" + caption;
        } else {
          if (!part.empty()) part += u",";
          part += checkStatesNumberText(int(i));
        }
      }
      // The semicolon is written only when something is checked. Item 0 grayed and item 2 checked
      // give "0;2", item 2 checked alone gives ";2", and item 0 grayed alone gives "0".
      return Variant(checked.empty() ? grayed : grayed + u";" + checked);
    }
    case TcxCheckStatesValueFormat::cvfInteger: {
      std::uint64_t bits = 0;
      // A grayed item is stored like an unchecked one, and items from 64 on are not stored. Item
      // 63 takes the sign bit, so the value can be negative; decoding casts it back to the same
      // bits.
      for (std::size_t i = 0; i < ACheckStates.size() && i < 64; ++i)
        if (ACheckStates[i] == TcxCheckBoxState::cbsChecked) bits |= std::uint64_t(1) << i;
      return Variant(static_cast<long long>(bits));
    }
    case TcxCheckStatesValueFormat::cvfStatesString: {
      String s;
      s.reserve(ACheckStates.size());
      // Relies on the numeric values of the states, 0 to 2, which the decoder casts back.
      for (TcxCheckBoxState state : ACheckStates) s += char16_t(u'0' + int(state));
      return Variant(s);
    }
    default:
      return rtl::Null();
  }
}

bool CalculateCheckStates(const Variant& AValue, IcxCheckItems* AItems, TcxCheckStatesValueFormatEx AValueFormat,
                          TcxCheckStates& ACheckStates) {
  // Sized by the items and not by the value, with a negative count taken as 0. The decoders count
  // on starting from all unchecked, since several of them set only the items that the value names.
  ACheckStates.assign(std::size_t(std::max(AItems->GetCount(), 0)), TcxCheckBoxState::cbsUnchecked);
  bool ok = false;
  switch (AValueFormat) {
    case TcxCheckStatesValueFormat::cvfCaptions:
      ok = checkStatesDecodeCaptions(AValue, AItems, ACheckStates);
      break;
    case TcxCheckStatesValueFormat::cvfIndices:
      ok = checkStatesDecodeIndices(AValue, ACheckStates);
      break;
    case TcxCheckStatesValueFormat::cvfInteger:
      ok = checkStatesDecodeInteger(AValue, ACheckStates);
      break;
    case TcxCheckStatesValueFormat::cvfStatesString:
      ok = checkStatesDecodeStatesString(AValue, ACheckStates);
      break;
    default:
      break;
  }
  // A decoder can fail halfway with some states already set. Clearing them means that a failure
  // leaves no partial result.
  if (!ok) std::fill(ACheckStates.begin(), ACheckStates.end(), TcxCheckBoxState::cbsUnchecked);
  return ok;
}

// ---- the check glyph ---------------------------------------------------------------------

TcxButtonState CheckStateToButtonState(TcxEditCheckState ACheckState) {
  // The table follows the order of the edit check states, so a state added or moved there has to
  // be matched here.
  constexpr TcxButtonState map[] = {TcxButtonState::cxbsNormal, TcxButtonState::cxbsHot, TcxButtonState::cxbsPressed,
                                    TcxButtonState::cxbsDisabled};
  return map[int(ACheckState)];
}

int GetEditCheckGlyphIndex(TcxCheckBoxState AState, TcxEditCheckState ACheckState, bool ASupportGrayed,
                           int AGlyphCount) {
  // A strip holds a row of normal images, one per check state, then perhaps a row of pressed ones.
  // A row has three images, or two if grayed isn't supported and the count is even but no multiple
  // of 3. Six images are thus always two rows of three.
  int perRow = 3;
  if (!ASupportGrayed && AGlyphCount % 3 != 0 && AGlyphCount % 2 == 0) perRow = 2;
  int index = int(AState);
  // Only the pressed state has images of its own; hot and disabled use the normal row.
  if (ACheckState == TcxEditCheckState::ecsPressed) index += perRow;
  // With 6 images, checked and pressed gives 1 + 3 = 4. A strip of 3 has no pressed row, so 4
  // falls back to 4 % 3 = 1, the normal checked image.
  if (AGlyphCount > index || index < perRow) return index;
  return index % perRow;
}

TSize GetEditCheckSize(core::TcxCanvas* ACanvas, bool ANativeStyle, ui::TBitmap* AGlyph, int AGlyphCount,
                       TcxCustomLookAndFeelPainter* APainter) {
  // A usable glyph outranks the painter, and one cell of its strip is the size. Without either,
  // the size comes from the native or the standard painter class.
  if (checkGlyphValid(AGlyph, AGlyphCount)) return TSize{AGlyph->Width() / AGlyphCount, AGlyph->Height()};
  if (!APainter) {
    const bool native = lookandfeel::AreVisualStylesMustBeUsed(ANativeStyle, core::TdxThemedObjectType::totButton);
    APainter = editors::GetPainterClass(native, lookandfeel::TcxLookAndFeelKind::lfStandard);
  }
  return APainter->CheckButtonSize();
}

int GetEditCheckBorderOffset(TcxContainerBorderStyle ACheckBorderStyle, bool ANativeStyle, bool AHasGlyph,
                             TcxCustomLookAndFeelPainter* APainter) {
  // The space that pads a thin classic border to 2 pixels: a border of 1 needs 1 more. Glyphs,
  // painters and native themes fill the whole rectangle and need none.
  if (ANativeStyle || AHasGlyph || APainter) return 0;
  return 2 - lookandfeel::GetContainerBorderWidth(ACheckBorderStyle);
}

int GetEditCheckBorderOffset(TcxEditBorderStyle ACheckBorderStyle, bool ANativeStyle, bool AHasGlyph,
                             TcxCustomLookAndFeelPainter* APainter) {
  // Converted by number, so both enumerations must give the same border the same value.
  return GetEditCheckBorderOffset(TcxContainerBorderStyle(int(ACheckBorderStyle)), ANativeStyle, AHasGlyph, APainter);
}

int GetEditCheckBorderOffset(lookandfeel::TcxLookAndFeelKind ALookAndFeelKind, bool ANativeStyle, bool AHasGlyph,
                             TcxCustomLookAndFeelPainter* APainter) {
  // Kinds not named in the switch get the 3D border.
  TcxContainerBorderStyle style = TcxContainerBorderStyle::cbs3D;
  switch (ALookAndFeelKind) {
    case lookandfeel::TcxLookAndFeelKind::lfFlat:
      style = TcxContainerBorderStyle::cbsFlat;
      break;
    case lookandfeel::TcxLookAndFeelKind::lfUltraFlat:
      style = TcxContainerBorderStyle::cbsUltraFlat;
      break;
    case lookandfeel::TcxLookAndFeelKind::lfOffice11:
      style = TcxContainerBorderStyle::cbsOffice11;
      break;
    default:
      break;
  }
  return GetEditCheckBorderOffset(style, ANativeStyle, AHasGlyph, APainter);
}

// Tries four ways in turn, and the first that applies draws the whole mark: the caller's glyph,
// the painter, the native theme, and last the classic border with its content.
void DrawEditCheck(core::TcxCanvas* ACanvas, const TRect& ACheckRect, TcxCheckBoxState AState,
                   TcxEditCheckState ACheckState, ui::TBitmap* AGlyph, int AGlyphCount,
                   TcxEditBorderStyle ABorderStyle, bool ANativeStyle, TColor ABorderColor, TColor ABackgroundColor,
                   bool ADrawBackground, bool AIsDesigning, bool AFocused, bool ASupportGrayed,
                   TcxCustomLookAndFeelPainter* APainter, TcxCheckBoxNullValueShowingStyle AGrayedShowingStyle) {
  if (!ADrawBackground) ABackgroundColor = ui::clNone;
  // Done before the branches, so that a grayed box shown as unchecked looks so in each of them.
  if (AState == TcxCheckBoxState::cbsGrayed && AGrayedShowingStyle == TcxCheckBoxNullValueShowingStyle::nssUnchecked)
    AState = TcxCheckBoxState::cbsUnchecked;

  if (checkGlyphValid(AGlyph, AGlyphCount)) {
    const int index = GetEditCheckGlyphIndex(AState, ACheckState, ASupportGrayed, AGlyphCount);
    const int cellWidth = AGlyph->Width() / AGlyphCount;
    // The chosen cell is copied to a bitmap of the target's size, because DrawGlyph gets a whole
    // image and not a part of a strip.
    ui::TBitmap image;
    image.SetPixelFormat(ui::pf32bit);
    image.SetSize(core::cxRectWidth(ACheckRect), core::cxRectHeight(ACheckRect));
    // Centres the cut vertically: a strip 16 high in a rectangle of 13 is read from row 1.
    // Sideways the cut starts at the cell's left edge.
    const int top = (AGlyph->Height() - core::cxRectHeight(ACheckRect)) / 2;
    image.Canvas()->CopyRect(TRect{0, 0, core::cxRectWidth(ACheckRect), core::cxRectHeight(ACheckRect)}, AGlyph->Canvas(),
                             TRect{index * cellWidth, top, index * cellWidth + core::cxRectWidth(ACheckRect),
                                   top + core::cxRectHeight(ACheckRect)});
    // The strip's transparent colour (its bottom-left pixel) for every image.
    image.SetTransparentColor(AGlyph->TransparentColor());
    editors::DrawGlyph(ACanvas, ACheckRect.left, ACheckRect.top, &image, ACheckState != TcxEditCheckState::ecsDisabled,
                       ABackgroundColor);
    return;
  }

  if (APainter) {
    if (ADrawBackground) ACanvas->FillRect(ACheckRect, ABackgroundColor);
    APainter->DrawCheckButton(ACanvas, ACheckRect, CheckStateToButtonState(ACheckState), AState);
    return;
  }

  TRect r = ACheckRect;
  if (ANativeStyle) {
    // If no theme can be opened, drawing goes on with the classic look below.
    const core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totButton);
    if (theme) {
      const win::RECT rect{r.left, r.top, r.right, r.bottom};
      core::DrawThemeBackground(theme, ACanvas->Handle(), 3, checkNativeState(AState, ACheckState), &rect, nullptr);
      return;
    }
  }

  // Native is passed as false although ANativeStyle may be set, since getting here means that the
  // classic border is drawn.
  const int offset = GetEditCheckBorderOffset(ABorderStyle, false, false, nullptr);
  // Paints the ring between the rectangle's edge and a thin border, which would otherwise keep old
  // pixels.
  if (ADrawBackground && offset > 0) {
    ACanvas->FrameRect(r, ABackgroundColor, offset);
  }
  if (offset > 0) r = TRect{r.left + offset, r.top + offset, r.right - offset, r.bottom - offset};
  switch (ABorderStyle) {
    case TcxEditBorderStyle::ebsSingle:
      ACanvas->FrameRect(r, ABorderColor);
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      break;
    case TcxEditBorderStyle::ebsThick:
      ACanvas->FrameRect(r, ABorderColor, 2);
      r = TRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      break;
    // The flat and 3D borders are each drawn as two rings of one pixel, so they reach the content
    // without any padding.
    case TcxEditBorderStyle::ebsFlat:
      ACanvas->DrawEdge(r, true, true);
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      ACanvas->FrameRect(r, ui::clBtnFace);
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      break;
    case TcxEditBorderStyle::ebs3D:
      ACanvas->DrawEdge(r, true, true);
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      ACanvas->DrawComplexFrame(r, ui::cl3DDkShadow, ui::cl3DLight);
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      break;
    case TcxEditBorderStyle::ebsUltraFlat:
    case TcxEditBorderStyle::ebsOffice11:
      ACanvas->FrameRect(r, checkUltraFlatBorderColor(ABorderStyle, ACheckState, AIsDesigning, AFocused));
      r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      break;
    default:
      break;
  }

  // The content lies 2 pixels inside the mark's rectangle.
  const TRect content{ACheckRect.left + 2, ACheckRect.top + 2, ACheckRect.right - 2, ACheckRect.bottom - 2};
  // A grayed box carries the mark only in the grayed-and-checked style.
  const bool markShown = AState == TcxCheckBoxState::cbsChecked ||
                         (AState == TcxCheckBoxState::cbsGrayed &&
                          AGrayedShowingStyle == TcxCheckBoxNullValueShowingStyle::nssGrayedChecked);
  const TColor contentColor = checkContentColor(ABorderStyle, AState, ACheckState, AGrayedShowingStyle);
  if (ABorderStyle == TcxEditBorderStyle::ebsUltraFlat || ABorderStyle == TcxEditBorderStyle::ebsOffice11) {
    // The two flat styles fill the content and lay the mark on it themselves, which gives them the
    // highlight colours and a shadow-coloured mark for disabled or grayed.
    ACanvas->FillRect(content, contentColor);
    if (markShown)
      DrawCheck(ACanvas, content,
                ACheckState == TcxEditCheckState::ecsDisabled || AState == TcxCheckBoxState::cbsGrayed
                    ? ui::clBtnShadow
                    : ui::clBtnText);
    return;
  }

  gdi::UINT flags = 0;
  if (ACheckState == TcxEditCheckState::ecsDisabled) {
    // A disabled box uses the three-state look in each case, with the mark's presence deciding
    // between checked and inactive.
    flags = gdi::DFCS_PUSHED | gdi::DFCS_BUTTON3STATE;
    if (!markShown) flags |= gdi::DFCS_INACTIVE;
    else flags |= gdi::DFCS_CHECKED;
  } else {
    if (AState == TcxCheckBoxState::cbsChecked) flags = gdi::DFCS_CHECKED;
    if (AState == TcxCheckBoxState::cbsGrayed) {
      // Indexed by the showing style. Its first entry isn't reached from here, as a grayed box in
      // the unchecked style was turned into an unchecked one at the start.
      constexpr gdi::UINT AGrayedShowingStyleMap[] = {0, gdi::DFCS_INACTIVE, gdi::DFCS_CHECKED};
      flags = gdi::DFCS_BUTTON3STATE | AGrayedShowingStyleMap[int(AGrayedShowingStyle)];
    }
    if (ACheckState == TcxEditCheckState::ecsPressed) flags |= gdi::DFCS_PUSHED;
  }
  if (ABorderStyle != TcxEditBorderStyle::ebs3D) flags |= gdi::DFCS_FLAT;
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(content);
  // DrawFrameControl paints a border of its own. The frame is made 2 pixels larger on each side
  // and clipped to the content, so that border is cut off and the one drawn above stays.
  gdi::RECT frame{content.left - 2, content.top - 2, content.right + 2, content.bottom + 2};
  gdi::DrawFrameControl(ACanvas->Handle(), &frame, gdi::DFC_BUTTON, gdi::DFCS_BUTTONCHECK | flags);
  ACanvas->RestoreClipRegion();
}

// Draws from a view info: the painter counts only when skins are in use, a transparent box gets no
// background, and the glyph strip is read as one that supports grayed.
void DrawEditCheck(core::TcxCanvas* ACanvas, const TRect& ACheckRect, TcxEditCheckState ACheckState,
                   TcxCustomCheckBoxViewInfo* AViewInfo) {
  DrawEditCheck(ACanvas, ACheckRect, AViewInfo->State, ACheckState, AViewInfo->CheckBoxGlyph,
                AViewInfo->CheckBoxGlyphCount, AViewInfo->CheckBorderStyle, AViewInfo->NativeStyle,
                AViewInfo->BorderColor, AViewInfo->BackgroundColor(), !AViewInfo->Transparent,
                AViewInfo->IsDesigning, AViewInfo->Focused, true, AViewInfo->UseSkins ? AViewInfo->Painter : nullptr,
                AViewInfo->NullValueShowingStyle);
}

// Setting the handle to null makes a second call harmless and lets the next DrawCheck build the
// mask again.
void cxCheckBoxMaskFree() {
  if (checkMaskBitmap()) gdi::DeleteObject(checkMaskBitmap());
  checkMaskBitmap() = nullptr;
}

// ---- caption items ------------------------------------------------------------------------

void TcxCaptionItem::Published(rtl::PropTable<TcxCaptionItem>& p) {
  p.Str("Caption", &TcxCaptionItem::Caption, &TcxCaptionItem::SetCaption);
  // The tag is stored only when IsTagStored says so.
  p.Int("Tag", &TcxCaptionItem::Tag, &TcxCaptionItem::SetTag).Stored(&TcxCaptionItem::IsTagStored);
}

// The caption goes through its setter, so a sorted collection is put in order again. A source of
// another type is left to the base class.
void TcxCaptionItem::Assign(rtl::TPersistent* Source) {
  if (auto* item = dynamic_cast<TcxCaptionItem*>(Source)) {
    SetCaption(item->Caption());
    FTag = item->Tag();
    return;
  }
  rtl::TCollectionItem::Assign(Source);
}

// An equal caption causes no notice and no sorting. In a sorted collection a new caption may move
// the item, so the collection is sorted; otherwise only the change is reported.
void TcxCaptionItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  auto* items = dynamic_cast<core::TcxOwnedInterfacedCollection*>(Collection());
  if (items && items->Sorted())
    items->Sort();
  else
    Changed(false);
}

// Ignores case, like the matching of captions when check states are decoded. Both items must be
// TcxCaptionItem, as the casts don't test it.
int TcxCaptionItems::DoCompareItems(rtl::TCollectionItem* AItem1, rtl::TCollectionItem* AItem2) {
  return rtl::AnsiCompareText(static_cast<TcxCaptionItem*>(AItem1)->Caption(),
                              static_cast<TcxCaptionItem*>(AItem2)->Caption());
}

}  // namespace editors_ext
