// A text editor dragged onto another and freed by its own end-of-drag
// handler: the drag ends, the handler runs once and the form goes on with
// the editor left.
#include <gtest/gtest.h>

#include "lib/editors/cxTextEdit.h"
#include "platform/ui/dragdrop.h"
#include "platform/win/headless.h"
#include "tests/editors/edit_control_support.h"

namespace editorstest {
namespace {

using editors::TcxTextEdit;

using EditDragFreed = EditControlTest;

// The editor's own end-of-drag handler frees it once the drop is handled.
TEST_F(EditDragFreed, TheDragEndsAndTheEditorLeftTakesTheKeys) {
  auto* source = Place<TcxTextEdit>(10, 10, 150, 21);
  auto* target = Place<TcxTextEdit>(10, 200, 150, 21);
  source->SetDragMode(ui::dmAutomatic);
  int runs = 0;
  rtl::TObject* droppedOn = nullptr;
  target->SetOnDragOver(ui::TDragOverEvent::fromClosure(
      target, [&](rtl::TObject*, rtl::TObject*, int, int, ui::TDragState, bool& accept) { accept = true; }));
  // Held here too: the source's own copy goes with it while the handler runs.
  const auto onEndDrag = ui::TEndDragEvent::fromClosure(target, [&](rtl::TObject*, rtl::TObject* t, int, int) {
    ++runs;
    droppedOn = t;
    source->Free();
    source = nullptr;
  });
  source->SetOnEndDrag(onEndDrag);

  const win::POINT start = ScreenPoint(source, 40, 10);
  const win::POINT over = ScreenPoint(target, 40, 10);
  win::headless::MouseMove(start.x, start.y);
  Process();
  win::headless::MouseDown(win::MouseButton::Left, start.x, start.y);
  win::headless::MouseMove(start.x + 2, start.y);
  win::headless::MouseMove(start.x + 8, start.y);
  win::headless::MouseMove(over.x, over.y);
  win::headless::MouseUp(win::MouseButton::Left, over.x, over.y);
  Process();

  EXPECT_EQ(runs, 1);
  EXPECT_NE(droppedOn, nullptr) << "the drop was taken";
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(form()->ControlCount(), 1);
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_EQ(ui::ActiveDragObject(), nullptr) << "the drag is over";
  // The editor left takes the focus and what is typed.
  Focus(target);
  Type(u"ok");
  EXPECT_EQ(rtl::StringToUtf8(target->Text()), "ok");
}

}  // namespace
}  // namespace editorstest
