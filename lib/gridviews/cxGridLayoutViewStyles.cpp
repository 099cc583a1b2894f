/*
 * Works out the colours and fonts of a layout view's cards and hands them to the layout
 * look-and-feel they are drawn with. A request for a group, item, border or caption first lets the
 * matching event handler name a style, then goes to the inherited GetViewParams under an index of
 * this class, for which GetDefaultViewParams holds the painter's defaults. The adapter stands in
 * front of the styles and sends requests to a helper while one is attached. When the look, the
 * styles or the control change, the view drops its kept card layouts first and refills its
 * look-and-feel last, through UpdateContainerStyles.
 */
#include "lib/gridviews/cxGridLayoutViewStyles.h"

#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace gridviews {

using lookandfeel::TcxButtonState;

// ---- styles ------------------------------------------------------------------------------------------

TcxGridLayoutViewStyles::TcxGridLayoutViewStyles(grid::TcxCustomGridView* AGridView)
    : grid::TcxCustomGridTableViewStyles(AGridView) {
  BitmapInViewParams = true;
}

// Null when the styles have no table view or belong to another kind of view, so callers test the
// result.
TcxGridLayoutView* TcxGridLayoutViewStyles::LayoutView() const { return dynamic_cast<TcxGridLayoutView*>(TableView()); }

// A source of another class gives only what the inherited Assign can take from it.
void TcxGridLayoutViewStyles::Assign(rtl::TPersistent* Source) {
  grid::TcxCustomGridTableViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridLayoutViewStyles*>(Source)) {
    // Runs over indexes 12 to 16, vsGroup to vsItemHottrack. A new style index has to lie inside
    // this range, with vsLayoutLast moved along, or it will not be copied.
    for (int i = vsGroup; i <= vsLayoutLast; ++i) SetStyle(i, source->GetStyle(i));
    // The handlers are written straight to the fields, not through the setters, so copying them
    // sends the view no Changed call.
    FOnGetGroupStyle = source->FOnGetGroupStyle;
    FOnGetItemStyle = source->FOnGetItemStyle;
    FOnGetRecordBorderStyle = source->FOnGetRecordBorderStyle;
    FOnGetRecordCaptionStyle = source->FOnGetRecordCaptionStyle;
  }
}

// The inherited defaults go in first and each case replaces only the fields it names. With no
// painter, or with an index not listed here, the inherited values stand.
void TcxGridLayoutViewStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  grid::TcxCustomGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  lookandfeel::TcxCustomLookAndFeelPainter* p = LookAndFeelPainter();
  if (!p) return;
  switch (Index) {
    case vsInactive:
    case vsSelection: {
      // The painter knows button states, not card states: an inactive selection takes the disabled
      // text colour and an active one the pressed colour. Only the text colour is replaced, from
      // the caption's set while GetRecordCaptionParams is running and from the content's set
      // otherwise.
      const TcxButtonState state = Index == vsInactive ? TcxButtonState::cxbsDisabled : TcxButtonState::cxbsPressed;
      AParams.TextColor = FIsRecordCaptionParams ? p->DefaultLayoutViewCaptionTextColor(nullptr, state)
                                                 : p->DefaultLayoutViewContentTextColor(state);
      break;
    }
    case vsGroup:
      // Both colours are reset to clDefault, overriding whatever the inherited call put there, so
      // a group brings no painter colour of its own.
      AParams.Color = ui::clDefault;
      AParams.TextColor = ui::clDefault;
      break;
    case vsItem:
      AParams.TextColor = p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsNormal);
      break;
    case vsRecordBorder:
    case vsRecordCaption:
      // Border and caption share these defaults, and both take the content's colours. The caption
      // colours of the painter are used only in the selection cases above.
      AParams.Color = p->DefaultLayoutViewContentColor();
      AParams.TextColor = p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsNormal);
      break;
    case vsItemHottrack:
      AParams.TextColor = p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsHot);
      break;
    default:
      break;
  }
}

