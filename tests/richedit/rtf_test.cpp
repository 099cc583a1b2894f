// The RTF reader and writer: random documents survive a write and a read,
// the writer's bytes are plain ASCII, the reader's words give the formats
// they name, and input the reader cannot trust is refused with a reason.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/richedit/rtf.h"

using namespace richedit;

namespace {

// The format ReadRtf starts from before any word of the input changes it. Its face is not among
// those rtfRandomDocument draws, so a run that lost its face on the way shows up as a difference.
CharFormat rtfBase() {
  CharFormat f;
  f.face = u"Tahoma";
  f.height = 160;
  return f;
}

// Builds a document from the generator alone, so the same seed gives the same documents. The
// values keep to steps and ranges that the RTF words can state exactly; one that had to be rounded
// would fail the round trip without any fault in reader or writer.
Document rtfRandomDocument(std::mt19937& rng) {
  static const std::vector<String> pieces = {u"a",     u"Bc d",   u"\\",        u"{",        u"}",     u";",
                                             u"\t",    u"\v",     u"caf\u00e9", u"\u20ac",   u"\U0001F600", u"\u4e2d\u6587",
                                             u"1?2",   u"\u00a0", u"x y z",     u"\U00010348"};
  // A semicolon ends an entry of the font table and braces open groups there, so such names come
  // back whole only if the writer escapes them.
  static const std::vector<String> faces = {u"Arial", u"Times New Roman", u"Courier New", u"Semi;colon{x}", u"Ca\u00e7a"};
  // Gives 0 to n - 1. So "if (!pick(4))" holds about one time in four, and "pick(3) ? 0 : v"
  // leaves the field at zero about two times in three.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  Document d;
  // The list is emptied and filled anew; paras is at least 1, so the finished document has a
  // paragraph.
  d.Paragraphs().clear();
  const int paras = 1 + pick(5);
  for (int p = 0; p < paras; ++p) {
    Paragraph para;
    para.format.align = Align(1 + pick(4));
    // Indents are in twips and may be negative: this one runs from -500 to 3499, the first line's
    // from -400 to 399.
    para.format.leftIndent = pick(3) ? 0 : pick(4000) - 500;
    para.format.firstIndent = pick(3) ? 0 : pick(800) - 400;
    para.format.rightIndent = pick(3) ? 0 : pick(2000);
    para.format.spaceBefore = pick(2) ? 0 : pick(400);
    para.format.spaceAfter = pick(2) ? 0 : pick(400);
    if (!pick(3)) {
      para.format.lineSpacing = 120 * (1 + pick(4));
      para.format.lineMultiple = pick(2);
    }
    if (!pick(3)) para.format.style = std::int16_t(pick(10));
    if (!pick(3)) para.format.outlineLevel = std::uint8_t(pick(10));
    if (!pick(4)) para.format.shadingWeight = std::uint16_t(pick(10001));
    if (!pick(3)) para.format.numbering = std::uint16_t(pick(7));
    if (!pick(4)) para.format.numberingStart = std::uint16_t(pick(20));
    if (!pick(4)) para.format.numberingTab = std::uint16_t(pick(720));
    // Tab stops with an alignment (bits 24-27) and a leader (bits 28-31).
    for (int t = pick(4), x = 0; t > 0; --t)
      para.format.tabs.push_back((x += 200 + pick(900)) | (pick(4) << 24) | (pick(6) << 28));
    // From no runs to four, so paragraphs without text are tried as well.
    for (int r = pick(5); r > 0; --r) {
      Run run;
      for (int k = 1 + pick(3); k > 0; --k) run.text += pieces[std::size_t(pick(int(pieces.size())))];
      CharFormat& f = run.format;
      f.face = faces[std::size_t(pick(int(faces.size())))];
      f.charset = std::uint8_t(pick(2) ? 0 : 204);
      // \fs counts half-points of 10 twips, so heights must be multiples of 10 to survive; these
      // run from 160 to 550.
      f.height = 10 * (16 + pick(40));
      const std::uint32_t bits[] = {kEffBold, kEffItalic, kEffUnderline, kEffStrikeOut, kEffProtected, kEffLink, kEffHidden};
      f.effects = 0;
      for (std::uint32_t b : bits)
        if (!pick(3)) f.effects |= b;
      // One of the two or neither, never both, as a run cannot be raised and lowered at once.
      if (!pick(4)) f.effects |= pick(2) ? kEffSubscript : kEffSuperscript;
      // With an automatic colour the colour field keeps its default. A random value there would be
      // lost, since the RTF has no colour to state, and the comparison would fail. The background
      // below follows the same rule.
      if (pick(2)) {
        f.effects |= kEffAutoColor;
      } else {
        f.color = rng() & 0xFFFFFF;
      }
      if (pick(3)) {
        f.effects |= kEffAutoBackColor;
      } else {
        f.backColor = rng() & 0xFFFFFF;
      }
      // From -60 to 60 in steps of 10, because RTF states a raised or lowered baseline in
      // half-points too.
      f.offset = pick(3) ? 0 : 10 * (pick(13) - 6);
      // The fields RTF has words for beyond the basic ones.
      const std::uint32_t more[] = {kEffAllCaps, kEffSmallCaps, kEffOutline, kEffShadow, kEffEmboss, kEffImprint, kEffRevised};
      for (std::uint32_t b : more)
        if (!pick(6)) f.effects |= b;
      if (!pick(3)) SetUnderlineType(f, std::uint8_t(pick(10)));
      // Negative values, down to -100, draw the letters closer together.
      if (!pick(4)) f.spacing = std::int16_t(pick(200) - 100);
      if (!pick(4)) f.kerning = std::uint16_t(pick(48));
      if (!pick(4)) f.lcid = std::uint32_t(1031 + pick(3));
      if (!pick(5)) f.style = std::int16_t(pick(20));
      if (!pick(6)) f.revAuthor = std::uint8_t(pick(4));
      if (!pick(6)) f.animation = std::uint8_t(pick(7));
      para.runs.push_back(run);
    }
    d.Paragraphs().push_back(para);
  }
  // The round trip compares documents with ==, so the randomly cut runs are brought into the
  // document's normal form before the caller sees them.
  d.Normalize();
  return d;
}

// The fixed seed makes a failure repeatable, and the index in the message tells which of the 300
// documents it was. Odd indexes go through WriteRtf with its second argument true, so both ways of
// writing are covered. The text is compared before the whole document, so a lost character is
// reported as such and not as a mere inequality.
TEST(RtfTest, RandomDocumentsSurviveWriteAndRead) {
  std::mt19937 rng(20261212);
  for (int i = 0; i < 300; ++i) {
    const Document doc = rtfRandomDocument(rng);
    const std::string rtf = WriteRtf(doc, i % 2 == 1);
    // The loop variable is unsigned, otherwise a byte from 0x80 up could be negative and pass the
    // first test. Of the control characters only CR and LF may appear raw, so a tab in the text
    // has to be written as a word.
    for (unsigned char c : rtf) ASSERT_TRUE(c < 0x80 && (c >= 0x20 || c == '\r' || c == '\n')) << rtf;
    const Document back = ReadRtf(rtf, rtfBase());
    ASSERT_EQ(back.Text(), doc.Text()) << rtf;
    ASSERT_TRUE(back == doc) << "document " << i << ":\n" << rtf;
  }
}

TEST(RtfTest, CharactersBeyondTheBmpAreWrittenAsTwoUnicodeWordsWithFallbacks) {
  Document d;
  d.Replace(0, 0, u"\U0001F600\u00e9", rtfBase());
  const std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("\\u-10179?\\u-8704?\\u233?"), std::string::npos) << rtf;
  EXPECT_EQ(ReadRtf(rtf, rtfBase()).Text(), u"\U0001F600\u00e9");
}

