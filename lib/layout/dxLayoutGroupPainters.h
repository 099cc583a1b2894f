#pragma once
// What each layout look-and-feel kind changes in a group: where its frame
// lies and how it is drawn, how far the caption and buttons are set in, and
// what it adds to a group's minimum size. The kind's view infos are made by
// dxLayoutCreateItemViewInfo, their painters by dxLayoutCreateItemPainter.
#include <memory>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutViewInfo.h"

namespace lookandfeel {
enum class TcxGroupBoxCaptionPosition;
class TcxCustomLookAndFeelPainter;
}  // namespace lookandfeel

namespace layout {

// The library painter's caption position of a group: [shows a caption or
// buttons][caption side]; without either every side is the centre.
extern const lookandfeel::TcxGroupBoxCaptionPosition dxCaptionPositionMap[2][4];

// Whether the platform's style services draw group boxes (the theme engine's
// group-box element); off, the classic etched frame is drawn.
bool dxLayoutIsThemedGroupBox();

// ---- view infos ---------------------------------------------------------------------------

class TdxLayoutGroupCaptionStandardViewInfo : public TdxLayoutGroupCaptionViewInfo {
  RTL_CLASS(TdxLayoutGroupCaptionStandardViewInfo, TdxLayoutGroupCaptionViewInfo)

 public:
  using TdxLayoutGroupCaptionViewInfo::TdxLayoutGroupCaptionViewInfo;
  TRect GetContentOffsets() override;
};

class TdxLayoutGroupCaptionOfficeViewInfo : public TdxLayoutGroupCaptionViewInfo {
  RTL_CLASS(TdxLayoutGroupCaptionOfficeViewInfo, TdxLayoutGroupCaptionViewInfo)

 public:
  using TdxLayoutGroupCaptionViewInfo::TdxLayoutGroupCaptionViewInfo;
  TRect GetContentOffsets() override;
};

// A web caption sits centred across its band, in the caption colour.
class TdxLayoutGroupCaptionWebViewInfo : public TdxLayoutGroupCaptionViewInfo {
  RTL_CLASS(TdxLayoutGroupCaptionWebViewInfo, TdxLayoutGroupCaptionViewInfo)

 public:
  using TdxLayoutGroupCaptionViewInfo::TdxLayoutGroupCaptionViewInfo;
  ui::TAlignment GetAlignHorz() const override;
  TdxAlignmentVert GetAlignVert() const override;
  // The web caption options' colour; default while theirs is clDefault.
  virtual ui::TColor GetColor() const;
  virtual bool IsDefaultColor() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
};

class TdxLayoutGroupCaptionCxLookAndFeelViewInfo : public TdxLayoutGroupCaptionStandardViewInfo {
  RTL_CLASS(TdxLayoutGroupCaptionCxLookAndFeelViewInfo, TdxLayoutGroupCaptionStandardViewInfo)

 public:
  using TdxLayoutGroupCaptionStandardViewInfo::TdxLayoutGroupCaptionStandardViewInfo;
  TRect GetContentOffsets() override;
};

// Standard: an etched frame whose caption-side line runs through the middle
// of the caption text.
class TdxLayoutGroupStandardViewInfo : public TdxLayoutGroupViewInfo {
  RTL_CLASS(TdxLayoutGroupStandardViewInfo, TdxLayoutGroupViewInfo)

 public:
  using TdxLayoutGroupViewInfo::TdxLayoutGroupViewInfo;
  int GetButtonsViewInfoOffset() const override;
  int GetCaptionViewInfoOffset() const override;
  int GetMinVisibleHeight() const override;
  int GetMinVisibleWidth() const override;
  virtual TRect GetFrameBounds() const;
  // A caption or buttons in the border band.
  bool HasCaptionOrButtons() const { return HasCaption() || HasButtons(); }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  ui::TFont* captionFont() const;
  // The caption band's thickness across the band: the larger of the
  // caption's available size and the buttons' size.
  int captionBandSize() const;
};

// Office: one etched line along the caption side.
class TdxLayoutGroupOfficeViewInfo : public TdxLayoutGroupStandardViewInfo {
  RTL_CLASS(TdxLayoutGroupOfficeViewInfo, TdxLayoutGroupStandardViewInfo)

