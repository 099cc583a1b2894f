// The hyperlink editor: properties, style, view info, control, filter
// helper and the kind's registration.
#include "lib/editors_ext/cxHyperLinkEdit.h"

#include "lib/core/cxGeometry.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/input.h"

namespace editors_ext {

namespace {

// Looked up at each call and not kept. The constructor copies the result into FPrefix and
// IsPrefixStored compares with it later, so a resource string that changes in between makes an
// untouched prefix count as changed.
String defaultPrefix() { return core::cxGetResourceString(&editors::scxSHyperLinkPrefix); }

// The hand the control framework shows over links.
constexpr ui::TCursor kLinkCursor = lookandfeel::crcxSystemHand;
// Opened maximised, as the desktop's opener is asked to.
constexpr int kShowMaximized = 3;

// Matches TcxContainerStyleClass, so GetStyleClass can hand out its address as the edit's way to
// make styles. Each call returns a new object.
lookandfeel::TcxContainerStyle* createHyperLinkStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                     lookandfeel::TcxContainerStyle* AParentStyle,
                                                     lookandfeel::TcxContainerStateItem AState) {
  return new TcxHyperLinkStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomTextEditProperties(AOwner), FPrefix(defaultPrefix()) {
  // MouseUp opens a single-click link only while nothing is selected; a text selected on entry
  // would make the click look like the end of a selection.
  SetAutoSelect(false);
}

String TcxCustomHyperLinkEditProperties::AddPrefixTo(const String& AText) {
  const String text = rtl::Trim(AText);
  // With the prefix "ab", " cd " becomes "abcd", while "abcd" comes back as it is, so a text
  // completed in ValidateDisplayValue gains no second prefix in DoStart. An empty text stays
  // empty, and DoStart then opens nothing.
  if (FPrefix.empty() || text.empty() || text.starts_with(FPrefix)) return text;
  // Trimmed again because the prefix itself may begin with blanks.
  return rtl::Trim(FPrefix + text);
}

editors::TcxEditSupportedOperations TcxCustomHyperLinkEditProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations result = editors::TcxCustomTextEditProperties::GetSupportedOperations();
  // The view info's IsHotTrack answers by the same SingleClick flag; the two have to agree on when
  // a link tracks the mouse.
  if (FSingleClick) result.Include(editors::TcxEditSupportedOperation::esoAlwaysHotTrack);
  return result;
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                            editors::IcxEditValidationClient* AEdit) {
  // Completed before the inherited check, which therefore sees the text with its prefix. A null
  // value stays null and does not become a text. With upOnlyOnExecute the value stays as typed and
  // DoStart adds the prefix when the link opens.
  if (FUsePrefix == TcxHyperLinkEditUsePrefix::upAlways && !rtl::VarIsNull(ADisplayValue))
    ADisplayValue = Variant(AddPrefixTo(rtl::VarToStr(ADisplayValue)));
  editors::TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

editors::TcxCustomEditClass TcxCustomHyperLinkEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxHyperLinkEdit>();
}

lookandfeel::TcxContainerStyle* TcxCustomHyperLinkEditProperties::CreateStyle(rtl::TPersistent* AOwner,
                                                                              bool ADirectAccessMode) {
  return new TcxHyperLinkStyle(AOwner, ADirectAccessMode);
}

editors::TcxCustomEditViewInfo* TcxCustomHyperLinkEditProperties::CreateViewInfo() {
  return new TcxHyperLinkEditViewInfo(nullptr);
}

// An equal value returns before Changed, here and in the setters below, so assigning the same
// settings again reports no change.
void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (FLinkColor == Value) return;
  FLinkColor = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetPrefix(const String& Value) {
  if (FPrefix == Value) return;
  FPrefix = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (FSingleClick == Value) return;
  FSingleClick = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetUsePrefix(TcxHyperLinkEditUsePrefix Value) {
  if (FUsePrefix == Value) return;
  FUsePrefix = Value;
  Changed();
}

// An emptied prefix differs from a non-empty default and is stored too, so it comes back empty on
// loading instead of falling back to the default.
bool TcxCustomHyperLinkEditProperties::IsPrefixStored() const { return FPrefix != defaultPrefix(); }

void TcxCustomHyperLinkEditProperties::DefineProperties(rtl::TFiler* Filer) {
  editors::TcxCustomTextEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      u"Prefix", [this](rtl::TReader* AReader) { SetPrefix(AReader->ReadWideString()); },
      [this](rtl::TWriter* AWriter) { AWriter->WriteWideString(FPrefix); }, IsPrefixStored());
}

void TcxCustomHyperLinkEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomTextEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomHyperLinkEditProperties*>(AProperties);
  // Properties of another kind hand over just what the inherited part copies; the link settings
  // here keep their values.
  if (!source) return;
  SetLinkColor(source->LinkColor());
  SetPrefix(source->Prefix());
  SetSingleClick(source->SingleClick());
  SetStartKey(source->StartKey());
  SetUsePrefix(source->UsePrefix());
  // The handler travels with the settings, so an edit that owns the copy calls it in DoStart and
  // does not open the link itself.
  OnStartClick = source->OnStartClick;
}

