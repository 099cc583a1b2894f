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
constexpr std::uint32_t kEffHidden = 0x00000100;
constexpr std::uint32_t kEffSubscript = 0x00010000;
constexpr std::uint32_t kEffSuperscript = 0x00020000;
constexpr std::uint32_t kEffAutoBackColor = 0x04000000;
constexpr std::uint32_t kEffAutoColor = 0x40000000;
// The effects a run can carry; the rest are never stored.
constexpr std::uint32_t kEffAll = kEffBold | kEffItalic | kEffUnderline | kEffStrikeOut | kEffProtected |
                                  kEffLink | kEffHidden | kEffSubscript | kEffSuperscript |
                                  kEffAutoBackColor | kEffAutoColor;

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
  bool operator==(const CharFormat&) const = default;
};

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
