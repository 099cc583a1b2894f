// The layout customization dialog of a grid view, a real modal window on
// the headless screen: where it opens, what it offers, how OK, Cancel and
// the question after a change treat the view's layout, and random edits
// that never give a grid item two layout items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxButtons.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/menus.h"
#include "platform/ui/treeview.h"
#include "platform/rtl/streams.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "tests/gridviews/gridviews_layout_container_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutCustomizationFormHelper;
using gridviews::TcxGridViewLayoutCustomizationForm;

constexpr win::UINT kLayoutDialogStep = win::WM_APP + 41;

// The dialog over the fixture's container; each posted step runs inside its
// modal loop, as the person at the screen would act.
class TestLayoutDialog : public TcxGridViewLayoutCustomizationForm {
  RTL_CLASS(TestLayoutDialog, TcxGridViewLayoutCustomizationForm)

 public:
  explicit TestLayoutDialog(rtl::TComponent* AOwner) : TcxGridViewLayoutCustomizationForm(AOwner) {
    SetOnCloseQuery(ui::TCloseQueryEvent::bind<&TestLayoutDialog::closeQuery>(this));
  }
  gridviews::TcxGridCustomLayoutContainer* edited = nullptr;
  std::vector<std::function<void(TestLayoutDialog*)>> steps;
  std::size_t nextStep = 0;

  // Where a step that should have closed the dialog did not, the guard
  // after the last step closes it and says so.
  bool* guardHit = nullptr;
  // One step at a time: what a step queued (clicks, keys) comes first.
  void postSteps() { win::PostMessageW(Handle(), kLayoutDialogStep, 0, 0); }
  void CancelChanges() override { ++cancels; }
  void closeQuery(rtl::TObject* Sender, bool& CanClose) {
    FormCloseQuery(Sender, CanClose);
    if (!CanClose) postSteps();
  }
  int cancels = 0;

 protected:
  gridviews::TcxGridCustomLayoutContainer* GetGridViewContainerInstance() override { return edited; }
  void Load() override {
    EditedContainer()->CopyStructure(edited);
  }
  void Save() override { edited->CopyStructure(EditedContainer()); }
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == kLayoutDialogStep) {
      if (nextStep < steps.size()) {
        steps[nextStep++](this);
        // A closing dialog takes no further step unless it stays open.
        if (ModalResult() == ui::mrNone) postSteps();
      } else if (guardHit) {
        *guardHit = true;
        SetModalResult(ui::mrAbort);
      }
      return;
    }
    TcxGridViewLayoutCustomizationForm::WndProc(Message);
  }
};

class TestLayoutDialogController : public gridviews::TcxGridTableController {
  RTL_CLASS(TestLayoutDialogController, gridviews::TcxGridTableController)

 public:
  explicit TestLayoutDialogController(grid::TcxCustomGridView* AView)
      : gridviews::TcxGridTableController(AView),
        helper(this, TcxGridLayoutCustomizationFormHelper::TDialogFactory::bind<
                         &TestLayoutDialogController::createDialog>(this)) {}
  int GetCustomizationFormDefaultWidth() override { return 800; }
  int GetCustomizationFormDefaultHeight() override { return 500; }
  TcxGridViewLayoutCustomizationForm* createDialog() { return makeDialog ? makeDialog() : nullptr; }

  TcxGridLayoutCustomizationFormHelper helper;
  std::function<TcxGridViewLayoutCustomizationForm*()> makeDialog;

 protected:
  void CustomizationChanged() override { helper.CustomizationChanged(); }
};

class LayoutEditedTableView : public LoggedTableView {
  RTL_CLASS(LayoutEditedTableView, LoggedTableView)

 public:
  using LoggedTableView::LoggedTableView;
  bool changeable = true;
  int customizationEvents = 0;
  bool IsLayoutChangeable() override { return changeable; }
  void DoCustomization() override {
    ++customizationEvents;
    LoggedTableView::DoCustomization();
  }

 protected:
  grid::TcxGridControllerClass GetControllerClass() override {
    return &grid::MakeGridController<TestLayoutDialogController>;
  }
};

