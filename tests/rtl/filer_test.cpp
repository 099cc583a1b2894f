/*
 * Checks TWriter and TReader, which turn values and component trees into tagged bytes and back.
 * The tests compare exact bytes, values read back and exceptions raised on bad input. Most value
 * tests pass a lambda to Written, which runs it on a writer over a memory stream and returns the
 * bytes, then read those bytes through a fresh ReaderOn; malformed input is spelled byte by byte
 * with Str. Skipping and truncation share the samples of everyTag. Component tests call
 * registerTestClasses before they touch a stream, and several share the tree built by MakeTree,
 * whose bytes come from WriteTree.
 */
#include "platform/rtl/filer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/object.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "tests/rtl/stream_test_classes.h"

namespace rtl {
namespace {

using VT = TValueType;

using namespace stream_test;

// --- helpers -----------------------------------------------------------------------

std::string Bytes(TMemoryStream& s) {
  // The size is passed along because the data holds zero bytes; a string built from the pointer
  // alone would end at the first one.
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Runs the callback on a writer over an empty stream and returns what it wrote. The inner scope
// destroys the writer before the stream is read, so anything its destructor still has to do is
// done by then. An exception from the callback passes through, which the EWriteError check on long
// identifiers relies on.
std::string Written(const std::function<void(TWriter&)>& write) {
  TMemoryStream s;
  {
    TWriter w(&s);
    write(w);
  }
  return Bytes(s);
}

// A reader over a copy of `bytes` that stays alive with it.
struct ReaderOn {
  // Takes the string by value, so the result of Written or Str can be passed straight in. A
  // temporary ReaderOn lives to the end of the full expression, which is long enough for a read on
  // the same line.
  explicit ReaderOn(std::string bytes)
      : data(std::move(bytes)), stream(data.data(), static_cast<Int64>(data.size())), reader(&stream) {}
  // The order of these members matters. They are initialised as declared: stream takes a pointer
  // into data, and reader a pointer to stream. With data declared after stream, the pointer would
  // come from a string not yet constructed.
  std::string data;
  TPointerStream stream;
  TReader reader;
};

// Builds a string from byte values given as ints, so 0xFE needs no cast at the call and a zero is
// kept as a byte of its own. Character literals such as 'a' can be mixed in.
std::string Str(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Returns the message of the EReadError that f raises, for comparison with an exact text. If f
// raises nothing, the test is marked as failed but goes on with an empty string; an exception of
// another class passes through.
String ReadErrorMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EReadError& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no EReadError";
  return {};
}

// --- integers ------------------------------------------------------------------------

TEST(FilerValues, IntegersUseTheSmallestTag) {
  // Pairs on both sides of each range limit: 127 still fits one byte and takes 2 with its tag,
  // while 128 needs two and takes 3. The lowest 32-bit value is written as -2147483647 - 1 because
  // 2147483648 does not fit an int, so negating it would give a wider type.
  struct Case {
    Int64 value;
    VT tag;
    std::size_t size;  // tag included
  } cases[] = {
      {0, VT::vaInt8, 2},
      {-128, VT::vaInt8, 2},
      {127, VT::vaInt8, 2},
      {128, VT::vaInt16, 3},
      {-129, VT::vaInt16, 3},
      {-32768, VT::vaInt16, 3},
      {32767, VT::vaInt16, 3},
      {32768, VT::vaInt32, 5},
      {-32769, VT::vaInt32, 5},
      {2147483647, VT::vaInt32, 5},
      {-2147483647 - 1, VT::vaInt32, 5},
      {2147483648LL, VT::vaInt64, 9},
      {-2147483649LL, VT::vaInt64, 9},
      {std::numeric_limits<Int64>::max(), VT::vaInt64, 9},
      {std::numeric_limits<Int64>::min(), VT::vaInt64, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(static_cast<Byte>(bytes[0]), static_cast<Byte>(c.tag));
    ReaderOn r(bytes);
    EXPECT_EQ(r.reader.ReadInt64(), c.value);
    // A second reader is needed because ReadInt64 has already consumed the value in the first. In
    // this table vaInt64 marks exactly the values outside 32 bits, so ReadInteger must raise for
    // these and not cut them down.
    ReaderOn r32(bytes);
    if (c.tag == VT::vaInt64)
      EXPECT_THROW(r32.reader.ReadInteger(), EReadError);
    else
      EXPECT_EQ(r32.reader.ReadInteger(), c.value);
    // Values outside the 32-bit range are left out because the cast would change them: 2147483648
    // would become -2147483648 and be written with a smaller tag.
    if (c.value >= std::numeric_limits<Integer>::min() && c.value <= std::numeric_limits<Integer>::max()) {
      // The 32-bit overload chooses the same tag.
      EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(static_cast<Integer>(c.value)); }), bytes);
    }
  }
}

TEST(FilerValues, IntegersAreLittleEndian) {
  // The tag comes first and is followed by the value, low byte first. -2 is 0xFE in one byte of
  // two's complement; 0x1234 is 4660, too large for vaInt8, so it takes tag 3 and the bytes 0x34,
  // 0x12.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(-2); }), Str({2, 0xFE}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(0x1234); }), Str({3, 0x34, 0x12}));
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(0x12345678); }), Str({4, 0x78, 0x56, 0x34, 0x12}));
}

// --- floating point ---------------------------------------------------------------------

