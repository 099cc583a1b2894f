#pragma once
// The selection layer: a child window laid over a layout's window while it
// is customized. It shows a copy of the window underneath with a 32-bit
// alpha picture over it (the selection frames and markers, the hatch of
// locked groups, the destination marker of a drag), so the layout itself
// never repaints for them, hands every mouse message to the window under it,
// and hosts the caption editor of a rename.
#include <functional>
#include <memory>

#include "lib/core/forward.h"
#include "platform/ui/controls.h"
#include "platform/rtl/owned.h"

namespace layout {



class TdxSelectionLayer : public ui::TCustomControl {
  RTL_CLASS(TdxSelectionLayer, ui::TCustomControl)

 public:
  explicit TdxSelectionLayer(rtl::TComponent* AOwner);
  ~TdxSelectionLayer() override;
  void BeforeDestruction() override;

  // The window the layer covers; another one makes the layer's window anew.
  ui::TWinControl* ParentControl() const { return FParentControl; }
  void SetParentControl(ui::TWinControl* AValue);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // What the owner painted, premultiplied: the part of the layer that can
  // be seen within the windows it lies in (ImageArea, layer coordinates),
  // so that a layer over a window far larger than the screen takes no more
  // than the window it shows in.
  core::TcxBitmap32* SelectionImage() const { return FSelectionImage.get(); }
  TRect ImageArea() const { return FImageArea; }
  // Runs APaint on the selection image and keeps what it drew with its
  // coverage: APaint draws twice, over black and over white, and the
  // difference gives each pixel's alpha, so lines and fills drawn without
  // alpha count as opaque and blends keep their own. Answers APaint's answer.
  // Only AArea (layer coordinates) and the area the last call painted are
  // drawn anew: the rest of the image stays transparent.
  bool PaintSelectionImage(const std::function<bool(core::TcxCanvas*)>& APaint, const TRect& AArea);

  // Shown without taking the activation or the focus.
  void ShowLayer();
  // Any rename ends refused first.
  void HideLayer();
  bool LayerVisible() const;
  void InvalidateLayerRect(const TRect& R);
  // Clears the image when asked, shows a hidden layer, tells OnUpdate, keeps
  // the editor over its caption and repaints.
  void UpdateContent(bool AClearImage);

  // The editor hosted by the layer (made by the caller, which owns it).
  ui::TWinControl* InplaceEdit() const { return FInplaceEdit; }
  void SetInplaceEdit(ui::TWinControl* AValue);

  void SetOnHitTest(std::function<void(bool& ATransparent)> AValue) { FOnHitTest = std::move(AValue); }
  void SetOnUpdate(std::function<void()> AValue) { FOnUpdate = std::move(AValue); }
  void SetOnShow(std::function<void()> AValue) { FOnShow = std::move(AValue); }
  void SetOnHide(std::function<void()> AValue) { FOnHide = std::move(AValue); }
  // Told once the layer goes, whoever frees it (its parent window frees its children).
  void SetOnDestroy(std::function<void()> AValue) { FOnDestroy = std::move(AValue); }
  // Told when a paint finds another part of the layer in sight than the
  // image holds (a window it lies in scrolled or took another size): the
  // owner paints the image again.
  void SetOnImageAreaChanged(std::function<void()> AValue) { FOnImageAreaChanged = std::move(AValue); }

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  void WndProc(ui::TMessage& Message) override;
  void Paint() override;

 private:
  // The part of the layer within every window it lies in.
  TRect VisibleArea();
  // The image made the size of the visible part, cleared, when that moved.
  bool UpdateImageArea();

  ui::TWinControl* FParentControl = nullptr;
  rtl::OwnedPtr<core::TcxBitmap32> FSelectionImage;
  TRect FImageArea{};
  TRect FPaintedArea{};
  ui::TWinControl* FInplaceEdit = nullptr;
  std::function<void(bool&)> FOnHitTest;
  std::function<void()> FOnUpdate;
  std::function<void()> FOnShow;
  std::function<void()> FOnHide;
  std::function<void()> FOnDestroy;
  std::function<void()> FOnImageAreaChanged;
};

}  // namespace layout
