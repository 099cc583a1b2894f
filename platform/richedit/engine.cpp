// The rich edit engine: messages in, document changes, notifications out.
// Layout is per paragraph and cached; a change lays out again only the
// paragraphs it touched, so appending to a long log stays cheap.
#include "platform/richedit/engine.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/richedit/rtf.h"
#include "platform/rtl/encoding.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/window.h"

namespace richedit {

using namespace win;

namespace {

// streamIn tests the total before it appends a piece, so the gathered bytes can reach 268,435,456
// but not pass it.
constexpr std::size_t kEngineMaxStream = std::size_t(256) << 20;  // bytes one stream may bring
constexpr LONG kEnginePiece = 4096;                               // bytes per callback call
// Each step holds a copy of the whole document; when a 101st comes in, pushUndo drops the oldest.
constexpr std::size_t kEngineMaxUndo = 100;
// Pixels kept free left of the text under ES_SELECTIONBAR. checkWidth sets them; wrapWidth takes
// them off the row width and layoutOf adds them to the row origin, so both must use the same
// value.
constexpr int kEngineSelectionBar = 8;
constexpr DWORD kEngineErrInvalidData = 13;   // the stream's bytes are not what the format says
constexpr DWORD kEngineErrBadCount = 87;      // the callback reported a count outside the piece
constexpr DWORD kEngineErrWriteFault = 29;    // the callback took nothing of a piece
constexpr DWORD kEngineErrTooLarge = 8;       // the stream exceeds what one document may hold
constexpr LRESULT kEngineDlgCode = 0x0001 | 0x0004 | 0x0008 | 0x0080;  // arrows, all keys, sel, chars

// Decides where layoutOf may end a row as well as where words end, so a change here moves row
// breaks too.
bool engineIsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == 0xA0; }
bool engineIsWordChar(char16_t c) { return !engineIsSpace(c) && c != u'\r' && c >= 0x20; }
// The first half of a surrogate pair; engineLow tests for the second. Places that cut text or step
// through it check for high followed by low, so that a character of two units is not split.
bool engineHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool engineLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// CR becomes CR LF: the text as the window hands it out.
String engineCrLf(StringView s) {
  // The document holds one CR between paragraphs, so "a\rb" with 3 units leaves as 4. The extra
  // sixteenth is only a guess at the number of LFs; the string still grows when there are more.
  String out;
  out.reserve(s.size() + s.size() / 16);
  for (char16_t c : s) {
    out += c;
    if (c == u'\r') out += u'\n';
  }
  return out;
}

// Changes just the fields whose mask bit is set and leaves the others, so one call can run over
// runs of different formats and keep their differences. With `full` false the caller gave the
// short structure, and the fields that only the long one has must not be read.
void engineApplyMask(CharFormat& f, const CHARFORMAT2W& cf, bool full) {
  const DWORD m = cf.dwMask;
  auto bit = [&](DWORD mask, std::uint32_t eff) {
    // One value serves as the bit read from dwEffects and as the bit stored in the run, which
    // works because the kEff values are the CFE ones.
    if (m & mask) f.effects = (cf.dwEffects & eff) ? (f.effects | eff) : (f.effects & ~eff);
  };
  // Comes before CFM_WEIGHT because SetBold resets the weight. With both bits set the weight
  // decides: bold on with weight 300 ends as not bold, weight 300.
  if (m & CFM_BOLD) SetBold(f, cf.dwEffects & kEffBold);
  bit(CFM_ITALIC, kEffItalic);
  // Turning underline on keeps a kind already chosen.
  if (m & CFM_UNDERLINE)
    SetUnderlineType(f, (cf.dwEffects & kEffUnderline) ? std::max(UnderlineTypeOf(f), CFU_UNDERLINE)
                                                       : CFU_UNDERLINENONE);
  bit(CFM_STRIKEOUT, kEffStrikeOut);
  bit(CFM_PROTECTED, kEffProtected);
  bit(CFM_LINK, kEffLink);
  if (full) {
    bit(CFM_SMALLCAPS, kEffSmallCaps);
    bit(CFM_ALLCAPS, kEffAllCaps);
    bit(CFM_HIDDEN, kEffHidden);
    bit(CFM_OUTLINE, kEffOutline);
    bit(CFM_SHADOW, kEffShadow);
    bit(CFM_EMBOSS, kEffEmboss);
    bit(CFM_IMPRINT, kEffImprint);
    bit(CFM_DISABLED, kEffDisabled);
    bit(CFM_REVISED, kEffRevised);
    // One mask bit covers both effects. Both are cleared first so that a run cannot be subscript
    // and superscript at once; if the caller sets the two, subscript wins.
    if (m & CFM_SUBSCRIPT) {
      f.effects &= ~(kEffSubscript | kEffSuperscript);
      if (cf.dwEffects & kEffSubscript)
        f.effects |= kEffSubscript;
      else if (cf.dwEffects & kEffSuperscript)
        f.effects |= kEffSuperscript;
    }
    // The cap also keeps the marker kWeightOfBold (0xFFFF) out of reach of callers: 0xFFFF comes
    // in as 1000.
    if (m & CFM_WEIGHT) SetWeight(f, std::min<WORD>(cf.wWeight, 1000));
    // After CFM_UNDERLINE, so an explicit kind overrides the plain on or off. Kind 0 clears the
    // underline effect as well.
    if (m & CFM_UNDERLINETYPE) SetUnderlineType(f, cf.bUnderlineType);
    if (m & CFM_BACKCOLOR) {
      if (cf.dwEffects & CFE_AUTOBACKCOLOR) {
        f.effects |= kEffAutoBackColor;
        // An automatic colour is stored as 0, since format equality also compares the colour
        // field. A leftover value would keep runs that look the same from merging in Normalize.
        f.backColor = 0;
      } else {
        f.effects &= ~kEffAutoBackColor;
        f.backColor = cf.crBackColor & 0xFFFFFF;
      }
    }
    if (m & CFM_SPACING) f.spacing = cf.sSpacing;
    if (m & CFM_KERNING) f.kerning = cf.wKerning;
    if (m & CFM_LCID) f.lcid = cf.lcid;
    if (m & CFM_STYLE) f.style = cf.sStyle;
    if (m & CFM_ANIMATION) f.animation = cf.bAnimation;
    if (m & CFM_REVAUTHOR) f.revAuthor = cf.bRevAuthor;
  }
  if (m & CFM_COLOR) {
    if (cf.dwEffects & CFE_AUTOCOLOR) {
      f.effects |= kEffAutoColor;
      f.color = 0;
    } else {
      f.effects &= ~kEffAutoColor;
      f.color = cf.crTextColor & 0xFFFFFF;
    }
  }
  // A height of zero or less is ignored and the run keeps its old one, so later code can count on
  // a positive height from here.
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.height = std::min<LONG>(cf.yHeight, 32760);
  if (m & CFM_OFFSET) f.offset = std::clamp<LONG>(cf.yOffset, -32760, 32760);
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (m & CFM_FACE) {
    // Stops at the terminator or after LF_FACESIZE - 1 characters, so a name that fills the whole
    // array without a NUL is not read past its end.
    std::size_t n = 0;
    while (n < std::size_t(LF_FACESIZE) - 1 && cf.szFaceName[n]) ++n;
    f.face.assign(cf.szFaceName, n);
  }
}

void engineFill(CHARFORMAT2W& cf, const CharFormat& f, bool full) {
  // The short structure gets just the effects it can describe. dwMask is not set here;
  // getCharFormat fills it in afterwards from its comparison of the runs.
  cf.dwEffects = f.effects & (full ? kEffAll : (kEffBold | kEffItalic | kEffUnderline | kEffStrikeOut |
                                                kEffProtected | kEffLink | kEffAutoColor));
  cf.yHeight = f.height;
  cf.yOffset = f.offset;
  cf.crTextColor = f.color;
  cf.bCharSet = f.charset;
  cf.bPitchAndFamily = 0;
  // The zeros go in first because the copy below takes at most LF_FACESIZE - 1 characters and
  // writes no terminator of its own.
  std::fill(std::begin(cf.szFaceName), std::end(cf.szFaceName), 0);
  std::copy_n(f.face.data(), std::min<std::size_t>(f.face.size(), LF_FACESIZE - 1), cf.szFaceName);
  if (full) {
    cf.wWeight = WeightOf(f);
    cf.crBackColor = f.backColor;
    cf.bUnderlineType = UnderlineTypeOf(f);
    cf.sSpacing = f.spacing;
    cf.wKerning = f.kerning;
    cf.lcid = f.lcid;
    cf.sStyle = f.style;
    cf.bAnimation = f.animation;
    cf.bRevAuthor = f.revAuthor;
  }
}

// The mask bits whose values differ between two formats.
DWORD engineDiff(const CharFormat& a, const CharFormat& b) {
  // getCharFormat removes these bits from its mask, so a cleared bit there tells the caller that
  // the selection is mixed in that field. Weight and underline kind are compared by their
  // effective values: bold against plain reports both CFM_BOLD and CFM_WEIGHT.
  DWORD d = 0;
  // The exclusive or leaves the effects that just one of the two formats has: bold against bold
  // italic leaves italic.
  const std::uint32_t e = a.effects ^ b.effects;
  if (e & kEffBold) d |= CFM_BOLD;
  if (WeightOf(a) != WeightOf(b)) d |= CFM_WEIGHT;
  if (e & kEffItalic) d |= CFM_ITALIC;
  if (e & kEffUnderline) d |= CFM_UNDERLINE;
  if (UnderlineTypeOf(a) != UnderlineTypeOf(b)) d |= CFM_UNDERLINETYPE;
  static constexpr std::pair<std::uint32_t, DWORD> kEffects2[] = {
      {kEffSmallCaps, CFM_SMALLCAPS}, {kEffAllCaps, CFM_ALLCAPS}, {kEffOutline, CFM_OUTLINE},
      {kEffShadow, CFM_SHADOW},       {kEffEmboss, CFM_EMBOSS},   {kEffImprint, CFM_IMPRINT},
      {kEffDisabled, CFM_DISABLED},   {kEffRevised, CFM_REVISED}};
  for (const auto& [eff, mask] : kEffects2)
    if (e & eff) d |= mask;
  if (a.spacing != b.spacing) d |= CFM_SPACING;
  if (a.kerning != b.kerning) d |= CFM_KERNING;
  if (a.lcid != b.lcid) d |= CFM_LCID;
  if (a.style != b.style) d |= CFM_STYLE;
  if (a.animation != b.animation) d |= CFM_ANIMATION;
  if (a.revAuthor != b.revAuthor) d |= CFM_REVAUTHOR;
  if (e & kEffStrikeOut) d |= CFM_STRIKEOUT;
  if (e & kEffProtected) d |= CFM_PROTECTED;
  if (e & kEffLink) d |= CFM_LINK;
  if (e & kEffHidden) d |= CFM_HIDDEN;
  if (e & (kEffSubscript | kEffSuperscript)) d |= CFM_SUBSCRIPT;
  // A colour differs when one side is automatic and the other is not, even if the stored numbers
  // agree: automatic is stored as 0, which is also black.
  if ((e & kEffAutoColor) || a.color != b.color) d |= CFM_COLOR;
  if ((e & kEffAutoBackColor) || a.backColor != b.backColor) d |= CFM_BACKCOLOR;
  if (a.height != b.height) d |= CFM_SIZE;
  if (a.offset != b.offset) d |= CFM_OFFSET;
  if (a.charset != b.charset) d |= CFM_CHARSET;
  if (a.face != b.face) d |= CFM_FACE;
  return d;
}

}  // namespace

Engine::Engine(HWND hwnd) : hwnd_(hwnd) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  readOnly_ = style & ES_READONLY;
  // The bars come and go with the content; the wish is the creation style's.
  wantVScroll_ = style & WS_VSCROLL;
  wantHScroll_ = style & WS_HSCROLL;
  // A memory DC for measuring, so that text can be laid out when no paint DC is at hand, as on a
  // resize or when a message asks for a position.
  measureDC_ = gdi::CreateCompatibleDC(nullptr);
  // layouts_ runs parallel to the document's paragraphs, one entry for each. layoutOf and
  // invalidateLayout bring the size back in step when the counts differ.
  layouts_.resize(1);
}

// fonts_ owns the fonts made by fontFor. The handle from WM_SETFONT is kept apart in font_ and is
// not deleted here, so it stays with whoever sent it.
Engine::~Engine() {
  for (auto& [key, font] : fonts_) gdi::DeleteObject(font);
  if (measureDC_) gdi::DeleteDC(measureDC_);
}

// ---- notifications ----------------------------------------------------------------------------

void Engine::command(UINT code) {
  // The send is synchronous: the parent's handler runs before this returns and may send messages
  // back to this window. State must therefore be consistent before a caller gets here.
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  const int id = int(GetWindowLongPtrW(hwnd_, GWLP_ID));
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, int(code)), reinterpret_cast<LPARAM>(hwnd_));
}

