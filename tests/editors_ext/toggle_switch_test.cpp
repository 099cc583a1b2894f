// The toggle switch: its settings and registration, the track scaled into
// a grid cell, the thumb by state and offset, the indicators beside and
// inside the track, and the control's drag with the slide home.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/dxToggleSwitch.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

using S = TcxCheckBoxState;
using IK = TdxToggleSwitchStateIndicatorKind;
using IP = TdxToggleSwitchStateIndicatorPosition;

class ToggleSwitchProperties : public editorstest::EditorsTest {
 protected:
  ToggleSwitchProperties() { StartValueEditorUnits(); }
  ~ToggleSwitchProperties() override { StopValueEditorUnits(); }
  Owned<TdxToggleSwitchProperties> props{rtl::Create<TdxToggleSwitchProperties>(nullptr)};
};

TEST_F(ToggleSwitchProperties, DefaultsAndIndicatorChangesReachTheProperties) {
  EXPECT_TRUE(props->SmoothToggle());
  EXPECT_EQ(props->Alignment(), ui::TAlignment::taRightJustify);
  TdxToggleSwitchStateIndicator* indicator = props->StateIndicator();
  EXPECT_EQ(indicator->Kind(), IK::sikNone);
  EXPECT_EQ(indicator->Position(), IP::sipOutside);
  EXPECT_EQ(indicator->OffText(), u"Off");
  EXPECT_EQ(indicator->OnText(), u"On");
  EXPECT_FALSE(indicator->IsOffTextStored());
  // The check box's states and values are kept.
  EXPECT_EQ(props->GetState(Variant(true)), S::cbsChecked);
  EXPECT_EQ(props->GetState(Variant(1)), S::cbsGrayed);

  int changes = 0;
  props->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(nullptr, [&](rtl::TObject*) { ++changes; });
  indicator->SetKind(IK::sikText);
  EXPECT_EQ(changes, 1);
  indicator->SetKind(IK::sikText);  // no change
  EXPECT_EQ(changes, 1);
  indicator->SetOnText(u"Ligado");
  EXPECT_TRUE(indicator->IsOnTextStored());
  EXPECT_EQ(changes, 2);
  indicator->SetOffGlyph(nullptr);  // a glyph setter always reports
  EXPECT_EQ(changes, 3);
  props->SetSmoothToggle(false);
  EXPECT_EQ(changes, 4);

  // A copy takes the indicator, SmoothToggle and the check box's settings.
  indicator->SetPosition(IP::sipInside);
  props->SetValueChecked(Variant(u"S"));
  Owned<TdxToggleSwitchProperties> copy{rtl::Create<TdxToggleSwitchProperties>(nullptr)};
  copy->Assign(props.get());
  EXPECT_FALSE(copy->SmoothToggle());
  EXPECT_EQ(copy->StateIndicator()->Kind(), IK::sikText);
  EXPECT_EQ(copy->StateIndicator()->Position(), IP::sipInside);
  EXPECT_EQ(copy->StateIndicator()->OnText(), u"Ligado");
  EXPECT_EQ(rtl::VarToStr(copy->ValueChecked()), u"S");
}

TEST_F(ToggleSwitchProperties, TheUnitRegistersTheKindAndTheCheckBoxFilterHelper) {
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  String description;
  for (int i = 0; i < kinds->Count(); ++i)
    if (kinds->Items(i) == &TdxToggleSwitchProperties::classInfo()) description = kinds->Descriptions(i);
  EXPECT_EQ(description, u"ToggleSwitch");
  EXPECT_EQ(editors::GetEditContainerClass(&TdxToggleSwitchProperties::classInfo()).Info,
            &TdxToggleSwitch::classInfo());
  EXPECT_EQ(props->GetContainerClass().Info, &TdxToggleSwitch::classInfo());
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TdxToggleSwitchProperties::classInfo()),
            TcxFilterCheckBoxHelper::Instance());
  dxToggleSwitchUnitStop();
  for (int i = 0; i < kinds->Count(); ++i) EXPECT_NE(kinds->Items(i), &TdxToggleSwitchProperties::classInfo());
  dxToggleSwitchUnitStart();
  // The repository item makes its own properties of the kind.
  Owned<editors::TcxEditRepository> repository{rtl::Create<editors::TcxEditRepository>(nullptr)};
  auto* item = static_cast<TcxEditRepositoryToggleSwitchItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryToggleSwitchItem>));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Properties()->Is<TdxToggleSwitchProperties>());
}

