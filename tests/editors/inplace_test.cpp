// In-place editing on a grid-like host of the tests' own: cells painted
// window-less, one editor per properties object shown over the focused
// cell by key or by mouse, written back through the data controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditError.h"
#include "platform/ui/stdctrls.h"
#include "tests/editors/edit_control_support.h"
#include "tests/editors/inplace_host.h"

namespace editorstest {
namespace {

// A host and a plain edit control on one form. The host has the focus when a test starts, at cell
// 0, 0, and every cell holds "v".
class InplaceTest : public EditControlTest {
 protected:
  void SetUp() override {
    EditControlTest::SetUp();
    // The count of created editors is static and runs on from test to test, so tests compare
    // against this starting value.
    created = editors::TcxInplaceEditList::CreatedEditCount();
    // 620 pixels show 15 of the 20 columns. The other control sits at 200, below the host's 100
    // pixels, and serves as a place for the focus to go.
    host = Place<TInplaceHost>(0, 0, 620, kHostRows * kHostCellHeight);
    other = Place<ui::TEdit>(10, 200, 120, 24);
    Focus(host);
  }
  void TearDown() override {
    // The host goes before the base class takes down the rest. It may be null already, as one test
    // frees it to watch the parked window go.
    if (host) delete host;
    host = nullptr;
    EditControlTest::TearDown();
  }
  TInplaceHostEditingController* c() { return host->controller.get(); }
  // Takes column then row, while the data controller takes the row first.
  String Value(int col, int row) { return rtl::VarToStr(host->data->GetValue(row, col)); }
  // The cast holds because every column here edits with tiny properties. It gives null when no
  // edit is running.
  TTinyEdit* Edit() { return static_cast<TTinyEdit*>(c()->Edit()); }
  // Clicks 5 pixels inside the cell and takes no account of leftCol, so it suits an unscrolled
  // host.
  void ClickCell(int col, int row) {
    MouseDown(host, col * kHostCellWidth + 5, row * kHostCellHeight + 5);
    MouseUp(host, col * kHostCellWidth + 5, row * kHostCellHeight + 5);
  }
  TInplaceHost* host = nullptr;
  ui::TEdit* other = nullptr;
  int created = 0;
};

TEST_F(InplaceTest, CellsArePaintedWithoutWindows) {
  host->Invalidate();
  Process();
  auto shot = win::headless::Screenshot(host->Handle());
  // 15 * 40 = 600 fits in 620 and a sixteenth column does not, so 75 cells are painted.
  EXPECT_EQ(host->paintedCells, 15 * kHostRows) << "the columns that fit";
  int editorCount = 0;
  for (int i = 0; i < host->ControlCount(); ++i)
    if (dynamic_cast<editors::TcxCustomEdit*>(host->Controls(i))) ++editorCount;
  EXPECT_EQ(editorCount, 0) << "no control per cell";
  // TColor keeps red in the low byte and the screenshot keeps it in the high one, so 0x00C0E0F0 is
  // looked for as 0xF0E0C0.
  const std::uint32_t expected = ((TInplaceHost::kCellColour & 0xFF) << 16) | (TInplaceHost::kCellColour & 0xFF00) |
                                 ((TInplaceHost::kCellColour >> 16) & 0xFF);
  // The first, middle and last visible columns in the first and last rows, each sampled at the
  // cell's centre.
  for (int col : {0, 7, 14})
    for (int row : {0, 4}) {
      const int x = col * kHostCellWidth + kHostCellWidth / 2, y = row * kHostCellHeight + kHostCellHeight / 2;
      EXPECT_EQ(shot.at(x, y) & 0xFFFFFF, expected) << col << "," << row;
    }
}

TEST_F(InplaceTest, ShowingByKeyTypesTheKeyAndEnterWritesBack) {
  host->focusedCol = 2;
  host->focusedRow = 1;
  // The host has the focus, so the key arrives at its KeyPress, which opens the editor and passes
  // the character on. The "r" below goes straight to the editor.
  Type(u"q");
  ASSERT_TRUE(c()->GetIsEditing());
  EXPECT_TRUE(Edit()->Focused());
  EXPECT_EQ(Edit()->BoundsRect(), host->CellBounds(2, 1)) << "placed over the cell";
  EXPECT_EQ(Edit()->text, u"q") << "the key that started editing went into the editor";
  Type(u"r");
  Key(win::VK_RETURN);
  EXPECT_FALSE(c()->GetIsEditing());
  EXPECT_EQ(Value(2, 1), u"qr");
  EXPECT_EQ(c()->writes, 1);
  EXPECT_TRUE(host->Focused()) << "the host has the keyboard back";
  // The controller lets go of the editor on hiding, so the editor must be fetched from the edit
  // list if it is needed later.
  EXPECT_EQ(Edit(), nullptr);
}

// Enter hides with accept, so UpdateValue does run; with nothing typed it must not reach SetValue.
TEST_F(InplaceTest, OnlyAModifiedValueIsWrittenBack) {
  c()->ShowEdit();
  Edit()->Activate(host->EditDataOf(0, 0));
  Process();
  Key(win::VK_RETURN);
  EXPECT_EQ(c()->writes, 0);
  EXPECT_EQ(Value(0, 0), u"v");
}

TEST_F(InplaceTest, EscapeCancels) {
  // The first "z" opens the editor and the second is typed into it. Escape hides without accept,
  // which skips UpdateValue.
  Type(u"zz");
  ASSERT_TRUE(c()->GetIsEditing());
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(c()->GetIsEditing());
  EXPECT_EQ(Value(0, 0), u"v");
  EXPECT_EQ(c()->writes, 0);
}

TEST_F(InplaceTest, LeavingTheHostFollowsCancelEditingOnExit) {
  // Cancel has to come first: it leaves "v" in the cell, while the accepting pass leaves "w",
  // which a later cancel check could not take for the old value.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancel" : "accept");
    c()->cancelOnExit = cancel;
    // The pass before ended with the focus on the other control.
    Focus(host);
    Type(u"w");
    ASSERT_TRUE(c()->GetIsEditing());
    Focus(other);
    EXPECT_FALSE(c()->GetIsEditing());
    EXPECT_EQ(Value(0, 0), cancel ? u"v" : u"w");
  }
}

TEST_F(InplaceTest, ARefusedValueOnExitPutsTheFocusBack) {
  c()->refused = u"x";
  Type(u"x");
  // Empties the list of shown boxes, so the count below covers this exit alone.
  win::headless::TakeShownMessageBoxes();
  Focus(other);
  const auto boxes = win::headless::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The full stop is not in the text SetValue throws; it is added on the way to the message box.
  EXPECT_EQ(boxes.front().text, u"The data refuses x.");
  EXPECT_TRUE(c()->GetIsEditing());
  EXPECT_TRUE(c()->IsErrorOnEditExit());
  EXPECT_TRUE(Edit()->Focused());
  EXPECT_EQ(Value(0, 0), u"v");
  // Escape gives up the refused value, so the edit can hide without asking the data again.
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(c()->IsErrorOnEditExit()) << "cleared when the edit hides";
}

TEST_F(InplaceTest, KeysTheEditorLeavesGoBackToTheHost) {
  Type(u"a");
  // The editor has no use for Down, so it comes to EditAfterKeyDown, which accepts the value
  // before it moves the focus from row 0 to row 1.
  Key(win::VK_DOWN);
  EXPECT_FALSE(c()->GetIsEditing());
  EXPECT_EQ(host->focusedRow, 1) << "the host moved its focused cell";
  EXPECT_EQ(Value(0, 0), u"a") << "moving on accepts the value";
  EXPECT_TRUE(host->Focused());
}

TEST_F(InplaceTest, ShowingByMouseWaitsForTheDoubleClickTime) {
  // The cell is already the focused one, so the click starts the timer instead of moving the
  // focus.
  ClickCell(0, 0);
  EXPECT_NE(c()->EditShowingTimer(), nullptr);
  EXPECT_FALSE(c()->GetIsEditing()) << "not at once: a double click may follow";
  // Just past the double click time, so the timer fires and StartEditingByTimer shows and
  // activates the editor.
  Advance(core::GetDblClickInterval() + 10);
  EXPECT_EQ(c()->EditShowingTimer(), nullptr);
  ASSERT_TRUE(c()->GetIsEditing());
  EXPECT_TRUE(Edit()->Focused());
  Key(win::VK_ESCAPE);

  ClickCell(0, 0);
  // Short enough that the timer is still running at the second click, which the host then takes as
  // a double click.
  Advance(50);
  ClickCell(0, 0);
  EXPECT_EQ(host->doubleClicks, 1);
  EXPECT_EQ(c()->EditShowingTimer(), nullptr);
  ASSERT_TRUE(c()->GetIsEditing()) << "the double click showed the editor at once";
  EXPECT_FALSE(Edit()->mouseDowns.empty()) << "and passed the click on";
}

TEST_F(InplaceTest, OneEditorPerPropertiesObjectReused) {
  c()->ShowEdit();
  editors::TcxCustomEdit* first = c()->Edit();
  c()->HideEdit(false);
  EXPECT_EQ(first->Parent(), nullptr) << "hidden editors have no parent";
  // Column 5 and column 0 both map to properties 0, since 5 % 5 = 0, so the list must hand out the
  // same editor. Column 1 has other properties and gets the second one.
  host->focusedCol = 5;  // the same properties object as column 0
  c()->ShowEdit();
  EXPECT_EQ(c()->Edit(), first);
  c()->HideEdit(false);
  host->focusedCol = 1;
  c()->ShowEdit();
  EXPECT_NE(c()->Edit(), first);
  c()->HideEdit(false);
  EXPECT_EQ(c()->EditList()->Count(), 2);
  EXPECT_EQ(editors::TcxInplaceEditList::CreatedEditCount(), created + 2);
}

TEST_F(InplaceTest, AParkedEditorKeepsItsWindowHiddenUntilItShowsAgain) {
  c()->ShowEdit();
  TTinyEdit* edit = Edit();
  // Asking for the handle makes sure the window exists before the edit is hidden; the checks below
  // follow this very window.
  const win::HWND window = edit->Handle();
  c()->HideEdit(false);
  ASSERT_EQ(edit->Parent(), nullptr);
  ASSERT_TRUE(edit->HandleAllocated()) << "the window waits for the next cell";
  EXPECT_EQ(edit->Handle(), window);
  EXPECT_FALSE(win::IsWindowVisible(window));
  EXPECT_FALSE(edit->Showing());
  EXPECT_NE(win::GetParent(window), host->Handle());
  host->focusedCol = 5;
  host->focusedRow = 2;
  host->ShowEditByKey(u'q');
  ASSERT_EQ(Edit(), edit);
  EXPECT_EQ(edit->Handle(), window) << "no new window";
  EXPECT_EQ(win::GetParent(window), host->Handle());
  EXPECT_TRUE(win::IsWindowVisible(window));
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->BoundsRect(), host->CellBounds(5, 2));
  Process();
  auto shot = win::headless::Screenshot(host->Handle());
  // Compares the same spot in the edited cell and in its left neighbour, at 202, 42 and 162, 42.
  // Equal colours would mean the editor did not paint.
  EXPECT_NE(shot.at(5 * kHostCellWidth + 2, 2 * kHostCellHeight + 2) & 0xFFFFFF,
            shot.at(4 * kHostCellWidth + 2, 2 * kHostCellHeight + 2) & 0xFFFFFF)
      << "the editor paints over its cell";
  c()->HideEdit(true);
  EXPECT_EQ(Value(5, 2), u"q");
  delete host;
  // Cleared so that TearDown does not delete the host a second time.
  host = nullptr;
  EXPECT_FALSE(win::IsWindow(window)) << "freeing the list frees the parked window";
}

