// The tab strip's settings, custom buttons and slant settings.
#include "lib/core/dxCore.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCConsts.h"
#include "platform/ui/graphics.h"

namespace lists {

using Kind = TcxCustomTabControlPropertiesChangedType;

// ---------------------------------------------------------------------------
// TcxPCButton
// ---------------------------------------------------------------------------

TcxPCButton::TcxPCButton(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

// Copies the fields directly instead of through the setters, so one notification at the end covers
// all of them, however many differ. The two event handlers are copied along with the data. A
// source of another class goes to the base class, which decides what to do with it.
void TcxPCButton::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxPCButton*>(Source)) {
    FEnabled = source->FEnabled;
    FHeaderImageIndex = source->FHeaderImageIndex;
    FHint = source->FHint;
    FPosition = source->FPosition;
    FTabImageIndex = source->FTabImageIndex;
    FVisible = source->FVisible;
    FOnCanShow = source->FOnCanShow;
    FOnClick = source->FOnClick;
    Changed(true);
  } else {
    rtl::TCollectionItem::Assign(Source);
  }
}

// Like the hint, the enabled state is reported with false, whereas images, position and visibility
// are reported with true. Each setter first compares, so storing the same value again triggers no
// notification.
void TcxPCButton::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  Changed(false);
}

void TcxPCButton::SetHeaderImageIndex(int AValue) {
  if (FHeaderImageIndex == AValue) return;
  FHeaderImageIndex = AValue;
  Changed(true);
}

void TcxPCButton::SetHint(const String& AValue) {
  if (FHint == AValue) return;
  FHint = AValue;
  Changed(false);
}

void TcxPCButton::SetPosition(TcxPCButtonPosition AValue) {
  if (FPosition == AValue) return;
  FPosition = AValue;
  Changed(true);
}

void TcxPCButton::SetTabImageIndex(int AValue) {
  if (FTabImageIndex == AValue) return;
  FTabImageIndex = AValue;
  Changed(true);
}

void TcxPCButton::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(true);
}

// The answer starts as true and the handler may change it through the last argument, so a button
// without a handler can be shown on every tab.
bool TcxPCButton::DoCanShow(int ATabIndex) {
  bool canShow = true;
  if (FOnCanShow) FOnCanShow(this, this, ATabIndex, canShow);
  return canShow;
}

void TcxPCButton::DoClick() {
  if (FOnClick) FOnClick(this);
}

// ---------------------------------------------------------------------------
// TcxPCButtons, TcxPCCustomButtons
// ---------------------------------------------------------------------------

TcxPCButtons::TcxPCButtons(TcxPCCustomButtons* AOwner)
    : rtl::TOwnedCollection(AOwner, TcxPCButton::classInfo()), FCustomButtons(AOwner) {}

// Item is ignored: whichever button changed, the settings receive the same pctHard change through
// TcxPCCustomButtons::Changed.
void TcxPCButtons::Update(rtl::TCollectionItem* Item) { FCustomButtons->Changed(); }

