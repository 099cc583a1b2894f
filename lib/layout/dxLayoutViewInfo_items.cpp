// The element, caption and item view info bases: size rules with their
// caches, offsets, visibility, mouse routing, selection frame and markers.
#include <algorithm>
#include <unordered_map>
#include <iterator>
#include <climits>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/logfont.h"
#include "platform/ui/controls.h"

namespace layout {

namespace {
TRect viewInfoItemsMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}
}  // namespace

// Adds in 64 bits and clamps to the int range, so size sums stop at the limit instead of wrapping:
// INT_MAX + 1 gives INT_MAX, and INT_MIN + -1 gives INT_MIN.
int dxLayoutAdd(int A, int B) {
  const std::int64_t sum = static_cast<std::int64_t>(A) + B;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

// Clamps after each of the two steps, so the order of the arguments matters near the limits:
// INT_MAX, 1, -1 gives INT_MAX - 1, not INT_MAX.
int dxLayoutAdd(int A, int B, int C) { return dxLayoutAdd(dxLayoutAdd(A, B), C); }

// Gives the low edge that centres ASize between ALow and AHigh. Taking off the odd bit before
// halving rounds down on both sides of zero, where a bare division would round towards zero: for
// 0, 10 and size 13, twice is -3, which becomes -4 and gives -2, not -1.
int dxLayoutCentre(int ALow, int AHigh, int ASize) {
  const std::int64_t twice = static_cast<std::int64_t>(ALow) + AHigh - ASize;
  return static_cast<int>(std::clamp<std::int64_t>((twice - (twice & 1)) / 2, INT_MIN, INT_MAX));
}

// ---- element ---------------------------------------------------------------------------

void TdxCustomLayoutElementViewInfo::MouseEnter() {
  // An element that does not track the mouse gets no hot state here. The rest of the state, such
  // as pressed, is kept.
  if (IsHotTrackable()) {
    auto state = FState;
    state += levsHot;
    SetState(state);
  }
}

// Drops the whole state, the pressed flag included, so a press that is dragged off the element and
// released elsewhere leaves nothing for MouseUp to act on.
void TdxCustomLayoutElementViewInfo::MouseLeave() { SetState({}); }

// Goes through SetState, which throws the pressed flag away again for a disabled element or in
// customization.
void TdxCustomLayoutElementViewInfo::MouseDown(int, int) {
  auto state = FState;
  state += levsPressed;
  SetState(state);
}

void TdxCustomLayoutElementViewInfo::MouseUp(int, int) {
  auto state = FState;
  state -= levsPressed;
  SetState(state);
}

// Asks for exactly the same dynamic type, not just a related one. The DoAssignBounds overrides
// rely on this when they static_cast the source to their own class.
bool TdxCustomLayoutElementViewInfo::CanAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) const {
  return ASource && typeid(*ASource) == typeid(*this);
}

// The bounds and the offset travel together: DoSetOffset later moves by the difference from
// FOffset, so bounds copied without their offset would be shifted by the wrong amount.
void TdxCustomLayoutElementViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  FBounds = ASource->FBounds;
  FOriginalBounds = ASource->FOriginalBounds;
  FOffset = ASource->FOffset;
}

// AOffset is absolute, while the rectangles move by its difference from the offset already
// applied: going from y 10 to y 25 moves them down 15. The differences must be taken before
// FOffset is overwritten.
void TdxCustomLayoutElementViewInfo::DoSetOffset(const TPoint& AOffset) {
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  FOffset = AOffset;
  FOriginalBounds = viewInfoItemsMove(FOriginalBounds, dx, dy);
  FBounds = viewInfoItemsMove(FBounds, dx, dy);
}

// Both rectangles start out equal. Overrides may then shrink FBounds, while FOriginalBounds keeps
// the rectangle as it was handed out.
void TdxCustomLayoutElementViewInfo::Calculate(const TRect& R) {
  FBounds = R;
  FOriginalBounds = R;
}

// A source that is null or of another type is skipped without notice, and the present bounds stay.
void TdxCustomLayoutElementViewInfo::AssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  if (CanAssignBounds(ASource)) DoAssignBounds(ASource);
}

void TdxCustomLayoutElementViewInfo::SetOffset(const TPoint& AOffset) {
  if (AOffset.x != FOffset.x || AOffset.y != FOffset.y) DoSetOffset(AOffset);
}

TRect TdxCustomLayoutElementViewInfo::GetPadding() {
  // Computed on first use and then served from FPadding until the flag is cleared.
  if (!FIsPaddingCalculated) {
    FPadding = CalculatePadding();
    FIsPaddingCalculated = true;
  }
  return FPadding;
}

void TdxCustomLayoutElementViewInfo::SetState(TdxLayoutElementViewInfoStates AState) {
  // Disabled elements and elements in customization are held at the empty state, whatever the
  // caller asks for. This is the one gate that the mouse handlers above rely on.
  if (!GetEnabled() || GetIsCustomization()) AState = {};
  // StateChanged is called for a real change only, so repeated mouse events with the same result
  // cost nothing more.
  if (AState == FState) return;
  FState = AState;
  StateChanged();
}

// ---- item element ----------------------------------------------------------------------

TdxCustomLayoutItemElementViewInfo::TdxCustomLayoutItemElementViewInfo(TdxCustomLayoutItemViewInfo* AItemViewInfo)
    : FItemViewInfo(AItemViewInfo) {
  // Starts at the item's present offset, so that the next SetOffset moves the element by the
  // difference and not by the full scroll distance.
  FOffset = AItemViewInfo->Offset();
}

// Lets the item drop its pointer to this element if the mouse was over it. The item view info must
// therefore still be alive when its elements are destroyed.
TdxCustomLayoutItemElementViewInfo::~TdxCustomLayoutItemElementViewInfo() { FItemViewInfo->ForgetElement(this); }

TdxCustomLayoutLookAndFeel* TdxCustomLayoutItemElementViewInfo::GetLayoutLookAndFeel() const {
  return FItemViewInfo->GetLayoutLookAndFeel();
}
bool TdxCustomLayoutItemElementViewInfo::GetEnabled() const { return FItemViewInfo->GetEnabled(); }
bool TdxCustomLayoutItemElementViewInfo::GetIsCustomization() const { return FItemViewInfo->GetIsCustomization(); }
TdxCustomLayoutItem* TdxCustomLayoutItemElementViewInfo::GetItem() const { return FItemViewInfo->Item(); }

// A fixed FHeight comes first, then the height of the bounds already laid out, then a fresh
// calculation. Zero means "not set" in the first two, so an element laid out with no height is
// calculated again.
int TdxCustomLayoutItemElementViewInfo::GetHeight() {
  if (FHeight) return FHeight;
  if (FBounds.bottom != FBounds.top) return FBounds.bottom - FBounds.top;
  return CalculateHeight();
}

int TdxCustomLayoutItemElementViewInfo::GetWidth() {
  if (FWidth) return FWidth;
  if (FBounds.right != FBounds.left) return FBounds.right - FBounds.left;
  return CalculateWidth();
}

// Right and bottom edges are exclusive, so two elements that touch never both claim the same
// point.
bool TdxCustomLayoutItemElementViewInfo::WantsMouse(int X, int Y) const {
  return GetVisible() && X >= FBounds.left && X < FBounds.right && Y >= FBounds.top && Y < FBounds.bottom;
}

// ---- caption ---------------------------------------------------------------------------

bool TdxCustomLayoutItemCaptionViewInfo::isTextVisible() const { return GetItem() && GetItem()->IsTextVisible(); }
bool TdxCustomLayoutItemCaptionViewInfo::isImageVisible() const {
  // During a measuring pass the answer comes from the flags held by takeShows; outside one the
  // item is asked each time.
  if (showsKnown()) return FShowsImage;
  return GetItem() && GetItem()->IsImageVisible();
}

bool TdxCustomLayoutItemCaptionViewInfo::GetVisible() const {
  if (showsKnown()) return FShowsVisible;
  // Besides an item that has a caption, the caption also shows in the drag image of an item that
  // is not itself visible on the layout. takeShows holds the result of this same condition, so the
  // two must be changed together.
  return ItemViewInfo()->HasCaption() || (ItemViewInfo()->IsDragImagePainting() && !ItemViewInfo()->GetActuallyVisible());
}

String TdxCustomLayoutItemCaptionViewInfo::GetText() const { return GetItem() ? GetItem()->Caption() : String(); }

String TdxCustomLayoutItemCaptionViewInfo::GetVisibleText() const {
  String text = GetText();
  // The accelerator marker is taken out of the text before it is measured or compared.
  if (GetItem() && GetItem()->CaptionOptions()->ShowAccelChar()) text = ui::StripHotkey(text);
  return text;
}

