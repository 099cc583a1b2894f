// The custom filter dialog on a headless screen: which filters it can
// show, what it opens with, what OK stores in the criteria, what an invalid
// value and Cancel leave, and how the hints and the editors' valid
// characters follow the operators.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/cxDataStrs.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/editors_ext/cxRadioButton.h"
#include "lib/lists/cxFilterDialog.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/classes.h"
#include "platform/win/headless.h"
#include "tests/lists/filter_fixture.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {

// The dialog the tests install in place of the standard one: once shown,
// it runs the steps of its script, one posted message each (so that the
// modal loop looks at the result between two steps), and then ends a
// dialog a script left open.
class ScriptedFilterDialog : public TcxFilterDialog {
  RTL_CLASS(ScriptedFilterDialog, TcxFilterDialog)

 public:
  // Dispatch takes this number before the base dialog sees it, so it must not coincide with a
  // WM_USER message that the dialog itself handles.
  static constexpr win::UINT WM_STEP = win::WM_USER + 77;
  using TcxFilterDialog::TcxFilterDialog;
  // The dialog constructed most recently, as long as it lives. Construct sets it and the
  // destructor clears it, so null means that none has been constructed or that the latest one is
  // gone.
  static inline ScriptedFilterDialog* Last = nullptr;
  // Static because ShowFilterDialog creates the dialog itself through the class reference, which
  // leaves a test no instance to hand the steps to. Dispatch consumes it from the front.
  static inline std::vector<std::function<void(TcxFilterDialog*)>> Script;
  void Construct(data::TcxFilterCriteria* ACriteria, rtl::TObject* AItemLink,
                 editors::TcxCustomEditProperties* AEditProperties, const String& ACaption,
                 data::TcxValueTypeClass AValueTypeClass, lookandfeel::TcxLookAndFeel* ALookAndFeel,
                 ui::TFont* AFont) override {
    Last = this;
    TcxFilterDialog::Construct(ACriteria, AItemLink, AEditProperties, ACaption, AValueTypeClass, ALookAndFeel, AFont);
  }
  ~ScriptedFilterDialog() override {
    // The comparison keeps a newer dialog registered when an older one is destroyed after it.
    if (Last == this) Last = nullptr;
  }

 protected:
  void DoShow() override {
    TcxFilterDialog::DoShow();
    // Posted rather than sent, so that the first step runs from the message loop after showing has
    // finished, not from inside DoShow. A modeless Show posts it too; Dispatch then drops it.
    win::PostMessageW(Handle(), WM_STEP, 0, 0);
  }
  // Handles WM_STEP itself and passes the rest to the base dialog. One message runs one step and
  // posts the next, so the chain goes on until a modal result is set or the script is used up.
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_STEP) return TcxFilterDialog::Dispatch(message);
    // Drops the message for a dialog shown modelessly, and for one whose previous step has already
    // set a result. The remaining steps then stay in Script, which Show reports as a failure.
    if (!Modal() || ModalResult() != ui::mrNone) return;
    // Without this a script that closes nothing would leave the modal loop waiting for input
    // forever.
    if (Script.empty()) return SetModalResult(ui::mrAbort);
    // The step is copied and removed before it runs. A step that handles messages itself cannot
    // start a second time, and one that changes Script does not destroy the function being
    // executed.
    auto step = Script.front();
    Script.erase(Script.begin());
    step(this);
    // Posted even when the step has just closed the dialog; the check of the modal result above
    // ends the chain. If the dialog refuses to close and the result returns to mrNone, the next
    // step runs.
    win::PostMessageW(Handle(), WM_STEP, 0, 0);
  }
};

