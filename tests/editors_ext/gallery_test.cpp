// The gallery model: item and group settings with their layout and item
// change reports, names, copying, the collections found from parents, and
// the children a form writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/dxGallery.h"
#include "platform/ui/bitmap.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// A gallery's parent: offers its groups itself.
class TestGallery : public rtl::TComponent, public IdxGallery {
  RTL_CLASS(TestGallery, rtl::TComponent)

 public:
  // The class reference decides what Add creates. The tests cast the result of GetGroups()->Add()
  // to TdxGalleryGroup without a check, so it must stay that class.
  explicit TestGallery(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner),
        groups_(std::make_unique<TdxCustomGalleryGroups>(
            this, rtl::ClassRef<core::TcxComponentCollectionItem>::of<TdxGalleryGroup>())) {}
  // The groups are freed while the component is still whole. reset() clears the pointer before
  // deleting, so a GetGroups call made during the deletion gets null and not half-destroyed
  // groups.
  ~TestGallery() override { groups_.reset(); }
  TdxCustomGalleryGroups* GetGroups() override { return groups_.get(); }

 private:
  std::unique_ptr<TdxCustomGalleryGroups> groups_;
};

// A parent that hands the gallery out.
class TestGalleryHolder : public rtl::TComponent, public IdxGalleryOwner {
  RTL_CLASS(TestGalleryHolder, rtl::TComponent)

 public:
  TestGalleryHolder(rtl::TComponent* AOwner, TestGallery* AGallery) : rtl::TComponent(AOwner), gallery_(AGallery) {}
  IdxGallery* GetGallery() override { return gallery_; }

 private:
  // Borrowed: the holder does not free the gallery, which must live as long as anyone may ask for
  // it here.
  TestGallery* gallery_;
};

// What a collection reported: null for a layout change, the item for an
// item change.
struct Reports {
  // Kept in order of arrival. The pointers are there to be compared, and a null entry is a report
  // in itself, not a gap.
  std::vector<core::TcxComponentCollectionItem*> seen;
  core::TcxComponentCollection* heard = nullptr;
  // The handler captures this object, while the collection outlives it in these tests. Without the
  // unhooking, a later change would call into a destroyed Reports.
  ~Reports() {
    if (heard) heard->SetOnChange(nullptr);
  }
  // Meant for one collection per Reports, as heard remembers only the last one and only that one
  // is unhooked.
  void Listen(core::TcxComponentCollection* c) {
    heard = c;
    // The handler keeps the item and drops the kind of notification, so the tests can tell layout
    // from item changes but not an addition from a removal.
    c->SetOnChange(core::TcxComponentCollectionChangeEvent::fromClosure(
        c, [this](rtl::TObject*, core::TcxComponentCollectionItem* AItem, core::TcxComponentCollectionNotification) {
          seen.push_back(AItem);
        }));
  }
};

class GalleryTest : public ExtControlTest {
 protected:
  // The form owns the gallery and frees it, so the tests do not.
  TestGallery* NewGallery() { return rtl::Create<TestGallery>(form()); }
};

TEST_F(GalleryTest, NewItemDefaultsAndNames) {
  TestGallery* gallery = NewGallery();
  auto* group = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  TdxGalleryItem* a = group->Items()->Add();
  TdxGalleryItem* b = group->Items()->Add();
  EXPECT_EQ(a->ImageIndex(), -1);
  EXPECT_TRUE(a->Enabled());
  EXPECT_TRUE(a->Glyph()->Empty());
  EXPECT_EQ(a->Collection(), group->Items());
  EXPECT_EQ(a->GetParentComponent(), group);
  EXPECT_EQ(group->Items()->Count(), 2);
  // The class name less the prefix "TdxGallery", after the group's name,
  // and a number: unique on the form.
  EXPECT_EQ(group->Name(), String(u"dxGalleryGroup1"));
  // TdxGalleryItem without its prefix leaves "Item". With the group's name in front and the number
  // behind, that gives dxGalleryGroup1Item1, and the second item takes 2.
  EXPECT_EQ(a->Name(), String(u"dxGalleryGroup1Item1"));
  EXPECT_EQ(b->Name(), String(u"dxGalleryGroup1Item2"));
  // The cast turns the collection into its interface part, so that both sides point at the same
  // subobject.
  EXPECT_EQ(group->GetGalleryGroups(), static_cast<IdxGalleryGroups*>(gallery->GetGroups()));
  EXPECT_EQ(a->GetGalleryItems(), static_cast<IdxGalleryItems*>(group->Items()));
}

