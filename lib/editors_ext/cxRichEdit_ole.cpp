// The rich text editor's companions: the OLE callback its window asks about
// objects, drops and the menu; the paragraph and character attributes over
// PARAFORMAT2 and CHARFORMAT2; the pixel and twip conversions.
#include <algorithm>
#include <cstring>

#include "lib/editors_ext/cxRichEdit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/colors.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace editors_ext {

// These ids have external linkage, unlike the constants in the unnamed namespace below, so other
// units can refer to them. They start at zero, which is not a valid clipboard format.
unsigned CFObjectDescriptor = 0;
unsigned CFEmbeddedObject = 0;
unsigned CFLinkSource = 0;
unsigned CFRtf = 0;
unsigned CFRETextObj = 0;

namespace {

// Reads the vertical resolution of the screen again on each call, and the conversions below use it
// for horizontal measures too. The result must stay positive because dxPixelsToTwips divides by
// it, hence the fallback to 96 both for a failed GetDC and for a useless answer.
int richScreenPixelsPerInchY() {
  const gdi::HDC dc = win::GetDC(nullptr);
  const int ppi = dc ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) : 96;
  // A DC from GetDC has to go back through ReleaseDC, and only if one was obtained.
  if (dc) win::ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}

// The position in this table is the numeric value of TcxCharFormat2FontStyleEx, so the order of
// rows must follow that enum. StyleEx and SetStyleEx walk it with a fixed bound of 11; a new row
// needs that bound and kRichStyleExMask changed as well.
constexpr win::DWORD kRichStyleExEffects[] = {
    0x0080,   // cffsAllCaps: CFE_ALLCAPS
    0x2000,   // cffsDisabled: CFE_DISABLED
    0x0800,   // cffsEmboss: CFE_EMBOSS
    0x0100,   // cffsHidden: CFE_HIDDEN
    0x1000,   // cffsImprint: CFE_IMPRINT
    0x0200,   // cffsOutline: CFE_OUTLINE
    0x4000,   // cffsRevised: CFE_REVISED
    0x0400,   // cffsShadow: CFE_SHADOW
    0x0040,   // cffsSmallCaps: CFE_SMALLCAPS
    0x10000,  // cffsSubscript: CFE_SUBSCRIPT
    0x20000,  // cffsSuperscript: CFE_SUPERSCRIPT
};
// The OR of every entry in kRichStyleExEffects: 0x7FC0 for the nine low flags plus 0x30000 for
// subscript and superscript. An effect left out of the mask would be ignored by the control when
// SetStyleEx sends it.
constexpr win::DWORD kRichStyleExMask = 0x37FC0;
// The four effects that a TFontStyles set can express. SetStyle sends all of them each time, so a
// style absent from the set is switched off.
constexpr win::DWORD kRichStyleMask = richedit::CFM_BOLD | richedit::CFM_ITALIC | richedit::CFM_UNDERLINE |
                                      richedit::CFM_STRIKEOUT;
// Indexed by the numeric value of TcxCharFormat2UnderlineType; UnderlineType does the reverse with
// a switch, so the two must agree.
constexpr win::BYTE kRichUnderlineTypeMap[] = {0, 1, 2, 3, 4};  // cfutNone, Solid, WordOnly, Double, Dotted
constexpr win::DWORD PFM_NUMBERINGSTYLE = 0x00002000;
constexpr win::DWORD PFM_NUMBERINGTAB = 0x00004000;
constexpr win::DWORD PFM_NUMBERINGSTART = 0x00008000;
constexpr win::DWORD PFM_STYLE = 0x00000400;
constexpr win::BYTE FIXED_PITCH = 1;
constexpr win::BYTE VARIABLE_PITCH = 2;

}  // namespace

// An inch is 1440 twips, so at 96 pixels per inch one pixel is 15 twips and 10 pixels become 150.
int dxPixelsToTwips(int AValue) { return rtl::MulDiv(AValue, 1440, richScreenPixelsPerInchY()); }
int cxPixelsToTwips(int AValue) { return dxPixelsToTwips(AValue); }
// The inverse of dxPixelsToTwips, but on whole pixels: at 96 pixels per inch only multiples of 15
// twips survive a trip to pixels and back. A stored 100 twips cannot come back as 100.
int TwipsToPixels(int AValue) { return rtl::MulDiv(AValue, richScreenPixelsPerInchY(), 1440); }

// ---- the OLE callback ------------------------------------------------------------------------

