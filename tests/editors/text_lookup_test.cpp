// Lookup items of a text editor: search by typed text ignoring case,
// stepping by keys (pages of 8), the current key and the selection it
// reports to the edit, and following the edit's text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/format.h"
#include "tests/editors/edit_control_support.h"

using namespace editors;
using editorstest::EditControlTest;
using editorstest::Owned;
using editorstest::TTinyEdit;

namespace {

// Settings whose editing style is a plain field, so that a test can try one list of items as a
// plain edit, an edit list or a fixed list without a class for each.
class TextLookupProperties : public TcxTextEditProperties {
  RTL_CLASS(TextLookupProperties, TcxTextEditProperties)

 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return style; }
  TcxEditEditingStyle style = TcxEditEditingStyle::esEditList;

 protected:
  // The new object gets only the owner: its style is esEditList again, whatever was set on this
  // one.
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new TextLookupProperties(AOwner); }
};

// The tests' edit over text settings; a selected item becomes its text.
class TextLookupEdit : public TTinyEdit {
  RTL_CLASS(TextLookupEdit, TTinyEdit)

 public:
  using TTinyEdit::TTinyEdit;
  // The cast is unchecked. It holds because CreateProperties and GetPropertiesClass below both
  // name TextLookupProperties, so the two must be changed together.
  TextLookupProperties* Lookup() { return static_cast<TextLookupProperties*>(ActiveProperties()); }
  // Runs as the selection event of the lookup data. It asks that same object for the current key,
  // so the key must already be the new one when the event is raised, and lookupData must be set by
  // then.
  void SelectItem(rtl::TObject*) {
    ++selections;
    text = lookupData->GetDisplayText(lookupData->GetCurrentKey());
  }
  // Built from a pointer to this edit and owned by it. As a member it is freed before the
  // TTinyEdit part of the edit goes.
  std::unique_ptr<TcxCustomTextEditLookupData> lookupData;
  // Counts the selection events. The tests compare exact numbers to tell a reported selection from
  // a key that moved silently.
  int selections = 0;

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TextLookupProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TextLookupProperties::classInfo(); }
};

class TextLookupData : public EditControlTest {
 protected:
  // Replaces the edit held by the fixture, so a pointer from an earlier call must not be used
  // after the next one. The list may be empty: the stepping and list box tests add their items
  // afterwards.
  TextLookupEdit* Make(std::initializer_list<const char16_t*> AItems) {
    edit_.reset(rtl::Create<TextLookupEdit>(nullptr));
    for (const char16_t* item : AItems) edit_->Lookup()->LookupItems()->Add(item);
    edit_->lookupData = std::make_unique<TcxCustomTextEditLookupData>(edit_.get());
    edit_->lookupData->SetOnSelectItem(rtl::TNotifyEvent::bind<&TextLookupEdit::SelectItem>(edit_.get()));
    return edit_.get();
  }
  Owned<TextLookupEdit> edit_;
};

// Both sides are compared as UTF-8 so that a failed check prints readable text.
std::string LookupU8(const String& S) { return rtl::StringToUtf8(S); }

}  // namespace