// The handler is asked only when there is a record. UpdateContainerStyles passes a null record for
// the template, so the template's look never depends on a handler.
void TcxGridLayoutViewStyles::GetGroupParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                             core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARecord && FOnGetGroupStyle) FOnGetGroupStyle(TableView(), ARecord, AItem, style);
  // The position lives on the stack and is passed by address, so it is good only for the length of
  // the GetViewParams call.
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsGroup, &pos, AParams, style);
}

void TcxGridLayoutViewStyles::GetItemParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                            core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARecord && FOnGetItemStyle) FOnGetItemStyle(TableView(), ARecord, AItem, style);
  // Cards draw no item highlight, so the item keeps its own look when focused.
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsItem, &pos, AParams, style);
}

// Hot items have no event, so a null style is passed and nothing can be chosen for a single record
// here.
void TcxGridLayoutViewStyles::GetItemHottrackParams(grid::TcxCustomGridRecord* ARecord,
                                                    grid::TcxCustomGridTableItem* AItem,
                                                    core::TcxViewParams& AParams) {
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsItemHottrack, &pos, AParams, nullptr);
}

void TcxGridLayoutViewStyles::GetRecordBorderParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARecord && FOnGetRecordBorderStyle) FOnGetRecordBorderStyle(TableView(), ARecord, style);
  grid::TcxGridCellPos pos{ARecord, nullptr};
  GetViewParams(vsRecordBorder, &pos, AParams, style);
}

// For a selected card the handler still runs, but its style is left unused, because
// GetSelectionParams takes no style: the selection wins over the handler.
void TcxGridLayoutViewStyles::GetRecordCaptionParams(grid::TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARecord && FOnGetRecordCaptionStyle) FOnGetRecordCaptionStyle(TableView(), ARecord, style);
  // Raised before either path below, so that GetDefaultViewParams picks caption text colours for
  // the inactive and selected cases. Done lowers it on the early return and on an exception too;
  // left raised, it would give later content requests the caption's colours.
  FIsRecordCaptionParams = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FIsRecordCaptionParams};
  TcxGridLayoutView* view = LayoutView();
  if (view && ARecord && view->DrawRecordSelected(ARecord) && view->DrawSelection()) {
    GetSelectionParams(ARecord, nullptr, AParams);
    return;
  }
  grid::TcxGridCellPos pos{ARecord, nullptr};
  GetViewParams(vsRecordCaption, &pos, AParams, style);
}

// Unlike GetRecordCaptionParams this does not raise FIsRecordCaptionParams, so the default text
// colour of a selected border comes from the content's set.
void TcxGridLayoutViewStyles::GetRecordBorderVisualParams(grid::TcxCustomGridRecord* ARecord,
                                                          core::TcxViewParams& AParams) {
  TcxGridLayoutView* view = LayoutView();
  if (view && ARecord && view->DrawRecordSelected(ARecord) &&
      view->DrawSelection()) {
    GetSelectionParams(ARecord, nullptr, AParams);
    return;
  }
  GetRecordBorderParams(ARecord, AParams);
}

template <class E>
static void layoutViewStylesSetEvent(TcxGridLayoutViewStyles* AStyles, E& AField, const E& AValue,
                                     grid::TcxGridViewChangeKind AKind) {
  // The field is stored before the view is told, so a view that asks for styles during Changed
  // already meets the new handler. Styles without a table view just keep the value.
  AField = AValue;
  if (grid::TcxCustomGridTableView* view = AStyles->TableView()) view->Changed(AKind);
}

void TcxGridLayoutViewStyles::SetOnGetGroupStyle(const grid::TcxGridGetCellStyleEvent& AValue) {
  layoutViewStylesSetEvent(this, FOnGetGroupStyle, AValue, grid::TcxGridViewChangeKind::vcProperty);
}

void TcxGridLayoutViewStyles::SetOnGetItemStyle(const grid::TcxGridGetCellStyleEvent& AValue) {
  layoutViewStylesSetEvent(this, FOnGetItemStyle, AValue, grid::TcxGridViewChangeKind::vcProperty);
}

