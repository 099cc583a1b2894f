// Group caption buttons: the button objects and their options, the group
// caption turned on the left and right sides, the caption and buttons bands
// of a group's border, the button view infos and the button painter.
#include "lib/layout/dxLayoutGroupButtons.h"

#include <algorithm>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/dxCore.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/logfont.h"
#include "platform/rtl/format.h"
#include "platform/ui/bitmap.h"

namespace layout {

namespace {

// Returns a shifted copy with both edges moved by the same amount, so width and height are kept;
// the caller must store the result.
TRect groupButtonsMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}
int groupButtonsWidth(const TRect& R) { return R.right - R.left; }
int groupButtonsHeight(const TRect& R) { return R.bottom - R.top; }

}  // namespace

// ---- buttons ---------------------------------------------------------------------------

TdxLayoutGroupButton::TdxLayoutGroupButton(rtl::TCollection* ACollection)
    : rtl::TCollectionItem(ACollection), FGlyph(std::make_unique<ui::TBitmap>()) {}

TdxLayoutGroupButton::~TdxLayoutGroupButton() = default;

// Null when the item belongs to no collection or to one of another class. The other button methods
// that use the options test for that, so a detached button still answers with its own fields.
TdxLayoutGroupButtonOptions* TdxLayoutGroupButton::ButtonOptions() const {
  auto* buttons = dynamic_cast<TdxLayoutGroupButtons*>(Collection());
  return buttons ? buttons->Options() : nullptr;
}

// The fields are written directly instead of through the setters, so the whole copy ends in a
// single changed(). A source of another class goes to the base method, and this button is left
// alone here.
void TdxLayoutGroupButton::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TdxLayoutGroupButton*>(ASource);
  if (!source) {
    rtl::TCollectionItem::Assign(ASource);
    return;
  }
  FGlyph->Assign(source->Glyph());
  FHeight = source->FHeight;
  // Taken through GetHint, so text supplied by the source's hint event arrives here as plain
  // stored text.
  FHint = source->GetHint();
  FTag = source->FTag;
  FWidth = source->FWidth;
  FVisible = source->FVisible;
  changed();
}

// Builds the path from the owning group's path and the position in the collection, such as
// "Group1.Button[2]" for the third button. The number follows the index, so reordering the buttons
// changes it.
String TdxLayoutGroupButton::GetNamePath() const {
  TdxLayoutGroupButtonOptions* options = ButtonOptions();
  const String group = options && options->Group() ? options->Group()->GetNamePath() : String();
  return group + u"." + rtl::Format(u"Button[%d]", {Index()});
}

// Like the other setters of simple values here, it returns early on an equal value, because
// changed() travels through the collection's Update to the options and from there makes the group
// lay out again.
void TdxLayoutGroupButton::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  changed();
}

void TdxLayoutGroupButton::SetGlyph(ui::TBitmap* AValue) {
  // The picture is copied into the button's own bitmap and the pointer is not kept, so ownership
  // of AValue stays with the caller. There is no test for equality: each call counts as a change.
  FGlyph->Assign(AValue);
  changed();
}

// The bitmap object is made in the constructor, so a pointer test alone would report a glyph on
// every new button; emptiness is what tells them apart.
bool TdxLayoutGroupButton::IsGlyphAssigned() const { return FGlyph && !FGlyph->Empty(); }

void TdxLayoutGroupButton::SetHeight(unsigned AValue) {
  if (FHeight == AValue) return;
  FHeight = AValue;
  changed();
}

void TdxLayoutGroupButton::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  changed();
}

void TdxLayoutGroupButton::SetWidth(unsigned AValue) {
  if (FWidth == AValue) return;
  FWidth = AValue;
  changed();
}

// A stored height of 0 means "use the default of the options". With FHeight 0 and a default of 21
// the result is 21, with FHeight 30 it is 30, and a button without options gets its stored value,
// even 0.
int TdxLayoutGroupButton::GetHeight() const {
  TdxLayoutGroupButtonOptions* options = ButtonOptions();
  return static_cast<int>(FHeight != 0 || !options ? FHeight : options->DefaultHeight());
}

int TdxLayoutGroupButton::GetWidth() const {
  TdxLayoutGroupButtonOptions* options = ButtonOptions();
  return static_cast<int>(FWidth != 0 || !options ? FWidth : options->DefaultWidth());
}

// The event receives a copy of the stored hint by reference and may replace it, so FHint itself
// stays as it was set. The cast is needed because the event wants a non-const sender.
String TdxLayoutGroupButton::GetHint() const {
  String result = FHint;
  if (FOnGetHint) FOnGetHint(const_cast<TdxLayoutGroupButton*>(this), result);
  return result;
}

void TdxLayoutGroupButton::DoClick() {
  if (FOnClick) FOnClick(this);
}

// The role is decided by identity with the button the options hold, not by a flag on the button.
// One that the user adds to Buttons is therefore never taken for the expand button.
bool TdxLayoutGroupButton::IsExpandButton() const {
  TdxLayoutGroupButtonOptions* options = ButtonOptions();
  return options && options->ExpandButton() == this;
}

bool TdxLayoutGroupButton::IsHomeButton() const {
  TdxLayoutGroupButtonOptions* options = ButtonOptions();
  return options && options->HomeButton() == this;
}

// Both the public and the internal collection of the options are of this class, so buttons in
// either one find the options through Collection() and report changes the same way.
TdxLayoutGroupButtons::TdxLayoutGroupButtons(TdxLayoutGroupButtonOptions* AOptions)
    : rtl::TCollection(TdxLayoutGroupButton::classInfo()), FOptions(AOptions) {
  SetPropName(u"Buttons");
}

TPersistent* TdxLayoutGroupButtons::GetOwner() const { return FOptions; }

// The link between a button's changed() and the options. The item is ignored, since a change to
// one button can alter the size of the whole band.
void TdxLayoutGroupButtons::Update(rtl::TCollectionItem*) {
  if (FOptions) FOptions->Changed();
}

// ---- options ---------------------------------------------------------------------------

