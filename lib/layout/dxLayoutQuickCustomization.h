#pragma once
// The small toolbar shown above the cursor after an item was dropped while
// quick customizing: eight buttons that set the dropped item's horizontal
// and vertical alignment. It fades as the mouse goes away and closes far
// from it. One exists at a time.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "platform/win/types.h"
#include "platform/rtl/owned.h"

namespace layout {

class TdxLayoutQuickCustomizationToolbar;
class TdxLayoutQuickCustomizationToolbarWindow;

class TdxLayoutQuickCustomizeButton {
 public:
  // AGroupIndex 0: horizontal alignment, 1: vertical; ATag the alignment ordinal.
  TdxLayoutQuickCustomizeButton(TdxLayoutQuickCustomizationToolbar* AOwner, const TRect& ABounds, int AGroupIndex,
                                int ATag);
  TRect Bounds() const { return FBounds; }
  int GroupIndex() const { return FGroupIndex; }
  int Tag() const { return FTag; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  // 0 normal, 1 hot, 2 pressed.
  int State() const { return FState; }
  void SetState(int AValue);
  ui::TColor PenColor() const { return 0x696969; }
  ui::TColor BrushColor() const;

 private:
  TdxLayoutQuickCustomizationToolbar* FOwner;
  TRect FBounds;
  int FState = 0;
  bool FChecked = false;
  int FGroupIndex;
  int FTag;
};

class TdxLayoutQuickCustomizationToolbar {
 public:
  static constexpr int Width = 130;
  static constexpr int Height = 80;
  static constexpr int InitialAlpha = 153;

  explicit TdxLayoutQuickCustomizationToolbar(TdxCustomLayoutItem* ADestinationItem);
  ~TdxLayoutQuickCustomizationToolbar();

  TdxCustomLayoutItem* DestinationItem() const { return FDestinationItem; }
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TdxLayoutQuickCustomizeButton* Buttons(int AIndex) const { return FButtons[AIndex].get(); }
  TdxLayoutQuickCustomizeButton* ButtonAt(const TPoint& AClientPoint) const;
  // The toolbar on the screen.
  TRect ScreenBounds() const { return FScreenBounds; }
  void SetScreenBounds(const TRect& R) { FScreenBounds = R; }
  int Alpha() const { return FAlpha; }
  bool WasMouseOver() const { return FWasMouseOver; }
  // Closing was asked (by the mouse going far, a click outside, an
  // activation); carried out by the next ProcessPendingClose, never inside
  // the callback that asked.
  bool ClosePending() const { return FClosePending; }

  // Client coordinates; ALeftDown: the left button is held.
  void MouseMove(const TPoint& P, bool ALeftDown);
  void MouseDown(const TPoint& P);
  void MouseUp(const TPoint& P);
  void MouseLeave();
  void ClickButton(TdxLayoutQuickCustomizeButton* AButton);
  void CalculateButtonState(const TPoint* P, bool ALeftDown);
  // The mouse at a screen point: transparency, and closing beyond 176 px.
  void TrackMouse(const TPoint& AScreenPoint);
  // A button pressed anywhere on the screen; outside the toolbar it closes it.
  void MouseButtonPressed(const TPoint& AScreenPoint);
  // Another window was activated.
  void Activated() { FClosePending = true; }
  // Paints the toolbar on a canvas of its client size.
  void Paint(core::TcxCanvas* ACanvas);
  void Invalidate(const TRect& R);
  int Invalidations() const { return FInvalidations; }
  // The window showing the toolbar; none until ShowWindow.
  TdxLayoutQuickCustomizationToolbarWindow* Window() const { return FWindow; }
  // Its window's handle; none without a window.
  win::HWND WindowHandle() const;
  // Makes the window at the screen bounds and shows it without activating it.
  void ShowWindow();
  // The alpha onto the window.
  void ApplyAlpha();

 private:
  void itemFreed(rtl::TComponent* Sender);
  void initButtons();

  TdxCustomLayoutItem* FDestinationItem;
  std::vector<std::unique_ptr<TdxLayoutQuickCustomizeButton>> FButtons;
  TRect FScreenBounds{};
  int FAlpha = InitialAlpha;
  bool FWasMouseOver = false;
  bool FClosePending = false;
  int FInvalidations = 0;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotificator;
  TdxLayoutQuickCustomizationToolbarWindow* FWindow = nullptr;  // frees itself once released
};

// The toolbar while one exists.
TdxLayoutQuickCustomizationToolbar* dxLayoutQuickCustomizationToolbar();
// Shows the toolbar for AItem above the mouse (nothing while one exists);
// its window takes no activation, fades by the mouse's distance (a 10 ms
// timer and a mouse hook), and goes on a press outside it or when another
// window is activated.
void ShowQuickCustomizationToolbar(TdxCustomLayoutItem* AItem);
// Shows it with its corner at a given screen point of the mouse.
void ShowQuickCustomizationToolbarAt(TdxCustomLayoutItem* AItem, const TPoint& AMouse);
// Frees the toolbar when it asked to close; true when it did.
bool ProcessQuickCustomizationToolbarClose();
// Frees the toolbar now.
void CloseQuickCustomizationToolbar();

}  // namespace layout