ui::TAlignment TdxCustomLayoutItemCaptionViewInfo::GetAlignHorz() const { return GetRealAlignHorz(); }
TdxAlignmentVert TdxCustomLayoutItemCaptionViewInfo::GetAlignVert() const { return GetRealAlignVert(); }

TdxLayoutLookAndFeelCaptionOptions* TdxCustomLayoutItemCaptionViewInfo::GetOptions() const {
  auto* options = ItemViewInfo() ? ItemViewInfo()->GetItemOptions() : nullptr;
  return options ? options->CaptionOptions() : nullptr;
}

ui::TFont* TdxCustomLayoutItemCaptionViewInfo::GetFont() const {
  auto* options = GetOptions();
  // The font is chosen for the item's container, so without an item there is no font, even when
  // the options exist.
  return options && GetItem() ? options->GetFont(GetItem()->Container()) : nullptr;
}

// Translates the caption's configured alignment for rotated text. At a quarter turn the axes swap,
// so the vertical setting decides the horizontal one: with raPlus90 top becomes left and bottom
// becomes right, and with raMinus90 it is the other way round. At ra180 left and right trade
// places.
ui::TAlignment TdxCustomLayoutItemCaptionViewInfo::GetRealAlignHorz() const {
  const ui::TAlignment horz = GetItem()->CaptionOptions()->AlignHorz();
  const TdxAlignmentVert vert = GetItem()->CaptionOptions()->AlignVert();
  using ui::TAlignment;
  switch (GetRotationAngle()) {
    case ra0:
      return horz;
    case raPlus90:
      return vert == tavTop ? TAlignment::taLeftJustify
                            : vert == tavBottom ? TAlignment::taRightJustify : TAlignment::taCenter;
    case raMinus90:
      return vert == tavTop ? TAlignment::taRightJustify
                            : vert == tavBottom ? TAlignment::taLeftJustify : TAlignment::taCenter;
    case ra180:
      return horz == TAlignment::taLeftJustify    ? TAlignment::taRightJustify
             : horz == TAlignment::taRightJustify ? TAlignment::taLeftJustify
                                                  : horz;
  }
  return horz;
}

// The counterpart of GetRealAlignHorz: at a quarter turn the horizontal setting decides. With
// raPlus90 left becomes bottom and right becomes top, with raMinus90 left becomes top and right
// becomes bottom, and ra180 swaps top and bottom.
TdxAlignmentVert TdxCustomLayoutItemCaptionViewInfo::GetRealAlignVert() const {
  const ui::TAlignment horz = GetItem()->CaptionOptions()->AlignHorz();
  const TdxAlignmentVert vert = GetItem()->CaptionOptions()->AlignVert();
  using ui::TAlignment;
  switch (GetRotationAngle()) {
    case ra0:
      return vert;
    case raPlus90:
      return horz == TAlignment::taLeftJustify ? tavBottom : horz == TAlignment::taRightJustify ? tavTop : tavCenter;
    case raMinus90:
      return horz == TAlignment::taLeftJustify ? tavTop : horz == TAlignment::taRightJustify ? tavBottom : tavCenter;
    case ra180:
      return vert == tavTop ? tavBottom : vert == tavBottom ? tavTop : vert;
  }
  return vert;
}

// Built from the alignments after rotation, not the configured ones. The same flags serve
// measuring and the hit test of the text lines, which keeps the two in agreement.
int TdxCustomLayoutItemCaptionViewInfo::CalculateTextFlags() {
  int flags = IsMultiLine() ? core::cxWordBreak : 0;
  switch (GetRealAlignHorz()) {
    case ui::TAlignment::taLeftJustify:
      flags |= core::cxAlignLeft;
      break;
    case ui::TAlignment::taRightJustify:
      flags |= core::cxAlignRight;
      break;
    default:
      flags |= core::cxAlignHCenter;
  }
  switch (GetRealAlignVert()) {
    case tavTop:
      flags |= core::cxAlignTop;
      break;
    case tavCenter:
      flags |= core::cxAlignVCenter;
      break;
    case tavBottom:
      flags |= core::cxAlignBottom;
      break;
  }
  if (GetItem()->CaptionOptions()->ShowAccelChar()) flags |= core::cxShowPrefix;
  return flags;
}

// A group's caption is kept to one line on top of whatever the item caption's flags say.
int TdxLayoutGroupCaptionViewInfo::CalculateTextFlags() {
  return TdxCustomLayoutItemCaptionViewInfo::CalculateTextFlags() | core::cxSingleLine;
}

ui::TColor TdxCustomLayoutItemCaptionViewInfo::GetTextColor() const {
  TdxLayoutLookAndFeelCaptionOptions* options = GetOptions();
  return options ? options->GetTextColor() : ui::clDefault;
}

// Tells whether the canvas already holds an equal font, so that PrepareCanvas can avoid setting it
// again. The properties are compared first, and the handle is queried only when all of them match.
bool dxLayoutCanvasHasFont(core::TcxCanvas* ACanvas, ui::TFont* AFont) {
  ui::TFont* font = ACanvas->Font();
  if (font == AFont) return true;
  if (!font->HandleAllocated() || font->PixelsPerInch() != AFont->PixelsPerInch() ||
      font->Height() != AFont->Height() || font->Color() != AFont->Color() || font->Style() != AFont->Style() ||
      font->Charset() != AFont->Charset() || font->Pitch() != AFont->Pitch() ||
      font->Orientation() != AFont->Orientation() || font->Quality() != AFont->Quality() ||
      font->Name() != AFont->Name())
    return false;
  // A handle handed over with more than the description (a precision of its own) is not the description's.
  gdi::LOGFONTW held;
  // GetObjectW returns the number of bytes it wrote. Anything but a full description counts as a
  // different font, and held is not read in that case.
  return gdi::GetObjectW(font->Handle(), sizeof held, &held) == sizeof held && gdi::SameLogFont(held, font->LogFont());
}

void TdxCustomLayoutItemCaptionViewInfo::PrepareCanvas(core::TcxCanvas* ACanvas) {
  // Without a font of its own the caption uses the one the canvas holds at the moment.
  if (ui::TFont* font = GetFont(); font && !dxLayoutCanvasHasFont(ACanvas, font)) ACanvas->SetFont(font);
  // The underline goes onto the canvas font only, not onto the shared caption font. The next
  // caption without an underline then finds a style that differs in dxLayoutCanvasHasFont and sets
  // its font again, so the underline does not leak into it.
  if (IsTextUnderlined()) {
    auto style = ACanvas->Font()->Style();
    style += ui::fsUnderline;
    ACanvas->Font()->SetStyle(style);
  }
}

bool TdxCustomLayoutItemCaptionViewInfo::IsHotTrackable() const {
  auto* options = GetOptions();
  // Tracking needs options that allow it, an enabled item, and a layout that is not in
  // customization.
  return !GetIsCustomization() && GetEnabled() && options && options->HotTrack();
}

bool TdxCustomLayoutItemCaptionViewInfo::IsTextUnderlined() const {
  auto* options = GetOptions();
  if (!options) return false;
  const TdxLayoutHotTrackStyles styles = options->HotTrackStyles();
  // The styles first: whether the caption tracks the mouse asks the parents.
  if (FHotTracked) return styles.contains(htsUnderlineHot);
  // The cold underline marks a caption that would react to the mouse, so it is left off where
  // tracking is not possible, for example on a disabled item.
  return styles.contains(htsUnderlineCold) && IsHotTrackable();
}

bool TdxCustomLayoutItemCaptionViewInfo::IsPointInHotTrackBounds(const TPoint& P) {
  auto inside = [&](const TRect& r) { return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom; };
  // A visible image takes over the whole test: the text beside it then neither hot-tracks nor
  // takes the click.
  if (isImageVisible()) return inside(FImageAreaBounds);
  if (!isTextVisible()) return false;
  core::TcxScreenCanvas* canvas = core::cxScreenCanvas();
  // The screen's device context is given back after each use: a kept one
  // would outlive the screen it came from.
  struct Dormant {
    core::TcxScreenCanvas* canvas;
    ~Dormant() { canvas->Dormant(); }
  } dormant{canvas};
  // The font and underline must be on the canvas before the lines are measured, or the line
  // rectangles would belong to another font.
  PrepareCanvas(canvas);
  core::TRects lines;
  // The lines are tested one by one and not as a block, so the empty space beside a short line of
  // a longer caption does not count as the caption.
  canvas->GetTextStringsBounds(GetVisibleText(), FTextAreaBounds, CalculateTextFlags(), GetEnabled(), lines);
  for (const TRect& line : lines)
    if (inside(line)) return true;
  return false;
}

bool TdxCustomLayoutItemCaptionViewInfo::CanDoCaptionClick(int X, int Y) {
  return GetEnabled() && IsPointInHotTrackBounds(TPoint{X, Y});
}

