/*
 * Supplies a full set of test classes around TcxCustomGridView, and a fixture that gives them a
 * screen, a clock and a form. TestGridView plugs the other classes in through its class overrides,
 * and the grid's own code then calls into them. Tests steer the classes by plain fields and
 * callbacks, and read the outcome from logs and counters kept on the view, controller, view info
 * and cache items. GridTest must have run SetUp before a grid is placed, and a view is added to a
 * grid after that.
 */
#pragma once
// A small view for the grid tests until the record-based view exists: its
// data controller holds plain integer records and makes detail clones
// through the grid's levels; its controller writes what reaches it into a
// log; its painter fills the view with a colour and writes the view's
// caption; one setting ("Setting") travels between a pattern and its clones.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataRelations.h"
#include "lib/data/cxDataStorage.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lists/cxPCPainters.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace grid_test {

using grid::TcxCustomGridView;
using core::TScrollBarKind;

// The records of a test view; details come from the grid's level of the relation.
class TestDataController : public data::TcxDataController {
 public:
  explicit TestDataController(rtl::TComponent* AOwner) : data::TcxDataController(AOwner) {}
  rtl::TObject* GetItem(int AIndex) const override { return items.at(static_cast<size_t>(AIndex)).get(); }
  // Stores the component before AddItem, so GetItem can already answer for the new index. The null
  // owner leaves items as its only owner. Returns the index, 0 for the first call.
  int addItem() {
    items.push_back(std::make_unique<rtl::TComponent>(nullptr));
    AddItem(items.back().get())->SetValueTypeClass(data::TcxIntegerValueType::Instance());
    return static_cast<int>(items.size()) - 1;
  }
  // Only a relation whose item is a grid level yields a link object; otherwise the result is null.
  // The level returns a bare pointer, which the unique_ptr takes over.
  std::unique_ptr<rtl::TObject> CreateDetailLinkObject(data::TcxCustomDataRelation* ARelation,
                                                       int ARecordIndex) override {
    auto* level = dynamic_cast<grid::TcxGridLevel*>(ARelation->Item());
    return std::unique_ptr<rtl::TObject>(level ? level->CreateLinkObject(ARelation, ARecordIndex) : nullptr);
  }
  // The link object is expected to be the detail view itself; null or another type gives null,
  // since dynamic_cast passes null through.
  data::TcxCustomDataController* GetDetailDataControllerByLinkObject(rtl::TObject* ALinkObject) override {
    auto* view = dynamic_cast<TcxCustomGridView*>(ALinkObject);
    return view ? view->DataController() : nullptr;
  }
  std::vector<std::unique_ptr<rtl::TComponent>> items;
};

class TestGridView;

// Most input handlers replace the base method without calling it, so the base's own reaction does
// not take place. Each log entry ends in a semicolon, and the entries stand in the order of the
// calls.
class TestController : public grid::TcxCustomGridController {
 public:
  using grid::TcxCustomGridController::TcxCustomGridController;
  void DoKeyDown(rtl::Word& Key, ui::TShiftState) override { log += "keydown " + std::to_string(Key) + ";"; }
  // Keeps only the low eight bits of the character, so the entry reads as typed for ASCII input.
  void KeyPress(rtl::Char& Key) override { log += "char " + std::string(1, static_cast<char>(Key)) + ";"; }
  void KeyUp(rtl::Word& Key, ui::TShiftState) override { log += "keyup " + std::to_string(Key) + ";"; }
  void MouseDown(ui::TMouseButton, ui::TShiftState, int X, int Y) override {
    log += "down " + std::to_string(X) + "," + std::to_string(Y) + ";";
  }
  void MouseUp(ui::TMouseButton, ui::TShiftState, int X, int Y) override {
    log += "up " + std::to_string(X) + "," + std::to_string(Y) + ";";
  }
  bool WantSpecialKey(rtl::Word AKey) override { return AKey == wantedSpecialKey; }
  // Logs the attempt even when allowDrag is false and the drag is refused.
  bool StartDragAndDrop(const ui::TPoint&) override {
    log += "start;";
    return allowDrag;
  }
  void BeginDragAndDrop() override { log += "begin;"; }
  void DragAndDrop(const ui::TPoint&, bool& Accepted) override {
    // Written once however many moves arrive, so the log does not depend on their number. The
    // search covers the whole log, so a second drag adds no entry unless take() has emptied it in
    // between.
    if (log.find("drag;") == std::string::npos) log += "drag;";
    Accepted = true;
  }
  void EndDragAndDrop(bool Accepted) override { log += std::string("end ") + (Accepted ? "1" : "0") + ";"; }
  bool allowDrag = false;
  rtl::Word wantedSpecialKey = 0;
  bool IMEStartComposition() override {
    log += "ime start;";
    return true;
  }
  void RemoveFocus() override;
  void InitScrollBarsParameters() override;
  // Leaves APos as it came, so the caller gets back the position it proposed.
  void Scroll(TScrollBarKind AKind, ui::TScrollCode ACode, int& APos) override {
    log += std::string("scroll ") + (AKind == TScrollBarKind::sbVertical ? "v " : "h ") +
           std::to_string(static_cast<int>(ACode)) + " " + std::to_string(APos) + ";";
  }
  lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return wheelKind; }
  bool AllowPan(TScrollBarKind) override { return allowPan; }
  void BeginGestureScroll(const ui::TPoint& APos) override {
    log += "pan begin " + std::to_string(APos.x) + "," + std::to_string(APos.y) + ";";
  }
  void EndGestureScroll() override { log += "pan end;"; }
  lookandfeel::TcxMouseWheelScrollingKind wheelKind = lookandfeel::TcxMouseWheelScrollingKind::mwskVertical;
  bool allowPan = true;
  // A drag shows a picture of this size filled with dragImageColor.
  bool HasDragImages() override { return dragImageSize.cx > 0; }
  // The width alone decides whether there is a picture: a size of 0 by 20 counts as none in
  // HasDragImages.
  ui::TSize GetDragImagesSize() override { return dragImageSize; }
  void DrawDragImage(core::TcxCanvas* ACanvas, const ui::TRect& R) override { ACanvas->FillRect(R, dragImageColor); }
  ui::TSize dragImageSize{0, 0};
  ui::TColor dragImageColor = ui::clRed;
  // How often the site worked out its scroll bars.
  int scrollBarsInits = 0;
  // Empties the log as it returns it, so the next check sees only what happened since.
  std::string take() { return std::exchange(log, std::string()); }
  std::string log;
  // Run while the site works out its scroll bars.
  std::function<void()> duringScrollBarsUpdate;
  // Shows a vertical scroll bar on the site.
  bool verticalBar = false;
  // The same for the horizontal bar. Both flags are read in InitScrollBarsParameters, so a change
  // shows only once the bars are worked out again.
  bool horizontalBar = false;
};

