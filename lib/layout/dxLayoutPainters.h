#pragma once
// Painters turn calculated view infos into pixels; the container's painter
// also moves the hosted controls to their calculated rectangles.
#include <memory>
#include <typeinfo>
#include <vector>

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
  // The root's painter paints the items, when the view info is valid.
  virtual void Paint(core::TcxCanvas* ACanvas);
  int PlacementDepth() const { return FPlaceControlsCounter; }
  // Controls moved by placements so far (benches and tests).
  int MovedControlCount() const { return FMovedControlCount; }

 private:
  TdxLayoutContainer* FContainer;
  int FPlaceControlsCounter = 0;
  int FMovedControlCount = 0;
};

}  // namespace layout

namespace layout {

class TdxCustomLayoutItemCaptionViewInfo;
class TdxLayoutGroupViewInfo;
class TdxLayoutControlItemControlViewInfo;

class TdxCustomLayoutElementPainter : public rtl::TObject {
  RTL_CLASS(TdxCustomLayoutElementPainter, rtl::TObject)

 public:
  explicit TdxCustomLayoutElementPainter(TdxCustomLayoutElementViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  ~TdxCustomLayoutElementPainter() override { FViewInfo = nullptr; }
  virtual void Paint(core::TcxCanvas*) {}
  TdxCustomLayoutElementViewInfo* ViewInfo() const { return FViewInfo; }
  // The element painted next: a painter keeps nothing of the one before.
  void SetViewInfo(TdxCustomLayoutElementViewInfo* AViewInfo) { FViewInfo = AViewInfo; }

 protected:
  TdxCustomLayoutElementViewInfo* FViewInfo;
};

// Draws a caption's text and image from its view info: the text in the
// caption's font and colour, greyed when disabled unless the colour is the
// caption's own, turned with the caption.
class TdxCustomLayoutItemCaptionPainter : public TdxCustomLayoutElementPainter {
  RTL_CLASS(TdxCustomLayoutItemCaptionPainter, TdxCustomLayoutElementPainter)

 public:
  explicit TdxCustomLayoutItemCaptionPainter(TdxCustomLayoutItemCaptionViewInfo* AViewInfo);
  void Paint(core::TcxCanvas* ACanvas) override;
  TdxCustomLayoutItemCaptionViewInfo* GetViewInfo() const;

 protected:
  virtual bool DrawEnabled() const;
  virtual void DrawBackground(core::TcxCanvas*) {}
  virtual void DoDrawText(core::TcxCanvas* ACanvas);
  virtual void DoDrawGlyph(core::TcxCanvas* ACanvas);
  virtual void DoPaint(core::TcxCanvas* ACanvas);
  void DrawText(core::TcxCanvas* ACanvas);
  void DrawGlyph(core::TcxCanvas* ACanvas);
};

// The border the layout draws around an item's control.
class TdxLayoutControlItemControlPainter : public TdxCustomLayoutElementPainter {
  RTL_CLASS(TdxLayoutControlItemControlPainter, TdxCustomLayoutElementPainter)

 public:
  using TdxCustomLayoutElementPainter::TdxCustomLayoutElementPainter;
  void Paint(core::TcxCanvas* ACanvas) override;

 protected:
  virtual void DrawBorders(core::TcxCanvas* ACanvas);
};

class TdxLayoutItemControlPainter : public TdxLayoutControlItemControlPainter {
  RTL_CLASS(TdxLayoutItemControlPainter, TdxLayoutControlItemControlPainter)

 public:
  using TdxLayoutControlItemControlPainter::TdxLayoutControlItemControlPainter;
};

// An item's painter: nothing outside the clip; then the background (when
// the item paints its own) and the content, which for the base is the
// caption. The kinds add their content.
class TdxCustomLayoutItemPainter : public TdxCustomLayoutElementPainter {
  RTL_CLASS(TdxCustomLayoutItemPainter, TdxCustomLayoutElementPainter)