namespace {

using FOK = data::TcxFilterOperatorKind;
using FBO = data::TcxFilterBoolOperatorKind;
using FCO = editors::TcxFilterControlOperator;

std::string U8(const rtl::String& s) { return rtl::StringToUtf8(s); }

// Criteria in a compact form: "link:op:value" conditions, lists in
// brackets after their bool operator, e.g. "AND[0:foEqual:5 OR[1:foLess:3 1:foGreater:9]]".
std::string Describe(data::TcxCustomFilterCriteriaItem* AItem) {
  // The flag decides which of the two static casts is valid, so it has to be asked first. Lists
  // recurse, and nested lists come out as nested brackets.
  if (AItem->GetIsItemList()) {
    auto* list = static_cast<data::TcxFilterCriteriaItemList*>(AItem);
    // Indexed by the numeric value of the bool operator, so the order must match the enumeration:
    // and, or, not and, not or.
    static const char* const kinds[] = {"AND", "OR", "NOTAND", "NOTOR"};
    std::string s = std::string(kinds[int(list->BoolOperatorKind())]) + "[";
    for (int i = 0; i < list->Count(); ++i) s += (i ? " " : "") + Describe(list->Items(i));
    return s + "]";
  }
  auto* c = static_cast<data::TcxFilterCriteriaItem*>(AItem);
  // A condition gives operator number, value and display text. The item it belongs to is not part
  // of the text, so equal conditions on two items look the same. Null is spelled out to tell it
  // from an empty string: "n:null:blank" against "n::blank".
  return std::to_string(int(c->OperatorKind())) + ":" +
         (rtl::VarIsNull(c->Value()) ? std::string("null") : U8(rtl::VarToStr(c->Value()))) + ":" +
         U8(c->DisplayValue());
}

// Gives a test a fake link with its standard items and criteria, and makes ScriptedFilterDialog
// the class that ShowFilterDialog creates. Make builds a dialog for inspection without showing it;
// Show runs one modally under a script.
class FilterDialogTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    units = std::make_unique<FilterUnitsScope>();
    editors_ext::cxLabelUnitStart();
    link = std::make_unique<FakeFilterLink>();
    link->AddStandardItems();
    // The class reference is global, so the former value is kept for TearDown; otherwise later
    // tests in the same program would get the scripted dialog.
    previousClass = cxFilterDialogClass;
    cxFilterDialogClass = TcxFilterDialogClass::of<ScriptedFilterDialog>();
    win::headless::TakeShownMessageBoxes();
  }
  // Undoes SetUp: the class reference is restored, then the link goes before the label unit and
  // the filter units that were started ahead of it.
  void TearDown() override {
    cxFilterDialogClass = previousClass;
    Process();
    link.reset();
    editors_ext::cxLabelUnitStop();
    units.reset();
    ControlTest::TearDown();
  }
  // The criteria are reached through the link, so the pointer is good only until TearDown resets
  // the link.
  data::TcxFilterCriteria* criteria() { return link->GetCriteria(); }
  std::string Root() { return Describe(criteria()->Root()); }

  // A dialog for item AIndex of the link, not shown.
  lookandfeel::testing::Owned<TcxFilterDialog> Make(int AIndex) {
    // Creation takes two steps: the class reference creates the object, and Construct then
    // supplies criteria, item and value type. The caller owns the result through Owned.
    lookandfeel::testing::Owned<TcxFilterDialog> d(cxFilterDialogClass.Create(nullptr));
    FakeItem& item = *link->items[size_t(AIndex)];
    d->Construct(criteria(), item.link.get(), item.properties.get(), item.caption, item.valueType, nullptr, nullptr);
    return d;
  }
  // Runs ShowFilterDialog for item AIndex with the steps run, one by one,
  // inside its modal loop; a step list that leaves it open cancels it.
  bool Show(int AIndex, std::vector<std::function<void(TcxFilterDialog*)>> ASteps) {
    ScriptedFilterDialog::Script = std::move(ASteps);
    FakeItem& item = *link->items[size_t(AIndex)];
    const bool result =
        ShowFilterDialog(criteria(), item.link.get(), item.properties.get(), item.caption, item.valueType);
    // Steps are left over when the dialog did not appear at all or when a step closed it before
    // the last one.
    EXPECT_TRUE(ScriptedFilterDialog::Script.empty()) << "steps left over";
    // Cleared after a failure as well, because the steps often capture locals of the test by
    // reference and must not outlive it in a static.
    ScriptedFilterDialog::Script.clear();
    return result;
  }
  // Finds the entry by its text, because the position of an operator depends on which ones the
  // item offers. It cannot choose the empty first entry of the second list; tests set index 0 for
  // that.
  static void Select(editors::TcxComboBox* ACombo, FCO AOperator) {
    rtl::TStringList* items = ACombo->Properties()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Strings(i) == editors::GetFilterControlOperatorText(AOperator) && !items->Strings(i).empty()) {
        ACombo->SetItemIndex(i);
        return;
      }
    // Not fatal: the test goes on with the selection the combo had before.
    ADD_FAILURE() << "no entry for operator " << int(AOperator);
  }
  static std::vector<std::string> Entries(editors::TcxComboBox* ACombo) {
    std::vector<std::string> result;
    rtl::TStringList* items = ACombo->Properties()->Items();
    for (int i = 0; i < items->Count(); ++i) result.push_back(U8(items->Strings(i)));
    return result;
  }

  std::unique_ptr<FilterUnitsScope> units;
  std::unique_ptr<FakeFilterLink> link;
  TcxFilterDialogClass previousClass;
};

