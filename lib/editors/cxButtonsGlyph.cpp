// The push button's colours, image options and glyph object, and the
// process-wide cache of the ready-made glyph images.
#include <algorithm>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxImageDraw.h"
#include "lib/editors/cxButtons.h"
#include "platform/rtl/scoped.h"

namespace editors {
namespace {

using ButtonsColor = TcxButtonAssignedColor;

// The drawing state to the platform's image state.
constexpr ui::TButtonState buttonsGlyphStates[] = {
    ui::TButtonState::bsUp,       // cxbsDefault
    ui::TButtonState::bsUp,       // cxbsNormal
    ui::TButtonState::bsUp,       // cxbsHot
    ui::TButtonState::bsDown,     // cxbsPressed
    ui::TButtonState::bsDisabled  // cxbsDisabled
};

struct ButtonsStateColors {
  ButtonsColor Background, Text;
};
// Rows follow the order of TcxButtonState, because ButtonStateToButtonAssignedColor indexes this
// table with the state's ordinal. A state added or moved there needs the same change here.
constexpr ButtonsStateColors buttonsStateToAssignedColor[] = {
    {ButtonsColor::cxbcDefault, ButtonsColor::cxbcDefaultText},
    {ButtonsColor::cxbcNormal, ButtonsColor::cxbcNormalText},
    {ButtonsColor::cxbcHot, ButtonsColor::cxbcHotText},
    {ButtonsColor::cxbcPressed, ButtonsColor::cxbcPressedText},
    {ButtonsColor::cxbcDisabled, ButtonsColor::cxbcDisabledText}};

// Hands out a reference to the pointer itself, so that callers can create the cache on demand and
// set the pointer back to null after deleting it.
TcxGlyphCache*& buttonsGlyphCache() {
  static TcxGlyphCache* cache = nullptr;
  return cache;
}

const rtl::EnumInfo& buttonsLayoutNames() {
  static const rtl::EnumInfo info{u"TButtonLayout", {u"blGlyphLeft", u"blGlyphRight", u"blGlyphTop", u"blGlyphBottom"}};
  return info;
}

}  // namespace

rtl::TPersistent* TcxButtonCustomPersistent::GetOwner() const { return FButton; }

// ---- TcxButtonColors ---------------------------------------------------------------------------

TcxButtonColors::TcxButtonColors(TcxCustomButton* AButton) : TcxButtonCustomPersistent(AButton) {
  FColors.fill(ui::clDefault);
}

void TcxButtonColors::Published(rtl::PropTable<TcxButtonColors>& p) {
  using B = TcxButtonColors;
// The accessors are templates on the colour member, so each property gets its own getter, setter
// and stored test without an index being passed at run time.
#define BUTTONS_COLOR_PROP(NAME, MEMBER)                                             \
  p.Int(NAME, &B::Color<ButtonsColor::MEMBER>, &B::SetColorOf<ButtonsColor::MEMBER>) \
      .Stored(&B::IsStored<ButtonsColor::MEMBER>)
  BUTTONS_COLOR_PROP("Default", cxbcDefault);
  BUTTONS_COLOR_PROP("DefaultText", cxbcDefaultText);
  BUTTONS_COLOR_PROP("Normal", cxbcNormal);
  BUTTONS_COLOR_PROP("NormalText", cxbcNormalText);
  BUTTONS_COLOR_PROP("Hot", cxbcHot);
  BUTTONS_COLOR_PROP("HotText", cxbcHotText);
  BUTTONS_COLOR_PROP("Pressed", cxbcPressed);
  BUTTONS_COLOR_PROP("PressedText", cxbcPressedText);
  BUTTONS_COLOR_PROP("Disabled", cxbcDisabled);
  BUTTONS_COLOR_PROP("DisabledText", cxbcDisabledText);
#undef BUTTONS_COLOR_PROP
}

void TcxButtonColors::invalidateButton() {
  if (FButton) FButton->Invalidate();
}

// Copies the colours and the assigned set together, since each is meaningful only with the other,
// and repaints once instead of once per colour. A source of another type is left to the base
// class.
void TcxButtonColors::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxButtonColors*>(ASource);
  if (!source) return TcxButtonCustomPersistent::Assign(ASource);
  FColors = source->FColors;
  FAssignedColors = source->FAssignedColors;
  invalidateButton();
}