TdxLayoutGroupButtonOptions::TdxLayoutGroupButtonOptions(TdxCustomLayoutGroup* AGroup)
    : FGroup(AGroup),
      FButtons(std::make_unique<TdxLayoutGroupButtons>(this)),
      FInternalButtons(std::make_unique<TdxLayoutGroupButtons>(this)) {
  // The updates are bracketed because Add and SetVisible would otherwise each report a change
  // while the options are still under construction.
  FInternalButtons->BeginUpdate();
  FExpandButton = FInternalButtons->Add();
  // The expand button exists for the whole life of the options and is merely hidden at first. Code
  // elsewhere can use FExpandButton without creating it, and showing it is a matter of its Visible
  // flag.
  FExpandButton->SetVisible(false);
  FExpandButton->SetOnClick(rtl::TNotifyEvent::bind<&TdxLayoutGroupButtonOptions::expandButtonClick>(this));
  FExpandButton->SetOnGetHint(
      TdxLayoutGroupButtonGetHintEvent::bind<&TdxLayoutGroupButtonOptions::expandButtonGetHint>(this));
  // Quietly: the options are being made and have no listeners.
  FInternalButtons->SetPropName(u"InternalButtons");
  FInternalButtons->EndUpdate();
}

// The list holds plain pointers into the two collections, so it is emptied before they go.
// Resetting them in the body also means that a notification sent while items are freed still finds
// FGroup and FVisibleButtons alive.
TdxLayoutGroupButtonOptions::~TdxLayoutGroupButtonOptions() {
  FVisibleButtons.clear();
  FButtons.reset();
  FInternalButtons.reset();
}

TPersistent* TdxLayoutGroupButtonOptions::GetOwner() const { return FGroup; }

// The internal buttons are not copied as objects, because their events are bound to their own
// options. Only the expand button's visibility is carried over.
void TdxLayoutGroupButtonOptions::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TdxLayoutGroupButtonOptions*>(ASource);
  if (!source) {
    TPersistent::Assign(ASource);
    return;
  }
  FAlignment = source->FAlignment;
  FButtons->Assign(source->Buttons());
  FExpandButton->SetVisible(source->ShowExpandButton());
  FVisible = source->FVisible;
  Changed();
}

// Every change to the options or their buttons ends here. The list of visible buttons is dropped,
// not rebuilt, so no pointer to a removed button stays in it; readers must call
// RefreshVisibleButtons first. A group being destroyed is not told, as it has no layout left to
// update.
void TdxLayoutGroupButtonOptions::Changed() {
  FVisibleButtons.clear();
  if (FGroup && !FGroup->IsDestroying()) FGroup->Changed(ictComplex);
}

void TdxLayoutGroupButtonOptions::SetAlignment(TdxLayoutGroupButtonsAlignment AValue) {
  if (FAlignment == AValue) return;
  FAlignment = AValue;
  Changed();
}

void TdxLayoutGroupButtonOptions::SetDefaultHeight(unsigned AValue) {
  if (FDefaultHeight == AValue) return;
  FDefaultHeight = AValue;
  Changed();
}

void TdxLayoutGroupButtonOptions::SetDefaultWidth(unsigned AValue) {
  if (FDefaultWidth == AValue) return;
  FDefaultWidth = AValue;
  Changed();
}

// The option has no field of its own: the button's Visible flag is the stored value, and
// SetVisible already filters equal values and reports the change.
bool TdxLayoutGroupButtonOptions::ShowExpandButton() const { return FExpandButton->Visible(); }
void TdxLayoutGroupButtonOptions::SetShowExpandButton(bool AValue) { FExpandButton->SetVisible(AValue); }

void TdxLayoutGroupButtonOptions::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

// May be called repeatedly: a second call finds the button and does nothing. The collection owns
// the new button, and FHomeButton is a plain pointer to it.
void TdxLayoutGroupButtonOptions::CreateHomeButton() {
  if (FHomeButton) return;
  // Holds back the collection's notification until both events are bound, so the group does not
  // react to a half-made button.
  FInternalButtons->BeginUpdate();
  FHomeButton = FInternalButtons->Add();
  FHomeButton->SetOnClick(rtl::TNotifyEvent::bind<&TdxLayoutGroupButtonOptions::homeButtonClick>(this));
  FHomeButton->SetOnGetHint(
      TdxLayoutGroupButtonGetHintEvent::bind<&TdxLayoutGroupButtonOptions::homeButtonGetHint>(this));
  FInternalButtons->EndUpdate();
}

void TdxLayoutGroupButtonOptions::DestroyHomeButton() {
  if (!FHomeButton) return;
  TdxLayoutGroupButton* button = FHomeButton;
  // Cleared before the delete, because freeing an item takes it out of its collection, which can
  // run Update. A list rebuilt in that moment then skips the home button instead of picking up a
  // dying object.
  FHomeButton = nullptr;
  delete button;
  Changed();
}

// The home button is enabled only while the group has a takeoff parent and can move back to it;
// with no group or no such parent it is disabled.
void TdxLayoutGroupButtonOptions::UpdateInternalButtons() {
  if (!FHomeButton) return;
  TdxCustomLayoutGroup* takeoff = FGroup ? FGroup->TakeoffParent() : nullptr;
  // Set quietly: this runs after a calculation, and the state is read when painting.
  FHomeButton->SetEnabledState(takeoff && FGroup->CanMoveTo(takeoff));
}

bool TdxLayoutGroupButtonOptions::IsAnyButtonVisible() {
  // The switch for the whole band wins over the buttons' own flags: when it is off the result is
  // false even if single buttons are visible, and the list is left untouched.
  if (!FVisible) return false;
  RefreshVisibleButtons();
  return !FVisibleButtons.empty();
}

// The order built here is the order on screen: expand button, home button, then the user's buttons
// by index. The button view infos are made and compared in this order as well, so changing it
// moves the buttons.
void TdxLayoutGroupButtonOptions::RefreshVisibleButtons() {
  FVisibleButtons.clear();
  if (FExpandButton && FExpandButton->Visible()) FVisibleButtons.push_back(FExpandButton);
  if (FHomeButton && FHomeButton->Visible()) FVisibleButtons.push_back(FHomeButton);
  for (int i = 0; i < FButtons->Count(); ++i)
    if (FButtons->Items(i)->Visible()) FVisibleButtons.push_back(FButtons->Items(i));
}

void TdxLayoutGroupButtonOptions::expandButtonClick(TObject*) {
  if (FGroup) FGroup->SetExpanded(!FGroup->Expanded());
}

