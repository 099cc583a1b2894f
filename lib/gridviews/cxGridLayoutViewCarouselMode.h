#pragma once
// The layout view's carousel: cards on a turning ring seen at a pitch and
// rolled in the view plane. Its options, the ring's geometry (radius, pitch,
// centre, each card's angle, place, scale and alpha, the records in view),
// and the controller helper that turns the ring: animated when scrolled,
// directly while dragged, and running on after a drag to settle on a card.
#include <cstdint>
#include <map>
#include <vector>

#include "lib/core/dxGDIPlusClasses.h"
#include "lib/gridviews/cxGridLayoutViewModes.h"
#include "lib/lookandfeel/dxAnimation.h"

namespace gridviews {

class TcxGridCarouselModeAnimationTransition;
struct TcxGridLayoutViewCardLook;

class TcxGridLayoutViewCarouselMode : public grid::TcxCustomGridOptions {
  RTL_CLASS(TcxGridLayoutViewCarouselMode, grid::TcxCustomGridOptions)

 public:
  using grid::TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  // Milliseconds a turn by one card takes; changes nothing shown.
  unsigned AnimationInterval() const { return FAnimationInterval; }
  void SetAnimationInterval(unsigned AValue) { FAnimationInterval = AValue; }
  bool AutoPitchAngle() const { return FAutoPitchAngle; }
  void SetAutoPitchAngle(bool AValue);
  int BackgroundRecordAlphaLevel() const { return FBackgroundRecordAlphaLevel; }
  void SetBackgroundRecordAlphaLevel(int AValue);
  // Percent; above 100 is refused.
  unsigned BackgroundRecordEndScale() const { return FBackgroundRecordEndScale; }
  void SetBackgroundRecordEndScale(unsigned AValue);
  unsigned BackgroundRecordStartScale() const { return FBackgroundRecordStartScale; }
  void SetBackgroundRecordStartScale(unsigned AValue);
  core::TdxGPInterpolationMode InterpolationMode() const { return FInterpolationMode; }
  void SetInterpolationMode(core::TdxGPInterpolationMode AValue);
  // Degrees, 0..180.
  double PitchAngle() const { return FPitchAngle; }
  void SetPitchAngle(double AValue);
  bool IsPitchAngleStored() const { return FPitchAngle != 90; }
  // Pixels; 0 finds one that fits.
  unsigned Radius() const { return FRadius; }
  void SetRadius(unsigned AValue);
  // Cards on the ring; 0 or less is refused.
  int RecordCount() const { return FRecordCount; }
  void SetRecordCount(int AValue);
  // Degrees, 0..360.
  double RollAngle() const { return FRollAngle; }
  void SetRollAngle(double AValue);
  bool IsRollAngleStored() const { return FRollAngle != 180; }
  // The turn from one card to the next, in radians.
  double GetDeltaAngle() const;