class TestPainter : public grid::TcxCustomGridPainter {
 public:
  using grid::TcxCustomGridPainter::TcxCustomGridPainter;

 protected:
  void PaintContent() override;
};

class TestViewData : public grid::TcxCustomGridViewData {
 public:
  using grid::TcxCustomGridViewData::TcxCustomGridViewData;
  bool IsEmpty() override { return DataController()->GetRecordCount() == 0; }
};

class TestViewInfo : public grid::TcxCustomGridViewInfo {
 public:
  using grid::TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  int calculations = 0;
  // Run inside the next calculation (a scroll-bar update, say).
  std::function<void()> duringCalculation;
  // The height the view would like; 0: whatever it is offered.
  int wantedHeight = 0;
  // Room the view keeps left of its horizontal scroll bar.
  int hBarIndent = 0;
  // Moves the left edge only, so the bar gets narrower: 0 to 300 with an indent of 30 becomes 30
  // to 300.
  void GetHScrollBarBounds(ui::TRect& R) override {
    grid::TcxCustomGridViewInfo::GetHScrollBarBounds(R);
    R.left += hBarIndent;
  }

 protected:
  // A wanted height is returned even if it exceeds the offer, and only AFullyVisible tells the
  // difference: wanting 150 of 100 returns 150 with false, wanting 150 of 150 returns 150 with
  // true.
  int CalculateHeight(const ui::TPoint& AMaxSize, bool& AFullyVisible) override {
    if (wantedHeight == 0) return grid::TcxCustomGridViewInfo::CalculateHeight(AMaxSize, AFullyVisible);
    AFullyVisible = wantedHeight <= AMaxSize.y;
    return wantedHeight;
  }
  void Calculate() override {
    grid::TcxCustomGridViewInfo::Calculate();
    ++calculations;
    // Runs after the base has finished and the count is raised. The callback stays set, so it runs
    // in each later calculation too until the test clears it; one that causes a calculation itself
    // needs its own stop.
    if (duringCalculation) duringCalculation();
  }
};

// One entry per record; remembers which records were cleared.
class TestCacheItem : public grid::TcxCustomGridViewInfoCacheItem {
 public:
  using grid::TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  // Counts the call whatever the flag says and does not call the base.
  void UnassignValues(bool) override { ++cleared; }
  int cleared = 0;
};

class TestViewInfoCache : public grid::TcxCustomGridViewInfoCache {
 public:
  using grid::TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;

 protected:
  grid::TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override { return new TestCacheItem(this, AIndex); }
};

class TestGridView : public TcxCustomGridView {
  RTL_CLASS(TestGridView, TcxCustomGridView)