void TdxLayoutGroupButtonOptions::expandButtonGetHint(TObject*, String& AHint) {
  AHint = core::cxGetResourceString(FGroup && FGroup->Expanded() ? &sdxLayoutControlExpandButtonHint
                                                                 : &sdxLayoutControlCollapseButtonHint);
}

void TdxLayoutGroupButtonOptions::homeButtonClick(TObject*) {
  if (FGroup) FGroup->LandingFloat();
}

void TdxLayoutGroupButtonOptions::homeButtonGetHint(TObject*, String& AHint) {
  AHint = core::cxGetResourceString(&sdxLayoutControlHomeButtonHint);
}

// ---- the group's side ------------------------------------------------------------------

TdxLayoutGroupButtonOptions* TdxCustomLayoutGroup::ButtonOptions() const {
  // Made on first use, so a group that never asks for its button options does not carry them. The
  // getter is const, hence the cast for the back pointer. The group keeps ownership, and callers
  // get a plain pointer.
  if (!FButtonOptions)
    FButtonOptions = std::make_unique<TdxLayoutGroupButtonOptions>(const_cast<TdxCustomLayoutGroup*>(this));
  return FButtonOptions.get();
}

void TdxCustomLayoutGroup::SetButtonOptions(TdxLayoutGroupButtonOptions* AValue) { ButtonOptions()->Assign(AValue); }

// ---- group caption ---------------------------------------------------------------------

TdxLayoutGroupViewInfo* TdxLayoutGroupCaptionViewInfo::GetGroupViewInfo() const {
  return static_cast<TdxLayoutGroupViewInfo*>(ItemViewInfo());
}

TdxLayoutSide TdxLayoutGroupCaptionViewInfo::GetCaptionSide() const { return GetGroupViewInfo()->GetCaptionSide(); }

bool TdxLayoutGroupCaptionViewInfo::IsVerticalCaption() const {
  const TdxLayoutSide side = GetCaptionSide();
  return side == sdLeft || side == sdRight;
}

// The turn decides the reading direction: on the left the text runs from bottom to top, on the
// right from top to bottom. CalculateImageTextAreaBounds places the image and text to match, so
// the two must change together.
TcxRotationAngle TdxLayoutGroupCaptionViewInfo::GetRotationAngle() const {
  switch (GetCaptionSide()) {
    case sdLeft: return raPlus90;
    case sdRight: return raMinus90;
    default: return ra0;
  }
}

// A caption on a side is measured as if it were horizontal and then has its axes swapped: one of
// 80 by 16 takes 16 by 80. The calls name the base class on purpose, since an unqualified
// CalculateHeight would reach the override below, which swaps again.
int TdxLayoutGroupCaptionViewInfo::CalculateWidth() {
  return IsVerticalCaption() ? TdxCustomLayoutItemCaptionViewInfo::CalculateHeight()
                             : TdxCustomLayoutItemCaptionViewInfo::CalculateWidth();
}

int TdxLayoutGroupCaptionViewInfo::CalculateHeight() {
  return IsVerticalCaption() ? TdxCustomLayoutItemCaptionViewInfo::CalculateWidth()
                             : TdxCustomLayoutItemCaptionViewInfo::CalculateHeight();
}

// Swapped like the size, so that the offsets along and across the text keep their meaning once the
// caption is turned.
TSize TdxLayoutGroupCaptionViewInfo::GetContentOffsetSize() {
  const TSize size = TdxCustomLayoutItemCaptionViewInfo::GetContentOffsetSize();
  return IsVerticalCaption() ? TSize{size.cy, size.cx} : size;
}

namespace {

// The extent of the band's sample text, "Qq", in each font description met:
// a frame asks for it at every paint of its group, and the text in a font
// measures the same each time. A handful of fonts in a process; past that
// the oldest goes.
struct GroupCaptionSample {
  // The key of an entry. It is stored after the underline has been added, so an underlined caption
  // and a plain one in the same font get separate entries.
  gdi::LOGFONTW font;
  TSize extent;
};

std::vector<GroupCaptionSample>& groupCaptionSamples() {
  static std::vector<GroupCaptionSample> samples;
  return samples;
}

// Looks the font description up first and touches the screen canvas only on a miss. A caption
// without a font has no key, so it is measured on each call and never stored.
TSize groupCaptionSampleExtent(TdxLayoutGroupCaptionViewInfo* ACaption) {
  ui::TFont* font = ACaption->GetFont();
  gdi::LOGFONTW description{};
  if (font) {
    description = font->LogFont();
    if (ACaption->IsTextUnderlined()) description.lfUnderline = 1;
    for (const GroupCaptionSample& known : groupCaptionSamples())
      if (gdi::SameLogFont(known.font, description)) return known.extent;
  }
  core::TcxScreenCanvas* canvas = core::cxScreenCanvas();
  // Its destructor releases the canvas's resources on every way out, including an exception thrown
  // while measuring.
  struct Dormant {
    core::TcxScreenCanvas* canvas;
    ~Dormant() { canvas->Dormant(); }
  } dormant{canvas};
  ACaption->PrepareCanvas(canvas);
  const TSize extent = canvas->TextExtent(u"Qq");
  if (font) {
    std::vector<GroupCaptionSample>& known = groupCaptionSamples();
    constexpr std::size_t kKept = 16;
    // Makes room before adding, so the list never grows past 16 entries. New entries go to the
    // end, which makes the first one the oldest by insertion, however often it has been used.
    if (known.size() >= kKept) known.erase(known.begin());
    known.push_back(GroupCaptionSample{description, extent});
  }
  return extent;
}

}  // namespace

int TdxLayoutGroupCaptionViewInfo::GetAvailableHorzTextHeight() { return groupCaptionSampleExtent(this).cy + 1; }

int TdxLayoutGroupCaptionViewInfo::GetAvailableHorzTextWidth() { return groupCaptionSampleExtent(this).cx + 1; }

// Height and width here are those of the band on screen. For a turned caption the sample's width
// runs down the band, hence the crossed calls.
int TdxLayoutGroupCaptionViewInfo::GetAvailableTextHeight() {
  return IsVerticalCaption() ? GetAvailableHorzTextWidth() : GetAvailableHorzTextHeight();
}