// The update bracket must close on the failing path too, hence the release and rethrow in the
// catch block. The cast at the end relies on the constructor, which registers TcxPCButton as the
// item class of this collection.
TcxPCButton* TcxPCButtons::Add() {
  BeginUpdate();
  rtl::TCollectionItem* item;
  try {
    item = rtl::TCollection::Add();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return static_cast<TcxPCButton*>(item);
}

// Both image lists report to ImageListChange of the settings, not to this object, so a changed
// image leads to a pctHard change without passing through Changed below. The button collection
// does not exist yet at this point; AfterConstruction makes it.
TcxPCCustomButtons::TcxPCCustomButtons(TcxCustomTabControlProperties* AOwner)
    : core::TcxOwnedPersistent(AOwner), FProperties(AOwner) {
  FHeaderImages = std::make_unique<TcxPCImageList>(AOwner);
  FTabImages = std::make_unique<TcxPCImageList>(AOwner);
  auto imagesChanged = rtl::TNotifyEvent::bind<&TcxCustomTabControlProperties::ImageListChange>(AOwner);
  FHeaderImages->SetOnChange(imagesChanged);
  FTabImages->SetOnChange(imagesChanged);
}

TcxPCCustomButtons::~TcxPCCustomButtons() = default;

// FButtons stays null until this has run. Creating the collection here rather than in the
// constructor means that a CreateButtons replaced in a derived class would be reached, which a
// virtual call from a constructor cannot do.
void TcxPCCustomButtons::AfterConstruction() {
  core::TcxOwnedPersistent::AfterConstruction();
  FButtons = CreateButtons();
}

std::unique_ptr<TcxPCButtons> TcxPCCustomButtons::CreateButtons() {
  return std::unique_ptr<TcxPCButtons>(rtl::Create<TcxPCButtons>(this));
}

// Holds the settings' update lock while copying, so the changes reported by the buttons and image
// lists are swallowed and the outermost EndUpdate sends one pctHard change instead. That is also
// why FMode can be written directly, without SetMode.
void TcxPCCustomButtons::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxPCCustomButtons*>(Source)) {
    FProperties->BeginUpdate();
    try {
      FButtons->Assign(source->FButtons.get());
      FMode = source->FMode;
      // The four image list objects' wrappers made in the constructor stay in place with their
      // change handlers; just the base lists are taken from the source.
      FHeaderImages->SetBaseImages(source->FHeaderImages->BaseImages());
      FHeaderImages->SetBaseHotImages(source->FHeaderImages->BaseHotImages());
      FTabImages->SetBaseImages(source->FTabImages->BaseImages());
      FTabImages->SetBaseHotImages(source->FTabImages->BaseHotImages());
    } catch (...) {
      // Without this release the lock count would stay raised and every later Changed call on the
      // settings would be dropped.
      FProperties->EndUpdate();
      throw;
    }
    FProperties->EndUpdate();
  } else {
    core::TcxOwnedPersistent::Assign(Source);
  }
}

void TcxPCCustomButtons::SetMode(TcxPCButtonMode AValue) {
  if (FMode == AValue) return;
  FMode = AValue;
  Changed();
}

void TcxPCCustomButtons::Changed() { FProperties->Changed(Kind::pctHard); }

// ---------------------------------------------------------------------------
// TcxTabSlants
// ---------------------------------------------------------------------------

void TcxTabSlants::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxTabSlants*>(Source)) {
    // The comparison has to come before the copy, since afterwards both sides are equal. Writing
    // the fields directly gives one notification when kind and positions both differ, where the
    // two setters would give two.
    const bool changed = FKind != source->FKind || !(FPositions == source->FPositions);
    FKind = source->FKind;
    FPositions = source->FPositions;
    if (changed) Changed();
  } else {
    rtl::TPersistent::Assign(Source);
  }
}

void TcxTabSlants::SetKind(TcxTabSlantKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  Changed();
}

void TcxTabSlants::SetPositions(TcxTabSlantPositions AValue) {
  if (FPositions == AValue) return;
  FPositions = AValue;
  Changed();
}

// Slants know nothing of the settings that own them. The link is FOnChange, which the settings
// bind to TabSlantsChange in their AfterConstruction.
void TcxTabSlants::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TcxCustomTabControlProperties
// ---------------------------------------------------------------------------

TcxCustomTabControlProperties::TcxCustomTabControlProperties(rtl::TPersistent* AOwner)
    : core::TcxOwnedPersistent(AOwner) {}

// Releases the parts in the reverse of the order in which AfterConstruction made them, whatever
// the order of the member declarations. The tabs go last, so they still exist while the buttons,
// slants and images are being torn down.
TcxCustomTabControlProperties::~TcxCustomTabControlProperties() {
  FCustomButtons.reset();
  FDragImage.reset();
  FTabSlants.reset();
  FImages.reset();
  FTabs.reset();
}

// The parts are null until this has run, and methods such as SetTabIndex, NewButtonMode and Images
// use them without a check, so they must not be called earlier. The tabs come first and the custom
// buttons, which take this object as owner, come last.
void TcxCustomTabControlProperties::AfterConstruction() {
  core::TcxOwnedPersistent::AfterConstruction();
  FTabs.reset(rtl::Create<TcxTabs>(this));
  FImages = std::make_unique<TcxPCImageList>(this);
  FImages->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomTabControlProperties::ImageListChange>(this));
  FTabSlants = std::make_unique<TcxTabSlants>(this);
  FTabSlants->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomTabControlProperties::TabSlantsChange>(this));
  FDragImage = std::make_unique<ui::TBitmap>();
  FCustomButtons = CreateCustomButtons();
}

