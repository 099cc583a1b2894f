// Layout look-and-feels: dialog units, border widths per kind, option
// clamps and defaults, users, the list and the text-metrics cache.
#include <gtest/gtest.h>

#include "lib/layout/dxLayoutStrs.h"
#include "platform/gdi/objects.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Both directions are checked on fixed font sizes, so the arithmetic is pinned without any real
// font being measured.
TEST(LayoutDialogUnits, ConvertWithTheFontsAverageWidthAndHeight) {
  struct Case {
    int aw, h, dlu, horz, vert, both;
  };
  // Horizontal units are quarters of the average width and vertical units eighths of the height,
  // and the combined value is their mean, rounded down. For 7 by 16 and 11 units: 77/4 gives 19,
  // 176/8 gives 22, and 41/2 gives 20.
  const Case cases[] = {
      {6, 13, 4, 6, 7, 6},    // the item offset of a new look-and-feel
      {6, 13, 7, 11, 11, 11},
      {5, 13, 3, 4, 5, 4},    // MulDiv rounds to nearest
      {7, 16, 11, 19, 22, 20},
      {6, 13, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dxLayoutHDLUToPixels(c.aw, c.dlu), c.horz) << c.aw << "x" << c.h << " " << c.dlu;
    EXPECT_EQ(dxLayoutVDLUToPixels(c.h, c.dlu), c.vert) << c.aw << "x" << c.h << " " << c.dlu;
    EXPECT_EQ(dxLayoutDLUToPixels(c.aw, c.h, c.dlu), c.both) << c.aw << "x" << c.h << " " << c.dlu;
  }
}

class LayoutLookAndFeelTest : public LayoutTest {
 protected:
  template <class T>
  T* makeLookAndFeel() {
    // The form owns the result, so tests hold plain pointers and free one only to see what its
    // users do then.
    return rtl::Create<T>(form.get());
  }
  // Asks the cache on every call, so an expected value worked out after a font change already uses
  // the new metrics.
  const gdi::TEXTMETRICW& metrics(ui::TFont* AFont) { return dxLayoutTextMetrics()->Get(AFont); }
  // Expected offsets come from the measured font rather than fixed pixels. The tests thus check
  // which font and how many units are used, whatever fonts the machine has.
  int dlu(ui::TFont* AFont, int n) {
    return dxLayoutDLUToPixels(metrics(AFont).tmAveCharWidth, metrics(AFont).tmHeight, n);
  }
  int vdlu(ui::TFont* AFont, int n) { return dxLayoutVDLUToPixels(metrics(AFont).tmHeight, n); }
};

TEST_F(LayoutLookAndFeelTest, OffsetsFollowTheCaptionFontsOfTheContainer) {
  auto* lf = makeLookAndFeel<TdxLayoutStandardLookAndFeel>();
  container->font.SetHeight(-16);
  // With an average width of zero the horizontal half of each expected offset would vanish, and
  // the comparisons below would prove little.
  ASSERT_GT(metrics(&container->font).tmAveCharWidth, 0);
  EXPECT_EQ(lf->GetItemOffset(container), dlu(&container->font, 4));
  EXPECT_EQ(lf->GetElementOffsetHorz(container), dlu(&container->font, 3));
  EXPECT_EQ(lf->GetRootItemsAreaOffsetVert(container), dlu(&container->font, 7));
  EXPECT_EQ(lf->GetItemsAreaOffsetHorz(container), 0);
  // Web groups caption in the bold font.
  auto* web = makeLookAndFeel<TdxLayoutWebLookAndFeel>();
  // The bold font gets a height other than the container's -16, so an offset taken from the wrong
  // font would show up as a different number.
  container->boldFont.SetHeight(-20);
  container->boldFont.SetStyle({ui::fsBold});
  EXPECT_EQ(web->GetGroupCaptionFont(container), &container->boldFont);
  EXPECT_EQ(web->GetRootItemsAreaOffsetHorz(container), dlu(&container->boldFont, 7));
  // A caption font of its own is used once set.
  lf->ItemOptions()->CaptionOptions()->Font()->SetHeight(-30);
  // Nothing called SetUseDefaultFont(false): changing the caption font's height is enough to
  // switch the options over to that font.
  EXPECT_FALSE(lf->ItemOptions()->CaptionOptions()->UseDefaultFont());
  EXPECT_EQ(lf->GetItemOffset(container), dlu(lf->ItemOptions()->CaptionOptions()->Font(), 4));
  // Going back to the default only changes which font is consulted. The options' own font keeps
  // its settings, ready to be switched on again.
  lf->ItemOptions()->CaptionOptions()->SetUseDefaultFont(true);
  EXPECT_EQ(lf->GetItemOffset(container), dlu(&container->font, 4));
  EXPECT_EQ(lf->ItemOptions()->CaptionOptions()->Font()->Height(), -30) << "kept, not drawn with";
}

