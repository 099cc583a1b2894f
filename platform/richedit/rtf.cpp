// RTF in and out. The reader is a small tokenizer with a stack of group
// states; it keeps what the document model can hold and skips the rest.
// Every count it reads (\binN, numbers, nesting, table sizes) is checked.
#include "platform/richedit/rtf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "platform/rtl/encoding.h"

namespace richedit {

namespace {

// A control word may have 32 letters; the next letter ends the reading with an error.
constexpr int kRtfMaxWordLength = 32;
// Ten digits reach at most 9999999999, which fits the 64-bit accumulator, so the number cannot
// overflow before it is clamped to 32 bits.
constexpr int kRtfMaxDigits = 10;
constexpr std::size_t kRtfMaxColors = 4096;
constexpr std::int32_t kRtfMaxMeasure = 1 << 22;  // twips, far beyond any page
// Heights are kept in twips, ten to the half point, so the largest is 32760, just inside a signed
// 16-bit value.
constexpr int kRtfMaxHalfPoints = 3276;
constexpr int kRtfMaxSpacing = 0x7FFF;    // twips, as a run keeps them
constexpr int kRtfMaxOutlineLevel = 9;    // 0-8 headings, 9 body text

// The underline words and the kind each gives.
constexpr std::pair<const char*, std::uint8_t> kRtfUnderlines[] = {
    {"ul", 1},       {"ulw", 2},        {"uldb", 3},    {"uld", 4}, {"uldash", 5},
    {"uldashd", 6},  {"uldashdd", 7},   {"ulwave", 8},  {"ulth", 9}, {"ulnone", 0}};

// The numbering words and the kind each gives: bullets, 1, a, A, i, I.
constexpr std::pair<const char*, std::uint16_t> kRtfNumberings[] = {
    {"pnlvlblt", 1}, {"pndec", 2}, {"pnlcltr", 3}, {"pnucltr", 4}, {"pnlcrm", 5}, {"pnucrm", 6}};

// Decodes the 256 byte values one by one on first use and keeps the result, so that later
// characters cost one array access. A byte that decodes to nothing becomes '?', which leaves no
// entry unset.
const std::array<char16_t, 256>& rtfCp1252() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const rtl::Byte byte = rtl::Byte(b);
      const String s = rtl::TEncoding::ANSI()->GetString(&byte, 1);
      t[std::size_t(b)] = s.empty() ? u'?' : s[0];
    }
    return t;
  }();
  return table;
}

enum class RtfDest { Text, Skip, FontTable, ColorTable };

// What a closing brace restores. An opening brace copies the whole state, so a nested group starts
// with its parent's formatting and destination, and changes made inside it end with it.
struct RtfState {
  RtfDest dest = RtfDest::Text;
  CharFormat cf;
  ParaFormat pf;
  int fontNum = -1;  // -1: the default font
  int uc = 1;
  bool link = false;
  // The alignment and leader words seen since the last tab stop.
  std::uint32_t tabKind = 0;
  // Inside a numbering group: the state whose paragraph format it sets.
  int numberingOwner = -1;
};

struct RtfFont {
  String face;
  std::uint8_t charset = 0;
};

// Turns the bytes into a Document in a single pass. Read splits the input into braces, control
// words and characters; keyword changes the state on top of the stack, and put sends characters to
// the destination this state names. An object serves for one Read, which moves the result out.
class RtfReader {
 public:
  RtfReader(const std::uint8_t* data, std::size_t size, const CharFormat& base)
      : p_(data), n_(size), base_(base) {}