// Takes effect only at design time. Removing a member from the set resets its colour to clDefault.
// Adding one whose colour is still clDefault is refused, so the set never claims a colour that has
// no value: asking for Hot alone while Hot is clDefault leaves the set empty.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors AValue) {
  if (!FButton || !FButton->IsDesigning() || FAssignedColors == AValue) return;
  for (int i = 0; i < 10; ++i) {
    const auto member = ButtonsColor(i);
    if (!AValue.contains(member))
      FColors[i] = ui::clDefault;
    else if (FColors[i] == ui::clDefault)
      AValue -= member;
  }
  FAssignedColors = AValue;
  invalidateButton();
}

// Keeps the colour and its membership in step: clNone and clDefault both mean "not assigned" and
// are stored as clDefault, and any other value marks the member as assigned.
void TcxButtonColors::SetColor(TcxButtonAssignedColor AIndex, TColor AValue) {
  const int i = int(AIndex);
  if (AValue == ui::clNone || AValue == ui::clDefault) {
    FColors[i] = ui::clDefault;
    FAssignedColors -= AIndex;
    invalidateButton();
    return;
  }
  if (FColors[i] == AValue) return;
  FColors[i] = AValue;
  FAssignedColors += AIndex;
  invalidateButton();
}

TcxButtonAssignedColor TcxButtonColors::ButtonStateToButtonAssignedColor(TcxButtonState AState, bool AText) {
  const auto& pair = buttonsStateToAssignedColor[int(AState)];
  return AText ? pair.Text : pair.Background;
}

// Falls back by one step only. An unassigned normal colour yields the default one, and any other
// unassigned member yields the normal one as stored. With just Default set to red, the normal
// state gives red, but the hot state gives clDefault, because Normal itself holds no colour.
TColor TcxButtonColors::fallback(TcxButtonAssignedColor AMember, TcxButtonAssignedColor ANormal,
                                 TcxButtonAssignedColor ADefault) const {
  if (FAssignedColors.contains(AMember)) return FColors[int(AMember)];
  return AMember == ANormal ? FColors[int(ADefault)] : FColors[int(ANormal)];
}

TColor TcxButtonColors::GetColorByState(TcxButtonState AState) const {
  return fallback(ButtonStateToButtonAssignedColor(AState, false), ButtonsColor::cxbcNormal, ButtonsColor::cxbcDefault);
}

TColor TcxButtonColors::GetTextColorByState(TcxButtonState AState) const {
  return fallback(ButtonStateToButtonAssignedColor(AState, true), ButtonsColor::cxbcNormalText,
                  ButtonsColor::cxbcDefaultText);
}

// ---- TcxButtonImageOptions ---------------------------------------------------------------------

void TcxButtonImageOptions::Published(rtl::PropTable<TcxButtonImageOptions>& p) {
  using B = TcxButtonImageOptions;
  p.Object("Glyph", &B::Glyph, &B::SetGlyph);
  p.Int("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Stored(&B::IsImageIndexStored).Default(-1);
  p.Object("Images", &B::Images, &B::SetImages);
  p.Enum("Layout", &B::Layout, &B::SetLayout, buttonsLayoutNames()).Default(int(ui::blGlyphLeft));
  p.Int("Margin", &B::Margin, &B::SetMargin).Default(-1);
  p.Int("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
  p.Int("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
}

// Goes through the setters so that each change reaches the button. SetNumGlyphs must come after
// SetGlyph, which works out a cell count of its own: a 64x16 bitmap used as a single image would
// otherwise arrive split into four cells.
void TcxButtonImageOptions::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxButtonImageOptions*>(ASource);
  if (!source) return TcxButtonCustomPersistent::Assign(ASource);
  SetGlyph(source->Glyph());
  SetImageIndex(source->ImageIndex());
  SetImages(source->Images());
  SetLayout(source->Layout());
  SetMargin(source->Margin());
  SetNumGlyphs(source->NumGlyphs());
  SetSpacing(source->Spacing());
}

// The bitmap and its cell count live in the button's glyph object, not here, so both pairs of
// accessors need a button that has one.
ui::TBitmap* TcxButtonImageOptions::Glyph() const { return FButton->GlyphObject()->Glyph(); }

void TcxButtonImageOptions::SetGlyph(ui::TBitmap* AValue) {
  FButton->GlyphObject()->SetGlyph(AValue);
  Changed();
}

int TcxButtonImageOptions::NumGlyphs() const { return FButton->GlyphObject()->NumGlyphs(); }

void TcxButtonImageOptions::SetNumGlyphs(int AValue) {
  FButton->GlyphObject()->SetNumGlyphs(AValue);
  Changed();
}

void TcxButtonImageOptions::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed();
}

// The button is registered for notice of the list's destruction, and the old list is released from
// that duty before the pointer is replaced.
void TcxButtonImageOptions::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  if (FImages) FImages->RemoveFreeNotification(FButton);
  FImages = AValue;
  if (FImages) FImages->FreeNotification(FButton);
  Changed();
}

