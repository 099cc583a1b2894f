// A save dialog that asks before overwriting: the question comes only for
// a file that is there, only when asked for and only when saving, and
// "No" gives no file.
#include <filesystem>
#include <fstream>

#include "platform/rtl/ustring.h"
#include "platform/ui/filedialogs.h"
#include "tests/support/test_support.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

class FileDialogOverwrite : public UiTest {};

TEST_F(FileDialogOverwrite, AsksOnlyForAnExistingFileWhenSavingWithThePrompt) {
  testing_support::TempDir tmp;
  const String existing = rtl::Utf8ToString((tmp.path() / "a.flt").string());
  const String missing = rtl::Utf8ToString((tmp.path() / "b.flt").string());
  std::ofstream(tmp.path() / "a.flt") << "x";
  String chosen;
  // The hook stands in for the user: it fills in the chosen name and accepts. It reads chosen by
  // reference, so each case sets the name before Execute, and the old hook must be back before
  // chosen goes out of scope.
  TFileDialogHook old = SetFileDialogHook([&](TOpenDialog* d) {
    d->FileName = chosen;
    return true;
  });
  struct Case {
    bool save, prompt;
    const String* file;
    int answer;  // 0: no question expected
    bool result;
  };
  // Only the first two cases meet all three conditions; each of the others drops one: the file,
  // the prompt option or saving.
  const Case cases[] = {
      {true, true, &existing, win::IDNO, false},  {true, true, &existing, win::IDYES, true},
      {true, true, &missing, 0, true},            {true, false, &existing, 0, true},
      {false, true, &existing, 0, true},
  };
  for (const Case& c : cases) {
    // New dialogs for each case, so an option added in one does not carry over to the next.
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    TOpenDialog& dialog = c.save ? static_cast<TOpenDialog&>(save) : open;
    if (c.prompt) dialog.Options += TOpenOption::ofOverwritePrompt;
    chosen = *c.file;
    // An answer is queued only where a question is expected, so none is left over for a later
    // case.
    if (c.answer) win::headless::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(dialog.Execute(), c.result) << c.save << c.prompt << rtl::StringToUtf8(*c.file);
    const auto boxes = win::headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.save << c.prompt << rtl::StringToUtf8(*c.file);
    if (c.answer) {
      EXPECT_EQ(boxes[0].text, OverwritePromptText(existing));
    }
  }
  EXPECT_EQ(rtl::StringToUtf8(OverwritePromptText(u"/t/a.flt")), "/t/a.flt already exists.\nDo you want to replace it?");
  SetFileDialogHook(std::move(old));
}

}  // namespace
