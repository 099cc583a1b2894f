// The painters of the layout items and the container's painter.
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutTabbed.h"

#include <exception>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxImageDraw.h"
#include "lib/core/cxTextOut.h"
#include "lib/core/dxSmartImage.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutGroupPainters.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/controls.h"
#include "platform/win/win.h"

namespace layout {

// Places the controls hosted by a layout and paints the layout's items onto a canvas. Painting
// starts at the container, makes a painter for the root item and goes down through the groups,
// each of which draws borders, children, its own caption and its buttons in that order. Painters
// are chosen by the class of the view info and hold little besides a pointer to it, so a group
// reuses one painter for many children. Guard objects put canvas state back, and captions drawn
// one after another share one saved font and brush. Placing controls is separate from painting and
// may ask for a new layout when a control takes a size of its own.
void TdxLayoutContainerPainter::PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo) {
  // The LayoutChanged call at the end can lead back here while this call is still running. Three
  // nested calls do their work and a fourth returns at once, so controls that keep changing their
  // size cannot recurse forever.
  if (FPlaceControlsCounter >= 3 || !AViewInfo) return;
  ++FPlaceControlsCounter;
  // The count goes down however the method is left. It is still raised during LayoutChanged,
  // because the guard lives to the end of the method.
  struct Depth {
    int& counter;
    ~Depth() { --counter; }
  } depth{FPlaceControlsCounter};

  std::vector<TdxLayoutItemControlViewInfo*> graphic, windowed;
  dxLayoutPopulateControlViewInfoList(AViewInfo, graphic, windowed);
  auto itemOf = [](TdxLayoutItemControlViewInfo* V) { return static_cast<TdxLayoutItem*>(V->GetItem()); };
  {
    // The inner block ends before the sizes are checked, so EndProcessControls has run by then,
    // also when a placement throws.
    FContainer->BeginProcessControls();
    struct Close {
      TdxLayoutContainer* container;
      ~Close() { container->EndProcessControls(); }
    } close{FContainer};
    for (TdxLayoutItemControlViewInfo* v : graphic) {
      ui::TControl* control = v->GetControl();
      // The size is recorded for controls that will not move as well, before any of them is
      // touched: the check below compares against it.
      v->SetPrevControlSize(TSize{control->Width(), control->Height()});
      if (control->BoundsRect() == v->ControlBounds()) continue;
      control->SetBoundsRect(v->ControlBounds());
      itemOf(v)->SetControlSizeChanged(true);
      ++FMovedControlCount;
    }
    // The moving controls are collected first because the batch is opened with their number, and
    // no batch is opened when there are none.
    std::vector<TdxLayoutItemControlViewInfo*> moving;
    for (TdxLayoutItemControlViewInfo* v : windowed) {
      ui::TControl* control = v->GetControl();
      v->SetPrevControlSize(TSize{control->Width(), control->Height()});
      if (control->BoundsRect() != v->ControlBounds()) moving.push_back(v);
    }
    if (!moving.empty()) {
      // One batch moves the windows together instead of repainting after each of them.
      win::HDWP batch = win::BeginDeferWindowPos(static_cast<int>(moving.size()));
      for (TdxLayoutItemControlViewInfo* v : moving) {
        auto* control = static_cast<ui::TWinControl*>(v->GetControl());
        const TRect r = v->ControlBounds();
        // A control without a window handle has nothing to defer, and without a batch nothing can
        // be deferred, so both cases set the bounds directly. The returned handle replaces the old
        // one, as DeferWindowPos may give back a different one.
        if (control->HandleAllocated() && batch)
          batch = win::DeferWindowPos(batch, control->Handle(), nullptr, r.left, r.top, r.right - r.left,
                                      r.bottom - r.top, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        else
          control->SetBoundsRect(r);
        // The flag is set for each control whose rectangle differs, also when only its position
        // changed.
        itemOf(v)->SetControlSizeChanged(true);
        ++FMovedControlCount;
      }
      // Deferred windows take their new bounds only here, so a size read earlier would still be
      // the old one.
      if (batch) win::EndDeferWindowPos(batch);
    }
  }
  // A control that kept its previous size refused the calculated one and
  // stays where it is; one at a third size is measured again.
  auto check = [&](TdxLayoutItemControlViewInfo* V) {
    ui::TControl* control = V->GetControl();
    const TSize size{control->Width(), control->Height()};
    const TRect r = V->ControlBounds();
    if (size.cx == r.right - r.left && size.cy == r.bottom - r.top) return true;
    // With a calculated size of 100x20 and a previous one of 80x20, a control still at 80x20 is
    // accepted and its real bounds are written into the view info. One that ended at 90x20 matches
    // neither size, so it falls through and causes a new layout.
    if (size.cx == V->PrevControlSize().cx && size.cy == V->PrevControlSize().cy) {
      V->SetControlBounds(control->BoundsRect());
      return true;
    }
    itemOf(V)->SaveOriginalControlSize();
    return false;
  };
  // The call to check stands before the && so that it runs for each control in the list even after
  // one has failed: it also corrects bounds and saves sizes. The windowed controls are checked
  // only if all the graphic ones were accepted, since otherwise a new layout follows anyway.
  bool accepted = true;
  for (TdxLayoutItemControlViewInfo* v : graphic) accepted = check(v) && accepted;
  if (accepted)
    for (TdxLayoutItemControlViewInfo* v : windowed) accepted = check(v) && accepted;
  if (!accepted) FContainer->LayoutChanged(false);
}


namespace {

// Canvas state, clip and window origin come back however a nested painter leaves.
struct PaintersSavedState {
  core::TcxCanvas* canvas;
  explicit PaintersSavedState(core::TcxCanvas* C) : canvas(C) { canvas->SaveState(); }
  ~PaintersSavedState() { canvas->RestoreState(); }
};
// What drawing a caption's text changes on the canvas: its font (with the
// colour) and its brush. Lighter than a whole saved state, which copies the
// device context's clip (one rectangle per hosted control) for each caption.
// The saved fonts are kept for the next captions (a font made takes the
// screen's resolution from a device context made for it).
struct PaintersSavedText {
  core::TcxCanvas* canvas;
  ui::TFont* font;
  ui::TBrush brush;
  // The list holds pointers to fonts, not fonts, so a font that an outer scope still uses keeps
  // its address when a nested scope makes the list grow.
  static std::vector<std::unique_ptr<ui::TFont>>& fonts() {
    static auto* kept = new std::vector<std::unique_ptr<ui::TFont>>;  // lives as long as painting may
    return *kept;
  }
  // Index of the next free font. The outermost scope takes font 0 and one nested in it takes font
  // 1, so scopes must end in the reverse order of their start.
  static inline std::size_t depth = 0;
  explicit PaintersSavedText(core::TcxCanvas* C) : canvas(C) {
    if (fonts().size() <= depth) fonts().push_back(std::make_unique<ui::TFont>());
    font = fonts()[depth++].get();
    font->Assign(canvas->Font());
    brush.Assign(canvas->Brush());
  }
  ~PaintersSavedText() {
    --depth;
    // Font and brush are assigned only where they differ, which spares the canvas a needless
    // change when the caption left them as they were.
    if (!dxLayoutCanvasHasFont(canvas, font)) canvas->Font()->Assign(font);
    ui::TBrush* now = canvas->Brush();
    if (now->Style() != brush.Style() || now->Color() != brush.Color() || now->Bitmap() != brush.Bitmap())
      now->Assign(&brush);
  }
  // A copy would lower the depth a second time and hand a font in use to another scope.
  PaintersSavedText(const PaintersSavedText&) = delete;
  PaintersSavedText& operator=(const PaintersSavedText&) = delete;
};
// The captions of a group's items drawn one after another share one text
// state: the canvas's font and brush are saved at the first caption and put
// back once, when an item that draws more than its caption and control
// border comes (or the group ends), instead of around each caption. The
// items that share it draw nothing that reads the font or brush: no
// background of their own, a control border in explicit colours.
class PaintersCaptionRun {
 public:
  explicit PaintersCaptionRun(core::TcxCanvas* C) : canvas(C), outer(current) {
    // Another run's captions are put back first: the saved states nest.
    if (outer) outer->settle();
    // A brush with a pattern would draw a control border otherwise than
    // the captions' plain one.
    ui::TBrush* brush = C->Brush();
    usable = brush->Bitmap() == nullptr && (brush->Style() == ui::bsSolid || brush->Style() == ui::bsClear);
    current = this;
  }
  // The outer run becomes current again before this one restores the canvas. The outer run was
  // settled when this one began, so it saves afresh at its next caption.
  ~PaintersCaptionRun() {
    current = outer;
    settle();
  }
  PaintersCaptionRun(const PaintersCaptionRun&) = delete;
  PaintersCaptionRun& operator=(const PaintersCaptionRun&) = delete;
  // The run the next caption on C joins, if an item sharing it is painting.
  static PaintersCaptionRun* joinedOn(core::TcxCanvas* C) {
    return current && current->open && current->canvas == C ? current : nullptr;
  }
  // An item painter that shares the run paints with it open; any other
  // finds the canvas as the group found it.
  void paint(TdxCustomLayoutItemPainter* APainter, bool AShares) {
    if (!usable || !AShares) {
      settle();
      APainter->Paint(canvas);
      return;
    }
    // The run is open during this one call only, and it closes also when the painter throws, so a
    // caption drawn outside such a call cannot join it.
    open = true;
    struct Close {
      bool& open;
      ~Close() { open = false; }
    } close{open};
    APainter->Paint(canvas);
  }
  // Must be called before the caption touches the font or brush. The first call saves them and
  // later calls do nothing until the run is settled.
  void join() {
    if (!saved) saved.emplace(canvas);
  }
  // Emptying the optional runs the destructor that restores font and brush; with nothing saved it
  // does nothing.
  void settle() { saved.reset(); }

 private:
  core::TcxCanvas* canvas;
  // The run that was current when this one began, or null. Runs form a stack through this pointer,
  // as groups nest.
  PaintersCaptionRun* outer;
  bool usable = false;
  bool open = false;
  std::optional<PaintersSavedText> saved;
  static inline thread_local PaintersCaptionRun* current = nullptr;
};

// Saves the clip region alone, for drawing that changes nothing else on the canvas.
struct PaintersSavedClip {
  core::TcxCanvas* canvas;
  explicit PaintersSavedClip(core::TcxCanvas* C) : canvas(C) { canvas->SaveClipRegion(); }
  ~PaintersSavedClip() { canvas->RestoreClipRegion(); }
};
// Puts the origin back on each way out, unlike the guard below, because its user moves the origin
// itself.
struct PaintersSavedOrigin {
  core::TcxCanvas* canvas;
  TPoint origin;
  explicit PaintersSavedOrigin(core::TcxCanvas* C) : canvas(C), origin(C->WindowOrg()) {}
  ~PaintersSavedOrigin() { canvas->SetWindowOrg(origin); }
};
// The origin put back only where a nested painter threw: painters that move
// it put it back themselves, so the normal way out costs nothing.
struct PaintersOriginOnFailure {
  core::TcxCanvas* canvas;
  TPoint origin;
  int exceptions;
  explicit PaintersOriginOnFailure(core::TcxCanvas* C)
      : canvas(C), origin(C->WindowOrg()), exceptions(std::uncaught_exceptions()) {}
  ~PaintersOriginOnFailure() {
    // The count is compared with the one at the start instead of with zero. If painting began
    // during the unwinding of another exception, the count is 1 at both ends and the origin is
    // rightly left alone.
    if (std::uncaught_exceptions() > exceptions) canvas->SetWindowOrg(origin);
  }
  PaintersOriginOnFailure(const PaintersOriginOnFailure&) = delete;
  PaintersOriginOnFailure& operator=(const PaintersOriginOnFailure&) = delete;
};

// A library look-and-feel set up like the layout's, for one drawing call.
struct PaintersSubLookAndFeel {
  std::unique_ptr<lookandfeel::TcxLookAndFeel> lookAndFeel;
  explicit PaintersSubLookAndFeel(TdxCustomLayoutLookAndFeel* ALayoutLookAndFeel)
      : lookAndFeel(rtl::Create<lookandfeel::TcxLookAndFeel>(nullptr)) {
    // Without a layout look-and-feel the new object keeps its own defaults.
    if (ALayoutLookAndFeel) ALayoutLookAndFeel->InitializeSubControlCxLookAndFeel(lookAndFeel.get());
  }
  lookandfeel::TcxCustomLookAndFeelPainter* painter() const { return lookAndFeel->Painter(); }
};

// A rectangle with its edges in reverse order counts as empty too.
bool paintersIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The canvas's DrawText for one upright line whose extent in the canvas's
// font is known: the same rectangle, flags and calls, without measuring the
// text twice more (its extent, then its height as a paragraph).
void paintersDrawOneLine(core::TcxCanvas* ACanvas, const String& AText, TRect r, int flags, bool enabled,
                         const TSize& size) {
  if (AText.empty()) return;
  // Only a plain single line is put out directly at a point worked out here. Wrapping flags,
  // accelerator prefixes and ellipses need the paragraph drawing, which aligns horizontally by
  // itself.
  const bool formatted = !(flags & core::cxSingleLine) ||
                         (flags & (core::cxShowPrefix | core::cxShowEndEllipsis | core::cxShowPathEllipsis));
  // Text that fits needs no clipping. The flag is added before the flags are converted or read
  // below, so it reaches both ways of drawing.
  if (size.cx <= r.right - r.left && size.cy <= r.bottom - r.top) flags |= core::cxDontClip;
  // Disabled text is drawn twice, one pixel apart, so right and bottom alignment leave one pixel
  // for the second copy.
  const int d = enabled ? 0 : 1;
  unsigned dt = 0;
  if (formatted) {
    // A paragraph of one line is as high as the line.
    if (!(flags & core::cxSingleLine) && (flags & (core::cxAlignBottom | core::cxAlignVCenter)))
      r.top = (flags & core::cxAlignBottom) ? r.bottom - d - size.cy : (r.top + r.bottom - size.cy) / 2;
    dt = unsigned(core::cxFlagsToDTFlags(flags));
  } else {
    // For a width of 100 and a text 40 wide, right alignment starts at 60 when enabled and at 59
    // when disabled, where the highlight copy then ends exactly at 100. Centring starts at 30. A
    // text as wide as the rectangle or wider stays at the left edge and is cut at its end.
    if (size.cx < r.right - r.left) {
      if (flags & core::cxAlignRight)
        r.left = r.right - size.cx - d;
      else if (flags & core::cxAlignHCenter)
        r.left = (r.left + r.right - size.cx) / 2;
    }
    if (size.cy < r.bottom - r.top) {
      if (flags & core::cxAlignBottom)
        r.top = r.bottom - size.cy - d;
      else if (flags & core::cxAlignVCenter)
        r.top = (r.top + r.bottom - size.cy) / 2;
    }
  }
  // Both are put back by the guard even if drawing throws, so a disabled caption does not pass its
  // shadow colour to the next text.
  const ui::TBrushStyle brushStyle = ACanvas->Brush()->Style();
  const ui::TColor fontColor = ACanvas->Font()->Color();
  struct Restore {
    core::TcxCanvas* canvas;
    ui::TBrushStyle brushStyle;
    ui::TColor fontColor;
    ~Restore() {
      if (canvas->Brush()->Style() != brushStyle) canvas->Brush()->SetStyle(brushStyle);
      canvas->Font()->SetColor(fontColor);
    }
  } restore{ACanvas, brushStyle, fontColor};
  const auto draw = [&](const TRect& at) {
    if (formatted)
      core::cxDrawText(ACanvas, AText, at, dt, ui::clDefault, core::ra0);
    else
      core::cxExtTextOut(ACanvas->Handle(), AText, TPoint{at.left, at.top}, at,
                         (flags & core::cxDontClip) ? 0 : gdi::ETO_CLIPPED);
  };
  // The highlight goes one pixel right and down, and the shadow copy is drawn over it at the
  // proper place. The brush must be clear, or the background of the second copy would wipe out the
  // first.
  if (!enabled) {
    ACanvas->Brush()->SetStyle(ui::bsClear);
    r.left += 1;
    r.top += 1;
    ACanvas->Font()->SetColor(ui::clBtnHighlight);
    draw(r);
    ACanvas->Font()->SetColor(ui::clBtnShadow);
    // The whole rectangle moves back by one pixel. Left and top return to their first values while
    // right and bottom end one pixel short of theirs.
    r = TRect{r.left - 1, r.top - 1, r.right - 1, r.bottom - 1};
  }
  draw(r);
}

}  // namespace

void TdxLayoutContainerPainter::Paint(core::TcxCanvas* ACanvas) {
  dxLayoutPaintContainer(FContainer, ACanvas);
}

// ---- captions -----------------------------------------------------------------------------

TdxCustomLayoutItemCaptionPainter::TdxCustomLayoutItemCaptionPainter(TdxCustomLayoutItemCaptionViewInfo* AViewInfo)
    : TdxCustomLayoutElementPainter(AViewInfo) {}

TdxCustomLayoutItemCaptionViewInfo* TdxCustomLayoutItemCaptionPainter::GetViewInfo() const {
  return static_cast<TdxCustomLayoutItemCaptionViewInfo*>(FViewInfo);
}

// A caption wholly outside the clip is skipped before any font is saved or text fetched.
void TdxCustomLayoutItemCaptionPainter::Paint(core::TcxCanvas* ACanvas) {
  if (!ACanvas->RectVisible(GetViewInfo()->BoundsRect())) return;
  DoPaint(ACanvas);
}

void TdxCustomLayoutItemCaptionPainter::DoPaint(core::TcxCanvas* ACanvas) {
  DrawBackground(ACanvas);
  DrawText(ACanvas);
  DrawGlyph(ACanvas);
}

// A disabled caption with a text colour of its own is drawn as an enabled one. The disabled
// drawing uses the system highlight and shadow colours and would ignore the chosen colour.
bool TdxCustomLayoutItemCaptionPainter::DrawEnabled() const {
  TdxCustomLayoutItemCaptionViewInfo* viewInfo = GetViewInfo();
  if (viewInfo->GetEnabled()) return true;
  TdxLayoutLookAndFeelCaptionOptions* options = viewInfo->GetOptions();
  return options && options->TextColor() != ui::clDefault;
}

void TdxCustomLayoutItemCaptionPainter::DrawText(core::TcxCanvas* ACanvas) {
  TdxCustomLayoutItemViewInfo* item = GetViewInfo()->ItemViewInfo();
  if (!item->Item() || !item->Item()->IsTextVisible()) return;
  // The state is saved either here, and restored when this method ends, or by the run, which
  // restores it later. Either way this must precede the first change of brush or font below.
  std::optional<PaintersSavedText> state;
  if (PaintersCaptionRun* run = PaintersCaptionRun::joinedOn(ACanvas))
    run->join();
  else
    state.emplace(ACanvas);
  ACanvas->Brush()->SetStyle(ui::bsClear);
  // The colour is set after PrepareCanvas so that nothing done to the font there can override it.
  // The default colour means keeping the one the font has by then.
  GetViewInfo()->PrepareCanvas(ACanvas);
  const ui::TColor color = GetViewInfo()->GetTextColor();
  if (color != ui::clDefault) ACanvas->Font()->SetColor(color);
  DoDrawText(ACanvas);
}

void TdxCustomLayoutItemCaptionPainter::DoDrawText(core::TcxCanvas* ACanvas) {
  TdxCustomLayoutItemCaptionViewInfo* viewInfo = GetViewInfo();
  TRect r = viewInfo->TextAreaBounds();
  const bool enabled = DrawEnabled();
  if (enabled) viewInfo->AdjustTextAreaBounds(r);
  const String text = viewInfo->GetText();
  const int flags = viewInfo->CalculateTextFlags();
  const auto angle = static_cast<core::TcxRotationAngle>(viewInfo->GetRotationAngle());
  // One level line is drawn at the extent its measuring found (the view
  // info checks its text and font), so it is not measured again here.
  TSize extent{};
  if (viewInfo->GetOneLineTextExtent(text, flags, extent))
    paintersDrawOneLine(ACanvas, text, r, flags, enabled, extent);
  else
    ACanvas->DrawText(text, r, flags, enabled, angle);
}

void TdxCustomLayoutItemCaptionPainter::DrawGlyph(core::TcxCanvas* ACanvas) {
  TdxCustomLayoutItemViewInfo* item = GetViewInfo()->ItemViewInfo();
  if (!item->Item() || !item->Item()->IsImageVisible()) return;
  DoDrawGlyph(ACanvas);
}

void TdxCustomLayoutItemCaptionPainter::DoDrawGlyph(core::TcxCanvas* ACanvas) {
  dxDrawItemGlyph(ACanvas, GetViewInfo()->GetItem(), GetViewInfo()->ImageAreaBounds(),
                  static_cast<int>(GetViewInfo()->GetRotationAngle()));
}

// ---- control border -------------------------------------------------------------------------

void TdxLayoutControlItemControlPainter::Paint(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutControlItemControlViewInfo*>(FViewInfo);
  if (!viewInfo->HasBorder() || !ACanvas->RectVisible(viewInfo->BoundsRect())) return;
  DrawBorders(ACanvas);
}

void TdxLayoutControlItemControlPainter::DrawBorders(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutControlItemControlViewInfo*>(FViewInfo);
  TdxCustomLayoutLookAndFeel* lookAndFeel = viewInfo->GetLayoutLookAndFeel();
  if (!lookAndFeel) return;
  // Item options of another type have no control border settings, so no border is drawn for them.
  auto* options = dynamic_cast<TdxLayoutLookAndFeelItemOptions*>(viewInfo->ItemViewInfo()->GetItemOptions());
  if (options) lookAndFeel->DrawItemControlBorder(ACanvas, options, viewInfo->BoundsRect());
}

// ---- items ----------------------------------------------------------------------------------

bool TdxCustomLayoutItemPainter::CanPaint() const { return GetViewInfo()->GetCanPaint(); }
bool TdxCustomLayoutItemPainter::CanDrawBackground() const { return GetViewInfo()->CanDrawBackground(); }
bool TdxCustomLayoutItemPainter::CanDrawCaption() const { return GetViewInfo()->HasCaption(); }
// By default an item adds its specific part only to a drag image; control items widen this rule
// below.
bool TdxCustomLayoutItemPainter::CanDrawSpecificPart() const {
  return CanPaint() && GetViewInfo()->IsDragImagePainting();
}

void TdxCustomLayoutItemPainter::Paint(core::TcxCanvas* ACanvas) {
  // This test also prunes whole branches: a group outside the clip is skipped together with its
  // children.
  if (!CanPaint() || !ACanvas->RectVisible(GetViewInfo()->Bounds())) return;
  // A nested painter that fails leaves the window origin as it found it.
  PaintersOriginOnFailure origin(ACanvas);
  DrawBackground(ACanvas);
  DrawContent(ACanvas);
}

// Tells a group whether this item's caption may use the shared font and brush state. The exact
// class is compared, so a derived painter, which might draw something more with the font or brush,
// counts as not sharing until it is listed here.
bool TdxCustomLayoutItemPainter::SharesCaptionTextState() const {
  // The kinds that draw their caption last and, before it, at most a
  // control border: labels and control items as the layout makes them.
  const std::type_info& kind = typeid(*this);
  if (kind != typeid(TdxLayoutLabeledItemPainter) && kind != typeid(TdxLayoutItemPainter) &&
      kind != typeid(TdxLayoutControlItemPainter))
    return false;
  // A background fill could use the brush the previous caption left behind. An item that cannot
  // paint draws nothing, so its background does not matter.
  if (CanPaint() && CanDrawBackground()) return false;
  auto* control = dynamic_cast<TdxLayoutControlItemViewInfo*>(GetViewInfo());
  if (!control || !control->HasControl() || !control->ControlViewInfo()->HasBorder()) return true;
  // The layout's own control borders: lines in explicit colours.
  TdxCustomLayoutLookAndFeel* lookAndFeel = control->ControlViewInfo()->GetLayoutLookAndFeel();
  // Without a look-and-feel the control painter draws no border at all, which leaves only the
  // caption.
  if (!lookAndFeel) return true;
  const std::type_info& drawer = typeid(*lookAndFeel);
  return drawer == typeid(TdxLayoutStandardLookAndFeel) || drawer == typeid(TdxLayoutOfficeLookAndFeel) ||
         drawer == typeid(TdxLayoutWebLookAndFeel);
}

void TdxCustomLayoutItemPainter::DrawBackground(core::TcxCanvas* ACanvas) {
  if (CanDrawBackground()) DoDrawBackground(ACanvas);
}

void TdxCustomLayoutItemPainter::DoDrawBackground(core::TcxCanvas* ACanvas) {
  ACanvas->FillRect(GetViewInfo()->GetBackgroundBounds(), GetViewInfo()->GetBackgroundColor());
}

// Gives the rectangle that the background is sure to cover with one known colour. The bounds have
// a meaning only when the result is true: the early exits leave them untouched.
bool TdxCustomLayoutItemPainter::GetOpaqueBackgroundBounds(TRect& ABounds) const {
  if (!CanPaint() || !CanDrawBackground()) return false;
  // The default colour fills with whatever brush the canvas holds.
  const ui::TColor color = GetViewInfo()->GetBackgroundColor();
  if (color == ui::clNone || color == ui::clDefault) return false;
  ABounds = GetViewInfo()->GetBackgroundBounds();
  return !paintersIsEmpty(ABounds);
}

void TdxCustomLayoutItemPainter::DrawContent(core::TcxCanvas* ACanvas) { DrawCaption(ACanvas); }

void TdxCustomLayoutItemPainter::DrawCaption(core::TcxCanvas* ACanvas) {
  if (CanDrawCaption()) DoDrawCaption(ACanvas);
}

// The caption painter is needed for this one call only, so it lives on the stack. An item without
// caption view info draws nothing here.
void TdxCustomLayoutItemPainter::DoDrawCaption(core::TcxCanvas* ACanvas) {
  if (TdxCustomLayoutItemCaptionViewInfo* caption = GetViewInfo()->CaptionViewInfo())
    TdxCustomLayoutItemCaptionPainter(caption).Paint(ACanvas);
}

void TdxCustomLayoutItemPainter::DrawSpecificPart(core::TcxCanvas* ACanvas) {
  if (CanDrawSpecificPart()) DoDrawSpecificPart(ACanvas);
}

// Dragged items come with drag-and-drop; in the layout these show nothing.
void TdxLayoutEmptySpaceItemPainter::DrawContent(core::TcxCanvas*) {}

// The base version is not called, so items of this kind draw no caption unless their own painter
// does so.
void TdxLayoutDirectionalItemPainter::DrawContent(core::TcxCanvas* ACanvas) { DoDrawContent(ACanvas); }

void TdxLayoutSplitterItemPainter::DoDrawContent(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutSplitterItemViewInfo*>(GetViewInfo());
  PaintersSubLookAndFeel sub(viewInfo->GetLayoutLookAndFeel());
  if (!sub.painter()) return;
  const TdxLayoutElementViewInfoStates state = viewInfo->State();
  // DrawSplitter gets the negated orientation, while DrawSeparator below takes IsVertical as it
  // is.
  sub.painter()->DrawSplitter(ACanvas, viewInfo->Bounds(), state.contains(levsHot), state.contains(levsPressed),
                              !viewInfo->IsVertical());
}

// A hidden item that is being dragged still shows its caption in the drag image, since that may be
// all there is to recognise it by.
bool TdxLayoutLabeledItemPainter::CanDrawCaption() const {
  return TdxLayoutBasicItemPainter::CanDrawCaption() ||
         (GetViewInfo()->IsDragImagePainting() && !GetViewInfo()->GetActuallyVisible());
}

void TdxLayoutSeparatorItemPainter::DoDrawContent(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutSeparatorItemViewInfo*>(GetViewInfo());
  PaintersSubLookAndFeel sub(viewInfo->GetLayoutLookAndFeel());
  if (sub.painter()) sub.painter()->DrawSeparator(ACanvas, viewInfo->SeparatorBounds(), viewInfo->IsVertical());
}

void TdxLayoutSeparatorItemPainter::DrawContent(core::TcxCanvas* ACanvas) {
  if (CanDrawCaption()) {
    // The line never runs under the caption.
    PaintersSavedClip clip(ACanvas);
    TRect r = GetViewInfo()->CaptionViewInfo()->BoundsRect();
    // Two pixels are kept free on each side: a caption from 10 to 50 interrupts the line from 8 to
    // 52.
    r = TRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    ACanvas->ExcludeClipRect(r);
    DoDrawContent(ACanvas);
  } else {
    DoDrawContent(ACanvas);
  }
  // The clip has been restored by now. Inside the block above, the caption would be cut away by
  // its own excluded rectangle.
  DrawCaption(ACanvas);
}

void TdxLayoutImageItemPainter::DrawContent(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutImageItemViewInfo*>(GetViewInfo());
  auto* item = static_cast<TdxLayoutImageItem*>(viewInfo->Item());
  core::TdxSmartImage* image = item->Image();
  // The image keeps its proportions inside the area, and an item with no image or no room still
  // goes on to draw its caption.
  if (image && !image->Empty() && !paintersIsEmpty(viewInfo->ImageAreaBounds()))
    core::cxDrawImage(ACanvas, viewInfo->ImageAreaBounds(), image, core::ifmProportionalStretch);
  TdxLayoutLabeledItemPainter::DrawContent(ACanvas);
}

// Replaces the drag image condition: a visible item with a control can always have that control
// drawn into the picture.
bool TdxLayoutControlItemPainter::CanDrawSpecificPart() const {
  return CanPaint() && GetViewInfo()->GetActuallyVisible() &&
         static_cast<TdxLayoutControlItemViewInfo*>(GetViewInfo())->HasControl();
}

std::unique_ptr<TdxLayoutControlItemControlPainter> TdxLayoutControlItemPainter::CreateControlPainter(
    TdxLayoutControlItemControlViewInfo* AViewInfo) {
  return std::make_unique<TdxLayoutControlItemControlPainter>(AViewInfo);
}

// The painter comes from the overridable CreateControlPainter, so a derived item painter changes
// the border's drawing there and not here.
void TdxLayoutControlItemPainter::DrawControlBorder(core::TcxCanvas* ACanvas) {
  auto* viewInfo = static_cast<TdxLayoutControlItemViewInfo*>(GetViewInfo());
  if (viewInfo->HasControl()) CreateControlPainter(viewInfo->ControlViewInfo())->Paint(ACanvas);
}

void TdxLayoutControlItemPainter::DrawContent(core::TcxCanvas* ACanvas) {
  // The border comes before the caption. SharesCaptionTextState relies on this order when it lets
  // such items share a text state.
  DrawControlBorder(ACanvas);
  TdxLayoutLabeledItemPainter::DrawContent(ACanvas);
}

std::unique_ptr<TdxLayoutControlItemControlPainter> TdxLayoutItemPainter::CreateControlPainter(
    TdxLayoutControlItemControlViewInfo* AViewInfo) {
  return std::make_unique<TdxLayoutItemControlPainter>(AViewInfo);
}

void TdxLayoutItemPainter::DoDrawSpecificPart(core::TcxCanvas* ACanvas) {
  auto* item = dynamic_cast<TdxLayoutItem*>(GetViewInfo()->Item());
  ui::TControl* control = item ? item->Control() : nullptr;
  if (!control) return;
  PaintersSavedState state(ACanvas);
  // A windowed control paints itself and its content at the given position. The rest of the method
  // is for controls that have no window of their own.
  if (ui::TWinControl* w = item->GetWinControl()) {
    w->PaintTo(ACanvas->Handle(), control->Left(), control->Top());
    return;
  }
  PaintersSavedOrigin origin(ACanvas);
  const TPoint org = ACanvas->WindowOrg();
  // The control expects its own top left corner at 0,0. With an origin of 0,0 and a control at
  // 30,40 the origin becomes -30,-40, so the control's 0,0 lands at 30,40.
  ACanvas->SetWindowOrg(TPoint{org.x - control->Left(), org.y - control->Top()});
  // The clip is given in the control's coordinates, so it must follow the move of the origin.
  ACanvas->IntersectClipRect(TRect{0, 0, control->Width(), control->Height()});
  const auto dc = reinterpret_cast<win::WPARAM>(ACanvas->Handle());
  // The messages are performed directly with the canvas's handle in place of a window's, the
  // background first because the painting goes on top of it.
  control->Perform(win::WM_ERASEBKGND, dc, static_cast<win::LPARAM>(dc));
  control->Perform(win::WM_PAINT, dc, 0);
}

// ---- groups ---------------------------------------------------------------------------------

TdxLayoutGroupViewInfo* TdxLayoutGroupPainter::GetGroupViewInfo() const {
  return static_cast<TdxLayoutGroupViewInfo*>(FViewInfo);
}

bool TdxLayoutGroupPainter::CanDrawBorders() const { return GetGroupViewInfo()->HasBorder(); }

void TdxLayoutGroupPainter::DrawBorders(core::TcxCanvas* ACanvas) {
  if (!CanDrawBorders()) return;
  TRect holes[2];
  int count = 0;
  // Where the caption has a background, the border must not run through the caption or the
  // buttons. Those areas become holes, two at most.
  if (HasCaptionBackground()) {
    if (GetGroupViewInfo()->HasCaption()) holes[count++] = GetGroupViewInfo()->CaptionViewInfo()->BoundsRect();
    if (GetGroupViewInfo()->HasButtons()) holes[count++] = GetGroupViewInfo()->ButtonsAreaBounds();
  }
  // DoDrawBordersAround returns true when it has drawn the borders around the holes itself.
  // Otherwise the holes are cut from the clip and the borders are drawn whole.
  if (count > 0 && DoDrawBordersAround(ACanvas, holes, count)) return;
  PaintersSavedClip clip(ACanvas);
  for (int i = 0; i < count; ++i) ACanvas->ExcludeClipRect(holes[i]);
  DoDrawBorders(ACanvas);
}

// Cuts the holes out of a rectangle and returns what is left as pieces that do not overlap. For
// 0,0,100,50 with the hole 40,0,60,10 these are 0,0,40,50 and 60,0,100,50 beside the hole and
// 40,10,60,50 below it; the piece above has no height and is dropped. An empty rectangle, or one
// wholly covered, gives an empty list.
std::vector<TRect> dxLayoutRectPieces(const TRect& ARect, const TRect* AHoles, int ACount) {
  std::vector<TRect> pieces;
  if (!paintersIsEmpty(ARect)) pieces.push_back(ARect);
  for (int i = 0; i < ACount; ++i) {
    const TRect& h = AHoles[i];
    // Each hole is applied to the pieces the earlier holes left, so holes may overlap each other.
    std::vector<TRect> cut;
    for (const TRect& p : pieces) {
      // Right and bottom edges are exclusive, so a hole that only touches a piece leaves it whole.
      if (paintersIsEmpty(h) || h.left >= p.right || h.right <= p.left || h.top >= p.bottom || h.bottom <= p.top) {
        cut.push_back(p);
        continue;
      }
      // Whole-height strips beside the hole first: a frame's long sides stay whole.
      const int l = std::max(p.left, h.left), r = std::min(p.right, h.right);
      const TRect parts[] = {{p.left, p.top, l, p.bottom},
                             {r, p.top, p.right, p.bottom},
                             {l, p.top, r, std::max(p.top, h.top)},
                             {l, std::min(p.bottom, h.bottom), r, p.bottom}};
      for (const TRect& part : parts)
        if (!paintersIsEmpty(part)) cut.push_back(part);
    }
    pieces = std::move(cut);
  }
  return pieces;
}

void TdxLayoutGroupPainter::DrawItems(core::TcxCanvas* ACanvas) {
  TdxLayoutGroupViewInfo* group = GetGroupViewInfo();
  TdxLayoutShownGroupScope shown(group->GetActuallyVisible() ? group : nullptr);
  // The run ends with this method, so the group's own caption and buttons, drawn afterwards, find
  // the font and brush as they were before the items.
  PaintersCaptionRun run(ACanvas);
  TdxLayoutItemPainters painters;
  for (int i = 0; i < group->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = group->GetItemViewInfo(i);
    if (!child->GetCanPaint() || !group->AllowDrawChild(child)) continue;
    // The painter is good only until the next call of For, which may point the same object at
    // another child or free it.
    TdxCustomLayoutItemPainter* painter = painters.For(child);
    run.paint(painter, painter->SharesCaptionTextState());
  }
}

void TdxLayoutGroupPainter::DrawContent(core::TcxCanvas* ACanvas) {
  // The borders lie under everything else in the group. The group's own caption and its buttons
  // come after the items, so they stay on top.
  DrawBorders(ACanvas);
  // The tab strip and its page first: the active child is drawn on the page.
  if (auto* tabbed = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(GetGroupViewInfo()->Specific()))
    tabbed->DrawSpecificControls(ACanvas);
  DrawItemsArea(ACanvas);
  TdxCustomLayoutItemPainter::DrawContent(ACanvas);
  dxLayoutDrawGroupButtons(GetGroupViewInfo(), ACanvas);
}

void TdxLayoutGroupPainter::DrawSpecificPart(core::TcxCanvas* ACanvas) {
  TdxCustomLayoutItemPainter::DrawSpecificPart(ACanvas);
  TdxLayoutGroupViewInfo* group = GetGroupViewInfo();
  // The children are not filtered here because each painter tests for itself whether it has a
  // specific part to draw. A child group passes the call on to its own children.
  for (int i = 0; i < group->GetItemViewInfoCount(); ++i)
    dxLayoutCreateItemPainter(group->GetItemViewInfo(i))->DrawSpecificPart(ACanvas);
}

void TdxLayoutGroupPainter::DrawDesignFeatures(core::TcxCanvas* ACanvas) {
  TdxLayoutGroupViewInfo* group = GetGroupViewInfo();
  for (int i = 0; i < group->GetItemViewInfoCount(); ++i)
    dxLayoutCreateItemPainter(group->GetItemViewInfo(i))->DrawDesignFeatures(ACanvas);
}

namespace {

using PaintersMaker = std::unique_ptr<TdxCustomLayoutItemPainter> (*)(TdxCustomLayoutItemViewInfo*);

// Gives each painter class a maker with the same signature, so that the choice can be kept as a
// plain function pointer.
template <class Painter>
std::unique_ptr<TdxCustomLayoutItemPainter> paintersMake(TdxCustomLayoutItemViewInfo* AViewInfo) {
  return std::make_unique<Painter>(AViewInfo);
}

// The cast is unchecked: this maker is chosen only after a dynamic_cast has shown that the view
// info is a group's.
std::unique_ptr<TdxCustomLayoutItemPainter> paintersMakeGroup(TdxCustomLayoutItemViewInfo* AViewInfo) {
  return dxLayoutCreateGroupPainterOfKind(static_cast<TdxLayoutGroupViewInfo*>(AViewInfo));
}

// The painter class of a view info class: most derived kinds first.
PaintersMaker paintersMakerOf(TdxCustomLayoutItemViewInfo* AViewInfo) {
  if (dynamic_cast<TdxLayoutGroupViewInfo*>(AViewInfo)) return &paintersMakeGroup;
  if (dynamic_cast<TdxLayoutItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutItemPainter>;
  if (dynamic_cast<TdxLayoutControlItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutControlItemPainter>;
  if (dynamic_cast<TdxLayoutImageItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutImageItemPainter>;
  if (dynamic_cast<TdxLayoutSeparatorItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutSeparatorItemPainter>;
  if (dynamic_cast<TdxLayoutLabeledItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutLabeledItemPainter>;
  if (dynamic_cast<TdxLayoutSplitterItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutSplitterItemPainter>;
  if (dynamic_cast<TdxLayoutDirectionalItemViewInfo*>(AViewInfo))
    return &paintersMake<TdxLayoutDirectionalItemPainter>;
  if (dynamic_cast<TdxLayoutEmptySpaceItemViewInfo*>(AViewInfo)) return &paintersMake<TdxLayoutEmptySpaceItemPainter>;
  // A view info of no listed class still gets a painter, which draws its background and caption.
  return &paintersMake<TdxLayoutBasicItemPainter>;
}

// The class found for each view info class met (a few kinds in a form), so
// that a paint does not test each item against the chain of kinds again.
PaintersMaker paintersKnownMakerOf(TdxCustomLayoutItemViewInfo* AViewInfo) {
  struct Known {
    const std::type_info* type;
    PaintersMaker maker;
  };
  // One list per thread, so no lock is needed. Entries stay valid because the choice depends on
  // the class alone.
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(*AViewInfo);
  // Types are compared by address. Should one class have two type_info objects, it would merely
  // get a second entry with the same maker.
  for (const Known& k : known)
    if (k.type == type) return k.maker;
  const PaintersMaker maker = paintersMakerOf(AViewInfo);
  known.push_back(Known{type, maker});
  return maker;
}

}  // namespace

std::unique_ptr<TdxCustomLayoutItemPainter> dxLayoutCreateItemPainter(TdxCustomLayoutItemViewInfo* AViewInfo) {
  // Null is handled first, as both NewPainter and the typeid lookup need an object.
  if (!AViewInfo) return paintersMake<TdxLayoutBasicItemPainter>(AViewInfo);
  // A view info may supply its own painter, which takes precedence over the table; the caller then
  // owns it.
  if (TdxCustomLayoutItemPainter* own = AViewInfo->NewPainter()) return std::unique_ptr<TdxCustomLayoutItemPainter>(own);
  return paintersKnownMakerOf(AViewInfo)(AViewInfo);
}

TdxCustomLayoutItemPainter* TdxLayoutItemPainters::For(TdxCustomLayoutItemViewInfo* AViewInfo) {
  if (TdxCustomLayoutItemPainter* own = AViewInfo->NewPainter()) {
    // Only the latest supplied painter is held, so storing a new one frees the one before it.
    FOwn.reset(own);
    return own;
  }
  const std::type_info* type = &typeid(*AViewInfo);
  for (Kept& k : FKept)
    if (k.type == type) {
      // Only the view info is exchanged, so a painter class must not keep anything about the
      // previous item in its fields.
      k.painter->SetViewInfo(AViewInfo);
      return k.painter.get();
    }
  FKept.push_back(Kept{type, paintersKnownMakerOf(AViewInfo)(AViewInfo)});
  return FKept.back().painter.get();
}

// ---- an item alone: drag images and floating items ---------------------------------------

namespace {
// The drag image's frame is the selection border's colour.
constexpr ui::TColor kPaintersDragImageFrameColor = ui::TColor(0x00BD8753);
}  // namespace

void TdxCustomLayoutItemPainter::DrawDragImageFrame(core::TcxCanvas* ACanvas) {
  ACanvas->FrameRect(GetViewInfo()->GetSelectionBorderRect(), kPaintersDragImageFrameColor);
}

// The specific part comes last, so a control's picture lies over the frame where they meet.
void TdxCustomLayoutItemPainter::PaintDragImage(core::TcxCanvas* ACanvas) {
  Paint(ACanvas);
  DrawDragImageFrame(ACanvas);
  DrawSpecificPart(ACanvas);
}

void TdxCustomLayoutItemViewInfo::PaintContent(core::TcxAlphaBitmap* ABitmap, bool ASelectionOffset,
                                               bool AExtractLayer) {
  core::TcxCanvas* canvas = ABitmap->cxCanvas();
  {
    struct Origin {
      core::TcxCanvas* canvas;
      // The origin goes back to 0,0 and not to an earlier value, also when a painter throws.
      ~Origin() { canvas->SetWindowOrg(TPoint{0, 0}); }
    } origin{canvas};
    const TRect r = ASelectionOffset ? GetSelectionBorderRect() : FBounds;
    // The chosen rectangle's top left corner lands on the bitmap's first pixel: with bounds
    // starting at 120,45 the point 120,45 is drawn at 0,0. The selection rectangle is used when a
    // frame is wanted, so that the frame falls inside the bitmap.
    canvas->SetWindowOrg(TPoint{r.left, r.top});
    std::unique_ptr<TdxCustomLayoutItemPainter> painter = dxLayoutCreateItemPainter(this);
    painter->Paint(canvas);
    if (ASelectionOffset) painter->DrawDragImageFrame(canvas);
    painter->DrawSpecificPart(canvas);
  }
  // Runs after the block above has put the origin back, on the finished picture, with the item's
  // background colour as the colour to extract.
  if (AExtractLayer) {
    ABitmap->MakeOpaque();
    ABitmap->ExtractLayer(GetBackgroundColor());
  }
}

void dxLayoutPaintContainer(TdxLayoutContainer* AContainer, core::TcxCanvas* ACanvas) {
  TdxLayoutContainerViewInfo* viewInfo = AContainer ? AContainer->ViewInfo() : nullptr;
  // Nothing is painted while the view info is not valid or has no root item.
  if (!viewInfo || !viewInfo->IsValid() || !viewInfo->ItemsViewInfo()) return;
  PaintersSavedState state(ACanvas);
  // This one call paints the whole tree, as each group goes on to its children; the saved state
  // covers whatever they change.
  dxLayoutCreateItemPainter(viewInfo->ItemsViewInfo())->Paint(ACanvas);
}

}  // namespace layout
