// A wheel's drag as the control framework runs it: the drag object, the
// default cursor, a quick second press grabbing the wheel again, and the
// wheel settling on a row however the drag ends (release, lost capture, a
// key). And an item's picture: composed over what lies under it, never
// reaching past its bounds.
#include <gtest/gtest.h>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "platform/ui/forms.h"
#include "tests/editors/editors_fixture.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editors_ext::testing {
namespace {

class WheelPickerDragTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    picker_ = Place<TdxNumericWheelPicker>(10, 10, 120, 160);
    picker_->Style()->GetFont()->SetName(u"DejaVu Sans");
    picker_->Properties()->SetMin(0);
    picker_->Properties()->SetMax(20);
    picker_->SetEditValue(Variant(10));
    Process();
    wheel_ = picker_->ViewInfo()->Wheel(0);
    row_ = picker_->ViewInfo()->RowHeight;
    cx_ = (wheel_->Bounds.left + wheel_->Bounds.right) / 2;
    cy_ = (wheel_->CentralRowRect.top + wheel_->CentralRowRect.bottom) / 2;
  }
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::dxAnimationUnitStop();
  }
  // Presses the central item and drags it up by `rows` rows (down when
  // negative), leaving the button down.
  void PressAndDrag(double rows) {
    MouseDown(picker_, cx_, cy_);
    MouseMove(picker_, cx_, cy_ - (rows > 0 ? 10 : -10));
    MouseMove(picker_, cx_, cy_ - int(rows * row_));
  }
  int Value() { return picker_->GetEditValue().AsInteger(); }
  TdxNumericWheelPicker* picker_ = nullptr;
  TdxCustomWheelPickerWheelViewInfo* wheel_ = nullptr;
  int row_ = 0, cx_ = 0, cy_ = 0;
};

TEST_F(WheelPickerDragTest, TheFrameworkRunsTheDragWithTheDefaultCursor) {
  PressAndDrag(2);
  ASSERT_TRUE(picker_->IsDragging());
  EXPECT_EQ(picker_->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  EXPECT_TRUE(dynamic_cast<TdxWheelPickerDragAndDropObject*>(picker_->DragAndDropObject()) != nullptr);
  EXPECT_EQ(picker_->ViewInfo()->DraggedWheel(), wheel_);
  EXPECT_EQ(wheel_->MovingOffset, 2 * row_);
  EXPECT_EQ(ui::ScreenInstance()->Cursor(), ui::crDefault);
  MouseUp(picker_, cx_, cy_ - 2 * row_);
  EXPECT_EQ(Value(), 12);
  EXPECT_FALSE(picker_->IsDragging());
  EXPECT_EQ(picker_->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  // A second press straight after is a new grab, not a double click.
  PressAndDrag(-3);
  EXPECT_TRUE(picker_->IsDragging());
  MouseUp(picker_, cx_, cy_ + 3 * row_);
  EXPECT_EQ(Value(), 9);
}

// However the drag ends, the wheel settles on the nearest row and the
// value follows it; nothing stays dragged.
TEST_F(WheelPickerDragTest, ADragEndedByALostCaptureOrAKeySettlesTheWheel) {
  struct Case {
    const char* how;
    double rows;
    int value;
  };
  const Case cases[] = {{"cancel mode", 2.4, 12}, {"escape", -1.6, 8}, {"capture taken", 1.0, 11}};
  for (const Case& c : cases) {
    PressAndDrag(c.rows);
    ASSERT_TRUE(picker_->IsDragging()) << c.how;
    const std::string how = c.how;
    if (how == "cancel mode") {
      win::SendMessageW(picker_->Handle(), win::WM_CANCELMODE, 0, 0);
    } else if (how == "escape") {
      win::headless::PressKey(win::VK_ESCAPE);
    } else {
      win::SetCapture(form()->Handle());
    }
    Process();
    EXPECT_FALSE(picker_->IsDragging()) << c.how;
    EXPECT_EQ(picker_->ViewInfo()->DraggedWheel(), nullptr) << c.how;
    EXPECT_EQ(wheel_->MovingOffset, 0) << c.how;
    EXPECT_EQ(Value(), c.value) << c.how;
    // The release that follows is no click on an item.
    MouseUp(picker_, cx_, cy_ + row_);
    EXPECT_EQ(Value(), c.value) << c.how;
    win::ReleaseCapture();
    Advance(500);
    picker_->SetEditValue(Variant(10));
    Process();
  }
}

// An item whose content would spill over its bounds on every side, with a
// mark of its own in the middle.
class SpillingWheelItem : public TdxCustomWheelPickerItemViewInfo {
 public:
  using TdxCustomWheelPickerItemViewInfo::TdxCustomWheelPickerItemViewInfo;

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override {
    const TRect b = Bounds;
    ACanvas->FrameRect(TRect{b.left - 6, b.top - 6, b.right + 6, b.bottom + 6}, ui::clRed, 8);
    ACanvas->FillRect(TRect{b.left + 15, b.top + 8, b.left + 25, b.top + 12}, ui::clGreen);
  }
};

TEST_F(WheelPickerDragTest, AnItemsPictureStaysInsideItsBoundsOverWhatLiesUnder) {
  TdxCustomWheelPickerViewInfo view;
  TdxCustomWheelPickerWheelViewInfo wheel(&view);
  SpillingWheelItem item(&wheel);
  item.Bounds = TRect{20, 20, 60, 40};
  editorstest::Paper paper(80, 60);
  paper.c()->FillRect(TRect{0, 0, 80, 60}, ui::clBlue);
  item.Paint(paper.c());
  ASSERT_NE(item.Bitmap(), nullptr);
  EXPECT_EQ(item.Bitmap()->Width(), 40);
  EXPECT_EQ(item.Bitmap()->Height(), 20);
  const std::uint32_t blue = editorstest::Rgb(ui::clBlue), red = editorstest::Rgb(ui::clRed);
  // Outside the bounds nothing changed.
  for (const ui::TPoint p : {ui::TPoint{17, 30}, ui::TPoint{62, 30}, ui::TPoint{40, 17}, ui::TPoint{40, 42}})
    EXPECT_EQ(paper.At(p.x, p.y), blue) << p.x << "," << p.y;
  // Inside: the spilled frame's inner edge, the mark, and the canvas's own
  // pixels where the item drew nothing.
  EXPECT_EQ(paper.At(20, 30), red);
  EXPECT_EQ(paper.At(59, 21), red);
  EXPECT_EQ(paper.At(40, 30), editorstest::Rgb(ui::clGreen));
  EXPECT_EQ(paper.At(30, 34), blue);
}

}  // namespace
}  // namespace editors_ext::testing