  Document Read() {
    static const char kMagic[] = "{\\rtf";
    // Checks the start without consuming it. The loop below meets the same brace again, which
    // opens level 1 above the base state pushed here as level 0.
    if (n_ < 5 || !std::equal(kMagic, kMagic + 5, p_)) throw RtfError("not RTF: the text does not start with {\\rtf");
    RtfState st;
    st.cf = base_;
    states_.push_back(st);
    bool closed = false;
    while (i_ < n_ && !closed) {
      const std::uint8_t c = p_[i_++];
      switch (c) {
        case '{':
          if (int(states_.size()) >= kRtfMaxDepth) throw RtfError("RTF groups nested too deeply");
          // The argument is an element of the vector itself. std::vector allows this even when the
          // push reallocates.
          states_.push_back(states_.back());
          starNext_ = false;
          skipLeft_ = 0;
          break;
        case '}':
          if (states_.size() <= 1) {
            closed = true;
            break;
          }
          if (states_.size() == 2) {
            // Saved before endGroup removes the outermost group. The last paragraph is completed
            // after the loop, when this state is gone and the base state left on the stack no
            // longer has its format.
            rootPf_ = states_[1].pf;
            closed = true;
          }
          endGroup();
          skipLeft_ = 0;
          break;
        case '\\': controlWord(); break;
        case '\r':
        // Raw line ends merely break up the RTF source. Paragraphs come from \par and similar
        // words.
        case '\n': break;
        default: byteChar(c); break;
      }
    }
    // The last paragraph takes the formatting in force at the end.
    cur_.format = rootPf_ ? *rootPf_ : states_[std::min<std::size_t>(1, states_.size() - 1)].pf;
    doc_.Paragraphs().clear();
    // The current paragraph is added even when empty, so a result has at least one. "a\par" thus
    // gives two paragraphs, the second empty; the writer relies on this and puts \par between
    // paragraphs only.
    paras_.push_back(std::move(cur_));
    doc_.Paragraphs() = std::move(paras_);
    doc_.defaultFormat = base_;
    doc_.Normalize();
    // doc_ is a member, so a plain return would copy it.
    return std::move(doc_);
  }

 private:
  RtfState& st() { return states_.back(); }

  void endGroup() {
    RtfState& s = st();
    // Catches an entry whose name was not ended by a semicolon. After a semicolon fontName_ is
    // empty, and the font is not recorded twice.
    if (s.dest == RtfDest::FontTable && !fontName_.empty() && fontNum_ >= 0) commitFont();
    states_.pop_back();
  }

  // Files the collected name and charset under the font number. A repeated number replaces the
  // earlier entry, and the charset goes back to 0 so that the next font does not inherit it.
  void commitFont() {
    if (fontName_.size() > std::size_t(kMaxFaceLength)) fontName_.resize(std::size_t(kMaxFaceLength));
    if (fontNum_ >= 0) fonts_[fontNum_] = RtfFont{fontName_, fontCharset_};
    fontName_.clear();
    fontCharset_ = 0;
  }

  void byteChar(std::uint8_t c) {
    if (c == 0) return;
    // Control bytes other than tab are dropped; a tab typed as a raw byte is text like \tab.
    if (c < 0x20 && c != '\t') return;
    put(rtfCp1252()[c], true);
  }

  // A character of the text; `fallback`: it may be the \u fallback to skip.
  void put(char16_t ch, bool fallback) {
    // The fallback is counted off before the destination is looked at, so it also works inside
    // font names. Characters made by control words such as \emdash pass false and are not
    // swallowed.
    if (fallback && skipLeft_ > 0) {
      --skipLeft_;
      return;
    }
    RtfState& s = st();
    switch (s.dest) {
      case RtfDest::Skip: return;
      case RtfDest::FontTable:
        if (ch == u';')
          commitFont();
        else if (ch >= 0x20)
          fontName_ += ch;
        return;
      case RtfDest::ColorTable:
        // A semicolon ends an entry even when no component was given. "{\colortbl
        // ;\red255\green0\blue0;}" gives an empty entry 0, meaning the automatic colour, and entry
        // 1 with 0x0000FF, red in the low byte.
        if (ch == u';') {
          if (colors_.size() < kRtfMaxColors)
            colors_.push_back(colorSet_ ? std::optional<std::uint32_t>(std::uint32_t(red_ | (green_ << 8) | (blue_ << 16)))
                                        : std::nullopt);
          // Reset even when the table is full, so surplus entries are dropped without mixing into
          // one another.
          red_ = green_ = blue_ = 0;
          colorSet_ = false;
        }
        return;
      case RtfDest::Text: break;
    }
    if (ch == u'\r' || ch == u'\n') {
      paragraph();
      return;
    }
    if (ch == 0) return;
    // Works on a copy, so the font and the link mark reach this character without altering the
    // group's state.
    CharFormat f = s.cf;
    const RtfFont* font = nullptr;
    // The number is looked up when text arrives and not when \f is read. A number without an entry
    // leaves the face and charset of the base format.
    auto it = fonts_.find(s.fontNum >= 0 ? s.fontNum : deff_);
    if (it != fonts_.end()) font = &it->second;
    if (font) {
      f.face = font->face;
      f.charset = font->charset;
    }
    if (s.link) f.effects |= kEffLink;
    // Extends the last run while the format stays equal; otherwise a run would be made for each
    // character.
    if (!cur_.runs.empty() && cur_.runs.back().format == f)
      cur_.runs.back().text += ch;
    else
      cur_.runs.push_back({String(1, ch), std::move(f)});
  }