TEST(FilerValues, ExtendedHasTheX87Layout) {
  // The top mantissa bit is stored explicitly and the exponent is biased by 16383 (0x3FFF). So 1.0
  // is mantissa 0x80 in the top byte with exponent 0x3FFF. 3.0 is 1.5 times 2, giving 0xC0 and
  // 0x4000. For -2.0 the sign bit turns 0x4000 into 0xC000.
  struct Case {
    double value;
    std::string ext;  // mantissa (8, little-endian), then sign and exponent
  } cases[] = {
      {1.0, Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {-2.0, Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
      {0.5, Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
      {3.0, Str({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40})},
      {0.0, std::string(10, '\0')},
      {std::numeric_limits<double>::infinity(), Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Byte ext[10];
    doubleToExtended(c.value, ext);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ext), 10), c.ext);
    EXPECT_EQ(extendedToDouble(reinterpret_cast<const Byte*>(c.ext.data())), c.value);
  }
}

TEST(FilerValues, ExtendedRoundTripsEveryDoubleExactly) {
  // Includes both zeros, the limits and subnormals. A double's subnormal has no leading one bit,
  // but the wider exponent range of the extended format holds it as a normal number, so the
  // conversion must shift the mantissa up and back again without losing a bit.
  const double values[] = {0.0,
                           -0.0,
                           1.5,
                           -2.25,
                           3.141592653589793,
                           1e308,
                           -1e-308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min() * 12345,
                           -std::numeric_limits<double>::infinity(),
                           45.5,
                           0.1};
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::string bytes = Written([&](TWriter& w) { w.WriteFloat(v); });
    // One byte of tag and ten of extended value.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes[0], static_cast<char>(VT::vaExtended));
    ReaderOn r(bytes);
    const double back = r.reader.ReadFloat();
    // Compares the bytes because == would treat 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << back;  // sign of zero included
  }
  // NaN is kept out of the table: it compares unequal to itself, and the check here asks only that
  // a NaN comes back, not that its bits match.
  ReaderOn nan(Written([](TWriter& w) { w.WriteFloat(std::nan("")); }));
  EXPECT_TRUE(std::isnan(nan.reader.ReadFloat()));
}

TEST(FilerValues, ExtendedBeyondDoubleRoundsOrSaturates) {
  // The first value is 2 - 2^-63; a double keeps 53 significant bits, so the nearest one is 2.0.
  // In the next rows 0x7E7F is 32383, and less the bias of 16383 that leaves 16000; 0x017F is 383,
  // which leaves -16000. Too large gives infinity with the sign kept, too small gives zero.
  struct Case {
    std::string ext;
    double expected;
  } cases[] = {
      // 64 one-bits of mantissa at exponent 0 round up to 2.
      {Str({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}), 2.0},
      // 2^16000 and 2^-16000 lie outside double.
      {Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x7E}), std::numeric_limits<double>::infinity()},
      {Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0xFE}), -std::numeric_limits<double>::infinity()},
      {Str({0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x01}), 0.0},
      // An extended subnormal is far below double's range too.
      {Str({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extendedToDouble(reinterpret_cast<const Byte*>(c.ext.data())), c.expected);
  }
}

TEST(FilerValues, OtherNumericTagsRoundTrip) {
  // 0.1 has no exact binary form, so equality after the round trip shows that all 8 bytes were
  // kept.
  const std::string dbl = Written([](TWriter& w) { w.WriteDouble(0.1); });
  EXPECT_EQ(dbl.size(), 9u);
  EXPECT_EQ(dbl[0], static_cast<char>(VT::vaDouble));
  EXPECT_EQ(ReaderOn(dbl).reader.ReadDouble(), 0.1);

  const std::string sgl = Written([](TWriter& w) { w.WriteSingle(-1.25f); });
  // -1.25f has the bits 0xBFA00000, stored low byte first after tag 15.
  EXPECT_EQ(sgl, Str({15, 0, 0, 0xA0, 0xBF}));
  EXPECT_EQ(ReaderOn(sgl).reader.ReadSingle(), -1.25f);

  // Currency holds the amount times 10000 as an integer, so -123456789 means -12345.6789.
  const std::string cur = Written([](TWriter& w) { w.WriteCurrency(Currency::FromScaled(-123456789)); });
  EXPECT_EQ(cur.size(), 9u);
  EXPECT_EQ(cur[0], static_cast<char>(VT::vaCurrency));
  EXPECT_EQ(ReaderOn(cur).reader.ReadCurrency().value, -123456789);
  // ReadFloat also accepts a currency. The amount has no exact binary form, hence the comparison
  // with a tolerance.
  EXPECT_DOUBLE_EQ(ReaderOn(cur).reader.ReadFloat(), -12345.6789);

  const std::string date = Written([](TWriter& w) { w.WriteDate(45123.75); });
  EXPECT_EQ(date.size(), 9u);
  EXPECT_EQ(date[0], static_cast<char>(VT::vaDate));
  EXPECT_EQ(ReaderOn(date).reader.ReadDate(), 45123.75);
}

TEST(FilerValues, ReadFloatAndReadCurrencyAcceptOtherNumbers) {
  // ReadFloat widens from integer and single tags, so a number may be stored under a shorter tag
  // than the property's own type. 2^40 needs vaInt64 and is still exact in a double.
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteInteger(-7); })).reader.ReadFloat(), -7.0);
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteInteger(Int64{1} << 40); })).reader.ReadFloat(),
            1099511627776.0);
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteSingle(0.5f); })).reader.ReadFloat(), 0.5);
  // An integer is scaled on reading: 5 becomes 50000.
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteInteger(5); })).reader.ReadCurrency().value, 50000);
  // Floats round to four decimals, halves to even.
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteFloat(1.23456); })).reader.ReadCurrency().value, 12346);
  // 0.00005 scales to a half, which goes to the even neighbour 0; rounding halves up would give 1.
  // In the line above, 12345.6 is no tie and goes to 12346.
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteFloat(0.00005); })).reader.ReadCurrency().value, 0);
  // An amount beyond the range of currency raises an error and is not clamped.
  EXPECT_THROW(ReaderOn(Written([](TWriter& w) { w.WriteFloat(1e300); })).reader.ReadCurrency(), EReadError);
  // A string of digits is not parsed as a number.
  EXPECT_THROW(ReaderOn(Written([](TWriter& w) { w.WriteString(u"1"); })).reader.ReadFloat(), EReadError);
}

