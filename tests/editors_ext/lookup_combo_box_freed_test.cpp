// A lookup combo box freed by a handler heard as a person picks from it: a
// row of the open list clicked (the list opened by its button or by
// Alt+Down), Enter in the list, an arrow key while the list is closed, a
// letter typed that the list completes and Enter after it; the
// handler being the change, the close-up, the edit value's change or the
// validation of the value (posted at once on an arrow key, else as the box
// is left for the next editor). The list goes with the box and the form goes
// on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/rtl/format.h"
#include "tests/editors/drop_down_support.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

enum class Open { ByButton, ByAltDown, Closed };
enum class Pick { RowClick, EnterInList, DownWhileClosed, Typing, EnterAfterTyping };
enum class FreedBy { Change, CloseUp, EditValueChanged, Validate };

struct LookupFreedCase {
  const char* name;
  Open open;
  Pick pick;
  FreedBy by;
  bool leave;  // then clicks the next editor
};

const LookupFreedCase kLookupFreedCases[] = {
    {"ChangeOnRowClickOpenedByButton", Open::ByButton, Pick::RowClick, FreedBy::Change, false},
    {"ChangeOnRowClickOpenedByAltDown", Open::ByAltDown, Pick::RowClick, FreedBy::Change, false},
    {"ChangeOnEnterInList", Open::ByAltDown, Pick::EnterInList, FreedBy::Change, false},
    {"ChangeOnDownWhileClosed", Open::Closed, Pick::DownWhileClosed, FreedBy::Change, false},
    {"ChangeOnTyping", Open::Closed, Pick::Typing, FreedBy::Change, false},
    {"CloseUpOnRowClick", Open::ByButton, Pick::RowClick, FreedBy::CloseUp, false},
    {"CloseUpOnEnterInList", Open::ByAltDown, Pick::EnterInList, FreedBy::CloseUp, false},
    {"EditValueChangedOnRowClick", Open::ByButton, Pick::RowClick, FreedBy::EditValueChanged, false},
    {"EditValueChangedOnEnterInList", Open::ByAltDown, Pick::EnterInList, FreedBy::EditValueChanged, false},
    {"EditValueChangedOnDownWhileClosed", Open::Closed, Pick::DownWhileClosed, FreedBy::EditValueChanged, false},
    {"EditValueChangedOnEnterAfterTyping", Open::Closed, Pick::EnterAfterTyping, FreedBy::EditValueChanged, false},
    {"ValidateOnDownWhileClosed", Open::Closed, Pick::DownWhileClosed, FreedBy::Validate, false},
    {"ValidateOnLeavingAfterRowClick", Open::ByButton, Pick::RowClick, FreedBy::Validate, true},
    {"ValidateOnLeavingAfterEnterInList", Open::ByAltDown, Pick::EnterInList, FreedBy::Validate, true},
};

class LookupComboFreed : public editorstest::DropDownTest, public ::testing::WithParamInterface<LookupFreedCase> {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    StartValueEditorUnits();
    ds.FieldDefs()->Add(u"ID", db::ftInteger);
    ds.FieldDefs()->Add(u"NAME", db::ftString, 40);
    ds.CreateDataSet();
    const std::vector<std::pair<int, String>> rows = {
        {1, u"Arla 32"}, {2, u"Diesel S10"}, {3, u"Etanol"}, {4, u"Gasolina comum"}, {5, u"GNV"}};
    for (const auto& [id, name] : rows) ds.AppendRecord({Variant(id), Variant(name)});
    ds.First();
    source.SetDataSet(&ds);
  }
  void TearDown() override {
    Process();
    DropDownTest::TearDown();
    StopValueEditorUnits();
  }
  db::TCustomMemDataSet ds{nullptr};
  db::TDataSource source{nullptr};
};

TEST_P(LookupComboFreed, TheListGoesWithTheBoxAndTheFormGoesOn) {
  const LookupFreedCase& c = GetParam();
  auto* combo = Place<TcxLookupComboBox>(20, 20, 200, 21);
  TcxLookupComboBoxProperties* p = combo->Properties();
  p->SetListSource(&source);
  p->SetKeyFieldNames(u"ID");
  p->SetListFieldNames(u"NAME");
  combo->SetEditValue(Variant(2));
  ASSERT_EQ(rtl::StringToUtf8(combo->Text()), "Diesel S10");
  auto* next = Place<editors::TcxTextEdit>(20, 200, 150, 21);
  int runs = 0;
  auto frees = [&] {
    ++runs;
    combo->Free();
    combo = nullptr;
  };
  // Held here too: the box's own copies go with it while the handler runs.
  const auto freeing = rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) { frees(); });
  const auto validateFreeing = editors::TcxEditValidateEvent::fromClosure(
      next, [&](rtl::TObject*, Variant&, String&, bool&) { frees(); });
  switch (c.by) {
    case FreedBy::Change: p->OnChange = freeing; break;
    case FreedBy::CloseUp: p->OnCloseUp = freeing; break;
    case FreedBy::EditValueChanged: p->OnEditValueChanged = freeing; break;
    case FreedBy::Validate:
      // An arrow key's value is posted at once, and so validated.
      p->SetImmediatePost(true);
      p->OnValidate = validateFreeing;
      break;
  }
  Focus(combo);
  TcxCustomLookupDBGrid* grid = p->Grid();
  win::HWND popup = nullptr;
  if (c.open != Open::Closed) {
    if (c.open == Open::ByButton)
      ClickDropDownButton(combo);
    else
      AltKey(win::VK_DOWN);
    ASSERT_TRUE(combo->DroppedDown());
    popup = combo->PopupWindow()->Handle();
    ASSERT_EQ(grid->FocusedRowIndex(), 1) << "the box's record";
  }
  switch (c.pick) {
    case Pick::RowClick: {
      const TRect row = grid->ViewInfo().Rows[3].Bounds;
      const int y = (row.top + row.bottom) / 2;
      MouseMove(grid, 10, y);
      MouseMove(grid, 12, y);
      MouseDown(grid, 12, y);
      MouseUp(grid, 12, y);
      break;
    }
    case Pick::EnterInList:
      Key(win::VK_DOWN);
      Key(win::VK_RETURN);
      break;
    case Pick::DownWhileClosed: Key(win::VK_DOWN); break;
    case Pick::Typing: Type(u"e"); break;
    case Pick::EnterAfterTyping:
      Type(u"e");
      ASSERT_EQ(runs, 0);
      ASSERT_EQ(rtl::StringToUtf8(combo->Text()), "Etanol");
      Key(win::VK_RETURN);
      break;
  }
  if (c.leave) {
    EXPECT_EQ(runs, 0) << "nothing to validate before the box is left";
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(rtl::StringToUtf8(combo->Text()), c.pick == Pick::RowClick ? "Gasolina comum" : "Etanol");
    MouseDown(next, 10, 10);
    MouseUp(next, 10, 10);
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(combo, nullptr);
  EXPECT_EQ(form()->ControlCount(), 1);
  if (popup) {
    EXPECT_FALSE(win::IsWindow(popup)) << "the list went with the box";
  }
  // The next editor takes the focus and what is typed.
  Focus(next);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(next->Text()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupComboFreed, ::testing::ValuesIn(kLookupFreedCases),
                         [](const ::testing::TestParamInfo<LookupFreedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace editors_ext::testing
