// Painting a window-less editor: background and frame, error mark, and the
// buttons with their borders by button style, backgrounds and contents;
// hit tests and repainting.
#include "lib/editors/cxEditViewInfo.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxClasses.h"
#include "lib/lookandfeel/cxHint.h"
#include "platform/ui/forms.h"
#include "platform/ui/hints.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/core/dxOffice11.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/controls.h"

namespace editors {
namespace {

using lookandfeel::TcxLookAndFeelStyle;

// Rectangles here are half-open: right and bottom lie outside. A rectangle with no width or
// height, or an inverted one, therefore counts as empty.
bool viewInfoIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
// Left and top belong to the rectangle, right and bottom do not, so touching rectangles never both
// claim a point: with buttons at 0..20 and 20..40, x = 20 hits only the second.
bool viewInfoPointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

bool viewInfoPressedOrSelected(const TcxEditButtonViewInfo* AButton) {
  return AButton->Data.State == TcxEditButtonState::ebsPressed || AButton->Data.State == TcxEditButtonState::ebsSelected;
}

// Draws AProc at +1,+1 in the highlight colour, then in place in the shadow
// colour: the embossed look of disabled content.
template <class F>
void viewInfoEmbossed(F AProc) {
  // The order matters: the shadow copy has to land on top, so that the highlight copy shows only
  // as an edge at the right and below.
  AProc(1, ui::clBtnHighlight);
  AProc(0, ui::clBtnShadow);
}

}  // namespace

// ---- TcxEditButtonViewInfo -------------------------------------------------------------------------

void TcxEditButtonViewInfo::Assign(rtl::TPersistent* Source) {
  // Takes over only the state, the colours and places that decide whether a button must be
  // redrawn. Kind, caption, glyph and the alignment flags keep their values, so the result serves
  // for comparison in Repaint and GetUpdateRegion rather than as a full copy. A source of another
  // type is passed to the base class.
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) return rtl::TPersistent::Assign(Source);
  Data.NativeState = source->Data.NativeState;
  Data.BackgroundColor = source->Data.BackgroundColor;
  Bounds = source->Bounds;
  VisibleBounds = source->VisibleBounds;
  Data.Style = source->Data.Style;
  Data.State = source->Data.State;
}

// Builds a new region on each call, and the caller has to delete it. With nothing changed the
// result is an empty region, not a null handle, so it can be combined with others without a test.
gdi::HRGN TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* AViewInfo) {
  // A null AViewInfo means there is no earlier state to compare with and counts as a change. The
  // test for null comes first because the others read through the pointer.
  const bool changed = !AViewInfo || AViewInfo->Data.Style != Data.Style || AViewInfo->Data.State != Data.State ||
                       AViewInfo->Data.BackgroundColor != Data.BackgroundColor ||
                       AViewInfo->Data.NativeState != Data.NativeState || AViewInfo->Bounds != Bounds;
  if (!changed) return gdi::CreateRectRgn(0, 0, 0, 0);
  return gdi::CreateRectRgn(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
}

// The result tells whether the look differs from AViewInfo, and does not depend on whether
// anything could be invalidated: a control without a window handle still yields true.
bool TcxEditButtonViewInfo::Repaint(ui::TWinControl* AControl, TcxEditButtonViewInfo* AViewInfo,
                                    const TPoint& AOffset) {
  const bool changed = !AViewInfo || AViewInfo->Data.Style != Data.Style || AViewInfo->Data.State != Data.State ||
                       AViewInfo->Data.BackgroundColor != Data.BackgroundColor ||
                       AViewInfo->Data.NativeState != Data.NativeState;
  if (changed && AControl && AControl->HandleAllocated()) {
    // Bounds are relative to the editor, and AOffset is the editor's origin in the control. A
    // button at 80..97 with an offset of 10 is invalidated at 90..107.
    TRect r{Bounds.left + AOffset.x, Bounds.top + AOffset.y, Bounds.right + AOffset.x, Bounds.bottom + AOffset.y};
    lookandfeel::InternalInvalidate(AControl->Handle(), r, TRect{}, HasBackground);
  }
  return changed;
}

// Both rectangles move by the same amount, so the visible part stays where it was within the
// button.
void TcxEditButtonViewInfo::Offset(int DX, int DY) {
  Bounds = TRect{Bounds.left + DX, Bounds.top + DY, Bounds.right + DX, Bounds.bottom + DY};
  VisibleBounds =
      TRect{VisibleBounds.left + DX, VisibleBounds.top + DY, VisibleBounds.right + DX, VisibleBounds.bottom + DY};
}

// ---- the shared hint window -----------------------------------------------------------------

namespace {

// Returns the pointer by reference, so that NeedShowHint can have the window replaced and
// cxEditViewInfoUnitStop can clear it. It is null until the first hint is asked for.
ui::THintWindow*& viewInfoHintWindow() {
  static ui::THintWindow* window = nullptr;
  return window;
}

}  // namespace

// Setting the pointer back to null makes a second call harmless and lets a later NeedShowHint
// start again from nothing.
void cxEditViewInfoUnitStop() {
  ui::THintWindow*& window = viewInfoHintWindow();
  delete window;
  window = nullptr;
}

// ---- TcxEditButtonFadingHelper -----------------------------------------------------------------

namespace {

// Selected becomes the hot state of the look-and-feel library. The default branch takes the normal
// state.
lookandfeel::TcxButtonState viewInfoFadingState(TcxEditButtonState AState) {
  switch (AState) {
    case TcxEditButtonState::ebsDisabled: return lookandfeel::TcxButtonState::cxbsDisabled;
    case TcxEditButtonState::ebsPressed: return lookandfeel::TcxButtonState::cxbsPressed;
    case TcxEditButtonState::ebsSelected: return lookandfeel::TcxButtonState::cxbsHot;
    default: return lookandfeel::TcxButtonState::cxbsNormal;
  }
}

// The theme states of a button, by TcxEditButtonState.
constexpr int kViewInfoButtonNativeState[] = {4, 1, 3, 2};

}  // namespace

// Three conditions in turn: the owner offers fading, an edit is attached, and the event does not
// veto. Since allow starts as true, a missing handler, or one that leaves the flag alone, permits
// the fade.
bool TcxEditButtonFadingHelper::CanFade() {
  TcxCustomEditViewInfo* owner = FViewInfo->EditViewInfo;
  if (!owner->IsFadingAvailable() || !owner->Edit()) return false;
  bool allow = true;
  if (owner->OnCanStartButtonFading()) owner->OnCanStartButtonFading()(owner, allow);
  return allow;
}

// Compares the button's state with the one seen at the last call, so calling it again without a
// change starts nothing. The old value has to be saved before FState is overwritten, as the fade
// needs both ends.
void TcxEditButtonFadingHelper::UpdateState() {
  const TcxEditButtonState previous = FState;
  FState = FViewInfo->Data.State;
  if (previous != FState) CheckStartFading(viewInfoFadingState(previous), viewInfoFadingState(FState));
}

// Used to get the button's area repainted. The owner's Left and Top turn the editor-relative
// bounds into window coordinates; without a window there is nothing to invalidate.
void TcxEditButtonFadingHelper::Invalidate() {
  TcxCustomEditViewInfo* owner = FViewInfo->EditViewInfo;
  if (!owner->WindowHandle) return;
  const TRect& b = FViewInfo->Bounds;
  lookandfeel::InternalInvalidate(owner->WindowHandle,
                                  TRect{b.left + owner->Left, b.top + owner->Top, b.right + owner->Left,
                                        b.bottom + owner->Top},
                                  TRect{}, FViewInfo->HasBackground);
}

// Draws the button twice into bitmaps, as normal and as selected, by changing the state of the
// live button and running the usual drawing methods on it. The caller receives raw pointers and
// owns both bitmaps.
void TcxEditButtonFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  TcxCustomEditViewInfo* owner = FViewInfo->EditViewInfo;
  const TRect b = FViewInfo->Bounds;
  const TcxEditButtonState savedState = FViewInfo->Data.State;
  const int savedNativeState = FViewInfo->Data.NativeState;
  auto render = [&](TcxEditButtonState AState) -> ui::TBitmap* {
    FViewInfo->Data.State = AState;
    // A native state of 0 marks a button drawn without themes and has to stay 0, otherwise
    // DrawButtonBorder would take the theme path. The table is indexed by the enum's integer
    // value, so its order has to follow TcxEditButtonState.
    if (savedNativeState != 0) FViewInfo->Data.NativeState = kViewInfoButtonNativeState[int(AState)];
    if (owner->OnPrepareButtonFadingImage()) {
      ui::TBitmap* prepared = nullptr;
      bool handled = false;
      owner->OnPrepareButtonFadingImage()(FViewInfo, prepared, handled);
      // A bitmap from the handler is owned from here on. If the handler leaves handled false, the
      // bitmap is deleted and the default picture is drawn instead.
      std::unique_ptr<ui::TBitmap> owned(prepared);
      if (handled && owned) return owned.release();
    }
    auto bitmap = std::make_unique<ui::TBitmap>();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(b.right - b.left, b.bottom - b.top);
    core::TcxCanvas canvas(bitmap->Canvas());
    // The drawing methods work in editor coordinates. Moving the origin puts the button's top left
    // corner on pixel 0,0: a button at 80..97 fills columns 0..16 of a bitmap 17 wide.
    canvas.SetWindowOrg(ui::TPoint{b.left, b.top});
    TRect background = b, content = b;
    TColor pen = ui::clBtnText, brush = FViewInfo->Data.BackgroundColor;
    // The border goes first because it shrinks background and picks the brush that the next call
    // fills with. Content is left out: DrawEditButton paints the glyph or text over the fade frame
    // itself.
    owner->DrawButtonBorder(&canvas, FViewInfo, background, content, pen, brush);
    owner->DrawButtonBackground(&canvas, FViewInfo, background, brush);
    // The canvas belongs to the bitmap, so the shifted origin is undone before the bitmap is
    // handed out.
    canvas.SetWindowOrg(ui::TPoint{0, 0});
    return bitmap.release();
  };
  AFadeOutImage = render(TcxEditButtonState::ebsNormal);
  AFadeInImage = render(TcxEditButtonState::ebsSelected);
  // The button is the one in use on screen, so both values go back to what they were before the
  // two renderings.
  FViewInfo->Data.State = savedState;
  FViewInfo->Data.NativeState = savedNativeState;
}

