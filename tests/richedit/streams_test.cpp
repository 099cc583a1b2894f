// Streams in and out of the rich edit window: text in every encoding the
// editors use, pieces of any size, the byte-order mark only at the start,
// callbacks that misreport their counts, RTF refused as a stream error, and
// the control's Lines loading and saving through TConversion.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/richedit/comctrls.h"
#include "platform/richedit/text_reader.h"
#include "platform/rtl/streams.h"
#include "tests/richedit/richedit_fixture.h"

using namespace richedit;
using namespace retest;

namespace {

class StreamsTest : public RichEditTest {};

// Gives the UTF-16 bytes without a byte-order mark; callers who want one put it in front. A
// surrogate pair is simply two units, each in the chosen byte order.
std::string streamsUtf16(const std::u16string& s, bool bigEndian = false) {
  std::string out;
  for (char16_t c : s) {
    const char lo = char(c & 0xFF), hi = char(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Feeds the same bytes whole and then in 19 random cuts, so characters of several bytes, surrogate
// pairs and \r\n get split between two callbacks. The result may not depend on where the cuts
// fall.
TEST_F(StreamsTest, TextStreamsInEveryFormatAndPieceSize) {
  HWND h = Make();
  const std::u16string text = u"caf\u00e9 \u20ac\r\nline 2\U0001F600";
  const std::u16string shown = u"caf\u00e9 \u20ac\r\nline 2\U0001F600";
  // With SF_USECODEPAGE the code page travels in the high word of the flags. In code page 1252 the
  // byte 80 is the euro sign. The UTF-8 mark is a literal of its own because the "ca" after it
  // would otherwise be read as more hex digits.
  struct Case {
    const char* name;
    UINT flags;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"utf-16 le", SF_TEXT | SF_UNICODE, streamsUtf16(text), shown},
      {"utf-16 le with bom", SF_TEXT | SF_UNICODE, "\xFF\xFE" + streamsUtf16(text), shown},
      {"code page 1252", SF_TEXT, "caf\xE9 \x80\r\nline 2", u"caf\u00e9 \u20ac\r\nline 2"},
      {"utf-8", SF_TEXT | SF_USECODEPAGE | (CP_UTF8 << 16), "caf\xC3\xA9 \xE2\x82\xAC\r\nline 2\xF0\x9F\x98\x80", shown},
      {"utf-8 with bom", SF_TEXT | SF_USECODEPAGE | (CP_UTF8 << 16),
       "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC\r\nline 2\xF0\x9F\x98\x80", shown},
      {"textized", SF_TEXTIZED, "plain", u"plain"},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<int> sizes;
      // Sizes from 1 to 9; a 0 would end the stream early.
      for (int i = 0; i < 8; ++i) sizes.push_back(1 + int(rng() % 9));
      if (round == 0) sizes.clear();  // whole pieces of cb
      // Starts at a value other than 0, so the 0 expected below must have been put there by
      // StreamIn.
      DWORD error = 99;
      StreamIn(h, c.flags, c.bytes, sizes, &error);
      ASSERT_EQ(error, 0u) << c.name;
      ASSERT_EQ(Text(h), c.expected) << c.name << " round " << round;
    }
  }
}

// The strings are built with explicit lengths because the high bytes of "a" and "b" are nulls,
// which would end a plain literal.
TEST_F(StreamsTest, ByteOrderMarkIsDroppedAtTheStartOnly) {
  HWND h = Make();
  // FF FE again at the start of the second piece is a character of the text.
  StreamIn(h, SF_TEXT | SF_UNICODE, std::string("\xFF\xFE" "a\0" "\xFF\xFE" "b\0", 8), {4, 2, 2});
  EXPECT_EQ(Text(h), u"a\ufeffb");
  // Here the text starts with "a", so the mark's bytes, though they open the second piece, are
  // kept as U+FEFF.
  StreamIn(h, SF_TEXT | SF_UNICODE, std::string("a\0\xFF\xFE", 4), {2});
  EXPECT_EQ(Text(h), u"a\ufeff");
}

// A refused stream must leave the window's text as it was, so "before" is checked after each
// failed load and not just the error.
TEST_F(StreamsTest, BadCallbacksAndBadBytesAreStreamErrors) {
  HWND h = Make();
  SetText(h, u"before");
  // Three bytes leave half a UTF-16 unit over, the 400 braces go past the reader's depth limit,
  // and code page 437 is one the control does not convert.
  struct Case {
    const char* name;
    UINT flags;
    std::string bytes;
  } cases[] = {
      {"odd utf-16", SF_TEXT | SF_UNICODE, "abc"},
      {"not rtf", SF_RTF, "no rtf here"},
      {"rtf too deep", SF_RTF, "{\\rtf1 " + std::string(400, '{')},
      {"bin past the end", SF_RTF, "{\\rtf1 \\bin99 x}"},
      {"unknown code page", SF_TEXT | SF_USECODEPAGE | (437 << 16), "x"},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(StreamIn(h, c.flags, c.bytes, {}, &error), 0) << c.name;
    EXPECT_NE(error, 0u) << c.name;
    EXPECT_EQ(Text(h), u"before") << c.name;
  }
  // A callback that says it gave more than cb, or writes past it.
  struct Liar {
    // Writes nothing, but claims one byte more than it was offered.
    static DWORD over(win::DWORD_PTR, BYTE*, LONG cb, LONG* pcb) {
      *pcb = cb + 1;
      return 0;
    }
    // The reported count looks right, so the overrun shows only in the bytes behind the piece. The
    // callback relies on the control's buffer having at least two bytes of room after cb.
    static DWORD spill(win::DWORD_PTR, BYTE* buf, LONG cb, LONG* pcb) {
      std::fill_n(buf, cb + 2, BYTE('x'));
      *pcb = cb;
      return 0;
    }
    static DWORD fails(win::DWORD_PTR, BYTE*, LONG, LONG* pcb) {
      *pcb = 0;
      return 5;
    }
  };
  // The cookie is not set because none of these callbacks looks at it.
  for (auto cb : {&Liar::over, &Liar::spill, &Liar::fails}) {
    EDITSTREAM es;
    es.pfnCallback = cb;
    Send(h, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    EXPECT_NE(es.dwError, 0u);
    EXPECT_EQ(Text(h), u"before");
  }
  EDITSTREAM es;
  es.pfnCallback = &Liar::fails;
  Send(h, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&es));
  // On saving, the callback's own error code has to arrive unchanged, not just some error.
  EXPECT_EQ(es.dwError, 5u);
  es.pfnCallback = [](win::DWORD_PTR, BYTE*, LONG, LONG* pcb) -> DWORD {
    *pcb = 0;  // took nothing: the save did not happen
    return 0;
  };
  Send(h, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&es));
  EXPECT_NE(es.dwError, 0u);
}

TEST_F(StreamsTest, RtfStreamsWithSelectionAndPlainRtf) {
  HWND h = Make();
  StreamIn(h, SF_RTF, "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}one {\\b\\cf1 two}\\par three}", {3, 5});
  EXPECT_EQ(Text(h), u"one two\r\nthree");
  // "one " is four characters, so 4 to 7 is "two".
  Select(h, 4, 7);
  const std::string sel = StreamOut(h, SF_RTF | SFF_SELECTION);
  EXPECT_NE(sel.find("\\b"), std::string::npos);
  EXPECT_NE(sel.find("two"), std::string::npos);
  EXPECT_EQ(sel.find("one"), std::string::npos);
  // SFF_PLAINRTF leaves the default language out of the header, while an ordinary RTF stream names
  // it.
  EXPECT_EQ(StreamOut(h, SF_RTF | SFF_PLAINRTF).find("deflang"), std::string::npos);
  EXPECT_NE(StreamOut(h, SF_RTF).find("deflang"), std::string::npos);

  // Stream in over the selection keeps the rest.
  Select(h, 0, 3);
  StreamIn(h, SF_RTF | SFF_SELECTION, "{\\rtf1 {\\i ONE}}");
  EXPECT_EQ(Text(h), u"ONE two\r\nthree");
  Select(h, 0, 3);
  // A lone \r in the incoming text makes a paragraph, and it is read back as \r\n.
  StreamIn(h, SF_TEXT | SF_UNICODE | SFF_SELECTION, streamsUtf16(u"1\r2"));
  EXPECT_EQ(Text(h), u"1\r\n2 two\r\nthree");

  const std::string all = StreamOut(h, SF_TEXT | SF_UNICODE);
  // The control writes no byte-order mark of its own; the comparison is with the bare units.
  EXPECT_EQ(all, streamsUtf16(u"1\r\n2 two\r\nthree"));
  EXPECT_EQ(StreamOut(h, SF_TEXT), "1\r\n2 two\r\nthree");

  // What goes out comes back the same.
  const std::string rtf = StreamOut(h, SF_RTF);
  HWND other = Make();
  StreamIn(other, SF_RTF, rtf, {1, 2, 3, 4096});
  // Comparing the second window's RTF with the first's catches formats lost in reading that a
  // comparison of the text would miss. The small sizes cut control words in the middle.
  EXPECT_EQ(StreamOut(other, SF_RTF), rtf);
}

// The reader takes bytes in the given encoding from its callback and hands out UTF-16, low byte
// first. Both sides use random sizes, up to 5 bytes in and 9 out, so a character can be cut on
// either side and its rest must be held for the next call.
TEST(TextPieceReaderTest, PiecesNeverPassCbAndNothingIsLostOrDoubled) {
  std::mt19937 rng(11);
  const std::u16string text = u"Posto \u00e9 \u20ac \u4e2d\U0001F600 fim\r\n\U00010348z";
  struct Enc {
    rtl::TEncoding* enc;
  } encs[] = {{rtl::TEncoding::UTF8()}, {rtl::TEncoding::Unicode()}, {rtl::TEncoding::BigEndianUnicode()}};
  for (const Enc& e : encs) {
    rtl::TBytes src = e.enc->GetPreamble();
    const rtl::TBytes body = e.enc->GetBytes(text);
    src.insert(src.end(), body.begin(), body.end());
    for (int round = 0; round < 200; ++round) {
      std::size_t at = 0;
      TextPieceReader reader(
          [&](rtl::Byte* buf, int count) {
            const int n = std::min<int>({count, int(src.size() - at), 1 + int(rng() % 5)});
            std::copy_n(src.data() + at, n, buf);
            at += std::size_t(n);
            return n;
          },
          e.enc);
      std::string out;
      for (;;) {
        const int cb = 1 + int(rng() % 9);
        // Four guard bytes follow the piece; the first of them must still be 0xEE after the read.
        std::vector<rtl::Byte> buf(std::size_t(cb) + 4, 0xEE);
        const int got = reader.Read(buf.data(), cb);
        ASSERT_LE(got, cb);
        ASSERT_EQ(buf[std::size_t(cb)], 0xEE);
        // A read of 0 ends the loop, so the reader may not return 0 while it is merely waiting for
        // the rest of a character, not even when asked for a single byte.
        if (got == 0) break;
        out.append(reinterpret_cast<const char*>(buf.data()), std::size_t(got));
      }
      // The preamble comes through as U+FEFF, for the window to drop.
      ASSERT_EQ(out, streamsUtf16(u"\ufeff" + text)) << e.enc->CodePage() << " round " << round;
    }
  }
}

// A converter that hands out small, uneven pieces.
class StreamsSmallPieces : public ui::TConversion {
 public:
  int ConvertReadStream(rtl::TStream& stream, rtl::Byte* buffer, int bufSize) override {
    // Asks for 1, 2 and 3 bytes in turn, never more than bufSize. The 1 + keeps the request above
    // 0, as an empty piece would pass for the end of the stream.
    return ui::TConversion::ConvertReadStream(stream, buffer, std::min(bufSize, 1 + (turn_++ % 3)));
  }

