#pragma once
// A DB table view (or banded view) on a grid on a shown form of the headless screen, with a
// SQLite file of the test's own to read; the form and the data objects go
// before the units they stand on.
#include <gtest/gtest.h>

#include <memory>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {

template <class TView>
class DBGridViewTest : public ::testing::Test {
 protected:
  // The form at (0, 0, AFormWidth, AFormHeight), the grid inside it, the
  // view on the grid's first level, and the connection to the file.
  void OpenGrid(int AFormWidth, int AFormHeight, int AGridWidth, int AGridHeight) {
    units_ = std::make_unique<GridViewUnitsScope>(&gridviews::cxGridDBBandedTableViewUnitStart,
                                                  &gridviews::cxGridDBBandedTableViewUnitStop);
    ui::Application->Initialize();
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, AFormWidth, AFormHeight);
    form_->Show();
    grid = rtl::Create<grid::TcxGrid>(form_.get());
    grid->SetParent(form_.get());
    grid->SetBounds(0, 0, AGridWidth, AGridHeight);
    grid->HandleNeeded();
    view = grid->template CreateView<TView>();
    grid->Levels()->Add()->SetGridView(view);
    connection = data_test::openSqliteConnection(folder.path());
    source = std::make_unique<db::TDataSource>(nullptr);
  }
  void TearDown() override {
    Process();
    form_.reset();
    beforeUnitsStop();
    source.reset();
    query.reset();
    connection.reset();
    units_.reset();
  }
  // Units a fixture started over the view's own stop here, once the form is gone.
  virtual void beforeUnitsStop() {}
  int Process() { return win::headless::ProcessMessages(); }
  // Keys and text as a person gives them, each followed by the messages they cause.
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  void pressCtrl(rtl::Word AKey) {
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(AKey);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  void type(const rtl::String& AText) {
    win::headless::TypeText(AText);
    Process();
  }
  // Moves the units' test clock on (the one the timers run on) and lets
  // the timers that are due run.
  void Advance(int AMs) {
    units_->Clock().Advance(AMs);
    Process();
  }

  grid::TcxGrid* grid = nullptr;
  TView* view = nullptr;
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  std::unique_ptr<db::TDataSource> source;

 private:
  std::unique_ptr<GridViewUnitsScope> units_;
  std::unique_ptr<ui::TForm> form_;
};

using DBGridTest = DBGridViewTest<gridviews::TcxGridDBTableView>;

}  // namespace gridviews_test