// Fills the header shared by the notification structures and hands back the parent's answer.
// Without a parent the answer is 0, which protectedRange reads as permission.
LRESULT Engine::notify(NMHDR& header, UINT code) {
  HWND parent = GetParent(hwnd_);
  if (!parent) return 0;
  header.hwndFrom = hwnd_;
  header.idFrom = UINT_PTR(GetWindowLongPtrW(hwnd_, GWLP_ID));
  header.code = code;
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Engine::requestResize(bool asked) {
  // Tells the parent how large the content is, keeping the client's top left and putting the
  // bottom at the content height. changed calls it after edits; EM_REQUESTRESIZE calls it with
  // `asked` true.
  if (!(eventMask_ & ENM_REQUESTRESIZE)) return;
  REQRESIZE r;
  RECT client{};
  GetClientRect(hwnd_, &client);
  r.rc = client;
  r.rc.bottom = r.rc.top + contentHeight();
  if (asked && wrapWidth() >= INT_MAX / 8) {
    // Nothing wraps: the text's own width is the width it asks for (only
    // when asked, since it walks every row).
    int widest = 0;
    for (int p = 0; p < doc_.ParagraphCount(); ++p)
      for (const Row& row : layoutOf(p).rows) widest = std::max(widest, row.x + row.width);
    // The width can grow from the client's but not shrink below it, so short text asks for the
    // present width.
    r.rc.right = std::max<LONG>(r.rc.right, r.rc.left + widest + marginRight_);
  }
  notify(r.nmhdr, EN_REQUESTRESIZE);
}

// ---- text changes ---------------------------------------------------------------------------

CharFormat Engine::insertionFormat() const {
  // The order matters: a format chosen with nothing selected wins, then the default for plain mode
  // or an empty document, and last the text around the selection's start.
  if (hasPending_) return pending_;
  if (plainMode() || doc_.Length() == 0) return doc_.defaultFormat;
  CharFormat f = doc_.FormatAt(SelStart());
  // Typing after a link does not extend it.
  f.effects &= ~kEffLink;
  return f;
}

void Engine::flatten(Document& d) const {
  // Gives all of `d` the single look that plain mode allows: the first paragraph's format and the
  // default character format. Normalize then merges the runs that have become equal. `d` may be
  // doc_ itself, as when EM_SETTEXTMODE switches modes.
  for (Paragraph& p : d.Paragraphs()) {
    p.format = doc_.Para(0).format;
    for (Run& r : p.runs) r.format = doc_.defaultFormat;
  }
  d.Normalize();
}

bool Engine::protectedRange(int start, int end, UINT msg, WPARAM wParam, LPARAM lParam) {
  // True means the parent refused the change. Without ENM_PROTECTED nobody is asked and protected
  // text can be edited. Callers ask before they touch the document, passing the message that led
  // to the change.
  if (!(eventMask_ & ENM_PROTECTED) || plainMode()) return false;
  bool hit = false;
  if (start < end) {
    int pos = 0;
    for (const Paragraph& p : doc_.Paragraphs()) {
      for (const Run& r : p.runs) {
        const int len = int(r.text.size());
        // Touching is not overlapping: a protected run at [5, 8) is hit by the range [7, 9) but
        // not by [8, 10).
        if ((r.format.effects & kEffProtected) && pos < end && pos + len > start) hit = true;
        pos += len;
      }
      ++pos;
      if (pos > end || hit) break;
    }
  } else if (start > 0 && start < doc_.Length()) {
    // Inserting counts as a hit only between two protected characters, so text can still be put
    // directly before or after a protected stretch.
    hit = (doc_.FormatOfChar(start - 1).effects & kEffProtected) && (doc_.FormatOfChar(start).effects & kEffProtected);
  }
  if (!hit) return false;
  ENPROTECTED ep;
  ep.msg = msg;
  ep.wParam = wParam;
  ep.lParam = lParam;
  ep.chrg = {start, end};
  return notify(ep.nmhdr, EN_PROTECTED) != 0;
}

void Engine::pushUndo(bool typing) {
  // A new change makes the undone states unreachable, so redo goes even when the typing below
  // joins an earlier step.
  redo_.clear();
  // Characters typed in a row share the snapshot taken before the first one, so typing "abc" is
  // undone in one step.
  if (typing && lastWasTyping_ && !undo_.empty()) return;
  undo_.push_back({doc_, anchor_, caret_});
  if (undo_.size() > kEngineMaxUndo) undo_.erase(undo_.begin());
  lastWasTyping_ = typing;
}

bool Engine::stepHistory(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  // Undo and redo are the same move with the stacks exchanged: the present state goes on `to` and
  // the newest one on `from` becomes current.
  if (from.empty()) return false;
  to.push_back({doc_, anchor_, caret_});
  Snapshot s = std::move(from.back());
  from.pop_back();
  doc_ = std::move(s.doc);
  // Must come before setSel, which places the caret by the cached layouts; those still describe
  // the document just replaced.
  invalidateLayout();
  lastWasTyping_ = false;
  setSel(s.anchor, s.caret);
  changed();
  return true;
}

bool Engine::replaceRange(int start, int end, StringView text, bool canUndo, bool byUser) {
  // The text takes the format at the selection's start, not at `start`; the two can differ when a
  // caller passes a range of its own. The new paragraphs take the format of the paragraph at the
  // lower end of the range.
  const CharFormat f = insertionFormat();
  Document tmp;
  tmp.Replace(0, 0, text, f);
  for (Paragraph& p : tmp.Paragraphs()) p.format = doc_.Para(doc_.ParagraphOf(std::min(start, end))).format;
  return replaceRangeDoc(start, end, tmp, canUndo, byUser);
}

bool Engine::replaceRangeDoc(int start, int end, const Document& pieceIn, bool canUndo, bool byUser) {
  // The common path for edits of a range: clamp it, check the limit, save the undo state, replace,
  // repair the layouts, move the caret, notify. False means that nothing changed.
  const int len = doc_.Length();
  start = std::clamp(start, 0, len);
  end = std::clamp(end, 0, len);
  if (start > end) std::swap(start, end);
  const Document* piece = &pieceIn;
  Document cut;
  // What may still come in once the replaced text is gone. With a limit of 10, a length of 9 and 3
  // characters replaced, room is 10 - (9 - 3) = 4.
  const int room = limit_ - (len - (end - start));
  // The limit binds changes made with byUser; streamIn passes false, so a stream into the
  // selection comes in whole.
  if (byUser && pieceIn.Length() > room) {
    if (room <= 0) {
      command(EN_MAXTEXT);
      return false;
    }
    int keep = room;
    const String t = pieceIn.Text();
    // If the cut would fall inside a surrogate pair, the first half is left out too. With room for
    // one unit and a pair to insert, keep becomes 0 and the change is refused below, leaving the
    // replaced text in place.
    if (keep > 0 && keep < int(t.size()) && engineLow(t[std::size_t(keep)]) && engineHigh(t[std::size_t(keep - 1)])) --keep;
    command(EN_MAXTEXT);
    if (keep == 0) return false;
    cut = pieceIn.Slice(0, keep);
    piece = &cut;
  }
  if (canUndo) {
    // Placed after the refusals above, so a refused change adds no undo step and leaves redo
    // alone.
    pushUndo(typingNow_);
  } else {
    // Undo restores whole states: one from before this change would lose it.
    undo_.clear();
    redo_.clear();
  }
  // Any edit ends a run of typing. typeChar sets the flag again after this returns, and that is
  // what lets the next character join the same undo step.
  lastWasTyping_ = false;
  const int oldCount = doc_.ParagraphCount();
  // Taken before the replacement, because they number the old paragraphs whose cached layouts are
  // removed below.
  const int ps = doc_.ParagraphOf(start), pe = doc_.ParagraphOf(end);
  Document insert = *piece;
  if (plainMode()) flatten(insert);
  const int inserted = doc_.ReplaceWithDocument(start, end, insert);
  const int newCount = doc_.ParagraphCount();
  if (int(layouts_.size()) != oldCount) layouts_.assign(std::size_t(oldCount), Layout{});
  // Removes the entries of the touched paragraphs and puts in empty ones for what replaced them;
  // the others keep their layouts. With 5 paragraphs, a range from 1 to 2 and 4 paragraphs
  // afterwards, 2 entries go and 2 - 1 + 1 + 4 - 5 = 1 comes in.
  layouts_.erase(layouts_.begin() + ps, layouts_.begin() + pe + 1);
  layouts_.insert(layouts_.begin() + ps, std::size_t(pe - ps + 1 + newCount - oldCount), Layout{});
  // The top of paragraph ps depends on the paragraphs before it alone, so it stays valid; the tops
  // after it are added up again when needed.
  topsValid_ = std::min(topsValid_, ps);
  hasPending_ = false;
  setSel(start + inserted, start + inserted, true);
  changed();
  return true;
}

void Engine::changed() {
  // The common end of edits, history steps and whole new documents. The scroll bars are brought up
  // to date before the parent hears of it, so a handler that asks for positions gets the new ones.
  modified_ = true;
  // Makes formatRange lay the pages out anew instead of reusing layouts of the old text.
  printLayoutWidth_ = -1;
  updateScrollBars();
  redraw();
  if (eventMask_ & ENM_UPDATE) command(EN_UPDATE);
  if (eventMask_ & ENM_CHANGE) command(EN_CHANGE);
  requestResize();
}

void Engine::setSel(int anchor, int caret, bool scroll) {
  // The anchor stays where a selection began and the caret is the end that moves, so either may be
  // the larger. SelStart and SelEnd give the ordered pair.
  const int len = doc_.Length();
  anchor = std::clamp(anchor, 0, len);
  caret = std::clamp(caret, 0, len);
  const bool moved = anchor != anchor_ || caret != caret_;
  const bool hadSel = anchor_ != caret_;
  // A format chosen for the next typed character belongs to the place where it was chosen, so
  // moving away drops it.
  if (moved) hasPending_ = false;
  anchor_ = anchor;
  caret_ = caret;
  if (scroll) scrollCaretIntoView();
  updateCaret();
  // A bare caret that moves needs no repaint, since the caret is not drawn by paint; one is needed
  // when a selection was or is now shown.
  if (moved && (hadSel || anchor_ != caret_)) redraw();
  if (moved && (eventMask_ & ENM_SELCHANGE)) {
    SELCHANGE sc;
    sc.chrg = {SelStart(), SelEnd()};
    const int n = SelEnd() - SelStart();
    sc.seltyp = n == 0 ? SEL_EMPTY : (n == 1 ? SEL_TEXT : WORD(SEL_TEXT | SEL_MULTICHAR));
    notify(sc.nmhdr, EN_SELCHANGE);
  }
}

void Engine::setText(StringView text) {
  // In rich mode, text opening with the RTF signature is parsed; if the parser throws, the same
  // text goes in literally. The result replaces the whole document through takeDocument, which
  // clears the undo history.
  Document d;
  d.defaultFormat = doc_.defaultFormat;
  bool rtf = false;
  if (!plainMode() && text.size() >= 5 && text.substr(0, 5) == u"{\\rtf") {
    // The parser wants bytes, so units below 0x100 are carried over as they are and the others
    // become a question mark.
    std::string bytes(text.size(), '?');
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] < 0x100) bytes[i] = char(text[i]);
    try {
      d = ReadRtf(bytes, doc_.defaultFormat);
      rtf = true;
    } catch (const RtfError&) {
      rtf = false;
    }
  }
  if (!rtf) {
    // Starting over also resets defaultFormat, which is why it is set again below.
    d = Document();
    d.Paragraphs().front().format = doc_.Para(0).format;
    d.Replace(0, 0, text, doc_.defaultFormat);
  }
  d.defaultFormat = doc_.defaultFormat;
  if (plainMode()) flatten(d);
  takeDocument(std::move(d));
}

void Engine::takeDocument(Document d) {
  // The histories go because their snapshots belong to the old document. Layouts and scroll
  // offsets are reset before setSel, which may place the caret by them. changed marks the document
  // modified; a caller that wants it unmodified must reset that afterwards, as WM_CREATE does.
  doc_ = std::move(d);
  undo_.clear();
  redo_.clear();
  invalidateLayout();
  hasPending_ = false;
  scrollY_ = scrollX_ = 0;
  setSel(0, 0, false);
  changed();
}

void Engine::setDefaultFormat(CharFormat old, CharFormat now) {
  // Both formats come in by value: callers pass doc_.defaultFormat itself as `old`, and a
  // reference would change with this line, so the comparison below would look for the new format.
  doc_.defaultFormat = now;
  // Text in the default format follows it; in plain text all text does.
  for (Paragraph& p : doc_.Paragraphs())
    for (Run& r : p.runs)
      if (plainMode() || r.format == old) r.format = now;
  // Runs recoloured or resized to the new default may now equal their neighbours, and a paragraph
  // must not hold two adjacent runs of the same format.
  doc_.Normalize();
  invalidateLayout();
  updateScrollBars();
  redraw();
}

// ---- formats -----------------------------------------------------------------------------

LRESULT Engine::getCharFormat(WPARAM wParam, void* p) {
  if (!p) return 0;
  // The structure opens with its own size, which tells the short form from the long one. Any other
  // size returns 0 and leaves the caller's memory untouched.
  const UINT size = *static_cast<const UINT*>(p);
  if (size != sizeof(CHARFORMATW) && size != sizeof(CHARFORMAT2W)) return 0;
  const bool full = size == sizeof(CHARFORMAT2W);
  CHARFORMAT2W cf;
  // Works on a full-sized copy and writes back `size` bytes, so a caller's short structure is
  // neither read nor written past its end.
  std::memcpy(&cf, p, size);
  DWORD mask = full ? CFM_ALL2 : CFM_ALL;
  CharFormat f;
  if (wParam & (SCF_SELECTION | SCF_WORD)) {
    if (SelStart() == SelEnd() || plainMode()) {
      f = plainMode() ? doc_.defaultFormat : insertionFormat();
    } else {
      // The values come from the first selected character and the mask tells which hold
      // throughout. For bold "ab" followed by plain "cd", the caller gets bold with CFM_BOLD and
      // CFM_WEIGHT cleared.
      f = doc_.FormatOfChar(SelStart());
      DWORD diff = 0;
      int pos = 0;
      for (const Paragraph& para : doc_.Paragraphs()) {
        for (const Run& r : para.runs) {
          const int len = int(r.text.size());
          if (pos < SelEnd() && pos + len > SelStart()) diff |= engineDiff(f, r.format);
          pos += len;
        }
        ++pos;
        if (pos > SelEnd()) break;
      }
      mask &= ~diff;
    }
  } else {
    f = doc_.defaultFormat;
  }
  engineFill(cf, f, full);
  cf.dwMask = mask;
  std::memcpy(p, &cf, size);
  return mask;
}