// The cases mark out what the simple dialog can show: a root joined by AND, holding per item
// either one condition or one AND or OR list of exactly two conditions on that item, with
// operators no further than not like. Anything else among them needs the builder dialog.
TEST_F(FilterDialogTest, WhichFiltersNeedTheBuilderDialog) {
  struct Case {
    const char* name;
    std::function<void(FakeFilterLink&, data::TcxFilterCriteria*)> fill;
    bool needed;
  };
  // Value and display text are the same throughout, since these cases differ only in structure,
  // item and operator. A null parent puts the condition at the root.
  auto cond = [](FakeFilterLink& l, data::TcxFilterCriteria* c, data::TcxFilterCriteriaItemList* parent, int item,
                 FOK kind) { c->AddItem(parent, l.LinkOf(item), kind, rtl::Variant(1), u"1"); };
  const Case cases[] = {
      {"empty", [](FakeFilterLink&, data::TcxFilterCriteria*) {}, false},
      {"one condition", [&](FakeFilterLink& l, auto* c) { cond(l, c, nullptr, 1, FOK::foEqual); }, false},
      {"conditions on two items",
       [&](FakeFilterLink& l, auto* c) {
         cond(l, c, nullptr, 1, FOK::foEqual);
         cond(l, c, nullptr, 0, FOK::foLike);
       },
       false},
      {"root joined by OR",
       [&](FakeFilterLink& l, auto* c) {
         c->Root()->SetBoolOperatorKind(FBO::fboOr);
         cond(l, c, nullptr, 1, FOK::foEqual);
       },
       true},
      {"one item twice at the root",
       [&](FakeFilterLink& l, auto* c) {
         cond(l, c, nullptr, 1, FOK::foGreater);
         cond(l, c, nullptr, 1, FOK::foLess);
       },
       true},
      {"an operator beyond not like",
       [&](FakeFilterLink& l, auto* c) {
         c->AddItem(nullptr, l.LinkOf(1), FOK::foBetween, data::VarBetweenArrayCreate(rtl::Variant(1), rtl::Variant(2)),
                    u"1;2");
       },
       true},
      {"an AND pair",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboAnd);
         cond(l, c, list, 1, FOK::foGreater);
         cond(l, c, list, 1, FOK::foLess);
       },
       false},
      {"an OR pair and another item",
       [&](FakeFilterLink& l, auto* c) {
         // The OR pair alone occupies item 1 and the root condition belongs to item 0, so each
         // item still fits a dialog of its own.
         auto* list = c->Root()->AddItemList(FBO::fboOr);
         cond(l, c, list, 1, FOK::foGreater);
         cond(l, c, list, 1, FOK::foLess);
         cond(l, c, nullptr, 0, FOK::foEqual);
       },
       false},
      {"a pair and a condition on its item",
       [&](FakeFilterLink& l, auto* c) {
         // Same pair as before, but the root condition is on item 1 too. That makes three
         // conditions for one item, more than two operator rows can hold.
         auto* list = c->Root()->AddItemList(FBO::fboOr);
         cond(l, c, list, 1, FOK::foGreater);
         cond(l, c, list, 1, FOK::foLess);
         cond(l, c, nullptr, 1, FOK::foEqual);
       },
       true},
      {"a NOT AND pair",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboNotAnd);
         cond(l, c, list, 1, FOK::foGreater);
         cond(l, c, list, 1, FOK::foLess);
       },
       true},
      {"a pair of two items",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboAnd);
         // Two conditions would fit by number, but they concern items 1 and 4, while a dialog
         // edits a single item.
         cond(l, c, list, 1, FOK::foGreater);
         cond(l, c, list, 4, FOK::foLess);
       },
       true},
      {"three in a list",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboAnd);
         for (FOK k : {FOK::foGreater, FOK::foLess, FOK::foNotEqual}) cond(l, c, list, 1, k);
       },
       true},
      {"a nested list",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboAnd);
         cond(l, c, list, 1, FOK::foGreater);
         auto* inner = list->AddItemList(FBO::fboOr);
         cond(l, c, inner, 1, FOK::foLess);
         cond(l, c, inner, 1, FOK::foEqual);
       },
       true},
      {"a pair with an operator beyond not like",
       [&](FakeFilterLink& l, auto* c) {
         auto* list = c->Root()->AddItemList(FBO::fboAnd);
         // The list has the right shape, two conditions on item 2 under AND; the operator foToday
         // alone makes the builder necessary.
         cond(l, c, list, 2, FOK::foToday);
         cond(l, c, list, 2, FOK::foLess);
       },
       true},
  };
  for (const Case& test : cases) {
    criteria()->Clear();
    // Set anew for each case because one of them switches the root to OR, which would otherwise
    // decide the result of those after it.
    criteria()->Root()->SetBoolOperatorKind(FBO::fboAnd);
    test.fill(*link, criteria());
    EXPECT_EQ(IsFilterControlDialogNeeded(criteria()), test.needed) << test.name << ": " << Root();
  }
}

