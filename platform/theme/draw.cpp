// The drawing of every part: flat faces, 1-pixel borders with softened
// corners, one accent colour for what is on, checked or focused. Straight
// shapes go through the pixel-exact GDI layer; round ones (radio buttons,
// the navigation button) through GDI+ with anti-aliasing.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"
#include "platform/theme/parts.h"

namespace theme::detail {

namespace {

using gdi::POINT;

// Drops the found flag, since the callers here ask only for the fill, border and glyph colours,
// which colorOf knows for every part.
COLORREF prop(const PartDef& part, const Look& look, int id) {
  bool found = false;
  return colorOf(part, look, id, &found);
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// Right and bottom are exclusive. An empty or inverted rectangle returns before a brush is made,
// so callers may pass the result of inflated() with a negative distance without checking it.
void fill(HDC dc, const RECT& r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  gdi::HBRUSH b = gdi::CreateSolidBrush(c);
  gdi::FillRect(dc, &r, b);
  gdi::DeleteObject(b);
}

void fill(HDC dc, int l, int t, int r, int b, COLORREF c) { fill(dc, RECT{l, t, r, b}, c); }

void frame(HDC dc, const RECT& r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  gdi::HBRUSH b = gdi::CreateSolidBrush(c);
  gdi::FrameRect(dc, &r, b);
  gdi::DeleteObject(b);
}

// The four sides of a soft frame over r, at least 3 pixels each way.
void softFrameSides(const RECT& r, RECT (&sides)[4]) {
  // For (0,0)-(10,10) the top side is (1,0)-(9,1) and the left one (0,1)-(1,9). No side touches a
  // corner pixel and no two overlap, so each can be clipped and filled on its own.
  sides[0] = RECT{r.left + 1, r.top, r.right - 1, r.top + 1};
  sides[1] = RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom};
  sides[2] = RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1};
  sides[3] = RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1};
}

// A border whose four corner pixels are left out: reads as a slightly
// rounded box at every size.
void softFrame(HDC dc, const RECT& r, COLORREF c) {
  // At a width of 2 the top side would run from left + 1 to right - 1, which is nothing, so tiny
  // boxes get a plain closed frame instead.
  if (width(r) < 3 || height(r) < 3) {
    frame(dc, r, c);
    return;
  }
  // One brush for the four sides (none of them is empty here).
  gdi::HBRUSH b = gdi::CreateSolidBrush(c);
  RECT sides[4];
  softFrameSides(r, sides);
  for (const RECT& side : sides) gdi::FillRect(dc, &side, b);
  gdi::DeleteObject(b);
}

RECT inflated(const RECT& r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// The face stops one pixel short of the edge and the border skips the corners, so the four corner
// pixels keep whatever was on the target before.
void box(HDC dc, const RECT& r, COLORREF face, COLORREF border) {
  fill(dc, inflated(r, -1), face);
  softFrame(dc, r, border);
}

// Polygon strokes the outline with the pen and fills the inside with the brush; giving both one
// colour makes a solid shape. The old objects are selected back before the deletes, because GDI
// objects must not be deleted while a DC holds them.
void polygon(HDC dc, std::initializer_list<POINT> pts, COLORREF c) {
  const std::vector<POINT> v(pts);
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, c);
  gdi::HBRUSH brush = gdi::CreateSolidBrush(c);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::Polygon(dc, v.data(), int(v.size()));
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(pen);
  gdi::DeleteObject(brush);
}

// LineTo leaves out the end pixel, so a stroke covers its start but not (x1, y1). Strokes that
// continue from that point, as in chevron() and drawCheck(), fill it in.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int w = 1) {
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, w, c);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  gdi::MoveToEx(dc, x0, y0, nullptr);
  gdi::LineTo(dc, x1, y1);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

