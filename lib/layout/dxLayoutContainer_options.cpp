// The item option objects and the shared routines.
#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxImageList.h"
#include "lib/layout/dxLayoutContainer.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/image_list.h"

namespace layout {

// ---- shared routines ----------------------------------------------------------------

TRect dxGetSelectionMarker(const TPoint& APoint, int ASize) {
  // Halving ASize - 1 keeps APoint on the centre pixel. With ASize 5 at x 10, half is 2 and the
  // marker runs from 8 to 13, right edge excluded. ASize 6 also gives half 2, so an even size
  // comes out one pixel smaller than asked.
  const int half = (ASize - 1) / 2;
  return TRect{APoint.x - half, APoint.y - half, APoint.x + half + 1, APoint.y + half + 1};
}

std::vector<TRect> dxGetSelectionMarkers(const TRect& ARect, int ASize) {
  // The right and bottom edges of ARect lie outside it, so markers are centred on the last pixel
  // within. For left 0 and right 11, the columns are 0, 5 and 10.
  const int right = ARect.right - 1, bottom = ARect.bottom - 1;
  const int middleX = (ARect.left + ARect.right - 1) / 2, middleY = (ARect.top + ARect.bottom - 1) / 2;
  // The points run clockwise from the top left corner, so a marker's position in the result tells
  // which corner or side it stands for: 0 is top left, 3 the middle of the right side, 7 the
  // middle of the left.
  const TPoint points[8] = {{ARect.left, ARect.top}, {middleX, ARect.top}, {right, ARect.top},
                            {right, middleY},        {right, bottom},      {middleX, bottom},
                            {ARect.left, bottom},    {ARect.left, middleY}};
  std::vector<TRect> markers;
  markers.reserve(8);
  for (const TPoint& point : points) markers.push_back(dxGetSelectionMarker(point, ASize));
  return markers;
}

// With bounds excluded, both ends drop out: for 1 to 3 only 2 passes, and equal bounds admit no
// value.
bool dxIsValueInDiapasone(int AValue, int AMin, int AMax, bool AIncludeBounds) {
  return AIncludeBounds ? AMin <= AValue && AValue <= AMax : AMin < AValue && AValue < AMax;
}

void dxDrawItemGlyph(core::TcxCanvas* ACanvas, TdxCustomLayoutItem* AItem, const TRect& ARect, int ARotation) {
  ui::TBitmap* glyph;
  ui::TCustomImageList* images;
  int index;
  // Without a current image there is nothing to draw. The ImageOptions call creates the image
  // options if the item has none yet.
  if (!AItem->CaptionOptions()->ImageOptions()->GetCurrentImage(glyph, images, index)) return;
  TdxLayoutContainer* container = AItem->Container();
  // A picture taken from the disabled list already looks disabled, so it is drawn normally rather
  // than dimmed a second time. The test on images keeps a glyph, which comes with a null list,
  // from matching a container that has no disabled list.
  const bool looksEnabled = AItem->Enabled() || (images && container && images == container->GetDisabledImages());
  const core::TcxImageDrawMode mode = looksEnabled ? core::idmNormal : core::idmDisabled;
  const auto rotation = static_cast<core::TcxRotationAngle>(ARotation);
  if (rotation == core::ra0) {
    core::cxDrawImage(ACanvas, ARect, glyph, images, index, core::ifmNormal, mode);
    return;
  }
  // A rotated image goes through a temporary bitmap the size of ARect. The enabled or disabled
  // mode is applied while drawing into that bitmap, so the final draw to the canvas passes no
  // mode.
  core::TcxAlphaBitmap bitmap(ARect.right - ARect.left, ARect.bottom - ARect.top);
  core::cxDrawImage(bitmap.cxCanvas(), bitmap.ClientRect(), glyph, images, index, core::ifmNormal, mode);
  bitmap.Rotate(rotation);
  core::cxDrawImage(ACanvas, ARect, &bitmap, nullptr, -1, core::ifmNormal);
}

// Cuts one ADivider-th of the width and height off the two opposite sides. A 100 by 40 rectangle
// at the origin with divider 4 loses 25 and 10, leaving 25, 10, 75, 30. ADivider must not be 0,
// and with 1 the edges change places.
TRect dxLayoutGetCenterAreaBounds(const TRect& ARect, int ADivider) {
  const int dx = (ARect.right - ARect.left) / ADivider, dy = (ARect.bottom - ARect.top) / ADivider;
  return TRect{ARect.left + dx, ARect.top + dy, ARect.right - dx, ARect.bottom - dy};
}

// ---- base ----------------------------------------------------------------------------

TPersistent* TdxCustomLayoutItemOptions::GetOwner() const { return FItem; }
void TdxCustomLayoutItemOptions::Changed() { FItem->Changed(ictHard); }
void TdxCustomLayoutItemOptions::BeginUpdate() { FItem->BeginUpdate(); }
// Closes the item's bracket first and then makes one report through Changed. That report is
// unconditional: a bracket in which no value changed still ends with one.
void TdxCustomLayoutItemOptions::EndUpdate() {
  FItem->CancelUpdate();
  Changed();
}
bool TdxCustomLayoutItemOptions::GetIsRestoring() const {
  return FItem->Container() && FItem->Container()->IsRestoring();
}

// ---- image options ---------------------------------------------------------------------

TdxCustomLayoutItemImageOptions::TdxCustomLayoutItemImageOptions(TdxCustomLayoutItem* AItem)
    : TdxCustomLayoutItemOptions(AItem) {}

TdxCustomLayoutItemImageOptions::~TdxCustomLayoutItemImageOptions() = default;

// The bitmap is made on first request and its change event hooked up at once, so edits made
// directly on the returned bitmap reach the item as well. These options keep ownership of it.
ui::TBitmap* TdxCustomLayoutItemImageOptions::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<ui::TBitmap>();
    FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TdxCustomLayoutItemImageOptions::GlyphChanged>(this));
  }
  return FGlyph.get();
}

