// The states of a list of checkable items as one value and back, in the
// five formats; the caption items; the glyph strip's image index.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors_ext/cxCheckBox.h"
#include "platform/rtl/variant.h"

namespace editors_ext::testing {
namespace {

using S = TcxCheckBoxState;
constexpr S U = S::cbsUnchecked;
constexpr S C = S::cbsChecked;
constexpr S G = S::cbsGrayed;
using F = TcxCheckStatesValueFormat;

// A minimal list of captions for the encoder and decoder, which see it through the interface only.
// An index out of range throws from at() instead of reading past the list.
struct CheckStatesCaptions final : IcxCheckItems {
  explicit CheckStatesCaptions(std::vector<String> captions) : items(std::move(captions)) {}
  String GetCaption(int Index) override { return items.at(std::size_t(Index)); }
  int GetCount() override { return int(items.size()); }
  std::vector<String> items;
};

CheckStatesCaptions rgb() { return CheckStatesCaptions({u"Red", u"Green", u"Blue"}); }

// One set of states with its expected form in each format. For {C, U, G} the captions read
// "4:Blue;3:Red": grayed entries first, then a semicolon, then the checked ones, each with its
// length in front. The states string has one digit per item: 0 unchecked, 1 checked, 2 grayed.
struct EncodeCase {
  TcxCheckStates states;
  const char16_t* captions;
  const char16_t* indices;
  long long integer;
  const char16_t* statesString;
};

TEST(CheckStates, WorkedExamplesEncodeInEveryFormatAndDecodeBack) {
  // The semicolon appears only when something is checked: {C, U, C} starts with it, as nothing is
  // grayed, and {G, G, U} has none. In the integer, item i is bit i, so {C, U, C} gives 1 + 4 = 5.
  const EncodeCase cases[] = {
      {{C, U, G}, u"4:Blue;3:Red", u"2;0", 1, u"102"},
      {{C, U, C}, u";3:Red4:Blue", u";0,2", 5, u"101"},
      {{G, G, U}, u"3:Red5:Green", u"0,1", 0, u"220"},
      {{U, U, U}, u"", u"", 0, u"000"},
  };
  for (const EncodeCase& c : cases) {
    auto items = rgb();
    const Variant captions = CalculateCheckStatesValue(c.states, &items, F::cvfCaptions);
    const Variant indices = CalculateCheckStatesValue(c.states, &items, F::cvfIndices);
    const Variant integer = CalculateCheckStatesValue(c.states, &items, F::cvfInteger);
    const Variant statesString = CalculateCheckStatesValue(c.states, &items, F::cvfStatesString);
    EXPECT_EQ(rtl::VarToStr(captions), String(c.captions));
    EXPECT_EQ(rtl::VarToStr(indices), String(c.indices));
    EXPECT_EQ(rtl::VarType(integer), rtl::varInt64);
    EXPECT_EQ(integer.AsInt64(), c.integer);
    EXPECT_EQ(rtl::VarToStr(statesString), String(c.statesString));
    // The custom format has no encoding of its own and gives Null.
    EXPECT_TRUE(rtl::VarIsNull(CalculateCheckStatesValue(c.states, &items, F::cvfCustom)));

    // Captions, indices and the states string keep grayed items.
    for (const auto& [value, format] : {std::pair{captions, F::cvfCaptions}, std::pair{indices, F::cvfIndices},
                                        std::pair{statesString, F::cvfStatesString}}) {
      TcxCheckStates back;
      EXPECT_TRUE(CalculateCheckStates(value, &items, format, back)) << rtl::VarToStr(value).size();
      EXPECT_EQ(back, c.states) << int(format);
    }
    // The integer drops them.
    TcxCheckStates back;
    ASSERT_TRUE(CalculateCheckStates(integer, &items, F::cvfInteger, back));
    // Grayed has no bit, so {C, U, G} is encoded as 1 and comes back as {C, U, U}.
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], c.states[i] == C ? C : U);
  }
}

struct DecodeCase {
  F format;
  Variant value;
  bool ok;
  TcxCheckStates states;  // with the three captions Red, Green, Blue
};

