// The item kinds' view infos (empty space, splitter, labeled, separator,
// image) and the container's view info with its passes and clone data.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupPainters.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/streams.h"

namespace layout {

namespace {
// Shifts both edges on each axis by the same distance, so the width and height stay as they were.
// The DoSetOffset overrides and the container's SetOffset use it to move rectangles without
// calculating them again.
TRect viewInfoKindsMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}
}  // namespace

// The choice goes from the item itself, to the look-and-feel's kind for groups and items with a
// control, to the fixed list of classes below. It never answers null: an item that matches
// nothing, or no item at all, ends up with a TdxLayoutBasicItemViewInfo. The caller owns the
// result.
std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateItemViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                                        TdxCustomLayoutItem* AItem,
                                                                        TdxLayoutGroupViewInfo* AParentViewInfo) {
  // An item may make a view info of its own; otherwise groups, and items
  // with a control, take the view info of their look-and-feel's kind.
  std::unique_ptr<TdxCustomLayoutItemViewInfo> result(AItem ? AItem->NewViewInfo(AContainerViewInfo, AParentViewInfo)
                                                             : nullptr);
  TdxCustomLayoutLookAndFeel* lookAndFeel = AItem ? AItem->GetLayoutLookAndFeel() : nullptr;
  // Taken before the branches below can fill result, so it tells a view info made by the item
  // apart from one made for its kind.
  const bool byKind = !result;
  if (result)
    ;
  else if (dynamic_cast<TdxCustomLayoutGroup*>(AItem))
    result = dxLayoutCreateGroupViewInfoOfKind(lookAndFeel, AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutItem*>(AItem))
    result = dxLayoutCreateItemViewInfoOfKind(lookAndFeel, AContainerViewInfo, AItem, AParentViewInfo);
  if (result) {
    result->FMadeByItem = !byKind;
    result->FMadeForLookAndFeel = lookAndFeel;
    // Called on the finished object and not left to a constructor, because virtual calls made
    // while a base constructor runs do not reach the derived class.
    result->CreateViewInfos();
    return result;
  }
  // dynamic_cast also accepts descendants and the first match wins, so a more specific class has
  // to be tested before any class it derives from. A new item kind must be put ahead of its base
  // in this chain, or the base's view info is made for it.
  if (dynamic_cast<TdxCustomLayoutGroup*>(AItem))
    result = std::make_unique<TdxLayoutGroupViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutSplitterItem*>(AItem))
    result = std::make_unique<TdxLayoutSplitterItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutDirectionalItem*>(AItem))
    result = std::make_unique<TdxLayoutDirectionalItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutEmptySpaceItem*>(AItem))
    result = std::make_unique<TdxLayoutEmptySpaceItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutSeparatorItem*>(AItem))
    result = std::make_unique<TdxLayoutSeparatorItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutImageItem*>(AItem))
    result = std::make_unique<TdxLayoutImageItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutItem*>(AItem))
    result = std::make_unique<TdxLayoutItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxLayoutControlItem*>(AItem))
    result = std::make_unique<TdxLayoutControlItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else if (dynamic_cast<TdxCustomLayoutLabeledItem*>(AItem))
    result = std::make_unique<TdxLayoutLabeledItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  else
    result = std::make_unique<TdxLayoutBasicItemViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  result->FMadeForLookAndFeel = lookAndFeel;
  result->CreateViewInfos();
  return result;
}

// ---- basic, empty space, directional, splitter ------------------------------------------

ui::TColor TdxLayoutBasicItemViewInfo::GetColor() const {
  // The colour is asked for up the chain of parents. A view info without a parent turns to the
  // container's root group, and clDefault is the answer while the container has no tree.
  if (ParentViewInfo()) return ParentViewInfo()->GetColor();
  auto* root = ContainerViewInfo() ? ContainerViewInfo()->ItemsViewInfo() : nullptr;
  return root ? root->GetColor() : ui::clDefault;
}

bool TdxLayoutBasicItemViewInfo::IsDefaultColor() const {
  if (ParentViewInfo()) return ParentViewInfo()->IsDefaultColor();
  auto* root = ContainerViewInfo() ? ContainerViewInfo()->ItemsViewInfo() : nullptr;
  // With no tree the answer is true, which agrees with the clDefault that GetColor gives in that
  // case.
  return !root || root->IsDefaultColor();
}

// A dragged item with a caption takes the size of its dragged caption and nothing else. In other
// cases 2 is added to the base width, and DoCalculateHeight does the same for the height.
int TdxLayoutEmptySpaceItemViewInfo::DoCalculateWidth(bool AMin) {
  if (IsDragged() && HasCaption()) return draggedCaptionSize(true);
  return dxLayoutAdd(TdxLayoutBasicItemViewInfo::DoCalculateWidth(AMin), 2);
}

int TdxLayoutEmptySpaceItemViewInfo::DoCalculateHeight(bool AMin) {
  if (IsDragged() && HasCaption()) return draggedCaptionSize(false);
  return dxLayoutAdd(TdxLayoutBasicItemViewInfo::DoCalculateHeight(AMin), 2);
}

bool TdxLayoutDirectionalItemViewInfo::IsVertical() const {
  auto* item = dynamic_cast<TdxLayoutDirectionalItem*>(Item());
  return item && item->IsVertical();
}

// The extent particular to the kind comes from GetItemMinWidth and GetItemMinHeight, so a
// descendant such as the splitter changes its size by overriding those two and keeps the dragging
// case handled here.
int TdxLayoutDirectionalItemViewInfo::DoCalculateWidth(bool AMin) {
  if (IsDragged() && HasCaption()) return draggedCaptionSize(true);
  return dxLayoutAdd(TdxLayoutBasicItemViewInfo::DoCalculateWidth(AMin), GetItemMinWidth());
}

int TdxLayoutDirectionalItemViewInfo::DoCalculateHeight(bool AMin) {
  if (IsDragged() && HasCaption()) return draggedCaptionSize(false);
  return dxLayoutAdd(TdxLayoutBasicItemViewInfo::DoCalculateHeight(AMin), GetItemMinHeight());
}

