// Storing and restoring a layout: round trips through the INI file, the
// registry and a stream; items of the form, items the user made and items
// missing from the store or new to it; stores refused whole and values
// skipped; and the old INI layout of versions 1 and 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFloat.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/test_support.h"

namespace layout_test {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The tests store a layout, disturb it, restore it and compare. Two yardsticks serve throughout: a
// one-line text of the item tree for the layout itself, and the raw stored bytes for the format.
// The base fixture builds a known form and sends registry output to a temporary folder; the
// fixtures derived from it edit stored INI text or feed in text of the old format. The store and
// restore helpers work on the fixture's current container, so the floating tests must put their
// own container there before they call them.
std::string u8(const String& S) { return rtl::StringToUtf8(S); }

// The whole layout as text: the tree with each item's caption, alignment
// and group state, then the available items.
void describeItem(TdxCustomLayoutItem* AItem, std::string& AOut) {
  // The two digits are the alignment ordinals, horizontal first: Phone'Phone caption'42 has
  // horizontal 4 and vertical 2, the latter being avBottom.
  AOut += u8(AItem->Name()) + "'" + u8(AItem->Caption()) + "'" + std::to_string(int(AItem->AlignHorz())) +
          std::to_string(int(AItem->AlignVert()));
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) {
    // A letter appears only for hidden (H), collapsed (C) and borderless (N), so [1CN] reads as
    // direction 1, collapsed, without a border, and [0] as an expanded, visible group with a
    // border.
    AOut += "[" + std::to_string(int(group->LayoutDirection())) + (group->Hidden() ? "H" : "") +
            (group->Expanded() ? "" : "C") + (group->ShowBorder() ? "" : "N") + "]{";
    for (int i = 0; i < group->Count(); ++i) {
      if (i) AOut += ",";
      describeItem(group->Items(i), AOut);
    }
    AOut += "}";
  }
}

std::string describe(TdxLayoutContainer* AContainer) {
  std::string result;
  describeItem(AContainer->Root(), result);
  std::vector<std::string> available;
  for (int i = 0; i < AContainer->AvailableItemCount(); ++i) available.push_back(u8(AContainer->AvailableItems(i)->Name()));
  // Sorting makes the text independent of the order in which items became available, so two
  // layouts compare equal when the same items are free.
  std::sort(available.begin(), available.end());
  result += " available:";
  for (const auto& name : available) result += " " + name;
  return result;
}

class LayoutStorageTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    rtl::SetRegistryFolder(dir.path());
  }
  void TearDown() override {
    // The registry folder is reset while the temporary directory still exists: dir is a member and
    // is destroyed only after TearDown has returned.
    LayoutTest::TearDown();
    rtl::SetRegistryFolder({});
  }

  // Items of the form (not the user's) in a nested, tabbed-free layout, and
  // one group the user made at run time.
  void buildForm(TestLayoutContainer* AContainer) {
    // Captions are derived from names so that a mixed-up restore shows in the text. A null parent
    // leaves the item among the available ones, as with Spare.
    auto makeIn = [&](TdxCustomLayoutItemClass AClass, TdxCustomLayoutGroup* AParent, const char16_t* AName,
                      bool AUserDefined) {
      TdxCustomLayoutItem* item = AContainer->CreateItem(AClass, AParent);
      item->SetName(AName);
      item->SetCaption(String(AName) + u" caption");
      item->SetIsUserDefined(AUserDefined);
      return item;
    };
    auto* top = static_cast<TdxCustomLayoutGroup*>(makeIn(TdxLayoutGroup::classInfo(), AContainer->Root(), u"Top", false));
    top->SetLayoutDirection(ldHorizontal);
    makeIn(TdxLayoutLabeledItem::classInfo(), top, u"Name", false)->SetAlignHorz(ahClient);
    makeIn(TdxLayoutLabeledItem::classInfo(), top, u"Phone", false)->SetAlignVert(avBottom);
    auto* details =
        static_cast<TdxCustomLayoutGroup*>(makeIn(TdxLayoutGroup::classInfo(), AContainer->Root(), u"Details", false));
    makeIn(TdxLayoutSeparatorItem::classInfo(), details, u"Line", false);
    makeIn(TdxLayoutEmptySpaceItem::classInfo(), details, u"Gap", false);
    makeIn(TdxLayoutImageItem::classInfo(), details, u"Photo", false);
    // Details is built collapsed and rearrange() expands it, so the restore has a group state to
    // bring back as well as positions.
    details->SetExpanded(false);
    details->SetShowBorder(false);
    auto* mine = static_cast<TdxCustomLayoutGroup*>(makeIn(TdxLayoutGroup::classInfo(), AContainer->Root(), u"Mine", true));
    mine->SetLayoutDirection(ldHorizontal);
    makeIn(TdxLayoutLabeledItem::classInfo(), nullptr, u"Spare", false);
  }

  // The changes a user makes between storing and restoring.
  void rearrange() {
    // Each step disturbs something different: an item's parent, a caption, a whole group taken out
    // of the tree, a group's expansion, and an available item put into the tree. The update lock
    // makes them one change.
    container->BeginUpdate();
    container->FindItem(u"Name")->SetParent(static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Mine")));
    container->FindItem(u"Phone")->SetCaption(u"changed");
    container->FindItem(u"Top")->SetParent(nullptr);
    static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Details"))->SetExpanded(true);
    container->FindItem(u"Spare")->SetParent(root());
    container->EndUpdate();
  }

  std::string storeStream() {
    rtl::TMemoryStream stream;
    container->StoreToStream(&stream);
    // The length is passed explicitly because the stream is binary and may hold zero bytes. The
    // string is a copy, so it outlives the stream.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }
  void restoreStream(const std::string& ABytes) {
    rtl::TMemoryStream stream;
    stream.Write(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
    // Writing leaves the position at the end, and without the rewind the restore would find
    // nothing to read.
    stream.SetPosition(0);
    container->RestoreFromStream(&stream);
  }
  String iniPath() const { return rtl::Utf8ToString((dir / "layout.ini").string()); }
  std::string registryBytes() const { return ReadFile(dir / "HKEY_CURRENT_USER.txt"); }

  TempDir dir;
};

TEST_F(LayoutStorageTest, StoringAndRestoringGivesTheStoredLayoutBackAndTheSameBytesInEveryFormat) {
  enum class Format { ini, registry, stream };
  const String key = u"Software\\Integrador\\Layouts";
  std::string streamBytes;
  // Returns the bytes written in the given format. The INI and registry formats leave a file for
  // the restore to find; the stream has none, so its bytes are also kept in streamBytes.
  auto store = [&](Format AFormat) {
    switch (AFormat) {
      case Format::ini:
        container->StoreToIniFile(iniPath());
        return ReadFile(dir / "layout.ini");
      case Format::registry:
        container->StoreToRegistry(key);
        return registryBytes();
      case Format::stream: return streamBytes = storeStream();
    }
    // Each enumerator returns inside the switch; this line only gives the lambda a value on the
    // path the compiler cannot rule out.
    return std::string();
  };
  auto restore = [&](Format AFormat) {
    switch (AFormat) {
      case Format::ini: container->RestoreFromIniFile(iniPath()); break;
      case Format::registry: container->RestoreFromRegistry(key); break;
      case Format::stream: restoreStream(streamBytes); break;
    }
  };
  buildForm(container);
  const std::string before = describe(container);
  ASSERT_EQ(before,
            "Layout1_Root''00[1HN]{Top'Top caption'44[0]{Name'Name caption'34,Phone'Phone caption'42},"
            "Details'Details caption'44[1CN]{Line'Line caption'44,Gap'Gap caption'44,Photo'Photo caption'44},"
            "Mine'Mine caption'44[0]{}} available: Spare");
  // The formats take turns on one container. Each pass ends with the stored layout back in place,
  // which is the starting point the next pass relies on.
  for (Format format : {Format::ini, Format::registry, Format::stream}) {
    SCOPED_TRACE(int(format));
    const std::string bytes = store(format);
    ASSERT_FALSE(bytes.empty());
    TdxCustomLayoutItem* name = container->FindItem(u"Name");
    rearrange();
    // Guards the check after the restore: if the rearranging had changed nothing, a restore that
    // did nothing would pass too.
    ASSERT_NE(describe(container), before);
    restore(format);
    EXPECT_EQ(describe(container), before);
    EXPECT_EQ(container->FindItem(u"Name"), name) << "an item of the form keeps its identity";
    EXPECT_EQ(container->StoredVersion(), 3);
    EXPECT_FALSE(container->IsRestoring());
    EXPECT_FALSE(container->IsUpdateLocked());
    EXPECT_EQ(store(format), bytes) << "store, restore, store gives the same bytes";
  }
}

TEST_F(LayoutStorageTest, TheStoreIsFlatWithTheDocumentedKeysAndItsNameFollowsTheOwnerOrTheGivenName) {
  buildForm(container);
  container->StoreToIniFile(iniPath());
  rtl::TMemIniFile ini(iniPath());
  // The container's section is its owner and name followed by its class; an item's section adds a
  // slash and the item's name before the item's class. Strings and booleans are stored in quotes
  // and numbers bare, which the expected values below spell out.
  EXPECT_EQ(ini.ReadString(u"Form1.Layout1: TestLayoutContainer", u"Version", u""), u"3");
  const String photo = u"Form1.Layout1/Photo: TdxLayoutImageItem";
  EXPECT_EQ(ini.ReadString(photo, u"ParentName", u""), u"\"Details\"");
  // Photo is the third child of Details, after Line and Gap, and indexes count from 0.
  EXPECT_EQ(ini.ReadString(photo, u"Index", u""), u"2");
  EXPECT_EQ(ini.ReadString(photo, u"IsUserDefined", u""), u"\"False\"");
  EXPECT_EQ(ini.ReadString(photo, u"CaptionLayout", u""), u"0");
  const String gap = u"Form1.Layout1/Gap: TdxLayoutEmptySpaceItem";
  EXPECT_TRUE(ini.ValueExists(gap, u"Caption"));
  EXPECT_FALSE(ini.ValueExists(gap, u"ShowCaption")) << "an empty space has no storable caption options";
  const String details = u"Form1.Layout1/Details: TdxLayoutGroup";
  EXPECT_EQ(ini.ReadString(details, u"Expanded", u""), u"\"False\"");
  EXPECT_EQ(ini.ReadString(details, u"LayoutDirection", u""), u"1");

  container->StoreToIniFile(iniPath(), true, u"Saved");
  // A second reader is opened because the first one holds the file as it was before this store.
  rtl::TMemIniFile named(iniPath());
  EXPECT_TRUE(named.SectionExists(u"Saved: TestLayoutContainer"));
  EXPECT_TRUE(named.SectionExists(u"Saved/Photo: TdxLayoutImageItem"));
  EXPECT_FALSE(named.SectionExists(u"Form1.Layout1: TestLayoutContainer")) << "re-created";
  rearrange();
  container->RestoreFromIniFile(iniPath(), u"Saved");
  EXPECT_EQ(container->FindItem(u"Name")->Parent()->Name(), u"Top");
}

TEST_F(LayoutStorageTest, ItemsTheStoreAndTheFormDoNotShareAreCreatedKeptOrDeletedByWhoMadeThem) {
  buildForm(container);
  auto* userGroup = static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Mine"));
  // The user-defined flag decides an item's fate when store and form disagree. Items that stand
  // for the form's own have it cleared; Stored and Extra keep it as make() left it and are treated
  // as made at run time.
  auto* runtimeItem = make<TdxLayoutLabeledItem>(userGroup);
  runtimeItem->SetName(u"Stored");
  auto* formItem = make<TdxLayoutLabeledItem>(root());
  formItem->SetName(u"Gone");
  formItem->SetIsUserDefined(false);
  const std::string bytes = storeStream();

  // A fresh form: the user's group and item are not there, the form lost
  // "Gone" and gained "Late" (from the form) and "Extra" (made at run time).
  formItem->Free();
  userGroup->Free();
  auto* late = make<TdxLayoutLabeledItem>(root());
  late->SetName(u"Late");
  late->SetIsUserDefined(false);
  make<TdxLayoutLabeledItem>(root())->SetName(u"Extra");
  restoreStream(bytes);

  auto* mine = dynamic_cast<TdxLayoutGroup*>(container->FindItem(u"Mine"));
  ASSERT_NE(mine, nullptr) << "the user's group is made again under its name and class";
  EXPECT_EQ(mine->Parent(), root());
  EXPECT_EQ(mine->LayoutDirection(), ldHorizontal);
  ASSERT_NE(container->FindItem(u"Stored"), nullptr);
  EXPECT_EQ(container->FindItem(u"Stored")->Parent(), mine);
  EXPECT_EQ(container->FindItem(u"Gone"), nullptr) << "created from the store, then deleted: the form has it no more";
  // The form's component list is checked as well, since a component dropped from the layout alone
  // would still hold its name on the form.
  EXPECT_EQ(form->FindComponent(u"Gone"), nullptr);
  ASSERT_NE(container->FindItem(u"Late"), nullptr);
  EXPECT_EQ(container->FindItem(u"Late")->Parent(), nullptr) << "a form item new to the store is available";
  EXPECT_EQ(container->FindItem(u"Extra"), nullptr) << "a run-time item the store does not know is deleted";
}

TEST_F(LayoutStorageTest, AControlItemFoundInTheStoreKeepsItsControlAndAnUndoDoesNotLoseIt) {
  buildForm(container);
  auto* edit = rtl::Create<ui::TEdit>(form.get());
  edit->SetName(u"PhoneEdit");
  auto* item = static_cast<TdxLayoutItem*>(
      container->CreateItem(TdxLayoutItem::classInfo(), static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Top"))));
  item->SetName(u"PhoneItem");
  item->SetIsUserDefined(false);
  item->SetControl(edit);
  const std::string before = describe(container);
  const std::string bytes = storeStream();
  item->SetParent(nullptr);
  // The snapshot falls between two moves: the item has already left Top but has not yet gone to
  // Mine. The undo below therefore lands on the available state and not on the state just before
  // the restore, and the redo returns to the restored layout with the item under Top.
  container->SaveToUndo();
  item->SetParent(static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Mine")));
  restoreStream(bytes);
  EXPECT_EQ(describe(container), before);
  EXPECT_EQ(container->FindItem(u"PhoneItem"), item);
  EXPECT_EQ(item->Control(), edit);
  EXPECT_EQ(edit->Parent(), panel) << "the control stays on the layout's window";
  container->UndoRedoManager()->Undo();
  EXPECT_EQ(item->Parent(), nullptr) << "the snapshot had it available";
  EXPECT_EQ(item->Control(), edit);
  container->UndoRedoManager()->Redo();
  EXPECT_EQ(item->Parent()->Name(), u"Top");
  EXPECT_EQ(item->Control(), edit);
}

// Stores a layout as INI text, edits it, and restores it.
class LayoutStoreEditTest : public LayoutStorageTest {
 protected:
  std::string storedText() {
    container->StoreToIniFile(iniPath());
    return ReadFile(dir / "layout.ini");
  }
  // Replaces the first occurrence only, so the searched text must be specific enough to hit the
  // intended section. Text that is not found fails the test and names itself; the assertion leaves
  // this helper, not the test that called it.
  static void replace(std::string& AText, const std::string& AFrom, const std::string& ATo) {
    const auto at = AText.find(AFrom);
    ASSERT_NE(at, std::string::npos) << AFrom;
    AText.replace(at, AFrom.size(), ATo);
  }
  void restoreText(const std::string& AText) {
    WriteFile(dir / "layout.ini", AText);
    container->RestoreFromIniFile(iniPath());
  }
};

TEST_F(LayoutStoreEditTest, AStoreThatCannotBeReadWhollyIsRefusedWithOneErrorAndTheLayoutStaysAsItWas) {
  buildForm(container);
  const std::string bytes = storeStream();
  const std::string text = storedText();
  // The live layout is made to differ from both stores first, so a restore that applied even part
  // of one before failing would show up in the description.
  rearrange();
  const std::string live = describe(container);
  TdxCustomLayoutItem* mine = container->FindItem(u"Mine");

  struct Case {
    const char* what;
    std::function<void()> restore;
    const char* error;
  };
  // Only the class in the section name is changed. One name is a real component class that is no
  // layout item, the other is not registered at all, and both must end in the same error.
  std::string foreignClass = text;
  replace(foreignClass, "Layout1/Gap: TdxLayoutEmptySpaceItem", "Layout1/Gap: TPanel");
  std::string unknownClass = text;
  replace(unknownClass, "Layout1/Gap: TdxLayoutEmptySpaceItem", "Layout1/Gap: TNoSuchClass");
  const Case cases[] = {
      {"a cut stream", [&] { restoreStream(bytes.substr(0, bytes.size() / 2)); }, "EReadError"},
      {"a stream of other bytes", [&] { restoreStream(std::string(64, '\x7f')); }, "EReadError"},
      {"a registered class that is no layout item", [&] { restoreText(foreignClass); }, "EClassNotFound"},
      {"an unknown class", [&] { restoreText(unknownClass); }, "EClassNotFound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts empty, so a restore that raises nothing fails the comparison with the expected class
    // name. An exception that is not an rtl::Exception is not caught here and fails the test by
    // itself.
    std::string raised;
    try {
      c.restore();
    } catch (const rtl::Exception& e) {
      raised = e.ClassName();
    }
    EXPECT_EQ(raised, c.error);
    EXPECT_EQ(describe(container), live);
    // The description would look the same if the group had been freed and made again under its old
    // name; comparing the pointer tells the two apart.
    EXPECT_EQ(container->FindItem(u"Mine"), mine) << "the user's group was never freed";
    EXPECT_FALSE(container->IsRestoring());
    EXPECT_FALSE(container->IsUpdateLocked());
  }
}

TEST_F(LayoutStoreEditTest, UnusableValuesAndNamesAreSkippedAndTheRestIsRestored) {
  buildForm(container);
  make<TdxLayoutLabeledItem>(static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Mine")))->SetName(u"Mine1");
  auto* other = rtl::Create<ui::TPanel>(form.get());
  // Component names are unique within their owner, so while this panel exists no layout item
  // called Taken can be made on the same form.
  other->SetName(u"Taken");
  std::string text = storedText();
  const std::string good = describe(container);
  // Out of range ordinals, a parent that is no group, a user item under a
  // name that is no identifier and one under the name of a panel.
  replace(text, "LayoutDirection=0", "LayoutDirection=7");
  replace(text, "Phone: TdxLayoutLabeledItem]\n=\nIsUserDefined=\"False\"\nParentName=\"Top\"",
          "Phone: TdxLayoutLabeledItem]\n=\nIsUserDefined=\"False\"\nParentName=\"Name\"");
  replace(text, "AlignHorz=3", "AlignHorz=200");
  replace(text, "CaptionLayout=0", "CaptionLayout=-1");
  // These sections go at the end of the text and ask for places 1 and 2 in Mine, behind Mine1 at
  // 0. Neither may appear there afterwards.
  std::string extra = "[Form1.Layout1/Bad Name: TdxLayoutLabeledItem]\nIsUserDefined=\"True\"\nParentName=\"Mine\"\n"
                      "Index=1\n[Form1.Layout1/Taken: TdxLayoutLabeledItem]\nIsUserDefined=\"True\"\n"
                      "ParentName=\"Mine\"\nIndex=2\n";
  rearrange();
  // Top and Name get live values that differ from the ones stored before the edit, so a kept live
  // value can be told from a restored one: ldVertical against ldHorizontal, ahRight against
  // ahClient.
  static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Top"))->SetLayoutDirection(ldVertical);
  container->FindItem(u"Name")->SetAlignHorz(ahRight);
  restoreText(text + extra);

  // The three are the ordinals 7, 200 and -1. The parent that is no group and the two unusable
  // names are passed over without being counted.
  EXPECT_EQ(container->SkippedStoredValueCount(), 3);
  auto* top = static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Top"));
  EXPECT_EQ(top->LayoutDirection(), ldVertical) << "a skipped value keeps the live one";
  EXPECT_EQ(container->FindItem(u"Name")->AlignHorz(), ahRight);
  EXPECT_EQ(container->FindItem(u"Name")->Parent(), top) << "the rest of the keys restored";
  EXPECT_EQ(container->FindItem(u"Phone")->Parent(), nullptr) << "\"Name\" is no group: available";
  EXPECT_EQ(container->FindItem(u"Phone")->Caption(), u"Phone caption") << "the rest of its keys restored";
  EXPECT_EQ(form->FindComponent(u"Taken"), other);
  EXPECT_EQ(container->FindItem(u"Taken"), nullptr);
  EXPECT_EQ(names(static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Mine"))),
            std::vector<std::string>({"Mine1"}));
  // The result cannot equal the stored layout: Top keeps its live direction, Name its live
  // alignment, and Phone ends up available.
  EXPECT_NE(good, describe(container));
}

// ---- floating groups

class StoreFloatForm : public TdxLayoutCustomFloatForm {
  RTL_CLASS(StoreFloatForm, TdxLayoutCustomFloatForm)

 public:
  using TdxLayoutCustomFloatForm::TdxLayoutCustomFloatForm;
  // Links the window to the container inside it. CreateFloatForm sets it last, and GetFloatDock
  // tests it for null before using it.
  TdxLayoutContainer* layout = nullptr;
};

// One class plays both parts: the main container on the form and, through CreateFloatForm, the
// inner container of each float window, which is tied to the main one as its master.
class StoreFloatingContainer : public TestLayoutContainer {
  RTL_CLASS(StoreFloatingContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  bool IsFloatingSupported() const override { return true; }
  TdxLayoutCustomFloatForm* CreateFloatForm() override {
    // The window has no owner, so the form's ownership does not free it; a later test checks that
    // it still goes when the form goes. The panel and the inner container are owned by the window
    // and go with it.
    auto* window = rtl::Create<StoreFloatForm>(nullptr);
    window->SetBounds(0, 0, 200, 120);
    auto* panel = rtl::Create<ui::TPanel>(window);
    panel->SetParent(window);
    auto* layout = rtl::Create<StoreFloatingContainer>(window);
    // The parent window for the items is set before Initialize, in the same order the tests use
    // for the main container.
    layout->itemsParent = panel;
    layout->Initialize();
    layout->SetMasterContainer(this);
    window->layout = layout;
    return window;
  }
  TdxCustomLayoutGroup* GetFloatDock(TdxCustomLayoutItem* AItem) override {
    // The cast relies on each float form of this container coming from CreateFloatForm. An item
    // without a float form gives null, and so no dock.
    auto* window = static_cast<StoreFloatForm*>(AItem->FloatForm());
    return window && window->layout ? window->layout->Root() : nullptr;
  }
};

TEST_F(LayoutStoreEditTest, AFloatingGroupIsStoredWithItsWindowAndTakeoffAndFloatsAgainOnTheWorkArea) {
  auto* fc = rtl::Create<StoreFloatingContainer>(form.get());
  fc->itemsParent = panel;
  fc->Initialize();
  // From here on buildForm and the store helpers work on the floating container.
  container = fc;
  buildForm(container);
  auto* details = static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Details"));
  details->SetAllowFloating(true);
  details->ButtonOptions()->SetShowExpandButton(true);
  details->MakeFloat(TPoint{300, 200}, false);
  ASSERT_TRUE(details->IsFloat());
  std::string text = storedText();
  rtl::TMemIniFile ini(iniPath());
  const String section = u"Form1.Layout1/Details: TdxLayoutGroup";
  EXPECT_EQ(ini.ReadString(section, u"IsFloat", u""), u"\"True\"");
  EXPECT_EQ(ini.ReadString(section, u"FloatPosX", u""), u"300");
  EXPECT_EQ(ini.ReadString(section, u"FloatPosY", u""), u"200");
  EXPECT_EQ(ini.ReadString(section, u"TakeoffParent", u""), u"\"" + container->Root()->Name() + u"\"");
  // Details stood between Top (0) and Mine (2) in the root when it was taken off, so the place
  // kept for its return is 1.
  EXPECT_EQ(ini.ReadString(section, u"TakeoffIndex", u""), u"1");
  EXPECT_EQ(ini.ReadString(section, u"ShowExpandButton", u""), u"\"True\"");
  EXPECT_FALSE(ini.ValueExists(u"Form1.Layout1/Top: TdxLayoutGroup", u"FloatPosX")) << "only while floating";
  ASSERT_NE(container->FindItem(u"Line"), nullptr);
  EXPECT_NE(text.find("Form1.Layout1/Line:"), std::string::npos) << "the floating group's items are stored";

  // Landed and changed, then restored: it floats again where it was.
  details->StopFloat();
  // The button option is changed while the group is landed, so that the restore has to bring back
  // an option as well as the window.
  details->ButtonOptions()->SetShowExpandButton(false);
  ASSERT_FALSE(details->IsFloat());
  restoreText(text);
  EXPECT_TRUE(details->IsFloat());
  EXPECT_EQ(details->FloatForm()->Left(), 300);
  EXPECT_EQ(details->FloatForm()->Top(), 200);
  EXPECT_EQ(details->TakeoffParent(), container->Root());
  EXPECT_TRUE(details->ButtonOptions()->ShowExpandButton());
  EXPECT_EQ(container->FindItem(u"Line")->Parent(), details);
  EXPECT_EQ(storedText(), text) << "store, restore, store";

  // A position off every monitor opens on the work area; an item that
  // cannot float goes where its parent name says.
  replace(text, "FloatPosX=300", "FloatPosX=-90000");
  // Name was never allowed to float, yet its stored flag is turned to True here; the restore must
  // ignore the flag and use ParentName, which says Top.
  replace(text, "Name: TdxLayoutLabeledItem]\n=\nIsUserDefined=\"False\"\nParentName=\"Top\"\nIndex=0\nAlignHorz=3\n"
                "AlignVert=4\nWidth=0\nHeight=0\nIsFloat=\"False\"",
          "Name: TdxLayoutLabeledItem]\n=\nIsUserDefined=\"False\"\nParentName=\"Top\"\nIndex=0\nAlignHorz=3\n"
          "AlignVert=4\nWidth=0\nHeight=0\nIsFloat=\"True\"");
  details->StopFloat();
  restoreText(text);
  ASSERT_TRUE(details->IsFloat());
  // The float window is 200 by 120, so bounds stored at (-90000, 200) reach to (-89800, 320). The
  // shared function works out where they land, and the check against -90000 below proves that it
  // really moved them.
  const TRect onScreen = dxLayoutFloatBoundsOnScreen(TRect{-90000, 200, -90000 + 200, 320});
  EXPECT_EQ(details->FloatForm()->Left(), onScreen.left);
  EXPECT_GT(details->FloatForm()->Left(), -90000);
  EXPECT_FALSE(container->FindItem(u"Name")->IsFloat());
  EXPECT_EQ(container->FindItem(u"Name")->Parent()->Name(), u"Top");
}

// A person closes the form whatever floats: the form goes, with its float
// windows, in any order of landing and freeing.
TEST_F(LayoutStoreEditTest, AFormFreedWhileAGroupFloatsGoesWithItsFloatWindow) {
  struct Case {
    const char* what;
    std::function<void(TdxLayoutContainer*, TdxCustomLayoutGroup*)> before;
  };
  const Case cases[] = {
      {"still floating", [](TdxLayoutContainer*, TdxCustomLayoutGroup*) {}},
      {"two groups floating",
       [](TdxLayoutContainer* AContainer, TdxCustomLayoutGroup*) {
         auto* top = static_cast<TdxCustomLayoutGroup*>(AContainer->FindItem(u"Top"));
         top->SetAllowFloating(true);
         top->MakeFloat(TPoint{40, 40}, true);
         ASSERT_TRUE(top->IsFloat());
       }},
      {"landed first", [](TdxLayoutContainer*, TdxCustomLayoutGroup* AGroup) { AGroup->LandingFloat(); }},
      {"container freed first", [](TdxLayoutContainer* AContainer, TdxCustomLayoutGroup*) { AContainer->Free(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted while the test's form exists but before anything floats. Freeing the form must leave
    // one fewer; a surviving float window would bring the count back up to forms or beyond.
    const int forms = ui::ScreenInstance()->FormCount();
    auto* fc = rtl::Create<StoreFloatingContainer>(form.get());
    fc->itemsParent = panel;
    fc->Initialize();
    container = fc;
    buildForm(container);
    auto* details = static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Details"));
    details->SetAllowFloating(true);
    details->ButtonOptions()->SetShowExpandButton(true);
    details->MakeFloat(TPoint{300, 200}, false);
    ASSERT_TRUE(details->IsFloat());
    ASSERT_TRUE(details->FloatForm()->Visible());
    c.before(container, details);
    // The container goes with the form, or is already freed in the last case, so the pointer is
    // cleared before the form is released.
    container = nullptr;
    form.reset();
    win::headless::ProcessMessages();
    EXPECT_EQ(ui::ScreenInstance()->FormCount(), forms - 1) << "no float window outlives its form";
    // Builds a fresh form for the next case and, after the last one, leaves TearDown a complete
    // fixture to take apart.
    SetUp();
  }
}

// ---- the old INI layout

class LayoutOldIniTest : public LayoutStorageTest {
 protected:
  bool load(const std::string& AText) {
    rtl::TMemIniFile ini(u"");
    // The bytes go straight from memory with their exact size, so a test can pass text that is not
    // valid UTF-8.
    ini.SetBytes(reinterpret_cast<const rtl::Byte*>(AText.data()), AText.size());
    return container->LoadPreviousVersions(&ini);
  }
};

TEST_F(LayoutOldIniTest, VersionOneRestoresTreeCaptionsHiddenAndDirectionAndVersionTwoTheRest) {
  buildForm(container);
  // Both versions read the same six sections. Gap is listed before Line but has Index 1 against 0,
  // so the order of the children must come from Index and not from the order in the file.
  const std::string items =
      "[Layout1\\Item0]\nName=Layout1_Root\nParentName=\nIndex=-1\nHidden=1\nLayoutDirection=1\n"
      "[Layout1\\Item1]\nName=Details\nItemClassKind=1\nParentName=Layout1_Root\nIndex=0\nCaption=Old details\n"
      "Hidden=0\nLayoutDirection=0\nExpanded=0\nShowBorder=0\nItemIndex=1\nAlignHorz=3\n"
      "[Layout1\\Item2]\nName=Gap\nItemClassKind=2\nParentName=Details\nIndex=1\nCaption=\"Quoted\"\nAlignVert=2\n"
      "[Layout1\\Item3]\nName=Line\nItemClassKind=3\nParentName=Details\nIndex=0\n"
      "[Layout1\\Item4]\nName=Made\nItemClassKind=1\nIsUserDefined=1\nParentName=Layout1_Root\nIndex=1\n"
      "LayoutDirection=2\nCaption=Mine again\n"
      "[Layout1\\Item5]\nName=Edit1Item\nItemClassKind=0\nIsUserDefined=0\nParentName=Made\nIndex=0\n";
  struct Case {
    int version;
    const char* expected;
  };
  // The results differ only in alignment. Version 2 applies AlignHorz=3 to Details and AlignVert=2
  // to Gap, giving 34 and 42; version 1 ignores both and they stay 44. The form's items that the
  // file does not name become available in either version.
  const Case cases[] = {
      {1, "Layout1_Root''00[1HN]{Details'Old details'44[0CN]{Line'Line caption'44,Gap'\"Quoted\"'44},"
          "Made'Mine again'44[2]{}} available: Name Phone Photo Spare Top"},
      {2, "Layout1_Root''00[1HN]{Details'Old details'34[0CN]{Line'Line caption'44,Gap'\"Quoted\"'42},"
          "Made'Mine again'44[2]{}} available: Name Phone Photo Spare Top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Version 1 leaves what it does not carry as it is: a fresh form each time.
    container->Clear();
    buildForm(container);
    EXPECT_TRUE(load("[Layout1]\nVersion=" + std::to_string(c.version) + "\nItemCount=6\n" + items));
    EXPECT_EQ(describe(container), c.expected);
    EXPECT_EQ(container->FindItem(u"Edit1Item"), nullptr) << "a control item cannot come back from an old file";
    EXPECT_EQ(container->FindItem(u"Mine"), nullptr) << "the user's group the file does not name is gone";
  }
}

// An item kind the old format does not know makes a base group; the layout
// holding it stores it under that class and must read back what it stored.
TEST_F(LayoutOldIniTest, AGroupOfAnUnknownKindIsStoredAndReadBackInTheCurrentFormat) {
  buildForm(container);
  // The kinds lie just outside and far outside those used in the test above: a higher number, a
  // negative one and the largest 32-bit signed integer.
  for (const char* kind : {"8", "-1", "2147483647"}) {
    SCOPED_TRACE(kind);
    container->Clear();
    buildForm(container);
    ASSERT_TRUE(load(std::string("[Layout1]\nVersion=2\nItemCount=2\n"
                                 "[Layout1\\Item0]\nName=Layout1_Root\nParentName=\nIndex=-1\n"
                                 "[Layout1\\Item1]\nName=Odd\nItemClassKind=") +
                     kind + "\nIsUserDefined=1\nParentName=Layout1_Root\nIndex=0\nCaption=Odd one\n"));
    TdxCustomLayoutItem* odd = container->FindItem(u"Odd");
    ASSERT_NE(odd, nullptr);
    // The class is compared exactly, because a dynamic_cast would also accept TdxLayoutGroup,
    // which derives from the base group.
    EXPECT_EQ(odd->ClassType(), &TdxCustomLayoutGroup::classInfo());
    const std::string stored = storeStream();
    const std::string shown = describe(container);
    // Clearing and rebuilding removes Odd, so the restore has to create the base group from the
    // class name in the stream instead of finding a live one.
    container->Clear();
    buildForm(container);
    EXPECT_NO_THROW(restoreStream(stored));
    ASSERT_NE(container->FindItem(u"Odd"), nullptr);
    EXPECT_EQ(container->FindItem(u"Odd")->ClassType(), &TdxCustomLayoutGroup::classInfo());
    EXPECT_EQ(describe(container), shown);
    EXPECT_EQ(storeStream(), stored);
  }
}

TEST_F(LayoutOldIniTest, FilesWithoutAnOldLayoutAreLeftToTheCurrentFormatAndHugeCountsReadOnlyWhatExists) {
  buildForm(container);
  const std::string live = describe(container);
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {
      {"[Layout1]\nVersion=3\nItemCount=1\n[Layout1\\Item0]\nName=Top\nParentName=\n", false},
      {"[Layout1]\nVersion=1\n[Layout1\\Item0]\nName=Top\nParentName=\n", false},
      {"[Layout1]\nItemCount=-5\n[Layout1\\Item0]\nName=Top\nParentName=\n", false},
      {"[Form1.Layout1: TestLayoutContainer]\nVersion=3\n", false},
      {"", false},
  };
  // A refused text must leave the layout alone, which is also why the cases can share one form and
  // one expected description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(load(c.text), c.read);
    EXPECT_EQ(describe(container), live);
  }
  // Sections without a layout section name; a count far beyond the file;
  // numbers past the count and ones no writer makes ("Item01") are not read.
  EXPECT_TRUE(load("Version=1\n[Other]\nX=1\n[]\nItemCount=2147483647\n"
                   "[Item1]\nName=Top\nParentName=Layout1_Root\nIndex=0\nCaption=caf\xe9\n"
                   "[Item01]\nName=Name\nParentName=Layout1_Root\n"));
  EXPECT_EQ(container->FindItem(u"Top")->Parent(), root());
  // The lone byte E9 is not valid UTF-8; in code page 1252 it is the letter é, U+00E9.
  EXPECT_EQ(container->FindItem(u"Top")->Caption(), u"caf\u00e9") << "text that is no UTF-8 is code page 1252";
  // Had Item01 been read, Name would sit in the root. Unread, it counts as a form item the file
  // does not mention and becomes available.
  EXPECT_EQ(container->FindItem(u"Name")->Parent(), nullptr);
}

TEST_F(LayoutOldIniTest, AnItemWritesItsOldSectionAndReadsItBackByVersion) {
  buildForm(container);
  auto* details = static_cast<TdxCustomLayoutGroup*>(container->FindItem(u"Details"));
  // The caption has quotes of its own. They are written unescaped inside the outer pair, so the
  // reader has to take off one pair at the ends and leave the inner ones.
  details->SetCaption(u"say \"hi\"");
  rtl::TMemIniFile ini(u"");
  details->SaveToIni(&ini, u"S");
  EXPECT_EQ(ini.ReadString(u"S", u"Caption", u""), u"\"say \"hi\"\"");
  EXPECT_EQ(ini.ReadString(u"S", u"ItemClassKind", u""), u"1");
  EXPECT_TRUE(ini.ValueExists(u"S", u"ShowExpandButton"));
  // Caption and expansion are moved away from what was saved, so the load must change both. The
  // group was saved collapsed, as buildForm left it.
  details->SetCaption(u"other");
  details->SetExpanded(true);
  details->LoadFromIni(&ini, u"S", 3);
  EXPECT_EQ(details->Caption(), u"say \"hi\"") << "version 3 takes the quotes off";
  EXPECT_FALSE(details->Expanded());
  details->LoadFromIni(&ini, u"S", 1);
  EXPECT_EQ(details->Caption(), u"\"say \"hi\"\"") << "older versions keep them";
}

}  // namespace
}  // namespace layout_test