void TdxCustomLayoutItemCaptionViewInfo::MouseMove(int X, int Y) {
  // A caption that does not track is left alone here; MouseLeave is what clears the flag without
  // asking.
  if (IsHotTrackable()) setHotTracked(IsPointInHotTrackBounds(TPoint{X, Y}));
}

void TdxCustomLayoutItemCaptionViewInfo::MouseLeave() {
  TdxCustomLayoutItemElementViewInfo::MouseLeave();
  setHotTracked(false);
}

void TdxCustomLayoutItemCaptionViewInfo::MouseUp(int X, int Y) {
  // Must be read before the inherited MouseUp, which removes the pressed flag. The click thus
  // needs both press and release on this caption, because leaving it in between has already
  // cleared the state.
  const bool wasPressed = State().contains(levsPressed);
  TdxCustomLayoutItemElementViewInfo::MouseUp(X, Y);
  if (wasPressed && GetItem() && CanDoCaptionClick(X, Y)) GetItem()->DoCaptionClick();
}

ui::TCursor TdxCustomLayoutItemCaptionViewInfo::GetCursor(int X, int Y) {
  auto* options = GetOptions();
  if (FHotTracked && options && options->HotTrackStyles().contains(htsHandPoint)) return ui::crHandPoint;
  return TdxCustomLayoutItemElementViewInfo::GetCursor(X, Y);
}

void TdxCustomLayoutItemCaptionViewInfo::GetTextSize(core::TcxCanvas* ACanvas, const String& AText, TSize& ASize) {
  // Text without a carriage return is measured as a single line, even for a multi-line caption.
  if (AText.find(u'\r') == String::npos) {
    ASize = ACanvas->TextExtent(AText);
    return;
  }
  // Starts from a 1 by 1 rectangle and lets the canvas grow it around the lines. The size is then
  // read back from the edges, since the canvas may move any of them.
  TRect r{0, 0, 1, 1};
  ACanvas->TextExtent(AText, r, CalculateTextFlags() | core::cxDontBreakChars);
  ASize = TSize{r.right - r.left, r.bottom - r.top};
}

namespace {
// The font description (face, a NUL, then its fixed-size fields) and the text.
String viewInfoItemsTextSizeKey(const String& AText, const gdi::LOGFONTW& F) {
  // Takes the face name up to its terminator, so whatever lies behind it in the fixed array cannot
  // make equal fonts differ. The NUL then keeps the name apart from the fields, and since the
  // fields fill a fixed number of code units the text begins at a known place.
  String key(F.lfFaceName, std::char_traits<char16_t>::length(F.lfFaceName));
  key.push_back(u'\0');
  for (long v : {long(F.lfHeight), long(F.lfWidth), long(F.lfEscapement), long(F.lfOrientation), long(F.lfWeight)}) {
    // Each value is split into its low and high 16 bits, so nothing is lost: a height of -11 is
    // stored as 0xFFF5 and 0xFFFF.
    key.push_back(char16_t(v & 0xFFFF));
    key.push_back(char16_t((v >> 16) & 0xFFFF));
  }
  for (int b : {int(F.lfItalic), int(F.lfUnderline), int(F.lfStrikeOut), int(F.lfCharSet), int(F.lfQuality),
                int(F.lfPitchAndFamily)})
    key.push_back(char16_t(b));
  key += AText;
  return key;
}
// Caption sizes by font description and text, shared by every layout of
// the process: a text in a font measures the same wherever it shows, and a
// form made again (a dialog opened anew) finds its captions measured. Two
// generations bound it: what the last 4,096 new sizes did not ask for goes.
class ViewInfoItemsTextSizes {
 public:
  // Looks in the current generation first. A size found only in the previous one is added to the
  // current one, so sizes still in use survive the next turnover. Callers copy the result at once
  // and do not keep the pointer.
  const TSize* Find(const String& AKey) {
    if (auto it = FCurrent.find(AKey); it != FCurrent.end()) return &it->second;
    auto it = FPrevious.find(AKey);
    if (it == FPrevious.end()) return nullptr;
    const TSize size = it->second;  // a new generation frees the previous one
    return &Add(AKey, size);
  }
  const TSize& Add(const String& AKey, const TSize& ASize) {
    // A full generation becomes the previous one, and the sizes that were in the previous one are
    // freed. The table therefore holds at most two times kGeneration entries.
    if (FCurrent.size() >= kGeneration) {
      FPrevious = std::move(FCurrent);
      // A moved-from map is left in an unspecified state, so it is emptied explicitly before it is
      // filled again.
      FCurrent.clear();
    }
    return FCurrent.insert_or_assign(AKey, ASize).first->second;
  }

 private:
  static constexpr std::size_t kGeneration = 4096;
  std::unordered_map<String, TSize> FCurrent, FPrevious;
};

ViewInfoItemsTextSizes& viewInfoItemsTextSizes() {
  static ViewInfoItemsTextSizes sizes;
  return sizes;
}

}  // namespace

namespace {
// The current measuring pass (0: none) and the last one given out; every
// start and end of a pass gives a new number, so a size taken in one pass
// never serves another or the time between.
thread_local unsigned viewInfoItemsPass = 0;
thread_local unsigned viewInfoItemsLastPass = 0;
thread_local int viewInfoItemsPassDepth = 0;
}  // namespace

TdxCustomLayoutItemCaptionViewInfo::MeasuringPass::MeasuringPass() {
  // Nested passes get numbers of their own. If an outer pass gets 1 and an inner one 2, the outer
  // one goes on as 3 after the inner one ends, and 0 returns when the outer one ends. Sizes
  // stamped 1 are then not taken on the pass number alone.
  ++viewInfoItemsPassDepth;
  viewInfoItemsPass = ++viewInfoItemsLastPass;
}

unsigned TdxCustomLayoutItemCaptionViewInfo::MeasuringPass::Current() { return viewInfoItemsPass; }

unsigned dxLayoutMeasuringPass() { return viewInfoItemsPass; }

TdxCustomLayoutItemCaptionViewInfo::MeasuringPass::~MeasuringPass() {
  // A pass that ends inside another leaves a new number to the outer one.
  viewInfoItemsPass = --viewInfoItemsPassDepth > 0 ? ++viewInfoItemsLastPass : 0;
}

// Within a measuring pass nothing the answers stand on changes but the
// tree (wrapping groups made or undone), which changes the ties stamp.
bool TdxCustomLayoutItemCaptionViewInfo::showsKnown() const {
  // Outside a pass nothing is held, and the callers fall back to asking the item directly.
  if (viewInfoItemsPass == 0) return false;
  // Taken again for a new pass or when the tree has changed within the present one; otherwise the
  // held answers stand.
  if (FShowsPass != viewInfoItemsPass || FShowsTies != dxLayoutItemTiesStamp()) takeShows();
  return true;
}

void TdxCustomLayoutItemCaptionViewInfo::takeShows() const {
  FShowsPass = 0;  // the questions below are answered afresh
  FShowsVisible = ItemViewInfo()->HasCaption() ||
                  (ItemViewInfo()->IsDragImagePainting() && !ItemViewInfo()->GetActuallyVisible());
  FShowsImage = GetItem() && GetItem()->IsImageVisible();
  FShowsPass = viewInfoItemsPass;
  FShowsTies = dxLayoutItemTiesStamp();
}

// Records the size as the one the layout stands on. showCaptionTextInPlace compares against this
// record, so code that only wants to look at the size should call takeTextSize instead.
TSize TdxCustomLayoutItemCaptionViewInfo::GetTextSize() {
  FLastTextSize = takeTextSize();
  FLastTextSizeSet = true;
  return FLastTextSize;
}