 private:
  void LayoutChanged() { Changed(grid::TcxGridViewChangeKind::vcLayout); }
  unsigned FAnimationInterval = 500;
  bool FAutoPitchAngle = false;
  int FBackgroundRecordAlphaLevel = 0;
  unsigned FBackgroundRecordEndScale = 20;
  unsigned FBackgroundRecordStartScale = 60;
  core::TdxGPInterpolationMode FInterpolationMode = core::TdxGPInterpolationMode::imDefault;
  double FPitchAngle = 90;
  unsigned FRadius = 0;
  int FRecordCount = 15;
  double FRollAngle = 180;
};

// ---- the ring's geometry ------------------------------------------------------------------------------
// What one calculation of the ring knows: the options, the content bounds,
// the size of a card, the top record and how far the ring is turned.
class TcxGridLayoutViewCarouselGeometry {
 public:
  TcxGridLayoutViewCarouselGeometry(const TcxGridLayoutViewCarouselMode* AOptions, const TRect& AContentBounds,
                                    ui::TSize ARecordSize, int ATopRecordIndex, int ARecordCount,
                                    double AOffsetAngle);
  double DeltaAngle() const { return FDelta; }
  double RollAngle() const;
  double PitchAngle() const { return FPitch; }
  double Radius() const { return FRadius; }
  TPoint ContentCenter() const;
  ui::TSize AdjustedContentSize() const;
  ui::TSize RotatedContentSize() const;
  // The angle of a record's card; the top record at rest stands at pi/2.
  double CalculateAngle(int ARecordIndex) const;
  // The records whose cards are on the ring, first and last.
  void CalculateVisibleRecordsBound(int& AFirst, int& ALast) const;
  // Scale (front value 1) and alpha (front 255) of a card at an angle;
  // AForeground: the top record or the one the ring turns away from.
  double GetInterpolatedValue(double AAngle, bool AUseScale, double AFrontValue, double ABackValue,
                              bool AForeground) const;
  double Scale(double AAngle, bool AForeground) const;
  int Alpha(double AAngle, bool AForeground) const;
  // Where a card of the record size is drawn, scaled, at an angle.
  TRect CalculateBounds(double AAngle, double AScale) const;

 private:
  double CalculatePitchAngle() const;
  double CalculateRadius() const;
  double GetInternalInterpolatedValue(double AAngle, bool AUseScale, double AFront, double ABack) const;
  const TcxGridLayoutViewCarouselMode* FOptions;
  TRect FContentBounds;
  ui::TSize FRecordSize;
  int FTopRecordIndex;
  int FRecordCount;
  double FOffsetAngle;
  double FDelta;
  double FPitch;
  double FRadius;
};

// A point of the drag mapped onto the tilted ring.
struct TcxGridLayoutViewCarouselTouchPointData {
  double X = -1, Y = -1, Z = -1;
  int SignZ = 0;
  bool operator==(const TcxGridLayoutViewCarouselTouchPointData& B) const { return X == B.X && Y == B.Y && Z == B.Z; }
};
inline constexpr TcxGridLayoutViewCarouselTouchPointData cxInvalidTouchPointData{};

// The turn about the ring's axis from A to B (0 for a point at the centre).
double cxGridCarouselTouchScrollingAngle(const TcxGridLayoutViewCarouselTouchPointData& A,
                                         const TcxGridLayoutViewCarouselTouchPointData& B, double APitchAngle);

struct TcxGridCarouselKineticDataPoint {
  double Angle;
  rtl::Int64 Tick;  // milliseconds
};
// Radians per millisecond over the last moves; 0 when it cannot be known.
double cxGridCarouselSpeed(const std::vector<TcxGridCarouselKineticDataPoint>& APoints);
// Where a release at speed AVelocity from AStartAngle comes to rest, and after how long.
void cxGridCarouselSimulateKinetic(double AVelocity, double AStartAngle, double& AEndAngle, int& ATime);

// ---- the cards on the ring ------------------------------------------------------------------------------
class TcxGridLayoutViewCarouselModeRecordViewInfo;

// An item's value on the front card, where the in-place editor stands; no
// place for it while the ring turns.
class TcxGridLayoutViewCarouselModeDataCellViewInfo : public grid::TcxGridTableDataCellViewInfo {
  RTL_CLASS(TcxGridLayoutViewCarouselModeDataCellViewInfo, grid::TcxGridTableDataCellViewInfo)

 public:
  TcxGridLayoutViewCarouselModeDataCellViewInfo(TcxGridLayoutViewCarouselModeRecordViewInfo* ACard,
                                                grid::TcxCustomGridTableItem* AItem);
  TRect GetEditViewDataBounds() override;

 private:
  TcxGridLayoutViewCarouselModeRecordViewInfo* FCard;
};

// A card placed at full size where its scaled picture starts, drawn scaled
// and faded unless it is the front card at rest.
class TcxGridLayoutViewCarouselModeRecordViewInfo : public TcxGridLayoutViewRecordViewInfo {
  RTL_CLASS(TcxGridLayoutViewCarouselModeRecordViewInfo, TcxGridLayoutViewRecordViewInfo)

