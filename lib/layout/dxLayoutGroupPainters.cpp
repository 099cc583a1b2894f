// The group view infos and painters of the layout look-and-feel kinds.
#include "lib/layout/dxLayoutGroupPainters.h"

#include <algorithm>
#include <typeinfo>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"

namespace layout {

using lookandfeel::TcxGroupBoxCaptionPosition;

// Row 0 is for a group with neither caption nor buttons, row 1 for one with either. The column is
// the caption side cast to int, so the columns must keep the order of TdxLayoutSide: left, right,
// top, bottom. A change to that enumeration has to be repeated here.
const TcxGroupBoxCaptionPosition dxCaptionPositionMap[2][4] = {
    {TcxGroupBoxCaptionPosition::cxgpCenter, TcxGroupBoxCaptionPosition::cxgpCenter,
     TcxGroupBoxCaptionPosition::cxgpCenter, TcxGroupBoxCaptionPosition::cxgpCenter},
    {TcxGroupBoxCaptionPosition::cxgpLeft, TcxGroupBoxCaptionPosition::cxgpRight,
     TcxGroupBoxCaptionPosition::cxgpTop, TcxGroupBoxCaptionPosition::cxgpBottom}};

namespace {

// The button class's group-box element and its two states.
constexpr int kGroupPaintersGroupBoxPart = 4;
constexpr int kGroupPaintersNormal = 1;
constexpr int kGroupPaintersDisabled = 2;

int groupPaintersWidth(const TRect& R) { return R.right - R.left; }
int groupPaintersHeight(const TRect& R) { return R.bottom - R.top; }
TRect groupPaintersMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}
// A negative D shrinks: {0, 0, 10, 10} with -2 gives {2, 2, 8, 8}. A rectangle smaller than twice
// the step comes out inverted, as {0, 0, 3, 3} with -2 gives {2, 2, 1, 1}; groupPaintersIsEmpty
// counts that as empty.
TRect groupPaintersInflate(const TRect& R, int D) { return TRect{R.left - D, R.top - D, R.right + D, R.bottom + D}; }
bool groupPaintersIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The cast is unchecked and expects a group to carry a group caption view info. A null caption
// passes through as null, so callers test the result.
TdxLayoutGroupCaptionViewInfo* groupPaintersCaption(const TdxLayoutGroupViewInfo* AGroup) {
  return static_cast<TdxLayoutGroupCaptionViewInfo*>(AGroup->CaptionViewInfo());
}

// The band the caption and the buttons take across the caption side.
int groupPaintersCaptionBandSize(const TdxLayoutGroupViewInfo* AGroup) {
  // Caption and buttons lie side by side in the same band, so its thickness is the larger of the
  // two and not their sum: a caption 20 high with buttons 16 high gives 20. With neither present
  // the result is 0.
  TdxLayoutGroupCaptionViewInfo* caption = groupPaintersCaption(AGroup);
  const bool vertical = AGroup->IsVerticalCaption();
  int result = 0;
  if (AGroup->HasCaption() && caption)
    result = vertical ? caption->GetAvailableWidth() : caption->GetAvailableHeight();
  if (TdxLayoutGroupButtonsViewInfo* buttons = AGroup->HasButtons() ? AGroup->ButtonsViewInfo() : nullptr)
    result = std::max(result, vertical ? buttons->CalculateWidth() : buttons->CalculateHeight());
  return result;
}

}  // namespace

bool dxLayoutIsThemedGroupBox() { return core::AreVisualStylesAvailable(core::TdxThemedObjectType::totButton); }

// ---- captions -----------------------------------------------------------------------------

TRect TdxLayoutGroupCaptionStandardViewInfo::GetContentOffsets() {
  // Two pixels before and after the text, along the direction in which the caption runs.
  // GetCaptionViewInfoOffset of the Standard group subtracts the same 2, so change both together.
  return IsVerticalCaption() ? TRect{0, 2, 0, 2} : TRect{2, 0, 2, 0};
}

TRect TdxLayoutGroupCaptionOfficeViewInfo::GetContentOffsets() {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  // Without a look and feel there are no dialog units to convert, and the gap falls back to 0.
  const int d = lookAndFeel ? lookAndFeel->HDLUToPixels(GetFont(), 5) : 0;
  TdxCustomLayoutItemCaptionOptions* options = GetItem()->CaptionOptions();
  // The gap is left out at the end the caption is aligned to. With d = 8 a left-aligned horizontal
  // caption gets {0, 0, 8, 0}, a right-aligned one {8, 0, 0, 0} and a centred one {8, 0, 8, 0}.
  if (IsVerticalCaption())
    return TRect{0, options->AlignVert() == tavTop ? 0 : d, 0, options->AlignVert() == tavBottom ? 0 : d};
  return TRect{options->AlignHorz() == ui::taLeftJustify ? 0 : d, 0, options->AlignHorz() == ui::taRightJustify ? 0 : d,
               0};
}

// Horizontal alignment runs across the band of a vertical caption, where the content is centred
// whatever the options say. For a horizontal caption it runs along the band and the inherited
// value counts.
ui::TAlignment TdxLayoutGroupCaptionWebViewInfo::GetAlignHorz() const {
  return const_cast<TdxLayoutGroupCaptionWebViewInfo*>(this)->IsVerticalCaption()
             ? ui::taCenter
             : TdxLayoutGroupCaptionViewInfo::GetAlignHorz();
}

// The counterpart of GetAlignHorz: here a horizontal caption is the one that gets centred across
// its band.
TdxAlignmentVert TdxLayoutGroupCaptionWebViewInfo::GetAlignVert() const {
  return const_cast<TdxLayoutGroupCaptionWebViewInfo*>(this)->IsVerticalCaption()
             ? TdxLayoutGroupCaptionViewInfo::GetAlignVert()
             : tavCenter;
}