void TcxHyperLinkEditProperties::Published(rtl::PropTable<TcxHyperLinkEditProperties>& p) {
  using P = TcxHyperLinkEditProperties;
  // The names carry no values of their own and follow the order of the enum, so a reordering has
  // to be made in both places.
  static const rtl::EnumInfo usePrefixes{u"TcxHyperLinkEditUsePrefix",
                                         {u"upAlways", u"upOnlyOnExecute", u"upNever"}};
  editors::cxPublishTextEditProperties(p);
  // Not stored because it knows two states for three: upOnlyOnExecute reads as true, and setting
  // true again would turn it into upAlways.
  p.Bool("AutoComplete", &P::AutoComplete, &P::SetAutoComplete).Stored(false);
  p.Int("LinkColor", &P::LinkColor, &P::SetLinkColor).Default(int(ui::clBlue));
  // Stored through the defined "Prefix" only when it differs from the
  // default text.
  p.Str("Prefix", &P::Prefix, &P::SetPrefix).Stored(false);
  p.Bool("SingleClick", &P::SingleClick, &P::SetSingleClick).Default(false);
  p.Int("StartKey", &P::StartKey, &P::SetStartKey).Default(cxHyperLinkEditDefaultStartKey);
  p.Enum("UsePrefix", &P::UsePrefix, &P::SetUsePrefix, usePrefixes)
      .Default(int(TcxHyperLinkEditUsePrefix::upAlways));
  p.Event("OnStartClick", &P::OnStartClick, &P::OnStartClick);
}

// ---- style --------------------------------------------------------------------------------

TColor TcxHyperLinkStyle::GetTextColor() {
  // In direct access mode the colour comes from the style itself, without a look at the container.
  if (DirectAccessMode()) return editors::TcxEditStyle::GetTextColor();
  auto* edit = dynamic_cast<editors::TcxCustomEdit*>(Container());
  auto* properties =
      edit ? dynamic_cast<TcxCustomHyperLinkEditProperties*>(edit->ActiveProperties()) : nullptr;
  // Reached with null when the container is no edit or its active properties are of another kind.
  return properties ? properties->LinkColor() : ui::clBlue;
}

ui::TFontStyles TcxHyperLinkStyle::GetTextStyle() {
  // Starts from the inherited styles, so a bold or italic text stays so under the line.
  ui::TFontStyles result = editors::TcxEditStyle::GetTextStyle();
  result.Include(ui::fsUnderline);
  return result;
}

// ---- view info ----------------------------------------------------------------------------

bool TcxHyperLinkEditViewInfo::IsHotTrack() {
  auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
  return editors::TcxCustomTextEditViewInfo::IsHotTrack() || (properties && properties->SingleClick());
}

bool TcxHyperLinkEditViewInfo::IsHotTrack(const ui::TPoint& P) {
  auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
  // A single-click link is hot at whatever point is asked for; P matters to the inherited test
  // alone.
  return editors::TcxCustomTextEditViewInfo::IsHotTrack(P) || (properties && properties->SingleClick());
}