// The look-and-feel gives the splitter's thickness; along its length it needs nothing.
int TdxLayoutSplitterItemViewInfo::GetItemMinWidth() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  // With a splitter size of 6, a vertical splitter answers 6 here and 0 in GetItemMinHeight; a
  // horizontal one answers the other way round. Without a look-and-feel both are 0.
  return lookAndFeel && IsVertical() ? lookAndFeel->GetSplitterItemMinSize() : 0;
}

int TdxLayoutSplitterItemViewInfo::GetItemMinHeight() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && !IsVertical() ? lookAndFeel->GetSplitterItemMinSize() : 0;
}

TRect TdxLayoutSplitterItemViewInfo::GetHitTestBounds() const {
  TRect r = TdxLayoutBasicItemViewInfo::GetHitTestBounds();
  if (IsVertical()) {
    // A splitter thinner than 3 pixels gains one pixel on either side, to be easier to hit with
    // the mouse. A span of 10 to 11 becomes 9 to 12. Only the hit test area grows; FBounds keeps
    // its size.
    if (r.right - r.left < 3) {
      --r.left;
      ++r.right;
    }
  } else if (r.bottom - r.top < 3) {
    --r.top;
    ++r.bottom;
  }
  return r;
}

// ---- labeled ---------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutLabeledItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutLabeledItemCaptionViewInfo>(this);
}

TRect TdxLayoutLabeledItemViewInfo::CalculatePadding() { return Item() ? Item()->Padding()->GetValues() : TRect{}; }

// The bounds less the padding: with bounds from 0 to 100 and a padding of 5 on both sides, the
// content runs from 5 to 95. Nothing is clamped here, so a padding larger than the item gives a
// rectangle whose right edge lies before its left.
TRect TdxLayoutLabeledItemViewInfo::GetContentBounds() {
  const TRect p = GetPadding();
  return TRect{dxLayoutAdd(FBounds.left, p.left), dxLayoutAdd(FBounds.top, p.top), dxLayoutAdd(FBounds.right, -p.right),
               dxLayoutAdd(FBounds.bottom, -p.bottom)};
}

// Gives an element the whole content rectangle as its area; the callers then cut that down with
// ASize and the alignment. An element that is visible but has zero width and zero height counts as
// not visible here and gets an empty area. One nonzero dimension is enough to keep it.
void TdxLayoutLabeledItemViewInfo::InitViewInfoBounds(TdxCustomLayoutItemElementViewInfo* AElement, TRect& AArea,
                                                      bool& AVisible, TSize& ASize) {
  ASize = AElement->GetVisible() ? TSize{AElement->GetWidth(), AElement->GetHeight()} : TSize{0, 0};
  AVisible = AElement->GetVisible() && (ASize.cx != 0 || ASize.cy != 0);
  AArea = AVisible ? GetContentBounds() : TRect{};
}

// A plain labeled item has only its caption to place, so the size and visibility are dropped.
// Descendants override this to divide the content between the caption and their own part.
void TdxLayoutLabeledItemViewInfo::CalculateViewInfoBounds() {
  bool visible;
  TSize size;
  InitViewInfoBounds(CaptionViewInfo(), FCaptionAreaBounds, visible, size);
}

void TdxLayoutLabeledItemViewInfo::CalculateInternalViewInfos() { CaptionViewInfo()->Calculate(FCaptionAreaBounds); }

// The order matters: the content rectangle is derived from FBounds, the caption's area from the
// content rectangle, and the caption is then calculated inside that area.
void TdxLayoutLabeledItemViewInfo::Calculate(const TRect& R) {
  TdxLayoutBasicItemViewInfo::Calculate(R);
  CalculateViewInfoBounds();
  CalculateInternalViewInfos();
}

int TdxLayoutLabeledItemViewInfo::GetContentWidth(bool AMin) {
  const TRect p = GetPadding();
  const int caption = AMin ? CaptionViewInfo()->CalculateMinWidth() : CaptionViewInfo()->CalculateWidth();
  return dxLayoutAdd(caption, p.left, p.right);
}

// The minimum makes no difference to the height: the caption is asked for the same height in both
// cases.
int TdxLayoutLabeledItemViewInfo::GetContentHeight(bool) {
  const TRect p = GetPadding();
  return dxLayoutAdd(CaptionViewInfo()->GetHeight(), p.top, p.bottom);
}

int TdxLayoutLabeledItemViewInfo::DoCalculateWidth(bool AMin) {
  return dxLayoutAdd(GetContentWidth(AMin), TdxLayoutBasicItemViewInfo::DoCalculateWidth(AMin));
}

int TdxLayoutLabeledItemViewInfo::DoCalculateHeight(bool AMin) {
  return dxLayoutAdd(GetContentHeight(AMin), TdxLayoutBasicItemViewInfo::DoCalculateHeight(AMin));
}

// What is left for text once the caption's image and the gap beside it are taken off: 100 wide
// with a 16 pixel image and a gap of 4 leaves 80. An item without a width yet answers 0, and a
// wide image can make the result negative, so a caller has to clamp it as GetTextSize does.
int TdxLayoutLabeledItemViewInfo::GetAvailableTextAreaWidth() {
  const int width = FBounds.right - FBounds.left;
  if (width <= 0) return 0;
  return width - CaptionViewInfo()->GetImageSize().cx - CaptionViewInfo()->GetSpaceBetweenImageText();
}

int TdxLayoutLabeledItemViewInfo::GetElementOffsetHorz() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && Item() ? lookAndFeel->GetElementOffsetHorz(Item()->Container()) : 0;
}

int TdxLayoutLabeledItemViewInfo::GetElementOffsetVert() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && Item() ? lookAndFeel->GetElementOffsetVert(Item()->Container()) : 0;
}

void TdxLayoutLabeledItemViewInfo::DoSetOffset(const TPoint& AOffset) {
  // The distance is measured while FOffset still holds the old offset, before the base class is
  // given the new one. Going from 10 to 25 moves the caption area by 15.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxLayoutBasicItemViewInfo::DoSetOffset(AOffset);
  FCaptionAreaBounds = viewInfoKindsMove(FCaptionAreaBounds, dx, dy);
}

void TdxLayoutLabeledItemViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxLayoutBasicItemViewInfo::DoAssignBounds(ASource);
  // The cast is not checked, so the source has to be a view info of this same kind. The trees that
  // are copied between must therefore match item by item.
  FCaptionAreaBounds = static_cast<const TdxLayoutLabeledItemViewInfo*>(ASource)->FCaptionAreaBounds;
}

// ---- labeled caption -------------------------------------------------------------------

namespace {
TdxLayoutLabeledItemCustomCaptionOptions* viewInfoKindsLabeledOptions(TdxCustomLayoutItem* AItem) {
  return AItem ? dynamic_cast<TdxLayoutLabeledItemCustomCaptionOptions*>(AItem->CaptionOptions()) : nullptr;
}
}  // namespace

// The dynamic_cast is repeated only when the item's options object is a different one from last
// time; otherwise the remembered answer is returned. FLabeledOptionsOf keeps the address that the
// answer belongs to, and the answer is null for options of another class.
TdxLayoutLabeledItemCustomCaptionOptions* TdxLayoutLabeledItemCaptionViewInfo::labeledOptions() const {
  TdxCustomLayoutItem* item = GetItem();
  const void* options = item ? item->CaptionOptions() : nullptr;
  if (options != FLabeledOptionsOf) {
    FLabeledOptions = viewInfoKindsLabeledOptions(item);
    FLabeledOptionsOf = options;
  }
  return FLabeledOptions;
}

// A width of 0 in the options means that the width is not fixed.
bool TdxLayoutLabeledItemCaptionViewInfo::IsFixedWidth() const {
  auto* options = labeledOptions();
  return options && options->Width() != 0;
}

// A fixed width makes the caption multi-line even where the item does not allow word wrap, since
// longer text then has to break inside that width.
bool TdxLayoutLabeledItemCaptionViewInfo::IsMultiLine() const {
  return IsFixedWidth() || (GetItem() && GetItem()->IsWordWrapAllowed());
}

int TdxLayoutLabeledItemCaptionViewInfo::GetTextAreaWidth() {
  if (GetVisible() && IsFixedWidth()) return labeledOptions()->Width();
  return TdxCustomLayoutItemCaptionViewInfo::GetTextAreaWidth();
}

// Single-line text is measured by the base class. Multi-line text is measured by giving the canvas
// a width and reading the size back from the same rectangle, so the height follows from how the
// lines break.
void TdxLayoutLabeledItemCaptionViewInfo::GetTextSize(core::TcxCanvas* ACanvas, const String& AText, TSize& ASize) {
  if (!IsMultiLine()) {
    TdxCustomLayoutItemCaptionViewInfo::GetTextSize(ACanvas, AText, ASize);
    return;
  }
  int width;
  int flags = CalculateTextFlags();
  if (IsFixedWidth()) {
    // The text is measured one pixel narrower than its area: a fixed width of 120 measures at 119.
    width = GetTextAreaWidth() - 1;
  } else {
    // The available width can be 0 before the item has bounds, or negative beside a wide image.
    // The lower limit of 1 keeps the measuring rectangle from being empty or reversed.
    width = std::max(1, static_cast<TdxLayoutLabeledItemViewInfo*>(ItemViewInfo())->GetAvailableTextAreaWidth() - 1);
    flags |= core::cxDontBreakChars;
  }
  TRect r{0, 0, width, 1};
  ACanvas->TextExtent(AText, r, flags);
  ASize = TSize{r.right - r.left, r.bottom - r.top};
}

// The minimum is the full width, so a visible caption does not offer to shrink. A hidden one needs
// nothing.
int TdxLayoutLabeledItemCaptionViewInfo::CalculateMinWidth() { return GetVisible() ? GetWidth() : 0; }

// The gap exists only between two visible parts. An image or a text on its own gets no extra
// space.
int TdxLayoutLabeledItemCaptionViewInfo::GetSpaceBetweenImageText() {
  return isTextVisible() && isImageVisible()
             ? static_cast<TdxLayoutLabeledItemViewInfo*>(ItemViewInfo())->GetElementOffsetHorz()
             : 0;
}

ui::TCursor TdxLayoutLabeledItemCaptionViewInfo::GetCursor(int X, int Y) {
  auto* options = labeledOptions();
  // The cursor set in the options counts only outside customization, and crDefault there means
  // that none was chosen. In both of those cases the base class decides.
  if (options && !GetIsCustomization() && options->Cursor() != ui::crDefault) return options->Cursor();
  return TdxCustomLayoutItemCaptionViewInfo::GetCursor(X, Y);
}

// ---- separator -------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutSeparatorItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutSeparatorItemCaptionViewInfo>(this);
}

int TdxLayoutSeparatorItemViewInfo::GetSeparatorMinWidth() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel ? lookAndFeel->GetSeparatorItemMinWidth() : 0;
}

int TdxLayoutSeparatorItemViewInfo::GetSeparatorMinHeight() const { return GetSeparatorMinWidth(); }

// Before the item has bounds, the direction comes from the parent: in a horizontal group, or
// without a parent, the separator stands upright. Once placed, the shape of the content decides,
// and a square content counts as horizontal. The caption's rotation asks this too, so the answer
// used for measuring can differ from the one used after placing.
bool TdxLayoutSeparatorItemViewInfo::IsVertical() const {
  if (FBounds == TRect{}) {
    TdxCustomLayoutGroup* parent = Item() ? Item()->Parent() : nullptr;
    return !parent || parent->LayoutDirection() == ldHorizontal;
  }
  const TRect c = const_cast<TdxLayoutSeparatorItemViewInfo*>(this)->GetContentBounds();
  return c.right - c.left < c.bottom - c.top;
}

int TdxLayoutSeparatorItemViewInfo::DoCalculateWidth(bool AMin) {
  // The look-and-feel's minimum is a lower limit and is not added to the caption: a caption 14
  // wide against a minimum of 20 gives 20.
  return std::max(TdxLayoutLabeledItemViewInfo::DoCalculateWidth(AMin), GetSeparatorMinWidth());
}

