#pragma once
// The area that shows the view of one level: it sizes itself around the
// active view, places that view's site inside its frame, paints the frame
// and the background, and routes hit tests to the view.
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/grid/forward.h"

namespace grid {

class TcxCustomGridDetailsSiteViewInfo : public core::TcxComponent {
  RTL_CLASS(TcxCustomGridDetailsSiteViewInfo, core::TcxComponent)

 public:
  explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel);
  ~TcxCustomGridDetailsSiteViewInfo() override;

  TRect Bounds{};
  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridView* ActiveGridView();
  bool ActiveGridViewExists();
  TRect ClientBounds();
  int ClientWidth() { const TRect r = ClientBounds(); return r.right - r.left; }
  int ClientHeight() { const TRect r = ClientBounds(); return r.bottom - r.top; }
  TRect GetFrameBounds();
  int NonClientWidth() { return (Bounds.right - Bounds.left) - ClientWidth(); }
  int NonClientHeight() { return (Bounds.bottom - Bounds.top) - ClientHeight(); }
  bool FullyVisible() const { return FFullyVisible; }
  int NormalHeight() const { return FNormalHeight; }

  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual TColor GetBkColor();
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual int GetEmptyClientHeight() { return 100; }
  virtual int GetEmptyClientWidth() { return 200; }
  virtual int GetMaxNormalHeight() { return 32000; }
  virtual int GetMinWidth() { return GetMaxWidth(); }
  int GetHeight() { return CalculateHeight(); }
  int GetWidth() { return CalculateWidth(); }
  virtual bool GetVisible() { return true; }
  virtual bool IsTabVisible(TcxGridLevel* ALevel);
  virtual bool SupportsTabAccelerators() { return false; }
  virtual void BeforeRecalculation() {}
  virtual void Calculate(int ALeftBound, int ATopBound);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void VisibilityChanged(bool AVisible);
  void Paint(core::TcxCanvas* ACanvas);

  // What each kind of site answers.
  virtual core::TcxCanvas* GetCanvas() = 0;
  virtual TcxControl* GetContainer() = 0;
  virtual int GetMasterRecord() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxWidth() = 0;
  virtual TcxCustomGridView* GetActiveGridView() = 0;
  virtual TcxGridLevel* GetActiveLevel() = 0;
  virtual void ChangeActiveTab(TcxGridLevel* ALevel, bool AFocusView) = 0;
  virtual bool DetailHasData(TcxGridLevel* ALevel) = 0;

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  TPoint MaxDetailSize();

 private:
  TcxGridLevel* FLevel;
  TcxCustomGridView* FActiveGridView = nullptr;
  bool FActiveGridViewFetched = false;
  bool FFullyVisible = true;
  int FNormalHeight = 0;
};

// Paints a details site: the frame, then the background of its client area.
class TcxGridDetailsSitePainter {
 public:
  TcxGridDetailsSitePainter(core::TcxCanvas* ACanvas, TcxCustomGridDetailsSiteViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  void Paint();

 protected:
  void DrawFrame();
  void DrawBackground();

 private:
  core::TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteViewInfo* FViewInfo;
};

}  // namespace grid