TEST_F(TextLookupData, LocateByPrefixIgnoringCase) {
  // Locate rewrites both of its texts: the first becomes the matched part, the tail the rest of
  // the item. Typing "ap" in a list style gives "Ap" and "ple", together Apple. With next set the
  // search goes on after the current item, so from Apple at 0 the same "ap" reaches apricot at 1
  // and leaves "ricot" as the tail. Without a match the typed text stays and the tail is empty.
  const struct {
    const char* what;
    TcxEditEditingStyle style;
    const char16_t* typed;
    bool next;
    bool found;
    const char16_t *text, *tail;
    int key;
  } cases[] = {
      {"list style takes the item's case", TcxEditEditingStyle::esEditList, u"ap", false, true, u"Ap", u"ple", 0},
      {"next from Apple", TcxEditEditingStyle::esEditList, u"ap", true, true, u"ap", u"ricot", 1},
      {"plain style keeps the text", TcxEditEditingStyle::esEdit, u"AP", false, true, u"AP", u"ple", 0},
      {"fixed list", TcxEditEditingStyle::esFixedList, u"bAN", false, true, u"Ban", u"ana", 2},
      {"not found, edit list keeps the key", TcxEditEditingStyle::esEditList, u"x", false, false, u"x", u"", 0},
      {"empty, edit list drops the key", TcxEditEditingStyle::esEditList, u"", false, false, u"", u"", -1},
      {"not found, plain style drops the key", TcxEditEditingStyle::esEdit, u"x", false, false, u"x", u"", -1},
      {"longer than every item", TcxEditEditingStyle::esEditList, u"Apples", false, false, u"Apples", u"", 0},
  };
  for (const auto& c : cases) {
    TextLookupEdit* edit = Make({u"Apple", u"apricot", u"Banana"});
    edit->Lookup()->style = c.style;
    String first = u"Apple", tail;
    // This puts the key on 0. A row without a match that expects 0 therefore shows that the key
    // was kept, and one that expects -1 that it was dropped.
    edit->lookupData->Locate(first, tail, false);  // start from Apple
    String text = c.typed;
    EXPECT_EQ(edit->lookupData->Locate(text, tail, c.next), c.found) << c.what;
    EXPECT_EQ(LookupU8(text), LookupU8(c.text)) << c.what;
    EXPECT_EQ(LookupU8(tail), LookupU8(c.tail)) << c.what;
    EXPECT_EQ(edit->lookupData->CurrentKey(), c.key) << c.what;
  }
  TextLookupEdit* edit = Make({u"Apple", u"apricot", u"Banana"});
  // IndexOf and Find want the whole item, ignoring case: BANANA is item 2, while the prefix Banan
  // is no item.
  EXPECT_EQ(edit->lookupData->IndexOf(u"BANANA"), 2);
  EXPECT_EQ(edit->lookupData->IndexOf(u"Banan"), -1);
  EXPECT_TRUE(edit->lookupData->Find(u"apple"));
  // An empty text finds nothing, although it begins every item. The second argument is the index
  // to start at: 3 is past the last item, and the search does not wrap round to Apple.
  EXPECT_EQ(edit->lookupData->FindItemByText(u"", 0, false), -1);
  EXPECT_EQ(edit->lookupData->FindItemByText(u"a", 3, false), -1);
  TextLookupEdit* accented = Make({u"Eclair", u"\u00c9clair", u"\u00e9t\u00e9"});
  // With the last argument false a prefix is enough. Eclair at 0 is passed over, since a plain E
  // is not the accented letter, and the item at 1 matches.
  EXPECT_EQ(accented->lookupData->FindItemByText(u"\u00e9C", 0, false), 1) << "letters beyond ASCII by their upper case";
  EXPECT_EQ(accented->lookupData->FindItemByText(u"\u00c9T\u00c9", 0, true), 2);
  EXPECT_EQ(accented->lookupData->FindItemByText(u"\u00c9T", 0, true), -1) << "a whole item only";
  edit = Make({u"Apple", u"apricot", u"Banana"});
  EXPECT_EQ(LookupU8(edit->lookupData->GetDisplayText(Variant(1))), "apricot");
  // A key past the end, a negative one, null and a text that is no index each give an empty text,
  // not an exception.
  for (const Variant& key : {Variant(3), Variant(-1), rtl::Null(), Variant(u"x")})
    EXPECT_EQ(LookupU8(edit->lookupData->GetDisplayText(key)), "");
}