LRESULT Engine::setCharFormat(WPARAM wParam, const void* p) {
  if (!p) return 0;
  const UINT size = *static_cast<const UINT*>(p);
  if (size != sizeof(CHARFORMATW) && size != sizeof(CHARFORMAT2W)) return 0;
  CHARFORMAT2W cf;
  std::memcpy(&cf, p, size);
  const bool full = size == sizeof(CHARFORMAT2W);
  // Tested by equality because SCF_DEFAULT is 0 and has no bit to test. In plain mode any scope
  // comes down to the default format, since all text shares it.
  if (wParam == SCF_DEFAULT || plainMode()) {
    CharFormat now = doc_.defaultFormat;
    engineApplyMask(now, cf, full);
    setDefaultFormat(doc_.defaultFormat, now);
    return 1;
  }
  int start = SelStart(), end = SelEnd();
  if (wParam & SCF_ALL) {
    start = 0;
    end = doc_.Length();
  } else if ((wParam & SCF_WORD) && start == end) {
    // The caret grows to the word around it. When it touches no word the range stays empty, and
    // the format waits for the next typed character instead.
    start = wordStart(start);
    end = wordEnd(end);
  }
  if (start == end) {
    // Starts from insertionFormat, which returns an earlier pending format if there is one, so
    // bold followed by italic at the same caret gives both.
    pending_ = insertionFormat();
    engineApplyMask(pending_, cf, full);
    hasPending_ = true;
    return 1;
  }
  pushUndo(false);
  doc_.ForEachFormat(start, end, [&](CharFormat& f) { engineApplyMask(f, cf, full); });
  // Only the touched paragraphs are laid out again. A format change adds and removes no
  // paragraphs, so the other entries still match.
  invalidateLayout(doc_.ParagraphOf(start), doc_.ParagraphOf(end));
  modified_ = true;
  updateScrollBars();
  redraw();
  if (eventMask_ & ENM_CHANGE) command(EN_CHANGE);
  requestResize();
  return 1;
}

LRESULT Engine::getParaFormat(void* p) {
  if (!p) return 0;
  const UINT size = *static_cast<const UINT*>(p);
  if (size != sizeof(PARAFORMAT) && size != sizeof(PARAFORMAT2)) return 0;
  PARAFORMAT2 pf;
  std::memcpy(static_cast<void*>(&pf), p, size);
  // Values come from the first selected paragraph; each later one clears the mask bits of the
  // fields where it differs, as getCharFormat does for characters.
  const int p0 = doc_.ParagraphOf(SelStart()), p1 = doc_.ParagraphOf(SelEnd());
  const ParaFormat& f = doc_.Para(p0).format;
  DWORD mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING;
  if (size == sizeof(PARAFORMAT2))
    mask |= PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING | PFM_STYLE | PFM_BORDER | PFM_SHADING |
            PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB | PFM_NUMBERINGSTART | PFM_OUTLINELEVEL;
  for (int i = p0 + 1; i <= p1; ++i) {
    const ParaFormat& g = doc_.Para(i).format;
    if (g.leftIndent + g.firstIndent != f.leftIndent + f.firstIndent) mask &= ~PFM_STARTINDENT;
    if (g.rightIndent != f.rightIndent) mask &= ~PFM_RIGHTINDENT;
    if (g.firstIndent != f.firstIndent) mask &= ~PFM_OFFSET;
    if (g.align != f.align) mask &= ~PFM_ALIGNMENT;
    if (g.tabs != f.tabs) mask &= ~PFM_TABSTOPS;
    if (g.spaceBefore != f.spaceBefore) mask &= ~PFM_SPACEBEFORE;
    if (g.spaceAfter != f.spaceAfter) mask &= ~PFM_SPACEAFTER;
    if (g.lineSpacing != f.lineSpacing || g.lineMultiple != f.lineMultiple) mask &= ~PFM_LINESPACING;
    if (g.numbering != f.numbering) mask &= ~PFM_NUMBERING;
    if (g.numberingStart != f.numberingStart) mask &= ~PFM_NUMBERINGSTART;
    if (g.numberingStyle != f.numberingStyle) mask &= ~PFM_NUMBERINGSTYLE;
    if (g.numberingTab != f.numberingTab) mask &= ~PFM_NUMBERINGTAB;
    if (g.style != f.style) mask &= ~PFM_STYLE;
    if (g.outlineLevel != f.outlineLevel) mask &= ~PFM_OUTLINELEVEL;
    if (g.shadingWeight != f.shadingWeight || g.shadingStyle != f.shadingStyle) mask &= ~PFM_SHADING;
    if (g.borders != f.borders || g.borderWidth != f.borderWidth || g.borderSpace != f.borderSpace)
      mask &= ~PFM_BORDER;
  }
  pf.dwMask = mask;
  pf.wNumbering = f.numbering;
  // The document stores the left indent of all lines and the first line relative to it; the
  // structure wants the first line's place and the distance from there to the others. Left 720
  // with first -360 goes out as start 360 and offset 360, and setParaFormat turns that back.
  pf.dxStartIndent = f.leftIndent + f.firstIndent;
  pf.dxRightIndent = f.rightIndent;
  pf.dxOffset = -f.firstIndent;
  pf.wAlignment = WORD(f.align);
  pf.cTabCount = std::int16_t(std::min<std::size_t>(f.tabs.size(), MAX_TAB_STOPS));
  std::fill(std::begin(pf.rgxTabs), std::end(pf.rgxTabs), 0);
  for (int i = 0; i < pf.cTabCount; ++i) pf.rgxTabs[i] = f.tabs[std::size_t(i)];
  if (size == sizeof(PARAFORMAT2)) {
    pf.dySpaceBefore = f.spaceBefore;
    pf.dySpaceAfter = f.spaceAfter;
    pf.sStyle = f.style;
    pf.bOutlineLevel = f.outlineLevel;
    pf.wShadingWeight = f.shadingWeight;
    pf.wShadingStyle = f.shadingStyle;
    pf.wNumberingStart = f.numberingStart;
    pf.wNumberingStyle = f.numberingStyle;
    pf.wNumberingTab = f.numberingTab;
    pf.wBorderSpace = f.borderSpace;
    pf.wBorderWidth = f.borderWidth;
    pf.wBorders = f.borders;
    if (f.lineSpacing == 0) {
      pf.bLineSpacingRule = 0;
      pf.dyLineSpacing = 0;
    } else if (f.lineMultiple) {
      // Multiples are kept in 240ths of a line and rule 5 counts in 20ths, hence the division by
      // 12: 300 goes out as 25, one and a quarter lines. 360 and 480 have rules of their own.
      pf.bLineSpacingRule = f.lineSpacing == 360 ? 1 : f.lineSpacing == 480 ? 2 : 5;
      pf.dyLineSpacing = f.lineSpacing / 12;
    } else if (f.lineSpacing < 0) {
      // The sign tells the two absolute kinds apart: negative is an exact height, positive a least
      // height. layoutOf reads it the same way.
      pf.bLineSpacingRule = 4;
      pf.dyLineSpacing = -f.lineSpacing;
    } else {
      pf.bLineSpacingRule = 3;
      pf.dyLineSpacing = f.lineSpacing;
    }
  }
  std::memcpy(p, static_cast<const void*>(&pf), size);
  return mask;
}

LRESULT Engine::setParaFormat(const void* p) {
  if (!p) return 0;
  const UINT size = *static_cast<const UINT*>(p);
  if (size != sizeof(PARAFORMAT) && size != sizeof(PARAFORMAT2)) return 0;
  PARAFORMAT2 pf;
  std::memcpy(static_cast<void*>(&pf), p, size);
  const DWORD m = pf.dwMask;
  const bool full = size == sizeof(PARAFORMAT2);
  // Checked before pushUndo and before any paragraph is touched, so a structure with a bad value
  // changes nothing at all.
  if ((m & PFM_ALIGNMENT) && (pf.wAlignment < PFA_LEFT || pf.wAlignment > PFA_JUSTIFY)) return 0;
  if ((m & PFM_TABSTOPS) && (pf.cTabCount < 0 || pf.cTabCount > MAX_TAB_STOPS)) return 0;
  auto apply = [&](ParaFormat& f) {
    // The stored indents are first turned into the structure's terms, so that a call which sets
    // one of the two values keeps the other. Changing the offset alone leaves the first line in
    // place and moves the lines after it.
    int startIndent = f.leftIndent + f.firstIndent;
    int offset = -f.firstIndent;
    if (m & PFM_STARTINDENT) startIndent = pf.dxStartIndent;
    if (m & PFM_OFFSETINDENT) startIndent += pf.dxStartIndent;
    if (m & PFM_OFFSET) offset = pf.dxOffset;
    f.leftIndent = startIndent + offset;
    f.firstIndent = -offset;
    if (m & PFM_RIGHTINDENT) f.rightIndent = pf.dxRightIndent;
    if (m & PFM_ALIGNMENT) f.align = Align(pf.wAlignment);
    if (m & PFM_TABSTOPS) {
      f.tabs.clear();
      for (int i = 0; i < pf.cTabCount; ++i) f.tabs.push_back(pf.rgxTabs[i]);
    }
    if (m & PFM_NUMBERING) f.numbering = pf.wNumbering;
    if (full) {
      if (m & PFM_NUMBERINGSTART) f.numberingStart = pf.wNumberingStart;
      if (m & PFM_NUMBERINGSTYLE) f.numberingStyle = pf.wNumberingStyle;
      if (m & PFM_NUMBERINGTAB) f.numberingTab = pf.wNumberingTab;
      if (m & PFM_STYLE) f.style = pf.sStyle;
      if (m & PFM_OUTLINELEVEL) f.outlineLevel = pf.bOutlineLevel;
      if (m & PFM_SHADING) {
        f.shadingWeight = pf.wShadingWeight;
        f.shadingStyle = pf.wShadingStyle;
      }
      if (m & PFM_BORDER) {
        f.borders = pf.wBorders;
        f.borderWidth = pf.wBorderWidth;
        f.borderSpace = pf.wBorderSpace;
      }
      if (m & PFM_SPACEBEFORE) f.spaceBefore = std::max<LONG>(pf.dySpaceBefore, 0);
      if (m & PFM_SPACEAFTER) f.spaceAfter = std::max<LONG>(pf.dySpaceAfter, 0);
      if (m & PFM_LINESPACING) {
        // Negative input is raised to 0 because the sign has a meaning of its own in lineSpacing.
        // The upper bound keeps dy * 12 at 12,582,912 at most, well within 32 bits.
        const LONG dy = std::clamp<LONG>(pf.dyLineSpacing, 0, 1 << 20);
        switch (pf.bLineSpacingRule) {
          case 1: f.lineSpacing = 360, f.lineMultiple = true; break;
          case 2: f.lineSpacing = 480, f.lineMultiple = true; break;
          case 3: f.lineSpacing = dy, f.lineMultiple = false; break;
          case 4: f.lineSpacing = -dy, f.lineMultiple = false; break;
          case 5: f.lineSpacing = dy * 12, f.lineMultiple = true; break;
          default: f.lineSpacing = 0, f.lineMultiple = false; break;
        }
      }
    }
  };
  pushUndo(false);
  // Plain mode keeps one paragraph format for the whole text, so the change goes to all paragraphs
  // and their layouts all go.
  if (plainMode())
    doc_.ApplyParagraphs(0, doc_.Length(), apply);
  else
    doc_.ApplyParagraphs(SelStart(), SelEnd(), apply);
  if (plainMode())
    invalidateLayout();
  else
    invalidateLayout(doc_.ParagraphOf(SelStart()), doc_.ParagraphOf(SelEnd()));
  modified_ = true;
  updateScrollBars();
  redraw();
  if (eventMask_ & ENM_CHANGE) command(EN_CHANGE);
  return 1;
}

// ---- streams ------------------------------------------------------------------------------

LRESULT Engine::streamIn(UINT flags, EDITSTREAM* es) {
  // The callback's data is gathered and parsed in full before the document is touched, so an error
  // at any point leaves the old text as it was. The error goes into dwError and the return value
  // is 0.
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  std::vector<BYTE> bytes;
  std::vector<BYTE> piece(std::size_t(kEnginePiece) + 16);
  for (;;) {
    LONG got = 0;
    // Guard bytes past cb show a callback that writes beyond its piece.
    std::fill(piece.begin() + kEnginePiece, piece.end(), BYTE(0xA5));
    const DWORD r = es->pfnCallback(es->dwCookie, piece.data(), kEnginePiece, &got);
    if (r != 0) {
      es->dwError = r;
      return 0;
    }
    if (got < 0 || got > kEnginePiece ||
        std::any_of(piece.begin() + kEnginePiece, piece.end(), [](BYTE b) { return b != 0xA5; })) {
      es->dwError = kEngineErrBadCount;
      return 0;
    }
    // A callback that succeeds with zero bytes marks the end of the stream.
    if (got == 0) break;
    if (bytes.size() + std::size_t(got) > kEngineMaxStream) {
      es->dwError = kEngineErrTooLarge;
      return 0;
    }
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
  }
  const UINT kind = flags & 0x0F;
  Document d;
  d.defaultFormat = doc_.defaultFormat;
  if (kind == SF_RTF || kind == SF_RTFNOOBJS) {
    try {
      d = ReadRtf(bytes.data(), bytes.size(), doc_.defaultFormat);
    } catch (const RtfError&) {
      es->dwError = kEngineErrInvalidData;
      return 0;
    }
  } else if (kind == SF_TEXT || kind == SF_TEXTIZED) {
    String text;
    if (flags & SF_UNICODE) {
      // UTF-16 needs two bytes for each unit, so an odd count means that the data is cut off or of
      // another kind.
      if (bytes.size() % 2) {
        es->dwError = kEngineErrInvalidData;
        return 0;
      }
      text.resize(bytes.size() / 2);
      // The low byte comes first: 0x41 0x00 gives U+0041.
      for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      // A byte-order mark is dropped at the start of the stream only.
      if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    } else {
      // With SF_USECODEPAGE the code page number sits in the upper word of the flags; otherwise
      // 1252 is used.
      const UINT cp = (flags & SF_USECODEPAGE) ? UINT(HIWORD(flags)) : 1252;
      rtl::TEncoding* enc = rtl::TEncoding::GetEncoding(int(cp));
      if (!enc) {
        es->dwError = kEngineErrInvalidData;
        return 0;
      }
      // A preamble that matches the encoding's own is passed over, so that it does not end up as
      // text.
      std::size_t skip = 0;
      const rtl::TBytes pre = enc->GetPreamble();
      if (!pre.empty() && bytes.size() >= pre.size() && std::equal(pre.begin(), pre.end(), bytes.begin()))
        skip = pre.size();
      text = enc->GetString(bytes.data() + skip, bytes.size() - skip);
    }
    d.Paragraphs().front().format = doc_.Para(doc_.ParagraphOf(SelStart())).format;
    d.Replace(0, 0, text, (flags & SFF_SELECTION) ? insertionFormat() : doc_.defaultFormat);
  } else {
    es->dwError = kEngineErrInvalidData;
    return 0;
  }
  d.defaultFormat = doc_.defaultFormat;
  if (plainMode()) flatten(d);
  // Read here because the document is moved away below. The count is that of the parsed piece,
  // with one CR between paragraphs.
  const int count = d.Length();
  if (flags & SFF_SELECTION) {
    // A stream into the selection is one undoable edit without the text limit; a stream for the
    // whole document clears the history through takeDocument.
    replaceRangeDoc(SelStart(), SelEnd(), d, true, false);
  } else {
    takeDocument(std::move(d));
  }
  return count;
}

