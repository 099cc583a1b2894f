/*
 * Turns look-and-feel settings (caption fonts, colours, padding, offsets) into the pixel sizes,
 * colours and borders a layout uses. A look-and-feel builds its option parts in AfterConstruction
 * through virtual factories, and a setter that alters a stored value sends Changed() up from the
 * part to the look-and-feel, which tells its registered users. Offsets are held in dialog units
 * and become pixels through the character width and height of a caption font, read from a shared
 * text metrics cache. Derived styles replace the border arithmetic or ask a painter for it. The
 * unit start must run before a font is measured, since the cache, the class registry and the
 * default look-and-feel exist only between the first start and the last stop.
 */
#include "lib/layout/dxLayoutLookAndFeels.h"

#include <algorithm>
#include <cstring>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/ustring.h"

namespace layout {

using lookandfeel::TcxCustomLookAndFeelPainter;
using lookandfeel::TcxGroupBoxCaptionPosition;
using lookandfeel::TcxLookAndFeel;
using lookandfeel::TcxLookAndFeelKind;

namespace {

// These three are null outside the started period, so code that may run late, such as a
// destructor, has to test them first.
TdxLayoutTextMetrics* gLayoutTextMetrics = nullptr;
TdxLayoutLookAndFeelDefs* gLayoutLookAndFeelDefs = nullptr;
TdxCustomLayoutLookAndFeel* gLayoutDefaultLookAndFeel = nullptr;
// Counts nested starts: the first one builds the globals above and the stop that brings it back to
// 0 frees them.
int gLayoutLookAndFeelsStarts = 0;

// The default branch stands for the bottom side, so a value outside the four sides is treated as
// bottom as well.
TcxGroupBoxCaptionPosition layoutCaptionPosition(TdxLayoutSide ASide) {
  switch (ASide) {
    case sdLeft: return TcxGroupBoxCaptionPosition::cxgpLeft;
    case sdRight: return TcxGroupBoxCaptionPosition::cxgpRight;
    case sdTop: return TcxGroupBoxCaptionPosition::cxgpTop;
    default: return TcxGroupBoxCaptionPosition::cxgpBottom;
  }
}

// True for the same or the facing side: left with right gives true, left with top gives false.
// Border sizes depend on whether a side lies along the caption's axis.
bool layoutSidesOnOneAxis(TdxLayoutSide A, TdxLayoutSide B) {
  return A == B || A == TdxCustomLayoutLookAndFeel::OppositeSide(B);
}

}  // namespace

// ---- dialog units ------------------------------------------------------------------

int dxLayoutHDLUToPixels(int AAverageCharWidth, int ADLU) { return rtl::MulDiv(ADLU, AAverageCharWidth, 4); }
// Eight vertical units make one font height and four horizontal units one average character width.
// With a width of 8 and a height of 16, 7 units are 14 pixels in either direction.
int dxLayoutVDLUToPixels(int AHeight, int ADLU) { return rtl::MulDiv(ADLU, AHeight, 8); }
// Takes the mean of both conversions so that one offset serves both directions. With a width of 6
// and a height of 16, 4 units give 6 and 8, so the result is 7. The halving is an integer division
// and drops a remainder.
int dxLayoutDLUToPixels(int AAverageCharWidth, int AHeight, int ADLU) {
  return (dxLayoutHDLUToPixels(AAverageCharWidth, ADLU) + dxLayoutVDLUToPixels(AHeight, ADLU)) / 2;
}

// ---- parts ---------------------------------------------------------------------------

void TdxCustomLayoutLookAndFeelPart::Changed() { FLookAndFeel->Changed(); }

// The options object is kept as a plain back pointer and has to outlive this one, because change
// notices and the look-and-feel are reached through it.
TdxLayoutLookAndFeelCaptionOptions::TdxLayoutLookAndFeelCaptionOptions(TdxCustomLayoutLookAndFeelOptions* AOptions)
    : FOptions(AOptions), FFont(std::make_unique<ui::TFont>()) {
  // Catches edits made directly on the font object, which go past SetFont.
  FFont->SetOnChange(rtl::TNotifyEvent::bind<&TdxLayoutLookAndFeelCaptionOptions::FontChanged>(this));
}

TdxLayoutLookAndFeelCaptionOptions::~TdxLayoutLookAndFeelCaptionOptions() {
  // The cache keeps the raw font pointer and a listener on it, so both must go while the font
  // still exists; the member is freed after this body. The cache is null once the unit has
  // stopped, and then there is nothing to undo.
  if (TdxLayoutTextMetrics* metrics = dxLayoutTextMetrics()) metrics->Unregister(FFont.get());
}

TdxCustomLayoutLookAndFeel* TdxLayoutLookAndFeelCaptionOptions::LookAndFeel() const { return FOptions->LookAndFeel(); }

// Copies the raw settings, so a colour left at clDefault stays a default here and is resolved by
// this object's own class.
void TdxLayoutLookAndFeelCaptionOptions::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLookAndFeelCaptionOptions*>(ASource)) {
    SetFont(source->Font());
    SetHotTrack(source->HotTrack());
    SetHotTrackStyles(source->HotTrackStyles());
    SetTextColor(source->TextColor());
    SetTextDisabledColor(source->TextDisabledColor());
    SetTextHotColor(source->TextHotColor());
    // Has to come after SetFont: a change of the font runs FontChanged, which clears this flag and
    // would undo an earlier copy of it.
    SetUseDefaultFont(source->UseDefaultFont());
    return;
  }
  rtl::TPersistent::Assign(ASource);
}

// A change to the own font counts as choosing it, so the default font is switched off. To go back,
// call SetUseDefaultFont(true) after the font has been altered.
void TdxLayoutLookAndFeelCaptionOptions::FontChanged(TObject*) {
  FUseDefaultFont = false;
  Changed();
}

// Assigns into the owned font instead of replacing it, which keeps the change handler and the
// pointer known to the metrics cache valid. Changed() is reached through the font's own notice.
void TdxLayoutLookAndFeelCaptionOptions::SetFont(ui::TFont* AValue) { FFont->Assign(AValue); }

void TdxLayoutLookAndFeelCaptionOptions::SetHotTrack(bool AValue) {
  if (FHotTrack == AValue) return;
  FHotTrack = AValue;
  Changed();
}

void TdxLayoutLookAndFeelCaptionOptions::SetHotTrackStyles(TdxLayoutHotTrackStyles AValue) {
  if (FHotTrackStyles == AValue) return;
  FHotTrackStyles = AValue;
  Changed();
}

// Compares and stores the raw value, clDefault included. Setting the very colour that the default
// resolves to is still a change, because the setting no longer follows the default.
void TdxLayoutLookAndFeelCaptionOptions::SetTextColor(TColor AValue) {
  if (FTextColor == AValue) return;
  FTextColor = AValue;
  Changed();
}

void TdxLayoutLookAndFeelCaptionOptions::SetTextDisabledColor(TColor AValue) {
  if (FTextDisabledColor == AValue) return;
  FTextDisabledColor = AValue;
  Changed();
}

void TdxLayoutLookAndFeelCaptionOptions::SetTextHotColor(TColor AValue) {
  if (FTextHotColor == AValue) return;
  FTextHotColor = AValue;
  Changed();
}

// Leaves FFont as it is, so turning the default off again brings back the earlier own font.
void TdxLayoutLookAndFeelCaptionOptions::SetUseDefaultFont(bool AValue) {
  if (FUseDefaultFont == AValue) return;
  FUseDefaultFont = AValue;
  Changed();
}

// The notice climbs from here to the options, then to the look-and-feel, and from there to its
// users.
void TdxLayoutLookAndFeelCaptionOptions::Changed() { FOptions->Changed(); }

TColor TdxLayoutLookAndFeelCaptionOptions::GetDefaultTextHotColor() { return GetHotTrackColor(); }

// Null means that no default is available, and GetFont then falls back to the own font.
ui::TFont* TdxLayoutLookAndFeelCaptionOptions::GetDefaultFont(TdxLayoutContainer* AContainer) {
  return AContainer ? AContainer->GetDefaultFont() : nullptr;
}