void TcxButtonImageOptions::SetLayout(ui::TButtonLayout AValue) {
  if (FLayout == AValue) return;
  FLayout = AValue;
  Changed();
}

// Values below -1, the default, are ignored rather than clamped.
void TcxButtonImageOptions::SetMargin(int AValue) {
  if (AValue < -1 || FMargin == AValue) return;
  FMargin = AValue;
  Changed();
}

void TcxButtonImageOptions::SetSpacing(int AValue) {
  if (FSpacing == AValue) return;
  FSpacing = AValue;
  Changed();
}

// An index supplied by the linked action is not stored with the button, as the action provides it
// again.
bool TcxButtonImageOptions::IsImageIndexStored() const {
  auto* link = FButton->ActionLink();
  return !(link && link->IsImageIndexLinked());
}

void TcxButtonImageOptions::Changed() {
  FButton->UpdateImageInfo();
  FButton->Invalidate();
}

// Drops the pointer when the image list goes away, so that no later use reaches a destroyed list.
void TcxButtonImageOptions::FreeNotification(rtl::TComponent* AComponent) {
  if (AComponent && AComponent == FImages) SetImages(nullptr);
}

// ---- TcxGlyphList and TcxGlyphCache ------------------------------------------------------------

TcxGlyphList::TcxGlyphList(int AWidth, int AHeight) : core::TcxImageList(AWidth, AHeight) {}

// Reuses the first free slot and lets the image list grow only when every slot is taken. With
// slots 0 to 2 present and 1 freed, the next image goes to 1; with all three in use it is appended
// as 3 and the bit set is enlarged to match.
int TcxGlyphList::AllocateIndex(ui::TBitmap* AImage) {
  int index = FUsed.OpenBit();
  if (index >= Count()) {
    index = core::TcxImageList::Add(AImage, nullptr);
    if (FUsed.Size() < index + 1) FUsed.SetSize(index + 1);
  }
  FUsed.SetBits(index, true);
  return index;
}

// Replace runs even for a slot that was just appended: AllocateIndex adds the image without a
// mask, and a reused slot still holds the old picture.
int TcxGlyphList::Add(ui::TBitmap* AImage, ui::TBitmap* AMask) {
  const int index = AllocateIndex(AImage);
  Replace(index, AImage, AMask);
  ++FCount;
  return index;
}

// Only marks the slot free; the picture stays until it is overwritten. Removing it from the image
// list would shift the indexes that other glyph objects hold. Unused indexes are ignored, so the
// count drops once per slot.
void TcxGlyphList::Delete(int AIndex) {
  if (!IsUsed(AIndex)) return;
  --FCount;
  FUsed.SetBits(AIndex, false);
}

TcxGlyphCache::~TcxGlyphCache() {
  for (TcxGlyphList* list : FGlyphLists) list->Free();
}

// Lists are shared by size: all glyph objects with images of the same width and height draw from
// one list.
TcxGlyphList* TcxGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto it = FGlyphLists.rbegin(); it != FGlyphLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
  auto* list = rtl::Create<TcxGlyphList>(AWidth, AHeight);
  FGlyphLists.push_back(list);
  return list;
}

// Frees the list only when no slot is in use, because other glyph objects may still hold indexes
// into it. The pointer must not be used after this call.
void TcxGlyphCache::ReturnList(TcxGlyphList* AList) {
  if (!AList || AList->UsedCount() != 0) return;
  auto it = std::find(FGlyphLists.begin(), FGlyphLists.end(), AList);
  if (it == FGlyphLists.end()) return;
  FGlyphLists.erase(it);
  AList->Free();
}