 public:
  explicit TestGridView(rtl::TComponent* AOwner) : TcxCustomGridView(AOwner) {}

  // This cast and the two below are unchecked; they hold as long as the class overrides further
  // down name these test classes.
  TestDataController* Data() const { return static_cast<TestDataController*>(DataController()); }
  TestController* Log() const { return static_cast<TestController*>(Controller()); }
  TestViewInfo* Info() const { return static_cast<TestViewInfo*>(ViewInfo()); }

  int Setting() const { return setting_; }
  // An equal value returns early, without a count or a notification: setting 5 twice on a new view
  // leaves settingChanges at 1. The value is stored before Changed, so whatever reacts to the
  // change reads the new one.
  void SetSetting(int AValue) {
    if (setting_ == AValue) return;
    setting_ = AValue;
    ++settingChanges;
    Changed(grid::TcxGridViewChangeKind::vcProperty);
  }
  int settingChanges = 0;
  int assigns = 0;
  int paints = 0;
  // Colour and caption are plain fields: writing them does not call Changed, so they show only at
  // the next paint.
  ui::TColor color = ui::clWindow;
  rtl::String caption;
  // The master records whose details are shown.
  std::set<int> shownDetails;
  // Makes TestController::RemoveFocus throw, for tests of a focus change that fails midway.
  bool focusChangeRaises = false;
  // What the view played from its queue of notifications.
  std::vector<std::string> played;
  bool playingRaises = false;
  bool usedAsMaster = true;
  // The change kinds the view was told of, in order.
  std::vector<grid::TcxGridViewChangeKind> changeKinds;
  // What the painter covers with its colour; empty: the client bounds.
  ui::TRect contentBounds{};

  // Looks up the detail's master record index in shownDetails, so a test shows a detail by
  // inserting that index.
  bool IsDetailVisible(TcxCustomGridView* AGridView) override {
    return shownDetails.count(AGridView->MasterRecordIndex()) != 0;
  }
  bool CanBeUsedAsMaster() override { return usedAsMaster; }
  bool IsRecordPixelScrolling() override { return pixelScrolling; }
  // Only notes the pan; no content moves.
  void ScrollContentByGesture(TScrollBarKind AKind, int ADelta) override {
    contentPans += std::string(AKind == TScrollBarKind::sbVertical ? "v " : "h ") + std::to_string(ADelta) + ";";
  }
  bool pixelScrolling = false;
  std::string contentPans;
  void DetailDataChanged(TcxCustomGridView* ADetail) override { detailsChanged.push_back(ADetail); }
  // Bare pointers that are not removed when a detail is freed, so compare them rather than follow
  // them.
  std::vector<TcxCustomGridView*> detailsChanged;
  // Puts the view into a component state (loading, destroying) or out of it.
  void setState(rtl::TComponentStateItem AState, bool AOn) {
    if (AOn) IncludeState(AState);
    else ExcludeState(AState);
  }

 protected:
  void DoChanged(grid::TcxGridViewChangeKind AChangeKind) override {
    changeKinds.push_back(AChangeKind);
    TcxCustomGridView::DoChanged(AChangeKind);
  }
  // Notes the name before it may throw, so played also lists the notification that failed. The
  // cast is unchecked: a queued object must be a component.
  void DoUnlockNotification(rtl::TObject* AObject) override {
    played.push_back(rtl::StringToUtf8(static_cast<rtl::TComponent*>(AObject)->Name()));
    if (playingRaises) throw rtl::Exception(u"notification failed");
  }
  // The source must be a TestGridView, as the cast is unchecked. Writing setting_ directly keeps a
  // copy from raising settingChanges or calling Changed from here. The counters, logs and
  // behaviour flags stay each view's own.
  void DoAssign(TcxCustomGridView* ASource) override {
    TcxCustomGridView::DoAssign(ASource);
    auto* source = static_cast<TestGridView*>(ASource);
    setting_ = source->setting_;
    color = source->color;
    caption = source->caption;
    ++assigns;
  }
  grid::TcxGridControllerClass GetControllerClass() override { return &grid::MakeGridController<TestController>; }
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      return rtl::Create<TestDataController>(AView);
    };
  }
  grid::TcxGridPainterClass GetPainterClass() override { return &grid::MakeGridPainter<TestPainter>; }
  grid::TcxGridViewDataClass GetViewDataClass() override { return &grid::MakeGridViewData<TestViewData>; }
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<TestViewInfo>; }
  grid::TcxGridViewInfoCacheClass GetViewInfoCacheClass() override {
    return &grid::MakeGridViewInfoCache<TestViewInfoCache>;
  }

 private:
  int setting_ = 0;
};

// Defined after TestGridView because it reads that class's field. Without the flag it does
// nothing, not even the base's work.
inline void TestController::RemoveFocus() {
  auto* view = static_cast<TestGridView*>(GridView());
  if (view->focusChangeRaises) throw rtl::Exception(u"focus refused");
}