// AValue's content is assigned to the bitmap held here and the pointer is not kept. The report
// comes back through the bitmap's change event and GlyphChanged.
void TdxCustomLayoutItemImageOptions::SetGlyph(ui::TBitmap* AValue) { Glyph()->Assign(AValue); }

void TdxCustomLayoutItemImageOptions::GlyphChanged(TObject*) { Changed(); }

void TdxCustomLayoutItemImageOptions::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed();
}

void TdxCustomLayoutItemImageOptions::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxCustomLayoutItemImageOptions*>(ASource)) {
    BeginUpdate();
    // The destructor closes the bracket on return and also when a setter throws, so the item is
    // not left in an open update.
    struct Close {
      TdxCustomLayoutItemImageOptions* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    // The glyph is also assigned when just this side has one, since an empty source must clear it.
    // When neither has one the step is skipped, which avoids creating two empty bitmaps.
    if (source->IsGlyphAssigned() || IsGlyphAssigned()) SetGlyph(source->Glyph());
    SetImageIndex(source->ImageIndex());
    return;
  }
  TdxCustomLayoutItemOptions::Assign(ASource);
}

bool TdxCustomLayoutItemImageOptions::IsGlyphAssigned() const { return FGlyph && !FGlyph->Empty(); }

// The disabled list is used for a disabled item if the container has one; otherwise the normal
// list serves both states. The result is null for an item outside a container, and may be null
// inside one.
ui::TCustomImageList* TdxCustomLayoutItemImageOptions::GetImageList(bool AEnabled) {
  TdxLayoutContainer* container = Item()->Container();
  if (!container) return nullptr;
  if (!AEnabled && container->GetDisabledImages()) return container->GetDisabledImages();
  return container->GetImages();
}