// May return null, both before the first glyph object exists and after a destructor has deleted an
// empty cache.
TcxGlyphCache* GlyphCache() { return buttonsGlyphCache(); }

// ---- TcxButtonGlyph ----------------------------------------------------------------------------

TcxButtonGlyph::TcxButtonGlyph(TcxCustomButton* AButton)
    : TcxButtonCustomPersistent(AButton),
      FGlyph(std::make_unique<ui::TBitmap>()),
      FImageChangeLink(std::make_unique<ui::TChangeLink>()) {
  FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TcxButtonGlyph::bitmapChanged>(this));
  FImageChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxButtonGlyph::ImageListChange>(this));
  if (!buttonsGlyphCache()) buttonsGlyphCache() = new TcxGlyphCache;
}

// The order matters. The change handler is cleared first so that detaching the images notifies
// nobody, and SetImages still needs the change link. Invalidate then gives back the slots, which
// can empty the cache and allow its deletion.
TcxButtonGlyph::~TcxButtonGlyph() {
  FOnChange = nullptr;
  SetImages(nullptr);
  FImageChangeLink.reset();
  FGlyph->SetOnChange(nullptr);
  FGlyph.reset();
  Invalidate();
  TcxGlyphCache*& cache = buttonsGlyphCache();
  if (cache && cache->Empty()) {
    delete cache;
    cache = nullptr;
  }
}

// Takes the bitmap as a row of square cells when its width is one to four times its height: 64x16
// gives four cells, while 80x16 and 40x16 give one. A null or empty bitmap also counts as one
// cell.
void TcxButtonGlyph::SetGlyph(ui::TBitmap* AValue) {
  FGlyph->Assign(AValue);
  int cells = 1;
  if (AValue && AValue->Height() > 0 && AValue->Width() % AValue->Height() == 0) {
    const int quotient = AValue->Width() / AValue->Height();
    if (quotient > 0 && quotient < 5) cells = quotient;
  }
  SetNumGlyphs(cells);
}

void TcxButtonGlyph::SetNumGlyphs(int AValue) {
  AValue = std::clamp(AValue, 1, 4);
  if (FNumGlyphs == AValue) return;
  FNumGlyphs = AValue;
  GlyphChanged();
}

// The object's own bitmap takes precedence over the image list, so a new index drops the prepared
// images only when the list is what gets drawn.
void TcxButtonGlyph::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  if (!core::IsGlyphAssigned(FGlyph.get()) && FImages) GlyphChanged();
}

void TcxButtonGlyph::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  core::cxSetImageList(AValue, FImages, FImageChangeLink.get(), FButton);
  GlyphChanged();
}

void TcxButtonGlyph::ImageListChange(rtl::TObject* Sender) {
  if (Sender == FImages) GlyphChanged();
}

void TcxButtonGlyph::FreeNotification(rtl::TComponent* AComponent) {
  if (AComponent && AComponent == FImages) SetImages(nullptr);
}

// Ignored while CreateButtonGlyph is at work; otherwise a change event raised by reading the
// bitmap would discard the slots and the list in the middle of the build.
void TcxButtonGlyph::bitmapChanged(rtl::TObject*) {
  if (!FBuilding) GlyphChanged();
}

// The prepared images are dropped before the handler is called, so a handler that redraws gets new
// ones.
void TcxButtonGlyph::GlyphChanged() {
  Invalidate();
  if (FOnChange) FOnChange(this);
}

