// The skin object model and its versioned stream: what each version carries,
// change sets and update brackets, sorting by name, and damaged data.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "lib/core/dxSkinsCore.h"
#include "lib/core/dxSmartImage.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace {

using namespace core;
using rtl::Byte;
using rtl::String;

class SkinModel : public ::testing::Test {
 protected:
  // The skin unit is started and stopped around each test, so registered classes and other shared
  // state do not depend on which tests ran before.
  void SetUp() override { dxSkinsCoreInitialization(); }
  void TearDown() override { dxSkinsCoreFinalization(); }
};

// Little-endian pieces of a skin stream.
struct SkinBytes {
  rtl::TMemoryStream s;
  // The writers return the object itself, so a whole record can be written as one chain in stream
  // order.
  SkinBytes& i32(rtl::Integer v) {
    dxSkinWriteInteger(&s, v);
    return *this;
  }
  SkinBytes& u8(Byte v) {
    dxSkinWriteByte(&s, v);
    return *this;
  }
  SkinBytes& str(const char* v) {
    dxSkinWriteStringToStream(&s, rtl::Utf8ToString(v));
    return *this;
  }
  SkinBytes& rect(int l, int t, int r, int b) { return i32(l).i32(t).i32(r).i32(b); }
  SkinBytes& raw(std::initializer_list<Byte> v) {
    for (Byte b : v) u8(b);
    return *this;
  }
  // The returned pointer refers to the stream inside this object and is valid only as long as the
  // object lives.
  rtl::TMemoryStream* rewind() {
    s.SetPosition(0);
    return &s;
  }
};

// The data of one skin image as a given version stores it.
void imageData(SkinBytes& b, double version, int count, std::initializer_list<Byte> texture = {}) {
  b.rect(1, 2, 3, 4).u8(1);
  // From version 1.1 each image stores its own count. Older data hold a single count in the
  // element, ahead of the content offsets, and it applies to glyph and image alike.
  if (version >= 1.1) b.i32(count);
  b.u8(0x07).u8(0x00);  // Normal, Hot, Pressed
  b.u8(1);              // tile
  // Gradient colours and mode exist from version 1.02 on. Writing them for an older version would
  // shift everything behind them.
  if (version >= 1.02) b.i32(0x112233).i32(0x445566).u8(2);
  // The texture is preceded by its length in bytes, and 0 means that there is none.
  b.i32(static_cast<rtl::Integer>(texture.size())).raw(texture);
}

void bordersData(SkinBytes& b, double version) {
  for (int i = 0; i < 4; ++i) {
    // Before 1.09 two strings stand in front of each border's colour and width. The reader has to
    // consume them to stay in step.
    if (version < 1.09) b.str("TdxSkinBorder").str("Side");
    // Colour and width differ from border to border, 0x100 to 0x103 and 1 to 4, so a swapped pair
    // would be noticed.
    b.i32(0x100 + i).i32(i + 1);
  }
}