// A switch painted window-less, as a grid cell paints it.
struct ToggleCell {
  explicit ToggleCell(TdxToggleSwitchProperties* p) : props(p) {
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(8);
    style.SetColor(ui::clWindow);
  }
  void Calc(core::TcxCanvas* c, const TRect& r, const Variant& value, bool inplace, bool paint = false) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, inplace));
    data->EditValueToDrawValue(value, &vi);
    data->Calculate(c, r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
    if (paint) vi.Paint(c);
  }
  TdxToggleSwitchProperties* props;
  editors::TcxEditStyle style{nullptr, false};
  TdxCustomToggleSwitchViewInfo vi{nullptr};
};

int toggleWidth(const TRect& r) { return r.right - r.left; }
int toggleHeight(const TRect& r) { return r.bottom - r.top; }

TEST_F(ToggleSwitchProperties, TrackScalesIntoTheCellWithHalvesToEven) {
  editorstest::Paper paper(200, 80);
  ToggleCell cell(props.get());
  struct Case {
    int w, h;
    TSize track;
  };
  const Case cases[] = {
      {100, 40, {70, 21}},  // never larger than stand-alone
      {35, 20, {35, 10}},   // 0.5: 10.5 goes to the even 10
      {70, 21, {70, 21}},
      {50, 50, {50, 15}},   // 50/70 of 21 = 15
      {140, 12, {40, 12}},  // 12/21 of 70 = 40
  };
  for (const Case& c : cases) {
    cell.Calc(paper.c(), TRect{0, 0, c.w, c.h}, Variant(false), true);
    EXPECT_EQ(toggleWidth(cell.vi.ToggleSwitchBounds), c.track.cx) << c.w << "x" << c.h;
    EXPECT_EQ(toggleHeight(cell.vi.ToggleSwitchBounds), c.track.cy) << c.w << "x" << c.h;
    // Centred in the cell (no caption).
    EXPECT_NEAR(cell.vi.ToggleSwitchBounds.left, c.w - cell.vi.ToggleSwitchBounds.right, 1) << c.w;
  }
  // Stand-alone the track keeps its full size.
  cell.Calc(paper.c(), TRect{0, 0, 161, 21}, Variant(false), false);
  EXPECT_EQ(toggleWidth(cell.vi.ToggleSwitchBounds), 70);
  EXPECT_EQ(toggleHeight(cell.vi.ToggleSwitchBounds), 21);
}

TEST_F(ToggleSwitchProperties, ThumbSitsByStateAndOffset) {
  editorstest::Paper paper(200, 80);
  ToggleCell cell(props.get());
  const TRect r{0, 0, 100, 40};
  struct Case {
    Variant value;
    int delta;
    int left;  // from the track's left
  };
  // A 70 track, a 35 thumb (half the track), a travel of 35.
  const Case cases[] = {
      {Variant(false), 0, 0}, {Variant(true), 0, 35}, {rtl::Null(), 0, 17},
      {Variant(false), 10, 10}, {Variant(true), 10, 25}, {Variant(false), 99, 35},  // clamped to the travel
      {Variant(true), -5, 35},  {rtl::Null(), 10, 17},
  };
  for (const Case& c : cases) {
    cell.vi.SetThumbDelta(c.delta);
    cell.Calc(paper.c(), r, c.value, true);
    const TRect track = cell.vi.ToggleSwitchBounds;
    EXPECT_EQ(toggleWidth(cell.vi.ThumbBounds), 35);
    EXPECT_EQ(cell.vi.ThumbBounds.top, track.top);
    EXPECT_EQ(cell.vi.ThumbBounds.bottom, track.bottom);
    EXPECT_EQ(cell.vi.ThumbBounds.left - track.left, c.left) << c.delta << " " << int(cell.vi.State);
    EXPECT_EQ(cell.vi.GetThumbMaxDelta(), 35);
    EXPECT_EQ(cell.vi.GetThumbStepAnimation(), 4);
  }
}