bool TcxRichEditOleCallback::AllowObjects() const { return FEdit && FEdit->AllowObjects(); }

// The out pointer is cleared before anything else so the caller never sees a stale storage. Both
// answers are failures; AllowObjects only decides whether the control hears that storage ran out
// or that the feature is absent.
richedit::HRESULT TcxRichEditOleCallback::GetNewStorage(richedit::IStorage** lplpstg) {
  if (lplpstg) *lplpstg = nullptr;
  // No structured storage exists here, so no object can be stored.
  return AllowObjects() ? richedit::E_OUTOFMEMORY : richedit::E_NOTIMPL;
}

richedit::HRESULT TcxRichEditOleCallback::GetInPlaceContext(richedit::IOleInPlaceFrame** lplpFrame,
                                                            richedit::IOleInPlaceUIWindow** lplpDoc,
                                                            richedit::OLEINPLACEFRAMEINFO*) {
  // Both out pointers are optional here, and are nulled so that a caller looking at them after the
  // failure finds no leftover interface.
  if (lplpFrame) *lplpFrame = nullptr;
  if (lplpDoc) *lplpDoc = nullptr;
  // No frame for in-place activation.
  return richedit::E_NOTIMPL;
}

// Nothing is shown or hidden; the request is merely acknowledged when the edit allows objects.
richedit::HRESULT TcxRichEditOleCallback::ShowContainerUI(win::BOOL) {
  return AllowObjects() ? richedit::S_OK : richedit::E_NOTIMPL;
}

// Three stages: objects must be allowed at all, then any cp other than -1 is accepted without
// asking, and only cp == -1 reaches the edit's BeforeInsertObject. AllowObjects has already proved
// FEdit non-null by the time it is used.
richedit::HRESULT TcxRichEditOleCallback::QueryInsertObject(const richedit::CLSID* lpclsid, richedit::IStorage*,
                                                            win::LONG cp) {
  if (!AllowObjects()) return richedit::E_NOTIMPL;
  if (cp != -1) return richedit::S_OK;
  bool allow = true;
  // The edit may clear allow to refuse the object. A missing class id is passed as a default
  // CLSID, since the pointer cannot be dereferenced when null.
  FEdit->BeforeInsertObject(allow, lpclsid ? *lpclsid : richedit::CLSID{});
  return allow ? richedit::S_OK : richedit::E_NOTIMPL;
}

richedit::HRESULT TcxRichEditOleCallback::DeleteObject(richedit::IOleObject*) {
  return AllowObjects() ? richedit::S_OK : richedit::E_NOTIMPL;
}

// The offered data and its format are not looked at; acceptance depends on AllowObjects alone.
richedit::HRESULT TcxRichEditOleCallback::QueryAcceptData(richedit::IDataObject*, win::UINT*, win::DWORD, win::BOOL,
                                                          void*) {
  return AllowObjects() ? richedit::S_OK : richedit::E_NOTIMPL;
}

// E_NOTIMPL tells the rich edit control to build its own clipboard data object, so copying text
// does not depend on this callback.
richedit::HRESULT TcxRichEditOleCallback::GetClipboardData(richedit::CHARRANGE*, win::DWORD,
                                                           richedit::IDataObject** lplpdataobj) {
  if (lplpdataobj) *lplpdataobj = nullptr;
  return richedit::E_NOTIMPL;
}

// Chooses the drop effect from the keys: Ctrl with Shift links, Ctrl alone copies, anything else
// moves. The choice is made only when fDrag is zero; otherwise the effect passed in is left as it
// is.
richedit::HRESULT TcxRichEditOleCallback::GetDragDropEffect(win::BOOL fDrag, win::DWORD grfKeyState,
                                                            win::DWORD* pdwEffect) {
  if (!AllowObjects()) return richedit::E_NOTIMPL;
  if (fDrag || !pdwEffect) return richedit::S_OK;
  const bool ctrl = grfKeyState & win::MK_CONTROL, shift = grfKeyState & win::MK_SHIFT;
  const win::DWORD wanted = ctrl && shift ? richedit::DROPEFFECT_LINK
                            : ctrl        ? richedit::DROPEFFECT_COPY
                                          : richedit::DROPEFFECT_MOVE;
  // The incoming value is a set of permitted effects, and the wish counts only if it is among
  // them. With copy and move permitted (1 | 2 = 3), Ctrl gives 3 & 1, so the effect becomes 1;
  // Ctrl with Shift gives 3 & 4 = 0, so it stays 3.
  if (*pdwEffect & wanted) *pdwEffect = wanted;
  return richedit::S_OK;
}