class GridLayoutDialogTest : public GridLayoutContainerTest {
 protected:
  void replaceView() override {
    edited = grid->CreateView<LayoutEditedTableView>();
    level->SetGridView(edited);
    view = edited;
    Process();
  }
  void SetUp() override {
    GridLayoutContainerTest::SetUp();
    items = addAll();
    calculate();
    controller()->makeDialog = [this]() -> TcxGridViewLayoutCustomizationForm* {
      dialog = rtl::Create<TestLayoutDialog>(nullptr);
      dialog->edited = container;
      dialog->steps = steps;
      dialog->guardHit = &guardHit;
      return dialog;
    };
    edited->SetOnCustomization(rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      if (dialog && controller()->Customization() && dialog->nextStep == 0) dialog->postSteps();
    }));
  }
  TestLayoutDialogController* controller() { return static_cast<TestLayoutDialogController*>(edited->Controller()); }

  // Opens the dialog and runs the steps inside it; what it answers.
  void run() {
    win::headless::TakeShownMessageBoxes();
    guardHit = false;
    controller()->SetCustomization(true);
    Process();
    dialog = nullptr;
    EXPECT_FALSE(guardHit) << "a step meant to close the dialog did not";
  }
  std::string storedLayout() {
    rtl::TMemoryStream stream;
    container->StoreToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }
  // A person's click on a control of the dialog.
  static void clickOn(ui::TControl* AControl) {
    const TPoint p = AControl->ClientToScreen(TPoint{AControl->Width() / 2, AControl->Height() / 2});
    win::headless::Click(p.x, p.y);
    // Input waits behind posted messages: let the click land now.
    win::headless::ProcessMessages();
  }
  // One change as the layout's customization makes it: an undo point, then
  // the move.
  static void moveFirstToEnd(TestLayoutDialog* ADialog) {
    auto* container = ADialog->EditedContainer();
    container->SaveToUndo();
    layout::TdxLayoutGroup* root = container->Root();
    root->Items(0)->Move(root, root->Count() - 1);
    container->Modified();
  }
  std::vector<std::string> rootOrder() {
    std::vector<std::string> result;
    for (int i = 0; i < container->Root()->Count(); ++i) {
      auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(container->Root()->Items(i));
      result.push_back(item && item->GridViewItem() ? rtl::StringToUtf8(item->GridViewItem()->Name()) : "?");
    }
    return result;
  }

  // The root of the edited layout is a frame captioned "Template Card"
  // around the items, and each item shows its caption and, right of it, a
  // value box painted as its editor (white under the tint); told in `seen`.
  void checkFramedRootAndValueBoxes(TestLayoutDialog* ADialog) {
    layout::TdxLayoutControlContainer* copy = ADialog->EditedContainer();
    const gdi::ImageBGRA img = win::headless::Screenshot(ADialog->LayoutControl()->Handle());
    auto* root = dynamic_cast<gridviews::TcxGridViewLayoutCustomizationFormGroupViewInfo*>(
        copy->ViewInfo()->ItemsViewInfo());
    ASSERT_NE(root, nullptr);
    layout::TdxCustomLayoutItemCaptionViewInfo* caption = root->CaptionViewInfo();
    const TRect band = caption->BoundsRect();
    const TRect frame = root->GetFrameBounds();
    if (root->HasCaption() && band.right > band.left && band.bottom > band.top && band.top < frame.top + 8)
      seen.push_back("frame captioned " + rtl::StringToUtf8(caption->GetText()));
    // The frame's left line against the room just inside it, row by row
    // below the caption (the background may run as a vertical gradient).
    int framed = 0, rows = 0;
    for (int y = band.bottom + 2; y < frame.bottom - 4; y += 7, ++rows) {
      const std::uint32_t inside = img.at(frame.left + 4, y) & 0xFFFFFF;
      if ((img.at(frame.left, y) & 0xFFFFFF) != inside || (img.at(frame.left + 1, y) & 0xFFFFFF) != inside) ++framed;
    }
    if (rows > 10 && framed == rows) seen.push_back("frame drawn");
    // The editor's white under the tint 0x00100005 at alpha 32.
    auto tinted = [](int AChannel, int ATint) { return (AChannel * (255 - 32) + ATint * 32) / 255; };
    const std::uint32_t white = rgbOf(ui::clWindow);
    const int expected[3] = {tinted(static_cast<int>(white >> 16) & 0xFF, 0x05),
                             tinted(static_cast<int>(white >> 8) & 0xFF, 0x00),
                             tinted(static_cast<int>(white) & 0xFF, 0x10)};
    for (int i = 0; i < copy->Root()->Count(); ++i) {
      auto* item = dynamic_cast<layout::TdxLayoutControlItemViewInfo*>(
          copy->ViewInfo()->ItemsViewInfo()->FindItemViewInfo(copy->Root()->Items(i)));
      ASSERT_NE(item, nullptr);
      const TRect box = item->ControlViewInfo()->ControlBounds();
      const TRect text = item->CaptionViewInfo()->BoundsRect();
      const std::uint32_t centre = img.at((box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF;
      const int got[3] = {static_cast<int>(centre >> 16) & 0xFF, static_cast<int>(centre >> 8) & 0xFF,
                          static_cast<int>(centre) & 0xFF};
      bool painted = true;
      for (int k = 0; k < 3; ++k) painted = painted && std::abs(got[k] - expected[k]) <= 3;
      SCOPED_TRACE(rtl::StringToUtf8(copy->Root()->Items(i)->Caption()));
      EXPECT_GE(box.right - box.left, 80);
      EXPECT_GT(box.bottom - box.top, 12);
      EXPECT_TRUE(painted) << std::hex << centre;
      if (box.right - box.left >= 80 && box.bottom - box.top > 12 && painted && text.right <= box.left &&
          box.left > frame.left && box.right < frame.right && box.top > band.bottom)
        seen.push_back(rtl::StringToUtf8(copy->Root()->Items(i)->Caption()) + " boxed");
    }
  }

  LayoutEditedTableView* edited = nullptr;
  std::vector<TcxGridCustomLayoutItem*> items;
  std::vector<std::function<void(TestLayoutDialog*)>> steps;
  TestLayoutDialog* dialog = nullptr;
  bool guardHit = false;
  // What a step saw, checked after the dialog is gone.
  std::vector<std::string> seen;
};

TEST_F(GridLayoutDialogTest, FirstOpeningIsCentredAtTheDefaultSizeAndOffersOkAndCancel) {
  TRect bounds{};
  steps = {[&](TestLayoutDialog* d) {
    bounds = d->BoundsRect();
    seen.push_back(rtl::StringToUtf8(d->Caption()));
    seen.push_back(rtl::StringToUtf8(d->OkButton()->Caption()));
    seen.push_back(rtl::StringToUtf8(d->CancelButton()->Caption()));
    seen.push_back(d->OkButton()->Visible() ? "ok shown" : "ok hidden");
    seen.push_back(d->SaveLayoutCheckBox()->Visible() ? "save shown" : "save hidden");
    seen.push_back(d->DefaultButton() == static_cast<ui::TCustomButton*>(d->OkButton()) ? "ok default" : "other default");
    seen.push_back(rtl::StringToUtf8(d->LayoutControl()->Items()->Caption()));
    seen.push_back(std::to_string(d->LayoutControl()->Items()->Count()));
    seen.push_back(d->LayoutControl()->Customization() ? "customizing" : "not customizing");
    // The dialog is the only window the customization opens: no customize
    // form of the copy's own beside it (the modal loop would disable it).
    int customizeForms = 0;
    for (int i = 0; i < ui::Screen->FormCount(); ++i)
      if (auto* other = dynamic_cast<layout::TdxLayoutControlCustomCustomizeForm*>(ui::Screen->Forms(i));
          other && other != d && other->HandleAllocated() && win::IsWindowVisible(other->Handle()))
        ++customizeForms;
    seen.push_back(std::to_string(customizeForms) + " customize forms");
    // Moved by the person, the dialog opens there the next time.
    d->SetBounds(bounds.left + 10, bounds.top + 20, 800, 500);
    clickOn(d->CancelButton());
  }};
  // Opened as the view's layout editor opens it.
  win::headless::TakeShownMessageBoxes();
  guardHit = false;
  edited->RunLayoutCustomizationForm();
  Process();
  dialog = nullptr;
  EXPECT_FALSE(guardHit);
  const TRect area = core::GetMonitorWorkArea(nullptr);
  EXPECT_EQ(bounds.right - bounds.left, 800);
  EXPECT_EQ(bounds.bottom - bounds.top, 500);
  EXPECT_EQ(bounds.left, area.left + (area.right - area.left - 800) / 2);
  EXPECT_EQ(bounds.top, area.top + (area.bottom - area.top - 500) / 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Customization", "OK", "Cancel", "ok shown", "save hidden", "ok default",
                                            "Template Card", "3", "customizing", "0 customize forms"}));
  EXPECT_FALSE(controller()->Customization());
  EXPECT_EQ(edited->customizationEvents, 2);
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());

  TRect second{};
  steps = {[&](TestLayoutDialog* d) {
    second = d->BoundsRect();
    clickOn(d->CancelButton());
  }};
  run();
  EXPECT_EQ(second, (TRect{bounds.left + 10, bounds.top + 20, bounds.left + 810, bounds.top + 520}));
}