TEST_F(InplaceTest, ShowingAndHidingRefreshTheEditorOnceEach) {
  // A first show and hide creates and parks the editor, so the steps below measure the reuse of
  // one that exists. After hiding it can be reached only through the list.
  c()->ShowEdit();
  c()->HideEdit(false);
  TTinyEdit* edit = static_cast<TTinyEdit*>(c()->EditList()->FindEdit(host->ColumnProperties(0)));
  ASSERT_NE(edit, nullptr);
  struct Step {
    const char* what;
    int col;
    std::function<void()> run;
    int refreshes;
    // Twice for the first refresh a window gets (it is shaped), once after.
    int calculations;
  };
  // The steps run in order and build on each other: one shows, the next activates what was shown,
  // the next hides it. Columns 5 and 10 share the properties of column 0, so all of them work on
  // the same editor.
  const std::vector<Step> steps{
      {"show, while still hidden", 5, [&] { c()->ShowEdit(); }, 0, 0},
      {"activate by key", 5, [&] { c()->Edit()->ActivateByKey(u'x', host->EditDataOf(5, 0)); }, 1, 2},
      {"hide with post", 5, [&] { c()->HideEdit(true); }, 0, 0},
      {"show by key", 10, [&] { host->ShowEditByKey(u'y'); }, 2, 2},
      {"hide", 10, [&] { c()->HideEdit(false); }, 0, 0},
  };
  for (const Step& step : steps) {
    host->focusedCol = step.col;
    // Set to zero before each step, so the numbers are those of the step alone.
    edit->refreshes = edit->calculations = 0;
    step.run();
    EXPECT_EQ(edit->refreshes, step.refreshes) << step.what;
    EXPECT_EQ(edit->calculations, step.calculations) << step.what;
  }
  // The "x" typed in the second step was written by the hide with post; the "y" in column 10 was
  // cancelled.
  EXPECT_EQ(Value(5, 0), u"x");
}

