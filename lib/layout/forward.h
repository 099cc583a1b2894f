#pragma once
// Declarations of the layout area's classes, so that headers can name them
// without including each other.

namespace layout {

// Where, relative to a destination item, a dropped item lands (the drop
// areas and the hit tests both answer it).
enum class TdxLayoutDropAreaPart {
  apNone, apLeft, apTop, apRight, apBottom, apBefore, apAfter, apBetween, apNewLayout, apLastChild
};
using enum TdxLayoutDropAreaPart;

// the selection layer of customization
class TdxSelectionLayer;

// common and texts
class IdxLayoutComponent;
class IdxLayoutDesignTimeHelper;

// look-and-feels
class IdxLayoutLookAndFeelUser;
class TdxCustomLayoutLookAndFeelPart;
class TdxLayoutLookAndFeelCaptionOptions;
class TdxLayoutLookAndFeelPadding;
class TdxCustomLayoutLookAndFeelOptions;
class TdxLayoutLookAndFeelGroupOptions;
class TdxLayoutLookAndFeelItemOptions;
class TdxLayoutLookAndFeelOffsets;
class TdxLayoutWebLookAndFeelGroupOptions;
class TdxCustomLayoutLookAndFeel;
class TdxLayoutStandardLookAndFeel;
class TdxLayoutOfficeLookAndFeel;
class TdxLayoutWebLookAndFeel;
class TdxLayoutCxLookAndFeel;
class TdxLayoutSkinLookAndFeel;
class TdxLayoutLookAndFeelList;
class TdxLayoutTextMetrics;
class TdxLayoutLookAndFeelDefs;

// option objects
class TdxCustomLayoutItemOptions;
class TdxCustomLayoutItemImageOptions;
class TdxCustomLayoutItemCaptionOptions;
class TdxLayoutNonLabeledItemCaptionOptions;
class TdxCustomLayoutItemStorableCaptionOptions;
class TdxLayoutLabeledItemCustomCaptionOptions;
class TdxLayoutLabeledItemCaptionOptions;
class TdxLayoutItemCaptionOptions;
class TdxLayoutSeparatorItemCaptionOptions;
class TdxLayoutGroupCaptionOptions;
class TdxLayoutSizeOptions;
class TdxLayoutOffsets;
class TdxLayoutPadding;

// items and groups
class TdxCustomLayoutItem;
class TdxLayoutBasicItem;
class TdxLayoutNonLabeledItem;
class TdxLayoutEmptySpaceItem;
class TdxLayoutDirectionalItem;
class TdxLayoutSplitterItem;
class TdxCustomLayoutLabeledItem;
class TdxLayoutLabeledItem;
class TdxLayoutSeparatorItem;
class TdxLayoutImageItem;
class TdxCustomLayoutGroup;
class TdxLayoutGroup;
class TdxLayoutAutoCreatedGroup;
class TdxLayoutGroupHelper;
class TdxLayoutTabbedOptions;
class TdxLayoutTabControlHost;
class TdxLayoutGroupViewInfoTabbedSpecific;
class TdxLayoutTabbedViewInfo;
class TdxLayoutTabbedController;
class TdxTabControlElementViewInfo;

// the container and the seams later parts fill
class TdxLayoutContainer;
class TdxLayoutImageOptions;
class TdxCustomLayoutItemViewInfo;
class TdxLayoutContainerViewInfo;
class TdxLayoutGroupViewInfo;
class TdxLayoutControlCustomCustomizeForm;
class TdxUndoRedoManager;
class TdxLayoutAlignmentConstraint;
class TdxLayoutContainerFocusController;
class TdxLayoutControlItem;
class TdxLayoutItem;
class TdxLayoutItemControlOptions;
class TdxCustomLayoutControlAdapter;

// hit tests
class TdxCustomLayoutHitTest;
class TdxLayoutContainerPainter;
class TdxLayoutGroupButtonOptions;
class TdxLayoutCustomFloatForm;

}  // namespace layout