TEST_F(LayoutLookAndFeelTest, GroupBorderWidthsPerKind) {
  ui::TFont* font = &container->font;
  auto* standard = makeLookAndFeel<TdxLayoutStandardLookAndFeel>();
  auto* office = makeLookAndFeel<TdxLayoutOfficeLookAndFeel>();
  auto* web = makeLookAndFeel<TdxLayoutWebLookAndFeel>();
  auto* cx = makeLookAndFeel<TdxLayoutCxLookAndFeel>();
  // The d values mix width and height through dlu, while the v values use the height alone,
  // because the caption's share of a border is purely vertical.
  const int d7 = dlu(font, 7), d4 = dlu(font, 4), d3 = dlu(font, 3), d2 = dlu(font, 2), v4 = vdlu(font, 4),
            v11 = vdlu(font, 11);
  struct Case {
    TdxCustomLayoutLookAndFeel* lf;
    TdxLayoutSide side;
    bool hasCaption, expanded;
    int expected;
  };
  // With a 6 by 13 font d7 is 11, d4 is 6, v4 is 7 and v11 is 18. Standard's top border is then 1
  // + 7 + 11 = 19, and Web's is 6 + 18 + 1 = 25 expanded but 18 + 1 = 19 collapsed.
  const Case cases[] = {
      {standard, sdTop, true, true, 1 + v4 + d7},  // caption side: frame div 2 + VDLU(4) + offset
      {standard, sdLeft, true, true, 2 + d7},
      {standard, sdBottom, true, true, 2 + d7},
      {standard, sdBottom, true, false, 2},         // opposite the caption when collapsed: no offset
      {office, sdTop, true, true, 1 + v4 + d7},
      {office, sdLeft, true, true, 0 + d7},         // Office frames only the caption side
      {office, sdBottom, true, true, d3},
      {office, sdBottom, true, false, 0},
      {web, sdTop, true, false, v11 + 1},           // collapsed: caption and frame only
      {web, sdTop, true, true, d4 + v11 + 1},
      {web, sdTop, false, true, d4 + 1},
      {web, sdBottom, true, true, d4 + 1},
      {web, sdLeft, true, true, d7 + 1},
      {cx, sdTop, true, true, 1 + v4 + d7},        // no skin: Standard's rule
  };
  // The caption side is passed as sdTop throughout, so sdTop rows test the caption's own side,
  // sdBottom the side opposite and sdLeft a side next to it.
  for (const Case& c : cases)
    EXPECT_EQ(c.lf->GetGroupBorderWidth(container, c.side, sdTop, c.hasCaption, c.expanded), c.expected)
        << rtl::StringToUtf8(c.lf->Description()) << " side " << static_cast<int>(c.side) << " caption "
        << c.hasCaption << " expanded " << c.expanded;
  auto* webOptions = static_cast<TdxLayoutWebLookAndFeelGroupOptions*>(web->GroupOptions());
  // The separator counts only while the group is expanded: its 2 pixels join the top border in the
  // first check below and are absent from the collapsed one.
  webOptions->WebCaptionOptions()->SetSeparatorWidth(2);
  EXPECT_EQ(web->GetGroupBorderWidth(container, sdTop, sdTop, true, true), d4 + v11 + 2 + 1);
  EXPECT_EQ(web->GetGroupBorderWidth(container, sdTop, sdTop, true, false), v11 + 1);
  // Without item offsets the side border drops from 7 units to 2 but does not vanish. With a 6 by
  // 13 font that is 11 + 1 = 12 pixels before and 3 + 1 = 4 after.
  webOptions->SetOffsetItems(false);
  EXPECT_EQ(web->GetGroupBorderWidth(container, sdLeft, sdTop, true, true), d2 + 1);
  // A negative frame width is raised to zero rather than refused, so it can't take pixels away
  // from a border.
  webOptions->SetFrameWidth(-3);
  EXPECT_EQ(webOptions->FrameWidth(), 0);
}