TEST_F(SkinModel, ElementDataFollowTheVersionRules) {
  struct Case {
    double version;
    int oldCount;     // the older layout's element count (below 1.1)
    int imageCount;   // stored in each image from 1.1
    int expectedCount;
    bool gradient;
  };
  // The versions sit on both sides of the format changes at 1.02, 1.09 and 1.1. The counts 0 and
  // -3 show that reading does not correct a stored value.
  const Case cases[] = {
      {1.0, 3, 0, 3, false},  {1.01, 2, 0, 2, false}, {1.02, 2, 0, 2, true},
      {1.03, 4, 0, 4, true},  {1.08, 1, 0, 1, true},  {1.09, 5, 0, 5, true},
      {1.1, 0, 6, 6, true},   {1.1, 0, 0, 0, true},   {1.1, 0, -3, -3, true},
  };
  for (const Case& c : cases) {
    SkinBytes b;
    b.i32(0x00ABCDEF).u8(200);
    if (c.version < 1.1) b.i32(c.oldCount);
    b.rect(5, 6, 7, 8);
    // The glyph comes before the image in the stream. Both get the same data here, so one expected
    // count serves for both.
    imageData(b, c.version, c.imageCount);  // glyph
    imageData(b, c.version, c.imageCount);  // image
    bordersData(b, c.version);
    b.i32(0x0000FF).i32(16).i32(20);
    // The element ends with a list of properties: the number of entries, then class name, property
    // name and value for each.
    b.i32(1).str("TdxSkinIntegerProperty").str("Offset").i32(-9);
    TdxSkinElement element(nullptr, u"Button");
    rtl::TMemoryStream* s = b.rewind();
    element.DataRead(s, c.version);
    SCOPED_TRACE(c.version);
    // A field skipped or read twice would leave the position short of the end or past it, so this
    // one check covers the order and width of all fields.
    EXPECT_EQ(s->Position(), s->Size()) << "every byte read, no more";
    EXPECT_EQ(element.Color(), 0x00ABCDEFu);
    EXPECT_EQ(element.Alpha(), 200);
    EXPECT_EQ(element.ContentOffset(), (ui::TRect{5, 6, 7, 8}));
    EXPECT_EQ(element.Image()->ImageCount(), c.expectedCount) << "kept as read";
    EXPECT_EQ(element.Glyph()->ImageCount(), c.expectedCount);
    EXPECT_EQ(element.Image()->Margins(), (ui::TRect{1, 2, 3, 4}));
    EXPECT_EQ(element.Image()->ImageLayout(), TdxSkinImageLayout::ilVertical);
    EXPECT_EQ(element.Image()->Stretch(), TdxSkinStretchMode::smTile);
    EXPECT_EQ(element.Image()->States(), (TdxSkinElementStates{TdxSkinElementState::esNormal, TdxSkinElementState::esHot,
                                                               TdxSkinElementState::esPressed}));
    // Data older than 1.02 say nothing about gradients, so the image keeps its initial values: no
    // colour and the horizontal mode.
    EXPECT_EQ(element.Image()->GradientBeginColor(), c.gradient ? 0x112233u : kSkinClNone);
    EXPECT_EQ(element.Image()->Gradient(),
              c.gradient ? TdxSkinGradientMode::gmForwardDiagonal : TdxSkinGradientMode::gmHorizontal);
    EXPECT_EQ(element.Borders()->Items(2)->Color(), 0x102u);
    // The content margins are the widths of the four borders, written above as 1 to 4 in the order
    // left, top, right, bottom.
    EXPECT_EQ(element.Borders()->GetContentMargins(), (ui::TRect{1, 2, 3, 4}));
    EXPECT_EQ(element.TextColor(), 0x0000FFu);
    EXPECT_EQ(element.MinWidth(), 16);
    EXPECT_EQ(element.MinHeight(), 20);
    auto* offset = dynamic_cast<TdxSkinIntegerProperty*>(element.GetPropertyByName(u"Offset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->Value(), -9);
  }
  TdxSkinImage image(nullptr);
  // Only the setter enforces the minimum of 1. A count that came from a stream can therefore be
  // lower, and code that divides by it has to allow for that.
  image.SetImageCount(0);
  EXPECT_EQ(image.ImageCount(), 1) << "the setter raises to 1";
}

TEST_F(SkinModel, ImageBytesAreAWindowTheStreamLeavesBehind) {
  // Five bytes that are no image, then the next field.
  SkinBytes b;
  imageData(b, 1.1, 1, {0x89, 'P', 'N', 'G', 0});
  b.i32(0x5EED);
  TdxSkinImage image(nullptr);
  rtl::TMemoryStream* s = b.rewind();
  // The five bytes cannot be decoded, so the image stays empty, but the reader still moves past
  // their stored length. The next field is then read correctly.
  image.DataRead(s, 1.1);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(dxSkinReadInteger(s), 0x5EED);

  // A window counts from its start and clamps.
  rtl::TMemoryStream source;
  const Byte data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  source.WriteBuffer(data, 10);
  // The window covers 4 bytes starting at source position 3, that is the values 3 to 6, and has
  // positions of its own from 0 to 4.
  TdxSkinPartStream window(&source, 4, 3);
  struct Case {
    rtl::Int64 offset;
    rtl::TSeekOrigin origin;
    rtl::Int64 result;
  };
  // Positions outside the window are moved to its nearest end: 9 becomes 4, and 9 before the end
  // becomes 0. One before the end is 3.
  const Case cases[] = {{0, rtl::soBeginning, 0}, {2, rtl::soBeginning, 2}, {9, rtl::soBeginning, 4},
                        {-1, rtl::soEnd, 3},      {-9, rtl::soEnd, 0},      {1, rtl::soCurrent, 1}};
  for (const Case& c : cases) {
    // A relative seek depends on where the previous case stopped, so the position is first set
    // back to the start.
    if (c.origin == rtl::soCurrent) window.Seek(0, rtl::soBeginning);
    EXPECT_EQ(window.Seek(c.offset, c.origin), c.result);
  }
  window.Seek(2, rtl::soBeginning);
  Byte got[8] = {};
  // Two bytes remain from position 2, so a request for 8 returns 2. The first is source byte 3 + 2
  // = 5.
  EXPECT_EQ(window.Read(got, 8), 2) << "reads stop at the window's end";
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(window.Size(), 4);
}

TEST_F(SkinModel, DetailsBefore104CarryOnlyTheName) {
  for (double version : {1.03, 1.04}) {
    SkinBytes b;
    b.str("Office");
    if (version >= 1.04) {
      b.str("Office 2003").str("Classic");
      dxSkinWriteWideStringToStream(&b.s, u"Notes \u00e7");
      // Two icon lengths of 0, one for each size. The reader answers them with the default icons.
      b.i32(0).i32(0);
    }
    TdxSkinDetails details;
    // The old notes show that reading replaces the contents even where the data lack the field:
    // for version 1.03 they must end up empty.
    details.SetNotes(u"old");
    int changes = 0;
    details.OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&](rtl::TObject*) { ++changes; });
    rtl::TMemoryStream* s = b.rewind();
    details.DataRead(s, version);
    EXPECT_EQ(s->Position(), s->Size());
    EXPECT_EQ(details.Name(), u"Office");
    EXPECT_EQ(details.DisplayName(), version >= 1.04 ? u"Office 2003" : u"");
    EXPECT_EQ(details.Notes(), version >= 1.04 ? u"Notes \u00e7" : u"");
    EXPECT_EQ(changes, 1) << "one notification for the whole read";
    // Both versions leave the icons empty in the data, so both get the defaults.
    for (auto [size, px] : {std::pair{TdxSkinIconSize::sis16, 16}, std::pair{TdxSkinIconSize::sis48, 48}}) {
      EXPECT_FALSE(details.GetIcon(size)->Empty()) << version;
      EXPECT_EQ(details.GetIcon(size)->Width(), px) << version;
      EXPECT_EQ(details.GetIcon(size)->Height(), px) << version;
    }
  }
}

