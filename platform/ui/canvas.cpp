/*
 * Draws through a GDI device context whose font, pen and brush are selected only when an operation
 * needs them. Flags in state_ record what is currently valid; RequiredState compares them with
 * what a call asks for and brings up the difference, creating the DC through CreateHandle if there
 * is none. Drawing methods raise Changing, call RequiredState, issue the GDI call and raise
 * Changed, while queries and MoveTo skip the notifications. A change to a tool clears its flag, so
 * the next drawing call selects it afresh.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/bitmap.h"

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/ui/graphic.h"

namespace ui {

namespace {
constexpr TCanvasStates csHandleValid = TCanvasStates::csHandleValid;
constexpr TCanvasStates csFontValid = TCanvasStates::csFontValid;
constexpr TCanvasStates csPenValid = TCanvasStates::csPenValid;
constexpr TCanvasStates csBrushValid = TCanvasStates::csBrushValid;
}  // namespace

gdi::UINT TextFormatToDrawTextFlags(TTextFormat format) {
  // Indexed by the ordinal of TTextFormats, so the entries must keep the enum's order. The final 0
  // makes tfComposited add no flag.
  static constexpr gdi::UINT flags[] = {
      gdi::DT_BOTTOM,         gdi::DT_CALCRECT,     gdi::DT_CENTER,      gdi::DT_EDITCONTROL,
      gdi::DT_END_ELLIPSIS,   gdi::DT_PATH_ELLIPSIS, gdi::DT_EXPANDTABS, gdi::DT_EXTERNALLEADING,
      gdi::DT_LEFT,           gdi::DT_MODIFYSTRING, gdi::DT_NOCLIP,      gdi::DT_NOPREFIX,
      gdi::DT_RIGHT,          gdi::DT_RTLREADING,   gdi::DT_SINGLELINE,  gdi::DT_TOP,
      gdi::DT_VCENTER,        gdi::DT_WORDBREAK,    gdi::DT_HIDEPREFIX,  gdi::DT_NOFULLWIDTHCHARBREAK,
      gdi::DT_PREFIXONLY,     gdi::DT_TABSTOP,      gdi::DT_WORD_ELLIPSIS, 0 /* tfComposited */};
  gdi::UINT result = 0;
  for (TTextFormats f : format) result |= flags[static_cast<int>(f)];
  return result;
}

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  // A tool changed by its user reports here, which is how the canvas learns that its selection in
  // the DC is out of date.
  font_->SetOnChange(TNotifyEvent::bind<&TCanvas::fontChanged>(this));
  pen_->SetOnChange(TNotifyEvent::bind<&TCanvas::penChanged>(this));
  brush_->SetOnChange(TNotifyEvent::bind<&TCanvas::brushChanged>(this));
}

// Does not delete the DC; that is left to whoever made it. TBitmapCanvas has already freed its own
// by now, which leaves handle_ null.
TCanvas::~TCanvas() {
  // The tools go after this body: they must not stay selected in a DC that
  // outlives them.
  if (handle_) DeselectHandles();
}

// Both notifications are raised before the DC is handed out, because what the caller then draws
// with it cannot be seen from here.
gdi::HDC TCanvas::prepareHandle() {
  Changing();
  RequiredState(csAllValid);
  Changed();
  return handle_;
}

// The old DC gives up the tools while handle_ still names it, but is not deleted. The new one
// starts with no tool flag set, so tools are selected into it on demand.
void TCanvas::SetHandle(gdi::HDC value) {
  if (value == handle_) return;
  if (handle_) {
    DeselectHandles();
    handle_ = nullptr;
    state_ -= csHandleValid;
  }
  if (value) {
    handle_ = value;
    state_ += csHandleValid;
  }
}

void TCanvas::Lock() {
  lock_.lock();
  ++lockCount_;
}

void TCanvas::Unlock() {
  // The count is changed only while the lock is held, so it drops before the release here and
  // rises after the acquisition in Lock and TryLock.
  --lockCount_;
  lock_.unlock();
}

bool TCanvas::TryLock() {
  if (!lock_.try_lock()) return false;
  ++lockCount_;
  return true;
}

void TCanvas::Changed() {
  if (onChange_) onChange_(this);
}

void TCanvas::Changing() {
  if (onChanging_) onChanging_(this);
}

// Does only the missing work: if the pen alone has changed, LineTo asks for handle, pen and brush,
// the difference is the pen, and only selectPen runs. The handle comes first because the select
// methods need it, and the flags are set last, so an exception on the way leaves them unset.
void TCanvas::RequiredState(TCanvasState state) {
  const TCanvasState needed = state - state_;
  if (needed.empty()) return;
  if (needed.contains(csHandleValid)) {
    CreateHandle();
    // CreateHandle is expected to deliver its DC through SetHandle; a canvas that gets none cannot
    // draw.
    if (!handle_) throw rtl::EInvalidOperation(u"Canvas does not allow drawing");
  }
  if (needed.contains(csFontValid)) selectFont();
  if (needed.contains(csPenValid)) selectPen();
  if (needed.contains(csBrushValid)) selectBrush();
  state_ += needed;
}

