// The data navigator's picture: measuring and placing the buttons and the
// info panel, painting through the look-and-feel painter, the mouse with the
// auto-repeat of Prior and Next, hints and focus.
#include <algorithm>
#include <cstring>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxPaintTo.h"
#include "lib/data/cxNavigator.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/scoped.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/rop.h"
#include "platform/ui/bitmap.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"

namespace data {

namespace {

using lookandfeel::TcxButtonState;

// The first repeat of a held Prior or Next comes after this, the next ones
// after the short interval.
constexpr rtl::Cardinal kRepeatDelay = 400;
constexpr rtl::Cardinal kRepeatInterval = 100;

String digitsAsZeros(String AText) {
  for (char16_t& c : AText)
    if (c >= u'0' && c <= u'9') c = u'0';
  return AText + u"00";
}

}  // namespace

// --- a button's picture ------------------------------------------------------------------------
TcxNavigatorButtonViewInfo::TcxNavigatorButtonViewInfo(TcxNavigatorViewInfo* AOwner, TcxNavigatorButton* AButton)
    : Button(AButton), FOwner(AOwner) {}

// View infos are rebuilt on every layout: a fade or a hint of this one must
// not outlive it.
TcxNavigatorButtonViewInfo::~TcxNavigatorButtonViewInfo() {
  if (lookandfeel::TdxFader* fader = lookandfeel::dxFader()) fader->Remove(this, true);
  if (TcxNavigatorHintHelper* hint = FOwner->HintHelper(); hint != nullptr && hint->HintableObject() == this)
    hint->CancelHint();
}

void TcxNavigatorButtonViewInfo::PlacementChanged() {
  if (Bounds == FShownBounds) return;
  FOwner->InvalidateRect(FShownBounds);
  FOwner->InvalidateRect(Bounds);
  FShownBounds = Bounds;
}

void TcxNavigatorButtonViewInfo::Calculate() {
  Enabled = Button->GetInternalEnabled();
  Hint = Button->GetInternalHint();
  UpdateState();
}

TcxButtonState TcxNavigatorButtonViewInfo::CalculateState() {
  if (!Enabled) return TcxButtonState::cxbsDisabled;
  if (FOwner->PressedButtonViewInfo() == this && FOwner->HotTrackButtonViewInfo() == this)
    return TcxButtonState::cxbsPressed;
  if (FOwner->HotTrackButtonViewInfo() == this) return TcxButtonState::cxbsHot;
  return TcxButtonState::cxbsNormal;
}

void TcxNavigatorButtonViewInfo::UpdateState() {
  const TcxButtonState state = CalculateState();
  if (state == FState) return;
  if (lookandfeel::TdxFader* fader = lookandfeel::dxFader()) {
    if (FState == TcxButtonState::cxbsNormal && state == TcxButtonState::cxbsHot)
      fader->FadeIn(this);
    else if (FState == TcxButtonState::cxbsHot && state == TcxButtonState::cxbsNormal)
      fader->FadeOut(this);
    else
      fader->Remove(this);
  }
  FState = state;
  // Where the screen shows the button: a view info made again for the same
  // button (the set measured anew) is not placed yet, and the last one's
  // place is where the old state shows.
  FOwner->InvalidateRect(FShownBounds);
}

bool TcxNavigatorButtonViewInfo::CanFade() {
  const lookandfeel::TcxLookAndFeelStyle style = FOwner->Painter()->LookAndFeelStyle();
  return (style == lookandfeel::TcxLookAndFeelStyle::lfsNative || style == lookandfeel::TcxLookAndFeelStyle::lfsSkin) &&
         !core::cxRectIsEmpty(Bounds);
}

void TcxNavigatorButtonViewInfo::DrawFadeImage() { FOwner->InvalidateButton(this); }

// The button's face in the normal and the hot state over what lies behind it.
void TcxNavigatorButtonViewInfo::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect local{0, 0, core::cxRectWidth(Bounds), core::cxRectHeight(Bounds)};
  auto draw = [&](TcxButtonState AState) {
    auto bitmap = std::make_unique<ui::TBitmap>();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(local.right, local.bottom);
    core::TcxCanvas canvas(bitmap->Canvas());
    DrawBackground(&canvas, Bounds);
    DrawContent(&canvas, local, AState);
    return bitmap;
  };
  auto normal = draw(TcxButtonState::cxbsNormal);
  auto hot = draw(TcxButtonState::cxbsHot);
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

bool TcxNavigatorButtonViewInfo::HasHintPoint(const TPoint& P) { return core::cxRectPtIn(Bounds, P); }

void TcxNavigatorButtonViewInfo::CorrectButtonBounds(TRect& ABounds) {
  if (!FOwner->CanButtonOverlapBorder() || FState == TcxButtonState::cxbsNormal) return;
  if (FOwner->ButtonCount() > 0 && FOwner->Buttons(0) == this) --ABounds.left;
  if (FOwner->ButtonCount() > 0 && FOwner->Buttons(FOwner->ButtonCount() - 1) == this) ++ABounds.right;
  --ABounds.top;
  ++ABounds.bottom;
}

// The host's parent shows through where the painter leaves the button's
// rectangle open; a host without a parent window gives what it painted itself.
void TcxNavigatorButtonViewInfo::DrawBackground(core::TcxCanvas* ACanvas, const TRect& ABounds) {
  IcxNavigatorOwner* owner = FOwner->NavigatorOwner();
  ui::TWinControl* control = owner->GetNavigatorControl();
  if (control != nullptr && control->Parent() != nullptr) {
    if (!FOwner->DrawTakenBackground(ACanvas, ABounds))
      core::cxDrawTransparentControlBackground(control, ACanvas, ABounds, TPoint{0, 0});
    return;
  }
  if (ui::TCanvas* host = owner->GetNavigatorCanvas())
    ACanvas->CopyRect(TRect{0, 0, core::cxRectWidth(ABounds), core::cxRectHeight(ABounds)}, host, ABounds);
}

void TcxNavigatorButtonViewInfo::DrawContent(core::TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState) {
  FOwner->Painter()->DrawNavigatorButton(ACanvas, ABounds, AState, ui::clWindow);
}

void TcxNavigatorButtonViewInfo::DrawGlyph(core::TcxCanvas* ACanvas, const TRect& AGlyphRect) {
  FOwner->Painter()->DrawNavigatorButtonGlyph(ACanvas, Button->GetInternalImages(), Button->GetInternalImageIndex(),
                                              AGlyphRect, FState != TcxButtonState::cxbsDisabled,
                                              Button->IsUserImageListUsed());
}

// Drawn off-screen first, so that the background and the button never
// flicker on the host.
void TcxNavigatorButtonViewInfo::Draw(core::TcxCanvas* ACanvas) {
  TRect bounds = Bounds;
  CorrectButtonBounds(bounds);
  if (core::cxRectWidth(bounds) <= 0 || core::cxRectHeight(bounds) <= 0) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = FOwner->Painter();
  ui::TBitmap& bitmap = *FOwner->ButtonPicture(core::cxRectWidth(bounds), core::cxRectHeight(bounds));
  core::TcxCanvas canvas(bitmap.Canvas());
  const TRect local{0, 0, core::cxRectWidth(bounds), core::cxRectHeight(bounds)};
  // The picture holds the button drawn last; where no background is drawn
  // it starts empty, as a new one does.
  IcxNavigatorOwner* owner = FOwner->NavigatorOwner();
  ui::TWinControl* control = owner->GetNavigatorControl();
  if ((control == nullptr || control->Parent() == nullptr) && owner->GetNavigatorCanvas() == nullptr)
    gdi::PatBlt(canvas.Handle(), 0, 0, local.right, local.bottom, gdi::BLACKNESS);
  DrawBackground(&canvas, bounds);
  lookandfeel::TdxFader* fader = lookandfeel::dxFader();
  const gdi::RECT localRect{local.left, local.top, local.right, local.bottom};
  if (fader == nullptr || !fader->DrawFadeImage(this, canvas.Handle(), localRect)) DrawContent(&canvas, local, FState);
  if (Button->HasImage()) {
    const TRect content = core::cxRectContent(local, painter->NavigatorButtonGlyphPadding());
    TRect glyph = lookandfeel::cxCentreRect(content, Button->GetImageSize());
    if (FState == TcxButtonState::cxbsPressed) {
      const TPoint offset = painter->NavigatorButtonPressedGlyphOffset();
      glyph = core::cxRectOffset(glyph, offset.x, offset.y);
    }
    DrawGlyph(&canvas, glyph);
  }
  ACanvas->Draw(bounds.left, bounds.top, &bitmap);
  if (FOwner->GetFocusedButton() == Button && owner->GetNavigatorTabStop() && owner->GetNavigatorFocused())
    ACanvas->DrawFocusRect(core::cxRectInflate(Bounds, -2));
}

// --- the info panel's picture ------------------------------------------------------------------
void TcxCustomNavigatorInfoPanelViewInfo::Paint(core::TcxCanvas* ACanvas) {
  TcxCustomNavigatorInfoPanel* panel = FNavigatorViewInfo->NavigatorOwner() != nullptr
                                           ? dynamic_cast<IcxNavigatorOwner2*>(FNavigatorViewInfo->NavigatorOwner())
                                                 ->GetNavigatorInfoPanel()
                                           : nullptr;
  if (panel == nullptr || core::cxRectIsEmpty(FBounds)) return;
  const core::TcxViewParams params = panel->GetViewParams();
  ACanvas->FillRect(FBounds, params);
  if (params.Font != nullptr) ACanvas->SetFont(params.Font);
  ACanvas->Font()->SetColor(params.TextColor);
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(FText, FBounds, core::cxAlignCenter | core::cxSingleLine);
}

// --- hints -------------------------------------------------------------------------------------
ui::TControl* TcxNavigatorHintHelper::GetHintControl() { return GetOwnerWinControl(); }

lookandfeel::TcxControl* TcxNavigatorHintHelper::GetOwnerControl() {
  return dynamic_cast<lookandfeel::TcxControl*>(GetOwnerWinControl());
}

ui::TWinControl* TcxNavigatorHintHelper::GetOwnerWinControl() {
  IcxNavigatorOwner* owner = FNavigatorViewInfo->NavigatorOwner();
  return owner != nullptr ? owner->GetNavigatorControl() : nullptr;
}

// At the mouse cursor, below the cursor's picture, so the hint never hides
// the button it names.
TRect TcxNavigatorHintHelper::GetHintWindowRect(const TRect&, const TRect&, const String& AText, bool) {
  TRect r = HintWindow()->CalcHintRect(ui::Screen->Width(), AText, nullptr);
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  gdi::OffsetRect(&r, cursor.x, cursor.y + core::cxGetCursorSize().cy);
  return r;
}

// --- the navigator's picture -------------------------------------------------------------------
TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigatorOwner, bool AIsInplace)
    : FTimerOwner(std::make_unique<rtl::TComponent>(nullptr)),
      FCanvas(std::make_unique<core::TcxCanvas>(nullptr)),
      FHintHelper(std::make_unique<TcxNavigatorHintHelper>(this)),
      FInfoPanelViewInfo(std::make_unique<TcxCustomNavigatorInfoPanelViewInfo>(this)),
      FIsInplace(AIsInplace),
      FNavigatorOwner(ANavigatorOwner),
      FNavigatorOwner2(dynamic_cast<IcxNavigatorOwner2*>(ANavigatorOwner)) {
  FButtonPressTimer = rtl::Create<core::TcxTimer>(FTimerOwner.get());
  FButtonPressTimer->SetEnabled(false);
  FButtonPressTimer->SetInterval(1000);
  FButtonPressTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxNavigatorViewInfo::DoButtonPressTimer>(this));
}