 public:
  using TcxGridLayoutViewRecordViewInfo::TcxGridLayoutViewRecordViewInfo;
  int Alpha() const { return FAlpha; }
  double Angle() const { return FAngle; }
  const TRect& CalculatedBounds() const { return FCalculatedBounds; }
  void SetCarouselPlace(double AAngle, int AAlpha, const TRect& ABounds) {
    LayoutRecordsViewInfo()->ForgetHitTest();
    FAngle = AAngle;
    FAlpha = AAlpha;
    FCalculatedBounds = ABounds;
  }
  // Moves the card, laid out as it is, so that its top-left is APosition.
  void MoveTo(const TPoint& APosition);
  bool IsInternalPainting() const { return FIsInternalPainting; }
  void SetIsInternalPainting(bool AValue) { FIsInternalPainting = AValue; }
  // The top record with the ring at rest: shown and hit live, with its parts.
  bool IsFrontAtRest();
  // What the card covers of the view: its scaled picture's place.
  TRect GetBackgroundBounds() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  // The item's value as a cell, on the front card at rest only.
  grid::TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(grid::TcxCustomGridTableItem* AItem) override;
  // The focused record's dotted frame is drawn on the view, not in a card's
  // picture: only the front card at rest has one where it stands.
  bool HasFocusRect() override;
  // Only a press on the focused item of the front card opens its editor.
  bool EditsOnPress() override { return false; }
  // Painted into the ring's picture of it, the card paints all it shows:
  // the ring keeps that picture itself.
  bool DrawsFromKeptPictures() override { return !FIsInternalPainting; }
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  ~TcxGridLayoutViewCarouselModeRecordViewInfo() override;
  // A card handed to the ring of the next layout is laid out there again as
  // a card just made (a resize lays the same records out again).
  bool CanKeepThroughRelayout() override;
  void MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) override;
  void KeepThroughRelayout() override;

 private:
  std::vector<rtl::OwnedPtr<TcxGridLayoutViewCarouselModeDataCellViewInfo>> FCells;
  int FAlpha = 255;
  double FAngle = 0;
  TRect FCalculatedBounds{};
  bool FIsInternalPainting = false;
};

class TcxGridLayoutViewCarouselModeRecordsViewInfo : public TcxGridLayoutViewRecordsViewInfo {
  RTL_CLASS(TcxGridLayoutViewCarouselModeRecordsViewInfo, TcxGridLayoutViewRecordsViewInfo)

 public:
  using TcxGridLayoutViewRecordsViewInfo::TcxGridLayoutViewRecordsViewInfo;
  // The cards shown, farthest from the front first.
  std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> SortedCards();
  void PaintRing(core::TcxCanvas* ACanvas);
  // The rectangle around where the cards stand on the view: each card's
  // scaled place, and the full bounds of a card painted live: the one of
  // ALiveRecordIndex and the front card when the ring was at rest as the
  // cards were placed.
  TRect CardsArea(int ALiveRecordIndex);
  void SetRestingTopRecordIndex(int AValue) { FRestingTopRecordIndex = AValue; }
  // A whole calculation: the cards are made and laid out anew.
  void MainCalculate() override;
  // A step of the turning ring that shows the same records: each card moves
  // to its new place and takes its new scale and alpha, laid out as it was.
  // False (nothing changed) when the ring is at rest or shows other records
  // than the cards laid out, or a card is not laid out: the records are
  // calculated as a whole then.
  bool MoveCards();
  // The records the cards were placed for, set by the calculator.
  void SetPlacedRecords(int AFirst, int ALast, int AFirstIndex);
  // Whether the ring as it is turned now shows the records the cards were
  // placed for, each at the same place among the cards.
  bool PlacesTheSameRecords();