// ---- TcxCustomEditViewInfo ----------------------------------------------------------------------------

constinit const TcxCustomEditViewInfo::Handlers TcxCustomEditViewInfo::kNoHandlers{};

TcxCustomEditViewInfo::TcxCustomEditViewInfo(TcxCustomEdit* AEdit)
    : lookandfeel::TcxContainerViewInfo(nullptr), FEdit(AEdit) {}

// Created at the first request, even from a const method, so the result is never null. The view
// info keeps ownership.
TcxEditValidateInfo* TcxCustomEditViewInfo::ErrorData() const {
  if (!FErrorData) FErrorData = std::make_unique<TcxEditValidateInfo>();
  return FErrorData.get();
}

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Grows and shrinks the list at its end, so the buttons that remain keep their state and their
// fading helpers. A negative count is treated as 0.
void TcxCustomEditViewInfo::SetButtonCount(int ACount) {
  ACount = std::max(0, ACount);
  while (ButtonCount() > ACount) ButtonsInfo.pop_back();
  while (ButtonCount() < ACount) {
    ButtonsInfo.emplace_back(CreateButtonViewInfo());
    // The helper is made by the button itself, and comes second because the button has to exist
    // and be stored first.
    ButtonsInfo.back()->FadingHelper.reset(ButtonsInfo.back()->CreateFadingHelper());
  }
}

// Copies the values that Repaint compares, so an assigned object can later be passed to it as
// ALastViewInfo. A source that is some other container view info contributes only its base part.
void TcxCustomEditViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  lookandfeel::TcxContainerViewInfo::Assign(Source);
  auto* source = dynamic_cast<TcxCustomEditViewInfo*>(Source);
  if (!source) return;
  SetBackgroundColor(source->BackgroundColor());
  BorderColor = source->BorderColor;
  EditBorderStyle = source->EditBorderStyle;
  ContainerState = source->ContainerState;
  NativeState = source->NativeState;
  // The counts are made equal before the loop, because Buttons(i) has to exist on both sides.
  SetButtonCount(source->ButtonCount());
  for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->Assign(source->Buttons(i));
  PressedButton = source->PressedButton;
  SelectedButton = source->SelectedButton;
}

// Has to run before the current indices are updated; afterwards the last and current values would
// be the same.
void TcxCustomEditViewInfo::StoreLastState() {
  LastPressedButton = PressedButton;
  LastSelectedButton = SelectedButton;
}