// A non-empty glyph wins over the image index. On success either AGlyph or AImages is set, not
// both; on failure the outputs hold null, null and -1, so callers may read them either way.
bool TdxCustomLayoutItemImageOptions::GetCurrentImage(ui::TBitmap*& AGlyph, ui::TCustomImageList*& AImages,
                                                      int& AImageIndex) {
  AGlyph = nullptr;
  AImages = nullptr;
  AImageIndex = -1;
  if (IsGlyphAssigned()) {
    AGlyph = FGlyph.get();
    return true;
  }
  // No index names no image in any list (and the list is not looked for).
  if (FImageIndex < 0) return false;
  // The same FImageIndex is looked up in whichever list is chosen, so the normal and disabled
  // lists have to keep their pictures in the same order.
  ui::TCustomImageList* images = GetImageList(Item()->Enabled());
  if (!core::IsImageAssigned(images, FImageIndex)) return false;
  AImages = images;
  AImageIndex = FImageIndex;
  return true;
}

TSize TdxCustomLayoutItemImageOptions::GetImageSize() {
  ui::TBitmap* glyph;
  ui::TCustomImageList* images;
  int index;
  if (!GetCurrentImage(glyph, images, index)) return TSize{0, 0};
  return core::dxGetImageSize(glyph, images, index);
}

bool TdxCustomLayoutItemImageOptions::IsImageAssigned() {
  ui::TBitmap* glyph;
  ui::TCustomImageList* images;
  int index;
  return GetCurrentImage(glyph, images, index);
}

// ---- caption options --------------------------------------------------------------------

TdxCustomLayoutItemCaptionOptions::TdxCustomLayoutItemCaptionOptions(TdxCustomLayoutItem* AItem)
    : TdxCustomLayoutItemOptions(AItem) {}

TdxCustomLayoutItemCaptionOptions::~TdxCustomLayoutItemCaptionOptions() = default;

// Creates the image options on first use even though the method is const. Code that must not
// create them tests FImageOptions directly, as SetImageIndex and Assign do.
TdxCustomLayoutItemImageOptions* TdxCustomLayoutItemCaptionOptions::ImageOptions() const {
  if (!FImageOptions) FImageOptions = std::make_unique<TdxCustomLayoutItemImageOptions>(Item());
  return FImageOptions.get();
}

// The index of options not made yet is -1: given that, they stay unmade.
void TdxCustomLayoutItemCaptionOptions::SetImageIndex(int AValue) {
  if (FImageOptions || AValue != -1) ImageOptions()->SetImageIndex(AValue);
}

void TdxCustomLayoutItemCaptionOptions::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxCustomLayoutItemCaptionOptions*>(ASource)) {
    BeginUpdate();
    struct Close {
      TdxCustomLayoutItemCaptionOptions* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    // Within this bracket the image options' own report is no more than
    // the one at its end: two that were never made stay so.
    if (FImageOptions || source->FImageOptions) ImageOptions()->Assign(source->ImageOptions());
    SetVisibleElements(source->VisibleElements());
    SetAlignHorz(source->AlignHorz());
    SetAlignVert(source->AlignVert());
    SetLayout(source->Layout());
    SetShowAccelChar(source->ShowAccelChar());
    SetText(source->GetText());
    SetVisible(source->Visible());
    return;
  }
  TdxCustomLayoutItemOptions::Assign(ASource);
}

void TdxCustomLayoutItemCaptionOptions::SetAlignHorz(ui::TAlignment AValue) {
  if (FAlignHorz == AValue) return;
  FAlignHorz = AValue;
  Changed();
}

void TdxCustomLayoutItemCaptionOptions::SetAlignVert(TdxAlignmentVert AValue) {
  if (FAlignVert == AValue) return;
  FAlignVert = AValue;
  Changed();
}

void TdxCustomLayoutItemCaptionOptions::SetLayout(TdxCaptionLayout AValue) {
  if (FLayout == AValue) return;
  FLayout = AValue;
  Changed();
}

void TdxCustomLayoutItemCaptionOptions::SetShowAccelChar(bool AValue) {
  if (FShowAccelChar == AValue) return;
  FShowAccelChar = AValue;
  Changed();
}