TcxNavigatorViewInfo::~TcxNavigatorViewInfo() {
  // A caller in the middle of Update learns through its link that we went.
  core::cxClearObjectLinks(this);
  FInfoPanelViewInfo.reset();
  FCanvas.reset();
  FHintHelper.reset();
  FTimerOwner.reset();
  FButtons.clear();
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxNavigatorViewInfo::Painter() {
  lookandfeel::TcxLookAndFeel* lookAndFeel = FNavigatorOwner->GetNavigatorLookAndFeel();
  return lookAndFeel->Painter();
}

TcxCustomNavigatorInfoPanel* TcxNavigatorViewInfo::InfoPanel() const {
  return FNavigatorOwner2 != nullptr ? FNavigatorOwner2->GetNavigatorInfoPanel() : nullptr;
}

ui::TFont* TcxNavigatorViewInfo::InfoPanelFont() {
  TcxCustomNavigatorInfoPanel* panel = InfoPanel();
  return panel != nullptr ? panel->GetViewParams().Font : nullptr;
}

TSize TcxNavigatorViewInfo::GetMinButtonSize(int AButtonIndex) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = Painter();
  const TSize image = FNavigatorOwner->GetNavigatorButtons()->Buttons(AButtonIndex)->GetImageSize();
  const TRect padding = painter->NavigatorButtonGlyphPadding();
  const TSize minimum = painter->NavigatorButtonMinSize();
  return TSize{std::max(image.cx + padding.left + padding.right, minimum.cx),
               std::max(image.cy + padding.top + padding.bottom, minimum.cy)};
}