// Tries the cheapest source first: the memo of the present pass, the memo for the same text and
// font, the table shared by all captions, and at last a real measurement. AVisibleText saves a
// caller that already has the visible text from having it built again.
TSize TdxCustomLayoutItemCaptionViewInfo::takeTextSize(const String* AVisibleText) {
  // Within one pass the memo is used without comparing text or font, because neither is expected
  // to change while the pass runs. Pass 0 is shut out, since memos made outside a pass carry that
  // number too.
  if (viewInfoItemsPass != 0 && FTextSizeMemo.valid && FTextSizeMemo.pass == viewInfoItemsPass)
    return FTextSizeMemo.size;
  // Hidden text takes no room at all, not even the extra unit that measureTextSize adds.
  // GetOneLineTextExtent recognises it by this zero size.
  if (!isTextVisible()) return TSize{0, 0};
  String own;
  const String& text = AVisibleText ? *AVisibleText : (own = GetVisibleText());
  ui::TFont* font = GetFont();
  // One line in a known font measures the same until text or font change.
  const bool memo = font && !IsMultiLine() && text.find(u'\r') == String::npos;
  gdi::LOGFONTW description;
  String key;
  if (memo) {
    description = font->LogFont();
    // PrepareCanvas underlines the canvas font and not the caption's own, so the description has
    // to be told. Without this, underlined and plain text would share one entry.
    if (IsTextUnderlined()) description.lfUnderline = 1;
    if (FTextSizeMemo.valid && FTextSizeMemo.text == text && gdi::SameLogFont(FTextSizeMemo.font, description)) {
      // Stamped with the present pass, so that further questions in the same pass take the short
      // way at the top.
      FTextSizeMemo.pass = viewInfoItemsPass;
      return FTextSizeMemo.size;
    }
    key = viewInfoItemsTextSizeKey(text, description);
    if (const TSize* known = viewInfoItemsTextSizes().Find(key)) {
      FTextSizeMemo = TextSizeMemo{text, description, *known, true, viewInfoItemsPass};
      return *known;
    }
  }
  const TSize result = measureTextSize(text);
  // Text that may wrap or has several lines is not kept, so it is measured on each call.
  if (memo) {
    FTextSizeMemo = TextSizeMemo{text, description, result, true, viewInfoItemsPass};
    viewInfoItemsTextSizes().Add(key, result);
  }
  return result;
}

// A caption's new text that measures as the old one moves nothing of the
// layout but its parent's tab, which is measured again in place: the caption
// and the tab strip are repainted, and nothing is calculated. The layout
// window's scroll bars and size stand, so the change report is not made.
bool TdxCustomLayoutItem::showCaptionTextInPlace() {
  TdxLayoutContainer* container = FContainer;
  // In all these cases the caller falls back to a hard change. The short way needs a container
  // that is ready and permits it, is not in customization and has no master container, and an item
  // whose view info is still valid.
  if (FIsDestroying || !container || !container->IsContainerReady() || !container->CanShowCaptionTextInPlace() ||
      container->IsCustomization() || container->MasterContainer() || !HasValidViewInfo())
    return false;
  TdxLayoutContainerViewInfo* containerViewInfo = container->ViewInfo();
  if (!containerViewInfo || !containerViewInfo->IsValid()) return false;
  TdxCustomLayoutItemCaptionViewInfo* caption = FViewInfo->CaptionViewInfo();
  TSize was{};
  // The order of these conditions matters: LastTextSize must hand over the old size before
  // GetTextSize overwrites it with the new one. A caption that was never measured has no old size
  // to compare with and is refused.
  if (!caption || caption->IsMultiLine() || !caption->LastTextSize(was) || caption->GetTextSize() != was) return false;
  std::vector<TRect> strips;
  if (FParent && FParent->HasValidViewInfo())
    if (auto* group = FParent->ViewInfo()->AsGroupViewInfo())
      if (auto* tabbed = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(group->Specific());
          tabbed && tabbed->HasTabControl()) {
        // As inside a calculation: what the tabs report waits, and is not needed.
        container->BeginUpdate();
        // Closes the update on each way out of the block, the failing return included, and before
        // the repaints below are asked for.
        struct Close {
          TdxLayoutContainer* container;
          ~Close() { container->CancelUpdate(); }
        } close{container};
        // When the tabs cannot be redone in place nothing has been repainted yet, and the hard
        // change takes care of everything.
        if (!tabbed->RecalculateTabsInPlace(strips)) return false;
      }
  for (const TRect& strip : strips) container->InvalidateRect(strip, false);
  if (FViewInfo->ActuallyVisible()) container->InvalidateRect(caption->BoundsRect(), false);
  DoItemChanged();
  return true;
}

void TdxCustomLayoutItem::CaptionTextChanged() {
  // The full recalculation is the fallback, taken whenever the new text cannot simply be painted
  // over the old.
  if (!showCaptionTextInPlace()) Changed(ictHard);
}

// Answers a text extent question from the caption's known size, so that the same text need not be
// measured a second time. It returns false, with AExtent untouched, whenever the answer could
// differ from a plain one-line measurement.
bool TdxCustomLayoutItemCaptionViewInfo::GetOneLineTextExtent(const String& AText, int AFlags, TSize& AExtent) {
  if (AText.empty() || GetRotationAngle() != ra0 || IsMultiLine() ||
      (AFlags & (core::cxWordBreak | core::cxShowEndEllipsis | core::cxShowPathEllipsis | core::cxExpandTabs)))
    return false;
  // Line breaks, tabs and the accelerator character can make the drawn text differ from its
  // characters, so text that contains one gets no answer here.
  for (char16_t c : AText)
    if (c == u'\r' || c == u'\n' || c == u'&' || c == u'\t') return false;
  const String visible = GetVisibleText();
  // The memo describes this caption's own visible text and can say nothing about another string.
  if (AText != visible) return false;
  // Not an answer the layout stands on: LastTextSize stays the calculation's.
  const TSize size = takeTextSize(&visible);
  if (size.cx <= 0 || size.cy <= 0) return false;
  // Takes back the unit that measureTextSize added in each direction: a held size of 41 by 14 is
  // reported as 40 by 13.
  AExtent = TSize{size.cx - 1, size.cy - 1};
  return true;
}

namespace {
// The captions' measuring context: a memory device context kept for the
// process (never the screen's, which is taken and given back per use), whose
// font is made anew only when a caption's font description differs from the
// last one measured in. Never freed: captions measure until the process ends.
core::TcxCanvas* viewInfoItemsMeasuringCanvas() {
  // The order of the members matters: the canvas is built on the bitmap's canvas, so the bitmap
  // has to be constructed first.
  struct Measurer {
    core::TcxBitmap bitmap{1, 1};
    core::TcxCanvas canvas{bitmap.Canvas()};
  };
  static Measurer* measurer = new Measurer;
  return &measurer->canvas;
}
}  // namespace

// Adds one unit to width and height, clamped at the int limit. GetOneLineTextExtent and
// AdjustTextAreaBounds take this unit off again, so the three must agree.
TSize TdxCustomLayoutItemCaptionViewInfo::measureTextSize(const String& AText) {
  core::TcxCanvas* canvas = viewInfoItemsMeasuringCanvas();
  PrepareCanvas(canvas);
  TSize size{};
  GetTextSize(canvas, AText, size);
  return TSize{dxLayoutAdd(size.cx, 1), dxLayoutAdd(size.cy, 1)};
}

TSize TdxCustomLayoutItemCaptionViewInfo::GetImageSize() const {
  if (!isImageVisible()) return TSize{0, 0};
  return GetItem()->CaptionOptions()->ImageOptions()->GetImageSize();
}

// The gap exists only between two things, so a caption with text alone or an image alone gets
// none.
int TdxCustomLayoutItemCaptionViewInfo::GetSpaceBetweenImageText() {
  return isTextVisible() && isImageVisible() ? 4 : 0;
}

int TdxCustomLayoutItemCaptionViewInfo::GetTextAreaWidth() { return GetTextSize().cx; }

TSize TdxCustomLayoutItemCaptionViewInfo::GetContentOffsetSize() {
  const TRect r = GetContentOffsets();
  return TSize{dxLayoutAdd(r.left, r.right), dxLayoutAdd(r.top, r.bottom)};
}

// Text and image sit side by side, so their widths add up: text 41, gap 4, image 16 and offsets of
// 2 on both sides give 65. A hidden caption takes no width, and its offsets are not counted
// either.
int TdxCustomLayoutItemCaptionViewInfo::CalculateWidth() {
  if (!GetVisible()) return 0;
  return dxLayoutAdd(dxLayoutAdd(GetTextAreaWidth(), GetSpaceBetweenImageText()), GetImageSize().cx,
                     GetContentOffsetSize().cx);
}

int TdxCustomLayoutItemCaptionViewInfo::CalculateHeight() {
  if (!GetVisible()) return 0;
  // Text and image share one row, so the taller of them decides the height.
  return dxLayoutAdd(std::max(GetTextSize().cy, GetImageSize().cy), GetContentOffsetSize().cy);
}

void TdxCustomLayoutItemCaptionViewInfo::Calculate(const TRect& R) {
  TdxCustomLayoutItemElementViewInfo::Calculate(R);
  // A hidden caption gets its bounds but keeps the text and image areas it had.
  if (GetVisible()) CalculateImageTextAreaBounds();
}

