// The data navigator's model: buttons, the enabling rules, clicks, the info
// panel's text and the glyph strip. The picture is in cxNavigator_view.cpp.
#include "lib/data/cxNavigator.h"

#include "lib/core/cxImageList.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace data {

namespace {

String navigatorText(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }

// Indexed directly by the NBDI_ constants, so the order here must follow theirs: entry 8 is the
// hint of NBDI_DELETE. The array has a fixed size, so an entry left out would become a null
// pointer at the end, which GetButtonHint would then dereference.
constexpr const core::TcxResourceString* kButtonHints[NavigatorButtonCount] = {
    &cxNavigatorHint_First,  &cxNavigatorHint_PriorPage, &cxNavigatorHint_Prior,   &cxNavigatorHint_Next,
    &cxNavigatorHint_NextPage, &cxNavigatorHint_Last,    &cxNavigatorHint_Insert,  &cxNavigatorHint_Append,
    &cxNavigatorHint_Delete, &cxNavigatorHint_Edit,      &cxNavigatorHint_Post,    &cxNavigatorHint_Cancel,
    &cxNavigatorHint_Refresh, &cxNavigatorHint_SaveBookmark, &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter,
};

// The holder is built on the first call and may be empty afterwards: cxNavigatorUnitStop empties
// it and NavigatorImages fills it again on demand.
std::unique_ptr<core::TcxImageList>& navigatorImages() {
  static std::unique_ptr<core::TcxImageList> images;
  return images;
}

}  // namespace

// --- child components ------------------------------------------------------------------------
rtl::TPersistent* TcxNavigatorChildComponent::GetOwner() const {
  return FNavigator != nullptr ? FNavigator->GetNavigatorOwner() : nullptr;
}

void TcxNavigatorChildComponent::Changed(TcxNavigatorChangeType AChangeType, bool ANeedRefresh) {
  // Without a navigator the new value is simply kept, and nobody is told.
  if (FNavigator == nullptr) return;
  if (ANeedRefresh) FNavigator->RefreshNavigator();
  FNavigator->NavigatorChanged(AChangeType);
}

bool TcxNavigatorChildComponent::IsNavigatorEnabled() const {
  if (FNavigator == nullptr) return false;
  ui::TWinControl* control = FNavigator->GetNavigatorControl();
  // A host with no window control counts as enabled. Only a control that exists and is disabled
  // turns the navigator off.
  return control == nullptr || control->Enabled();
}

// --- a button ----------------------------------------------------------------------------------
TcxNavigatorButton::TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, bool ADefaultVisible)
    : FButtons(AButtons), FDefaultVisible(ADefaultVisible), FVisible(ADefaultVisible) {}

rtl::TPersistent* TcxNavigatorButton::GetOwner() const { return FButtons; }

void TcxNavigatorButton::Changed(TcxNavigatorChangeType AChangeType, bool ANeedRefresh) {
  // A button knows its navigator only through its set. The set is null for a custom button made
  // outside a TcxNavigatorCustomButtons collection; such a button still takes settings but reports
  // nothing.
  if (FButtons == nullptr || FButtons->Navigator() == nullptr) return;
  if (ANeedRefresh) FButtons->Navigator()->RefreshNavigator();
  FButtons->Navigator()->NavigatorChanged(AChangeType);
}

void TcxNavigatorButton::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxNavigatorButton*>(ASource);
  if (source == nullptr) {
    rtl::TPersistent::Assign(ASource);
    return;
  }
  // Each value goes through its setter, so each one that differs reports its own change. The
  // default index is not copied: it is this button's place in its own set, not a setting.
  SetEnabled(source->Enabled());
  SetHint(source->Hint());
  SetImageIndex(source->ImageIndex());
  SetVisible(source->Visible());
  // Must follow SetVisible, which marks the visibility as assigned even when the value is equal.
  // Copying the flag afterwards keeps a visibility the source never had assigned from counting as
  // stored here.
  FIsVisibleAssigned = source->FIsVisibleAssigned;
  SetOnClick(source->OnClick());
}