TEST_F(GridLayoutDialogTest, DialogTakesTheGridsLookAndFeel) {
  // The first picture is of a first opening: what earlier tests left in the
  // dialog metrics is made a plain form's, which no dialog matches.
  if (core::TcxDialogsMetricsStore* store = core::cxDialogsMetricsStore()) {
    std::unique_ptr<ui::TForm> plain(rtl::Create<ui::TForm>(nullptr));
    for (int i = 0; i < store->Count(); ++i) store->Metrics(i)->Store(plain.get());
  }
  struct Case {
    lookandfeel::TcxLookAndFeelKind kind;
    const char* golden;
  };
  for (const Case& c : {Case{lookandfeel::TcxLookAndFeelKind::lfUltraFlat, "layout_dialog_ultraflat"},
                        Case{lookandfeel::TcxLookAndFeelKind::lfOffice11, "layout_dialog_office11"}}) {
    SCOPED_TRACE(c.golden);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(c.kind);
    seen.clear();
    steps = {[&](TestLayoutDialog* d) {
      seen.push_back(d->OkButton()->LookAndFeel()->Kind() == c.kind ? "buttons follow" : "buttons differ");
      seen.push_back(d->LayoutLookAndFeel()->LookAndFeel()->Kind() == c.kind ? "layout follows" : "layout differs");
      seen.push_back(rtl::StringToUtf8(d->Caption()));
      seen.push_back(rtl::StringToUtf8(d->LayoutControl()->Items()->Caption()));
      seen.push_back(rtl::StringToUtf8(d->OkButton()->Caption()) + "/" + rtl::StringToUtf8(d->CancelButton()->Caption()));
      // The captions the picture shows, top to bottom.
      for (int i = 0; i < d->LayoutControl()->Items()->Count(); ++i)
        seen.push_back(rtl::StringToUtf8(d->LayoutControl()->Items()->Items(i)->Caption()));
      d->Invalidate();
      win::headless::ProcessMessages();
      EXPECT_GOLDEN(win::headless::Screenshot(d->Handle()), "gridviews", c.golden, textOptions(200));
      checkFramedRootAndValueBoxes(d);
      clickOn(d->CancelButton());
    }};
    run();
    EXPECT_EQ(seen, (std::vector<std::string>{"buttons follow", "layout follows", "Customization", "Template Card",
                                              "OK/Cancel", "Customer", "colCity", "colAmount",
                                              "frame captioned Template Card", "frame drawn", "Customer boxed",
                                              "colCity boxed", "colAmount boxed"}));
  }
}

