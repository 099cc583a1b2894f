// The filter builders' bridge to the editor kinds (helpers found through the
// nearest registered ancestor, operators and their texts, the check of an
// entered value) and the default editor per value type.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxMaskEdit.h"
#include "platform/rtl/ustring.h"
#include "tests/editors/edit_control_support.h"

using namespace editors;
using FCO = TcxFilterControlOperator;
using data::TcxFilterOperatorKind;

namespace {

// Checks how a filter builder picks a helper, an operator set and an editor for a column, and how
// a default editor is chosen for a value type. The fixture starts the text, mask, button and
// repository item units on top of the base set-up, since the helper lookups and the default item
// depend on what those units register. Tests that need no registration, such as the operator
// mapping, run without the fixture. The registry test does so too, because it has to begin with an
// empty registry.
class FilterEditUnitsTest : public editorstest::EditControlTest {
 protected:
  void SetUp() override {
    EditControlTest::SetUp();
    cxTextEditUnitStart();
    cxMaskEditUnitStart();
    cxButtonEditUnitStart();
    cxEditRepositoryItemsUnitStart();
  }
  void TearDown() override {
    // The units stop in the reverse of their start order, and the base fixture is torn down last,
    // so each unit stops while the ones started before it are still running.
    cxEditRepositoryItemsUnitStop();
    cxButtonEditUnitStop();
    cxMaskEditUnitStop();
    cxTextEditUnitStop();
    EditControlTest::TearDown();
  }
};

// This class is never registered itself, so a helper can be found for it only by climbing to
// TcxMaskEditProperties.
class FilterEditDerivedMaskProperties : public TcxMaskEditProperties {
  RTL_CLASS(FilterEditDerivedMaskProperties, TcxMaskEditProperties)