void TCanvas::selectFont() {
  gdi::SelectObject(handle_, font_->Handle());
  // The text colour belongs to the DC, not to the font handle, so it has to be set again whenever
  // the font is selected.
  gdi::SetTextColor(handle_, ColorToRGB(font_->Color()));
}

void TCanvas::selectPen() {
  gdi::SelectObject(handle_, pen_->Handle());
  // The pen's mode is likewise a DC setting and travels with the selection.
  gdi::SetROP2(handle_, PenModeToRop2(pen_->Mode()));
}

// Also sets the background colour and mode, which GDI uses for text, hatches and the gaps of
// dashed lines. That is why text and line methods ask for a valid brush.
void TCanvas::selectBrush() {
  gdi::SelectObject(handle_, brush_->Handle());
  const gdi::COLORREF rgb = ColorToRGB(brush_->Color());
  if (brush_->Style() == bsSolid) {
    gdi::SetBkColor(handle_, rgb);
    gdi::SetBkMode(handle_, gdi::OPAQUE);
  } else {
    // Hatches and clear brushes leave what is behind them.
    gdi::SetBkColor(handle_, ~rgb & 0x00FFFFFF);
    gdi::SetBkMode(handle_, gdi::TRANSPARENT);
  }
}

// Stock objects take the place of the tools, so the tools' own handles are free to be deleted. The
// DC itself stays valid, and with no tool flag set the GDI calls are skipped.
void TCanvas::DeselectHandles() {
  if (handle_ && !(state_ * TCanvasState{csFontValid, csPenValid, csBrushValid}).empty()) {
    gdi::SelectObject(handle_, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(handle_, gdi::GetStockObject(gdi::HOLLOW_BRUSH));
    gdi::SelectObject(handle_, gdi::GetStockObject(gdi::SYSTEM_FONT));
  }
  state_ -= TCanvasState{csFontValid, csPenValid, csBrushValid};
}

// Makes the next drawing call select the tools again, for use after other code has altered the DC.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::fontChanged(rtl::TObject*) {
  if (state_.contains(csFontValid)) {
    // Cleared even when the handle stays selected, so that selectFont runs again and applies a new
    // text colour.
    state_ -= csFontValid;
    // A change that keeps the handle (the colour, or the same description
    // assigned again) leaves it selected for the next use to pick up; only
    // a handle about to be replaced gives way to the stock font.
    const gdi::HFONT kept = font_->CurrentHandle();
    if (!kept || gdi::GetCurrentObject(handle_, gdi::OBJ_FONT) != kept)
      gdi::SelectObject(handle_, gdi::GetStockObject(gdi::SYSTEM_FONT));
  }
}

void TCanvas::penChanged(rtl::TObject*) {
  if (state_.contains(csPenValid)) {
    // Unlike the font, the pen gives way on any change, even one of its mode alone.
    state_ -= csPenValid;
    gdi::SelectObject(handle_, gdi::GetStockObject(gdi::BLACK_PEN));
  }
}

void TCanvas::brushChanged(rtl::TObject*) {
  if (state_.contains(csBrushValid)) {
    state_ -= csBrushValid;
    gdi::SelectObject(handle_, gdi::GetStockObject(gdi::HOLLOW_BRUSH));
  }
}

// ---- lines and shapes ----------------------------------------------------------------

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  TPoint pt;
  gdi::GetCurrentPositionEx(handle_, &pt);
  return pt;
}

// Moves the current position without painting, hence no notifications.
void TCanvas::MoveTo(int x, int y) {
  RequiredState({csHandleValid});
  gdi::MoveToEx(handle_, x, y, nullptr);
}

// Starts at the current position and leaves it at (x, y), but does not paint that end point: from
// (0, 0), LineTo(10, 0) covers x = 0 to 9.
void TCanvas::LineTo(int x, int y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::LineTo(handle_, x, y);
  Changed();
}

// Takes its start from the first point, neither using nor moving the current position.
void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Polyline(handle_, points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  // GDI closes the figure from the last point to the first and fills it with the brush.
  gdi::Polygon(handle_, points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Rectangle(handle_, x1, y1, x2, y2);
  Changed();
}

// x3 and y3 are the width and height of the ellipse that rounds the corners, not a point.
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::RoundRect(handle_, x1, y1, x2, y2, x3, y3);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Ellipse(handle_, x1, y1, x2, y2);
  Changed();
}