TEST_F(GridLayoutDialogTest, ViewWhoseLayoutIsNotChangeableGetsOnlyADefaultClose) {
  edited->changeable = false;
  steps = {[&](TestLayoutDialog* d) {
    seen.push_back(d->OkButton()->Visible() ? "ok shown" : "ok hidden");
    seen.push_back(rtl::StringToUtf8(d->CancelButton()->Caption()));
    seen.push_back(d->DefaultButton() == static_cast<ui::TCustomButton*>(d->CancelButton()) ? "close default" : "other default");
    seen.push_back(d->IsLayoutChangeable() ? "changeable" : "fixed");
    win::headless::KeyDown(win::VK_RETURN);
    win::headless::ProcessMessages();
  }};
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"ok hidden", "Close", "close default", "fixed"}));
  EXPECT_FALSE(controller()->Customization());
}

TEST_F(GridLayoutDialogTest, CancelAfterAChangeAsksAndFollowsTheAnswer) {
  struct Case {
    int answer;
    bool applied;
    int questions;
  };
  for (const Case& c : {Case{win::IDYES, true, 1}, Case{win::IDNO, false, 1}, Case{win::IDCANCEL, false, 2}}) {
    SCOPED_TRACE(c.answer);
    const std::string before = storedLayout();
    const std::vector<std::string> order = rootOrder();
    win::headless::TakeShownMessageBoxes();
    win::headless::QueueMessageBoxAnswer(c.answer);
    // After Cancel in the question the dialog stays: the second try says No.
    if (c.answer == win::IDCANCEL) win::headless::QueueMessageBoxAnswer(win::IDNO);
    steps = {&GridLayoutDialogTest::moveFirstToEnd, [](TestLayoutDialog* d) { clickOn(d->CancelButton()); }};
    if (c.answer == win::IDCANCEL)
      steps.push_back([](TestLayoutDialog* d) { clickOn(d->CancelButton()); });
    guardHit = false;
    controller()->SetCustomization(true);
    Process();
    dialog = nullptr;
    EXPECT_FALSE(guardHit);
    const auto boxes = win::headless::TakeShownMessageBoxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.questions);
    EXPECT_EQ(rtl::StringToUtf8(boxes[0].caption), "Warning");
    EXPECT_EQ(rtl::StringToUtf8(boxes[0].text), "The layout has been changed. Do you want to save changes?");
    EXPECT_EQ(boxes[0].type, win::MB_YESNOCANCEL | win::MB_ICONWARNING);
    if (c.applied) {
      std::vector<std::string> expected(order.begin() + 1, order.end());
      expected.push_back(order.front());
      EXPECT_EQ(rootOrder(), expected);
    } else {
      EXPECT_EQ(storedLayout(), before);
      EXPECT_EQ(rootOrder(), order);
    }
    EXPECT_FALSE(controller()->Customization());
  }
}