 private:
  int turn_ = 0;
};

TEST_F(StreamsTest, LinesLoadEveryEncodingAndSaveWithItsPreamble) {
  // The qualified name is needed because the fixture's own Make, which creates a bare window,
  // hides this one.
  auto form = uitest::Make<ui::TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* edit = rtl::Create<ui::TRichEdit>(form.get());
  edit->SetParent(form.get());
  const std::u16string text = u"Posto \u00e9 \u20ac\r\nsegunda";
  // Without a given encoding the loader goes by the preamble and falls back to ANSI when there is
  // none. That is why UTF-8 without a mark has to be named in its case.
  struct Case {
    const char* name;
    rtl::TEncoding* write;  // the bytes' encoding
    bool bom;
    rtl::TEncoding* given;  // handed to LoadFromStream
  } cases[] = {
      {"utf-8 with bom", rtl::TEncoding::UTF8(), true, nullptr},
      {"utf-8 without bom", rtl::TEncoding::UTF8(), false, rtl::TEncoding::UTF8()},
      {"utf-16 le", rtl::TEncoding::Unicode(), true, nullptr},
      {"utf-16 be", rtl::TEncoding::BigEndianUnicode(), true, nullptr},
      {"1252", rtl::TEncoding::ANSI(), false, nullptr},
  };
  for (bool plain : {true, false}) {
    edit->SetPlainText(plain);
    for (const Case& c : cases) {
      rtl::TBytes bytes = c.bom ? c.write->GetPreamble() : rtl::TBytes{};
      const rtl::TBytes body = c.write->GetBytes(text);
      bytes.insert(bytes.end(), body.begin(), body.end());
      for (bool small : {false, true}) {
        // The default converter belongs to the class and not to this edit, so it outlasts the test
        // unless it is put back after the loops.
        ui::TCustomRichEdit::SetDefaultConverter(small ? ui::TConversionClass::of<StreamsSmallPieces>()
                                                       : ui::TConversionClass::of<ui::TConversion>());
        rtl::TBytesStream stream(bytes);
        edit->Lines()->LoadFromStream(stream, c.given);
        EXPECT_EQ(edit->Text(), text) << c.name << (plain ? " plain" : " rich") << (small ? " small" : "");
        EXPECT_EQ(edit->Lines()->Count(), 2);
        EXPECT_EQ(edit->Lines()->Strings(1), u"segunda");
      }
    }
  }
  ui::TCustomRichEdit::SetDefaultConverter(ui::TConversionClass::of<ui::TConversion>());

  edit->SetPlainText(true);
  rtl::TBytesStream out;
  edit->Lines()->SaveToStream(out, rtl::TEncoding::UTF8());
  const rtl::TBytes expected = [&] {
    rtl::TBytes b = rtl::TEncoding::UTF8()->GetPreamble();
    const rtl::TBytes t = rtl::TEncoding::UTF8()->GetBytes(text);
    b.insert(b.end(), t.begin(), t.end());
    return b;
  }();
  // The stream's buffer may be longer than what was written, so the bytes are cut at Size() before
  // the comparison. The expected bytes begin with the UTF-8 preamble, which SaveToStream writes.
  EXPECT_EQ(rtl::TBytes(out.Bytes().begin(), out.Bytes().begin() + std::ptrdiff_t(out.Size())), expected);

  // A rich document goes out as RTF and comes back with its formats.
  edit->SetPlainText(false);
  rtl::TBytesStream rtfIn(rtl::TBytes{'{', '\\', 'r', 't', 'f', '1', ' ', '{', '\\', 'b', ' ', 'x', '}', 'y', '}'});
  edit->Lines()->LoadFromStream(rtfIn);
  EXPECT_EQ(edit->Text(), u"xy");
  rtl::TBytesStream rtfOut;
  edit->Lines()->SaveToStream(rtfOut);
  const std::string saved(rtfOut.Bytes().begin(), rtfOut.Bytes().begin() + std::ptrdiff_t(rtfOut.Size()));
  // rfind with position 0 can match only at the start, so this asks whether the saved text begins
  // as RTF.
  EXPECT_EQ(saved.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(saved.find("\\b x"), std::string::npos) << saved;
}

}  // namespace