 protected:
  TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass GetCalculatorClass() override;
  grid::TcxGridRecordViewInfoClass GetItemViewInfoClass() override;
  // The nearest card first.
  grid::TcxCustomGridHitTest* FindHitTest(const TPoint& P) override;

 private:
  int FRestingTopRecordIndex = -1;
  // The last calculation's records (first, last, the first one laid out),
  // valid from its end to the start of the next.
  bool FCardsPlaced = false;
  int FPlacedFirst = 0;
  int FPlacedLast = -1;
  int FPlacedFirstIndex = 0;
};

class TcxGridLayoutViewInfoCarouselModeCalculator : public TcxGridLayoutViewInfoHorizontalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoCarouselModeCalculator, TcxGridLayoutViewInfoHorizontalCalculator)

 public:
  using TcxGridLayoutViewInfoHorizontalCalculator::TcxGridLayoutViewInfoHorizontalCalculator;
  bool CanCenterHorizontally() override { return false; }
  bool CanCenterVertically() override { return false; }

 protected:
  void DoCalculate(const TRect& ABounds) override;
};

grid::TcxGridRecordsViewInfoClass cxGridLayoutViewCarouselRecordsViewInfoClass();
// The first record on the ring of a view in carousel mode, -1 in the other modes.
int cxGridLayoutViewCarouselFirstRecordIndex(TcxGridLayoutView* AView);

// ---- the helper ----------------------------------------------------------------------------------------
// A card on the ring as last drawn scaled: its picture, the pixels the image
// was made from, and that image, made again only when the pixels differ.
// Look: what the card showed when its picture was painted; while the card
// shows the same, it is not painted again. None when the card's look may
// change at any paint (styles answered per record).
struct TcxGridLayoutViewCarouselCardImage {
  TcxGridLayoutViewCarouselCardImage();
  TcxGridLayoutViewCarouselCardImage(TcxGridLayoutViewCarouselCardImage&&) noexcept;
  TcxGridLayoutViewCarouselCardImage& operator=(TcxGridLayoutViewCarouselCardImage&&) noexcept;
  ~TcxGridLayoutViewCarouselCardImage();
  rtl::OwnedPtr<core::TcxBitmap32> Picture;
  std::vector<std::uint32_t> Shown;
  rtl::OwnedPtr<core::TdxGPImage> Image;
  rtl::OwnedPtr<TcxGridLayoutViewCardLook> Look;
};

class TcxGridLayoutViewControllerCarouselHelper : public TcxGridLayoutViewControllerHorizontalHelper {
  RTL_CLASS(TcxGridLayoutViewControllerCarouselHelper, TcxGridLayoutViewControllerHorizontalHelper)