void TcxNavigatorViewInfo::ValidateButtonsViewInfos() {
  FHotTrackButtonViewInfo = FPressedButtonViewInfo = nullptr;
  // The new view infos take over what the old ones showed: a layout that
  // leaves a button's state and place as they were does not repaint it.
  std::vector<std::unique_ptr<TcxNavigatorButtonViewInfo>> previous = std::move(FButtons);
  FButtons.clear();
  // A new view info may take an old one's address: the helper must not take
  // it for the button it hinted last.
  FHintHelper->ResetLastHintElement();
  FButtonsWidth = FButtonsHeight = 0;
  TcxCustomNavigatorButtons* buttons = FNavigatorOwner->GetNavigatorButtons();
  for (int i = 0; i < buttons->ButtonCount(); ++i) {
    TcxNavigatorButton* button = buttons->Buttons(i);
    if (!button->Visible()) continue;
    auto info = std::make_unique<TcxNavigatorButtonViewInfo>(this, button);
    // An old view info's button may be the one being destroyed: its address
    // is compared, never asked for anything.
    bool takenOver = false;
    for (const auto& old : previous)
      if (old->Button == button) {
        info->TakeOverShown(old->State(), old->ShownBounds());
        takenOver = true;
      }
    if (!takenOver)
      for (const ShownButton& shown : FKeptShown)
        if (shown.Button == button && shown.DefaultIndex == button->DefaultIndex())
          info->TakeOverShown(shown.State, shown.Bounds);
    info->SetSize(GetMinButtonSize(i));
    FButtonsWidth += info->Width();
    FButtonsHeight = std::max(FButtonsHeight, info->Height());
    FButtons.push_back(std::move(info));
  }
  FKeptShown.clear();
}