// Gives the control no menu of its own and hands the request to the container window as
// WM_CONTEXTMENU. S_OK is returned even when there is no container or it has no handle yet, in
// which case nothing is posted.
richedit::HRESULT TcxRichEditOleCallback::GetContextMenu(win::WORD, richedit::IOleObject*, richedit::CHARRANGE*,
                                                         win::HMENU* lphmenu) {
  if (lphmenu) *lphmenu = nullptr;
  TcxCustomRichEdit* container = FEdit ? FEdit->Container() : nullptr;
  if (container && container->HandleAllocated()) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    // Posted rather than sent, so the menu opens after this callback has returned to the control.
    // WM_CONTEXTMENU carries the clicked window in wParam and screen coordinates in lParam, which
    // is what GetCursorPos delivers.
    win::PostMessageW(container->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<win::WPARAM>(FEdit->Handle()),
                      win::MAKELPARAM(cursor.x, cursor.y));
  }
  return richedit::S_OK;
}

// ---- attributes --------------------------------------------------------------------------------

TcxRichInnerEdit* TcxRichCustomAttributes::Inner() const { return FRichEdit ? FRichEdit->RichInnerEdit() : nullptr; }

// Reading never creates the window: without a handle the caller gets the freshly initialised
// structure, so getters must cope with default field values.
void TcxParaAttributes2::GetAttributes(richedit::PARAFORMAT2& AFormat) {
  InitParagraph(AFormat);
  TcxRichInnerEdit* inner = Inner();
  if (inner && inner->HandleAllocated())
    win::SendMessageW(inner->Handle(), richedit::EM_GETPARAFORMAT, 0, reinterpret_cast<win::LPARAM>(&AFormat));
}

void TcxParaAttributes2::InitParagraph(richedit::PARAFORMAT2& AFormat) { AFormat = richedit::PARAFORMAT2{}; }

// Unlike GetAttributes this creates the window if needed, since the format is kept by the control
// and not in this object. The control applies only the fields named in dwMask, so each setter must
// set that mask before calling.
void TcxParaAttributes2::SetAttributes(richedit::PARAFORMAT2& AFormat) {
  TcxRichInnerEdit* inner = Inner();
  if (!inner) return;
  // Left and right never trade places: controls here read left to right.
  inner->HandleNeeded();
  win::SendMessageW(inner->Handle(), richedit::EM_SETPARAFORMAT, 0, reinterpret_cast<win::LPARAM>(&AFormat));
}

TcxParaFormat2Alignment TcxParaAttributes2::Alignment() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  // The control counts alignments from 1 and the enum from 0, so a stored 3 becomes 2. A field
  // still at 0, as when no window exists, would give -1 and is clamped to the first value.
  return TcxParaFormat2Alignment(std::clamp<int>(int(f.wAlignment) - 1, 0, 3));
}

void TcxParaAttributes2::SetAlignment(TcxParaFormat2Alignment Value) {
  richedit::PARAFORMAT2 f;
  InitParagraph(f);
  f.dwMask = richedit::PFM_ALIGNMENT;
  f.wAlignment = win::WORD(int(Value) + 1);
  SetAttributes(f);
}

// Indexes 0 and 3 read the same start indent and differ only in how SetIndent writes it. Index 2
// is the edge of the later lines, measured from the margin, while dxOffset is relative to the
// first line; hence the sum.
int TcxParaAttributes2::Indent(int AIndex) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  switch (AIndex) {
    case 0:
    case 3: return TwipsToPixels(f.dxStartIndent);
    case 1: return TwipsToPixels(f.dxRightIndent);
    case 2: return TwipsToPixels(f.dxOffset + f.dxStartIndent);
    default: return 0;
  }
}

