/*
 * Supports editing a layout view's card template in a dialog and bringing the result back into the
 * view. Load copies the view into a preview view and the preview's layout into an edited
 * container; Save takes the edited layout back into the preview and, when the layout may change,
 * from there into the view. Both directions go through CopyLayoutStructure, which replaces the
 * template and binds the copied places to the target view's items by id. At design time the
 * preview gets a copy of the data, otherwise it reads the view's records through a data source of
 * its own. The preview must exist before Load runs and must go before that data source does.
 */
#include "lib/gridviews/cxGridLayoutViewCustomizationForm.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/gridviews/cxGridLayoutViewStyles.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "platform/rtl/scoped.h"

namespace gridviews {

namespace {

String layoutViewFormText(const core::TcxResourceString& AString) { return core::cxGetResourceString(&AString); }

// Whether a layout item stands in its container's template, not among the
// available items (on its own or inside a group that is).
bool layoutViewFormIsPlaced(layout::TdxCustomLayoutItem* AItem) {
  layout::TdxLayoutContainer* container = AItem ? AItem->Container() : nullptr;
  if (!container) return false;
  for (layout::TdxCustomLayoutItem* item = AItem; item; item = item->Parent())
    if (item == container->Root()) return true;
  return false;
}

// Compares addresses only and never reads AItem, so it can be asked about a pointer whose item may
// already have been freed.
bool layoutViewFormOwns(layout::TdxLayoutContainer* AContainer, layout::TdxCustomLayoutItem* AItem) {
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i)
    if (AContainer->AbsoluteItems(i) == AItem) return true;
  return false;
}

}  // namespace

// ---- the view: assigning and taking an edited layout back ----------------------------------------

void TcxGridLayoutView::DoAssign(grid::TcxCustomGridView* ASource) {
  rtl::UpdateScope close(*FContainer);
  // The items first: the copied template binds to them.
  TcxGridCustomLayoutView::DoAssign(ASource);
  auto* source = dynamic_cast<TcxGridLayoutView*>(ASource);
  if (!source) return;
  // When only settings are assigned the template stays as it is. A source that is not a layout
  // view has already left above, after the inherited part.
  if (!IsAssigningSettings()) CopyLayoutStructure(source->Container());
  FIsDefaultViewInfoCalculated = false;
}

// The structure is copied before the inherited code runs. Unlike DoAssign this assigns no items,
// so CopyLayoutStructure matches the places to the items this view already has.
void TcxGridLayoutView::AssignLayout(grid::TcxCustomGridView* ALayoutView) {
  rtl::UpdateScope close(*this);
  if (auto* source = dynamic_cast<TcxGridLayoutView*>(ALayoutView)) CopyLayoutStructure(source->Container());
  TcxGridCustomLayoutView::AssignLayout(ALayoutView);
}

