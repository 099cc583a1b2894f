// The table view's navigator clicked as a person clicks it on a headless
// grid: Edit opens the editor, Post keeps what was typed, the bookmark
// buttons come back to the saved record, Filter opens the filter builder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "platform/win/constants.h"
#include "platform/win/message_loop.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

// Runs one check inside the modal loop of whatever window is modal when
// its posted message arrives.
class NavigatorModalProbe : public ui::TForm {
 public:
  // A number in the range above WM_USER, which Windows leaves to an application's own window
  // classes, so no system message is mistaken for the probe.
  static constexpr win::UINT WM_PROBE = win::WM_USER + 91;
  explicit NavigatorModalProbe(rtl::TComponent* AOwner) : ui::TForm(AOwner) {}
  std::function<void()> probe;
  // Handles the probe message alone and passes the rest to the form, whose ordinary window
  // messages must still work. An unset probe is skipped.
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_PROBE) return ui::TForm::Dispatch(message);
    if (probe) probe();
  }
};

// Fixture for clicking navigator buttons by screen position. The helpers look a button up by its
// DefaultIndex, the data::NBDI_ constants, in the navigator's current view info, so a test never
// depends on where a button is laid out.
class NavigatorButtons : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->SetBounds(0, 0, 630, 300);
    addColumn("Placa");
    addColumn("Produto");
    fill({{"AAA1", "Diesel"}, {"BBB2", "Gasolina"}, {"CCC3", "Etanol"}, {"DDD4", "Diesel"}, {"EEE5", "GNV"}});
    view->OptionsData()->SetEditing(true);
    view->Navigator()->SetVisible(true);
    // Each standard button is switched on, because buttonPoint can only find buttons that are in
    // the navigator's view info.
    for (int i = 0; i < data::NavigatorButtonCount; ++i)
      view->NavigatorButtons()->StandardButton(i)->SetVisible(true);
    view->Site()->SetFocus();
    Process();
  }
  // The release goes out before the base teardown, so a press still open at the end of a test does
  // not outlast it.
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridViewsTest::TearDown();
  }
  grid::TcxCustomGridTableController* controller() { return view->Controller(); }
  data::TcxNavigatorViewInfo* navigatorInfo() {
    return view->TableViewInfo()->NavigatorSiteViewInfo()->NavigatorViewInfo();
  }
  // The centre of the navigator's button on the screen.
  ui::TPoint buttonPoint(int AIndex) {
    data::TcxNavigatorViewInfo* info = navigatorInfo();
    for (int i = 0; i < info->ButtonCount(); ++i) {
      data::TcxNavigatorButtonViewInfo* b = info->Buttons(i);
      if (b->Button->DefaultIndex() != AIndex) continue;
      // Not fatal: a button without width is reported and the point is still returned.
      EXPECT_GT(b->Bounds.right - b->Bounds.left, 0) << "button " << AIndex << " has no room";
      return view->Site()->ClientToScreen(
          ui::TPoint{(b->Bounds.left + b->Bounds.right) / 2, (b->Bounds.top + b->Bounds.bottom) / 2});
    }
    // The failure does not stop the test either: the caller gets a default point, and clickButton
    // would click there.
    ADD_FAILURE() << "no button " << AIndex;
    return {};
  }
  // Pending work is processed before the view info is read, so the answer reflects the last
  // change. A button that is not found also gives false, so only a true result proves that the
  // button is there.
  bool buttonEnabled(int AIndex) {
    Process();
    data::TcxNavigatorViewInfo* info = navigatorInfo();
    for (int i = 0; i < info->ButtonCount(); ++i)
      if (info->Buttons(i)->Button->DefaultIndex() == AIndex) return info->Buttons(i)->Enabled;
    return false;
  }
  void clickButton(int AIndex) {
    const ui::TPoint p = buttonPoint(AIndex);
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  int focused() { return controller()->FocusedRecordIndex(); }
  // ARecord is the data controller's record index, while focused() gives the view's. They agree
  // only while rows stand in record order; after sorting, take the index from the data controller.
  std::string value(int ARecord, int AItem) {
    return rtl::StringToUtf8(rtl::VarToStr(view->DataController()->GetValue(ARecord, AItem)));
  }
};

TEST_F(NavigatorButtons, EveryButtonIsSupported) {
  for (int i = 0; i < data::NavigatorButtonCount; ++i) EXPECT_TRUE(view->IsActionSupported(i)) << i;
}

TEST_F(NavigatorButtons, EditOpensTheEditorAndPostKeepsWhatWasTyped) {
  // Row 1 and column 1 hold "Gasolina", the value that Post must replace with "Arla".
  controller()->SetFocusedRecordIndex(1);
  controller()->SetFocusedItem(view->Columns(1));
  Process();
  ASSERT_TRUE(buttonEnabled(data::NBDI_EDIT));
  clickButton(data::NBDI_EDIT);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_TRUE(view->DataController()->IsEditing());
  EXPECT_EQ(controller()->EditingController()->EditingItem(), view->Columns(1));
  EXPECT_TRUE(buttonEnabled(data::NBDI_POST));
  EXPECT_FALSE(buttonEnabled(data::NBDI_EDIT));
  // The editor has the focus: the typed text replaces the selected value.
  controller()->EditingController()->Edit()->SelectAll();
  win::headless::TypeText(u"Arla");
  Process();
  clickButton(data::NBDI_POST);
  EXPECT_EQ(value(1, 1), "Arla");
  EXPECT_FALSE(view->DataController()->IsEditing());
  EXPECT_EQ(focused(), 1);
}