void TdxCustomLayoutItemCaptionViewInfo::CalculateImageTextAreaBounds() {
  // In 64 bits, saturated at the end: an item sized near the 32-bit limits
  // puts its caption there too.
  using Wide = std::int64_t;
  const TRect offsets = GetContentOffsets();
  // The content offsets come off first; what follows places image and text within the rectangle
  // that remains.
  const Wide left = Wide(FBounds.left) + offsets.left, top = Wide(FBounds.top) + offsets.top;
  const Wide right = Wide(FBounds.right) - offsets.right, bottom = Wide(FBounds.bottom) - offsets.bottom;
  const TSize image = GetImageSize();
  const TSize text = GetTextSize();
  const Wide space = GetSpaceBetweenImageText();
  const Wide h = std::max(image.cy, text.cy);
  Wide imageLeft = left;
  Wide textLeft = 0;
  // The image stands before the text, except when right-justified, where it takes the right edge
  // and the text ends before it. With a width of 100, image 16, gap 4 and text 40, centring puts
  // the image at 20 and the text at 40, while right-justifying puts the image at 84 and the text
  // at 40.
  switch (GetAlignHorz()) {
    case ui::TAlignment::taRightJustify:
      imageLeft = right - image.cx;
      textLeft = imageLeft - space - text.cx;
      break;
    case ui::TAlignment::taCenter:
      imageLeft = left + (right - left - (space + image.cx + text.cx)) / 2;
      textLeft = imageLeft + image.cx + space;
      break;
    default:
      textLeft = imageLeft + image.cx + space;
  }
  Wide imageTop = 0;
  Wide textTop = 0;
  // Top and bottom align a row as tall as the larger of the two and centre the smaller one in it,
  // while centre places each one in the full height by itself. With image 16 and text 13 in a
  // height of 100, top gives 0 and 1, centre gives 42 and 43, and bottom gives 84 and 86.
  switch (GetAlignVert()) {
    case tavTop:
      imageTop = top + (h - image.cy) / 2;
      textTop = top + (h - text.cy) / 2;
      break;
    case tavCenter:
      imageTop = top + (bottom - top - image.cy) / 2;
      textTop = top + (bottom - top - text.cy) / 2;
      break;
    case tavBottom:
      imageTop = bottom - (h - image.cy) / 2 - image.cy;
      textTop = bottom - (h - text.cy) / 2 - text.cy;
      break;
  }
  // Position and size are added in 64 bits and only the resulting edges are clamped, so neither
  // edge can wrap.
  auto narrow = [](Wide AValue) { return static_cast<int>(std::clamp<Wide>(AValue, INT_MIN, INT_MAX)); };
  auto area = [&](Wide ALeft, Wide ATop, const TSize& ASize) {
    return TRect{narrow(ALeft), narrow(ATop), narrow(ALeft + ASize.cx), narrow(ATop + ASize.cy)};
  };
  FImageAreaBounds = area(imageLeft, imageTop, image);
  FTextAreaBounds = area(textLeft, textTop, text);
}

// Takes off the extra unit added by measureTextSize. Which edges it lies at depends on the
// rotation: right and bottom for unrotated text, right and top for raPlus90, left and bottom for
// raMinus90, and none for ra180.
void TdxCustomLayoutItemCaptionViewInfo::AdjustTextAreaBounds(TRect& R) const {
  switch (GetRotationAngle()) {
    case ra0:
      --R.right;
      --R.bottom;
      break;
    case raPlus90:
      ++R.top;
      --R.right;
      break;
    case raMinus90:
      ++R.left;
      --R.bottom;
      break;
    case ra180:
      break;
  }
}

void TdxCustomLayoutItemCaptionViewInfo::DoSetOffset(const TPoint& AOffset) {
  // Worked out before the inherited call, which stores the new offset. Afterwards both differences
  // would be zero, and the two areas would stay behind the bounds.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxCustomLayoutItemElementViewInfo::DoSetOffset(AOffset);
  FTextAreaBounds = viewInfoItemsMove(FTextAreaBounds, dx, dy);
  FImageAreaBounds = viewInfoItemsMove(FImageAreaBounds, dx, dy);
}

void TdxCustomLayoutItemCaptionViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxCustomLayoutItemElementViewInfo::DoAssignBounds(ASource);
  // The cast holds because AssignBounds has already checked that both objects have the same
  // dynamic type.
  auto* source = static_cast<const TdxCustomLayoutItemCaptionViewInfo*>(ASource);
  FTextAreaBounds = source->FTextAreaBounds;
  FImageAreaBounds = source->FImageAreaBounds;
}

// ---- item ------------------------------------------------------------------------------

TdxCustomLayoutItemViewInfo::TdxCustomLayoutItemViewInfo(TdxCustomLayoutItem* AItem)
    : TdxCustomLayoutItemViewInfo(nullptr, AItem, nullptr) {}

// Keeps the item twice: FItem is let go at a hard change, while FBoundItem stays until the item
// itself is freed. Renew and the destructor depend on that second pointer.
TdxCustomLayoutItemViewInfo::TdxCustomLayoutItemViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                         TdxCustomLayoutItem* AItem,
                                                         TdxLayoutGroupViewInfo* AParentViewInfo)
    : FContainerViewInfo(AContainerViewInfo), FParentViewInfo(AParentViewInfo), FItem(AItem), FBoundItem(AItem) {
  // Begins at the container's scroll offset, so that later offsets move it by the difference only.
  // Elements made afterwards take the same offset over from here.
  if (FContainerViewInfo) FOffset = FContainerViewInfo->Offset();
  // Told when the item goes, also for a view info outside any container's.
  FNotifyComponent = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FNotifyComponent->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxCustomLayoutItemViewInfo::itemFreed>(this));
  if (FItem) FNotifyComponent->AddSender(FItem);
}

TdxCustomLayoutItemViewInfo::~TdxCustomLayoutItemViewInfo() {
  // The item is detached only if it still points here. A clone's view info, or one that has since
  // been replaced, must not clear the pointer to another.
  if (FBoundItem && FBoundItem->ViewInfo() == this) FBoundItem->SetViewInfo(nullptr);
  // The container's mouse item is cleared only when this is the view info the container finds for
  // it. The field is written directly, without going through SetItemWithMouse.
  if (FContainerViewInfo && FItem && FContainerViewInfo->ItemWithMouse() == FItem &&
      FContainerViewInfo->GetItemViewInfo(FItem) == this)
    FContainerViewInfo->FItemWithMouse = nullptr;
  // Emptied by hand while the rest of this object is still intact, because each element's
  // destructor calls back into ForgetElement.
  FElements.clear();
  // Uses FBoundItem, since FItem may already be null after a hard change. If the item was freed
  // first, itemFreed has cleared this pointer too and nothing is touched.
  if (FNotifyComponent && FBoundItem) FNotifyComponent->RemoveSender(FBoundItem);
}

void TdxCustomLayoutItemViewInfo::itemFreed(rtl::TComponent*) {
  // Comes before the pointers are cleared, because SetHasMouse compares the container's mouse item
  // with FItem.
  SetHasMouse(false);
  FItem = nullptr;
  FBoundItem = nullptr;
}

void TdxCustomLayoutItemViewInfo::CreateViewInfos() {
  // Fetched before the elements are made, so the clone's data is already there when
  // DoCreateViewInfos runs.
  if (FContainerViewInfo && FContainerViewInfo->IsClone()) FCloneData = FContainerViewInfo->GetCloneData(this);
  // A clone lays out records; the item's own view info stays the container's.
  if (FContainerViewInfo && FItem && !FContainerViewInfo->IsClone()) FItem->SetViewInfo(this);
  DoCreateViewInfos();
}

// Tells whether this view info can be used again when the tree is rebuilt. It must belong to the
// same item, must not be a clone or made by the item itself, and must have been made for the look
// and feel the item has now.
bool TdxCustomLayoutItemViewInfo::CanRenew(TdxCustomLayoutItem* AItem) const {
  return AItem && FBoundItem == AItem && (!FItem || FItem == AItem) && !FMadeByItem && !IsClone() &&
         FMadeForLookAndFeel == AItem->GetLayoutLookAndFeel();
}

void TdxCustomLayoutItemViewInfo::Renew() {
  // A hard change let the item go until the tree was made again.
  FItem = FBoundItem;
  if (FContainerViewInfo && FItem) FItem->SetViewInfo(this);
  // Zero means "no override" to GetOffset, so the item's own offsets apply again.
  for (int& offset : FOffsets) offset = 0;
  ForgetCalculation();
  FPreviousBounds = TRect{};
  FTabOrder = -1;
  // The qualified call runs this class's Reset only and bypasses any override in a derived class.
  TdxCustomLayoutItemViewInfo::Reset();
  for (auto& element : FElements) element->Renew();
}

void TdxCustomLayoutItemViewInfo::DoCreateViewInfos() {
  auto caption = CreateCaptionViewInfo();
  // FElements owns the caption and this is a plain pointer to it, so it has to be taken before the
  // move.
  FCaptionViewInfo = caption.get();
  AddElement(std::move(caption));
}

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxCustomLayoutItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxCustomLayoutItemCaptionViewInfo>(this);
}

void TdxCustomLayoutItemViewInfo::AddElement(std::unique_ptr<TdxCustomLayoutItemElementViewInfo> AElement) {
  FElements.push_back(std::move(AElement));
}