TEST_F(LayoutLookAndFeelTest, KindsDescribeThemselvesAndTheirDefaults) {
  struct Case {
    TdxCustomLayoutLookAndFeel* lf;
    const char16_t* description;
    const char16_t* baseName;
    ui::TColor groupColor;
    TdxLayoutBorderStyle borderStyle;
    int borderWidth;
  };
  // The rest of the test goes on with the object in the first row, so Standard has to stay at
  // index 0.
  const Case cases[] = {
      {makeLookAndFeel<TdxLayoutStandardLookAndFeel>(), u"Standard", u"dxLayoutStandardLookAndFeel", ui::clBtnFace, lbsStandard, 2},
      {makeLookAndFeel<TdxLayoutOfficeLookAndFeel>(), u"Office", u"dxLayoutOfficeLookAndFeel", ui::clBtnFace, lbsStandard, 2},
      {makeLookAndFeel<TdxLayoutWebLookAndFeel>(), u"Web", u"dxLayoutWebLookAndFeel", ui::clWindow, lbsSingle, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.lf->Description(), c.description);
    EXPECT_EQ(c.lf->GetBaseName(), c.baseName);
    EXPECT_EQ(c.lf->GroupOptions()->GetColor(), c.groupColor);
    EXPECT_EQ(c.lf->ItemOptions()->ControlBorderStyle(), c.borderStyle);
    // The width is derived from the border style: 2 for lbsStandard and 1 for lbsSingle here, then
    // 0 for lbsNone and 2 for lbsFlat further down.
    EXPECT_EQ(c.lf->GetItemControlBorderWidth(), c.borderWidth);
    EXPECT_EQ(c.lf->ItemOptions()->GetControlBorderColor(), ui::clWindowFrame);
    EXPECT_EQ(c.lf->GetSeparatorItemMinWidth(), 6);
  }
  auto* standard = cases[0].lf;
  standard->ItemOptions()->SetControlBorderStyle(lbsNone);
  EXPECT_EQ(standard->GetItemControlBorderWidth(), 0);
  standard->ItemOptions()->SetControlBorderStyle(lbsFlat);
  EXPECT_EQ(standard->GetItemControlBorderWidth(), 2);
  // Caption colours fall back to the kind's defaults.
  TdxLayoutLookAndFeelCaptionOptions* caption = standard->ItemOptions()->CaptionOptions();
  EXPECT_EQ(caption->GetTextColor(), ui::clBtnText);
  caption->SetTextColor(ui::clRed);
  EXPECT_EQ(caption->GetTextColor(), ui::clRed);
  // clDefault works as "not set": writing it brings back the kind's own colour instead of being
  // returned as a colour.
  caption->SetTextColor(ui::clDefault);
  EXPECT_EQ(caption->GetTextColor(), ui::clBtnText);
  // The hot colour comes back as the system's actual colour value, not a symbolic constant, so the
  // expected value is read from the system at run time.
  EXPECT_EQ(caption->GetTextHotColor(), static_cast<ui::TColor>(gdi::GetSysColor(gdi::COLOR_HOTLIGHT)));
  EXPECT_EQ(GetHotTrackColor(), static_cast<ui::TColor>(gdi::GetSysColor(gdi::COLOR_HOTLIGHT)));
  // Disabled text has no fallback of its own. The getter hands clDefault on, and a caller has to
  // be ready for it.
  EXPECT_EQ(caption->GetTextDisabledColor(), ui::clDefault);
}