int TdxLayoutGroupCaptionViewInfo::GetAvailableTextWidth() {
  return IsVerticalCaption() ? GetAvailableHorzTextHeight() : GetAvailableHorzTextWidth();
}

// A hidden caption on the top or bottom still reserves the height of a text line or its image,
// whichever is larger. On a vertical side the height is the length along the band, where nothing
// needs reserving.
int TdxLayoutGroupCaptionViewInfo::GetAvailableHeight() {
  int result = CalculateHeight();
  if (!IsVerticalCaption() && !GetVisible())
    result = dxLayoutAdd(result, std::max(GetAvailableTextHeight(), GetImageSize().cy));
  return result;
}

int TdxLayoutGroupCaptionViewInfo::GetAvailableWidth() {
  int result = CalculateWidth();
  if (IsVerticalCaption() && !GetVisible())
    result = dxLayoutAdd(result, std::max(GetAvailableTextWidth(), GetImageSize().cx));
  return result;
}

// Lays out the turned caption. The sizes are those of the unturned image and text, so cx is used
// down the band and cy across it.
void TdxLayoutGroupCaptionViewInfo::CalculateImageTextAreaBounds() {
  if (!IsVerticalCaption()) {
    TdxCustomLayoutItemCaptionViewInfo::CalculateImageTextAreaBounds();
    return;
  }
  const TRect offsets = GetContentOffsets();
  const TRect c{FBounds.left + offsets.left, FBounds.top + offsets.top, FBounds.right - offsets.right,
                FBounds.bottom - offsets.bottom};
  const TSize image = GetImageSize();
  const TSize text = isTextVisible() ? GetTextSize() : TSize{0, 0};
  const int space = GetSpaceBetweenImageText();
  // The length of image, gap and text together, which the alignment places as one block. With 16,
  // 4 and 40 it is 60.
  const int length = image.cx + space + text.cx;
  // Across the band both are centred.
  FImageAreaBounds.left = c.left + (groupButtonsWidth(c) - image.cy) / 2;
  FImageAreaBounds.right = FImageAreaBounds.left + image.cy;
  FTextAreaBounds.left = c.left + (groupButtonsWidth(c) - text.cy) / 2;
  FTextAreaBounds.right = FTextAreaBounds.left + text.cy;
  const TdxAlignmentVert align = GetAlignVert();
  if (GetCaptionSide() == sdRight) {
    // Reads top to bottom: the image first, the text below it.
    int start = c.top;
    // In a band from 0 to 100 a block of 60 starts at 20, which puts the image at 20 to 36 and,
    // after a gap of 4, the text at 40 to 80. Top alignment keeps the start at c.top.
    if (align == tavCenter) start = c.top + (groupButtonsHeight(c) - length) / 2;
    if (align == tavBottom) start = c.bottom - length;
    FImageAreaBounds.top = start;
    FImageAreaBounds.bottom = start + image.cx;
    FTextAreaBounds.top = FImageAreaBounds.bottom + space;
    FTextAreaBounds.bottom = FTextAreaBounds.top + text.cx;
  } else {
    // Reads bottom to top: the image at the lower end, the text above it.
    int end = c.top + length;
    if (align == tavCenter) end = c.bottom - (groupButtonsHeight(c) - length) / 2;
    if (align == tavBottom) end = c.bottom;
    FImageAreaBounds.bottom = end;
    FImageAreaBounds.top = end - image.cx;
    FTextAreaBounds.bottom = FImageAreaBounds.top - space;
    FTextAreaBounds.top = FTextAreaBounds.bottom - text.cx;
  }
}

// ---- the group view info's bands --------------------------------------------------------

bool TdxLayoutGroupViewInfo::HasButtons() const {
  // The item is tested first because Group() is used after it. IsAnyButtonVisible also refreshes
  // the options' list, so a true answer means that the list holds at least one button.
  return Item() && HasBorder() && Group()->ButtonOptions()->IsAnyButtonVisible();
}

int TdxLayoutGroupViewInfo::GetSpaceBetweenButtons() const {
  auto* options = dynamic_cast<TdxLayoutLookAndFeelGroupOptions*>(Item() ? Item()->GetOptions() : nullptr);
  return options ? static_cast<int>(options->SpaceBetweenButtons()) : 0;
}

// Starts from the border strip on the caption's side and narrows it. The alignment sets the extent
// along the strip, and the available height or width sets the depth measured from the outer edge.
void TdxLayoutGroupViewInfo::CalculateCaptionViewInfoBounds() {
  auto* caption = static_cast<TdxLayoutGroupCaptionViewInfo*>(CaptionViewInfo());
  const TdxLayoutSide side = GetCaptionSide();
  TRect r = GetBorderBounds(side);
  const int offset = GetCaptionViewInfoOffset();
  if (side == sdTop || side == sdBottom) {
    const int w = caption->CalculateWidth();
    switch (Item()->CaptionOptions()->AlignHorz()) {
      case ui::taLeftJustify:
        // The order matters: the near edge is moved by the offset first, and the far edge is then
        // derived from the moved value. With left 10, offset 5 and width 60 the caption spans 15
        // to 75.
        r.left = dxLayoutAdd(r.left, offset);
        r.right = dxLayoutAdd(r.left, w);
        break;
      case ui::taRightJustify:
        r.right = dxLayoutAdd(r.right, -offset);
        r.left = dxLayoutAdd(r.right, -w);
        break;
      case ui::taCenter:
        // The offset plays no part when centring.
        r.left = dxLayoutCentre(r.left, r.right, w);
        r.right = dxLayoutAdd(r.left, w);
        break;
    }
    if (side == sdTop)
      r.bottom = dxLayoutAdd(r.top, caption->GetAvailableHeight());
    else
      r.top = dxLayoutAdd(r.bottom, -caption->GetAvailableHeight());
  } else {
    const int h = caption->CalculateHeight();
    switch (Item()->CaptionOptions()->AlignVert()) {
      case tavTop:
        r.top = dxLayoutAdd(r.top, offset);
        r.bottom = dxLayoutAdd(r.top, h);
        break;
      case tavCenter:
        r.top = dxLayoutCentre(r.top, r.bottom, h);
        r.bottom = dxLayoutAdd(r.top, h);
        break;
      case tavBottom:
        r.bottom = dxLayoutAdd(r.bottom, -offset);
        r.top = dxLayoutAdd(r.bottom, -h);
        break;
    }
    if (side == sdLeft)
      r.right = dxLayoutAdd(r.left, caption->GetAvailableWidth());
    else
      r.left = dxLayoutAdd(r.right, -caption->GetAvailableWidth());
  }
  FCaptionAreaBounds = r;
}