TEST_F(GridLayoutDialogTest, OkAppliesOnlyAModifiedCopyWithTheViewsOwnItems) {
  // Unchanged: OK leaves the view alone.
  edited->changeKinds.clear();
  const std::string before = storedLayout();
  steps = {[](TestLayoutDialog* d) { clickOn(d->OkButton()); }};
  run();
  EXPECT_EQ(storedLayout(), before);
  EXPECT_TRUE(edited->changeKinds.empty());

  // Moved, undone, redone, then OK: the view's container holds that order
  // with the very items it had, and the dialog's history is gone.
  bool undoClearedAfterApply = false;
  steps = {&GridLayoutDialogTest::moveFirstToEnd, &GridLayoutDialogTest::moveFirstToEnd,
           [](TestLayoutDialog* d) { d->EditedContainer()->UndoRedoManager()->Undo(); },
           [](TestLayoutDialog* d) { d->EditedContainer()->UndoRedoManager()->Redo(); },
           [](TestLayoutDialog* d) { d->EditedContainer()->UndoRedoManager()->Undo(); },
           [&](TestLayoutDialog* d) {
             d->ApplyChanges();
             undoClearedAfterApply = !d->EditedContainer()->UndoRedoManager()->CanUndo() &&
                                     !d->EditedContainer()->UndoRedoManager()->CanRedo();
             moveFirstToEnd(d);
             clickOn(d->OkButton());
           }};
  run();
  EXPECT_TRUE(undoClearedAfterApply);
  EXPECT_EQ(rootOrder(), (std::vector<std::string>{"colAmount", "colCustomer", "colCity"}));
  EXPECT_EQ(container->AbsoluteItemCount(), 3);
  for (TcxGridCustomLayoutItem* item : items) EXPECT_EQ(item->Container(), container);
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

TEST_F(GridLayoutDialogTest, DialogLargerThanTheWorkAreaKeepsItsCaptionOnScreen) {
  const TRect area = core::GetMonitorWorkArea(nullptr);
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{300, 200}, Case{area.right - area.left + 400, 200},
                        Case{300, area.bottom - area.top + 300}}) {
    TRect r{0, 0, c.width, c.height};
    controller()->helper.CheckCustomizationFormBounds(r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    EXPECT_GE(r.left, area.left);
    EXPECT_GE(r.top, area.top);
    if (c.width <= area.right - area.left) { EXPECT_EQ(r.left, area.left + (area.right - area.left - c.width) / 2); }
  }
}

TEST_F(GridLayoutDialogTest, RandomEditsKeepEveryGridItemInOneLayoutItemAndCancelKeepsTheStoredLayout) {
  std::mt19937 random(84);
  auto edit = [&random](TestLayoutDialog* d) {
    auto* c = d->EditedContainer();
    layout::TdxLayoutGroup* root = c->Root();
    switch (random() % 4) {
      case 0:
        if (root->Count() > 1) {
          c->SaveToUndo();
          root->Items(static_cast<int>(random() % root->Count()))->Move(root, static_cast<int>(random() % root->Count()));
          c->Modified();
        }
        break;
      case 1:
        if (c->UndoRedoManager()->CanUndo()) c->UndoRedoManager()->Undo();
        break;
      case 2:
        if (c->UndoRedoManager()->CanRedo()) c->UndoRedoManager()->Redo();
        break;
      default: {
        c->SaveToUndo();
        auto* group = c->CreateGroup(nullptr, root);
        if (root->Count() > 1) root->Items(0)->Move(group, 0);
        c->Modified();
      }
    }
  };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const bool ok = random() % 2 == 0;
    const std::string before = storedLayout();
    win::headless::QueueMessageBoxAnswer(win::IDNO);
    steps.clear();
    for (int i = 0; i < 6; ++i) steps.push_back(edit);
    steps.push_back([ok](TestLayoutDialog* d) { clickOn(ok ? d->OkButton() : d->CancelButton()); });
    run();
    ASSERT_FALSE(controller()->Customization());
    std::vector<grid::TcxCustomGridTableItem*> linked;
    for (int i = 0; i < container->AbsoluteItemCount(); ++i)
      if (auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(container->AbsoluteItems(i)))
        if (item->GridViewItem()) linked.push_back(item->GridViewItem());
    for (grid::TcxCustomGridTableItem* column : {static_cast<grid::TcxCustomGridTableItem*>(customer),
                                                 static_cast<grid::TcxCustomGridTableItem*>(city),
                                                 static_cast<grid::TcxCustomGridTableItem*>(amount)})
      EXPECT_LE(std::count(linked.begin(), linked.end(), column), 1);
    if (!ok) { EXPECT_EQ(storedLayout(), before); }
    // The question, when asked, was answered No.
    win::headless::TakeShownMessageBoxes();
  }
}