void TcxNavigatorButton::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  // A hidden button does not show, so its change needs no recalculation, but the navigator still
  // hears of it.
  Changed(TcxNavigatorChangeType::nctLayout, FVisible);
}

void TcxNavigatorButton::SetHint(const String& AValue) {
  if (FHint == AValue) return;
  FHint = AValue;
  Changed(TcxNavigatorChangeType::nctProperties, FVisible);
}

void TcxNavigatorButton::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed(TcxNavigatorChangeType::nctLayout, FVisible);
}

void TcxNavigatorButton::SetVisible(bool AValue) {
  // Set before the comparison, so that assigning the value the button already has also counts as
  // an explicit choice for IsVisibleStored.
  FIsVisibleAssigned = true;
  if (FVisible == AValue) return;
  FVisible = AValue;
  // Refreshes whatever the new value is, since both showing and hiding a button change the space
  // the row needs.
  Changed(TcxNavigatorChangeType::nctSize, true);
}

void TcxNavigatorButton::SetOnClick(const rtl::TNotifyEvent& AValue) {
  if (FOnClick == AValue) return;
  FOnClick = AValue;
  Changed(TcxNavigatorChangeType::nctProperties, false);
}

void TcxNavigatorButton::DoClick() {
  if (FOnClick) {
    FOnClick(this);
    return;
  }
  // Starts false, so a handler that leaves it alone lets the set's own action follow. A custom
  // button takes the same path with its index of 16 or more.
  bool done = false;
  if (FButtons->OnButtonClick()) FButtons->OnButtonClick()(FButtons, FDefaultIndex, done);
  if (!done) FButtons->DoButtonClick(FDefaultIndex);
}

// The button's own flag can only narrow the set's rule: setting it to true does not enable Post
// while nothing is being edited.
bool TcxNavigatorButton::GetInternalEnabled() const { return FEnabled && FButtons->GetButtonEnabled(FDefaultIndex); }

String TcxNavigatorButton::GetInternalHint() const {
  // An empty hint means "use the default", so clearing the hint of a standard button brings its
  // built-in text back instead of removing it.
  return !FHint.empty() ? FHint : FButtons->GetButtonHint(FDefaultIndex);
}

// Both parts are needed: an index without a list, or a list with the index still at -1, leaves the
// button without a user image. The index is not compared with the number of images in the list.
bool TcxNavigatorButton::IsUserImageListUsed() const { return FButtons->Images() != nullptr && FImageIndex >= 0; }

ui::TCustomImageList* TcxNavigatorButton::GetInternalImages() const {
  return IsUserImageListUsed() ? FButtons->Images() : NavigatorImages();
}

int TcxNavigatorButton::GetInternalImageIndex() const {
  // A standard button's default index is also its glyph number in the built-in strip, so Delete
  // takes image 8. A custom button must not fall back that way: its index 16 would pick a strip
  // image that is not its own. It returns its own image index instead, and HasImage says false
  // while no user image is in use.
  return IsUserImageListUsed() || IsCustomButton() ? FImageIndex : FDefaultIndex;
}

bool TcxNavigatorButton::HasImage() const { return !IsCustomButton() || IsUserImageListUsed(); }

TSize TcxNavigatorButton::GetImageSize() const {
  // The skin's glyph size applies only to the built-in images. A user image keeps the size of its
  // list, whatever the skin.
  if (!IsUserImageListUsed() && FButtons->Navigator() != nullptr) {
    lookandfeel::TcxLookAndFeel* lookAndFeel = FButtons->Navigator()->GetNavigatorLookAndFeel();
    if (lookAndFeel != nullptr && lookAndFeel->SkinPainter() != nullptr)
      return lookAndFeel->SkinPainter()->NavigatorButtonGlyphSize();
  }
  ui::TCustomImageList* images = GetInternalImages();
  return TSize{images->Width(), images->Height()};
}

