#pragma once
// Painters turn calculated view infos into pixels; the container's painter
// also moves the hosted controls to their calculated rectangles.
#include <memory>

#include "lib/layout/dxLayoutContainer.h"

namespace core {
class TcxCanvas;
}

namespace layout {

class TdxLayoutContainerPainter : public rtl::TObject {
  RTL_CLASS(TdxLayoutContainerPainter, rtl::TObject)

 public:
  explicit TdxLayoutContainerPainter(TdxLayoutContainer* AContainer) : FContainer(AContainer) {}
  TdxLayoutContainer* Container() const { return FContainer; }

  // Moves the hosted controls of AViewInfo's items to their calculated
  // rectangles (only those whose rectangles changed; windowed controls in
  // one deferred batch), then checks that each took its size: one that
  // kept its previous size is accepted where it is, one that ended at a
  // third size makes its item take that size and the layout is calculated
  // again. Placements nest at most three deep.
  virtual void PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo);
  int PlacementDepth() const { return FPlaceControlsCounter; }
  // Controls moved by placements so far (benches and tests).
  int MovedControlCount() const { return FMovedControlCount; }

 private:
  TdxLayoutContainer* FContainer;
  int FPlaceControlsCounter = 0;
  int FMovedControlCount = 0;
};

}  // namespace layout
