/*
 * Runs a modal dialog in which a copy of a grid view's layout is edited and then written back or
 * dropped. The helper makes the form through a factory, hands it the controller, shows it and, on
 * OK, calls ApplyChanges. The form builds its own controls first, then embeds a layout control,
 * lets Load fill it and points the trees at its container. That container's modified flag decides
 * whether OK saves, and its undo list decides whether Cancel asks first. Custom view infos and
 * painters draw the edited root as a frame. FController is cleared if the controller goes first,
 * and GridView() then gives null.
 */
#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"

#include <algorithm>
#include <cstring>

#include "lib/core/cxClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/win/input.h"
#include "platform/win/system.h"

namespace gridviews {

namespace {

// The dialog's own measures (the layout control fills the rest).
constexpr int kLayoutFormClientWidth = 747;
constexpr int kLayoutFormClientHeight = 524;
constexpr int kLayoutFormButtonWidth = 75;
constexpr int kLayoutFormButtonHeight = 25;
constexpr int kLayoutFormSaveLayoutWidth = 121;
// The trees' pages beside the edited layout, and the least of each.
constexpr int kLayoutFormTreesWidth = 250;
// SetInfoData uses these two as limits: the trees' pages never get less than the first, and the
// edited layout keeps the second as long as the client width allows both.
constexpr int kLayoutFormMinTreesWidth = 120;
constexpr int kLayoutFormMinLayoutWidth = 160;

String layoutFormText(const core::TcxResourceString& AString) { return core::cxGetResourceString(&AString); }

}  // namespace

// ---- embedded container and control --------------------------------------------------------------

void TcxGridViewLayoutCustomizationFormContainer::Modified() {
  layout::TdxLayoutControlContainer::Modified();
  // ApplyChanges reads this flag and skips the save when it is false. InitializeGridViewLayout
  // clears it after loading, so that filling the copy does not count as an edit.
  FModified = true;
}

layout::TdxCustomLayoutItem* TcxGridViewLayoutCustomizationFormContainer::CloneItem(
    layout::TdxCustomLayoutItem* ASource, layout::TdxCustomLayoutGroup* AParent) {
  // Items of other classes, and a null source (the cast of null gives null), take the inherited
  // way. A grid item is created anew with the class from GetCloneItemClass, which a descendant can
  // override, and then filled by Assign.
  if (!dynamic_cast<TcxGridCustomLayoutItem*>(ASource))
    return layout::TdxLayoutControlContainer::CloneItem(ASource, AParent);
  layout::TdxCustomLayoutItem* item = CreateItem(GetCloneItemClass(), AParent);
  item->Assign(ASource);
  return item;
}

// Walks up the chain of parent windows from the one holding the items until it meets a customize
// form. Null comes back when none of the parents is one, so callers must test for it.
layout::TdxLayoutControlCustomCustomizeForm* TcxGridViewLayoutCustomizationFormContainer::GetCustomizeForm() const {
  for (ui::TWinControl* parent = GetItemsParent(); parent; parent = parent->Parent())
    if (auto* form = dynamic_cast<layout::TdxLayoutControlCustomCustomizeForm*>(parent)) return form;
  return nullptr;
}

TcxGridViewLayoutCustomizationFormLayoutControl::TcxGridViewLayoutCustomizationFormLayoutControl(
    rtl::TComponent* AOwner)
    : layout::TdxLayoutControl(AOwner) {}

std::unique_ptr<layout::TdxLayoutControlContainer> TcxGridViewLayoutCustomizationFormLayoutControl::CreateContainer() {
  // FormContainer() casts to this class without a check, so an override has to return this class
  // or a descendant of it.
  return std::make_unique<TcxGridViewLayoutCustomizationFormContainer>(this);
}

// ---- the edited layout's look: its root as a captioned frame -------------------------------------

bool TcxGridViewLayoutCustomizationFormGroupViewInfo::IsRootGroup() const { return Item() && Item()->IsRoot(); }

// The root counts as captioned whatever the inherited rule says, while other groups keep that
// rule. CalculatePadding and Calculate below then make room for the caption and place it.
bool TcxGridViewLayoutCustomizationFormGroupViewInfo::HasCaption() const {
  return layout::TdxLayoutGroupCxLookAndFeelViewInfo::HasCaption() || IsRootGroup();
}

// For the root, 7 dialog units are added to whichever side is asked for. They are turned into
// pixels by the group caption font, so the inset grows with the font. Without a look-and-feel the
// inherited offset stands.
int TcxGridViewLayoutCustomizationFormGroupViewInfo::CalculateOffset(layout::TdxLayoutSide ASide) const {
  int result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::CalculateOffset(ASide);
  layout::TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  if (IsRootGroup() && lookAndFeel)
    result += lookAndFeel->DLUToPixels(lookAndFeel->GetGroupCaptionFont(Item()->Container()), 7);
  return result;
}

TRect TcxGridViewLayoutCustomizationFormGroupViewInfo::CalculatePadding() {
  TRect result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::CalculatePadding();
  // The items are pushed down by exactly the caption's height: an inherited top padding of 6 and a
  // caption of 18 give 24. Calculate puts the caption into the band this frees.
  if (IsRootGroup() && CaptionViewInfo()) result.top += CaptionViewInfo()->CalculateHeight();
  return result;
}

void TcxGridViewLayoutCustomizationFormGroupViewInfo::Calculate(const TRect& R) {
  layout::TdxLayoutGroupCxLookAndFeelViewInfo::Calculate(R);
  // The root has no border of its own, so its caption band is placed here:
  // on its caption side, as a bordered group's would be.
  if (!IsRootGroup() || HasBorder() || !CaptionViewInfo()) return;
  CalculateCaptionViewInfoBounds();
  CaptionViewInfo()->Calculate(CaptionAreaBounds());
}

int TcxGridViewLayoutCustomizationFormGroupViewInfo::GetSelectionBoundsOffset() const {
  const int result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::GetSelectionBoundsOffset();
  // The sign is turned for the root only: an inherited offset of 2 becomes -2 there and stays 2
  // for other groups.
  return IsRootGroup() ? -result : result;
}

layout::TdxCustomLayoutItemPainter* TcxGridViewLayoutCustomizationFormGroupViewInfo::NewPainter() {
  return new TcxGridViewLayoutCustomizationFormGroupPainter(this);
}

bool TcxGridViewLayoutCustomizationFormGroupPainter::isRoot() const {
  layout::TdxCustomLayoutItem* item = GetViewInfo()->Item();
  return item && item->IsRoot();
}

// The painter needs its own root test besides the view info's: the root has no border by the
// inherited rule, so without it the frame would get its space but not be drawn. CanDrawCaption
// follows the same pattern.
bool TcxGridViewLayoutCustomizationFormGroupPainter::CanDrawBorders() const {
  return layout::TdxLayoutGroupCxLookAndFeelPainter::CanDrawBorders() || isRoot();
}

bool TcxGridViewLayoutCustomizationFormGroupPainter::CanDrawCaption() const {
  return layout::TdxLayoutGroupCxLookAndFeelPainter::CanDrawCaption() || isRoot();
}

// The way in for the special root drawing: RefreshLayoutLookAndFeel gives this look to the
// embedded control, each group asked for here gets the view info above, and that makes the
// matching painter. Nested groups get the same classes and are told apart by the IsRoot tests.
layout::TdxCustomLayoutItemViewInfo* TcxGridViewLayoutCustomizationFormLayoutLookAndFeel::NewGroupViewInfo(
    layout::TdxLayoutContainerViewInfo* AContainerViewInfo, layout::TdxCustomLayoutItem* AItem,
    layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridViewLayoutCustomizationFormGroupViewInfo(AContainerViewInfo, AItem, AParentViewInfo);
}

// ---- the dialog ----------------------------------------------------------------------------------

TcxGridViewLayoutCustomizationForm::TcxGridViewLayoutCustomizationForm(rtl::TComponent* AOwner)
    : layout::TdxLayoutControlCustomizeForm(AOwner) {
  SetOnCloseQuery(ui::TCloseQueryEvent::bind<&TcxGridViewLayoutCustomizationForm::FormCloseQuery>(this));
}

TcxGridViewLayoutCustomizationForm::~TcxGridViewLayoutCustomizationForm() {
  // The trees let the edited layout go before it goes itself.
  SetContainer(nullptr);
  if (FLayoutControl) {
    TcxGridViewLayoutCustomizationFormLayoutControl* control = FLayoutControl;
    // The field is cleared before the control is freed, so anything that asks EditedContainer()
    // meanwhile gets null rather than a container being destroyed. The layout item lets go of the
    // control first for the same reason.
    FLayoutControl = nullptr;
    if (FliGridViewContainer) FliGridViewContainer->SetControl(nullptr);
    control->Free();
  }
}

void TcxGridViewLayoutCustomizationForm::AfterConstruction() {
  // The inherited step comes first because buildDialog looks up and moves items and actions that
  // belong to the customize form.
  layout::TdxLayoutControlCustomizeForm::AfterConstruction();
  buildDialog();
}

void TcxGridViewLayoutCustomizationForm::buildDialog() {
  SetClientWidth(kLayoutFormClientWidth);
  SetClientHeight(kLayoutFormClientHeight);
  // The smallest width keeps half of the designed one.
  Constraints()->SetMinWidth(0);
  // Both minimums are taken from the outer size that results from the client size set above, so
  // these lines must follow it. An outer height of 560 gives a minimum of 280.
  Constraints()->SetMinHeight(Height() / 2);
  Constraints()->SetMinWidth(Width() / 2);
  SetOnKeyDown(ui::TKeyEvent::bind<&TcxGridViewLayoutCustomizationForm::dialogKeyDown>(this));
  // The customize form closes by OK or Cancel here.
  FindAction(u"acClose")->SetShortCut(ui::scNone);

  layout::TdxLayoutContainer* c = lcMain()->Container();
  c->BeginUpdate();
  // Ends the update whenever the function is left, by an exception too; a BeginUpdate without its
  // EndUpdate would leave the layout locked.
  struct End {
    layout::TdxLayoutContainer* c;
    ~End() { c->EndUpdate(); }
  } end{c};
  layout::TdxLayoutGroup* root = lcMain()->Items();
  layout::TdxLayoutGroup* group1 = lcMainGroup1();
  // The edited layout, the splitter and the trees' pages side by side.
  auto* group5 = static_cast<layout::TdxLayoutGroup*>(c->CreateItem(layout::TdxLayoutGroup::classInfo(), root));
  group5->SetName(u"lcMainGroup5");
  group5->SetLayoutDirection(layout::ldHorizontal);
  group5->SetAlignHorz(layout::ahClient);
  group5->SetAlignVert(layout::avClient);
  group5->SetShowBorder(false);
  // The new group takes the place of group1 in the root. The index has to be read now, while
  // group1 is still a child of the root; further down it moves into group5.
  group5->MoveTo(root, group1->Index());
  FliGridViewContainer = static_cast<layout::TdxLayoutItem*>(c->CreateItem(layout::TdxLayoutItem::classInfo(), group5));
  FliGridViewContainer->SetName(u"liGridViewContainer");
  FliGridViewContainer->CaptionOptions()->SetVisible(false);
  FliGridViewContainer->SetAlignHorz(layout::ahClient);
  FliGridViewContainer->SetAlignVert(layout::avClient);
  FliGridViewContainer->ControlOptions()->SetShowBorder(false);
  if (layout::TdxCustomLayoutItem* splitter = c->FindItem(u"siMainSplitter")) {
    splitter->MoveTo(group5, group5->Count());
    splitter->SetAlignVert(layout::avClient);
  }
  // Moving to Count() appends, so the order of these calls is the order on screen: edited layout,
  // splitter, trees. The trees keep a set width and the edited layout, aligned to the client,
  // takes what is left.
  group1->MoveTo(group5, group5->Count());
  group1->SetAlignHorz(layout::ahLeft);
  group1->SetWidth(kLayoutFormTreesWidth);

  // "Save layout" on the left, OK and Cancel on the right.
  // The customize form's own row under the trees.
  auto* group3 = static_cast<layout::TdxLayoutGroup*>(c->FindItem(u"lcMainGroup3"));
  group3->SetLayoutDirection(layout::ldHorizontal);
  group3->SetAlignHorz(layout::ahClient);
  group3->SetShowBorder(false);
  FSaveLayout = rtl::Create<ui::TCheckBox>(this);
  FSaveLayout->SetName(u"cbSaveLayout");
  FSaveLayout->SetCaption(u"Save layout");
  // The box starts checked, so a view being designed is changeable until the person clears it; see
  // IsLayoutChangeable.
  FSaveLayout->SetChecked(true);
  FSaveLayout->SetWidth(kLayoutFormSaveLayoutWidth);
  auto* saveItem = static_cast<layout::TdxLayoutItem*>(c->CreateItem(layout::TdxLayoutItem::classInfo(), group3));
  saveItem->SetName(u"liSaveLayout");
  saveItem->CaptionOptions()->SetVisible(false);
  saveItem->SetAlignVert(layout::avCenter);
  saveItem->SetControl(FSaveLayout);
  auto* group4 = static_cast<layout::TdxLayoutGroup*>(c->CreateItem(layout::TdxLayoutGroup::classInfo(), group3));
  group4->SetName(u"lcMainGroup4");
  group4->SetLayoutDirection(layout::ldHorizontal);
  group4->SetAlignHorz(layout::ahRight);
  group4->SetShowBorder(false);
  group4->SetHidden(true);
  // Makes a button and the layout item that holds it in group4. The item names matter:
  // CheckControlVisible finds "liOk" by name to hide it together with its button. The item's own
  // caption is hidden because the button shows its text itself.
  const auto button = [&](const char16_t* AName, const char16_t* AItemName, const core::TcxResourceString& ACaption) {
    auto* result = rtl::Create<editors::TcxButton>(this);
    result->SetName(AName);
    result->SetCaption(layoutFormText(ACaption));
    result->SetBounds(0, 0, kLayoutFormButtonWidth, kLayoutFormButtonHeight);
    auto* item = static_cast<layout::TdxLayoutItem*>(c->CreateItem(layout::TdxLayoutItem::classInfo(), group4));
    item->SetName(AItemName);
    item->CaptionOptions()->SetVisible(false);
    item->SetControl(result);
    return result;
  };
  FOkButton = button(u"btnOk", u"liOk", grid::scxGridLayoutViewCustomizeFormOk);
  // The modal results steer the rest: mrOk makes the helper call ApplyChanges, and mrCancel is the
  // one result for which FormCloseQuery may ask the person.
  FOkButton->SetModalResult(ui::mrOk);
  FCancelButton = button(u"btnCancel", u"liCancel", grid::scxGridLayoutViewCustomizeFormCancel);
  FCancelButton->SetModalResult(ui::mrCancel);
  FCancelButton->SetCancel(true);
}

void TcxGridViewLayoutCustomizationForm::Initialize(grid::TcxCustomGridController* AController) {
  // Has to be set first: GridView() goes through the controller, and the font, the look, the
  // loading and the button states below all depend on the view.
  FController = AController;
  SetCaption(layoutFormText(grid::scxGridCustomizationFormCaption));
  if (grid::TcxCustomGrid* control = GridView() ? GridView()->Control() : nullptr) Font()->Assign(control->Font());
  CreateControls();
  DoInitializeControl();
}

void TcxGridViewLayoutCustomizationForm::CreateControls() { InitializeGridViewLayout(); }

// The order matters. The control is made and placed, gets its look, and is then filled by Load;
// only afterwards are the traces of loading wiped and the trees attached. Descendants supply Load
// and may add a preview just before it.
void TcxGridViewLayoutCustomizationForm::InitializeGridViewLayout() {
  FLayoutControl = CreateGridViewLayoutControl();
  FLayoutControl->SetName(u"LayoutControl");
  if (TcxGridCustomLayoutContainer* edited = GetGridViewContainerInstance()) {
    layout::TdxLayoutControlContainer* container = FLayoutControl->Container();
    // The menu choices are the ones the view's own layout container offers, so the copy can be
    // customized by the same commands.
    container->SetMenuItems(edited->DoGetCustomizationMenuItems());
    container->SetCustomizeFormTabbedView(true);
  }
  PlaceLayoutArea();
  RefreshLayoutLookAndFeel();
  CreatePreviewView();
  Load();
  // Loading may leave undo steps and set the modified flag. Were they kept, Cancel would warn
  // about edits nobody made and OK would save an untouched layout.
  FLayoutControl->Container()->UndoRedoManager()->Clear();
  EditedContainer()->SetModified(false);
  // The trees list the edited layout, which is customized from now on.
  SetContainer(FLayoutControl->Container());
  FLayoutControl->SetCustomization(true);
}

void TcxGridViewLayoutCustomizationForm::DoInitializeControl() {
  // Settles which buttons are shown and which is the default. It needs the controller and the
  // buttons, both in place by now.
  CheckControlVisible();
  if (layout::TdxLayoutGroup* root = FLayoutControl ? FLayoutControl->Items() : nullptr)
    root->SetCaption(layoutFormText(grid::scxGridLayoutViewCustomizeFormTemplateCard));
  UpdateContent();
  UpdateView();
  // The person starts in the layout tree; Enter there is the default button's.
  if (tvVisibleItems()->InnerTreeView()->CanFocus()) SetActiveControl(tvVisibleItems()->InnerTreeView());
}

void TcxGridViewLayoutCustomizationForm::DoClose(ui::TCloseAction& AAction) {
  // Where the person left the dialog and its trees, for the next opening
  // (kept while the form is whole: the store knows it by its class).
  if (core::TcxDialogsMetricsStore* store = core::cxDialogsMetricsStore()) store->StoreMetrics(this);
  layout::TdxLayoutControlCustomizeForm::DoClose(AAction);
}

void TcxGridViewLayoutCustomizationForm::UpdateCaption() {
  // The same text as Initialize sets, so a caption refresh by the customize form does not put
  // another one in its place.
  SetCaption(layoutFormText(grid::scxGridCustomizationFormCaption));
}

layout::TdxCustomLayoutHitTest* TcxGridViewLayoutCustomizationForm::GetHitTest(const TPoint& AP) {
  if (FLayoutControl && FLayoutControl->HandleAllocated()) {
    // The point comes in the form's client coordinates and goes through screen coordinates into
    // the control's own. The far edges are outside: in a control 400 wide, x = 399 gives null and
    // x = 400 goes on to the inherited test.
    const TPoint p = FLayoutControl->ScreenToClient(ClientToScreen(AP));
    if (p.x >= 0 && p.y >= 0 && p.x < FLayoutControl->Width() && p.y < FLayoutControl->Height()) return nullptr;
  }
  return layout::TdxLayoutControlCustomizeForm::GetHitTest(AP);
}

void TcxGridViewLayoutCustomizationForm::UpdateView() {
  // The inherited update runs first so that the hiding below has the last word. Names that are not
  // found are skipped.
  layout::TdxLayoutControlCustomizeForm::UpdateView();
  // The layout goes back to the view by OK, not to a store of its own.
  for (const char16_t* name : {u"acStore", u"acRestore", u"acAddSplitter"})
    if (ui::TAction* action = FindAction(name)) action->SetVisible(false);
  // Nor does it switch its trees off their tabs, or close but by OK or Cancel.
  for (const char16_t* name : {u"lciStore", u"lciRestore", u"lsSeparator4", u"lciTabbedView", u"lciClose"})
    if (layout::TdxCustomLayoutItem* item = lcMain()->Container()->FindItem(name)) item->SetVisible(false);
}

void TcxGridViewLayoutCustomizationForm::CalculateTreeViewPopupActionVisibilities() {
  layout::TdxLayoutControlCustomizeForm::CalculateTreeViewPopupActionVisibilities();
  bool root = false;
  // One root among the selected items is enough to hide the alignment entries for the whole
  // selection. The "and" with Visible() below keeps hidden what the inherited step has already
  // hidden.
  for (layout::TdxCustomLayoutItem* item : SelectedItems(tvVisibleItems())) root = root || item->IsRoot();
  for (const char16_t* name : {u"AlignHorz", u"AlignVert"})
    if (ui::TMenuItem* entry = FindMenuItem(name)) entry->SetVisible(entry->Visible() && !root);
}

const void* TcxGridViewLayoutCustomizationForm::GetInfoData() {
  // The width the pages were given (a splitter drag gives it too); their
  // drawn width may differ by their frame and would drift at each opening.
  FInfoData = lcMainGroup1()->Width();
  // Points at the form's own field, so it is valid only while the form lives, and the next call
  // overwrites the value. GetInfoDataSize gives the matching size.
  return &FInfoData;
}

void TcxGridViewLayoutCustomizationForm::SetInfoData(const void* AData) {
  // Without kept data the trees stay at the width buildDialog gave them.
  if (!AData) return;
  std::int32_t value = 0;
  // Copied byte by byte because the caller's pointer need not be aligned for an integer.
  std::memcpy(&value, AData, sizeof(value));
  // Kept bytes may say anything: the pages stay usable and leave the edited
  // layout room.
  const int most = std::max(kLayoutFormMinTreesWidth, ClientWidth() - kLayoutFormMinLayoutWidth);
  // With a client width of 747 the upper limit is 587, so a kept 900 becomes 587 and a kept 50
  // becomes 120. With a client width of 200 the subtraction gives 40, and the max above lifts the
  // limit to 120; std::clamp requires that the upper limit is not below the lower one.
  FInfoData = std::clamp<std::int32_t>(value, kLayoutFormMinTreesWidth, most);
  lcMainGroup1()->SetWidth(FInfoData);
  if (lcMain()->HandleAllocated()) lcMain()->Container()->LayoutChanged();
}

void TcxGridViewLayoutCustomizationForm::dialogKeyDown(rtl::TObject* Sender, rtl::Word& AKey, ui::TShiftState AShift) {
  // The customize form's own key handling goes first and may change AKey; the test below then sees
  // what is left of it.
  formKeyDown(Sender, AKey, AShift);
  if (AKey != win::VK_DELETE) return;
  // Delete in the edited layout deletes its selected items as the tree does.
  if (tvVisibleItems()->IsEditing() || tvAvailableItems()->IsEditing()) return;
  // Only when the embedded layout itself has the focus; Delete pressed elsewhere in the dialog is
  // not taken over here.
  if (!FLayoutControl || !FLayoutControl->Focused()) return;
  // Brings the actions' enabled states up to date with the selection before the delete action is
  // asked. Setting the key to 0 afterwards marks it as handled.
  RefreshEnableds();
  if (ui::TAction* action = FindAction(u"acTreeViewItemsDelete"); action && action->Enabled()) {
    action->Execute();
    AKey = 0;
  }
}

bool TcxGridViewLayoutCustomizationForm::CheckControlOKVisible() {
  grid::TcxCustomGridView* view = GridView();
  return view && static_cast<grid::IcxGridViewLayoutEditorSupport*>(view)->IsLayoutChangeable();
}

// Three cases. A changeable view shows OK as the default button; if it is being designed too,
// "Save layout" appears as well. Without a changeable view both are hidden and Cancel becomes the
// default "Close".
void TcxGridViewLayoutCustomizationForm::CheckControlVisible() {
  const bool okVisible = CheckControlOKVisible();
  FOkButton->SetVisible(okVisible);
  grid::TcxCustomGridView* view = GridView();
  FSaveLayout->SetVisible(view && view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) && okVisible);
  // The layout items are switched along with their controls, so that a hidden control does not
  // leave its place empty in the row.
  if (layout::TdxCustomLayoutItem* item = lcMain()->Container()->FindItem(u"liOk")) item->SetVisible(okVisible);
  if (layout::TdxCustomLayoutItem* item = lcMain()->Container()->FindItem(u"liSaveLayout"))
    item->SetVisible(FSaveLayout->Visible());
  if (okVisible) {
    FOkButton->SetDefault(true);
    FCancelButton->SetDefault(false);
  } else {
    FCancelButton->SetCaption(u"Close");
    FCancelButton->SetHint(u"Close");
    FCancelButton->SetDefault(true);
  }
  // The hints are the captions without accelerator marks. This comes last because the branch above
  // may just have renamed Cancel.
  FCancelButton->SetHint(core::RemoveAccelChars(FCancelButton->Caption(), false));
  FOkButton->SetHint(core::RemoveAccelChars(FOkButton->Caption(), false));
}