// Covers the whole editor, whatever has changed. The region is new on each call and the caller has
// to delete it.
gdi::HRGN TcxCustomEditViewInfo::GetUpdateRegion() {
  return gdi::CreateRectRgn(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
}

// Everything that painting and hit tests read has to move together. Were FErrorBounds left behind,
// the mark would be drawn at its old place and GetPart would look for it there.
void TcxCustomEditViewInfo::Offset(int DX, int DY) {
  auto move = [&](TRect& r) { r = TRect{r.left + DX, r.top + DY, r.right + DX, r.bottom + DY}; };
  lookandfeel::TcxContainerViewInfo::Offset(DX, DY);
  move(InnerEditRect);
  move(ShadowRect);
  move(FEditorBounds);
  move(FErrorBounds);
  for (auto& b : ButtonsInfo) b->Offset(DX, DY);
}

// The event comes first, so the editor's own painting lies over whatever the handler draws. There
// is no handled flag: InternalPaint follows in any case.
void TcxCustomEditViewInfo::Paint(core::TcxCanvas* ACanvas) {
  if (OnPaint()) OnPaint()(this, ACanvas);
  InternalPaint(ACanvas);
  // The flag is valid for a single pass and is cleared so that the next Paint starts afresh.
  BackgroundFilled = false;
}

void TcxCustomEditViewInfo::InternalPaint(core::TcxCanvas* ACanvas) { DrawCustomEdit(ACanvas, true, true); }

// Draws from back to front: background and frame, then the error mark, then the buttons.
// DrawEditBackground calls it without the mark.
void TcxCustomEditViewInfo::DrawCustomEdit(core::TcxCanvas* ACanvas, bool ACanDrawBackground,
                                           bool ADrawValidationMark) {
  DrawCustomEditBackground(ACanvas, this, ACanDrawBackground);
  if (ADrawValidationMark) DrawCustomEditValidationMark(ACanvas);
  DrawButtons(ACanvas);
}

// Fits the icon into FErrorBounds and centres it. FErrorData is created on demand, so it is read
// only once HasError has confirmed an error.
void TcxCustomEditViewInfo::DrawCustomEditValidationMark(core::TcxCanvas* ACanvas) {
  if (!HasError()) return;
  core::TdxSmartImage* icon = FErrorData->ErrorIcon();
  if (icon->Empty()) return;
  // The icon is shrunk if needed but never enlarged, each direction on its own. A 16x16 icon in an
  // area of 20x12 is drawn 16x12, 2 pixels from the left and 0 from the top.
  const int w = std::min(icon->Width(), FErrorBounds.right - FErrorBounds.left);
  const int h = std::min(icon->Height(), FErrorBounds.bottom - FErrorBounds.top);
  if (w <= 0 || h <= 0) return;
  const int x = FErrorBounds.left + (FErrorBounds.right - FErrorBounds.left - w) / 2;
  const int y = FErrorBounds.top + (FErrorBounds.bottom - FErrorBounds.top - h) / 2;
  ACanvas->StretchDraw(TRect{x, y, x + w, y + h}, icon);
}

void TcxCustomEditViewInfo::DrawButtons(core::TcxCanvas* ACanvas) {
  // Guards against re-entry: a handler called while a button is drawn may lead back here, and the
  // inner call then does nothing.
  if (FState.contains(TcxEditViewInfoState::evsPaintButtons)) return;
  FState += TcxEditViewInfoState::evsPaintButtons;
  // Clears the flag on every way out, including an exception from a handler; a flag left set would
  // keep the buttons from being painted again.
  rtl::ScopeExit done([&] { FState -= TcxEditViewInfoState::evsPaintButtons; });
  for (int i = 0; i < ButtonCount(); ++i) DrawButton(ACanvas, i);
}

// Prepares one button, gives the event a chance to draw it whole, and otherwise hands it to
// DrawEditButton.
void TcxCustomEditViewInfo::DrawButton(core::TcxCanvas* ACanvas, int AButtonVisibleIndex) {
  TcxEditButtonViewInfo* button = Buttons(AButtonVisibleIndex);
  // Set before the exit for invisible buttons, so that these also carry the current colour, which
  // Repaint compares and Assign copies.
  button->Data.BackgroundColor = BackgroundColor();
  if (viewInfoIsEmpty(button->VisibleBounds)) return;
  // Clipping is needed only for a button that sticks out sideways. With BorderRect ending at 100,
  // a button at 90..107 is clipped to its VisibleBounds, one at 83..100 is not.
  const bool clip = button->Bounds.left < BorderRect.left || button->Bounds.right > BorderRect.right;
  if (clip) {
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(button->VisibleBounds);
  }
  rtl::ScopeExit restore([&] {
    if (clip) ACanvas->RestoreClipRegion();
  });
  bool handled = false;
  // A handler that sets handled replaces border, background and content alike. IsButtonCustomDrawn
  // raises the same event with a null canvas, so a handler has to check the canvas before drawing.
  if (OnDrawButton()) OnDrawButton()(button, ACanvas, handled);
  if (!handled) DrawEditButton(ACanvas, AButtonVisibleIndex);
}

// Draws in three steps that pass their results on: the border narrows the two rectangles and
// chooses pen and brush, the background fills what is left, and the content goes on top.
void TcxCustomEditViewInfo::DrawEditButton(core::TcxCanvas* ACanvas, int AButtonVisibleIndex) {
  TcxEditButtonViewInfo* button = Buttons(AButtonVisibleIndex);
  TRect background = button->Bounds, content = button->Bounds;
  TColor pen = ui::clBtnText, brush = button->Data.BackgroundColor;
  // A running fade shows its frame; the button is then left alone below.
  const bool faded = button->FadingHelper && button->FadingHelper->DrawImage(ACanvas->Handle(), button->Bounds);
  ACanvas->SaveClipRegion();
  // The border method is still called during a fade, because it works out the content rectangle
  // and the pen colour. Excluding the button from the clip region only keeps its painting off the
  // fade frame.
  if (faded) ACanvas->ExcludeClipRect(button->Bounds);
  DrawButtonBorder(ACanvas, button, background, content, pen, brush);
  DrawButtonBackground(ACanvas, button, background, brush);
  // The exclusion has to end before the content is drawn, or glyph and text would be missing
  // during a fade.
  ACanvas->RestoreClipRegion();
  // A pressed button shifts its content if the option asks for it. Without an attached edit the
  // option is not consulted and the shift is made.
  const bool offset = button->Data.State == TcxEditButtonState::ebsPressed &&
                      (!FEdit || ContentOptions.contains(TcxEditContentOption::ecoOffsetButtonContent));
  DrawButtonContent(ACanvas, button, content, pen, brush, offset);
}

// Chooses the border by theme or style and returns, through its reference parameters, the area
// left for the background and the content and the colours to use. If the event handles the border,
// the rectangles stay as the handler left them and the colours as the caller passed them.
void TcxCustomEditViewInfo::DrawButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                             TRect& ABackgroundRect, TRect& AContentRect, TColor& APenColor,
                                             TColor& ABrushColor) {
  bool handled = false;
  if (OnDrawButtonBorder())
    OnDrawButtonBorder()(AButton, ACanvas, AButton->Data.Style, ABackgroundRect, AContentRect, handled);
  if (handled) return;
  if (AButton->Data.NativeState != 0) {
    DrawNativeButtonBorder(ACanvas, AButton, ABackgroundRect, AContentRect);
    return;
  }
  TcxEditButtonStyle style = AButton->Data.Style;
  // A simple button gets the flat border while pressed or selected. Only the local copy changes;
  // Data.Style keeps its value for later comparisons.
  if (style == TcxEditButtonStyle::btsSimple && viewInfoPressedOrSelected(AButton)) style = TcxEditButtonStyle::btsFlat;
  switch (style) {
    case TcxEditButtonStyle::bts3D: Draw3DButtonBorder(ACanvas, AButton, ABackgroundRect, APenColor, ABrushColor); break;
    case TcxEditButtonStyle::btsFlat: DrawFlatButtonBorder(ACanvas, AButton, ABackgroundRect, APenColor, ABrushColor); break;
    case TcxEditButtonStyle::btsSimple:
      DrawSimpleButtonBorder(ACanvas, AButton, ABackgroundRect, APenColor, ABrushColor);
      break;
    case TcxEditButtonStyle::btsHotFlat:
      DrawHotFlatButtonBorder(ACanvas, AButton, ABackgroundRect, APenColor, ABrushColor);
      break;
    // These two return directly, because their method sets a content rectangle of its own that
    // must not be overwritten by the common assignment below.
    case TcxEditButtonStyle::btsUltraFlat:
    case TcxEditButtonStyle::btsOffice11:
      DrawUltraFlatButtonBorder(ACanvas, AButton, style == TcxEditButtonStyle::btsOffice11, ABackgroundRect,
                                AContentRect, APenColor, ABrushColor);
      return;
    // With clNone as brush, DrawUsualButtonBackground fills nothing.
    case TcxEditButtonStyle::btsDefault: ABrushColor = ui::clNone; break;
  }
  AContentRect = ABackgroundRect;
}

