// Cell view infos: geometry, text measuring, the mouse state, hints and
// the painters made per paint.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"

namespace grid {

namespace {
// A zero or negative width or height counts as empty, so a default TRect{} is empty too. The
// layout caches and the optional clipping areas below rely on that to mean "not set".
bool cellRectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }
TRect cellInflate(TRect r, int d) { return TRect{r.left - d, r.top - d, r.right + d, r.bottom + d}; }
// Rectangles that don't overlap would give crossed edges, for example 0..10 against 20..30 gives
// left 20 and right 10. That case is collapsed to TRect{}, so callers get zeros and not a negative
// size.
TRect cellIntersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (cellRectEmpty(r)) return TRect{};
  return r;
}
bool cellContains(const TRect& outer, const TRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
// Left and top are inside, right and bottom are outside, so a point on the edge shared by two
// adjacent cells belongs to just one of them.
bool cellHasPoint(const TRect& r, const TPoint& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo() {
  // Set before the references are released, so code reached during the release already finds the
  // flag raised.
  FIsDestroying = true;
  ReleaseOutsideReferences();
}

// Cuts the links by which objects outside the cell could still reach it. Hit test, mouse tracking
// and capture are touched only while they still refer to this cell; another cell may have taken
// them over since.
void TcxCustomGridCellViewInfo::ReleaseOutsideReferences() {
  core::cxClearObjectLinks(this);
  if (FLinkedHitTest && FLinkedHitTest->ViewInfo() == this) FLinkedHitTest->SetViewInfo(nullptr);
  FLinkedHitTest = nullptr;
  if (lookandfeel::IsMouseTracking(this)) lookandfeel::EndMouseTracking(this);
  if (TcxControl* control = GetControl())
    if (control->MouseCaptureObject() == this) control->SetMouseCaptureObject(nullptr);
}

// Puts the layout fields back to their unset values so that the next Calculate starts afresh.
// FState is written directly and not through SetState, so no repaint is asked for and neither
// mouse tracking nor capture ends here.
void TcxCustomGridCellViewInfo::ForgetLayout() {
  Bounds = TRect{};
  Params = core::TcxViewParams{};
  MultiLine = false;
  MultiLinePainting = false;
  FClientBounds = TRect{};
  FContentBounds = TRect{};
  FText.clear();
  FAlignmentHorz = ui::TAlignment::taLeftJustify;
  FAlignmentVert = TcxAlignmentVert::vaTop;
  FBorders = TcxBorders{};
  FState = TcxGridCellState::gcsNone;
  FVisible = true;
  FCalculated = false;
  FParamsCalculated = false;
  FCalculatingParams = false;
  // The buffer stays allocated for the next SaveParams; just its contents are reset.
  if (FSavedParams) *FSavedParams = core::TcxViewParams{};
}

// ---- geometry -------------------------------------------------------------------------------

TRect TcxCustomGridCellViewInfo::CalculateClientBounds() {
  TRect r = Bounds;
  r.left += GetBorderSize(core::bLeft);
  r.top += GetBorderSize(core::bTop);
  r.right -= GetBorderSize(core::bRight);
  r.bottom -= GetBorderSize(core::bBottom);
  return r;
}

// Worked out on first use and kept until AfterCalculateBounds or ForgetLayout zeroes it. An empty
// rectangle doubles as the "not computed" mark, so a cell with no client area simply computes it
// again on the next call.
TRect TcxCustomGridCellViewInfo::ClientBounds() {
  if (cellRectEmpty(FClientBounds)) FClientBounds = CalculateClientBounds();
  return FClientBounds;
}

TRect TcxCustomGridCellViewInfo::ContentBounds() {
  if (cellRectEmpty(FContentBounds)) FContentBounds = CalculateContentBounds();
  return FContentBounds;
}

// The negative distance turns the inflate into an inset, leaving cxGridCellTextOffset free on all
// four sides of the content.
TRect TcxCustomGridCellViewInfo::GetTextAreaBounds() { return cellInflate(ContentBounds(), -cxGridCellTextOffset); }

// Borders lie outside the client area. The left and right ones also cover the corners, while top
// and bottom span just the client width, so no corner is filled twice. With a client area of
// 10,10,50,30 and borders of 1, the left border is 9,9,10,31 and the top one 10,9,50,10.
TRect TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  const TRect c = ClientBounds();
  const int w = GetBorderWidth(ASide);
  switch (ASide) {
    case core::bLeft:
      return TRect{c.left - w, c.top - GetBorderSize(core::bTop), c.left, c.bottom + GetBorderSize(core::bBottom)};
    case core::bRight:
      return TRect{c.right, c.top - GetBorderSize(core::bTop), c.right + w, c.bottom + GetBorderSize(core::bBottom)};
    case core::bTop: return TRect{c.left, c.top - w, c.right, c.top};
    default: return TRect{c.left, c.bottom, c.right, c.bottom + w};
  }
}

// The part of the cell inside its area. An empty area means there is no clipping, not that nothing
// is visible. HasPoint uses this result, so a part of the cell cut off by the area does not react
// to the mouse.
TRect TcxCustomGridCellViewInfo::GetBounds() {
  const TRect area = GetAreaBounds();
  return cellRectEmpty(area) ? GetRealBounds() : cellIntersect(GetRealBounds(), area);
}

bool TcxCustomGridCellViewInfo::HasPoint(const TPoint& P) { return cellHasPoint(GetBounds(), P); }

// Adds up the same insets that lead from Bounds to the text area, so a cell of this width holds
// its text without cutting it. With 1 for each border, an offset of 2 and text 40 wide, the result
// is 1 + 40 + 4 + 1 = 46.
int TcxCustomGridCellViewInfo::GetBestFitWidth() {
  return GetBorderSize(core::bLeft) + TextWidth() + 2 * cxGridCellTextOffset + GetBorderSize(core::bRight);
}

// Shifts the finished layout without measuring anything again. Caches not yet filled are left
// alone, and are later derived from the moved Bounds.
void TcxCustomGridCellViewInfo::Offset(int DX, int DY) {
  auto move = [DX, DY](TRect& r) { r = TRect{r.left + DX, r.top + DY, r.right + DX, r.bottom + DY}; };
  move(Bounds);
  if (!cellRectEmpty(FClientBounds)) move(FClientBounds);
  if (!cellRectEmpty(FContentBounds)) move(FContentBounds);
}

// A cell that has not been laid out has no position to shift, but its mouse state is dropped all
// the same, because the pointer may no longer be over it after the move.
void TcxCustomGridCellViewInfo::DoOffset(int DX, int DY) {
  if (FCalculated) Offset(DX, DY);
  SetState(TcxGridCellState::gcsNone);
  MouseLeave();
}

// ---- text -----------------------------------------------------------------------------------

int TcxCustomGridCellViewInfo::GetTextAttributes(bool AForPainting) {
  // Both tables are indexed by the numeric value of the alignment enums, so their order must stay
  // left, right, center and top, bottom, center.
  static constexpr int horz[] = {core::cxAlignLeft, core::cxAlignRight, core::cxAlignHCenter};
  static constexpr int vert[] = {core::cxAlignTop, core::cxAlignBottom, core::cxAlignVCenter};
  int flags = horz[static_cast<int>(FAlignmentHorz)] | vert[static_cast<int>(FAlignmentVert)];
  // Measuring and painting can differ: MultiLine decides the layout flags and MultiLinePainting
  // those used for drawing. Word breaking and single line exclude each other.
  flags |= (AForPainting ? MultiLinePainting : MultiLine) ? core::cxWordBreak : core::cxSingleLine;
  if (GetShowEndEllipsis()) flags |= core::cxShowEndEllipsis;
  return flags;
}

int TcxCustomGridCellViewInfo::CalculateTextWidth(int AAngle) {
  // May be reached from within DoCalculateParams through CalculateWidth. The nested call then
  // returns at once, and the measuring goes on with the font and text already stored.
  CalculateParams();
  core::TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  // Font orientation is given in tenths of a degree, so 90 degrees becomes 900. It is set back to
  // 0 after measuring, because the canvas font is used for other text too.
  if (AAngle != 0) canvas->Font()->SetOrientation(AAngle * 10);
  // The rectangle is far larger than normal cell text, so the cell's present width does not limit
  // the result. The alignment is forced to the left because just the extent matters here, not the
  // position.
  TRect r{0, 0, 32000, 32000};
  int flags = GetTextAttributes(false);
  flags = (flags & ~(core::cxAlignRight | core::cxAlignHCenter)) | core::cxAlignLeft;
  canvas->TextExtent(FText, r, flags);
  if (AAngle != 0) canvas->Font()->SetOrientation(0);
  return r.right - r.left;
}

int TcxCustomGridCellViewInfo::CalculateTextHeight(bool AForPainting, int AAngle) {
  CalculateParams();
  core::TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  if (AAngle != 0) canvas->Font()->SetOrientation(AAngle * 10);
  // Unlike the width, the height depends on the layout: the text area's width decides where lines
  // break, so Bounds must be set for a word-wrapped result to mean anything. Vertical alignment is
  // forced to top to measure the extent alone.
  TRect r = GetTextAreaBounds();
  int flags = GetTextAttributes(AForPainting);
  flags = (flags & ~(core::cxAlignBottom | core::cxAlignVCenter)) | core::cxAlignTop;
  canvas->TextExtent(FText, r, flags);
  if (AAngle != 0) canvas->Font()->SetOrientation(0);
  return r.bottom - r.top;
}

// Single-line cells take the height of the font from the view info and do not measure their own
// text, so their height does not vary with the text.
int TcxCustomGridCellViewInfo::GetTextCellHeight(TcxCustomGridViewInfo* AGridViewInfo) {
  CalculateParams();
  return GetCellHeight(MultiLine ? TextHeight() : AGridViewInfo->GetFontHeight(Params.Font));
}

TRect TcxCustomGridCellViewInfo::GetTextBounds(bool AHorizontal, bool AVertical) {
  TRect r = GetTextAreaBounds();
  // Text wider than the area will be wrapped, and its lines can use the full width, so the whole
  // area is returned with no alignment applied.
  if (MultiLinePainting && TextWidth() > r.right - r.left) return r;
  if (AHorizontal) {
    const int width = TextWidth();
    switch (FAlignmentHorz) {
      case ui::TAlignment::taLeftJustify: r.right = r.left + width; break;
      case ui::TAlignment::taRightJustify: r.left = r.right - width; break;
      case ui::TAlignment::taCenter:
        // For an area of 0..100 and text 40 wide, left becomes (0 + 100 - 40) / 2 = 30 and right
        // 70. Text wider than the area sticks out on both sides: with a width of 140 the result is
        // -20..120.
        r.left = (r.left + r.right - width) / 2;
        r.right = r.left + width;
        break;
    }
  }
  if (AVertical) {
    const int height = CalculateTextHeight(true);
    switch (FAlignmentVert) {
      case core::vaTop: r.bottom = r.top + height; break;
      case core::vaBottom: r.top = r.bottom - height; break;
      case core::vaCenter:
        r.top = (r.top + r.bottom - height) / 2;
        r.bottom = r.top + height;
        break;
    }
  }
  return r;
}

// ---- params and calculation ---------------------------------------------------------------------

void TcxCustomGridCellViewInfo::CalculateParams() {
  if (FCalculatingParams || FParamsCalculated) return;
  FCalculatingParams = true;
  TryFinally([this] { DoCalculateParams(); }, [this] { FCalculatingParams = false; });
  FParamsCalculated = true;
}

void TcxCustomGridCellViewInfo::DoCalculateParams() {
  FAlignmentHorz = GetAlignmentHorz();
  FAlignmentVert = GetAlignmentVert();
  GetViewParams(Params);
  FBorders = GetBorders();
  FText = GetText();
  MultiLine = GetMultiLine();
  MultiLinePainting = GetMultiLinePainting();
  // Must stay last: CalculateWidth may measure the text, which needs the font, text, alignment and
  // multi-line flags stored above.
  SetWidth(CalculateWidth());
}

// A width or height of -1 asks for the cell's own size. With a calculated width of 80 and height
// of 17, Calculate(10, 20, -1, -1) gives Bounds of 10,20,90,37. The params come first because both
// sizes may depend on them.
void TcxCustomGridCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  CalculateParams();
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  // Runs once Bounds is final, since the overrides work from the new position. FCalculated is
  // still unchanged at this point.
  AfterCalculateBounds();
  FCalculated = true;
}