namespace {
TdxLayoutWebLookAndFeelGroupCaptionOptions* groupPaintersWebCaptionOptions(const TdxCustomLayoutItemViewInfo* AItem) {
  // Gives null for an item whose options are not of the Web kind, or that has none. GetColor and
  // IsDefaultColor then both answer with the default colour.
  auto* options =
      dynamic_cast<TdxLayoutWebLookAndFeelGroupOptions*>(AItem->GetItemOptions());
  return options ? options->WebCaptionOptions() : nullptr;
}
}  // namespace

ui::TColor TdxLayoutGroupCaptionWebViewInfo::GetColor() const {
  TdxLayoutWebLookAndFeelGroupCaptionOptions* options = groupPaintersWebCaptionOptions(ItemViewInfo());
  return options ? options->GetColor() : ui::clDefault;
}

bool TdxLayoutGroupCaptionWebViewInfo::IsDefaultColor() const {
  TdxLayoutWebLookAndFeelGroupCaptionOptions* options = groupPaintersWebCaptionOptions(ItemViewInfo());
  // Tests the stored setting, Color(), and not the GetColor() result used for painting, so a
  // caption left at the default is still recognised when a real colour is painted for it.
  return !options || options->Color() == ui::clDefault;
}

int TdxLayoutGroupCaptionWebViewInfo::CalculateHeight() {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  // The fixed band height applies to a visible horizontal caption. For a vertical one the height
  // is its length along the band, which the inherited calculation gives.
  if (!GetVisible() || IsVerticalCaption() || !lookAndFeel) return TdxLayoutGroupCaptionViewInfo::CalculateHeight();
  const int text = GetAvailableTextHeight();
  // The band is 11 units high and grows only by what the image has over the text. If 11 units are
  // 22 pixels and the text is 13 high, an image of 16 gives 22 + 16 - 13 = 25, while one of 10
  // leaves it at 22.
  return lookAndFeel->VDLUToPixels(GetFont(), 11) + std::max(text, GetImageSize().cy) - text;
}

int TdxLayoutGroupCaptionWebViewInfo::CalculateWidth() {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  if (!GetVisible() || !IsVerticalCaption() || !lookAndFeel) return TdxLayoutGroupCaptionViewInfo::CalculateWidth();
  const int text = GetAvailableTextWidth();
  // Vertical units are used for this width too, so with the same font and no image a caption at
  // the side makes a band as thick as one at the top.
  return lookAndFeel->VDLUToPixels(GetFont(), 11) + std::max(text, GetImageSize().cx) - text;
}

TRect TdxLayoutGroupCaptionCxLookAndFeelViewInfo::GetContentOffsets() {
  auto* group = dynamic_cast<TdxLayoutGroupCxLookAndFeelViewInfo*>(GetGroupViewInfo());
  lookandfeel::TcxCustomLookAndFeelPainter* painter = group ? group->Painter() : nullptr;
  // A failed cast of the group also leaves the painter null, so this one test covers both and
  // group can be used without a check below.
  if (!painter) return TdxLayoutGroupCaptionStandardViewInfo::GetContentOffsets();
  const TcxGroupBoxCaptionPosition position = group->CaptionPosition();
  TRect result = painter->GroupBoxBorderSize(true, position);
  // A skin that draws the caption beside its border keeps its own offsets.
  if (!group->IsSkinPainterUsed() || painter->IsGroupBoxCaptionTextDrawnOverBorder(position)) {
    // Only the two offsets along the caption are replaced; the painter's border sizes across it
    // stay. For a horizontal caption {5, 1, 5, 1} becomes {2, 1, 2, 1}.
    if (IsVerticalCaption())
      result.top = result.bottom = 2;
    else
      result.left = result.right = 2;
  }
  return result;
}

// ---- Standard -----------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutGroupStandardViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutGroupCaptionStandardViewInfo>(this);
}

// Null when the group has no caption view info; the unit conversions below are then called with a
// null font.
ui::TFont* TdxLayoutGroupStandardViewInfo::captionFont() const {
  auto* caption = CaptionViewInfo();
  return caption ? caption->GetFont() : nullptr;
}

int TdxLayoutGroupStandardViewInfo::captionBandSize() const {
  return groupPaintersCaptionBandSize(this);
}

int TdxLayoutGroupStandardViewInfo::GetCaptionViewInfoOffset() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  // The 2 taken off comes back as the leading content offset of the Standard caption, so the text
  // itself begins 7 units from the edge. If 7 units are 12 pixels, the caption starts at 10 and
  // its text at 12.
  return lookAndFeel ? lookAndFeel->HDLUToPixels(captionFont(), 7) - 2 : 0;
}

int TdxLayoutGroupStandardViewInfo::GetButtonsViewInfoOffset() const { return GetCaptionViewInfoOffset(); }

int TdxLayoutGroupStandardViewInfo::GetMinVisibleHeight() const {
  int result = TdxLayoutGroupViewInfo::GetMinVisibleHeight();
  // The offset lies along the caption, so it adds to the height only when the caption is vertical;
  // GetMinVisibleWidth handles the other case. A caption takes precedence, and the buttons' offset
  // counts only when they stand alone.
  if (IsVerticalCaption()) {
    if (HasCaption())
      result = dxLayoutAdd(result, GetCaptionViewInfoOffset());
    else if (HasButtons())
      result = dxLayoutAdd(result, GetButtonsViewInfoOffset());
  }
  return result;
}