// Two nested frames are drawn in either state, so the space for the content does not change when
// the button is pressed.
void TcxCustomEditViewInfo::Draw3DButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                               TColor& APenColor, TColor& ABrushColor) {
  ABrushColor = AButton->Data.Transparent ? AButton->Data.BackgroundColor : ui::clBtnFace;
  APenColor = ui::clBtnText;
  if (AButton->Data.State == TcxEditButtonState::ebsPressed) {
    FrameRectEx(ACanvas, R, ui::clBtnShadow);
    FrameRectEx(ACanvas, R, ABrushColor);
  } else {
    DrawComplexFrameEx(ACanvas, R, ui::cl3DLight, ui::cl3DDkShadow);
    DrawComplexFrameEx(ACanvas, R, ui::clBtnHighlight, ui::clBtnShadow);
  }
}

// Raised and pressed differ only in the swapped highlight and shadow colours of the frame.
void TcxCustomEditViewInfo::DrawFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                 TColor& APenColor, TColor& ABrushColor) {
  ABrushColor = AButton->Data.Transparent ? AButton->Data.BackgroundColor : ui::clBtnFace;
  APenColor = ui::clBtnText;
  // The namespace qualifier is needed: within the class the plain name finds the member
  // DrawButtonBorder, which hides the free function.
  editors::DrawButtonBorder(ACanvas, R, {core::bLeft}, ABrushColor);
  if (AButton->Data.State == TcxEditButtonState::ebsPressed)
    DrawComplexFrameEx(ACanvas, R, ui::clBtnShadow, ui::clBtnHighlight);
  else
    DrawComplexFrameEx(ACanvas, R, ui::clBtnHighlight, ui::clBtnShadow);
  editors::DrawButtonBorder(ACanvas, R, {core::bRight}, ABrushColor);
}

void TcxCustomEditViewInfo::DrawSimpleButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                   TRect& R, TColor& APenColor, TColor& ABrushColor) {
  ABrushColor = AButton->Data.Transparent ? AButton->Data.BackgroundColor : ui::clBtnFace;
  APenColor = ui::clBtnText;
  if (!AButton->Data.Transparent) {
    FrameRectEx(ACanvas, R, AButton->Data.BackgroundColor);
  } else {
    // A transparent button leaves the outer ring unpainted, so that what lies behind shows
    // through, yet gives up the same one pixel on each side.
    R = TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
  }
  editors::DrawButtonBorder(ACanvas, R, {core::bLeft, core::bRight}, ABrushColor);
}

// The brush darkens from normal to selected to pressed, and the pen turns light to stay readable
// on it. A transparent button keeps the editor's colour as its brush, hence the separate pen when
// it is selected.
void TcxCustomEditViewInfo::DrawHotFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                    TRect& R, TColor& APenColor, TColor& ABrushColor) {
  const TcxEditButtonState state = AButton->Data.State;
  const bool transparent = AButton->Data.Transparent;
  if (transparent)
    ABrushColor = AButton->Data.BackgroundColor;
  else if (state == TcxEditButtonState::ebsPressed)
    ABrushColor = ui::clBtnText;
  else if (state == TcxEditButtonState::ebsSelected)
    ABrushColor = ui::clBtnShadow;
  else
    ABrushColor = ui::clBtnFace;
  if (state == TcxEditButtonState::ebsPressed || state == TcxEditButtonState::ebsSelected)
    APenColor = transparent && state == TcxEditButtonState::ebsSelected ? ui::clBtnShadow : ui::clWindow;
  else
    APenColor = ui::clBtnText;
  const bool left = AButton->Data.LeftAlignment;
  // True for the last button of its group towards the text, which gets a closed frame. The others
  // leave one side open, so neighbours share a line: of two left-aligned buttons the first draws
  // left, top and bottom, and the second all four sides.
  if ((left && AButton->Data.Rightmost) || (!left && AButton->Data.Leftmost)) {
    FrameRectEx(ACanvas, R, ui::clBtnShadow);
  } else {
    const core::TcxBorders outer{left ? core::bLeft : core::bRight, core::bTop, core::bBottom};
    TRect inner = R;
    editors::DrawButtonBorder(ACanvas, R, outer, ui::clBtnShadow);
    (void)inner;
    // The open side gets a strip in the fill colour, so that the button does not show a line
    // there.
    editors::DrawButtonBorder(ACanvas, R, {left ? core::bRight : core::bLeft}, ABrushColor);
  }
  editors::DrawButtonBorder(ACanvas, R, {core::bLeft, core::bRight}, ABrushColor);
}