TEST_F(LayoutLookAndFeelTest, OffsetsAreClampedAndStoredOnlyAwayFromTheirDefaults) {
  auto* lf = makeLookAndFeel<TdxLayoutStandardLookAndFeel>();
  TdxLayoutLookAndFeelOffsets* offsets = lf->Offsets();
  // Listed in the order of the offset indexes and read up to Count, so a new offset needs its
  // default added here at the matching place.
  const int defaults[] = {3, 3, 4, 0, 0, 7, 7};
  for (int i = 0; i < TdxLayoutLookAndFeelOffsets::Count; ++i) {
    EXPECT_EQ(offsets->GetValue(i), defaults[i]);
    EXPECT_FALSE(offsets->IsValueStored(i));
  }
  // The value is clamped to 0 first and then compared with the default of 3, so even this rejected
  // -5 leaves something to store.
  offsets->SetControlOffsetHorz(-5);
  EXPECT_EQ(offsets->ControlOffsetHorz(), 0);
  EXPECT_TRUE(offsets->IsValueStored(TdxLayoutLookAndFeelOffsets::ControlOffsetHorzIndex));
  // Storing depends on the value alone, not on whether a setter ran: writing the default
  // explicitly makes the offset unstored again.
  offsets->SetControlOffsetHorz(3);
  EXPECT_FALSE(offsets->IsValueStored(TdxLayoutLookAndFeelOffsets::ControlOffsetHorzIndex));
  // Look-and-feel padding: any value, assigned once written.
  TdxLayoutLookAndFeelPadding* padding = lf->ItemOptions()->Padding();
  // Unlike the offsets, padding keeps negative values, and it records for each side whether it was
  // written. Setting the left side therefore leaves the top unassigned.
  padding->SetLeft(-4);
  EXPECT_EQ(padding->Left(), -4);
  EXPECT_TRUE(padding->AssignedValues().contains(lpavLeft));
  EXPECT_FALSE(padding->AssignedValues().contains(lpavTop));
}

// A container's registration follows the look-and-feel it uses; every
// change reaches it as one calculation; a destroyed look-and-feel leaves
// its users on the default.
TEST_F(LayoutLookAndFeelTest, UsersFollowTheirLookAndFeelAndFallBackToTheDefault) {
  TdxCustomLayoutLookAndFeel* defaultLf = dxLayoutDefaultLookAndFeel();
  ASSERT_NE(defaultLf, nullptr);
  EXPECT_EQ(defaultLf->Description(), u"Standard");
  // GetLayoutLookAndFeel answers the one in effect, while LayoutLookAndFeel answers only what was
  // assigned. After the look-and-feel is freed below, the second is null and the first is the
  // default.
  EXPECT_EQ(container->GetLayoutLookAndFeel(), defaultLf);
  EXPECT_TRUE(defaultLf->IsUser(container));
  auto* lf = makeLookAndFeel<TdxLayoutOfficeLookAndFeel>();
  container->SetLayoutLookAndFeel(lf);
  EXPECT_FALSE(defaultLf->IsUser(container));
  EXPECT_TRUE(lf->IsUser(container));
  auto* item = make<TdxLayoutLabeledItem>(root());
  auto* itemLf = makeLookAndFeel<TdxLayoutWebLookAndFeel>();
  // The item's own look-and-feel wins over the Office one that its container uses.
  item->SetLayoutLookAndFeel(itemLf);
  EXPECT_EQ(item->GetLayoutLookAndFeel(), itemLf);
  // The counter is read after all the assignments, since those may cause calculations too; the
  // difference then belongs to the one offset change.
  const int before = container->calculations();
  lf->Offsets()->SetItemOffset(9);
  EXPECT_EQ(container->calculations(), before + 1);
  // Freed while the container still uses it. The container must drop its pointer and also register
  // with the default, or later changes of the default would not reach it.
  lf->Free();
  EXPECT_EQ(container->LayoutLookAndFeel(), nullptr);
  EXPECT_EQ(container->GetLayoutLookAndFeel(), defaultLf);
  EXPECT_TRUE(defaultLf->IsUser(container));
  itemLf->Free();
  EXPECT_EQ(item->LayoutLookAndFeel(), nullptr);
  EXPECT_EQ(item->GetLayoutLookAndFeel(), defaultLf);
}

