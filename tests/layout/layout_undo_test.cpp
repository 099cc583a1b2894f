// Undo and redo of a layout through snapshots (counts, what each step
// brings back, a cancelled snapshot, the user's groups kept or made anew),
// and alignment constraints (membership, freeing, lining up edges in the
// calculation).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxCoreClasses.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

class LayoutUndoTest : public LayoutTest {
 protected:
  std::string captions() {
    std::string result;
    for (int i = 0; i < root()->Count(); ++i) result += rtl::StringToUtf8(root()->Items(i)->Caption()) + ";";
    return result;
  }
  TdxUndoRedoManager* undo() { return container->UndoRedoManager(); }
  std::pair<int, int> counts() { return {undo()->GetUndoCount(), undo()->GetRedoCount()}; }
};

TEST_F(LayoutUndoTest, UndoAndRedoStepThroughTheSnapshotsWithTheDocumentedCounts) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  item->SetCaption(u"v0");
  for (const char16_t* caption : {u"v1", u"v2", u"v3"}) {
    EXPECT_TRUE(container->SaveToUndo());
    item->SetCaption(caption);
  }
  EXPECT_EQ(counts(), std::make_pair(3, 0));
  EXPECT_FALSE(undo()->CanRedo());

  struct Step {
    const char* action;
    std::string captions;
    std::pair<int, int> counts;
  };
  const Step steps[] = {
      {"undo", "v2;", {2, 1}},  // the current layout is stored first, then the third snapshot comes back
      {"redo", "v3;", {3, 0}},  // the stored current layout
      {"undo", "v2;", {2, 1}},
      {"undo", "v1;", {1, 2}},
      {"undo", "v0;", {0, 3}},
      {"undo", "v0;", {0, 3}},  // nothing left to undo
      {"redo", "v1;", {1, 2}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    if (std::string(step.action) == "undo")
      undo()->Undo();
    else
      undo()->Redo();
    EXPECT_EQ(captions(), step.captions);
    EXPECT_EQ(counts(), step.counts);
  }
  // A new snapshot after undoing drops the redo steps.
  EXPECT_TRUE(container->SaveToUndo());
  EXPECT_EQ(counts(), std::make_pair(2, 0));
  EXPECT_GT(undo()->RestorePointSize(0), 0);
  EXPECT_EQ(container->posted.back(), TdxLayoutCustomizeFormUpdateTypes{cfutView});
}

TEST_F(LayoutUndoTest, CancelLastUndoTakesBackOnlyTheSnapshotThatSaveToUndoStored) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  item->SetCaption(u"before");
  ASSERT_TRUE(container->SaveToUndo());
  item->SetCaption(u"kept");
  ASSERT_TRUE(container->SaveToUndo());
  item->SetCaption(u"dropped");
  container->CancelLastUndo();
  EXPECT_EQ(captions(), "kept;") << "the layout as it was at SaveToUndo";
  EXPECT_EQ(counts(), std::make_pair(1, 0));

  // A SaveToUndo refused (update-locked) stores nothing: cancelling after
  // it must not roll back and drop the older snapshot.
  container->BeginUpdate();
  EXPECT_FALSE(container->SaveToUndo());
  container->EndUpdate();
  item->SetCaption(u"later");
  container->CancelLastUndo();
  EXPECT_EQ(captions(), "later;");
  EXPECT_EQ(counts(), std::make_pair(1, 0));
  // Nor does a second cancel, or one after an undo.
  ASSERT_TRUE(container->SaveToUndo());
  container->CancelLastUndo();
  container->CancelLastUndo();
  EXPECT_EQ(counts(), std::make_pair(1, 0));
  ASSERT_TRUE(container->SaveToUndo());
  undo()->Undo();
  container->CancelLastUndo();
  EXPECT_EQ(counts(), std::make_pair(1, 1));
}

