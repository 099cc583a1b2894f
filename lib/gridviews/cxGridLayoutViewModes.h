#pragma once
// How the layout view arranges its cards in each view mode: the arrangement
// calculators (cards down columns or along rows, limited to one card, one
// row or one column, and spare room shared out to centre them), the
// separators between cards, and the controller helpers that scroll by the
// data scroll bar of the mode.
#include "lib/gridviews/cxGridLayoutView.h"

namespace gridviews {

// ---- calculators --------------------------------------------------------------------------------------
// Cards fill a column downwards, then the next column to the right.
class TcxGridLayoutViewInfoHorizontalCalculator : public TcxGridCustomLayoutViewInfoHorizontalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoHorizontalCalculator, TcxGridCustomLayoutViewInfoHorizontalCalculator)

 public:
  using TcxGridCustomLayoutViewInfoHorizontalCalculator::TcxGridCustomLayoutViewInfoHorizontalCalculator;
  TcxGridLayoutViewRecordsViewInfo* LayoutRecordsViewInfo() const;
  void AdjustContentBounds(TRect& ABounds) override;
  virtual bool CanCenterHorizontally();
  virtual bool CanCenterVertically();

 protected:
  void DoCalculate(const TRect& ABounds) override;
  virtual void CenterHorizontally();
  virtual void CenterVertically();
  int GetMaxColumnCount() override;
  int GetMaxRowCount() override;
};

// Cards fill a row to the right, then the next row below.
class TcxGridLayoutViewInfoVerticalCalculator : public TcxGridCustomLayoutViewInfoVerticalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoVerticalCalculator, TcxGridCustomLayoutViewInfoVerticalCalculator)

 public:
  using TcxGridCustomLayoutViewInfoVerticalCalculator::TcxGridCustomLayoutViewInfoVerticalCalculator;
  TcxGridLayoutViewRecordsViewInfo* LayoutRecordsViewInfo() const;
  void AdjustContentBounds(TRect& ABounds) override;
  virtual bool CanCenterHorizontally();
  virtual bool CanCenterVertically();

 protected:
  void DoCalculate(const TRect& ABounds) override;
  virtual void CenterHorizontally();
  virtual void CenterVertically();
  int GetMaxColumnCount() override;
  int GetMaxRowCount() override;
};

class TcxGridLayoutViewInfoSingleRecordCalculator : public TcxGridLayoutViewInfoHorizontalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoSingleRecordCalculator, TcxGridLayoutViewInfoHorizontalCalculator)

 public:
  using TcxGridLayoutViewInfoHorizontalCalculator::TcxGridLayoutViewInfoHorizontalCalculator;

 protected:
  int GetMaxColumnCount() override { return 1; }
  int GetMaxRowCount() override { return 1; }
};

class TcxGridLayoutViewInfoSingleRowCalculator : public TcxGridLayoutViewInfoHorizontalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoSingleRowCalculator, TcxGridLayoutViewInfoHorizontalCalculator)

 public:
  using TcxGridLayoutViewInfoHorizontalCalculator::TcxGridLayoutViewInfoHorizontalCalculator;
  bool CanCenterHorizontally() override;

 protected:
  int GetMaxRowCount() override { return 1; }
};

class TcxGridLayoutViewInfoMultiColumnCalculator : public TcxGridLayoutViewInfoHorizontalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoMultiColumnCalculator, TcxGridLayoutViewInfoHorizontalCalculator)

 public:
  using TcxGridLayoutViewInfoHorizontalCalculator::TcxGridLayoutViewInfoHorizontalCalculator;
  bool CanCenterHorizontally() override;
};

class TcxGridLayoutViewInfoSingleColumnCalculator : public TcxGridLayoutViewInfoVerticalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoSingleColumnCalculator, TcxGridLayoutViewInfoVerticalCalculator)

 public:
  using TcxGridLayoutViewInfoVerticalCalculator::TcxGridLayoutViewInfoVerticalCalculator;
  bool CanCenterVertically() override;

 protected:
  int GetMaxColumnCount() override { return 1; }
};

class TcxGridLayoutViewInfoMultiRowCalculator : public TcxGridLayoutViewInfoVerticalCalculator {
  RTL_CLASS(TcxGridLayoutViewInfoMultiRowCalculator, TcxGridLayoutViewInfoVerticalCalculator)

 public:
  using TcxGridLayoutViewInfoVerticalCalculator::TcxGridLayoutViewInfoVerticalCalculator;
  bool CanCenterVertically() override;
};

