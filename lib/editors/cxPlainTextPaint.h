#pragma once
// A plain in-place text's paint from a few bytes taken as its layout ends.
// A text editor's view info spreads what drawing its text reads (the font,
// colour, flags, rectangle and laid-out rows) over several cache lines of
// its own, cold again by the time a grid's rows paint; a row painter keeps
// this record beside each cell instead and draws the text from it.
#include <cstdint>

#include "lib/core/cxTextOut.h"
#include "platform/gdi/types.h"
#include "platform/rtl/types.h"
#include "platform/ui/colors.h"
#include "platform/ui/graphics.h"

namespace core {
class TcxCanvas;
}

namespace editors {

class TcxCustomTextEditViewInfo;

struct TcxPlainTextPaint {
  enum : std::uint8_t {
    // Not laid out yet: Rect is where the text is laid out.
    ptUnplaced,
    // One row drawn as it stands: Rect is the row's, Origin its start.
    ptRow,
    // Nothing to draw (no room, no row).
    ptNothing,
    // More than a lone plain row, laid out again as it is first drawn.
    ptRows,
    // More than a lone plain row, drawn once: drawn by the view info.
    ptViewInfo,
    // One row cut by its rectangle: clipped to it, or cut short with an end
    // ellipsis after it. Text and Length are the characters drawn, from
    // Origin, the ellipsis from EllipsisX; Rect is the row's, within the
    // text's rectangle when Cut clips to it.
    ptCutRow,
  };
  // Of a ptCutRow, what Rect clips and whether an ellipsis shows.
  enum : std::uint8_t { ecText = 1, ecEllipsis = 2, ecNoEllipsis = 4 };
  // The characters drawn; once placed, those of the row.
  const rtl::Char* Text = nullptr;
  ui::TFont* Font = nullptr;
  ui::TRect Rect{};
  ui::TColor Color = ui::clNone;
  unsigned Flags = 0;  // the text's draw flags (core::CXTO_*)
  int Length = 0;
  int MaxLineCount = 0;
  int OriginX = 0;
  int OriginY = 0;
  std::uint8_t State = ptUnplaced;
  std::uint8_t Cut = 0;
  int EllipsisX = 0;
};

// Takes into AText what drawing AViewInfo's text reads, for the text of a
// plain in-place editor drawn over its filled ground. False when the text
// shows a selection (a found text marked): the view info draws it.
bool TakePlainTextPaint(TcxCustomTextEditViewInfo* AViewInfo, TcxPlainTextPaint& AText);

// Takes into AText, last taken by TakePlainTextPaint from AViewInfo, the
// view info's new text alone: its font, colour, flags and line limit are
// kept as taken, the rectangle is read again and the text is to be laid
// out anew. For a view info given another text and nothing else since
// (no selection, the same look), whose other fields are then not read.
void RetakePlainTextPaint(const TcxCustomTextEditViewInfo* AViewInfo, TcxPlainTextPaint& AText);

// Draws AText as its view info's DrawText draws it, laying it out the
// first time. A text that is more than one row drawn as it stands (several
// rows, an ellipsis, a cut) is drawn from that layout once; after, false,
// having drawn nothing: the caller draws it through its view info.
bool DrawPlainTextPaint(core::TcxCanvas* ACanvas, TcxPlainTextPaint& AText);

// Lays AText, taken from AViewInfo, out ahead of its drawing: a row's texts
// laid out together, then drawn together, each keep the code of one step
// cached for the next text. A text that is more than one row drawn as it
// stands hands its layout to AViewInfo, which draws it from then on
// (DrawPlainTextPaint answers false).
void PlacePlainTextPaint(core::TcxCanvas* ACanvas, TcxPlainTextPaint& AText, TcxCustomTextEditViewInfo* AViewInfo);

// AText moved with its editor.
void OffsetPlainTextPaint(TcxPlainTextPaint& AText, int DX, int DY);

// Plain texts drawn (or laid out) one after another on one canvas, as
// DrawPlainTextPaint and PlacePlainTextPaint do each, the DC's font, text
// colour and background mode set once for each stretch of texts sharing a
// font and colour instead of once for each text, and put back as they were
// by End (or when the run goes). Nothing else may draw on the canvas, nor
// widen its clip, while the run holds the DC: End it first. A text whose
// rectangle lies outside the box of the clip as the stretch's first text
// found it is not drawn; one inside the box but in a hole of the clip, or
// in what was cut out of it since, is clipped away as it is drawn.
class TcxPlainTextRun {
 public:
  explicit TcxPlainTextRun(core::TcxCanvas* ACanvas) : FCanvas(ACanvas) {}
  TcxPlainTextRun(const TcxPlainTextRun&) = delete;
  TcxPlainTextRun& operator=(const TcxPlainTextRun&) = delete;
  ~TcxPlainTextRun() { End(); }
  // As DrawPlainTextPaint.
  bool Draw(TcxPlainTextPaint& AText);
  // As PlacePlainTextPaint.
  void Place(TcxPlainTextPaint& AText, TcxCustomTextEditViewInfo* AViewInfo);
  // The DC's font, text colour and background mode back as they were before
  // the run's first text; the next text sets them again.
  void End();

 private:
  // The DC showing AText's font and colour.
  gdi::HDC Select(const TcxPlainTextPaint& AText);
  bool Visible(const ui::TRect& ARect);
  core::TcxCanvas* FCanvas;
  gdi::HDC FDC = nullptr;
  ui::TFont* FFont = nullptr;
  ui::TColor FColor = ui::clNone;
  gdi::HGDIOBJ FFontHandle = nullptr;
  gdi::HGDIOBJ FOldFont = nullptr;
  gdi::COLORREF FColorRef = 0;
  gdi::COLORREF FOldColor = 0;
  int FOldBkMode = 0;
  bool FSelected = false;
  bool FTransparent = false;
  // The box the canvas's clip lies in, read at the stretch's first text.
  bool FClipRead = false;
  ui::TRect FClipBox{};
  // The parameters made while the run holds the DC, and of what: the texts
  // of a row mostly share a font, their columns alternate between a few
  // alignments, and nothing changes the DC's mapping meanwhile.
  struct KeptParams {
    gdi::HGDIOBJ Font = nullptr;
    unsigned Flags = 0;
    bool SingleRow = false;  // core::cxIsSingleTextRowLayout
    core::TcxTextParams Params;
  };
  KeptParams FParams[4];
  int FParamsCount = 0;
  int FParamsNext = 0;
  const KeptParams& Kept(unsigned AFlags);
};

}  // namespace editors