ui::TCustomButton* TcxGridViewLayoutCustomizationForm::DefaultButton() const {
  // Visible() is tested too because CheckControlVisible does not take the default mark off a
  // hidden OK button.
  if (FOkButton && FOkButton->Visible() && FOkButton->Default()) return FOkButton;
  if (FCancelButton && FCancelButton->Default()) return FCancelButton;
  return nullptr;
}

bool TcxGridViewLayoutCustomizationForm::IsLayoutChangeable() {
  grid::TcxCustomGridView* view = GridView();
  if (!view || !static_cast<grid::IcxGridViewLayoutEditorSupport*>(view)->IsLayoutChangeable()) return false;
  // At run time the view's answer alone counts. While the view is designed the box must be checked
  // as well, so a changeable view with the box cleared gives false.
  return !view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) || FSaveLayout->Checked();
}

void TcxGridViewLayoutCustomizationForm::ApplyChanges() {
  TcxGridViewLayoutCustomizationFormContainer* edited = EditedContainer();
  grid::TcxCustomGridView* view = GridView();
  // Nothing is written when the copy is unmodified or the view is gone; after ControllerDestroying
  // the view is null here.
  if (!edited || !edited->IsModified() || !view) return;
  view->BeginUpdate();
  // Closes the view's update on every way out, even if Save throws.
  struct Close {
    grid::TcxCustomGridView* view;
    ~Close() { view->EndUpdate(); }
  } close{view};
  // The flag and the undo list are cleared only after Save has returned, so a save that throws
  // leaves the copy marked as modified. The repaint request still falls inside the update.
  Save();
  edited->UndoRedoManager()->Clear();
  edited->SetModified(false);
  RepaintGridView();
}