// clDefault marks an unset colour and is replaced by the class's virtual default at each call, so
// a change of theme or painter shows up without touching the settings.
TColor TdxLayoutLookAndFeelCaptionOptions::GetTextColor() {
  return FTextColor == ui::clDefault ? GetDefaultTextColor() : FTextColor;
}

TColor TdxLayoutLookAndFeelCaptionOptions::GetTextDisabledColor() {
  return FTextDisabledColor == ui::clDefault ? GetDefaultTextDisabledColor() : FTextDisabledColor;
}

TColor TdxLayoutLookAndFeelCaptionOptions::GetTextHotColor() {
  return FTextHotColor == ui::clDefault ? GetDefaultTextHotColor() : FTextHotColor;
}

// The default font is preferred while the flag is set. Without a container there is no default, so
// the own font is the answer even though the flag is on.
ui::TFont* TdxLayoutLookAndFeelCaptionOptions::GetFont(TdxLayoutContainer* AContainer) {
  if (FUseDefaultFont) {
    if (ui::TFont* font = GetDefaultFont(AContainer)) return font;
  }
  return FFont.get();
}

// Copies effective values rather than the set of assigned sides. A side whose effective value
// already matches is left alone, so it stays unassigned if it was; a side that differs becomes
// assigned.
void TdxLayoutLookAndFeelPadding::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLookAndFeelPadding*>(ASource)) {
    for (auto side : {lpavBottom, lpavLeft, lpavRight, lpavTop}) SetValue(side, source->GetValue(side));
    return;
  }
  TdxCustomLayoutLookAndFeelPart::Assign(ASource);
}

// Taking a side out of the set makes GetValue return its default again. The number in FValues is
// kept and comes back into force when the side is put back in.
void TdxLayoutLookAndFeelPadding::SetAssignedValues(TdxLayoutPaddingAssignedValues AValue) {
  if (FAssignedValues == AValue) return;
  FAssignedValues = AValue;
  Changed();
}

// A stored number counts only while its side is in FAssignedValues; otherwise the virtual default
// applies.
int TdxLayoutLookAndFeelPadding::GetValue(TdxLayoutPaddingAssignedValue ASide) const {
  return FAssignedValues.contains(ASide) ? FValues[static_cast<int>(ASide)] : GetDefaultValue(ASide);
}

// Compares with the effective value, so writing the default to an unassigned side does nothing and
// leaves it unassigned. Flag and number are both set before Changed(), because users may read the
// padding back while they are being told.
void TdxLayoutLookAndFeelPadding::SetValue(TdxLayoutPaddingAssignedValue ASide, int AValue) {
  if (GetValue(ASide) == AValue) return;
  FAssignedValues += ASide;
  FValues[static_cast<int>(ASide)] = AValue;
  Changed();
}

TdxCustomLayoutLookAndFeelOptions::~TdxCustomLayoutLookAndFeelOptions() = default;

// Kept out of the constructor because the factories are virtual and a base constructor would not
// reach the derived versions. AfterConstruction calls it right after making the options; until
// then both parts are null.
void TdxCustomLayoutLookAndFeelOptions::CreateParts() {
  FCaptionOptions = CreateCaptionOptions();
  FPadding = CreatePadding();
}

std::unique_ptr<TdxLayoutLookAndFeelPadding> TdxCustomLayoutLookAndFeelOptions::CreatePadding() {
  return std::make_unique<TdxLayoutLookAndFeelPadding>(LookAndFeel());
}

// Needs CreateParts to have run on both objects, since the parts are used without a null test.
void TdxCustomLayoutLookAndFeelOptions::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxCustomLayoutLookAndFeelOptions*>(ASource)) {
    FCaptionOptions->Assign(source->CaptionOptions());
    FPadding->Assign(source->Padding());
    return;
  }
  TdxCustomLayoutLookAndFeelPart::Assign(ASource);
}

// Has no return after its own fields: the base call then copies captions and padding. A source
// that is some other kind of options skips the block and still hands over those shared parts.
void TdxLayoutLookAndFeelGroupOptions::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLookAndFeelGroupOptions*>(ASource)) {
    SetColor(source->Color());
    SetSpaceBetweenButtons(source->SpaceBetweenButtons());
  }
  TdxCustomLayoutLookAndFeelOptions::Assign(ASource);
}

void TdxLayoutLookAndFeelGroupOptions::SetColor(TColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  Changed();
}

void TdxLayoutLookAndFeelGroupOptions::SetSpaceBetweenButtons(unsigned AValue) {
  if (FSpaceBetweenButtons == AValue) return;
  FSpaceBetweenButtons = AValue;
  Changed();
}

// Gives the colour to paint with, while Color() gives the raw setting that may be clDefault.
// Copying and the transparency test need the raw one.
TColor TdxLayoutLookAndFeelGroupOptions::GetColor() { return FColor == ui::clDefault ? GetDefaultColor() : FColor; }

// Works like the group version: own fields first, then the base call for the caption and padding
// parts.
void TdxLayoutLookAndFeelItemOptions::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLookAndFeelItemOptions*>(ASource)) {
    SetControlBorderColor(source->ControlBorderColor());
    SetControlBorderStyle(source->ControlBorderStyle());
  }
  TdxCustomLayoutLookAndFeelOptions::Assign(ASource);
}

void TdxLayoutLookAndFeelItemOptions::SetControlBorderColor(TColor AValue) {
  if (FControlBorderColor == AValue) return;
  FControlBorderColor = AValue;
  Changed();
}

void TdxLayoutLookAndFeelItemOptions::SetControlBorderStyle(TdxLayoutBorderStyle AValue) {
  if (FControlBorderStyle == AValue) return;
  FControlBorderStyle = AValue;
  Changed();
}

TColor TdxLayoutLookAndFeelItemOptions::GetControlBorderColor() {
  return FControlBorderColor == ui::clDefault ? GetDefaultControlBorderColor() : FControlBorderColor;
}

// Writes the array directly instead of using SetValue, so no change notice goes out while the
// object is being built. The class is named in the call because a derived GetDefaultValue cannot
// be reached from this constructor.
TdxLayoutLookAndFeelOffsets::TdxLayoutLookAndFeelOffsets(TdxCustomLayoutLookAndFeel* ALookAndFeel)
    : TdxCustomLayoutLookAndFeelPart(ALookAndFeel) {
  for (int i = 0; i < Count; ++i) FValues[i] = TdxLayoutLookAndFeelOffsets::GetDefaultValue(i);
}

void TdxLayoutLookAndFeelOffsets::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLookAndFeelOffsets*>(ASource)) {
    for (int i = 0; i < Count; ++i) SetValue(i, source->GetValue(i));
    return;
  }
  TdxCustomLayoutLookAndFeelPart::Assign(ASource);
}

// The numbers are dialog units, not pixels; the look-and-feel converts them with a caption font
// when asked. An index out of range gives 0 here, unlike in GetValue and SetValue.
int TdxLayoutLookAndFeelOffsets::GetDefaultValue(int AIndex) const {
  static constexpr int defaults[Count] = {3, 3, 4, 0, 0, 7, 7};
  return AIndex >= 0 && AIndex < Count ? defaults[AIndex] : 0;
}

// The index is tested before the array is touched, and a bad one is reported through
// rtl::ListIndexError.
int TdxLayoutLookAndFeelOffsets::GetValue(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count) rtl::ListIndexError(AIndex);
  return FValues[AIndex];
}

// Negative values are raised to 0 before the comparison, so setting -5 where 0 is stored is no
// change and tells nobody.
void TdxLayoutLookAndFeelOffsets::SetValue(int AIndex, int AValue) {
  if (AIndex < 0 || AIndex >= Count) rtl::ListIndexError(AIndex);
  AValue = std::max(AValue, 0);
  if (FValues[AIndex] == AValue) return;
  FValues[AIndex] = AValue;
  Changed();
}

// ---- the look-and-feel component --------------------------------------------------