// Reads the current format first because indexes 0, 2 and 3 compute their new values from the
// stored indents. An unknown index returns without sending anything.
void TcxParaAttributes2::SetIndent(int AIndex, int Value) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  const int twips = dxPixelsToTwips(Value);
  switch (AIndex) {
    case 0:
      f.dwMask = richedit::PFM_STARTINDENT | richedit::PFM_OFFSET;
      // Moving the first line must leave the later lines in place, so the offset absorbs the
      // difference. With a start of 300 and an offset of 200 twips, a new start of 450 makes the
      // offset 50, and the sum is still 500. This has to run before dxStartIndent is overwritten.
      f.dxOffset += f.dxStartIndent - twips;
      f.dxStartIndent = twips;
      break;
    case 1:
      f.dwMask = richedit::PFM_RIGHTINDENT;
      f.dxRightIndent = twips;
      break;
    case 2:
      f.dwMask = richedit::PFM_OFFSET;
      // The caller gives a position from the margin, but the field is relative to the first line.
      // The start indent is outside the mask and stays untouched.
      f.dxOffset = twips - f.dxStartIndent;
      break;
    case 3:
      f.dwMask = richedit::PFM_OFFSETINDENT;
      // Under PFM_OFFSETINDENT the control takes dxStartIndent as a change to add, not as a
      // position. Going from 300 to 450 twips therefore sends 150.
      f.dxStartIndent = twips - f.dxStartIndent;
      break;
    default: return;
  }
  SetAttributes(f);
}

TcxParaFormat2LineSpacingRule TcxParaAttributes2::LineSpacingRule() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  // Only an upper limit is needed, as the field is an unsigned byte; larger values collapse to 5.
  return TcxParaFormat2LineSpacingRule(std::min<int>(f.bLineSpacingRule, 5));
}

void TcxParaAttributes2::SetLineSpacingRule(TcxParaFormat2LineSpacingRule Value) {
  richedit::PARAFORMAT2 f;
  // PFM_LINESPACING covers both the rule and dyLineSpacing, so the present spacing is read and
  // sent back with the new rule. Starting from an empty format would reset it.
  GetAttributes(f);
  f.dwMask = richedit::PFM_LINESPACING;
  f.bLineSpacingRule = win::BYTE(Value);
  SetAttributes(f);
}

int TcxParaAttributes2::NumberingStart() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return f.wNumberingStart;
}

void TcxParaAttributes2::SetNumberingStart(int Value) {
  richedit::PARAFORMAT2 f;
  InitParagraph(f);
  f.dwMask = PFM_NUMBERINGSTART;
  // The field is 16 bits wide, so only the low 16 bits of Value are kept.
  f.wNumberingStart = win::WORD(Value);
  SetAttributes(f);
}

TcxParaFormat2NumberingStyle TcxParaAttributes2::NumberingStyle() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  // The enum holds the raw bits of the field, so no shift is made here and SetNumberingStyle
  // stores the value as it is. Bits outside the mask are dropped to keep the cast to the listed
  // values.
  return TcxParaFormat2NumberingStyle(f.wNumberingStyle & 0x700);
}

void TcxParaAttributes2::SetNumberingStyle(TcxParaFormat2NumberingStyle Value) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  f.dwMask = PFM_NUMBERINGSTYLE;
  f.wNumberingStyle = win::WORD(Value);
  SetAttributes(f);
}

int TcxParaAttributes2::NumberingTab() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return TwipsToPixels(f.wNumberingTab);
}

void TcxParaAttributes2::SetNumberingTab(int Value) {
  richedit::PARAFORMAT2 f;
  InitParagraph(f);
  f.dwMask = PFM_NUMBERINGTAB;
  // Clamped after the conversion because the field is an unsigned 16-bit twip count; a negative or
  // large value would otherwise wrap round in the cast.
  f.wNumberingTab = win::WORD(std::clamp(dxPixelsToTwips(Value), 0, 0xFFFF));
  SetAttributes(f);
}

TcxParaFormat2NumberingType TcxParaAttributes2::NumberingType() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return TcxParaFormat2NumberingType(std::min<int>(f.wNumbering, 6));
}

void TcxParaAttributes2::SetNumberingType(TcxParaFormat2NumberingType Value) {
  richedit::PARAFORMAT2 f;
  InitParagraph(f);
  f.dwMask = richedit::PFM_NUMBERING;
  f.wNumbering = win::WORD(Value);
  SetAttributes(f);
}

int TcxParaAttributes2::Style() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return f.sStyle;
}

void TcxParaAttributes2::SetStyle(int Value) {
  richedit::PARAFORMAT2 f;
  InitParagraph(f);
  f.dwMask = PFM_STYLE;
  f.sStyle = std::int16_t(Value);
  SetAttributes(f);
}

int TcxParaAttributes2::TabCount() {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return f.cTabCount;
}