void TcxCustomGridCellViewInfo::Calculate(const TRect& ABounds) {
  // Clamping to 0 does more than tidy up a crossed rectangle: a difference of exactly -1 would
  // otherwise be taken as the request for an automatic size.
  Calculate(ABounds.left, ABounds.top, std::max(ABounds.right - ABounds.left, 0),
            std::max(ABounds.bottom - ABounds.top, 0));
}

// Both rectangles derive from Bounds, so they are emptied here and recomputed when next asked for.
void TcxCustomGridCellViewInfo::AfterCalculateBounds() {
  FClientBounds = TRect{};
  FContentBounds = TRect{};
}

void TcxCustomGridCellViewInfo::BeforeRecalculation() {
  CalculateParamsNeeded();
  Bounds = GetRealBounds();
}

void TcxCustomGridCellViewInfo::Recalculate() {
  BeforeRecalculation();
  Calculate(Bounds);
}

void TcxCustomGridCellViewInfo::Update() {
  Recalculate();
  Invalidate();
}

void TcxCustomGridCellViewInfo::Invalidate() { DoInvalidate(); }

void TcxCustomGridCellViewInfo::DoInvalidate() {
  if (TcxControl* control = GetControl()) control->InvalidateRect(GetRealBounds(), false);
}

// ---- state and mouse ------------------------------------------------------------------------

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState AValue) {
  if (FState == AValue) return;
  BeforeStateChange();
  const TcxGridCellState previous = FState;
  FState = AValue;
  StateChanged(previous);
}