std::vector<TcxNavigatorViewInfo::ShownButton> TcxNavigatorViewInfo::ShownButtons() const {
  if (FButtons.empty()) return FKeptShown;
  std::vector<ShownButton> shown;
  for (const auto& info : FButtons)
    shown.push_back(ShownButton{info->Button, info->Button->DefaultIndex(), info->State(), info->ShownBounds()});
  return shown;
}

String TcxNavigatorViewInfo::GetInfoPanelText() {
  TcxCustomNavigatorInfoPanel* panel = InfoPanel();
  if (panel == nullptr || !panel->Visible() || panel->GetIRecordPosition() == nullptr) return String();
  return panel->GetFormattedText();
}

// Without a fixed width the panel measures its text with every digit made a
// zero and room for two more, so it keeps its width while numbers change.
// What it measures is kept: a layout, a change of the record shown or of the
// record count asks again for texts it measured already (the same digits
// made zeros), and nothing but the text, the panel's fixed width and the
// font's description can change the answer.
TSize TcxNavigatorViewInfo::GetInfoPanelSize(const String& AText) {
  TcxCustomNavigatorInfoPanel* panel = InfoPanel();
  if (AText.empty() || panel == nullptr) return TSize{0, 0};
  ui::TFont* font = InfoPanelFont();
  const int fixedWidth = panel->Width();
  // Without a fixed width the text is measured with every digit a zero.
  const String sample = fixedWidth > 0 ? AText : digitsAsZeros(AText);
  gdi::LOGFONTW description{};
  if (font) description = font->LogFont();
  for (const PanelMeasure& kept : panelMeasures_)
    if (kept.Known && kept.HasFont == (font != nullptr) && kept.FixedWidth == fixedWidth && kept.Sample == sample &&
        std::memcmp(&kept.Font, &description, sizeof description) == 0)
      return kept.Size;
  const TSize size = MeasureInfoPanel(sample, font, fixedWidth);
  PanelMeasure& slot = panelMeasures_[nextPanelMeasure_];
  nextPanelMeasure_ = (nextPanelMeasure_ + 1) % panelMeasures_.size();
  slot = PanelMeasure{true, font != nullptr, fixedWidth, sample, description, size};
  return size;
}

TSize TcxNavigatorViewInfo::MeasureInfoPanel(const String& ASample, ui::TFont* AFont, int AFixedWidth) {
  ++panelMeasureCount_;
  ui::TFont* font = AFont;
  // Without a font of its own the text is measured in a new canvas's.
  std::unique_ptr<ui::TBitmap> fresh;
  std::unique_ptr<ui::TBitmap>& measure = font ? measure_ : fresh;
  if (!measure) {
    measure = std::make_unique<ui::TBitmap>();
    measure->SetSize(1, 1);
  }
  core::TcxCanvas canvas(measure->Canvas());
  if (font) canvas.SetFont(font);
  if (AFixedWidth > 0) return TSize{AFixedWidth, canvas.TextHeight(ASample)};
  return TSize{canvas.TextWidth(ASample), canvas.TextHeight(ASample)};
}

int TcxNavigatorViewInfo::CalculateSize(int AAvailableWidth, int& AHeight, int& AInfoWidth, int& AExtra,
                                        const String& AText) {
  const TSize panel = GetInfoPanelSize(AText);
  AInfoWidth = panel.cx;
  AHeight = std::max({AHeight, panel.cy, FButtonsHeight});
  int width = AInfoWidth + FButtonsWidth;
  AExtra = 0;
  const int count = ButtonCount();
  if (count > 0 && AAvailableWidth >= width) {
    AExtra = (AAvailableWidth - width) / count;
    width += count * AExtra;
  }
  return width;
}