// The calculator of a mode (the carousel has its own records view info).
TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass cxGridLayoutViewCalculatorClass(
    TcxGridLayoutViewViewMode AMode);

// ---- separators ---------------------------------------------------------------------------------------
// No separators; the measures the modes' separators are placed by.
class TcxGridLayoutViewSeparatorsViewInfo : public TcxGridCustomLayoutViewSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewSeparatorsViewInfo, TcxGridCustomLayoutViewSeparatorsViewInfo)

 public:
  using TcxGridCustomLayoutViewSeparatorsViewInfo::TcxGridCustomLayoutViewSeparatorsViewInfo;
  // Over the band's visible cards (the last band: the last card of every band).
  int CalculateMinLeft(int ABand);
  int CalculateMaxRight(int ABand);
  // Over the visible cards of one slot across the bands.
  int CalculateMinTop(int ARow);
  int CalculateMaxBottom(int ARow);

 protected:
  TcxGridCustomLayoutRecordsViewInfo* Records() const { return GridViewInfo()->LayoutRecordsViewInfo(); }
  TcxGridCustomLayoutViewBands* Bands() const { return Records()->Bands(); }
  TRect CardBounds(int ABand, int ASlot) const;
};

class TcxGridLayoutViewSingleRecordSeparatorsViewInfo : public TcxGridLayoutViewSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewSingleRecordSeparatorsViewInfo, TcxGridLayoutViewSeparatorsViewInfo)

 public:
  using TcxGridLayoutViewSeparatorsViewInfo::TcxGridLayoutViewSeparatorsViewInfo;
};

// Upright separators between the bands.
class TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo : public TcxGridLayoutViewSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo, TcxGridLayoutViewSeparatorsViewInfo)

 public:
  using TcxGridLayoutViewSeparatorsViewInfo::TcxGridLayoutViewSeparatorsViewInfo;

 protected:
  void DoCalculate() override;
};

// Flat separators between the rows.
class TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo : public TcxGridLayoutViewSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo, TcxGridLayoutViewSeparatorsViewInfo)

 public:
  using TcxGridLayoutViewSeparatorsViewInfo::TcxGridLayoutViewSeparatorsViewInfo;

 protected:
  void DoCalculate() override;
};

// Between the bands, then between the cards of each band.
class TcxGridLayoutViewMultiColumnRecordSeparatorsViewInfo : public TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewMultiColumnRecordSeparatorsViewInfo, TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo)

 public:
  using TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo::TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo;

 protected:
  void DoCalculate() override;
};

// Between the rows, then between the cards of each row.
class TcxGridLayoutViewMultiRowRecordSeparatorsViewInfo : public TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo {
  RTL_CLASS(TcxGridLayoutViewMultiRowRecordSeparatorsViewInfo, TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo)

 public:
  using TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo::TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo;

 protected:
  void DoCalculate() override;
};

TcxGridCustomLayoutViewSeparatorsViewInfo* cxGridLayoutViewCreateSeparators(TcxGridLayoutViewViewMode AMode,
                                                                           TcxGridCustomLayoutViewViewInfo* AViewInfo);

// ---- controller helpers -------------------------------------------------------------------------------
// Records move with the horizontal scroll bar.
class TcxGridLayoutViewControllerHorizontalHelper : public TcxGridLayoutViewControllerHelper {
  RTL_CLASS(TcxGridLayoutViewControllerHorizontalHelper, TcxGridLayoutViewControllerHelper)

 public:
  using TcxGridLayoutViewControllerHelper::TcxGridLayoutViewControllerHelper;
  bool IsDataScrollBar(core::TScrollBarKind AKind) override { return AKind == core::TScrollBarKind::sbHorizontal; }
};

// Records move with the vertical scroll bar.
class TcxGridLayoutViewControllerVerticalHelper : public TcxGridLayoutViewControllerHelper {
  RTL_CLASS(TcxGridLayoutViewControllerVerticalHelper, TcxGridLayoutViewControllerHelper)

 public:
  using TcxGridLayoutViewControllerHelper::TcxGridLayoutViewControllerHelper;
  bool IsDataScrollBar(core::TScrollBarKind AKind) override { return AKind == core::TScrollBarKind::sbVertical; }
};

TcxGridCustomLayoutViewControllerHelperClass cxGridLayoutViewHelperClass(TcxGridLayoutViewViewMode AMode);

// Whether the mode lets records scroll by pixels.
bool cxGridLayoutViewModeAllowsPixelScrolling(TcxGridLayoutViewViewMode AMode);

}  // namespace gridviews
