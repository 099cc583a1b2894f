// Rich values painted and measured without an editor: the shared hidden
// renderer and converter windows, the formatting loop over EM_FORMATRANGE,
// the best-fit width, and the rich view data and view info of grid cells.
#include <algorithm>
#include <memory>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rop.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/colors.h"
#include "platform/ui/forms.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace editors_ext {

namespace {

// The renderers' parent when the program has no main form window: passes
// their notifications (resize requests) back to them, as a form does.
class TcxRichRendererParentWindow : public core::TcxMessageWindow {
  RTL_CLASS(TcxRichRendererParentWindow, core::TcxMessageWindow)

 protected:
  // The sender's window handle in the notification header is looked up as a control, and that
  // control's answer becomes the result of this message. A sender that is no known control, or a
  // message without a header, goes on to the base handling.
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == win::WM_NOTIFY && Message.LParam) {
      const auto* header = reinterpret_cast<const richedit::NMHDR*>(Message.LParam);
      if (ui::TWinControl* control = ui::TWinControl::FindControl(header->hwndFrom)) {
        Message.Result = control->Perform(ui::CN_NOTIFY, Message.WParam, Message.LParam);
        return;
      }
    }
    core::TcxMessageWindow::WndProc(Message);
  }
};

// The unit's shared windows, between its start and stop.
TcxRichRendererParentWindow* gRendererParent = nullptr;
TcxRichRenderer* gRichRenderer = nullptr;
TcxRichRenderer* gRichConverter = nullptr;

// The window the renderers are made under now: the main form's, else the
// unit's own, made again when the window system was made anew under it.
win::HWND richRendererParentHandle() {
  ui::TCustomForm* main = ui::ApplicationInstance()->MainForm();
  // A main form whose window does not exist yet counts as no main form, so an early call falls
  // through to the unit's own parent window.
  if (main && main->HandleAllocated()) return main->Handle();
  // The parent object can outlive its window. A dead handle is no use as a parent, so the object
  // is freed and the next lines make a new one.
  if (gRendererParent && !win::IsWindow(gRendererParent->Handle())) {
    gRendererParent->Free();
    gRendererParent = nullptr;
  }
  if (!gRendererParent) gRendererParent = rtl::Create<TcxRichRendererParentWindow>();
  return gRendererParent->Handle();
}

// Serves both shared windows: the global is passed by reference, so the object made at the first
// call is kept there and later calls return the same one. The parent set here is the one of that
// moment; CreateWnd looks again before a window is made.
TcxRichRenderer* richMakeRenderer(TcxRichRenderer*& AWindow) {
  if (!AWindow) {
    AWindow = rtl::Create<TcxRichRenderer>(nullptr);
    // No width of its own: nothing wraps but where a range is formatted.
    AWindow->SetBounds(0, 0, 0, 0);
    AWindow->SetParentWindow(richRendererParentHandle());
  }
  return AWindow;
}

// At least 1, because the result is a divisor in the conversion to twips.
int richDpiY(gdi::HDC ADC) { return std::max(1, gdi::GetDeviceCaps(ADC, gdi::LOGPIXELSY)); }
int richDpiX(gdi::HDC ADC) { return std::max(1, gdi::GetDeviceCaps(ADC, gdi::LOGPIXELSX)); }

// Pixels of a DC to twips, kept within what a rectangle of twips holds.
win::LONG richToTwips(int APixels, int ADpi) {
  // An inch has 1440 twips: at 96 dpi 10 pixels give 150. The product is formed in 64 bits, since
  // an int would overflow from about 1.5 million pixels on. Holding the result at 2^30 leaves room
  // for the 1440 that the measuring loop adds to the top.
  return win::LONG(std::clamp<long long>(static_cast<long long>(APixels) * 1440 / ADpi, -(1LL << 30), 1LL << 30));
}

}  // namespace

// ---- the shared windows -----------------------------------------------------------------------

TcxRichRenderer::TcxRichRenderer(rtl::TComponent* AOwner) : TcxRichInnerEdit(AOwner) {
  SetVisible(false);
  // The renderer listens to its own resize request. This is how the size that
  // cxRichEditCalculateBestFit asks for comes back to it.
  SetOnResizeRequest(ui::TRichEditResizeEvent::bind<&TcxRichRenderer::ResizeRequest>(this));
}