int TdxLayoutGroupStandardViewInfo::GetMinVisibleWidth() const {
  int result = TdxLayoutGroupViewInfo::GetMinVisibleWidth();
  if (!IsVerticalCaption()) {
    if (HasCaption())
      result = dxLayoutAdd(result, GetCaptionViewInfoOffset());
    else if (HasButtons())
      result = dxLayoutAdd(result, GetButtonsViewInfoOffset());
  }
  return result;
}

TRect TdxLayoutGroupStandardViewInfo::GetFrameBounds() const {
  TRect result = Bounds();
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  TdxLayoutGroupCaptionViewInfo* caption = groupPaintersCaption(this);
  // Both are needed to find the middle of the caption. Without them the frame is simply the
  // group's outer rectangle.
  if (!lookAndFeel || !caption) return result;
  const TdxLayoutSide side = GetCaptionSide();
  const int f = lookAndFeel->GetFrameWidth(side, side);
  int c = lookAndFeel->VDLUToPixels(captionFont(), 4) - f / 2;
  if (IsVerticalCaption())
    c += (caption->GetAvailableWidth() - caption->GetAvailableTextWidth()) / 2;
  else
    c += (caption->GetAvailableHeight() - caption->GetAvailableTextHeight()) / 2;
  // The caption's band edge: its own rectangle when shown, else the group's.
  const TRect area = HasCaption() ? CaptionAreaBounds() : Bounds();
  // Only the caption side moves inwards; the other three sides stay on the group's bounds.
  switch (side) {
    case sdLeft: result.left = area.left + c; break;
    case sdRight: result.right = area.right - c; break;
    case sdTop: result.top = area.top + c; break;
    case sdBottom: result.bottom = area.bottom - c; break;
  }
  return result;
}

// ---- Office -------------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutGroupOfficeViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutGroupCaptionOfficeViewInfo>(this);
}

TRect TdxLayoutGroupOfficeViewInfo::GetFrameBounds() const {
  // Takes the line position from the Standard frame and keeps just a strip 2 pixels thick there.
  // With the caption on top and the frame's top at 9, the result runs from 9 to 11 over the same
  // width. DrawFrame fills exactly these two pixels.
  TRect result = TdxLayoutGroupStandardViewInfo::GetFrameBounds();
  switch (GetCaptionSide()) {
    case sdLeft: result.right = result.left + 2; break;
    case sdRight: result.left = result.right - 2; break;
    case sdTop: result.bottom = result.top + 2; break;
    case sdBottom: result.top = result.bottom - 2; break;
  }
  return result;
}

int TdxLayoutGroupOfficeViewInfo::GetMinVisibleHeight() const {
  const int result = TdxLayoutGroupStandardViewInfo::GetMinVisibleHeight();
  // Twenty pixels more than the Standard minimum along the band, which leaves room for the line
  // beside the caption. GetMinVisibleWidth does the same for a horizontal caption.
  return HasCaptionOrButtons() && IsVerticalCaption() ? dxLayoutAdd(result, 20) : result;
}

int TdxLayoutGroupOfficeViewInfo::GetMinVisibleWidth() const {
  const int result = TdxLayoutGroupStandardViewInfo::GetMinVisibleWidth();
  return HasCaptionOrButtons() && !IsVerticalCaption() ? dxLayoutAdd(result, 20) : result;
}

// ---- Web ----------------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutGroupWebViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutGroupCaptionWebViewInfo>(this);
}

TdxLayoutWebLookAndFeelGroupOptions* TdxLayoutGroupWebViewInfo::WebOptions() const {
  return dynamic_cast<TdxLayoutWebLookAndFeelGroupOptions*>(GetItemOptions());
}

TdxLayoutGroupCaptionWebViewInfo* TdxLayoutGroupWebViewInfo::WebCaption() const {
  // Null when there is no caption view info or it is of another kind, so callers test the result.
  return dynamic_cast<TdxLayoutGroupCaptionWebViewInfo*>(CaptionViewInfo());
}

int TdxLayoutGroupWebViewInfo::FrameWidth() const {
  TdxLayoutWebLookAndFeelGroupOptions* options = WebOptions();
  // Options of another kind count as a frame of width 0. The shifts and insets below then come to
  // nothing, with no separate case needed.
  return options ? options->FrameWidth() : 0;
}

int TdxLayoutGroupWebViewInfo::SeparatorWidth() const {
  TdxLayoutWebLookAndFeelGroupOptions* options = WebOptions();
  return options ? options->WebCaptionOptions()->SeparatorWidth() : 0;
}

int TdxLayoutGroupWebViewInfo::CaptionBandSize() const {
  return groupPaintersCaptionBandSize(this);
}

int TdxLayoutGroupWebViewInfo::GetCaptionViewInfoOffset() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  TdxLayoutWebLookAndFeelGroupOptions* options = WebOptions();
  if (!lookAndFeel || !options) return 0;
  ui::TFont* font = CaptionViewInfo() ? CaptionViewInfo()->GetFont() : nullptr;
  // A distance along the band in both cases: 5 vertical units when the caption is to be offset, 2
  // units otherwise.
  return options->OffsetCaption() ? lookAndFeel->VDLUToPixels(font, 5) : lookAndFeel->DLUToPixels(font, 2);
}