// A small solid triangle pointing `dir`, centred in `r`, `s` pixels from base to tip.
void arrow(HDC dc, const RECT& r, Dir dir, COLORREF c, int s = 3) {
  // The s / 2 terms spread the height around the centre. With s = 3 and Dir::Down the base lies at
  // cy - 1, from cx - 3 to cx + 3, and the tip at cy + 2.
  const int cx = r.left + width(r) / 2, cy = r.top + height(r) / 2;
  switch (dir) {
    case Dir::Up: polygon(dc, {{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s + s / 2}}, c); break;
    case Dir::Down: polygon(dc, {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s - s / 2}}, c); break;
    case Dir::Left: polygon(dc, {{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s + s / 2, cy}}, c); break;
    case Dir::Right: polygon(dc, {{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s - s / 2, cy}}, c); break;
    case Dir::None: break;
  }
}

// An open chevron (two strokes) pointing up or down.
void chevron(HDC dc, int cx, int cy, Dir dir, COLORREF c) {
  // Any direction but Up points down. For down, d = 1: the strokes go from (cx - 4, cy - 2) to
  // (cx, cy + 2) and back up to (cx + 4, cy - 2); the second pass, one pixel lower, thickens them.
  const int d = dir == Dir::Up ? -1 : 1;
  for (int k = 0; k < 2; ++k) {
    line(dc, cx - 4, cy - 2 * d + k, cx, cy + 2 * d + k, c);
    line(dc, cx, cy + 2 * d + k, cx + 4, cy - 2 * d + k, c);
  }
}

// The pen is centred on the path, so half a pixel of inset keeps a 1-pixel outline inside `r`: a
// 13-pixel box gives a 12-pixel ellipse starting at 0.5. If no graphics object can be made,
// nothing is drawn.
void ellipse(HDC dc, const RECT& r, COLORREF face, COLORREF border, float inset = 0.5f) {
  gdiplus::GpGraphics* g = nullptr;
  if (gdiplus::GdipCreateFromHDC(dc, &g) != gdiplus::Ok) return;
  gdiplus::GdipSetSmoothingMode(g, gdiplus::SmoothingModeAntiAlias);
  // COLORREF keeps red in the low byte while ARGB keeps it in bits 16 to 23, so the channels are
  // reordered and full opacity is added.
  auto argb = [](COLORREF c) {
    return gdiplus::ARGB(0xFF000000u | (gdi::GetRValue(c) << 16) | (gdi::GetGValue(c) << 8) | gdi::GetBValue(c));
  };
  const float x = float(r.left) + inset, y = float(r.top) + inset;
  const float w = float(width(r)) - 2 * inset, h = float(height(r)) - 2 * inset;
  gdiplus::GpSolidFill* brush = nullptr;
  if (gdiplus::GdipCreateSolidFill(argb(face), &brush) == gdiplus::Ok) {
    gdiplus::GdipFillEllipse(g, brush, x, y, w, h);
    gdiplus::GdipDeleteBrush(brush);
  }
  gdiplus::GpPen* pen = nullptr;
  // Equal colours mean no outline, which is how drawRadio gets a plain dot.
  if (border != face && gdiplus::GdipCreatePen1(argb(border), 1.0f, gdiplus::UnitPixel, &pen) == gdiplus::Ok) {
    gdiplus::GdipDrawEllipse(g, pen, x, y, w, h);
    gdiplus::GdipDeletePen(pen);
  }
  gdiplus::GdipDeleteGraphics(g);
}

// The result is not cut to `r`. A 13-pixel box in a 10-pixel width starts one pixel left of it and
// ends two pixels past its right edge, so parts built on this can draw outside their rectangle.
RECT centred(const RECT& r, int w, int h) {
  const int l = r.left + (width(r) - w) / 2, t = r.top + (height(r) - h) / 2;
  return RECT{l, t, l + w, t + h};
}