std::unique_ptr<TcxPCCustomButtons> TcxCustomTabControlProperties::CreateCustomButtons() {
  return std::unique_ptr<TcxPCCustomButtons>(rtl::Create<TcxPCCustomButtons>(this));
}

// The lock turns the many changes that copying can cause into one pctHard change, sent by
// EndUpdate once the outermost lock is gone. It is sent even if no value differed.
void TcxCustomTabControlProperties::Assign(rtl::TPersistent* Source) {
  BeginUpdate();
  try {
    core::TcxOwnedPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Copies through the setters, so clamping, narrowing and the style fallback apply to copied values
// as well. A source of another class is skipped without an error. Changed, OnChanging and OnChange
// are held back by the lock taken in Assign, but OnStyleChanged is not.
void TcxCustomTabControlProperties::DoAssign(core::TcxOwnedPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTabControlProperties*>(Source);
  if (!source) return;
  SetActivateFocusedTab(source->ActivateFocusedTab());
  SetAllowDisabledTabAccess(source->AllowDisabledTabAccess());
  SetAllowTabDragDrop(source->AllowTabDragDrop());
  SetCloseButtonMode(source->CloseButtonMode());
  SetCloseTabWithMiddleClick(source->CloseTabWithMiddleClick());
  SetCustomButtons(source->CustomButtons());
  SetHideTabs(source->HideTabs());
  SetHotTrack(source->HotTrack());
  SetImageBorder(source->ImageBorder());
  SetIsTabsContainer(source->IsTabsContainer());
  SetMultiLine(source->MultiLine());
  SetNavigatorPosition(source->NavigatorPosition());
  SetNewButtonMode(source->NewButtonMode());
  SetOptions(source->Options());
  SetOwnerDraw(source->OwnerDraw());
  SetRaggedRight(source->RaggedRight());
  SetRotate(source->Rotate());
  SetRotatedTabsMaxWidth(source->RotatedTabsMaxWidth());
  SetScrollOpposite(source->ScrollOpposite());
  SetShowFrame(source->ShowFrame());
  SetStyle(source->Style());
  SetTabCaptionAlignment(source->TabCaptionAlignment());
  SetTabHeight(source->TabHeight());
  // The index is checked against this object's own tabs, which are not copied here. With three
  // tabs of its own, a source index of 4 leaves the selection as it was, unless the owner is
  // loading.
  SetTabIndex(source->TabIndex());
  SetTabPosition(source->TabPosition());
  SetTabSlants(source->TabSlants());
  SetTabsScroll(source->TabsScroll());
  SetTabWidth(source->TabWidth());
}

// Common body of the boolean setters whose value affects the layout. AField is a reference to the
// member itself, so the assignment writes the setting, and an unchanged value causes no relayout.
void TcxCustomTabControlProperties::SetLayoutChange(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Changed(Kind::pctHard);
}

// Switching this on reports a change; switching it off just stores the value.
void TcxCustomTabControlProperties::SetActivateFocusedTab(bool AValue) {
  if (FActivateFocusedTab == AValue) return;
  FActivateFocusedTab = AValue;
  if (AValue) Changed(Kind::pctHard);
}

void TcxCustomTabControlProperties::SetAllowDisabledTabAccess(bool AValue) {
  SetLayoutChange(FAllowDisabledTabAccess, AValue);
}

void TcxCustomTabControlProperties::SetCloseButtonMode(TcxPCButtonMode AValue) {
  if (FCloseButtonMode == AValue) return;
  FCloseButtonMode = AValue;
  Changed(Kind::pctHard);
}

// Copies into the bitmap owned here and reports no change, because DoPaintDragImage reads the
// picture afresh each time it is asked for one.
void TcxCustomTabControlProperties::SetDragImage(ui::TBitmap* AValue) { FDragImage->Assign(AValue); }

void TcxCustomTabControlProperties::SetHideTabs(bool AValue) { SetLayoutChange(FHideTabs, AValue); }

ui::TCustomImageList* TcxCustomTabControlProperties::HotImages() const { return FImages->BaseHotImages(); }

void TcxCustomTabControlProperties::SetHotImages(ui::TCustomImageList* AValue) { FImages->SetBaseHotImages(AValue); }

void TcxCustomTabControlProperties::SetHotTrack(bool AValue) { SetLayoutChange(FHotTrack, AValue); }

// A negative border is refused and the old one kept: with a border of 3, passing -1 leaves 3.
// SetRotatedTabsMaxWidth treats negative input differently and turns it into 0.
void TcxCustomTabControlProperties::SetImageBorder(int AValue) {
  if (AValue < 0 || FImageBorder == AValue) return;
  FImageBorder = AValue;
  Changed(Kind::pctHard);
}

ui::TCustomImageList* TcxCustomTabControlProperties::Images() const { return FImages->BaseImages(); }

void TcxCustomTabControlProperties::SetImages(ui::TCustomImageList* AValue) { FImages->SetBaseImages(AValue); }

void TcxCustomTabControlProperties::SetIsTabsContainer(bool AValue) { SetLayoutChange(FIsTabsContainer, AValue); }

void TcxCustomTabControlProperties::SetMultiLine(bool AValue) { SetLayoutChange(FMultiLine, AValue); }

void TcxCustomTabControlProperties::SetNavigatorPosition(TcxPCNavigatorPosition AValue) {
  if (FNavigatorPosition == AValue) return;
  FNavigatorPosition = AValue;
  Changed(Kind::pctHard);
}

// This setting has no field. It is read from and written to the visibility of the new button held
// by FTabs, so the two cannot disagree, and both accessors need FTabs to exist.
TcxPCNewButtonMode TcxCustomTabControlProperties::NewButtonMode() const {
  return FTabs->NewButton()->Visible() ? TcxPCNewButtonMode::nbmTab : TcxPCNewButtonMode::nbmNone;
}

void TcxCustomTabControlProperties::SetNewButtonMode(TcxPCNewButtonMode AValue) {
  FTabs->NewButton()->SetVisible(AValue == TcxPCNewButtonMode::nbmTab);
}

void TcxCustomTabControlProperties::SetOptions(TcxPCOptions AValue) {
  if (FOptions == AValue) return;
  // Exclusive or leaves the bits of the options that were added or removed. Going from 0110 to
  // 0011 gives 0101, so the option present in both sets plays no part. It must be computed before
  // FOptions is overwritten. Changed options that are in neither mask are stored without a
  // notification.
  const std::uint64_t changedBits = FOptions.Bits() ^ AValue.Bits();
  FOptions = AValue;
  // The layout mask is tested first: an option in both masks relayouts.
  if (changedBits & cxPCLayoutOptionsMask)
    Changed(Kind::pctHard);
  else if (changedBits & cxPCGraphicOptionsMask)
    Changed(Kind::pctLight);
}

// Owner drawing is reported as pctLight, the same level as a purely graphic option, so it does not
// ask for the pctHard treatment.
void TcxCustomTabControlProperties::SetOwnerDraw(bool AValue) {
  if (FOwnerDraw == AValue) return;
  FOwnerDraw = AValue;
  Changed(Kind::pctLight);
}

// The value matters for multi-line tabs, so with a single line it is stored silently. Nothing is
// lost by that, as switching MultiLine on later raises its own pctHard change.
void TcxCustomTabControlProperties::SetRaggedRight(bool AValue) {
  if (FRaggedRight == AValue) return;
  FRaggedRight = AValue;
  if (FMultiLine) Changed(Kind::pctHard);
}

void TcxCustomTabControlProperties::SetRotate(bool AValue) { SetLayoutChange(FRotate, AValue); }

void TcxCustomTabControlProperties::SetRotatedTabsMaxWidth(int AValue) {
  // Clamping comes before the comparison, so passing -5 while the value is already 0 counts as no
  // change. This is the one setter here that reports pctMedium.
  if (AValue < 0) AValue = 0;
  if (FRotatedTabsMaxWidth == AValue) return;
  FRotatedTabsMaxWidth = AValue;
  Changed(Kind::pctMedium);
}

void TcxCustomTabControlProperties::SetScrollOpposite(bool AValue) { SetLayoutChange(FScrollOpposite, AValue); }

void TcxCustomTabControlProperties::SetShowFrame(bool AValue) { SetLayoutChange(FShowFrame, AValue); }

void TcxCustomTabControlProperties::SetStyle(int AValue) {
  if (FStyle == AValue) return;
  const TcxPCPaintersFactory* factory = PaintersFactory();
  // The condition covers both the factory and the painter lookup, so a missing factory or a style
  // without a painter ends up as 0. OnStyleChanged then fires directly, past the update lock, and
  // Changed is not called here.
  FStyle = factory && factory->GetPainterClass(AValue) ? AValue : 0;
  if (OnStyleChanged) OnStyleChanged(this);
}

void TcxCustomTabControlProperties::SetTabCaptionAlignment(ui::TAlignment AValue) {
  if (FTabCaptionAlignment == AValue) return;
  FTabCaptionAlignment = AValue;
  Changed(Kind::pctHard);
}

void TcxCustomTabControlProperties::SetTabHeight(int AValue) {
  // Keeps the low 16 bits as a signed value, so 70000 becomes 4464 (70000 - 65536). Narrowing
  // before the comparison matters: otherwise an oversized input would differ from the stored value
  // each time and report a change again.
  AValue = static_cast<std::int16_t>(AValue);
  if (FTabHeight == AValue) return;
  FTabHeight = AValue;
  Changed(Kind::pctHard);
}

void TcxCustomTabControlProperties::SetTabPosition(TcxTabPosition AValue) {
  if (FTabPosition == AValue) return;
  FTabPosition = AValue;
  Changed(Kind::pctHard);
}

void TcxCustomTabControlProperties::SetTabsScroll(bool AValue) { SetLayoutChange(FTabsScroll, AValue); }

void TcxCustomTabControlProperties::SetTabWidth(int AValue) {
  // Same 16-bit narrowing as for the height: 65536 becomes 0.
  AValue = static_cast<std::int16_t>(AValue);
  if (FTabWidth == AValue) return;
  FTabWidth = AValue;
  Changed(Kind::pctHard);
}

// Must be paired with BeginUpdate. Inner calls of a nested pair stay silent because Changed still
// sees the lock. The outermost one reports pctHard, since it is not recorded which changes, if
// any, were held back.
void TcxCustomTabControlProperties::EndUpdate() {
  --FUpdateLockCount;
  Changed(Kind::pctHard);
}

// Changes made under the lock are dropped here, not queued; the pctHard change from the outermost
// EndUpdate stands in for them.
void TcxCustomTabControlProperties::Changed(TcxCustomTabControlPropertiesChangedType AType) {
  if (!IsUpdateLocked()) DoChanged(AType);
}

void TcxCustomTabControlProperties::DoChanged(TcxCustomTabControlPropertiesChangedType AType) {
  if (OnChanged) OnChanged(this, AType);
}

const lookandfeel::IcxControlComponentState* TcxCustomTabControlProperties::ComponentState() const {
  // A host's own state first: a control that is a host carries the
  // interface twice, once through the host interface.
  if (IcxTabControl* control = GetTabControl()) return control;
  // A dynamic_cast to a base that the object contains twice is ambiguous and yields null, so this
  // cast alone would miss such a host. It serves owners that are no tab control; for an owner
  // without the interface the result is null.
  return dynamic_cast<lookandfeel::IcxControlComponentState*>(Owner());
}

// The owner is asked on each call and nothing is cached. The result is null when there is no owner
// or it is not a tab control, and the callers here check for that.
IcxTabControl* TcxCustomTabControlProperties::GetTabControl() const {
  return dynamic_cast<IcxTabControl*>(Owner());
}

TcxCustomTabControlViewInfo* TcxCustomTabControlProperties::GetViewInfo() const {
  IcxTabControl* control = GetTabControl();
  return control ? control->GetViewInfo() : nullptr;
}

// This and the next two queries answer false when the owner offers no component state, so settings
// without a host behave as live and fully loaded ones.
bool TcxCustomTabControlProperties::IsDesigning() const {
  const lookandfeel::IcxControlComponentState* state = ComponentState();
  return state && state->IsDesigning();
}

bool TcxCustomTabControlProperties::IsDestroying() const {
  const lookandfeel::IcxControlComponentState* state = ComponentState();
  return state && state->IsDestroying();
}

bool TcxCustomTabControlProperties::IsLoading() const {
  const lookandfeel::IcxControlComponentState* state = ComponentState();
  return state && state->IsLoading();
}

void TcxCustomTabControlProperties::SetModified() {
  if (IcxTabControl* control = GetTabControl()) control->SetModified();
}

// ---- tab index

void TcxCustomTabControlProperties::SetTabIndex(int AValue) {
  // While the owner is loading, the tabs may not have been read yet, so the index is stored
  // without a range check, without events and without a change report.
  if (IsLoading()) {
    DoSetTabIndex(AValue);
    return;
  }
  // Valid values run from -1, meaning no selection, to Count - 1; with three tabs that is -1 to 2.
  // Anything else is ignored and not clamped.
  if (AValue < -1 || AValue >= FTabs->Count()) return;
  // Where the selected tab has to be visible, choosing a hidden one clears the selection. This
  // precedes the comparison with the current index, so with nothing selected it ends there.
  if (AValue != -1 && TabIndexTabMustBeVisible() && !FTabs->Tabs(AValue)->Visible()) AValue = -1;
  if (AValue == GetTabIndex()) return;
  // Once the change is allowed, the tabs' selection flags are cleared and the new index is stored
  // before OnChange runs, so its handler already sees the new state. The layout report comes last
  // and thus includes whatever the handler altered.
  if (CanChange(AValue)) {
    for (int i = 0; i < FTabs->Count(); ++i) FTabs->Tabs(i)->FSelected = false;
    DoSetTabIndex(AValue);
    SetModified();
    DoChange();
    Changed(Kind::pctHard);
  } else if (GetTabIndex() > FTabs->Count() - 1) {
    DoSetTabIndex(FTabs->Count() - 1);
  }
}

// FTabChanging guards against re-entry: if an OnChanging handler sets the tab index itself, that
// inner change is refused. The flag is cleared on an exception too, or all later changes would be
// refused.
bool TcxCustomTabControlProperties::CanChange(int ANewTabIndex) {
  if (FTabChanging) return false;
  FTabChanging = true;
  bool result;
  try {
    result = DoCanChange(ANewTabIndex);
  } catch (...) {
    FTabChanging = false;
    throw;
  }
  FTabChanging = false;
  return result;
}

// OnChanging is asked only if neither the changing-event lock nor the update lock is held.
// Otherwise the change counts as allowed.
bool TcxCustomTabControlProperties::DoCanChange(int ANewTabIndex) {
  bool allowChange = true;
  if (FChangingEventLockCount == 0 && !IsUpdateLocked() && OnChanging) OnChanging(this, allowChange);
  return allowChange;
}

// An OnChange skipped because of the update lock is not made up for later; EndUpdate raises
// OnChanged, which is a different event.
void TcxCustomTabControlProperties::DoChange() {
  if (!IsUpdateLocked() && OnChange) OnChange(this);
}

// ---- queries

TcxPCNavigatorButtons TcxCustomTabControlProperties::GetNavigatorButtons(bool AAllTabsFit) const {
  TcxPCNavigatorButtons result;
  // Multi-line tabs get no navigator at all, not even the close button when pcoCloseButton is set.
  if (FMultiLine) return result;
  if (FOptions.contains(TcxPCOption::pcoCloseButton)) result += TcxPCNavigatorButton::nbClose;
  if (!AAllTabsFit && !FOptions.contains(TcxPCOption::pcoNoArrows)) {
    result += TcxPCNavigatorButton::nbTopLeft;
    result += TcxPCNavigatorButton::nbBottomRight;
  }
  // With pcoCloseButton and pcoGoDialog set and all tabs fitting, the result is just the close
  // button. When they do not fit, the dialog button joins it, as do both arrows unless pcoNoArrows
  // is set.
  if (FOptions.contains(TcxPCOption::pcoGoDialog) &&
      (!AAllTabsFit || FOptions.contains(TcxPCOption::pcoAlwaysShowGoDialogButton)))
    result += TcxPCNavigatorButton::nbGoDialog;
  return result;
}

int TcxCustomTabControlProperties::GetImageIndex(TcxTab* ATab) {
  int result = ATab->ImageIndex();
  if (OnGetImageIndex) OnGetImageIndex(this, ATab->GetIndex(), result);
  // The lambda copies result, so it has to be created after the handler had its chance to replace
  // the index. Being valid in either list is enough: with 4 normal and 6 hot images, 5 is accepted
  // and 6 becomes -1.
  auto validIn = [result](ui::TCustomImageList* AList) { return AList && result >= 0 && result < AList->Count(); };
  if (validIn(Images()) || validIn(HotImages())) return result;
  return -1;
}

// The handler is called even when canShow is already false, so it can force a hint for a tab whose
// caption fits, or suppress one. The new button has a fixed text and starts with canShow true.
String TcxCustomTabControlProperties::GetTabHint(TcxTab* ATab) {
  if (!FShowTabHints) return String();
  bool canShow = true;
  String hint =
      ATab->IsNewButton() ? core::cxGetResourceString(&scxPCDefaultHintNewButton) : InternalGetTabHint(ATab, canShow);
  if (OnGetTabHint) OnGetTabHint(this, ATab->GetIndex(), hint, canShow);
  return canShow ? hint : String();
}

// The caption serves as a hint when it is cut off on screen. It is returned even if ACanShow is
// false, which gives the OnGetTabHint handler a text to start from. A tab without view info counts
// as not needing a hint.
String TcxCustomTabControlProperties::InternalGetTabHint(TcxTab* ATab, bool& ACanShow) {
  TcxTabViewInfo* viewInfo = ATab->GetViewInfo();
  ACanShow = viewInfo && viewInfo->IsTextTooLong();
  return ATab->Caption();
}

String TcxCustomTabControlProperties::GetButtonHint(TcxPCCustomButtonViewInfo* AButton) {
  if (!FShowButtonHints || !AButton) return String();
  if (dynamic_cast<TcxPCTabCloseButtonViewInfo*>(AButton))
    return core::cxGetResourceString(&scxPCDefaultHintTabCloseButton);
  if (auto* tabButton = dynamic_cast<TcxPCTabButtonViewInfo*>(AButton)) return tabButton->Button()->Hint();
  if (auto* headerButton = dynamic_cast<TcxPCHeaderButtonViewInfo*>(AButton)) return headerButton->Button()->Hint();
  // Navigator texts come from resources by button type, while custom buttons carry their own hint.
  // A button of no known class leaves this chain and gets an empty hint.
  if (auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(AButton)) {
    switch (navigator->ButtonType()) {
      case TcxPCNavigatorButton::nbTopLeft: return core::cxGetResourceString(&scxPCDefaultHintTopLeftButton);
      case TcxPCNavigatorButton::nbBottomRight: return core::cxGetResourceString(&scxPCDefaultHintBottomRightButton);
      case TcxPCNavigatorButton::nbGoDialog: return core::cxGetResourceString(&scxPCDefaultHintGoDialogButton);
      case TcxPCNavigatorButton::nbClose: return core::cxGetResourceString(&scxPCDefaultHintCloseButton);
    }
  }
  return String();
}

bool TcxCustomTabControlProperties::CanCloseButtonShow(TcxTab* ATab) const { return ATab->AllowCloseButton(); }

// The result is the opposite of the handler's flag: true means the handler drew the tab and the
// standard drawing must be left out. Without owner drawing or without a handler it is false.
bool TcxCustomTabControlProperties::DoCustomDraw(int ATabVisibleIndex) {
  if (!FOwnerDraw || !OnDrawTab) return false;
  bool defaultDraw = true;
  OnDrawTab(this, FTabs->GetVisibleTab(ATabVisibleIndex), defaultDraw);
  return !defaultDraw;
}

// Turns the position among the visible tabs into a tab before calling the handler; the overload
// below takes the tab itself. Unlike DoCustomDraw, neither depends on FOwnerDraw.
void TcxCustomTabControlProperties::DoDrawTabEx(int ATabVisibleIndex, ui::TFont* AFont) {
  if (OnDrawTabEx) OnDrawTabEx(this, FTabs->GetVisibleTab(ATabVisibleIndex), AFont);
}

void TcxCustomTabControlProperties::DoDrawTabEx(TcxTab* ATab, ui::TFont* AFont) {
  if (OnDrawTabEx) OnDrawTabEx(this, ATab, AFont);
}

void TcxCustomTabControlProperties::DoPrepareTabCanvasFont(TcxTab* ATab, TcxCanvas* ACanvas) {
  if (OnPrepareTabCanvasFont) OnPrepareTabCanvasFont(this, ATab, ACanvas);
}

bool TcxCustomTabControlProperties::DoPaintDragImage(ui::TBitmap* ABitmap) {
  ui::TBitmap picture;
  bool done = false;
  if (OnPaintDragImage) OnPaintDragImage(this, &picture, done);
  // The stored drag image replaces the handler's picture unless the handler reported it as done.
  // If no image is stored, whatever the handler put into picture is still used. ABitmap is left
  // untouched when the result is false.
  if (!done && !FDragImage->Empty()) picture.Assign(FDragImage.get());
  if (picture.Empty()) return false;
  ABitmap->Assign(&picture);
  return true;
}

void TcxCustomTabControlProperties::DoTabClick(int ATabVisibleIndex, ui::TShiftState AShift) {
  if (OnTabClick) OnTabClick(this, ATabVisibleIndex, AShift);
}

// Receives changes from the settings' own images and from both image lists of the custom buttons.
void TcxCustomTabControlProperties::ImageListChange(TObject* Sender) { Changed(Kind::pctHard); }

// ---- closing and new tabs

void TcxCustomTabControlProperties::CloseTab(int AIndex) {
  if (!DoCanClose(AIndex)) return;
  // OnCanClose has already had its say, so OnChanging is muted during the removal; otherwise a
  // handler could refuse the index change that deleting a tab brings about.
  LockChangingEvent();
  try {
    DoCloseTab(AIndex);
  } catch (...) {
    UnlockChangingEvent();
    throw;
  }
  UnlockChangingEvent();
}

void TcxCustomTabControlProperties::CloseActiveTab() {
  if (GetTabIndex() >= 0) CloseTab(GetTabIndex());
}

void TcxCustomTabControlProperties::DoCloseButtonClick(int ATabIndex) { CloseTab(ATabIndex); }

bool TcxCustomTabControlProperties::DoCanClose(int AIndex) {
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, AIndex, canClose);
  return canClose;
}

void TcxCustomTabControlProperties::DoClose(int AIndex) {
  if (OnClose) OnClose(this, AIndex);
}

void TcxCustomTabControlProperties::DoCloseTab(int AIndex) {
  BeginUpdate();
  try {
    // When another tab than the active one is closed, the active tab is remembered by pointer,
    // because deletion shifts indexes. With tab 3 active, closing tab 1 makes the active index 2.
    TcxTab* remembered = AIndex != GetTabIndex() && GetTabIndex() >= 0 ? FTabs->Tabs(GetTabIndex()) : nullptr;
    FTabs->Delete(AIndex);
    if (remembered) DoSetTabIndex(FTabs->IndexOfTab(remembered));
    else if (GetTabIndex() >= FTabs->Count()) DoSetTabIndex(FTabs->Count() - 1);
    // OnClose receives the index the tab had before it was deleted, so that index may now belong
    // to another tab or to none. The update lock is still held while the handler runs.
    DoClose(AIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTabControlProperties::MoveTab(int ACurrentIndex, int ANewIndex) { FTabs->Move(ACurrentIndex, ANewIndex); }

int TcxCustomTabControlProperties::CreateNewTab() { return FTabs->Add(String()); }

bool TcxCustomTabControlProperties::DoNewTabButtonClick() {
  bool handled = false;
  if (OnNewTabButtonClick) OnNewTabButtonClick(this, handled);
  return handled;
}

void TcxCustomTabControlProperties::DoNewTabCreate(int AIndex) {
  if (OnNewTabCreate) OnNewTabCreate(this, AIndex);
}

// A handler that reports the click as handled prevents the new tab. Otherwise the tab is added
// with an empty caption and selected before OnNewTabCreate, which fires even if the selection was
// refused by OnChanging.
void TcxCustomTabControlProperties::NewButtonClick() {
  if (DoNewTabButtonClick()) return;
  const int index = CreateNewTab();
  SetTabIndex(index);
  DoNewTabCreate(index);
}

}  // namespace lists