void TcxGridViewLayoutCustomizationForm::RefreshLayoutLookAndFeel() {
  grid::TcxCustomGridView* view = GridView();
  if (!view || !FLayoutControl) return;
  // Made once and kept; later calls copy the view's look into the same object. The control is
  // given it last, when it is complete.
  if (!FLayoutLookAndFeel) FLayoutLookAndFeel.reset(CreateLayoutLookAndFeel());
  if (layout::TdxCustomLayoutLookAndFeel* source = GetGridViewLayoutLookAndFeel()) FLayoutLookAndFeel->Assign(source);
  if (lookandfeel::TcxLookAndFeel* viewLookAndFeel = view->LookAndFeel()) {
    FLayoutLookAndFeel->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
    FOkButton->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
    FCancelButton->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
  }
  FLayoutControl->SetLayoutLookAndFeel(FLayoutLookAndFeel.get());
}

void TcxGridViewLayoutCustomizationForm::RepaintGridView() {
  if (grid::TcxCustomGridView* view = GridView()) view->LayoutChanged();
}

void TcxGridViewLayoutCustomizationForm::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  if (ModalResult() != ui::mrCancel) return;
  TcxGridViewLayoutCustomizationFormContainer* edited = EditedContainer();
  // Asks by undo steps, not by the modified flag: when the person has undone every edit, Cancel
  // closes without a question.
  if (!edited || !edited->UndoRedoManager()->CanUndo()) return;
  const String text = layoutFormText(grid::scxGridLayoutViewCustomizeWarningDialogMessage);
  const String caption = layoutFormText(grid::scxGridLayoutViewCustomizeWarningDialogCaption);
  switch (win::MessageBoxW(Handle(), text.c_str(), caption.c_str(),
                           win::MB_YESNOCANCEL | win::MB_ICONWARNING)) {
    case win::IDYES:
      // Yes turns the cancel into an OK, so the helper goes on to ApplyChanges. No leaves mrCancel
      // and the edits are dropped.
      SetModalResult(ui::mrOk);
      break;
    case win::IDNO:
      break;
    default:
      // Cancel in the message box, or any other answer, keeps the dialog open. The modal result
      // must be reset as well, because a result other than none is what ends a modal form.
      CanClose = false;
      SetModalResult(ui::mrNone);
      break;
  }
}