TEST_F(FilterDialogTest, OpensWithTheItemsConditionAndAnEmptySecondOperator) {
  // Only one condition exists for the item, so the first row is loaded from it and the second has
  // to come up unused.
  criteria()->AddItem(nullptr, link->LinkOf(4), FOK::foEqual, rtl::Variant(5), u"5");
  auto d = Make(4);
  EXPECT_EQ(U8(d->Caption()), "Custom Filter");
  EXPECT_EQ(U8(d->lblTitle->Caption()), "Show rows where:");
  EXPECT_EQ(U8(d->lblColumnCaption->Caption()), "Bomba ");
  EXPECT_EQ(d->GetOperator(d->cbOperator1), FCO::fcoEqual);
  ASSERT_NE(d->Edit1(), nullptr);
  EXPECT_EQ(U8(rtl::VarToStr(d->Edit1()->EditValue())), "5");
  // Index 0 is the empty entry that only the second list has; GetOperator reads it as fcoNone.
  EXPECT_EQ(d->cbOperator2->ItemIndex(), 0);
  EXPECT_EQ(d->GetOperator(d->cbOperator2), FCO::fcoNone);
  EXPECT_TRUE(d->rbAnd->Checked());
  EXPECT_EQ(d->ClientWidth(), 414);
  EXPECT_EQ(d->ClientHeight(), 206);
  // Both editors are 193 wide and 21 high, and the second sits 50 below the first (96 - 46).
  EXPECT_EQ(d->Edit1()->BoundsRect(), (ui::TRect{208, 46, 401, 67}));
  EXPECT_EQ(d->Edit2()->BoundsRect(), (ui::TRect{208, 96, 401, 117}));
  // Tab order: first operator, its editor, AND, OR, second operator, its editor.
  EXPECT_EQ(d->cbOperator1->TabOrder(), 0);
  EXPECT_EQ(d->Edit1()->TabOrder(), 1);
  EXPECT_EQ(d->rbAnd->TabOrder(), 2);
  // Compared with its combo box instead of a fixed number, so the check holds whatever stands
  // between AND and the second operator.
  EXPECT_EQ(d->Edit2()->TabOrder(), d->cbOperator2->TabOrder() + 1);
  EXPECT_EQ(d->ActiveControl(), d->cbOperator1);
}

