// The filter builder dialog on a headless screen, run modally with a
// script: where it opens, what Apply and OK run, Escape with a drop-down
// open, opening and saving filter files through the file dialog's hook,
// and its pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/hints.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/filter_control_form.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace lists::testing {
namespace {

using FOK = data::TcxFilterOperatorKind;

std::string BuilderU8(const rtl::String& s) { return rtl::StringToUtf8(s); }

// A hidden window that runs the steps of a script inside a modal loop, one
// posted message each, so that the loop looks at the dialog's result
// between two steps. A script that leaves the dialog open ends it.
class Stepper : public ui::TForm {
 public:
  // Start posts this message for the first step and Dispatch posts it again after each one, so at
  // most one is queued per running script.
  static constexpr win::UINT WM_STEP = win::WM_USER + 78;
  explicit Stepper(rtl::TComponent* AOwner) : ui::TForm(AOwner) {}
  std::vector<std::function<void(TfmFilterControlDialog*)>> steps;
  TfmFilterControlDialog* dialog = nullptr;
  // Called from the notification that hands over the dialog. Posting instead of calling lets that
  // notification return first; the first step then runs from the modal loop.
  void Start(TfmFilterControlDialog* ADialog) {
    dialog = ADialog;
    win::PostMessageW(Handle(), WM_STEP, 0, 0);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_STEP) return ui::TForm::Dispatch(message);
    // A step that closes the dialog still leaves one message behind. It finds a result other than
    // mrNone, or a null dialog once Run has returned, and the chain ends here without another
    // post. Steps still waiting then stay in the list, where Run finds them.
    if (!dialog || !dialog->Modal() || dialog->ModalResult() != ui::mrNone) return;
    // Without this a script that runs out while the dialog is open would leave the modal loop, and
    // with it the test, waiting for good.
    if (steps.empty()) return dialog->SetModalResult(ui::mrAbort);
    // The step is copied and taken off the list before it runs, so one that throws counts as done
    // and the next message goes on with the step after it.
    auto step = steps.front();
    steps.erase(steps.begin());
    // Posted after what the step itself queued (keys), also when it raises
    // (the loop reports that and goes on).
    try {
      step(dialog);
    } catch (...) {
      win::PostMessageW(Handle(), WM_STEP, 0, 0);
      // Rethrown so that the exception reaches the application's handler, which SetUp points at
      // the errors list. That is how a test sees what a click on the dialog raised.
      throw;
    }
    win::PostMessageW(Handle(), WM_STEP, 0, 0);
  }
};

class FilterControlDialogTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    units = std::make_unique<FilterUnitsScope>();
    link = std::make_unique<FakeFilterLink>();
    link->AddStandardItems();
    // The remembered position is a global that the dialog writes when it closes. It is saved here
    // and put back in TearDown, and each test begins with four times -1, which means nothing
    // remembered: designed size, centred.
    savedPosition = cxFilterDialogPosition;
    cxFilterDialogPosition = ui::TRect{-1, -1, -1, -1};
    stepper.reset(rtl::Create<Stepper>(nullptr));
    // The window is made now so that Start has a handle to post to as soon as the dialog shows.
    stepper->HandleNeeded();
    previousException = ui::Application->OnException();
    ui::Application->SetOnException(ui::TExceptionEvent::fromClosure(
        &errors, [this](rtl::TObject*, rtl::Exception* e) { errors.push_back(BuilderU8(e->Message())); }));
  }
  void TearDown() override {
    // The closure set in SetUp captures this, so the old handler has to be back before the fixture
    // goes away.
    ui::Application->SetOnException(previousException);
    // A hook set by a test captures that test's locals by reference, and they are already gone
    // when TearDown runs.
    ui::SetFileDialogHook(nullptr);
    cxFilterDialogPosition = savedPosition;
    stepper.reset();
    Process();
    link.reset();
    units.reset();
    ControlTest::TearDown();
  }
  // Runs the dialog with the steps; counts the notifications.
  bool Run(std::vector<std::function<void(TfmFilterControlDialog*)>> ASteps, const rtl::String& AInitialDir = {},
           lookandfeel::TcxLookAndFeel* ALook = nullptr) {
    // Returns what ExecuteFilterControlDialog returns: in these tests true after OK and false
    // after Cancel or Escape. The call blocks until the dialog closes, so all closures below run
    // inside it.
    stepper->steps = std::move(ASteps);
    const bool result = ExecuteFilterControlDialog(
        link.get(), ALook, rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
          // Logged before the throw, so a refused apply leaves its trace too.
          log += "apply ";
          if (failApply) throw rtl::Exception(u"Filtro recusado");
        }),
        rtl::TNotifyEvent::fromClosure(stepper.get(),
                                       [this](rtl::TObject* Sender) {
                                         stepper->Start(static_cast<TfmFilterControlDialog*>(Sender));
                                       }),
        ui::clDefault, AInitialDir, nullptr,
        rtl::TNotifyEvent::fromClosure(&log, [this](rtl::TObject* Sender) {
          auto* d = static_cast<TfmFilterControlDialog*>(Sender);
          // Adds "(enabled)" when OK or Apply can still be pressed at this moment. A plain "before
          // " in the log therefore shows that both were already off.
          log += std::string("before") + (d->btOk->Enabled() || d->btApply->Enabled() ? "(enabled) " : " ");
        }),
        rtl::TNotifyEvent::fromClosure(&log + 1, [this](rtl::TObject*) { log += "after "; }));
    // Steps are left when the dialog closed earlier than the script meant. This is an EXPECT so
    // that the pointer below is still cleared and the result still returned.
    EXPECT_TRUE(stepper->steps.empty()) << "steps left over";
    // The dialog has finished by now; a step message that is still queued must find null and not a
    // stale pointer.
    stepper->dialog = nullptr;
    return result;
  }
  // Gives "left,top widthxheight", such as "30,40 600x400". The opening test cuts this text apart
  // at the blank and the x.
  static std::string Bounds(ui::TControl* c) {
    return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
           std::to_string(c->Height());
  }
  static bool ButtonsEnabled(TfmFilterControlDialog* d) {
    return d->btOpen->Enabled() && d->btSave->Enabled() && d->btOk->Enabled() && d->btCancel->Enabled() &&
           d->btApply->Enabled();
  }

  std::unique_ptr<FilterUnitsScope> units;
  std::unique_ptr<FakeFilterLink> link;
  lookandfeel::testing::Owned<Stepper> stepper;
  ui::TRect savedPosition;
  ui::TExceptionEvent previousException;
  std::vector<std::string> errors;
  // Filled by the notifications and by marks from the tests themselves. Run does not clear it, so
  // a test with several runs would see them all joined.
  std::string log;
  bool failApply = false;
};