// --- custom buttons ----------------------------------------------------------------------------
namespace {
TcxCustomNavigatorButtons* ownerButtons(rtl::TCollection* ACollection) {
  // Gives null for a null collection and for one of another type, which leaves the new button
  // without a set.
  auto* buttons = dynamic_cast<TcxNavigatorCustomButtons*>(ACollection);
  return buttons != nullptr ? buttons->Buttons() : nullptr;
}
}  // namespace

// Joins its collection only once its button exists: joining reports the
// change, and the button list is rebuilt from the buttons then.
TcxNavigatorCustomButton::TcxNavigatorCustomButton(rtl::TCollection* ACollection)
    : rtl::TCollectionItem(nullptr),
      FButton(std::make_unique<TcxNavigatorButton>(ownerButtons(ACollection), true)) {
  if (ACollection != nullptr) SetCollection(ACollection);
}

TcxNavigatorCustomButton::~TcxNavigatorCustomButton() = default;

void TcxNavigatorCustomButton::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TcxNavigatorCustomButton*>(ASource)) {
    FButton->Assign(source->Button());
    return;
  }
  rtl::TCollectionItem::Assign(ASource);
}

TcxNavigatorCustomButtons::TcxNavigatorCustomButtons(TcxCustomNavigatorButtons* AOwner)
    : rtl::TOwnedCollection(AOwner, rtl::ClassRef<rtl::TCollectionItem>::of<TcxNavigatorCustomButton>()),
      FButtons(AOwner) {}

void TcxNavigatorCustomButtons::Update(rtl::TCollectionItem*) {
  // The changed item is ignored: adding, removing or moving one can shift the indexes of those
  // after it, so the whole custom part is rebuilt.
  if (FButtons != nullptr) FButtons->CustomButtonsChanged();
}

// --- the button set ----------------------------------------------------------------------------
TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator)
    : TcxNavigatorChildComponent(ANavigator),
      FImageChangeLink(std::make_unique<ui::TChangeLink>()),
      FImagesNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)),
      FCustomButtons(std::make_unique<TcxNavigatorCustomButtons>(this)) {
  FImageChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomNavigatorButtons::ImageListChange>(this));
  FImagesNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomNavigatorButtons::ImagesFreeNotification>(this));
  // Called from a constructor, so this class's own CreateButtons and IsButtonVisibleByDefault run,
  // even when the object being built is of a derived class that overrides them.
  CreateButtons();
}

TcxCustomNavigatorButtons::~TcxCustomNavigatorButtons() {
  // The list outlives us: it must neither tell us of changes nor of its end.
  if (FImages != nullptr) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(FImagesNotificator.get());
    FImages = nullptr;
  }
  // The collection's items leave the list as they go; nothing reports then.
  FButtons.clear();
  FCustomButtons.reset();
  DestroyButtons();
}

void TcxCustomNavigatorButtons::CreateButtons() {
  for (int i = 0; i < NavigatorButtonCount; ++i) {
    FStandardButtons[static_cast<size_t>(i)] = std::make_unique<TcxNavigatorButton>(this, IsButtonVisibleByDefault(i));
    FStandardButtons[static_cast<size_t>(i)]->SetDefaultIndex(i);
    // FStandardButtons owns the buttons and FButtons only points at them. Standard buttons go in
    // first and in index order, so a button's position in FButtons equals its default index.
    FButtons.push_back(FStandardButtons[static_cast<size_t>(i)].get());
  }
}

void TcxCustomNavigatorButtons::DestroyButtons() {
  // The plain pointers go before the objects they point at.
  FButtons.clear();
  for (auto& button : FStandardButtons) button.reset();
}

bool TcxCustomNavigatorButtons::GetButtonEnabled(int) { return IsNavigatorEnabled(); }