// A user that leaves while the look-and-feel tells its users of a change
// is neither skipped nor told twice, and no user is read past the end.
class LayoutLeavingUser final : public IdxLayoutLookAndFeelUser {
 public:
  // The users share one log by reference, so its order is the order in which they were told. The
  // log has to outlive them.
  LayoutLeavingUser(std::vector<int>& ALog, int AId) : log(ALog), id(AId) {}
  std::vector<int>& log;
  int id;
  // Not owned, and it must be set before a change is announced if toRemove holds anyone.
  TdxCustomLayoutLookAndFeel* lookAndFeel = nullptr;
  std::vector<LayoutLeavingUser*> toRemove;
  void BeginLayoutLookAndFeelUserDestroying() override {}
  void EndLayoutLookAndFeelUserDestroying() override {}
  void LayoutLookAndFeelUserDestroyed() override {}
  // The user logs itself before removing anyone, so one that removes itself still appears once.
  // The removals run while the look-and-feel is in the middle of telling its users.
  void LayoutLookAndFeelUserChanged() override {
    log.push_back(id);
    for (LayoutLeavingUser* user : toRemove) lookAndFeel->RemoveUser(user);
    // Emptied only after the loop has finished with it, so that a second change does not remove
    // the same users again.
    toRemove.clear();
  }
};

TEST_F(LayoutLookAndFeelTest, AUserLeavingWhileTheUsersHearOfAChangeIsNeitherSkippedNorRepeated) {
  auto* lf = makeLookAndFeel<TdxLayoutStandardLookAndFeel>();
  std::vector<int> log;
  // Each user is allocated on its own, so the pointers given to AddUser stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<LayoutLeavingUser>> users;
  for (int i = 0; i < 5; ++i) {
    users.push_back(std::make_unique<LayoutLeavingUser>(log, i));
    users.back()->lookAndFeel = lf;
    lf->AddUser(users.back().get());
  }
  // User 2 removes itself, user 0 (already told) and user 4 (not yet told).
  users[2]->toRemove = {users[2].get(), users[0].get(), users[4].get()};
  lf->Changed();
  // User 2's removals shrink the list from five to {1, 3} with user 2 just told. A plain index
  // stepping from 2 to 3 would miss user 3 and run past the end.
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
  log.clear();
  lf->Changed();
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  // The last user removing every user, itself included.
  log.clear();
  users[3]->toRemove = {users[1].get(), users[3].get()};
  lf->Changed();
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  // The users are destroyed at the end of this test, before the form frees the look-and-feel, so
  // none may still be registered by then.
  EXPECT_EQ(lf->UserCount(), 0);
}