LRESULT Engine::streamOut(UINT flags, EDITSTREAM* es) {
  // The output is built whole and then handed out in pieces, so an unknown format or code page is
  // reported before the callback has seen a byte.
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  const UINT kind = flags & 0x0F;
  const bool selection = flags & SFF_SELECTION;
  std::string out;
  LRESULT chars = 0;
  if (kind == SF_RTF || kind == SF_RTFNOOBJS) {
    Document d = selection ? doc_.Slice(SelStart(), SelEnd()) : doc_;
    out = WriteRtf(d, flags & SFF_PLAINRTF);
    // The result counts bytes for RTF, but for text it counts UTF-16 units with the added LFs,
    // whatever number of bytes the encoding makes of them.
    chars = LRESULT(out.size());
  } else if (kind == SF_TEXT || kind == SF_TEXTIZED) {
    const String text = engineCrLf(selection ? doc_.TextRange(SelStart(), SelEnd()) : doc_.Text());
    if (flags & SF_UNICODE) {
      out.resize(text.size() * 2);
      for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = char(text[i] & 0xFF);
        out[2 * i + 1] = char(text[i] >> 8);
      }
    } else {
      const UINT cp = (flags & SF_USECODEPAGE) ? UINT(HIWORD(flags)) : 1252;
      rtl::TEncoding* enc = rtl::TEncoding::GetEncoding(int(cp));
      if (!enc) {
        es->dwError = kEngineErrInvalidData;
        return 0;
      }
      const rtl::TBytes b = enc->GetBytes(text);
      out.assign(b.begin(), b.end());
    }
    chars = LRESULT(text.size());
  } else {
    es->dwError = kEngineErrInvalidData;
    return 0;
  }
  std::size_t at = 0;
  std::vector<BYTE> piece;
  while (at < out.size()) {
    // 10,000 bytes go out as 4096, 4096 and 1808 when the callback takes all it is offered.
    const LONG n = LONG(std::min<std::size_t>(out.size() - at, std::size_t(kEnginePiece)));
    piece.assign(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at) + n);
    LONG written = 0;
    const DWORD r = es->pfnCallback(es->dwCookie, piece.data(), n, &written);
    if (r != 0) {
      es->dwError = r;
      return 0;
    }
    if (written < 0 || written > n) {
      es->dwError = kEngineErrBadCount;
      return 0;
    }
    // Taking nothing without an error has to end the loop, since `at` would stay where it is and
    // the same piece would be offered for ever.
    if (written == 0) {
      es->dwError = kEngineErrWriteFault;
      return 0;
    }
    // A callback may take less than the piece; the next one starts at the first byte not taken.
    at += std::size_t(written);
  }
  return chars;
}

// ---- layout ------------------------------------------------------------------------------

int Engine::toPixels(int twips) const {
  // There are 1440 twips to the inch. 160 twips at 96 dpi give 10 pixels, the fraction dropped,
  // and a zoom of 3 to 2 makes that 15. The wide type and the clamp keep large indents from
  // overflowing the sums in layoutOf.
  long long v = (long long)twips * dpi() / 1440;
  if (zoomNum_ > 0 && zoomDen_ > 0) v = v * zoomNum_ / zoomDen_;
  return int(std::clamp<long long>(v, -(1 << 24), 1 << 24));
}

HFONT Engine::fontFor(const CharFormat& f) {
  // Fonts are made once per look and kept in fonts_. The handle returned belongs to that cache, so
  // callers select it but must not delete it.
  int h = f.height;
  // Raised and lowered text is drawn at two thirds of its size: 240 twips become 160.
  if (f.effects & (kEffSubscript | kEffSuperscript)) h = h * 2 / 3;
  const int px = std::max(1, toPixels(h));
  const std::uint32_t flags = f.effects & (kEffBold | kEffItalic | kEffUnderline | kEffStrikeOut | kEffLink);
  // The key holds what the LOGFONT below is built from. A property added there must be added here
  // too, or runs that differ in it would share a font. As the size is in pixels, zoom and printer
  // resolution get entries of their own.
  std::u16string key = f.face;
  key += u'|';
  key += char16_t(px & 0xFFFF);
  key += char16_t(flags & 0xFFFF);
  key += char16_t(f.charset);
  const std::uint16_t weight = WeightOf(f);
  key += char16_t(weight);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  gdi::LOGFONTW lf;
  // A negative height asks GDI for the character height, without the internal leading that a
  // positive cell height would include.
  lf.lfHeight = -px;
  lf.lfWeight = weight ? weight : 400;
  lf.lfItalic = (flags & kEffItalic) ? 1 : 0;
  lf.lfUnderline = (flags & (kEffUnderline | kEffLink)) ? 1 : 0;
  lf.lfStrikeOut = (flags & kEffStrikeOut) ? 1 : 0;
  lf.lfCharSet = f.charset;
  const String face = f.face.empty() ? String(u"Tahoma") : f.face;
  std::copy_n(face.data(), std::min<std::size_t>(face.size(), gdi::LF_FACESIZE - 1), lf.lfFaceName);
  HFONT font = gdi::CreateFontIndirectW(&lf);
  fonts_[key] = font;
  return font;
}

int Engine::wrapWidth() {
  // formatRange sets this while it lays out a page; at other times it is 0 and the window decides.
  if (printWidth_ > 0) return printWidth_;
  // Stands for no wrapping. A quarter of the range leaves room to add margins and character widths
  // without overflow; other code recognises it by testing against INT_MAX / 8.
  if (!wordWrap_) return INT_MAX / 4;
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  const int w = (rc.right - rc.left) - marginLeft_ - marginRight_ - selectionBar_;
  // A window without a width (hidden, not laid out) does not wrap.
  return w > 0 ? w : INT_MAX / 4;
}

void Engine::invalidateLayout(int fromPara, int toPara) {
  printLayoutWidth_ = -1;
  // Resized first, so that the indexes below fit the present paragraph count. A negative toPara
  // means up to the last paragraph.
  layouts_.resize(std::size_t(doc_.ParagraphCount()));
  fromPara = std::max(fromPara, 0);
  const std::size_t last = toPara < 0 ? layouts_.size() : std::min(layouts_.size(), std::size_t(toPara) + 1);
  for (std::size_t i = std::size_t(fromPara); i < last; ++i) layouts_[i].valid = false;
  // Changed heights move the paragraphs after fromPara, not fromPara itself, so its own top may
  // stay.
  topsValid_ = std::min(topsValid_, fromPara);
}

void Engine::checkWidth() {
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  selectionBar_ = (style & ES_SELECTIONBAR) ? kEngineSelectionBar : 0;
  const int width = wrapWidth();
  // Layouts depend on the width alone, so making the window taller or shorter keeps them all.
  if (width != layoutWidth_) {
    layoutWidth_ = width;
    layouts_.assign(std::size_t(doc_.ParagraphCount()), Layout{});
    topsValid_ = 0;
  }
}

Engine::Layout& Engine::layoutOf(int para) {
  // Lays a paragraph out when it is first needed and returns the cached result after that. A
  // negative width means that none has been worked out yet. The reference points into layouts_ and
  // ends when that vector is resized or refilled.
  if (layoutWidth_ < 0) checkWidth();
  if (int(layouts_.size()) != doc_.ParagraphCount()) {
    layouts_.resize(std::size_t(doc_.ParagraphCount()));
    topsValid_ = std::min(topsValid_, int(layouts_.size()));
  }
  Layout& L = layouts_[std::size_t(para)];
  if (L.valid) return L;
  L = Layout{};
  const Paragraph& p = doc_.Para(para);
  const ParaFormat& pf = p.format;
  const int origin = marginLeft_ + selectionBar_;
  // Character widths and per-character metrics of each run.
  const int len = p.Length();
  // Width, height and ascent of each UTF-16 unit, measured once here; the row loop below then
  // works on numbers alone.
  std::vector<int> w(std::size_t(len), 0);
  std::vector<int> hgt(std::size_t(len), 0), asc(std::size_t(len), 0);
  String text;
  text.reserve(std::size_t(len));
  int at = 0;
  for (const Run& r : p.runs) {
    HFONT font = fontFor(r.format);
    gdi::SelectObject(measureDC_, font);
    gdi::TEXTMETRICW tm;
    gdi::GetTextMetricsW(measureDC_, &tm);
    // One password character stands for each unit, so offsets in the shown string and in the real
    // text agree.
    String shown = passwordChar_ ? String(r.text.size(), passwordChar_) : r.text;
    std::vector<int> dx(shown.size() + 1, 0);
    SIZE sz{};
    if (!shown.empty()) gdi::GetTextExtentExPointW(measureDC_, shown.data(), int(shown.size()), INT_MAX, nullptr, dx.data(), &sz);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::size_t k = std::size_t(at) + i;
      // GDI returns running totals, so a unit's width is the difference from the one before:
      // totals of 7, 12 and 20 give 7, 5 and 8. Hidden text keeps its offsets but takes no room.
      w[k] = (r.format.effects & kEffHidden) ? 0 : dx[i] - (i ? dx[i - 1] : 0);
      hgt[k] = tm.tmHeight;
      asc[k] = tm.tmAscent;
    }
    text += r.text;
    at += int(r.text.size());
  }
  gdi::TEXTMETRICW emptyTm;
  // Metrics for a row without characters: an empty paragraph is as tall as the text that would be
  // typed into it.
  gdi::SelectObject(measureDC_, fontFor(len ? p.runs.front().format : doc_.FormatAt(doc_.ParagraphStart(para))));
  gdi::GetTextMetricsW(measureDC_, &emptyTm);
  const int left = toPixels(pf.leftIndent), first = toPixels(pf.leftIndent + pf.firstIndent);
  const int right = toPixels(pf.rightIndent);
  // In the row loop x counts from the left edge of the text area; margin and selection bar are
  // added at the end through origin.
  const int avail = layoutWidth_ >= INT_MAX / 8 ? INT_MAX / 4 : layoutWidth_ - right;
  auto tabStop = [&](int x) {
    // The first stop beyond x is taken in stored order, so the list has to be ascending. The mask
    // strips the alignment and leader bits, leaving the position.
    for (int t : pf.tabs) {
      const int tx = toPixels(t & kTabPositionMask);
      if (tx > x) return tx;
    }
    // Past the last set stop there is one every half inch: with a step of 48 pixels, x = 50 goes
    // to 96.
    const int step = std::max(1, toPixels(720));
    return (x / step + 1) * step;
  };
  // One entry more than there are characters: the last one is the caret's place behind the text.
  L.advance.assign(std::size_t(len) + 1, 0);
  int y = toPixels(pf.spaceBefore);
  int start = 0;
  bool firstRow = true;
  // Runs at least once, so an empty paragraph still has a row with a height and a place for the
  // caret.
  do {
    const int indent = firstRow ? first : left;
    int x = indent;
    int end = start;
    int lastBreak = -1;
    while (end < len) {
      const char16_t c = text[std::size_t(end)];
      const int cw = c == u'\t' ? tabStop(x) - x : w[std::size_t(end)];
      // The row's first character is taken even if it is too wide, otherwise the loop would not
      // move on. Spaces may hang over the edge, so they do not start the next row.
      if (x + cw > avail && end > start && !engineIsSpace(c)) break;
      L.advance[std::size_t(end)] = x;
      x += cw;
      ++end;
      if (engineIsSpace(c)) lastBreak = end;
    }
    // Goes back to just behind the last space, which moves the unfinished word down. A word longer
    // than a whole row has no such place and is cut where the room ended.
    if (end < len && lastBreak > start) end = lastBreak;
    // Moves a surrogate pair down whole. The test against start + 1 keeps at least one unit in the
    // row, so the loop still moves on.
    if (end < len && end > start + 1 && engineLow(text[std::size_t(end)]) && engineHigh(text[std::size_t(end - 1)])) --end;
    // Re-measure the row's advances up to its end.
    x = indent;
    // Done again because the row may have been shortened: the height and ascent must come from the
    // characters that stayed, not from a taller one that moved down.
    int h = 0, a = 0;
    for (int i = start; i < end; ++i) {
      L.advance[std::size_t(i)] = x;
      const char16_t c = text[std::size_t(i)];
      x += c == u'\t' ? tabStop(x) - x : w[std::size_t(i)];
      h = std::max(h, hgt[std::size_t(i)]);
      a = std::max(a, asc[std::size_t(i)]);
    }
    if (h == 0) {
      h = emptyTm.tmHeight;
      a = emptyTm.tmAscent;
    }
    // A multiple scales the row's own height (16 at 360 gives 24), a negative value replaces it,
    // and a positive one only raises it when the row is lower.
    if (pf.lineSpacing != 0) {
      if (pf.lineMultiple)
        h = std::max(1, h * pf.lineSpacing / 240);
      else if (pf.lineSpacing < 0)
        h = std::max(1, toPixels(-pf.lineSpacing));
      else
        h = std::max(h, toPixels(pf.lineSpacing));
    }
    // Trailing spaces do not count in the row's width, so that right-aligned and centred rows line
    // up by their visible text.
    int trimmed = x;
    for (int i = end; i > start && engineIsSpace(text[std::size_t(i - 1)]); --i) trimmed = L.advance[std::size_t(i - 1)];
    Row row;
    row.start = start;
    row.length = end - start;
    row.y = y;
    row.height = h;
    row.ascent = a;
    row.width = trimmed - indent;
    int shift = 0;
    // Without wrapping there is no right edge to align to. The shift is never negative, so a row
    // wider than the room starts at the left.
    if (avail < INT_MAX / 8) {
      const int space = avail - indent - row.width;
      if (pf.align == Align::Right) shift = std::max(space, 0);
      if (pf.align == Align::Center) shift = std::max(space / 2, 0);
    }
    row.x = origin + shift;
    for (int i = start; i < end; ++i) L.advance[std::size_t(i)] += origin + shift;
    // The position behind the row's last character. When another row follows, its first character
    // shares this index and overwrites the entry, so the value lasts only for the paragraph's last
    // row.
    L.advance[std::size_t(end)] = x + origin + shift;
    L.rows.push_back(row);
    y += h;
    start = end;
    firstRow = false;
  } while (start < len);
  L.height = y + toPixels(pf.spaceAfter);
  L.valid = true;
  return L;
}