TEST_F(ToggleSwitchProperties, IndicatorsBesideAndInsideTheTrack) {
  editorstest::Paper paper(300, 80);
  ToggleCell cell(props.get());
  TdxToggleSwitchStateIndicator* indicator = props->StateIndicator();
  indicator->SetKind(IK::sikText);
  props->SetUseAlignmentWhenInplace(true);
  const TRect r{0, 0, 240, 30};
  paper.c()->SetFont(cell.style.GetFont());
  const int offWidth = paper.c()->TextWidth(u"Off"), onWidth = paper.c()->TextWidth(u"On");

  // Outside, right aligned: the track moves left to leave room for "On".
  cell.Calc(paper.c(), r, Variant(false), true);
  TRect track = cell.vi.ToggleSwitchBounds;
  EXPECT_EQ(toggleWidth(cell.vi.OnIndicatorRect), onWidth);
  EXPECT_EQ(toggleWidth(cell.vi.OffIndicatorRect), offWidth);
  EXPECT_EQ(cell.vi.OnIndicatorRect.left, track.right + 7);
  EXPECT_EQ(cell.vi.OffIndicatorRect.right, track.left - 7);
  EXPECT_EQ(cell.vi.OnIndicatorRect.right, cell.vi.ClientRect.right - 1);  // the content offset
  EXPECT_TRUE(cell.vi.NeedShowOffIndicator());
  EXPECT_TRUE(cell.vi.NeedShowOnIndicator());

  // Left aligned: the track moves right past "Off".
  props->SetAlignment(ui::TAlignment::taLeftJustify);
  cell.Calc(paper.c(), r, Variant(false), true);
  track = cell.vi.ToggleSwitchBounds;
  EXPECT_EQ(track.left, cell.vi.ClientRect.left + 1 + offWidth + 7);
  EXPECT_EQ(cell.vi.OffIndicatorRect.left, cell.vi.ClientRect.left + 1);

  // Inside: "Off" at the track's right end, "On" at its left; at rest the
  // thumb covers the one of the other state, which is not drawn.
  indicator->SetPosition(IP::sipInside);
  cell.vi.SetThumbDelta(0);
  cell.Calc(paper.c(), r, Variant(false), true);
  track = cell.vi.ToggleSwitchBounds;
  EXPECT_EQ(cell.vi.OffIndicatorRect.right, track.right - 3);
  EXPECT_EQ(cell.vi.OnIndicatorRect.left, track.left + 3);
  EXPECT_GE(cell.vi.OffIndicatorRect.top, track.top);
  EXPECT_LE(cell.vi.OffIndicatorRect.bottom, track.bottom);
  EXPECT_TRUE(cell.vi.NeedShowOffIndicator());
  EXPECT_FALSE(cell.vi.NeedShowOnIndicator());
  cell.Calc(paper.c(), r, Variant(true), true);
  EXPECT_FALSE(cell.vi.NeedShowOffIndicator());
  EXPECT_TRUE(cell.vi.NeedShowOnIndicator());
  // While the thumb travels both are drawn.
  cell.vi.SetThumbDelta(8);
  cell.Calc(paper.c(), r, Variant(true), true);
  EXPECT_TRUE(cell.vi.NeedShowOffIndicator());
  EXPECT_TRUE(cell.vi.NeedShowOnIndicator());
}

TEST_F(ToggleSwitchProperties, LongIndicatorTextsShrinkToFitTheCell) {
  editorstest::Paper paper(300, 80);
  ToggleCell cell(props.get());
  TdxToggleSwitchStateIndicator* indicator = props->StateIndicator();
  indicator->SetKind(IK::sikText);
  indicator->SetOffText(u"Desligado por completo");
  indicator->SetOnText(u"Ligado");
  props->SetUseAlignmentWhenInplace(true);
  const TRect r{0, 0, 150, 24};
  cell.Calc(paper.c(), r, Variant(false), true);
  const TSize off = cell.vi.OffIndicatorSize, on = cell.vi.OnIndicatorSize;
  ASSERT_GT(off.cx + on.cx, 150 - 70);
  // Both shrink by one factor: the client width less the track and two gaps.
  const double factor = double(cell.vi.ClientRect.right - cell.vi.ClientRect.left - 70 - 2 * 7) / (off.cx + on.cx);
  EXPECT_EQ(toggleWidth(cell.vi.OffIndicatorRect), int(off.cx * factor));
  EXPECT_EQ(toggleWidth(cell.vi.OnIndicatorRect), int(on.cx * factor));
  EXPECT_GE(cell.vi.OffIndicatorRect.left, cell.vi.ClientRect.left);
  EXPECT_LE(cell.vi.OnIndicatorRect.right, cell.vi.ClientRect.right);
}