TdxCustomLayoutLookAndFeel::TdxCustomLayoutLookAndFeel(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

// Second stage of construction, run once the object has its final type so that the virtual
// factories pick the derived parts. The order matters: options exist before their parts are made,
// and FLookAndFeel exists before InitLookAndFeel, whose overrides use it without a test.
void TdxCustomLayoutLookAndFeel::AfterConstruction() {
  rtl::TComponent::AfterConstruction();
  FGroupOptions = CreateGroupOptions();
  FGroupOptions->CreateParts();
  FItemOptions = CreateItemOptions();
  FItemOptions->CreateParts();
  FOffsets = CreateOffsets();
  FLookAndFeel = new TcxLookAndFeel(this);
  InitLookAndFeel();
}

std::unique_ptr<TdxLayoutLookAndFeelOffsets> TdxCustomLayoutLookAndFeel::CreateOffsets() {
  return std::make_unique<TdxLayoutLookAndFeelOffsets>(this);
}

// Tells the users of the coming end in three rounds: begin to all, destroyed to all, end to all.
// No user thus hears the middle notice before the others have been prepared.
void TdxCustomLayoutLookAndFeel::notifyDestruction() {
  // Both BeforeDestruction and the destructor come here; the first call does the work and later
  // ones return.
  if (FDestructionTold) return;
  FDestructionTold = true;
  // While this is set RemoveUser returns at once, so a user that lets go during the notices does
  // not disturb the list.
  FIsDestroying = true;
  // The list stays as it is while the users hear of it (RemoveUser waits).
  const std::vector<IdxLayoutLookAndFeelUser*> users = FUsers;
  for (IdxLayoutLookAndFeelUser* user : users) user->BeginLayoutLookAndFeelUserDestroying();
  // Runs the closing round from a destructor so that it happens even if a user throws in the
  // middle round. It walks the same copy of the list, so each begin has its matching end.
  struct EndTelling {
    TdxCustomLayoutLookAndFeel* self;
    const std::vector<IdxLayoutLookAndFeelUser*>& users;
    ~EndTelling() {
      for (IdxLayoutLookAndFeelUser* user : users) user->EndLayoutLookAndFeelUserDestroying();
      self->FIsDestroying = false;
    }
  } endTelling{this, users};
  for (IdxLayoutLookAndFeelUser* user : users) user->LayoutLookAndFeelUserDestroyed();
}

// Telling users here, before destructors start, means that virtual calls they make in reply still
// reach the derived class.
void TdxCustomLayoutLookAndFeel::BeforeDestruction() {
  notifyDestruction();
  rtl::TComponent::BeforeDestruction();
}

TdxCustomLayoutLookAndFeel::~TdxCustomLayoutLookAndFeel() {
  // No item keeps this one past its end, whoever else is told of it.
  dxLayoutItemTiesChanged();
  // Covers an object destroyed without BeforeDestruction having run; otherwise it returns at once.
  notifyDestruction();
  FUsers.clear();
  // A list that is being torn down is already letting its items go and must not be called back to
  // remove one.
  if (FList && !FList->IsDestroying()) FList->RemoveItem(this);
  delete FLookAndFeel;
  FLookAndFeel = nullptr;
  FOffsets.reset();
  // Freeing the options also frees their caption parts, whose destructors take their fonts out of
  // the metrics cache. The cache must therefore still be alive or its global already null.
  FItemOptions.reset();
  FGroupOptions.reset();
}

// Copies options and offsets but not the cx look-and-feel, the list or the users. Each differing
// value goes through its own setter, so users may hear several changes from one call.
void TdxCustomLayoutLookAndFeel::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxCustomLayoutLookAndFeel*>(ASource)) {
    FGroupOptions->Assign(source->GroupOptions());
    FItemOptions->Assign(source->ItemOptions());
    FOffsets->Assign(source->Offsets());
    return;
  }
  rtl::TComponent::Assign(ASource);
}

// Null before AfterConstruction has made the cx look-and-feel, so callers fall back to plain
// values or drawing.
TcxCustomLookAndFeelPainter* TdxCustomLayoutLookAndFeel::LookAndFeelPainter() const {
  return FLookAndFeel ? FLookAndFeel->Painter() : nullptr;
}

// Null is ignored, but a user already present is entered again. Each entry is told separately and
// takes one RemoveUser call to go.
void TdxCustomLayoutLookAndFeel::AddUser(IdxLayoutLookAndFeelUser* AUser) {
  if (AUser) FUsers.push_back(AUser);
}

// Takes out the first entry for the user and does nothing for an unknown one. It may be called
// from within a change notice.
void TdxCustomLayoutLookAndFeel::RemoveUser(IdxLayoutLookAndFeelUser* AUser) {
  if (FIsDestroying) return;
  auto it = std::find(FUsers.begin(), FUsers.end(), AUser);
  if (it == FUsers.end()) return;
  const size_t at = static_cast<size_t>(it - FUsers.begin());
  FUsers.erase(it);
  // Corrects the position of every Changed() now running, nested ones included. With users A, B,
  // C, D and B being told, next is 2 and end is 4. If B leaves from index 1, they become 1 and 3,
  // so C is next and nobody is skipped. If D leaves instead, only end drops, to 3.
  for (UserWalk* walk = FUserWalk; walk; walk = walk->outer) {
    if (at < walk->end) --walk->end;
    if (at < walk->next) --walk->next;
  }
}

bool TdxCustomLayoutLookAndFeel::IsUser(IdxLayoutLookAndFeelUser* AUser) const {
  return std::find(FUsers.begin(), FUsers.end(), AUser) != FUsers.end();
}

// Users present when the telling starts hear it once each, in order; a
// user that leaves meanwhile (also one not yet told) is dropped from the
// walk, and one that joins meanwhile hears the next change.
void TdxCustomLayoutLookAndFeel::Changed() {
  // The end is fixed at the start, which leaves out users that join later. The link to the outer
  // walk lets RemoveUser find all walks when a user triggers another change from inside its
  // notice.
  UserWalk walk{0, FUsers.size(), FUserWalk};
  FUserWalk = &walk;
  // Takes the walk off the chain on any way out, exceptions included. Otherwise FUserWalk would
  // point at a dead stack object and RemoveUser would write through it.
  struct Restore {
    TdxCustomLayoutLookAndFeel* self;
    UserWalk* outer;
    ~Restore() { self->FUserWalk = outer; }
  } restore{this, walk.outer};
  while (walk.next < walk.end) FUsers[walk.next++]->LayoutLookAndFeelUserChanged();
}

// Drops the first letter of the class name: TdxLayoutWebLookAndFeel gives dxLayoutWebLookAndFeel,
// which CreateItem uses to form a component name.
String TdxCustomLayoutLookAndFeel::GetBaseName() const { return ClassName().substr(1); }

rtl::TComponent* TdxCustomLayoutLookAndFeel::GetParentComponent() const { return FList; }

// A parent that is not a look-and-feel list, or is null, is ignored and leaves the present list in
// place.
void TdxCustomLayoutLookAndFeel::SetParentComponent(rtl::TComponent* AValue) {
  if (auto* list = dynamic_cast<TdxLayoutLookAndFeelList*>(AValue)) SetList(list);
}

// Leaves the old list before joining the new one. FList itself is written by RemoveItem and
// AddItem, so the pointer and the list contents change together. Null just takes the object out of
// its list.
void TdxCustomLayoutLookAndFeel::SetList(TdxLayoutLookAndFeelList* AValue) {
  if (FList == AValue) return;
  if (FList) FList->RemoveItem(this);
  if (AValue) AValue->AddItem(this);
}

ui::TFont* TdxCustomLayoutLookAndFeel::GetGroupCaptionFont(TdxLayoutContainer* AContainer) {
  return FGroupOptions->CaptionOptions()->GetFont(AContainer);
}

ui::TFont* TdxCustomLayoutLookAndFeel::GetItemCaptionFont(TdxLayoutContainer* AContainer) {
  return FItemOptions->CaptionOptions()->GetFont(AContainer);
}