int Engine::paraTop(int para) {
  // tops_ holds running sums of the paragraph heights with one entry more than there are
  // paragraphs; the last is the height of the whole text. Heights of 20, 30 and 20 give 0, 20, 50,
  // 70. Sums up to topsValid_ are reused, so an edit near the end adds up little.
  const int n = doc_.ParagraphCount();
  para = std::clamp(para, 0, n);
  if (int(tops_.size()) != n + 1) tops_.resize(std::size_t(n) + 1);
  tops_[0] = 0;
  topsValid_ = std::clamp(topsValid_, 0, n);
  for (int i = topsValid_; i < para; ++i) tops_[std::size_t(i) + 1] = tops_[std::size_t(i)] + layoutOf(i).height;
  topsValid_ = std::max(topsValid_, para);
  return tops_[std::size_t(para)];
}

int Engine::paraAtY(int y) {
  const int n = doc_.ParagraphCount();
  paraTop(n);
  // Finds the first paragraph that starts below y and steps back one. With tops 0, 20 and 50, y =
  // 20 gives paragraph 1. The clamp covers points above the text and below it.
  auto it = std::upper_bound(tops_.begin(), tops_.begin() + n, y);
  return std::clamp(int(it - tops_.begin()) - 1, 0, n - 1);
}

int Engine::contentHeight() { return paraTop(doc_.ParagraphCount()); }

int Engine::rowHeightAt(int pos) {
  const int p = doc_.ParagraphOf(pos);
  const Layout& L = layoutOf(p);
  const int off = pos - doc_.ParagraphStart(p);
  // Searches from the last row back. A position where a row wraps is the start of the next one, so
  // it gets that row's height.
  for (std::size_t r = L.rows.size(); r-- > 0;)
    if (L.rows[r].start <= off) return L.rows[r].height;
  return L.rows.empty() ? 16 : L.rows.front().height;
}

POINT Engine::posFromChar(int pos) {
  // Gives the top left of the character in client coordinates, with the scroll offsets already
  // taken off. scrollCaretIntoView therefore adds scrollY_ back when it needs a place in the
  // document.
  pos = std::clamp(pos, 0, doc_.Length());
  const int p = doc_.ParagraphOf(pos);
  const Layout& L = layoutOf(p);
  const int off = pos - doc_.ParagraphStart(p);
  std::size_t r = 0;
  for (std::size_t i = 0; i < L.rows.size(); ++i)
    if (L.rows[i].start <= off) r = i;
  return POINT{L.advance[std::size_t(off)] - scrollX_, paraTop(p) + L.rows[r].y - scrollY_};
}

int Engine::charFromPos(int x, int y) {
  // The reverse of posFromChar: paragraph by y, row by y within it, then the character by x.
  const int docY = y + scrollY_;
  const int p = paraAtY(docY);
  const int top = paraTop(p);
  const Layout& L = layoutOf(p);
  std::size_t r = 0;
  for (std::size_t i = 0; i < L.rows.size(); ++i)
    if (docY - top >= L.rows[i].y) r = i;
  const Row& row = L.rows[r];
  const int dx = x + scrollX_;
  int best = row.start;
  for (int o = row.start; o <= row.start + row.length; ++o) {
    // The end of a wrapped row is the same position as the start of the next, so it is not offered
    // here; otherwise a click to the right of the row would put the caret one row lower.
    if (o > row.start && o == row.start + row.length && r + 1 < L.rows.size()) break;
    const int ox = L.advance[std::size_t(o)];
    if (o < row.start + row.length) {
      const int nx = L.advance[std::size_t(o + 1)];
      // The left half of a character gives the position before it, the right half the one after.
      // For edges at 10 and 20, x = 14 stays before and x = 15 goes on.
      if (dx < (ox + nx) / 2) {
        best = o;
        break;
      }
    }
    best = o;
  }
  return doc_.ParagraphStart(p) + best;
}

void Engine::updateScrollBars() {
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  const int page = rc.bottom - rc.top;
  const int total = contentHeight();
  // Text may have become shorter since the last scroll, so the offset is pulled back until the
  // last page fills the window.
  scrollY_ = std::clamp(scrollY_, 0, std::max(0, total - page));
  if (wantVScroll_) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    // The range includes its maximum, hence the minus one. For 500 pixels of text and a page of
    // 100, the thumb's last place is 499 - 100 + 1 = 400, the same limit that scrollY_ has.
    si.nMax = std::max(total - 1, 0);
    si.nPage = UINT(std::max(page, 0));
    si.nPos = scrollY_;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  }
  if (wantHScroll_ && !wordWrap_) {
    int widest = 0;
    for (int p = 0; p < doc_.ParagraphCount(); ++p)
      for (const Row& r : layoutOf(p).rows) widest = std::max(widest, r.x + r.width);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = std::max(widest + marginRight_, 0);
    si.nPage = UINT(std::max(int(rc.right - rc.left), 0));
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, si.nMax - int(si.nPage)));
    si.nPos = scrollX_;
    SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
  }
}

void Engine::scrollTo(int y, bool notifyParent) {
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  const int maxY = std::max(0, contentHeight() - (rc.bottom - rc.top));
  y = std::clamp(y, 0, maxY);
  // Scrolling on at either end changes nothing, so it neither repaints nor tells the parent.
  if (y == scrollY_) return;
  scrollY_ = y;
  updateScrollBars();
  redraw();
  updateCaret();
  if (notifyParent && (eventMask_ & ENM_SCROLL)) command(EN_VSCROLL);
}

void Engine::scrollCaretIntoView() {
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  const int page = rc.bottom - rc.top;
  if (page <= 0) {
    // Without a height the caret's row is the first one shown.
    const POINT pt = posFromChar(caret_);
    scrollY_ = std::max(0, pt.y + scrollY_);
    return;
  }
  const POINT pt = posFromChar(caret_);
  const int h = rowHeightAt(caret_);
  // Moves by the least that shows the whole row: up to its top when it is above the window, or
  // down until its bottom meets the window's.
  int y = scrollY_;
  if (pt.y < 0)
    y += pt.y;
  else if (pt.y + h > page)
    y += pt.y + h - page;
  if (y != scrollY_) {
    scrollY_ = std::max(0, y);
    updateScrollBars();
    redraw();
  }
  if (!wordWrap_) {
    const int w = rc.right - rc.left;
    // Eight pixels more than needed, so the caret does not stick to the edge while moving
    // sideways.
    if (pt.x < 0) scrollX_ += pt.x - 8;
    else if (pt.x >= w) scrollX_ += pt.x - w + 8;
    scrollX_ = std::max(0, scrollX_);
  }
}

void Engine::updateCaret() {
  if (!focused_) return;
  const POINT pt = posFromChar(caret_);
  const int height = rowHeightAt(caret_);
  // The caret made at the focus stays while its row height does: only a
  // move moves it (making it anew drew it out and in on every change).
  POINT at{};
  if (height == caretHeight_ && GetCaretPos(&at)) {
    if (at.x != pt.x || at.y != pt.y) SetCaretPos(pt.x, pt.y);
    return;
  }
  // Reached when the row height changed, or after a focus change set caretHeight_ to 0. A new
  // caret starts hidden, so it has to be shown.
  CreateCaret(hwnd_, nullptr, 1, height);
  caretHeight_ = height;
  SetCaretPos(pt.x, pt.y);
  ShowCaret(hwnd_);
}