// Unlike the other styles it sets AContentRect itself. The frame depends on the highlight, on
// whether the editor has a border, and on the neighbours.
void TcxCustomEditViewInfo::DrawUltraFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                      bool AIsOffice11, TRect& R, TRect& AContentRect,
                                                      TColor& APenColor, TColor& ABrushColor) {
  const TcxEditButtonState state = AButton->Data.State;
  const bool highlighted = viewInfoPressedOrSelected(AButton);
  APenColor = ui::clBtnText;
  // The first match wins: transparency overrides the highlight, and the plain face colour remains
  // for a disabled button and for a normal one outside Office 11.
  if (AButton->Data.Transparent) {
    ABrushColor = AButton->Data.BackgroundColor;
  } else if (highlighted) {
    ABrushColor = GetEditButtonHighlightColor(state == TcxEditButtonState::ebsPressed, AIsOffice11);
  } else if (state == TcxEditButtonState::ebsNormal && AIsOffice11) {
    // The painter may not be registered, in which case the plain button face colour is used.
    lookandfeel::TcxCustomLookAndFeelPainter* office =
        lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(TcxLookAndFeelStyle::lfsOffice11);
    ABrushColor = office ? office->ButtonColor(lookandfeel::TcxButtonState::cxbsNormal) : ui::clBtnFace;
  } else {
    ABrushColor = ui::clBtnFace;
  }
  const TColor highlight = GetEditBorderHighlightColor(AIsOffice11);
  // An in-place editor has its border drawn by the container, so the paint option tells about it;
  // otherwise the editor's own border style decides.
  const bool bordered = IsInplace ? PaintOptions.contains(TcxEditPaintOption::epoHasExternalBorder)
                                  : EditBorderStyle != TcxEditBorderStyle::ebsNone;
  // Here all four sides get one pixel: in the highlight colour if highlighted, in the background
  // colour if not, or unpainted for a transparent button at rest.
  if (!highlighted || !bordered) {
    if (AButton->Data.Transparent && !highlighted)
      R = TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
    else
      FrameRectEx(ACanvas, R, highlighted ? highlight : AButton->Data.BackgroundColor);
    // R has already lost one pixel on each side, so only the horizontal margin is added. A button
    // of 80..100 by 0..20 ends with content at 82..98 by 1..19, the same as in the branch below,
    // so the content does not jump.
    AContentRect = TRect{R.left + 1, R.top, R.right - 1, R.bottom};
    return;
  }
  // Works on a copy, because R has to keep the full button for the comparisons with BorderRect and
  // for the content rectangle. Only vertical lines are drawn, and a side is skipped where it would
  // double the line at the editor's edge.
  TRect b = R;
  if (AButton->Data.LeftAlignment) {
    if (!AButton->Data.Leftmost) editors::DrawButtonBorder(ACanvas, b, {core::bLeft}, highlight);
    if (R.right != BorderRect.right) editors::DrawButtonBorder(ACanvas, b, {core::bRight}, highlight);
  } else {
    if (!AButton->Data.Rightmost) editors::DrawButtonBorder(ACanvas, b, {core::bRight}, highlight);
    if (R.left != BorderRect.left) editors::DrawButtonBorder(ACanvas, b, {core::bLeft}, highlight);
  }
  AContentRect = TRect{R.left + 2, R.top + 1, R.right - 2, R.bottom - 1};
  R = b;
}

// Draws nothing: it only finds the content area, as the theme's background, painted by
// DrawNativeButtonBackground, includes the border.
void TcxCustomEditViewInfo::DrawNativeButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                   TRect& AContentRect) {
  // The button being drawn decides whether its picture is the owner's.
  if (IsButtonCustomDrawn(AButton)) {
    AContentRect = R;
    return;
  }
  // The combo box theme's drop-down part brings its own arrow; an in-place
  // button is drawn as a push button, whose arrow is the content's.
  if (AButton->Data.ComboBoxStyle && !AButton->Data.IsInplace) {
    // An empty rectangle makes DrawButtonContent return at once, so no second arrow is painted
    // over the one from the theme.
    AContentRect = TRect{};
    return;
  }
  // The whole rectangle is the fallback if no theme can be opened or the theme call fails.
  AContentRect = R;
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totButton);
  if (theme) {
    win::RECT content = R;
    if (core::GetThemeBackgroundContentRect(theme, ACanvas->Handle(), 1, AButton->Data.NativeState, R, content) ==
        core::dxS_OK)
      AContentRect = content;
  }
}

// The event may take over the fill; otherwise the same test of NativeState as in DrawButtonBorder
// chooses the method, so that border and background always come from the same source.
void TcxCustomEditViewInfo::DrawButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                 const TRect& R, TColor ABrushColor) {
  bool handled = false;
  if (OnDrawButtonBackground()) OnDrawButtonBackground()(AButton, ACanvas, R, handled);
  if (handled) return;
  if (AButton->Data.NativeState != 0)
    DrawNativeButtonBackground(ACanvas, AButton, R);
  else
    DrawUsualButtonBackground(ACanvas, AButton, R, ABrushColor);
}

void TcxCustomEditViewInfo::DrawNativeButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                       const TRect& R) {
  // This condition has to match the one in DrawNativeButtonBorder. If they differed, the drop-down
  // arrow would be drawn twice or not at all.
  const bool combo = AButton->Data.ComboBoxStyle && !AButton->Data.IsInplace;
  core::HTHEME theme =
      core::OpenTheme(combo ? core::TdxThemedObjectType::totComboBox : core::TdxThemedObjectType::totButton);
  if (!theme) return;
  const int part = combo ? (AButton->Data.LeftAlignment ? 7 : 6) : 1;
  // Uses the full bounds and not R, since the theme part paints its own edges.
  core::DrawThemeBackground(theme, ACanvas->Handle(), part, AButton->Data.NativeState, AButton->Bounds);
}

void TcxCustomEditViewInfo::DrawUsualButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                      const TRect& R, TColor ABrushColor) {
  // btsDefault asks for this by setting the brush to clNone.
  if (ABrushColor == ui::clNone) return;
  const TcxEditButtonState state = AButton->Data.State;
  if (AButton->Data.Style == TcxEditButtonStyle::btsOffice11 && AButton->Data.Gradient && !AButton->Data.Transparent &&
      state != TcxEditButtonState::ebsDisabled) {
    TColor c1 = core::dxOffice11ToolbarsColor1, c2 = core::dxOffice11ToolbarsColor2;
    if (state == TcxEditButtonState::ebsPressed) {
      c1 = core::dxOffice11SelectedDownColor1;
      c2 = core::dxOffice11SelectedDownColor2;
    } else if (state == TcxEditButtonState::ebsSelected) {
      c1 = core::dxOffice11SelectedColor1;
      c2 = core::dxOffice11SelectedColor2;
    }
    // The gradient is measured over the editor's full inner height and then clipped to R, so its
    // colours do not depend on how far the border has narrowed the button.
    TRect column{AButton->Bounds.left, BorderRect.top, AButton->Bounds.right, BorderRect.bottom};
    if (state == TcxEditButtonState::ebsNormal) {
      ++column.top;
      --column.bottom;
    }
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(R);
    // At least one row, so a collapsed rectangle does no harm.
    const int h = std::max(1, column.bottom - column.top);
    const gdi::COLORREF a = ui::ColorToRGB(c1), b = ui::ColorToRGB(c2);
    for (int y = 0; y < h; ++y) {
      auto mix = [&](int shift) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // Linear blend of one colour channel. From 100 to 200 over 21 rows, row 10 gives 100 + 100
        // * 10 / 20 = 150; the first row is exactly the first colour and the last row the second.
        // The inner max avoids a division by zero for a single row. The values are signed because
        // the second may be smaller.
        return ca + (cb - ca) * y / std::max(1, h - 1);
      };
      const TColor row = TColor(gdi::RGB(mix(0), mix(8), mix(16)));
      ACanvas->FillRect(TRect{column.left, column.top + y, column.right, column.top + y + 1}, row);
    }
    ACanvas->RestoreClipRegion();
    return;
  }
  cxEditFillRect(ACanvas, R, ABrushColor);
}

