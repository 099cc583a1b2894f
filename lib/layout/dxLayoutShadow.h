#pragma once
// The soft shadow drawn around another window (a floating group's): a
// window of its own, from a nine-part picture with 5-pixel borders, layered
// with per-pixel alpha where the system shows drop shadows and the session
// is local, else opaque in the dark-shadow colour. It never takes the mouse.
#include "lib/lookandfeel/cxPopupWindow.h"
#include "platform/gdi/surface.h"

namespace layout {

// The system shows drop shadows and the session is not a remote one.
bool dxCanUseShadows();
// Shadows, layered windows and a screen of more than 8 bits per pixel.
bool dxCanUseTransparentShadows();

class TdxCustomShadowWindow : public lookandfeel::TcxPopupWindow {
  RTL_CLASS(TdxCustomShadowWindow, lookandfeel::TcxPopupWindow)

 public:
  // AOwnerWindow casts the shadow: the shadow is owned by its window and
  // lies right under it.
  explicit TdxCustomShadowWindow(ui::TWinControl* AOwnerWindow = nullptr);
  ~TdxCustomShadowWindow() override;

  ui::TWinControl* OwnerWindow() const { return FOwner; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  // Placed after the owner in the z-order and shown; hidden, its window goes.
  void ShowShadow();
  void HideShadow();
  void SetShadowVisible(bool AValue);
  bool ShadowVisible() const;
  void RefreshShadow();
  // The mask stretched by its nine parts over a picture of AWidth by AHeight
  // (straight alpha).
  gdi::ImageBGRA DrawShadowImage(int AWidth, int AHeight) const;

 protected:
  // The picture the layer shows (straight alpha): the stretched mask; a
  // descendant may draw over it.
  virtual gdi::ImageBGRA MakeLayerImage(int AWidth, int AHeight) const { return DrawShadowImage(AWidth, AHeight); }
  void CreateParams(ui::TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(ui::TMessage& Message) override;
  void Resize() override;
  void UpdateLayer();

 private:
  ui::TWinControl* FOwner;
  gdi::ImageBGRA FImage;
  bool FTransparent = false;
};

class TdxShadowWindow : public TdxCustomShadowWindow {
  RTL_CLASS(TdxShadowWindow, TdxCustomShadowWindow)

 public:
  using TdxCustomShadowWindow::TdxCustomShadowWindow;
};

}  // namespace layout