void Engine::redraw() {
  // No erasing is asked for, because paint fills the background itself. While WM_SETREDRAW has
  // drawing off nothing is marked; turning it on again repaints the whole client area.
  if (redraw_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT Engine::formatRange(WPARAM render, FORMATRANGE* fr) {
  // Lays out and, if asked, draws one page. The return value is the first character that did not
  // fit, which the caller passes as cpMin for the next page. The engine's own layout code does the
  // work, with the window's state put aside meanwhile.
  if (!fr) {
    // The null range: the formatting kept between calls goes.
    printLayouts_.clear();
    printLayoutWidth_ = -1;
    printLayoutDpi_ = 0;
    return 0;
  }
  if (!fr->hdc) return 0;
  const int dpiX = std::max(1, gdi::GetDeviceCaps(fr->hdc, gdi::LOGPIXELSX));
  const int dpiY = std::max(1, gdi::GetDeviceCaps(fr->hdc, gdi::LOGPIXELSY));
  // Twips to pixels without overflow, within a range any surface fits in.
  auto pixels = [](LONG twips, int dpi) {
    return int(std::clamp<long long>(static_cast<long long>(twips) * dpi / 1440, -(1 << 24), 1 << 24));
  };
  RECT px{pixels(fr->rc.left, dpiX), pixels(fr->rc.top, dpiY), pixels(fr->rc.right, dpiX),
          pixels(fr->rc.bottom, dpiY)};
  px.right = std::max(px.right, px.left);
  px.bottom = std::max(px.bottom, px.top);
  const int len = doc_.Length();
  const int first = std::clamp<int>(fr->chrg.cpMin, 0, len);
  const int width = std::max(1, int(px.right - px.left) - marginLeft_ - marginRight_);
  // The window's own layouts stay as they are; the print layouts come in.
  std::swap(layouts_, printLayouts_);
  const int windowWidth = layoutWidth_, windowTops = topsValid_;
  const bool wrap = wordWrap_;
  // On a printer's page fonts, indents and tabs take its resolution, so the
  // page holds what a sheet of paper holds; on the screen they stay the
  // window's own.
  const int layoutDpi = gdi::GetDeviceCaps(fr->hdc, gdi::TECHNOLOGY) == gdi::DT_RASPRINTER ? dpiY : 0;
  // Layouts are kept between the pages of one job; a new width, a new resolution or a change of
  // the text makes them anew.
  if (printLayoutWidth_ != width || printLayoutDpi_ != layoutDpi)
    layouts_.assign(std::size_t(doc_.ParagraphCount()), Layout{});
  layoutWidth_ = width;
  printWidth_ = width;
  printDpi_ = layoutDpi;
  wordWrap_ = true;
  int next = len, bottom = px.top;
  // Without rendering the same walk runs on the measuring DC and draws no text, so measuring and
  // printing break the page at the same row.
  paint(render ? fr->hdc : measureDC_, px, px.left, px.top, first, px.bottom, true, &next, &bottom, render != 0);
  printLayoutWidth_ = width;
  printLayoutDpi_ = layoutDpi;
  printDpi_ = 0;
  // From here on the window's own state comes back. It must all be restored before returning, or
  // the window would show rows wrapped for the page.
  std::swap(layouts_, printLayouts_);
  layoutWidth_ = windowWidth;
  topsValid_ = windowTops;
  printWidth_ = 0;
  wordWrap_ = wrap;
  // The rectangle used, back in twips.
  fr->rc.bottom = fr->rc.top + LONG(static_cast<long long>(bottom - px.top) * 1440 / dpiY);
  // paint does not know cpMax, so the end of the asked range is applied here. A negative value
  // means up to the end of the text.
  if (fr->chrg.cpMax >= 0) next = std::min<int>(next, fr->chrg.cpMax);
  return next;
}

// Draws the window and the printed page with the same code. On screen it starts at the first
// visible paragraph; in print it starts at the row holding firstChar, stops before the row that no
// longer fits, and reports that row through nextChar and the bottom used through usedBottom.
void Engine::paint(HDC dc, const RECT& client, int originX, int originY, int firstChar, int bottomLimit,
                   bool forPrint, int* nextChar, int* usedBottom, bool draw) {
  const COLORREF back = sysBkColor_ ? gdi::GetSysColor(gdi::COLOR_WINDOW) : bkColor_;
  if (!forPrint) {
    HBRUSH brush = gdi::CreateSolidBrush(back);
    gdi::FillRect(dc, &client, brush);
    gdi::DeleteObject(brush);
  }
  // The selection shows while the window has the focus, or always under ES_NOHIDESEL; it is not
  // printed.
  const bool showSel = !forPrint && (focused_ || (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_NOHIDESEL));
  const int s0 = SelStart(), s1 = SelEnd();
  const int firstPara = forPrint ? doc_.ParagraphOf(firstChar) : paraAtY(client.top - originY);
  int top = originY + (forPrint ? 0 : paraTop(firstPara));
  if (forPrint) {
    // Printing starts at the row that holds the first character.
    const Layout& L = layoutOf(firstPara);
    const int off = firstChar - doc_.ParagraphStart(firstPara);
    // Places the paragraph so far up that the wanted row lands on originY. The last match counts,
    // which is the row that holds the character.
    for (const Row& r : L.rows)
      if (r.start <= off) top = originY - r.y;
  }
  const int n = doc_.ParagraphCount();
  // The caller's font is remembered and put back at the end, so no cached font stays selected in a
  // DC that the engine does not own.
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, fontFor(doc_.defaultFormat));
  if (nextChar) *nextChar = doc_.Length();
  bool tookRow = false;
  for (int p = firstPara; p < n; ++p) {
    Layout& L = layoutOf(p);
    if (top + L.height <= client.top) {
      top += L.height;
      continue;
    }
    if (top >= bottomLimit && (tookRow || !forPrint)) {
      if (nextChar) *nextChar = doc_.ParagraphStart(p);
      break;
    }
    const Paragraph& para = doc_.Para(p);
    const int pstart = doc_.ParagraphStart(p);
    bool stopped = false;
    for (const Row& row : L.rows) {
      const int ry = top + row.y;
      // Rows before the first character's row are not printed.
      if (forPrint && ry < originY) continue;
      // A row too tall for the rectangle is still taken when it is the
      // first, so each piece moves on.
      if (forPrint && ry + row.height > bottomLimit && tookRow) {
        if (nextChar) *nextChar = pstart + row.start;
        stopped = true;
        break;
      }
      if (pstart + row.start + row.length < firstChar) continue;
      if (forPrint) {
        // Counted before the test of `draw`, so a measuring call advances by the same rows as a
        // drawing one.
        tookRow = true;
        if (usedBottom) *usedBottom = std::max(*usedBottom, ry + row.height);
        if (!draw) continue;
      }
      if (ry >= bottomLimit || ry + row.height <= client.top) continue;
      // Pieces: runs cut at tabs and at the selection's ends.
      int off = 0;
      for (const Run& r : para.runs) {
        const int rlen = int(r.text.size());
        // The part of this run that lies in this row; a run may go over several rows, and a row
        // may hold several runs.
        const int a = std::max(off, row.start), b = std::min(off + rlen, row.start + row.length);
        if (a < b && !(r.format.effects & kEffHidden)) {
          // After the cuts a piece is a single tab or has none, and lies wholly inside or outside
          // the selection. For a row of 0 to 10 with 3 to 6 selected and a tab at 8, the cuts are
          // 0, 3, 6, 8, 9 and 10.
          std::vector<int> cuts{a, b};
          for (int k : {s0 - pstart, s1 - pstart})
            if (k > a && k < b) cuts.push_back(k);
          for (int i = a; i < b; ++i)
            if (r.text[std::size_t(i - off)] == u'\t') {
              cuts.push_back(i);
              cuts.push_back(i + 1);
            }
          std::sort(cuts.begin(), cuts.end());
          // A tab at the start or end of the part adds a cut that is already there; left in, it
          // would make an empty piece.
          cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
          gdi::SelectObject(dc, fontFor(r.format));
          gdi::TEXTMETRICW tm;
          gdi::GetTextMetricsW(dc, &tm);
          // Positive lifts the text. The format's own offset comes first, then half the font's
          // height up for superscript or a quarter down for subscript.
          int lift = toPixels(r.format.offset);
          if (r.format.effects & kEffSuperscript) lift += tm.tmHeight / 2;
          if (r.format.effects & kEffSubscript) lift -= tm.tmHeight / 4;
          for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const int i0 = cuts[c], i1 = cuts[c + 1];
            const bool selected = showSel && pstart + i0 >= s0 && pstart + i1 <= s1 && s0 < s1;
            const int x0 = originX + L.advance[std::size_t(i0)] - (forPrint ? 0 : scrollX_);
            const int x1 = originX + L.advance[std::size_t(i1)] - (forPrint ? 0 : scrollX_);
            COLORREF fg = (r.format.effects & kEffAutoColor) ? gdi::GetSysColor(gdi::COLOR_WINDOWTEXT) : r.format.color;
            // Overrides the run's own colour, and the selection colours below override both.
            if (r.format.effects & kEffLink) fg = gdi::RGB(0, 0, 255);
            bool opaque = false;
            COLORREF bg = back;
            if (selected) {
              fg = gdi::GetSysColor(gdi::COLOR_HIGHLIGHTTEXT);
              bg = gdi::GetSysColor(gdi::COLOR_HIGHLIGHT);
              opaque = true;
            } else if (!(r.format.effects & kEffAutoBackColor)) {
              bg = r.format.backColor;
              opaque = true;
            }
            RECT box{x0, ry, x1, ry + row.height};
            if (opaque) {
              HBRUSH brush = gdi::CreateSolidBrush(bg);
              gdi::FillRect(dc, &box, brush);
              gdi::DeleteObject(brush);
            }
            // A tab has no glyph to draw; its box has been filled already if it is selected or has
            // a background.
            if (r.text[std::size_t(i0 - off)] == u'\t') continue;
            String shown = passwordChar_ ? String(std::size_t(i1 - i0), passwordChar_)
                                         : r.text.substr(std::size_t(i0 - off), std::size_t(i1 - i0));
            gdi::SetTextColor(dc, fg);
            gdi::SetBkMode(dc, gdi::TRANSPARENT);
            // row.ascent is the baseline of the tallest text in the row. Taking off this font's
            // own ascent puts all sizes on that line: with 20 for the row and 12 for the font, the
            // text starts 8 pixels lower.
            gdi::ExtTextOutW(dc, x0, ry + row.ascent - tm.tmAscent - lift, 0, nullptr, shown.data(), UINT(shown.size()),
                             nullptr);
          }
        }
        off += rlen;
      }
      // Only the paragraph's last row carries the mark, and the document's last paragraph has
      // none.
      if (showSel && s0 < s1 && p < n - 1 && row.start + row.length == para.Length() && pstart + para.Length() >= s0 &&
          pstart + para.Length() < s1) {
        // The selected paragraph mark shows as a small band.
        const int x0 = originX + L.advance[std::size_t(row.start + row.length)] - scrollX_;
        RECT box{x0, ry, x0 + 4, ry + row.height};
        HBRUSH brush = gdi::CreateSolidBrush(gdi::GetSysColor(gdi::COLOR_HIGHLIGHT));
        gdi::FillRect(dc, &box, brush);
        gdi::DeleteObject(brush);
      }
    }
    if (stopped) break;
    top += L.height;
  }
  gdi::SelectObject(dc, oldFont);
}

// ---- input -------------------------------------------------------------------------------

int Engine::wordStart(int pos) const {
  // Returns pos itself when the character before it is not part of a word. Paragraph ends stop the
  // walk, since a CR is no word character.
  const String t = doc_.Text();
  while (pos > 0 && engineIsWordChar(t[std::size_t(pos - 1)])) --pos;
  return pos;
}

int Engine::wordEnd(int pos) const {
  const String t = doc_.Text();
  while (pos < int(t.size()) && engineIsWordChar(t[std::size_t(pos)])) ++pos;
  return pos;
}

bool Engine::linkRangeAt(int pos, CHARRANGE& range) {
  // Text with the link effect is tried first; only then, with detection switched on, is the word
  // itself checked for an address.
  if (pos < 0 || pos >= doc_.Length()) return false;
  if (doc_.FormatOfChar(pos).effects & kEffLink) {
    // Grows both ways over linked characters. The test for CR is needed because FormatOfChar gives
    // a CR the format of its paragraph's last character, so links in neighbouring paragraphs would
    // run together.
    int a = pos, b = pos;
    while (a > 0 && (doc_.FormatOfChar(a - 1).effects & kEffLink) && doc_.TextRange(a - 1, a) != u"\r") --a;
    while (b < doc_.Length() && (doc_.FormatOfChar(b).effects & kEffLink) && doc_.TextRange(b, b + 1) != u"\r") ++b;
    range = {a, b};
    return true;
  }
  if (!autoUrl_) return false;
  const int a = wordStart(pos), b = wordEnd(pos);
  if (a >= b) return false;
  const String w = doc_.TextRange(a, b);
  static const char16_t* const kSchemes[] = {u"http://", u"https://", u"ftp://", u"mailto:", u"file://", u"www."};
  for (const char16_t* s : kSchemes) {
    const StringView sv(s);
    if (w.size() > sv.size() && StringView(w).substr(0, sv.size()) == sv) {
      range = {a, b};
      return true;
    }
  }
  return false;
}

void Engine::mouseLink(UINT msg, WPARAM wParam, LPARAM lParam, int pos) {
  // Passes the mouse message on when the position is in a link. The parent's answer is not used,
  // so the press still moves the caret or starts a selection.
  if (!(eventMask_ & ENM_LINK)) return;
  CHARRANGE range;
  if (!linkRangeAt(pos, range)) return;
  ENLINK link;
  link.msg = msg;
  link.wParam = wParam;
  link.lParam = lParam;
  link.chrg = range;
  notify(link.nmhdr, EN_LINK);
}

void Engine::typeChar(char16_t c) {
  if (readOnly_) return;
  if (protectedRange(SelStart(), SelEnd(), WM_CHAR, c, 0)) return;
  // Typing over a selection is a replacement and gets an undo step of its own; only plain
  // insertion joins earlier typing.
  const bool typing = SelStart() == SelEnd();
  // replaceRangeDoc hands this flag to pushUndo. It is set back directly after the call, so that
  // no other edit passes for typing.
  typingNow_ = typing;
  const bool done = replaceRange(SelStart(), SelEnd(), String(1, c), true, true);
  typingNow_ = false;
  if (done) lastWasTyping_ = typing;
}

void Engine::copy() {
  // Text hidden by a password character does not reach the clipboard. Cutting goes through here as
  // well.
  if (SelStart() == SelEnd() || passwordChar_) return;
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  const String text = engineCrLf(doc_.TextRange(SelStart(), SelEnd()));
  // Kept for WM_DESTROY, which reports the size to the parent when the clipboard is still this
  // window's.
  clipboardChars_ = LONG(text.size());
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (mem) {
    auto* p = static_cast<char16_t*>(GlobalLock(mem));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(mem);
    // Once the clipboard accepts the block the system owns it, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
  }
  // The RTF form goes beside the plain one, so a program that knows no RTF can still paste the
  // text.
  if (!plainMode()) {
    const std::string rtf = WriteRtf(doc_.Slice(SelStart(), SelEnd()));
    for (const char16_t* name : {u"Rich Text Format", u"RichEdit Text and Objects"}) {
      HGLOBAL r = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
      if (!r) continue;
      auto* p = static_cast<char*>(GlobalLock(r));
      std::memcpy(p, rtf.data(), rtf.size());
      p[rtf.size()] = 0;
      GlobalUnlock(r);
      SetClipboardData(RegisterClipboardFormatW(name), r);
    }
  }
  CloseClipboard();
}

void Engine::paste() {
  if (readOnly_) return;
  if (!OpenClipboard(hwnd_)) return;
  // RTF is preferred; plain text is taken when there is no RTF, when it cannot be parsed, or when
  // the control is in plain mode.
  Document piece;
  bool have = false;
  const UINT rtfFormat = RegisterClipboardFormatW(u"Rich Text Format");
  if (!plainMode() && IsClipboardFormatAvailable(rtfFormat)) {
    if (HANDLE h = GetClipboardData(rtfFormat)) {
      const std::size_t size = GlobalSize(HGLOBAL(h));
      const auto* p = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(h)));
      if (p) {
        std::size_t n = 0;
        while (n < size && p[n]) ++n;
        try {
          piece = ReadRtf(p, n, insertionFormat());
          have = true;
        } catch (const RtfError&) {
          have = false;
        }
        GlobalUnlock(HGLOBAL(h));
      }
    }
  }
  if (!have && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
      const std::size_t size = GlobalSize(HGLOBAL(h)) / sizeof(char16_t);
      const auto* p = static_cast<const char16_t*>(GlobalLock(HGLOBAL(h)));
      if (p) {
        std::size_t n = 0;
        while (n < size && p[n]) ++n;
        piece.Replace(0, 0, StringView(p, n), insertionFormat());
        // Plain text brings no paragraph format, so it takes that of the paragraph it lands in.
        for (Paragraph& para : piece.Paragraphs()) para.format = doc_.Para(doc_.ParagraphOf(SelStart())).format;
        have = true;
        GlobalUnlock(HGLOBAL(h));
      }
    }
  }
  // Closed before the callback and the parent are asked, so their handlers can open the clipboard
  // themselves.
  CloseClipboard();
  // An object alone on the clipboard is never taken: no object can enter.
  if (!have) return;
  if (oleCallback_) {
    UINT format = CF_UNICODETEXT;
    const HRESULT answer = oleCallback_->QueryAcceptData(nullptr, &format, RECO_PASTE, TRUE, nullptr);
    // Any answer but acceptance or "not implemented" stops the paste.
    if (answer != S_OK && answer != E_NOTIMPL) return;
  }
  if (protectedRange(SelStart(), SelEnd(), WM_PASTE, 0, 0)) return;
  replaceRangeDoc(SelStart(), SelEnd(), piece, true, true);
}

void Engine::dropSelection(int pos, WPARAM keys) {
  const int s0 = SelStart(), s1 = SelEnd();
  // Dropping inside the selection, or at either of its ends, would leave the text as it is.
  if (s0 >= s1 || (pos >= s0 && pos <= s1)) return;
  const DWORD offered = readOnly_ ? DROPEFFECT_COPY : (DROPEFFECT_COPY | DROPEFFECT_MOVE);
  DWORD effect = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  if (oleCallback_) {
    DWORD wanted = offered;
    if (oleCallback_->GetDragDropEffect(FALSE, DWORD(keys), &wanted) == S_OK) effect = wanted;
  }
  // The callback's choice is cut down to what was offered, so it cannot ask for a move that was
  // not on offer.
  effect &= offered;
  if (readOnly_) return;  // the text stays where it is, and nothing is added
  if (effect & DROPEFFECT_MOVE) {
    // The moved text and what it passes over, in their new order, as one change.
    const int a = std::min(pos, s0), b = std::max(pos, s1);
    if (protectedRange(s0, s1, WM_CUT, 0, 0)) return;
    // One replacement over both stretches makes the move a single undo step. In "abcdef", moving
    // "ab" (0 to 2) to 4 replaces 0 to 4 by "cd" plus "ab".
    Document moved = pos < s0 ? doc_.Slice(s0, s1) : doc_.Slice(s1, pos);
    const Document rest = pos < s0 ? doc_.Slice(pos, s0) : doc_.Slice(s0, s1);
    moved.ReplaceWithDocument(moved.Length(), moved.Length(), rest);
    const int length = s1 - s0;
    if (!replaceRangeDoc(a, b, moved, true, true)) return;
    // Moving forward, the text before the drop place has become shorter by what was taken out: in
    // the example above, 4 - 2 = 2 is where "ab" now starts.
    const int start = pos < s0 ? pos : pos - length;
    setSel(start, start + length);
  } else if (effect & DROPEFFECT_COPY) {
    const Document copied = doc_.Slice(s0, s1);
    if (protectedRange(pos, pos, WM_PASTE, 0, 0)) return;
    if (!replaceRangeDoc(pos, pos, copied, true, true)) return;
    setSel(pos, pos + copied.Length());
  }
}