TEST(RtfTest, ReaderGivesTheFormatsItsWordsName) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Courier New;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\pard\\qc\\li720\\fi-360\\sb120 \\f1\\fs24\\cf1\\b Hi\\b0\\highlight2  th\\'e9re\\par"
      "\\pard\\f0\\fs20\\ul u\\ulnone\\i i\\i0\\strike s\\strike0\\super 2\\nosupersub\\tab x\\line y}";
  const Document d = ReadRtf(rtf, rtfBase());
  ASSERT_EQ(d.ParagraphCount(), 2);
  // In the document's own text a paragraph break is \r and \line is \v. Of the two spaces after
  // \highlight2 the first ends the word and the second is text, which gives "Hi th".
  EXPECT_EQ(d.Text(), u"Hi th\u00e9re\ruis2\tx\vy");
  const Paragraph& p0 = d.Para(0);
  EXPECT_EQ(p0.format.align, Align::Center);
  EXPECT_EQ(p0.format.leftIndent, 720);
  EXPECT_EQ(p0.format.firstIndent, -360);
  EXPECT_EQ(p0.format.spaceBefore, 120);
  ASSERT_EQ(p0.runs.size(), 2u);
  EXPECT_EQ(p0.runs[0].text, u"Hi");
  EXPECT_EQ(p0.runs[0].format.face, u"Courier New");
  EXPECT_EQ(p0.runs[0].format.charset, 204);
  // \fs24 is 24 half-points, or 12 points, or 240 twips.
  EXPECT_EQ(p0.runs[0].format.height, 240);
  // Masking both bits and comparing with one checks two things at once: bold is on, and \cf1 has
  // switched the automatic colour off.
  EXPECT_EQ(p0.runs[0].format.effects & (kEffBold | kEffAutoColor), kEffBold);
  EXPECT_EQ(p0.runs[0].format.color, 0x0000FFu);  // red as COLORREF
  // The empty entry before the first semicolon of the colour table is number 0, so \highlight2 is
  // the blue one. A COLORREF keeps blue in its high byte.
  EXPECT_EQ(p0.runs[1].format.backColor, 0xFF0000u);
  EXPECT_FALSE(p0.runs[1].format.effects & kEffAutoBackColor);
  const Paragraph& p1 = d.Para(1);
  // Centring ended with the \pard that opens the second paragraph.
  EXPECT_EQ(p1.format.align, Align::Left);
  // At least four, because only the formats of "u", "i", "s" and "2" are checked; the text after
  // them adds to the count.
  ASSERT_GE(p1.runs.size(), 4u);
  EXPECT_TRUE(p1.runs[0].format.effects & kEffUnderline);
  EXPECT_TRUE(p1.runs[1].format.effects & kEffItalic);
  EXPECT_TRUE(p1.runs[2].format.effects & kEffStrikeOut);
  EXPECT_TRUE(p1.runs[3].format.effects & kEffSuperscript);
  EXPECT_EQ(p1.runs[0].format.face, u"Arial");
}

