// A combo box freed by what its open list makes heard: an item picked by
// the mouse or by Enter whose change frees the box, a character typed into
// it whose change frees it, Escape whose close-up handler frees it, and
// Enter whose question whether the box may be edited frees it. The list goes
// with the box and the form goes on.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/format.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"

namespace editorstest {
namespace {

using editors::TcxComboBox;

enum class ComboFreedBy {
  ChangeOnMousePick,
  ChangeOnEnter,
  ChangeOnTyping,
  ChangeOnTypingUnlisted,
  ClosePopupOnEscape,
  EditingOnEnter
};

struct ComboFreedCase {
  const char* name;
  ComboFreedBy by;
};

const ComboFreedCase kComboFreedCases[] = {
    {"ChangeOnMousePick", ComboFreedBy::ChangeOnMousePick},
    {"ChangeOnEnter", ComboFreedBy::ChangeOnEnter},
    {"ChangeOnTyping", ComboFreedBy::ChangeOnTyping},
    {"ChangeOnTypingUnlisted", ComboFreedBy::ChangeOnTypingUnlisted},
    {"ClosePopupOnEscape", ComboFreedBy::ClosePopupOnEscape},
    {"EditingOnEnter", ComboFreedBy::EditingOnEnter},
};

class ComboFreed : public DropDownTest, public ::testing::WithParamInterface<ComboFreedCase> {};

TEST_P(ComboFreed, TheListGoesWithTheBoxAndTheFormGoesOn) {
  const ComboFreedCase& c = GetParam();
  auto* combo = Place<TcxComboBox>(20, 20, 150, 21);
  for (int i = 0; i < 10; ++i) combo->Properties()->Items()->Add(rtl::String(u"Item ") + rtl::IntToStr(i));
  auto* next = Place<editors::TcxTextEdit>(20, 200, 150, 21);
  int runs = 0;
  auto frees = [&] {
    ++runs;
    combo->Free();
    combo = nullptr;
  };
  // Held here too: the box's own copies go with it while the handler runs.
  const auto onChange = rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) { frees(); });
  const auto onClosePopup = editors::TcxEditClosePopupEvent::fromClosure(
      next, [&](rtl::TObject*, editors::TcxEditCloseUpReason) { frees(); });
  if (c.by == ComboFreedBy::ChangeOnMousePick || c.by == ComboFreedBy::ChangeOnEnter ||
      c.by == ComboFreedBy::ChangeOnTyping || c.by == ComboFreedBy::ChangeOnTypingUnlisted)
    combo->Properties()->OnChange = onChange;
  if (c.by == ComboFreedBy::ClosePopupOnEscape) combo->Properties()->OnClosePopup = onClosePopup;
  if (c.by == ComboFreedBy::EditingOnEnter)
    combo->OnEditing = editors::TcxEditEditingEvent::fromClosure(next, [&](rtl::TObject*, bool&) { frees(); });
  Focus(combo);
  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  const win::HWND popup = combo->PopupWindow()->Handle();
  switch (c.by) {
    case ComboFreedBy::ChangeOnMousePick: {
      editors::TcxCustomComboBoxListBox* list = combo->GetLookupData()->ComboList();
      const editors::TRect row = list->ItemRect(3);
      MouseMove(list, 10, row.top + 2);
      MouseMove(list, 12, row.top + 3);
      MouseDown(list, 12, row.top + 3);
      MouseUp(list, 12, row.top + 3);
      break;
    }
    case ComboFreedBy::ChangeOnEnter:
      Key(win::VK_DOWN);
      Key(win::VK_RETURN);
      break;
    case ComboFreedBy::ChangeOnTyping: Type(u"I"); break;  // completed from the list
    case ComboFreedBy::ChangeOnTypingUnlisted: Type(u"x"); break;
    case ComboFreedBy::ClosePopupOnEscape: Key(win::VK_ESCAPE); break;
    case ComboFreedBy::EditingOnEnter: Key(win::VK_RETURN); break;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(combo, nullptr);
  EXPECT_EQ(form()->ControlCount(), 1);
  EXPECT_FALSE(win::IsWindow(popup)) << "the list went with the box";
  // The next editor takes the focus and what is typed.
  Focus(next);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(next->Text()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, ComboFreed, ::testing::ValuesIn(kComboFreedCases),
                         [](const ::testing::TestParamInfo<ComboFreedCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace editorstest
