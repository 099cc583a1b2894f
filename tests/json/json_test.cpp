/*
 * Checks a JSON tree on its way from text to values and back to text. Most tests parse a short
 * body, look members up by name or path, and compare the values, the conversion errors or the text
 * written again. Others give the parser broken, oversized or deeply nested text and expect no tree
 * and a message, and the last one builds a tree by hand. The tests share no state beyond
 * constants. Pointers looked up in a tree belong to it, so each test keeps the root alive while it
 * uses them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/json/json.h"
#include "platform/rtl/ustring.h"

using json::EJSONException;
using json::TJSONArray;
using json::TJSONNumber;
using json::TJSONObject;
using json::TJSONString;
using json::TJSONValue;
using rtl::S;
using rtl::String;

namespace {

// For text that must parse. A failure is recorded with the text and the parser's message, but the
// null result is still returned, so a caller that goes on to use it asserts first where it wants
// to stop cleanly.
std::unique_ptr<TJSONValue> parse(const std::string& text) {
  String message;
  auto value = TJSONObject::ParseJSONValue(text, message);
  EXPECT_TRUE(value) << text << ": " << rtl::StringToUtf8(message);
  return value;
}

// Turns an expected exception into text that can be compared. When nothing is thrown, the marker
// it returns matches no real message, so the comparison fails. Exceptions of other types pass
// through to the test framework.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EJSONException& e) {
    return rtl::StringToUtf8(e.Message());
  }
  return "<no exception>";
}

// Written without spaces between tokens, so that compact output can match it byte for byte.
// "45.50" with its last zero, the empty string and the nested objects are what a careless round
// trip would change.
const char kElement[] =
    R"({"id":1523001,"data_inicio":"21/06/2025","hora_inicio":"08:15:00","data_fim":"21/06/2025",)"
    R"("hora_fim":"08:20:10","volume":45.50,"horimetro":"","odometro":123456.7,)"
    R"("veiculo":{"placa":"ABC 1D23"},"combustivel":{"codigo":1}})";

// A number is kept as its own text, not as a converted value. The list holds what a conversion
// would lose: the last zero of "45.50", the sign of "-0", the form of "1E+03", and integers just
// inside and just outside the 64-bit ranges, such as 18446744073709551615 and the next one up.
TEST(JsonNumbers, KeepTheirTextAsWritten) {
  const char* numbers[] = {"45.50", "45.5", "0", "-0", "1523001", "-17", "1e3", "1E+03", "2.50e-4",
                           "0.10", "18446744073709551615", "18446744073709551616",
                           "-9223372036854775808", "-9223372036854775809",
                           "123456789012345678901234567890.000"};
  for (const char* n : numbers) {
    auto value = parse(std::string("{\"v\":") + n + "}");
    ASSERT_TRUE(value);
    // Three ways out must agree: the typed lookup, the node's own text and the serialised object.
    EXPECT_EQ(value->GetValue<String>(u"v"), S(n));
    EXPECT_EQ(value->FindValue(u"v")->Value(), S(n));
    EXPECT_EQ(value->ToUtf8JSON(), std::string("{\"v\":") + n + "}");
  }
}

// A number beyond a double's range is good JSON: one such value in a body
// is that value's problem, not the whole body's.
TEST(JsonNumbers, BeyondADoublesRangeKeepTheirTextAndTheirPlace) {
  // 400 nines make an integer far above the largest double, about 1.8e308, without any exponent.
  const std::string nines(400, '9');
  const std::string text = R"({"a":1e400,"b":[2,-1.5E+999,"3e999",)" + nines + R"(,1e-400,0.0e99999],"c":)" +
                           nines + ".5e99999999999999999999,\"d\":4}";
  auto value = parse(text);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->ToUtf8JSON(), text);
  EXPECT_EQ(value->FindValue(u"a")->Value(), S("1e400"));
  EXPECT_EQ(value->FindValue(u"b[1]")->Value(), S("-1.5E+999"));
  // Indexes count from 0, and the quoted "3e999" takes place 2, so the nines stand at 3.
  EXPECT_EQ(value->FindValue(u"b[3]")->Value(), rtl::Utf8ToString(nines));
  EXPECT_EQ(value->GetValue<int>(u"d"), 4);
  // Only asking for a double fails, and only for this member; the lookup of "d" just above still
  // works.
  EXPECT_EQ(messageOf([&] { value->GetValue<double>(u"a"); }),
            "Conversion from TJSONNumber to Double is not supported");
}

TEST(JsonNumbers, ConvertToNumericTypesWhenTheyFit) {
  auto value = parse(R"({"i":17,"big":9007199254740993,"f":45.50,"whole":2.0,"e":1e3,"s":"42",
                         "huge":99999999999,"neg":-5})");
  EXPECT_EQ(value->GetValue<int>(u"i"), 17);
  // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold. The exact result
  // shows that the conversion does not go through one.
  EXPECT_EQ(value->GetValue<std::int64_t>(u"big"), 9007199254740993LL);
  EXPECT_DOUBLE_EQ(value->GetValue<double>(u"f"), 45.5);
  // What counts is the value, not the spelling: 2.0 and 1e3 are whole and convert to 2 and 1000.
  EXPECT_EQ(value->GetValue<int>(u"whole"), 2);
  EXPECT_EQ(value->GetValue<int>(u"e"), 1000);
  EXPECT_EQ(value->GetValue<int>(u"s"), 42);  // a string holding an integer
  EXPECT_EQ(value->GetValue<int>(u"neg"), -5);
  // A fraction is refused, not rounded or cut off. 99999999999 is refused as well, being above
  // 2147483647, yet it fits the 64-bit type below.
  EXPECT_EQ(messageOf([&] { value->GetValue<int>(u"f"); }),
            "Conversion from TJSONNumber to Integer is not supported");
  EXPECT_EQ(messageOf([&] { value->GetValue<int>(u"huge"); }),
            "Conversion from TJSONNumber to Integer is not supported");
  EXPECT_EQ(value->GetValue<std::int64_t>(u"huge"), 99999999999LL);
}

// The two ways to read text differ for null: the typed lookup gives an empty string, Value() gives
// "null". For an object Value() is empty, while the typed lookup raises a conversion error.
TEST(JsonValues, ReadAsTextTheWayTheRunReadsMembers) {
  auto value = parse(R"({"s":"001","n":1,"t":true,"f":false,"z":null,"o":{},"a":[]})");
  struct Case {
    const char16_t* name;
    const char16_t* asText;   // GetValue<String>
    const char16_t* value;    // Value()
  };
  const Case cases[] = {
      {u"s", u"001", u"001"}, {u"n", u"1", u"1"},     {u"t", u"true", u"true"},
      {u"f", u"false", u"false"}, {u"z", u"", u"null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value->GetValue<String>(c.name), c.asText) << rtl::StringToUtf8(c.name);
    EXPECT_EQ(value->FindValue(c.name)->Value(), c.value);
  }
  EXPECT_EQ(value->FindValue(u"o")->Value(), u"");
  EXPECT_TRUE(value->FindValue(u"z")->Null());
  EXPECT_EQ(messageOf([&] { value->GetValue<String>(u"o"); }),
            "Conversion from TJSONObject to string is not supported");
  EXPECT_EQ(value->GetValue<bool>(u"t"), true);
  EXPECT_EQ(value->GetValue<bool>(u"f"), false);
}

TEST(JsonValues, MissingMembersRaiseValueNotFound) {
  auto value = parse(R"({"status":{"codigo":"001"},"abastecimentos":[{"id":7}]})");
  struct Case {
    const char16_t* path;
    const char* message;
  };
  // The message repeats the whole path as it was asked for, even where its first part exists, as
  // "status" does. Index 1 is one past the end of a one-element array.
  const Case cases[] = {
      {u"Status", "Value 'Status' not found"},  // names are case-sensitive
      {u"Parametros", "Value 'Parametros' not found"},
      {u"status.mensagem", "Value 'status.mensagem' not found"},
      {u"abastecimentos[1]", "Value 'abastecimentos[1]' not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageOf([&] { value->GetValue<String>(c.path); }), c.message);
    // The starting text shows that a failed TryGetValue leaves the caller's variable alone.
    String out = u"kept";
    EXPECT_FALSE(value->TryGetValue<String>(c.path, out));
    EXPECT_EQ(out, u"kept");
  }
  EXPECT_EQ(value->GetValue<String>(u"status.codigo"), u"001");
  EXPECT_EQ(value->GetValue<String>(u"abastecimentos[0].id"), u"7");
}

TEST(JsonValues, TypedLookupsGiveTheTreesOwnObjectsOrAConversionError) {
  auto value = parse(R"({"status":{"codigo":"001"},"abastecimentos":[1,{"id":2}],"c":null})");
  // The pointer leads into the tree held by value and must not be deleted or used after it.
  TJSONObject* status = value->GetValue<TJSONObject*>(u"status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetValue<String>(u"codigo"), u"001");
  TJSONArray* items = value->GetValue<TJSONArray*>(u"abastecimentos");
  ASSERT_EQ(items->Count(), 2);
  // Without a path, GetValue converts the element itself. The element is the number 1, so asking
  // for an object names both types in the error.
  EXPECT_EQ(messageOf([&] { items->Items(0)->GetValue<TJSONObject*>(); }),
            "Conversion from TJSONNumber to TJSONObject is not supported");
  EXPECT_EQ(items->Items(1)->GetValue<TJSONObject*>()->GetValue<String>(u"id"), u"2");
  // A null member is not an object: the caller cannot get a null pointer.
  EXPECT_EQ(messageOf([&] { value->GetValue<TJSONObject*>(u"c"); }),
            "Conversion from TJSONNull to TJSONObject is not supported");
  TJSONObject* none = nullptr;
  EXPECT_FALSE(value->TryGetValue<TJSONObject*>(u"c", none));
  EXPECT_EQ(none, nullptr);
  // With two elements the valid indexes are 0 and 1; one past the end and a negative index both
  // raise.
  EXPECT_THROW(items->Items(2), EJSONException);
  EXPECT_THROW(items->Items(-1), EJSONException);
}

// A repeated name is not merged: the count stays 3 and both "b" pairs are written back in their
// places. A lookup by name gives the first, so "b" reads 1 and not 3.
TEST(JsonObjects, KeepPairsInOrderAndTheFirstOfTwoNamesWins) {
  auto value = parse(R"({"b":1,"a":2,"b":3})");
  auto* obj = dynamic_cast<TJSONObject*>(value.get());
  ASSERT_EQ(obj->Count(), 3);
  EXPECT_EQ(obj->Pairs(0)->JsonString()->Value(), u"b");
  EXPECT_EQ(obj->Pairs(1)->JsonString()->Value(), u"a");
  EXPECT_EQ(obj->GetValue<String>(u"b"), u"1");
  EXPECT_EQ(obj->ToUtf8JSON(), R"({"b":1,"a":2,"b":3})");
}

TEST(JsonObjects, MembersAreFoundByTheirExactNameWhateverTheCharacters) {
  // "\u00e9" is two UTF-8 bytes, as long as the two-letter name "ab".
  auto value = parse("{\"\u00e9\":1,\"pre\u00e7o\":2,\"ab\":3,\"Ab\":4,\"a\":5}");
  auto* obj = dynamic_cast<TJSONObject*>(value.get());
  ASSERT_TRUE(obj);
  struct Case {
    String name;
    const char* expected;  // nullptr: not a member
  } cases[] = {
      {u"\u00E9", "1"}, {u"pre\u00E7o", "2"}, {u"ab", "3"}, {u"Ab", "4"}, {u"a", "5"},
      {u"AB", nullptr},  {u"e", nullptr},     {u"preco", nullptr}, {u"", nullptr},
  };
  // Both lookups must agree for each name: both give null, or the value found is the very object
  // the pair holds. Names differing only in case or accent, and the empty name, find nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.name));
    TJSONValue* found = obj->GetMemberValue(c.name);
    json::TJSONPair* pair = obj->Get(c.name);
    if (!c.expected) {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(pair, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(found, pair->JsonValue());
    EXPECT_EQ(found->Value(), S(c.expected));
    EXPECT_EQ(pair->JsonString()->Value(), c.name);
  }
}

TEST(JsonText, ReserialisesAnElementUnchanged) {
  auto value = parse(kElement);
  EXPECT_EQ(value->ToUtf8JSON(), kElement);
  EXPECT_EQ(value->ToJSON(), S(kElement));
}

// The input escapes more than it has to. On output "\/" becomes a plain slash and the accented
// letter its two UTF-8 bytes, and the surrogate pair d83d de00 becomes the four bytes of U+1F600.
// Quote, backslash and control characters stay escaped.
TEST(JsonText, EscapesOnlyWhatJsonRequires) {
  auto value = parse(R"({"t":"a\"b\\c\/d\u00e9\u0001\n\t","u":"\u00d3LEO \ud83d\ude00"})");
  EXPECT_EQ(value->GetValue<String>(u"t"), u"a\"b\\c/d\u00E9\u0001\n\t");
  EXPECT_EQ(value->GetValue<String>(u"u"), u"\u00D3LEO \U0001F600");
  EXPECT_EQ(value->ToUtf8JSON(),
            "{\"t\":\"a\\\"b\\\\c/d\xC3\xA9\\u0001\\n\\t\",\"u\":\"\xC3\x93LEO \xF0\x9F\x98\x80\"}");
  // What ToJSON writes parses back to the same text.
  auto again = parse(value->ToUtf8JSON());
  EXPECT_EQ(again->ToUtf8JSON(), value->ToUtf8JSON());
}

TEST(JsonText, ParsesFromUtf16TextToo) {
  String text = u"{\"placa\":\"CAMINH\u00C3O\",\"v\":1.10}";
  String message;
  auto value = TJSONObject::ParseJSONValue(text, message);
  ASSERT_TRUE(value);
  // A successful parse leaves the message empty.
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(value->GetValue<String>(u"placa"), u"CAMINH\u00C3O");
  EXPECT_EQ(value->ToJSON(), text);
}

TEST(JsonText, InvalidTextGivesNullAndTheParsersMessage) {
  struct Case {
    std::string text;
    const char* message;  // its start
  };
  // Columns count from 1 and refer to the text as given. In the first case ten characters are read
  // and the end is met at column 11. In the one with a lone surrogate, six characters open the
  // string, the escape takes six more, and the bad "x" after its backslash is at 14.
  const Case cases[] = {
      {R"({"status":)", "parse error at line 1, column 11: syntax error while parsing value"},
      {"<html><body>Erro</body></html>", "parse error at line 1, column 1: syntax error while parsing value"},
      {"", "parse error at line 1, column 1"},
      {R"({"a":1} x)", "parse error at line 1, column 9: syntax error while parsing value - invalid literal"},
      {R"({"a":01})", "parse error at line 1, column 7"},
      {"{\"a\":\"\xFF\"}", "parse error at line 1, column 7: syntax error while parsing value - invalid string"},
      {R"({"a":"\ud800\x"})", "parse error at line 1, column 14: syntax error while parsing value - invalid string"},
      {R"({"a":NaN})", "parse error at line 1, column 6"},
  };
  for (const auto& c : cases) {
    String message;
    EXPECT_FALSE(TJSONObject::ParseJSONValue(c.text, message)) << c.text;
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves its tail open.
    EXPECT_EQ(rtl::StringToUtf8(message).rfind(c.message, 0), 0u)
        << c.text << " -> " << rtl::StringToUtf8(message);
    // The overload without a message must refuse the same text.
    EXPECT_FALSE(TJSONObject::ParseJSONValue(c.text));
  }
}

// A surrogate escape without its other half is one bad character, not a bad
// body: it reads as U+FFFD and the rest of the text is kept.
TEST(JsonText, LoneSurrogateEscapesReadAsTheReplacementCharacter) {
  struct Case {
    const char* text;
    std::u16string value;  // of member "a"
  };
  const Case cases[] = {
      {R"({"a":"\ud800"})", u"\uFFFD"},
      {R"({"a":"x\uDBFFy"})", u"x\uFFFDy"},
      {R"({"a":"\udc00"})", u"\uFFFD"},
      {R"({"a":"\ud800\ud800\ude00"})", u"\uFFFD\U00010200"},
      {R"({"a":"\ud83d\ude00\ud83d"})", u"\U0001F600\uFFFD"},
      {R"({"a":"\ud800\n"})", u"\uFFFD\n"},
      // An escaped backslash before "u" is no escape at all.
      {R"({"a":"\\ud800"})", u"\\ud800"},
      {R"({"\ud800":0,"a":"\ud800"})", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    String message;
    auto value = TJSONObject::ParseJSONValue(std::string(c.text), message);
    ASSERT_TRUE(value) << c.text << ": " << rtl::StringToUtf8(message);
    EXPECT_EQ(value->GetValue<String>(u"a"), String(c.value.begin(), c.value.end())) << c.text;
  }
  // Outside a string the same characters stay a syntax error.
  String message;
  EXPECT_FALSE(TJSONObject::ParseJSONValue(std::string(R"({"a":\ud800})"), message));
}

TEST(JsonText, ParserMessagesStayShortWhateverTheBody) {
  // The parser reads 100000 characters before it finds the string unclosed. The message must not
  // carry them all along, hence the upper bound on its length.
  std::string text = "{\"a\":\"" + std::string(100000, 'x');  // an unterminated string
  String message;
  EXPECT_FALSE(TJSONObject::ParseJSONValue(text, message));
  EXPECT_LE(message.size(), 310u);
  EXPECT_EQ(rtl::StringToUtf8(message).rfind("parse error", 0), 0u);
}

TEST(JsonText, AnyRootKindParses) {
  // The temporary tree lives until the end of the whole expression, so the cast may look at it
  // through the bare pointer.
  EXPECT_TRUE(dynamic_cast<TJSONArray*>(parse("[]").get()));
  EXPECT_TRUE(dynamic_cast<TJSONString*>(parse("\"x\"").get()));
  EXPECT_TRUE(dynamic_cast<TJSONNumber*>(parse(" 12 ").get()));
  EXPECT_TRUE(parse("null")->Null());
}

TEST(JsonLimits, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack) {
  json::TJSONParseLimits limits;
  limits.maxDepth = 64;
  String message;
  // The limit itself is still allowed: 64 nested arrays parse, 65 do not.
  std::string ok = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(TJSONValue::ParseJSONValue(ok, message, limits));
  std::string deep = std::string(65, '[') + std::string(65, ']');
  EXPECT_FALSE(TJSONValue::ParseJSONValue(deep, message, limits));
  EXPECT_EQ(message, u"nesting too deep (more than 64 levels)");

  // The default limit holds against a hostile body of a million brackets.
  std::string hostile(1000000, '[');
  // The brackets are never closed, yet the message is about depth and not syntax: the parser gives
  // up on passing level 512, long before the end of the text.
  EXPECT_FALSE(TJSONValue::ParseJSONValue(hostile, message));
  EXPECT_EQ(message, u"nesting too deep (more than 512 levels)");
}

TEST(JsonLimits, TooManyValuesOrTooMuchTextIsRefused) {
  json::TJSONParseLimits limits;
  limits.maxValues = 10;
  String message;
  // The array counts as a value too: nine numbers make 10 and pass, ten make 11 and are refused.
  EXPECT_TRUE(TJSONValue::ParseJSONValue("[1,2,3,4,5,6,7,8,9]", message, limits));
  EXPECT_FALSE(TJSONValue::ParseJSONValue("[1,2,3,4,5,6,7,8,9,10]", message, limits));
  EXPECT_EQ(message, u"too many values (more than 10)");

  // Back to the defaults first, so that only the text limit can refuse. "[1,2,3,4]" is nine bytes,
  // one more than allowed.
  limits = {};
  limits.maxTextBytes = 8;
  EXPECT_FALSE(TJSONValue::ParseJSONValue("[1,2,3,4]", message, limits));
  EXPECT_EQ(message, u"text too long (more than 8 bytes)");
}

TEST(JsonBuild, BuiltTreesSerialiseAndOwnTheirParts) {
  auto root = std::make_unique<TJSONObject>();
  root->AddPair(u"nome", u"\u00D3LEO");
  root->AddPair(u"valor", TJSONNumber::FromText("45.50"));
  auto list = std::make_unique<TJSONArray>();
  // Add returns the array, which allows the chain, and takes over the nodes handed to it. The
  // finished list is then moved into the root in the same way.
  list->Add(std::make_unique<TJSONNumber>(std::int64_t{-3})).Add(u"x").Add(std::make_unique<json::TJSONNull>());
  root->AddPair(u"lista", std::move(list));
  root->AddPair(u"ok", std::make_unique<json::TJSONTrue>());
  EXPECT_EQ(root->ToJSON(), u"{\"nome\":\"\u00D3LEO\",\"valor\":45.50,\"lista\":[-3,\"x\",null],\"ok\":true}");
  // Text for a number must follow JSON's own grammar, which has neither a decimal comma nor a
  // leading plus.
  EXPECT_THROW(TJSONNumber::FromText("45,50"), EJSONException);
  EXPECT_THROW(TJSONNumber::FromText("+1"), EJSONException);

  // The removed pair passes to the caller together with its value, which stays readable outside
  // the tree. The root goes from four pairs to three.
  std::unique_ptr<json::TJSONPair> taken = root->RemovePair(u"valor");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->JsonValue()->Value(), u"45.50");
  EXPECT_EQ(root->Count(), 3);
}

}  // namespace