// The control takes the count and the whole array of stops together under PFM_TABSTOPS. The
// existing stops are read first so that changing the count does not wipe their positions.
void TcxParaAttributes2::SetTabCount(int Value) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  f.dwMask = richedit::PFM_TABSTOPS;
  f.cTabCount = std::int16_t(std::clamp(Value, 0, richedit::MAX_TAB_STOPS));
  SetAttributes(f);
}

int TcxParaAttributes2::Tab(int AIndex) {
  if (AIndex < 0 || AIndex >= richedit::MAX_TAB_STOPS) return 0;
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  // Each entry packs three things: the position in the low 24 bits, the alignment in the next 4
  // and the leader in the top 4. Only the position is a length, so the rest is masked off before
  // converting.
  return TwipsToPixels(f.rgxTabs[AIndex] & 0xFFFFFF);
}

TcxParaFormat2TabAlignment TcxParaAttributes2::TabAlignment(int AIndex) {
  if (AIndex < 0 || AIndex >= richedit::MAX_TAB_STOPS) return TcxParaFormat2TabAlignment::pftaLeft;
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  // The cast to unsigned keeps the shift from dragging a sign bit down, since a leader of 8 or
  // more makes the LONG negative. Values past the last enum member are held at 4.
  return TcxParaFormat2TabAlignment(std::min<int>((std::uint32_t(f.rgxTabs[AIndex]) >> 24) & 0xF, 4));
}

TcxParaFormat2TabLeader TcxParaAttributes2::TabLeader(int AIndex) {
  if (AIndex < 0 || AIndex >= richedit::MAX_TAB_STOPS) return TcxParaFormat2TabLeader::pftlNone;
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  return TcxParaFormat2TabLeader(std::min<int>((std::uint32_t(f.rgxTabs[AIndex]) >> 28) & 0xF, 5));
}

// Writes one stop whole, and is the common path of SetTab, SetTabAlignment and SetTabLeader, which
// read back the two parts they do not change. The other stops are sent again as read, because the
// control replaces the array as a unit. An index outside the array is ignored.
void TcxParaAttributes2::SetTabEntry(int AIndex, int APosition, TcxParaFormat2TabAlignment AAlignment,
                                     TcxParaFormat2TabLeader ALeader) {
  if (AIndex < 0 || AIndex >= richedit::MAX_TAB_STOPS) return;
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  f.dwMask = richedit::PFM_TABSTOPS;
  // The clamp to 24 bits keeps a long or negative position from spilling into the alignment and
  // leader bits.
  const std::uint32_t position = std::uint32_t(std::clamp(dxPixelsToTwips(APosition), 0, 0xFFFFFF));
  // For 96 pixels at 96 pixels per inch, alignment 2 and leader 1, the position is 1440 = 0x5A0
  // and the entry becomes 0x120005A0.
  f.rgxTabs[AIndex] = win::LONG(position | (std::uint32_t(AAlignment) << 24) | (std::uint32_t(ALeader) << 28));
  // A stop past the count makes the count reach it.
  if (f.cTabCount <= AIndex) f.cTabCount = std::int16_t(AIndex + 1);
  SetAttributes(f);
}

void TcxParaAttributes2::SetTab(int AIndex, int Value) { SetTabEntry(AIndex, Value, TabAlignment(AIndex), TabLeader(AIndex)); }

// The position passes through pixels on its way back, so changing only the alignment can still
// shift a stop that was not on a whole pixel. SetTabLeader behaves the same way.
void TcxParaAttributes2::SetTabAlignment(int AIndex, TcxParaFormat2TabAlignment Value) {
  SetTabEntry(AIndex, Tab(AIndex), Value, TabLeader(AIndex));
}

void TcxParaAttributes2::SetTabLeader(int AIndex, TcxParaFormat2TabLeader Value) {
  SetTabEntry(AIndex, Tab(AIndex), TabAlignment(AIndex), Value);
}

int TcxParaAttributes2::YSpace(int AIndex) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  switch (AIndex) {
    case 0: return TwipsToPixels(f.dySpaceBefore);
    case 1: return TwipsToPixels(f.dySpaceAfter);
    case 2: return TwipsToPixels(f.dyLineSpacing);
    default: return 0;
  }
}