// ---- the dialog as a customize form: trees, menus, drags, kept widths --------------------------

std::vector<std::string> layoutDialogNodes(lists::TcxTreeView* ATree) {
  std::vector<std::string> lines;
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    lines.push_back(std::string(2 * std::size_t(n->Level()), ' ') + rtl::StringToUtf8(n->Text()));
  return lines;
}

TPoint layoutDialogNodePoint(lists::TcxTreeView* ATree, const char* AText) {
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (rtl::StringToUtf8(n->Text()) == AText) {
      const TRect r = n->DisplayRect(true);
      return ATree->InnerTreeView()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
  ADD_FAILURE() << "no node " << AText;
  return {};
}

// A right click at P; AWhileShown runs as AMenu pops up (after the form
// made it ready), and queues the keys that pick from it.
void layoutDialogRightClick(ui::TPopupMenu* AMenu, const TPoint& P, std::function<void()> AWhileShown) {
  const rtl::TNotifyEvent saved = AMenu->OnPopup();
  bool ran = false;
  AMenu->SetOnPopup(rtl::TNotifyEvent::fromClosure(AMenu, [&, saved](rtl::TObject* Sender) {
    if (saved) saved(Sender);
    if (!ran) {
      ran = true;
      AWhileShown();
    }
  }));
  win::headless::Click(P.x, P.y, win::MouseButton::Right);
  win::headless::ProcessMessages();
  AMenu->SetOnPopup(saved);
  EXPECT_TRUE(ran) << "the menu popped up";
}

// The screen centre of a layout item of the dialog's edited copy.
TPoint layoutDialogItemPoint(TestLayoutDialog* ADialog, int AIndex, int AYOffset = 0) {
  layout::TdxCustomLayoutItem* item = ADialog->EditedContainer()->Root()->Items(AIndex);
  const TRect r = item->ViewInfo()->Bounds();
  return ADialog->LayoutControl()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + AYOffset});
}

TEST_F(GridLayoutDialogTest, TheTreesListTheCopyAndTheirMenuAlignsAnItemButNeverTheRoot) {
  steps = {[&](TestLayoutDialog* d) {
             const std::vector<std::string> nodes = layoutDialogNodes(d->tvVisibleItems());
             seen.insert(seen.end(), nodes.begin(), nodes.end());
             // The root's menu has no alignments; Escape closes it.
             layoutDialogRightClick(d->pmTreeViewActions(), layoutDialogNodePoint(d->tvVisibleItems(), "Root"), [&] {
               seen.push_back(d->FindMenuItem(u"AlignHorz")->Visible() || d->FindMenuItem(u"AlignVert")->Visible()
                                  ? "root aligns"
                                  : "root keeps its alignment");
               win::headless::PressKey(win::VK_ESCAPE);
             });
           },
           [&](TestLayoutDialog* d) {
             // colCity's menu: Horizontal Alignment, Right, by the keys.
             layoutDialogRightClick(d->pmTreeViewActions(), layoutDialogNodePoint(d->tvVisibleItems(), "colCity"), [&] {
               ui::TMenuItem* sub = d->FindMenuItem(u"AlignHorz");
               seen.push_back(sub->Visible() && sub->Enabled() ? "item aligns" : "item cannot align");
               int downs = 0;
               ui::TMenuItem* parent = sub->Parent();
               for (int i = 0; i < parent->Count(); ++i) {
                 ui::TMenuItem* e = parent->Items(i);
                 if (e->IsLine() || !e->Visible() || !e->Enabled()) continue;
                 ++downs;
                 if (e == sub) break;
               }
               for (int i = 0; i < downs; ++i) win::headless::PressKey(win::VK_DOWN);
               win::headless::PressKey(win::VK_RIGHT);
               win::headless::PressKey(win::VK_DOWN);  // Left, then Center
               win::headless::PressKey(win::VK_DOWN);  // Right
               win::headless::PressKey(win::VK_RETURN);
             });
             seen.push_back(d->EditedContainer()->Root()->Items(1)->AlignHorz() == layout::ahRight ? "copy right"
                                                                                                    : "copy unchanged");
             seen.push_back(items[1]->AlignHorz() == layout::ahRight ? "view changed early" : "view unchanged");
             clickOn(d->OkButton());
           }};
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"Root", "  Customer", "  colCity", "  colAmount", "root keeps its alignment",
                                            "item aligns", "copy right", "view unchanged"}));
  EXPECT_EQ(container->Root()->Items(1), items[1]) << "the view keeps its own items";
  EXPECT_EQ(items[1]->AlignHorz(), layout::ahRight) << "OK applied the menu's change";
}