// Needs the unit to be started. The reference points into the cache, where a change of the font
// can rewrite or drop the record, so use it at once and do not store it.
const gdi::TEXTMETRICW& TdxCustomLayoutLookAndFeel::GetTextMetric(ui::TFont* AFont) {
  return dxLayoutTextMetrics()->Get(AFont);
}

int TdxCustomLayoutLookAndFeel::HDLUToPixels(ui::TFont* AFont, int ADLU) {
  return dxLayoutHDLUToPixels(GetTextMetric(AFont).tmAveCharWidth, ADLU);
}

int TdxCustomLayoutLookAndFeel::VDLUToPixels(ui::TFont* AFont, int ADLU) {
  return dxLayoutVDLUToPixels(GetTextMetric(AFont).tmHeight, ADLU);
}

// Fetches the metrics once and uses both numbers from them, which saves a second cache lookup.
int TdxCustomLayoutLookAndFeel::DLUToPixels(ui::TFont* AFont, int ADLU) {
  const gdi::TEXTMETRICW& tm = GetTextMetric(AFont);
  return dxLayoutDLUToPixels(tm.tmAveCharWidth, tm.tmHeight, ADLU);
}

// The default branch handles the bottom side and gives the top.
TdxLayoutSide TdxCustomLayoutLookAndFeel::OppositeSide(TdxLayoutSide ASide) {
  switch (ASide) {
    case sdLeft: return sdRight;
    case sdRight: return sdLeft;
    case sdTop: return sdBottom;
    default: return sdTop;
  }
}

int TdxCustomLayoutLookAndFeel::GetFrameWidth(TdxLayoutSide, TdxLayoutSide) { return 0; }

bool TdxCustomLayoutLookAndFeel::IsNativeStyle() { return FLookAndFeel && FLookAndFeel->NativeStyle(); }

// Tests the raw colour setting: a colour chosen explicitly makes the group opaque even under the
// native style.
bool TdxCustomLayoutLookAndFeel::IsGroupTransparent() {
  return IsNativeStyle() && FGroupOptions->Color() == ui::clDefault;
}

// Has to agree with what DrawItemControlBorder paints: nothing, one frame, or an outer and an
// inner ring of one pixel each.
int TdxCustomLayoutLookAndFeel::GetItemControlBorderWidth() {
  switch (FItemOptions->ControlBorderStyle()) {
    case lbsNone: return 0;
    case lbsSingle: return 1;
    default: return 2;
  }
}

// Makes an embedded control's look-and-feel follow this one as its master, so its unset values
// come from here.
void TdxCustomLayoutLookAndFeel::InitializeSubControlCxLookAndFeel(TcxLookAndFeel* AcxLookAndFeel) {
  if (AcxLookAndFeel) AcxLookAndFeel->SetMasterLookAndFeel(FLookAndFeel);
}

// Offsets around and between items are measured with the item caption font, while those of the
// items area further down use the group caption font. Changing one of the two fonts therefore
// moves just its own set of distances.
int TdxCustomLayoutLookAndFeel::GetElementOffsetHorz(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetItemCaptionFont(AContainer), FOffsets->ControlOffsetHorz());
}

int TdxCustomLayoutLookAndFeel::GetElementOffsetVert(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetItemCaptionFont(AContainer), FOffsets->ControlOffsetVert());
}

int TdxCustomLayoutLookAndFeel::GetItemOffset(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetItemCaptionFont(AContainer), FOffsets->ItemOffset());
}

int TdxCustomLayoutLookAndFeel::GetItemsAreaOffsetHorz(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), FOffsets->ItemsAreaOffsetHorz());
}

int TdxCustomLayoutLookAndFeel::GetItemsAreaOffsetVert(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), FOffsets->ItemsAreaOffsetVert());
}

int TdxCustomLayoutLookAndFeel::GetRootItemsAreaOffsetHorz(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), FOffsets->RootItemsAreaOffsetHorz());
}

int TdxCustomLayoutLookAndFeel::GetRootItemsAreaOffsetVert(TdxLayoutContainer* AContainer) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), FOffsets->RootItemsAreaOffsetVert());
}

// The same 7 dialog units for each side; derived styles override this to make it depend on the
// side. With a character width of 8 and a height of 16 it comes to 14 pixels.
int TdxCustomLayoutLookAndFeel::GetGroupBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide, TdxLayoutSide) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), 7);
}

int TdxCustomLayoutLookAndFeel::GetGroupBorderWidth(TdxLayoutContainer*, TdxLayoutSide, TdxLayoutSide, bool, bool) {
  return 0;
}

// Uses the width the painter reports for its true case, or 0 when there is no painter.
int TdxCustomLayoutLookAndFeel::GetSplitterItemMinSize() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  return painter ? painter->GetSplitterSize(true).cx : 0;
}

bool TdxCustomLayoutLookAndFeel::IsButtonHotTrack() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  return painter && painter->IsButtonHotTrack();
}

TColor TdxCustomLayoutLookAndFeel::GetEmptyAreaColor() { return FGroupOptions->GetColor(); }

void TdxCustomLayoutLookAndFeel::DrawLayoutControlBackground(core::TcxCanvas* ACanvas, const ui::TRect& R) {
  ACanvas->FillRect(R, GetEmptyAreaColor());
}

void TdxCustomLayoutLookAndFeel::DrawItemControlBorder(core::TcxCanvas* ACanvas,
                                                       TdxLayoutLookAndFeelItemOptions* AItemOptions,
                                                       const ui::TRect& R) {
  // One pixel inside R on each side, for the second ring of the two-pixel styles: 0,0,100,20
  // becomes 1,1,99,19.
  const ui::TRect inner{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
  switch (AItemOptions->ControlBorderStyle()) {
    case lbsSingle:
      ACanvas->FrameRect(R, AItemOptions->GetControlBorderColor());
      break;
    case lbsFlat:
      ACanvas->DrawEdge(R, true, true);
      // The sunken edge covers the outer pixel, and the face colour fills the second one so that
      // the style still takes the two pixels reported for it.
      ACanvas->FrameRect(inner, ui::clBtnFace);
      break;
    case lbsStandard:
      ACanvas->DrawEdge(R, true, true);
      ACanvas->DrawEdge(inner, true, false);
      break;
    case lbsNone:
      break;
  }
}

// ---- Standard and Office -------------------------------------------------------------

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutStandardLookAndFeelGroupOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutStandardLookAndFeelGroupCaptionOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutStandardLookAndFeelItemOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutStandardLookAndFeelItemCaptionOptions>(this);
}

// With themes on this returns clDefault itself, so GetTextColor can hand an unresolved clDefault
// to its caller.
TColor TdxLayoutStandardLookAndFeelGroupCaptionOptions::GetDefaultTextColor() {
  return lookandfeel::cxIsVCLThemesEnabled() ? ui::clDefault : ui::clBtnText;
}

std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> TdxLayoutStandardLookAndFeel::CreateGroupOptions() {
  return std::make_unique<TdxLayoutStandardLookAndFeelGroupOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelItemOptions> TdxLayoutStandardLookAndFeel::CreateItemOptions() {
  return std::make_unique<TdxLayoutStandardLookAndFeelItemOptions>(this);
}

// The native style is taken from the theme state at the moment of creation; nothing here updates
// it afterwards.
void TdxLayoutStandardLookAndFeel::InitLookAndFeel() {
  LookAndFeel()->SetKind(TcxLookAndFeelKind::lfStandard);
  LookAndFeel()->SetNativeStyle(lookandfeel::cxIsVCLThemesEnabled());
  LookAndFeel()->SetSkinName(u"");
}

int TdxLayoutStandardLookAndFeel::GetFrameWidth(TdxLayoutSide, TdxLayoutSide) { return 2; }

// The caption side gets half the frame, because the line runs through the middle of the caption,
// plus half a font height and the offset. With a width of 8 and a height of 16 that is 1 + 8 + 14
// = 23, and the other sides get 2 + 14 = 16. When collapsed, the side facing the caption keeps
// just the frame of 2.
int TdxLayoutStandardLookAndFeel::GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                      TdxLayoutSide ACaptionSide, bool, bool AIsExpanded) {
  const int frame = GetFrameWidth(ASide, ACaptionSide);
  const int offset = GetGroupBorderOffset(AContainer, ASide, ACaptionSide);
  if (ASide == ACaptionSide) return frame / 2 + VDLUToPixels(GetGroupCaptionFont(AContainer), 4) + offset;
  if (!AIsExpanded && ASide == OppositeSide(ACaptionSide)) return frame;
  return frame + offset;
}

