#pragma once
// The rich-edit document: paragraphs of runs, each run with its character
// format and each paragraph with its paragraph format. Positions count UTF-16
// units; paragraphs are separated by one CR, the last one has none.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/types.h"

namespace richedit {

using rtl::String;
using rtl::StringView;

// Character effects, as the CFE_* bits.
constexpr std::uint32_t kEffBold = 0x00000001;
constexpr std::uint32_t kEffItalic = 0x00000002;
constexpr std::uint32_t kEffUnderline = 0x00000004;
constexpr std::uint32_t kEffStrikeOut = 0x00000008;
constexpr std::uint32_t kEffProtected = 0x00000010;
constexpr std::uint32_t kEffLink = 0x00000020;
constexpr std::uint32_t kEffSmallCaps = 0x00000040;
constexpr std::uint32_t kEffAllCaps = 0x00000080;
constexpr std::uint32_t kEffHidden = 0x00000100;
constexpr std::uint32_t kEffOutline = 0x00000200;
constexpr std::uint32_t kEffShadow = 0x00000400;
constexpr std::uint32_t kEffEmboss = 0x00000800;
constexpr std::uint32_t kEffImprint = 0x00001000;
constexpr std::uint32_t kEffDisabled = 0x00002000;
constexpr std::uint32_t kEffRevised = 0x00004000;
constexpr std::uint32_t kEffSubscript = 0x00010000;
constexpr std::uint32_t kEffSuperscript = 0x00020000;
constexpr std::uint32_t kEffAutoBackColor = 0x04000000;
constexpr std::uint32_t kEffAutoColor = 0x40000000;
// The effects a run can carry; the rest are never stored.
constexpr std::uint32_t kEffAll = kEffBold | kEffItalic | kEffUnderline | kEffStrikeOut | kEffProtected |
                                  kEffLink | kEffSmallCaps | kEffAllCaps | kEffHidden | kEffOutline |
                                  kEffShadow | kEffEmboss | kEffImprint | kEffDisabled | kEffRevised |
                                  kEffSubscript | kEffSuperscript | kEffAutoBackColor | kEffAutoColor;

constexpr int kMaxFaceLength = 31;
constexpr std::int32_t kTabPositionMask = 0x00FFFFFF;
constexpr int kMaxTabs = 32;

struct CharFormat {
  String face = u"Tahoma";
  std::uint8_t charset = 0;
  std::int32_t height = 160;  // twips
  std::uint32_t effects = kEffAutoColor | kEffAutoBackColor;
  std::uint32_t color = 0;      // COLORREF, used without kEffAutoColor
  std::uint32_t backColor = 0;  // COLORREF, used without kEffAutoBackColor
  std::int32_t offset = 0;      // twips, positive raises
  // The weight and the underline kind beyond what kEffBold and kEffUnderline
  // say: kWeightOfBold and 0 leave them to the effects (700 or 400, solid or
  // none). Set them through SetBold, SetWeight and SetUnderlineType so that
  // equal formats stay equal.
  std::uint16_t weight = 0xFFFF;
  std::uint8_t underlineType = 0;
  std::int16_t spacing = 0;    // twips between letters
  std::uint16_t kerning = 0;   // half-points; kerned from this size up, 0 off
  std::uint32_t lcid = 0;
  std::int16_t style = 0;      // character style index
  std::uint8_t animation = 0;
  std::uint8_t revAuthor = 0;
  bool operator==(const CharFormat&) const = default;
};

constexpr std::uint16_t kWeightOfBold = 0xFFFF;
constexpr std::uint8_t kUnderlineSolid = 1;

inline void SetBold(CharFormat& f, bool on) {
  f.effects = on ? (f.effects | kEffBold) : (f.effects & ~kEffBold);
  f.weight = kWeightOfBold;
}

// A weight of 600 and over is bold.
inline void SetWeight(CharFormat& f, std::uint16_t weight) {
  SetBold(f, weight >= 600);
  if (weight != 400 && weight != 700) f.weight = weight;
}

inline std::uint16_t WeightOf(const CharFormat& f) {
  const bool bold = f.effects & kEffBold;
  if (f.weight != kWeightOfBold && (f.weight >= 600) == bold) return f.weight;
  return bold ? 700 : 400;
}

inline void SetUnderlineType(CharFormat& f, std::uint8_t type) {
  f.effects = type ? (f.effects | kEffUnderline) : (f.effects & ~kEffUnderline);
  f.underlineType = type == kUnderlineSolid ? 0 : type;
}

inline std::uint8_t UnderlineTypeOf(const CharFormat& f) {
  if (!(f.effects & kEffUnderline)) return 0;
  return f.underlineType ? f.underlineType : kUnderlineSolid;
}

enum class Align : std::uint8_t { Left = 1, Right = 2, Center = 3, Justify = 4 };

struct ParaFormat {
  Align align = Align::Left;
  std::int32_t leftIndent = 0;   // twips, all lines
  std::int32_t firstIndent = 0;  // twips, first line relative to leftIndent
  std::int32_t rightIndent = 0;
  std::int32_t spaceBefore = 0;
  std::int32_t spaceAfter = 0;
  std::int32_t lineSpacing = 0;  // twips; 0 single
  bool lineMultiple = false;     // lineSpacing in 240ths of a line
  // As PARAFORMAT's tab stops: the position in twips in bits 0-23, the
  // alignment in bits 24-27 and the leader in bits 28-31.
  std::vector<std::int32_t> tabs;
  std::uint16_t numbering = 0;  // PFN_*; 0 none
  std::uint16_t numberingStart = 0;
  std::uint16_t numberingStyle = 0;
  std::uint16_t numberingTab = 0;  // twips
  std::int16_t style = 0;          // paragraph style index
  std::uint8_t outlineLevel = 0;
  std::uint16_t shadingWeight = 0;
  std::uint16_t shadingStyle = 0;
  std::uint16_t borderSpace = 0;
  std::uint16_t borderWidth = 0;
  std::uint16_t borders = 0;
  bool operator==(const ParaFormat&) const = default;
};

struct Run {
  String text;
  CharFormat format;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  std::vector<Run> runs;  // no empty runs, neighbours differ in format
  ParaFormat format;
  int Length() const;
  String Text() const;
  bool operator==(const Paragraph&) const = default;
};

class Document {
 public:
  Document();