// A new text is reported through the item's CaptionTextChanged instead of Changed, so the item
// decides what a text change entails.
void TdxCustomLayoutItemCaptionOptions::SetText(const String& AValue) {
  if (FText == AValue) return;
  FText = AValue;
  Item()->CaptionTextChanged();
}

void TdxCustomLayoutItemCaptionOptions::SetVisibleElements(TdxLayoutItemCaptionVisibleElements AValue) {
  if (FVisibleElements == AValue) return;
  FVisibleElements = AValue;
  Changed();
}

void TdxCustomLayoutItemCaptionOptions::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

TdxLayoutLabeledItemCustomCaptionOptions::TdxLayoutLabeledItemCustomCaptionOptions(TdxCustomLayoutItem* AItem)
    : TdxCustomLayoutItemStorableCaptionOptions(AItem) {
  // The field is written directly because SetAlignVert would report a change to the item from
  // within the constructor.
  FAlignVert = tavCenter;
}

void TdxLayoutLabeledItemCustomCaptionOptions::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutLabeledItemCustomCaptionOptions*>(ASource)) {
    BeginUpdate();
    struct Close {
      TdxLayoutLabeledItemCustomCaptionOptions* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    // The inherited part opens and closes a bracket of its own inside this one, so BeginUpdate and
    // EndUpdate calls must stay paired at both levels.
    TdxCustomLayoutItemStorableCaptionOptions::Assign(ASource);
    SetCursor(source->Cursor());
    SetWidth(source->Width());
    SetWordWrap(source->WordWrap());
    return;
  }
  // A source without the labeled properties goes to the inherited Assign alone; cursor, width and
  // word wrap keep their values.
  TdxCustomLayoutItemStorableCaptionOptions::Assign(ASource);
}

void TdxLayoutLabeledItemCustomCaptionOptions::SetCursor(ui::TCursor AValue) {
  if (FCursor == AValue) return;
  FCursor = AValue;
  Changed();
}

void TdxLayoutLabeledItemCustomCaptionOptions::SetWidth(int AValue) {
  // Clamping comes before the comparison, so setting -5 on a width of 0 counts as no change and is
  // not reported.
  AValue = std::max(AValue, 0);
  if (FWidth == AValue) return;
  FWidth = AValue;
  Changed();
}

void TdxLayoutLabeledItemCustomCaptionOptions::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  Changed();
}

TdxLayoutSeparatorItemCaptionOptions::TdxLayoutSeparatorItemCaptionOptions(TdxCustomLayoutItem* AItem)
    : TdxLayoutLabeledItemCustomCaptionOptions(AItem) {
  FVisible = false;
  // The base constructor has already set tavCenter; this runs after it and replaces that default
  // for separators.
  FAlignVert = tavBottom;
}

TdxLayoutGroupCaptionOptions::TdxLayoutGroupCaptionOptions(TdxCustomLayoutItem* AItem)
    : TdxCustomLayoutItemStorableCaptionOptions(AItem) {
  FLayout = clTop;
}

// ---- size options --------------------------------------------------------------------------

void TdxLayoutSizeOptions::Changed() { Item()->Changed(ictComplex); }

void TdxLayoutSizeOptions::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutSizeOptions*>(ASource)) {
    BeginUpdate();
    struct Close {
      TdxLayoutSizeOptions* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    SetHeight(source->Height());
    SetWidth(source->Width());
    SetSizableHorz(source->SizableHorz());
    SetSizableVert(source->SizableVert());
    // The assigned set has to be copied last. SetSizableHorz and SetSizableVert mark their
    // direction as assigned, so a source that follows its container would otherwise leave this
    // object with fixed values.
    SetAssignedValues(source->AssignedValues());
    return;
  }
  TdxCustomLayoutItemOptions::Assign(ASource);
}