int TdxLayoutSeparatorItemViewInfo::DoCalculateHeight(bool AMin) {
  return std::max(TdxLayoutLabeledItemViewInfo::DoCalculateHeight(AMin), GetSeparatorMinHeight());
}

// Starts with the line over the whole content and then cuts off the end where the caption sits.
// Without a visible caption the line keeps the full length.
void TdxLayoutSeparatorItemViewInfo::CalculateViewInfoBounds() {
  bool visible;
  TSize size;
  InitViewInfoBounds(CaptionViewInfo(), FCaptionAreaBounds, visible, size);
  FSeparatorBounds = GetContentBounds();
  if (!visible) return;
  auto* options = Item()->CaptionOptions();
  TRect& caption = FCaptionAreaBounds;
  // size.cy already is the length of the turned text here, because the separator's caption swaps
  // its width and height when it is vertical.
  if (IsVertical()) {
    switch (options->AlignVert()) {
      case tavTop:
        caption.bottom = caption.top + size.cy;
        FSeparatorBounds.top = caption.bottom + 1;
        break;
      case tavBottom:
        caption.top = caption.bottom - size.cy;
        FSeparatorBounds.bottom = caption.top - 1;
        break;
      // A centred caption lies on top of the line: FSeparatorBounds is left whole, so the caption
      // area overlaps its middle and drawing has to allow for that.
      case tavCenter:
        caption.top = dxLayoutCentre(caption.top, caption.bottom, size.cy);
        caption.bottom = caption.top + size.cy;
        break;
    }
  } else {
    switch (options->AlignHorz()) {
      case ui::TAlignment::taLeftJustify:
        // In a content from 0 to 200 with a caption 50 wide, the caption takes 0 to 50 and the
        // line starts at 51, one pixel clear of it.
        caption.right = caption.left + size.cx;
        FSeparatorBounds.left = caption.right + 1;
        break;
      case ui::TAlignment::taRightJustify:
        caption.left = caption.right - size.cx;
        FSeparatorBounds.right = caption.left - 1;
        break;
      default:
        caption.left = dxLayoutCentre(caption.left, caption.right, size.cx);
        caption.right = caption.left + size.cx;
    }
  }
}

void TdxLayoutSeparatorItemViewInfo::DoSetOffset(const TPoint& AOffset) {
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxLayoutLabeledItemViewInfo::DoSetOffset(AOffset);
  FSeparatorBounds = viewInfoKindsMove(FSeparatorBounds, dx, dy);
}

void TdxLayoutSeparatorItemViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxLayoutLabeledItemViewInfo::DoAssignBounds(ASource);
  FSeparatorBounds = static_cast<const TdxLayoutSeparatorItemViewInfo*>(ASource)->FSeparatorBounds;
}

// The caption keeps no direction of its own. It follows its separator, so both turn together when
// the bounds change.
TcxRotationAngle TdxLayoutSeparatorItemCaptionViewInfo::GetRotationAngle() const {
  return static_cast<TdxLayoutSeparatorItemViewInfo*>(ItemViewInfo())->IsVertical() ? raPlus90 : ra0;
}

// Turned by 90 degrees, the caption's length runs along the vertical axis, so width and height
// change places. A text measured as 60 by 14 reports a width of 14 and a height of 60.
// CalculateHeight must swap in the same way, or the item would reserve the wrong space.
int TdxLayoutSeparatorItemCaptionViewInfo::CalculateWidth() {
  return GetRotationAngle() == raPlus90 ? TdxLayoutLabeledItemCaptionViewInfo::CalculateHeight()
                                        : TdxLayoutLabeledItemCaptionViewInfo::CalculateWidth();
}

int TdxLayoutSeparatorItemCaptionViewInfo::CalculateHeight() {
  return GetRotationAngle() == raPlus90 ? TdxLayoutLabeledItemCaptionViewInfo::CalculateWidth()
                                        : TdxLayoutLabeledItemCaptionViewInfo::CalculateHeight();
}

// Places the image and the text inside the caption's own bounds as one run: image, gap, text. The
// alignment sets where the run starts along its length, and across it each part is centred
// separately, since their thicknesses can differ.
void TdxLayoutSeparatorItemCaptionViewInfo::CalculateImageTextAreaBounds() {
  const TRect o = GetContentOffsets();
  const TRect c{FBounds.left + o.left, FBounds.top + o.top, FBounds.right - o.right, FBounds.bottom - o.bottom};
  const int space = GetSpaceBetweenImageText();
  const TSize text = GetTextSize();
  const TSize image = GetImageSize();
  const int cw = c.right - c.left;
  const int ch = c.bottom - c.top;
  if (GetRotationAngle() == raPlus90) {
    // Turned, the image's height is measured across the page, so cy gives the horizontal extent
    // and cx the vertical one. The same holds for the text.
    FImageAreaBounds.left = c.left + (cw - image.cy) / 2;
    FImageAreaBounds.right = FImageAreaBounds.left + image.cy;
    FTextAreaBounds.left = c.left + (cw - text.cy) / 2;
    FTextAreaBounds.right = FTextAreaBounds.left + text.cy;
    // The run is built upwards from the image's bottom edge, as the text reads from bottom to top.
    // With a content from 0 to 200, an image of 16, a gap of 4 and a text of 60, the length is 80.
    // At the top the image takes 64 to 80 and the text 0 to 60; centred, the image's bottom is 200
    // - 60 = 140.
    const int l = image.cx + space + text.cx;
    switch (GetAlignVert()) {
      case tavTop:
        FImageAreaBounds.bottom = c.top + l;
        break;
      case tavCenter:
        FImageAreaBounds.bottom = c.bottom - (ch - l) / 2;
        break;
      case tavBottom:
        FImageAreaBounds.bottom = c.bottom;
        break;
    }
    // These three lines depend on the bottom edge chosen in the switch and on each other, so they
    // have to stay after it and in this order.
    FImageAreaBounds.top = FImageAreaBounds.bottom - image.cx;
    FTextAreaBounds.bottom = FImageAreaBounds.top - space;
    FTextAreaBounds.top = FTextAreaBounds.bottom - text.cx;
    return;
  }
  switch (GetAlignHorz()) {
    // Aligned to the right, the run is mirrored: the image is at the outer edge and the text to
    // its left. In the same 200 pixels the image takes 184 to 200 and the text 120 to 180. The
    // other alignments put the image first.
    case ui::TAlignment::taRightJustify:
      FImageAreaBounds.right = c.right;
      FImageAreaBounds.left = c.right - image.cx;
      FTextAreaBounds.right = FImageAreaBounds.left - space;
      FTextAreaBounds.left = FTextAreaBounds.right - text.cx;
      break;
    case ui::TAlignment::taCenter: {
      const int l = image.cx + space + text.cx;
      FImageAreaBounds.left = c.left + (cw - l) / 2;
      FImageAreaBounds.right = FImageAreaBounds.left + image.cx;
      FTextAreaBounds.left = FImageAreaBounds.right + space;
      FTextAreaBounds.right = FTextAreaBounds.left + text.cx;
      break;
    }
    default:
      FImageAreaBounds.left = c.left;
      FImageAreaBounds.right = c.left + image.cx;
      FTextAreaBounds.left = FImageAreaBounds.right + space;
      FTextAreaBounds.right = FTextAreaBounds.left + text.cx;
  }
  FImageAreaBounds.top = c.top + (ch - image.cy) / 2;
  FImageAreaBounds.bottom = FImageAreaBounds.top + image.cy;
  FTextAreaBounds.top = c.top + (ch - text.cy) / 2;
  FTextAreaBounds.bottom = FTextAreaBounds.top + text.cy;
}