TColor TcxHyperLinkEditViewInfo::LinkTextColor() {
  auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
  const TColor color = properties ? properties->LinkColor() : ui::clBlue;
  // Blue stands for "not chosen" here, so a blue set on purpose also gives way to the skin. A
  // colour other than blue is kept under skins.
  if (color == ui::clBlue && UseSkins && Painter) {
    const TColor skinned = Painter->DefaultHyperlinkTextColor();
    // A painter without a link colour of its own answers with one of these two, and the link stays
    // blue.
    if (skinned != ui::clDefault && skinned != ui::clNone) return skinned;
  }
  return color;
}

void TcxHyperLinkEditViewInfo::PrepareCanvasFont(core::TcxCanvas* ACanvas) {
  ui::TFontStyles style = ACanvas->Font()->Style();
  style.Include(ui::fsUnderline);
  ACanvas->Font()->SetStyle(style);
  // A selected cell keeps the selection's text colour.
  if (!IsSelected && !DrawSelectionBar) ACanvas->Font()->SetColor(LinkTextColor());
}

// ---- control ------------------------------------------------------------------------------

lookandfeel::TcxContainerStyleClass TcxCustomHyperLinkEdit::GetStyleClass() { return &createHyperLinkStyle; }

// One start can run two handlers: first that of the edit's own properties, then that of the
// repository item's. Without a handler the trimmed display text is opened, so a double click, a
// single click and the start key share one path.
void TcxCustomHyperLinkEdit::DoStart() {
  // Either handler keeps the shell out.
  bool handled = false;
  if (Properties()->OnStartClick) {
    Properties()->OnStartClick(this);
    handled = true;
  }
  if (RepositoryItem()) {
    auto* repository = dynamic_cast<TcxCustomHyperLinkEditProperties*>(RepositoryItem()->Properties());
    if (repository && repository->OnStartClick) {
      repository->OnStartClick(this);
      handled = true;
    }
  }
  if (handled) return;
  TcxCustomHyperLinkEditProperties* properties = ActiveProperties();
  String text = rtl::Trim(rtl::VarToStr(GetDisplayValue()));
  // Under upAlways the text may already carry the prefix; AddPrefixTo then leaves it alone.
  if (properties->UsePrefix() != TcxHyperLinkEditUsePrefix::upNever) text = properties->AddPrefixTo(text);
  // The whole text is one target of the opener; the result is not reported.
  if (!text.empty()) core::dxShellExecute(nullptr, text, kShowMaximized);
}

bool TcxCustomHyperLinkEdit::inClientArea(int X, int Y) {
  // Without view info there is no client area yet, and a click opens nothing.
  return ViewInfo() && core::cxRectPtIn(ViewInfo()->ClientRect, ui::TPoint{X, Y});
}

void TcxCustomHyperLinkEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  const ui::TShortCut startKey = ActiveProperties()->StartKey();
  // scNone switches the start key off, so it is ruled out before the comparison. The default 16397
  // is 16384 for Ctrl plus 13 for Enter.
  if (startKey != ui::scNone && ui::ShortCut(Key, Shift) == startKey) {
    DoStart();
    // A zero key marks the press as used up, and the return keeps it from the inherited handling,
    // where Enter could act a second time.
    Key = 0;
    return;
  }
  editors::TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  // Leaves single-click links to MouseUp; without the SingleClick test a double click would open
  // such a link from here as well.
  if (Button == ui::mbLeft && Shift.contains(ui::ssDouble) && !ActiveProperties()->SingleClick() &&
      inClientArea(X, Y))
    DoStart();
}

void TcxCustomHyperLinkEdit::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Runs first so that SelLength below tells the selection as it stands after the release.
  editors::TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // A click that ends a selection only selects.
  if (Button == ui::mbLeft && ActiveProperties()->SingleClick() && SelLength() == 0 && inClientArea(X, Y))
    DoStart();
}

void TcxCustomHyperLinkEdit::MouseEnter(ui::TControl* AControl) {
  editors::TcxCustomTextEdit::MouseEnter(AControl);
  showHand();
}

