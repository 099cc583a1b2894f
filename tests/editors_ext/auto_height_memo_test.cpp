// The auto-height in-place memo on the tests' in-place host: its measured
// height for empty and broken texts, the controller told of every text
// update and of the first change once, nothing painted while parked, and
// its picture in place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/editors_ext/cxMemo.h"
#include "platform/win/edit.h"
#include "platform/win/window.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors/inplace_host.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

// The host's controller with one auto-height memo, as a grid keeps one per
// controller; it records what the editor tells it.
class AutoHeightController : public editorstest::TInplaceHostEditingController {
 public:
  explicit AutoHeightController(editorstest::TInplaceHost* AHost)
      : editorstest::TInplaceHostEditingController(AHost), host(AHost), edit(rtl::Create<TcxAutoHeightInplaceEdit>(static_cast<editors::TcxCustomEditingController*>(this))) {
    // What a grid sets before editing.
    TcxMemoProperties* p = edit->Properties();
    p->SetWantReturns(false);
    p->SetScrollBars(ui::TScrollStyle::ssNone);
    p->SetWordWrap(true);
    edit->Style()->GetFont()->SetName(u"DejaVu Sans");
    edit->Style()->GetFont()->SetSize(8);
  }
  void ShowEdit() override {
    if (GetIsEditing()) return;
    SetEdit(edit.get());
    editing = true;
    SetEditPreparing(true);
    InitEdit();
    SetEditPreparing(false);
  }
  // Places the editor over the focused cell, one text line high and
  // wider than the cell, as a grid sizing the editor to its text does.
  void PlaceOneLineHigh(int AWidth) {
    const int line = core::cxTextHeight(edit->Style()->GetVisibleFont());
    edit->SetBounds(edit->Left(), edit->Top(), AWidth, line + edit->GetExtraEditHeight());
  }
  void MultilineEditTextChanged() override { heights.push_back(edit->CalculatedHeight()); }
  void StartEditAutoHeight(bool AHeightChanged) override { starts.push_back(AHeightChanged); }
  TRect GetFocusRectBounds() override { return focusRect; }

  editorstest::TInplaceHost* host;
  Owned<TcxAutoHeightInplaceEdit> edit;
  std::vector<int> heights;
  std::vector<bool> starts;
  TRect focusRect{};
};

class AutoHeightMemo : public ExtControlTest {
 protected:
  void SetUp() override {
    ExtControlTest::SetUp();
    host = Place<editorstest::TInplaceHost>(0, 0, 400, 100);
    host->controller = std::make_unique<AutoHeightController>(host);
    controller = static_cast<AutoHeightController*>(host->controller.get());
    host->focusedCol = 1;
    host->focusedRow = 1;
    Focus(host);
  }
  void TearDown() override {
    // The editor belongs to the controller, not to the host it sits on.
    if (controller->GetIsEditing()) controller->HideEdit(false);
    controller->edit->SetParent(nullptr);
    ExtControlTest::TearDown();
  }
  int LineHeight() { return core::cxTextHeight(controller->edit->Style()->GetVisibleFont()); }
  // Puts text at the end of the editor's text, as typing would.
  void Append(const String& AText) {
    const win::HWND h = controller->edit->InnerEdit()->Handle();
    const int end = int(win::SendMessageW(h, win::WM_GETTEXTLENGTH, 0, 0));
    win::SendMessageW(h, win::EM_SETSEL, end, end);
    win::SendMessageW(h, win::EM_REPLACESEL, 1, reinterpret_cast<win::LPARAM>(AText.c_str()));
    Process();
  }
  editorstest::TInplaceHost* host = nullptr;
  AutoHeightController* controller = nullptr;
};

TEST_F(AutoHeightMemo, EmptyEditorIsOneLinePlusItsExtraHeight) {
  const struct {
    TcxInplaceEditAutoHeight mode;
    int extra;
  } cases[] = {{TcxInplaceEditAutoHeight::eahEditor, 4},
               {TcxInplaceEditAutoHeight::eahRow, 2},
               {TcxInplaceEditAutoHeight::eahNone, 2}};
  host->data->SetValue(1, 1, Variant(String()));
  host->controller->ShowEdit();
  ASSERT_TRUE(host->controller->GetIsEditing());
  for (const auto& c : cases) {
    controller->edit->SetAutoHeight(c.mode);
    EXPECT_EQ(controller->edit->GetExtraEditHeight(), c.extra);
    controller->edit->CalculateHeight();
    EXPECT_EQ(controller->edit->CalculatedHeight(), LineHeight() + c.extra) << int(c.mode);
  }
}