void TcxGridViewLayoutCustomizationForm::PlaceLayoutArea() { FliGridViewContainer->SetControl(FLayoutControl); }

TcxGridViewLayoutCustomizationFormLayoutControl* TcxGridViewLayoutCustomizationForm::CreateGridViewLayoutControl() {
  return rtl::Create<TcxGridViewLayoutCustomizationFormLayoutControl>(this);
}

TcxGridCustomLayoutLookAndFeel* TcxGridViewLayoutCustomizationForm::CreateLayoutLookAndFeel() {
  // RefreshLayoutLookAndFeel calls this after testing the view, so the owner passed there is not
  // null.
  return rtl::Create<TcxGridViewLayoutCustomizationFormLayoutLookAndFeel>(GridView());
}

// ---- helper --------------------------------------------------------------------------------------

TcxGridLayoutCustomizationFormHelper::TcxGridLayoutCustomizationFormHelper(grid::TcxCustomGridController* AController,
                                                                           TDialogFactory AFactory)
    : FController(AController), FFactory(AFactory) {}

TcxGridLayoutCustomizationFormHelper::~TcxGridLayoutCustomizationFormHelper() {
  *FAlive = false;
  // The controller goes with its view while the dialog is shown: the dialog
  // closes without applying anything.
  if (FForm) {
    // FForm is set only while CustomizationChanged is running, and that call owns the form, so it
    // is not freed here. With its controller cleared the form has no view and could not save even
    // if asked to.
    FForm->ControllerDestroying();
    FForm->SetModalResult(ui::mrCancel);
  }
}