void TcxNavigatorViewInfo::CalculateBounds(const String& AText, int AInfoWidth, int AExtra, int AHeight) {
  const TRect bounds = GetNavigatorBoundsForLayout();
  FInfoPanelViewInfo->Calculate(TRect{}, AText);
  if (FButtons.empty()) {
    if (!AText.empty()) FInfoPanelViewInfo->Calculate(bounds, AText);
    return;
  }
  int x = bounds.left;
  bool panelPlaced = false;
  for (auto& info : FButtons) {
    // The panel goes after First, PriorPage and Prior.
    if (!panelPlaced && info->Button->DefaultIndex() > NBDI_PRIOR) {
      panelPlaced = true;
      if (!AText.empty()) {
        FInfoPanelViewInfo->Calculate(TRect{x, bounds.top, x + AInfoWidth, bounds.top + AHeight}, AText);
        x += AInfoWidth;
      }
    }
    info->Bounds = TRect{x, bounds.top, x + info->Width() + AExtra, bounds.top + AHeight};
    x = info->Bounds.right;
  }
}

void TcxNavigatorViewInfo::CalculateButtons() {
  for (auto& info : FButtons) {
    if (info->Button == hotButton_) FHotTrackButtonViewInfo = info.get();
    if (info->Button == pressedButton_) FPressedButtonViewInfo = info.get();
  }
  for (auto& info : FButtons) {
    info->PlacementChanged();
    info->Calculate();
  }
  InfoPanelChanged();
}

void TcxNavigatorViewInfo::InfoPanelChanged() {
  const TRect& bounds = FInfoPanelViewInfo->Bounds();
  const String& text = FInfoPanelViewInfo->Text();
  if (FShownPanel.Known && FShownPanel.Bounds == bounds && FShownPanel.Text == text) return;
  if (FShownPanel.Known) InvalidateRect(FShownPanel.Bounds);
  InvalidateRect(bounds);
  FShownPanel = ShownInfoPanel{true, text, bounds};
}

void TcxNavigatorViewInfo::Calculate() {
  const TRect bounds = GetNavigatorBoundsForLayout();
  ValidateButtonsViewInfos();
  const String text = GetInfoPanelText();
  int height = 0, infoWidth = 0, extra = 0;
  CalculateSize(core::cxRectWidth(bounds), height, infoWidth, extra, text);
  CalculateBounds(text, infoWidth, extra, height);
  CalculateButtons();
  FIsDirty = false;
}

void TcxNavigatorViewInfo::CheckCalculate() {
  if (FIsDirty) Calculate();
}

TSize TcxNavigatorViewInfo::CalculateMinSize() {
  ValidateButtonsViewInfos();
  int height = 0, infoWidth = 0, extra = 0;
  const int width = CalculateSize(0, height, infoWidth, extra, GetInfoPanelText());
  // The view infos were rebuilt without bounds: lay them out again before use.
  FIsDirty = true;
  return TSize{width, height};
}

void TcxNavigatorViewInfo::Paint() {
  CheckCalculate();
  FCanvas->SetCanvas(FNavigatorOwner->GetNavigatorCanvas());
  // The parent's picture behind every button to paint, taken once: the
  // parent paints the same pixels for the whole strip as for each button
  // alone (the host itself is left out of it).
  TRect strip{};
  ui::TWinControl* control = FNavigatorOwner->GetNavigatorControl();
  if (control != nullptr && control->Parent() != nullptr)
    for (auto& info : FButtons) {
      if (!FCanvas->RectVisible(info->Bounds)) continue;
      const TRect bounds = info->PaintedBounds();
      if (core::cxRectWidth(bounds) <= 0 || core::cxRectHeight(bounds) <= 0) continue;
      strip = core::cxRectIsEmpty(strip) ? bounds : core::cxRectUnion(strip, bounds);
    }
  if (!core::cxRectIsEmpty(strip)) {
    // One bitmap serves every paint; it is sized again only when the strip is.
    if (!background_) {
      background_ = std::make_unique<ui::TBitmap>();
      background_->SetPixelFormat(ui::pf32bit);
    }
    if (background_->Width() != core::cxRectWidth(strip) || background_->Height() != core::cxRectHeight(strip))
      background_->SetSize(core::cxRectWidth(strip), core::cxRectHeight(strip));
    core::TcxCanvas canvas(background_->Canvas());
    core::cxDrawTransparentControlBackground(control, &canvas, strip, TPoint{0, 0});
    backgroundBounds_ = strip;
    backgroundTaken_ = true;
  }
  rtl::ScopeExit drop([this] { backgroundTaken_ = false; });
  for (auto& info : FButtons) {
    if (!FCanvas->RectVisible(info->Bounds)) continue;
    info->Draw(FCanvas.get());
    FCanvas->ExcludeClipRect(info->Bounds);
  }
  if (!FInfoPanelViewInfo->Text().empty()) FInfoPanelViewInfo->Paint(FCanvas.get());
  if (FIsInplace) FCanvas->ExcludeClipRect(GetNavigatorBoundsForLayout());
}