void drawCheck(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const RECT b = centred(r, 13, 13);
  const COLORREF face = prop(part, look, TMT_FILLCOLOR);
  box(dc, b, face, prop(part, look, TMT_BORDERCOLOR));
  const COLORREF glyph = prop(part, look, TMT_GLYPHCOLOR);
  if (look.mark == Mark::Checked) {
    // A tick two pixels thick.
    for (int k = 0; k < 2; ++k) {
      // The short stroke stops just before (left + 5, top + 8 + k), the pixel where the long one
      // begins.
      line(dc, b.left + 3, b.top + 6 + k, b.left + 5, b.top + 8 + k, glyph);
      line(dc, b.left + 5, b.top + 8 + k, b.left + 10, b.top + 3 + k, glyph);
    }
  } else if (look.mark == Mark::Mixed) {
    // In the 13-pixel box this leaves a centred bar 7 pixels wide and 3 high.
    fill(dc, b.left + 3, b.top + 5, b.right - 3, b.bottom - 5, glyph);
  }
}

void drawRadio(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const RECT b = centred(r, 13, 13);
  ellipse(dc, b, prop(part, look, TMT_FILLCOLOR), prop(part, look, TMT_BORDERCOLOR));
  if (look.mark != Mark::None) {
    const COLORREF dot = prop(part, look, TMT_GLYPHCOLOR);
    // Four pixels off each side of the 13-pixel circle leave a dot 5 pixels across. It has no
    // outline, so it needs no inset.
    ellipse(dc, inflated(b, -4), dot, dot, 0.0f);
  }
}

void drawPush(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  box(dc, r, prop(part, look, TMT_FILLCOLOR), prop(part, look, TMT_BORDERCOLOR));
  // A second frame directly inside the border makes it two pixels thick; colorOf gives the accent
  // colour for both when isDefault is set.
  if (look.isDefault) frame(dc, inflated(r, -1), prop(part, look, TMT_BORDERCOLOR));
}

void drawScrollArrow(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  if (look.vis == Vis::Normal) {
    fill(dc, r, prop(part, look, TMT_FILLCOLOR));
  } else {
    // A disabled button passes its fill as the border too, so no outline shows. The normal state
    // above fills the whole rectangle, corners included.
    box(dc, r, prop(part, look, TMT_FILLCOLOR), look.vis == Vis::Disabled ? prop(part, look, TMT_FILLCOLOR)
                                                                         : prop(part, look, TMT_BORDERCOLOR));
  }
  // The size follows the shorter side, with a floor of 2: a 17x17 button gets 17 / 5 = 3, while a
  // 15x9 one gets 9 / 5 = 1, raised to 2.
  arrow(dc, r, look.dir, prop(part, look, TMT_GLYPHCOLOR), std::max(2, std::min(width(r), height(r)) / 5));
}

void drawThumb(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  // A rounded bar inset from the track, so the track shows around it.
  const bool horz = part.part == 2;
  RECT bar = r;
  if (horz) {
    bar.top += 3;
    bar.bottom -= 3;
  } else {
    bar.left += 3;
    bar.right -= 3;
  }
  // Repaints the track under the bar. The value equals kFace in parts.cpp, the fill of a Track
  // that is not pressed, so the two must change together.
  fill(dc, r, gdi::RGB(240, 241, 243));
  const COLORREF c = prop(part, look, TMT_FILLCOLOR);
  fill(dc, inflated(bar, -1), c);
  softFrame(dc, bar, c);
}

void drawGripper(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const COLORREF c = prop(part, look, TMT_GLYPHCOLOR);
  const int cx = r.left + width(r) / 2, cy = r.top + height(r) / 2;
  // Three lines at -2, 0 and 2 from the centre, each 1 pixel thick and 6 long: upright for part 8,
  // lying flat otherwise.
  for (int k = -2; k <= 2; k += 2) {
    if (part.part == 8)
      fill(dc, cx + k, cy - 3, cx + k + 1, cy + 3, c);
    else
      fill(dc, cx - 3, cy + k, cx + 3, cy + k + 1, c);
  }
}