// No condition exists here, so the operator shown first is the dialog's own choice: like for a
// string item when the criteria support LIKE, otherwise equals.
TEST_F(FilterDialogTest, PreselectionAndOfferedOperatorsFollowTheItemAndTheCriteria) {
  struct Case {
    int item;
    bool supportsLike;
    FCO preselected;
    bool offersLike;
  };
  const Case cases[] = {
      {0, true, FCO::fcoLike, true},     // string item
      {0, false, FCO::fcoEqual, false},  // string item, criteria without LIKE
      {4, true, FCO::fcoEqual, false},   // integer item
      {2, true, FCO::fcoEqual, false},   // date item
  };
  for (const Case& c : cases) {
    // Must precede Make, because the dialog is compared as it stands after construction.
    criteria()->SetSupportedLike(c.supportsLike);
    auto d = Make(c.item);
    EXPECT_EQ(d->GetOperator(d->cbOperator1), c.preselected) << c.item << " like " << c.supportsLike;
    const std::vector<std::string> entries = Entries(d->cbOperator1);
    const bool hasLike = std::find(entries.begin(), entries.end(), "like") != entries.end();
    const bool hasNotLike = std::find(entries.begin(), entries.end(), "not like") != entries.end();
    EXPECT_EQ(hasLike, c.offersLike) << c.item;
    EXPECT_EQ(hasNotLike, c.offersLike) << c.item;
    // The second list is the first with an empty entry in front.
    std::vector<std::string> second = Entries(d->cbOperator2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), "");
    // With the empty entry removed the two lists must agree in order and wording, so an operator's
    // index in the second list is one higher than in the first.
    second.erase(second.begin());
    EXPECT_EQ(second, entries);
    // The drop-down is as long as the first list, ten rows for a string item with LIKE, so no
    // entry needs scrolling.
    EXPECT_EQ(d->cbOperator1->Properties()->DropDownRows(), int(entries.size()));
  }
  criteria()->SetSupportedLike(true);
  auto d = Make(0);
  EXPECT_EQ(Entries(d->cbOperator1),
            (std::vector<std::string>{"equals", "does not equal", "is less than", "is less than or equal to",
                                      "is greater than", "is greater than or equal to", "like", "not like",
                                      "is blank", "is not blank"}));
}