// Draws ellipsis, arrow, picture or caption, clipped to the content rectangle. Disabled arrows,
// dots and captions are embossed, while pictures are told through a parameter of DrawGlyph.
void TcxCustomEditViewInfo::DrawButtonContent(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                              const TRect& AContentRect, TColor APenColor, TColor ABrushColor,
                                              bool ANeedOffsetContent) {
  if (viewInfoIsEmpty(AContentRect)) return;
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(AContentRect);
  rtl::ScopeExit restore([&] { ACanvas->RestoreClipRegion(); });
  const bool enabled = AButton->Data.State != TcxEditButtonState::ebsDisabled;
  // Captions are left out here because the handler is asked about them further down, with the text
  // colour instead of the pen.
  if (OnGetButtonContentColor() && AButton->Data.Kind != TcxEditButtonKind::bkText)
    OnGetButtonContentColor()(AButton, APenColor);
  const int cw = AContentRect.right - AContentRect.left, ch = AContentRect.bottom - AContentRect.top;
  // Centres a w x h block, a pixel further when pressed and there is room.
  auto place = [&](int w, int h) {
    // With 15 pixels for a block 10 wide the margin is 2, or 3 when pressed. A block as wide as
    // the area is not shifted, and a wider one is centred with its ends clipped.
    TPoint p{AContentRect.left + (cw - w) / 2, AContentRect.top + (ch - h) / 2};
    if (ANeedOffsetContent) {
      if (p.x + w < AContentRect.right) ++p.x;
      if (p.y + h < AContentRect.bottom) ++p.y;
    }
    return p;
  };
  switch (AButton->Data.Kind) {
    case TcxEditButtonKind::bkEllipsis: {
      const int side = cw > 11 ? 2 : 1;
      // Three squares and two gaps of 2 pixels: 10 wide with squares of 2, or 7 with squares of 1.
      const int w = 3 * side + 4;
      const TPoint p = place(w, side);
      auto squares = [&](int d, TColor c) {
        for (int i = 0; i < 3; ++i)
          ACanvas->FillRect(TRect{p.x + d + i * (side + 2), p.y + d, p.x + d + i * (side + 2) + side, p.y + d + side},
                            c);
      };
      if (enabled)
        squares(0, APenColor);
      else
        viewInfoEmbossed(squares);
      break;
    }
    case TcxEditButtonKind::bkDown: {
      TRect r = AContentRect;
      const int bw = AButton->Bounds.right - AButton->Bounds.left;
      const int dx = bw - cw;
      // Widens the area back to the button's full width, so the arrow is centred on the button. An
      // odd difference is split unevenly, and the pressed state swaps the halves: with dx = 5 the
      // left side grows by 3 normally and by 2 when pressed, which moves the arrow one pixel
      // right.
      r.left -= ANeedOffsetContent ? dx / 2 : dx - dx / 2;
      r.right += ANeedOffsetContent ? dx - dx / 2 : dx / 2;
      if (IsInplace) {
        const int bh = AButton->Bounds.bottom - AButton->Bounds.top;
        const int dy = bh - ch;
        r.top -= ANeedOffsetContent ? dy / 2 : dy - dy / 2;
        r.bottom += ANeedOffsetContent ? dy - dy / 2 : dy / 2;
      }
      if (ANeedOffsetContent) {
        r.top += 1, r.bottom += 1;
        // With an even difference both halves are equal and swapping them moves nothing, so the
        // horizontal shift has to be made explicitly.
        if (dx % 2 == 0) r.left += 1, r.right += 1;
      }
      // The standard painter draws the arrow for each button style that reaches this point. If
      // there is none, the button stays without an arrow.
      lookandfeel::TcxCustomLookAndFeelPainter* standard =
          lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(TcxLookAndFeelStyle::lfsStandard);
      if (!standard) break;
      auto arrow = [&](int d, TColor c) {
        standard->DrawArrow(ACanvas, TRect{r.left + d, r.top + d, r.right + d, r.bottom + d},
                            lookandfeel::TcxArrowDirection::adDown, c);
      };
      if (enabled)
        arrow(0, APenColor);
      else
        viewInfoEmbossed(arrow);
      break;
    }
    case TcxEditButtonKind::bkGlyph: {
      // The button's own glyph takes precedence over the image list. With neither, the button
      // stays empty.
      if (AButton->Glyph && !AButton->Glyph->Empty()) {
        const TPoint p = place(AButton->Glyph->Width(), AButton->Glyph->Height());
        DrawGlyph(ACanvas, p.x, p.y, AButton->Glyph, enabled, ui::clNone);
      } else if (core::IsImageAssigned(AButton->Images, AButton->ImageIndex)) {
        const TPoint p = place(AButton->Images->Width(), AButton->Images->Height());
        DrawGlyph(ACanvas, AButton->Images, AButton->ImageIndex,
                  TRect{p.x, p.y, p.x + AButton->Images->Width(), p.y + AButton->Images->Height()}, ui::clNone,
                  enabled);
      }
      break;
    }
    case TcxEditButtonKind::bkText: {
      // A clear brush keeps the text output from painting a box over the button's background. It
      // is set back to solid after the caption.
      ACanvas->Brush()->SetStyle(ui::bsClear);
      if (Font) ACanvas->SetFont(Font);
      TRect r = AContentRect;
      r.left += 1, r.right -= 1;
      if (!IsInplace) r.top += 1, r.bottom -= 1;
      // The extra pixel on the right keeps the text inside the content area when it is shifted by
      // one for a pressed button.
      r.right -= 1;
      // Indexed by the integer value of ContentAlignment, so the entries have to follow the order
      // of that enum.
      static constexpr int align[] = {core::cxAlignLeft, core::cxAlignRight, core::cxAlignHCenter};
      const int flags = core::cxSingleLine | core::cxAlignVCenter | core::cxShowPrefix | core::cxShowEndEllipsis |
                        align[int(AButton->Data.ContentAlignment)];
      // A highlighted hot-flat button has a dark fill, so its caption takes the pen colour chosen
      // with the border instead of the button's text colour.
      TColor color = AButton->Data.Style == TcxEditButtonStyle::btsHotFlat && viewInfoPressedOrSelected(AButton)
                         ? APenColor
                         : AButton->Data.TextColor;
      if (color == ui::clDefault) color = TextColor;
      // Asked last, so the handler sees the resolved colour, with clDefault already replaced, and
      // has the final word. Disabled captions ignore the result and use the emboss colours.
      if (OnGetButtonContentColor()) OnGetButtonContentColor()(AButton, color);
      auto text = [&](int d, TColor c) {
        ACanvas->Font()->SetColor(c);
        ACanvas->DrawText(AButton->Data.Caption, TRect{r.left + d, r.top + d, r.right + d, r.bottom + d}, flags);
      };
      if (enabled) {
        text(ANeedOffsetContent ? 1 : 0, color);
      } else {
        viewInfoEmbossed(text);
      }
      ACanvas->Brush()->SetStyle(ui::bsSolid);
      break;
    }
  }
}