void TdxLayoutGroupWebViewInfo::CalculateCaptionViewInfoBounds() {
  // The inherited calculation has to come first, because it stores the area that is read back,
  // shifted and stored again below. It knows nothing of the Web frame.
  TdxLayoutGroupViewInfo::CalculateCaptionViewInfoBounds();
  const int fw = FrameWidth();
  TRect r = CaptionAreaBounds();
  // Off the frame on the caption side, and off the end it is aligned to.
  switch (GetCaptionSide()) {
    case sdTop: r = groupPaintersMove(r, 0, fw); break;
    case sdBottom: r = groupPaintersMove(r, 0, -fw); break;
    case sdLeft: r = groupPaintersMove(r, fw, 0); break;
    case sdRight: r = groupPaintersMove(r, -fw, 0); break;
  }
  // The second shift goes along the band and depends on the alignment; a centred caption gets
  // none. With a frame 1 wide and a left-aligned caption on top, {10, 0, 60, 20} ends as {11, 1,
  // 61, 21}. The size does not change.
  TdxCustomLayoutItemCaptionOptions* options = Item()->CaptionOptions();
  if (IsVerticalCaption()) {
    if (options->AlignVert() == tavTop) r = groupPaintersMove(r, 0, fw);
    if (options->AlignVert() == tavBottom) r = groupPaintersMove(r, 0, -fw);
  } else {
    if (options->AlignHorz() == ui::taLeftJustify) r = groupPaintersMove(r, fw, 0);
    if (options->AlignHorz() == ui::taRightJustify) r = groupPaintersMove(r, -fw, 0);
  }
  SetCaptionAreaBounds(r);
}

void TdxLayoutGroupWebViewInfo::CalculateButtonsViewInfoBounds() {
  TdxLayoutGroupViewInfo::CalculateButtonsViewInfoBounds();
  const int fw = FrameWidth();
  TRect r = ButtonsAreaBounds();
  // The view info is used without a null test, so this method may run only for a group that has a
  // buttons view info.
  const bool left = ButtonsViewInfo()->IsLeftAlignment();
  switch (GetCaptionSide()) {
    // Buttons sit at one end or the other, so unlike the caption they are shifted along the band
    // in either alignment, away from the frame at their end.
    case sdTop: r = groupPaintersMove(r, left ? fw : -fw, fw); break;
    case sdBottom: r = groupPaintersMove(r, left ? fw : -fw, -fw); break;
    // Which end of a vertical band the buttons take follows the group's
    // button placement (see CalculateButtonsViewInfoBounds).
    case sdLeft: r = groupPaintersMove(r, fw, left ? -fw : fw); break;
    // Left-aligned buttons move down here, away from the top end, while on the left side they move
    // up, away from the bottom end. The signs are therefore opposite in these two cases.
    case sdRight: r = groupPaintersMove(r, -fw, left ? fw : -fw); break;
  }
  SetButtonsAreaBounds(r);
}

bool TdxLayoutGroupWebViewInfo::HasCaptionSeparator() const {
  // A framed group that shows buttons but no caption gets no separator, while a frameless one gets
  // it even without a caption. GetRestSpaceBounds, the minimum sizes and the painter all ask this
  // method, so room and line go together.
  return HasBorder() && IsExpanded() && (HasCaption() || FrameWidth() == 0);
}

TRect TdxLayoutGroupWebViewInfo::GetRestSpaceBounds() const {
  // Takes off the frame on four sides, then band and separator on the caption side. For bounds {0,
  // 0, 200, 100}, a frame of 1, a band of 20 on top and a separator of 1, the inner rectangle {1,
  // 1, 199, 99} becomes {1, 22, 199, 99}.
  TRect r = groupPaintersInflate(Bounds(), -FrameWidth());
  int inset = HasCaptionOrButtons() ? CaptionBandSize() : 0;
  if (HasCaptionSeparator()) inset += SeparatorWidth();
  switch (GetCaptionSide()) {
    case sdTop: r.top += inset; break;
    case sdBottom: r.bottom -= inset; break;
    case sdLeft: r.left += inset; break;
    case sdRight: r.right -= inset; break;
  }
  return r;
}

TRect TdxLayoutGroupWebViewInfo::GetCaptionSeparatorAreaBounds() const {
  // Works back from the rest space, which already leaves the separator out: a rest space starting
  // at 22 with a width of 1 gives a strip from 21 to 22. When HasCaptionSeparator is false no room
  // was left, and the strip would fall on the band, so ask that first.
  TRect r = GetRestSpaceBounds();
  const int w = SeparatorWidth();
  switch (GetCaptionSide()) {
    // The order matters in these cases: the far edge is set to the rest space's edge before the
    // near one moves. Swapped, the strip would have no thickness.
    case sdTop: r.bottom = r.top; r.top -= w; break;
    case sdBottom: r.top = r.bottom; r.bottom += w; break;
    case sdLeft: r.right = r.left; r.left -= w; break;
    case sdRight: r.left = r.right; r.right += w; break;
  }
  return r;
}

TRect TdxLayoutGroupWebViewInfo::GetCaptionSeparatorBounds() const {
  TRect r = GetCaptionSeparatorAreaBounds();
  TdxLayoutWebLookAndFeelGroupOptions* options = WebOptions();
  TdxLayoutGroupCaptionWebViewInfo* caption = WebCaption();
  // Without frames or offsets, and with the caption in the group's colour,
  // the line spans only the client area.
  if (options && !options->OffsetCaption() && !options->OffsetItems() && options->FrameWidth() == 0 && caption &&
      caption->GetColor() == GetColor()) {
    // Cuts only the ends of the line; its position and thickness stay. The ends left over are
    // covered by the group's colour, which DoDrawCaptionSeparator paints over the whole strip
    // first.
    if (IsVerticalCaption()) {
      r.top = ClientAreaBounds().top;
      r.bottom = ClientAreaBounds().bottom;
    } else {
      r.left = ClientAreaBounds().left;
      r.right = ClientAreaBounds().right;
    }
  }
  return r;
}