TEST_F(FilterDialogTest, HintsAndValidCharactersFollowTheOperators) {
  // Wildcards other than % and _ show that the hints and the valid characters take them from the
  // criteria. They are set before Make, since the captions are read straight after it.
  criteria()->SetPercentWildcard(u'*');
  criteria()->SetUnderscoreWildcard(u'?');
  auto d = Make(0);
  EXPECT_EQ(U8(d->lblSingle->Caption()), "Use ? to represent any single character");
  EXPECT_EQ(U8(d->lblSeries->Caption()), "Use * to represent any series of characters");
  // The cast relies on the editor of item 0 being a text editor, which holds for this string item.
  auto chars = [](editors::TcxCustomEdit* e) {
    return static_cast<editors::TcxCustomTextEdit*>(e)->ActiveProperties()->ValidChars();
  };
  struct Case {
    FCO first, second;
    bool hints, wild1, wild2;
  };
  // The hints appear when either operator is like or not like, but an editor accepts the wildcards
  // only for its own operator. With equals and not like the hints show, the first editor refuses *
  // and ?, and the second takes them.
  const Case cases[] = {
      {FCO::fcoLike, FCO::fcoNone, true, true, false},
      {FCO::fcoEqual, FCO::fcoNone, false, false, false},
      {FCO::fcoEqual, FCO::fcoNotLike, true, false, true},
      {FCO::fcoNotLike, FCO::fcoLike, true, true, true},
      {FCO::fcoBlanks, FCO::fcoLess, false, false, false},
  };
  // One dialog serves all cases, so changes back are tested too: the second case must hide the
  // hints and withdraw the wildcards that the first allowed.
  for (const Case& c : cases) {
    Select(d->cbOperator1, c.first);
    if (c.second == FCO::fcoNone)
      d->cbOperator2->SetItemIndex(0);
    else
      Select(d->cbOperator2, c.second);
    Process();
    const std::string at = std::to_string(int(c.first)) + "/" + std::to_string(int(c.second));
    EXPECT_EQ(d->lblSingle->Visible(), c.hints) << at;
    EXPECT_EQ(d->lblSeries->Visible(), c.hints) << at;
    EXPECT_EQ(chars(d->Edit1()).test(u'*'), c.wild1) << at;
    EXPECT_EQ(chars(d->Edit1()).test(u'?'), c.wild1) << at;
    EXPECT_EQ(chars(d->Edit2()).test(u'*'), c.wild2) << at;
    EXPECT_EQ(chars(d->Edit2()).test(u'?'), c.wild2) << at;
  }
}

TEST_F(FilterDialogTest, OkStoresTheConditionsAndCancelLeavesTheCriteria) {
  struct Case {
    const char* name;
    int item;
    std::function<void(TcxFilterDialog*)> edit;
    bool ok;
    std::string expected;
  };
  // Needed before the case table is built: the expected texts call Describe on this condition
  // while the table is initialized, and the loop later clears it and adds an equal one.
  criteria()->AddItem(nullptr, link->LinkOf(0), FOK::foLike, rtl::Variant(rtl::String(u"Gas%")), u"Gas%");
  const std::string before = Root();
  const int kEqual = int(FOK::foEqual), kNotEqual = int(FOK::foNotEqual);
  const Case cases[] = {
      {"is blank stores equal null blank", 4,
       [](TcxFilterDialog* d) {
         Select(d->cbOperator1, FCO::fcoBlanks);
         // The 7 must not reach the criteria: for the blank operator the expected value is null
         // with the display text "blank".
         d->Edit1()->SetEditValue(rtl::Variant(7));
       },
       true, "AND[" + Describe(criteria()->Root()->Items(0)) + " " + std::to_string(kEqual) + ":null:blank]"},
      {"is not blank", 4, [](TcxFilterDialog* d) { Select(d->cbOperator1, FCO::fcoNonBlanks); }, true,
       "AND[" + Describe(criteria()->Root()->Items(0)) + " " + std::to_string(kNotEqual) + ":null:blank]"},
      {"an empty text shows blank and stays empty", 0,
       [](TcxFilterDialog* d) {
         Select(d->cbOperator1, FCO::fcoEqual);
         // The empty string is kept as such and not turned into null, hence the two adjoining
         // colons in the expected text. The item's own like condition is replaced, so a single
         // condition remains.
         d->Edit1()->SetEditValue(rtl::Variant(rtl::String()));
       },
       true, "AND[" + std::to_string(kEqual) + "::blank]"},
      {"an OR pair", 4,
       [](TcxFilterDialog* d) {
         Select(d->cbOperator1, FCO::fcoLess);
         d->Edit1()->SetEditValue(rtl::Variant(3));
         // Two operators produce a nested list carrying the chosen bool operator, while the root
         // stays AND. The new list follows the untouched condition of item 0.
         d->rbOr->SetChecked(true);
         Select(d->cbOperator2, FCO::fcoGreater);
         d->Edit2()->SetEditValue(rtl::Variant(9));
       },
       true,
       "AND[" + Describe(criteria()->Root()->Items(0)) + " OR[" + std::to_string(int(FOK::foLess)) + ":3:3 " +
           std::to_string(int(FOK::foGreater)) + ":9:9]]"},
      {"cancel", 4,
       [](TcxFilterDialog* d) {
         Select(d->cbOperator1, FCO::fcoLess);
         d->Edit1()->SetEditValue(rtl::Variant(3));
       },
       false, before},
  };
  for (const Case& c : cases) {
    // Each case starts from the same single condition, as the one before may have stored its own.
    criteria()->Clear();
    criteria()->AddItem(nullptr, link->LinkOf(0), FOK::foLike, rtl::Variant(rtl::String(u"Gas%")), u"Gas%");
    // The string item replaces its own condition.
    const bool result = Show(c.item, {[&](TcxFilterDialog* d) {
                                        c.edit(d);
                                        (c.ok ? d->btnOK : d->btnCancel)->Click();
                                      }});
    EXPECT_EQ(result, c.ok) << c.name;
    EXPECT_EQ(Root(), c.expected) << c.name;
  }
}