// ---- image -----------------------------------------------------------------------------

bool TdxLayoutImageItemViewInfo::hasImage() const {
  auto* item = dynamic_cast<TdxLayoutImageItem*>(Item());
  return item && !item->Image()->Empty();
}

TSize TdxLayoutImageItemViewInfo::imageSize() const {
  // Once hasImage has answered true the item is known to be a TdxLayoutImageItem, which is why the
  // next cast needs no check of its own.
  if (!hasImage()) return TSize{0, 0};
  auto* image = static_cast<TdxLayoutImageItem*>(Item())->Image();
  return TSize{image->Width(), image->Height()};
}

// The base class has given a visible caption the whole content. Unless both caption and image are
// present that stays so, and the image area is the whole content too. With both, the caption is
// cut to its size on its side and the image gets the rest after the element offset: in 0 to 200
// with a caption 50 wide on the left and an offset of 6, the image starts at 56.
void TdxLayoutImageItemViewInfo::CalculateViewInfoBounds() {
  TdxLayoutLabeledItemViewInfo::CalculateViewInfoBounds();
  FImageAreaBounds = GetContentBounds();
  if (!CaptionViewInfo()->GetVisible() || !hasImage()) return;
  TRect& caption = FCaptionAreaBounds;
  switch (Item()->CaptionOptions()->Layout()) {
    case clLeft:
      caption.right = caption.left + CaptionViewInfo()->GetWidth();
      FImageAreaBounds.left = caption.right + GetElementOffsetHorz();
      break;
    case clTop:
      caption.bottom = caption.top + CaptionViewInfo()->GetHeight();
      FImageAreaBounds.top = caption.bottom + GetElementOffsetVert();
      break;
    case clRight:
      caption.left = caption.right - CaptionViewInfo()->GetWidth();
      FImageAreaBounds.right = caption.left - GetElementOffsetHorz();
      break;
    case clBottom:
      caption.top = caption.bottom - CaptionViewInfo()->GetHeight();
      FImageAreaBounds.bottom = caption.top - GetElementOffsetVert();
      break;
  }
}

int TdxLayoutImageItemViewInfo::GetContentWidth(bool AMin) {
  const TRect p = GetPadding();
  int caption;
  int image;
  // The minimum counts the image as 20 wide whatever its real size, so the item can be narrowed
  // below it. Where word wrap is allowed, the minimum is the same as the normal width.
  if (AMin && !Item()->IsWordWrapAllowed()) {
    caption = CaptionViewInfo()->CalculateMinWidth();
    image = 20;
  } else {
    caption = CaptionViewInfo()->CalculateWidth();
    image = imageSize().cx;
  }
  int result = caption;
  // Beside each other, caption and image add up; above each other, the wider one decides. A
  // caption of 50, an offset of 6 and an image of 100 give 156 side by side and 100 stacked. The
  // offset is left out when the caption has no width.
  if (hasImage()) {
    const TdxCaptionLayout layout = Item()->CaptionOptions()->Layout();
    if (layout == clTop || layout == clBottom)
      result = std::max(caption, image);
    else
      result = dxLayoutAdd(caption, caption != 0 ? GetElementOffsetHorz() : 0, image);
  }
  return dxLayoutAdd(result, p.left, p.right);
}

int TdxLayoutImageItemViewInfo::GetContentHeight(bool AMin) {
  const TRect p = GetPadding();
  const int caption = CaptionViewInfo()->GetHeight();
  // Unlike in GetContentWidth, word wrap plays no part: the minimum height counts the image as 20
  // in either case.
  const int image = AMin ? 20 : imageSize().cy;
  int result = caption;
  if (hasImage()) {
    const TdxCaptionLayout layout = Item()->CaptionOptions()->Layout();
    if (layout == clTop || layout == clBottom)
      result = dxLayoutAdd(caption, caption != 0 ? GetElementOffsetVert() : 0, image);
    else
      result = std::max(caption, image);
  }
  return dxLayoutAdd(result, p.top, p.bottom);
}

// Wrapping text beside the image may use only the width the image leaves: 300 with an offset of 6
// and an image of 100 leaves 194. With the image above or below, the text keeps the full width.
// The result can turn negative, and the caption's GetTextSize raises it to at least 1.
int TdxLayoutImageItemViewInfo::GetAvailableTextAreaWidth() {
  int result = TdxLayoutLabeledItemViewInfo::GetAvailableTextAreaWidth();
  const TdxCaptionLayout layout = Item() ? Item()->CaptionOptions()->Layout() : clTop;
  if (result > 0 && Item()->IsWordWrapAllowed() && (layout == clLeft || layout == clRight))
    result -= GetElementOffsetHorz() + imageSize().cx;
  return result;
}