// Each case sets its words in front of a single "x", checks the formats that "x" and its paragraph
// get, then writes the document and reads it again.
TEST(RtfTest, UnderlineKindsSpacingLanguageAndOutlineWords) {
  struct Case {
    const char* words;
    std::function<bool(const CharFormat&, const ParaFormat&)> check;
  };
  // Numbers outside a field's range are clamped, not refused: \expndtw99999 gives 0x7FFF,
  // \kerning-5 gives 0, \lang2000000 gives 0xFFFF and \outlinelevel77 gives 9. \expnd counts
  // quarter-points of 5 twips, so \expnd4 is a spacing of 20.
  const Case cases[] = {
      {"\\ul", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 1; }},
      {"\\ulw", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 2; }},
      {"\\uldb", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 3; }},
      {"\\uld", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 4; }},
      {"\\ulwave", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 8; }},
      {"\\ulth", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 9; }},
      {"\\uld\\ul0", [](const CharFormat& f, const ParaFormat&) { return !(f.effects & kEffUnderline); }},
      {"\\uldb\\ulnone", [](const CharFormat& f, const ParaFormat&) { return UnderlineTypeOf(f) == 0; }},
      {"\\expndtw-30", [](const CharFormat& f, const ParaFormat&) { return f.spacing == -30; }},
      {"\\expnd4", [](const CharFormat& f, const ParaFormat&) { return f.spacing == 20; }},
      {"\\expndtw99999", [](const CharFormat& f, const ParaFormat&) { return f.spacing == 0x7FFF; }},
      {"\\kerning24", [](const CharFormat& f, const ParaFormat&) { return f.kerning == 24; }},
      {"\\kerning-5", [](const CharFormat& f, const ParaFormat&) { return f.kerning == 0; }},
      {"\\lang1036", [](const CharFormat& f, const ParaFormat&) { return f.lcid == 1036; }},
      {"\\lang2000000", [](const CharFormat& f, const ParaFormat&) { return f.lcid == 0xFFFF; }},
      {"\\caps\\scaps\\shad", [](const CharFormat& f, const ParaFormat&) {
         // Compared with the full mask, since a bare & would already be true with one of the three
         // effects set.
         return (f.effects & (kEffAllCaps | kEffSmallCaps | kEffShadow)) == (kEffAllCaps | kEffSmallCaps | kEffShadow);
       }},
      {"\\outl\\outl0", [](const CharFormat& f, const ParaFormat&) { return !(f.effects & kEffOutline); }},
      {"\\b\\b0", [](const CharFormat& f, const ParaFormat&) { return WeightOf(f) == 400; }},
      {"\\b", [](const CharFormat& f, const ParaFormat&) { return WeightOf(f) == 700; }},
      {"\\cs7\\revauth2\\revised", [](const CharFormat& f, const ParaFormat&) {
         return f.style == 7 && f.revAuthor == 2 && (f.effects & kEffRevised);
       }},
      {"\\outlinelevel3", [](const CharFormat&, const ParaFormat& p) { return p.outlineLevel == 3; }},
      {"\\outlinelevel77", [](const CharFormat&, const ParaFormat& p) { return p.outlineLevel == 9; }},
      {"\\s4\\shading2000", [](const CharFormat&, const ParaFormat& p) { return p.style == 4 && p.shadingWeight == 2000; }},
      {"\\s-4\\shading-1", [](const CharFormat&, const ParaFormat& p) { return p.style == 0 && p.shadingWeight == 0; }},
      {"{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb \\'B7}}",
       [](const CharFormat&, const ParaFormat& p) { return p.numbering == 1 && p.numberingTab == 360; }},
      {"{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4}",
       [](const CharFormat&, const ParaFormat& p) { return p.numbering == 6 && p.numberingStart == 4; }},
      {"{\\*\\pn\\pnlvlbody}", [](const CharFormat&, const ParaFormat& p) { return p.numbering == 2; }},
      {"{\\*\\pn\\pnstart70000}", [](const CharFormat&, const ParaFormat& p) {
         // 70000 does not fit 16 bits and stops at 65535. No word names a kind of numbering here,
         // so the kind stays 0 while the start is still kept.
         return p.numbering == 0 && p.numberingStart == 0xFFFF;
       }},
      {"{\\pn\\pndec}\\pard", [](const CharFormat&, const ParaFormat& p) { return p.numbering == 0; }},
  };
  for (const Case& c : cases) {
    const std::string words = c.words;
    // A control word swallows the one space that follows it, but after a closing brace a space is
    // text, and the document would read " x".
    const std::string rtf = "{\\rtf1\\pard" + words + (words.back() == '}' ? "x}" : " x}");
    const Document d = ReadRtf(rtf, rtfBase());
    ASSERT_EQ(d.Text(), u"x") << rtf;
    // Run 0 may be read without a check because the assertion on the text has shown that the
    // paragraph holds an "x".
    EXPECT_TRUE(c.check(d.Para(0).runs[0].format, d.Para(0).format)) << rtf;
    // And they come back through the writer.
    const Document back = ReadRtf(WriteRtf(d), rtfBase());
    EXPECT_TRUE(back == d) << rtf << "\n" << WriteRtf(d);
  }
}