// Places the band on its own, without regard to the caption; CalculateViewInfoBounds settles any
// overlap afterwards.
void TdxLayoutGroupViewInfo::CalculateButtonsViewInfoBounds() {
  const TdxLayoutSide side = GetCaptionSide();
  TRect r = GetBorderBounds(side);
  const int bw = FButtonsViewInfo->CalculateWidth();
  const int bh = FButtonsViewInfo->CalculateHeight();
  const int offset = GetButtonsViewInfoOffset();
  const bool left = FButtonsViewInfo->IsLeftAlignment();
  if (side == sdLeft || side == sdRight) {
    if (side == sdRight)
      r.left = dxLayoutAdd(r.right, -bw);
    else
      r.right = dxLayoutAdd(r.left, bw);
    // "Left" means the start of the text's reading direction. On the left side that is the lower
    // end, on the right side the upper end. So left alignment on the left side and right alignment
    // on the right side both go to the bottom, the other two pairs to the top.
    if ((side == sdLeft) == left) {
      r.bottom = dxLayoutAdd(r.bottom, -offset);
      r.top = dxLayoutAdd(r.bottom, -bh);
    } else {
      r.top = dxLayoutAdd(r.top, offset);
      r.bottom = dxLayoutAdd(r.top, bh);
    }
  } else {
    if (side == sdTop)
      r.bottom = dxLayoutAdd(r.top, bh);
    else
      r.top = dxLayoutAdd(r.bottom, -bh);
    if (left) {
      r.left = dxLayoutAdd(r.left, offset);
      r.right = dxLayoutAdd(r.left, bw);
    } else {
      r.right = dxLayoutAdd(r.right, -offset);
      r.left = dxLayoutAdd(r.right, -bw);
    }
  }
  FButtonsAreaBounds = r;
}

// Computes both bands separately, centres the thinner on the thicker one, then pushes the caption
// out of the buttons' way. The buttons keep their place along the strip and the caption gives way.
void TdxLayoutGroupViewInfo::CalculateViewInfoBounds() {
  // Both are cleared first, so a caption or band that is no longer shown leaves no old rectangle
  // behind. An absent caption then also counts as zero wide and high in the centring below.
  FCaptionAreaBounds = TRect{};
  FButtonsAreaBounds = TRect{};
  if (!HasBorder()) return;
  const bool hasCaption = HasCaption();
  if (hasCaption) CalculateCaptionViewInfoBounds();
  if (!HasButtons()) return;
  CalculateButtonsViewInfoBounds();
  const TdxLayoutSide side = GetCaptionSide();
  const bool left = FButtonsViewInfo->IsLeftAlignment();
  TRect& c = FCaptionAreaBounds;
  TRect& b = FButtonsAreaBounds;
  if (IsVerticalCaption()) {
    // The narrower band is centred on the wider one, towards the group.
    const int d = (groupButtonsWidth(b) - groupButtonsWidth(c)) / 2;
    // The sign that turns a distance into a step away from the outer edge: to the right on the
    // left side, to the left on the right side.
    const int inward = side == sdLeft ? 1 : -1;
    if (d < 1)
      b = groupButtonsMove(b, -d * inward, 0);
    else if (hasCaption)
      c = groupButtonsMove(c, d * inward, 0);
    if (hasCaption) {
      // The two tests mirror the placement of the buttons: this one covers the pairs that put them
      // at the top and moves the caption below them, the next one covers those at the bottom and
      // moves it above.
      if ((side == sdLeft) != left && c.top < b.bottom) c = groupButtonsMove(c, 0, b.bottom - c.top);
      if ((side == sdRight) != left && b.top < c.bottom) c = groupButtonsMove(c, 0, b.top - c.bottom);
    }
  } else {
    // With buttons 20 high and a caption 14 high, d is 3 and the caption moves in by 3. With the
    // heights exchanged d is -3 and the buttons move instead. A difference of 1 gives 0 and moves
    // nothing.
    const int d = (groupButtonsHeight(b) - groupButtonsHeight(c)) / 2;
    const int inward = side == sdTop ? 1 : -1;
    if (d < 1 || !hasCaption)
      b = groupButtonsMove(b, 0, -std::min(d, 0) * inward);
    else
      c = groupButtonsMove(c, 0, d * inward);
    if (hasCaption) {
      // Moves the caption without shrinking it. With buttons starting at 80 and a caption ending
      // at 90, it shifts left by 10 and just touches them.
      if (!left && b.left < c.right) c = groupButtonsMove(c, b.left - c.right, 0);
      if (left && c.left < b.right) c = groupButtonsMove(c, b.right - c.left, 0);
    }
  }
}

void TdxLayoutGroupViewInfo::DoButtonClick(TdxLayoutGroupButtonViewInfo* AButtonViewInfo) {
  // A clone keeps its own expanded state in its clone data, so its expand button toggles that and
  // leaves the group itself as it was. Other buttons on a clone run the ordinary click.
  if (IsClone() && AButtonViewInfo->IsExpandButton()) {
    if (auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(CloneData()))
      data->SetIsExpanded(!data->IsExpanded());
    return;
  }
  AButtonViewInfo->Button()->DoClick();
}

// ---- button view infos -----------------------------------------------------------------

TdxLayoutGroupButtonViewInfo::TdxLayoutGroupButtonViewInfo(TdxLayoutGroupButtonsViewInfo* AButtonsViewInfo,
                                                           TdxLayoutGroupButton* AButton)
    : TdxCustomLayoutItemElementViewInfo(AButtonsViewInfo->ItemViewInfo()),
      FButtonsViewInfo(AButtonsViewInfo),
      FButton(AButton) {}

TdxLayoutGroupViewInfo* TdxLayoutGroupButtonViewInfo::GetGroupViewInfo() const {
  return FButtonsViewInfo->GetGroupViewInfo();
}