void drawSizeBox(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const COLORREF c = prop(part, look, TMT_GLYPHCOLOR);
  // Six dots in a triangle against the bottom-right corner.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col <= row; ++col) {
      // Dots are 2x2 on a 4-pixel grid counted back from the corner. The top row has one dot and
      // the bottom row three; at right = 17 the columns end at x = 13, 9 and 5.
      const int x = r.right - 4 - col * 4, y = r.bottom - 4 - (2 - row) * 4;
      fill(dc, x - 2, y - 2, x, y, c);
    }
}

void drawHeader(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  fill(dc, r, look.vis == Vis::Normal ? gdi::RGB(255, 255, 255) : prop(part, look, TMT_FILLCOLOR));
  // A default Look keeps the separator colour the same whatever state the item is in.
  const COLORREF sep = prop(part, Look{}, TMT_BORDERCOLOR);
  fill(dc, r.left, r.bottom - 1, r.right, r.bottom, sep);
  // Part 3 goes without the divider on its right edge.
  if (part.part != 3) fill(dc, r.right - 1, r.top + 3, r.right, r.bottom - 4, sep);
  // This comes last because the two-pixel underline must cover the bottom separator drawn above.
  if (look.vis == Vis::Pressed || look.vis == Vis::Hot)
    fill(dc, r.left, r.bottom - 2, r.right, r.bottom, prop(part, look, TMT_BORDERCOLOR));
}

void drawTab(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  // borderOf would give a focused tab the accent colour and faceOf would give it the grey face.
  // These overrides make it look like a selected one.
  const COLORREF border = look.vis == Vis::Selected || look.vis == Vis::Focused ? gdi::RGB(173, 179, 188)
                                                                                 : prop(part, look, TMT_BORDERCOLOR);
  const COLORREF face = look.vis == Vis::Focused ? gdi::RGB(255, 255, 255) : prop(part, look, TMT_FILLCOLOR);
  // The face runs down to r.bottom and no bottom border follows, so the tab stays open towards
  // whatever lies below it.
  fill(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom, face);
  fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, border);
  // The first item of a row (2) squares its left corner, the last (3) its right.
  fill(dc, r.left, part.part == 2 ? r.top : r.top + 1, r.left + 1, r.bottom, border);
  fill(dc, r.right - 1, part.part == 3 ? r.top : r.top + 1, r.right, r.bottom, border);
  if (look.vis == Vis::Selected || look.vis == Vis::Focused)
    fill(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 3, gdi::RGB(43, 108, 214));
}

void drawTreeGlyph(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const RECT b = centred(r, 9, 9);
  const COLORREF glyph = prop(part, look, TMT_GLYPHCOLOR);
  box(dc, b, gdi::RGB(255, 255, 255), prop(part, look, TMT_BORDERCOLOR));
  fill(dc, b.left + 2, b.top + 4, b.right - 2, b.top + 5, glyph);
  // The horizontal bar alone is a minus. Without a mark, which lookOf gives for state 1, the
  // upright bar turns it into a plus.
  if (look.mark == Mark::None) fill(dc, b.left + 4, b.top + 2, b.left + 5, b.bottom - 2, glyph);
}

void drawClose(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  // In the normal state no box is drawn, so the cross sits directly on the existing background.
  if (look.vis != Vis::Normal) box(dc, r, prop(part, look, TMT_FILLCOLOR), prop(part, look, TMT_FILLCOLOR));
  const RECT g = centred(r, 7, 7);
  const COLORREF c = prop(part, look, TMT_GLYPHCOLOR);
  // Single pixels along both diagonals of a 7x7 square; at k = 3 both fills hit the centre pixel.
  for (int k = 0; k < 7; ++k) {
    fill(dc, g.left + k, g.top + k, g.left + k + 1, g.top + k + 1, c);
    fill(dc, g.right - 1 - k, g.top + k, g.right - k, g.top + k + 1, c);
  }
}

