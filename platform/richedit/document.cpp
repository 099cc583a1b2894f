// The document's editing: every change cuts runs at the range's ends, splices
// paragraphs, and merges equal neighbours again, so a document has one form.
#include "platform/richedit/document.h"

#include <algorithm>
#include <utility>

namespace richedit {

// Counts code units of text only; the paragraph mark is added by the callers that work out
// positions.
int Paragraph::Length() const {
  int n = 0;
  for (const Run& r : runs) n += int(r.text.size());
  return n;
}

String Paragraph::Text() const {
  String s;
  for (const Run& r : runs) s += r.text;
  return s;
}

namespace {

// Runs of `p` before and after `offset`.
void docCut(const Paragraph& p, int offset, std::vector<Run>& left, std::vector<Run>& right) {
  // A run that ends at or before the offset goes left whole, one that starts at or after it goes
  // right whole, and only a straddling run is divided. With runs "abc" and "def" and offset 4,
  // left gets "abc" and "d", right gets "ef". Both vectors are appended to, not cleared.
  int pos = 0;
  for (const Run& r : p.runs) {
    const int len = int(r.text.size());
    if (pos + len <= offset) {
      left.push_back(r);
    } else if (pos >= offset) {
      right.push_back(r);
    } else {
      left.push_back({r.text.substr(0, std::size_t(offset - pos)), r.format});
      right.push_back({r.text.substr(std::size_t(offset - pos)), r.format});
    }
    pos += len;
  }
}

void docAppend(std::vector<Run>& to, const std::vector<Run>& from) { to.insert(to.end(), from.begin(), from.end()); }

// Splits normalised text into lines: CR LF, CR and LF break, NUL goes.
std::vector<String> docLines(StringView text) {
  // Starting with one line means empty text still yields a paragraph, and a trailing break yields
  // a final empty one: "a", CR, LF, "b", CR gives "a", "b" and "".
  std::vector<String> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else if (c == u'\n') {
      lines.emplace_back();
    } else if (c != 0) {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

// There is at least one paragraph at rest, which Length and Clear rely on when they take back() or
// front().
Document::Document() : paras_(1) {}

// Drops the cached starts up front, since the caller may change the text's length through the
// reference. A position query rebuilds them, so call this again before editing further. The index
// is not checked.
Paragraph& Document::MutablePara(int index) {
  startsValid_ = false;
  return paras_[std::size_t(index)];
}

void Document::rebuildStarts() const {
  if (startsValid_) return;
  starts_.resize(paras_.size());
  int pos = 0;
  for (std::size_t i = 0; i < paras_.size(); ++i) {
    starts_[i] = pos;
    // The extra one is the paragraph mark. Paragraphs "ab", "" and "c" start at 0, 3 and 4.
    pos += paras_[i].Length() + 1;
  }
  startsValid_ = true;
}

int Document::Length() const {
  rebuildStarts();
  // The last paragraph's mark is not counted, so those three paragraphs have length 5, the same as
  // Text() returns.
  return starts_.back() + paras_.back().Length();
}

int Document::ParagraphStart(int index) const {
  rebuildStarts();
  if (index < 0 || index >= int(paras_.size())) return -1;
  return starts_[std::size_t(index)];
}

int Document::ParagraphOf(int pos) const {
  rebuildStarts();
  if (pos <= 0) return 0;
  // The last paragraph whose start is at or before pos.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  // The mark belongs to the paragraph it ends: with starts 0, 3 and 4, position 2 is in paragraph
  // 0 and position 3 in paragraph 1. Positions past the end give the last paragraph.
  return int(it - starts_.begin()) - 1;
}

String Document::Text() const {
  String s;
  s.reserve(std::size_t(Length()));
  for (std::size_t i = 0; i < paras_.size(); ++i) {
    if (i) s += u'\r';
    for (const Run& r : paras_[i].runs) s += r.text;
  }
  return s;
}

String Document::TextRange(int start, int end) const {
  const int len = Length();
  start = std::clamp(start, 0, len);
  end = std::clamp(end, 0, len);
  // A reversed range is empty here, whereas Slice and ReplaceWithDocument swap the ends.
  if (start >= end) return {};
  String s;
  const int p0 = ParagraphOf(start), p1 = ParagraphOf(end);
  for (int p = p0; p <= p1; ++p) {
    const int ps = ParagraphStart(p);
    const String t = paras_[std::size_t(p)].Text();
    const int a = std::max(start - ps, 0), b = std::min(end - ps, int(t.size()));
    if (b > a) s.append(t, std::size_t(a), std::size_t(b - a));
    if (p < p1 && end > ps + int(t.size())) s += u'\r';
  }
  return s;
}

// Gives the format of the character before pos, or of the first run at a paragraph's start.
// Between runs "ab" and "cd", at offset 2, that is the format of "ab".
CharFormat Document::FormatAt(int pos) const {
  const int p = ParagraphOf(std::clamp(pos, 0, Length()));
  const Paragraph& para = paras_[std::size_t(p)];
  const int off = pos - ParagraphStart(p);
  int at = 0;
  const Run* before = nullptr;
  for (const Run& r : para.runs) {
    const int len = int(r.text.size());
    if (at < off) before = &r;
    if (at >= off && !before) return r.format;
    at += len;
    if (at >= off && before) break;
  }
  if (before) return before->format;
  if (!para.runs.empty()) return para.runs.front().format;
  // An empty paragraph: its neighbour's format, else the default.
  for (int q = p - 1; q >= 0; --q)
    if (!paras_[std::size_t(q)].runs.empty()) return paras_[std::size_t(q)].runs.back().format;
  for (std::size_t q = std::size_t(p) + 1; q < paras_.size(); ++q)
    if (!paras_[q].runs.empty()) return paras_[q].runs.front().format;
  return defaultFormat;
}

// Looks at the character after pos, so between "ab" and "cd" it gives the format of "cd". On a
// paragraph mark no run matches and FormatAt decides.
CharFormat Document::FormatOfChar(int pos) const {
  const int p = ParagraphOf(pos);
  const Paragraph& para = paras_[std::size_t(p)];
  const int off = pos - ParagraphStart(p);
  int at = 0;
  for (const Run& r : para.runs) {
    at += int(r.text.size());
    if (off < at) return r.format;
  }
  return FormatAt(pos);
}

void Document::normalizePara(Paragraph& p) {
  std::vector<Run> out;
  out.reserve(p.runs.size());
  for (Run& r : p.runs) {
    // Dropping empty runs before comparing lets the runs on either side of one merge.
    if (r.text.empty()) continue;
    if (!out.empty() && out.back().format == r.format)
      out.back().text += r.text;
    else
      out.push_back(std::move(r));
  }
  p.runs = std::move(out);
}

void Document::Normalize() {
  for (Paragraph& p : paras_) normalizePara(p);
  if (paras_.empty()) paras_.emplace_back();
  startsValid_ = false;
}

// Puts a run boundary at pos. Text lengths stay the same, so the cached starts remain valid, but
// equal neighbours stay apart until the paragraph is normalised.
void Document::splitAt(int pos) {
  const int p = ParagraphOf(pos);
  Paragraph& para = paras_[std::size_t(p)];
  const int off = pos - ParagraphStart(p);
  std::vector<Run> left, right;
  docCut(para, off, left, right);
  docAppend(left, right);
  para.runs = std::move(left);
}

int Document::Replace(int start, int end, StringView text, const CharFormat& format) {
  Document piece;
  // A new document already holds an empty paragraph, which would otherwise become an extra first
  // line.
  piece.paras_.clear();
  const ParaFormat pf = paras_[std::size_t(ParagraphOf(std::clamp(start, 0, Length())))].format;
  for (String& line : docLines(text)) {
    Paragraph p;
    p.format = pf;
    if (!line.empty()) p.runs.push_back({std::move(line), format});
    piece.paras_.push_back(std::move(p));
  }
  // The result can be less than text.size(), because CR LF becomes one mark and NULs are dropped.
  return ReplaceWithDocument(start, end, piece);
}

int Document::ReplaceWithDocument(int start, int end, const Document& other) {
  const int len = Length();
  start = std::clamp(start, 0, len);
  end = std::clamp(end, 0, len);
  if (start > end) std::swap(start, end);
  const int ps = ParagraphOf(start), pe = ParagraphOf(end);
  std::vector<Run> head, dropA, dropB, tail;
  // Head and tail are copies, so they outlive the erase below; dropA and dropB are the replaced
  // text and are discarded.
  docCut(paras_[std::size_t(ps)], start - ParagraphStart(ps), head, dropA);
  docCut(paras_[std::size_t(pe)], end - ParagraphStart(pe), dropB, tail);
  // The paragraph mark that stays is the one at the end of the range.
  const ParaFormat endFormat = paras_[std::size_t(pe)].format;
  const ParaFormat startFormat = paras_[std::size_t(ps)].format;

  std::vector<Paragraph> middle;
  const auto& src = other.paras_;
  // Without a mark in the new content the two ends join in one paragraph. Replacing 1 to 4 of
  // "ab", "cd" with "X" leaves "aXd" in the second paragraph's format.
  if (src.size() <= 1) {
    Paragraph p;
    p.format = ps == pe ? startFormat : endFormat;
    p.runs = std::move(head);
    if (!src.empty()) docAppend(p.runs, src[0].runs);
    docAppend(p.runs, tail);
    middle.push_back(std::move(p));
  } else {
    Paragraph first;
    first.format = src[0].format;
    first.runs = std::move(head);
    docAppend(first.runs, src[0].runs);
    middle.push_back(std::move(first));
    for (std::size_t i = 1; i + 1 < src.size(); ++i) middle.push_back(src[i]);
    Paragraph last;
    // The tail keeps its own paragraph's format, so that of the inserted document's last paragraph
    // is not used.
    last.format = endFormat;
    last.runs = src.back().runs;
    docAppend(last.runs, tail);
    middle.push_back(std::move(last));
  }
  // Only these paragraphs can have new run neighbours; the others are untouched.
  for (Paragraph& p : middle) normalizePara(p);
  paras_.erase(paras_.begin() + ps, paras_.begin() + pe + 1);
  paras_.insert(paras_.begin() + ps, std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
  startsValid_ = false;
  return other.Length();
}

Document Document::Slice(int start, int end) const {
  const int len = Length();
  start = std::clamp(start, 0, len);
  end = std::clamp(end, 0, len);
  if (start > end) std::swap(start, end);
  Document d;
  d.paras_.clear();
  const int p0 = ParagraphOf(start), p1 = ParagraphOf(end);
  for (int p = p0; p <= p1; ++p) {
    const Paragraph& src = paras_[std::size_t(p)];
    const int ps = ParagraphStart(p);
    std::vector<Run> a, b, mid, rest;
    docCut(src, std::max(start - ps, 0), a, b);
    Paragraph tmp;
    tmp.runs = b;
    // The length kept is measured from the first cut. For "abc", "def" and range 1 to 5 it is 2
    // and then 1, giving "bc" and "d".
    docCut(tmp, std::min(end, ps + src.Length()) - std::max(start, ps), mid, rest);
    Paragraph out;
    out.format = src.format;
    out.runs = std::move(mid);
    d.paras_.push_back(std::move(out));
  }
  d.Normalize();
  return d;
}

// The ends may come in either order, and a paragraph that merely starts at the end position is
// included. Only formats change, so the cached starts stay valid.
void Document::ApplyParagraphs(int start, int end, const std::function<void(ParaFormat&)>& apply) {
  const int p0 = ParagraphOf(std::min(start, end)), p1 = ParagraphOf(std::max(start, end));
  for (int p = p0; p <= p1; ++p) apply(paras_[std::size_t(p)].format);
}

void Document::Clear() {
  // Copied first because assign destroys the paragraph; the emptied document keeps its first
  // paragraph's format.
  const ParaFormat pf = paras_.front().format;
  paras_.assign(1, Paragraph{});
  paras_.front().format = pf;
  startsValid_ = false;
}

}  // namespace richedit
