// Edit buttons, their action link, and an editor's error mark.
#include <memory>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEdit.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

namespace editors {
namespace {

// Each icon belongs to this struct through its pointer. Callers of the getters below borrow plain
// pointers, which are null until cxEditButtonsUnitStart has run and must not be deleted or used
// after cxEditButtonsUnitStop.
struct EditButtonIcons {
  std::unique_ptr<ui::TBitmap> Error, Warning, Info;
};

// The static is built on the first call, so the icons do not depend on the order in which other
// sources initialise their globals.
EditButtonIcons& editButtonIcons() {
  static EditButtonIcons icons;
  return icons;
}

// The resource bytes live in a stream that ends with this call, while the bitmap passes to the
// caller.
std::unique_ptr<ui::TBitmap> editButtonsLoadIcon(const char* AName) {
  auto bitmap = std::make_unique<ui::TBitmap>();
  rtl::TBytesStream stream(rtl::LoadResourceBytes(std::string_view("BITMAP"), std::string_view(AName)));
  bitmap->LoadFromStream(&stream);
  bitmap->SetTransparent(true);
  return bitmap;
}

// The list carries names without numbers, so a name can be paired with its enum value only by
// position: the order here must follow the enum's.
const rtl::EnumInfo& editButtonKindNames() {
  static const rtl::EnumInfo info{u"TcxEditButtonKind", {u"bkEllipsis", u"bkDown", u"bkGlyph", u"bkText"}};
  return info;
}

const rtl::EnumInfo& editButtonAlignmentNames() {
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}

}  // namespace

ui::TBitmap* cxEditErrorIcon() { return editButtonIcons().Error.get(); }
ui::TBitmap* cxEditWarningIcon() { return editButtonIcons().Warning.get(); }
ui::TBitmap* cxEditInfoIcon() { return editButtonIcons().Info.get(); }

void cxEditButtonsUnitStart() {
  EditButtonIcons& icons = editButtonIcons();
  // A repeated call finds Error set and returns, so bitmaps whose pointers are already handed out
  // are not replaced.
  if (icons.Error) return;
  icons.Error = editButtonsLoadIcon("CXEDIT_GLYPH_ERROR");
  icons.Warning = editButtonsLoadIcon("CXEDIT_GLYPH_WARNING");
  icons.Info = editButtonsLoadIcon("CXEDIT_GLYPH_INFO");
}

// Leaves Error null, so a later cxEditButtonsUnitStart loads the icons afresh.
void cxEditButtonsUnitStop() {
  EditButtonIcons& icons = editButtonIcons();
  icons.Error.reset();
  icons.Warning.reset();
  icons.Info.reset();
}

// ---- TcxEditButtonActionLink ---------------------------------------------------------------------

TcxEditButtonActionLink::TcxEditButtonActionLink(TcxCustomEditButton* AClient)
    : ui::TActionLink(AClient), FClient(AClient) {}

// A value counts as linked only while the button still agrees with its action. If the action says
// "Save" and the button was renamed "Store", this is false, and SetCaption below leaves "Store"
// alone. The setters therefore rely on being called while the action still holds its old value;
// had it stored the new one first, the comparison would fail and the button would not follow.
// customAction() is tested first because it is dereferenced next.
bool TcxEditButtonActionLink::IsCaptionLinked() {
  return ui::TActionLink::IsCaptionLinked() && customAction() && FClient->Caption() == customAction()->Caption();
}

bool TcxEditButtonActionLink::IsEnabledLinked() {
  return ui::TActionLink::IsEnabledLinked() && customAction() && FClient->Enabled() == customAction()->Enabled();
}

bool TcxEditButtonActionLink::IsHintLinked() {
  return ui::TActionLink::IsHintLinked() && customAction() && FClient->Hint() == customAction()->Hint();
}

bool TcxEditButtonActionLink::IsImageIndexLinked() {
  return ui::TActionLink::IsImageIndexLinked() && customAction() &&
         FClient->ImageIndex() == customAction()->ImageIndex();
}

bool TcxEditButtonActionLink::IsVisibleLinked() {
  return ui::TActionLink::IsVisibleLinked() && customAction() && FClient->Visible() == customAction()->Visible();
}

void TcxEditButtonActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TcxEditButtonActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TcxEditButtonActionLink::SetHint(const String& Value) {
  // Writes the field directly, unlike its sibling setters, which go through the button's own
  // setters.
  if (IsHintLinked()) FClient->FHint = Value;
}

void TcxEditButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}

void TcxEditButtonActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// Appends the action's shortcut to a hint that has text: "Save" with Ctrl+S becomes "Save
// (Ctrl+S)". An empty hint stays empty, so a shortcut alone does not produce one.
bool TcxEditButtonActionLink::PrepareHint(String& AHint) {
  ui::TCustomAction* action = customAction();
  if (action && action->ShortCut() != ui::scNone && !AHint.empty())
    AHint = rtl::Format(u"%s (%s)", {AHint, ui::ShortCutToText(action->ShortCut())});
  return true;
}

// ---- TcxCustomEditButton -------------------------------------------------------------------------

TcxCustomEditButton::TcxCustomEditButton(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

TcxCustomEditButton::~TcxCustomEditButton() {
  // Runs while the button can still reach its collection, because SetAction has to take the action
  // off the collection's free notificator.
  SetAction(nullptr);
  FGlyph.reset();
}

// The cast is unchecked: a button may sit only in a TcxCustomEditButtons or in no collection at
// all, in which case the result is null.
TcxCustomEditButtons* TcxCustomEditButton::Buttons() const {
  return static_cast<TcxCustomEditButtons*>(Collection());
}

// The five values that an action can supply (Caption, Enabled, Hint, ImageIndex, Visible) carry a
// Stored test that turns false while the action link supplies them, so they are taken from the
// action and not from the button.
void TcxCustomEditButton::Published(rtl::PropTable<TcxCustomEditButton>& p) {
  using B = TcxCustomEditButton;
  p.Object("Action", &B::Action, &B::SetAction);
  p.Str("Caption", &B::Caption, &B::SetCaption).Stored(&B::IsCaptionStored);
  p.Enum("ContentAlignment", &B::ContentAlignment, &B::SetContentAlignment, editButtonAlignmentNames())
      .Default(int(TAlignment::taCenter));
  p.Bool("Default", &B::Default, &B::SetDefault).Default(0);
  p.Bool("Enabled", &B::Enabled, &B::SetEnabled).Stored(&B::IsEnabledStored).Default(1);
  p.Object("Glyph", &B::Glyph, &B::SetGlyph).Stored(&B::IsGlyphStored);
  p.Str("Hint", &B::Hint, &B::SetHint).Stored(&B::IsHintStored);
  p.Int("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Stored(&B::IsImageIndexStored).Default(-1);
  p.Enum("Kind", &B::Kind, &B::SetKind, editButtonKindNames()).Default(int(TcxEditButtonKind::bkDown));
  p.Bool("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment).Default(0);
  p.Bool("Stretchable", &B::Stretchable, &B::SetStretchable).Default(1);
  p.Int64("Tag", &B::Tag, &B::SetTag).Stored(&B::IsTagStored);
  p.Int("TextColor", &B::TextColor, &B::SetTextColor).Default(int(ui::clBtnText));
  p.Bool("Visible", &B::Visible, &B::SetVisible).Stored(&B::IsVisibleStored).Default(1);
  p.Int("Width", &B::Width, &B::SetWidth).Default(0);
}

void TcxCustomEditButton::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditButton*>(Source);
  if (!source) return rtl::TCollectionItem::Assign(Source);
  // The update bracket gathers the change notices of the many setters below. The scope exit closes
  // it on an exception as well, since an unmatched BeginUpdate would leave the collection silent.
  rtl::TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  rtl::ScopeExit done([&] {
    if (collection) collection->EndUpdate();
  });
  SetCaption(source->Caption());
  SetAction(source->Action());
  // Follows SetAction on purpose: attaching an action copies its values into the button, so an
  // index set earlier would be overwritten. The same holds for Enabled, Visible and Hint further
  // down.
  SetImageIndex(source->ImageIndex());
  FVisibleCaption = source->FVisibleCaption;
  SetContentAlignment(source->ContentAlignment());
  SetDefault(source->Default());
  SetEnabled(source->Enabled());
  // HasGlyph is asked first because calling Glyph() on the source would create an empty bitmap
  // there.
  SetGlyph(source->HasGlyph() ? source->FGlyph.get() : nullptr);
  SetKind(source->Kind());
  SetLeftAlignment(source->LeftAlignment());
  SetStretchable(source->Stretchable());
  SetTag(source->Tag());
  SetTextColor(source->TextColor());
  SetVisible(source->Visible());
  SetWidth(source->Width());
  SetHint(source->Hint());
}

ui::TBasicAction* TcxCustomEditButton::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Replaces the link as a whole: the old action leaves the notificator, a new link is built and
// hooked to DoActionChange, the action's values are copied in, and the new action is registered so
// that its destruction reaches FreeNotification. Passing null stops after the first step.
void TcxCustomEditButton::SetAction(ui::TBasicAction* Value) {
  if (Action() == Value) return;
  if (FActionLink) {
    // Must come before the reset, as the link is the button's only record of its action.
    if (Buttons() && FActionLink->Action()) Buttons()->RemoveFreeNotificatorSender(FActionLink->Action());
    FActionLink.reset();
  }
  if (!Value) return;
  FActionLink = std::make_unique<TcxEditButtonActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomEditButton::DoActionChange>(this));
  // An action that is still loading fills in only the values the button has left at their
  // defaults.
  ActionChange(Value, Value->ComponentState().contains(rtl::TComponentStateItem::csLoading));
  if (Buttons()) Buttons()->AddFreeNotificatorSender(Value);
}

void TcxCustomEditButton::DoActionChange(rtl::TObject* Sender) {
  if (Sender == Action()) ActionChange(Sender, false);
}

// With CheckDefaults, a value the button already changed wins. A button with caption "Store" and
// image index -1, given an action with "Save" and 4, keeps "Store" and takes 4. Enabled and
// Visible default to true, so a button set to false stays false. Without CheckDefaults all five
// are copied. A sender that is not a TCustomAction has none of these values and is ignored.
void TcxCustomEditButton::ActionChange(rtl::TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<ui::TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || FCaption.empty()) SetCaption(action->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(action->Hint());
  if (!CheckDefaults || FVisible) SetVisible(action->Visible());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

void TcxCustomEditButton::FreeNotification(rtl::TComponent* AComponent) {
  // The collection tells each of its buttons, so one with a different action must ignore the call.
  if (AComponent == Action()) SetAction(nullptr);
}

void TcxCustomEditButton::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Without a link the button is the only source of the value, so it is stored; with one, it is
// stored only when it differs from the action's.
bool TcxCustomEditButton::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TcxCustomEditButton::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TcxCustomEditButton::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TcxCustomEditButton::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TcxCustomEditButton::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

void TcxCustomEditButton::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // Kept beside the caption so that the two never need matching when drawn: "&OK" is stored as
  // given and shown as "OK".
  FVisibleCaption = core::RemoveAccelChars(Value, false);
  Changed(false);
}

void TcxCustomEditButton::SetContentAlignment(TAlignment Value) {
  if (FContentAlignment == Value) return;
  FContentAlignment = Value;
  Changed(false);
}

void TcxCustomEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // Keeps at most one default button in a collection. The fields are cleared directly, so the
  // others send no notice of their own.
  if (Value && Collection()) {
    for (int i = 0; i < Collection()->Count(); ++i)
      static_cast<TcxCustomEditButton*>(Collection()->Items(i))->FDefault = false;
  }
  FDefault = Value;
  // Passing true reports the whole collection as changed, since another button may just have lost
  // its default mark.
  Changed(true);
}

void TcxCustomEditButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

// Creates the bitmap on first use, so the result is never null, and hooks its change event so that
// edits made straight to the bitmap reach GlyphChanged.
ui::TBitmap* TcxCustomEditButton::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<ui::TBitmap>();
  FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomEditButton::GlyphChanged>(this));
  return FGlyph.get();
}

// Copies the picture into the button's own bitmap, so the caller keeps ownership of Value; null
// frees the bitmap.
void TcxCustomEditButton::SetGlyph(ui::TBitmap* Value) {
  if (!Value) {
    FGlyph.reset();
  } else {
    Glyph()->Assign(Value);
  }
  Changed(false);
}

void TcxCustomEditButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxCustomEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxCustomEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxCustomEditButton::SetStretchable(bool Value) {
  if (FStretchable == Value) return;
  FStretchable = Value;
  Changed(false);
}

void TcxCustomEditButton::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TcxCustomEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxCustomEditButton::SetWidth(int Value) {
  // A negative width would mean nothing to the layout; refusing it keeps
  // the stored width a valid one.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

// ---- TcxCustomEditButtons -----------------------------------------------------------------------

TcxCustomEditButtons::TcxCustomEditButtons(rtl::TPersistent* AOwner, rtl::ClassRef<TcxCustomEditButton> AButtonClass)
    : rtl::TCollection(AButtonClass), FOwner(AOwner) {
  // The notificator gets no owner component, which leaves the unique_ptr as the one that frees it.
  FFreeNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomEditButtons::DoFreeNotification>(this));
}