void TdxLayoutOfficeLookAndFeel::InitLookAndFeel() {
  LookAndFeel()->SetKind(TcxLookAndFeelKind::lfFlat);
  LookAndFeel()->SetNativeStyle(false);
  LookAndFeel()->SetSkinName(u"");
}

// A line is drawn only beside the caption, so the other three sides take up no frame width.
int TdxLayoutOfficeLookAndFeel::GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide) {
  return ASide == ACaptionSide ? 2 : 0;
}

// The side facing the caption has no line and gets a small gap of 3 units when expanded, 6 pixels
// at a width of 8 and a height of 16, or nothing when collapsed. The rest is left to the standard
// rule, which calls this class's GetFrameWidth and so adds no frame on the two cross sides.
int TdxLayoutOfficeLookAndFeel::GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                    TdxLayoutSide ACaptionSide, bool AHasCaption, bool AIsExpanded) {
  if (ASide == OppositeSide(ACaptionSide))
    return AIsExpanded ? DLUToPixels(GetGroupCaptionFont(AContainer), 3) : 0;
  return TdxLayoutStandardLookAndFeel::GetGroupBorderWidth(AContainer, ASide, ACaptionSide, AHasCaption, AIsExpanded);
}

// ---- Web --------------------------------------------------------------------------------

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutWebLookAndFeelGroupOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutWebLookAndFeelGroupCaptionOptions>(this);
}

// The unchecked cast holds because CreateCaptionOptions above makes this type. A derived class
// that overrides that factory must return this type or one derived from it.
TdxLayoutWebLookAndFeelGroupCaptionOptions* TdxLayoutWebLookAndFeelGroupOptions::WebCaptionOptions() const {
  return static_cast<TdxLayoutWebLookAndFeelGroupCaptionOptions*>(CaptionOptions());
}

void TdxLayoutWebLookAndFeelGroupOptions::SetFrameColor(TColor AValue) {
  if (FFrameColor == AValue) return;
  FFrameColor = AValue;
  Changed();
}

// Negative widths become 0, and 0 has a meaning of its own in GetGroupBorderWidth, where the
// separator then counts even without a caption.
void TdxLayoutWebLookAndFeelGroupOptions::SetFrameWidth(int AValue) {
  AValue = std::max(AValue, 0);
  if (FFrameWidth == AValue) return;
  FFrameWidth = AValue;
  Changed();
}

void TdxLayoutWebLookAndFeelGroupOptions::SetOffsetCaption(bool AValue) {
  if (FOffsetCaption == AValue) return;
  FOffsetCaption = AValue;
  Changed();
}

void TdxLayoutWebLookAndFeelGroupOptions::SetOffsetItems(bool AValue) {
  if (FOffsetItems == AValue) return;
  FOffsetItems = AValue;
  Changed();
}

// Web group captions default to the container's bold font, which also makes it the font that group
// offsets are measured with.
ui::TFont* TdxLayoutWebLookAndFeelGroupCaptionOptions::GetDefaultFont(TdxLayoutContainer* AContainer) {
  return AContainer ? AContainer->GetBoldFont() : nullptr;
}

void TdxLayoutWebLookAndFeelGroupCaptionOptions::SetColor(TColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  Changed();
}

// An unset caption background follows the group's resolved colour. The cast holds because these
// options are made by the Web group options, which pass themselves in as the parent.
TColor TdxLayoutWebLookAndFeelGroupCaptionOptions::GetColor() {
  if (FColor != ui::clDefault) return FColor;
  return static_cast<TdxLayoutLookAndFeelGroupOptions*>(Options())->GetColor();
}

void TdxLayoutWebLookAndFeelGroupCaptionOptions::SetSeparatorWidth(int AValue) {
  AValue = std::max(AValue, 0);
  if (FSeparatorWidth == AValue) return;
  FSeparatorWidth = AValue;
  Changed();
}

// Goes through the setter, so a change notice can reach the look-and-feel from this constructor.
// That works because options are made in AfterConstruction, when the look-and-feel is already
// complete.
TdxLayoutWebLookAndFeelItemOptions::TdxLayoutWebLookAndFeelItemOptions(TdxCustomLayoutLookAndFeel* ALookAndFeel)
    : TdxLayoutLookAndFeelItemOptions(ALookAndFeel) {
  SetControlBorderStyle(lbsSingle);
}

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutWebLookAndFeelItemOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutWebLookAndFeelItemCaptionOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> TdxLayoutWebLookAndFeel::CreateGroupOptions() {
  return std::make_unique<TdxLayoutWebLookAndFeelGroupOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelItemOptions> TdxLayoutWebLookAndFeel::CreateItemOptions() {
  return std::make_unique<TdxLayoutWebLookAndFeelItemOptions>(this);
}

// Relies on CreateGroupOptions above in the same way as the caption cast, and is null until
// AfterConstruction has run.
TdxLayoutWebLookAndFeelGroupOptions* TdxLayoutWebLookAndFeel::WebGroupOptions() const {
  return static_cast<TdxLayoutWebLookAndFeelGroupOptions*>(GroupOptions());
}

void TdxLayoutWebLookAndFeel::InitLookAndFeel() {
  LookAndFeel()->SetKind(TcxLookAndFeelKind::lfUltraFlat);
  LookAndFeel()->SetNativeStyle(false);
  LookAndFeel()->SetSkinName(u"");
}

// Four units along the caption's axis and seven across it: 8 and 14 pixels at a character width of
// 8 and a height of 16.
int TdxLayoutWebLookAndFeel::GetGroupBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                  TdxLayoutSide ACaptionSide) {
  return DLUToPixels(GetGroupCaptionFont(AContainer), layoutSidesOnOneAxis(ASide, ACaptionSide) ? 4 : 7);
}

// Adds up offset, caption, separator and frame for one side. Take a width of 8, a height of 16, a
// frame of 1 and a separator of 2, expanded with a caption: the caption side is 8 + 22 + 2 + 1 =
// 33 and the facing side 8 + 1 = 9. Collapsed, these two shrink to 22 + 1 = 23 and 1.
int TdxLayoutWebLookAndFeel::GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                 TdxLayoutSide ACaptionSide, bool AHasCaption, bool AIsExpanded) {
  TdxLayoutWebLookAndFeelGroupOptions* options = WebGroupOptions();
  ui::TFont* font = GetGroupCaptionFont(AContainer);
  int result;
  if (layoutSidesOnOneAxis(ASide, ACaptionSide)) {
    result = AIsExpanded ? GetGroupBorderOffset(AContainer, ASide, ACaptionSide) : 0;
    if (ASide == ACaptionSide) {
      if (AHasCaption) result += VDLUToPixels(font, 11);
      // Without a caption the separator still takes space if there is no frame, but never in a
      // collapsed group.
      const bool hasSeparator = AHasCaption || options->FrameWidth() == 0;
      if (AIsExpanded && hasSeparator) result += options->WebCaptionOptions()->SeparatorWidth();
    }
  } else {
    // The two cross sides do not depend on the expanded state. Without OffsetItems they keep a gap
    // of 2 units, so the items come closer to the frame but do not touch it.
    result = options->OffsetItems() ? GetGroupBorderOffset(AContainer, ASide, ACaptionSide) : DLUToPixels(font, 2);
  }
  return result + options->FrameWidth();
}

// ---- "Use TcxLookAndFeel" and Skin ------------------------------------------------------

