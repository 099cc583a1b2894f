#pragma once
// An analogue clock: the look-and-feel painter draws its face and hands for
// the fraction of a day it holds.
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/datetime.h"

namespace editors_ext {

class TcxClock : public lookandfeel::TcxControl {
  RTL_CLASS(TcxClock, lookandfeel::TcxControl)

 public:
  explicit TcxClock(rtl::TComponent* AOwner);

  // The fraction of a day only.
  rtl::TDateTime Time() const { return FTime; }
  void SetTime(rtl::TDateTime Value);
  bool Transparent() const { return FTransparent; }
  // A transparent clock is not opaque and shows its parent through.
  void SetTransparent(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Always allowed: the painter's clock size.
  bool CanAutoSize(int& NewWidth, int& NewHeight);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The face's colour: none when transparent, else the date navigator's
  // content colour for the clock's colour.
  ui::TColor FaceColor();

 protected:
  void Paint() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                          lookandfeel::TcxLookAndFeelValues AChangedValues) override;

 private:
  void applyAutoSize();
  rtl::TDateTime FTime = 0;
  bool FTransparent = false;
  bool FAutoSize = false;
};

}  // namespace editors_ext