void TdxLayoutImageItemViewInfo::DoSetOffset(const TPoint& AOffset) {
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxLayoutLabeledItemViewInfo::DoSetOffset(AOffset);
  FImageAreaBounds = viewInfoKindsMove(FImageAreaBounds, dx, dy);
}

void TdxLayoutImageItemViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxLayoutLabeledItemViewInfo::DoAssignBounds(ASource);
  FImageAreaBounds = static_cast<const TdxLayoutImageItemViewInfo*>(ASource)->FImageAreaBounds;
}

// ---- clone data ------------------------------------------------------------------------

TdxCustomLayoutItemViewInfoCloneData::TdxCustomLayoutItemViewInfoCloneData(TdxLayoutContainerViewInfo* AOwner,
                                                                           TdxCustomLayoutItem* AItem)
    : FOwner(AOwner), FItem(AItem) {
  // The clone data points at an item it does not own, so it registers to be told when that item is
  // freed. Otherwise FItem would be left dangling and lookups by item could match a dead address.
  FNotifyComponent = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FNotifyComponent->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxCustomLayoutItemViewInfoCloneData::itemFreed>(this));
  if (FItem) FNotifyComponent->AddSender(FItem);
}

TdxCustomLayoutItemViewInfoCloneData::~TdxCustomLayoutItemViewInfoCloneData() {
  // After itemFreed the item is already null, so nothing is unregistered from an item that is
  // going away.
  if (FItem) FNotifyComponent->RemoveSender(FItem);
}

void TdxCustomLayoutItemViewInfoCloneData::Changed() {
  if (FOwner) FOwner->cloneDataChanged();
}

void TdxCustomLayoutItemViewInfoCloneData::itemFreed(rtl::TComponent*) {
  // FItem is cleared first, because the call below runs this object's destructor, which would
  // otherwise touch the item being freed. The saved pointer serves as a search key for its view
  // info. No member may be used after that call.
  TdxCustomLayoutItem* item = FItem;
  FItem = nullptr;
  if (FOwner) FOwner->removeCloneData(this, item);  // frees this object
}

// ---- container view info ----------------------------------------------------------------

TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo(TdxLayoutContainer* AContainer) : FContainer(AContainer) {}

TdxLayoutContainerViewInfo::~TdxLayoutContainerViewInfo() {
  // Set directly and not through SetItemWithMouse, so that no MouseLeave is sent while the
  // container is being torn down. The tree then goes before the clone data, as in PrepareData.
  FItemWithMouse = nullptr;
  DestroySelectionLayer();
  DestroyViewInfos();
  FItemCloneDataList.clear();
}

TdxCustomLayoutLookAndFeel* TdxLayoutContainerViewInfo::GetLayoutLookAndFeel() const {
  return FContainer->GetLayoutLookAndFeel();
}

TdxCustomLayoutLookAndFeel* TdxLayoutContainerViewInfo::GetItemLayoutLookAndFeel(
    const TdxCustomLayoutItemViewInfo* AViewInfo) const {
  // Items can have a look-and-feel of their own, so this asks the item and does not fall back on
  // the container's.
  return AViewInfo->Item() ? AViewInfo->Item()->GetLayoutLookAndFeel() : nullptr;
}

void TdxLayoutContainerViewInfo::CreateViewInfos() {
  // Without a look-and-feel or a root the tree stays null, a state the other methods allow for by
  // testing FItemsViewInfo.
  if (!GetLayoutLookAndFeel() || !FContainer->Root()) return;
  std::unique_ptr<TdxCustomLayoutItemViewInfo> root = dxLayoutCreateItemViewInfo(this, FContainer->Root(), nullptr);
  // The cast is unchecked: the root item has to be one for which a group view info, or a
  // descendant of it, is created.
  FItemsViewInfo.reset(static_cast<TdxLayoutGroupViewInfo*>(root.release()));
}

void TdxLayoutContainerViewInfo::DestroyViewInfos() { FItemsViewInfo.reset(); }

void TdxLayoutContainerViewInfo::RecreateViewInfos() {
  DestroyViewInfos();
  CreateViewInfos();
}

void TdxLayoutContainerViewInfo::PrepareData() {
  // The tree of the last calculation stands for the items it still shows.
  TdxCustomLayoutItem* root = FContainer->Root();
  // The old tree is kept only if no clone data exists and it says it can be renewed for the
  // present root. If any condition fails, the tree and the clone data are thrown away, and
  // pointers to earlier view infos no longer hold.
  if (KeepsItemViewInfos() && FItemsViewInfo && FItemCloneDataList.empty() && GetLayoutLookAndFeel() &&
      FItemsViewInfo->CanRenew(root)) {
    FItemsViewInfo->Renew();
    return;
  }
  // The tree goes first: its view infos may still name clone data.
  DestroyViewInfos();
  FItemCloneDataList.clear();
  CreateViewInfos();
}

// The calculation that asks calculates the whole tree again when this
// answers true, so the levelling groups do not calculate themselves first.
bool TdxLayoutContainerViewInfo::AutoAlignControls() { return FItemsViewInfo && FItemsViewInfo->LevelControlAreas(); }

void TdxLayoutContainerViewInfo::ResetContentBounds() {
  // An all-zero rectangle marks the content bounds as not calculated, which makes the next
  // GetContentBounds work them out again.
  FContentBounds = TRect{};
  if (FItemsViewInfo) FItemsViewInfo->Reset();
}

void TdxLayoutContainerViewInfo::CalculateItemsViewInfo() {
  // The cached bounds have to go first, or the tree would be laid out in the rectangle of the
  // calculation before.
  ResetContentBounds();
  if (FItemsViewInfo) FItemsViewInfo->Calculate(GetContentBounds());
}

TPoint TdxLayoutContainerViewInfo::GetScrollOffset() const { return FContainer->GetScrollOffset(); }
TRect TdxLayoutContainerViewInfo::GetClientBounds() const { return FContainer->GetClientBounds(); }
bool TdxLayoutContainerViewInfo::HasBackground() const { return false; }