struct TdxLayoutCxLookAndFeel::ChangeRelay {
  // Plain back pointer; the relay is owned by this same object and cannot outlive it.
  TdxLayoutCxLookAndFeel* owner;
  // Turns the cx look-and-feel's event into the plain Changed() notice. Which values changed is
  // dropped, so users treat each such event as a full change.
  void Changed(TcxLookAndFeel*, lookandfeel::TcxLookAndFeelValues) { owner->Changed(); }
};

// The relay lives on the heap at a fixed address and exists before InitLookAndFeel binds the event
// to it.
TdxLayoutCxLookAndFeel::TdxLayoutCxLookAndFeel(rtl::TComponent* AOwner)
    : TdxLayoutStandardLookAndFeel(AOwner), FChangeRelay(std::make_unique<ChangeRelay>(ChangeRelay{this})) {}

// The relay dies with this class's members, while the base destructor deletes the cx look-and-feel
// later. Detaching here keeps an event fired in between from calling a freed relay. The pointer is
// null if AfterConstruction never ran.
TdxLayoutCxLookAndFeel::~TdxLayoutCxLookAndFeel() {
  if (LookAndFeel()) LookAndFeel()->SetOnChanged(nullptr);
}

// Sets neither kind nor native style, unlike the fixed styles, so these keep whatever the cx
// look-and-feel starts with. It does not call the standard version, which would force them.
void TdxLayoutCxLookAndFeel::InitLookAndFeel() {
  LookAndFeel()->SetOnChanged(lookandfeel::TcxLookAndFeelChangedEvent::bind<&ChangeRelay::Changed>(FChangeRelay.get()));
}

// Assigns into the owned object instead of taking over the pointer, since the base destructor
// deletes that object.
void TdxLayoutCxLookAndFeel::SetLookAndFeel(TcxLookAndFeel* AValue) { LookAndFeel()->Assign(AValue); }

std::unique_ptr<TdxLayoutLookAndFeelGroupOptions> TdxLayoutCxLookAndFeel::CreateGroupOptions() {
  return std::make_unique<TdxLayoutCxLookAndFeelGroupOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelItemOptions> TdxLayoutCxLookAndFeel::CreateItemOptions() {
  return std::make_unique<TdxLayoutCxLookAndFeelItemOptions>(this);
}

bool TdxLayoutCxLookAndFeel::IsSkinPainterUsed() { return LookAndFeel() && LookAndFeel()->SkinPainter() != nullptr; }

// A skin paints the group itself, so it is tested first and rules transparency out. Without a skin
// the Office 11 kind counts as transparent whatever the group colour is.
bool TdxLayoutCxLookAndFeel::IsGroupTransparent() {
  if (IsSkinPainterUsed()) return false;
  return TdxLayoutStandardLookAndFeel::IsGroupTransparent() || LookAndFeel()->Kind() == TcxLookAndFeelKind::lfOffice11;
}

bool TdxLayoutCxLookAndFeel::NeedRedrawOnResize() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  return painter && painter->NeedRedrawOnResize();
}

// With a painter its border size wins and the ControlBorderStyle option has no effect, in line
// with DrawItemControlBorder below.
int TdxLayoutCxLookAndFeel::GetItemControlBorderWidth() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  return painter ? painter->BorderSize() : TdxLayoutStandardLookAndFeel::GetItemControlBorderWidth();
}

// With a skin the result is the sum of both margins along the caption's axis, whichever side is
// asked for. A top caption with margins of 3 above and 5 below gives 8.
int TdxLayoutCxLookAndFeel::GetFrameWidth(TdxLayoutSide ASide, TdxLayoutSide ACaptionSide) {
  if (!IsSkinPainterUsed()) return TdxLayoutStandardLookAndFeel::GetFrameWidth(ASide, ACaptionSide);
  const ui::TRect margins = LookAndFeelPainter()->GroupBoxBorderSize(true, layoutCaptionPosition(ACaptionSide));
  return ACaptionSide == sdLeft || ACaptionSide == sdRight ? margins.left + margins.right
                                                            : margins.top + margins.bottom;
}

// Subtracting 7 units and adding GetGroupBorderOffset cancel out under the base offset of 7, and
// pass on just the difference if a derived class overrides it. With a skin frame of 4, a width of
// 8 and a height of 16, the caption's axis gets 4 + 8 = 12 and the cross sides 4 + 4 = 8.
int TdxLayoutCxLookAndFeel::GetInnerBorderOffset(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                 TdxLayoutSide ACaptionSide) {
  ui::TFont* font = GetGroupCaptionFont(AContainer);
  if (!IsSkinPainterUsed()) return DLUToPixels(font, 7);
  return GetFrameWidth(ASide, ACaptionSide) + DLUToPixels(font, layoutSidesOnOneAxis(ASide, ACaptionSide) ? 4 : 2) -
         DLUToPixels(font, 7) + GetGroupBorderOffset(AContainer, ASide, ACaptionSide);
}

// Without a skin the standard rule applies in full. With one, the inner offset or the painter's
// tail size is the base, and caption space is added on the caption side alone.
int TdxLayoutCxLookAndFeel::GetGroupBorderWidth(TdxLayoutContainer* AContainer, TdxLayoutSide ASide,
                                                TdxLayoutSide ACaptionSide, bool AHasCaption, bool AIsExpanded) {
  if (!IsSkinPainterUsed())
    return TdxLayoutStandardLookAndFeel::GetGroupBorderWidth(AContainer, ASide, ACaptionSide, AHasCaption, AIsExpanded);
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  const TcxGroupBoxCaptionPosition position = layoutCaptionPosition(ACaptionSide);
  int result;
  int captionSize;
  // In a collapsed group only the two sides on the caption's axis use the tail size; the cross
  // sides still take the inner border offset.
  if (!AIsExpanded && layoutSidesOnOneAxis(ASide, ACaptionSide)) {
    result = painter->GroupBoxCaptionTailSize(position);
    captionSize = 11;
  } else {
    result = GetInnerBorderOffset(AContainer, ASide, ACaptionSide);
    // Text drawn over the border shares space with it and needs 7 vertical units instead of 11. At
    // a font height of 16 that is 14 pixels instead of 22, so an inner offset of 12 gives 26 or 34
    // in all.
    captionSize = painter->IsGroupBoxCaptionTextDrawnOverBorder(position) ? 7 : 11;
  }
  if (ASide == ACaptionSide && AHasCaption) result += VDLUToPixels(GetGroupCaptionFont(AContainer), captionSize);
  return result;
}

void TdxLayoutCxLookAndFeel::DrawLayoutControlBackground(core::TcxCanvas* ACanvas, const ui::TRect& R) {
  if (TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter())
    painter->DrawLayoutControlBackground(ACanvas, R);
  else
    TdxLayoutStandardLookAndFeel::DrawLayoutControlBackground(ACanvas, R);
}

// The painter gets neither the options nor their colour and style; those count only in the
// fallback.
void TdxLayoutCxLookAndFeel::DrawItemControlBorder(core::TcxCanvas* ACanvas, TdxLayoutLookAndFeelItemOptions* AItemOptions,
                                                   const ui::TRect& R) {
  if (TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter())
    painter->DrawBorder(ACanvas, R);
  else
    TdxLayoutStandardLookAndFeel::DrawItemControlBorder(ACanvas, AItemOptions, R);
}

// A painter may answer clDefault to say that it has no colour of its own, and then the group
// colour is used as it is without a painter.
TColor TdxLayoutCxLookAndFeel::GetEmptyAreaColor() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  const TColor color = painter ? painter->LayoutControlEmptyAreaColor() : ui::clDefault;
  return color == ui::clDefault ? GroupOptions()->GetColor() : color;
}

namespace {
// Walks from the caption part through its options to the look-and-feel. The result can be null,
// which the colour methods below test before using it.
TcxCustomLookAndFeelPainter* layoutPainterOf(TdxLayoutLookAndFeelCaptionOptions* AOptions) {
  return AOptions->Options()->LookAndFeel()->LookAndFeelPainter();
}
}  // namespace