// Index 0 is the space before, 1 the space after and 2 the line spacing. The read matters for
// index 2, whose mask also covers bLineSpacingRule: the current rule is sent back along with the
// new distance.
void TcxParaAttributes2::SetYSpace(int AIndex, int Value) {
  richedit::PARAFORMAT2 f;
  GetAttributes(f);
  const int twips = dxPixelsToTwips(Value);
  switch (AIndex) {
    case 0:
      f.dwMask = richedit::PFM_SPACEBEFORE;
      f.dySpaceBefore = twips;
      break;
    case 1:
      f.dwMask = richedit::PFM_SPACEAFTER;
      f.dySpaceAfter = twips;
      break;
    case 2:
      f.dwMask = richedit::PFM_LINESPACING;
      f.dyLineSpacing = twips;
      break;
    default: return;
  }
  SetAttributes(f);
}

// Copies property by property through the public getters and setters, so each one is a separate
// exchange with the two controls and lengths are rounded to pixels. A source of another type, or
// null, goes to the base class.
void TcxParaAttributes2::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxParaAttributes2*>(Source);
  if (!source) {
    TcxRichCustomAttributes::Assign(Source);
    return;
  }
  SetAlignment(source->Alignment());
  SetNumberingStart(source->NumberingStart());
  SetNumberingStyle(source->NumberingStyle());
  SetNumberingTab(source->NumberingTab());
  SetNumberingType(source->NumberingType());
  SetIndent(3, source->Indent(3));
  SetIndent(0, source->Indent(0));
  // The offset is worked out against the start indent that the two calls before have already put
  // in place.
  SetIndent(2, source->Indent(2));
  SetIndent(1, source->Indent(1));
  const int count = source->TabCount();
  // The count goes first, so stops the target had beyond the source's count are dropped; the loop
  // then replaces the remaining ones in turn.
  SetTabCount(count);
  for (int i = 0; i < count; ++i) SetTabEntry(i, source->Tab(i), source->TabAlignment(i), source->TabLeader(i));
  SetYSpace(2, source->YSpace(2));
  // Runs after the line spacing distance and reads it back from the control, as both travel under
  // one mask flag.
  SetLineSpacingRule(source->LineSpacingRule());
  SetYSpace(1, source->YSpace(1));
  SetYSpace(0, source->YSpace(0));
  SetStyle(source->Style());
}

// ---- character attributes ----------------------------------------------------------------------

void TcxTextAttributes2::InitFormat(richedit::CHARFORMAT2W& AFormat) { AFormat = richedit::CHARFORMAT2W{}; }

// FType selects what is read: the control's default format when set, the format of the current
// selection otherwise. As with paragraphs, no window is created for a read.
void TcxTextAttributes2::GetAttributes(richedit::CHARFORMAT2W& AFormat) {
  InitFormat(AFormat);
  TcxRichInnerEdit* inner = Inner();
  if (inner && inner->HandleAllocated())
    win::SendMessageW(inner->Handle(), richedit::EM_GETCHARFORMAT, FType ? richedit::SCF_DEFAULT : richedit::SCF_SELECTION,
                      reinterpret_cast<win::LPARAM>(&AFormat));
}

// Writes to the same target that GetAttributes reads, chosen by FType, and creates the window when
// there is none. Fields not named in dwMask are ignored by the control.
void TcxTextAttributes2::SetAttributes(richedit::CHARFORMAT2W& AFormat) {
  TcxRichInnerEdit* inner = Inner();
  if (!inner) return;
  inner->HandleNeeded();
  win::SendMessageW(inner->Handle(), richedit::EM_SETCHARFORMAT, FType ? richedit::SCF_DEFAULT : richedit::SCF_SELECTION,
                    reinterpret_cast<win::LPARAM>(&AFormat));
}

// AMask lists the effects that may change and AEffects those to be on; an effect in the mask alone
// is turned off, and one outside it is left alone. Bold by itself from SetStyle sends mask 0xF and
// effects 0x1, which sets bold and clears the other three.
void TcxTextAttributes2::SetEffects(win::DWORD AMask, win::DWORD AEffects) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = AMask;
  f.dwEffects = AEffects;
  SetAttributes(f);
}

ui::TColor TcxTextAttributes2::Color() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  // The automatic colour has no RGB value of its own, so the flag is reported as clWindowText;
  // SetColor turns that constant back into the flag.
  return (f.dwEffects & richedit::CFE_AUTOCOLOR) ? ui::clWindowText : ui::TColor(f.crTextColor);
}