TEST_F(LayoutLookAndFeelTest, TheListNamesNewLookAndFeelsAfterTheirClass) {
  auto* list = rtl::Create<TdxLayoutLookAndFeelList>(form.get());
  TdxCustomLayoutLookAndFeel* a = list->CreateItem(TdxLayoutWebLookAndFeel::classInfo());
  TdxCustomLayoutLookAndFeel* b = list->CreateItem(TdxLayoutWebLookAndFeel::classInfo());
  // The name is the class name without its leading T, followed by the first free number.
  EXPECT_EQ(a->Name(), u"dxLayoutWebLookAndFeel1");
  EXPECT_EQ(b->Name(), u"dxLayoutWebLookAndFeel2");
  // The list is the item's parent but not its owner: the new item belongs to the list's own owner,
  // here the form.
  EXPECT_EQ(a->Owner(), form.get());
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(a->GetParentComponent(), list);
  EXPECT_THROW(list->Items(2), rtl::EListError);
  // Freeing an item takes it out of the list, and the later ones move down, so b is found at index
  // 0.
  a->Free();
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Items(0), b);
  // Without an owner: the bare base name.
  std::unique_ptr<TdxLayoutLookAndFeelList> loose(rtl::Create<TdxLayoutLookAndFeelList>(nullptr));
  EXPECT_EQ(loose->CreateItem(TdxLayoutOfficeLookAndFeel::classInfo())->Name(), u"dxLayoutOfficeLookAndFeel");
  // The registry lists the five kinds in order.
  ASSERT_EQ(dxLayoutLookAndFeelDefs()->Count(), 5);
  EXPECT_EQ(dxLayoutLookAndFeelDefs()->Items(4)->ClassName(), u"TdxLayoutSkinLookAndFeel");
  // Compared by address: looking a class up by name must give the very same class object, not an
  // equal one.
  EXPECT_EQ(&rtl::FindClass(u"TdxLayoutCxLookAndFeel"), &TdxLayoutCxLookAndFeel::classInfo());
}

// Fonts with equal descriptions share one record; the font that made it is
// heard through its change listeners (its own OnChange stays its owner's).
TEST_F(LayoutLookAndFeelTest, EqualFontsShareOneMetricsRecordThatFollowsItsFont) {
  ui::TFont a, b, c;  // outlive the cache, which leaves them when it goes
  // A cache of its own rather than the shared one, so the record counts below depend on these
  // three fonts alone.
  TdxLayoutTextMetrics cache;
  int ownerChanges = 0;
  int token;
  a.SetOnChange(rtl::TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { ++ownerChanges; }));
  b.SetName(a.Name());
  c.SetHeight(-24);
  // Copied as a number, because the record itself changes when its font does.
  const int height = cache.Get(&a).tmHeight;
  cache.Get(&b);
  EXPECT_EQ(cache.RecordCount(), 1);
  EXPECT_GT(cache.Get(&c).tmHeight, height);
  EXPECT_EQ(cache.RecordCount(), 2);
  // The record made for a is measured again in place, which leaves b, until now served by it,
  // without a match.
  a.SetHeight(-24);
  EXPECT_EQ(ownerChanges, 1) << "the owner's handler still runs";
  EXPECT_EQ(cache.Get(&a).tmHeight, cache.Get(&c).tmHeight) << "the record followed its font";
  EXPECT_EQ(cache.Get(&b).tmHeight, height) << "b now has a record of its own";
  // The records of a and c now describe equal fonts but are not merged. With the new one for b
  // that makes three.
  EXPECT_EQ(cache.RecordCount(), 3);
  cache.Unregister(&a);
  EXPECT_EQ(cache.RecordCount(), 2);
  a.SetHeight(-30);  // no longer heard: nothing reads freed records
  // Unregistering ends only the cache's listening; the owner's handler goes on counting changes.
  EXPECT_EQ(ownerChanges, 2);
}