int TdxLayoutGroupWebViewInfo::GetMinVisibleHeight() const {
  int result = TdxLayoutGroupViewInfo::GetMinVisibleHeight();
  // Across the band only the separator needs extra room, and only when it is shown.
  if (!IsVerticalCaption()) return HasCaptionSeparator() ? dxLayoutAdd(result, SeparatorWidth()) : result;
  const int offset = HasCaption() ? GetCaptionViewInfoOffset() : HasButtons() ? GetButtonsViewInfoOffset() : 0;
  // Along the band the offset and the frame are counted at both ends: an offset of 8 and a frame
  // of 1 add 16 + 2 = 18. The caption's offset is used if there is a caption, else the buttons'
  // offset, else 0.
  return dxLayoutAdd(result, 2 * offset, 2 * FrameWidth());
}

int TdxLayoutGroupWebViewInfo::GetMinVisibleWidth() const {
  int result = TdxLayoutGroupViewInfo::GetMinVisibleWidth();
  // The same rule with the directions exchanged: a vertical caption adds its separator to the
  // width, a horizontal one adds offsets and frame.
  if (IsVerticalCaption()) return HasCaptionSeparator() ? dxLayoutAdd(result, SeparatorWidth()) : result;
  const int offset = HasCaption() ? GetCaptionViewInfoOffset() : HasButtons() ? GetButtonsViewInfoOffset() : 0;
  return dxLayoutAdd(result, 2 * offset, 2 * FrameWidth());
}

// ---- "Use TcxLookAndFeel" and Skin --------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutGroupCxLookAndFeelViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutGroupCaptionCxLookAndFeelViewInfo>(this);
}

bool TdxLayoutGroupCxLookAndFeelViewInfo::IsSkinPainterUsed() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && lookAndFeel->IsSkinPainterUsed();
}

lookandfeel::TcxCustomLookAndFeelPainter* TdxLayoutGroupCxLookAndFeelViewInfo::Painter() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  // Null without a look and feel, so callers have to test it before use.
  return lookAndFeel ? lookAndFeel->LookAndFeelPainter() : nullptr;
}

TcxGroupBoxCaptionPosition TdxLayoutGroupCxLookAndFeelViewInfo::CaptionPosition() const {
  // Buttons alone are enough to select the second row, since they take up a band even without a
  // caption text.
  return dxCaptionPositionMap[HasCaptionOrButtons() ? 1 : 0][static_cast<int>(GetCaptionSide())];
}

bool TdxLayoutGroupCxLookAndFeelViewInfo::CanDrawBackground() const {
  // With a skin the group's face comes from the skin's frame drawing, so the plain background is
  // switched off here and again in the painter's CanDrawBackground.
  return !IsSkinPainterUsed() && TdxLayoutGroupStandardViewInfo::CanDrawBackground();
}

bool TdxLayoutGroupCxLookAndFeelViewInfo::IsTransparent() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && lookAndFeel->IsGroupTransparent();
}

int TdxLayoutGroupCxLookAndFeelViewInfo::GetCaptionViewInfoOffset() const {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = Painter();
  // Such a skin sets the distance of its caption through GroupBoxBorderSize, which the caption's
  // GetContentOffsets keeps in this very case. An offset from here would come on top of it.
  if (painter && IsSkinPainterUsed() && !painter->IsGroupBoxCaptionTextDrawnOverBorder(CaptionPosition())) return 0;
  return TdxLayoutGroupStandardViewInfo::GetCaptionViewInfoOffset();
}

TRect TdxLayoutGroupCxLookAndFeelViewInfo::GetFrameBounds() const {
  // Without a skin the frame line runs through the middle of the caption, as in the Standard kind.
  // With one the frame begins where the band ends: bounds from 0 to 100 with a band of 20 on top
  // give a frame from 20 to 100.
  if (!IsSkinPainterUsed()) return TdxLayoutGroupStandardViewInfo::GetFrameBounds();
  TRect result = Bounds();
  if (!HasCaptionOrButtons()) return result;
  const int band = captionBandSize();
  switch (GetCaptionSide()) {
    case sdLeft: result.left += band; break;
    case sdRight: result.right -= band; break;
    case sdTop: result.top += band; break;
    case sdBottom: result.bottom -= band; break;
  }
  return result;
}

int TdxLayoutGroupSkinLookAndFeelViewInfo::GetBorderWidth(TdxLayoutSide ASide) const {
  // A collapsed group has no client area to hold the band open, so its caption side counts the
  // whole band as border. Expanded groups and the other sides keep the inherited width.
  if (HasBorder() && !IsExpanded() && ASide == GetCaptionSide() && HasCaptionOrButtons()) return captionBandSize();
  return TdxLayoutGroupCxLookAndFeelViewInfo::GetBorderWidth(ASide);
}

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutItemCxLookAndFeelViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutItemCaptionCxLookAndFeelViewInfo>(this);
}