// Tracking starts when the cell becomes hot and ends when it returns to none; a press leaves it as
// it is. Capture on press lets MouseMove tell a pointer dragged off the cell from one that just
// passes by.
void TcxCustomGridCellViewInfo::StateChanged(TcxGridCellState APrevState) {
  if (InvalidateOnStateChange()) Invalidate();
  TcxControl* control = GetControl();
  if (FState == TcxGridCellState::gcsNone) {
    if (lookandfeel::IsMouseTracking(this)) lookandfeel::EndMouseTracking(this);
  } else if (FState == TcxGridCellState::gcsSelected && control) {
    lookandfeel::BeginMouseTracking(control, GetRealBounds(), this);
  }
  if (FState == TcxGridCellState::gcsPressed && CaptureMouseOnPress()) SetMouseCapture(true);
}

bool TcxCustomGridCellViewInfo::HasMouse(TcxCustomGridHitTest* AHitTest) {
  const rtl::ClassInfo* cls = GetHitTestClass();
  return AHitTest && cls && AHitTest->ClassType() == cls;
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                          ui::TShiftState AShift) {
  if (AButton != ui::TMouseButton::mbLeft || !GetHotTrack() || !HasMouse(AHitTest)) return false;
  // A check cell toggles on the press itself: selected becomes pressed, and a second press turns
  // it back to selected. Other cells go to pressed here and are resolved in MouseUp.
  if (GetIsCheck()) {
    if (FState == TcxGridCellState::gcsSelected) SetState(TcxGridCellState::gcsPressed);
    else if (FState == TcxGridCellState::gcsPressed) SetState(TcxGridCellState::gcsSelected);
  } else {
    SetState(TcxGridCellState::gcsPressed);
  }
  return true;
}

bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  if (!GetHotTrack()) return false;
  const bool over = HasMouse(AHitTest);
  if (GetIsCheck()) {
    // A checked cell stays pressed wherever the mouse goes; just another press changes that here.
    if (FState == TcxGridCellState::gcsPressed) return false;
    SetState(over ? TcxGridCellState::gcsSelected : TcxGridCellState::gcsNone);
  } else if (over) {
    SetState(GetMouseCapture() ? TcxGridCellState::gcsPressed : TcxGridCellState::gcsSelected);
  } else {
    // While the cell holds the capture, leaving it shows selected and not none, and coming back
    // shows pressed again. Releasing the button outside therefore finds a state other than
    // pressed, and MouseUp does not click.
    SetState(GetMouseCapture() ? TcxGridCellState::gcsSelected : TcxGridCellState::gcsNone);
  }
  return true;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                        ui::TShiftState AShift) {
  if (AButton != ui::TMouseButton::mbLeft || GetIsCheck()) return false;
  // Read before SetState wipes it. The state is reset ahead of Click, so the handler sees a cell
  // at rest, and no member is touched after Click returns.
  const bool wasPressed = FState == TcxGridCellState::gcsPressed;
  SetState(TcxGridCellState::gcsNone);
  if (!wasPressed) return false;
  Click();
  return true;
}