TEST_F(InplaceTest, EditorsByPropertiesClassAreFreeOnesOfTheClassTheyName) {
  const rtl::ClassInfo* tinyClass = &TTinyEditProperties::classInfo();
  EXPECT_EQ(editors::GetEditContainerClass(tinyClass).Info, &editors::TcxCustomEdit::classInfo())
      << "unregistered: the nearest registered ancestor answers";
  EXPECT_FALSE(editors::GetEditContainerClass(&ui::TEdit::classInfo()));
  editors::RegisterEditContainerClass(tinyClass, editors::cxEditClassOf<TTinyEdit>());
  // Takes the registration back even when an ASSERT leaves the test early; otherwise later tests
  // would see the tiny class registered.
  struct Unregister {
    const rtl::ClassInfo* c;
    ~Unregister() { editors::UnregisterEditContainerClass(c); }
  } unregister{tinyClass};
  editors::TcxInplaceEditList* list = c()->EditList();

  // Searching by class finds only editors not tied to a properties object. The checks follow one
  // editor from being made free, through being handed out again, to being tied to column 0, after
  // which the class search finds none.
  EXPECT_EQ(list->FindEdit(tinyClass), nullptr) << "an empty list";
  editors::TcxCustomEdit* free = list->GetEdit(tinyClass);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->ClassType(), &TTinyEdit::classInfo()) << "made without properties";
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->FindEdit(tinyClass), free);
  EXPECT_EQ(list->GetEdit(tinyClass), free) << "a free editor is given again";
  EXPECT_EQ(editors::TcxInplaceEditList::CreatedEditCount(), created + 1);

  // Properties of that class take the free editor rather than a new one.
  EXPECT_EQ(list->GetEdit(host->ColumnProperties(0)), free);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->FindEdit(tinyClass), nullptr) << "no free editor left";
  // The first editor now belongs to properties, so asking by class has to make a second.
  editors::TcxCustomEdit* another = list->GetEdit(tinyClass);
  EXPECT_NE(another, free);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_THROW(list->GetEdit(&ui::TEdit::classInfo()), editors::EcxEditError) << "not a properties class";
}