// ---- which kind ---------------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateGroupViewInfoOfKind(
    TdxCustomLayoutLookAndFeel* ALookAndFeel, TdxLayoutContainerViewInfo* AContainerViewInfo,
    TdxCustomLayoutItem* AItem, TdxLayoutGroupViewInfo* AParentViewInfo) {
  // A look and feel may supply its own view info, which goes before the kinds below. It comes back
  // as a raw pointer, and the unique_ptr takes over its ownership.
  if (TdxCustomLayoutItemViewInfo* own =
          ALookAndFeel ? ALookAndFeel->NewGroupViewInfo(AContainerViewInfo, AItem, AParentViewInfo) : nullptr)
    return std::unique_ptr<TdxCustomLayoutItemViewInfo>(own);
  // Most derived kinds first.
  if (dynamic_cast<TdxLayoutSkinLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutGroupSkinLookAndFeelViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  if (dynamic_cast<TdxLayoutCxLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutGroupCxLookAndFeelViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  if (dynamic_cast<TdxLayoutOfficeLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutGroupOfficeViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  if (dynamic_cast<TdxLayoutStandardLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutGroupStandardViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  if (dynamic_cast<TdxLayoutWebLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutGroupWebViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  // Reached for an unknown kind and for a null look and feel, since casting null gives null in
  // each test. The caller has to be ready for a null result.
  return nullptr;
}

std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateItemViewInfoOfKind(
    TdxCustomLayoutLookAndFeel* ALookAndFeel, TdxLayoutContainerViewInfo* AContainerViewInfo,
    TdxCustomLayoutItem* AItem, TdxLayoutGroupViewInfo* AParentViewInfo) {
  if (dynamic_cast<TdxLayoutCxLookAndFeel*>(ALookAndFeel))
    return std::make_unique<TdxLayoutItemCxLookAndFeelViewInfo>(AContainerViewInfo, AItem, AParentViewInfo);
  // Only this kind has an item view info of its own here; null tells the caller that there is none
  // for the others.
  return nullptr;
}

// ---- caption painters ---------------------------------------------------------------------

bool TdxLayoutGroupCaptionStandardPainter::DrawVCLThemesEnabled() const { return dxLayoutIsThemedGroupBox(); }

namespace {
// Missing options count as the default colour, so such captions may take the themed path.
bool groupPaintersDefaultTextColor(TdxCustomLayoutItemCaptionViewInfo* AViewInfo) {
  TdxLayoutLookAndFeelCaptionOptions* options = AViewInfo->GetOptions();
  return !options || options->TextColor() == ui::clDefault;
}
}  // namespace

bool TdxLayoutGroupCaptionStandardPainter::DrawEnabled() const {
  // The themed text shows the disabled look through the state that DoDrawText picks from the view
  // info, so the painter reports itself enabled here. With a text colour of its own the caption is
  // not drawn by the theme, and the inherited answer applies.
  if (DrawVCLThemesEnabled() && groupPaintersDefaultTextColor(GetViewInfo())) return true;
  return TdxLayoutGroupCaptionPainter::DrawEnabled();
}

void TdxLayoutGroupCaptionStandardPainter::DoDrawText(core::TcxCanvas* ACanvas) {
  TdxCustomLayoutItemCaptionViewInfo* viewInfo = GetViewInfo();
  core::HTHEME theme = DrawVCLThemesEnabled() ? core::OpenTheme(core::TdxThemedObjectType::totButton) : nullptr;
  // DrawThemeText takes its colour from the theme, so a caption with its own text colour has to go
  // the inherited way. A theme that fails to open ends there as well.
  if (!theme || !groupPaintersDefaultTextColor(viewInfo)) {
    TdxLayoutGroupCaptionPainter::DoDrawText(ACanvas);
    return;
  }
  const int state = viewInfo->GetEnabled() ? kGroupPaintersNormal : kGroupPaintersDisabled;
  const String text = viewInfo->GetText();
  TRect r = viewInfo->TextAreaBounds();
  const int flags = core::cxFlagsToDTFlags(viewInfo->CalculateTextFlags());
  const TcxRotationAngle angle = viewInfo->GetRotationAngle();
  // Level text goes straight to the target canvas, with no bitmap in between.
  if (angle == ra0) {
    core::DrawThemeText(theme, ACanvas->Handle(), kGroupPaintersGroupBoxPart, state, text, -1, win::DWORD(flags), 0,
                        r);
    return;
  }
  // Turned: the text is drawn level into a bitmap on the group's colour,
  // which is then turned and put in place.
  const bool quarter = angle == raPlus90 || angle == raMinus90;
  // A quarter turn swaps the sides, so the text is first laid out with the length it will have
  // once turned. An area 20 wide and 100 high needs a bitmap of 100 by 20, which is 20 by 100
  // after the turn and fits the area again. A half turn keeps the sides as they are.
  const int w = quarter ? groupPaintersHeight(r) : groupPaintersWidth(r);
  const int h = quarter ? groupPaintersWidth(r) : groupPaintersHeight(r);
  if (w <= 0 || h <= 0) return;
  core::TcxBitmap32 bitmap(w, h, false);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  // The bitmap is copied back as a full rectangle, so the pixels around the letters must already
  // have the group's colour.
  canvas->FillRect(TRect{0, 0, w, h}, viewInfo->ItemViewInfo()->GetBackgroundColor());
  // The bitmap's canvas starts with its own font; without this line the turned text would not
  // match the size that was measured for the caption.
  canvas->SetFont(ACanvas->Font());
  canvas->Brush()->SetStyle(ui::bsClear);
  core::DrawThemeText(theme, canvas->Handle(), kGroupPaintersGroupBoxPart, state, text, -1, win::DWORD(flags), 0,
                      TRect{0, 0, w, h});
  core::TcxCanvas::RotateBitmap(&bitmap, static_cast<core::TcxRotationAngle>(angle));
  ACanvas->Draw(r.left, r.top, &bitmap);
}

// ---- group painters -----------------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionPainter> TdxLayoutGroupStandardPainter::CreateCaptionPainter() {
  return std::make_unique<TdxLayoutGroupCaptionStandardPainter>(GetViewInfo()->CaptionViewInfo());
}

void TdxLayoutGroupStandardPainter::DoDrawCaption(core::TcxCanvas* ACanvas) {
  // The painter lives for this one call. CreateCaptionPainter is overridden by the Office and the
  // TcxLookAndFeel painters, so this method serves their captions too.
  if (GetViewInfo()->CaptionViewInfo()) CreateCaptionPainter()->Paint(ACanvas);
}

void TdxLayoutGroupStandardPainter::DoDrawBorders(core::TcxCanvas* ACanvas) {
  TdxLayoutGroupPainter::DoDrawBorders(ACanvas);
  // Goes to the descendant's DrawFrame where there is one, so the Office and TcxLookAndFeel frames
  // are drawn from here as well.
  DrawFrame(ACanvas);
}

void TdxLayoutGroupStandardPainter::DrawFrame(core::TcxCanvas* ACanvas) {
  // The unchecked cast holds because dxLayoutCreateGroupPainterOfKind pairs this painter with a
  // Standard view info. Whoever creates a painter directly has to keep that pairing, here and in
  // the other group painters.
  auto* viewInfo = static_cast<TdxLayoutGroupStandardViewInfo*>(GetGroupViewInfo());
  const TRect r = viewInfo->GetFrameBounds();
  if (groupPaintersIsEmpty(r)) return;
  // A null theme, whether styles are off or the theme did not open, leads on to the etched lines
  // below.
  if (core::HTHEME theme = dxLayoutIsThemedGroupBox() ? core::OpenTheme(core::TdxThemedObjectType::totButton) : nullptr) {
    core::DrawThemeBackground(theme, ACanvas->Handle(), kGroupPaintersGroupBoxPart,
                              viewInfo->GetEnabled() ? kGroupPaintersNormal : kGroupPaintersDisabled, r);
    return;
  }
  // Etched: a sunken line with a raised one just inside it.
  ACanvas->DrawEdge(r, true, true);
  ACanvas->DrawEdge(groupPaintersInflate(r, -1), false, false);
}

bool TdxLayoutGroupStandardPainter::DoDrawBordersAround(core::TcxCanvas* ACanvas, const TRect* AHoles, int ACount) {
  // The exact type is compared because descendants inherit this method but draw other frames. For
  // them false says that nothing has been drawn, as it does when there is no theme.
  if (typeid(*this) != typeid(TdxLayoutGroupStandardPainter)) return false;
  core::HTHEME theme = dxLayoutIsThemedGroupBox() ? core::OpenTheme(core::TdxThemedObjectType::totButton) : nullptr;
  if (!theme) return false;
  auto* viewInfo = static_cast<TdxLayoutGroupStandardViewInfo*>(GetGroupViewInfo());
  const TRect r = viewInfo->GetFrameBounds();
  // An empty frame counts as done: there is nothing to draw, and false would ask for another way
  // of drawing it.
  if (groupPaintersIsEmpty(r)) return true;
  const int state = viewInfo->GetEnabled() ? kGroupPaintersNormal : kGroupPaintersDisabled;
  // Each call gets the full frame as the rectangle and the piece as the clip. The theme thus lays
  // out its border for the whole group, and the pieces join up; passing the piece as the rectangle
  // would draw a complete small frame around each one.
  for (const TRect& piece : dxLayoutRectPieces(r, AHoles, ACount))
    core::DrawThemeBackground(theme, ACanvas->Handle(), kGroupPaintersGroupBoxPart, state, r, piece);
  return true;
}

std::unique_ptr<TdxCustomLayoutItemCaptionPainter> TdxLayoutGroupOfficePainter::CreateCaptionPainter() {
  // The plain caption painter is used, so Office captions do not take the themed text path of the
  // Standard kind.
  return std::make_unique<TdxLayoutGroupCaptionPainter>(GetViewInfo()->CaptionViewInfo());
}

void TdxLayoutGroupOfficePainter::DrawFrame(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutGroupOfficeViewInfo*>(GetGroupViewInfo());
  const TRect r = viewInfo->GetFrameBounds();
  if (groupPaintersIsEmpty(r)) return;
  // Two single edges one pixel apart, sunken then raised, make the etched line. They fill the
  // strip 2 pixels thick from GetFrameBounds, along its left edge for a vertical caption and its
  // top edge for a horizontal one.
  if (viewInfo->IsVerticalCaption()) {
    ACanvas->DrawEdge(r, true, true, {core::bLeft});
    ACanvas->DrawEdge(groupPaintersMove(r, 1, 0), false, false, {core::bLeft});
  } else {
    ACanvas->DrawEdge(r, true, true, {core::bTop});
    ACanvas->DrawEdge(groupPaintersMove(r, 0, 1), false, false, {core::bTop});
  }
}

bool TdxLayoutGroupWebPainter::CanDrawCaptionSeparator() const {
  return static_cast<TdxLayoutGroupWebViewInfo*>(GetGroupViewInfo())->HasCaptionSeparator();
}

void TdxLayoutGroupWebPainter::DoDrawBorders(core::TcxCanvas* ACanvas) {
  // DrawFrame also fills the caption band, so it goes first; the separator and the inherited
  // borders are then painted over it and not under it.
  DrawFrame(ACanvas);
  if (CanDrawCaptionSeparator()) DoDrawCaptionSeparator(ACanvas);
  TdxLayoutGroupPainter::DoDrawBorders(ACanvas);
}

void TdxLayoutGroupWebPainter::DrawFrame(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutGroupWebViewInfo*>(GetGroupViewInfo());
  TdxLayoutWebLookAndFeelGroupOptions* options = viewInfo->WebOptions();
  if (!options) return;
  const int fw = viewInfo->FrameWidth();
  // The band is measured from inside the frame, as in GetRestSpaceBounds, so the filled band ends
  // where the separator begins.
  TRect inside = groupPaintersInflate(viewInfo->Bounds(), -fw);
  TdxLayoutGroupCaptionWebViewInfo* caption = viewInfo->WebCaption();
  // A caption in the default colour over a transparent group shows what is behind.
  const bool transparentCaption = caption && caption->IsDefaultColor() && viewInfo->IsTransparent();
  if (viewInfo->HasCaptionOrButtons() && caption && !transparentCaption) {
    const int band = viewInfo->CaptionBandSize();
    TRect r = inside;
    switch (viewInfo->GetCaptionSide()) {
      case sdTop: r.bottom = r.top + band; break;
      case sdBottom: r.top = r.bottom - band; break;
      case sdLeft: r.right = r.left + band; break;
      case sdRight: r.left = r.right - band; break;
    }
    ACanvas->FillRect(r, caption->GetColor());
  }
  TRect frame = viewInfo->Bounds();
  // Draws the frame as nested outlines one pixel wide and stops once nothing is left inside. With
  // a width of 4 in a group 5 pixels high the heights are 5, 3 and 1, so three outlines are drawn
  // and the fourth is skipped.
  for (int i = 0; i < fw && !groupPaintersIsEmpty(frame); ++i) {
    ACanvas->FrameRect(frame, options->GetFrameColor());
    frame = groupPaintersInflate(frame, -1);
  }
}

void TdxLayoutGroupWebPainter::DoDrawCaptionSeparator(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutGroupWebViewInfo*>(GetGroupViewInfo());
  TdxLayoutWebLookAndFeelGroupOptions* options = viewInfo->WebOptions();
  if (!options) return;
  // The strip is cleared in the group's colour before the line goes on top, because the line may
  // be shorter than the strip. In the reverse order the fill would wipe out the line.
  ACanvas->FillRect(viewInfo->GetCaptionSeparatorAreaBounds(), viewInfo->GetColor());
  ACanvas->FillRect(viewInfo->GetCaptionSeparatorBounds(), options->GetFrameColor());
}

bool TdxLayoutGroupCxLookAndFeelPainter::CanDrawBackground() const {
  auto* viewInfo = static_cast<TdxLayoutGroupCxLookAndFeelViewInfo*>(GetGroupViewInfo());
  return !viewInfo->IsSkinPainterUsed() && TdxLayoutGroupStandardPainter::CanDrawBackground();
}

bool TdxLayoutGroupCxLookAndFeelPainter::HasCaptionBackground() const {
  // A skin paints the caption band itself in DrawFrame, and a separate caption background would
  // cover it.
  return !static_cast<TdxLayoutGroupCxLookAndFeelViewInfo*>(GetGroupViewInfo())->IsSkinPainterUsed();
}

std::unique_ptr<TdxCustomLayoutItemCaptionPainter> TdxLayoutGroupCxLookAndFeelPainter::CreateCaptionPainter() {
  return std::make_unique<TdxLayoutGroupCaptionCxLookAndFeelPainter>(GetViewInfo()->CaptionViewInfo());
}

void TdxLayoutGroupCxLookAndFeelPainter::DrawFrame(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutGroupCxLookAndFeelViewInfo*>(GetGroupViewInfo());
  lookandfeel::TcxCustomLookAndFeelPainter* painter = viewInfo->Painter();
  if (!painter) return;
  const TRect frame = viewInfo->GetFrameBounds();
  const TcxGroupBoxCaptionPosition position = viewInfo->CaptionPosition();
  // Uses the same position as the content offsets of the caption, so the painter's frame and the
  // room kept for it agree.
  painter->DrawGroupBoxFrame(ACanvas, frame, position, core::cxBordersAll);
  // Without a skin the caption needs no band of its own: the frame runs behind it, and the caption
  // painter does the rest.
  if (!viewInfo->IsSkinPainterUsed() || !viewInfo->HasCaptionOrButtons()) return;
  // The skin's caption band: the group cut at the frame on the caption side.
  TRect band = viewInfo->Bounds();
  switch (viewInfo->GetCaptionSide()) {
    // The skin's frame was already moved in by the band, so its edge marks where the band stops.
    // With the group's top at 0 and the frame's at 20, the band runs from 0 to 20.
    case sdLeft: band.right = frame.left; break;
    case sdRight: band.left = frame.right; break;
    case sdTop: band.bottom = frame.top; break;
    case sdBottom: band.top = frame.bottom; break;
  }
  // A group with buttons but no caption still gets its band, with an empty text rectangle.
  const TRect text = viewInfo->HasCaption() ? viewInfo->CaptionViewInfo()->BoundsRect() : TRect{};
  painter->DrawGroupBoxCaption(ACanvas, band, position, text);
}

std::unique_ptr<TdxCustomLayoutItemPainter> dxLayoutCreateGroupPainterOfKind(TdxLayoutGroupViewInfo* AViewInfo) {
  // The TcxLookAndFeel and Office view infos both derive from the Standard one, so they must be
  // tested before it or they would get the Standard painter. The skin view info derives from the
  // TcxLookAndFeel one and is caught by this first test.
  if (dynamic_cast<TdxLayoutGroupCxLookAndFeelViewInfo*>(AViewInfo))
    return std::make_unique<TdxLayoutGroupCxLookAndFeelPainter>(AViewInfo);
  if (dynamic_cast<TdxLayoutGroupOfficeViewInfo*>(AViewInfo))
    return std::make_unique<TdxLayoutGroupOfficePainter>(AViewInfo);
  if (dynamic_cast<TdxLayoutGroupStandardViewInfo*>(AViewInfo))
    return std::make_unique<TdxLayoutGroupStandardPainter>(AViewInfo);
  if (dynamic_cast<TdxLayoutGroupWebViewInfo*>(AViewInfo))
    return std::make_unique<TdxLayoutGroupWebPainter>(AViewInfo);
  // Other view infos, and a null one, fall back to the base painter, so unlike the view info
  // factories this one does not return null.
  return std::make_unique<TdxLayoutGroupPainter>(AViewInfo);
}

}  // namespace layout