// Ignored during capture, since the cell still follows the mouse then. A pressed check cell keeps
// its state because there it means "checked" and not "button held".
void TcxCustomGridCellViewInfo::MouseLeave() {
  if (GetMouseCapture()) return;
  if (FState == TcxGridCellState::gcsSelected || (FState == TcxGridCellState::gcsPressed && !GetIsCheck()))
    SetState(TcxGridCellState::gcsNone);
}

bool TcxCustomGridCellViewInfo::GetMouseCapture() {
  TcxControl* control = GetControl();
  return control && control->MouseCaptureObject() == this;
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool AValue) {
  TcxControl* control = GetControl();
  // Asking to release a capture held by another object ends here too, because GetMouseCapture is
  // already false, so the other object keeps it.
  if (!control || GetMouseCapture() == AValue) return;
  control->SetMouseCaptureObject(AValue ? this : nullptr);
}

// ---- painting -------------------------------------------------------------------------------

TcxGridCellPainterClass TcxCustomGridCellViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxCustomGridCellPainter>;
}

void TcxCustomGridCellViewInfo::Paint(core::TcxCanvas* ACanvas) {
  if (!GetIsVisibleForPainting()) return;
  const TcxGridCellPainterClass painterClass = GetPainterClass();
  if (!painterClass) return;
  // The painter is built inside this local storage and not on the heap, so it is ended by an
  // explicit destructor call and must not be deleted. The finally part does that even when
  // painting throws.
  TcxGridCellPainterStorage storage;
  TcxCustomGridCellPainter* painter = painterClass(storage, ACanvas ? ACanvas : GetCanvas(), this);
  TryFinally([painter] { painter->MainPaint(); }, [painter] { painter->~TcxCustomGridCellPainter(); });
}

bool TcxCustomGridCellViewInfo::DoCustomDraw(core::TcxCanvas* ACanvas) {
  if (!HasCustomDraw()) return false;
  BeforeCustomDraw(ACanvas);
  const bool done = CustomDraw(ACanvas);
  // When the handler leaves the drawing to the cell, the canvas settings it changed are read back
  // into Params, so that the default drawing uses its font and colors. The painter's Paint puts
  // the cell's own values back afterwards.
  if (!done) AfterCustomDraw(ACanvas);
  return done;
}

bool TcxCustomGridCellViewInfo::DoCustomDrawBackground(core::TcxCanvas* ACanvas) {
  if (!HasCustomDrawBackground()) return false;
  BeforeCustomDraw(ACanvas);
  const bool done = CustomDrawBackground(ACanvas);
  if (!done) AfterCustomDraw(ACanvas);
  return done;
}

void TcxCustomGridCellViewInfo::AfterCustomDraw(core::TcxCanvas* ACanvas) { ACanvas->GetParams(Params); }

// The buffer is allocated on the first save and reused from then on. There is one level only: a
// second save before RestoreParams overwrites the first.
void TcxCustomGridCellViewInfo::SaveParams() {
  if (FSavedParams)
    *FSavedParams = Params;
  else
    FSavedParams = std::make_unique<core::TcxViewParams>(Params);
}