void drawBack(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const int s = std::min(width(r), height(r)) - 4;
  const RECT b = centred(r, s, s);
  const COLORREF face = look.vis == Vis::Normal ? gdi::RGB(255, 255, 255) : prop(part, look, TMT_FILLCOLOR);
  ellipse(dc, b, face, prop(part, look, TMT_BORDERCOLOR));
  const COLORREF c = look.vis == Vis::Disabled ? prop(part, look, TMT_GLYPHCOLOR) : gdi::RGB(43, 108, 214);
  const int cx = b.left + s / 2, cy = b.top + s / 2;
  fill(dc, cx - s / 4, cy - 1, cx + s / 4 + 1, cy + 1, c);
  // The head is centred on the left end of the shaft. At 30x30, s is 26 and s / 4 is 6, so the
  // shaft starts at cx - 6 and the head spans from cx - 8 to cx - 4.
  arrow(dc, RECT{cx - s / 4 - 3, cy - 4, cx - s / 4 + 3, cy + 4}, Dir::Left, c, 4);
}

void drawChevron(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  // The circle is capped at 18 pixels however large the rectangle is; the strokes inside keep a
  // fixed size.
  const int s = std::min({width(r), height(r), 20}) - 2;
  const RECT b = centred(r, s, s);
  if (look.vis != Vis::Normal) ellipse(dc, b, prop(part, look, TMT_FILLCOLOR), prop(part, look, TMT_BORDERCOLOR));
  chevron(dc, b.left + s / 2, b.top + s / 2, look.dir, prop(part, look, TMT_GLYPHCOLOR));
}

void drawTrackThumb(HDC dc, const RECT& r, const PartDef& part, const Look& look) {
  const COLORREF c = prop(part, look, TMT_FILLCOLOR);
  fill(dc, inflated(r, -1), c);
  softFrame(dc, r, c);
  // Focused and normal thumbs share the accent fill, so this white ring is what tells them apart.
  if (look.vis == Vis::Focused) frame(dc, inflated(r, -2), gdi::RGB(255, 255, 255));
}

}  // namespace

// True promises that drawPart stays inside the rectangle it is given. Kinds with centred,
// fixed-size glyphs can overhang a small one. False is the answer for any kind not listed, so
// check its drawing code before adding it here.
bool drawsWithinRect(const PartDef& part) {
  switch (part.kind) {
    // A frame (plain or with its corners left out) and fills inside it.
    case Kind::GroupBox:
    case Kind::EditField:
    case Kind::Frame:
    case Kind::TabPane:
    case Kind::ProgressBar:
    case Kind::TipFill:
    case Kind::Fill:
    case Kind::Track:
    case Kind::ProgressChunk:
      return true;
    default:
      return false;
  }
}

bool drawPartClipped(HDC dc, const PartDef& part, const Look& look, const RECT& r, const RECT& clip) {
  // False means that nothing was drawn and the caller has to draw the part another way. Group
  // boxes under 3 pixels are refused because softFrame draws those as a closed frame, which these
  // sides would not match.
  if (part.kind != Kind::GroupBox || width(r) < 3 || height(r) < 3) return false;
  // The sides cut to the clip: what a clip to it would leave of them.
  RECT sides[4];
  softFrameSides(r, sides);
  gdi::HBRUSH b = nullptr;
  for (const RECT& side : sides) {
    const RECT cut{std::max(side.left, clip.left), std::max(side.top, clip.top), std::min(side.right, clip.right),
                   std::min(side.bottom, clip.bottom)};
    // A top side (1,0)-(99,1) under a clip of (50,0)-(60,20) becomes (50,0)-(60,1), while a bottom
    // side at y = 39 turns inside out and is skipped.
    if (cut.right <= cut.left || cut.bottom <= cut.top) continue;
    // The brush is made at the first visible side, so a clip that misses the frame costs no GDI
    // object. The function still returns true then, as there was nothing to draw.
    if (!b) b = gdi::CreateSolidBrush(prop(part, look, TMT_BORDERCOLOR));
    gdi::FillRect(dc, &cut, b);
  }
  if (b) gdi::DeleteObject(b);
  return true;
}