 public:
  using TdxLayoutGroupStandardViewInfo::TdxLayoutGroupStandardViewInfo;
  int GetCaptionViewInfoOffset() const override { return 0; }
  TRect GetFrameBounds() const override;
  int GetMinVisibleHeight() const override;
  int GetMinVisibleWidth() const override;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
};

// Web: nested one-pixel frames, a coloured caption band and a separator
// between the band and the items.
class TdxLayoutGroupWebViewInfo : public TdxLayoutGroupViewInfo {
  RTL_CLASS(TdxLayoutGroupWebViewInfo, TdxLayoutGroupViewInfo)

 public:
  using TdxLayoutGroupViewInfo::TdxLayoutGroupViewInfo;
  virtual bool CanDrawSpecificBackground() const { return false; }
  void CalculateButtonsViewInfoBounds() override;
  void CalculateCaptionViewInfoBounds() override;
  int GetCaptionViewInfoOffset() const override;
  int GetMinVisibleHeight() const override;
  int GetMinVisibleWidth() const override;
  // The group's bounds less the frames, the caption band and the separator.
  virtual TRect GetRestSpaceBounds() const;
  virtual TRect GetCaptionSeparatorAreaBounds() const;
  virtual TRect GetCaptionSeparatorBounds() const;
  bool HasCaptionSeparator() const;
  bool HasCaptionOrButtons() const { return HasCaption() || HasButtons(); }
  int FrameWidth() const;
  int SeparatorWidth() const;
  int CaptionBandSize() const;
  TdxLayoutWebLookAndFeelGroupOptions* WebOptions() const;
  TdxLayoutGroupCaptionWebViewInfo* WebCaption() const;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
};

// "Use TcxLookAndFeel": the library painter's group box.
class TdxLayoutGroupCxLookAndFeelViewInfo : public TdxLayoutGroupStandardViewInfo {
  RTL_CLASS(TdxLayoutGroupCxLookAndFeelViewInfo, TdxLayoutGroupStandardViewInfo)

 public:
  using TdxLayoutGroupStandardViewInfo::TdxLayoutGroupStandardViewInfo;
  bool CanDrawBackground() const override;
  bool IsTransparent() const override;
  int GetCaptionViewInfoOffset() const override;
  TRect GetFrameBounds() const override;
  bool IsSkinPainterUsed() const;
  lookandfeel::TcxCustomLookAndFeelPainter* Painter() const;
  lookandfeel::TcxGroupBoxCaptionPosition CaptionPosition() const;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
};

// Skin: a collapsed group keeps its caption band whole on the caption side.
class TdxLayoutGroupSkinLookAndFeelViewInfo : public TdxLayoutGroupCxLookAndFeelViewInfo {
  RTL_CLASS(TdxLayoutGroupSkinLookAndFeelViewInfo, TdxLayoutGroupCxLookAndFeelViewInfo)

 public:
  using TdxLayoutGroupCxLookAndFeelViewInfo::TdxLayoutGroupCxLookAndFeelViewInfo;
  int GetBorderWidth(TdxLayoutSide ASide) const override;
};

class TdxLayoutItemCaptionCxLookAndFeelViewInfo : public TdxLayoutItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutItemCaptionCxLookAndFeelViewInfo, TdxLayoutItemCaptionViewInfo)

 public:
  using TdxLayoutItemCaptionViewInfo::TdxLayoutItemCaptionViewInfo;
};

// Items under the library look-and-feel never paint a background of their own.
class TdxLayoutItemCxLookAndFeelViewInfo : public TdxLayoutItemViewInfo {
  RTL_CLASS(TdxLayoutItemCxLookAndFeelViewInfo, TdxLayoutItemViewInfo)

 public:
  using TdxLayoutItemViewInfo::TdxLayoutItemViewInfo;
  bool CanDrawBackground() const override { return false; }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
};

// The group view info of a look-and-feel's kind (null for a kind without
// one of its own), and its item view info likewise.
std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateGroupViewInfoOfKind(
    TdxCustomLayoutLookAndFeel* ALookAndFeel, TdxLayoutContainerViewInfo* AContainerViewInfo,
    TdxCustomLayoutItem* AItem, TdxLayoutGroupViewInfo* AParentViewInfo);
std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateItemViewInfoOfKind(
    TdxCustomLayoutLookAndFeel* ALookAndFeel, TdxLayoutContainerViewInfo* AContainerViewInfo,
    TdxCustomLayoutItem* AItem, TdxLayoutGroupViewInfo* AParentViewInfo);