TEST(RtfTest, TabStopsKeepTheirAlignmentAndLeader) {
  const Document d = ReadRtf("{\\rtf1\\pard\\tqr\\tldot\\tx720\\tx1440\\tqc\\tx2000 a\\tab b\\par}", rtfBase());
  ASSERT_EQ(d.Para(0).format.tabs.size(), 3u);
  // The position sits in the low 24 bits, with alignment 2 from \tqr at bit 24 and leader 1 from
  // \tldot at bit 28. \tqc gives alignment 1 further down.
  EXPECT_EQ(d.Para(0).format.tabs[0], 720 | (2 << 24) | (1 << 28));
  EXPECT_EQ(d.Para(0).format.tabs[1], 1440);  // the words belong to one stop
  EXPECT_EQ(d.Para(0).format.tabs[2], 2000 | (1 << 24));
  const std::string written = WriteRtf(d);
  EXPECT_NE(written.find("\\tqr\\tldot\\tx720"), std::string::npos);
  EXPECT_EQ(ReadRtf(written, rtfBase()).Para(0).format.tabs, d.Para(0).format.tabs);
}

TEST(RtfTest, ReaderSkipsWhatItDoesNotShow) {
  struct Case {
    const char* rtf;
    const char16_t* text;
  } cases[] = {
      {"{\\rtf1 a{\\*\\unknowndest secret {nested}}b}", u"ab"},
      {"{\\rtf1 a{\\info{\\title T}{\\author Me}}b}", u"ab"},
      {"{\\rtf1 a{\\stylesheet{\\s0 Normal;}}b}", u"ab"},
      {"{\\rtf1 a{\\pict\\wmetafile8 0123abcd}b}", u"ab"},
      {"{\\rtf1 a\\bin3 x{yb}", u"ab"},
      {"{\\rtf1\\uc2 \\u233xyz}", u"\u00e9z"},
      {"{\\rtf1 \\u8364?\\u-4?}", u"\u20ac\ufffc"},
      {"{\\rtf1 \\{\\}\\\\\\~\\emdash}", u"{}\\\u00a0\u2014"},
      {"{\\rtf1 one\\par two\\par}", u"one\rtwo\r"},
      {"{\\rtf1 trailing} ignored", u"trailing"},
      {"{\\rtf1 cut off", u"cut off"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRtf(c.rtf, rtfBase()).Text(), c.text) << c.rtf;
}

// The field's instruction does not reach the text; its result does, marked as a link. The link has
// to end with the field's group, which is why "go " and " now" are checked as well.
TEST(RtfTest, FieldResultsBecomeLinks) {
  const Document d =
      ReadRtf("{\\rtf1 go {\\field{\\*\\fldinst{HYPERLINK \"http://x.example\"}}{\\fldrslt{\\ul here}}} now}", rtfBase());
  EXPECT_EQ(d.Text(), u"go here now");
  ASSERT_EQ(d.Para(0).runs.size(), 3u);
  EXPECT_FALSE(d.Para(0).runs[0].format.effects & kEffLink);
  EXPECT_TRUE(d.Para(0).runs[1].format.effects & kEffLink);
  EXPECT_FALSE(d.Para(0).runs[2].format.effects & kEffLink);
}

TEST(RtfTest, ReaderRefusesInputItCannotTrust) {
  // The opening group and the loop together open more groups than kRtfMaxDepth allows; none is
  // closed, as the refusal has to come on the way in.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < kRtfMaxDepth + 5; ++i) deep += "{";
  // The reasons are fragments looked for in the exception's message, so rewording a message in the
  // reader can break this test. \bin10 asks for ten bytes where four are left, and \fs12345678901
  // is larger than 32 bits can hold.
  struct Case {
    std::string rtf;
    const char* reason;
  } cases[] = {
      {"plain words", "does not start"},
      {"{\\rt", "does not start"},
      {deep, "nested too deeply"},
      {"{\\rtf1 \\bin10 abc}", "past the end"},
      {"{\\rtf1 \\bin-1 abc}", "without a length"},
      {"{\\rtf1 \\fs12345678901 x}", "number too long"},
      {"{\\rtf1 \\'4", "cut off"},
      {"{\\rtf1 \\'zz}", "hex"},
      {"{\\rtf1 \\" + std::string(40, 'a') + " x}", "word too long"},
  };
  for (const Case& c : cases) {
    try {
      ReadRtf(c.rtf, rtfBase());
      // Reached when ReadRtf returns normally. It records the failure and lets the loop go on, and
      // the cut to 60 characters keeps the deeply nested case readable.
      ADD_FAILURE() << "accepted: " << c.rtf.substr(0, 60);
    } catch (const RtfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