void Engine::keyDown(WPARAM vk) {
  const bool shift = GetKeyState(int(VK_SHIFT)) < 0;
  const bool ctrl = GetKeyState(int(VK_CONTROL)) < 0;
  // Taken once for the stepping helpers below; it is not refreshed after an edit, so the branches
  // return once they have changed the text.
  const String text = doc_.Text();
  int caret = caret_;
  auto stepLeft = [&](int pos) {
    if (pos <= 0) return 0;
    --pos;
    if (pos > 0 && engineLow(text[std::size_t(pos)]) && engineHigh(text[std::size_t(pos - 1)])) --pos;
    return pos;
  };
  auto stepRight = [&](int pos) {
    if (pos >= int(text.size())) return int(text.size());
    ++pos;
    if (pos < int(text.size()) && engineLow(text[std::size_t(pos)]) && engineHigh(text[std::size_t(pos - 1)])) ++pos;
    return pos;
  };
  // With Shift the anchor stays and the selection grows; without it both ends go to the new place.
  auto move = [&](int to) { setSel(shift ? anchor_ : to, to); };
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an arrow first collapses the selection to its edge and does not step any
      // further.
      if (!shift && SelStart() != SelEnd()) return setSel(SelStart(), SelStart());
      caret = stepLeft(caret);
      // Skips back over what is between words, then to the start of the word. In "one two" with
      // the caret before "two", this ends at 0.
      if (ctrl) {
        while (caret > 0 && !engineIsWordChar(text[std::size_t(caret)])) --caret;
        caret = wordStart(caret);
      }
      return move(caret);
    case VK_RIGHT:
      if (!shift && SelStart() != SelEnd()) return setSel(SelEnd(), SelEnd());
      // With Ctrl it goes to the end of a word, and the step first gets it off an end already
      // reached: in "one two", 0 goes to 3 and 3 to 7.
      caret = ctrl ? wordEnd(stepRight(caret)) : stepRight(caret);
      return move(caret);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // Up, down and the page keys go by the picture: the caret's point is moved and charFromPos
      // finds the text there, so wrapped rows count. The extra pixel puts the point inside the
      // target row instead of on its border.
      const POINT pt = posFromChar(caret);
      RECT rc{};
      GetClientRect(hwnd_, &rc);
      const int h = rowHeightAt(caret);
      const int dy = (vk == VK_UP) ? -h : (vk == VK_DOWN) ? h : (vk == VK_PRIOR ? -(rc.bottom - rc.top) : rc.bottom - rc.top);
      return move(charFromPos(pt.x, pt.y + dy + 1));
    }
    case VK_HOME: {
      if (ctrl) return move(0);
      const int p = doc_.ParagraphOf(caret);
      return move(doc_.ParagraphStart(p));
    }
    case VK_END: {
      if (ctrl) return move(doc_.Length());
      const int p = doc_.ParagraphOf(caret);
      return move(doc_.ParagraphStart(p) + doc_.Para(p).Length());
    }
    case VK_DELETE:
      if (readOnly_) return;
      // Shift+Delete cuts: it copies first, and the text stays if the parent refuses the deletion.
      if (shift) {
        copy();
        if (SelStart() != SelEnd() && !protectedRange(SelStart(), SelEnd(), WM_CUT, 0, 0))
          replaceRange(SelStart(), SelEnd(), u"", true, true);
        return;
      }
      if (SelStart() == SelEnd()) {
        // Removes a surrogate pair whole. At the end of a paragraph this is the CR, and the two
        // paragraphs join.
        const int to = stepRight(caret);
        if (to == caret || protectedRange(caret, to, WM_KEYDOWN, vk, 0)) return;
        replaceRange(caret, to, u"", true, true);
      } else if (!protectedRange(SelStart(), SelEnd(), WM_KEYDOWN, vk, 0)) {
        replaceRange(SelStart(), SelEnd(), u"", true, true);
      }
      return;
    case VK_INSERT:
      if (ctrl) copy();
      if (shift) paste();
      return;
    default: break;
  }
  if (!ctrl) return;
  switch (vk) {
    case 'A': return setSel(0, doc_.Length(), false);
    case 'C': return copy();
    case 'X':
      if (readOnly_) return;
      copy();
      if (SelStart() != SelEnd() && !protectedRange(SelStart(), SelEnd(), WM_CUT, 0, 0))
        replaceRange(SelStart(), SelEnd(), u"", true, true);
      return;
    case 'V': return paste();
    // Goes through Handle so that the key and the message share one path.
    case 'Z': Handle(EM_UNDO, 0, 0); return;
    case 'Y': Handle(EM_REDO, 0, 0); return;
    default: return;
  }
}

// ---- messages ----------------------------------------------------------------------------