TEST_F(SkinModel, ResetIconLoadsTheDefaultOfItsSize) {
  TdxSkinDetails details;
  for (auto [size, px] : {std::pair{TdxSkinIconSize::sis16, 16}, std::pair{TdxSkinIconSize::sis48, 48}}) {
    // A new object has no icons until they are read or reset, so the sizes checked next come from
    // ResetIcon.
    ASSERT_TRUE(details.GetIcon(size)->Empty());
    details.ResetIcon(size);
    EXPECT_EQ(details.GetIcon(size)->Width(), px);
    EXPECT_EQ(details.GetIcon(size)->Height(), px);
  }
  details.Clear();
  EXPECT_TRUE(details.GetIcon(TdxSkinIconSize::sis16)->Empty()) << "clearing drops the defaults too";
}

TEST_F(SkinModel, GroupWrittenAndReadBackCompares) {
  TdxSkinControlGroup group(nullptr, u"Editors");
  TdxSkinElement* button = group.AddElement(u"EditorButton");
  button->SetColor(0x123456);
  button->SetMinSize(10, 12);
  button->Borders()->Items(1)->SetColor(0xFF);
  button->Image()->SetImageCount(3);
  static_cast<TdxSkinStringProperty*>(button->AddProperty(u"Caption", &dxSkinCreateProperty<TdxSkinWideStringProperty>))
      ->SetValue(u"\u00e9t\u00e9");
  static_cast<TdxSkinSizeProperty*>(button->AddProperty(u"Gap", &dxSkinCreateProperty<TdxSkinSizeProperty>))
      ->SetValue(3, 4);
  auto* alt = static_cast<TdxSkinAlternateImageAttributes*>(
      button->AddProperty(u"AlternateImage1Normal", &dxSkinCreateProperty<TdxSkinAlternateImageAttributes>));
  // Values inside a nested property show that writing and comparing reach below the first level of
  // the element.
  alt->SetAlpha(128);
  alt->BordersInner()->Items(3)->SetThin(2);
  group.AddElement(u"Checkbox");
  static_cast<TdxSkinColor*>(group.AddProperty(u"TextColor", &dxSkinCreateProperty<TdxSkinColor>))->SetValue(7);

  rtl::TMemoryStream s;
  group.DataWrite(&s);
  s.SetPosition(0);
  // DataWrite puts the group's name first, but DataRead does not read it. The caller has to take
  // it from the stream before handing the stream on.
  TdxSkinControlGroup back(nullptr, dxSkinReadStringFromStream(&s));
  back.DataRead(&s, 1.1);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(back.Name(), u"Editors");
  // The loop below indexes both lists, so a wrong count has to stop the test here.
  ASSERT_EQ(back.Elements()->Count(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(back.Elements()->Items(i)->Compare(group.Elements()->Items(i))) << i;
  EXPECT_TRUE(back.Properties()->Compare(*group.Properties()));
  alt->SetAlpha(127);
  EXPECT_FALSE(back.Elements()->Items(0)->Compare(button));
}

TEST_F(SkinModel, DamagedDataStopWithTheStreamError) {
  // Writes a complete element up to, but not including, its property count. The tail of each case
  // supplies the rest, so only the property list is damaged.
  auto element = [](SkinBytes& b, const std::function<void(SkinBytes&)>& tail) {
    b.i32(0).u8(255).rect(0, 0, 0, 0);
    imageData(b, 1.1, 1);
    imageData(b, 1.1, 1);
    bordersData(b, 1.1);
    b.i32(0).i32(0).i32(0);
    tail(b);
  };
  struct Case {
    const char* what;
    std::function<void(SkinBytes&)> tail;
    bool classError;
  };
  // Two kinds of failure are told apart. Counts, lengths or values that the data cannot back give
  // EReadError, while a class name that is unknown, or known but not a property, gives
  // EClassNotFound.
  const Case cases[] = {
      {"no property count", [](SkinBytes&) {}, false},
      {"huge property count", [](SkinBytes& b) { b.i32(0x7FFFFFFF); }, false},
      {"negative property count", [](SkinBytes& b) { b.i32(-1); }, false},
      {"string past the end", [](SkinBytes& b) { b.i32(1).i32(1000).raw({'a'}); }, false},
      {"unknown property class", [](SkinBytes& b) { b.i32(1).str("TNoSuchProperty").str("X").i32(0).i32(0); }, true},
      {"registered class that is no property", [](SkinBytes& b) { b.i32(1).str("TdxSkinElement").str("X").i32(0).i32(0); }, true},
      {"truncated value", [](SkinBytes& b) { b.i32(1).str("TdxSkinRectProperty").str("R").i32(1); }, false},
  };
  for (const Case& c : cases) {
    SkinBytes b;
    element(b, c.tail);
    TdxSkinElement target(nullptr, u"E");
    if (c.classError)
      EXPECT_THROW(target.DataRead(b.rewind(), 1.1), rtl::EClassNotFound) << c.what;
    else
      EXPECT_THROW(target.DataRead(b.rewind(), 1.1), rtl::EReadError) << c.what;
  }
  // Counts of elements and texture sizes beyond the data.
  SkinBytes elements;
  // The stream announces about a billion elements and ends there, so reading must fail with the
  // stream error.
  elements.i32(1 << 30);
  TdxSkinControlGroup group(nullptr, u"G");
  EXPECT_THROW(group.DataRead(elements.rewind(), 1.1), rtl::EReadError);
  SkinBytes image;
  imageData(image, 1.1, 1);
  // Cuts off the last four bytes, which are the texture length of 0, so that the huge length
  // written next takes their place.
  image.s.SetSize(image.s.Size() - 4);
  image.i32(1 << 30);
  TdxSkinImage target(nullptr);
  EXPECT_THROW(target.DataRead(image.rewind(), 1.1), rtl::EReadError);
}

TEST_F(SkinModel, ChangesTravelUpAndBracketsAnnounceOnce) {
  TdxSkinControlGroup group(nullptr, u"G");
  std::vector<TdxSkinChanges> heard;
  group.OnChange = TdxSkinChangeNotify::fromClosure(
      &heard, [&](rtl::TObject*, TdxSkinChanges c) { heard.push_back(c); });
  TdxSkinElement* element = group.AddElement(u"E");
  // The following line reads the first entry, so the test must stop if nothing was heard.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], TdxSkinChanges{TdxSkinChange::scStruct});
  auto* size = static_cast<TdxSkinSizeProperty*>(element->AddProperty(u"S", &dxSkinCreateProperty<TdxSkinSizeProperty>));
  // Adding the property may itself have been announced, so the list is emptied in order to count
  // only what SetValue causes.
  heard.clear();
  size->SetValue(2, 3);
  size->SetValue(2, 3);  // the same size: nothing
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], TdxSkinChanges{TdxSkinChange::scContent});

  heard.clear();
  group.BeginUpdate();
  // A colour is content and a name is structure. Inside the bracket both are collected, and
  // EndUpdate announces them in one call with the joined set.
  element->SetColor(1);
  element->SetName(u"F");
  EXPECT_TRUE(heard.empty());
  group.EndUpdate();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (TdxSkinChanges{TdxSkinChange::scStruct, TdxSkinChange::scContent}));

  // An empty bracket marks the object modified and announces nothing.
  TdxSkinElement quiet(nullptr, u"Q");
  int announced = 0;
  quiet.OnChange = TdxSkinChangeNotify::fromClosure(&announced, [&](rtl::TObject*, TdxSkinChanges) { ++announced; });
  EXPECT_FALSE(quiet.Modified());
  // No change is made inside the bracket, yet closing it alone sets Modified. That flag is
  // therefore no proof of a real difference.
  quiet.BeginUpdate();
  quiet.EndUpdate();
  EXPECT_TRUE(quiet.Modified());
  EXPECT_EQ(announced, 0);
}