void TcxCustomHyperLinkEdit::ActivateByMouse(ui::TShiftState AShift, int X, int Y,
                                             editors::TcxCustomEditData*& AEditData) {
  editors::TcxCustomTextEdit::ActivateByMouse(AShift, X, Y, AEditData);
  // Does nothing if MouseEnter has already put the hand up.
  showHand();
}

void TcxCustomHyperLinkEdit::DoSetFocusWhenActivate() {
  // Puts the caret at the start and skips the inherited activation, so the click that enters the
  // cell finds no selection in MouseUp and can open the link.
  if (IsInplace() && ActiveProperties()->SingleClick()) {
    SetSelStart(0);
    SetFocus();
    return;
  }
  editors::TcxCustomTextEdit::DoSetFocusWhenActivate();
}

void TcxCustomHyperLinkEdit::showHand() {
  // A cursor other than the default was set by someone else and stays. The flag stops a second
  // call from saving the hand as the cursor to restore.
  if (FCursorReplaced || !ActiveProperties()->SingleClick() || Cursor() != ui::crDefault) return;
  FPrevCursor = Cursor();
  FCursorReplaced = true;
  SetCursor(kLinkCursor);
  if (InnerEdit()) InnerEdit()->SetCursor(kLinkCursor);
  // Windows asks for a cursor when the mouse moves; setting it here shows the hand under a mouse
  // at rest.
  if (ui::TScreen* screen = ui::ScreenInstance()) win::SetCursor(screen->Cursors(kLinkCursor));
}

void TcxCustomHyperLinkEdit::restoreCursor() {
  // MouseLeave and PropertiesChanged both come here, with or without the hand showing; a cursor
  // this class did not replace is left alone.
  if (!FCursorReplaced) return;
  FCursorReplaced = false;
  SetCursor(FPrevCursor);
  if (InnerEdit()) InnerEdit()->SetCursor(FPrevCursor);
}

void TcxCustomHyperLinkEdit::MouseLeave(ui::TControl* AControl) {
  editors::TcxCustomTextEdit::MouseLeave(AControl);
  restoreCursor();
}

void TcxCustomHyperLinkEdit::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomTextEdit::PropertiesChanged(AProperties);
  // SingleClick may be switched off while the mouse is over the link, so the hand goes now and
  // does not wait for MouseLeave.
  if (!ActiveProperties()->SingleClick()) restoreCursor();
  // The style answers with the properties' link colour: apply it again.
  if (!PropertiesChangeLocked()) ContainerStyleChanged(Style());
}

// ---- filter helper and the unit ---------------------------------------------------------

const TcxFilterHyperLinkEditHelper* TcxFilterHyperLinkEditHelper::Instance() {
  // One object for the whole run: cxHyperLinkEditUnitStop has to unregister the same address that
  // was registered.
  static const TcxFilterHyperLinkEditHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterHyperLinkEditHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxHyperLinkEdit>();
}

// Ties the properties class to its display name, its edit and its filter helper. That class is the
// key in all three registries, so cxHyperLinkEditUnitStop must use it too.
void cxHyperLinkEditUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryHyperLinkItem::classInfo(), &TcxHyperLinkEditProperties::classInfo(),
                        &TcxHyperLinkEdit::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TcxHyperLinkEditProperties::classInfo(), core::cxGetResourceString(&editors::scxSEditRepositoryHyperLinkItem));
  editors::RegisterEditContainerClass(&TcxHyperLinkEditProperties::classInfo(),
                                      editors::cxEditClassOf<TcxHyperLinkEdit>());
  editors::FilterEditsController()->Register(&TcxHyperLinkEditProperties::classInfo(),
                                             TcxFilterHyperLinkEditHelper::Instance());
}

// Takes the three registrations back in reverse order, the filter helper first.
void cxHyperLinkEditUnitStop() {
  editors::FilterEditsController()->Unregister(&TcxHyperLinkEditProperties::classInfo(),
                                               TcxFilterHyperLinkEditHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxHyperLinkEditProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxHyperLinkEditProperties::classInfo());
}

}  // namespace editors_ext