  void paragraph() {
    // A paragraph takes the format in force at its end, not at its start. The state keeps that
    // format, so the following paragraph has it too until \pard or another word changes it.
    cur_.format = st().pf;
    paras_.push_back(std::move(cur_));
    // A moved-from paragraph has no specified content, so a fresh one is assigned.
    cur_ = Paragraph{};
  }

  // Starts just after the backslash and reads letters, an optional minus sign, digits and one
  // space. A backslash that is the last byte of the input is ignored.
  void controlWord() {
    if (i_ >= n_) return;
    const std::uint8_t c = p_[i_];
    if (!std::isalpha(c)) {
      ++i_;
      controlSymbol(c);
      return;
    }
    std::string word;
    while (i_ < n_ && std::isalpha(p_[i_])) {
      if (int(word.size()) >= kRtfMaxWordLength) throw RtfError("RTF control word too long");
      word += char(p_[i_++]);
    }
    bool hasParam = false;
    bool negative = false;
    std::int64_t param = 0;
    if (i_ < n_ && p_[i_] == '-') {
      negative = true;
      ++i_;
    }
    int digits = 0;
    while (i_ < n_ && std::isdigit(p_[i_])) {
      if (++digits > kRtfMaxDigits) throw RtfError("RTF number too long");
      param = param * 10 + (p_[i_++] - '0');
      hasParam = true;
    }
    if (negative) param = -param;
    // Larger numbers are cut, not refused: \li9999999999 becomes 2147483647 here, and measure then
    // lowers it to 4194304.
    param = std::clamp<std::int64_t>(param, INT32_MIN, INT32_MAX);
    // One space belongs to the control word as its delimiter; a second one is text.
    if (i_ < n_ && p_[i_] == ' ') ++i_;
    const bool star = starNext_;
    // The star applies to the next control word alone, so it is cleared before that word is
    // handled.
    starNext_ = false;
    keyword(word, hasParam, int(param), star);
  }

  void controlSymbol(std::uint8_t c) {
    switch (c) {
      case '\'': {
        if (i_ + 2 > n_) throw RtfError("RTF \\' escape cut off");
        const int hi = hex(p_[i_]), lo = hex(p_[i_ + 1]);
        if (hi < 0 || lo < 0) throw RtfError("RTF \\' escape without two hex digits");
        i_ += 2;
        put(rtfCp1252()[std::size_t(hi * 16 + lo)], true);
        return;
      }
      case '{':
      case '}':
      case '\\': put(char16_t(c), true); return;
      case '~': put(u'\u00A0', true); return;
      case '-': put(u'\u00AD', true); return;
      case '_': put(u'\u2011', true); return;
      case '*': starNext_ = true; return;
      case '\r':
      // A backslash before a line end means \par. When the source has CR LF, the CR makes the
      // paragraph and the LF is then passed over as a raw line end.
      case '\n': put(u'\r', false); return;
      default: return;
    }
  }