// The visible bit is taken off after the base has filled in the style, so a bit the base sets does
// not survive.
void TcxRichRenderer::CreateParams(ui::TCreateParams& Params) {
  TcxRichInnerEdit::CreateParams(Params);
  Params.Style &= ~win::DWORD(win::WS_VISIBLE);
}

void TcxRichRenderer::CreateWnd() {
  // The window it was made under before may be gone, and the renderer's
  // with it: the main form it had was freed, or another one is the main
  // form now. Made again, it goes under the parent of the present.
  const win::HWND parent = richRendererParentHandle();
  if (ParentWindow() != parent) SetParentWindow(parent);
  TcxRichInnerEdit::CreateWnd();
  // The event mask belongs to the window and is lost with it, so it is sent after each creation.
  // Without ENM_REQUESTRESIZE the control reports no size and the best-fit width has nothing to
  // read. The message replaces the whole mask, so this is the one event left on.
  win::SendMessageW(Handle(), richedit::EM_SETEVENTMASK, 0, richedit::ENM_REQUESTRESIZE);
}

// Just keeps the rectangle; cxRichEditCalculateBestFit reads it as soon as its EM_REQUESTRESIZE
// has returned.
void TcxRichRenderer::ResizeRequest(rtl::TObject*, TRect ARect) { FRequestedRect = ARect; }

TcxRichRenderer* RichRenderer() { return richMakeRenderer(gRichRenderer); }
TcxRichRenderer* RichConverter() { return richMakeRenderer(gRichConverter); }

// The renderers go before their parent, because destroying a parent window destroys its child
// windows while their objects still hold the handles. The globals are set to null, so a later
// RichRenderer or RichConverter call makes new windows instead of using freed ones.
void cxRichEditFreeRenderers() {
  for (TcxRichRenderer** window : {&gRichRenderer, &gRichConverter})
    if (*window) {
      (*window)->Free();
      *window = nullptr;
    }
  if (gRendererParent) {
    gRendererParent->Free();
    gRendererParent = nullptr;
  }
}

// Plain and memo modes take the characters as they stand, while the other mode loads the value
// through the rich lines. WM_SETTEXT reads up to the first null character, so a value with one
// inside is cut there. The window must exist before the call.
void InternalSetRichEditText(TcxRichInnerEdit* ARenderer, const String& AText) {
  if (ARenderer->PlainText() || ARenderer->MemoMode())
    win::SendMessageW(ARenderer->Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(AText.c_str()));
  else
    dxRichLoadFromString(ARenderer->RichLines(), AText);
}

// Loads the value into the converter and reads it back as text. The converter is a window apart
// from the renderer, so a conversion between two paintings leaves the renderer's text and modes as
// they were.
String ConvertRichText(const String& AText) {
  TcxRichRenderer* converter = RichConverter();
  converter->HandleNeeded();
  InternalSetRichEditText(converter, AText);
  return converter->Text();
}

// Sets the default character format in two messages, first the font and then the colour. The mask
// of the second names the colour alone, so it leaves the font just set untouched. Without a window
// or a font it does nothing.
void SetRichDefAttributes(TcxRichInnerEdit* AEdit, ui::TFont* AFont, ui::TColor AColor) {
  if (!AEdit->HandleAllocated() || !AFont) return;
  richedit::CHARFORMAT2W f;
  // The mask says which fields count. A style named here but missing from dwEffects is switched
  // off, so a regular font also clears the bold of the font before it.
  f.dwMask = richedit::CFM_FACE | richedit::CFM_SIZE | richedit::CFM_BOLD | richedit::CFM_ITALIC |
             richedit::CFM_UNDERLINE | richedit::CFM_STRIKEOUT | richedit::CFM_CHARSET;
  const String& face = AFont->Name();
  // Copies one character less than the array holds, which leaves its last place for the
  // terminating null.
  std::copy_n(face.data(), std::min<std::size_t>(face.size(), richedit::LF_FACESIZE - 1), f.szFaceName);
  // The height is in twips, twenty to the point: size 10 gives 200. A size of zero or below is
  // taken as one point.
  f.yHeight = std::max(1, AFont->Size()) * 20;
  const ui::TFontStyles style = AFont->Style();
  if (style.contains(ui::TFontStyle::fsBold)) f.dwEffects |= richedit::CFE_BOLD;
  if (style.contains(ui::TFontStyle::fsItalic)) f.dwEffects |= richedit::CFE_ITALIC;
  if (style.contains(ui::TFontStyle::fsUnderline)) f.dwEffects |= richedit::CFE_UNDERLINE;
  if (style.contains(ui::TFontStyle::fsStrikeOut)) f.dwEffects |= richedit::CFE_STRIKEOUT;
  win::SendMessageW(AEdit->Handle(), richedit::EM_SETCHARFORMAT, richedit::SCF_DEFAULT,
                    reinterpret_cast<win::LPARAM>(&f));
  const ui::TColor color = AColor == ui::clNone ? AFont->Color() : AColor;
  richedit::CHARFORMAT2W c;
  c.dwMask = richedit::CFM_COLOR;
  // These two colours are left to the control as its automatic colour, which follows the system's
  // window text colour; others are turned into a fixed RGB value.
  if (color == ui::clWindowText || color == ui::clDefault)
    c.dwEffects = richedit::CFE_AUTOCOLOR;
  else
    c.crTextColor = ui::ColorToRGB(color);
  win::SendMessageW(AEdit->Handle(), richedit::EM_SETCHARFORMAT, richedit::SCF_DEFAULT,
                    reinterpret_cast<win::LPARAM>(&c));
}

