/*
 * Names the grid's classes without defining them, so that headers can declare pointers and
 * references to them without including each other in a circle. Code that derives from one of these
 * classes, calls its members, takes its size or deletes an object through a pointer needs the full
 * definition first. The names must stay in this namespace, or they would declare different,
 * unrelated types.
 */
#pragma once
// The grid's classes, declared for headers that only pass them around.
namespace grid {

class TcxCustomGrid;
class TcxGrid;
class TcxGridController;
class TcxGridPainter;
class TcxGridViewInfo;
class TcxGridRootLevel;
class TcxGridLevel;
class TcxGridLevelOptions;
class TcxCustomGridChange;
class TcxCustomGridViewChange;
class TcxGridLayoutChange;
class TcxGridSizeChange;
class TcxGridViewChange;
class TcxGridControlFocusChange;
class TcxCustomGridView;
class TcxGridViewHandler;
class TcxCustomGridController;
class TcxCustomGridPainter;
class TcxCustomGridViewData;
class TcxDataGroupNode;
class TcxGridSortingBySummaryEngine;
class TcxCustomGridViewInfo;
class TcxCustomGridViewInfoCache;
class TcxCustomGridViewInfoCacheItem;
class TcxCustomGridOptionsBehavior;
class TcxGridSite;
class TcxCustomGridCellViewInfo;
class TcxCustomGridViewCellViewInfo;
class TcxGridDesignSelectorViewInfo;
class TcxCustomGridCellPainter;
class TcxGridDataCellParamsCache;
class TcxGridDesignSelectorPainter;
class TcxCustomGridHitTest;
class TcxCustomGridViewHitTest;
class TGridHitTests;
class TcxCustomGridDetailsSiteViewInfo;
class TcxGridTopDetailsSiteViewInfo;
class TcxGridLevelTabs;
class TcxCustomGridCustomizationForm;
class TcxCustomGridDragAndDropObject;
class TcxCustomGridDetailsSiteTabsViewInfo;

}  // namespace grid