// Replaces this view's template with a copy of AContainer's, then repairs the links between places
// and items in steps: rebind copied places, free those left over, make places for items without
// one, and set visibility from where each place stands. AContainer may belong to another view or
// be an edited copy of this view's own template. Null and the view's own container are ignored.
void TcxGridLayoutView::CopyLayoutStructure(layout::TdxLayoutContainer* AContainer) {
  if (!AContainer || !FContainer || AContainer == FContainer) return;
  BeginUpdate();
  ++FCopyingLayout;
  // The counter drops before EndUpdate, so whatever EndUpdate sets off finds the copying finished.
  // Both are undone on any way out of the method.
  rtl::ScopeExit close([this] {
    --FCopyingLayout;
    EndUpdate();
  });
  // Has to run before the first change to the items; its counterpart CheckItemVisibles runs after
  // the last SetVisible below.
  SaveItemVisibles();
  // True when AContainer was itself copied from this view's container, so the structure is on its
  // way back. The links then run from AContainer's items to ours; otherwise they run from our new
  // items to AContainer's.
  const bool toPattern = AContainer->Pattern() == FContainer;
  // A copy's link to one of our layout items that has gone since (its item
  // was deleted while the copy was edited) is dropped: nothing reads it.
  if (toPattern)
    for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) {
      layout::TdxCustomLayoutItem* item = AContainer->AbsoluteItems(i);
      if (item->PatternItem() && !layoutViewFormOwns(FContainer, item->PatternItem())) item->SetPatternItem(nullptr);
    }
  FContainer->CopyStructure(AContainer);

  // Each copied place shows this view's item of the same id; a place of an
  // item this view does not have goes.
  std::vector<TcxGridLayoutItem*> orphans;
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) {
    // Only places that show a grid item need binding; groups and other layout items are skipped.
    auto* source = dynamic_cast<TcxGridCustomLayoutItem*>(AContainer->AbsoluteItems(i));
    if (!source) continue;
    layout::TdxCustomLayoutItem* copied = nullptr;
    if (toPattern) {
      copied = source->PatternItem();
    } else {
      // Our items carry the link in this direction, so the one copied from source has to be
      // searched for; the loop stops at the first match.
      for (int k = 0; k < FContainer->AbsoluteItemCount() && !copied; ++k)
        if (FContainer->AbsoluteItems(k)->PatternItem() == source) copied = FContainer->AbsoluteItems(k);
    }
    // A source place with no counterpart here gives null and is skipped.
    auto* target = dynamic_cast<TcxGridLayoutItem*>(copied);
    if (!target) continue;
    grid::TcxCustomGridTableItem* sourceItem = source->GridViewItem();
    // Items are matched by id because the source item belongs to another view. Source item 5 binds
    // to this view's item 5, wherever either stands in its list.
    auto* mine = sourceItem ? dynamic_cast<TcxGridLayoutViewItem*>(FindItemByID(sourceItem->ID())) : nullptr;
    auto* previous = dynamic_cast<TcxGridLayoutViewItem*>(target->GridViewItem());
    // The place may still be held by another item of this view. That item lets go first, or two
    // items would claim one place; it gets a new place below if no later pass gives it one.
    if (previous && previous != mine && previous->LayoutItem() == target) previous->ExchangeLayoutItem(nullptr);
    if (!mine) {
      orphans.push_back(target);
      continue;
    }
    // If item 5 had place P and the copy brought Q, the exchange hands back P, which becomes an
    // orphan. When the item already had this very place, the same pointer comes back and must not
    // be freed.
    if (TcxGridLayoutItem* old = mine->ExchangeLayoutItem(target); old && old != target) orphans.push_back(old);
  }
  // Orphans are freed only after the walk, so no place disappears while places are still being
  // matched. The ownership test skips an orphan that is no longer in the container, and the link
  // to the grid item is cut before the place goes.
  for (TcxGridLayoutItem* orphan : orphans) {
    if (!layoutViewFormOwns(FContainer, orphan)) continue;
    orphan->SetGridViewItem(nullptr);
    orphan->Free();
  }
  // An item the copy did not know (added while it was edited) keeps a place.
  for (int i = 0; i < ItemCount(); ++i) {
    TcxGridLayoutViewItem* item = LayoutItems(i);
    if (item->LayoutItem()) continue;
    // A visible item gets its place directly under the root, a hidden one gets a place with no
    // parent, among the available items. The next loop reads visibility back from the place, so
    // both keep the state they had.
    auto* layoutItem = static_cast<TcxGridLayoutItem*>(FContainer->CreateItem(
        TcxGridLayoutItem::classInfo(), item->Visible() ? FContainer->Root() : nullptr));
    layoutItem->SetIsUserDefined(false);
    item->SetLayoutItem(layoutItem);
  }
  // An item is shown while its place stands in the template.
  for (int i = 0; i < ItemCount(); ++i) {
    TcxGridLayoutViewItem* item = LayoutItems(i);
    item->SetVisible(layoutViewFormIsPlaced(item->LayoutItem()));
  }
  CheckItemVisibles();
  LayoutChangedHandler(nullptr);
}

bool TcxGridLayoutView::ShowGridViewEditor() {
  if (grid::TcxCustomGridController* controller = Controller()) controller->SetCustomization(true);
  return true;
}

String TcxGridLayoutView::GetLayoutCustomizationFormButtonCaption() {
  return layoutViewFormText(grid::scxGridLayoutViewCustomizeLayoutButtonCaption);
}

// ---- the controller's side ------------------------------------------------------------------------

TcxGridLayoutViewController::~TcxGridLayoutViewController() { delete FCustomizationFormHelper; }

// Made on first use and kept until the controller is destroyed. The helper receives the method
// that creates the form, not a form.
TcxGridLayoutCustomizationFormHelper* TcxGridLayoutViewController::CustomizationFormHelper() {
  if (!FCustomizationFormHelper)
    FCustomizationFormHelper = new TcxGridLayoutCustomizationFormHelper(
        this, TcxGridLayoutCustomizationFormHelper::TDialogFactory::bind<
                  &TcxGridLayoutViewController::CreateLayoutCustomizationForm>(this));
  return FCustomizationFormHelper;
}