TEST_F(SkinModel, ListsSortLazilyByNameWithCase) {
  TdxSkinElement element(nullptr, u"E");
  for (const char16_t* name : {u"b", u"B", u"a", u"c"})
    element.AddProperty(name, &dxSkinCreateProperty<TdxSkinIntegerProperty>);
  TdxSkinProperties* props = element.Properties();
  EXPECT_FALSE(props->Sorted());
  // Looking up a name sorts the list first if needed, so the flag is true afterwards. Sorting can
  // move entries, and an index taken before a lookup may then point to another property.
  ASSERT_NE(element.GetPropertyByName(u"B"), nullptr);
  EXPECT_EQ(element.GetPropertyByName(u"B")->Name(), u"B") << "case counts";
  EXPECT_EQ(element.GetPropertyByName(u"d"), nullptr);
  EXPECT_TRUE(props->Sorted());
  // The change travels from the property up to its list, which then counts as unsorted although no
  // name changed. The next lookup sorts again.
  static_cast<TdxSkinIntegerProperty*>(element.GetPropertyByName(u"a"))->SetValue(5);
  EXPECT_FALSE(props->Sorted()) << "a content change unsorts";
  EXPECT_NE(element.GetPropertyByName(u"c"), nullptr);
  EXPECT_TRUE(props->Sorted());
}