// ---- painters -----------------------------------------------------------------------------

class TdxLayoutGroupCaptionPainter : public TdxCustomLayoutItemCaptionPainter {
  RTL_CLASS(TdxLayoutGroupCaptionPainter, TdxCustomLayoutItemCaptionPainter)

 public:
  using TdxCustomLayoutItemCaptionPainter::TdxCustomLayoutItemCaptionPainter;
};

// Under the style services a caption in the default colour is the platform's
// group-box text (normal or disabled).
class TdxLayoutGroupCaptionStandardPainter : public TdxLayoutGroupCaptionPainter {
  RTL_CLASS(TdxLayoutGroupCaptionStandardPainter, TdxLayoutGroupCaptionPainter)

 public:
  using TdxLayoutGroupCaptionPainter::TdxLayoutGroupCaptionPainter;

 protected:
  bool DrawEnabled() const override;
  void DoDrawText(core::TcxCanvas* ACanvas) override;
  virtual bool DrawVCLThemesEnabled() const;
};

class TdxLayoutGroupCaptionCxLookAndFeelPainter : public TdxLayoutGroupCaptionStandardPainter {
  RTL_CLASS(TdxLayoutGroupCaptionCxLookAndFeelPainter, TdxLayoutGroupCaptionStandardPainter)

 public:
  using TdxLayoutGroupCaptionStandardPainter::TdxLayoutGroupCaptionStandardPainter;
};

class TdxLayoutGroupStandardPainter : public TdxLayoutGroupPainter {
  RTL_CLASS(TdxLayoutGroupStandardPainter, TdxLayoutGroupPainter)

 public:
  using TdxLayoutGroupPainter::TdxLayoutGroupPainter;

 protected:
  void DoDrawBorders(core::TcxCanvas* ACanvas) override;
  // The themed frame in pieces around the holes (each piece a clip of the
  // part's own), for this kind itself: kinds made from it draw their own frames.
  bool DoDrawBordersAround(core::TcxCanvas* ACanvas, const TRect* AHoles, int ACount) override;
  void DoDrawCaption(core::TcxCanvas* ACanvas) override;
  virtual std::unique_ptr<TdxCustomLayoutItemCaptionPainter> CreateCaptionPainter();
  virtual void DrawFrame(core::TcxCanvas* ACanvas);
};

class TdxLayoutGroupOfficePainter : public TdxLayoutGroupStandardPainter {
  RTL_CLASS(TdxLayoutGroupOfficePainter, TdxLayoutGroupStandardPainter)

 public:
  using TdxLayoutGroupStandardPainter::TdxLayoutGroupStandardPainter;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionPainter> CreateCaptionPainter() override;
  void DrawFrame(core::TcxCanvas* ACanvas) override;
};

class TdxLayoutGroupWebPainter : public TdxLayoutGroupPainter {
  RTL_CLASS(TdxLayoutGroupWebPainter, TdxLayoutGroupPainter)

 public:
  using TdxLayoutGroupPainter::TdxLayoutGroupPainter;

 protected:
  bool HasCaptionBackground() const override { return false; }
  void DoDrawBorders(core::TcxCanvas* ACanvas) override;
  virtual bool CanDrawCaptionSeparator() const;
  virtual void DoDrawCaptionSeparator(core::TcxCanvas* ACanvas);
  virtual void DrawFrame(core::TcxCanvas* ACanvas);
};

class TdxLayoutGroupCxLookAndFeelPainter : public TdxLayoutGroupStandardPainter {
  RTL_CLASS(TdxLayoutGroupCxLookAndFeelPainter, TdxLayoutGroupStandardPainter)

 public:
  using TdxLayoutGroupStandardPainter::TdxLayoutGroupStandardPainter;

 protected:
  bool CanDrawBackground() const override;
  bool HasCaptionBackground() const override;
  std::unique_ptr<TdxCustomLayoutItemCaptionPainter> CreateCaptionPainter() override;
  void DrawFrame(core::TcxCanvas* ACanvas) override;
};

// The group painter of a group view info's kind.
std::unique_ptr<TdxCustomLayoutItemPainter> dxLayoutCreateGroupPainterOfKind(TdxLayoutGroupViewInfo* AViewInfo);

}  // namespace layout