 public:
  explicit TcxGridLayoutViewControllerCarouselHelper(TcxGridCustomLayoutViewController* AController)
      : TcxGridLayoutViewControllerHorizontalHelper(AController),
        FLastTopRecordIndex(AController->TopRecordIndex()) {}
  ~TcxGridLayoutViewControllerCarouselHelper() override;
  TcxGridLayoutViewCarouselMode* Options() const;
  int GetScrollDelta() override { return 1; }
  int GetPageRecordCount(int ARecordCount) override;
  double OffsetAngle() const { return FOffsetAngle; }
  int PrevStartRecordIndex() const { return FPrevStartRecordIndex; }
  TcxGridCarouselModeAnimationTransition* AnimationTransition() const { return FAnimationTransition; }
  bool IsAnimating() const { return FAnimationTransition != nullptr; }
  bool IsOwnTopRecordIndexChange() const { return FOwnTopRecordIndexChange; }
  // The top record moved by ADelta records: the ring turns there, animated.
  void OffsetRecords(int ADelta);
  // Told by the view; a move the helper did not make itself turns the ring.
  void TopRecordIndexChanged();
  int CalculateAnimationInterval(double AAngle);
  void StartCarouselAnimation(int ADelta);
  void StartAnimation(lookandfeel::TdxAnimationTransitionEffect AEffect, int ATime, double AAngle);
  void StopAnimation();
  void SetOffsetAngle(double AValue);
  void UpdatePrevStartRecordIndex();
  // A card is in the foreground while it is the top one or the ring turns away from it.
  bool IsForegroundRecord(int ARecordIndex) const;
  // The scaled drawing's image of a record's card, kept while the record is
  // on the ring or next to either of its ends: the card that just went off
  // one end comes back as the ring turns back.
  TcxGridLayoutViewCarouselCardImage& CardImage(int ARecordIndex) { return FCardImages[ARecordIndex]; }
  // Drops the images of records outside AFirst..ALast.
  void KeepCardImages(int AFirst, int ALast);
  // Drops the images of records farther than one from the ring's records AFirst..ALast.
  void KeepRingCardImages(int AFirst, int ALast);
  int CardImageCount() const { return static_cast<int>(FCardImages.size()); }
  // The GDI+ canvas a frame of the ring draws its scaled cards through, one
  // for the whole frame; none outside the ring's painting.
  core::TdxGPCanvas* FrameCanvas() const { return FFrameCanvas; }
  void SetFrameCanvas(core::TdxGPCanvas* ACanvas) { FFrameCanvas = ACanvas; }
  // The ring as it stands now.
  TcxGridLayoutViewCarouselGeometry Geometry();

  // Dragging.
  TcxGridLayoutViewCarouselTouchPointData PointToTouchPointData(const TPoint& APoint, int ASign);
  void AddKineticDataPoint(double AAngle);
  const std::vector<TcxGridCarouselKineticDataPoint>& KineticDataPoints() const { return FKineticDataPoints; }
  void StartKinematicAnimation();
  void MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void MouseMove(grid::TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  void MouseUp(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;

 private:
  friend class TcxGridCarouselModeAnimationTransition;
  void SetTopRecordIndex(int AValue);
  // The ring starts to turn: the editor on the front card closes, keeping its value.
  void HideEditor();
  void EndDrag();
  // After a step: ALiveRecordIndex is the record whose card was painted live
  // before it (-1 for none), or the whole view is laid out again.
  void Refresh(int ALiveRecordIndex);
  TcxGridCarouselModeAnimationTransition* FAnimationTransition = nullptr;
  bool FOwnTopRecordIndexChange = false;
  double FOffsetAngle = 0;
  int FPrevStartRecordIndex = -1;
  int FLastTopRecordIndex;
  bool FDragging = false;
  TcxGridLayoutViewCarouselTouchPointData FTouchPoint = cxInvalidTouchPointData;
  std::vector<TcxGridCarouselKineticDataPoint> FKineticDataPoints;
  std::map<int, TcxGridLayoutViewCarouselCardImage> FCardImages;
  core::TdxGPCanvas* FFrameCanvas = nullptr;
};

// One turn of the ring: from the offset at its start, by FAngle, over its time.
class TcxGridCarouselModeAnimationTransition : public lookandfeel::TdxAnimationTransition {
  RTL_CLASS(TcxGridCarouselModeAnimationTransition, lookandfeel::TdxAnimationTransition)

 public:
  TcxGridCarouselModeAnimationTransition(TcxGridLayoutViewControllerCarouselHelper* AHelper, int ATime,
                                         lookandfeel::TdxAnimationTransitionEffect AEffect, double AAngle);
  ~TcxGridCarouselModeAnimationTransition() override;
  double Angle() const { return FAngle; }
  double StartAngle() const { return FStartAngle; }
  // The offset at a position 0..1000.
  double AngleAt(int APosition) const;
  void Stop() { FIsStop = true; }

 protected:
  void DoAnimate() override;

 private:
  TcxGridLayoutViewControllerCarouselHelper* FControllerHelper;
  double FAngle;
  double FStartAngle;
  double FScale;
  bool FIsStop = false;
  bool FIsLimited = false;
};

}  // namespace gridviews