// Paints the theme's frame around the content area and then the area itself, whose margins depend
// on the painting style. Without a border there is no frame and the content is the whole of
// Bounds.
void TcxCustomEditViewInfo::DrawNativeStyleEditBackground(core::TcxCanvas* ACanvas, bool ADrawBackground,
                                                          TColor ABackgroundColor) {
  const bool bordered = !IsInplace && EditBorderStyle != TcxEditBorderStyle::ebsNone;
  TRect content = Bounds;
  const TcxEditBackgroundPaintingStyle style = GetBackgroundPaintingStyle();
  if (bordered) {
    switch (style) {
      case TcxEditBackgroundPaintingStyle::bpsSolid:
        content = TRect{FEditorBounds.left + 2, FEditorBounds.top + 2, FEditorBounds.right - 2, FEditorBounds.bottom - 2};
        break;
      case TcxEditBackgroundPaintingStyle::bpsComboEdit:
        content = TRect{FEditorBounds.left + 3, FEditorBounds.top + 3, FEditorBounds.right - 4, FEditorBounds.bottom - 3};
        break;
      // The empty rectangle means that the theme's push button covers the full area, with no
      // separate interior.
      case TcxEditBackgroundPaintingStyle::bpsComboListEdit: content = TRect{}; break;
    }
    core::HTHEME theme = core::OpenTheme(style == TcxEditBackgroundPaintingStyle::bpsComboListEdit
                                             ? core::TdxThemedObjectType::totButton
                                             : core::TdxThemedObjectType::totEdit);
    if (theme) {
      ACanvas->SaveClipRegion();
      // Keeps the theme's part out of the interior, which is filled separately below or, for a
      // transparent editor, left as it is.
      if (!viewInfoIsEmpty(content)) ACanvas->ExcludeClipRect(content);
      TRect r = FEditorBounds;
      int part = 6;
      if (style == TcxEditBackgroundPaintingStyle::bpsComboListEdit) {
        part = 1;
        r = TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
      }
      // A native state of 0 means none is set; state 1 is used in its place, as in
      // IsBackgroundPartiallyTransparent.
      core::DrawThemeBackground(theme, ACanvas->Handle(), part, NativeState == 0 ? 1 : NativeState, r);
      ACanvas->RestoreClipRegion();
    }
  }
  // The frame is already drawn at this point; a transparent editor only does without the fill.
  if (Transparent) return;
  if (ADrawBackground || !bordered)
    cxEditFillRect(ACanvas, content, ABackgroundColor);
  else if (style != TcxEditBackgroundPaintingStyle::bpsComboListEdit)
    InternalFillRect(ACanvas, content, BorderRect, GetSolidBrush(ABackgroundColor));
}

bool TcxCustomEditViewInfo::IsBackgroundPartiallyTransparent() {
  // The error icon forces a yes whatever the border or theme.
  if (FNeedShowErrorIcon) return true;
  if (!NativeStyle || IsInplace || EditBorderStyle == TcxEditBorderStyle::ebsNone) return false;
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totEdit);
  // Asks about the same part and state that DrawNativeStyleEditBackground draws for an edit.
  // Without a theme the answer is no.
  return theme && core::IsThemeBackgroundPartiallyTransparent(theme, 6, NativeState == 0 ? 1 : NativeState);
}

bool TcxCustomEditViewInfo::IsButtonCustomDrawn(TcxEditButtonViewInfo* AButton) {
  // A handler asked with no canvas tells whether it draws that button.
  bool handled = false;
  if (OnDrawButton()) OnDrawButton()(AButton, nullptr, handled);
  return handled;
}

// ---- backgrounds ----------------------------------------------------------------------------

bool TcxCustomEditViewInfo::DrawBackground(core::TcxCanvas* ACanvas) {
  // Only an in-place editor raises the event. A false result tells the caller that the background
  // is still to be painted.
  bool handled = false;
  if (IsInplace && OnDrawBackground()) OnDrawBackground()(this, ACanvas, handled);
  return handled;
}

// Decides who paints the background. In place, a handler comes before transparency; standing
// alone, transparency comes before the native style, and the event is not raised.
TcxDrawBackgroundStyle TcxCustomEditViewInfo::GetDrawBackgroundStyle() {
  if (IsInplace) {
    bool handled = false;
    // The null canvas makes this a question only: the handler reports through handled whether it
    // would paint, and must not draw.
    if (OnDrawBackground()) OnDrawBackground()(this, nullptr, handled);
    if (handled) return TcxDrawBackgroundStyle::dbsCustom;
    return IsTransparent() ? TcxDrawBackgroundStyle::dbsNone : TcxDrawBackgroundStyle::dbsSimpleFill;
  }
  if (IsTransparent()) return TcxDrawBackgroundStyle::dbsSimpleParent;
  if (!NativeStyle) return TcxDrawBackgroundStyle::dbsCustomEdit;
  return TcxDrawBackgroundStyle::dbsSimpleFill;
}

// Counts as transparent whenever the editor does not fill the area itself, which includes a
// background painted by a handler.
bool TcxCustomEditViewInfo::IsBackgroundTransparent() {
  const TcxDrawBackgroundStyle s = GetDrawBackgroundStyle();
  return s != TcxDrawBackgroundStyle::dbsCustomEdit && s != TcxDrawBackgroundStyle::dbsSimpleFill;
}

void TcxCustomEditViewInfo::DrawEditBackground(core::TcxCanvas* ACanvas, const TRect& ARect,
                                               const TRect& AContentRect, bool APreserveContent) {
  ACanvas->SaveClipRegion();
  rtl::ScopeExit restore([&] { ACanvas->RestoreClipRegion(); });
  if (!APreserveContent) ACanvas->ExcludeClipRect(AContentRect);
  switch (GetDrawBackgroundStyle()) {
    case TcxDrawBackgroundStyle::dbsCustom: {
      ACanvas->IntersectClipRect(ARect);
      bool handled = false;
      // The handler needs no test here: dbsCustom is returned only after a handler has answered
      // the question with the null canvas.
      OnDrawBackground()(this, ACanvas, handled);
      break;
    }
    case TcxDrawBackgroundStyle::dbsCustomEdit: DrawCustomEdit(ACanvas, true, false); break;
    case TcxDrawBackgroundStyle::dbsSimpleFill: cxEditFillRect(ACanvas, ARect, BackgroundColor()); break;
    // Nothing is painted for dbsNone and dbsSimpleParent; what is already on the canvas stays.
    default: break;
  }
}