TEST_F(InplaceTest, ACellScrolledOutLeavesTheEditorParked) {
  // Column 1 lies left of the first visible column 3, so CellBounds is empty and DoUpdateEdit
  // returns without placing the editor. Editing is on all the same, with the editor at its far-off
  // position.
  host->leftCol = 3;
  host->focusedCol = 1;
  c()->ShowEdit();
  ASSERT_TRUE(c()->GetIsEditing());
  EXPECT_EQ(Edit()->Left(), 30000);
  EXPECT_FALSE(c()->EditUpdateNeeded()) << "no update is posted for a cell out of sight";
  EXPECT_FALSE(c()->IsEditPlaced());
  c()->HideEdit(false);
}

TEST_F(InplaceTest, FreeingPropertiesDisconnectsThemFromEveryList) {
  Owned<TInplaceHost> second(rtl::Create<TInplaceHost>(form()));
  second->SetParent(form());
  second->SetBounds(0, 300, 620, 100);
  TTinyEditProperties* shared = host->properties[0].get();
  // Two hosts now edit with one properties object, and each controller's list holds its own editor
  // for it.
  second->columns[0] = shared;
  c()->ShowEdit();
  c()->HideEdit(false);
  second->controller->ShowEdit();
  second->controller->HideEdit(false);
  EXPECT_NE(c()->EditList()->FindEdit(shared), nullptr);
  EXPECT_NE(second->controller->EditList()->FindEdit(shared), nullptr);
  // Taken when both editors exist, so any editor made after the properties are freed would show.
  const int count = editors::TcxInplaceEditList::CreatedEditCount();
  host->properties[0].reset();
  // The columns hold plain pointers, so these are cleared along with the object they pointed to.
  host->columns[0] = host->columns[5] = nullptr;
  EXPECT_EQ(c()->EditList()->FindEdit(shared), nullptr);
  EXPECT_EQ(second->controller->EditList()->FindEdit(shared), nullptr);
  // A fresh properties object of the kind takes the disconnected editor.
  Owned<TTinyEditProperties> fresh(rtl::Create<TTinyEditProperties>(nullptr));
  second->columns[0] = fresh.get();
  second->controller->ShowEdit();
  EXPECT_EQ(editors::TcxInplaceEditList::CreatedEditCount(), count);
  second->controller->HideEdit(false);
  // The fresh properties are freed before the second host, being declared after it, so the column
  // must let go of them first.
  second->columns[0] = nullptr;
  // TearDown still has a host to free, so its columns get live properties again.
  host->columns[0] = host->columns[5] = host->properties[1].get();
}