TEST(LayoutTexts, EveryTextIsRegisteredByNameAndATranslationShows) {
  core::TdxResourceStringsRepository* repository = core::dxResourceStringsRepository();
  const int index = repository->GetProductIndexByName(dxLayoutControlProductName);
  ASSERT_GE(index, 0);
  core::TdxProductResourceStrings* product = repository->Products(index);
  // An exact count, so adding or removing a layout text means changing this number as well.
  EXPECT_EQ(product->ResStringsCount(), 83);
  // The lookup by name returns the address of the text's own variable, the same key that
  // cxGetResourceString takes.
  EXPECT_EQ(product->FindResString(u"sdxLayoutControlCustomizeFormUndo"), &sdxLayoutControlCustomizeFormUndo);
  EXPECT_EQ(core::cxGetResourceString(&sdxLayoutControlNewHiddenGroup), u"Hidden Group");
  EXPECT_EQ(core::cxGetResourceString(&sdxLayoutControlControlIsUsed), u"The %s control is already used by %s item.");
  // The translation is set by name but read through the variable's address, so this also shows
  // that both ways lead to one entry.
  ASSERT_TRUE(core::cxSetResourceStringTranslation(u"sdxLayoutControlNewAutoCreatedGroup", u"Grupo automático"));
  EXPECT_EQ(core::cxGetResourceString(&sdxLayoutControlNewAutoCreatedGroup), u"Grupo automático");
  // The repository is shared by the whole process. Clearing it restores the original text and
  // keeps the translation out of later tests.
  core::cxClearResourceStringTranslations();
  EXPECT_EQ(core::cxGetResourceString(&sdxLayoutControlNewAutoCreatedGroup), u"Auto-Created Group");
}

TEST(LayoutNaming, NumbersFromOneAndTheBareNameWithoutOwner) {
  std::unique_ptr<rtl::TComponent> owner(rtl::Create<rtl::TComponent>(nullptr));
  auto* base1 = rtl::Create<rtl::TComponent>(owner.get());
  base1->SetName(u"base1");
  auto* base2 = rtl::Create<rtl::TComponent>(owner.get());
  // Upper case on purpose: component names are compared without regard to case, so BASE2 blocks
  // base2 and the next free name is base3.
  base2->SetName(u"BASE2");
  auto* third = rtl::Create<rtl::TComponent>(owner.get());
  SetComponentName(third, u"base");
  EXPECT_EQ(third->Name(), u"base3");
  std::unique_ptr<rtl::TComponent> loose(rtl::Create<rtl::TComponent>(nullptr));
  // Without an owner there are no siblings to clash with, so no number is added.
  SetComponentName(loose.get(), u"base");
  EXPECT_EQ(loose->Name(), u"base");
  // A freed lower number is found again.
  base1->Free();
  auto* fourth = rtl::Create<rtl::TComponent>(owner.get());
  SetComponentName(fourth, u"base");
  EXPECT_EQ(fourth->Name(), u"base1");
}

// The search goes on from where the last one stopped, yet never takes a
// name that other hands gave meanwhile (in any letters), and a number freed
// by a rename is found again.
TEST(LayoutNaming, ResumedSearchStillAsksTheOwner) {
  std::unique_ptr<rtl::TComponent> owner(rtl::Create<rtl::TComponent>(nullptr));
  // The component joins the owner while still unnamed and is named afterwards, so its own name
  // can't get in the way of the search.
  auto named = [&](const rtl::String& ABase) {
    auto* component = rtl::Create<rtl::TComponent>(owner.get());
    SetComponentName(component, ABase);
    return component;
  };
  rtl::TComponent* first = named(u"item");
  EXPECT_EQ(named(u"item")->Name(), u"item2");
  // Named directly, without SetComponentName, so a search that trusted only its own last number
  // would try item3 and clash.
  rtl::Create<rtl::TComponent>(owner.get())->SetName(u"ITEM3");
  EXPECT_EQ(named(u"item")->Name(), u"item4");
  // A base in other letters shares the numbering, since Item5 and item5 would clash, but the new
  // name keeps the letters it was asked for.
  EXPECT_EQ(named(u"Item")->Name(), u"Item5");
  EXPECT_EQ(named(u"item")->Name(), u"item6");
  // Renaming frees item1, far below the point the search has reached. It is used next, and the one
  // after is item7 because 2 to 6 are still taken.
  first->SetName(u"other");
  EXPECT_EQ(named(u"item")->Name(), u"item1");
  EXPECT_EQ(named(u"item")->Name(), u"item7");
}

}  // namespace
}  // namespace layout_test