// An assigned value wins; otherwise the container decides, and without a container the answer is
// false.
bool TdxLayoutSizeOptions::SizableHorz() const {
  if (FAssignedValues.contains(sovSizableHorz)) return FSizableHorz;
  return Item()->Container() && Item()->Container()->IsSizableHorz();
}

bool TdxLayoutSizeOptions::SizableVert() const {
  if (FAssignedValues.contains(sovSizableVert)) return FSizableVert;
  return Item()->Container() && Item()->Container()->IsSizableVert();
}

void TdxLayoutSizeOptions::SetSizableHorz(bool AValue) {
  if (FSizableHorz == AValue && FAssignedValues.contains(sovSizableHorz)) return;
  // The effective value is read before the direction is marked assigned. If the container already
  // gives true and true is set here, the value becomes fixed without a report, because the layout
  // sees no difference.
  const bool wasEffective = SizableHorz();
  FSizableHorz = AValue;
  FAssignedValues += sovSizableHorz;
  if (wasEffective != AValue) Changed();
}

void TdxLayoutSizeOptions::SetSizableVert(bool AValue) {
  if (FSizableVert == AValue && FAssignedValues.contains(sovSizableVert)) return;
  const bool wasEffective = SizableVert();
  FSizableVert = AValue;
  FAssignedValues += sovSizableVert;
  if (wasEffective != AValue) Changed();
}

void TdxLayoutSizeOptions::SetAssignedValues(TdxLayoutSizeOptionsValues AValue) {
  if (FAssignedValues == AValue) return;
  BeginUpdate();
  struct Close {
    TdxLayoutSizeOptions* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  // Both effective values are taken under the old set and stored after the switch, so a direction
  // that becomes assigned starts from what was in force. If the container gives true while the
  // stored flag is false, assigning the direction stores true.
  const bool horz = SizableHorz(), vert = SizableVert();
  FAssignedValues = AValue;
  FSizableHorz = horz;
  FSizableVert = vert;
}

void TdxLayoutSizeOptions::SetWidth(int AValue) {
  // A maximum of 0 means no limit. With a maximum of 300, a request for 500 becomes 300, and is no
  // change if the width is 300 already. A negative request is ignored, not raised to 0.
  if (FMaxWidth > 0) AValue = std::min(AValue, FMaxWidth);
  if (AValue < 0 || FWidth == AValue) return;
  FWidth = AValue;
  Changed();
}

void TdxLayoutSizeOptions::SetHeight(int AValue) {
  if (FMaxHeight > 0) AValue = std::min(AValue, FMaxHeight);
  if (AValue < 0 || FHeight == AValue) return;
  FHeight = AValue;
  Changed();
}

void TdxLayoutSizeOptions::SetMaxWidth(int AValue) {
  FMaxWidth = std::max(AValue, 0);
  // A set width is put through SetWidth again to fit the new limit: 400 under a maximum of 300
  // becomes 300. Raising the limit later does not bring the 400 back. With width 0 there is
  // nothing to fit, so the new limit is reported directly.
  if (FWidth != 0)
    SetWidth(FWidth);
  else
    Changed();
}

void TdxLayoutSizeOptions::SetMaxHeight(int AValue) {
  FMaxHeight = std::max(AValue, 0);
  SetHeight(FHeight);
}

// ---- offsets and padding --------------------------------------------------------------------

int TdxLayoutOffsets::GetValue(int AIndex) const {
  // Sides are numbered from 1 to 4 and stored at 0 to 3; another index goes to ListIndexError.
  if (AIndex < 1 || AIndex > 4) rtl::ListIndexError(AIndex);
  return FValues[AIndex - 1];
}

void TdxLayoutOffsets::SetValue(int AIndex, int AValue) {
  if (AIndex < 1 || AIndex > 4) rtl::ListIndexError(AIndex);
  AValue = std::max(AValue, 0);
  if (FValues[AIndex - 1] == AValue) return;
  FValues[AIndex - 1] = AValue;
  Changed();
}

void TdxLayoutOffsets::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutOffsets*>(ASource)) {
    BeginUpdate();
    struct Close {
      TdxLayoutOffsets* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    for (int i = 1; i <= 4; ++i) SetValue(i, source->GetValue(i));
    return;
  }
  TdxCustomLayoutItemOptions::Assign(ASource);
}

