#pragma once
// The zoom track bar: a track bar of zoom percents whose track is split at
// 100 into two linear halves, Min..100 on the left and 100..Max on the
// right, each with its own scale and steps, so 100 always sits in the
// middle and every step and drag stops there. The image editor shows it as
// its zoom bar and drives it through IcxTrackBar.
#include <memory>

#include "lib/editors_ext/cxTrackBar.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

class TdxCustomZoomTrackBarProperties;

// The steps of one half of the track.
class TdxZoomTrackBarRangeOptions : public rtl::TPersistent {
  RTL_CLASS(TdxZoomTrackBarRangeOptions, rtl::TPersistent)

 public:
  explicit TdxZoomTrackBarRangeOptions(TdxCustomZoomTrackBarProperties* AOwner) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;
  static void Published(rtl::PropTable<TdxZoomTrackBarRangeOptions>& p);

  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);

 private:
  void changed();
  TdxCustomZoomTrackBarProperties* FOwner;
  int FFrequency = 10;
  int FLineSize = 10;
  int FPageSize = 20;
};

class TdxCustomZoomTrackBarProperties : public TcxCustomTrackBarProperties {
  RTL_CLASS(TdxCustomZoomTrackBarProperties, TcxCustomTrackBarProperties)

 public:
  explicit TdxCustomZoomTrackBarProperties(rtl::TPersistent* AOwner);
  ~TdxCustomZoomTrackBarProperties() override;

  // 100 always lies within Min..Max.
  void SetMax(int Value) override;
  void SetMin(int Value) override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  static void Published(rtl::PropTable<TdxCustomZoomTrackBarProperties>& p);

  TdxZoomTrackBarRangeOptions* FirstRange() const { return FFirstRange.get(); }
  void SetFirstRange(TdxZoomTrackBarRangeOptions* Value) { FFirstRange->Assign(Value); }
  TdxZoomTrackBarRangeOptions* SecondRange() const { return FSecondRange.get(); }
  void SetSecondRange(TdxZoomTrackBarRangeOptions* Value) { FSecondRange->Assign(Value); }

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxCustomZoomTrackBarProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  rtl::OwnedPtr<TdxZoomTrackBarRangeOptions> FFirstRange;
  rtl::OwnedPtr<TdxZoomTrackBarRangeOptions> FSecondRange;
};

class TdxCustomZoomTrackBarViewInfo : public TcxCustomTrackBarViewInfo {
 public:
  using TcxCustomTrackBarViewInfo::TcxCustomTrackBarViewInfo;
  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;

  int GetOffset(int APosition) override;
  bool IsTickText(int APosition) override;
  int GetCalculatedPosition(int APosition, bool AIncrease, bool ASnap, bool ALine) override;
  int GetPositionAfterJump(const TPoint& P) override;
  void PopulateMajorTicks() override;
  void PopulateMinorTicks() override;
  // The line drawn at 100 when the ticks are off (real frame).
  TRect CentreMarkRect();

  int FrequencyLeft = 10;
  int FrequencyRight = 10;
  double PixelsPerPositionFirstRange = 0;
  double PixelsPerPositionSecondRange = 0;

 protected:
  void PaintTrackBar(core::TcxCanvas* ACanvas) override;
  TdxCustomZoomTrackBarProperties* ZoomProperties() const {
    return static_cast<TdxCustomZoomTrackBarProperties*>(TrackBarProperties);
  }
};

class TdxCustomZoomTrackBarViewData : public TcxCustomTrackBarViewData {
  RTL_CLASS(TdxCustomZoomTrackBarViewData, TcxCustomTrackBarViewData)

 public:
  using TcxCustomTrackBarViewData::TcxCustomTrackBarViewData;

 protected:
  void CalculateTrackBarViewInfoProperties(TcxCustomTrackBarViewInfo* AViewInfo) override;
  void CalculatePixelsPerPositionStep(TcxCustomTrackBarViewInfo* AViewInfo, const TRect& ATrack) override;
};

class TdxZoomTrackBarController : public TcxTrackBarController {
  RTL_CLASS(TdxZoomTrackBarController, TcxTrackBarController)

 public:
  using TcxTrackBarController::TcxTrackBarController;
  int GetPositionAfterSliding(const TPoint& P) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, const TPoint& P) override;
  // The drag went more than 10 pixels: the centre catches the thumb again.
  bool CanThumbJumpToCenter() const { return FCanThumbJumpToCenter; }

 private:
  bool FCanThumbJumpToCenter = false;
};

}  // namespace editors_ext