void TcxTextAttributes2::SetColor(ui::TColor Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  // CFM_COLOR governs both crTextColor and the CFE_AUTOCOLOR flag. Leaving dwEffects at zero for
  // an explicit colour is thus what switches the automatic colour off.
  f.dwMask = richedit::CFM_COLOR;
  if (Value == ui::clWindowText)
    f.dwEffects = richedit::CFE_AUTOCOLOR;
  else
    f.crTextColor = ui::ColorToRGB(Value);
  SetAttributes(f);
}

ui::TColor TcxTextAttributes2::BackgroundColor() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  return (f.dwEffects & richedit::CFE_AUTOBACKCOLOR) ? ui::clWindow : ui::TColor(f.crBackColor);
}

void TcxTextAttributes2::SetBackgroundColor(ui::TColor Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  // Works as in SetColor: the mask also covers CFE_AUTOBACKCOLOR, so clWindow sets the flag and
  // any other colour clears it.
  f.dwMask = richedit::CFM_BACKCOLOR;
  if (Value == ui::clWindow)
    f.dwEffects = richedit::CFE_AUTOBACKCOLOR;
  else
    f.crBackColor = ui::ColorToRGB(Value);
  SetAttributes(f);
}

int TcxTextAttributes2::Charset() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  return f.bCharSet;
}

void TcxTextAttributes2::SetCharset(int Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = richedit::CFM_CHARSET;
  f.bCharSet = win::BYTE(Value);
  SetAttributes(f);
}

int TcxTextAttributes2::Size() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  return TwipsToPixels(f.yHeight);
}

void TcxTextAttributes2::SetSize(int Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = richedit::CFM_SIZE;
  f.yHeight = dxPixelsToTwips(Value);
  SetAttributes(f);
}

int TcxTextAttributes2::Height() { return rtl::MulDiv(Size(), richScreenPixelsPerInchY(), 72); }

void TcxTextAttributes2::SetHeight(int Value) { SetSize(rtl::MulDiv(Value, 72, richScreenPixelsPerInchY())); }

String TcxTextAttributes2::Name() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  // A face name that fills the array need not end in a null, so the scan also stops at
  // LF_FACESIZE.
  std::size_t n = 0;
  while (n < std::size_t(richedit::LF_FACESIZE) && f.szFaceName[n]) ++n;
  return String(f.szFaceName, n);
}

void TcxTextAttributes2::SetName(const String& Value) {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  f.dwMask = richedit::CFM_FACE;
  // Clearing the whole array removes the tail of a longer old name and supplies the terminator.
  std::fill(std::begin(f.szFaceName), std::end(f.szFaceName), 0);
  // At most LF_FACESIZE - 1 characters are copied, so the last element stays null; longer names
  // are cut.
  std::copy_n(Value.data(), std::min<std::size_t>(Value.size(), richedit::LF_FACESIZE - 1), f.szFaceName);
  SetAttributes(f);
}

int TcxTextAttributes2::Offset() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  return TwipsToPixels(f.yOffset);
}

void TcxTextAttributes2::SetOffset(int Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = richedit::CFM_OFFSET;
  // The sign is kept: in the control a positive offset raises the text above the baseline and a
  // negative one lowers it.
  f.yOffset = dxPixelsToTwips(Value);
  SetAttributes(f);
}

ui::TFontPitch TcxTextAttributes2::Pitch() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  // The low two bits hold the pitch and the higher bits the font family, which must be masked off
  // before comparing.
  switch (f.bPitchAndFamily & 0x03) {
    case FIXED_PITCH: return ui::TFontPitch::fpFixed;
    case VARIABLE_PITCH: return ui::TFontPitch::fpVariable;
    default: return ui::TFontPitch::fpDefault;
  }
}

void TcxTextAttributes2::SetPitch(ui::TFontPitch Value) {
  static constexpr win::BYTE kPitchMap[] = {0, VARIABLE_PITCH, FIXED_PITCH};  // fpDefault, fpVariable, fpFixed
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.bPitchAndFamily = kPitchMap[int(Value)];
  SetAttributes(f);
}

bool TcxTextAttributes2::Protected() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  return f.dwEffects & richedit::CFE_PROTECTED;
}

void TcxTextAttributes2::SetProtected(bool Value) {
  SetEffects(richedit::CFM_PROTECTED, Value ? richedit::CFE_PROTECTED : 0);
}

