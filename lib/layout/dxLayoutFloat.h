#pragma once
// The window a floating group lives in while it is torn off the layout.
#include "lib/layout/dxLayoutContainer.h"
#include "platform/ui/forms.h"

namespace layout {

// The base of the float windows: a form that knows whether the layout shows it.
class TdxLayoutCustomFloatForm : public ui::TCustomForm {
  RTL_CLASS(TdxLayoutCustomFloatForm, ui::TCustomForm)

 public:
  explicit TdxLayoutCustomFloatForm(rtl::TComponent* AOwner) : ui::TCustomForm(AOwner) {}
  bool Shown() const { return FShown; }
  void SetShown(bool AValue) { FShown = AValue; }
  // Inside one of its own window messages: freeing it then waits until the
  // message is done.
  virtual bool HandlingMessage() const { return false; }

 private:
  bool FShown = false;
};

// A rectangle that meets no monitor's work area is moved onto the nearest
// one, its size kept; one partly visible stays where it is.
TRect dxLayoutFloatBoundsOnScreen(const TRect& ABounds);

}  // namespace layout