// The first two points bound the ellipse; the other two only give directions from its centre, so
// they need not lie on the curve.
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Arc(handle_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Pie(handle_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  gdi::Chord(handle_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

// ---- rectangles ---------------------------------------------------------------------

void TCanvas::FillRect(const TRect& rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // The brush is passed directly, but it must also be valid in the DC, since a hatch takes its
  // background from there.
  gdi::FillRect(handle_, &rect, brush_->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // The border is painted with the brush; the pen plays no part.
  gdi::FrameRect(handle_, &rect, brush_->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Drawn by inverting, so a second call with the same rectangle removes it.
  gdi::DrawFocusRect(handle_, &rect);
  Changed();
}

// ---- text -------------------------------------------------------------------------------

void TCanvas::TextOut(int x, int y, const String& text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  gdi::ExtTextOutW(handle_, x, y, gdi::UINT(textFlags_), nullptr, text.data(),
                   gdi::UINT(text.size()), nullptr);
  // Leaves the current position behind the text, so that more can follow: x = 10 and a width of 35
  // give 45.
  MoveTo(x + TextWidth(text), y);
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const String& text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  gdi::UINT options = gdi::ETO_CLIPPED | gdi::UINT(textFlags_);
  // Fills the whole rectangle with the background colour before the text; a clear brush keeps what
  // was there.
  if (brush_->Style() != bsClear) options |= gdi::ETO_OPAQUE;
  gdi::ExtTextOutW(handle_, x, y, options, &rect, text.data(), gdi::UINT(text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& rect, String& text, TTextFormat format) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  const gdi::UINT flags = TextFormatToDrawTextFlags(format);
  if (flags & gdi::DT_MODIFYSTRING) {
    // DrawTextW may write the shown text back with up to four more units.
    String buffer = text;
    const int count = static_cast<int>(buffer.size());
    // The count passed on excludes the padding: a text of 12 units gets a buffer of 16 but is
    // drawn as 12. Cutting at the first null afterwards drops unused padding, or the tail if the
    // text was shortened.
    buffer.resize(buffer.size() + 4, u'\0');
    gdi::DrawTextW(handle_, buffer.data(), count, &rect, flags);
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    text = buffer;
  } else {
    gdi::DrawTextW(handle_, text.data(), static_cast<int>(text.size()), &rect, flags);
  }
  Changed();
}

TSize TCanvas::TextExtent(const String& text) {
  RequiredState({csHandleValid, csFontValid});
  TSize size;
  gdi::GetTextExtentPoint32W(handle_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// ---- pictures and pixels ------------------------------------------------------------------

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // Puts the brush colour in the DC's background even if the brush is not selected yet.
  gdi::SetBkColor(handle_, ColorToRGB(brush_->Color()));
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
  Changed();
}

// Empty graphics are not filtered out as in Draw; TBitmap, for one, returns at once by itself,
// though both notifications are still raised.
void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic) return;
  Changing();
  RequiredState({csHandleValid});
  graphic->Draw(this, rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Preparing the source through RequiredState instead of its Handle keeps its change events
  // quiet, as it is only read.
  canvas->RequiredState({csHandleValid, csBrushValid});
  gdi::StretchBlt(handle_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                  canvas->handle_, source.left, source.top, source.right - source.left,
                  source.bottom - source.top, copyMode_);
  Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  if (!bitmap || bitmap->Empty() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Pixels skipped below show this fill, or the old content if the brush is clear.
  if (brush_->Style() != bsClear) gdi::FillRect(handle_, &dest, brush_->Handle());
  const gdi::COLORREF key = ColorToRGB(color) & 0xFFFFFF;
  TCanvas* from = bitmap->Canvas();
  from->RequiredState({csHandleValid});
  for (int y = 0; y < dh; ++y) {
    const int sy = source.top + static_cast<int>(static_cast<long long>(y) * sh / dh);
    for (int x = 0; x < dw; ++x) {
      // Picks the nearest source column by integer division: 2 columns stretched to 4 give 0, 0,
      // 1, 1. The product is taken in 64 bits so that large sizes cannot overflow.
      const int sx = source.left + static_cast<int>(static_cast<long long>(x) * sw / dw);
      const gdi::COLORREF c = gdi::GetPixel(from->handle_, sx, sy);
      // Skips pixels of the key colour and positions outside the source bitmap.
      if (c == gdi::CLR_INVALID || (c & 0xFFFFFF) == key) continue;
      gdi::SetPixel(handle_, dest.left + x, dest.top + y, c);
    }
  }
  Changed();
}

TColor TCanvas::Pixels(int x, int y) {
  RequiredState({csHandleValid});
  return TColor(gdi::GetPixel(handle_, x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  // SetPixel needs a plain RGB value, so symbolic colours are resolved first.
  gdi::SetPixel(handle_, x, y, ColorToRGB(color));
  Changed();
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect rc;
  gdi::GetClipBox(handle_, &rc);
  return rc;
}

}  // namespace ui
