// The main window's log lines: into the rich text log pane, capped, echoed,
// and known as a log target only while the pane's window lives.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/forms/log_pane_lines.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/rtl.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "tests/support/application_errors.h"
#include "tests/support/editor_units_scope.h"
#include "tests/support/test_support.h"

namespace {

using integrador::TLogPaneLines;
using rtl::String;

// A line list is laid over a rich text editor that fills a headless form, and the tests write
// through the list and look at what the editor shows. The fixture builds form, editor and list in
// that order and takes them down in reverse, because the list works on the editor and the editor
// belongs to the form. An error that reaches the application's handler fails the running test, and
// one test provokes such an error on purpose to prove it.
class LogPaneLines : public testing::Test {
 protected:
  void SetUp() override {
    form_ = rtl::Create<ui::TForm>(nullptr);
    form_->SetBounds(100, 100, 400, 300);
    pane_ = rtl::Create<editors_ext::TcxRichEdit>(form_);
    pane_->SetParent(form_);
    pane_->SetAlign(ui::alClient);
    pane_->Properties()->SetScrollBars(ui::TScrollStyle::ssVertical);
    lines_ = std::make_unique<TLogPaneLines>(pane_);
    form_->Show();
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    lines_.reset();
    // Freeing the form frees the pane it owns too, so the pane is not freed by itself.
    if (form_) form_->Free();
    win::headless::ProcessMessages();
  }
  static String Line(int i) { return rtl::Utf8ToString("linha " + std::to_string(i)); }

  // Members are destroyed from the last to the first, so the screen and clock outlast the editor
  // units and the list.
  win::headless::HeadlessScope screen_;
  rtl::TestClockScope clock_;
  testing_support::EditorUnitsScope units_;
  testing_support::FailOnApplicationErrors errors_;
  ui::TForm* form_ = nullptr;
  editors_ext::TcxRichEdit* pane_ = nullptr;
  std::unique_ptr<TLogPaneLines> lines_;
};

TEST_F(LogPaneLines, KeepsTheLastTenThousandLinesInThePane) {
  rtl::TStrings& lines = *lines_;
  // Five lines too many push out the five oldest, so the first one kept is "linha 5" and the last
  // has the number kMaxLines + 4.
  for (int i = 0; i < TLogPaneLines::kMaxLines + 5; ++i) lines.Add(Line(i));
  EXPECT_EQ(lines.Count(), TLogPaneLines::kMaxLines);
  EXPECT_EQ(pane_->Lines()->Count(), TLogPaneLines::kMaxLines);
  EXPECT_EQ(lines[0], Line(5));
  EXPECT_EQ(lines[TLogPaneLines::kMaxLines - 1], Line(TLogPaneLines::kMaxLines + 4));
  // A message with breaks of its own counts as its lines.
  lines.Add(u"um\r\ndois");
  // The two new lines pushed out two old ones, so the count stays at the cap.
  EXPECT_EQ(lines.Count(), TLogPaneLines::kMaxLines);
  EXPECT_EQ(lines[TLogPaneLines::kMaxLines - 1], u"dois");
  lines.Delete(0);
  EXPECT_EQ(lines.Count(), TLogPaneLines::kMaxLines - 1);
  // One line was just deleted, so the highest valid index is now kMaxLines - 2.
  EXPECT_THROW(lines.Delete(TLogPaneLines::kMaxLines), rtl::EStringListError);
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(LogPaneLines, TheNewestLineIsInView) {
  for (int i = 0; i < 200; ++i) lines_->Add(Line(i));
  win::headless::ProcessMessages();
  auto* inner = pane_->RichInnerEdit();
  // The answer is a zero-based line number. Without following, it would stay at 0; above 150 means
  // the view is near the end of the 200 lines.
  const int first = int(win::SendMessageW(inner->Handle(), richedit::EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 150);
  // The pane's window fills the editor inside its border.
  EXPECT_GT(inner->Width(), pane_->Width() - 8);
}

TEST_F(LogPaneLines, EchoesEveryAddedLineWhenAsked) {
  testing_support::TempDir dir;
  const std::string file = (dir.path() / "out.txt").string();
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  lines_->Add(u"antes");  // not echoed
  lines_->SetEcho(out);
  lines_->Add(u"08:00:00 - Iniciando consulta à Brenvik...");
  // An inserted line is echoed as well, in the order of the calls: it comes second in the file
  // though it stands first in the pane.
  lines_->Insert(0, u"no início");
  // The echo is taken away before the file is closed, so the next line is not written to a closed
  // stream.
  lines_->SetEcho(nullptr);
  lines_->Add(u"depois");
  std::fclose(out);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "08:00:00 - Iniciando consulta à Brenvik...\nno início\n");
  EXPECT_EQ(lines_->Count(), 4);
  EXPECT_EQ((*lines_)[0], u"no início");
}

// An error raised in the pane's window while a test runs reaches the
// application's handler, which fails the test: it is not only printed.
TEST_F(LogPaneLines, AnErrorReachingTheApplicationFailsTheTest) {
  pane_->SetOnKeyDown(ui::TKeyEvent::fromClosure(
      this, [](rtl::TObject*, rtl::Word&, ui::TShiftState) { throw rtl::Exception(u"O registro falhou"); }));
  pane_->SetFocus();
  win::headless::ProcessMessages();
  testing::TestPartResultArray failures;
  {
    // While this reporter exists, failures on this thread go into the array instead of failing
    // this test.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    win::headless::TypeText(u"x");
    // The key must be handled inside the block, while the reporter is still in place to catch the
    // failure.
    win::headless::ProcessMessages();
  }
  pane_->SetOnKeyDown({});
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("O registro falhou"), std::string::npos)
      << failures.GetTestPartResult(0).message();
  EXPECT_EQ(errors_.Errors(), std::vector<std::string>{"Exception: O registro falhou"});
}

TEST_F(LogPaneLines, IsKnownAsALogTargetOnlyWhileItLives) {
  integrador::ILogLines* target = lines_.get();
  const integrador::TWeakHandle<integrador::ILogLines> handle = target->Handle();
  EXPECT_EQ(handle.Get(), target);
  // Both views, log target and string list, lead to the one object.
  EXPECT_EQ(&target->Lines(), static_cast<rtl::TStrings*>(lines_.get()));
  // The raw pointer dangles from here on; the handle is what can still be asked.
  lines_.reset();
  EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