// Only asks: unlike CustomizationFormHelper it does not create the helper, and it gives null when
// there is none or its form is of another kind.
TcxGridLayoutViewCustomizationForm* TcxGridLayoutViewController::LayoutCustomizationForm() const {
  return FCustomizationFormHelper ? dynamic_cast<TcxGridLayoutViewCustomizationForm*>(FCustomizationFormHelper->Form())
                                  : nullptr;
}

TcxGridViewLayoutCustomizationForm* TcxGridLayoutViewController::CreateLayoutCustomizationForm() {
  return rtl::Create<TcxGridLayoutViewCustomizationForm>(nullptr);
}

void TcxGridLayoutViewController::CustomizationChanged() { CustomizationFormHelper()->CustomizationChanged(); }

TRect TcxGridLayoutViewController::GetCustomizationFormBounds() {
  return CustomizationFormHelper()->GetCustomizationFormBounds();
}

void TcxGridLayoutViewController::CheckCustomizationFormBounds(TRect& R) {
  CustomizationFormHelper()->CheckCustomizationFormBounds(R);
}

// ---- the edited copy ------------------------------------------------------------------------------

layout::TdxCustomLayoutItemClass TcxGridViewLayoutContainer::GetCloneItemClass() const {
  return TcxGridBaseLayoutItem::classInfo();
}

std::unique_ptr<layout::TdxLayoutControlContainer> TcxGridViewLayoutControl::CreateContainer() {
  return std::make_unique<TcxGridViewLayoutContainer>(this);
}

// ---- the preview's records at run time ----------------------------------------------------------------

void TcxGridLayoutViewPreviewDataSource::LoadRecordHandles() {
  const int count = FSource ? FSource->GetRecordCount() : 0;
  // A handle is the record's index plus one, so record 0 becomes handle 1 and is not mistaken for
  // a null handle. GetValue takes the one off again.
  for (int i = 0; i < count; ++i)
    AddRecordHandle(reinterpret_cast<data::TcxDataRecordHandle>(static_cast<std::intptr_t>(i) + 1));
}

rtl::Variant TcxGridLayoutViewPreviewDataSource::GetValue(data::TcxDataRecordHandle ARecordHandle,
                                                          data::TcxDataItemHandle AItemHandle) {
  const std::intptr_t record = reinterpret_cast<std::intptr_t>(ARecordHandle) - 1;
  // Item handles are plain indexes with no shift, unlike record handles: record handle 3 with item
  // handle 3 reads record 2, item 3. A null record handle gives -1 and ends in Null below.
  const std::intptr_t item = reinterpret_cast<std::intptr_t>(AItemHandle);
  // The view may have lost records or items since the preview listed them.
  if (!FSource || record < 0 || record >= FSource->GetRecordCount() || item < 0 || item >= FSource->GetItemCount())
    return rtl::Null();
  return FSource->GetValue(static_cast<int>(record), static_cast<int>(item));
}

// ---- the form -------------------------------------------------------------------------------------

TcxGridLayoutViewCustomizationForm::TcxGridLayoutViewCustomizationForm(rtl::TComponent* AOwner)
    : TcxGridViewLayoutCustomizationForm(AOwner) {}

// The preview view is freed first, while FPreviewSource, a member that outlives this body, can
// still answer it. The pointers to layout items are then cleared because those items belong to the
// dialog's layout.
TcxGridLayoutViewCustomizationForm::~TcxGridLayoutViewCustomizationForm() {
  DestroyPreviewView();
  // The preview grid leaves its tab before the dialog's layout goes; the form frees it.
  if (lcMainItem16) lcMainItem16->SetControl(nullptr);
  if (gMain) gMain->SetParent(this);
  lcMainTabbedGroup = lcMainTemplateCardGroup = lcMainViewLayoutGroup = nullptr;
  lcMainItem16 = nullptr;
}

void TcxGridLayoutViewCustomizationForm::ControllerDestroying() {
  // The preview source reads the view's data controller directly, so it is told before the
  // inherited code handles the controller's end.
  if (FPreviewSource) FPreviewSource->SourceGone();
  TcxGridViewLayoutCustomizationForm::ControllerDestroying();
}