TEST_F(SkinModel, PropertyDescriptionsAndComparison) {
  struct Case {
    TdxSkinPropertyClass make;
    const char16_t* description;
  };
  const Case cases[] = {
      {&dxSkinCreateProperty<TdxSkinIntegerProperty>, u"Integer"},
      {&dxSkinCreateProperty<TdxSkinColor>, u"Color"},
      {&dxSkinCreateProperty<TdxSkinWideStringProperty>, u"WideString"},
      {&dxSkinCreateProperty<TdxSkinAlternateImageAttributes>, u"AlternateImageAttributes"},
      {&dxSkinCreateProperty<TdxSkinRectProperty>, u"Rect"},
  };
  for (const Case& c : cases) {
    // The creating function returns a new object and the null owner does not take it, so the
    // unique_ptr has to free it.
    std::unique_ptr<TdxSkinProperty> p(c.make(nullptr, u"Name"));
    std::unique_ptr<TdxSkinProperty> q(c.make(nullptr, u"NAME"));
    EXPECT_EQ(p->Description(), c.description);
    EXPECT_TRUE(p->Compare(q.get())) << "names compare without case";
  }
  TdxSkinStringProperty a(nullptr, u"S"), b(nullptr, u"S");
  a.SetValue(u"Text");
  b.SetValue(u"text");
  EXPECT_FALSE(a.Compare(&b)) << "values compare with case";
  TdxSkinWideStringProperty wide(nullptr, u"S");
  // The two string classes accept each other's value, whereas an integer property refuses a string
  // with an exception.
  wide.Assign(&a);
  EXPECT_EQ(wide.Value(), u"Text");
  TdxSkinIntegerProperty i(nullptr, u"S");
  // Both are named S, so only the difference in class can make the comparison fail.
  EXPECT_FALSE(a.Compare(&i)) << "another class";
  EXPECT_ANY_THROW(i.Assign(&a));
  EXPECT_EQ(TdxSkinProperty::RegisteredCount(), 8);
}