 public:
  explicit TdxCustomLayoutItemPainter(TdxCustomLayoutItemViewInfo* AViewInfo)
      : TdxCustomLayoutElementPainter(AViewInfo) {}
  TdxCustomLayoutItemViewInfo* GetViewInfo() const { return static_cast<TdxCustomLayoutItemViewInfo*>(FViewInfo); }
  void Paint(core::TcxCanvas* ACanvas) override;
  virtual void DrawSpecificPart(core::TcxCanvas* ACanvas);
  virtual void DrawDesignFeatures(core::TcxCanvas*) {}
  // A one-pixel frame around the selection border, in the drag image's frame colour.
  virtual void DrawDragImageFrame(core::TcxCanvas* ACanvas);
  void PaintDragImage(core::TcxCanvas* ACanvas);
  // The rectangle the item's own background fills with a solid colour when
  // it paints (what is under it there never shows); false when it fills
  // none. A painter that draws its background otherwise answers false.
  virtual bool GetOpaqueBackgroundBounds(TRect& ABounds) const;
  // Whether the item draws its caption last and nothing before it that
  // reads the canvas's font or brush, so that its caption may keep the text
  // state of the caption before it.
  bool SharesCaptionTextState() const;

 protected:
  virtual bool CanPaint() const;
  virtual bool CanDrawBackground() const;
  virtual bool CanDrawCaption() const;
  virtual bool CanDrawSpecificPart() const;
  virtual void DoDrawBackground(core::TcxCanvas* ACanvas);
  virtual void DoDrawCaption(core::TcxCanvas* ACanvas);
  virtual void DoDrawSpecificPart(core::TcxCanvas*) {}
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawCaption(core::TcxCanvas* ACanvas);
  virtual void DrawContent(core::TcxCanvas* ACanvas);
};

class TdxLayoutBasicItemPainter : public TdxCustomLayoutItemPainter {
  RTL_CLASS(TdxLayoutBasicItemPainter, TdxCustomLayoutItemPainter)

 public:
  using TdxCustomLayoutItemPainter::TdxCustomLayoutItemPainter;
};

// Empty space and directional items show their caption only while dragged
// out of the list of available items.
class TdxLayoutEmptySpaceItemPainter : public TdxLayoutBasicItemPainter {
  RTL_CLASS(TdxLayoutEmptySpaceItemPainter, TdxLayoutBasicItemPainter)

 public:
  using TdxLayoutBasicItemPainter::TdxLayoutBasicItemPainter;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
};

class TdxLayoutDirectionalItemPainter : public TdxLayoutBasicItemPainter {
  RTL_CLASS(TdxLayoutDirectionalItemPainter, TdxLayoutBasicItemPainter)

 public:
  using TdxLayoutBasicItemPainter::TdxLayoutBasicItemPainter;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
  virtual void DoDrawContent(core::TcxCanvas*) {}
};

class TdxLayoutSplitterItemPainter : public TdxLayoutDirectionalItemPainter {
  RTL_CLASS(TdxLayoutSplitterItemPainter, TdxLayoutDirectionalItemPainter)

 public:
  using TdxLayoutDirectionalItemPainter::TdxLayoutDirectionalItemPainter;

 protected:
  void DoDrawContent(core::TcxCanvas* ACanvas) override;
};

class TdxLayoutLabeledItemPainter : public TdxLayoutBasicItemPainter {
  RTL_CLASS(TdxLayoutLabeledItemPainter, TdxLayoutBasicItemPainter)

 public:
  using TdxLayoutBasicItemPainter::TdxLayoutBasicItemPainter;

 protected:
  bool CanDrawCaption() const override;
};

class TdxLayoutSeparatorItemPainter : public TdxLayoutLabeledItemPainter {
  RTL_CLASS(TdxLayoutSeparatorItemPainter, TdxLayoutLabeledItemPainter)

 public:
  using TdxLayoutLabeledItemPainter::TdxLayoutLabeledItemPainter;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
  virtual void DoDrawContent(core::TcxCanvas* ACanvas);
};

class TdxLayoutImageItemPainter : public TdxLayoutLabeledItemPainter {
  RTL_CLASS(TdxLayoutImageItemPainter, TdxLayoutLabeledItemPainter)