TcxGridLayoutView* TcxGridLayoutViewCustomizationForm::LayoutView() const {
  return dynamic_cast<TcxGridLayoutView*>(GridView());
}

void TcxGridLayoutViewCustomizationForm::CreateControls() {
  // The grid is made ahead of the inherited call because PlaceLayoutArea puts it on the second tab
  // and CreatePreviewView adds a view to it.
  gMain = rtl::Create<grid::TcxGrid>(this);
  gMain->SetName(u"gMain");
  cbSaveData = rtl::Create<ui::TCheckBox>(this);
  cbSaveData->SetName(u"cbSaveData");
  cbSaveData->SetCaption(u"Save data");
  cbSaveData->SetChecked(true);
  placeSaveData();
  // The edited layout with the tabs around it, the preview (made before the
  // layout is loaded).
  TcxGridViewLayoutCustomizationForm::CreateControls();
  // Comes last, since the captions belong to the tab groups, which do not exist before the layout
  // area is placed.
  Localize();
}

void TcxGridLayoutViewCustomizationForm::PlaceLayoutArea() {
  TcxGridViewLayoutCustomizationForm::PlaceLayoutArea();
  // The dialog's area of the edited layout and its trees becomes the
  // "Template Card" tab; the preview grid fills the "View Layout" tab.
  layout::TdxLayoutItem* edited = GridViewContainerItem();
  layout::TdxCustomLayoutGroup* area = edited ? edited->Parent() : nullptr;
  layout::TdxCustomLayoutGroup* root = area ? area->Parent() : nullptr;
  if (!root) return;
  layout::TdxLayoutContainer* c = MainLayout()->Container();
  c->BeginUpdate();
  rtl::ScopeExit end([c] { c->EndUpdate(); });
  // Remembered before anything is added, so the tabbed group takes over the area's position among
  // its neighbours. The area itself moves into the first tab further down.
  const int index = area->Index();
  lcMainTabbedGroup = static_cast<layout::TdxLayoutGroup*>(c->CreateItem(layout::TdxLayoutGroup::classInfo(), root));
  lcMainTabbedGroup->SetIndex(index);
  lcMainTabbedGroup->SetLayoutDirection(layout::ldTabbed);
  lcMainTabbedGroup->SetAlignHorz(layout::ahClient);
  lcMainTabbedGroup->SetAlignVert(layout::avClient);
  lcMainTabbedGroup->SetShowBorder(false);
  lcMainTabbedGroup->SetOnTabChanged(
      rtl::TNotifyEvent::bind<&TcxGridLayoutViewCustomizationForm::lcMainTabbedGroupTabChanged>(this));
  // The order of creation is the order of the tabs: template card 0, view layout 1. The tab
  // handler tests for 1, so swapping the two would break it.
  lcMainTemplateCardGroup =
      static_cast<layout::TdxLayoutGroup*>(c->CreateItem(layout::TdxLayoutGroup::classInfo(), lcMainTabbedGroup));
  lcMainViewLayoutGroup =
      static_cast<layout::TdxLayoutGroup*>(c->CreateItem(layout::TdxLayoutGroup::classInfo(), lcMainTabbedGroup));
  for (layout::TdxLayoutGroup* group : {lcMainTemplateCardGroup, lcMainViewLayoutGroup}) {
    group->SetAlignHorz(layout::ahClient);
    group->SetAlignVert(layout::avClient);
  }
  area->MoveTo(lcMainTemplateCardGroup, 0);
  lcMainItem16 =
      static_cast<layout::TdxLayoutItem*>(c->CreateItem(layout::TdxLayoutItem::classInfo(), lcMainViewLayoutGroup));
  lcMainItem16->SetAlignHorz(layout::ahClient);
  lcMainItem16->SetAlignVert(layout::avClient);
  lcMainItem16->CaptionOptions()->SetVisible(false);
  lcMainItem16->ControlOptions()->SetShowBorder(false);
  lcMainItem16->SetControl(gMain);
}

TcxGridViewLayoutCustomizationFormLayoutControl* TcxGridLayoutViewCustomizationForm::CreateGridViewLayoutControl() {
  return rtl::Create<TcxGridViewLayoutControl>(this);
}

TcxGridCustomLayoutLookAndFeel* TcxGridLayoutViewCustomizationForm::CreateLayoutLookAndFeel() {
  return rtl::Create<TcxGridLayoutViewCustomizationFormLayoutLookAndFeel>(GridView());
}