TEST_F(AutoHeightMemo, FinalBreakGrowsByALineAtOnceAndFirstChangeIsReportedOnce) {
  host->data->SetValue(1, 1, Variant(String(u"one")));
  controller->edit->SetAutoHeight(TcxInplaceEditAutoHeight::eahEditor);
  host->controller->ShowEdit();
  ASSERT_TRUE(host->controller->GetIsEditing());
  controller->PlaceOneLineHigh(160);
  controller->edit->SetFocus();
  Process();
  const int h = LineHeight();
  controller->heights.clear();

  // A character that keeps the text on one line: the height is told, and
  // the first change reports no height change.
  Append(u"x");
  ASSERT_FALSE(controller->heights.empty());
  EXPECT_EQ(controller->heights.back(), h + 4);
  ASSERT_EQ(controller->starts.size(), 1u);
  EXPECT_FALSE(controller->starts[0]);

  // The break at the end: one line more, in the very update that adds it.
  const std::size_t before = controller->heights.size();
  Append(u"\r\n");
  ASSERT_EQ(controller->heights.size(), before + 1);
  EXPECT_EQ(controller->heights.back(), 2 * h + 4);
  EXPECT_EQ(controller->starts.size(), 1u);  // reported once per editing

  Append(u"two");
  EXPECT_EQ(controller->heights.back(), 2 * h + 4);
}

TEST_F(AutoHeightMemo, FirstChangeThatAddsALineReportsTheHeightChange) {
  host->data->SetValue(1, 1, Variant(String(u"one")));
  controller->edit->SetAutoHeight(TcxInplaceEditAutoHeight::eahEditor);
  host->controller->ShowEdit();
  controller->PlaceOneLineHigh(160);
  controller->edit->SetFocus();
  Process();
  Append(u"\r\n");
  ASSERT_EQ(controller->starts.size(), 1u);
  EXPECT_TRUE(controller->starts[0]);
}

TEST_F(AutoHeightMemo, ParkedEditorPaintsNothingAndAModifiedOneItsFrame) {
  host->controller->ShowEdit();
  TcxAutoHeightInplaceEdit* edit = controller->edit.get();
  edit->SetAutoHeight(TcxInplaceEditAutoHeight::eahEditor);
  edit->SetBorderColor(ui::clRed);
  edit->SetModifiedAfterEnter(true);
  edit->SetLeft(30000);
  editorstest::Paper paper(60, 30);
  edit->ViewInfo()->Paint(paper.c());
  EXPECT_EQ(paper.Box(0xFFFFFF), (TRect{0, 0, 60, 30}));
  // Placed, the same editor frames its bounds in the border colour.
  edit->SetLeft(40);
  editorstest::Paper placed(60, 30);
  edit->ViewInfo()->Paint(placed.c());
  const TRect bounds = edit->ViewInfo()->Bounds;
  EXPECT_EQ(placed.Box(0xFF0000), bounds);
  // Not modified: no frame of that colour.
  edit->SetModifiedAfterEnter(false);
  editorstest::Paper unmodified(60, 30);
  edit->ViewInfo()->Paint(unmodified.c());
  EXPECT_EQ(unmodified.Box(0xFF0000), TRect{});
}

TEST_F(AutoHeightMemo, GrownEditorInPlacePicture) {
  host->data->SetValue(1, 1, Variant(String(u"Linha")));
  controller->edit->SetAutoHeight(TcxInplaceEditAutoHeight::eahEditor);
  controller->edit->SetBorderColor(0x00A05000);
  host->controller->ShowEdit();
  controller->PlaceOneLineHigh(120);
  controller->edit->SetFocus();
  Process();
  Append(u"\r\n");
  Append(u"dois");
  // The controller grows the editor to the height it measured.
  TcxAutoHeightInplaceEdit* edit = controller->edit.get();
  edit->SetBounds(edit->Left(), edit->Top(), edit->Width(), edit->CalculatedHeight());
  Process();
  EXPECT_EQ(edit->Lines()->Count(), 2);
  EXPECT_EQ(edit->Lines()->Strings(0), u"Linha");
  EXPECT_EQ(edit->Lines()->Strings(1), u"dois");
  EXPECT_EQ(edit->Left(), 40);
  EXPECT_EQ(edit->Top(), 20);
  EXPECT_EQ(edit->Height(), 2 * LineHeight() + 4);
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  testing_support::GoldenOptions o;
  o.channelTolerance = 40;
  o.maxDifferingPixels = 40;
  EXPECT_GOLDEN(win::headless::Screenshot(host->Handle()), "editors_ext", "auto_height_memo_in_place", o);
}

}  // namespace
}  // namespace editors_ext::testing