TEST(CheckStates, DecodingTakesWhatItCanAndFailsToAllUnchecked) {
  // Three items allow the indices 0 to 2, so "3" fails. A comma at the end is accepted, a second
  // semicolon is not. A states string may be shorter or longer than the list: "12" leaves Blue
  // unchecked, and the fourth digit of "1021" is ignored. The number 6 is binary 110, which checks
  // Green and Blue, and -1 has every bit set.
  const DecodeCase cases[] = {
      // Captions match ignoring case; entries are length-prefixed, so a
      // short caption or a leftover entry fails.
      {F::cvfCaptions, Variant(u"4:Blue;3:Red"), true, {C, U, G}},
      {F::cvfCaptions, Variant(u"4:BLUE;3:red"), true, {C, U, G}},
      {F::cvfCaptions, Variant(u";3:Re"), false, {U, U, U}},
      {F::cvfCaptions, Variant(u"3:Red4:Pink"), false, {U, U, U}},
      {F::cvfCaptions, Variant(u"3Red"), false, {U, U, U}},
      {F::cvfCaptions, Variant(u"3:Red;;5:Green"), false, {U, U, U}},
      {F::cvfCaptions, Variant(u"99999999999:x"), false, {U, U, U}},
      {F::cvfCaptions, rtl::Null(), true, {U, U, U}},
      {F::cvfCaptions, Variant(5), false, {U, U, U}},
      // Indices.
      {F::cvfIndices, Variant(u"0,2"), true, {G, U, G}},
      {F::cvfIndices, Variant(u";0,2"), true, {C, U, C}},
      {F::cvfIndices, Variant(u"0,"), true, {G, U, U}},
      {F::cvfIndices, Variant(u"1;2"), true, {U, G, C}},
      {F::cvfIndices, Variant(u"0;"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"0;1;2"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"3"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"2147483647"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"2147483648"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"1,,2"), false, {U, U, U}},
      {F::cvfIndices, Variant(u"1 "), false, {U, U, U}},
      {F::cvfIndices, Variant(u""), true, {U, U, U}},
      {F::cvfIndices, Variant(2), false, {U, U, U}},
      // The integer: a number, its text, a date, Null.
      {F::cvfInteger, Variant(u"5"), true, {C, U, C}},
      {F::cvfInteger, Variant(5), true, {C, U, C}},
      {F::cvfInteger, Variant(6.0), true, {U, C, C}},
      {F::cvfInteger, Variant(u"abc"), false, {U, U, U}},
      {F::cvfInteger, rtl::Null(), true, {U, U, U}},
      {F::cvfInteger, Variant(-1LL), true, {C, C, C}},
      // The states string.
      {F::cvfStatesString, Variant(u"12"), true, {C, G, U}},
      {F::cvfStatesString, Variant(u"1021"), true, {C, U, G}},
      {F::cvfStatesString, Variant(u"1x2"), false, {U, U, U}},
      {F::cvfStatesString, Variant(3), false, {U, U, U}},
      // Custom never decodes.
      {F::cvfCustom, Variant(u"102"), false, {U, U, U}},
  };
  for (const DecodeCase& c : cases) {
    auto items = rgb();
    // Starts too long and fully checked, so leftovers from the caller would show, above all in the
    // failing cases, which must end with three unchecked items.
    TcxCheckStates states{C, C, C, C, C};  // resized to the items
    EXPECT_EQ(CalculateCheckStates(c.value, &items, c.format, states), c.ok)
        << int(c.format) << " " << std::string(rtl::VarToStr(c.value).begin(), rtl::VarToStr(c.value).end());
    EXPECT_EQ(states, c.states) << int(c.format);
  }
}