TEST_F(FilterControlDialogTest, OpensCentredFirstThenWhereTheLastOneClosed) {
  const int screenW = ui::Screen->Width(), screenH = ui::Screen->Height();
  std::string first, caption, texts;
  EXPECT_FALSE(Run({[&](TfmFilterControlDialog* d) {
    first = Bounds(d);
    caption = BuilderU8(d->Caption());
    EXPECT_EQ(d->ClientWidth(), 552);
    EXPECT_EQ(d->ClientHeight(), 316);
    EXPECT_EQ(d->pnlBottom->Height(), 38);
    // The builder takes the full client width and all the height above the bottom panel: 316 - 38
    // = 278.
    EXPECT_EQ(d->FilterControl()->BoundsRect(), (ui::TRect{0, 0, 552, 316 - 38}));
    // Ten texts joined by bars. The hint and the file filter each hold a bar of their own, so the
    // expected string shows twelve pieces.
    texts = BuilderU8(d->btOpen->Caption()) + "|" + BuilderU8(d->btSave->Caption()) + "|" + BuilderU8(d->btOk->Caption()) + "|" +
            BuilderU8(d->btCancel->Caption()) + "|" + BuilderU8(d->btApply->Caption()) + "|" + BuilderU8(d->btSave->Hint()) + "|" +
            BuilderU8(d->SaveDialog->Title) + "|" + BuilderU8(d->OpenDialog->Title) + "|" + BuilderU8(d->SaveDialog->DefaultExt) + "|" +
            BuilderU8(d->SaveDialog->Filter);
    // The hint window shows the short part.
    EXPECT_EQ(BuilderU8(ui::HintShortPart(d->btSave->Hint())), "Save As");
    EXPECT_EQ(BuilderU8(ui::HintShortPart(d->btOpen->Hint())), "Open");
    // Moved and resized, then cancelled.
    d->SetBounds(30, 40, 600, 400);
    // Cancelling has to remember the new bounds just as OK does; the check of
    // cxFilterDialogPosition after the run relies on it.
    d->btCancel->Click();
  }}));
  EXPECT_EQ(caption, "Filter builder - [untitled.flt]");
  EXPECT_EQ(texts,
            "&Open...|&Save As...|OK|Cancel|&Apply|Save As|Saves the active filter with a new name|"
            "Save the active filter to file|Open an existing filter|flt|Filters (*.flt)|*.flt");
  std::string w, h;
  {
    // The designed size, centred.
    const size_t x = first.find(' ');
    // Only the client size is fixed at 552x316. The outer size includes the frame, so it is read
    // from the bounds text and the centred place is worked out from it.
    const std::string size = first.substr(x + 1);
    w = size.substr(0, size.find('x'));
    h = size.substr(size.find('x') + 1);
    EXPECT_EQ(first.substr(0, x), std::to_string((screenW - std::stoi(w)) / 2) + "," +
                                      std::to_string((screenH - std::stoi(h)) / 2));
  }
  // The rectangle holds left, top, width and height, not right and bottom: a dialog at 30,40 of
  // 600x400 is stored as {30, 40, 600, 400}, not {30, 40, 630, 440}.
  EXPECT_EQ(cxFilterDialogPosition, (ui::TRect{30, 40, 600, 400}));

  struct Case {
    ui::TRect remembered;
    std::string expected;
  };
  // A size unlike both the designed one and the 600x400 of the first case, so a size taken from
  // the wrong source shows up.
  const int cw = 610, ch = 300;
  const Case cases[] = {
      {{30, 40, 600, 400}, "30,40 600x400"},
      // Size only: centred with it.
      {{-1, -1, cw, ch}, std::to_string((screenW - cw) / 2) + "," + std::to_string((screenH - ch) / 2) + " 610x300"},
      // A place no monitor shows any more: centred with the remembered size.
      {{-5000, -4000, cw, ch},
       std::to_string((screenW - cw) / 2) + "," + std::to_string((screenH - ch) / 2) + " 610x300"},
      {{screenW + 10, 5, cw, ch},
       std::to_string((screenW - cw) / 2) + "," + std::to_string((screenH - ch) / 2) + " 610x300"},
      // Partly on the screen: kept.
      {{screenW - 50, 5, cw, ch}, std::to_string(screenW - 50) + ",5 610x300"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, because closing the dialog in the round before has overwritten it.
    cxFilterDialogPosition = c.remembered;
    std::string seen;
    EXPECT_TRUE(Run({[&](TfmFilterControlDialog* d) {
      seen = Bounds(d);
      d->btOk->Click();
    }}));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(FilterControlDialogTest, ApplyRunsTheNotificationsOnceAndStaysOpenOkCloses) {
  bool openAfterApply = false, enabledAfterApply = false;
  EXPECT_TRUE(Run({[&](TfmFilterControlDialog* d) {
                     d->btApply->Click();
                     // Click runs the notifications before it returns, so this mark separates
                     // those of Apply from those of OK.
                     log += "| ";
                   },
                   [&](TfmFilterControlDialog* d) {
                     // Looked at in a second step, after the modal loop has had its chance to
                     // close the dialog over a result set by Apply.
                     openAfterApply = d->Visible() && d->ModalResult() == ui::mrNone;
                     enabledAfterApply = ButtonsEnabled(d);
                     d->btOk->Click();
                   }}));
  EXPECT_TRUE(openAfterApply);
  EXPECT_TRUE(enabledAfterApply);
  // The buttons are off while applying.
  EXPECT_EQ(log, "before apply after | before apply after ");
  EXPECT_TRUE(errors.empty());
}

TEST_F(FilterControlDialogTest, AnApplyErrorReenablesTheButtonsAndPassesOn) {
  failApply = true;
  bool open = false, enabled = false;
  // The exception from the apply notification leaves Click and this step. Stepper queues the next
  // step and passes it on to the handler, so the following step sees the dialog as the error left
  // it.
  EXPECT_FALSE(Run({[&](TfmFilterControlDialog* d) { d->btOk->Click(); },
                    [&](TfmFilterControlDialog* d) {
                      open = d->Visible() && d->Modal();
                      enabled = ButtonsEnabled(d);
                      d->btCancel->Click();
                    }}));
  EXPECT_TRUE(open);
  EXPECT_TRUE(enabled);
  // The closing notification comes even though the apply one threw.
  EXPECT_EQ(log, "before apply after ");
  EXPECT_EQ(errors, std::vector<std::string>{"Filtro recusado"});
}

TEST_F(FilterControlDialogTest, EscapeClosesADropDownFirst) {
  FillSampleFilter(link.get());
  bool menuOpen = false, menuClosedByEscape = false, dialogOpenAfterFirst = false;
  EXPECT_FALSE(Run({[&](TfmFilterControlDialog* d) {
                      auto* builder = static_cast<TcxFilterControl*>(d->FilterControl());
                      builder->SetFocus();
                      builder->SetFocusedRow(builder->Rows(1));
                      // Row 1 is the "between" condition of the sample. With its operator part
                      // focused, typed text opens the operator menu and searches in it.
                      builder->RowNavigate(TcxFilterControlHitTest::fhtOperator);
                      win::headless::TypeText(u"is g");
                      // Pumping messages inside a step cannot start the next one, since its
                      // message is posted only when this step has ended.
                      Process();
                    },
                    [&](TfmFilterControlDialog* d) {
                      auto* builder = static_cast<TcxFilterControl*>(d->FilterControl());
                      menuOpen = builder->DropDownMenu()->IsVisible();
                      win::headless::PressKey(win::VK_ESCAPE);
                      Process();
                    },
                    [&](TfmFilterControlDialog* d) {
                      auto* builder = static_cast<TcxFilterControl*>(d->FilterControl());
                      menuClosedByEscape = !builder->DropDownMenu()->IsVisible();
                      dialogOpenAfterFirst = d->ModalResult() == ui::mrNone && d->Visible();
                      // With the menu gone the second Escape belongs to the dialog and cancels it,
                      // hence the false result of Run.
                      win::headless::PressKey(win::VK_ESCAPE);
                      Process();
                    }}));
  EXPECT_TRUE(menuOpen);
  EXPECT_TRUE(menuClosedByEscape);
  EXPECT_TRUE(dialogOpenAfterFirst);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FilterControlDialogTest, OpenAndSaveThroughTheFileDialogSetTheTitleABadFileKeepsIt) {
  testing_support::TempDir tmp;
  const rtl::String folder = rtl::Utf8ToString(tmp.path().string());
  const rtl::String saved = rtl::Utf8ToString((tmp.path() / "diesel.flt").string());
  const rtl::String bad = rtl::Utf8ToString((tmp.path() / "bad.flt").string());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the dialog reads it.
  std::ofstream(tmp.path() / "bad.flt") << "not a filter at all";
  FillSampleFilter(link.get());
  std::vector<std::string> asked;
  rtl::String answer;
  ui::SetFileDialogHook([&](ui::TOpenDialog* dialog) {
    // Notes what the dialog proposed before the answer replaces it. The temporary folder differs
    // from run to run and is written as "folder" to keep the expected texts fixed.
    asked.push_back(std::string(dialog->IsSaveDialog() ? "save " : "open ") + BuilderU8(dialog->FileName) + " in " +
                    (dialog->InitialDir == folder ? "folder" : BuilderU8(dialog->InitialDir)));
    dialog->FileName = answer;
    // True stands for a user who accepted the file dialog.
    return true;
  });
  std::vector<std::string> captions;
  int rowsSaved = 0, rowsAfterClear = 0, rowsLoaded = 0, rowsAfterBad = 0;
  EXPECT_FALSE(Run(
      {[&](TfmFilterControlDialog* d) {
         rowsSaved = d->FilterControl()->RowCount();
         answer = saved;
         d->btSave->Click();
         captions.push_back(BuilderU8(d->Caption()));
         // Emptied between saving and opening, so that the rows counted after the load can only
         // come from the file.
         d->FilterControl()->Clear();
         rowsAfterClear = d->FilterControl()->RowCount();
         d->btOpen->Click();
         captions.push_back(BuilderU8(d->Caption()));
         rowsLoaded = d->FilterControl()->RowCount();
         answer = bad;
         // Must stay the last statement of this step: the bad file raises out of Click and would
         // skip anything after it. The caption and rows it left are read in the next step.
         d->btOpen->Click();
       },
       [&](TfmFilterControlDialog* d) {
         captions.push_back(BuilderU8(d->Caption()));
         rowsAfterBad = d->FilterControl()->RowCount();
         d->btCancel->Click();
       }},
      folder));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "diesel.flt"));
  // Saving proposes the untitled name, while opening proposes none, which gives the two blanks
  // after "open".
  EXPECT_EQ(asked, (std::vector<std::string>{"save untitled.flt in folder", "open  in folder", "open  in folder"}));
  const std::string withFile = "Filter builder - [" + BuilderU8(saved) + "]";
  EXPECT_EQ(captions, (std::vector<std::string>{withFile, withFile, withFile}));
  EXPECT_GT(rowsSaved, 2);
  EXPECT_LT(rowsAfterClear, rowsSaved);
  EXPECT_EQ(rowsLoaded, rowsSaved);
  EXPECT_EQ(rowsAfterBad, rowsSaved);
  ASSERT_EQ(errors.size(), 1u);
}

TEST_F(FilterControlDialogTest, Pictures) {
  FillSampleFilter(link.get());
  // A fixed corner keeps the dialog at the same place for both pictures, and the crop below counts
  // its screen pixels from there.
  cxFilterDialogPosition = ui::TRect{0, 0, -1, -1};
  // A look of its own, whatever the program's is.
  lookandfeel::TcxLookAndFeel look(nullptr);
  look.SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  look.SetNativeStyle(false);
  EXPECT_FALSE(Run({[&](TfmFilterControlDialog* d) {
                      auto* builder = static_cast<TcxFilterControl*>(d->FilterControl());
                      EXPECT_EQ(BuilderU8(d->Caption()), "Filter builder - [untitled.flt]");
                      // The root, the "between" condition, the OR group, "like", the NOT AND
                      // group, the in-list and "is today" make seven rows.
                      EXPECT_EQ(builder->RowCount(), 7);
                      Process();
                      EXPECT_GOLDEN(win::headless::Screenshot(d->Handle()), "lists", "filter_dialog_builder");
                      builder->SetFocus();
                      builder->SetFocusedRow(builder->Rows(1));
                      builder->RowNavigate(TcxFilterControlHitTest::fhtOperator);
                      win::headless::TypeText(u"is g");
                      Process();
                    },
                    [&](TfmFilterControlDialog* d) {
                      auto* builder = static_cast<TcxFilterControl*>(d->FilterControl());
                      TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
                      // A failed ASSERT returns from this step only. The dialog is then still open
                      // with no steps left, and Stepper ends it.
                      ASSERT_TRUE(menu->IsVisible());
                      EXPECT_EQ(menu->Items()->Items(menu->ItemIndex())->Caption(), u"is greater than");
                      Process();
                      // The screen where the dialog is (the list lies within it).
                      const gdi::ImageBGRA screen = win::headless::Screenshot();
                      gdi::ImageBGRA shot(d->Width(), d->Height());
                      // Copies the dialog's rectangle out of the whole screen; pixel (x, y) of the
                      // picture is screen pixel (Left + x, Top + y).
                      for (int y = 0; y < shot.height; ++y)
                        for (int x = 0; x < shot.width; ++x) shot.at(x, y) = screen.at(d->Left() + x, d->Top() + y);
                      EXPECT_GOLDEN(shot, "lists", "filter_dialog_builder_drop_down");
                      menu->CloseUp(false);
                      // Compared by address: a button and the builder must both follow the very
                      // object passed to Run, not one with equal settings.
                      EXPECT_EQ(d->btApply->LookAndFeel()->MasterLookAndFeel(), &look);
                      EXPECT_EQ(d->FilterControl()->LookAndFeel()->MasterLookAndFeel(), &look);
                      d->btCancel->Click();
                    }},
                   {}, &look));
}

}  // namespace
}  // namespace lists::testing