void TcxCustomGridCellViewInfo::RestoreParams() { Params = FSavedParams ? *FSavedParams : core::TcxViewParams{}; }

// ---- hit test -------------------------------------------------------------------------------

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  if (!GetVisibleForHitTest() || !HasHitTestPoint(P)) return nullptr;
  TcxCustomGridHitTest* result = GetHitTestInstance();
  if (!result) return nullptr;
  result->Pos = P;
  InitHitTest(result);
  return result;
}

void TcxCustomGridCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) { AHitTest->SetViewInfo(this); }

void TcxCustomGridCellViewInfo::SetLinkedHitTest(TcxCustomGridHitTest* AHitTest) {
  if (FLinkedHitTest == AHitTest) return;
  TcxCustomGridHitTest* old = FLinkedHitTest;
  // Stored before the hit tests are told, so a call back into this method with the same hit test
  // returns at the first line and does not recurse.
  FLinkedHitTest = AHitTest;
  if (old && old->ViewInfo() == this) old->SetViewInfo(nullptr);
  if (AHitTest && AHitTest->ViewInfo() != this) AHitTest->SetViewInfo(this);
}

// ---- view cells -----------------------------------------------------------------------------

TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return FGridViewInfo->GetSite(); }

// The controller remembers which cell its hint belongs to; without this it would keep a pointer to
// a destroyed cell.
TcxCustomGridViewCellViewInfo::~TcxCustomGridViewCellViewInfo() { CancelOwnHint(); }

void TcxCustomGridViewCellViewInfo::CancelOwnHint(TcxCustomGridViewInfo* AGridViewInfo) {
  TcxCustomGridController* controller = AGridViewInfo->Controller();
  if (controller && controller->HintHelper() && controller->HintCellViewInfo() == this) controller->CancelHint();
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  const bool result = TcxCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
  CheckHint(AHitTest);
  return result;
}

void TcxCustomGridViewCellViewInfo::CheckHint(TcxCustomGridHitTest* AHitTest) {
  if (!Visible() || !CanShowHint() || !AHitTest) return;
  TcxCustomGridController* controller = GridView()->Controller();
  String text;
  bool multiLine = false;
  TRect textRect{};
  // Runs on each mouse move over the view cell, so a hint also disappears as soon as it is no
  // longer needed. The text rectangle is cut to the hint area, unless nothing would be left, in
  // which case the uncut one is used.
  if (NeedShowHint(AHitTest->Pos, text, multiLine, textRect)) {
    const TRect area = GetAreaBoundsForHint();
    if (!cellRectEmpty(area)) {
      const TRect cut = cellIntersect(textRect, area);
      if (!cellRectEmpty(cut)) textRect = cut;
    }
    controller->ShowHint(GetBoundsForHint(), textRect, text, multiLine, Params.Font, this);
  } else {
    controller->CancelHint();
  }
}

bool TcxCustomGridViewCellViewInfo::HasMouse(TcxCustomGridHitTest* AHitTest) {
  if (!TcxCustomGridCellViewInfo::HasMouse(AHitTest)) return false;
  auto* viewHitTest = AHitTest->AsViewHitTest();
  // Cells in different views can share a hit test class, so matching the class is not enough: the
  // hit must come from this cell's own view. A hit test that is not a view's is accepted as it is.
  return !viewHitTest || viewHitTest->GridView == GridView();
}

void TcxCustomGridViewCellViewInfo::BeforeRecalculation() {
  // Refreshed before the layout, because AfterCalculateBounds tests the cell against this stored
  // position.
  FGridViewInfo->UpdateMousePos();
  TcxCustomGridCellViewInfo::BeforeRecalculation();
}