// Erasing destroys the element, and its destructor then clears FElementWithMouse if needed. An
// unknown pointer is ignored.
void TdxCustomLayoutItemViewInfo::RemoveElement(TdxCustomLayoutItemElementViewInfo* AElement) {
  auto it = std::find_if(FElements.begin(), FElements.end(), [&](const auto& E) { return E.get() == AElement; });
  if (it != FElements.end()) FElements.erase(it);
}

void TdxCustomLayoutItemViewInfo::ForgetElement(TdxCustomLayoutItemElementViewInfo* AElement) {
  if (FElementWithMouse == AElement) FElementWithMouse = nullptr;
}

TdxCustomLayoutItemElementViewInfo* TdxCustomLayoutItemViewInfo::GetElement(int AIndex) const {
  return AIndex >= 0 && AIndex < GetElementCount() ? FElements[static_cast<size_t>(AIndex)].get() : nullptr;
}

TdxCustomLayoutLookAndFeel* TdxCustomLayoutItemViewInfo::GetLayoutLookAndFeel() const {
  // A container may lay its items out in a look and feel other than their own, so it is asked
  // first. The item's own serves only without a container.
  if (FContainerViewInfo) return FContainerViewInfo->GetItemLayoutLookAndFeel(this);
  return FItem ? FItem->GetLayoutLookAndFeel() : nullptr;
}

TdxCustomLayoutLookAndFeelOptions* TdxCustomLayoutItemViewInfo::GetItemOptions() const {
  if (!FItem) return nullptr;
  TdxCustomLayoutLookAndFeel* own = GetLayoutLookAndFeel();
  // While the look and feel is the item's own, its options apply, special ones included. Under
  // another one they are picked from that look and feel by whether the item is a group.
  if (!own || own == FItem->GetLayoutLookAndFeel()) return FItem->GetOptions();
  if (dynamic_cast<const TdxCustomLayoutGroup*>(FItem)) return own->GroupOptions();
  return own->ItemOptions();
}

bool TdxCustomLayoutItemViewInfo::GetEnabled() const { return FItem && FItem->Enabled(); }

bool TdxCustomLayoutItemViewInfo::GetIsCustomization() const {
  return FItem && FItem->Container() && FItem->Container()->IsCustomization();
}

bool TdxCustomLayoutItemViewInfo::IsClone() const { return FContainerViewInfo && FContainerViewInfo->IsClone(); }
bool TdxCustomLayoutItemViewInfo::IsDragImagePainting() const {
  return FContainerViewInfo && FContainerViewInfo->IsDragImagePainting();
}



bool TdxCustomLayoutItemViewInfo::IsParentExpanded() const {
  // Starts at the parent, so whether this view info is itself expanded plays no part.
  for (const TdxLayoutGroupViewInfo* parent = FParentViewInfo; parent; parent = parent->FParentViewInfo)
    if (!parent->IsExpanded()) return false;
  return true;
}

bool TdxCustomLayoutItemViewInfo::IsParentLocked() const { return FItem && FItem->IsParentLocked(); }

// Without an item there is nothing that could be collapsed, so the answer is yes.
bool TdxCustomLayoutItemViewInfo::IsExpanded() const { return !FItem || FItem->IsExpanded(); }

namespace {
thread_local const TdxLayoutGroupViewInfo* viewInfoItemsShownGroup = nullptr;
thread_local const TdxLayoutGroupViewInfo* viewInfoItemsValidGroup = nullptr;
}  // namespace

// Names a group whose visibility the caller has established, so that questions from its children
// stop there. AValid says that it was found valid as well. The former values are kept and put back
// at the end, so scopes can nest but must end in reverse order.
TdxLayoutShownGroupScope::TdxLayoutShownGroupScope(const TdxLayoutGroupViewInfo* AGroup, bool AValid)
    : FPrevious(viewInfoItemsShownGroup), FPreviousValid(viewInfoItemsValidGroup) {
  viewInfoItemsShownGroup = AGroup;
  viewInfoItemsValidGroup = AValid ? AGroup : nullptr;
}

TdxLayoutShownGroupScope::~TdxLayoutShownGroupScope() {
  viewInfoItemsShownGroup = FPrevious;
  viewInfoItemsValidGroup = FPreviousValid;
}

bool TdxCustomLayoutItemViewInfo::IsValid() const {
  if (!FItem) return false;
  if (!FContainerViewInfo) return true;
  // A root item is valid only if its view info has no parent either.
  if (!FItem->Parent()) return FParentViewInfo == nullptr;
  // One view info per item in a tree: the parent's is this one when it
  // stands for the item's parent (no search, so hit tests stay linear),
  // and the parents above are asked in turn, unless the parent is a group
  // already found valid.
  for (const TdxCustomLayoutItemViewInfo* viewInfo = this;;) {
    const TdxLayoutGroupViewInfo* parent = viewInfo->FParentViewInfo;
    // The chain of view infos must mirror the chain of items. A differing parent means that the
    // item has moved since the tree was made.
    if (!parent || parent->Item() != viewInfo->FItem->Parent()) return false;
    if (parent == viewInfoItemsValidGroup) return true;
    // The parent's own questions, as it would ask them of itself.
    if (!parent->FItem) return false;
    if (!parent->FContainerViewInfo) return true;
    if (!parent->FItem->Parent()) return parent->FParentViewInfo == nullptr;
    viewInfo = parent;
  }
}

bool TdxCustomLayoutItemViewInfo::GetActuallyVisible() const {
  // An item shows when it and each of its parents up to the root (or up to
  // a group known to show) shows, each parent draws the child below it, and
  // every parent is expanded. Asked in one walk up and one down the same
  // chain: asking each parent the whole question again, each asking its own
  // parents whether they are expanded, took the cube of the depth.
  // The walk up stops at the first view info that answers by itself.
  int levels = 0;  // the parents below that one that must draw their child
  bool answer = false, askExpanded = false;
  for (const TdxCustomLayoutItemViewInfo* viewInfo = this;; viewInfo = viewInfo->FParentViewInfo, ++levels) {
    TdxLayoutGroupViewInfo* parent = viewInfo->FParentViewInfo;
    // A single hidden item on the way up settles the question before any group is asked about
    // drawing.
    if (!viewInfo->FItem || !viewInfo->FItem->GetVisible()) return false;
    if (!viewInfo->FContainerViewInfo) {
      answer = true;
      break;
    }
    // The parent shows, so its parents are expanded; whether it is expanded
    // itself is part of whether it draws the child.
    if (parent && parent == viewInfoItemsShownGroup) {
      answer = parent->AllowDrawChild(const_cast<TdxCustomLayoutItemViewInfo*>(viewInfo));
      break;
    }
    if (viewInfo->FItem->IsRoot()) {
      answer = askExpanded = true;
      break;
    }
    if (!parent) return false;
  }
  if (!answer) return false;
  // Each level below the one that answered is placed by its parent and
  // needs its parents expanded: all of that is this item's parents expanded.
  const TdxCustomLayoutItemViewInfo* viewInfo = this;
  // Asks each parent whether it draws the child below it. For an item in a group directly under
  // the root, levels is 2: the group is asked about the item, and then the root about the group.
  for (int i = 0; i < levels; ++i, viewInfo = viewInfo->FParentViewInfo)
    if (!viewInfo->FParentViewInfo->AllowDrawChild(const_cast<TdxCustomLayoutItemViewInfo*>(viewInfo))) return false;
  // When this view info answered by itself without being a root, nothing above it is left to ask.
  // Otherwise the parents must be expanded too, which is checked once for the whole chain.
  return (levels == 0 && !askExpanded) || IsParentExpanded();
}

bool TdxCustomLayoutItemViewInfo::HasCaption() const { return FItem && FItem->HasCaption(); }

bool TdxCustomLayoutItemViewInfo::CanDrawBackground() const {
  // The grabbed item's drag image is painted on its own background.
  if (IsDragImagePainting() && IsGrabbed()) return true;
  if (!FItem || IsTransparent()) return false;
  // The root paints the base. Below it a background is drawn only where the look and feel changes
  // from the parent's, since otherwise the parent's background already fits.
  if (FItem->IsRoot()) return true;
  TdxCustomLayoutItem* parent = FItem->Parent();
  return parent && FItem->GetLayoutLookAndFeel() != parent->GetLayoutLookAndFeel();
}

ui::TColor TdxCustomLayoutItemViewInfo::GetColor() const { return ui::clDefault; }
bool TdxCustomLayoutItemViewInfo::IsDefaultColor() const { return true; }