// Covers both directions: a stored pair is spread over the two rows, and clearing the second
// operator makes OK write a single condition in place of the pair.
TEST_F(FilterDialogTest, APairOpensLoadedAndAnEmptiedSecondOperatorReplacesIt) {
  auto* list = criteria()->Root()->AddItemList(FBO::fboOr);
  criteria()->AddItem(list, link->LinkOf(4), FOK::foGreaterEqual, rtl::Variant(3), u"3");
  criteria()->AddItem(list, link->LinkOf(4), FOK::foLessEqual, rtl::Variant(9), u"9");
  criteria()->AddItem(nullptr, link->LinkOf(1), FOK::foEqual, rtl::Variant(2), u"2");
  std::string seen;
  EXPECT_TRUE(Show(4, {[&](TcxFilterDialog* d) {
    // The state is copied out during the step, because the dialog cannot be examined once Show has
    // returned.
    seen = std::to_string(int(d->GetOperator(d->cbOperator1))) + " " + U8(rtl::VarToStr(d->Edit1()->EditValue())) +
           (d->rbOr->Checked() ? " OR " : " AND ") + std::to_string(int(d->GetOperator(d->cbOperator2))) + " " +
           U8(rtl::VarToStr(d->Edit2()->EditValue()));
    d->cbOperator2->SetItemIndex(0);
    d->btnOK->Click();
  }}));
  EXPECT_EQ(seen, std::to_string(int(FCO::fcoGreaterEqual)) + " 3 OR " + std::to_string(int(FCO::fcoLessEqual)) +
                      " 9");
  // The other item's condition stays; the pair became one condition.
  EXPECT_EQ(Root(), "AND[" + std::to_string(int(FOK::foEqual)) + ":2:2 " + std::to_string(int(FOK::foGreaterEqual)) +
                        ":3:3]");
}

TEST_F(FilterDialogTest, AnInvalidValueKeepsTheDialogOpenWithTheInput) {
  criteria()->AddItem(nullptr, link->LinkOf(1), FOK::foEqual, rtl::Variant(2), u"2");
  const std::string before = Root();
  bool stillOpen = false;
  std::string kept;
  std::vector<std::string> errors;
  // The handler belongs to the whole application, so the former one is put back right after the
  // dialog has run; the closure refers to the local error list.
  const ui::TExceptionEvent previous = ui::Application->OnException();
  ui::Application->SetOnException(ui::TExceptionEvent::fromClosure(
      &errors, [&](rtl::TObject*, rtl::Exception* e) { errors.push_back(std::string(e->ClassName()) + ": " + U8(e->Message())); }));
  EXPECT_FALSE(Show(2, {[](TcxFilterDialog* d) {
                          Select(d->cbOperator1, FCO::fcoGreater);
                          // Item 2 is the date item, and this text is no date, so OK has a value
                          // it cannot convert.
                          d->Edit1()->SetEditValue(rtl::Variant(rtl::String(u"ontem")));
                          d->btnOK->Click();
                        },
                        [&](TcxFilterDialog* d) {
                          // Reaching this step already shows that the modal result went back to
                          // mrNone after OK; Dispatch would have dropped the message otherwise.
                          stillOpen = d->Modal() && d->Visible();
                          kept = U8(rtl::VarToStr(d->Edit1()->EditValue()));
                          d->btnCancel->Click();
                        }}));
  ui::Application->SetOnException(previous);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(kept, "ontem");
  EXPECT_EQ(Root(), before);
  // Comparing the whole list also proves that the error is reported exactly once.
  EXPECT_EQ(errors, std::vector<std::string>{"EcxFilterControlError: Invalid value"});
}