bool TdxLayoutGroupButtonViewInfo::IsGroupExpanded() const { return GetGroupViewInfo()->IsExpanded(); }
bool TdxLayoutGroupButtonViewInfo::GetVisible() const { return FButton->Visible(); }
// A disabled group disables its buttons here without changing their Enabled property.
bool TdxLayoutGroupButtonViewInfo::GetIsEnabled() const { return FButton->Enabled() && GetGroupViewInfo()->GetEnabled(); }

TcxRotationAngle TdxLayoutGroupButtonViewInfo::GetRotationAngle() const {
  // The expand glyph follows the direction in which the parent lays out its children, not the
  // caption side, and it is turned for a horizontal parent. Without a parent it stays upright. The
  // other buttons turn with the caption.
  if (IsExpandButton()) {
    TdxLayoutGroupViewInfo* parent = GetGroupViewInfo()->ParentViewInfo();
    return parent && parent->GetLayoutDirection() == ldHorizontal ? raPlus90 : ra0;
  }
  switch (GetGroupViewInfo()->GetCaptionSide()) {
    case sdLeft: return raPlus90;
    case sdRight: return raMinus90;
    default: return ra0;
  }
}

// The first match wins: disabled hides pressed, and pressed hides hot. A button disabled while the
// mouse is on it is therefore drawn disabled at once.
int TdxLayoutGroupButtonViewInfo::GetState() const {
  using lookandfeel::TcxButtonState;
  if (!GetIsEnabled()) return static_cast<int>(TcxButtonState::cxbsDisabled);
  if (FState.contains(levsPressed)) return static_cast<int>(TcxButtonState::cxbsPressed);
  if (FState.contains(levsHot)) return static_cast<int>(TcxButtonState::cxbsHot);
  return static_cast<int>(TcxButtonState::cxbsNormal);
}

bool TdxLayoutGroupButtonViewInfo::IsHotTrackable() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && lookAndFeel->IsButtonHotTrack();
}

// A disabled button shows no hint, and its hint event is not called.
String TdxLayoutGroupButtonViewInfo::GetHintText() const { return GetIsEnabled() ? FButton->GetHint() : String(); }

void TdxLayoutGroupButtonViewInfo::DoClick() { GetGroupViewInfo()->DoButtonClick(this); }

void TdxLayoutGroupButtonViewInfo::MouseUp(int X, int Y) {
  // Read before the base method handles the release, since that may change the pressed state.
  // Nothing clicks while the layout is being customized.
  const bool click = FState.contains(levsPressed) && GetIsEnabled() && !GetIsCustomization();
  TdxCustomLayoutItemElementViewInfo::MouseUp(X, Y);
  // Last: a click may lay the whole layout out anew.
  if (click) DoClick();
}

TdxLayoutGroupButtonsViewInfo::TdxLayoutGroupButtonsViewInfo(TdxLayoutGroupViewInfo* AGroupViewInfo)
    : TdxCustomLayoutItemElementViewInfo(AGroupViewInfo) {}

TdxLayoutGroupButtonsViewInfo::~TdxLayoutGroupButtonsViewInfo() = default;

TdxLayoutGroupViewInfo* TdxLayoutGroupButtonsViewInfo::GetGroupViewInfo() const {
  return static_cast<TdxLayoutGroupViewInfo*>(ItemViewInfo());
}

// Null for a view info without an item, which the callers have to allow for.
TdxLayoutGroupButtonOptions* TdxLayoutGroupButtonsViewInfo::GetOptions() const {
  TdxLayoutGroupViewInfo* group = GetGroupViewInfo();
  return group->Item() ? group->Group()->ButtonOptions() : nullptr;
}

bool TdxLayoutGroupButtonsViewInfo::IsLeftAlignment() const {
  return GetOptions() && GetOptions()->Alignment() == gbaLeft;
}

bool TdxLayoutGroupButtonsViewInfo::GetVisible() const { return GetGroupViewInfo()->HasButtons(); }

// The length of the band as if it were horizontal. Buttons 20 and 30 wide, 2 apart and with 4 at
// each end give 20 + 2 + 30 + 8 = 60. The gap is added before every button but the first.
int TdxLayoutGroupButtonsViewInfo::InternalCalculateWidth() {
  if (!GetVisible()) return 0;
  // Not tested for null, because GetVisible is true only when the view info has an item, and then
  // the options exist.
  TdxLayoutGroupButtonOptions* options = GetOptions();
  int result = 0;
  options->RefreshVisibleButtons();
  for (int i = 0; i < options->VisibleButtonCount(); ++i) {
    if (i > 0) result = dxLayoutAdd(result, GetGroupViewInfo()->GetSpaceBetweenButtons());
    result = dxLayoutAdd(result, options->GetVisibleButton(i)->GetWidth());
  }
  return dxLayoutAdd(result, 2 * GetGroupViewInfo()->GetButtonsViewInfoSpace());
}

// The depth of the band is that of its tallest visible button; lower ones are centred in it later.
int TdxLayoutGroupButtonsViewInfo::InternalCalculateHeight() {
  if (!GetVisible()) return 0;
  TdxLayoutGroupButtonOptions* options = GetOptions();
  int result = 0;
  options->RefreshVisibleButtons();
  for (int i = 0; i < options->VisibleButtonCount(); ++i)
    result = std::max(result, options->GetVisibleButton(i)->GetHeight());
  return result;
}

// On a vertical side the band's length runs down the screen, so the two internal measures change
// places.
int TdxLayoutGroupButtonsViewInfo::CalculateWidth() {
  return GetGroupViewInfo()->IsVerticalCaption() ? InternalCalculateHeight() : InternalCalculateWidth();
}

int TdxLayoutGroupButtonsViewInfo::CalculateHeight() {
  return GetGroupViewInfo()->IsVerticalCaption() ? InternalCalculateWidth() : InternalCalculateHeight();
}

void TdxLayoutGroupButtonsViewInfo::CreateButtonViewInfos() {
  TdxLayoutGroupButtonOptions* options = GetOptions();
  // When the options are hidden nothing is made, so a rebuild after hiding the band leaves the
  // list empty.
  if (!options || !options->Visible()) return;
  options->RefreshVisibleButtons();
  for (int i = 0; i < options->VisibleButtonCount(); ++i)
    FButtonViewInfos.push_back(std::make_unique<TdxLayoutGroupButtonViewInfo>(this, options->GetVisibleButton(i)));
}