// --- strings and identifiers -----------------------------------------------------------

TEST(FilerValues, StringsChooseTheirTagByContent) {
  const String long1252 = String(300, u'\u00E7');
  // vaString has one length byte, so 255 characters take 1 + 1 + 255 = 257 bytes. At 256 the
  // length needs four bytes, and vaLString takes 1 + 4 + 256 = 261. One character outside code
  // page 1252 makes the whole text vaWString, with two bytes per UTF-16 unit: the surrogate pair
  // counts as two units and takes 1 + 4 + 4 = 9.
  struct Case {
    const char* what;
    String text;
    VT tag;
    std::size_t size;
  } cases[] = {
      {"empty", u"", VT::vaString, 2},
      {"ascii", u"abc", VT::vaString, 5},
      {"1252 letters and euro", u"A\u00E7\u00E3o \u20AC", VT::vaString, 8},
      {"255 bytes", String(255, u'x'), VT::vaString, 257},
      {"256 bytes", String(256, u'x'), VT::vaLString, 261},
      {"long 1252", long1252, VT::vaLString, 305},
      {"outside 1252", u"\u65E5\u672C", VT::vaWString, 9},
      {"mixed", u"\u20AC \u65E5", VT::vaWString, 11},
      {"surrogate pair", u"\U0001F600", VT::vaWString, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = Written([&](TWriter& w) { w.WriteString(c.text); });
    EXPECT_EQ(static_cast<Byte>(bytes[0]), static_cast<Byte>(c.tag));
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(ReaderOn(bytes).reader.ReadString(), c.text);
  }
  // In code page 1252 the euro sign is 0x80, not its Unicode value 0x20AC, so each of the two
  // characters takes one byte.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteString(u"\u00E7\u20AC"); }), Str({6, 2, 0xE7, 0x80}));
}

TEST(FilerValues, WideAndUtf8StringsRoundTrip) {
  const String text = u"R$ 1.234,56 \u00E9 \u65E5\u672C \U0001F600";
  const std::string wide = Written([&](TWriter& w) { w.WriteWideString(text); });
  EXPECT_EQ(wide[0], static_cast<char>(VT::vaWString));
  EXPECT_EQ(ReaderOn(wide).reader.ReadString(), text);
  const std::string utf8 = Written([&](TWriter& w) { w.WriteUTF8Str(text); });
  EXPECT_EQ(utf8[0], static_cast<char>(VT::vaUTF8String));
  // Skips the tag and the four length bytes to reach the text itself.
  EXPECT_EQ(utf8.substr(5), StringToUtf8(text));
  EXPECT_EQ(ReaderOn(utf8).reader.ReadString(), text);
  EXPECT_EQ(ReaderOn(Written([](TWriter& w) { w.WriteChar(u'\u00E7'); })).reader.ReadChar(), u'\u00E7');
  // A character is stored as a string of length one, so ReadChar must refuse longer text and not
  // return its first character.
  EXPECT_THROW(ReaderOn(Written([](TWriter& w) { w.WriteString(u"ab"); })).reader.ReadChar(), EReadError);
}

TEST(FilerValues, IdentifiersUseTheirOwnTagsForKeywords) {
  // Keywords match regardless of case and shrink to a single tag byte. Their spelling is therefore
  // lost: TRUE comes back as True. Other identifiers keep their spelling, after tag 7 and a length
  // byte.
  struct Case {
    String ident;
    std::string bytes;
    String readBack;
  } cases[] = {
      {u"False", Str({8}), u"False"},
      {u"TRUE", Str({9}), u"True"},
      {u"nil", Str({13}), u"nil"},
      {u"Null", Str({0}), u"Null"},
      {u"alClient", Str({7, 8}) + "alClient", u"alClient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.ident));
    const std::string bytes = Written([&](TWriter& w) { w.WriteIdent(c.ident); });
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(ReaderOn(bytes).reader.ReadIdent(), c.readBack);
  }
  // The length of an identifier is one byte, so 256 characters cannot be expressed; the writer
  // raises and does not shorten the name.
  EXPECT_THROW(Written([](TWriter& w) { w.WriteIdent(String(256, u'a')); }), EWriteError);
  EXPECT_THROW(ReaderOn(Written([](TWriter& w) { w.WriteString(u"x"); })).reader.ReadIdent(), EReadError);
}

TEST(FilerValues, BooleansSetsBinaryAndLists) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteBoolean(true); }), Str({9}));
  EXPECT_FALSE(ReaderOn(Str({8})).reader.ReadBoolean());
  // The value 1 under an integer tag is not taken as true; only the two boolean tags are.
  EXPECT_THROW(ReaderOn(Str({2, 1})).reader.ReadBoolean(), EReadError);

  const std::vector<String> names = {u"fsBold", u"fsItalic", u"fsUnderline"};
  // Bit i of the mask selects names[i], so 0b101 writes the first and third names.
  const std::string set = Written([&](TWriter& w) { w.WriteSet(names, 0b101); });
  // After tag 11 each name follows its own length, and a length of zero ends the set. The second
  // 11 here is the length of fsUnderline, not a tag.
  EXPECT_EQ(set, Str({11, 6}) + "fsBold" + Str({11}) + "fsUnderline" + Str({0}));
  ReaderOn r(set);
  // The tag is checked before ReadSetBits, which goes on from there with the names up to the empty
  // one.
  r.reader.CheckValue(VT::vaSet);
  EXPECT_EQ(r.reader.ReadSetBits(names), 0b101u);
  ReaderOn unknown(Str({11, 3}) + "fsX" + Str({0}));
  unknown.reader.CheckValue(VT::vaSet);
  // An unknown member raises an error; dropping it would silently change the set.
  EXPECT_THROW(unknown.reader.ReadSetBits(names), EReadError);

  const std::string bin = Written([](TWriter& w) { w.WriteBinary("\x01\x00\xFF", 3); });
  // The length takes four bytes, low byte first. The count is passed to WriteBinary because the
  // data has a zero in the middle.
  EXPECT_EQ(bin, Str({10, 3, 0, 0, 0, 1, 0, 0xFF}));
  EXPECT_EQ(ReaderOn(bin).reader.ReadBinary(), (TBytes{1, 0, 0xFF}));

  // A list stores no count and may mix types; only its end mark tells the reader where to stop.
  const std::string list = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteString(u"a");
    w.WriteListEnd();
  });
  ReaderOn lr(list);
  lr.reader.ReadListBegin();
  // EndOfList looks ahead without consuming. The integer can still be read after it returns false,
  // and the end mark is still there for ReadListEnd after it returns true.
  EXPECT_FALSE(lr.reader.EndOfList());
  EXPECT_EQ(lr.reader.ReadInteger(), 1);
  EXPECT_EQ(lr.reader.ReadString(), u"a");
  EXPECT_TRUE(lr.reader.EndOfList());
  lr.reader.ReadListEnd();
  EXPECT_EQ(lr.reader.Remaining(), 0);
}