TEST_F(FilterDialogTest, WithoutAHelperNothingIsShown) {
  lookandfeel::testing::Owned<editors::TcxCustomEditProperties> properties(
      rtl::Create<editors::TcxCustomEditProperties>(nullptr));
  // The precondition of the test: without a registered helper for this properties class,
  // ShowFilterDialog has no operators to offer and returns false.
  ASSERT_EQ(editors::FilterEditsController()->FindHelper(properties->ClassType()), nullptr);
  bool shown = false;
  // Set directly instead of through Show, because here the step is expected to stay unused and
  // Show would count that as a failure.
  ScriptedFilterDialog::Script = {[&](TcxFilterDialog*) { shown = true; }};
  const std::string before = Root();
  EXPECT_FALSE(ShowFilterDialog(criteria(), link->LinkOf(0), properties.get(), u"X",
                                data::TcxStringValueType::Instance()));
  // Gives a step that was posted by mistake the chance to run before the flag is checked.
  Process();
  EXPECT_FALSE(shown);
  EXPECT_EQ(ScriptedFilterDialog::Last, nullptr);
  // The unused step refers to the local flag and has to go before the test returns.
  ScriptedFilterDialog::Script.clear();
  EXPECT_EQ(Root(), before);
}

TEST_F(FilterDialogTest, Picture) {
  criteria()->AddItem(nullptr, link->LinkOf(0), FOK::foLike, rtl::Variant(rtl::String(u"Gas%")), u"Gas%");
  // A look of its own, whatever the program's is.
  lookandfeel::TcxLookAndFeel look(nullptr);
  look.SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  // Native drawing would make the picture depend on the system theme.
  look.SetNativeStyle(false);
  lookandfeel::testing::Owned<TcxFilterDialog> d(cxFilterDialogClass.Create(nullptr));
  FakeItem& item = *link->items[0];
  d->Construct(criteria(), item.link.get(), item.properties.get(), item.caption, item.valueType, &look, nullptr);
  EXPECT_EQ(d->btnOK->LookAndFeel()->MasterLookAndFeel(), &look);
  EXPECT_EQ(d->Edit1()->Style()->LookAndFeel()->MasterLookAndFeel(), &look);
  // Keeps the position given by Left and Top instead of one worked out when the dialog is shown.
  d->SetPosition(ui::poDesigned);
  d->SetLeft(0);
  d->SetTop(0);
  // Shown modelessly, so Dispatch discards the posted step and the empty script does not abort the
  // dialog before the screenshot.
  d->Show();
  Process();
  EXPECT_EQ(U8(static_cast<editors::TcxCustomTextEdit*>(d->Edit1())->Text()), "Gas%");
  EXPECT_EQ(U8(d->cbOperator1->Text()), "like");
  EXPECT_TRUE(d->lblSingle->Visible());
  EXPECT_EQ(d->lblColumnCaption->BoundsRect(), (ui::TRect{8, 26, 405, 44}));
  // The texts, the visible hint and the label bounds are checked beforehand, so a wrong state is
  // reported by name and not just as a differing picture.
  EXPECT_GOLDEN(win::headless::Screenshot(d->Handle()), "lists", "filter_dialog_custom");
}

}  // namespace
}  // namespace lists::testing