TdxLayoutAlign TdxCustomLayoutItemViewInfo::GetAlign() const { return FItem ? FItem->GetRealAlign() : 0; }
TdxLayoutAlignHorz TdxCustomLayoutItemViewInfo::GetAlignHorz() const { return dxLayoutAlignHorz(GetAlign()); }
TdxLayoutAlignVert TdxCustomLayoutItemViewInfo::GetAlignVert() const { return dxLayoutAlignVert(GetAlign()); }

int TdxCustomLayoutItemViewInfo::CalculateOffset(TdxLayoutSide ASide) const {
  if (!FItem) return 0;
  TdxLayoutOffsets* offsets = FItem->Offsets();
  switch (ASide) {
    case sdLeft:
      return offsets->Left();
    case sdRight:
      return offsets->Right();
    case sdTop:
      return offsets->Top();
    case sdBottom:
      return offsets->Bottom();
  }
  return 0;
}

// A non-zero entry in FOffsets overrides the item's own offset. Zero stands for "none", so an
// offset of zero cannot be forced this way.
int TdxCustomLayoutItemViewInfo::GetOffset(TdxLayoutSide ASide) const {
  const int value = FOffsets[static_cast<int>(ASide)];
  return value != 0 ? value : CalculateOffset(ASide);
}

int TdxCustomLayoutItemViewInfo::GetOffsetsWidth() const { return dxLayoutAdd(GetOffset(sdLeft), GetOffset(sdRight)); }
int TdxCustomLayoutItemViewInfo::GetOffsetsHeight() const {
  return dxLayoutAdd(GetOffset(sdTop), GetOffset(sdBottom));
}

// The base has no content, so its width is its offsets alone and the minimum makes no difference.
int TdxCustomLayoutItemViewInfo::DoCalculateWidth(bool) { return GetOffsetsWidth(); }
int TdxCustomLayoutItemViewInfo::DoCalculateHeight(bool) { return GetOffsetsHeight(); }

int TdxCustomLayoutItemViewInfo::InternalCalculateSize(bool AHorz) {
  TdxLayoutSizeOptions* size = FItem ? FItem->SizeOptions() : nullptr;
  const int explicitSize = size ? (AHorz ? size->Width() : size->Height()) : 0;
  const int maxSize = size ? (AHorz ? size->MaxWidth() : size->MaxHeight()) : 0;
  auto calc = [&](bool AMin) { return AHorz ? DoCalculateWidth(AMin) : DoCalculateHeight(AMin); };
  // An explicit size is given without the offsets, which are added here, and the minimum still
  // wins: width 100 with offsets of 5 and 5 gives 110, but a minimum of 130 gives 130. The maximum
  // is not consulted in this case.
  if (explicitSize != 0)
    return std::max(dxLayoutAdd(explicitSize, AHorz ? GetOffsetsWidth() : GetOffsetsHeight()), calc(true));
  int result = calc(false);
  // The maximum caps the natural size but does not go below the minimum: natural 200 with a
  // maximum of 150 gives 150, or 170 if the minimum is 170. A maximum of zero means no limit.
  if (maxSize > 0 && maxSize < result) result = std::max(maxSize, calc(true));
  return result;
}

int TdxCustomLayoutItemViewInfo::InternalCalculateWidth() { return InternalCalculateSize(true); }
int TdxCustomLayoutItemViewInfo::InternalCalculateHeight() { return InternalCalculateSize(false); }

int TdxCustomLayoutItemViewInfo::CalculateWidth() {
  // A separate flag is needed because zero is a valid width. Reset clears it, and until then later
  // changes to the item are not seen here.
  if (!FWidthCalculated) {
    FWidth = InternalCalculateWidth();
    FWidthCalculated = true;
  }
  return FWidth;
}

int TdxCustomLayoutItemViewInfo::CalculateHeight() {
  if (!FHeightCalculated) {
    FHeight = InternalCalculateHeight();
    FHeightCalculated = true;
  }
  return FHeight;
}

int TdxCustomLayoutItemViewInfo::CalculateMinWidth() {
  if (!FMinWidthCalculated) {
    FMinWidth = DoCalculateWidth(true);
    FMinWidthCalculated = true;
  }
  return FMinWidth;
}

int TdxCustomLayoutItemViewInfo::CalculateMinHeight() {
  if (!FMinHeightCalculated) {
    FMinHeight = DoCalculateHeight(true);
    FMinHeightCalculated = true;
  }
  return FMinHeight;
}

bool TdxCustomLayoutItemViewInfo::IsMinMaxSizeCalculated() const {
  return FWidthCalculated && FHeightCalculated && FMinWidthCalculated && FMinHeightCalculated;
}

int TdxCustomLayoutItemViewInfo::GetMinWidth() {
  // A client-aligned item can be squeezed to its real minimum. Under any other alignment the
  // calculated width is itself the least it takes.
  return GetAlignHorz() == ahClient ? CalculateMinWidth() : CalculateWidth();
}

int TdxCustomLayoutItemViewInfo::GetMinHeight() {
  return GetAlignVert() == avClient ? CalculateMinHeight() : CalculateHeight();
}

int TdxCustomLayoutItemViewInfo::GetMaxWidth() const {
  const int value = FItem ? FItem->SizeOptions()->MaxWidth() : 0;
  // An item without a maximum reports 32000 as its bound.
  return value > 0 ? value : 32000;
}

int TdxCustomLayoutItemViewInfo::GetMaxHeight() const {
  const int value = FItem ? FItem->SizeOptions()->MaxHeight() : 0;
  return value > 0 ? value : 32000;
}

// The caption's caches are reset along with the four sizes, since those sizes may rest on them.
void TdxCustomLayoutItemViewInfo::Reset() {
  FWidthCalculated = FHeightCalculated = FMinWidthCalculated = FMinHeightCalculated = false;
  FWidth = FHeight = FMinWidth = FMinHeight = 0;
  if (FCaptionViewInfo) FCaptionViewInfo->Reset();
}

// FOriginalBounds keeps the whole rectangle while FBounds loses the offsets: 0 to 100 with left 5
// and right 8 becomes 5 to 92. With only 10 units and offsets of 8 and 8 the edges would cross at
// 8 and 2, so the right edge is set to 8.
void TdxCustomLayoutItemViewInfo::Calculate(const TRect& R) {
  FPreviousBounds = FBounds;
  TdxCustomLayoutElementViewInfo::Calculate(R);
  FBounds.left = dxLayoutAdd(FBounds.left, GetOffset(sdLeft));
  FBounds.top = dxLayoutAdd(FBounds.top, GetOffset(sdTop));
  FBounds.right = dxLayoutAdd(FBounds.right, -GetOffset(sdRight));
  FBounds.bottom = dxLayoutAdd(FBounds.bottom, -GetOffset(sdBottom));
  // Given less than its offsets (inside a collapsed group), the item is
  // empty, never turned inside out.
  if (FBounds.right < FBounds.left) FBounds.right = FBounds.left;
  if (FBounds.bottom < FBounds.top) FBounds.bottom = FBounds.top;
}

void TdxCustomLayoutItemViewInfo::DoSetOffset(const TPoint& AOffset) {
  TdxCustomLayoutElementViewInfo::DoSetOffset(AOffset);
  // The elements receive the same absolute offset, and each works out its own difference.
  for (auto& element : FElements) element->SetOffset(AOffset);
}

bool TdxCustomLayoutItemViewInfo::CanAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) const {
  // Besides the type, the item must be the same, since bounds from another item's view info mean
  // nothing here.
  return TdxCustomLayoutElementViewInfo::CanAssignBounds(ASource) &&
         static_cast<const TdxCustomLayoutItemViewInfo*>(ASource)->FItem == FItem;
}

void TdxCustomLayoutItemViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxCustomLayoutElementViewInfo::DoAssignBounds(ASource);
  auto* source = static_cast<const TdxCustomLayoutItemViewInfo*>(ASource);
  // Elements are paired by position, as far as both lists reach. A pair of different types is
  // skipped by AssignBounds.
  for (int i = 0; i < std::min(GetElementCount(), source->GetElementCount()); ++i)
    GetElement(i)->AssignBounds(source->GetElement(i));
}

void TdxCustomLayoutItemViewInfo::ItemChanged(TdxLayoutItemChangeType AType) {
  if (AType != ictHard) return;
  // A null FItem makes IsValid false and the size questions fall back to defaults. FBoundItem is
  // kept, so Renew can pick the item up again.
  FItem = nullptr;
  if (FContainerViewInfo) FContainerViewInfo->SetIsValid(false);
}

ui::TCursor TdxCustomLayoutItemViewInfo::GetCursor(int X, int Y) {
  // The first element that claims the point wins, in the order they were added. MouseMove searches
  // the same way, so cursor and hot state belong to the same element.
  for (auto& element : FElements)
    if (element->WantsMouse(X, Y)) return element->GetCursor(X, Y);
  return ui::crDefault;
}