  static int hex(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  static std::int32_t measure(int v) { return std::clamp(v, -kRtfMaxMeasure, kRtfMaxMeasure); }

  // A bare word or a parameter other than 0 switches the effect on: \i and \i1 set it, \i0 clears
  // it.
  void toggle(std::uint32_t bit, bool has, int param) {
    if (!has || param != 0)
      st().cf.effects |= bit;
    else
      st().cf.effects &= ~bit;
  }

  // An empty result has two meanings, an index outside the table and an entry without components.
  // The callers compare the index with the table size to tell them apart.
  std::optional<std::uint32_t> color(int index) const {
    if (index < 0 || std::size_t(index) >= colors_.size()) return std::nullopt;
    return colors_[std::size_t(index)];
  }

  // The order of the tests matters. \bin comes first because its raw bytes may contain braces and
  // must be jumped over in any destination; then come the words that open a skipped group,
  // numbering, the two tables, and last the words for text, which the earlier returns shield from
  // the other destinations.
  void keyword(const std::string& w, bool has, int param, bool star) {
    RtfState& s = st();
    if (w == "bin") {
      if (!has || param < 0) throw RtfError("RTF \\bin without a length");
      // i_ never exceeds n_, so the subtraction cannot wrap, whereas i_ + param might.
      if (std::size_t(param) > n_ - i_) throw RtfError("RTF \\bin runs past the end of the data");
      i_ += std::size_t(param);
      return;
    }
    // Destinations.
    static const char* const kSkipped[] = {
        "stylesheet", "info",       "pict",         "object",    "header",      "headerl",   "headerr",
        "headerf",    "footer",     "footerl",      "footerr",   "footerf",     "footnote",  "listtable",
        "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles",
        "datastore",  "xmlnstbl",   "fldinst",      "nonshppict", "shp",        "revtbl",    "filetbl",
        "pgdsctbl",   "annotation", "atnid",        "atnauthor", "comment",     "keywords",  "title",
        "subject",    "author",     "operator",     "doccomm",   "company",     "template",  "mmathPr"};
    // These groups are skipped with or without \*. The destination belongs to the group's state,
    // so the closing brace brings the former one back.
    for (const char* k : kSkipped)
      if (w == k) {
        s.dest = RtfDest::Skip;
        return;
      }
    if (w == "pn" && s.dest == RtfDest::Text && states_.size() >= 2) {
      s.dest = RtfDest::Skip;
      // Remembers the enclosing group by index, because a reference would dangle once a nested
      // brace makes the stack grow. For a \pn group directly inside the document's outer group the
      // stack has three states and the owner is index 1.
      s.numberingOwner = int(states_.size()) - 2;
      return;
    }
    if (s.numberingOwner >= 0 && std::size_t(s.numberingOwner) < states_.size()) {
      ParaFormat& owner = states_[std::size_t(s.numberingOwner)].pf;
      for (const auto& [word, kind] : kRtfNumberings)
        if (w == word) owner.numbering = kind;
      // Supplies decimal numbering when no kind is known yet, and a more exact word wins in either
      // order: \pnlvlbody\pnucrm sets 2 and then 6, while the reverse order leaves 6.
      if (w == "pnlvlbody" && !owner.numbering) owner.numbering = 2;
      if (w == "pnstart") owner.numberingStart = std::uint16_t(std::clamp(param, 0, 0xFFFF));
      if (w == "pnindent") owner.numberingTab = std::uint16_t(std::clamp(param, 0, 0xFFFF));
      return;
    }
    // Has to follow the numbering block, whose own groups are marked Skip as well and would
    // otherwise lose their words here.
    if (s.dest == RtfDest::Skip) return;
    if (w == "fonttbl") {
      s.dest = RtfDest::FontTable;
      fontNum_ = -1;
      fontName_.clear();
      return;
    }
    if (w == "colortbl") {
      s.dest = RtfDest::ColorTable;
      return;
    }
    if (w == "fldrslt") {
      // The mark covers this group and those nested in it. The field's instruction is skipped, so
      // the text is known to be a link but its target is not kept.
      s.link = true;
      return;
    }
    if (w == "field") return;
    if (s.dest == RtfDest::FontTable) {
      if (w == "f") {
        if (!fontName_.empty()) commitFont();
        fontNum_ = has ? param : 0;
        fontCharset_ = 0;
      } else if (w == "fcharset") {
        fontCharset_ = std::uint8_t(std::clamp(param, 0, 255));
      } else if (w == "u" && has) {
        fontName_ += char16_t(std::uint16_t(param));
        skipLeft_ = s.uc;
      } else if (star) {
        // Leaves out starred extras inside an entry, such as {\*\falt ...}; their text would
        // otherwise be appended to the font name.
        s.dest = RtfDest::Skip;
      }
      return;
    }
    if (s.dest == RtfDest::ColorTable) {
      const int v = std::clamp(param, 0, 255);
      if (w == "red") red_ = v, colorSet_ = true;
      else if (w == "green") green_ = v, colorSet_ = true;
      else if (w == "blue") blue_ = v, colorSet_ = true;
      else if (star) s.dest = RtfDest::Skip;
      return;
    }
    // Text.
    if (w == "par" || w == "page" || w == "sect" || w == "row") return put(u'\r', false);
    // Tables become lines of text: a cell ends in a tab and a row in a paragraph break.
    if (w == "tab" || w == "cell") return put(u'\t', false);
    if (w == "line") return put(u'\v', false);
    if (w == "emdash") return put(u'\u2014', false);
    if (w == "endash") return put(u'\u2013', false);
    if (w == "bullet") return put(u'\u2022', false);
    if (w == "lquote") return put(u'\u2018', false);
    if (w == "rquote") return put(u'\u2019', false);
    if (w == "ldblquote") return put(u'\u201C', false);
    if (w == "rdblquote") return put(u'\u201D', false);
    if (w == "u") {
      if (!has) return;
      put(char16_t(std::uint16_t(param)), false);
      skipLeft_ = s.uc;
      return;
    }
    if (w == "uc") {
      s.uc = std::clamp(param, 0, 10);
      return;
    }
    if (w == "deff") {
      deff_ = param;
      return;
    }
    if (w == "plain") {
      s.cf = base_;
      s.fontNum = -1;
      return;
    }
    if (w == "f") {
      s.fontNum = has ? std::max(param, 0) : 0;
      return;
    }
    if (w == "fs") {
      // Half points become twips: \fs24 gives 240. Zero and sizes out of range leave the current
      // height alone.
      if (has && param > 0 && param <= kRtfMaxHalfPoints) s.cf.height = param * 10;
      return;
    }
    if (w == "b") return SetBold(s.cf, !has || param != 0);
    if (w == "i") return toggle(kEffItalic, has, param);
    if (w == "strike") return toggle(kEffStrikeOut, has, param);
    if (w == "v") return toggle(kEffHidden, has, param);
    if (w == "protect") return toggle(kEffProtected, has, param);
    for (const auto& [word, type] : kRtfUnderlines)
      if (w == word) return SetUnderlineType(s.cf, has && param == 0 ? 0 : type);
    if (w == "caps") return toggle(kEffAllCaps, has, param);
    if (w == "scaps") return toggle(kEffSmallCaps, has, param);
    if (w == "outl") return toggle(kEffOutline, has, param);
    if (w == "shad") return toggle(kEffShadow, has, param);
    if (w == "embo") return toggle(kEffEmboss, has, param);
    if (w == "impr") return toggle(kEffImprint, has, param);
    if (w == "revised") return toggle(kEffRevised, has, param);
    if (w == "expndtw") {
      s.cf.spacing = std::int16_t(std::clamp(param, -kRtfMaxSpacing, kRtfMaxSpacing));
      return;
    }
    if (w == "expnd") {
      // Quarter points, five twips each.
      s.cf.spacing = std::int16_t(std::clamp(param, -kRtfMaxSpacing / 5, kRtfMaxSpacing / 5) * 5);
      return;
    }
    if (w == "kerning") {
      s.cf.kerning = std::uint16_t(std::clamp(param, 0, 0xFFFF));
      return;
    }
    if (w == "lang") {
      s.cf.lcid = std::uint32_t(std::clamp(param, 0, 0xFFFF));
      return;
    }
    if (w == "cs") {
      s.cf.style = std::int16_t(std::clamp(param, 0, 0x7FFF));
      return;
    }
    if (w == "revauth") {
      s.cf.revAuthor = std::uint8_t(std::clamp(param, 0, 0xFF));
      return;
    }
    if (w == "animtext") {
      s.cf.animation = std::uint8_t(std::clamp(param, 0, 0xFF));
      return;
    }
    if (w == "sub") {
      s.cf.effects = (s.cf.effects & ~kEffSuperscript) | kEffSubscript;
      return;
    }
    if (w == "super") {
      s.cf.effects = (s.cf.effects & ~kEffSubscript) | kEffSuperscript;
      return;
    }
    if (w == "nosupersub") {
      s.cf.effects &= ~(kEffSubscript | kEffSuperscript);
      return;
    }
    if (w == "up" || w == "dn") {
      // Without a number the shift is 6 half points, that is 60 twips.
      const int hp = has ? std::clamp(param, 0, kRtfMaxHalfPoints) : 6;
      s.cf.offset = (w == "up" ? hp : -hp) * 10;
      return;
    }
    if (w == "cf") {
      // Three cases: an entry with components gives that colour; index 0 or an entry without
      // components gives the automatic colour; an index past the table changes nothing.
      if (auto c = color(param)) {
        s.cf.color = *c;
        s.cf.effects &= ~kEffAutoColor;
      } else if (param == 0 || (has && std::size_t(param) < colors_.size())) {
        s.cf.effects |= kEffAutoColor;
        s.cf.color = 0;
      }
      return;
    }
    if (w == "cb" || w == "highlight") {
      if (auto c = color(param)) {
        s.cf.backColor = *c;
        s.cf.effects &= ~kEffAutoBackColor;
      } else if (param == 0 || (has && std::size_t(param) < colors_.size())) {
        s.cf.effects |= kEffAutoBackColor;
        s.cf.backColor = 0;
      }
      return;
    }
    // Paragraph words.
    if (w == "pard") {
      // Drops the tab stops along with the rest. \pard is the word that stops paragraph formatting
      // from carrying over.
      s.pf = ParaFormat{};
      s.tabKind = 0;
      return;
    }
    // Tab alignment (bits 24-27) and leader (bits 28-31) of the next stop.
    static constexpr std::pair<const char*, std::uint32_t> kTabWords[] = {
        {"tqc", 1u << 24}, {"tqr", 2u << 24}, {"tqdec", 3u << 24}, {"tldot", 1u << 28},
        {"tlhyph", 2u << 28}, {"tlul", 3u << 28}, {"tlth", 4u << 28}, {"tleq", 5u << 28}};
    for (const auto& [word, bits] : kTabWords)
      if (w == word) {
        // Alignment and leader words may come in either order, as each replaces its own four bits
        // and keeps the other's. \tqr\tldot\tx1440 builds 0x12000000 and stores 0x120005A0.
        s.tabKind = (bits >> 28) ? ((s.tabKind & 0x0F000000u) | bits) : ((s.tabKind & 0xF0000000u) | bits);
        return;
      }
    if (w == "ql") s.pf.align = Align::Left;
    else if (w == "qr") s.pf.align = Align::Right;
    else if (w == "qc") s.pf.align = Align::Center;
    else if (w == "qj") s.pf.align = Align::Justify;
    else if (w == "li") s.pf.leftIndent = measure(param);
    else if (w == "ri") s.pf.rightIndent = measure(param);
    else if (w == "fi") s.pf.firstIndent = measure(param);
    else if (w == "sb") s.pf.spaceBefore = measure(param);
    else if (w == "sa") s.pf.spaceAfter = measure(param);
    else if (w == "sl") s.pf.lineSpacing = measure(param);
    else if (w == "slmult") s.pf.lineMultiple = param != 0;
    else if (w == "s") s.pf.style = std::int16_t(std::clamp(param, 0, 0x7FFF));
    else if (w == "outlinelevel") s.pf.outlineLevel = std::uint8_t(std::clamp(param, 0, kRtfMaxOutlineLevel));
    else if (w == "shading") s.pf.shadingWeight = std::uint16_t(std::clamp(param, 0, 10000));
    else if (w == "tx") {
      // The limit of 1 << 22 stays below bit 24, so a position cannot spill into the alignment
      // bits.
      const std::uint32_t position = std::uint32_t(std::clamp(param, 0, kRtfMaxMeasure));
      if (s.pf.tabs.size() < std::size_t(kMaxTabs)) s.pf.tabs.push_back(std::int32_t(position | s.tabKind));
      // Cleared even when the stop was dropped for lack of room, so its alignment does not pass to
      // a later one.
      s.tabKind = 0;
    } else if (star) {
      // An unknown word after \* hides its group; an unknown word without the star is ignored and
      // the group's text stays.
      s.dest = RtfDest::Skip;
    }
  }

  // Borrowed from the caller, who must keep the bytes alive until Read returns.
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t i_ = 0;
  CharFormat base_;
  std::vector<RtfState> states_;
  std::optional<ParaFormat> rootPf_;
  bool starNext_ = false;
  int skipLeft_ = 0;
  std::map<int, RtfFont> fonts_;
  int deff_ = 0;
  int fontNum_ = -1;
  String fontName_;
  std::uint8_t fontCharset_ = 0;
  std::vector<std::optional<std::uint32_t>> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
  Document doc_;
  std::vector<Paragraph> paras_;
  Paragraph cur_;
};

// ---- writer ---------------------------------------------------------------------------------

void rtfText(std::string& out, StringView text, bool inFontName) {
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\t' && !inFontName) {
      // The space ends the control word. Without it, letters that follow in the text would be read
      // as part of the word.
      out += "\\tab ";
    } else if (c == u'\v' && !inFontName) {
      out += "\\line ";
    } else if (c >= 0x20 && c < 0x7F && !(inFontName && c == u';')) {
      out += char(c);
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "\\u%d?", int(std::int16_t(c)));
      out += buf;
    }
  }
}