void TcxGridLayoutCustomizationFormHelper::CheckCustomizationFormBounds(TRect& ABounds) {
  const TRect area = core::GetMonitorWorkArea(nullptr);
  const int width = ABounds.right - ABounds.left;
  const int height = ABounds.bottom - ABounds.top;
  // In a work area of 1920 by 1040 at the origin, an 800 by 600 dialog goes to 560, 220. One 1200
  // high would get a top of -80, and the max lifts it to 0. The size itself is not changed.
  const int left = std::max(area.left, area.left + (area.right - area.left - width) / 2);
  const int top = std::max(area.top, area.top + (area.bottom - area.top - height) / 2);
  ABounds = TRect{left, top, left + width, top + height};
}

TRect TcxGridLayoutCustomizationFormHelper::GetCustomizationFormBounds() {
  // The bounds from this helper's previous run are used as they were, without centring. They start
  // as an empty rectangle, so the first run falls through to the default size.
  if (FLastBounds.right > FLastBounds.left && FLastBounds.bottom > FLastBounds.top) return FLastBounds;
  TRect r{0, 0, FController->GetCustomizationFormDefaultWidth(), FController->GetCustomizationFormDefaultHeight()};
  CheckCustomizationFormBounds(r);
  return r;
}

void TcxGridLayoutCustomizationFormHelper::CustomizationChanged() {
  if (!FController->Customization()) {
    FController->GridView()->DoCustomization();
    return;
  }
  std::unique_ptr<TcxGridViewLayoutCustomizationForm> form(FFactory ? FFactory() : nullptr);
  if (!form) {
    // No dialog could be made, so customization is turned off again rather than left on with
    // nothing to show.
    FController->SetCustomization(false);
    return;
  }
  FForm = form.get();
  // A copy of its own, because the helper and its FAlive may be destroyed while ShowModal is
  // running.
  const std::shared_ptr<bool> alive = FAlive;
  // Declared after the form and the flag, so it is destroyed before them: FForm is cleared while
  // the form still exists. It does nothing once the helper is gone, since self would then dangle.
  struct Close {
    TcxGridLayoutCustomizationFormHelper* self;
    const std::shared_ptr<bool>& alive;
    ~Close() {
      if (!*alive) return;
      self->FForm = nullptr;
      self->FController->SetCustomization(false);
    }
  } close{this, alive};
  form->Initialize(FController);
  const TRect bounds = GetCustomizationFormBounds();
  form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // The view is told before ShowModal, which does not return until the dialog closes.
  FController->GridView()->DoCustomization();
  const auto result = form->ShowModal();
  // Reads the local copy: if the helper has gone, no member may be touched from here on. The form
  // itself is still freed by its local owner.
  if (!*alive) return;
  if (result == ui::mrOk)
    form->ApplyChanges();
  else
    form->CancelChanges();
  // The bounds are remembered after OK and Cancel alike, here for the next opening and in the
  // controller.
  FLastBounds = form->BoundsRect();
  FController->SetCustomizationFormBounds(FLastBounds);
}

}  // namespace gridviews
