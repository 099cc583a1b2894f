#pragma once
// The layout view's styles (groups, items, card borders and captions, the
// hot item), the adapter through which cards ask for them, and the layout
// look-and-feel the template and each card are drawn with.
#include "lib/grid/cxGridCustomTableOptions.h"
#include "lib/gridviews/cxGridViewLayoutContainer.h"

namespace gridviews {

class TcxGridLayoutView;

using TcxGridLayoutViewGetRecordStyleEvent = rtl::Method<void(
    grid::TcxCustomGridTableView* Sender, grid::TcxCustomGridRecord* ARecord, lookandfeel::TcxStyle*& AStyle)>;

class TcxGridLayoutViewStyles : public grid::TcxCustomGridTableViewStyles {
  RTL_CLASS(TcxGridLayoutViewStyles, grid::TcxCustomGridTableViewStyles)

 public:
  enum : int { vsGroup = 12, vsItem, vsRecordBorder, vsRecordCaption, vsItemHottrack, vsLayoutLast = vsItemHottrack };
  explicit TcxGridLayoutViewStyles(grid::TcxCustomGridView* AGridView);
  void Assign(rtl::TPersistent* Source) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  TcxGridLayoutView* LayoutView() const;
  // There are no background pictures.
  int GetBackgroundBitmapIndex(int) const { return -1; }

  void GetGroupParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                      core::TcxViewParams& AParams);
  void GetItemParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                     core::TcxViewParams& AParams);
  void GetItemHottrackParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                             core::TcxViewParams& AParams);
  void GetRecordBorderParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams);
  void GetRecordCaptionParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams);
  // The selection's look for a selected card's border when the view asks for it.
  void GetRecordBorderVisualParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams);

#define CX_GRIDLAYOUTVIEW_STYLE(Name)                                          \
  lookandfeel::TcxStyle* Name() const { return GetStyle(vs##Name); }           \
  void Set##Name(lookandfeel::TcxStyle* AValue) { SetStyle(vs##Name, AValue); }
  CX_GRIDLAYOUTVIEW_STYLE(Group)
  CX_GRIDLAYOUTVIEW_STYLE(Item)
  CX_GRIDLAYOUTVIEW_STYLE(RecordBorder)
  CX_GRIDLAYOUTVIEW_STYLE(RecordCaption)
  CX_GRIDLAYOUTVIEW_STYLE(ItemHottrack)
#undef CX_GRIDLAYOUTVIEW_STYLE

  const grid::TcxGridGetCellStyleEvent& OnGetGroupStyle() const { return FOnGetGroupStyle; }
  void SetOnGetGroupStyle(const grid::TcxGridGetCellStyleEvent& AValue);
  const grid::TcxGridGetCellStyleEvent& OnGetItemStyle() const { return FOnGetItemStyle; }
  void SetOnGetItemStyle(const grid::TcxGridGetCellStyleEvent& AValue);
  const TcxGridLayoutViewGetRecordStyleEvent& OnGetRecordBorderStyle() const { return FOnGetRecordBorderStyle; }
  void SetOnGetRecordBorderStyle(const TcxGridLayoutViewGetRecordStyleEvent& AValue);
  const TcxGridLayoutViewGetRecordStyleEvent& OnGetRecordCaptionStyle() const { return FOnGetRecordCaptionStyle; }
  void SetOnGetRecordCaptionStyle(const TcxGridLayoutViewGetRecordStyleEvent& AValue);

 private:
  grid::TcxGridGetCellStyleEvent FOnGetGroupStyle;
  grid::TcxGridGetCellStyleEvent FOnGetItemStyle;
  TcxGridLayoutViewGetRecordStyleEvent FOnGetRecordBorderStyle;
  TcxGridLayoutViewGetRecordStyleEvent FOnGetRecordCaptionStyle;
  // While a card caption's look is worked out, the inactive and selected
  // text colours are the caption's.
  bool FIsRecordCaptionParams = false;
};

// Something other than the view's styles that gives a card its look.
class IcxGridLayoutViewStylesHelper {
 public:
  virtual ~IcxGridLayoutViewStylesHelper() = default;
  virtual void GetContentParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                core::TcxViewParams& AParams) = 0;
  virtual void GetGroupParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                              core::TcxViewParams& AParams) = 0;
  virtual void GetItemParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                             core::TcxViewParams& AParams) = 0;
  virtual void GetRecordCaptionParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams) = 0;
};

// Where cards ask for their look: the attached helper when there is one,
// else the view's styles.
class TcxGridLayoutViewStylesAdapter : public rtl::TObject {
  RTL_CLASS(TcxGridLayoutViewStylesAdapter, rtl::TObject)

 public:
  explicit TcxGridLayoutViewStylesAdapter(TcxGridLayoutView* AView) : FView(AView) {}
  IcxGridLayoutViewStylesHelper* Helper() const { return FHelper; }
  void SetHelper(IcxGridLayoutViewStylesHelper* AValue) { FHelper = AValue; }
  void GetContentParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                        core::TcxViewParams& AParams);
  void GetGroupParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                      core::TcxViewParams& AParams);
  void GetItemParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                     core::TcxViewParams& AParams);
  void GetRecordCaptionParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams);

 private:
  TcxGridLayoutView* FView;
  IcxGridLayoutViewStylesHelper* FHelper = nullptr;
};

// The template's look: the grid's look-and-feel, tight offsets, no group padding.
class TcxGridLayoutLookAndFeel : public TcxGridCustomLayoutLookAndFeel {
  RTL_CLASS(TcxGridLayoutLookAndFeel, TcxGridCustomLayoutLookAndFeel)

 public:
  explicit TcxGridLayoutLookAndFeel(grid::TcxCustomGridView* AGridView);
  void AfterConstruction() override;
};

}  // namespace gridviews