TEST_F(SkinModel, OldBorderDataCarryNamesBeforeEachBorder) {
  for (double version : {1.08, 1.09}) {
    SkinBytes b;
    bordersData(b, version);
    TdxSkinBorders borders(nullptr, u"Borders");
    rtl::TMemoryStream* s = b.rewind();
    borders.DataRead(s, version);
    // For 1.08 this shows that the two strings before each border were consumed, and for 1.09 that
    // none were expected.
    EXPECT_EQ(s->Position(), s->Size()) << version;
    // The last border was written with width 3 + 1 = 4. It would be wrong if any border before it
    // had been read out of step.
    EXPECT_EQ(borders.Items(3)->Thin(), 4) << version;
    EXPECT_EQ(borders.Items(3)->Kind(), 3);
  }
}

}  // namespace

namespace {

TEST_F(SkinModel, TexturesTravelAsPng) {
  TdxSkinImage image(nullptr);
  // Six pixels for 3 by 2, mixing opaque, half transparent and fully transparent ones, so the
  // texture really needs its alpha channel.
  image.Texture()->LoadFromBits(3, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80000000, 0xFFFFFFFF, 0x00000000}, true);
  image.SetImageCount(2);
  rtl::TMemoryStream s;
  image.DataWrite(&s);
  const auto* bytes = static_cast<const Byte*>(s.Memory());
  // Margins 16, layout 1, count 4, states 2, stretch 1, gradient 9, then the size and "\x89PNG".
  EXPECT_EQ(bytes[33 + 4 + 1], 'P');
  s.SetPosition(0);
  TdxSkinImage back(nullptr);
  back.DataRead(&s, 1.1);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_FALSE(back.Empty());
  EXPECT_EQ(back.Texture()->Width(), 3);
  EXPECT_EQ(back.Texture()->Height(), 2);
  EXPECT_EQ(back.ImageCount(), 2);
  // The second pixel is opaque green. Finding it unchanged at index 1 shows that the order of
  // pixels and of colour channels survived the round trip.
  EXPECT_EQ(back.Texture()->GetBitmapBits()[1], 0xFF00FF00u);
}

}  // namespace

namespace {

TEST_F(SkinModel, TextColorsByButtonStateFallBackToNormal) {
  TdxSkinElement element(nullptr, u"Button");
  element.SetTextColor(0x10);
  auto color = [&](const char16_t* name, rtl::Cardinal value) {
    static_cast<TdxSkinColor*>(element.AddProperty(name, &dxSkinCreateProperty<TdxSkinColor>))->SetValue(value);
  };
  color(u"TextColorHot", 0x20);
  // A property that exists but holds the default colour counts as unset, so Pressed falls back to
  // the normal text colour 0x10.
  color(u"TextColorPressed", kSkinClDefault);  // assigned nothing
  color(u"TabTextColor", 0x30);
  struct Case {
    int state;  // default, normal, hot, pressed, disabled
    const char16_t* prefix;
    rtl::Cardinal expected;
  };
  // The state's own colour is tried first, then the normal colour with the same prefix. Hot
  // without a prefix finds 0x20. Hot with Tab has no property of its own and takes TabTextColor,
  // 0x30, not the hot colour without prefix.
  const Case cases[] = {{1, u"", 0x10}, {2, u"", 0x20}, {3, u"", 0x10}, {4, u"", 0x10},
                        {0, u"", 0x10}, {1, u"Tab", 0x30}, {2, u"Tab", 0x30}};
  for (const Case& c : cases) EXPECT_EQ(element.GetTextColor(c.state, c.prefix), c.expected) << c.state;
  // A missing property falls back quietly, but one with the right name and the wrong class raises
  // an error instead of being passed over.
  element.AddProperty(u"TextColorDisabled", &dxSkinCreateProperty<TdxSkinIntegerProperty>);
  EXPECT_THROW(element.GetTextColor(4), rtl::EInvalidCast);
}

}  // namespace
