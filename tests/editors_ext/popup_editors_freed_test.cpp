// The image combo box and the MRU edit freed by a handler heard as a person
// uses them: an item of the open list clicked or picked by Enter, an arrow
// key while the list is closed, a letter typed, Escape, and the box left for
// the next editor; the handler being the change, the edit value's change,
// the close-up or the check of the value. The popup edit, whose text is not
// typed into, is freed by its close-up on Escape; the calculator edit and
// the memo blob edit by what the keys typed into their popups and the keys
// that close them make heard. The popup goes with the box and the form goes
// on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "platform/rtl/format.h"
#include "platform/ui/stdctrls.h"
#include "tests/editors/drop_down_support.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

enum class Kind { ImageCombo, MRU, PopupEdit, CalcEdit, BlobEdit };
enum class Act { RowClick, EnterInList, DownWhileClosed, Typing, EscapeInPopup, LeaveAfterTyping, TypeInPopupAndClose };
enum class FreedBy { Change, EditValueChanged, CloseUp, Validate };

struct PopupFreedCase {
  const char* name;
  Act act;
  FreedBy by;
};

const PopupFreedCase kComboFreedCases[] = {
    {"ChangeOnRowClick", Act::RowClick, FreedBy::Change},
    {"ChangeOnEnterInList", Act::EnterInList, FreedBy::Change},
    {"ChangeOnDownWhileClosed", Act::DownWhileClosed, FreedBy::Change},
    {"ChangeOnTyping", Act::Typing, FreedBy::Change},
    {"EditValueChangedOnRowClick", Act::RowClick, FreedBy::EditValueChanged},
    {"EditValueChangedOnDownWhileClosed", Act::DownWhileClosed, FreedBy::EditValueChanged},
    {"CloseUpOnRowClick", Act::RowClick, FreedBy::CloseUp},
    {"CloseUpOnEscape", Act::EscapeInPopup, FreedBy::CloseUp},
    {"ValidateOnDownWhileClosed", Act::DownWhileClosed, FreedBy::Validate},
    {"ValidateOnLeaving", Act::LeaveAfterTyping, FreedBy::Validate},
};

struct KindCase {
  Kind kind;
  PopupFreedCase c;
};

std::vector<KindCase> AllCases() {
  std::vector<KindCase> result;
  for (const Kind kind : {Kind::ImageCombo, Kind::MRU})
    for (const PopupFreedCase& c : kComboFreedCases) result.push_back({kind, c});
  result.push_back({Kind::PopupEdit, {"CloseUpOnEscape", Act::EscapeInPopup, FreedBy::CloseUp}});
  // The calculator's keys and Enter; the memo's letter and Ctrl+Enter.
  for (const Kind kind : {Kind::CalcEdit, Kind::BlobEdit}) {
    result.push_back({kind, {"ChangeInPopup", Act::TypeInPopupAndClose, FreedBy::Change}});
    if (kind == Kind::BlobEdit)  // the calculator's result is the value only once posted
      result.push_back({kind, {"EditValueChangedInPopup", Act::TypeInPopupAndClose, FreedBy::EditValueChanged}});
    result.push_back({kind, {"CloseUpInPopup", Act::TypeInPopupAndClose, FreedBy::CloseUp}});
    result.push_back({kind, {"CloseUpOnEscape", Act::EscapeInPopup, FreedBy::CloseUp}});
  }
  return result;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::ImageCombo: return "ImageCombo";
    case Kind::MRU: return "MRU";
    case Kind::PopupEdit: return "PopupEdit";
    case Kind::CalcEdit: return "CalcEdit";
    case Kind::BlobEdit: return "BlobEdit";
  }
  return "";
}

class PopupEditorFreed : public editorstest::DropDownTest,
                         public ::testing::WithParamInterface<KindCase> {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    StartValueEditorUnits();
  }
  void TearDown() override {
    Process();
    DropDownTest::TearDown();
    StopValueEditorUnits();
  }
};