LRESULT Engine::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && *cs->lpszName) {
        const bool old = redraw_;
        setText(cs->lpszName);
        redraw_ = old;
        // The caption given at creation is the starting text, not an edit.
        modified_ = false;
      }
      return 0;
    }
    case WM_SETTEXT:
      setText(lParam ? StringView(reinterpret_cast<LPCWSTR>(lParam)) : StringView());
      return TRUE;
    case WM_GETTEXTLENGTH: {
      const String t = doc_.Text();
      // Each CR leaves as CR LF, so it counts twice here. The number must match what WM_GETTEXT
      // copies, since callers size their buffer by it.
      return LRESULT(t.size() + std::size_t(std::count(t.begin(), t.end(), u'\r')));
    }
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      const String t = engineCrLf(doc_.Text());
      // wParam counts the terminator too: a buffer of 5 takes 4 characters and the NUL.
      const std::size_t n = std::min<std::size_t>(t.size(), wParam - 1);
      auto* out = reinterpret_cast<char16_t*>(lParam);
      std::copy_n(t.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case EM_GETTEXTLENGTHEX: {
      const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
      const String t = doc_.Text();
      if (g && (g->flags & GTL_USECRLF)) return LRESULT(t.size() + std::size_t(std::count(t.begin(), t.end(), u'\r')));
      return LRESULT(t.size());
    }
    case WM_SETFONT: {
      // The handle is kept to answer WM_GETFONT. Its look is copied into the default format, and
      // drawing uses fonts made by fontFor.
      font_ = reinterpret_cast<HFONT>(wParam);
      gdi::LOGFONTW lf;
      if (font_ && gdi::GetObjectW(font_, sizeof lf, &lf)) {
        CharFormat now = doc_.defaultFormat;
        std::size_t n = 0;
        while (n < std::size_t(gdi::LF_FACESIZE) - 1 && lf.lfFaceName[n]) ++n;
        now.face.assign(lf.lfFaceName, n);
        // A negative height is already the character height. A positive one is the cell height, of
        // which three quarters are taken, and 0 becomes 11 pixels.
        const int px = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight * 3 / 4 : 11);
        // Back to twips: 13 pixels at 96 dpi give 195.
        now.height = px * 1440 / dpi();
        now.charset = lf.lfCharSet;
        auto set = [&](std::uint32_t bit, bool on) { now.effects = on ? (now.effects | bit) : (now.effects & ~bit); };
        SetBold(now, lf.lfWeight >= 600);
        set(kEffItalic, lf.lfItalic);
        SetUnderlineType(now, lf.lfUnderline ? CFU_UNDERLINE : CFU_UNDERLINENONE);
        set(kEffStrikeOut, lf.lfStrikeOut);
        setDefaultFormat(doc_.defaultFormat, now);
      }
      if (LOWORD(lParam)) redraw();
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
      redraw_ = wParam != 0;
      if (redraw_) {
        updateScrollBars();
        InvalidateRect(hwnd_, nullptr, TRUE);
      }
      return 0;
    // Claims the erasing as done, since paint fills the whole client area; erasing first would
    // make the window flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      RECT rc{};
      GetClientRect(hwnd_, &rc);
      // A DC passed in wParam is drawn on directly, outside BeginPaint and EndPaint.
      if (wParam) {
        paint(reinterpret_cast<HDC>(wParam), rc, 0, -scrollY_, 0, rc.bottom, false, nullptr);
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      if (dc) paint(dc, rc, 0, -scrollY_, 0, rc.bottom, false, nullptr);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT rc{};
      GetClientRect(hwnd_, &rc);
      paint(reinterpret_cast<HDC>(wParam), rc, 0, -scrollY_, 0, rc.bottom, false, nullptr);
      return 0;
    }
    case WM_SIZE:
      // The width comes first, because the scroll bars are set from the content height and that
      // depends on the wrapping.
      checkWidth();
      updateScrollBars();
      redraw();
      if (focused_) updateCaret();
      return 0;
    case WM_STYLECHANGED:
      readOnly_ = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_READONLY;
      checkWidth();
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      // The caret was destroyed when the focus left, so the remembered height must not match, or
      // updateCaret would not make a new one.
      caretHeight_ = 0;
      updateCaret();
      redraw();
      command(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      caretHeight_ = 0;
      DestroyCaret();
      redraw();
      command(EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: return kEngineDlgCode;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        return TRUE;
      }
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
    case WM_KEYDOWN: keyDown(wParam); return 0;
    case WM_CHAR: {
      const char16_t c = char16_t(wParam);
      if (c == 8) {
        if (readOnly_) return 0;
        int a = SelStart(), b = SelEnd();
        if (a == b) {
          if (a == 0) return 0;
          // Reads up to two units before the caret and removes both when they form a surrogate
          // pair.
          const String t = doc_.TextRange(std::max(a - 2, 0), a);
          a -= (t.size() == 2 && engineLow(t[1]) && engineHigh(t[0])) ? 2 : 1;
        }
        if (!protectedRange(a, b, WM_CHAR, wParam, lParam)) replaceRange(a, b, u"", true, true);
        return 0;
      }
      // Other control characters are dropped: Ctrl+C also arrives here as character 3, but keyDown
      // has already dealt with it.
      if (c == u'\r' || c == u'\t' || c >= 0x20) {
        typeChar(c);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd_);
      const int pos = charFromPos(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      mouseLink(msg, wParam, lParam, pos);
      if (msg == WM_LBUTTONDBLCLK) {
        setSel(wordStart(pos), wordEnd(pos));
        return 0;
      }
      if (!(wParam & MK_SHIFT) && SelStart() < SelEnd() && pos >= SelStart() && pos < SelEnd()) {
        // Pressed on the selection: a drag, or a click once released.
        dragPending_ = true;
        dragging_ = false;
        dragX_ = GET_X_LPARAM(lParam);
        dragY_ = GET_Y_LPARAM(lParam);
        // With the mouse captured the release reaches this window even when it happens outside, so
        // the drag state is ended.
        SetCapture(hwnd_);
        return 0;
      }
      setSel((wParam & MK_SHIFT) ? anchor_ : pos, pos);
      selecting_ = true;
      SetCapture(hwnd_);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int pos = charFromPos(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (dragPending_ && (wParam & MK_LBUTTON)) {
        // Small movements of up to 4 pixels still count as a click, which collapses the selection
        // on release.
        if (std::abs(GET_X_LPARAM(lParam) - dragX_) > 4 || std::abs(GET_Y_LPARAM(lParam) - dragY_) > 4)
          dragging_ = true;
        if (dragging_ && oleCallback_) {
          // The answer is not used here; dropSelection asks again when the button comes up.
          DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
          oleCallback_->GetDragDropEffect(TRUE, DWORD(wParam), &effect);
        }
        return 0;
      }
      if (selecting_ && (wParam & MK_LBUTTON)) setSel(anchor_, pos);
      mouseLink(msg, wParam, lParam, pos);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const int pos = charFromPos(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (msg == WM_LBUTTONUP && dragPending_) {
        dragPending_ = false;
        ReleaseCapture();
        if (dragging_) {
          dragging_ = false;
          dropSelection(pos, wParam);
        } else {
          // Pressed on the selection and released without a drag: an ordinary click, so the caret
          // goes there.
          setSel(pos, pos);
        }
        return 0;
      }
      if (msg == WM_LBUTTONUP && selecting_) {
        selecting_ = false;
        ReleaseCapture();
      }
      mouseLink(msg, wParam, lParam, pos);
      if (msg == WM_RBUTTONUP) {
        // The container gives the menu; without one the window asks for it.
        if (!oleCallback_) return DefWindowProcW(hwnd_, msg, wParam, lParam);
        CHARRANGE selection{SelStart(), SelEnd()};
        const int length = SelEnd() - SelStart();
        const WORD type = length == 0 ? SEL_EMPTY : WORD(SEL_TEXT | (length > 1 ? SEL_MULTICHAR : 0));
        HMENU menu = nullptr;
        oleCallback_->GetContextMenu(type, nullptr, &selection, &menu);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // One notch of the wheel moves three rows, measured by the first row's height. A positive
      // delta means away from the user and scrolls up.
      const int lines = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      scrollTo(scrollY_ - lines * rowHeightAt(0), true);
      return 0;
    }
    case WM_VSCROLL: {
      RECT rc{};
      GetClientRect(hwnd_, &rc);
      const int page = rc.bottom - rc.top, line = rowHeightAt(0);
      int y = scrollY_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: y -= line; break;
        case SB_LINEDOWN: y += line; break;
        case SB_PAGEUP: y -= page; break;
        case SB_PAGEDOWN: y += page; break;
        case SB_TOP: y = 0; break;
        // Any value past the end will do, since scrollTo clamps it; half the range leaves room for
        // arithmetic.
        case SB_BOTTOM: y = INT_MAX / 2; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          // The message carries 16 bits of the thumb's position, too few for text taller than
          // 65,535 pixels, so the full value is asked for and the message's is used only if that
          // fails.
          si.fMask = SIF_TRACKPOS;
          y = GetScrollInfo(hwnd_, SB_VERT, &si) ? si.nTrackPos : int(HIWORD(wParam));
          break;
        }
        default: return 0;
      }
      scrollTo(y, true);
      return 0;
    }
    case WM_HSCROLL: {
      RECT rc{};
      GetClientRect(hwnd_, &rc);
      int x = scrollX_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: x -= 8; break;
        case SB_LINEDOWN: x += 8; break;
        case SB_PAGEUP: x -= rc.right - rc.left; break;
        case SB_PAGEDOWN: x += rc.right - rc.left; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = int(HIWORD(wParam)); break;
        default: return 0;
      }
      scrollX_ = std::max(0, x);
      updateScrollBars();
      redraw();
      updateCaret();
      if (eventMask_ & ENM_SCROLL) command(EN_HSCROLL);
      return 0;
    }
    case WM_COPY: copy(); return 0;
    case WM_CUT:
      if (readOnly_ || SelStart() == SelEnd()) return 0;
      copy();
      if (!protectedRange(SelStart(), SelEnd(), WM_CUT, 0, 0)) replaceRange(SelStart(), SelEnd(), u"", true, true);
      return 0;
    case WM_PASTE: paste(); return 0;
    case WM_CLEAR:
      if (readOnly_ || SelStart() == SelEnd()) return 0;
      if (!protectedRange(SelStart(), SelEnd(), WM_CLEAR, 0, 0)) replaceRange(SelStart(), SelEnd(), u"", true, true);
      return 0;
    case WM_UNDO:
    case EM_UNDO: return stepHistory(undo_, redo_) ? TRUE : FALSE;
    case EM_REDO: return stepHistory(redo_, undo_) ? TRUE : FALSE;
    case EM_CANUNDO: return undo_.empty() ? FALSE : TRUE;
    case EM_CANREDO: return redo_.empty() ? FALSE : TRUE;
    case EM_EMPTYUNDOBUFFER:
      undo_.clear();
      redo_.clear();
      return 0;
    case EM_CANPASTE:
      if (readOnly_) return FALSE;
      if (wParam) return IsClipboardFormatAvailable(UINT(wParam));
      return IsClipboardFormatAvailable(CF_UNICODETEXT) ||
             (!plainMode() && IsClipboardFormatAvailable(RegisterClipboardFormatW(u"Rich Text Format")));
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(SelStart());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(SelEnd());
      // The packed result has 16 bits for each end, so a selection that does not fit gives -1. The
      // two pointers, when given, receive the full values.
      if (SelEnd() > 0xFFFF) return -1;
      return MAKELONG(WORD(SelStart()), WORD(SelEnd()));
    }
    case EM_SETSEL:
    case EM_EXSETSEL: {
      LONG a, b;
      if (msg == EM_SETSEL) {
        a = LONG(wParam);
        b = LONG(lParam);
      } else {
        const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!r) return SelEnd();
        a = r->cpMin;
        b = r->cpMax;
      }
      // 0 with -1 selects all without scrolling, and a negative start drops the selection at its
      // end. Otherwise a negative end means the end of the text, and the caret goes to the second
      // value even if it is the smaller.
      if (a == 0 && b == -1) {
        setSel(0, doc_.Length(), false);
      } else if (a < 0) {
        setSel(SelEnd(), SelEnd());
      } else {
        if (b < 0) b = doc_.Length();
        setSel(a, b);
      }
      return SelEnd();
    }
    case EM_EXGETSEL: {
      if (auto* r = reinterpret_cast<CHARRANGE*>(lParam)) *r = {SelStart(), SelEnd()};
      return 0;
    }
    case EM_REPLACESEL: {
      const StringView text = lParam ? StringView(reinterpret_cast<LPCWSTR>(lParam)) : StringView();
      // The text limit applies here. With wParam 0 the change cannot be undone, and the earlier
      // undo and redo steps are cleared with it.
      replaceRange(SelStart(), SelEnd(), text, wParam != 0, true);
      return 0;
    }
    case EM_GETSELTEXT: {
      if (!lParam) return 0;
      const String t = doc_.TextRange(SelStart(), SelEnd());
      auto* out = reinterpret_cast<char16_t*>(lParam);
      std::copy(t.begin(), t.end(), out);
      // No size is passed, so the caller's buffer must hold the selection and a terminator.
      // Paragraph ends come out as a single CR here.
      out[t.size()] = 0;
      return LRESULT(t.size());
    }
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (!tr || !tr->lpstrText) return 0;
      const int b = tr->chrg.cpMax < 0 ? doc_.Length() : tr->chrg.cpMax;
      const String t = doc_.TextRange(tr->chrg.cpMin, b);
      std::copy(t.begin(), t.end(), tr->lpstrText);
      tr->lpstrText[t.size()] = 0;
      return LRESULT(t.size());
    }
    // For the line messages a line is a paragraph; rows made by wrapping are not counted.
    case EM_GETLINECOUNT: return doc_.ParagraphCount();
    case EM_LINEINDEX: {
      const int line = int(LONG(wParam));
      if (line == -1) return doc_.ParagraphStart(doc_.ParagraphOf(caret_));
      return doc_.ParagraphStart(line);
    }
    case EM_LINELENGTH: {
      const int pos = int(LONG(wParam));
      const int p = pos < 0 ? doc_.ParagraphOf(caret_) : doc_.ParagraphOf(std::min(pos, doc_.Length()));
      return doc_.Para(p).Length();
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      const LONG pos = LONG(msg == EM_LINEFROMCHAR ? LONG(wParam) : LONG(lParam));
      return doc_.ParagraphOf(pos < 0 ? SelStart() : std::min<int>(pos, doc_.Length()));
    }
    case EM_GETLINE: {
      const int line = int(wParam);
      auto* buf = reinterpret_cast<char16_t*>(lParam);
      if (!buf || line < 0 || line >= doc_.ParagraphCount()) return 0;
      // On entry the buffer's first word holds its capacity, so it must be read before the text
      // overwrites it. The copy carries no terminator, and the return value is the length.
      const std::size_t size = std::size_t(*reinterpret_cast<const WORD*>(buf));
      String t = doc_.Para(line).Text();
      if (line + 1 < doc_.ParagraphCount()) t += u'\r';
      const std::size_t n = std::min(size, t.size());
      std::copy_n(t.data(), n, buf);
      return LRESULT(n);
    }
    case EM_GETFIRSTVISIBLELINE: return paraAtY(scrollY_);
    case EM_SCROLLCARET: scrollCaretIntoView(); return 0;
    case EM_POSFROMCHAR: {
      auto* pt = reinterpret_cast<POINT*>(wParam);
      if (!pt) return 0;
      *pt = posFromChar(int(lParam));
      return 0;
    }
    case EM_CHARFROMPOS: {
      const auto* pt = reinterpret_cast<const POINT*>(lParam);
      if (!pt) return 0;
      return charFromPos(pt->x, pt->y);
    }
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_SETREADONLY: {
      readOnly_ = wParam != 0;
      const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
      // The flag is mirrored in the window style because WM_STYLECHANGED reads it back from there;
      // the two must agree.
      SetWindowLongPtrW(hwnd_, GWL_STYLE, readOnly_ ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY)));
      return TRUE;
    }
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      const LPARAM v = msg == EM_LIMITTEXT ? LPARAM(wParam) : lParam;
      // Zero or less sets 65536 units. Text already present is not cut; the limit is looked at
      // when the user's changes come in.
      limit_ = v <= 0 ? 65536 : int(std::min<LPARAM>(v, 0x7FFFFFFF));
      return 0;
    }
    case EM_GETLIMITTEXT: return limit_;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = char16_t(wParam);
      invalidateLayout();
      redraw();
      return 0;
    case 0x00D2: return passwordChar_;  // EM_GETPASSWORDCHAR
    case EM_SETMARGINS: {
      if (wParam & 1) marginLeft_ = LOWORD(lParam);
      if (wParam & 2) marginRight_ = HIWORD(lParam);
      // Forces checkWidth to drop the layouts. Moving 5 pixels from one margin to the other leaves
      // the wrap width equal, yet the rows have to start elsewhere.
      layoutWidth_ = -1;
      checkWidth();
      invalidateLayout();
      redraw();
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(WORD(marginLeft_), WORD(marginRight_));
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = sysBkColor_ ? gdi::GetSysColor(gdi::COLOR_WINDOW) : bkColor_;
      sysBkColor_ = wParam != 0;
      bkColor_ = COLORREF(lParam);
      // Its editor hands the colour over on every refresh: the same colour
      // repaints nothing.
      if ((sysBkColor_ ? gdi::GetSysColor(gdi::COLOR_WINDOW) : bkColor_) != old) redraw();
      return LRESULT(old);
    }
    case EM_SETEVENTMASK: {
      const DWORD old = eventMask_;
      eventMask_ = DWORD(lParam);
      return old;
    }
    case EM_GETEVENTMASK: return eventMask_;
    case EM_SETTEXTMODE: {
      // The mode can change only while the document is empty; 1 reports the refusal, as it does
      // for plain and rich asked for together.
      if (doc_.Length() != 0) return 1;
      UINT mode = UINT(wParam);
      if ((mode & (TM_PLAINTEXT | TM_RICHTEXT)) == (TM_PLAINTEXT | TM_RICHTEXT)) return 1;
      UINT next = textMode_;
      // The flags come in pairs that exclude each other. A pair named in the message replaces the
      // present choice, and a pair left out stays as it was.
      if (mode & (TM_PLAINTEXT | TM_RICHTEXT)) next = (next & ~(TM_PLAINTEXT | TM_RICHTEXT)) | (mode & (TM_PLAINTEXT | TM_RICHTEXT));
      if (mode & (TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO))
        next = (next & ~(TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO)) | (mode & (TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO));
      if (mode & (TM_SINGLECODEPAGE | TM_MULTICODEPAGE))
        next = (next & ~(TM_SINGLECODEPAGE | TM_MULTICODEPAGE)) | (mode & (TM_SINGLECODEPAGE | TM_MULTICODEPAGE));
      textMode_ = next;
      undo_.clear();
      redo_.clear();
      if (plainMode()) flatten(doc_);
      return 0;
    }
    case EM_GETTEXTMODE: return textMode_;
    case EM_SETTYPOGRAPHYOPTIONS:
      // lParam says which bits to change and wParam gives their values; the rest stay.
      typography_ = (typography_ & ~UINT(lParam)) | (UINT(wParam) & UINT(lParam));
      return TRUE;
    case EM_GETTYPOGRAPHYOPTIONS: return typography_;
    case EM_SETZOOM: {
      const int num = int(wParam), den = int(lParam);
      if (num == 0 && den == 0) {
        zoomNum_ = zoomDen_ = 0;
      } else {
        if (num <= 0 || den <= 0) return FALSE;
        const double z = double(num) / double(den);
        // The ratio must lie strictly between 1/64 and 64, and 0 with 0 turns zoom off. A refused
        // value leaves the old zoom in place.
        if (!(z > 1.0 / 64 && z < 64)) return FALSE;
        zoomNum_ = num;
        zoomDen_ = den;
      }
      // Cached fonts are made for pixel sizes, and the new zoom asks for others, so the old ones
      // are freed instead of piling up with each step.
      for (auto& [key, font] : fonts_) gdi::DeleteObject(font);
      fonts_.clear();
      invalidateLayout();
      updateScrollBars();
      redraw();
      return TRUE;
    }
    case EM_GETZOOM:
      if (wParam) *reinterpret_cast<int*>(wParam) = zoomNum_;
      if (lParam) *reinterpret_cast<int*>(lParam) = zoomDen_;
      return TRUE;
    case EM_AUTOURLDETECT: autoUrl_ = wParam != 0; return 0;
    case EM_SETOLECALLBACK: oleCallback_ = reinterpret_cast<IRichEditOleCallback*>(lParam); return TRUE;
    case EM_GETOLEINTERFACE:
      if (!lParam) return FALSE;
      *reinterpret_cast<void**>(lParam) = &ole_;
      return TRUE;
    case EM_REQUESTRESIZE: requestResize(true); return 0;
    case EM_SETTARGETDEVICE:
      // A line width of 1 turns wrapping off and any other value turns it on; the device itself is
      // not used.
      wordWrap_ = lParam != 1;
      checkWidth();
      updateScrollBars();
      redraw();
      return TRUE;
    case EM_GETCHARFORMAT: return getCharFormat(wParam, reinterpret_cast<void*>(lParam));
    case EM_SETCHARFORMAT: return setCharFormat(wParam, reinterpret_cast<const void*>(lParam));
    case EM_GETPARAFORMAT: return getParaFormat(reinterpret_cast<void*>(lParam));
    case EM_SETPARAFORMAT: return setParaFormat(reinterpret_cast<const void*>(lParam));
    case EM_STREAMIN: return streamIn(UINT(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT: return streamOut(UINT(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FORMATRANGE: return formatRange(wParam, reinterpret_cast<FORMATRANGE*>(lParam));
    case WM_DESTROY:
      // When the clipboard still holds this window's text, the parent is asked what to do with it;
      // a nonzero answer empties the clipboard.
      if (GetClipboardOwner() == hwnd_) {
        ENSAVECLIPBOARD save;
        save.cch = clipboardChars_;
        if (notify(save.nmhdr, EN_SAVECLIPBOARD) != 0 && OpenClipboard(hwnd_)) {
          EmptyClipboard();
          CloseClipboard();
        }
      }
      return 0;
    default: return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace richedit