// --- every tag: skipping and truncation -------------------------------------------------

struct TagSample {
  // The tag that must be the first byte of what write produces.
  VT tag;
  std::function<void(TWriter&)> write;
};

// Returns one complete value for each tag. A new tag needs a sample here, or the count in
// SampleCoversEveryTag fails. vaNull is written by WriteListEnd because the same zero byte serves
// as both. Lists and collections are nested or filled, so that skipping has to follow their
// structure to the right end mark.
std::vector<TagSample> everyTag() {
  return {
      {VT::vaNull, [](TWriter& w) { w.WriteListEnd(); }},
      {VT::vaList, [](TWriter& w) { w.WriteListBegin(); w.WriteInteger(1); w.WriteListBegin(); w.WriteListEnd(); w.WriteListEnd(); }},
      {VT::vaInt8, [](TWriter& w) { w.WriteInteger(-5); }},
      {VT::vaInt16, [](TWriter& w) { w.WriteInteger(-300); }},
      {VT::vaInt32, [](TWriter& w) { w.WriteInteger(100000); }},
      {VT::vaExtended, [](TWriter& w) { w.WriteFloat(2.5); }},
      {VT::vaString, [](TWriter& w) { w.WriteString(u"short"); }},
      {VT::vaIdent, [](TWriter& w) { w.WriteIdent(u"alTop"); }},
      {VT::vaFalse, [](TWriter& w) { w.WriteBoolean(false); }},
      {VT::vaTrue, [](TWriter& w) { w.WriteBoolean(true); }},
      {VT::vaBinary, [](TWriter& w) { w.WriteBinary("abc", 3); }},
      {VT::vaSet, [](TWriter& w) { w.WriteSet({u"a", u"b"}, 3); }},
      {VT::vaLString, [](TWriter& w) { w.WriteString(String(300, u'L')); }},
      {VT::vaNil, [](TWriter& w) { w.WriteIdent(u"nil"); }},
      {VT::vaCollection,
       [](TWriter& w) {
         // A collection is its tag, then items, then an end mark. Each item is a list of property
         // names and values with an end mark of its own, and an integer may stand before it.
         w.WriteValue(VT::vaCollection);
         w.WriteListBegin();
         w.WriteStr(u"Caption");
         w.WriteString(u"x");
         w.WriteListEnd();
         w.WriteInteger(7);  // an item with its order
         // This item has no properties, so its end mark follows at once.
         w.WriteListBegin();
         w.WriteListEnd();
         // Ends the collection; the two end marks before it closed only the items.
         w.WriteListEnd();
       }},
      {VT::vaSingle, [](TWriter& w) { w.WriteSingle(1.5f); }},
      {VT::vaCurrency, [](TWriter& w) { w.WriteCurrency(Currency::FromScaled(5)); }},
      {VT::vaDate, [](TWriter& w) { w.WriteDate(1.25); }},
      {VT::vaWString, [](TWriter& w) { w.WriteString(u"\u65E5\u672C"); }},
      {VT::vaInt64, [](TWriter& w) { w.WriteInteger(Int64{1} << 50); }},
      {VT::vaUTF8String, [](TWriter& w) { w.WriteUTF8Str(u"\u00E9t\u00E9"); }},
      {VT::vaDouble, [](TWriter& w) { w.WriteDouble(0.25); }},
  };
}

TEST(FilerValues, SampleCoversEveryTag) {
  const auto samples = everyTag();
  // Tags count from 0, so the highest one plus one is the number of samples needed.
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(kMaxValueType) + 1);
  for (const TagSample& s : samples) {
    const std::string bytes = Written(s.write);
    EXPECT_EQ(static_cast<Byte>(bytes[0]), static_cast<Byte>(s.tag));
  }
}