ui::TBitmap* TcxNavigatorViewInfo::ButtonPicture(int AWidth, int AHeight) {
  if (!buttonPicture_) {
    buttonPicture_ = std::make_unique<ui::TBitmap>();
    buttonPicture_->SetPixelFormat(ui::pf32bit);
  }
  if (buttonPicture_->Width() != AWidth || buttonPicture_->Height() != AHeight) buttonPicture_->SetSize(AWidth, AHeight);
  return buttonPicture_.get();
}

bool TcxNavigatorViewInfo::DrawTakenBackground(core::TcxCanvas* ACanvas, const TRect& ABounds) {
  if (!backgroundTaken_ || ABounds.left < backgroundBounds_.left || ABounds.top < backgroundBounds_.top ||
      ABounds.right > backgroundBounds_.right || ABounds.bottom > backgroundBounds_.bottom)
    return false;
  gdi::BitBlt(ACanvas->Handle(), 0, 0, core::cxRectWidth(ABounds), core::cxRectHeight(ABounds),
              background_->Canvas()->Handle(), ABounds.left - backgroundBounds_.left,
              ABounds.top - backgroundBounds_.top, gdi::SRCCOPY);
  return true;
}

void TcxNavigatorViewInfo::Update() {
  if (IsPlacementPending()) return;
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  rtl::ScopeExit release([link] { core::cxRemoveObjectLink(link); });
  UpdateInfoPanel();
  if (link->Ref == nullptr) return;
  for (auto& info : FButtons) info->Calculate();
}

void TcxNavigatorViewInfo::UpdateInfoPanel() {
  ui::TWinControl* control = FNavigatorOwner->GetNavigatorControl();
  if (control == nullptr || InfoPanelFont() == nullptr) return;
  const String text = GetInfoPanelText();
  const String old = FInfoPanelViewInfo->Text();
  if (text != old) {
    const TSize newSize = GetInfoPanelSize(text), oldSize = GetInfoPanelSize(old);
    if (newSize.cx != oldSize.cx || newSize.cy != oldSize.cy) {
      FNavigatorOwner->RefreshNavigator();
      return;
    }
    FInfoPanelViewInfo->SetText(text);
  }
  InfoPanelChanged();
}

void TcxNavigatorViewInfo::InvalidateRect(const TRect& R) {
  ui::TWinControl* control = FNavigatorOwner->GetNavigatorControl();
  if (control == nullptr || !control->HandleAllocated() || core::cxRectIsEmpty(R)) return;
  const win::RECT rect{R.left, R.top, R.right, R.bottom};
  win::InvalidateRect(control->Handle(), &rect, false);
}

void TcxNavigatorViewInfo::InvalidateButton(TcxNavigatorButtonViewInfo* AButton) {
  if (AButton != nullptr) InvalidateRect(AButton->Bounds);
}

TcxNavigatorButtonViewInfo* TcxNavigatorViewInfo::GetButtonViewInfoAt(const TPoint& APoint) const {
  for (const auto& info : FButtons)
    if (core::cxRectPtIn(info->Bounds, APoint)) return info.get();
  return nullptr;
}

TcxNavigatorButtonViewInfo* TcxNavigatorViewInfo::GetButtonViewInfoByButton(TcxNavigatorButton* AButton) const {
  for (const auto& info : FButtons)
    if (info->Button == AButton) return info.get();
  return nullptr;
}

TcxNavigatorButton* TcxNavigatorViewInfo::GetFocusedButton() {
  TcxCustomNavigatorButtons* buttons = FNavigatorOwner->GetNavigatorButtons();
  bool present = false;
  for (int i = 0; i < buttons->ButtonCount(); ++i)
    if (buttons->Buttons(i) == FFocusedButton) present = FFocusedButton->Visible();
  if (!present) FFocusedButton = nullptr;
  if (FFocusedButton == nullptr)
    for (int i = 0; i < buttons->ButtonCount() && FFocusedButton == nullptr; ++i)
      if (buttons->Buttons(i)->Visible()) FFocusedButton = buttons->Buttons(i);
  return FFocusedButton;
}

