// In-place editing in the layout view's cards, by mouse and keys as a person
// edits: a click on a value opens its editor over the value in every mode,
// each way out writes what was typed into that record (Escape and a refused
// value excepted), the editor follows its item as the cards move, and
// changes by code while it is open lose nothing and touch no other record.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "lib/gridviews/cxGridLayoutViewModes.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_layout_view_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutViewItem;
using gridviews::TcxGridLayoutViewRecordViewInfo;
using Mode = gridviews::TcxGridLayoutViewViewMode;

struct LayoutEditingMode {
  Mode mode;
  const char* name;
};
const LayoutEditingMode kLayoutEditingModes[] = {
    {Mode::lvvmSingleRecord, "single record"}, {Mode::lvvmSingleRow, "single row"},
    {Mode::lvvmMultiRow, "multi row"},         {Mode::lvvmSingleColumn, "single column"},
    {Mode::lvvmMultiColumn, "multi column"},
};

// Errors the application reports (a refused value raises).
struct LayoutEditingErrors {
  void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
  std::vector<std::string> messages;
};

// Refuses a value holding a minus sign.
struct LayoutEditingRefuser {
  void Validate(rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
    if (rtl::VarToStr(AValue).find(u'-') != std::u16string::npos) {
      AError = true;
      AErrorText = u"Litros negativos";
    }
  }
};