String TcxCustomNavigatorButtons::GetButtonHint(int ADefaultIndex) {
  // Custom buttons, from index 16 on, and a button still at -1 have no built-in text.
  if (ADefaultIndex < 0 || ADefaultIndex >= NavigatorButtonCount) return String();
  return navigatorText(*kButtonHints[ADefaultIndex]);
}

void TcxCustomNavigatorButtons::CustomButtonsChanged() {
  if (FCustomButtons == nullptr) return;
  // Cuts the list back to the 16 standard buttons, which drops pointers to custom buttons that may
  // be gone by now.
  FButtons.resize(NavigatorButtonCount);
  for (int i = 0; i < FCustomButtons->Count(); ++i) {
    TcxNavigatorButton* button = FCustomButtons->Items(i)->Button();
    // The first custom button gets 16, the second 17, and any value above NBDI_FILTER is what
    // marks a button as custom. If the first is removed, the second becomes 16, so this index is a
    // position and not a lasting identity.
    button->SetDefaultIndex(static_cast<int>(FButtons.size()));
    FButtons.push_back(button);
  }
  Changed(TcxNavigatorChangeType::nctLayout, true);
}

void TcxCustomNavigatorButtons::ImageListChanged() { Changed(TcxNavigatorChangeType::nctProperties, true); }

void TcxCustomNavigatorButtons::SetConfirmDelete(bool AValue) {
  if (FConfirmDelete == AValue) return;
  FConfirmDelete = AValue;
  Changed(TcxNavigatorChangeType::nctProperties, false);
}

void TcxCustomNavigatorButtons::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  core::cxSetImageList(AValue, FImages, FImageChangeLink.get(), FImagesNotificator.get());
  Changed(TcxNavigatorChangeType::nctLayout, false);
}

void TcxCustomNavigatorButtons::ImageListChange(rtl::TObject* Sender) {
  // A notice from any list other than the current one is ignored.
  if (Sender == FImages) ImageListChanged();
}

// The list is being destroyed: only its pointer is dropped, nothing of it is
// called any more.
void TcxCustomNavigatorButtons::ImagesFreeNotification(rtl::TComponent* Sender) {
  if (Sender == nullptr || Sender != FImages) return;
  FImages = nullptr;
  // The link holds its own pointer to the list, which would dangle if only FImages were cleared.
  // Both are dropped before the change is reported, so a refresh that asks for images already gets
  // the built-in ones.
  if (FImageChangeLink->Sender() == Sender) FImageChangeLink->SetSender(nullptr);
  Changed(TcxNavigatorChangeType::nctLayout, true);
}

void TcxCustomNavigatorButtons::SetOnButtonClick(const TcxNavigatorButtonClickEvent& AValue) {
  if (FOnButtonClick == AValue) return;
  FOnButtonClick = AValue;
  Changed(TcxNavigatorChangeType::nctProperties, false);
}

void TcxCustomNavigatorButtons::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomNavigatorButtons*>(ASource);
  if (source == nullptr) {
    TcxNavigatorChildComponent::Assign(ASource);
    return;
  }
  // Standard buttons are matched by index and the custom ones are copied as a collection. The
  // image list is shared, not duplicated. The tie to the navigator stays as it is, as does a
  // derived set's OnGetControl.
  for (int i = 0; i < NavigatorButtonCount; ++i) StandardButton(i)->Assign(source->StandardButton(i));
  FCustomButtons->Assign(source->CustomButtons());
  SetConfirmDelete(source->ConfirmDelete());
  SetImages(source->Images());
  SetOnButtonClick(source->OnButtonClick());
}