void TcxCustomGridViewCellViewInfo::AfterCalculateBounds() {
  TcxCustomGridCellViewInfo::AfterCalculateBounds();
  // A new layout can put the cell under, or take it from under, a mouse that does not move. If the
  // stored position hits the cell, a mouse move is played so that the hot state and hint match
  // without waiting for a real one.
  if (!EmulateMouseMoveAfterCalculate() || !GetHotTrack()) return;
  TcxGridSite* site = FGridViewInfo->GetSite();
  if (!site || !site->HandleAllocated() || !FGridViewInfo->GetVisible()) return;
  TcxCustomGridHitTest* hitTest = GetHitTest(FGridViewInfo->MousePos());
  if (hitTest && hitTest->ViewInfo() == this) MouseMove(hitTest, {});
}

void TcxCustomGridViewCellViewInfo::DoInvalidate() { GridView()->ViewChanged(Bounds); }

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  if (auto* viewHitTest = AHitTest->AsViewHitTest()) viewHitTest->GridView = GridView();
}

TRect TcxCustomGridViewCellViewInfo::GetBoundsForHint() {
  const TRect area = GetAreaBoundsForHint();
  return cellRectEmpty(area) ? GetCellBoundsForHint() : cellIntersect(GetCellBoundsForHint(), area);
}

bool TcxCustomGridViewCellViewInfo::HasHintPoint(const TPoint& P) { return cellHasPoint(GetBoundsForHint(), P); }

bool TcxCustomGridViewCellViewInfo::NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                                                 TRect& ATextRect) {
  if (GetHintText().empty() || !HasHintPoint(AMousePos) || State() == TcxGridCellState::gcsPressed) return false;
  bool needed = false;
  if (IsHintForText()) {
    const TRect area = GetTextAreaBounds();
    // The text needs a hint when it is too high for the text area or, on a single line, too wide:
    // text 80 wide in an area of 60 qualifies. Wrapped text is not tested for width.
    needed = (area.bottom - area.top) < CalculateTextHeight(true) ||
             (!MultiLinePainting && (area.right - area.left) < TextWidth());
    // Text that fits its cell may still be cut off where the cell is clipped, so its actual
    // rectangle is compared with the visible hint bounds.
    if (!needed) needed = !cellContains(GetBoundsForHint(), TextBounds());
  }
  if (needed) {
    AHintText = GetHintText();
    AIsHintMultiLine = IsHintMultiLine();
    ATextRect = GetHintTextRect(AMousePos);
  }
  return needed;
}

// ---- cell painters ----------------------------------------------------------------------------

void TcxCustomGridCellPainter::MainPaint() {
  if (!NeedsPainting()) return;
  BeforePaint();
  Paint();
  AfterPaint();
  // Must come last: once the cell's bounds are out of the clip region, nothing more can be drawn
  // there, including the cell's own borders and design selection. It keeps later drawing from
  // covering the cell.
  if (ExcludeFromClipRect()) DoExcludeFromClipRect();
}

bool TcxCustomGridCellPainter::NeedsPainting() {
  // A cell without a finished layout has no valid bounds to paint, and one outside the canvas's
  // visible region is skipped to save the work.
  return FViewInfo->Calculated() && FCanvas->RectVisible(FViewInfo->GetAreaBoundsForPainting());
}

void TcxCustomGridCellPainter::Paint() {
  // The user's drawing may change the look; the borders keep the cell's own.
  // Without a handler nothing changes it, and nothing is kept to put back.
  if (!FViewInfo->MayBeCustomDrawn()) {
    DrawContent();
  } else {
    FViewInfo->SaveParams();
    TryFinally(
        [this] {
          // A handler that returns true replaces the background and text, but the borders below
          // are still drawn.
          if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
        },
        [this] { FViewInfo->RestoreParams(); });
  }
  DrawBorders();
}

void TcxCustomGridCellPainter::AfterPaint() {
  if (CanDrawDesignSelection()) DoDrawDesignSelection();
}

void TcxCustomGridCellPainter::DoDrawDesignSelection() {
  if (FViewInfo->GetIsDesignSelected() && IsMainCanvasInUse()) DrawDesignSelection(FCanvas, FViewInfo);
}