TEST(FilerValues, SkipValueLeavesTheNextValueForEveryTag) {
  for (const TagSample& s : everyTag()) {
    SCOPED_TRACE(static_cast<int>(s.tag));
    const std::string bytes = Written([&](TWriter& w) {
      s.write(w);
      // Serves as a marker. If SkipValue stopped short or ran on, the next read would not give 42
      // or bytes would be left over.
      w.WriteInteger(42);
    });
    ReaderOn r(bytes);
    r.reader.SkipValue();
    EXPECT_EQ(r.reader.ReadInteger(), 42);
    EXPECT_EQ(r.reader.Remaining(), 0);
  }
}

TEST(FilerValues, TruncatedValuesRaiseReadErrorAtEveryOffset) {
  for (const TagSample& s : everyTag()) {
    const std::string bytes = Written(s.write);
    // Cuts run from the empty stream, where even the tag is missing, to one byte short of the
    // whole. No shorter piece of a value may pass for a complete one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "tag " << static_cast<int>(s.tag) << " cut " << cut);
      ReaderOn r(bytes.substr(0, cut));
      EXPECT_THROW(r.reader.SkipValue(), EReadError);
    }
  }
}

TEST(FilerValues, BadTagsAndLengthsRaiseReadError) {
  // There are 22 tags, from 0 to 21, so 22 is the first number that is not a tag.
  EXPECT_EQ(ReadErrorMessage([] { ReaderOn(Str({22})).reader.SkipValue(); }), u"Invalid property value");
  EXPECT_THROW(ReaderOn(Str({0xFF})).reader.ReadValue(), EReadError);
  // A length larger than the stream fails before anything is allocated.
  EXPECT_EQ(ReadErrorMessage([] { ReaderOn(Str({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'})).reader.ReadString(); }),
            u"Stream read error");
  // The length counts UTF-16 units. 0x7FFFFFFF of them take 4294967294 bytes, which no longer fits
  // a signed 32-bit number, so the check against the stream size must not be done in that width.
  EXPECT_THROW(ReaderOn(Str({18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0})).reader.ReadString(), EReadError);
  EXPECT_THROW(ReaderOn(Str({10, 0xFF, 0xFF, 0xFF, 0x7F})).reader.SkipValue(), EReadError);
  EXPECT_THROW(ReaderOn(Str({20, 0xFF, 0xFF, 0xFF, 0xFF})).reader.ReadString(), EReadError);  // negative
  EXPECT_THROW(ReaderOn(Str({6, 5, 'a', 'b'})).reader.ReadString(), EReadError);
  EXPECT_THROW(ReaderOn(Str({2, 1})).reader.ReadString(), EReadError);  // wrong kind
  // The reader is kept for a second read: ReadString must leave the tag in place when it refuses
  // the value, or ReadInteger would start one byte too late.
  ReaderOn r(Str({2, 1}));
  EXPECT_THROW(r.reader.ReadString(), EReadError);
  EXPECT_EQ(r.reader.ReadInteger(), 1);  // a refused value is still there to read
}

TEST(FilerValues, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // Each byte opens a list inside the one before, and none is closed. Running out of data would
  // raise EReadError as well, but a reader that recursed without a limit would need 100000 levels
  // of stack to get that far.
  const std::string lists(100000, static_cast<char>(VT::vaList));
  EXPECT_THROW(ReaderOn(lists).reader.SkipValue(), EReadError);
  EXPECT_THROW(ReaderOn(lists).reader.ReadVariant(), EReadError);
  std::string collections;
  // Each round opens a collection and an item whose property Items has the next collection as its
  // value, so the nesting also runs through property values and not just through plain lists.
  for (int i = 0; i < 50000; ++i) collections += Str({14, 1}) + Str({5}) + "Items";
  EXPECT_THROW(ReaderOn(Str({14, 1, 5}) + "Items" + collections).reader.SkipValue(), EReadError);
}

// --- variants ---------------------------------------------------------------------------

TEST(FilerVariants, RoundTripKeepsTypeAndValue) {
  // Each integer is too large for the next smaller tag, so the type read back is the type written.
  // A small number in a wide type would come back narrower, as the test after this one shows.
  const Variant values[] = {
      Unassigned(),
      Null(),
      Variant(static_cast<signed char>(-5)),
      Variant(static_cast<short>(-300)),
      Variant(100000),
      Variant(static_cast<long long>(1) << 40),
      Variant(2.5),
      Variant(1.5f),
      Variant(Currency::FromScaled(123456)),
      Variant::FromDateTime(45000.5),
      Variant(true),
      Variant(false),
      Variant(String(u"A\u00E7\u00E3o")),
      Variant(String(u"\u65E5\u672C")),
      Variant::FromOleStr(u"ole \u65E5"),
  };
  for (const Variant& v : values) {
    SCOPED_TRACE(StringToUtf8(VarTypeAsText(VarType(v))));
    const std::string bytes = Written([&](TWriter& w) { w.WriteVariant(v); });
    const Variant back = ReaderOn(bytes).reader.ReadVariant();
    EXPECT_EQ(VarType(back), VarType(v));
    // Null and Unassigned carry no value to compare, so for them the type is the whole check.
    if (!VarIsNull(v) && !VarIsEmpty(v)) {
      EXPECT_TRUE(VarSameValue(back, v));
    }
  }
}

TEST(FilerVariants, ArraysAndWidenedIntegers) {
  const Variant array = VarArrayOf({Variant(1), Variant(String(u"a")), Variant(2.5)});
  const Variant back = ReaderOn(Written([&](TWriter& w) { w.WriteVariant(array); })).reader.ReadVariant();
  ASSERT_TRUE(VarIsArray(back));
  // A difference of 2 between the bounds means three elements, whatever the lower bound is.
  EXPECT_EQ(VarArrayHighBound(back, 1) - VarArrayLowBound(back, 1), 2);
  EXPECT_EQ(VarArrayGet(back, VarArrayLowBound(back, 1) + 1).AsString(), u"a");
  // Integers come back in the smallest tag's type, with their value.
  const Variant small = ReaderOn(Written([](TWriter& w) { w.WriteVariant(Variant(static_cast<long long>(7))); }))
                            .reader.ReadVariant();
  EXPECT_EQ(small.AsInt64(), 7);
  // An identifier is a valid value but has no variant form, so ReadVariant refuses it.
  EXPECT_THROW(ReaderOn(Str({7, 1, 'x'})).reader.ReadVariant(), EReadError);
}

// --- components ---------------------------------------------------------------------------

TTestComponent* MakeTree(TComponent* owner) {
  // Builds a root with a panel and, inside the panel, a button. The callers here pass no owner and
  // keep the root in an Owned. Trees from separate calls have equal content, which the descendent
  // test depends on.
  auto* root = Create<TTestComponent>(owner);
  root->SetName(u"Form1");
  root->count = 1000;
  root->big = Int64{1} << 40;
  root->enabled = false;
  root->align = TTestAlign::alClient;
  root->ratio = 0.1;
  root->caption = u"Relat\u00F3rio \u65E5";
  root->accel = u'R';
  root->font->name = u"Tahoma";
  root->font->size = 11;
  root->font->style = {TTestFontStyle::fsBold, TTestFontStyle::fsUnderline};
  root->value = Variant(String(u"tagged"));
  root->data = {0, 1, 2, 0xFF};
  root->numbers = {-1, 300, 70000};
  auto* item = static_cast<TTestItem*>(root->items->Add());
  item->caption = u"Col A";
  item->width = 120;
  // Width is left at its default of 64, so the round trip also covers an item property that nobody
  // set.
  static_cast<TTestItem*>(root->items->Add())->caption = u"Col B";

  auto* panel = Create<TTestPanel>(root);
  panel->SetName(u"Panel1");
  panel->SetParentComponent(root);
  panel->caption = u"inner";
  // The button is owned by the root but has the panel as its parent. Owner and parent therefore
  // differ, and a reader has to restore both.
  auto* button = Create<TTestComponent>(root);
  button->SetName(u"Button1");
  button->SetParentComponent(panel);
  button->count = -1;
  // This refers to a component that comes later in the stream: a root's properties are stored
  // before its children, so the name cannot be resolved at the moment it is read.
  root->buddy = button;
  return root;
}

// Returns the root's bytes while the writer is still alive, so it relies on WriteRootComponent
// having put everything into the stream by the time it returns.
std::string WriteTree(TComponent* root) {
  TMemoryStream s;
  TWriter w(&s);
  w.WriteRootComponent(root);
  return Bytes(s);
}

TEST(FilerComponents, RootWithDefaultsIsHeaderAndTwoListEnds) {
  registerTestClasses();
  Owned<TTestComponent> root(Create<TTestComponent>(nullptr));
  root->SetName(u"Plain");
  // The header is the signature, then the class name and the component name, each after its
  // length. The first zero ends the properties, of which there are none to store, and the second
  // ends the children.
  EXPECT_EQ(WriteTree(root.get()), std::string("TPF0") + Str({14}) + "TTestComponent" + Str({5}) + "Plain" + Str({0, 0}));
}

TEST(FilerComponents, RoundTripRestoresPropertiesChildrenAndReferences) {
  registerTestClasses();
  Owned<TTestComponent> original(MakeTree(nullptr));
  const std::string bytes = WriteTree(original.get());

  ReaderOn r(bytes);
  // With no root given, the reader creates one from the class name in the stream, and the caller
  // owns the result.
  Owned<TComponent> loaded(r.reader.ReadRootComponent(nullptr));
  auto* root = dynamic_cast<TTestComponent*>(loaded.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), u"Form1");
  EXPECT_EQ(root->count, 1000);
  EXPECT_EQ(root->big, Int64{1} << 40);
  EXPECT_FALSE(root->enabled);
  EXPECT_EQ(root->align, TTestAlign::alClient);
  EXPECT_EQ(root->ratio, 0.1);
  EXPECT_EQ(root->caption, u"Relat\u00F3rio \u65E5");
  EXPECT_EQ(root->accel, u'R');
  EXPECT_EQ(root->font->name, u"Tahoma");
  EXPECT_EQ(root->font->size, 11);
  EXPECT_EQ(root->font->style, (TTestFontStyles{TTestFontStyle::fsBold, TTestFontStyle::fsUnderline}));
  EXPECT_EQ(root->value.AsString(), u"tagged");
  EXPECT_EQ(root->data, (TBytes{0, 1, 2, 0xFF}));
  EXPECT_EQ(root->numbers, (std::vector<int>{-1, 300, 70000}));
  ASSERT_EQ(root->items->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(root->items->Items(0))->caption, u"Col A");
  EXPECT_EQ(static_cast<TTestItem*>(root->items->Items(0))->width, 120);
  EXPECT_EQ(static_cast<TTestItem*>(root->items->Items(1))->width, 64);

  // Children were created by class name, owned by the root, inside their parents.
  ASSERT_EQ(root->ComponentCount(), 2);
  auto* panel = dynamic_cast<TTestPanel*>(root->FindComponent(u"Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent, root);
  EXPECT_EQ(panel->caption, u"inner");
  auto* button = dynamic_cast<TTestComponent*>(root->FindComponent(u"Button1"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->parent, panel);
  EXPECT_EQ(button->count, -1);
  EXPECT_EQ(root->buddy, button);  // resolved after the whole tree was read

  // Loading state ends with one Loaded per component.
  for (TTestComponent* c : {root, static_cast<TTestComponent*>(panel), button}) {
    EXPECT_EQ(c->loadedCalls, 1);
    EXPECT_FALSE(c->ComponentState().contains(TComponentStateItem::csLoading));
    EXPECT_FALSE(c->ComponentState().contains(TComponentStateItem::csReading));
  }
  // Writing the copy gives the same bytes.
  EXPECT_EQ(WriteTree(root), bytes);
}

TEST(FilerComponents, NestedPropertiesAreWrittenWithDottedNames) {
  registerTestClasses();
  Owned<TTestComponent> root(Create<TTestComponent>(nullptr));
  root->SetName(u"F");
  root->font->size = 12;
  const std::string bytes = WriteTree(root.get());
  // 9 is the length of the dotted name, then comes 12 under tag 2. The nested object gets no
  // header of its own; its path is part of the property name.
  EXPECT_NE(bytes.find(Str({9}) + "Font.Size" + Str({2, 12})), std::string::npos);
  EXPECT_EQ(bytes.find("Font.Name"), std::string::npos);  // still at its default
}

// A string list is kept as its lines ("Lines.Strings", a list of strings), only
// when it has any; a stream that breaks off or holds a non-string item raises
// and leaves the lines read into an existing root as they were.
TEST(FilerComponents, StringListsStreamAsTheirLines) {
  registerTestClasses();
  Owned<TTestComponent> root(Create<TTestComponent>(nullptr));
  root->SetName(u"F");
  EXPECT_EQ(WriteTree(root.get()).find("Lines"), std::string::npos);
  // The empty line must survive as an item, and the last line needs the wide tag, so one list
  // holds two kinds of string.
  root->lines->AddStrings({u"Gasolina", u"", u"Diesel S10 \u65E5"});
  const std::string bytes = WriteTree(root.get());
  // The length 13, the name and the mark that opens the list.
  const std::string head = Str({13}) + "Lines.Strings" + Str({1});
  ASSERT_NE(bytes.find(head), std::string::npos);
  // The empty line is tag 6 with length 0, and 18 is the wide tag of the third line.
  EXPECT_NE(bytes.find(head + Str({6, 8}) + "Gasolina" + Str({6, 0, 18})), std::string::npos);

  ReaderOn r(bytes);
  Owned<TComponent> loaded(r.reader.ReadRootComponent(nullptr));
  auto* copy = static_cast<TTestComponent*>(loaded.get());
  EXPECT_TRUE(copy->lines->Equals(*root->lines));
  EXPECT_EQ(WriteTree(copy), bytes);

  const std::string header = std::string("TPF0") + Str({14}) + "TTestComponent" + Str({1}) + "F";
  // The first case drops the last byte of head, which opens the list, and puts a plain string
  // there. The other two supply one good line before the fault, so a reader that filled the list
  // as it went would be caught with x in it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a list", header + head.substr(0, head.size() - 1) + Str({6, 1}) + "x" + Str({0, 0})},
      {"an integer item", header + head + Str({6, 1}) + "x" + Str({2, 7, 0}) + Str({0, 0})},
      {"unterminated", header + head + Str({6, 1}) + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owned<TTestComponent> target(Create<TTestComponent>(nullptr));
    target->lines->Add(u"kept");
    ReaderOn bad(c.bytes);
    EXPECT_THROW(bad.reader.ReadRootComponent(target.get()), EReadError);
    // Stops the test if the count is wrong, since the next line reads index 0.
    ASSERT_EQ(target->lines->Count(), 1);
    EXPECT_EQ(target->lines->Strings(0), u"kept");
  }
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    ReaderOn cutOff(bytes.substr(0, cut));
    // Owned would release the component if a cut stream were accepted after all.
    EXPECT_THROW(Owned<TComponent>(cutOff.reader.ReadRootComponent(nullptr)), EReadError);
  }
}

TEST(FilerComponents, ReadIntoAnExistingRoot) {
  registerTestClasses();
  Owned<TTestComponent> original(MakeTree(nullptr));
  const std::string bytes = WriteTree(original.get());
  Owned<TTestComponent> target(Create<TTestComponent>(nullptr));
  ReaderOn r(bytes);
  // The reader returns the root it was given, so the result must not go into a second Owned.
  EXPECT_EQ(r.reader.ReadRootComponent(target.get()), target.get());
  EXPECT_EQ(target->Name(), u"Form1");
  EXPECT_EQ(target->ComponentCount(), 2);
  EXPECT_EQ(target->loadedCalls, 1);
}

TEST(FilerComponents, UnknownPropertyNamesTheComponentAndProperty) {
  registerTestClasses();
  // Color does not exist and comes before the valid Count, so the second part can show that
  // reading goes on behind the bad property.
  const std::string bytes = std::string("TPF0") + Str({14}) + "TTestComponent" + Str({2}) + "F1" +
                            Str({5}) + "Color" + Str({2, 1}) + Str({5}) + "Count" + Str({2, 9}) + Str({0, 0});
  {
    ReaderOn r(bytes);
    // With no OnError handler the error is raised, and its text names the component as well as the
    // property.
    EXPECT_EQ(ReadErrorMessage([&] { Owned<TComponent>(r.reader.ReadRootComponent(nullptr)); }),
              u"Error reading F1.Color: Property Color does not exist");
  }
  ReaderOn r(bytes);
  String seen;
  r.reader.OnError = [&](TReader*, const String& message, bool& handled) {
    seen = message;
    handled = true;  // skip the value and go on
  };
  Owned<TComponent> root(r.reader.ReadRootComponent(nullptr));
  EXPECT_EQ(seen, u"Error reading F1.Color: Property Color does not exist");
  // Count arrives intact only if exactly the two bytes of Color's value were skipped.
  EXPECT_EQ(static_cast<TTestComponent*>(root.get())->count, 9);
}

TEST(FilerComponents, BadComponentStreamsRaiseAndLeakNothing) {
  registerTestClasses();
  const std::string header = std::string("TPF0") + Str({14}) + "TTestComponent" + Str({2}) + "F1";
  // Each case spoils one thing and keeps the rest well formed. In the child cases the first zero
  // ends the root's properties, so what follows is read as a child. The large integer has its
  // fifth byte set, which is 2^32 and too much for Count. In the set case the first of the three
  // zeros ends the set itself.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"signature", std::string("TPF1") + header.substr(4) + Str({0, 0})},
      {"enum name", header + Str({5}) + "Align" + Str({7, 3}) + "alX" + Str({0, 0})},
      {"enum kind", header + Str({5}) + "Align" + Str({2, 1}) + Str({0, 0})},
      {"child of unknown class",
       header + Str({0}) + Str({5}) + "TNope" + Str({1}) + "x" + Str({0, 0}) + Str({0})},
      {"child name invalid", header + Str({0}) + Str({14}) + "TTestComponent" + Str({3}) + "1ab" + Str({0, 0, 0})},
      {"nested object missing", header + Str({9}) + "Nope.Size" + Str({2, 1}) + Str({0, 0})},
      {"integer too large", header + Str({5}) + "Count" + Str({19, 0, 0, 0, 0, 1, 0, 0, 0}) + Str({0, 0})},
      {"set member unknown", header + Str({10}) + "Font.Style" + Str({11, 3}) + "fsX" + Str({0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderOn r(c.bytes);
    // Asks only for the base class, because these failures need not all be of the same kind.
    EXPECT_THROW(Owned<TComponent>(r.reader.ReadRootComponent(nullptr)), Exception);
  }
}

TEST(FilerComponents, TruncatedComponentStreamRaisesAtEveryOffset) {
  registerTestClasses();
  Owned<TTestComponent> original(MakeTree(nullptr));
  const std::string bytes = WriteTree(original.get());
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    ReaderOn r(bytes.substr(0, cut));
    EXPECT_THROW(Owned<TComponent>(r.reader.ReadRootComponent(nullptr)), EReadError);
  }
  // A failed read into an existing root leaves it usable and not loading.
  Owned<TTestComponent> target(Create<TTestComponent>(nullptr));
  // Only the zero that ends the root's children is missing, so the failure comes as late as it
  // can, after the properties and children have been read.
  ReaderOn r(bytes.substr(0, bytes.size() - 1));
  EXPECT_THROW(r.reader.ReadRootComponent(target.get()), EReadError);
  EXPECT_FALSE(target->ComponentState().contains(TComponentStateItem::csLoading));
}

TEST(FilerComponents, DescendentStoresOnlyDifferencesAndFindsInheritedChildren) {
  registerTestClasses();
  // Two separate trees with equal content; after the next lines the caption is the only
  // difference.
  Owned<TTestComponent> ancestor(MakeTree(nullptr));
  Owned<TTestComponent> descendant(MakeTree(nullptr));
  descendant->caption = u"changed";
  TMemoryStream s;
  {
    TWriter w(&s);
    w.WriteDescendent(descendant.get(), ancestor.get());
  }
  const std::string bytes = Bytes(s);
  EXPECT_NE(bytes.find("changed"), std::string::npos);
  EXPECT_EQ(bytes.find("Count"), std::string::npos);  // same as the ancestor's

  // Reading over a copy of the ancestor changes what differs and reuses children.
  Owned<TTestComponent> target(MakeTree(nullptr));
  // Remembered so that the check at the end can tell the same panel from a new one with the same
  // name.
  TComponent* panelBefore = target->FindComponent(u"Panel1");
  ReaderOn r(bytes);
  r.reader.ReadRootComponent(target.get());
  EXPECT_EQ(target->caption, u"changed");
  // This value comes from the target itself, since Count is not in the stream.
  EXPECT_EQ(target->count, 1000);
  EXPECT_EQ(target->ComponentCount(), 2);
  EXPECT_EQ(target->FindComponent(u"Panel1"), panelBefore);
}

TEST(FilerComponents, CollectionRoundTripOnItsOwn) {
  TCollection items(TTestItem::classInfo());
  static_cast<TTestItem*>(items.Add())->caption = u"one";
  static_cast<TTestItem*>(items.Add())->width = 7;
  const std::string bytes = Written([&](TWriter& w) { w.WriteCollection(&items); });
  TCollection back(TTestItem::classInfo());
  // Three items are added, more than the two in the stream, so a final count of 2 rules out both
  // appending and overwriting from the front.
  back.Add();  // replaced by the stream's items
  back.Add();
  back.Add();
  ReaderOn r(bytes);
  r.reader.ReadCollection(&back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(back.Items(0))->caption, u"one");
  EXPECT_EQ(static_cast<TTestItem*>(back.Items(1))->width, 7);
  // Nothing may be left over: the mark that ends the collection has to be consumed too, or
  // whatever follows it in a larger stream would be misread.
  EXPECT_EQ(r.reader.Remaining(), 0);
}

}  // namespace
}  // namespace rtl