void TcxGridLayoutViewStyles::SetOnGetRecordBorderStyle(const TcxGridLayoutViewGetRecordStyleEvent& AValue) {
  layoutViewStylesSetEvent(this, FOnGetRecordBorderStyle, AValue, grid::TcxGridViewChangeKind::vcProperty);
}

void TcxGridLayoutViewStyles::SetOnGetRecordCaptionStyle(const TcxGridLayoutViewGetRecordStyleEvent& AValue) {
  // The caption's font may change its height.
  layoutViewStylesSetEvent(this, FOnGetRecordCaptionStyle, AValue, grid::TcxGridViewChangeKind::vcSize);
}

// ---- adapter -----------------------------------------------------------------------------------------

void TcxGridLayoutViewStylesAdapter::GetContentParams(grid::TcxCustomGridRecord* ARecord,
                                                      grid::TcxCustomGridTableItem* AItem,
                                                      core::TcxViewParams& AParams) {
  // The helper replaces the view's styles entirely for this request; nothing is merged. It is held
  // as a plain pointer that the adapter does not delete, so it must be detached with
  // SetHelper(nullptr) before it goes away.
  if (FHelper)
    FHelper->GetContentParams(ARecord, AItem, AParams);
  else
    FView->Styles()->GetContentParams(ARecord, AItem, AParams);
}

void TcxGridLayoutViewStylesAdapter::GetGroupParams(grid::TcxCustomGridRecord* ARecord,
                                                    grid::TcxCustomGridTableItem* AItem,
                                                    core::TcxViewParams& AParams) {
  if (FHelper)
    FHelper->GetGroupParams(ARecord, AItem, AParams);
  else
    FView->Styles()->GetGroupParams(ARecord, AItem, AParams);
}

void TcxGridLayoutViewStylesAdapter::GetItemParams(grid::TcxCustomGridRecord* ARecord,
                                                   grid::TcxCustomGridTableItem* AItem,
                                                   core::TcxViewParams& AParams) {
  if (FHelper)
    FHelper->GetItemParams(ARecord, AItem, AParams);
  else
    FView->Styles()->GetItemParams(ARecord, AItem, AParams);
}

void TcxGridLayoutViewStylesAdapter::GetRecordCaptionParams(grid::TcxCustomGridRecord* ARecord,
                                                            core::TcxViewParams& AParams) {
  if (FHelper)
    FHelper->GetRecordCaptionParams(ARecord, AParams);
  else
    FView->Styles()->GetRecordCaptionParams(ARecord, AParams);
}

// ---- the view's styles and template look ------------------------------------------------------------

TcxGridLayoutViewStyles* TcxGridLayoutView::Styles() const {
  // The cast is unchecked and holds because GetStylesClass makes this type. A derived view that
  // returns another styles class must derive it from TcxGridLayoutViewStyles.
  return static_cast<TcxGridLayoutViewStyles*>(TcxGridCustomLayoutView::Styles());
}

grid::TcxGridViewStylesClass TcxGridLayoutView::GetStylesClass() {
  return [](grid::TcxCustomGridView* AView) -> grid::TcxCustomGridViewStyles* {
    return rtl::Create<TcxGridLayoutViewStyles>(AView);
  };
}

// The new look-and-feel is filled for a null record, the template's case, before the caller takes
// ownership.
std::unique_ptr<TcxGridLayoutLookAndFeel> TcxGridLayoutView::CreateLayoutLookAndFeel() {
  std::unique_ptr<TcxGridLayoutLookAndFeel> result(rtl::Create<TcxGridLayoutLookAndFeel>(this));
  UpdateContainerStyles(nullptr, result.get());
  return result;
}