void TcxCustomGridCellPainter::DrawDesignSelection(core::TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo) {
  ACanvas->DrawDesignSelection(AViewInfo->GetDesignSelectionBounds(), AViewInfo->GetDesignSelectionWidth());
}

void TcxCustomGridCellPainter::DoExcludeFromClipRect() { FCanvas->ExcludeClipRect(FViewInfo->Bounds); }

void TcxCustomGridCellPainter::DrawContent() {
  // A handled background skips just the default fill; the text is drawn either way. If the handler
  // returns false, its changes to Params affect both the fill and the text.
  if (FViewInfo->HasBackground() && !FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

void TcxCustomGridCellPainter::DrawBackground() { DrawBackground(FViewInfo->ClientBounds()); }

void TcxCustomGridCellPainter::DrawBackground(const TRect& R) {
  if (!DrawBackgroundHandler(FCanvas, R)) FCanvas->FillRect(R, FViewInfo->Params.Color);
}

bool TcxCustomGridCellPainter::DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R) {
  if (!FViewInfo->GetTransparent()) return false;
  ACanvas->FillRect(R, FViewInfo->GetBackgroundBitmap());
  return true;
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ASide) {
  FCanvas->FillRect(FViewInfo->GetBorderBounds(ASide), FViewInfo->GetBorderColor(ASide));
}

void TcxCustomGridCellPainter::DrawBorders() {
  const TcxBorders borders = FViewInfo->Borders();
  for (const TcxBorder side : {core::bLeft, core::bTop, core::bRight, core::bBottom})
    if (borders.contains(side)) DrawBorder(side);
}

void TcxCustomGridCellPainter::DrawText() {
  const String text = FViewInfo->GetTextForPainting();
  if (text.empty()) return;
  // Asked for before the text's font goes on the canvas: a cell may measure
  // its text area on the canvas in another font.
  const TRect area = FViewInfo->GetTextAreaBounds();
  if (FViewInfo->Params.Font) FCanvas->SetFont(FViewInfo->Params.Font);
  FCanvas->Font()->SetColor(FViewInfo->Params.TextColor);
  // A clear brush keeps the text from painting its own background over the cell's. Solid is
  // restored at the end for whatever is drawn next on the same canvas.
  FCanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  PrepareCanvasForDrawText();
  FCanvas->DrawText(text, area, FViewInfo->GetTextAttributes(true), true, FViewInfo->GetDrawTextRotationAngle());
  UnprepareCanvasForDrawText();
  FCanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
}

// ---- the design selector's painter --------------------------------------------------------------

TcxGridCellPainterClass TcxGridDesignSelectorViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridDesignSelectorPainter>;
}

// Replaces the base Paint completely, so custom drawing, text and rectangular borders play no part
// here. TextColor serves for both the frame and the sign.
void TcxGridDesignSelectorPainter::Paint() {
  core::TcxRegion* region = SelectorViewInfo()->Region();
  const core::TcxViewParams& params = ViewInfo()->Params;
  Canvas()->FillRegion(region, params.Color);
  Canvas()->FrameRegion(region, params.TextColor);
  DrawSign(params.TextColor);
}

// A vertical line with shrinking rows of dots beside it.
void TcxGridDesignSelectorPainter::DrawSign(TColor AColor) {
  const TRect b = ViewInfo()->Bounds;
  const TRect r{b.left + 3, b.top + 3, b.right - 8, b.bottom - 8};
  Canvas()->FillRect(TRect{r.left, r.top, r.left + 1, r.bottom}, AColor);
  int right = r.right;
  for (int i = 0, y = r.top; i < (r.bottom - r.top) / 2; ++i, y += 2, right -= 2)
    if (right > r.left + 1) Canvas()->FillRect(TRect{r.left + 1, y, right, y + 1}, AColor);
}

// Subtracts the region and not the Bounds rectangle, so pixels inside Bounds but outside the shape
// can still be painted by what comes later.
void TcxGridDesignSelectorPainter::DoExcludeFromClipRect() {
  Canvas()->SetClipRegion(SelectorViewInfo()->Region(), core::roSubtract, false);
}

}  // namespace grid