TEST_F(GalleryTest, ItemChangesReportLayoutOrItemOnlyAndNothingWhenEqual) {
  TestGallery* gallery = NewGallery();
  auto* group = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  TdxGalleryItem* item = group->Items()->Add();
  Reports reports;
  // Listening starts after the item is added, which keeps the report of the addition out of the
  // counts.
  reports.Listen(group->Items());
  ui::TBitmap bmp;
  bmp.SetSize(4, 4);
  core::TdxSmartGlyph glyph;
  glyph.Assign(&bmp);
  struct Step {
    const char* name;
    std::function<void()> change;
    bool layout;
  };
  // Texts are expected to report a layout change, so null, while the enabled state and the image
  // index report the item itself.
  const Step steps[] = {
      {"Caption", [&] { item->SetCaption(u"Pumps"); }, true},
      {"Description", [&] { item->SetDescription(u"All pumps"); }, true},
      {"Enabled", [&] { item->SetEnabled(false); }, false},
      {"ImageIndex", [&] { item->SetImageIndex(3); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Cleared for each step, so that a count of 1 belongs to this change alone.
    reports.seen.clear();
    s.change();
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0], s.layout ? nullptr : item);
    // The same setter runs again with the value it has just set, and the count must stay at 1.
    s.change();
    EXPECT_EQ(reports.seen.size(), 1u) << "the same value reports nothing";
  }
  reports.seen.clear();
  item->SetHint(u"hint");
  EXPECT_TRUE(reports.seen.empty()) << "the hint is not shown in the layout";
  // The number of reports a glyph makes is left open: there must be at least one, and the last
  // must be a layout change.
  item->SetGlyph(&glyph);
  ASSERT_FALSE(reports.seen.empty());
  EXPECT_EQ(reports.seen.back(), nullptr) << "a glyph changes the layout";
  EXPECT_FALSE(item->Glyph()->Empty());
  // ImageIndex -1 to -1 reports nothing on a new item.
  TdxGalleryItem* fresh = group->Items()->Add();
  // Drops what adding the item reported, leaving only the answer to SetImageIndex.
  reports.seen.clear();
  fresh->SetImageIndex(-1);
  EXPECT_TRUE(reports.seen.empty());
}

TEST_F(GalleryTest, GroupChangesAreLayoutChanges) {
  TestGallery* gallery = NewGallery();
  auto* group = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  Reports reports;
  // This listens one level above the items, to the collection of groups, so changes inside a group
  // have to be passed up to be heard.
  reports.Listen(gallery->GetGroups());
  group->SetVisible(false);
  ASSERT_EQ(reports.seen.size(), 1u);
  EXPECT_EQ(reports.seen[0], nullptr);
  reports.seen.clear();
  // The report travels from the header to its group and on to the collection of groups, where it
  // arrives once and as null.
  group->Header()->SetCaption(u"Fuel");
  ASSERT_EQ(reports.seen.size(), 1u) << "the header tells its group";
  EXPECT_EQ(reports.seen[0], nullptr);
  EXPECT_EQ(group->Caption(), String(u"Fuel"));
  // The group's caption and its header's are one value: set through either, it is read back
  // through the other.
  group->SetCaption(u"Diesel");
  EXPECT_EQ(group->Header()->Caption(), String(u"Diesel"));
  reports.seen.clear();
  // Both the addition and the disabling may report, so only the last entry is checked. SetEnabled
  // names the item in its own collection, but at this level it arrives as null.
  group->Items()->Add()->SetEnabled(false);  // an item change inside the group
  ASSERT_FALSE(reports.seen.empty());
  EXPECT_EQ(reports.seen.back(), nullptr) << "the group's layout changes with its items";
  // A custom header tells nobody.
  TdxCustomGalleryGroupHeader quiet(nullptr);
  // Built with a null owner, the header must store its caption without having anyone to tell.
  quiet.SetCaption(u"x");
  EXPECT_EQ(quiet.Caption(), String(u"x"));
}