TEST(CheckStates, CaptionsHoldingSeparatorsComeBackAndDuplicatesWithoutItemFail) {
  CheckStatesCaptions items({u"a;b", u"c:d", u"Red"});
  const TcxCheckStates states{G, C, U};
  const Variant value = CalculateCheckStatesValue(states, &items, F::cvfCaptions);
  // The length in front makes separators inside a caption harmless: after "3:" the reader takes
  // the three characters "a;b" whole, and only the next semicolon parts grayed from checked.
  EXPECT_EQ(rtl::VarToStr(value), u"3:a;b;3:c:d");
  TcxCheckStates back;
  ASSERT_TRUE(CalculateCheckStates(value, &items, F::cvfCaptions, back));
  EXPECT_EQ(back, states);

  CheckStatesCaptions single({u"a;b"});
  EXPECT_EQ(rtl::VarToStr(CalculateCheckStatesValue({G}, &single, F::cvfCaptions)), u"3:a;b");

  CheckStatesCaptions noRed({u"Green", u"Blue"});
  // No item is called Red, so the decode fails, and the three states left from above give way to
  // two unchecked ones.
  ASSERT_FALSE(CalculateCheckStates(Variant(u"3:Red;3:Red"), &noRed, F::cvfCaptions, back));
  EXPECT_EQ(back, (TcxCheckStates{U, U}));
}

TEST(CheckStates, IntegerKeepsTheFirstSixtyFourItems) {
  std::vector<String> captions(70, u"x");
  CheckStatesCaptions items(captions);
  TcxCheckStates states(70, C);
  const Variant value = CalculateCheckStatesValue(states, &items, F::cvfInteger);
  // The first 64 items fill all 64 bits, which read as a signed number is -1. Items 64 to 69 have
  // no bit and come back unchecked.
  EXPECT_EQ(value.AsInt64(), -1);
  TcxCheckStates back;
  ASSERT_TRUE(CalculateCheckStates(value, &items, F::cvfInteger, back));
  EXPECT_EQ(back[63], C);
  EXPECT_EQ(back[64], U);
  EXPECT_EQ(back[69], U);
}

TEST(CheckGlyph, ImageIndexOfTheStrip) {
  using E = TcxEditCheckState;
  struct Case {
    S state;
    E mouse;
    bool grayed;
    int count;
    int index;
  };
  // The index is the state's own number, 0 to 2, and a pressed mark moves on by one block if the
  // strip has a second one. A block is three images with grayed and two without: pressed grayed of
  // 6 is 2 + 3 = 5, pressed checked of 4 is 1 + 2 = 3. With 3 images, or 2 without grayed, pressed
  // looks like normal, and hot does so in the 6 image strip.
  const Case cases[] = {
      {U, E::ecsNormal, true, 6, 0},  {C, E::ecsHot, true, 6, 1},      {G, E::ecsNormal, true, 6, 2},
      {U, E::ecsPressed, true, 6, 3}, {G, E::ecsPressed, true, 6, 5},  {C, E::ecsPressed, false, 4, 3},
      {G, E::ecsNormal, false, 4, 2}, {C, E::ecsPressed, true, 3, 1},  {G, E::ecsPressed, true, 3, 2},
      {C, E::ecsPressed, false, 2, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetEditCheckGlyphIndex(c.state, c.mouse, c.grayed, c.count), c.index)
        << int(c.state) << " " << int(c.mouse) << " " << c.count;
}

TEST(CaptionItems, AnswerTheItemsAndKeepSortedByCaption) {
  TcxCaptionItems items(nullptr);
  items.Add()->SetCaption(u"beta");
  items.Add()->SetCaption(u"Alpha");
  items.Add()->SetCaption(u"gamma");
  // The list is read through the interface that the check state functions use, so its order is the
  // order they would see.
  IcxCheckItems* checkItems = &items;
  ASSERT_EQ(checkItems->GetCount(), 3);
  EXPECT_EQ(checkItems->GetCaption(1), u"Alpha");
  items.SetSorted(true);
  EXPECT_EQ(checkItems->GetCaption(0), u"Alpha");
  EXPECT_EQ(checkItems->GetCaption(2), u"gamma");
  // A renamed item finds its place again.
  items.Items(0)->SetCaption(u"zeta");
  EXPECT_EQ(checkItems->GetCaption(2), u"zeta");

  TcxCaptionItems copy(nullptr);
  copy.Add();
  // After the renaming the first item is "beta". Its tag is set before Assign, which must carry
  // over both caption and tag.
  items.Items(0)->SetTag(7);
  copy.Items(0)->Assign(items.Items(0));
  EXPECT_EQ(copy.Items(0)->Caption(), items.Items(0)->Caption());
  EXPECT_EQ(copy.Items(0)->Tag(), 7);
}

}  // namespace
}  // namespace editors_ext::testing