// Prepares the shared renderer for one value. The order matters: modes, window, emptying, default
// format, text, and then the paragraph alignment, which needs text to act on. The renderer keeps
// this state until the next call, so a caller paints or measures at once.
void InitRichRenderer(TcxCustomRichEditProperties* AProperties, ui::TFont* AFont, ui::TColor ABackgroundColor,
                      const String& AText, ui::TColor ATextColor) {
  TcxRichRenderer* renderer = RichRenderer();
  if (AProperties) {
    renderer->SetRichEditClass(AProperties->RichEditClass());
    renderer->SetMemoMode(AProperties->MemoMode());
    renderer->SetPlainText(AProperties->PlainText() || AProperties->MemoMode());
    renderer->SetAutoURLDetect(AProperties->AutoURLDetect());
    renderer->SetAllowObjects(AProperties->AllowObjects());
    renderer->SetAdvancedTypography(AProperties->AdvancedTypography());
    renderer->SetZoomFactor(AProperties->ZoomFactor());
  }
  renderer->HandleNeeded();
  const win::HWND h = renderer->Handle();
  // The previous value goes first, so the default format holds for the new.
  win::SendMessageW(h, win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(u""));
  SetRichDefAttributes(renderer, AFont, ATextColor);
  InternalSetRichEditText(renderer, AText);
  const ui::TAlignment alignment = AProperties ? AProperties->Alignment() : ui::TAlignment::taLeftJustify;
  if (alignment != ui::TAlignment::taLeftJustify && !dxIsRichText(AText)) {
    // A plain value takes the editor's alignment; a document keeps its own.
    richedit::CHARRANGE all{0, -1};
    // The paragraph format acts on the selection, and the range 0 to -1 selects the whole text.
    win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&all));
    richedit::PARAFORMAT2 pf;
    pf.dwMask = richedit::PFM_ALIGNMENT;
    pf.wAlignment = alignment == ui::TAlignment::taCenter ? richedit::PFA_CENTER : richedit::PFA_RIGHT;
    win::SendMessageW(h, richedit::EM_SETPARAFORMAT, 0, reinterpret_cast<win::LPARAM>(&pf));
  }
  if (ABackgroundColor != ui::clNone)
    win::SendMessageW(h, richedit::EM_SETBKGNDCOLOR, 0, win::LPARAM(ui::ColorToRGB(ABackgroundColor)));
}