TEST_P(PopupEditorFreed, ThePopupGoesWithTheBoxAndTheFormGoesOn) {
  const Kind kind = GetParam().kind;
  const PopupFreedCase& c = GetParam().c;
  editors::TcxCustomDropDownEdit* box = nullptr;
  editors::TcxCustomComboBox* combo = nullptr;
  const char* names[] = {"Arla 32", "Diesel S10", "Etanol", "Gasolina comum", "GNV"};
  switch (kind) {
    case Kind::ImageCombo: {
      auto* image = Place<TcxImageComboBox>(20, 20, 200, 21);
      for (int i = 0; i < 5; ++i) {
        TcxImageComboBoxItem* item = image->Properties()->Items()->Add();
        item->SetDescription(rtl::Utf8ToString(names[i]));
        item->SetValue(Variant(i + 1));
      }
      box = combo = image;
      break;
    }
    case Kind::MRU: {
      auto* mru = Place<editors::TcxMRUEdit>(20, 20, 200, 21);
      for (const char* name : names) mru->Properties()->Items()->Add(rtl::Utf8ToString(name));
      box = combo = mru;
      break;
    }
    case Kind::PopupEdit: {
      auto* panel = Place<ui::TPanel>(300, 200, 180, 120);
      panel->SetVisible(false);
      auto* popupEdit = Place<editors::TcxPopupEdit>(20, 20, 200, 21);
      popupEdit->Properties()->SetPopupControl(panel);
      box = popupEdit;
      break;
    }
    case Kind::CalcEdit: box = Place<TcxCalcEdit>(20, 20, 200, 21); break;
    case Kind::BlobEdit: {
      auto* blob = Place<TcxBlobEdit>(20, 20, 200, 21);
      blob->Properties()->SetBlobEditKind(TcxBlobEditKind::bekMemo);
      blob->SetEditValue(Variant(String(u"abc")));
      box = blob;
      break;
    }
  }
  auto* next = Place<editors::TcxTextEdit>(20, 200, 150, 21);
  int runs = 0;
  auto frees = [&] {
    ++runs;
    box->Free();
    box = nullptr;
    combo = nullptr;
  };
  // Held here too: the box's own copies go with it while the handler runs.
  const auto freeing = rtl::TNotifyEvent::fromClosure(next, [&](rtl::TObject*) { frees(); });
  const auto validateFreeing = editors::TcxEditValidateEvent::fromClosure(
      next, [&](rtl::TObject*, Variant&, String&, bool&) { frees(); });
  editors::TcxCustomDropDownEditProperties* p = box->Properties();
  switch (c.by) {
    case FreedBy::Change: p->OnChange = freeing; break;
    case FreedBy::EditValueChanged: p->OnEditValueChanged = freeing; break;
    case FreedBy::CloseUp: p->OnCloseUp = freeing; break;
    case FreedBy::Validate:
      p->SetImmediatePost(true);
      p->OnValidate = validateFreeing;
      break;
  }
  Focus(box);
  win::HWND popup = nullptr;
  const bool opens = c.act == Act::RowClick || c.act == Act::EnterInList || c.act == Act::EscapeInPopup ||
                     c.act == Act::TypeInPopupAndClose;
  if (opens) {
    AltKey(win::VK_DOWN);
    ASSERT_TRUE(box->DroppedDown());
    popup = box->PopupWindow()->Handle();
  }
  switch (c.act) {
    case Act::RowClick: {
      editors::TcxCustomComboBoxListBox* list = combo->GetLookupData()->ComboList();
      const editors::TRect row = list->ItemRect(3);
      MouseMove(list, 10, row.top + 2);
      MouseMove(list, 12, row.top + 3);
      MouseDown(list, 12, row.top + 3);
      MouseUp(list, 12, row.top + 3);
      break;
    }
    case Act::EnterInList:
      Key(win::VK_DOWN);
      Key(win::VK_RETURN);
      break;
    case Act::DownWhileClosed: Key(win::VK_DOWN); break;
    case Act::Typing: Type(u"e"); break;
    case Act::EscapeInPopup: Key(win::VK_ESCAPE); break;
    case Act::TypeInPopupAndClose:
      if (kind == Kind::CalcEdit) {
        // Keys stop once the box is gone: the rest would reach another control.
        for (char16_t ch : std::u16string(u"6*7"))
          if (box) Key(0, String(1, ch));
        if (box) Key(win::VK_RETURN);
      } else {
        Key('X', u"x");
        if (!box) break;
        win::headless::KeyDown(win::VK_CONTROL);
        win::headless::PressKey(win::VK_RETURN);
        win::headless::KeyUp(win::VK_CONTROL);
        Process();
      }
      break;
    case Act::LeaveAfterTyping:
      Type(u"e");
      ASSERT_EQ(runs, 0);
      MouseDown(next, 10, 10);
      MouseUp(next, 10, 10);
      break;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(box, nullptr);
  if (popup) {
    EXPECT_FALSE(win::IsWindow(popup)) << "the popup went with the box";
  }
  // The next editor takes the focus and what is typed.
  Focus(next);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(next->Text()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupEditorFreed, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<KindCase>& i) {
                           return std::string(KindName(i.param.kind)) + "_" + i.param.c.name;
                         });

}  // namespace
}  // namespace editors_ext::testing