 public:
  using TdxLayoutLabeledItemPainter::TdxLayoutLabeledItemPainter;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
};

class TdxLayoutControlItemPainter : public TdxLayoutLabeledItemPainter {
  RTL_CLASS(TdxLayoutControlItemPainter, TdxLayoutLabeledItemPainter)

 public:
  using TdxLayoutLabeledItemPainter::TdxLayoutLabeledItemPainter;

 protected:
  bool CanDrawSpecificPart() const override;
  void DrawContent(core::TcxCanvas* ACanvas) override;
  virtual std::unique_ptr<TdxLayoutControlItemControlPainter> CreateControlPainter(
      TdxLayoutControlItemControlViewInfo* AViewInfo);
  void DrawControlBorder(core::TcxCanvas* ACanvas);
};

// Items with a control; in a drag image the control paints itself into it.
class TdxLayoutItemPainter : public TdxLayoutControlItemPainter {
  RTL_CLASS(TdxLayoutItemPainter, TdxLayoutControlItemPainter)

 public:
  using TdxLayoutControlItemPainter::TdxLayoutControlItemPainter;

 protected:
  std::unique_ptr<TdxLayoutControlItemControlPainter> CreateControlPainter(
      TdxLayoutControlItemControlViewInfo* AViewInfo) override;
  void DoDrawSpecificPart(core::TcxCanvas* ACanvas) override;
};

// A group: its borders (none here: the look-and-feel group painters draw
// frames, leaving out the caption and the buttons: the themed standard frame
// in pieces around them, the others with them cut out of the clip), its
// children in order, then its caption.
class TdxLayoutGroupPainter : public TdxCustomLayoutItemPainter {
  RTL_CLASS(TdxLayoutGroupPainter, TdxCustomLayoutItemPainter)

 public:
  using TdxCustomLayoutItemPainter::TdxCustomLayoutItemPainter;
  TdxLayoutGroupViewInfo* GetGroupViewInfo() const;
  void DrawSpecificPart(core::TcxCanvas* ACanvas) override;
  void DrawDesignFeatures(core::TcxCanvas* ACanvas) override;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
  virtual bool CanDrawBorders() const;
  virtual bool HasCaptionBackground() const { return true; }
  virtual void DoDrawBorders(core::TcxCanvas*) {}
  // Draws the borders as DoDrawBorders would with AHoles (the caption and
  // the buttons, ACount of them) cut out of the clip, without cutting it;
  // false when the kind cannot, and nothing is drawn.
  virtual bool DoDrawBordersAround(core::TcxCanvas*, const TRect* /*AHoles*/, int /*ACount*/) { return false; }
  void DrawBorders(core::TcxCanvas* ACanvas);
  void DrawItems(core::TcxCanvas* ACanvas);
  void DrawItemsArea(core::TcxCanvas* ACanvas) { DrawItems(ACanvas); }
};

// ARect less AHoles, as rectangles that do not overlap (none for an empty
// rest): the strips beside each hole at the whole height, then those above
// and below it.
std::vector<TRect> dxLayoutRectPieces(const TRect& ARect, const TRect* AHoles, int ACount);

// The painter of an item view info's kind.
std::unique_ptr<TdxCustomLayoutItemPainter> dxLayoutCreateItemPainter(TdxCustomLayoutItemViewInfo* AViewInfo);

// The painters of a group's children: one per view info class, pointed at
// each child of that class in turn (a view info that makes a painter of
// its own gets a new one each time).
class TdxLayoutItemPainters {
 public:
  TdxCustomLayoutItemPainter* For(TdxCustomLayoutItemViewInfo* AViewInfo);

 private:
  struct Kept {
    const std::type_info* type;
    std::unique_ptr<TdxCustomLayoutItemPainter> painter;
  };
  std::vector<Kept> FKept;
  std::unique_ptr<TdxCustomLayoutItemPainter> FOwn;
};

// The whole layout onto a canvas, from the root's view info (nothing while
// the container's view info is not valid).
void dxLayoutPaintContainer(TdxLayoutContainer* AContainer, core::TcxCanvas* ACanvas);

}  // namespace layout