TEST_F(GalleryTest, AssignCopiesItemsButNotGroups) {
  TestGallery* gallery = NewGallery();
  auto* group = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  TdxGalleryItem* a = group->Items()->Add();
  a->SetCaption(u"A");
  a->SetDescription(u"first");
  // False and the 7 below differ from a new item's true and -1, so a property left out of the copy
  // would show.
  a->SetEnabled(false);
  a->SetHint(u"tip");
  a->SetImageIndex(7);
  ui::TBitmap bmp;
  bmp.SetSize(3, 2);
  a->Glyph()->Assign(&bmp);
  TdxGalleryItem* b = group->Items()->Add();
  b->Assign(a);
  EXPECT_EQ(b->Caption(), String(u"A"));
  EXPECT_EQ(b->Description(), String(u"first"));
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->Hint(), String(u"tip"));
  EXPECT_EQ(b->ImageIndex(), 7);
  // The source bitmap is 3 wide, which proves that the picture came along and not just an empty
  // glyph.
  EXPECT_EQ(b->Glyph()->Width(), 3);
  // The concrete group copies nothing (kept so; nothing needs it).
  group->SetVisible(false);
  group->SetCaption(u"Source");
  auto* other = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  other->Assign(group);
  // The source was hidden, captioned and given two items. Visible, no caption and no items are
  // what the new group started with, so nothing was copied.
  EXPECT_TRUE(other->Visible());
  EXPECT_EQ(other->Caption(), String());
  EXPECT_EQ(other->Items()->Count(), 0);
  // Headers copy their settings.
  TdxGalleryGroupHeader header(nullptr);
  // Unlike the group, its header does copy, even into a header that belongs to no group.
  header.Assign(group->Header());
  EXPECT_EQ(header.Caption(), String(u"Source"));
}

TEST_F(GalleryTest, ChildrenWrittenAreTheItemsOfTheRootAndGroupsFoundThroughAnOwner) {
  TestGallery* gallery = NewGallery();
  auto* group = static_cast<TdxGalleryGroup*>(gallery->GetGroups()->Add());
  TdxGalleryItem* a = group->Items()->Add();
  TdxGalleryItem* b = group->Items()->Add();
  ASSERT_EQ(a->Owner(), form());
  // An item owned elsewhere is not written with this root.
  Owned<rtl::TComponent> elsewhere{rtl::Create<rtl::TComponent>(nullptr)};
  // A component has one owner at a time, so b leaves the form before it joins the other. Its place
  // in the group's items is a separate matter from its owner.
  form()->RemoveComponent(b);
  elsewhere->InsertComponent(b);
  std::vector<rtl::TComponent*> children;
  // The form is passed as the root, and the items are filtered by owner: a belongs to the form and
  // is reported, b no longer does and is passed over.
  group->GetChildren(rtl::TGetChildProc::fromClosure(group, [&](rtl::TComponent* c) { children.push_back(c); }),
                     form());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], a);
  // A group whose parent hands out the gallery joins that gallery's groups.
  TestGalleryHolder* holder = rtl::Create<TestGalleryHolder>(form(), gallery);
  auto* joined = rtl::Create<TdxGalleryGroup>(form());
  // The holder has no groups of its own. The group reaches them through GetGallery and then
  // GetGroups, and enters the collection found there.
  joined->SetParentComponent(holder);
  EXPECT_EQ(joined->Collection(), gallery->GetGroups());
  // The group added at the start and the joined one make two, so joining through the holder enters
  // the group just once.
  EXPECT_EQ(gallery->GetGroups()->Count(), 2);
  // Registered for reading forms.
  EXPECT_NE(rtl::GetClass(u"TdxGalleryItem"), nullptr);
  // GetClass gives null for a name that is not registered, and a form being read finds its classes
  // by name.
  EXPECT_NE(rtl::GetClass(u"TdxGalleryGroup"), nullptr);
}

}  // namespace
}  // namespace editors_ext::testing