// --- the host-bound button set -----------------------------------------------------------------
bool TcxNavigatorControlButtons::GetButtonEnabled(int ADefaultIndex) {
  IcxNavigator* navigator = GetNavigator();
  if (navigator == nullptr || !IsNavigatorEnabled()) return false;
  // Filter is the one button that does not need active data; it then falls through to the default
  // case. Custom buttons do need it.
  const bool active = ADefaultIndex == NBDI_FILTER || navigator->IsActive();
  if (!active) return false;
  switch (ADefaultIndex) {
    case NBDI_FIRST:
    case NBDI_PRIORPAGE:
    case NBDI_PRIOR: return !navigator->IsBof();
    case NBDI_NEXT:
    case NBDI_NEXTPAGE:
    case NBDI_LAST: return !navigator->IsEof();
    case NBDI_INSERT: return navigator->CanInsert();
    case NBDI_APPEND: return navigator->CanAppend();
    case NBDI_DELETE: return navigator->CanDelete();
    // Edit and Post/Cancel exclude each other: starting an edit turns Edit off and the other two
    // on.
    case NBDI_EDIT: return navigator->CanEdit() && !navigator->IsEditing();
    case NBDI_POST:
    case NBDI_CANCEL: return navigator->IsEditing();
    case NBDI_GOTOBOOKMARK: return navigator->IsBookmarkAvailable();
    // Refresh, save bookmark, filter and the custom buttons have no further condition.
    default: return true;
  }
}

void TcxNavigatorControlButtons::DoButtonClick(int ADefaultIndex) {
  if (IcxNavigator* navigator = GetNavigator()) {
    // Only Delete asks, and only while confirmation is on. Any answer but OK leaves the record
    // alone.
    if (ADefaultIndex == NBDI_DELETE && FConfirmDelete) {
      if (ui::MessageDlg(navigatorText(cxNavigator_DeleteRecordQuestion), ui::TMsgDlgType::mtConfirmation,
                         {ui::mbOK, ui::mbCancel}) == ui::mrOk)
        navigator->DoAction(ADefaultIndex);
    } else {
      navigator->DoAction(ADefaultIndex);
    }
  }
  // Reported after every click, also when the user declined or no data source is bound. FNavigator
  // hosts the picture, while GetNavigator supplies the data, so either may be missing without the
  // other.
  if (FNavigator != nullptr) FNavigator->NavigatorStateChanged();
}

void TcxNavigatorControlButtons::ReleaseBookmark() {
  IcxNavigator* navigator = GetNavigator();
  if (navigator != nullptr && navigator->IsBookmarkAvailable()) navigator->ClearBookmark();
}

// --- the info panel ----------------------------------------------------------------------------
String cxGetNavigatorFormatString(const String& ADisplayMask, bool& AIsNeedRecordIndex, bool& AIsNeedRecordCount) {
  // Must come first, because the markers below bring in percent signs of their own. "[RecordIndex]
  // of [RecordCount] (50%)" becomes "%0:s of %1:s (50%%)"; doubling last would turn the
  // placeholders into plain text.
  String result = rtl::StringReplace(ADisplayMask, u"%", u"%%", {rtl::TReplaceFlag::rfReplaceAll});
  const rtl::TReplaceFlags all = {rtl::TReplaceFlag::rfReplaceAll, rtl::TReplaceFlag::rfIgnoreCase};
  AIsNeedRecordIndex = result.find(u"[RecordIndex]") != String::npos;
  if (AIsNeedRecordIndex) result = rtl::StringReplace(result, u"[RecordIndex]", u"%0:s", all);
  AIsNeedRecordCount = result.find(u"[RecordCount]") != String::npos;
  // The number ties the marker to the second argument, so a mask may show the count first, or
  // without the index.
  if (AIsNeedRecordCount) result = rtl::StringReplace(result, u"[RecordCount]", u"%1:s", all);
  return result;
}

TcxCustomNavigatorInfoPanel::TcxCustomNavigatorInfoPanel(IcxNavigatorOwner* ANavigator)
    : TcxNavigatorChildComponent(ANavigator), FDisplayMask(navigatorText(cxNavigatorInfoPanelDefaultDisplayMask)) {
  // Done directly because SetDisplayMask would return early: the mask already holds the default,
  // while the format string is still empty.
  FFormatString = cxGetNavigatorFormatString(FDisplayMask, FIsNeedRecordIndex, FIsNeedRecordCount);
}