// Worked out on first use after a reset and then kept. A root aligned to the client fills the
// client area but never gets less than its minimum: a client width of 300 with a minimum of 400
// gives 400, which reaches past the client area. Other alignments take the root's own size.
// Scrolling by 50 moves the left edge to 50 before FOffset.
TRect TdxLayoutContainerViewInfo::GetContentBounds() {
  if (FContentBounds == TRect{} && FItemsViewInfo) {
    TdxLayoutGroupViewInfo* root = FItemsViewInfo.get();
    const TRect client = GetClientBounds();
    const int width = root->GetAlignHorz() != ahClient ? root->CalculateWidth()
                                                        : std::max(client.right - client.left, root->GetMinWidth());
    const int height = root->GetAlignVert() != avClient ? root->CalculateHeight()
                                                         : std::max(client.bottom - client.top, root->GetMinHeight());
    const TPoint scroll = GetScrollOffset();
    const int left = FOffset.x - scroll.x;
    const int top = FOffset.y - scroll.y;
    FContentBounds = TRect{left, top, dxLayoutAdd(left, width), dxLayoutAdd(top, height)};
  }
  return FContentBounds;
}

void TdxLayoutContainerViewInfo::DoCalculateInternalTabOrders() {
  // One counter is handed by reference through the whole tree, so the numbers run on from group to
  // group. Each calculation starts again at 0.
  int order = 0;
  if (FItemsViewInfo) FItemsViewInfo->CalculateInternalTabOrders(order);
}

void TdxLayoutContainerViewInfo::DoCalculateTabOrders() {
  int order = 0;
  if (FItemsViewInfo) FItemsViewInfo->CalculateTabOrders(order);
}

// Tab orders of hosted controls are set when the container orders them automatically.
void TdxLayoutContainerViewInfo::CalculateTabOrders() {}

// Without wrapping this is one calculation and one alignment pass. With wrapping the container's
// groups are squeezed and laid out first, then populated and laid out again; each change of shape
// needs a new or renewed tree, so the alignment has to be repeated on it too.
void TdxLayoutContainerViewInfo::DoCalculate() {
  const bool wrap = FContainer->AllowWrapItems() && FContainer->Root();
  // The tree changes shape here: the visible lists follow before the view
  // infos are made anew.
  auto restructured = [this] {
    FContainer->Root()->BeforeCalculateViewInfo();
    PrepareData();
  };
  auto alignPass = [this] {
    // Both steps run before the test. Joined directly with || the second would be skipped whenever
    // the first had changed something.
    const bool aligned = AlignItemsByConstraint();
    const bool levelled = AutoAlignControls();
    // Wrapping captions are measured against the width of their item, which is known only after a
    // layout. So a root that allows word wrap asks for another calculation even when no alignment
    // changed.
    if (aligned || levelled || (FContainer->Root() && FContainer->Root()->IsWordWrapAllowed())) CalculateItemsViewInfo();
  };
  if (wrap) {
    FContainer->SqueezeWrappingGroups();
    restructured();
  }
  CalculateItemsViewInfo();
  alignPass();
  if (wrap) {
    FContainer->PopulateWrappingGroups();
    restructured();
    CalculateItemsViewInfo();
    alignPass();
  }
  // The orders are given last, on the tree that remains, because a restructuring would discard
  // those given earlier.
  DoCalculateInternalTabOrders();
  CalculateTabOrders();
}

void TdxLayoutContainerViewInfo::Calculate(bool) {
  PrepareData();
  {
    // The measuring pass is tied to this block and ends with it, before the controls are placed.
    // Controls are placed once, from the final bounds, and not in the passes between.
    TdxCustomLayoutItemCaptionViewInfo::MeasuringPass pass;
    DoCalculate();
  }
  FContainer->PlaceControls(FItemsViewInfo.get());
}

TdxCustomLayoutItemViewInfo* TdxLayoutContainerViewInfo::GetItemViewInfo(TdxCustomLayoutItem* AItem) {
  TdxCustomLayoutItemViewInfo* result = nullptr;
  FindItemViewInfo(AItem, result);
  return result;
}

// AViewInfo is set in every case and is null when the answer is false, so a pointer left from an
// earlier search cannot be taken for a result.
bool TdxLayoutContainerViewInfo::FindItemViewInfo(TdxCustomLayoutItem* AItem, TdxCustomLayoutItemViewInfo*& AViewInfo) {
  AViewInfo = AItem && FItemsViewInfo ? FItemsViewInfo->FindItemViewInfo(AItem) : nullptr;
  return AViewInfo != nullptr;
}

TdxCustomLayoutItem* TdxLayoutContainerViewInfo::GetItemWithMouse(const TPoint& P) {
  // While the layout is not valid no item is reported, since the tree's bounds may not match what
  // is on screen.
  if (!FIsValid || !FItemsViewInfo) return nullptr;
  return FItemsViewInfo->GetItemWithMouse(P);
}

void TdxLayoutContainerViewInfo::AssignItemWithMouse(int X, int Y) { SetItemWithMouse(GetItemWithMouse(TPoint{X, Y})); }

// Staying on the same item does nothing, so MouseEnter and MouseLeave come only when the item
// changes. The old item is left before FItemWithMouse changes and the new one entered after, so
// each handler finds its own item there. An old item whose view info is gone gets no MouseLeave.
void TdxLayoutContainerViewInfo::SetItemWithMouse(TdxCustomLayoutItem* AItem) {
  if (AItem == FItemWithMouse) return;
  TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (FItemWithMouse && FindItemViewInfo(FItemWithMouse, viewInfo) && viewInfo->Item() == FItemWithMouse)
    viewInfo->MouseLeave();
  FItemWithMouse = AItem;
  if (AItem && FindItemViewInfo(AItem, viewInfo)) viewInfo->MouseEnter();
}

void TdxLayoutContainerViewInfo::ResetItemUnderMouse(TdxCustomLayoutItem* AItem) {
  // Only the pointer is dropped, without a MouseLeave, so this also works for an item that must
  // not be called any more.
  if (AItem && AItem == FItemWithMouse) FItemWithMouse = nullptr;
}