TEST_F(InplaceTest, ARepositoryItemSharedByTwoColumns) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  class TcxEditRepositoryTinyItem : public editors::TcxEditRepositoryItem {
   public:
    using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;

   protected:
    editors::TcxCustomEditProperties* CreateEditProperties() override {
      // The item is the owner of the properties it creates.
      return rtl::Create<TTinyEditProperties>(this);
    }
  };
  auto* item = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  std::vector<std::string> events;
  // Set on the item's properties, not on the editor's own copy, so the events show which of the
  // two reported the typing.
  item->Properties()->OnChange =
      rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { events.push_back("item change"); });
  host->SetColumnItem(3, item);
  host->SetColumnItem(4, item);
  host->focusedCol = 3;
  Type(u"s");
  editors::TcxCustomEdit* edit = c()->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->RepositoryItem(), item);
  EXPECT_EQ(edit->ActiveProperties(), item->Properties());
  // Exactly one: ShowEdit empties the handlers in the editor's copy, and with them left in place
  // the same typing could be heard twice.
  EXPECT_EQ(events.size(), 1u) << "the item's handler heard the typing";
  Key(win::VK_RETURN);
  EXPECT_EQ(edit->RepositoryItem(), nullptr) << "hiding clears the item";
  EXPECT_EQ(Value(3, 0), u"s");
  host->focusedCol = 4;
  c()->ShowEdit();
  // Both columns take their properties from the item, so the list is asked for the same object and
  // gives the same editor.
  EXPECT_EQ(c()->Edit(), edit) << "one editor for the two columns";
  c()->HideEdit(false);
  // The repository is local and is freed before TearDown deletes the host, so the columns must
  // drop its item here.
  host->SetColumnItem(3, nullptr);
  host->SetColumnItem(4, nullptr);
}

}  // namespace
}  // namespace editorstest