// A person drags colAmount above Customer in the edited layout with the
// mouse; the trees follow; Cancel and No leave the view's stored layout as
// it was, byte for byte; the same drag and OK apply it.
TEST_F(GridLayoutDialogTest, AMouseDragInTheCopyIsAppliedByOkAndLeftByCancel) {
  const std::string before = storedLayout();
  const auto dragLastToTop = [&](TestLayoutDialog* d) {
    const TPoint from = layoutDialogItemPoint(d, 2);
    const TRect first = d->EditedContainer()->Root()->Items(0)->ViewInfo()->Bounds();
    const TPoint to = d->LayoutControl()->ClientToScreen(TPoint{(first.left + first.right) / 2, first.top + 2});
    win::headless::MouseMove(from.x, from.y);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    win::headless::ProcessMessages();
    for (int step = 1; step <= 6; ++step) {
      win::headless::MouseMove(from.x + (to.x - from.x) * step / 6, from.y + (to.y - from.y) * step / 6);
      win::headless::ProcessMessages();
    }
    win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
    win::headless::ProcessMessages();
    std::string order;
    for (int i = 0; i < d->EditedContainer()->Root()->Count(); ++i)
      order += rtl::StringToUtf8(d->EditedContainer()->Root()->Items(i)->Caption()) + " ";
    seen.push_back(order);
    const std::vector<std::string> nodes = layoutDialogNodes(d->tvVisibleItems());
    seen.push_back(nodes.size() > 1 ? nodes[1] : "");
  };
  steps = {dragLastToTop, [](TestLayoutDialog* d) {
             win::headless::QueueMessageBoxAnswer(win::IDNO);
             clickOn(d->CancelButton());
           }};
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"colAmount Customer colCity ", "  colAmount"}));
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u) << "the question was asked";
  EXPECT_EQ(storedLayout(), before) << "Cancel keeps the view's layout byte for byte";

  seen.clear();
  steps = {dragLastToTop, [](TestLayoutDialog* d) { clickOn(d->OkButton()); }};
  run();
  EXPECT_EQ(rootOrder(), (std::vector<std::string>{"colAmount", "colCustomer", "colCity"}));
  EXPECT_NE(storedLayout(), before);
}

// Delete over the copy, in the tree or in the edited layout: a grid item is
// never deleted (its column would lose its place in the view's layout).
TEST_F(GridLayoutDialogTest, DeleteNeverTakesAGridItemAway) {
  steps = {[&](TestLayoutDialog* d) {
    const TPoint city = layoutDialogNodePoint(d->tvVisibleItems(), "colCity");
    win::headless::Click(city.x, city.y);
    win::headless::ProcessMessages();
    seen.push_back(d->FindAction(u"acTreeViewItemsDelete")->Enabled() ? "delete offered" : "delete off");
    win::headless::PressKey(win::VK_DELETE);
    win::headless::ProcessMessages();
    const TPoint inLayout = layoutDialogItemPoint(d, 0);
    win::headless::Click(inLayout.x, inLayout.y);
    win::headless::PressKey(win::VK_DELETE);
    win::headless::ProcessMessages();
    seen.push_back(std::to_string(d->EditedContainer()->Root()->Count()) + " items");
    seen.push_back(d->EditedContainer()->UndoRedoManager()->CanUndo() ? "undo step" : "no undo step");
    clickOn(d->CancelButton());
  }};
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"delete off", "3 items", "no undo step"}));
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty()) << "nothing changed, nothing asked";
}

// The trees' width beside the layout is kept between openings; kept bytes
// that say a width the dialog cannot have give a usable one.
TEST_F(GridLayoutDialogTest, TheTreesWidthIsKeptAndAnUnusableOneIsMadeUsable) {
  struct Case {
    std::int32_t kept;
    int least, most;
  };
  for (const Case& c : {Case{300, 300, 300}, Case{-40, 100, 300}, Case{1000000, 200, 747}}) {
    SCOPED_TRACE(c.kept);
    steps = {[&](TestLayoutDialog* d) {
      d->SetInfoData(&c.kept);
      win::headless::ProcessMessages();
      clickOn(d->CancelButton());
    }};
    run();
    int width = 0;
    steps = {[&](TestLayoutDialog* d) {
      width = *static_cast<const std::int32_t*>(d->GetInfoData());
      seen.push_back(d->LayoutControl()->Width() > 100 ? "layout usable" : "layout squeezed");
      clickOn(d->CancelButton());
    }};
    seen.clear();
    run();
    EXPECT_GE(width, c.least);
    EXPECT_LE(width, c.most);
    EXPECT_EQ(seen, std::vector<std::string>{"layout usable"});
  }
}