// Asks for the top caption position whatever side the caption is on. A clDefault from the painter
// is replaced by clBtnText here, but the disabled version below passes it on unresolved.
TColor TdxLayoutCxLookAndFeelGroupCaptionOptions::GetDefaultTextColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  const TColor color =
      painter ? painter->GroupBoxTextColor(true, TcxGroupBoxCaptionPosition::cxgpTop) : ui::clDefault;
  return color == ui::clDefault ? ui::clBtnText : color;
}

TColor TdxLayoutCxLookAndFeelGroupCaptionOptions::GetDefaultTextDisabledColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  return painter ? painter->GroupBoxTextColor(false, TcxGroupBoxCaptionPosition::cxgpTop) : ui::clDefault;
}

// With a painter the hot colour equals the painter's normal caption colour, so hot tracking alone
// does not recolour the text unless a hot colour is set.
TColor TdxLayoutCxLookAndFeelGroupCaptionOptions::GetDefaultTextHotColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  return painter ? painter->GroupBoxTextColor(true, TcxGroupBoxCaptionPosition::cxgpTop) : GetHotTrackColor();
}

// The flag given to DefaultEditorTextColor means disabled, the reverse of the first flag of
// GroupBoxTextColor above, which means enabled. Keep this in mind when copying one of these
// methods.
TColor TdxLayoutCxLookAndFeelItemCaptionOptions::GetDefaultTextColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  return painter ? painter->DefaultEditorTextColor(false) : ui::clBtnText;
}

TColor TdxLayoutCxLookAndFeelItemCaptionOptions::GetDefaultTextDisabledColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  return painter ? painter->DefaultEditorTextColor(true) : ui::clDefault;
}

TColor TdxLayoutCxLookAndFeelItemCaptionOptions::GetDefaultTextHotColor() {
  TcxCustomLookAndFeelPainter* painter = layoutPainterOf(this);
  return painter ? painter->DefaultEditorTextColor(false) : GetHotTrackColor();
}

TColor TdxLayoutCxLookAndFeelGroupOptions::GetDefaultColor() {
  TcxCustomLookAndFeelPainter* painter = LookAndFeel()->LookAndFeelPainter();
  return painter ? painter->DefaultGroupColor() : ui::clBtnFace;
}

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutCxLookAndFeelGroupOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutCxLookAndFeelGroupCaptionOptions>(this);
}

std::unique_ptr<TdxLayoutLookAndFeelCaptionOptions> TdxLayoutCxLookAndFeelItemOptions::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutCxLookAndFeelItemCaptionOptions>(this);
}

// Goes straight to the cx look-and-feel's setter; whether the name counts as assigned is read
// separately below.
void TdxLayoutSkinLookAndFeel::ReadSkinName(const String& AValue) { LookAndFeel()->SetSkinName(AValue); }

// Changes just the skin name flag and writes the set back, so the other assigned values stay as
// they are.
void TdxLayoutSkinLookAndFeel::ReadSkinNameAssigned(bool AValue) {
  lookandfeel::TcxLookAndFeelValues values = LookAndFeel()->AssignedValues();
  if (AValue)
    values += lookandfeel::TcxLookAndFeelValue::lfvSkinName;
  else
    values -= lookandfeel::TcxLookAndFeelValue::lfvSkinName;
  LookAndFeel()->SetAssignedValues(values);
}

// ---- list -------------------------------------------------------------------------------

TdxLayoutLookAndFeelList::TdxLayoutLookAndFeelList(rtl::TComponent* AOwner)
    : core::TcxCustomComponent(AOwner), FItems(std::make_unique<core::TcxComponentList>(true)) {}

// The flag has to be up before the items go: a look-and-feel's destructor asks the list about it
// and then does not call RemoveItem on a container that is being freed.
TdxLayoutLookAndFeelList::~TdxLayoutLookAndFeelList() {
  FDestroying = true;
  FItems.reset();
}

// The unchecked cast holds because items enter the list through AddItem, which takes only
// look-and-feels.
TdxCustomLayoutLookAndFeel* TdxLayoutLookAndFeelList::Items(int AIndex) const {
  return static_cast<TdxCustomLayoutLookAndFeel*>(FItems->Items(AIndex));
}

// Makes an item under the list's own owner, adds it and gives it the first free numbered name. If
// the names ending in 1 and 2 are taken, it gets 3.
TdxCustomLayoutLookAndFeel* TdxLayoutLookAndFeelList::CreateItem(TdxCustomLayoutLookAndFeelClass AClass) {
  TdxCustomLayoutLookAndFeel* item = AClass.Create(Owner());
  AddItem(item);
  const String baseName = item->GetBaseName();
  if (rtl::TComponent* owner = Owner()) {
    int number = 1;
    while (owner->FindComponent(baseName + rtl::IntToStr(number))) ++number;
    item->SetName(baseName + rtl::IntToStr(number));
  } else {
    // Without an owner there are no sibling names to clash with, so the base name is used without
    // a number.
    item->SetName(baseName);
  }
  return item;
}

// Null and items already present are ignored, so repeated calls are harmless. It does not take the
// item out of another list; moving one is the job of SetList.
void TdxLayoutLookAndFeelList::AddItem(TdxCustomLayoutLookAndFeel* AItem) {
  if (!AItem || FItems->IndexOf(AItem) >= 0) return;
  FItems->Add(AItem);
  AItem->FList = this;
}

// Extracts the item without freeing it, which is needed because the item's own destructor also
// comes this way.
void TdxLayoutLookAndFeelList::RemoveItem(TdxCustomLayoutLookAndFeel* AItem) {
  if (FItems->IndexOf(AItem) < 0) return;
  FItems->Extract(AItem);
  if (!FDestroying) AItem->FList = nullptr;
}

void TdxLayoutLookAndFeelList::GetChildren(rtl::TGetChildProc AProc, rtl::TComponent*) {
  for (int i = 0; i < Count(); ++i) AProc(Items(i));
}

// ---- registry ------------------------------------------------------------------------------

void TdxLayoutLookAndFeelDefs::Register(TdxCustomLayoutLookAndFeelClass AClass) {
  // Order matters: the unit start creates the default look-and-feel from the entry at index 0.
  FItems.push_back(AClass);
  rtl::RegisterClass(*AClass.get());
}

// A class that is not in the list is left alone, so its streaming registration is not removed
// either.
void TdxLayoutLookAndFeelDefs::Unregister(TdxCustomLayoutLookAndFeelClass AClass) {
  auto it = std::find(FItems.begin(), FItems.end(), AClass);
  if (it == FItems.end()) return;
  FItems.erase(it);
  rtl::UnRegisterClass(*AClass.get());
}

TdxCustomLayoutLookAndFeelClass TdxLayoutLookAndFeelDefs::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) rtl::ListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// ---- text metrics --------------------------------------------------------------------------

struct TdxLayoutTextMetrics::Record {
  // Not owned. The font must be passed to Unregister before it is freed, or the cache would later
  // remove its listener from a dead font.
  ui::TFont* font;
  // The key for lookups, taken when the metrics were read; it lets a differing font object with
  // the same look share this record.
  gdi::LOGFONTW description;
  gdi::TEXTMETRICW metrics;
};

namespace {

// Compares height, weight, style bits, charset and face name, the name without regard to case.
// Other LOGFONTW fields are ignored, so fonts that differ in just those share one set of metrics.
bool layoutSameFontDescription(const gdi::LOGFONTW& a, const gdi::LOGFONTW& b) {
  if (a.lfHeight != b.lfHeight || a.lfWeight != b.lfWeight || a.lfItalic != b.lfItalic ||
      a.lfUnderline != b.lfUnderline || a.lfStrikeOut != b.lfStrikeOut || a.lfCharSet != b.lfCharSet)
    return false;
  const rtl::StringView nameA(a.lfFaceName), nameB(b.lfFaceName);
  return rtl::SameText(nameA, nameB);
}

// Clears the record first so that numbers from an earlier font cannot survive a failed read.
bool layoutReadMetrics(ui::TFont* AFont, gdi::TEXTMETRICW& AMetrics) {
  AMetrics = gdi::TEXTMETRICW{};
  return core::cxGetTextMetrics(AFont, AMetrics);
}

}  // namespace