void TcxNavigatorViewInfo::SetFocusedButton(TcxNavigatorButton* AButton) {
  TcxNavigatorButton* old = GetFocusedButton();
  FFocusedButton = AButton;
  if (old == AButton) return;
  InvalidateButton(GetButtonViewInfoByButton(old));
  InvalidateButton(GetButtonViewInfoByButton(AButton));
}

// --- the mouse ---------------------------------------------------------------------------------
void TcxNavigatorViewInfo::MouseDown(int X, int Y) {
  FHintHelper->CancelHint();
  if (!FInfoPanelViewInfo->Text().empty() && core::cxRectPtIn(FInfoPanelViewInfo->Bounds(), X, Y)) {
    FInfoPanelPressed = true;
  } else if (TcxNavigatorButtonViewInfo* info = GetButtonViewInfoAt(TPoint{X, Y}); info != nullptr && info->Enabled) {
    FButtonPressTimer->SetInterval(kRepeatDelay);
    FButtonPressTimer->SetEnabled(true);
    FPressedButtonViewInfo = info;
    pressedButton_ = info->Button;
    SetFocusedButton(info->Button);
    info->UpdateState();
  }
  UpdateSelected();
}

bool TcxNavigatorViewInfo::IsLeftMouseButtonDown() {
  return (win::GetAsyncKeyState(win::VK_LBUTTON) & 0x8000) != 0;
}

void TcxNavigatorViewInfo::DoButtonPressTimer(rtl::TObject*) {
  if (!IsLeftMouseButtonDown()) {
    FButtonPressTimer->SetEnabled(false);
    MouseUp(ui::mbLeft, -1, -1);
    return;
  }
  FButtonPressTimer->SetInterval(kRepeatInterval);
  TcxNavigatorButtonViewInfo* pressed = FPressedButtonViewInfo;
  if (pressed == nullptr || pressed != FHotTrackButtonViewInfo || !pressed->Enabled) return;
  const int index = pressed->Button->DefaultIndex();
  if (index != NBDI_PRIOR && index != NBDI_NEXT) return;
  rtl::ScopeExit stop([this] { FButtonPressTimer->SetEnabled(false); });
  pressed->Button->DoClick();
  stop.Release();
}

void TcxNavigatorViewInfo::MouseUp(ui::TMouseButton AButton, int X, int Y) {
  FButtonPressTimer->SetEnabled(false);
  if (FInfoPanelPressed) {
    FInfoPanelPressed = false;
    if (core::cxRectPtIn(FInfoPanelViewInfo->Bounds(), X, Y))
      if (TcxCustomNavigatorInfoPanel* panel = InfoPanel()) panel->DoClick(AButton);
  }
  TcxNavigatorButtonViewInfo* pressed = FPressedButtonViewInfo;
  FPressedButtonViewInfo = nullptr;
  pressedButton_ = nullptr;
  if (pressed == nullptr) {
    UpdateSelected();
    return;
  }
  pressed->UpdateState();
  UpdateSelected();
  // The click may rebuild the view infos: take what it needs first.
  TcxNavigatorButton* button = pressed->Button;
  if (core::cxRectPtIn(pressed->Bounds, X, Y) && pressed->Enabled) button->DoClick();
}