// Steps through 20 items (pages of 8) or through fewer items than a page.
TEST_F(TextLookupData, GoStepsByKeysAndPages) {
  using D = TcxEditLookupDataGoDirection;
  // A page step from a current item covers seven rows: page up from 15 lands on 8. Page down from
  // none ends on 7, the last row of the first page. Steps past an end are cut to it, as from 15 to
  // 19 or from 3 to 0. A circular step wraps when it starts on the end itself, 19 to 0 or 0 to 19.
  // Page up from none stays at none.
  const struct {
    const char* what;
    int count, from;
    D direction;
    bool circular;
    int key;
  } cases[] = {
      {"page down from none", 20, -1, D::egdPageDown, false, 7},
      {"page down from 15", 20, 15, D::egdPageDown, false, 19},
      {"page down from the last, circular", 20, 19, D::egdPageDown, true, 0},
      {"page down, short list, from none", 3, -1, D::egdPageDown, false, 2},
      {"page up from 15", 20, 15, D::egdPageUp, false, 8},
      {"page up from 3", 20, 3, D::egdPageUp, false, 0},
      {"page up from 0, circular", 20, 0, D::egdPageUp, true, 19},
      {"page up from none", 20, -1, D::egdPageUp, false, -1},
      {"next at the end", 20, 19, D::egdNext, false, 19},
      {"next at the end, circular", 20, 19, D::egdNext, true, 0},
      {"previous at 0, circular", 20, 0, D::egdPrev, true, 19},
      {"previous at 0", 20, 0, D::egdPrev, false, 0},
      {"begin", 20, 9, D::egdBegin, false, 0},
      {"end", 20, 9, D::egdEnd, false, 19},
  };
  for (const auto& c : cases) {
    TextLookupEdit* edit = Make({});
    // Each item carries its own index, so the text expected in the edit can be built from the
    // expected key.
    for (int i = 0; i < c.count; ++i) edit->Lookup()->LookupItems()->Add(u"Item " + rtl::IntToStr(i));
    // Setting the start key already selects its item into the edit. Rows where Go cannot move,
    // such as next at the end, therefore still expect the text of the start item.
    edit->lookupData->SetCurrentKey(Variant(c.from));
    edit->lookupData->Go(c.direction, c.circular);
    EXPECT_EQ(edit->lookupData->CurrentKey(), c.key) << c.what;
    EXPECT_EQ(LookupU8(edit->text), c.key < 0 ? "" : "Item " + std::to_string(c.key)) << c.what;
  }
  // With no items there is nothing to go to: the key stays -1 and no selection is reported.
  TextLookupEdit* empty = Make({});
  empty->lookupData->Go(D::egdEnd, false);
  EXPECT_EQ(empty->lookupData->CurrentKey(), -1);
  EXPECT_EQ(empty->selections, 0);
}

// A new key selects its item into the edit; the same key selects again
// only when the edit shows another text; Enter always reports one.
TEST_F(TextLookupData, CurrentKeyReportsSelections) {
  TextLookupEdit* edit = Make({u"Apple", u"Banana"});
  edit->lookupData->SetCurrentKey(Variant(1));
  EXPECT_EQ(edit->selections, 1);
  EXPECT_EQ(LookupU8(edit->text), "Banana");
  edit->lookupData->SetCurrentKey(Variant(1));
  EXPECT_EQ(edit->selections, 1) << "same key, same text";
  // The text now differs from the item only in case. That is enough to select again: this
  // comparison heeds case, unlike the search.
  edit->text = u"banana";
  edit->lookupData->SetCurrentKey(Variant(1));
  EXPECT_EQ(edit->selections, 2) << "same key, other text";
  EXPECT_EQ(LookupU8(edit->text), "Banana");
  edit->lookupData->SelectItem();
  EXPECT_EQ(edit->selections, 3) << "Enter reports the selection again";
  // A key without an item is refused and the old key stays, while null is accepted and clears it.
  edit->lookupData->SetCurrentKey(Variant(5));
  EXPECT_EQ(edit->lookupData->CurrentKey(), 1) << "no such item";
  edit->lookupData->SetCurrentKey(rtl::Null());
  EXPECT_EQ(edit->lookupData->CurrentKey(), -1);
}