// Formats the characters from AStart to AEnd into ARect. Drawing takes one pass, so text below the
// rectangle is not painted, and AHeight stays 0. Measuring goes down the text in strips and uses
// just the left, top and width of ARect.
void cxDrawRichEdit(gdi::HDC ADC, const TRect& ARect, win::HWND ARichHandle, int& AHeight, bool ACalculateHeight,
                    int AEnd, int AStart) {
  AHeight = 0;
  // A null range makes the control drop the formatting data it cached for an earlier device. It is
  // sent again on leaving, so nothing is kept for a DC the caller may delete.
  win::SendMessageW(ARichHandle, richedit::EM_FORMATRANGE, 0, 0);
  rtl::ScopeExit flush([&] { win::SendMessageW(ARichHandle, richedit::EM_FORMATRANGE, 0, 0); });
  const int dpiX = richDpiX(ADC), dpiY = richDpiY(ADC);
  richedit::FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = ADC;
  fr.chrg.cpMin = AStart;
  fr.chrg.cpMax = AEnd;
  long long height = 0;
  for (;;) {
    win::RECT r{richToTwips(ARect.left, dpiX), richToTwips(ARect.top, dpiY), richToTwips(ARect.right, dpiX),
                richToTwips(ARect.bottom, dpiY)};
    if (ACalculateHeight) r.bottom = r.top + 1440;  // one inch at a time
    fr.rc = fr.rcPage = r;
    // The control returns the first character that did not fit and moves fr.rc.bottom up to the
    // end of what it formatted. The strip therefore adds the height of its lines, not a full inch.
    const win::LRESULT next = win::SendMessageW(ARichHandle, richedit::EM_FORMATRANGE, ACalculateHeight ? 0 : 1,
                                                reinterpret_cast<win::LPARAM>(&fr));
    // No progress means the text is finished or nothing fits. Leaving here keeps the loop from
    // running forever and adds no height for the empty pass.
    if (next <= fr.chrg.cpMin) break;
    if (!ACalculateHeight) break;
    height += fr.rc.bottom - fr.rc.top;
    fr.chrg.cpMin = win::LONG(next);
  }
  // Converted once from the sum, so rounding does not pile up strip by strip: 3600 twips at 96 dpi
  // give 240 pixels.
  if (ACalculateHeight) AHeight = int(std::min<long long>(height * dpiY / 1440, 1 << 30));
}

void cxDrawRichEdit(gdi::HDC ADC, const TRect& ARect, const String& AText, TcxCustomRichEditProperties* AProperties,
                    ui::TFont* AFont, ui::TColor ABackgroundColor, ui::TColor ATextColor, bool ACalculateHeight,
                    int& AHeight) {
  // The whole rectangle is filled first, since formatting the text need not cover the room below
  // and beside it. Measuring paints nothing.
  if (!ACalculateHeight && ABackgroundColor != ui::clNone) {
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(ABackgroundColor));
    gdi::FillRect(ADC, &ARect, brush);
    gdi::DeleteObject(brush);
  }
  InitRichRenderer(AProperties, AFont, ABackgroundColor, AText, ATextColor);
  cxDrawRichEdit(ADC, ARect, RichRenderer()->Handle(), AHeight, ACalculateHeight);
}

int cxRichEditCalculateBestFit(gdi::HDC, const String& AText, TcxCustomRichEditProperties* AProperties,
                               ui::TFont* AFont) {
  TcxRichRenderer* renderer = RichRenderer();
  // A fresh window, without a width of its own, so nothing wraps.
  if (renderer->HandleAllocated()) renderer->RecreateWnd();
  // Cleared first, so the size reported for an earlier value cannot be taken for this one's.
  renderer->ResetRequestedRect();
  InitRichRenderer(AProperties, AFont, ui::clNone, AText, ui::clNone);
  win::SendMessageW(renderer->Handle(), richedit::EM_REQUESTRESIZE, 0, 0);
  const TRect& r = renderer->RequestedRect();
  return std::max(0, int(r.right - r.left));
}

// ---- cells --------------------------------------------------------------------------------------

editors::TcxCustomEditViewData* TcxCustomRichEditProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                         bool AIsInplace) {
  return new TcxCustomRichEditViewData(this, AStyle, AIsInplace);
}

editors::TcxCustomEditViewInfo* TcxCustomRichEditProperties::CreateViewInfo() {
  return new TcxCustomRichEditViewInfo(nullptr);
}

// A bitmap cannot be deleted while a DC holds it, so the DC gets its first bitmap back before both
// are released.
TcxCustomRichEditViewInfo::~TcxCustomRichEditViewInfo() {
  if (FBitmapDC) {
    gdi::SelectObject(FBitmapDC, FOldBitmap);
    gdi::DeleteDC(FBitmapDC);
  }
  if (FBitmap) gdi::DeleteObject(FBitmap);
}