TcxCustomEditButtons::~TcxCustomEditButtons() {
  // The handler is dropped first so that emptying the list calls no one. Clear runs here, not in
  // the base destructor, because dying buttons still use FFreeNotificator through
  // SetAction(nullptr).
  FOnChange = {};
  Clear();
}

int TcxCustomEditButtons::VisibleCount() const {
  int n = 0;
  // Visible() adds 0 or 1, so three buttons with one hidden give 2.
  for (int i = 0; i < Count(); ++i) n += Items(i)->Visible();
  return n;
}

void TcxCustomEditButtons::InitiateActions() {
  for (int i = 0; i < Count(); ++i) Items(i)->InitiateAction();
}

void TcxCustomEditButtons::AddFreeNotificatorSender(rtl::TComponent* AComponent) {
  FFreeNotificator->AddSender(AComponent);
}

void TcxCustomEditButtons::RemoveFreeNotificatorSender(rtl::TComponent* AComponent) {
  FFreeNotificator->RemoveSender(AComponent);
}

// The item is ignored: listeners learn that something changed, not which button.
void TcxCustomEditButtons::Update(rtl::TCollectionItem*) {
  if (FOnChange) FOnChange(this);
}

void TcxCustomEditButtons::DoFreeNotification(rtl::TComponent* AComponent) {
  // Several buttons can share one action, so the loop does not stop at the first match.
  for (int i = 0; i < Count(); ++i) Items(i)->FreeNotification(AComponent);
}

// ---- TcxEditValidateInfo -------------------------------------------------------------------------

TcxEditValidateInfo::TcxEditValidateInfo() : FErrorIcon(std::make_unique<core::TdxSmartImage>()) {}
TcxEditValidateInfo::~TcxEditValidateInfo() = default;

namespace {

ui::TBitmap* validateInfoTypeIcon(TcxEditErrorType AType) {
  switch (AType) {
    case TcxEditErrorType::eetError: return cxEditErrorIcon();
    case TcxEditErrorType::eetWarning: return cxEditWarningIcon();
    case TcxEditErrorType::eetInfo: return cxEditInfoIcon();
    default: return nullptr;
  }
}

}  // namespace

void TcxEditValidateInfo::SetErrorType(TcxEditErrorType Value) {
  if (FErrorType == Value) return;
  FErrorType = Value;
  FHoldsTypeIcon = false;  // the icon held is another type's, or the program's
  // A type of no icon of its own keeps the icon it had.
  if (Value != TcxEditErrorType::eetError && Value != TcxEditErrorType::eetWarning &&
      Value != TcxEditErrorType::eetInfo)
    return;
  // The type and the cleared flag must be set by now. Going from eetError to eetWarning with the
  // flag still true, SetErrorIcon would take the warning icon for the one it holds and keep the
  // error picture.
  SetErrorIcon(validateInfoTypeIcon(Value));
}

void TcxEditValidateInfo::SetErrorIcon(ui::TGraphic* Value) {
  // A standalone editor in error hands over its type's icon on every view
  // calculation: the copy it already holds is kept (the three icons are the
  // unit's own and never change while it runs).
  ui::TBitmap* typeIcon = validateInfoTypeIcon(FErrorType);
  // Compares addresses, not pictures. The test for null matters when the type has no icon: both
  // pointers are then null and would otherwise count as a match.
  const bool isTypeIcon = Value && Value == typeIcon;
  if (isTypeIcon && FHoldsTypeIcon) return;
  if (Value)
    FErrorIcon->Assign(Value);
  else
    FErrorIcon->Clear();
  FHoldsTypeIcon = isTypeIcon;
}

void TcxEditValidateInfo::Reset() {
  FErrorType = TcxEditErrorType::eetNone;
  FErrorText.clear();
  FErrorIcon->Clear();
  FHoldsTypeIcon = false;
}

// Source must not be null. The type is written straight to its field, so the icon is not first
// replaced by the type's own before the source's is copied.
void TcxEditValidateInfo::Assign(TcxEditValidateInfo* Source) {
  FErrorType = Source->FErrorType;
  FErrorText = Source->FErrorText;
  // The source's image is a separate object, so the flag ends up false and the next hand-over of
  // the type's icon makes one fresh copy.
  SetErrorIcon(Source->FErrorIcon.get());
}

}  // namespace editors