ui::TFontStyles TcxTextAttributes2::Style() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  ui::TFontStyles result;
  if (f.dwEffects & richedit::CFE_BOLD) result.Include(ui::TFontStyle::fsBold);
  if (f.dwEffects & richedit::CFE_ITALIC) result.Include(ui::TFontStyle::fsItalic);
  if (f.dwEffects & richedit::CFE_UNDERLINE) result.Include(ui::TFontStyle::fsUnderline);
  if (f.dwEffects & richedit::CFE_STRIKEOUT) result.Include(ui::TFontStyle::fsStrikeOut);
  return result;
}

void TcxTextAttributes2::SetStyle(ui::TFontStyles Value) {
  win::DWORD effects = 0;
  if (Value.contains(ui::TFontStyle::fsBold)) effects |= richedit::CFE_BOLD;
  if (Value.contains(ui::TFontStyle::fsItalic)) effects |= richedit::CFE_ITALIC;
  if (Value.contains(ui::TFontStyle::fsUnderline)) effects |= richedit::CFE_UNDERLINE;
  if (Value.contains(ui::TFontStyle::fsStrikeOut)) effects |= richedit::CFE_STRIKEOUT;
  SetEffects(kRichStyleMask, effects);
}

// Tests the effects against the table by index, which doubles as the enum value. Several flags can
// be set at once, so the loop does not stop at the first match.
TcxCharFormat2FontStylesEx TcxTextAttributes2::StyleEx() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  TcxCharFormat2FontStylesEx result;
  for (int i = 0; i < 11; ++i)
    if (f.dwEffects & kRichStyleExEffects[i]) result.Include(TcxCharFormat2FontStyleEx(i));
  return result;
}

void TcxTextAttributes2::SetStyleEx(TcxCharFormat2FontStylesEx Value) {
  win::DWORD effects = 0;
  for (int i = 0; i < 11; ++i)
    if (Value.contains(TcxCharFormat2FontStyleEx(i))) effects |= kRichStyleExEffects[i];
  SetEffects(kRichStyleExMask, effects);
}

TcxCharFormat2UnderlineType TcxTextAttributes2::UnderlineType() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  // A type the enum has no member for is reported as cfutNone.
  switch (f.bUnderlineType) {
    case 1: return TcxCharFormat2UnderlineType::cfutSolid;
    case 2: return TcxCharFormat2UnderlineType::cfutWordOnly;
    case 3: return TcxCharFormat2UnderlineType::cfutDouble;
    case 4: return TcxCharFormat2UnderlineType::cfutDotted;
    default: return TcxCharFormat2UnderlineType::cfutNone;
  }
}

void TcxTextAttributes2::SetUnderlineType(TcxCharFormat2UnderlineType Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = richedit::CFM_UNDERLINETYPE;
  f.bUnderlineType = kRichUnderlineTypeMap[int(Value)];
  SetAttributes(f);
}

TcxCharFormat2Weight TcxTextAttributes2::Weight() {
  richedit::CHARFORMAT2W f;
  GetAttributes(f);
  // Exact hundreds from 100 to 900 map to the enum by division, so 700 becomes 7. Anything else,
  // such as 650 or the 0 of an unread format, is reported as cfwDontCare.
  if (f.wWeight >= 100 && f.wWeight <= 900 && f.wWeight % 100 == 0) return TcxCharFormat2Weight(f.wWeight / 100);
  return TcxCharFormat2Weight::cfwDontCare;
}

void TcxTextAttributes2::SetWeight(TcxCharFormat2Weight Value) {
  richedit::CHARFORMAT2W f;
  InitFormat(f);
  f.dwMask = richedit::CFM_WEIGHT;
  f.wWeight = win::WORD(int(Value) * 100);
  SetAttributes(f);
}

// Each side uses its own FType, so a control's default format can be copied onto another's
// selection. As in the paragraph version, a source that is null or of another type is left to the
// base class.
void TcxTextAttributes2::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxTextAttributes2*>(Source);
  if (!source) {
    TcxRichCustomAttributes::Assign(Source);
    return;
  }
  SetBackgroundColor(source->BackgroundColor());
  SetCharset(source->Charset());
  SetColor(source->Color());
  SetHeight(source->Height());
  SetName(source->Name());
  SetOffset(source->Offset());
  SetPitch(source->Pitch());
  SetProtected(source->Protected());
  // SetHeight above also ends in SetSize and writes the same yHeight field, so this later call
  // decides the final value.
  SetSize(source->Size());
  SetStyle(source->Style());
  SetStyleEx(source->StyleEx());
  SetUnderlineType(source->UnderlineType());
  SetWeight(source->Weight());
}

}  // namespace editors_ext