void TcxCustomNavigatorInfoPanel::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomNavigatorInfoPanel*>(ASource);
  if (source == nullptr) {
    TcxNavigatorChildComponent::Assign(ASource);
    return;
  }
  // OnGetIRecordPosition is not copied, so the panel keeps reading the record position from its
  // own host.
  SetDisplayMask(source->DisplayMask());
  SetVisible(source->Visible());
  SetWidth(source->Width());
  SetOnClick(source->OnClick());
}

void TcxCustomNavigatorInfoPanel::DoClick(ui::TMouseButton AButton) {
  if (FOnClick) FOnClick(this, AButton);
}

bool TcxCustomNavigatorInfoPanel::IsDisplayMaskStored() const {
  return FDisplayMask != navigatorText(cxNavigatorInfoPanelDefaultDisplayMask);
}

void TcxCustomNavigatorInfoPanel::SetDisplayMask(const String& AValue) {
  if (FDisplayMask == AValue) return;
  FDisplayMask = AValue;
  // The format string and both flags are derived from the mask and must be renewed with it, before
  // the refresh below can ask for the text.
  FFormatString = cxGetNavigatorFormatString(FDisplayMask, FIsNeedRecordIndex, FIsNeedRecordCount);
  Changed(TcxNavigatorChangeType::nctSize, true);
}

void TcxCustomNavigatorInfoPanel::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(TcxNavigatorChangeType::nctSize, true);
}

void TcxCustomNavigatorInfoPanel::SetWidth(int AValue) {
  if (FWidth == AValue) return;
  FWidth = AValue;
  Changed(TcxNavigatorChangeType::nctSize, true);
}

String TcxCustomNavigatorInfoPanel::GetFormattedText() {
  IcxNavigatorRecordPosition* position = GetIRecordPosition();
  if (position == nullptr) return String();
  // Ask the host only for what the mask shows: counting may be costly.
  const String index = FIsNeedRecordIndex ? rtl::IntToStr(position->GetRecordIndex() + 1) : String();
  const String count = FIsNeedRecordCount ? rtl::IntToStr(position->GetRecordCount()) : String();
  // Both arguments are passed even when one is empty, so that "%1:s" still finds the count in
  // second place. The host's index is 0-based and was raised by one: index 0 of 25 records reads
  // "1 of 25" with the default mask.
  return rtl::Format(FFormatString, {index, count});
}

// --- the notifier ------------------------------------------------------------------------------
void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* ANavigator) { FList.push_back(ANavigator); }

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* ANavigator) {
  // Removes every entry for this navigator, so one call undoes repeated additions, and an unknown
  // navigator changes nothing.
  std::erase(FList, ANavigator);
}

void TcxNavigatorControlNotifier::RefreshNavigatorButtons() {
  // A navigator may leave the list while it refreshes.
  const std::vector<IcxNavigatorOwner*> list = FList;
  // Works from the copy, so a navigator removed during the loop may still be called and has to
  // stay alive until it ends; one added meanwhile waits for the next refresh.
  for (IcxNavigatorOwner* navigator : list) navigator->RefreshNavigator();
}

// --- glyphs ------------------------------------------------------------------------------------
ui::TCustomImageList* NavigatorImages() {
  auto& images = navigatorImages();
  if (!images) {
    images = std::make_unique<core::TcxImageList>(11, 11);
    images->LoadImage(0, u"CXNAVIGATORBUTTONS", ui::clDefault);
  }
  // The list stays owned here. Callers should ask again each time, since the pointer is good only
  // until cxNavigatorUnitStop.
  return images.get();
}

void cxNavigatorUnitStop() { navigatorImages().reset(); }

}  // namespace data