// Each bar runs from 0 to 99 in steps of 1 with a page of 10, and its position is put back to 0
// every time. The callback comes last, when the bars are already set and this run is counted.
inline void TestController::InitScrollBarsParameters() {
  ++scrollBarsInits;
  if (horizontalBar) Site()->SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, 99, 1, 10, 0, true, true);
  if (verticalBar) Site()->SetScrollBarInfo(TScrollBarKind::sbVertical, 0, 99, 1, 10, 0, true, true);
  if (duringScrollBarsUpdate) duringScrollBarsUpdate();
}

inline void TestPainter::PaintContent() {
  auto* view = static_cast<TestGridView*>(GridView());
  ++view->paints;
  core::TcxCanvas* canvas = Canvas();
  // Only the width is tested, so the default empty rectangle means the whole client area.
  const bool partial = view->contentBounds.right > view->contentBounds.left;
  const ui::TRect r = partial ? view->contentBounds : PaintViewInfo()->ClientBounds();
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
  canvas->FillRect(r, view->color);
  // Takes out just the filled rectangle, so with a partial contentBounds the rest is still left to
  // the background.
  ExcludeFromBackground(r);
  if (!view->caption.empty()) {
    canvas->Font()->SetColor(ui::clWindowText);
    // A clear brush lets the text stand on the view's colour instead of a filled box. The text is
    // inset by 4 on each side: an area of 300 by 200 at the origin gives 4,4 to 296,196.
    canvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
    canvas->DrawText(view->caption, ui::TRect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, 0);
  }
}

// Lets a unique_ptr release an object through Free instead of delete. The null test matters only
// for direct calls, as unique_ptr skips its deleter when empty.
struct FreeObject {
  void operator()(rtl::TObject* o) const {
    if (o) o->Free();
  }
};
// For objects that have no owner component, such as the fixture's form; a grid from PlaceGrid
// belongs to the form and must not be held this way.
template <class T>
using Owned = std::unique_ptr<T, FreeObject>;

// A headless screen with the test clock, the painters, the grid units, and a
// borderless form at the screen's origin holding a grid.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<win::headless::HeadlessScope>();
    clock_ = std::make_unique<rtl::TestClockScope>();
    // The units start before the form exists and are stopped in the reverse order in TearDown; a
    // new unit needs its place in both lists.
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    lookandfeel::cxRegisterControlCursors();
    grid::cxGridUnitsStart();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    ui::Application->Initialize();
    // Made without an owner, so form_ alone frees it.
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBorderStyle(ui::bsNone);
    form_->SetBounds(0, 0, 640, 480);
    form_->Show();
    // Handles the messages caused by showing the form, so they do not mix with those of the test.
    Process();
  }
  void TearDown() override {
    // Delivers what is still queued while the form and its grids are alive. The form goes next,
    // before the units its controls draw on are stopped, and the clock and screen go last.
    Process();
    form_.reset();
    lists::cxPCPaintersUnitStop();
    lists::cxPCUnitStop();
    grid::cxGridUnitsStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    clock_.reset();
    screen_.reset();
  }

  // A grid on the form with a window.
  grid::TcxGrid* PlaceGrid(int left = 0, int top = 0, int width = 300, int height = 200) {
    // The form owns the grid, so the returned pointer is good until the form is freed and the test
    // does not free it.
    auto* g = rtl::Create<grid::TcxGrid>(form_.get());
    g->SetParent(form_.get());
    g->SetBounds(left, top, width, height);
    // Makes the window now, and the following Process handles the messages that brings, so the
    // test starts with a settled grid.
    g->HandleNeeded();
    Process();
    return g;
  }
  // A view of the grid on a new top level.
  TestGridView* AddTopView(grid::TcxCustomGrid* g, int records = 0) {
    TestGridView* view = g->CreateView<TestGridView>();
    // One integer item is added before the record count is set. The records get no values here; a
    // test that reads them sets them first.
    view->Data()->addItem();
    view->Data()->SetRecordCount(records);
    grid::TcxGridLevel* level = g->Levels()->Add();
    level->SetGridView(view);
    return view;
  }

  int Process() { return win::headless::ProcessMessages(); }
  void Advance(int ms) {
    // The clock moves in one step before messages are handled, so code run by them already sees
    // the later time.
    clock_->Advance(ms);
    Process();
  }
  ui::TForm* form() { return form_.get(); }

 private:
  // Declared so that automatic destruction, which goes from last to first, matches TearDown: form,
  // clock, screen.
  std::unique_ptr<win::headless::HeadlessScope> screen_;
  std::unique_ptr<rtl::TestClockScope> clock_;
  Owned<ui::TForm> form_;
};

}  // namespace grid_test