 public:
  using TcxMaskEditProperties::TcxMaskEditProperties;
};

TEST_F(FilterEditUnitsTest, HelpersAreFoundThroughTheNearestRegisteredAncestor) {
  TcxFilterEditsController* controller = FilterEditsController();
  EXPECT_EQ(controller->FindHelper(nullptr), nullptr);
  EXPECT_EQ(controller->FindHelper(&TcxTextEditProperties::classInfo()), TcxFilterTextEditHelper::Instance());
  EXPECT_EQ(controller->FindHelper(&FilterEditDerivedMaskProperties::classInfo()),
            TcxFilterMaskEditHelper::Instance());
  EXPECT_EQ(controller->FindHelper(&TcxButtonEditProperties::classInfo()), TcxFilterMaskEditHelper::Instance());
  // The search goes up towards ancestors and not down: the common base has registered descendants
  // but nothing registered at or above it, so the answer is null.
  EXPECT_EQ(controller->FindHelper(&TcxCustomEditProperties::classInfo()), nullptr);
}

TEST(FilterEditsRegistry, UnregisteringTheLastPairFreesTheRegistry) {
  TcxFilterEditsController* first = FilterEditsController();
  // A pair left over from elsewhere would keep the registry alive through the last Unregister, so
  // the test stops here unless it starts empty.
  ASSERT_EQ(first->Count(), 0);
  first->Register(&TcxTextEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
  first->Register(&TcxMaskEditProperties::classInfo(), TcxFilterMaskEditHelper::Instance());
  first->Unregister(&TcxTextEditProperties::classInfo(), TcxFilterTextEditHelper::Instance());
  EXPECT_EQ(FilterEditsController()->Count(), 1);
  // Removing the last pair frees the object that first points to. The pointer must not be used
  // after this line, which is why the registry is fetched again.
  first->Unregister(&TcxMaskEditProperties::classInfo(), TcxFilterMaskEditHelper::Instance());
  TcxFilterEditsController* next = FilterEditsController();
  EXPECT_EQ(next->Count(), 0) << "a new, empty registry";
  EXPECT_EQ(next->FindHelper(&TcxMaskEditProperties::classInfo()), nullptr);
}

TEST(FilterEditOperators, MappingBothWaysAndTexts) {
  // Several operators share one kind: blanks, none and equals all become foEqual. The way back
  // therefore needs the flag, which tells a comparison with Null from an ordinary one: foEqual
  // gives fcoBlanks with true and fcoEqual with false.
  EXPECT_EQ(GetFilterOperatorKind(FCO::fcoBlanks), TcxFilterOperatorKind::foEqual);
  EXPECT_EQ(GetFilterOperatorKind(FCO::fcoNonBlanks), TcxFilterOperatorKind::foNotEqual);
  EXPECT_EQ(GetFilterOperatorKind(FCO::fcoNone), TcxFilterOperatorKind::foEqual);
  EXPECT_EQ(GetFilterControlOperator(TcxFilterOperatorKind::foEqual, true), FCO::fcoBlanks);
  EXPECT_EQ(GetFilterControlOperator(TcxFilterOperatorKind::foNotEqual, true), FCO::fcoNonBlanks);
  EXPECT_EQ(GetFilterControlOperator(TcxFilterOperatorKind::foEqual, false), FCO::fcoEqual);
  // Every operator but the blanks goes to its kind and back.
  for (int i = int(FCO::fcoEqual); i <= int(FCO::fcoInFuture); ++i) {
    const FCO op = FCO(i);
    // With the flag false the blanks cannot return to themselves: fcoBlanks goes to foEqual and
    // comes back as fcoEqual.
    if (op == FCO::fcoBlanks || op == FCO::fcoNonBlanks) continue;
    EXPECT_EQ(GetFilterControlOperator(GetFilterOperatorKind(op), false), op) << i;
  }
  // A round trip would also pass if two operators were swapped in both directions, so the last two
  // are pinned to their kinds directly.
  EXPECT_EQ(GetFilterOperatorKind(FCO::fcoInPast), TcxFilterOperatorKind::foInPast);
  EXPECT_EQ(GetFilterOperatorKind(FCO::fcoInFuture), TcxFilterOperatorKind::foInFuture);
  const std::pair<FCO, const char16_t*> texts[] = {
      {FCO::fcoNone, u""},         {FCO::fcoEqual, u"equals"},          {FCO::fcoBlanks, u"is blank"},
      {FCO::fcoNonBlanks, u"is not blank"}, {FCO::fcoInList, u"in"},   {FCO::fcoInPast, u"is past"},
      {FCO::fcoLastTwoWeeks, u"is last two weeks"}, {FCO::fcoInFuture, u"is future"},
      {FCO::fcoLessEqual, u"is less than or equal to"}};
  for (const auto& [op, text] : texts) EXPECT_EQ(GetFilterControlOperatorText(op), String(text)) << int(op);
}

TEST_F(FilterEditUnitsTest, OperatorsOfferLikeOnlyForUnmaskedStrings) {
  const TcxCustomFilterEditHelper* base = TcxCustomFilterEditHelper::Instance();
  const TcxFilterMaskEditHelper* mask = TcxFilterMaskEditHelper::Instance();
  TcxMaskEditProperties properties(nullptr);
  data::TcxValueTypeClass text = data::TcxStringValueType::Instance();
  data::TcxValueTypeClass number = data::TcxIntegerValueType::Instance();
  EXPECT_TRUE(base->GetSupportedFilterOperators(&properties, text).contains(FCO::fcoLike));
  EXPECT_FALSE(base->GetSupportedFilterOperators(&properties, number).contains(FCO::fcoLike));
  EXPECT_FALSE(base->GetSupportedFilterOperators(&properties, text).contains(FCO::fcoBetween));
  // The optional last argument asks for the wider set. It adds the list operators for this text
  // column, but not date operators such as fcoToday.
  EXPECT_TRUE(base->GetSupportedFilterOperators(&properties, text, true).contains(FCO::fcoNotInList));
  EXPECT_FALSE(base->GetSupportedFilterOperators(&properties, text, true).contains(FCO::fcoToday));
  EXPECT_TRUE(mask->GetSupportedFilterOperators(&properties, text).contains(FCO::fcoNotLike));
  // The same properties gave fcoNotLike just above. Only the mask changes here, so the missing
  // like operators below are due to it alone.
  properties.SetEditMask(u"000");
  const TcxFilterControlOperators masked = mask->GetSupportedFilterOperators(&properties, text);
  EXPECT_FALSE(masked.contains(FCO::fcoLike)) << "a masked column offers no like operators";
  EXPECT_TRUE(masked.contains(FCO::fcoGreaterEqual));
  EXPECT_FALSE(masked.contains(FCO::fcoBetween));
  EXPECT_TRUE(mask->GetSupportedFilterOperators(&properties, text, true).contains(FCO::fcoInList));
}

TEST_F(FilterEditUnitsTest, AValueIsCheckedAgainstItsType) {
  const TcxCustomFilterEditHelper* helper = TcxFilterTextEditHelper::Instance();
  data::TcxValueTypeClass number = data::TcxIntegerValueType::Instance();
  Variant empty{String()};
  // The value is passed by reference and may be replaced. An empty string with a number type turns
  // into Null, while with a string type it stays an empty string.
  FilterControlValidateValue(nullptr, empty, FCO::fcoEqual, helper, number);
  EXPECT_TRUE(rtl::VarIsNull(empty)) << "an empty text of a number is Null";
  Variant text{String()};
  FilterControlValidateValue(nullptr, text, FCO::fcoEqual, helper, data::TcxStringValueType::Instance());
  EXPECT_FALSE(rtl::VarIsNull(text));
  Variant bad{String(u"abc")};
  try {
    FilterControlValidateValue(nullptr, bad, FCO::fcoGreater, helper, number);
    // ADD_FAILURE records the failure and goes on, so the remaining checks still run.
    ADD_FAILURE() << "no error";
  } catch (const EcxFilterControlError& e) {
    EXPECT_EQ(e.Message(), u"Invalid value");
  }
  // The text that failed as a number under fcoGreater passes under fcoLike, so the operand of a
  // like condition need not convert to the column's type.
  EXPECT_NO_THROW(FilterControlValidateValue(nullptr, bad, FCO::fcoLike, helper, number));
  Variant good{String(u"42")};
  EXPECT_NO_THROW(FilterControlValidateValue(nullptr, good, FCO::fcoEqual, helper, number));
  // Without a value type there is nothing to check against, and even abc passes under fcoEqual.
  EXPECT_NO_THROW(FilterControlValidateValue(nullptr, bad, FCO::fcoEqual, helper, nullptr));
}

TEST_F(FilterEditUnitsTest, TheFilterEditorIsAPreparedCopy) {
  // Made as the library makes settings, so that they are whole.
  editorstest::Owned<TcxMaskEditProperties> sourceOwner(rtl::Create<TcxMaskEditProperties>(nullptr));
  TcxMaskEditProperties& source = *sourceOwner;
  // The settings from here to OnChange are those the copy must alter or drop, apart from the mask
  // text, which it must keep.
  source.SetMaskKind(TcxEditMaskKind::emkRegExpr);
  source.SetEditMask(u"\\d+");
  source.SetReadOnly(true);
  source.SetBeepOnError(true);
  source.OnChange = rtl::TNotifyEvent::fromClosure(this, [](rtl::TObject*) {});
  // The caller owns the returned editor, so it goes straight into a unique_ptr.
  std::unique_ptr<TcxCustomEdit> edit(TcxFilterMaskEditHelper::Instance()->GetFilterEdit(&source));
  ASSERT_TRUE(edit);
  // ASSERT and not EXPECT: the static_cast on the next line is valid only if the editor really is
  // a TcxMaskEdit.
  ASSERT_TRUE(edit->Is<TcxMaskEdit>());
  auto* properties = static_cast<TcxMaskEdit*>(edit.get())->ActiveProperties();
  EXPECT_EQ(properties->MaskKind(), TcxEditMaskKind::emkRegExprEx) << "completes while a condition is entered";
  EXPECT_EQ(rtl::StringToUtf8(properties->EditMask()), "\\d+");
  EXPECT_FALSE(properties->ReadOnly());
  EXPECT_FALSE(properties->BeepOnError());
  EXPECT_FALSE(properties->AutoSelect()) << "masked";
  EXPECT_FALSE(rtl::Assigned(properties->OnChange));
  EXPECT_TRUE(properties->ValidateOnEnter());

  editorstest::Owned<TcxButtonEditProperties> buttonsOwner(rtl::Create<TcxButtonEditProperties>(nullptr));
  TcxButtonEditProperties& buttons = *buttonsOwner;
  // The mask helper also serves button settings. This source has no mask, so AutoSelect comes out
  // true, the opposite of the masked copy above.
  std::unique_ptr<TcxCustomEdit> plain(TcxFilterMaskEditHelper::Instance()->GetFilterEdit(&buttons));
  EXPECT_EQ(plain->ActiveProperties()->Buttons()->Count(), 0) << "buttons are removed";
  EXPECT_TRUE(plain->ActiveProperties()->AutoSelect());
  // The value is written and read back through the text helper, although the mask helper made the
  // editor. The read fills both the value and its display text, here x for each.
  TcxFilterTextEditHelper::Instance()->SetFilterValue(plain.get(), &buttons, Variant(String(u"x")));
  Variant value;
  String display;
  TcxFilterTextEditHelper::Instance()->GetFilterValue(plain.get(), &buttons, value, display);
  EXPECT_EQ(rtl::VarToStr(value), u"x");
  EXPECT_EQ(display, u"x");
}

// ---- the default editor per value type ------------------------------------------------------

TEST_F(FilterEditUnitsTest, DefaultEditorsPerValueType) {
  TcxEditDataRegisteredRepositoryItems registry;
  EXPECT_EQ(registry.GetItem(data::TcxIntegerValueType::Instance()), nullptr) << "an empty registry";
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* text = repository.CreateItem(&cxCreateRepositoryItem<TcxEditRepositoryTextItem>);
  TcxEditRepositoryItem* mask = repository.CreateItem(&cxCreateRepositoryItem<TcxEditRepositoryMaskItem>);
  TcxEditRepositoryItem* button = repository.CreateItem(&cxCreateRepositoryItem<TcxEditRepositoryButtonItem>);
  data::TcxValueTypeClass boolean = data::TcxBooleanValueType::Instance();
  // The default answers for value types that have no entry of their own, so the integer type now
  // gets the text item instead of null.
  registry.RegisterDefaultItem(-1, text);
  EXPECT_EQ(registry.GetItem(data::TcxIntegerValueType::Instance()), text);
  registry.RegisterItem(boolean, -1, mask);
  // One value type can hold several versions. With -1 and 5 both registered, GetItem picks the
  // item of version 5.
  registry.RegisterItem(boolean, 5, button);
  EXPECT_EQ(registry.GetItem(boolean), button) << "the highest version";
  // A type and version pair that is already taken is not overwritten: the call returns the place
  // of the existing entry, 1, and the button stays.
  EXPECT_EQ(registry.RegisterItem(boolean, 5, mask), 1) << "the existing index";
  EXPECT_EQ(registry.GetItem(boolean), button) << "the first registration stays";
  registry.UnregisterItem(boolean, 5);
  EXPECT_EQ(registry.GetItem(boolean), mask);
  // The registry listens to the items it holds. The refused registration gave mask no second
  // listener, and removing version 5 released the button.
  EXPECT_EQ(mask->ListenerCount(), 1);
  EXPECT_EQ(button->ListenerCount(), 0);
  // Freeing the item takes its entry out without an Unregister call. The boolean type has no entry
  // left and falls back to the default, which Count does not include.
  mask->Free();
  EXPECT_EQ(registry.Count(), 0) << "a freed item leaves the registry";
  EXPECT_EQ(registry.GetItem(boolean), text);
  // Keys of different types never meet, however the types lie in memory.
  registry.RegisterItem(data::TcxStringValueType::Instance(), -1, button);
  EXPECT_EQ(registry.GetItem(data::TcxWideStringValueType::Instance()), text);
  EXPECT_EQ(registry.GetItem(data::TcxStringValueType::Instance()), button);
  // Clear drops the default as well as the entries: text was held only as the default, and its
  // listener is gone too.
  registry.Clear();
  EXPECT_EQ(text->ListenerCount(), 0);
  EXPECT_EQ(button->ListenerCount(), 0);
}

TEST_F(FilterEditUnitsTest, TheUnitRegistersTheTextItemAsTheDefault) {
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  // The integer type stands for any type without an entry of its own, so the answer is the default
  // item set up when the fixture started the units.
  TcxEditRepositoryItem* item = registry->GetItem(data::TcxIntegerValueType::Instance());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Is<TcxEditRepositoryTextItem>());
  EXPECT_EQ(item->Repository(), GetDefaultEditRepository());
  EXPECT_EQ(registry->DefaultCount(), 1);
}

}  // namespace