void TdxCustomLayoutItemViewInfo::MouseMove(int X, int Y) {
  TdxCustomLayoutItemElementViewInfo* found = nullptr;
  for (auto& element : FElements)
    if (element->WantsMouse(X, Y)) {
      found = element.get();
      break;
    }
  // On a change the old element is left before the new one is entered. The pointer is already
  // updated when MouseEnter runs, and the move is delivered after that.
  if (found != FElementWithMouse) {
    if (FElementWithMouse) FElementWithMouse->MouseLeave();
    FElementWithMouse = found;
    if (found) found->MouseEnter();
  }
  if (found) found->MouseMove(X, Y);
}

void TdxCustomLayoutItemViewInfo::MouseDown(int X, int Y) {
  TdxCustomLayoutElementViewInfo::MouseDown(X, Y);
  // The press goes to the element found by the last MouseMove; the point is not searched for
  // again.
  if (FElementWithMouse) FElementWithMouse->MouseDown(X, Y);
}

void TdxCustomLayoutItemViewInfo::MouseUp(int X, int Y) {
  TdxCustomLayoutElementViewInfo::MouseUp(X, Y);
  if (FElementWithMouse) FElementWithMouse->MouseUp(X, Y);
}

void TdxCustomLayoutItemViewInfo::MouseLeave() {
  TdxCustomLayoutElementViewInfo::MouseLeave();
  if (FElementWithMouse) FElementWithMouse->MouseLeave();
  FElementWithMouse = nullptr;
}

void TdxCustomLayoutItemViewInfo::SetHasMouse(bool AValue) {
  if (!FContainerViewInfo) return;
  if (AValue)
    FContainerViewInfo->SetItemWithMouse(FItem);
  else if (FContainerViewInfo->ItemWithMouse() == FItem)
    FContainerViewInfo->SetItemWithMouse(nullptr);
}

TdxCustomLayoutItem* TdxCustomLayoutItemViewInfo::GetItemWithMouse(const TPoint& P) {
  // The plain bounds check comes first, because the validity and visibility questions below walk
  // up the parents.
  if (P.x < FBounds.left || P.x >= FBounds.right || P.y < FBounds.top || P.y >= FBounds.bottom) return nullptr;
  if (!IsValid() || IsParentLocked()) return nullptr;
  return GetActuallyVisible() ? FItem : nullptr;
}

TdxCustomLayoutItemViewInfo* TdxCustomLayoutItemViewInfo::FindItemViewInfo(TdxCustomLayoutItem* AItem) {
  return AItem && AItem == FItem ? this : nullptr;
}

int TdxCustomLayoutItemViewInfo::GetCloneDataSize() const { return FCloneData ? FCloneData->GetSize() : 0; }
void TdxCustomLayoutItemViewInfo::LoadCloneData(rtl::TStream* AStream) {
  if (FCloneData) FCloneData->Load(AStream);
}
void TdxCustomLayoutItemViewInfo::SaveCloneData(rtl::TStream* AStream) {
  if (FCloneData) FCloneData->Save(AStream);
}

int TdxCustomLayoutItemViewInfo::GetSelectionBoundsOffset() const {
  bool allowed;
  const bool isRoot = FItem && FItem->IsRoot();
  // The selection frame needs room outside the item. With a parent, that means a spacing of more
  // than 1 in the parent's layout; a root must be a group with wide enough offsets of its own.
  if (!FParentViewInfo) {
    if (!isRoot) {
      allowed = true;
    } else {
      auto* self = const_cast<TdxLayoutGroupViewInfo*>(dynamic_cast<const TdxLayoutGroupViewInfo*>(this));
      allowed = self && self->GetOffset(1) > 1 && self->GetOffset(2) > 1;
    }
  } else {
    allowed = FParentViewInfo->UseItemOffset() && FParentViewInfo->GetOffset(0) > 1;
  }
  if (!allowed) return 0;
  // The sign gives the direction: other items get a frame 2 units outside their bounds, while a
  // root gets it 2 units inside. Bounds from 10 to 50 thus become 8 to 52, or 12 to 48 for a root.
  return isRoot ? -2 : 2;
}

TRect TdxCustomLayoutItemViewInfo::GetSelectionBorderRect() const {
  const int d = GetSelectionBoundsOffset();
  return TRect{FBounds.left - d, FBounds.top - d, FBounds.right + d, FBounds.bottom + d};
}

TRect TdxCustomLayoutItemViewInfo::GetSelectionArea() const {
  const TRect r = GetSelectionBorderRect();
  return TRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

namespace {
// The alignment that decides which markers resize: a client-aligned item
// whose parent has no explicit size follows its parent's.
TdxLayoutAlignHorz viewInfoWorkAlignHorz(TdxCustomLayoutItem* AItem) {
  TdxLayoutAlignHorz align = AItem->GetRealAlignHorz();
  // Climbs until it meets another alignment, a parent with an explicit width or the top. A
  // client-aligned item in a right-aligned group without a width therefore counts as
  // right-aligned.
  if (align == ahClient && AItem->Parent() && AItem->Parent()->SizeOptions()->Width() == 0)
    return viewInfoWorkAlignHorz(AItem->Parent());
  return align;
}
TdxLayoutAlignVert viewInfoWorkAlignVert(TdxCustomLayoutItem* AItem) {
  TdxLayoutAlignVert align = AItem->GetRealAlignVert();
  if (align == avClient && AItem->Parent() && AItem->Parent()->SizeOptions()->Height() == 0)
    return viewInfoWorkAlignVert(AItem->Parent());
  return align;
}
}  // namespace

// Splits the eight markers between two lists that keep the same indexes: a marker lies in one of
// them, and the other holds an empty rectangle in that place. An empty rectangle contains no
// point, so GetMarkerIndex passes over it.
void TdxCustomLayoutItemViewInfo::GetSelectionMarkers(std::vector<TRect>& ASelectable,
                                                      std::vector<TRect>& AFixed) const {
  const TRect border = GetSelectionBorderRect();
  const TRect markerRect{border.left, border.top, border.right, border.bottom};
  std::vector<TRect> markers = dxGetSelectionMarkers(markerRect, 5);
  ASelectable = markers;
  AFixed.assign(8, TRect{});
  // Without an item all markers stay in the selectable list.
  if (!FItem) return;
  const bool horz = FItem->CanResizeHorz();
  const bool vert = FItem->CanResizeVert();
  auto fix = [&](std::initializer_list<int> AIndexes) {
    for (int i : AIndexes) {
      // A corner belongs to two sides and can be named twice. Without this check the second time
      // would overwrite its fixed rectangle with the empty one left behind by the first.
      if (ASelectable[i] == TRect{}) continue;
      AFixed[i] = ASelectable[i];
      ASelectable[i] = TRect{};
    }
  };
  if (!horz && !vert) {
    fix({0, 1, 2, 3, 4, 5, 6, 7});
    return;
  }
  const TdxLayoutAlignHorz alignHorz = viewInfoWorkAlignHorz(FItem);
  const TdxLayoutAlignVert alignVert = viewInfoWorkAlignVert(FItem);
  // Markers on the side an item is aligned to cannot be dragged, and a client-aligned item loses
  // both sides. An item aligned left and top that resizes both ways has 0, 1, 2, 6 and 7 fixed,
  // and keeps 3, 4 and 5.
  if (alignHorz == ahLeft || alignHorz == ahClient || !horz) fix({0, 6, 7});
  if (alignHorz == ahRight || alignHorz == ahClient || !horz) fix({2, 3, 4});
  if (alignVert == avTop || alignVert == avClient || !vert) fix({0, 1, 2});
  if (alignVert == avBottom || alignVert == avClient || !vert) fix({4, 5, 6});
}

// Returns the first marker that contains the point, or -1 when none does.
int TdxCustomLayoutItemViewInfo::GetMarkerIndex(const std::vector<TRect>& AMarkers, const TPoint& P) {
  for (size_t i = 0; i < AMarkers.size(); ++i) {
    const TRect& r = AMarkers[i];
    if (P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

TRect TdxCustomLayoutItemViewInfo::GetInplaceRenameBounds() const {
  if (HasCaption() || !FParentViewInfo || FParentViewInfo->Specific()->AllowChildHasBorder()) {
    if (!FCaptionViewInfo) return TRect{};
    TRect r = FCaptionViewInfo->TextAreaBounds();
    // An empty area is returned as it is. The adjustments below would turn it into a small
    // rectangle that no longer compares as empty.
    if (r == TRect{}) return r;
    FCaptionViewInfo->AdjustTextAreaBounds(r);
    // One unit is added around the text itself: an unrotated area of 10, 10, 51, 24 is first cut
    // to 10, 10, 50, 23 and then becomes 9, 9, 51, 24.
    return TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  }
  return TRect{};
}

}  // namespace layout