TEST_F(NavigatorButtons, GotoBookmarkComesBackToTheSavedRecord) {
  EXPECT_FALSE(buttonEnabled(data::NBDI_GOTOBOOKMARK));
  // Row 3 is "DDD4" while the view is unsorted.
  controller()->SetFocusedRecordIndex(3);
  Process();
  clickButton(data::NBDI_SAVEBOOKMARK);
  EXPECT_TRUE(view->IsBookmarkAvailable());
  EXPECT_TRUE(buttonEnabled(data::NBDI_GOTOBOOKMARK));
  // Leaves the saved record first, otherwise the jump back would prove nothing.
  clickButton(data::NBDI_FIRST);
  EXPECT_EQ(focused(), 0);
  clickButton(data::NBDI_GOTOBOOKMARK);
  EXPECT_EQ(focused(), 3);
  EXPECT_EQ(value(view->DataController()->GetFocusedRecordIndex(), 0), "DDD4");
  // Sorted otherwise, the bookmark still names the same record.
  view->Columns(0)->SetSortOrder(data::TdxSortOrder::soDescending);
  clickButton(data::NBDI_FIRST);
  clickButton(data::NBDI_GOTOBOOKMARK);
  // Descending order is EEE5, DDD4, CCC3, BBB2, AAA1, so the record now stands in row 1 and row 3
  // holds BBB2. The check therefore goes by value, not by row.
  EXPECT_EQ(value(view->DataController()->GetFocusedRecordIndex(), 0), "DDD4");
  // The bookmarked record deleted: nothing to go to.
  view->OptionsData()->SetDeletingConfirmation(false);
  // Delete acts on the focused record, which the bookmark jump has just made DDD4. With
  // confirmation off, no question interrupts the click.
  clickButton(data::NBDI_DELETE);
  EXPECT_FALSE(view->IsBookmarkAvailable());
  EXPECT_FALSE(buttonEnabled(data::NBDI_GOTOBOOKMARK));
}

// The grid's own filter builder, with a probe posted just before its modal
// loop starts.
struct NavigatorFilterLink {
  // Static, because Execute is a static function with no object to carry the original link or the
  // probe's window.
  static inline grid::TcxGridFilterDialogLink real;
  static inline win::HWND probe = nullptr;
  static bool Execute(grid::TcxCustomGridTableView* AView, grid::TcxCustomGridTableFiltering* AFiltering) {
    // Posted, not sent: the message waits in the queue until the dialog's modal loop fetches it.
    // Sent, it would run the probe before the dialog exists.
    win::PostMessageW(probe, NavigatorModalProbe::WM_PROBE, 0, 0);
    return real.ExecuteFilterControlDialog(AView, AFiltering);
  }
};

TEST_F(NavigatorButtons, FilterOpensTheFilterBuilder) {
  std::unique_ptr<NavigatorModalProbe> probe(rtl::Create<NavigatorModalProbe>(nullptr));
  // The window must exist before its handle is stored as the target of the posted message.
  probe->HandleNeeded();
  bool shown = false;
  probe->probe = [&] {
    for (int i = 0; i < ui::Screen->FormCount(); ++i)
      if (auto* dialog = dynamic_cast<lists::TfmFilterControlDialog*>(ui::Screen->Forms(i));
          dialog && dialog->Visible() && dialog->Modal()) {
        shown = true;
        // Ends the modal loop. The click that opened the dialog returns only after that.
        dialog->SetModalResult(ui::mrCancel);
      }
  };
  NavigatorFilterLink::real = grid::cxGridFilterDialogLink();
  ASSERT_NE(NavigatorFilterLink::real.ExecuteFilterControlDialog, nullptr);
  NavigatorFilterLink::probe = probe->Handle();
  // A copy with one member exchanged, so the rest of the link stays as it was.
  grid::TcxGridFilterDialogLink link = NavigatorFilterLink::real;
  link.ExecuteFilterControlDialog = &NavigatorFilterLink::Execute;
  grid::cxGridSetFilterDialogLink(link);
  clickButton(data::NBDI_FILTER);
  // Put back before the checks, as the replacement refers to a probe window that lives only as
  // long as this test.
  grid::cxGridSetFilterDialogLink(NavigatorFilterLink::real);
  EXPECT_TRUE(shown);
  // The builder was cancelled, so no filter may have been applied.
  EXPECT_FALSE(view->DataController()->Filter()->Active());
}

}  // namespace
}  // namespace gridviews_test