// Makes the preview once, of the same class as the edited view, which is what makes the cast
// valid. It needs gMain and does nothing if a preview is already there.
void TcxGridLayoutViewCustomizationForm::CreatePreviewView() {
  TcxGridLayoutView* view = LayoutView();
  if (!view || !gMain || FPreviewView) return;
  FPreviewView = static_cast<TcxGridLayoutView*>(
      gMain->CreateView(rtl::ClassRef<grid::TcxCustomGridView>(*view->ClassType())));
  FPreviewView->SetName(u"Preview");
  gMain->Levels()->Add()->SetGridView(FPreviewView);
}

void TcxGridLayoutViewCustomizationForm::DestroyPreviewView() {
  if (!FPreviewView) return;
  // The field is cleared before the view is freed, so code that runs during the freeing and checks
  // FPreviewView finds none.
  TcxGridLayoutView* preview = FPreviewView;
  FPreviewView = nullptr;
  preview->Free();
}

// Fills the preview from the view, then the edited container from the preview. Editing therefore
// works on a copy of the copy, and the view's own template is untouched until Save.
void TcxGridLayoutViewCustomizationForm::Load() {
  TcxGridLayoutView* view = LayoutView();
  if (!view || !FPreviewView) return;
  view->BeginUpdate();
  FPreviewView->BeginUpdate();
  {
    rtl::ScopeExit close([&] {
      FPreviewView->CancelUpdate();
      view->EndUpdate();
    });
    FPreviewView->Assign(view);
    if (auto* data = dynamic_cast<grid::TcxGridDataController*>(FPreviewView->DataController())) {
      // With changeable data the preview holds its own copy, which ApplyChanges can give back.
      // Otherwise no records are copied: the form owns a source that passes each read on to the
      // view's controller.
      if (IsDataChangeable()) {
        data->AssignData(view->DataController());
      } else {
        FPreviewSource = std::make_unique<TcxGridLayoutViewPreviewDataSource>(view->DataController());
        data->SetCustomDataSource(FPreviewSource.get());
      }
    }
  }
  static_cast<grid::IcxGridViewLayoutEditorSupport*>(view)->BeforeEditLayout(FPreviewView);
  layout::TdxLayoutControlContainer* edited = EditedContainer();
  edited->ImageOptions()->SetImages(FPreviewView->Container()->ImageOptions()->Images());
  // Copied from the preview, not the view, because Save and the tab handler hand the edited
  // structure back to the preview.
  edited->CopyStructure(FPreviewView->Container());
  FPreviewView->LayoutChanged();
}

// The preview takes the edited layout in any case; the view follows only when its layout may be
// changed.
void TcxGridLayoutViewCustomizationForm::Save() {
  TcxGridLayoutView* view = LayoutView();
  if (!view || !FPreviewView) return;
  FPreviewView->BeginUpdate();
  {
    rtl::ScopeExit close([&] { FPreviewView->CancelUpdate(); });
    FPreviewView->CopyLayoutStructure(EditedContainer());
  }
  if (IsLayoutChangeable()) view->DoAssignLayout(FPreviewView);
}

void TcxGridLayoutViewCustomizationForm::ApplyChanges() {
  TcxGridViewLayoutCustomizationForm::ApplyChanges();
  TcxGridLayoutView* view = LayoutView();
  // Only a preview that could edit (the view designed) has data to give
  // back; at run time it is read-only, and its copy would only overwrite
  // what changed in the view while the form was open.
  if (!view || !FPreviewView || !cbSaveData->Checked() || !IsDataChangeable()) return;
  if (auto* data = dynamic_cast<grid::TcxGridDataController*>(view->DataController()))
    data->AssignData(FPreviewView->DataController());
}

// True only for a view being designed whose data controller also allows changes. Load,
// ApplyChanges and the save box all rely on this one answer, so they agree on whether the preview
// has data of its own.
bool TcxGridLayoutViewCustomizationForm::IsDataChangeable() {
  TcxGridLayoutView* view = LayoutView();
  if (!view || !view->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) return false;
  auto* support = dynamic_cast<grid::IcxCustomGridDataController*>(view->DataController());
  return support && support->IsDataChangeable();
}