// ---- the control --------------------------------------------------------------------------

class ToggleSwitchControl : public ExtControlTest {
 protected:
  TdxToggleSwitch* PlaceSwitch() {
    TdxToggleSwitch* sw = rtl::Create<TdxToggleSwitch>(form());
    sw->SetParent(form());
    sw->SetBounds(10, 10, 161, 21);
    Process();
    Focus(sw);
    return sw;
  }
  static ui::TPoint ThumbCentre(TdxToggleSwitch* sw) {
    const TRect r = sw->ViewInfo()->ThumbBounds;
    return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Presses the thumb, moves it by dx in steps and releases it there.
  void Drag(TdxToggleSwitch* sw, int dx) {
    const ui::TPoint p = ThumbCentre(sw);
    MouseDown(sw, p.x, p.y);
    const int step = dx > 0 ? 5 : -5;
    int x = p.x;
    while (x != p.x + dx) {
      x = std::abs(p.x + dx - x) < 5 ? p.x + dx : x + step;
      MouseMove(sw, x, p.y);
    }
    MouseUp(sw, x, p.y);
  }
  // The offsets the slide home passes through, one per 10 ms tick.
  std::vector<int> Slide(TdxToggleSwitch* sw) {
    std::vector<int> offsets{sw->ViewInfo()->GetThumbDelta()};
    for (int i = 0; i < 20 && sw->IsAnimating(); ++i) {
      Advance(10);
      offsets.push_back(sw->ViewInfo()->GetThumbDelta());
    }
    return offsets;
  }
};

TEST_F(ToggleSwitchControl, SizeFollowsTrackAndCaption) {
  TdxToggleSwitch* sw = PlaceSwitch();
  EXPECT_EQ(sw->State(), S::cbsUnchecked);
  EXPECT_TRUE(sw->Properties()->Is<TdxToggleSwitchProperties>());
  EXPECT_FALSE(sw->Properties()->IsAlignmentStored());  // right is the default
  // Sized to the track and its content offsets, as a check box to its mark.
  EXPECT_EQ(sw->Width(), 70 + 2 * 2);
  EXPECT_EQ(sw->Height(), 21);
  sw->Style()->GetFont()->SetName(u"DejaVu Sans");
  sw->SetCaption(u"Wi-Fi");
  Process();
  core::TcxCanvas* canvas = sw->ActiveCanvas();
  canvas->SetFont(sw->Style()->GetVisibleFont());
  const int text = canvas->TextWidth(u"Wi-Fi");
  EXPECT_EQ(sw->Width(), 2 * 2 + 70 + 7 + text);
  // Right aligned: the caption first, then the track at the right end.
  TdxCustomToggleSwitchViewInfo* vi = sw->ViewInfo();
  EXPECT_EQ(vi->ToggleSwitchBounds.right, sw->Width() - 2);
  EXPECT_EQ(vi->TextRect.right, vi->ToggleSwitchBounds.left - 7);
  EXPECT_GE(vi->TextRect.right - vi->TextRect.left, text);  // the caption is not cut
  EXPECT_EQ(vi->ThumbBounds.left, vi->ToggleSwitchBounds.left);
  // Without auto size it keeps its width of creation.
  sw->SetEditAutoSize(false);
  sw->SetWidth(161);
  Process();
  EXPECT_EQ(vi->ToggleSwitchBounds.right, 161 - 2);
  EXPECT_EQ(toggleWidth(vi->ToggleSwitchBounds), 70);
  // Focused, the caption is framed and the track is not.
  ASSERT_FALSE(core::cxRectIsEmpty(vi->FocusRect));
  EXPECT_LT(vi->FocusRect.right, vi->ToggleSwitchBounds.left);
}

TEST_F(ToggleSwitchControl, DragPastHalfTheTravelTogglesElseTheThumbSlidesBack) {
  struct Case {
    int dx;
    bool checked;
    std::vector<int> slide;  // offsets from the release, 4 pixels a tick
  };
  // Travel 35: more than Round(35 / 2) = 18 toggles.
  const Case cases[] = {
      {10, false, {10, 6, 2, 0}},
      {18, false, {18, 14, 10, 6, 2, 0}},
      {19, true, {16, 12, 8, 4, 0, 0}},
      {25, true, {10, 6, 2, 0}},
      {60, true, {0}},  // past the end: the whole travel
  };
  for (const Case& c : cases) {
    TdxToggleSwitch* sw = PlaceSwitch();
    int clicks = 0;
    sw->SetOnClick(rtl::TNotifyEvent::fromClosure(sw, [&](rtl::TObject*) { ++clicks; }));
    Drag(sw, c.dx);
    EXPECT_EQ(sw->Checked(), c.checked) << c.dx;
    EXPECT_EQ(clicks, c.checked ? 1 : 0) << c.dx;
    EXPECT_FALSE(sw->ThumbDragged());
    EXPECT_EQ(Slide(sw), c.slide) << c.dx;
    EXPECT_FALSE(sw->IsAnimating());
    // Home: at the end of its state.
    const TRect track = sw->ViewInfo()->ToggleSwitchBounds;
    if (c.checked)
      EXPECT_EQ(sw->ViewInfo()->ThumbBounds.right, track.right) << c.dx;
    else
      EXPECT_EQ(sw->ViewInfo()->ThumbBounds.left, track.left) << c.dx;
    sw->Free();
  }
}

TEST_F(ToggleSwitchControl, DraggingACheckedThumbLeftUnchecksIt) {
  TdxToggleSwitch* sw = PlaceSwitch();
  sw->SetChecked(true);
  Process();
  Drag(sw, -25);
  EXPECT_FALSE(sw->Checked());
  EXPECT_EQ(Slide(sw), (std::vector<int>{10, 6, 2, 0}));
}

TEST_F(ToggleSwitchControl, AClickTogglesAndAMoveWithoutSmoothToggleDoesNotDrag) {
  TdxToggleSwitch* sw = PlaceSwitch();
  const TRect track = sw->ViewInfo()->ToggleSwitchBounds;
  // A click on the track away from the thumb.
  Click(sw, track.right - 5, (track.top + track.bottom) / 2);
  EXPECT_TRUE(sw->Checked());
  EXPECT_FALSE(sw->IsAnimating());
  EXPECT_EQ(sw->ViewInfo()->ThumbBounds.right, track.right);

  sw->Properties()->SetSmoothToggle(false);
  Process();
  const ui::TPoint p = ThumbCentre(sw);
  MouseDown(sw, p.x, p.y);
  MouseMove(sw, p.x - 20, p.y);
  EXPECT_EQ(sw->ViewInfo()->GetThumbDelta(), 0);
  EXPECT_EQ(sw->ViewInfo()->ThumbBounds.right, track.right);
  MouseUp(sw, p.x - 20, p.y);
  EXPECT_FALSE(sw->Checked());  // released over the control: the check box's toggle
}

TEST_F(ToggleSwitchControl, ReadOnlyAndNullSwitches) {
  TdxToggleSwitch* sw = PlaceSwitch();
  sw->Properties()->SetReadOnly(true);
  Process();
  Drag(sw, 30);
  EXPECT_FALSE(sw->Checked());
  EXPECT_EQ(sw->ViewInfo()->GetThumbDelta(), 0);
  sw->Properties()->SetReadOnly(false);
  // A grayed (Null) switch sits in the middle; any release toggles it.
  sw->SetState(S::cbsGrayed);
  Process();
  const TRect track = sw->ViewInfo()->ToggleSwitchBounds;
  EXPECT_EQ(sw->ViewInfo()->ThumbBounds.left - track.left, 17);
  Drag(sw, 5);
  EXPECT_TRUE(sw->Checked());
}

TEST_F(ToggleSwitchControl, APressMovedOffTheControlAndReleasedThereDoesNotToggle) {
  TdxToggleSwitch* sw = PlaceSwitch();
  const TRect track = sw->ViewInfo()->ToggleSwitchBounds;
  MouseDown(sw, track.right - 5, track.top + 5);
  MouseMove(sw, 300, 100);
  MouseUp(sw, 300, 100);
  EXPECT_FALSE(sw->Checked());
  // The space key toggles once, on its release.
  win::headless::KeyDown(win::VK_SPACE);
  Process();
  win::headless::KeyUp(win::VK_SPACE);
  Process();
  EXPECT_TRUE(sw->Checked());
}

TEST_F(ToggleSwitchControl, InPlaceSwitchTogglesOnReleaseWithoutDragging) {
  TdxToggleSwitch* sw = rtl::Create<TdxToggleSwitch>(form(), true);
  sw->SetParent(form());
  sw->SetBounds(10, 60, 35, 20);
  Process();
  const TRect track = sw->ViewInfo()->ToggleSwitchBounds;
  EXPECT_EQ(toggleWidth(track), 35);
  EXPECT_EQ(toggleHeight(track), 10);
  const ui::TPoint p{(track.left + track.right) / 2 - 5, (track.top + track.bottom) / 2};
  MouseDown(sw, p.x, p.y);
  MouseMove(sw, p.x + 10, p.y);
  EXPECT_EQ(sw->ViewInfo()->GetThumbDelta(), 0);
  MouseUp(sw, p.x + 10, p.y);
  EXPECT_TRUE(sw->Checked());
  EXPECT_FALSE(sw->IsAnimating());
}

// Themed, the thumb fades between its normal and hot pictures, each the
// thumb's size; classic, it does not fade.
TEST_F(ToggleSwitchControl, ThemedThumbFadesBetweenItsNormalAndHotPictures) {
  core::dxCoreInitialization();
  theme::SetThemesEnabled(true);
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  lookandfeel::dxFadingUnitStart();
  TdxToggleSwitch* sw = PlaceSwitch();
  sw->Style()->LookAndFeel()->SetNativeStyle(true);
  Process();
  const ui::TPoint p = ThumbCentre(sw);
  MouseMove(sw, p.x, p.y);
  auto* helper = dynamic_cast<TdxToggleSwitchThumbFadingHelper*>(sw->ViewInfo()->FadingHelper());
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->CanFade());
  ui::TBitmap *out = nullptr, *in = nullptr;
  helper->GetFadingImages(out, in);
  std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
  ASSERT_TRUE(out && in);
  const TRect thumb = sw->ViewInfo()->ThumbBounds;
  EXPECT_EQ(out->Width(), toggleWidth(thumb));
  EXPECT_EQ(in->Height(), toggleHeight(thumb));
  bool differ = false;
  for (int y = 0; y < out->Height() && !differ; ++y)
    for (int x = 0; x < out->Width() && !differ; ++x)
      differ = out->Canvas()->Pixels(x, y) != in->Canvas()->Pixels(x, y);
  EXPECT_TRUE(differ);
  sw->Style()->LookAndFeel()->SetNativeStyle(false);
  Process();
  EXPECT_FALSE(helper->CanFade());
}