// The edit's text moves the current key: a prefix finds its item; in the
// most-recently-used mode only a whole item does.
TEST_F(TextLookupData, FollowsTheEditText) {
  const struct {
    const char* what;
    bool mru;
    TcxEditEditingStyle style;
    const char16_t* text;
    int key;
  } cases[] = {
      {"prefix", false, TcxEditEditingStyle::esEditList, u"ban", 1},
      {"no item", false, TcxEditEditingStyle::esEditList, u"zzz", -1},
      {"fixed list keeps nothing unmatched", false, TcxEditEditingStyle::esFixedList, u"zzz", -1},
      {"MRU prefix", true, TcxEditEditingStyle::esEditList, u"ban", -1},
      {"MRU whole item", true, TcxEditEditingStyle::esEditList, u"BANANA", 1},
  };
  for (const auto& c : cases) {
    TextLookupEdit* edit = Make({u"Apple", u"Banana"});
    edit->Lookup()->style = c.style;
    edit->Lookup()->SetMRUMode(c.mru);
    edit->text = c.text;
    // TextChanged moves the key and leaves the text alone: for "ban" the key becomes 1 but the
    // edit still shows "ban", so typing is not overwritten by the item found.
    edit->lookupData->TextChanged();
    EXPECT_EQ(edit->lookupData->CurrentKey(), c.key) << c.what;
    EXPECT_EQ(LookupU8(edit->text), LookupU8(c.text)) << c.what << ": following the text selects nothing";
  }
}

// The repository's text item shares text settings with every user.
TEST_F(TextLookupData, RepositoryTextItem) {
  Owned<TcxEditRepository> repository(rtl::Create<TcxEditRepository>(nullptr));
  repository->SetName(u"Repo");
  // CreateItem takes the function that makes the item, and the result is cast back to the class
  // named in the template argument.
  auto* item = static_cast<TcxEditRepositoryTextItem*>(
      repository->CreateItem(&cxCreateRepositoryItem<TcxEditRepositoryTextItem>));
  ASSERT_NE(dynamic_cast<TcxTextEditProperties*>(item->Properties()), nullptr);
  EXPECT_EQ(LookupU8(item->GetBaseName()), "RepoTextItem");
  // The item can serve users of the general text settings, but not those that need
  // TextLookupProperties, a descendant with members the shared object does not have.
  EXPECT_TRUE(item->ArePropertiesCompatible(&TcxCustomTextEditProperties::classInfo()));
  EXPECT_FALSE(item->ArePropertiesCompatible(&TextLookupProperties::classInfo()));
  // The length is set first so that the copy below has a flag to clear; the source never assigns
  // one.
  item->Properties()->SetMaxLength(5);
  std::unique_ptr<TcxTextEditProperties> other(rtl::Create<TcxTextEditProperties>(nullptr));
  other->SetCharCase(TEditCharCase::ecUpperCase);
  // The settings are copied into the item's own object, and other stays with its unique_ptr.
  item->SetProperties(other.get());
  EXPECT_EQ(item->Properties()->CharCase(), TEditCharCase::ecUpperCase);
  EXPECT_FALSE(item->Properties()->AssignedValues()->MaxLength()) << "a copy takes the source's flags";
}

namespace {

// The list box is made by a function that captures nothing and gets just an owner, so it finds the
// edit through this pointer. Set it before a list box asks for an item.
TextLookupEdit* gListedEdit = nullptr;

// An edit list box showing the lookup items of the test's edit.
class ItemsListBox : public TcxCustomEditListBox {
  RTL_CLASS(ItemsListBox, TcxCustomEditListBox)

 public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  // Reads the edit's items at each call and keeps no copy, so after a deletion the same index
  // gives the item that moved up.
  String GetItem(int AIndex) override { return gListedEdit->Lookup()->LookupItems()->Strings(AIndex); }
};

// Lookup data that shows its items in an edit list box.
class ListedLookupData : public TcxCustomTextEditLookupData {
  RTL_CLASS(ListedLookupData, TcxCustomTextEditLookupData)

 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TcxCustomEditListBoxClass GetListBoxClass() override {
    return [](rtl::TComponent* AOwner) -> TcxCustomEditListBox* { return rtl::Create<ItemsListBox>(AOwner); };
  }
};

}  // namespace