// Writes no delimiter after the number. The caller must continue with something that ends it, such
// as a backslash, a brace or a space.
void rtfWord(std::string& out, const char* word, long value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "\\%s%ld", word, value);
  out += buf;
}

}  // namespace

Document ReadRtf(const std::uint8_t* data, std::size_t size, const CharFormat& base) {
  RtfReader reader(data, size, base);
  return reader.Read();
}

// Writes the body first, since the font and colour tables are collected while the runs are
// written, and then puts the header and the tables in front of it. `plain` shortens the header
// only; the formatting is written either way.
std::string WriteRtf(const Document& doc, bool plain) {
  std::vector<std::pair<String, std::uint8_t>> fonts;
  std::vector<std::uint32_t> colors;
  auto fontIndex = [&](const CharFormat& f) {
    // The name is cut to the length the reader keeps, so names that differ only beyond it share an
    // entry. The same face with another charset gets its own.
    auto key = std::make_pair(f.face.substr(0, std::size_t(kMaxFaceLength)), f.charset);
    auto it = std::find(fonts.begin(), fonts.end(), key);
    if (it != fonts.end()) return int(it - fonts.begin());
    fonts.push_back(key);
    return int(fonts.size()) - 1;
  };
  auto colorIndex = [&](std::uint32_t c) {
    c &= 0xFFFFFF;
    auto it = std::find(colors.begin(), colors.end(), c);
    // Indexes start at 1, because entry 0 of the table is the empty one for the automatic colour.
    if (it != colors.end()) return int(it - colors.begin()) + 1;
    colors.push_back(c);
    return int(colors.size());
  };
  std::string body;
  const auto& paras = doc.Paragraphs();
  for (std::size_t pi = 0; pi < paras.size(); ++pi) {
    const Paragraph& p = paras[pi];
    const ParaFormat& pf = p.format;
    // Starts from the defaults each time, so just the properties that differ need to be written
    // and nothing carries over from the paragraph before.
    body += "\\pard";
    if (pf.align == Align::Right) body += "\\qr";
    if (pf.align == Align::Center) body += "\\qc";
    if (pf.align == Align::Justify) body += "\\qj";
    if (pf.leftIndent) rtfWord(body, "li", pf.leftIndent);
    if (pf.rightIndent) rtfWord(body, "ri", pf.rightIndent);
    if (pf.firstIndent) rtfWord(body, "fi", pf.firstIndent);
    if (pf.style > 0) rtfWord(body, "s", pf.style);
    if (pf.outlineLevel) rtfWord(body, "outlinelevel", std::min<int>(pf.outlineLevel, kRtfMaxOutlineLevel));
    if (pf.shadingWeight) rtfWord(body, "shading", std::min<int>(pf.shadingWeight, 10000));
    const bool numbered = pf.numbering >= 1 && pf.numbering <= 6;
    if (numbered || pf.numberingStart || pf.numberingTab) {
      body += "{\\*\\pn";
      if (numbered && pf.numbering > 1) body += "\\pnlvlbody";
      // Kinds count from 1 and the table from 0: kind 3 takes entry 2, "pnlcltr".
      if (numbered) body += std::string("\\") + kRtfNumberings[pf.numbering - 1].first;
      if (pf.numberingStart) rtfWord(body, "pnstart", pf.numberingStart);
      if (pf.numberingTab) rtfWord(body, "pnindent", pf.numberingTab);
      body += '}';
    }
    if (pf.spaceBefore) rtfWord(body, "sb", pf.spaceBefore);
    if (pf.spaceAfter) rtfWord(body, "sa", pf.spaceAfter);
    if (pf.lineSpacing || pf.lineMultiple) {
      // Written even when it is 0 if the multiple flag is set, so the two words appear as a pair.
      rtfWord(body, "sl", pf.lineSpacing);
      rtfWord(body, "slmult", pf.lineMultiple ? 1 : 0);
    }
    for (std::size_t t = 0; t < pf.tabs.size() && t < std::size_t(kMaxTabs); ++t) {
      // The place in each list is the number stored in the tab's four bits and must agree with
      // kTabWords in the reader. Numbers without a word are left out.
      static constexpr const char* kAlignWords[] = {nullptr, "tqc", "tqr", "tqdec"};
      static constexpr const char* kLeaderWords[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tleq"};
      const std::uint32_t tab = std::uint32_t(pf.tabs[t]);
      const std::uint32_t align = (tab >> 24) & 0xF, leader = (tab >> 28) & 0xF;
      if (align < 4 && kAlignWords[align]) body += std::string("\\") + kAlignWords[align];
      if (leader < 6 && kLeaderWords[leader]) body += std::string("\\") + kLeaderWords[leader];
      // Comes after the alignment and leader words, which the reader attaches to the next stop.
      rtfWord(body, "tx", std::int32_t(tab & std::uint32_t(kTabPositionMask)));
    }
    if (body.back() != '}') body += ' ';  // a group's end needs no delimiter
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      const bool link = f.effects & kEffLink;
      // The field has an empty target, since the run records just the link effect. Reading it back
      // sets that effect again through \fldrslt.
      if (link) body += "{\\field{\\*\\fldinst{HYPERLINK \"\"}}{\\fldrslt{";
      body += "\\plain";
      rtfWord(body, "f", fontIndex(f));
      // Rounds twips to the nearest half point: 240 gives 24 and 245 gives 25. The lower limit
      // keeps tiny heights from becoming \fs0, which the reader ignores.
      rtfWord(body, "fs", std::clamp((f.height + 5) / 10, 1, kRtfMaxHalfPoints));
      if (f.effects & kEffBold) body += "\\b";
      if (f.effects & kEffItalic) body += "\\i";
      if (f.effects & kEffUnderline) {
        const char* word = "ul";
        for (const auto& [w, type] : kRtfUnderlines)
          if (type && type == UnderlineTypeOf(f)) word = w;
        body += std::string("\\") + word;
      }
      static constexpr std::pair<std::uint32_t, const char*> kEffectWords[] = {
          {kEffAllCaps, "caps"}, {kEffSmallCaps, "scaps"}, {kEffOutline, "outl"},  {kEffShadow, "shad"},
          {kEffEmboss, "embo"},  {kEffImprint, "impr"},    {kEffRevised, "revised"}};
      for (const auto& [eff, w] : kEffectWords)
        if (f.effects & eff) body += std::string("\\") + w;
      if (f.spacing) rtfWord(body, "expndtw", f.spacing);
      if (f.kerning) rtfWord(body, "kerning", f.kerning);
      // Larger values are left out, because the reader would clamp them to 0xFFFF and so give
      // another language.
      if (f.lcid && f.lcid <= 0xFFFF) rtfWord(body, "lang", long(f.lcid));
      if (f.style > 0) rtfWord(body, "cs", f.style);
      if (f.revAuthor) rtfWord(body, "revauth", f.revAuthor);
      if (f.animation) rtfWord(body, "animtext", f.animation);
      if (f.effects & kEffStrikeOut) body += "\\strike";
      if (f.effects & kEffHidden) body += "\\v";
      if (f.effects & kEffProtected) body += "\\protect";
      if (f.effects & kEffSubscript) body += "\\sub";
      else if (f.effects & kEffSuperscript) body += "\\super";
      if (f.offset > 0) rtfWord(body, "up", std::min(f.offset / 10, kRtfMaxHalfPoints));
      if (f.offset < 0) rtfWord(body, "dn", std::min(-f.offset / 10, kRtfMaxHalfPoints));
      if (!(f.effects & kEffAutoColor)) rtfWord(body, "cf", colorIndex(f.color));
      if (!(f.effects & kEffAutoBackColor)) rtfWord(body, "highlight", colorIndex(f.backColor));
      // The reader takes exactly one space as the delimiter, so spaces at the start of the run's
      // own text survive.
      body += ' ';
      rtfText(body, r.text, false);
      if (link) body += "}}}";
    }
    if (pi + 1 < paras.size()) body += "\\par\r\n";
  }
  std::string out = plain ? "{\\rtf1\\ansi\\deff0" : "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
  out += "{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += '{';
    rtfWord(out, "f", long(i));
    out += "\\fnil";
    rtfWord(out, "fcharset", fonts[i].second);
    out += ' ';
    rtfText(out, fonts[i].first, true);
    out += ";}";
  }
  // The lone semicolon is entry 0, without components, so the first colour collected is number 1.
  out += "}\r\n{\\colortbl ;";
  for (std::uint32_t c : colors) {
    rtfWord(out, "red", c & 0xFF);
    rtfWord(out, "green", (c >> 8) & 0xFF);
    rtfWord(out, "blue", (c >> 16) & 0xFF);
    out += ';';
  }
  out += "}\r\n";
  if (!plain) out += "\\viewkind4";
  out += "\\uc1";
  out += body;
  out += "}\r\n";
  return out;
}

}  // namespace richedit