namespace {
// Maps side numbers 1 to 4 to enumerators 0 to 3, so the enumerators must keep the order of the
// side numbers. Callers pass an index already in range.
TdxLayoutPaddingAssignedValue layoutPaddingSide(int AIndex) {
  return static_cast<TdxLayoutPaddingAssignedValue>(AIndex - 1);
}
}  // namespace

int TdxLayoutPadding::GetValue(int AIndex) const {
  if (AIndex < 1 || AIndex > 4) rtl::ListIndexError(AIndex);
  const TdxLayoutPaddingAssignedValue side = layoutPaddingSide(AIndex);
  // A side that is not assigned ignores its stored number and takes the look-and-feel's padding,
  // or 0 when the item has no options.
  if (FAssignedValues.contains(side)) return FValues[AIndex - 1];
  TdxCustomLayoutLookAndFeelOptions* options = Item()->GetOptions();
  return options ? options->Padding()->GetValue(side) : 0;
}

// The side is marked assigned first; the change is reported whenever the
// value the item is laid out with changes, also when the side stops
// following the look-and-feel at a value it had stored before.
void TdxLayoutPadding::SetValue(int AIndex, int AValue) {
  if (AIndex < 1 || AIndex > 4) rtl::ListIndexError(AIndex);
  AValue = std::max(AValue, 0);
  // This must be read before the side is marked assigned, while it may still come from the
  // look-and-feel. If that gives 8 and the stored number is 3, setting 3 is reported as a change,
  // while setting 8 just fixes the side at 8.
  const int before = GetValue(AIndex);
  FAssignedValues += layoutPaddingSide(AIndex);
  FValues[AIndex - 1] = AValue;
  if (before != AValue) Changed();
}

// Switches which sides use their stored numbers and leaves the numbers alone, so a side released
// here shows its old number when assigned again.
void TdxLayoutPadding::SetAssignedValues(TdxLayoutPaddingAssignedValues AValue) {
  if (FAssignedValues == AValue) return;
  FAssignedValues = AValue;
  Changed();
}

// The rectangle takes left, top, right, bottom, which fixes the side numbers: 1 is bottom, 2 left,
// 3 right and 4 top.
TRect TdxLayoutPadding::GetValues() const { return TRect{GetValue(2), GetValue(4), GetValue(3), GetValue(1)}; }

void TdxLayoutPadding::Assign(TPersistent* ASource) {
  // The cast is to the offsets type, so plain offsets can be copied into a padding as well as
  // another padding.
  if (auto* source = dynamic_cast<TdxLayoutOffsets*>(ASource)) {
    BeginUpdate();
    struct Close {
      TdxLayoutPadding* self;
      ~Close() { self->EndUpdate(); }
    } close{this};
    // The set goes in before the values, since the loop below may add sides to it. Plain offsets
    // carry no such set, and the present one stays.
    if (auto* padding = dynamic_cast<TdxLayoutPadding*>(ASource)) SetAssignedValues(padding->AssignedValues());
    for (int i = 1; i <= 4; ++i) {
      const bool assigned = FAssignedValues.contains(layoutPaddingSide(i));
      // An unassigned side is left following the look-and-feel if that already gives the source's
      // value. With offsets of 8 and a look-and-feel padding of 8 it stays unassigned; with 6 it
      // is set to 8 and becomes assigned.
      if (assigned || source->GetValue(i) != GetValue(i)) SetValue(i, source->GetValue(i));
    }
    return;
  }
  // The source is not an offsets object here, so the inherited cast fails too and the call passes
  // on to the base options.
  TdxLayoutOffsets::Assign(ASource);
}

}  // namespace layout
