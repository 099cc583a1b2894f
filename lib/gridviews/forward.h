#pragma once
// The grid views' classes, declared for headers that only pass them around.
namespace gridviews {

class TcxGridTableView;
class TcxGridTableController;
class TcxCustomGridColumn;
class TcxGridColumn;
class TcxGridColumnOptions;
class TcxGridColumnStyles;
class TcxGridColumnSummary;
class TcxGridTableOptionsBehavior;
class TcxGridTableOptionsCustomize;
class TcxGridTableOptionsData;
class TcxGridTableOptionsSelection;
class TcxGridTableOptionsView;
class TcxGridTableFiltering;
class TcxGridTableDateTimeHandling;
class TcxGridTableBackgroundBitmaps;
class TcxGridTableViewNavigator;
class TcxGridSpecialRowOptions;
class TcxGridFilterRowOptions;
class TcxGridNewItemRowOptions;
class TcxGridPreview;
class TcxGridEditFormOptions;
class TcxGridTableViewInplaceEditForm;
class TcxGridTableViewStyles;
class TcxGridTableViewStyleSheet;
class TcxGridTableSummaryItem;
class TcxGridTableSummaryGroupItemLink;
class TcxGridViewData;
class TcxCustomGridRow;
class TcxGridDataRow;
class TcxGridNewItemRow;
class TcxGridFilterRow;
class TcxGridMasterDataRow;
class TcxGridGroupRow;
class TcxGridTableViewInfo;
class TcxGridTableViewInfoCacheItem;
class TcxGridColumnContainerViewInfo;
class TcxGridHeaderViewInfo;
class TcxGridHeaderViewInfoSpecific;
class TcxGridColumnHeaderViewInfo;
class TcxGridGroupByBoxViewInfo;
class TcxGridFooterViewInfo;
class TcxGridFooterCellViewInfo;
class TcxGridRowFooterViewInfo;
class TcxGridRowFootersViewInfo;
class TcxGridRowsViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridDataCellViewInfo;
class TcxGridPreviewCellViewInfo;
class TcxGridNewItemRowViewInfo;
class TcxGridFilterRowViewInfo;
class TcxGridGroupRowViewInfo;

}  // namespace gridviews