void drawPart(HDC dc, const PartDef& part, const Look& look, const RECT& r) {
  const COLORREF face = prop(part, look, TMT_FILLCOLOR);
  const COLORREF border = prop(part, look, TMT_BORDERCOLOR);
  switch (part.kind) {
    case Kind::PushButton: drawPush(dc, r, part, look); break;
    case Kind::Radio: drawRadio(dc, r, part, look); break;
    case Kind::CheckBox: drawCheck(dc, r, part, look); break;
    case Kind::GroupBox: softFrame(dc, r, border); break;
    case Kind::DropButton:
      // The fill colour of a normal drop button is the grey face, so white is set here to blend
      // with the field beside it.
      fill(dc, r, look.vis == Vis::Normal ? gdi::RGB(255, 255, 255) : face);
      if (look.vis == Vis::Hot || look.vis == Vis::Pressed) {
        if (part.cls == Cls::ComboBox && part.part == 7)
          fill(dc, r.right - 1, r.top, r.right, r.bottom, border);
        else
          fill(dc, r.left, r.top, r.left + 1, r.bottom, border);
      }
      chevron(dc, r.left + width(r) / 2, r.top + height(r) / 2, Dir::Down, prop(part, look, TMT_GLYPHCOLOR));
      break;
    case Kind::EditField:
    case Kind::Frame:
    case Kind::TabPane:
    case Kind::ProgressBar:
    case Kind::TipFill:
      fill(dc, inflated(r, -1), face);
      frame(dc, r, border);
      break;
    // fillOf gives Fill parts white; the menu's own one gets a light grey in its place.
    case Kind::Fill: fill(dc, r, part.cls == Cls::Menu ? gdi::RGB(246, 247, 248) : face); break;
    case Kind::Chevron: drawChevron(dc, r, part, look); break;
    case Kind::HeaderItem: drawHeader(dc, r, part, look); break;
    case Kind::ArrowButton: drawScrollArrow(dc, r, part, look); break;
    case Kind::Thumb: drawThumb(dc, r, part, look); break;
    case Kind::Track: fill(dc, r, face); break;
    case Kind::Gripper: drawGripper(dc, r, part, look); break;
    case Kind::SizeBox: drawSizeBox(dc, r, part, look); break;
    case Kind::TabItem: drawTab(dc, r, part, look); break;
    case Kind::ToolButton:
      // A normal, unchecked button draws nothing and leaves the bar's background visible.
      if (look.vis != Vis::Normal || look.mark != Mark::None) box(dc, r, face, border);
      break;
    // One pixel wide in the middle and 2 pixels short of either end: a 6-pixel part has its line
    // at offset 3.
    case Kind::SeparatorV: fill(dc, r.left + width(r) / 2, r.top + 2, r.left + width(r) / 2 + 1, r.bottom - 2, gdi::RGB(173, 179, 188)); break;
    case Kind::SeparatorH: fill(dc, r.left + 2, r.top + height(r) / 2, r.right - 2, r.top + height(r) / 2 + 1, gdi::RGB(173, 179, 188)); break;
    case Kind::MenuItem:
      if (look.vis == Vis::Hot) box(dc, r, face, gdi::RGB(153, 196, 246));
      break;
    case Kind::ProgressChunk: fill(dc, r, face); break;
    case Kind::TrackGroove:
      fill(dc, inflated(r, -1), gdi::RGB(214, 218, 224));
      softFrame(dc, r, border);
      break;
    case Kind::TrackThumb: drawTrackThumb(dc, r, part, look); break;
    case Kind::TreeGlyph: drawTreeGlyph(dc, r, part, look); break;
    case Kind::CloseButton: drawClose(dc, r, part, look); break;
    case Kind::BackButton: drawBack(dc, r, part, look); break;
    case Kind::ListItem:
      if (look.vis == Vis::Hot || look.vis == Vis::Selected) box(dc, r, face, border);
      break;
    case Kind::None: break;
  }
}

}  // namespace theme::detail