// Paints through a bitmap kept by the view info: formatting rich text is costly, while a repaint
// of an unchanged cell is a single copy. The image is drawn at 0,0, not at the cell's place, so it
// stays good when the cell moves.
void TcxCustomRichEditViewInfo::DrawText(core::TcxCanvas* ACanvas) {
  const int width = TextRect.right - TextRect.left, height = TextRect.bottom - TextRect.top;
  if (width <= 0 || height <= 0) return;
  const gdi::HDC dc = ACanvas->Handle();
  if (FRedrawNeeded || !FBitmap) {
    // A bitmap of the right size is drawn over again. Otherwise the old one is taken out of its DC
    // and deleted before the new pair is made to match the canvas.
    if (!FBitmap || width != FBitmapWidth || height != FBitmapHeight) {
      if (FBitmapDC) {
        gdi::SelectObject(FBitmapDC, FOldBitmap);
        gdi::DeleteDC(FBitmapDC);
        FBitmapDC = nullptr;
      }
      if (FBitmap) gdi::DeleteObject(FBitmap);
      FBitmap = gdi::CreateCompatibleBitmap(dc, width, height);
      FBitmapDC = gdi::CreateCompatibleDC(dc);
      FOldBitmap = gdi::SelectObject(FBitmapDC, FBitmap);
      FBitmapWidth = width;
      FBitmapHeight = height;
      ++FBitmapCreations;
    }
    int unused = 0;
    cxDrawRichEdit(FBitmapDC, TRect{0, 0, width, height}, Text,
                   dynamic_cast<TcxCustomRichEditProperties*>(EditProperties), Font, BackgroundColor(), TextColor,
                   false, unused);
    FRedrawNeeded = false;
  }
  gdi::BitBlt(dc, TextRect.left, TextRect.top, width, height, FBitmapDC, 0, 0, gdi::SRCCOPY);
}

void TcxCustomRichEditViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomMemoViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // A new layout may change size, colours or font, so the kept image is marked stale. DrawText
  // looks at the size just when this mark is set or no bitmap exists, so the mark must not be left
  // out.
  if (auto* vi = dynamic_cast<TcxCustomRichEditViewInfo*>(AViewInfo)) vi->SetRedrawNeeded();
}

void TcxCustomRichEditViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                     editors::TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomMemoViewData::EditValueToDrawValue(AEditValue, AViewInfo);
  auto* vi = static_cast<editors::TcxCustomTextEditViewInfo*>(AViewInfo);
  // The value goes into Text unconverted, markup included, because DrawText hands it to the
  // renderer. Preview mode and null show nothing.
  vi->Text = PreviewMode || rtl::VarIsNull(AEditValue) ? String() : rtl::VarToStr(AEditValue);
  if (auto* rich = dynamic_cast<TcxCustomRichEditViewInfo*>(AViewInfo)) rich->SetRedrawNeeded();
}

TSize TcxCustomRichEditViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                            const editors::TcxEditSizeProperties& AEditSizeProperties) {
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue))
    return TcxCustomMemoViewData::InternalGetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  const String text = rtl::VarToStr(AEditValue);
  ui::TFont* font = Style()->GetVisibleFont();
  TSize size{0, 0};
  // A negative width asks for the natural width of the text; otherwise the given width stands and
  // just the height is measured.
  if (AEditSizeProperties.Width < 0) {
    size.cx = cxRichEditCalculateBestFit(ACanvas->Handle(), text, Properties(), font);
  } else {
    size.cx = AEditSizeProperties.Width;
  }
  int measureWidth = size.cx;
  // In a cell of given width the text is measured two pixels narrower: a width of 100 is measured
  // at 98, yet 100 is returned.
  if (IsInplace() && AEditSizeProperties.Width >= 0) measureWidth -= 2;
  if (measureWidth > 0) {
    // Black on white in the style's font, in a memory context like the canvas.
    const gdi::HDC dc = gdi::CreateCompatibleDC(ACanvas->Handle());
    rtl::ScopeExit release([&] { gdi::DeleteDC(dc); });
    int height = 0;
    // The rectangle is one pixel high because measuring takes its own strips and ignores the
    // bottom.
    cxDrawRichEdit(dc, TRect{0, 0, measureWidth, 1}, text, Properties(), font, ui::clWhite, ui::clBlack, true, height);
    size.cy = height;
  }
  if (size.cy > 0) size.cy += GetEditContentSizeCorrection().cy;
  return size;
}

}  // namespace editors_ext
