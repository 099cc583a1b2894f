#pragma once
// The window of a floating group: a borderless, always-on-top form holding a
// layout control of its own (its container's master is the layout the group
// came from), following its owner form (hidden while the owner is hidden or
// minimised) and casting a soft shadow through a shadow window.
#include <memory>

#include "lib/layout/dxLayoutFloat.h"
#include "lib/layout/dxLayoutShadow.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/controls.h"

namespace lookandfeel {
class TcxWindowProcLinkedObject;
}

namespace layout {

class TdxLayoutControl;

// Posted by the float form to itself: its visibility and shadow anew.
constexpr win::UINT DXMUpdateFloat = 0x80FF;
// How far the shadow reaches beyond each side of its window.
constexpr int dxLayoutShadowSize = 5;
// A float window parked at this left edge (for painting a drag image) casts
// no shadow.
constexpr int dxLayoutFloatParkedLeft = 10000;

class TdxLayoutFloatForm;

// The float form's shadow: a ring 5 pixels wide round the form (its region
// leaves the form out) with a faint frame one pixel outside the form's edge.
class TdxLayoutShadowPart : public TdxCustomShadowWindow {
  RTL_CLASS(TdxLayoutShadowPart, TdxCustomShadowWindow)

 public:
  explicit TdxLayoutShadowPart(TdxLayoutFloatForm* AForm);
  // The form's rectangle in the shadow's client coordinates.
  TRect OwnerRect() const { return FOwnerRect; }
  void UpdatePosition();

 protected:
  void CreateParams(ui::TCreateParams& AParams) override;
  gdi::ImageBGRA MakeLayerImage(int AWidth, int AHeight) const override;

 private:
  TdxLayoutFloatForm* FForm;
  TRect FOwnerRect{};
};

class TdxLayoutFloatForm : public TdxLayoutCustomFloatForm {
  RTL_CLASS(TdxLayoutFloatForm, TdxLayoutCustomFloatForm)

 public:
  // AOwner: the master container (anything else is a type error).
  explicit TdxLayoutFloatForm(rtl::TComponent* AOwner);
  ~TdxLayoutFloatForm() override;
  void BeforeDestruction() override;

  TdxLayoutControl* LayoutControl() const { return FLayoutControl; }
  TdxLayoutShadowPart* Shadow() const { return FShadow; }
  TdxLayoutContainer* MasterContainer() const { return FMasterContainer; }
  ui::TWinControl* OwnerForm() const { return FOwnerForm; }
  ui::TCustomForm* GetParentForm() const;
  win::HWND GetOwnerWindowHandle() const;
  void PostUpdatePosition();
  void UpdatePosition();
  // Inside one of its own messages (freeing the form must wait for its end).
  bool HandlingMessage() const override { return FMessageDepth > 0; }

 protected:
  void CreateParams(ui::TCreateParams& AParams) override;
  void WndProc(ui::TMessage& AMessage) override;
  void OwnerWindowWndProc(ui::TMessage& AMessage);

 private:
  // Unhooks the owner, frees the inner layout control and the shadow.
  void releaseParts();
  // The form fits the inner layout control.
  void fitLayoutControl();
  void layoutControlWndProc(ui::TMessage& AMessage);

  TdxLayoutContainer* FMasterContainer = nullptr;
  TdxLayoutControl* FLayoutControl = nullptr;
  TdxLayoutShadowPart* FShadow = nullptr;
  ui::TWinControl* FOwnerForm = nullptr;
  lookandfeel::TcxWindowProcLinkedObject* FOwnerWindowLink = nullptr;
  ui::TWndMethod FLayoutControlWndProc;
  int FMessageDepth = 0;
  bool FFitting = false;
};

}  // namespace layout