// ---- hit tests ---------------------------------------------------------------------------------

int TcxCustomEditViewInfo::GetPart(const TPoint& P) {
  // P is relative to the editor. Buttons are tested first and the edit area last, because buttons
  // can lie within BorderRect and would otherwise be reported as ecpEdit. The result is a button's
  // index or one of the ecp constants.
  for (int i = 0; i < ButtonCount(); ++i)
    if (viewInfoPointIn(Buttons(i)->Bounds, P)) return i;
  if (HasError() && viewInfoPointIn(FErrorBounds, P)) return ecpErrorIcon;
  if (viewInfoPointIn(BorderRect, P)) return ecpEdit;
  return ecpNone;
}

TRect TcxCustomEditViewInfo::GetPartRect(int APart) {
  if (APart == ecpErrorIcon) return FErrorBounds;
  if (APart == ecpEdit) {
    TRect r = BorderRect;
    // Cuts the buttons off the border rectangle; taking the maximum and minimum makes their order
    // irrelevant. With BorderRect at 1..100, a left button at 1..18 and right ones at 66..83 and
    // 83..100, the text area is 18..66.
    for (int i = 0; i < ButtonCount(); ++i) {
      const TcxEditButtonViewInfo* b = Buttons(i);
      if (b->Data.LeftAlignment)
        r.left = std::max(r.left, b->Bounds.right);
      else
        r.right = std::min(r.right, b->Bounds.left);
    }
    return r;
  }
  if (APart >= 0 && APart < ButtonCount()) return Buttons(APart)->Bounds;
  // ecpNone and an index out of range give an empty rectangle.
  return TRect{};
}

String TcxCustomEditViewInfo::GetHintText(int APart) {
  if (APart >= 0 && APart < ButtonCount()) return Buttons(APart)->Data.Hint;
  // Reads the field instead of calling ErrorData, so that asking for a hint does not create the
  // object.
  if (APart == ecpErrorIcon) return FErrorData ? FErrorData->ErrorText() : String();
  return {};
}

// Finds the hint for the part under P and the rectangle to show it in. The out parameters are
// complete only if the result is true.
bool TcxCustomEditViewInfo::NeedShowHint(const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect) {
  AIsMultiLine = false;
  // P comes in the coordinates of the window, while GetPart expects them relative to the editor.
  const int part = GetPart(TPoint{P.x - Left, P.y - Top});
  // Only the buttons and the error icon have hints; the text area and points outside end here.
  if (part < 0 && part != ecpErrorIcon) return false;
  AText = core::GetShortHint(GetHintText(part));
  if (AText.empty()) return false;
  ui::THintWindow*& window = viewInfoHintWindow();
  lookandfeel::cxRecreateHintWindow(window, lookandfeel::cxGetHintWindowClass(), ui::clInfoBk);
  TRect r = window->CalcHintRect(ui::ScreenInstance()->Width(), AText, nullptr);
  // Places the hint one cursor height below P, so the pointer does not cover it: with P.y = 100
  // and a cursor of 32, a hint rectangle starting at 0 moves to 132.
  const int dy = win::GetSystemMetrics(win::SM_CYCURSOR);
  ATextRect = TRect{r.left + P.x, r.top + P.y + dy, r.right + P.x, r.bottom + P.y + dy};
  return true;
}

// Answers from the stored button states, while the overload taking a point goes by geometry alone
// and also counts disabled buttons.
bool TcxCustomEditViewInfo::IsHotTrack() {
  for (int i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Data.State == TcxEditButtonState::ebsSelected) return true;
  return false;
}

bool TcxCustomEditViewInfo::IsHotTrack(const TPoint& P) {
  const TPoint local{P.x - Left, P.y - Top};
  for (int i = 0; i < ButtonCount(); ++i)
    if (viewInfoPointIn(Buttons(i)->Bounds, local)) return true;
  return false;
}

// Invalidates as little as it can: the whole editor if something general has changed, otherwise
// the border area if needed, and then the buttons that differ from the last view info.
void TcxCustomEditViewInfo::Repaint(ui::TWinControl* AControl, const TRect& AInnerEditRect,
                                    TcxCustomEditViewInfo* ALastViewInfo) {
  if (!AControl || !AControl->HandleAllocated()) return;
  const TPoint origin{Left, Top};
  const TRect bounds{Bounds.left + Left, Bounds.top + Top, Bounds.right + Left, Bounds.bottom + Top};
  TRect inner = AInnerEditRect;
  // Limits the inner rectangle to the client area, moved into the control's coordinates, which
  // AInnerEditRect already uses.
  inner.left = std::max(inner.left, ClientRect.left + Left);
  inner.top = std::max(inner.top, ClientRect.top + Top);
  inner.right = std::min(inner.right, ClientRect.right + Left);
  inner.bottom = std::min(inner.bottom, ClientRect.bottom + Top);
  // An intersection that came out inverted is replaced by a plain empty rectangle, the value the
  // button's Repaint passes as well.
  if (viewInfoIsEmpty(inner)) inner = TRect{};
  // The null test has to stay first, as the others read from ALastViewInfo. Equal button counts
  // past this point are also what makes the index in the final loop valid for both objects.
  if (!ALastViewInfo || ALastViewInfo->NativeState != NativeState ||
      ALastViewInfo->BackgroundColor() != BackgroundColor() ||
      (ALastViewInfo->ContainerState != ContainerState && IsRepaintOnStateChangingNeeded()) ||
      ALastViewInfo->ButtonCount() != ButtonCount()) {
    lookandfeel::InternalInvalidate(AControl->Handle(), bounds, inner, HasBackground);
    return;
  }
  const bool hasBorder = EditBorderStyle != TcxEditBorderStyle::ebsNone;
  // A new border colour matters only if there is a border, but a new style always does, since the
  // border may just have appeared or gone.
  if ((hasBorder && ALastViewInfo->BorderColor != BorderColor) || ALastViewInfo->EditBorderStyle != EditBorderStyle) {
    const TRect border{BorderRect.left + Left, BorderRect.top + Top, BorderRect.right + Left, BorderRect.bottom + Top};
    lookandfeel::InternalInvalidate(AControl->Handle(), bounds, border, HasBackground);
  }
  for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->Repaint(AControl, ALastViewInfo->Buttons(i), origin);
}

}  // namespace editors