  // The format of text put into a document that has none.
  CharFormat defaultFormat;

  int ParagraphCount() const { return int(paras_.size()); }
  const Paragraph& Para(int index) const { return paras_[std::size_t(index)]; }
  Paragraph& MutablePara(int index);
  // Total length, one CR counted between paragraphs.
  int Length() const;
  int ParagraphStart(int index) const;
  // The paragraph holding `pos`; a CR belongs to the paragraph it ends.
  int ParagraphOf(int pos) const;
  String Text() const;  // paragraphs joined by CR
  String TextRange(int start, int end) const;

  // The format a character typed at `pos` gets: the one before it in its
  // paragraph, else the one after, else the paragraph's own.
  CharFormat FormatAt(int pos) const;
  // The format of the character at `pos` (the paragraph's last for a CR).
  CharFormat FormatOfChar(int pos) const;

  // Replaces [start, end) by `text` in format `format`; CR LF, lone LF and
  // lone CR start paragraphs, NUL is dropped. Returns the inserted length.
  int Replace(int start, int end, StringView text, const CharFormat& format);
  // Replaces [start, end) by a copy of `other` (its paragraph formats kept
  // for the paragraphs it ends). Returns the inserted length.
  int ReplaceWithDocument(int start, int end, const Document& other);
  // A copy of [start, end) as its own document.
  Document Slice(int start, int end) const;

  // Applies to [start, end) the format fields `apply` changes.
  template <class F>
  void ForEachFormat(int start, int end, F apply);
  void ApplyParagraphs(int start, int end, const std::function<void(ParaFormat&)>& apply);

  void Clear();
  void Normalize();  // merges runs and drops empty ones
  bool operator==(const Document& other) const { return paras_ == other.paras_; }

  std::vector<Paragraph>& Paragraphs() { return paras_; }
  const std::vector<Paragraph>& Paragraphs() const { return paras_; }

 private:
  void splitAt(int pos);  // makes a run boundary at pos
  void normalizePara(Paragraph& p);
  void rebuildStarts() const;
  std::vector<Paragraph> paras_;
  mutable std::vector<int> starts_;
  mutable bool startsValid_ = false;
};

template <class F>
void Document::ForEachFormat(int start, int end, F apply) {
  if (start >= end) return;
  splitAt(start);
  splitAt(end);
  int pos = 0;
  for (std::size_t pi = 0; pi < paras_.size(); ++pi) {
    Paragraph& p = paras_[pi];
    for (Run& r : p.runs) {
      const int len = int(r.text.size());
      if (pos >= start && pos + len <= end) apply(r.format);
      pos += len;
    }
    pos += 1;  // the CR
    if (pos > end) break;
  }
  for (Paragraph& p : paras_) normalizePara(p);
}

}  // namespace richedit