// Does nothing while the look-and-feel, the styles or the adapter is missing, so the change
// notifications below may call it at any stage. The looks are asked of the adapter, not of the
// styles, so an attached helper shapes them too.
void TcxGridLayoutView::UpdateContainerStyles(grid::TcxCustomGridRecord* ARecord,
                                              TcxGridLayoutLookAndFeel* ALookAndFeel) {
  if (!ALookAndFeel || !Styles() || !FStylesAdapter) return;
  ALookAndFeel->BeginUpdate();
  // Ends the update on every way out, so an exception from a style handler cannot leave the
  // look-and-feel locked.
  struct Close {
    TcxGridLayoutLookAndFeel* lookAndFeel;
    ~Close() { lookAndFeel->EndUpdate(); }
  } close{ALookAndFeel};
  ALookAndFeel->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  core::TcxViewParams item;
  FStylesAdapter->GetItemParams(ARecord, nullptr, item);
  ALookAndFeel->ItemOptions()->CaptionOptions()->SetTextColor(item.TextColor);
  // A null font is not passed on and the caption keeps the font it has, while the text colour is
  // written every time.
  if (item.Font) ALookAndFeel->ItemOptions()->CaptionOptions()->SetFont(item.Font);
  core::TcxViewParams group;
  FStylesAdapter->GetGroupParams(ARecord, nullptr, group);
  ALookAndFeel->GroupOptions()->CaptionOptions()->SetTextColor(group.TextColor);
  if (group.Font) ALookAndFeel->GroupOptions()->CaptionOptions()->SetFont(group.Font);
  ALookAndFeel->GroupOptions()->SetColor(group.Color);
}

void TcxGridLayoutView::LookAndFeelChanged() {
  // The kept layouts are dropped and the generation raised before the inherited call, so that
  // anything it rebuilds cannot pick up a tree made for the old look. The look-and-feel is
  // refilled afterwards, from the new state.
  CardPicturesChanged();
  // The look may make other kinds of group view infos: kept trees are old.
  ++FTemplateGeneration;
  FSpareCardLayouts.clear();
  FStateCardLayouts.clear();
  TcxGridCustomLayoutView::LookAndFeelChanged();
  UpdateContainerStyles(nullptr, FLayoutLookAndFeel.get());
}

void TcxGridLayoutView::DoStylesChanged() {
  CardPicturesChanged();
  // The look may make other kinds of group view infos: kept trees are old.
  ++FTemplateGeneration;
  FSpareCardLayouts.clear();
  FStateCardLayouts.clear();
  TcxGridCustomLayoutView::DoStylesChanged();
  UpdateContainerStyles(nullptr, FLayoutLookAndFeel.get());
}

void TcxGridLayoutView::SetControl(rtl::TComponent* Value) {
  // The same clearing as for a change of look, done before the inherited call takes the new
  // control. UpdateContainerStyles has to follow it, since it reads the view's look-and-feel.
  CardPicturesChanged();
  ++FTemplateGeneration;
  FSpareCardLayouts.clear();
  FStateCardLayouts.clear();
  TcxGridCustomLayoutView::SetControl(Value);
  UpdateContainerStyles(nullptr, FLayoutLookAndFeel.get());
}

// Gives the same answer as the test in GetRecordBorderVisualParams, but without its null check:
// the record goes straight to DrawRecordSelected.
bool TcxGridLayoutView::DrawRecordBorderSelected(grid::TcxCustomGridRecord* ARecord) {
  return DrawRecordSelected(ARecord) && DrawSelection();
}

// ---- look-and-feel -----------------------------------------------------------------------------------

TcxGridLayoutLookAndFeel::TcxGridLayoutLookAndFeel(grid::TcxCustomGridView* AGridView)
    : TcxGridCustomLayoutLookAndFeel(AGridView) {}

void TcxGridLayoutLookAndFeel::AfterConstruction() {
  TcxGridCustomLayoutLookAndFeel::AfterConstruction();
  // The nine settings are made inside one update. UpdateContainerStyles later writes only colours,
  // fonts and the master look-and-feel, so these distances stay as set here.
  BeginUpdate();
  Offsets()->SetControlOffsetHorz(2);
  Offsets()->SetControlOffsetVert(2);
  Offsets()->SetItemOffset(0);
  Offsets()->SetRootItemsAreaOffsetHorz(4);
  Offsets()->SetRootItemsAreaOffsetVert(4);
  layout::TdxLayoutLookAndFeelPadding* padding = GroupOptions()->Padding();
  padding->SetLeft(0);
  padding->SetTop(0);
  padding->SetRight(0);
  padding->SetBottom(0);
  EndUpdate();
}

}  // namespace gridviews