// The space key toggles once even with the pointer resting on the editor
// (its release is no mouse release over the mark).
TEST_F(ToggleSwitchControl, SpaceWithThePointerOverTheEditorTogglesOnce) {
  TdxToggleSwitch* sw = PlaceSwitch();
  TcxCheckBox* box = Place<TcxCheckBox>(10, 60, 121, 21);
  box->SetCaption(u"Option");
  Process();
  for (editors::TcxCustomEdit* edit : std::initializer_list<editors::TcxCustomEdit*>{sw, box}) {
    Focus(edit);
    MouseMove(edit, 20, 10);
    win::headless::KeyDown(win::VK_SPACE);
    Process();
    win::headless::KeyUp(win::VK_SPACE);
    Process();
    EXPECT_EQ(static_cast<TcxCustomCheckBox*>(edit)->State(), S::cbsChecked) << (edit == sw ? "switch" : "check box");
  }
  // The switch without smooth toggling as well.
  sw->Properties()->SetSmoothToggle(false);
  Focus(sw);
  MouseMove(sw, 20, 10);
  win::headless::KeyDown(win::VK_SPACE);
  Process();
  win::headless::KeyUp(win::VK_SPACE);
  Process();
  EXPECT_FALSE(sw->Checked());
}

}  // namespace
}  // namespace editors_ext::testing