TEST_F(TextLookupData, AListBoxShowsTheItemsAndTracksThePointer) {
  static const std::u16string kItems[] = {u"Um", u"Dois", u"Três", u"Quatro", u"Cinco", u"Seis", u"Sete",
                                          u"Oito", u"Nove", u"Dez", u"Onze", u"Doze"};
  TextLookupEdit* edit = Make({});
  for (const auto& item : kItems) edit->Lookup()->LookupItems()->Add(item);
  gListedEdit = edit;
  // This replaces the lookup data that Make created. The selection event was bound on the old
  // object and has to be bound again on the new one.
  edit->lookupData = std::make_unique<ListedLookupData>(edit);
  auto* data = static_cast<ListedLookupData*>(edit->lookupData.get());
  data->SetOnSelectItem(rtl::TNotifyEvent::bind<&TextLookupEdit::SelectItem>(edit));
  data->Initialize(form());
  TcxCustomEditListBox* list = data->List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(data->GetActiveControl(), list);
  EXPECT_EQ(list->Items()->Count(), 12) << "a row per item";
  EXPECT_EQ(LookupU8(list->Items()->Strings(2)), "Três");
  // The area is five rows high for twelve items, which leaves the list something to scroll.
  data->PositionVisualArea(ui::TRect{200, 100, 320, 100 + list->GetHeight(5)});
  Process();
  EXPECT_EQ(list->GetHeight(5), 5 * list->GetItemHeight());

  // With the list showing, a step moves its highlight, not the edit's item.
  data->Go(TcxEditLookupDataGoDirection::egdPageDown, false);
  EXPECT_EQ(data->ItemIndex(), 7);
  EXPECT_EQ(data->CurrentKey(), -1);
  EXPECT_EQ(list->ItemIndex(), 7);
  EXPECT_EQ(edit->selections, 0);
  // Enter turns the highlighted row into the current key, and the edit gets its text at this
  // point: index 7 counted from 0 is Oito.
  data->SelectItem();  // Enter
  EXPECT_EQ(data->CurrentKey(), 7);
  EXPECT_EQ(LookupU8(edit->text), "Oito");

  // The pointer over a row highlights it.
  const int h = list->GetItemHeight();
  // The point lies halfway down the third visible row: with rows of 20 it would be at 2 * 20 + 10
  // = 50. The row is counted from TopIndex because the earlier step may have scrolled the list.
  MouseMove(list, 10, h * 2 + h / 2);
  EXPECT_EQ(list->ItemIndex(), list->TopIndex() + 2);
  EXPECT_EQ(data->ItemIndex(), list->ItemIndex()) << "the lookup data follows the list";

  // Over the list in screen coordinates, and not where the list's client
  // coordinates would fall on its parent.
  EXPECT_TRUE(data->IsMouseOverList(list->ClientToScreen(ui::TPoint{5, 5})));
  // The client area runs from 0 to its width less 1, so this is its last pixel; the point two past
  // the width, checked below, is outside.
  EXPECT_TRUE(data->IsMouseOverList(list->ClientToScreen(ui::TPoint{list->ClientWidth() - 1, list->ClientHeight() - 1})));
  EXPECT_FALSE(data->IsMouseOverList(form()->ClientToScreen(ui::TPoint{5, 5})));
  EXPECT_FALSE(data->IsMouseOverList(list->ClientToScreen(ui::TPoint{list->ClientWidth() + 2, 5})));

  // The wheel scrolls by lines.
  Focus(list);
  // Taken just before the wheel turns, since the steps above may already have moved the top row.
  const int top = list->TopIndex();
  const ui::TPoint centre = list->ClientToScreen(ui::TPoint{10, 10});
  // A negative delta turns the wheel towards the user, which scrolls down and raises TopIndex. The
  // position is in screen coordinates, hence the conversion above.
  win::headless::Wheel(-120, centre.x, centre.y);
  Process();
  EXPECT_GT(list->TopIndex(), top);

  // Fewer items: fewer rows.
  edit->Lookup()->LookupItems()->Delete(0);
  data->ListChanged();
  EXPECT_EQ(list->Items()->Count(), 11);
}