class LayoutViewEditing : public LayoutViewFixture {
 protected:
  void SetUp() override {
    LayoutViewFixture::SetUp();
    cards->SetName(u"lvTanks");
    product = addItem("Produto");
    tank = addItem("Tanque");
    litres = addItem("Litros");
    setRecords(12);
    level->SetGridView(cards);
    grid->SetBounds(0, 0, 600, 420);
    Process();
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&LayoutEditingErrors::Add>(&errors));
  }
  void TearDown() override {
    ui::Application->SetOnException(nullptr);
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    LayoutViewFixture::TearDown();
  }
  static String tankOf(int ARecord) { return u"T" + rtl::IntToStr(ARecord + 1); }
  static String litresOf(int ARecord) { return rtl::IntToStr(1000 * (ARecord + 1)); }
  void setRecords(int ACount) {
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    data::TcxCustomDataController* dc = cards->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      dc->SetValue(r, 1, rtl::Variant(tankOf(r)));
      dc->SetValue(r, 2, rtl::Variant(litresOf(r)));
    }
    dc->EndUpdate();
  }
  grid::TcxCustomGridTableController* controller() { return cards->Controller(); }
  grid::TcxGridEditingController* editing() { return controller()->EditingController(); }
  data::TcxCustomDataController* dc() { return cards->DataController(); }
  // The stored value.
  String stored(int ARecord, TcxGridLayoutViewItem* AItem) {
    return rtl::VarToStr(dc()->GetValue(ARecord, AItem->Index()));
  }
  void setMode(Mode AMode) {
    cards->OptionsView()->SetViewMode(AMode);
    relayout();
  }
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }
  void focusSite() {
    cards->Site()->SetFocus();
    Process();
  }
  // The card showing a record (by its row), laid out as the screen shows it.
  TcxGridLayoutViewRecordViewInfo* cardOf(int ARow) {
    Process();
    for (int i = 0; i < records()->Count(); ++i)
      if (TcxGridLayoutViewRecordViewInfo* c = card(i); c && c->GridRecord() && c->GridRecord()->Index() == ARow)
        return c;
    return nullptr;
  }
  ui::TRect valueBounds(int ARow, TcxGridLayoutViewItem* AItem) {
    TcxGridLayoutViewRecordViewInfo* c = cardOf(ARow);
    return c ? c->ValueBoundsOf(AItem) : ui::TRect{};
  }
  static ui::TPoint centre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  void clickAt(const ui::TPoint& AClientPoint) {
    const ui::TPoint p = cards->Site()->ClientToScreen(AClientPoint);
    // Apart enough from the last click not to make a double click.
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  // A click on the record's value of the item; false when the card does not show it.
  bool clickValue(int ARow, TcxGridLayoutViewItem* AItem) {
    const ui::TRect r = valueBounds(ARow, AItem);
    if (r.right <= r.left) return false;
    clickAt(centre(r));
    return true;
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  void pressShifted(rtl::Word AKey) {
    win::headless::KeyDown(win::VK_SHIFT);
    win::headless::PressKey(AKey);
    win::headless::KeyUp(win::VK_SHIFT);
    Process();
  }
  void type(const String& AText) {
    win::headless::TypeText(AText);
    Process();
  }
  std::string editText() {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(editing()->Edit());
    return edit && controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("none");
  }
  // The editor on the screen: shown and over the value's place.
  bool editorOver(const ui::TRect& AValue) {
    ui::TControl* edit = editing()->Edit();
    if (!controller()->IsEditing() || !edit || !edit->Visible()) return false;
    const ui::TRect e = edit->BoundsRect();
    return e.right > e.left && e.left >= AValue.left - 1 && e.right <= AValue.right + 1 && e.top >= AValue.top - 1 &&
           e.bottom <= AValue.bottom + 1;
  }
  gdi::ImageBGRA siteShot() {
    cards->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(cards->Site()->Handle());
  }
  // How many dark (text) pixels R holds.
  static int ink(const gdi::ImageBGRA& AImage, const ui::TRect& R) {
    int n = 0;
    for (int x = std::max(R.left, 0); x < std::min<int>(R.right, AImage.width); ++x)
      for (int y = std::max(R.top, 0); y < std::min<int>(R.bottom, AImage.height); ++y) {
        const std::uint32_t p = AImage.at(x, y);
        const int luma = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        n += luma < 110;
      }
    return n;
  }
  // Every record other than ARow still holds what setRecords gave it.
  void expectOthersUntouched(int ARow, int ACount) {
    for (int r = 0; r < ACount; ++r) {
      if (r == ARow) continue;
      EXPECT_EQ(stored(r, tank), tankOf(r)) << "record " << r;
      EXPECT_EQ(stored(r, litres), litresOf(r)) << "record " << r;
    }
  }
  // Opens the editor of a record's item by a click, the caret at the end.
  bool openEditor(int ARow, TcxGridLayoutViewItem* AItem) {
    if (!clickValue(ARow, AItem)) return false;
    if (!controller()->IsEditing()) return false;
    press(win::VK_END);
    return true;
  }

  TcxGridLayoutViewItem* product = nullptr;
  TcxGridLayoutViewItem* tank = nullptr;
  TcxGridLayoutViewItem* litres = nullptr;
  LayoutEditingErrors errors;
};

// A click on an item's value focuses its record and item and opens the
// editor over the value, in every mode; what is typed shows there and Enter
// writes it into that record only. A click on the caption only focuses.
TEST_F(LayoutViewEditing, AClickOnAValueEditsItInPlaceInEveryMode) {
  for (const LayoutEditingMode& m : kLayoutEditingModes) {
    SCOPED_TRACE(m.name);
    setRecords(12);
    setMode(m.mode);
    focusSite();
    controller()->SetFocusedRecordIndex(0);
    controller()->SetFocusedItem(product);
    Process();
    // Another card than the focused one, where the mode shows more than one.
    const int row = m.mode == Mode::lvvmSingleRecord ? 0 : 1;
    TcxGridLayoutViewRecordViewInfo* shown = cardOf(row);
    ASSERT_NE(shown, nullptr);
    ui::TRect caption{};
    for (const gridviews::TcxGridLayoutViewCardText& text : shown->CardTexts())
      if (text.Item == tank) caption = text.CaptionBounds;
    ASSERT_GT(caption.right, caption.left);
    clickAt(centre(caption));
    EXPECT_EQ(controller()->FocusedRecordIndex(), row);
    EXPECT_EQ(controller()->FocusedItem(), tank);
    EXPECT_FALSE(controller()->IsEditing()) << "a caption opens no editor";

    const ui::TRect value = valueBounds(row, litres);
    ASSERT_GT(value.right, value.left);
    const int before = ink(siteShot(), value);
    EXPECT_GT(before, 0) << "the value is drawn";
    clickAt(centre(value));
    EXPECT_EQ(controller()->FocusedRecordIndex(), row);
    EXPECT_EQ(controller()->FocusedItem(), litres);
    ASSERT_TRUE(controller()->IsEditing());
    EXPECT_TRUE(editorOver(valueBounds(row, litres)));
    EXPECT_EQ(editText(), rtl::StringToUtf8(litresOf(row)));
    press(win::VK_END);
    type(u"000000");
    EXPECT_EQ(editText(), rtl::StringToUtf8(litresOf(row)) + "000000");
    // The screen shows the longer text where the value stands: six more digits' ink.
    const int typed = ink(siteShot(), valueBounds(row, litres));
    EXPECT_GT(typed, before + 30) << before;
    EXPECT_EQ(stored(row, litres), litresOf(row)) << "nothing is written while typing";
    press(win::VK_RETURN);
    EXPECT_FALSE(controller()->IsEditing());
    EXPECT_EQ(stored(row, litres), litresOf(row) + u"000000");
    // The card draws the new value where the editor stood.
    EXPECT_GT(ink(siteShot(), valueBounds(row, litres)), before + 30);
    expectOthersUntouched(row, 12);
    if (dc()->IsEditing()) dc()->Post();
    EXPECT_TRUE(errors.messages.empty());
  }
}

// Without the immediate editor a first press on a value only focuses it; a
// second press opens the editor once the double-click time has passed.
TEST_F(LayoutViewEditing, WithoutImmediateEditorASecondPressOpensTheEditor) {
  cards->OptionsBehavior()->SetImmediateEditor(false);
  setMode(Mode::lvvmMultiRow);
  focusSite();
  ASSERT_TRUE(clickValue(3, tank));
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  EXPECT_EQ(controller()->FocusedItem(), tank);
  EXPECT_FALSE(controller()->IsEditing());
  ASSERT_TRUE(clickValue(3, tank));
  Advance(1000);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_TRUE(editorOver(valueBounds(3, tank)));
  press(win::VK_END);
  type(u"b");
  press(win::VK_RETURN);
  EXPECT_EQ(stored(3, tank), tankOf(3) + u"b");
  expectOthersUntouched(3, 12);
}

// A group folded in one card by its button: that card's walk skips the
// values it hides (Down from the last value shown leaves for the next card,
// writing what was typed), while the other cards walk every value.
TEST_F(LayoutViewEditing, ACardsFoldedGroupIsLeftOutOfItsWalk) {
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  auto* group = static_cast<layout::TdxLayoutGroup*>(
      container->CreateItem(layout::TdxLayoutGroup::classInfo(), container->Root()));
  group->ButtonOptions()->SetShowExpandButton(true);
  tank->LayoutItem()->SetParent(group);
  litres->LayoutItem()->SetParent(group);
  setMode(Mode::lvvmMultiColumn);
  focusSite();
  auto button = [&](int ARow) {
    layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
    TcxGridLayoutViewRecordViewInfo* c = cardOf(ARow);
    if (!c || !c->LayoutViewInfo()->FindItemViewInfo(group, viewInfo)) return ui::TRect{};
    auto* g = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
    for (int i = 0; g && g->ButtonsViewInfo() && i < g->ButtonsViewInfo()->GetButtonViewInfoCount(); ++i)
      if (g->ButtonsViewInfo()->GetButtonViewInfos(i)->IsExpandButton())
        return g->ButtonsViewInfo()->GetButtonViewInfos(i)->BoundsRect();
    return ui::TRect{};
  };
  const ui::TRect b = button(1);
  ASSERT_GT(b.right, b.left);
  clickAt(centre(b));
  EXPECT_EQ(valueBounds(1, tank), ui::TRect{}) << "card 2 hides the group's values";
  EXPECT_NE(valueBounds(0, tank), ui::TRect{});
  auto walk = [&](int ARow) {
    controller()->SetFocusedRecordIndex(ARow);
    Process();
    std::vector<grid::TcxCustomGridTableItem*> order;
    static_cast<gridviews::TcxGridLayoutViewController*>(controller())->PopulateTabOrderList(order);
    return order;
  };
  EXPECT_EQ(walk(1), (std::vector<grid::TcxCustomGridTableItem*>{product}));
  EXPECT_EQ(walk(0), (std::vector<grid::TcxCustomGridTableItem*>{product, tank, litres}));
  ASSERT_TRUE(openEditor(1, product));
  type(u"+");
  press(win::VK_DOWN);
  // The next card walks every value: the walk goes on there after "Produto".
  EXPECT_EQ(controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(controller()->FocusedItem(), tank);
  EXPECT_EQ(stored(1, product), u"Gasolina+");
  EXPECT_TRUE(errors.messages.empty());
}

// Every way out of the editor writes what was typed into the record it was
// typed in, and moves the focus as the key or click says (Down from a card's
// last item enters the next card at its first, Up from the first the
// previous at its last); Escape drops it.
TEST_F(LayoutViewEditing, EveryWayOutWritesWhatWasTypedIntoItsRecord) {
  constexpr int kCount = 60;
  cards->OptionsBehavior()->SetFocusCellOnTab(true);
  cards->OptionsBehavior()->SetFocusCellOnCycle(true);
  cards->Navigator()->SetVisible(true);
  setRecords(kCount);
  setMode(Mode::lvvmMultiColumn);
  focusSite();
  auto navigatorButton = [&](int AIndex) {
    data::TcxNavigatorViewInfo* info = cards->TableViewInfo()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    for (int i = 0; i < info->ButtonCount(); ++i)
      if (info->Buttons(i)->Button->DefaultIndex() == AIndex) return centre(info->Buttons(i)->Bounds);
    ADD_FAILURE() << "no navigator button " << AIndex;
    return ui::TPoint{};
  };
  auto wheelDown = [&] {
    // Over the last card's corner, away from the editor.
    const ui::TRect site = cards->Site()->ClientRect();
    const ui::TPoint p = cards->Site()->ClientToScreen(ui::TPoint{site.right - 30, site.top + 10});
    win::headless::MouseMove(p.x, p.y);
    win::headless::Wheel(-120, p.x, p.y);
    Process();
  };
  struct Way {
    const char* name;
    int row;
    TcxGridLayoutViewItem* item;
    std::function<void()> leave;
    int focusRow;
    TcxGridLayoutViewItem* focusItem;
    bool kept;
  };
  const std::vector<Way> ways{
      {"Enter", 1, tank, [&] { press(win::VK_RETURN); }, 1, tank, true},
      {"Tab", 1, tank, [&] { press(win::VK_TAB); }, 1, litres, true},
      {"Tab from the last item", 1, litres, [&] { press(win::VK_TAB); }, 2, product, true},
      {"Shift+Tab", 1, tank, [&] { pressShifted(win::VK_TAB); }, 1, product, true},
      {"Down inside the card", 1, tank, [&] { press(win::VK_DOWN); }, 1, litres, true},
      {"Up inside the card", 1, tank, [&] { press(win::VK_UP); }, 1, product, true},
      {"Down from the last item", 1, litres, [&] { press(win::VK_DOWN); }, 2, product, true},
      {"Up from the first item", 1, product, [&] { press(win::VK_UP); }, 0, litres, true},
      {"a click on another item", 1, tank, [&] { clickValue(1, product); }, 1, product, true},
      {"a click on another card", 1, tank, [&] { clickValue(5, tank); }, 5, tank, true},
      {"the wheel", 1, tank, wheelDown, 1, tank, true},
      {"the navigator's Post", 1, tank, [&] { clickAt(navigatorButton(data::NBDI_POST)); }, 1, tank, true},
      {"Escape", 1, tank, [&] { press(win::VK_ESCAPE); }, 1, tank, false},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    if (dc()->IsEditing()) dc()->Post();
    setRecords(kCount);
    controller()->SetTopRecordIndex(0);
    relayout();
    const String before = stored(w.row, w.item);
    ASSERT_TRUE(openEditor(w.row, w.item));
    type(u"X9");
    ASSERT_EQ(editText(), rtl::StringToUtf8(before) + "X9");
    w.leave();
    EXPECT_EQ(controller()->FocusedRecordIndex(), w.focusRow);
    EXPECT_EQ(controller()->FocusedItem(), w.focusItem);
    EXPECT_EQ(stored(w.row, w.item), w.kept ? before + u"X9" : before);
    expectOthersUntouched(w.row, kCount);
    EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
    if (std::string(w.name) == "the wheel") {
      EXPECT_GT(controller()->TopRecordIndex(), 0) << "the cards scrolled";
      // Scrolled out with its card, the editor is not on the screen.
      if (!cardOf(w.row)) {
        ui::TControl* edit = editing()->Edit();
        EXPECT_TRUE(!controller()->IsEditing() || !edit || !edit->Visible() ||
                    edit->Left() >= cards->Site()->Width());
      }
    }
    if (controller()->IsEditing()) press(win::VK_ESCAPE);
  }
}

// A value the item refuses stays in its editor with its error whichever way
// out is tried, nothing is written and the focus stays; Escape then gives
// the record back as it was.
TEST_F(LayoutViewEditing, ARefusedValueKeepsItsEditorWithItsError) {
  LayoutEditingRefuser refuser;
  litres->Properties()->OnValidate = editors::TcxEditValidateEvent::bind<&LayoutEditingRefuser::Validate>(&refuser);
  litres->Properties()->SetValidationOptions({editors::TcxEditValidationOption::evoRaiseException});
  cards->OptionsBehavior()->SetFocusCellOnTab(true);
  cards->OptionsBehavior()->SetFocusCellOnCycle(true);
  cards->Navigator()->SetVisible(true);
  setRecords(60);
  setMode(Mode::lvvmMultiColumn);
  focusSite();
  ASSERT_TRUE(openEditor(1, litres));
  for (int i = 0; i < 8; ++i) press(win::VK_BACK);
  type(u"-8");
  ASSERT_EQ(editText(), "-8");
  const int top = controller()->TopRecordIndex();
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Step> steps{
      {"Enter", [&] { press(win::VK_RETURN); }},
      {"Tab into the next card", [&] { press(win::VK_TAB); }},
      {"Shift+Tab", [&] { pressShifted(win::VK_TAB); }},
      {"Down", [&] { press(win::VK_DOWN); }},
      {"a click on another item", [&] { clickValue(1, tank); }},
      {"a click on another card", [&] { clickValue(5, tank); }},
      {"the wheel",
       [&] {
         const ui::TRect site = cards->Site()->ClientRect();
         const ui::TPoint p = cards->Site()->ClientToScreen(ui::TPoint{site.right - 30, site.top + 10});
         win::headless::MouseMove(p.x, p.y);
         win::headless::Wheel(-120, p.x, p.y);
         Process();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    errors.messages.clear();
    step.act();
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"Litros negativos"}));
    ASSERT_TRUE(controller()->IsEditing());
    EXPECT_EQ(editText(), "-8");
    EXPECT_EQ(controller()->FocusedRecordIndex(), 1);
    EXPECT_EQ(controller()->FocusedItem(), litres);
    EXPECT_EQ(controller()->TopRecordIndex(), top);
    EXPECT_EQ(stored(1, litres), litresOf(1)) << "nothing written";
    EXPECT_TRUE(editorOver(valueBounds(1, litres)));
  }
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
  errors.messages.clear();
  press(win::VK_ESCAPE);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_TRUE(errors.messages.empty());
  if (dc()->IsEditing()) press(win::VK_ESCAPE);
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(stored(1, litres), litresOf(1));
  expectOthersUntouched(1, 60);
}

// The editor moves with its value as the cards scroll or lay out anew, is
// off the screen while its value is (scrolled away, the card folded) and
// back when it shows again; a group folded over it hands the focus on,
// keeping what was typed.
TEST_F(LayoutViewEditing, TheEditorFollowsItsValue) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  setRecords(40);
  setMode(Mode::lvvmSingleColumn);
  focusSite();
  auto offScreen = [&] {
    ui::TControl* edit = editing()->Edit();
    return controller()->IsEditing() && edit && (!edit->Visible() || edit->Left() >= cards->Site()->Width());
  };
  ASSERT_TRUE(openEditor(0, tank));
  type(u"X");
  ASSERT_TRUE(editorOver(valueBounds(0, tank)));
  // Scrolled by code one card down and back: the editor stays with the value.
  controller()->SetTopRecordIndex(1);
  relayout();
  EXPECT_EQ(cardOf(0), nullptr);
  EXPECT_TRUE(offScreen());
  EXPECT_EQ(editText(), "T1X");
  controller()->SetTopRecordIndex(0);
  relayout();
  EXPECT_TRUE(editorOver(valueBounds(0, tank)));
  // By the wheel: what was typed is the record's at once.
  const ui::TRect site = cards->Site()->ClientRect();
  const ui::TPoint p = cards->Site()->ClientToScreen(ui::TPoint{site.right - 30, site.bottom - 30});
  win::headless::MouseMove(p.x, p.y);
  for (int i = 0; i < 6 && cardOf(0); ++i) {
    win::headless::Wheel(-120, p.x, p.y);
    Process();
    if (cardOf(0) && controller()->IsEditing()) {
      const ui::TRect value = valueBounds(0, tank);
      const ui::TRect room = records()->Bounds();
      if (value.top >= room.top && value.bottom <= room.bottom) { EXPECT_TRUE(editorOver(value)) << i; }
    }
  }
  EXPECT_EQ(cardOf(0), nullptr);
  EXPECT_EQ(stored(0, tank), u"T1X");
  EXPECT_TRUE(!controller()->IsEditing() || offScreen());
  controller()->SetTopRecordIndex(0);
  relayout();
  if (!controller()->IsEditing()) { ASSERT_TRUE(openEditor(0, tank)); }
  ASSERT_TRUE(editorOver(valueBounds(0, tank)));
  press(win::VK_END);
  type(u"Y");
  // A wider border lays the card out anew: the editor moves with the value.
  const ui::TRect was = valueBounds(0, tank);
  cards->OptionsView()->SetRecordBorderWidth(12);
  relayout();
  const ui::TRect now = valueBounds(0, tank);
  EXPECT_TRUE(now.left != was.left || now.top != was.top);
  EXPECT_TRUE(editorOver(now));
  // The card folded: no value, no editor on the screen; unfolded: back.
  cards->ViewData()->GetRecord(0)->SetExpanded(false);
  relayout();
  EXPECT_TRUE(!controller()->IsEditing() || offScreen());
  cards->ViewData()->GetRecord(0)->SetExpanded(true);
  relayout();
  if (controller()->IsEditing()) {
    EXPECT_TRUE(editorOver(valueBounds(0, tank)));
    EXPECT_EQ(editText(), "T1XY");
    press(win::VK_RETURN);
  }
  EXPECT_EQ(stored(0, tank), u"T1XY");
  // A group folded over the edited value hands the focus on; the value is kept.
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  auto* group = static_cast<layout::TdxLayoutGroup*>(
      container->CreateItem(layout::TdxLayoutGroup::classInfo(), container->Root()));
  tank->LayoutItem()->SetParent(group);
  litres->LayoutItem()->SetParent(group);
  relayout();
  ASSERT_TRUE(openEditor(0, litres));
  type(u"7");
  group->SetExpanded(false);
  Process();
  relayout();
  EXPECT_EQ(controller()->FocusedItem(), product);
  EXPECT_TRUE(!controller()->IsEditing() || controller()->EditingController()->EditingItem() != litres);
  EXPECT_EQ(stored(0, litres), litresOf(0) + u"7");
  expectOthersUntouched(0, 40);
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

// A million records: the last card is edited by mouse and keys.
TEST_F(LayoutViewEditing, AMillionRecords) {
  constexpr int kCount = 1'000'000;
  setMode(Mode::lvvmMultiColumn);
  dc()->BeginUpdate();
  dc()->SetRecordCount(kCount);
  dc()->SetValue(0, 1, rtl::Variant(u"T1"));
  dc()->SetValue(kCount - 1, 1, rtl::Variant(u"Ultimo"));
  dc()->EndUpdate();
  Process();
  focusSite();
  controller()->SetFocusedItem(tank);
  win::headless::KeyDown(win::VK_CONTROL);
  press(win::VK_END);
  win::headless::KeyUp(win::VK_CONTROL);
  ASSERT_EQ(controller()->FocusedRecordIndex(), kCount - 1);
  ASSERT_TRUE(openEditor(kCount - 1, tank));
  EXPECT_EQ(editText(), "Ultimo");
  type(u"!");
  press(win::VK_RETURN);
  EXPECT_EQ(stored(kCount - 1, tank), u"Ultimo!");
  EXPECT_EQ(stored(0, tank), u"T1");
  EXPECT_EQ(dc()->GetRecordCount(), kCount);
}

// A megabyte pasted into a card's value is written whole; the card shows its start.
TEST_F(LayoutViewEditing, AMegabytePasteIsWrittenWhole) {
  setMode(Mode::lvvmSingleRow);
  focusSite();
  std::u16string huge;
  for (int i = 0; huge.size() < 1'000'000; ++i) huge += u"Bomba " + rtl::IntToStr(i) + u"; ";
  ui::Clipboard()->SetAsText(huge);
  ASSERT_TRUE(openEditor(2, tank));
  win::headless::KeyDown(win::VK_CONTROL);
  press('V');
  win::headless::KeyUp(win::VK_CONTROL);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_TRUE(editorOver(valueBounds(2, tank)));
  press(win::VK_RETURN);
  EXPECT_FALSE(controller()->IsEditing());
  const String value = stored(2, tank);
  EXPECT_EQ(value.size(), huge.size() + 2);
  EXPECT_TRUE(value == u"T3" + huge);
  TcxGridLayoutViewRecordViewInfo* shown = cardOf(2);
  ASSERT_NE(shown, nullptr);
  for (const gridviews::TcxGridLayoutViewCardText& text : shown->CardTexts())
    if (text.Item == tank) { EXPECT_EQ(text.Value.substr(0, 9), u"T3Bomba 0"); }
  expectOthersUntouched(2, 12);
}

// Changes by code while a typed value waits in a card's editor: nothing
// crashes, the value is never written into another record, and a record
// that stays keeps it.
TEST_F(LayoutViewEditing, ChangesByCodeWhileEditing) {
  struct Case {
    std::string name;
    std::function<void()> change;
    bool recordStays;
  };
  std::vector<Case> cases{
      {"its record deleted", [&] { dc()->DeleteRecord(1); }, false},
      {"every record cleared", [&] { dc()->SetRecordCount(0); }, false},
      {"filtered out",
       [&] {
         data::TcxDataFilterCriteria* filter = dc()->Filter();
         filter->BeginUpdate();
         filter->Root()->AddItem(product, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"Diesel"), u"Diesel");
         filter->SetActive(true);
         filter->EndUpdate();
       },
       true},
      {"filtered to its own product",
       [&] {
         data::TcxDataFilterCriteria* filter = dc()->Filter();
         filter->BeginUpdate();
         filter->Root()->AddItem(product, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"Gasolina"),
                                 u"Gasolina");
         filter->SetActive(true);
         filter->EndUpdate();
       },
       true},
      {"template reordered", [&] { litres->LayoutItem()->SetIndex(0); }, true},
      {"the edited item hidden", [&] { litres->SetVisible(false); }, true},
  };
  for (const LayoutEditingMode& m : kLayoutEditingModes)
    if (m.mode != Mode::lvvmMultiColumn)
      cases.push_back({std::string("switched to ") + m.name, [this, m] { setMode(m.mode); }, true});
  cases.push_back({"switched to the carousel", [&] { setMode(Mode::lvvmCarousel); }, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (dc()->IsEditing()) dc()->Post();
    dc()->Filter()->Clear();
    litres->SetVisible(true);
    setRecords(12);
    setMode(Mode::lvvmMultiColumn);
    focusSite();
    const String typed = litresOf(1) + u"42";
    ASSERT_TRUE(openEditor(1, litres));
    type(u"42");
    ASSERT_EQ(editText(), rtl::StringToUtf8(typed));
    c.change();
    Process();
    siteShot();
    // Whatever editor is still open stands on a value on the screen or off it.
    if (controller()->IsEditing()) {
      grid::TcxCustomGridTableItem* item = editing()->EditingItem();
      ASSERT_NE(item, nullptr);
      EXPECT_GE(controller()->FocusedRecordIndex(), 0);
      press(win::VK_RETURN);
    }
    if (dc()->IsEditing()) dc()->Post();
    if (c.recordStays) {
      ASSERT_EQ(dc()->GetRecordCount(), 12);
      EXPECT_EQ(stored(1, litres), typed) << "the typed value is not lost";
      EXPECT_EQ(stored(1, tank), tankOf(1));
      expectOthersUntouched(1, 12);
    } else {
      for (int r = 0; r < dc()->GetRecordCount(); ++r) EXPECT_NE(stored(r, litres), typed) << "never in another record";
    }
    EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
    errors.messages.clear();
  }
  dc()->Filter()->Clear();
}

}  // namespace
}  // namespace gridviews_test