TdxLayoutTextMetrics::TdxLayoutTextMetrics() = default;

// Fonts may outlive the cache, so its listeners are taken off them here.
TdxLayoutTextMetrics::~TdxLayoutTextMetrics() {
  for (auto& record : FRecords)
    record->font->RemoveChangeListener(rtl::TNotifyEvent::bind<&TdxLayoutTextMetrics::FontChanged>(this));
}

// Looks in three places, cheapest first: the answer kept for the current measuring pass, then a
// record with the same description, then a record of the same font object. If none fits it
// measures the font and adds a record.
const gdi::TEXTMETRICW& TdxLayoutTextMetrics::Get(ui::TFont* AFont) {
  // 0 means that no measuring pass is running, and then the one-entry shortcut is neither read nor
  // written.
  const unsigned pass = TdxCustomLayoutItemCaptionViewInfo::MeasuringPass::Current();
  if (pass != 0 && passAnswerFits(AFont, pass)) return *FPassMetrics;
  // Taken afresh at each lookup, so a font that shares another's record stops matching as soon as
  // either of them changes, and then gets its own.
  const gdi::LOGFONTW description = AFont->LogFont();
  for (auto& record : FRecords)
    if (layoutSameFontDescription(record->description, description)) {
      if (pass != 0) {
        // Remembers the font's properties along with the pointer, so that passAnswerFits can
        // notice a change without building a LOGFONTW. The metrics pointer stays good while the
        // vector grows, because records live on the heap.
        FPassFont = AFont;
        FPassNumber = pass;
        FPassMetrics = &record->metrics;
        FPassName = AFont->Name();
        FPassHeight = AFont->Height();
        FPassStyle = AFont->Style();
        FPassCharset = AFont->Charset();
      }
      return record->metrics;
    }
  forgetPassAnswer();
  // A font heard of before whose change was not told (a change while its
  // notices were held) keeps its one record, brought up to date: a second
  // record would be left behind when the font goes.
  for (auto& record : FRecords) {
    if (record->font != AFont) continue;
    record->description = description;
    if (!layoutReadMetrics(AFont, record->metrics)) {
      // Static so that the returned reference stays valid after the call. Its zeros make every
      // dialog unit offset come out as 0 for this one answer.
      static const gdi::TEXTMETRICW unread{};
      return unread;
    }
    return record->metrics;
  }
  auto record = std::make_unique<Record>(Record{AFont, description, {}});
  // A read that failed is not kept: every offset would stay zero.
  if (!layoutReadMetrics(AFont, record->metrics)) {
    static const gdi::TEXTMETRICW unread{};
    return unread;
  }
  // Added only after a successful read, so a listener exists just for fonts that have a record,
  // and the removals elsewhere match it.
  AFont->AddChangeListener(rtl::TNotifyEvent::bind<&TdxLayoutTextMetrics::FontChanged>(this));
  FRecords.push_back(std::move(record));
  return FRecords.back()->metrics;
}

// Comparing the pointer and pass alone would miss a change made while the font's notices were
// held, so the visible properties are compared too.
bool TdxLayoutTextMetrics::passAnswerFits(ui::TFont* AFont, unsigned APass) const {
  return AFont == FPassFont && APass == FPassNumber && AFont->Height() == FPassHeight &&
         AFont->Style() == FPassStyle && AFont->Charset() == FPassCharset && AFont->Name() == FPassName;
}

// Brings the font's record up to date in place. Fonts that shared it by description are
// unaffected, since their next lookup no longer matches it.
void TdxLayoutTextMetrics::FontChanged(TObject* Sender) {
  // Comes first because the kept pointer may lead into the record that is rewritten or erased
  // below.
  forgetPassAnswer();
  for (auto& record : FRecords) {
    if (record->font != Sender) continue;
    record->description = record->font->LogFont();
    if (!layoutReadMetrics(record->font, record->metrics)) {
      record->font->RemoveChangeListener(rtl::TNotifyEvent::bind<&TdxLayoutTextMetrics::FontChanged>(this));
      // Works out the position from the reference's place in the vector. Erasing invalidates the
      // loop, and the return just after it is what makes this allowed.
      FRecords.erase(FRecords.begin() + (&record - FRecords.data()));
    }
    return;
  }
}

// Must be called while the font is still alive, since the listener is removed through it. A font
// without a record, such as one that shared another's, is simply not found.
void TdxLayoutTextMetrics::Unregister(ui::TFont* AFont) {
  forgetPassAnswer();
  for (auto it = FRecords.begin(); it != FRecords.end(); ++it) {
    if ((*it)->font != AFont) continue;
    AFont->RemoveChangeListener(rtl::TNotifyEvent::bind<&TdxLayoutTextMetrics::FontChanged>(this));
    FRecords.erase(it);
    return;
  }
}

// ---- module ------------------------------------------------------------------------------

TdxLayoutTextMetrics* dxLayoutTextMetrics() { return gLayoutTextMetrics; }
// Null before the first start and after the last stop, like the other two accessors.
TdxLayoutLookAndFeelDefs* dxLayoutLookAndFeelDefs() { return gLayoutLookAndFeelDefs; }
TdxCustomLayoutLookAndFeel* dxLayoutDefaultLookAndFeel() { return gLayoutDefaultLookAndFeel; }

// Starts above 0, which an item's kept answer starts with; never gives 0.
std::atomic<unsigned> gdxLayoutItemTiesStamp{1};

// Moves the stamp on so that answers kept under an older stamp no longer match. At the largest
// unsigned value the sum wraps to 0, and 1 is stored instead, because 0 is what a kept answer
// starts with.
void dxLayoutItemTiesChanged() {
  unsigned next = gdxLayoutItemTiesStamp.load(std::memory_order_relaxed) + 1;
  if (next == 0) next = 1;
  gdxLayoutItemTiesStamp.store(next, std::memory_order_relaxed);
}

// May be called repeatedly; only the first call builds anything, and each call needs its own stop.
void dxLayoutLookAndFeelsUnitStart() {
  if (gLayoutLookAndFeelsStarts++ > 0) return;
  gLayoutTextMetrics = new TdxLayoutTextMetrics;
  gLayoutLookAndFeelDefs = new TdxLayoutLookAndFeelDefs;
  // The standard style has to be registered first, because the default look-and-feel below is made
  // from index 0.
  gLayoutLookAndFeelDefs->Register(TdxLayoutStandardLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Register(TdxLayoutOfficeLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Register(TdxLayoutWebLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Register(TdxLayoutCxLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Register(TdxLayoutSkinLookAndFeel::classInfo());
  // Created without an owner, so nothing else frees it and the last stop has to.
  gLayoutDefaultLookAndFeel = gLayoutLookAndFeelDefs->Items(0).Create(nullptr);
  dxLayoutItemTiesChanged();
}

// A stop without a matching start returns before the counter is touched, so it cannot go negative.
void dxLayoutLookAndFeelsUnitStop() {
  if (gLayoutLookAndFeelsStarts == 0 || --gLayoutLookAndFeelsStarts > 0) return;
  // Goes first, while the cache is still there for its caption fonts to be taken out of.
  rtl::FreeAndNil(gLayoutDefaultLookAndFeel);
  dxLayoutItemTiesChanged();
  // Unregisters in the reverse of the order used at the start.
  gLayoutLookAndFeelDefs->Unregister(TdxLayoutSkinLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Unregister(TdxLayoutCxLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Unregister(TdxLayoutWebLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Unregister(TdxLayoutOfficeLookAndFeel::classInfo());
  gLayoutLookAndFeelDefs->Unregister(TdxLayoutStandardLookAndFeel::classInfo());
  delete gLayoutLookAndFeelDefs;
  gLayoutLookAndFeelDefs = nullptr;
  delete gLayoutTextMetrics;
  // Must be nulled, not just deleted: caption options destroyed after this point test the pointer
  // and then skip the cache.
  gLayoutTextMetrics = nullptr;
}

}  // namespace layout