// Renaming a node in place inside the modal dialog, as in the issue's
// table of keys: Enter ends the editing and keeps the typed caption (the
// dialog stays open, OK is not pressed), Escape cancels it (the dialog
// stays open, Cancel is not pressed), Delete edits the text and never
// deletes the item.
TEST_F(GridLayoutDialogTest, EnterEndsANodesRenamingAndEscapeCancelsIt) {
  struct Case {
    const char* name;
    std::vector<unsigned> keys;
    const char* node;
    bool renamed;
  };
  const Case cases[] = {
      {"EnterKeepsTheText", {win::VK_RETURN}, "Cidade", true},
      {"EscapeCancels", {win::VK_ESCAPE}, "colCity", false},
      {"DeleteEditsTheText", {win::VK_HOME, win::VK_DELETE, win::VK_RETURN}, "idade", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    seen.clear();
    steps = {[&](TestLayoutDialog* d) {
               const TPoint city = layoutDialogNodePoint(d->tvVisibleItems(), "colCity");
               win::headless::Click(city.x, city.y);
               win::headless::ProcessMessages();
               win::headless::PressKey(win::VK_F2);
               win::headless::ProcessMessages();
               seen.push_back(d->tvVisibleItems()->IsEditing() ? "editing" : "not editing");
               win::headless::TypeText(u"Cidade");
               for (unsigned key : k.keys) win::headless::PressKey(key);
               win::headless::ProcessMessages();
             },
             [&](TestLayoutDialog* d) {
               seen.push_back(d->ModalResult() == ui::mrNone && d->Visible() ? "open" : "closed");
               seen.push_back(d->tvVisibleItems()->IsEditing() ? "still editing" : "edited");
               const std::vector<std::string> nodes = layoutDialogNodes(d->tvVisibleItems());
               seen.push_back(nodes.size() > 2 ? nodes[2] : "");
               seen.push_back(std::to_string(d->EditedContainer()->Root()->Count()) + " items");
               seen.push_back(d->EditedContainer()->UndoRedoManager()->CanUndo() ? "undo step" : "no undo step");
               win::headless::QueueMessageBoxAnswer(win::IDNO);
               clickOn(d->CancelButton());
             }};
    run();
    EXPECT_EQ(seen, (std::vector<std::string>{"editing", "open", "edited", std::string("  ") + k.node, "3 items",
                                              k.renamed ? "undo step" : "no undo step"}));
    EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), k.renamed ? 1u : 0u);
  }
}

// Each opening lays the dialog out alike: the trees as wide as before, the
// edited layout beside them as wide as before, and the whole layout as wide
// as the window (a scroll bar shown while the window was still small left
// the first opening's layout a bar's width short of the right edge).
TEST_F(GridLayoutDialogTest, EveryOpeningLaysTheDialogOutAlike) {
  struct Opening {
    int layoutTree, availableItems, kept, editedLayout, laidOut, window;
  };
  std::vector<Opening> openings;
  const auto measure = [&](TestLayoutDialog* d) {
    Opening o{};
    o.kept = *static_cast<const std::int32_t*>(d->GetInfoData());
    for (lists::TcxTreeView* tree : {d->tvVisibleItems(), d->tvAvailableItems()}) {
      // The page behind its tab is brought forward to be measured.
      if (!win::IsWindowVisible(tree->InnerTreeView()->Handle())) {
        layout::TdxCustomLayoutGroup* page = d->lcMain()->FindItem(tree)->Parent();
        page->Parent()->SetItemIndex(page->Index());
        win::headless::ProcessMessages();
      }
      (tree == d->tvVisibleItems() ? o.layoutTree : o.availableItems) = tree->InnerTreeView()->ClientWidth();
    }
    o.editedLayout = d->LayoutControl()->Width();
    const TRect root = d->lcMain()->Container()->Root()->ViewInfo()->Bounds();
    o.laidOut = root.right - root.left;
    o.window = d->lcMain()->ClientWidth();
    openings.push_back(o);
    clickOn(d->CancelButton());
  };
  for (int i = 0; i < 3; ++i) {
    steps = {measure};
    run();
  }
  ASSERT_EQ(openings.size(), 3u);
  for (std::size_t i = 0; i < openings.size(); ++i) {
    SCOPED_TRACE(i);
    const Opening& o = openings[i];
    EXPECT_EQ(o.laidOut, o.window) << "laid out across the whole window";
    EXPECT_EQ(o.layoutTree, openings[0].layoutTree);
    EXPECT_EQ(o.availableItems, openings[0].availableItems);
    EXPECT_EQ(o.kept, openings[0].kept);
    EXPECT_EQ(o.editedLayout, openings[0].editedLayout);
    EXPECT_GT(o.layoutTree, 100);
  }
}

}  // namespace
}  // namespace gridviews_test