void TdxLayoutContainerViewInfo::MouseMove(int X, int Y) {
  // The item under the mouse is brought up to date first, so leaving and entering come before the
  // move itself. The view info is looked up afterwards and not kept between events, because a
  // calculation can replace the tree. MouseUp and MouseDown work the same way.
  AssignItemWithMouse(X, Y);
  TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (FItemWithMouse && FindItemViewInfo(FItemWithMouse, viewInfo)) viewInfo->MouseMove(X, Y);
}

void TdxLayoutContainerViewInfo::MouseUp(int X, int Y) {
  AssignItemWithMouse(X, Y);
  TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (FItemWithMouse && FindItemViewInfo(FItemWithMouse, viewInfo)) viewInfo->MouseUp(X, Y);
}

void TdxLayoutContainerViewInfo::MouseDown(int X, int Y) {
  AssignItemWithMouse(X, Y);
  TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (FItemWithMouse && FindItemViewInfo(FItemWithMouse, viewInfo)) viewInfo->MouseDown(X, Y);
}

void TdxLayoutContainerViewInfo::MouseLeave() { SetItemWithMouse(nullptr); }

bool TdxLayoutContainerViewInfo::CanFocusOnClick(int X, int Y) {
  TdxCustomLayoutItem* item = GetItemWithMouse(TPoint{X, Y});
  TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  // A click that hits no item does not prevent focusing.
  if (!item || !FindItemViewInfo(item, viewInfo)) return true;
  return viewInfo->CanFocusOnClick(X, Y);
}

// Moves the finished layout without calculating it again. If FOffset goes from 10 to 30, a tree
// whose own offset is 5 goes to 25. FOffset is stored last, as the distances are measured from its
// old value.
void TdxLayoutContainerViewInfo::SetOffset(const TPoint& P) {
  if (P.x == FOffset.x && P.y == FOffset.y) return;
  const int dx = P.x - FOffset.x;
  const int dy = P.y - FOffset.y;
  FContentBounds = viewInfoKindsMove(FContentBounds, dx, dy);
  // The items were placed at the offset of their calculation and count
  // their own moves from there: they move by the same distance.
  if (FItemsViewInfo) {
    const TPoint items = FItemsViewInfo->Offset();
    FItemsViewInfo->SetOffset(TPoint{items.x + dx, items.y + dy});
  }
  FOffset = P;
}

void TdxLayoutContainerViewInfo::AssignBounds(TdxLayoutContainerViewInfo* ASource) {
  // Bounds are copied only into a clone and only from a view info of the same container. The
  // DoAssignBounds overrides cast their source without a check, so the two trees have to match.
  if (!IsClone() || !ASource || ASource->FContainer != FContainer) return;
  FOffset = ASource->FOffset;
  FContentBounds = ASource->FContentBounds;
  if (FItemsViewInfo && ASource->FItemsViewInfo) FItemsViewInfo->AssignBounds(ASource->FItemsViewInfo.get());
}

// Clone data is made on first request, one for each item, and found again by item. The list owns
// it: the pointer returned holds until the item is freed or PrepareData empties the list.
TdxCustomLayoutItemViewInfoCloneData* TdxLayoutContainerViewInfo::GetCloneData(TdxCustomLayoutItemViewInfo* AViewInfo) {
  TdxCustomLayoutItemViewInfoCloneData* result = nullptr;
  if (FindCloneData(AViewInfo->Item(), result)) return result;
  std::unique_ptr<TdxCustomLayoutItemViewInfoCloneData> data;
  if (dynamic_cast<TdxLayoutGroupViewInfo*>(AViewInfo))
    data = std::make_unique<TdxLayoutGroupViewInfoCloneData>(this, AViewInfo->Item());
  else
    data = std::make_unique<TdxCustomLayoutItemViewInfoCloneData>(this, AViewInfo->Item());
  data->Calculate();
  result = data.get();
  FItemCloneDataList.push_back(std::move(data));
  return result;
}

bool TdxLayoutContainerViewInfo::FindCloneData(TdxCustomLayoutItem* AItem,
                                               TdxCustomLayoutItemViewInfoCloneData*& ACloneData) {
  for (auto& data : FItemCloneDataList)
    if (data->Item() == AItem) {
      ACloneData = data.get();
      return true;
    }
  ACloneData = nullptr;
  return false;
}

void TdxLayoutContainerViewInfo::removeCloneData(TdxCustomLayoutItemViewInfoCloneData* AData,
                                                 TdxCustomLayoutItem* AItem) {
  auto it = std::find_if(FItemCloneDataList.begin(), FItemCloneDataList.end(),
                         [&](const auto& p) { return p.get() == AData; });
  // Data that is not in the list is left alone, so a second call for the same object does nothing.
  if (it == FItemCloneDataList.end()) return;
  // The view infos that point at it forget it.
  if (FItemsViewInfo)
    if (auto* viewInfo = FItemsViewInfo->FindItemViewInfo(AItem))
      if (viewInfo->FCloneData == AData) viewInfo->FCloneData = nullptr;
  // Ownership is moved out so that the object is destroyed on return, after its entry has left the
  // list. Erasing it directly would run its destructor in the middle of the change to the list.
  std::unique_ptr<TdxCustomLayoutItemViewInfoCloneData> owned = std::move(*it);
  FItemCloneDataList.erase(it);
}

void TdxLayoutContainerViewInfo::cloneDataChanged() {
  if (FOnCloneDataChanged) FOnCloneDataChanged(this);
}

int TdxLayoutContainerViewInfo::GetCloneDataSize() const {
  return FItemsViewInfo ? FItemsViewInfo->GetCloneDataSize() : 0;
}

void TdxLayoutContainerViewInfo::SaveCloneData(rtl::TStream* AStream) {
  // Nothing is written without a tree. What is written comes from the view infos, so loading needs
  // a tree that reads its data back in the same order.
  if (FItemsViewInfo) FItemsViewInfo->SaveCloneData(AStream);
}

void TdxLayoutContainerViewInfo::LoadCloneData(rtl::TStream* AStream) {
  if (FItemsViewInfo) FItemsViewInfo->LoadCloneData(AStream);
  // The loaded data can change what the items show, so the layout is worked out again at once.
  // This goes through DoCalculate, so the PlaceControls call at the end of Calculate is not made
  // here.
  DoCalculate();
}

}  // namespace layout