// Asks the data controller alone, without the design-time condition of IsDataChangeable, so the
// two can differ at run time.
bool TcxGridLayoutViewCustomizationForm::CheckControlOKVisible() {
  if (TcxGridViewLayoutCustomizationForm::CheckControlOKVisible()) return true;
  TcxGridLayoutView* view = LayoutView();
  auto* support = view ? dynamic_cast<grid::IcxCustomGridDataController*>(view->DataController()) : nullptr;
  return support && support->IsDataChangeable();
}

void TcxGridLayoutViewCustomizationForm::CheckControlVisible() {
  TcxGridViewLayoutCustomizationForm::CheckControlVisible();
  if (!cbSaveData) return;
  cbSaveData->SetVisible(IsDataChangeable());
  // The layout item around the check box follows it.
  if (layout::TdxCustomLayoutItem* item = MainLayout()->Container()->FindItem(u"liSaveData"))
    item->SetVisible(cbSaveData->Visible());
}

void TcxGridLayoutViewCustomizationForm::DoInitializeControl() {
  TcxGridViewLayoutCustomizationForm::DoInitializeControl();
  TcxGridLayoutView* view = LayoutView();
  if (!view) return;
  if (view->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) {
    SetCaption(u"Layout and Data Editor - " + view->Name());
    return;
  }
  if (!FPreviewView) return;
  // At run time the preview shows the records and changes none.
  FPreviewView->BeginUpdate();
  rtl::ScopeExit close([this] { FPreviewView->CancelUpdate(); });
  FPreviewView->Navigator()->SetVisible(false);
  grid::TcxCustomGridTableOptionsData* data = FPreviewView->OptionsData();
  data->SetEditing(false);
  data->SetInserting(false);
  data->SetAppending(false);
  data->SetDeleting(false);
}

void TcxGridLayoutViewCustomizationForm::Localize() {
  // The groups are missing when PlaceLayoutArea found no area to wrap, hence the checks.
  if (lcMainTemplateCardGroup)
    lcMainTemplateCardGroup->SetCaption(layoutViewFormText(grid::scxGridLayoutViewCustomizeFormTemplateCard));
  if (lcMainViewLayoutGroup)
    lcMainViewLayoutGroup->SetCaption(layoutViewFormText(grid::scxGridLayoutViewCustomizeFormViewLayout));
}

TcxGridCustomLayoutContainer* TcxGridLayoutViewCustomizationForm::GetGridViewContainerInstance() {
  TcxGridLayoutView* view = LayoutView();
  return view ? view->Container() : nullptr;
}

layout::TdxCustomLayoutLookAndFeel* TcxGridLayoutViewCustomizationForm::GetGridViewLayoutLookAndFeel() {
  TcxGridLayoutView* view = LayoutView();
  return view ? view->LayoutLookAndFeel() : nullptr;
}

void TcxGridLayoutViewCustomizationForm::lcMainTabbedGroupTabChanged(rtl::TObject*) {
  // Index 1 is the view layout tab. The preview is brought up to date only when that tab is opened
  // and the edited layout was modified, so edits on the card tab do not rebuild it one by one.
  if (!lcMainTabbedGroup || lcMainTabbedGroup->ItemIndex() != 1 || !FPreviewView) return;
  TcxGridViewLayoutCustomizationFormContainer* edited = EditedContainer();
  if (!edited || !edited->IsModified()) return;
  FPreviewView->CopyLayoutStructure(edited);
}

// Does nothing when the dialog has no placed "liSaveLayout" item to stand beside. The name given
// to the new item is the one CheckControlVisible looks up.
void TcxGridLayoutViewCustomizationForm::placeSaveData() {
  // Beside "Save layout" in the dialog's row of buttons.
  layout::TdxLayoutContainer* c = MainLayout()->Container();
  layout::TdxCustomLayoutItem* saveLayout = c->FindItem(u"liSaveLayout");
  if (!saveLayout || !saveLayout->Parent()) return;
  auto* item =
      static_cast<layout::TdxLayoutItem*>(c->CreateItem(layout::TdxLayoutItem::classInfo(), saveLayout->Parent()));
  item->SetName(u"liSaveData");
  item->CaptionOptions()->SetVisible(false);
  item->SetAlignVert(layout::avCenter);
  if (ui::TCheckBox* box = SaveLayoutCheckBox()) cbSaveData->SetWidth(box->Width());
  item->SetControl(cbSaveData);
  item->MoveTo(saveLayout->Parent(), saveLayout->Index() + 1);
}

}  // namespace gridviews
