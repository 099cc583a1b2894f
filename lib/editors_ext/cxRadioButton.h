#pragma once
// The stand-alone radio button: the platform's radio button made owner
// drawn and painted by the look-and-feel painters, with hot and pressed
// states, transparency and group indexes.
#include <memory>

#include "lib/core/cxGraphics.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using rtl::String;
using ui::TColor;
using ui::TRect;

enum class TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

class TcxRadioButton;

// Fades the glyph between its normal and hot pictures (native or skinned looks).
class TcxRadioButtonFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TcxRadioButtonFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TcxRadioButtonFadingHelper(TcxRadioButton* AButton) : FButton(AButton) {}
  bool CanFade() override;
  void DrawFadeImage() override;
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;

 private:
  TcxRadioButton* FButton;
};

class TcxRadioButton : public ui::TRadioButton {
  RTL_CLASS(TcxRadioButton, ui::TRadioButton)

 public:
  explicit TcxRadioButton(rtl::TComponent* AOwner);
  ~TcxRadioButton() override;

  lookandfeel::TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
  rtl::TComponent* PopupMenu() const { return FPopupMenu; }
  // Only popup menus are taken.
  void SetPopupMenu(rtl::TComponent* AValue);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool AValue);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool AValue) override;
  TcxRadioButtonState State() const { return FState; }

  void SetChecked(bool AValue) override;
  void Dispatch(void* Message) override;
  bool Focused() const;

  // The glyph's rectangle and the caption's.
  TRect GetGlyphRect();
  TRect GetTextRect();
  virtual bool IsInplace() { return false; }
  virtual bool IsNativeStyle();
  virtual bool IsNativeBackground();
  virtual bool IsTransparent();
  virtual bool IsTransparentBackground();
  virtual bool NeedDoubleBuffered();
  lookandfeel::TcxCustomLookAndFeelPainter* Painter() { return FLookAndFeel->Painter(); }
  TcxRadioButtonFadingHelper* FadingHelper() const { return FFadingHelper.get(); }
  // The glyph alone in a state, on the button's colour (the fading pictures).
  ui::TBitmap* GetGlyphImage(lookandfeel::TcxButtonState AState);
  void InvalidateGlyph();

 protected:
  virtual void CorrectTextRect(TRect& R, bool ANativeStyle);
  virtual void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AValues);
  virtual void UpdateState(ui::TShiftState AShift, int X, int Y);
  virtual void Draw(core::TcxCanvas* ACanvas, bool AFocusOnly);
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawCaption(core::TcxCanvas* ACanvas, bool ANativeStyle);
  virtual void DrawRadioButton(core::TcxCanvas* ACanvas, bool ANativeStyle);
  virtual void PrepareBackground(core::TcxCanvas* ACanvas);
  // The caption's font and colour (a group's button takes the group's).
  virtual void GetCaptionFontAndColor(ui::TFont*& AFont, TColor& AColor);
  // Whether the text keeps its rectangle as it is (a group's buttons).
  virtual bool UseUncorrectedTextRect() { return false; }
  // Whether a disabled caption is drawn grayed by the canvas.
  virtual bool DrawsDisabledCaptionGrayed();
  void TurnSiblingsOff() override;
  // The action's group index is taken while defaults are checked or when none is set.
  void ActionChange(rtl::TObject* Sender, bool CheckDefaults) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  // Shows the menu at a screen point; true when it was shown.
  virtual bool DoShowPopupMenu(rtl::TComponent* AMenu, int X, int Y);
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

 private:
  // A context request inside the client area (or from the keyboard) shows
  // PopupMenu; true when it was shown.
  bool showContextMenu(ui::TMessage& Message);
  void SetState(TcxRadioButtonState AValue);
  rtl::OwnedPtr<lookandfeel::TcxLookAndFeel> FLookAndFeel;
  int FGroupIndex = 0;
  rtl::TComponent* FPopupMenu = nullptr;
  bool FShowEndEllipsis = false;
  bool FTransparent = false;
  bool FParentBackground = true;
  TcxRadioButtonState FState = TcxRadioButtonState::rbsNormal;
  rtl::OwnedPtr<TcxRadioButtonFadingHelper> FFadingHelper;
};

}  // namespace editors_ext