// Slots are freed before the list is returned, since ReturnList keeps a list that has slots in
// use. The list pointer is cleared because the next image may have another size and so belong to
// another list.
void TcxButtonGlyph::Invalidate() {
  for (int& entry : FIndexs) {
    if (entry == -1) continue;
    if (FGlyphList) FGlyphList->Delete(entry);
    entry = -1;
  }
  if (FGlyphList && buttonsGlyphCache()) buttonsGlyphCache()->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

bool TcxButtonGlyph::IsImageAssigned() {
  return core::IsGlyphAssigned(FGlyph.get()) || core::IsImageAssigned(FImages, FImageIndex);
}

// Gives the size of one cell, not of the whole bitmap: 64x16 with four cells is 16x16. A command
// link without an image still reports the painter's glyph size, although DrawButtonGlyph draws
// nothing in that case.
TSize TcxButtonGlyph::GetImageSize() {
  if (!IsImageAssigned()) {
    if (FButton && FButton->Kind() == TcxButtonKind::cxbkCommandLink && FButton->ViewInfo())
      return FButton->ViewInfo()->Painter()->GetCommandLinkGlyphSize();
    return TSize{0, 0};
  }
  if (core::IsGlyphAssigned(FGlyph.get())) return TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
  return TSize{FImages->Width(), FImages->Height()};
}

TColor TcxButtonGlyph::GetTransparentColor() { return FGlyph->TransparentColor(); }

// Returns the slot of the image for a state, building it on first use and keeping it until
// Invalidate. The result is -1 when no image is assigned or its size is empty.
int TcxButtonGlyph::CreateButtonGlyph(TcxButtonState AState) {
  ui::TButtonState state = buttonsGlyphStates[int(AState)];
  // A pressed picture needs a third cell; with fewer, the pressed state shares the slot of the
  // normal one.
  if (state == ui::TButtonState::bsDown && FNumGlyphs < 3) state = ui::TButtonState::bsUp;
  int& entry = FIndexs[int(state)];
  if (entry != -1 || !IsImageAssigned()) return entry;
  const TSize size = GetImageSize();
  if (size.cx <= 0 || size.cy <= 0) return -1;
  const TRect r{0, 0, size.cx, size.cy};
  // Reading the glyph to draw it is no change of it.
  FBuilding = true;
  // Clears the flag on every way out, exceptions included; if it stayed set, later changes to the
  // bitmap would go unnoticed.
  rtl::ScopeExit built([this] { FBuilding = false; });
  core::TcxBitmap32 image(size.cx, size.cy, true);
  core::TcxBitmap mask(size.cx, size.cy, ui::pf1bit);
  if (core::IsGlyphAssigned(FGlyph.get())) {
    const TColor transparent = GetTransparentColor();
    // With a single cell there is no disabled picture to copy, so one is rendered from the normal
    // image.
    if (state == ui::TButtonState::bsDisabled && FNumGlyphs == 1) {
      core::cxDrawImage(image.Canvas()->Handle(), r, r, FGlyph.get(), nullptr, -1, core::idmDisabled, false, nullptr,
                        transparent, false);
    } else {
      // The state's ordinal is the cell number, and a state without a cell uses cell 0. With cells
      // 16 pixels wide, cell 1 is copied from x = 16.
      const int cell = int(state) < FNumGlyphs ? int(state) : 0;
      core::cxDrawBitmap(image.Canvas()->Handle(), FGlyph.get(), r, TPoint{cell * size.cx, 0}, gdi::SRCCOPY);
      image.SetTransparentColor(transparent);
    }
    core::cxMakeMaskBitmap(&image, &mask);
    // Lets the bitmap release its GDI handle, as drawing from now on uses the cached copy.
    FGlyph->Dormant();
  } else if (state == ui::TButtonState::bsDisabled) {
    core::cxDrawImage(image.Canvas()->Handle(), r, r, nullptr, FImages, FImageIndex, core::idmDisabled, false, nullptr,
                      ui::clNone, true);
    core::cxMakeMaskBitmap(&image, &mask);
  } else {
    // The enabled picture comes from the image list with its own mask, so none has to be derived
    // from the pixels.
    core::TcxImageList::GetImageInfo(FImages, FImageIndex, &image, &mask);
  }
  if (!FGlyphList) {
    TcxGlyphCache*& cache = buttonsGlyphCache();
    // The cache made in the constructor may be gone by now, as another glyph object's destructor
    // deletes it whenever it is empty.
    if (!cache) cache = new TcxGlyphCache;
    FGlyphList = cache->GetList(size.cx, size.cy);
  }
  entry = FGlyphList->Add(&image, &mask);
  return entry;
}

// Builds the state's image if needed. Both checks matter: the entry is negative when there is
// nothing to draw, and the list exists only once an image has been stored.
void TcxButtonGlyph::DrawButtonGlyph(core::TcxCanvas* ACanvas, const TPoint& APos, TcxButtonState AState) {
  const int entry = CreateButtonGlyph(AState);
  if (entry < 0 || !FGlyphList) return;
  static_cast<ui::TCustomImageList*>(FGlyphList)->Draw(ACanvas->Canvas(), APos.x, APos.y, entry);
}

}  // namespace editors