// The user's groups the snapshot names come back in the same objects (a
// program's pointer to one stays good and shows the restored settings); a
// group made after the snapshot goes; one freed after it is made anew under
// its name.
TEST_F(LayoutUndoTest, UndoRestoresTheUsersGroupsIntoTheirObjectsAndMakesOnlyTheMissingAnew) {
  auto* group = make<TdxLayoutGroup>(root());
  group->SetName(u"UserGroup");
  group->SetCaption(u"Dados");
  auto* label = make<TdxLayoutLabeledItem>(group);
  label->SetIsUserDefined(false);
  auto* freedLater = make<TdxLayoutGroup>(root());
  freedLater->SetName(u"FreedLater");
  std::vector<std::string> freed;
  core::TcxFreeNotificator watcher(nullptr);
  watcher.SetOnFreeNotification(core::TcxFreeNotificationEvent::fromClosure(
      &freed, [&](rtl::TComponent* AComponent) { freed.push_back(rtl::StringToUtf8(AComponent->Name())); }));
  watcher.AddSender(group);
  ASSERT_TRUE(container->SaveToUndo());
  label->SetCaption(u"changed");
  group->SetCaption(u"Outros");
  group->SetLayoutDirection(ldHorizontal);
  auto* madeLater = make<TdxLayoutGroup>(root());
  madeLater->SetName(u"MadeLater");
  watcher.AddSender(madeLater);
  freedLater->Free();
  undo()->Undo();
  EXPECT_EQ(freed, std::vector<std::string>{"MadeLater"}) << "only the group the snapshot does not name goes";
  EXPECT_EQ(container->FindItem(u"UserGroup"), group);
  EXPECT_EQ(group->Caption(), u"Dados");
  EXPECT_EQ(group->LayoutDirection(), ldVertical);
  EXPECT_EQ(label->Parent(), group) << "the form's item goes back into the same group";
  EXPECT_EQ(group->Parent(), root());
  EXPECT_EQ(container->FindItem(u"MadeLater"), nullptr);
  auto* again = dynamic_cast<TdxLayoutGroup*>(container->FindItem(u"FreedLater"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Parent(), root());
  EXPECT_EQ(captions(), "Dados;;");
  // Redo brings the later layout back into the same group too.
  undo()->Redo();
  EXPECT_EQ(container->FindItem(u"UserGroup"), group);
  EXPECT_EQ(group->Caption(), u"Outros");
  EXPECT_EQ(group->LayoutDirection(), ldHorizontal);
  EXPECT_EQ(label->Caption(), u"changed");
}

// ---- alignment constraints

class LayoutConstraintTest : public LayoutTest {
 protected:
  class RealViewInfoContainer : public TestLayoutContainer {
   public:
    using TestLayoutContainer::TestLayoutContainer;
    std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
      return std::make_unique<TdxLayoutContainerViewInfo>(this);
    }
    TRect GetClientBounds() const override { return TRect{0, 0, 400, 300}; }
  };
  void SetUp() override {
    LayoutTest::SetUp();
    vc = rtl::Create<RealViewInfoContainer>(form.get());
    vc->itemsParent = panel;
    vc->SetName(u"Layout");
    vc->Initialize();
  }
  TdxLayoutGroup* row() {
    auto* g = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
    g->SetLayoutDirection(ldHorizontal);
    g->SetShowBorder(false);
    g->SetUseIndent(false);
    return g;
  }
  TdxLayoutEmptySpaceItem* box(TdxCustomLayoutGroup* AParent, int AWidth) {
    auto* item = static_cast<TdxLayoutEmptySpaceItem*>(vc->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AParent));
    item->SizeOptions()->SetWidth(AWidth);
    item->SizeOptions()->SetHeight(20);
    item->SetAlignHorz(ahLeft);
    return item;
  }
  int left(TdxCustomLayoutItem* AItem) { return AItem->ViewInfo()->Bounds().left; }

  RealViewInfoContainer* vc = nullptr;
};

TEST_F(LayoutConstraintTest, TwoLeftEdgesLineUpByTheOffsetOfTheOneFurtherLeft) {
  auto* first = row();
  box(first, 10);
  auto* a = box(first, 50);
  auto* second = row();
  box(second, 40);
  auto* b = box(second, 50);
  vc->LayoutChanged(false);
  const int leftA = left(a), leftB = left(b);
  ASSERT_EQ(leftB - leftA, 30);

  TdxLayoutAlignmentConstraint* constraint = vc->CreateAlignmentConstraint();
  EXPECT_EQ(constraint->Name(), u"LayoutAlignmentConstraint1");
  constraint->AddItem(a);
  constraint->AddItem(b);
  vc->LayoutChanged(false);
  EXPECT_EQ(left(a), leftB);
  EXPECT_EQ(left(b), leftB);
  EXPECT_EQ(a->ViewInfo()->GetOffset(sdLeft), 30);
  EXPECT_EQ(b->ViewInfo()->GetOffset(sdLeft), 0);

  // Right edges: the narrower row's item is pushed right until both end together.
  constraint->SetKind(ackRight);
  EXPECT_EQ(a->ViewInfo()->Bounds().right, b->ViewInfo()->Bounds().right);
}

TEST_F(LayoutConstraintTest, AConstraintLivesWhileItHoldsTwoItemsAndTakesOnlyItsContainersItems) {
  auto* r = row();
  auto* a = box(r, 10);
  auto* b = box(r, 10);
  auto* c = box(r, 10);
  TdxLayoutAlignmentConstraint* constraint = vc->CreateAlignmentConstraint();
  for (auto* item : {a, b, c}) constraint->AddItem(item);
  auto* foreign = make<TdxLayoutLabeledItem>(root());
  constraint->AddItem(foreign);
  constraint->AddItem(nullptr);
  EXPECT_EQ(constraint->Count(), 3);
  EXPECT_EQ(foreign->AlignmentConstraint(), nullptr);

  bool freed = false;
  core::TcxFreeNotificator watcher(nullptr);
  watcher.SetOnFreeNotification(
      core::TcxFreeNotificationEvent::fromClosure(&freed, [&](rtl::TComponent*) { freed = true; }));
  watcher.AddSender(constraint);
  c->Free();
  EXPECT_FALSE(freed);
  EXPECT_EQ(constraint->Count(), 2);
  constraint->RemoveItem(a);
  EXPECT_TRUE(freed) << "one item left";
  EXPECT_EQ(b->AlignmentConstraint(), nullptr);
  EXPECT_EQ(vc->AlignmentConstraintCount(), 0);

  // Moving an item to another constraint leaves the first.
  TdxLayoutAlignmentConstraint* one = vc->CreateAlignmentConstraint();
  TdxLayoutAlignmentConstraint* two = vc->CreateAlignmentConstraint();
  auto* d = box(r, 10);
  one->AddItem(a);
  one->AddItem(b);
  one->AddItem(d);
  two->AddItem(a);
  two->AddItem(d);
  EXPECT_EQ(vc->AlignmentConstraintCount(), 1) << "a and d left the first: b alone freed it";
  EXPECT_EQ(vc->AlignmentConstraints(0), two);
  EXPECT_EQ(b->AlignmentConstraint(), nullptr);
  EXPECT_EQ(two->Count(), 2);
  (void)one;
}

}  // namespace
}  // namespace layout_test