void TcxNavigatorViewInfo::MouseMove(int X, int Y) {
  lastMouse_ = TPoint{X, Y};
  TcxNavigatorButtonViewInfo* hot = GetButtonViewInfoAt(lastMouse_);
  if (hot != FHotTrackButtonViewInfo) {
    TcxNavigatorButtonViewInfo* old = FHotTrackButtonViewInfo;
    FHotTrackButtonViewInfo = hot;
    hotButton_ = hot != nullptr ? hot->Button : nullptr;
    if (old != nullptr) old->UpdateState();
    if (hot != nullptr) hot->UpdateState();
  }
  CheckHint();
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseLeave() {
  MouseMove(-1, -1);
  FHintHelper->CancelHint();
}

void TcxNavigatorViewInfo::CheckHint() {
  String text;
  TRect bounds{};
  if (FHotTrackButtonViewInfo != nullptr) {
    text = core::GetShortHint(FHotTrackButtonViewInfo->Hint);
    bounds = FHotTrackButtonViewInfo->Bounds;
  }
  ui::TWinControl* control = FNavigatorOwner->GetNavigatorControl();
  if (FNavigatorOwner->GetNavigatorShowHint() && !text.empty() && control != nullptr &&
      lookandfeel::cxCanShowHintNow(control))
    FHintHelper->ShowHint(bounds, bounds, text, false, FHotTrackButtonViewInfo);
  else
    FHintHelper->CancelHint();
}

void TcxNavigatorViewInfo::UpdateSelected() {
  if (!Painter()->IsButtonHotTrack()) return;
  bool selected = FHotTrackButtonViewInfo != nullptr || FPressedButtonViewInfo != nullptr ||
                  FNavigatorOwner->GetNavigatorFocused();
  if (!selected && !FIsInplace && !FInfoPanelViewInfo->Text().empty())
    selected = core::cxRectPtIn(FInfoPanelViewInfo->Bounds(), lastMouse_);
  if (selected == FIsSelected) return;
  FIsSelected = selected;
  InvalidateRect(core::cxRectInflate(GetNavigatorBoundsForLayout(), 1));
}

// --- in place ----------------------------------------------------------------------------------
lookandfeel::TcxCustomLookAndFeelPainter* TcxInplaceNavigatorViewInfo::GetLookAndFeelPainter() {
  return FNavigatorOwner->GetNavigatorLookAndFeel()->Painter();
}

TSize TcxInplaceNavigatorViewInfo::GetMinButtonSize(int AButtonIndex) {
  TSize size = TcxNavigatorViewInfo::GetMinButtonSize(AButtonIndex);
  lookandfeel::dxAdjustToTouchableSize(size);
  return size;
}

void TcxInplaceNavigatorViewInfo::Measure() {
  ValidateButtonsViewInfos();
  FMeasured.Text = GetInfoPanelText();
  FMeasured.Height = 0;
  const int width = CalculateSize(0, FMeasured.Height, FMeasured.InfoWidth, FMeasured.Extra, FMeasured.Text);
  FNavigatorSize = TSize{width, FMeasured.Height};
  UpdateNavigatorSiteBounds(GetNavigatorSiteBounds());
  measured_ = true;
  // The buttons keep their last places until Calculate places them.
  FIsDirty = true;
}

void TcxInplaceNavigatorViewInfo::Calculate() {
  // The buttons Measure made are still the set's (a change of the set makes
  // the host lay out anew); the text is asked again, for the host may have
  // moved the focus since, and measured again only if it changed.
  const bool measured = measured_ && ButtonCount() != 0;
  if (!measured) ValidateButtonsViewInfos();
  measured_ = false;
  const String text = GetInfoPanelText();
  int height = FMeasured.Height, infoWidth = FMeasured.InfoWidth, extra = FMeasured.Extra;
  if (!measured || text != FMeasured.Text) {
    height = 0;
    FNavigatorSize = TSize{CalculateSize(0, height, infoWidth, extra, text), height};
  }
  UpdateNavigatorSiteBounds(GetNavigatorSiteBounds());
  CalculateBounds(text, infoWidth, extra, height);
  CalculateButtons();
  FIsDirty = false;
}

TRect TcxInplaceNavigatorViewInfo::GetNavigatorSiteBounds() {
  lookandfeel::TcxControl* control = GetControl();
  if (control->HScrollBarVisible()) {
    // The host starts its scroll bar the site's width further right, making
    // room for the site in front of it.
    const TRect bar = control->HScrollBar()->GetBoundsRect();
    return TRect{bar.left - GetWidth(), bar.top, bar.left, bar.bottom};
  }
  const TRect client = control->ClientBounds();
  int right = client.right;
  if (control->VScrollBarVisible()) right += control->VScrollBar()->GetWidth();
  return TRect{client.left, client.bottom, right, client.bottom + GetHeight()};
}

TRect TcxInplaceNavigatorViewInfo::GetNavigatorBounds() {
  TRect site = GetNavigatorSiteBounds();
  site.right = site.left + FNavigatorSize.cx;
  return site;
}

int TcxInplaceNavigatorViewInfo::GetWidth() { return GetNavigatorOffset() + FNavigatorSize.cx; }

int TcxInplaceNavigatorViewInfo::GetHeight() {
  if (IsDirty()) ValidateButtonsViewInfos();
  // The natural height of the text shown now: the host asks before this
  // layout measures, and the last layout's (FNavigatorSize) may have been
  // measured in a larger font since made smaller in place.
  const int natural = GetInfoPanelSize(GetInfoPanelText()).cy;
  int height = std::max({natural, GetLookAndFeelPainter()->NavigatorButtonMinSize().cy,
                         win::GetSystemMetrics(win::SM_CYHSCROLL), FButtonsHeight});
  TcxCustomNavigatorInfoPanel* panel = InfoPanel();
  if (panel != nullptr && panel->Visible()) height = std::max(height, GetInfoPanelSize(u"0").cy);
  return height;
}

bool TcxInplaceNavigatorViewInfo::IsNavigatorSizeChanged() {
  ValidateButtonsViewInfos();
  int height = 0, infoWidth = 0, extra = 0;
  const int width = CalculateSize(0, height, infoWidth, extra, GetInfoPanelText());
  FIsDirty = true;
  return width != FNavigatorSize.cx || height != FNavigatorSize.cy;
}

}  // namespace data