void TdxLayoutGroupButtonsViewInfo::DestroyButtonViewInfos() {
  // This points at an element of the list, so it is cleared before the elements are freed.
  FButtonWithMouse = nullptr;
  FButtonViewInfos.clear();
}

void TdxLayoutGroupButtonsViewInfo::MouseLeave() {
  TdxCustomLayoutItemElementViewInfo::MouseLeave();
  if (FButtonWithMouse) FButtonWithMouse->MouseLeave();
  FButtonWithMouse = nullptr;
}

// Passes the mouse on to the first button that wants it. When that differs from the last one, the
// old button is left before the new one is entered, so two buttons are never hot together.
void TdxLayoutGroupButtonsViewInfo::MouseMove(int X, int Y) {
  TdxLayoutGroupButtonViewInfo* found = nullptr;
  for (auto& button : FButtonViewInfos)
    if (button->WantsMouse(X, Y)) {
      found = button.get();
      break;
    }
  if (found != FButtonWithMouse) {
    if (FButtonWithMouse) FButtonWithMouse->MouseLeave();
    FButtonWithMouse = found;
    if (found) found->MouseEnter();
  }
  if (found) found->MouseMove(X, Y);
}

void TdxLayoutGroupButtonsViewInfo::MouseDown(int X, int Y) {
  // Finds the button under the point first, so a press reaches the right one even if no move came
  // before it.
  MouseMove(X, Y);
  if (FButtonWithMouse) FButtonWithMouse->MouseDown(X, Y);
}

void TdxLayoutGroupButtonsViewInfo::MouseUp(int X, int Y) {
  // Last: the button's click may lay the layout out anew.
  if (FButtonWithMouse) FButtonWithMouse->MouseUp(X, Y);
}

void TdxLayoutGroupButtonsViewInfo::RecreateButtonViewInfos() {
  // The view infos are kept while the same buttons are shown (their states live on).
  TdxLayoutGroupButtonOptions* options = GetOptions();
  if (options && options->Visible()) {
    options->RefreshVisibleButtons();
    // The count is compared first, which keeps the loop within both lists. The buttons must then
    // match one by one and in the same order, so a reordering also leads to a rebuild.
    bool same = options->VisibleButtonCount() == GetButtonViewInfoCount();
    for (int i = 0; same && i < GetButtonViewInfoCount(); ++i)
      same = FButtonViewInfos[i]->Button() == options->GetVisibleButton(i);
    if (same) return;
  } else if (FButtonViewInfos.empty()) {
    return;
  }
  DestroyButtonViewInfos();
  CreateButtonViewInfos();
}

void TdxLayoutGroupButtonsViewInfo::Calculate(const TRect& R) {
  TdxCustomLayoutItemElementViewInfo::Calculate(R);
  // The home button's enabled state is brought up to date here, as each calculation may follow a
  // move of the group. The view infos must exist before the layout methods run, as those only walk
  // the list.
  if (TdxLayoutGroupButtonOptions* options = GetOptions()) options->UpdateInternalButtons();
  RecreateButtonViewInfos();
  if (GetGroupViewInfo()->IsVerticalCaption())
    calculateVerticalLayout();
  else
    calculateHorizontalLayout();
}

void TdxLayoutGroupButtonsViewInfo::calculateHorizontalLayout() {
  const int space = GetGroupViewInfo()->GetSpaceBetweenButtons();
  const bool top = GetGroupViewInfo()->GetCaptionSide() == sdTop;
  int x = FBounds.left + GetGroupViewInfo()->GetButtonsViewInfoSpace();
  for (auto& button : FButtonViewInfos) {
    const int w = button->CalculateWidth();
    const int h = button->CalculateHeight();
    // Centres the button across the band. A height of 16 in a band of 21 leaves 5, which gives 2;
    // the odd pixel falls on the side away from the outer edge, as a top caption measures from the
    // top and a bottom one from the bottom.
    const int c = (groupButtonsHeight(FBounds) - h) / 2;
    const int t = top ? FBounds.top + c : FBounds.bottom - c - h;
    button->Calculate(TRect{x, t, x + w, t + h});
    x += w + space;
  }
}

// Each button's width runs down the band and its height across it. On the right the buttons follow
// one another from the top, on the left from the bottom, in step with the reading direction of the
// caption.
void TdxLayoutGroupButtonsViewInfo::calculateVerticalLayout() {
  const int space = GetGroupViewInfo()->GetSpaceBetweenButtons();
  const bool right = GetGroupViewInfo()->GetCaptionSide() == sdRight;
  int y = GetGroupViewInfo()->GetButtonsViewInfoSpace();
  for (auto& button : FButtonViewInfos) {
    const int w = button->CalculateWidth();
    const int h = button->CalculateHeight();
    const int c = (groupButtonsWidth(FBounds) - h) / 2;
    if (right) {
      const int r = FBounds.right - c;
      button->Calculate(TRect{r - h, FBounds.top + y, r, FBounds.top + y + w});
    } else {
      const int l = FBounds.left + c;
      // With the band's bottom at 100, a start of 4 and a width of 20, the first button spans 76
      // to 96 and the next one lies above it.
      button->Calculate(TRect{l, FBounds.bottom - y - w, l + h, FBounds.bottom - y});
    }
    y += w + space;
  }
}

void TdxLayoutGroupButtonsViewInfo::DoSetOffset(const TPoint& AOffset) {
  // The shift is worked out before the base method runs, because that is where the stored offset
  // is replaced. Going from 10 to 25 moves each button by 15 on top of the offset it already has.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxCustomLayoutItemElementViewInfo::DoSetOffset(AOffset);
  for (auto& button : FButtonViewInfos) button->SetOffset(TPoint{button->Offset().x + dx, button->Offset().y + dy});
}

void TdxLayoutGroupButtonsViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxCustomLayoutItemElementViewInfo::DoAssignBounds(ASource);
  // The buttons are made by a calculation, which the copy stands in for.
  auto* source = static_cast<const TdxLayoutGroupButtonsViewInfo*>(ASource);
  RecreateButtonViewInfos();
  // The source may hold a different number of buttons, so only the pairs present in both lists are
  // copied.
  const size_t count = std::min(FButtonViewInfos.size(), source->FButtonViewInfos.size());
  for (size_t i = 0; i < count; ++i) FButtonViewInfos[i]->AssignBounds(source->FButtonViewInfos[i].get());
}

// ---- painter ---------------------------------------------------------------------------

namespace {

// The home mark: a small house inside the button.
void groupButtonsDrawHomeMark(core::TcxCanvas* ACanvas, lookandfeel::TcxCustomLookAndFeelPainter* APainter,
                              const TRect& R, lookandfeel::TcxButtonState AState) {
  // In the 16 by 16 picture the walls come to 5, 6, 11, 12 and cx to 8. The roof then runs from
  // (4, 6) up towards (8, 2) and from (8, 3) down towards (12, 7), one pixel wider than the walls
  // on each side.
  const TRect r{R.left + 5, R.top + 6, R.right - 5, R.bottom - 4};
  const ui::TColor pen = APainter->ButtonSymbolColor(AState, ui::clDefault);
  ACanvas->Pen()->SetColor(pen);
  // A black symbol colour gets white walls; with another colour the walls take the button's own
  // colour for this state.
  ACanvas->Brush()->SetColor((ui::ColorToRGB(pen) & 0xFFFFFF) != 0 ? APainter->ButtonColor(AState) : ui::clWhite);
  ACanvas->Rectangle(r);
  const int cx = (r.left + r.right) / 2;
  ACanvas->MoveTo(r.left - 1, r.top);
  ACanvas->LineTo(cx, r.top - 4);
  ACanvas->MoveTo(cx, r.top - 3);
  ACanvas->LineTo(r.right + 1, r.top + 1);
}

}  // namespace

// Draws the button's face first and the glyph over it. The expand and home buttons get a generated
// picture unless one has been assigned to them.
void TdxLayoutGroupButtonPainter::Paint(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutGroupButtonViewInfo*>(FViewInfo);
  if (!ACanvas->RectVisible(viewInfo->BoundsRect())) return;
  // A temporary look and feel, filled from the layout's own settings, supplies the painter. It
  // must live until the end of the method because the painter is reached through it.
  auto lookAndFeel = std::unique_ptr<lookandfeel::TcxLookAndFeel>(rtl::Create<lookandfeel::TcxLookAndFeel>(nullptr));
  if (TdxCustomLayoutLookAndFeel* layoutLookAndFeel = viewInfo->GetLayoutLookAndFeel())
    layoutLookAndFeel->InitializeSubControlCxLookAndFeel(lookAndFeel.get());
  lookandfeel::TcxCustomLookAndFeelPainter* painter = lookAndFeel->Painter();
  if (!painter) return;
  const auto state = static_cast<lookandfeel::TcxButtonState>(viewInfo->GetState());
  // Declared out here so that the generated picture outlives the block that fills it, since glyph
  // points to it afterwards.
  std::unique_ptr<core::TcxBitmap32> made;
  ui::TBitmap* glyph = viewInfo->GetGlyph();
  if ((viewInfo->IsExpandButton() || viewInfo->IsHomeButton()) && !viewInfo->Button()->IsGlyphAssigned()) {
    made = std::make_unique<core::TcxBitmap32>(16, 16);
    const TRect r{0, 0, 16, 16};
    // The ground is filled with the same colour that RecoverTransparency is given below, so what
    // the glyph leaves uncovered becomes transparent. The two values must stay equal.
    made->cxCanvas()->FillRect(r, static_cast<ui::TColor>(0xFF00FF));
    if (viewInfo->IsExpandButton()) {
      painter->DrawGroupBoxExpandGlyph(made->cxCanvas(), r, state, viewInfo->IsGroupExpanded());
      made->RecoverTransparency(static_cast<ui::TColor>(0xFF00FF));
    } else {
      groupButtonsDrawHomeMark(made->cxCanvas(), painter, r, state);
      made->RecoverTransparency(static_cast<ui::TColor>(0xFF00FF));
    }
    glyph = made.get();
  }
  painter->DrawGroupBoxButton(ACanvas, viewInfo->BoundsRect(), state);
  // Leaves after the face has been drawn, so a button without a glyph still appears as an empty
  // button.
  if (!glyph || glyph->Empty()) return;
  // RotateBitmap turns the bitmap it is given, so a copy is used; otherwise the button's own glyph
  // would turn further at each paint.
  core::TcxBitmap32 turned(glyph->Width(), glyph->Height());
  turned.cxCanvas()->Draw(0, 0, glyph);
  // The cast carries the number across, so the angles must have the same values in both
  // enumerations.
  core::TcxCanvas::RotateBitmap(&turned, static_cast<core::TcxRotationAngle>(viewInfo->GetRotationAngle()));
  const TRect b = viewInfo->BoundsRect();
  // Read after the turn, since a quarter turn exchanges the sides: a glyph of 24 by 16 becomes 16
  // by 24 and in a button of 40 by 30 is placed at 12, 3.
  const int w = turned.Width(), h = turned.Height();
  const TRect r{b.left + (groupButtonsWidth(b) - w) / 2, b.top + (groupButtonsHeight(b) - h) / 2,
                b.left + (groupButtonsWidth(b) - w) / 2 + w, b.top + (groupButtonsHeight(b) - h) / 2 + h};
  core::cxDrawImage(ACanvas, r, &turned, nullptr, -1, viewInfo->GetIsEnabled());
}

// Paints the view infos left by the last calculation and creates none. A button hidden since then
// is skipped.
void dxLayoutDrawGroupButtons(TdxLayoutGroupViewInfo* AGroupViewInfo, core::TcxCanvas* ACanvas) {
  TdxLayoutGroupButtonsViewInfo* buttons = AGroupViewInfo->ButtonsViewInfo();
  if (!buttons || !buttons->GetVisible()) return;
  for (int i = 0; i < buttons->GetButtonViewInfoCount(); ++i) {
    TdxLayoutGroupButtonViewInfo* button = buttons->GetButtonViewInfos(i);
    if (button->GetVisible()) TdxLayoutGroupButtonPainter(button).Paint(ACanvas);
  }
}

}  // namespace layout
