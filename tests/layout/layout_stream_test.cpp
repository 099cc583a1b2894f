// Layout items, groups and their option objects through the component
// stream: what is written (only what differs from the defaults, never the
// names kept for older forms), and that a layout read back is the layout
// that was written, down to each option.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// A host of a layout as the layout control is one: it hands its container
// to the items streamed with it and lists them as its children.
class StreamLayoutHost;

class StreamLayoutContainer : public TdxLayoutContainer {
  RTL_CLASS(StreamLayoutContainer, TdxLayoutContainer)

 public:
  explicit StreamLayoutContainer(rtl::TComponent* AHost) : TdxLayoutContainer(AHost), host(AHost) {}
  ~StreamLayoutContainer() override { UnregisterFonts(); }
  rtl::TComponent* host;
  ui::TFont font;
  TComponent* GetItemsOwner() const override { return host->Owner(); }
  // The window the layout's controls sit on, as a layout control is one;
  // none unless a test gives it.
  ui::TWinControl* GetItemsParent() const override { return streamItemsParent; }
  static inline ui::TWinControl* streamItemsParent = nullptr;
  TComponent* GetItemsParentComponent() const override { return host; }
  ui::TFont* GetDefaultFont() override { return &font; }
};

class StreamLayoutHost : public rtl::TComponent, public IdxLayoutContainerOwner {
  RTL_CLASS(StreamLayoutHost, rtl::TComponent)

 public:
  explicit StreamLayoutHost(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

  TdxLayoutContainer* GetContainer() override {
    if (!FContainer) {
      FContainer = rtl::Create<StreamLayoutContainer>(this);
      FContainer->Initialize();
    }
    return FContainer;
  }
  StreamLayoutContainer* container() { return static_cast<StreamLayoutContainer*>(GetContainer()); }

  void GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) override {
    if (ARoot != Owner() || !FContainer) return;
    FContainer->StoreChildren(AProc);
  }

 private:
  StreamLayoutContainer* FContainer = nullptr;
};

std::string layoutStreamBytes(rtl::TComponent* ARoot) {
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(ARoot);
  }
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void layoutStreamRead(const std::string& ABytes, rtl::TComponent* ARoot) {
  rtl::TMemoryStream stream;
  stream.Write(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(ARoot);
}

class LayoutStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->Initialize();
    rtl::RegisterClasses({&StreamLayoutHost::classInfo()});
  }
  void TearDown() override {
    written.reset();
    read.reset();
    rtl::UnRegisterClasses({&StreamLayoutHost::classInfo()});
    win::headless::ProcessMessages();
  }
  // A module with a host named Layout1.
  std::unique_ptr<rtl::TDataModule> makeModule(StreamLayoutHost*& AHost) {
    std::unique_ptr<rtl::TDataModule> module(rtl::Create<rtl::TDataModule>(nullptr));
    module->SetName(u"Module1");
    AHost = rtl::Create<StreamLayoutHost>(module.get());
    AHost->SetName(u"Layout1");
    return module;
  }
  static std::vector<std::string> childNames(TdxCustomLayoutGroup* AGroup) {
    std::vector<std::string> result;
    for (int i = 0; i < AGroup->Count(); ++i) result.push_back(rtl::StringToUtf8(AGroup->Items(i)->Name()));
    return result;
  }
  template <class T>
  static T* item(TdxLayoutContainer* AContainer, const String& AName) {
    return dynamic_cast<T*>(AContainer->FindItem(AName));
  }

  win::headless::HeadlessScope screen;
  std::unique_ptr<rtl::TDataModule> written;
  std::unique_ptr<rtl::TDataModule> read;
};

// A layout of every kind, each with settings away from its defaults, comes
// back whole, and writing what was read gives the same bytes.
TEST_F(LayoutStreamTest, ALayoutReadBackIsTheLayoutWritten) {
  StreamLayoutHost* host = nullptr;
  written = makeModule(host);
  StreamLayoutContainer* container = host->container();
  container->BeginUpdate();
  container->Root()->SetLayoutDirection(ldHorizontal);
  auto* details = static_cast<TdxLayoutGroup*>(container->CreateItem(TdxLayoutGroup::classInfo(), container->Root()));
  details->SetCaption(u"Details");
  details->SetLayoutDirection(ldTabbed);
  details->SetShowBorder(false);
  details->SetUseIndent(false);
  details->SetAlignHorz(ahClient);
  details->Padding()->SetLeft(7);
  details->CaptionOptions()->SetAlignHorz(ui::TAlignment::taCenter);
  auto* name = static_cast<TdxLayoutLabeledItem*>(container->CreateItem(TdxLayoutLabeledItem::classInfo(), details));
  name->SetCaption(u"&Name:");
  name->LabeledCaptionOptions()->SetWidth(80);
  name->LabeledCaptionOptions()->SetWordWrap(true);
  name->LabeledCaptionOptions()->SetAlignVert(tavTop);
  name->LabeledCaptionOptions()->SetVisibleElements({cveText});
  name->SizeOptions()->SetMaxWidth(200);
  name->SizeOptions()->SetWidth(120);
  name->SizeOptions()->SetSizableHorz(true);
  name->Offsets()->SetLeft(3);
  name->Offsets()->SetBottom(2);
  name->SetEnabled(false);
  name->SetAllowRemove(false);
  auto* second = static_cast<TdxLayoutLabeledItem*>(container->CreateItem(TdxLayoutLabeledItem::classInfo(), details));
  second->SetCaption(u"Second page");
  second->Padding()->SetTop(0);
  details->SetItemIndex(1);
  auto* separator =
      static_cast<TdxLayoutSeparatorItem*>(container->CreateItem(TdxLayoutSeparatorItem::classInfo(), container->Root()));
  separator->SetCaption(u"Totals");
  separator->CaptionOptions()->SetVisible(true);
  auto* space =
      static_cast<TdxLayoutEmptySpaceItem*>(container->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), container->Root()));
  space->SetAlignVert(avBottom);
  space->SetVisible(false);
  auto* image = static_cast<TdxLayoutImageItem*>(container->CreateItem(TdxLayoutImageItem::classInfo(), container->Root()));
  image->CaptionOptions()->SetImageIndex(3);
  image->CaptionOptions()->SetLayout(clTop);
  auto* loose = static_cast<TdxLayoutLabeledItem*>(container->CreateItem(TdxLayoutLabeledItem::classInfo(), nullptr));
  loose->SetCaption(u"Not placed");
  container->EndUpdate();

  const std::string bytes = layoutStreamBytes(written.get());
  // Names kept only for reading older forms are never written, nor is a
  // setting at its default.
  for (const char* absent : {"AutoAligns", "LookAndFeelException", "ShowCaption", "ShowAccelChar", "WordWrap\x08"})
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;
  for (const char* present : {"Layout1_Root", "Layout1Group1", "Parent", "CaptionOptions.Width", "Padding.Left"})
    EXPECT_NE(bytes.find(present), std::string::npos) << present;

  StreamLayoutHost* readHost = nullptr;
  written.reset();
  read.reset(rtl::Create<rtl::TDataModule>(nullptr));
  layoutStreamRead(bytes, read.get());
  ASSERT_EQ(read->ComponentCount(), 9);  // the host, the root and seven items
  readHost = dynamic_cast<StreamLayoutHost*>(read->FindComponent(u"Layout1"));
  ASSERT_NE(readHost, nullptr);
  StreamLayoutContainer* c = readHost->container();
  ASSERT_EQ(c->Root()->Name(), u"Layout1_Root");
  EXPECT_EQ(c->Root()->LayoutDirection(), ldHorizontal);
  EXPECT_EQ(childNames(c->Root()), (std::vector<std::string>{"Layout1Group1", "Layout1SeparatorItem1",
                                                        "Layout1SpaceItem1", "Layout1ImageItem1"}));
  auto* g = item<TdxLayoutGroup>(c, u"Layout1Group1");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(childNames(g), (std::vector<std::string>{"Layout1LabeledItem1", "Layout1LabeledItem2"}));
  EXPECT_EQ(g->Caption(), u"Details");
  EXPECT_EQ(g->LayoutDirection(), ldTabbed);
  EXPECT_FALSE(g->ShowBorder());
  EXPECT_FALSE(g->UseIndent());
  EXPECT_EQ(g->AlignHorz(), ahClient);
  EXPECT_EQ(g->AlignVert(), avParentManaged);
  EXPECT_EQ(g->ItemIndex(), 1);
  EXPECT_EQ(g->Padding()->AssignedValues(), TdxLayoutPaddingAssignedValues{lpavLeft});
  EXPECT_EQ(g->Padding()->Left(), 7);
  EXPECT_EQ(g->CaptionOptions()->AlignHorz(), ui::TAlignment::taCenter);
  EXPECT_EQ(g->TabbedOptions()->Tabs()->Count(), 2);

  auto* n = item<TdxLayoutLabeledItem>(c, u"Layout1LabeledItem1");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Caption(), u"&Name:");
  EXPECT_EQ(n->LabeledCaptionOptions()->Width(), 80);
  EXPECT_TRUE(n->LabeledCaptionOptions()->WordWrap());
  EXPECT_EQ(n->LabeledCaptionOptions()->AlignVert(), tavTop);
  EXPECT_EQ(n->CaptionOptions()->VisibleElements(), TdxLayoutItemCaptionVisibleElements{cveText});
  EXPECT_EQ(n->SizeOptions()->Width(), 120);
  EXPECT_EQ(n->SizeOptions()->MaxWidth(), 200);
  EXPECT_TRUE(n->SizeOptions()->SizableHorz());
  EXPECT_EQ(n->SizeOptions()->AssignedValues(), TdxLayoutSizeOptionsValues{sovSizableHorz});
  EXPECT_EQ(n->Offsets()->Left(), 3);
  EXPECT_EQ(n->Offsets()->Bottom(), 2);
  EXPECT_FALSE(n->Enabled());
  EXPECT_FALSE(n->AllowRemove());
  // A side assigned to 0 stays assigned, no longer following the look-and-feel.
  auto* s2 = item<TdxLayoutLabeledItem>(c, u"Layout1LabeledItem2");
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->Padding()->AssignedValues(), TdxLayoutPaddingAssignedValues{lpavTop});
  EXPECT_TRUE(s2->Enabled());

  auto* sep = item<TdxLayoutSeparatorItem>(c, u"Layout1SeparatorItem1");
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(sep->Caption(), u"Totals");
  EXPECT_TRUE(sep->CaptionOptions()->Visible());
  EXPECT_EQ(sep->CaptionOptions()->AlignVert(), tavBottom);
  auto* sp = item<TdxLayoutEmptySpaceItem>(c, u"Layout1SpaceItem1");
  ASSERT_NE(sp, nullptr);
  EXPECT_FALSE(sp->Visible());
  EXPECT_EQ(sp->AlignVert(), avBottom);
  auto* img = item<TdxLayoutImageItem>(c, u"Layout1ImageItem1");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->CaptionOptions()->ImageIndex(), 3);
  EXPECT_EQ(img->CaptionOptions()->Layout(), clTop);
  auto* l = item<TdxLayoutLabeledItem>(c, u"Layout1LabeledItem3");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Parent(), nullptr);
  EXPECT_EQ(l->Container(), c);
  EXPECT_EQ(c->AvailableItemCount(), 1);
  // Read items are the form's, not the user's.
  EXPECT_FALSE(n->IsUserDefined());

  EXPECT_EQ(layoutStreamBytes(read.get()), bytes);

  // Every cut of the stream is refused or read, and what it made goes with
  // its module.
  for (size_t cut = 0; cut < bytes.size(); cut += 5) {
    std::unique_ptr<rtl::TDataModule> part(rtl::Create<rtl::TDataModule>(nullptr));
    try {
      layoutStreamRead(bytes.substr(0, cut), part.get());
    } catch (const rtl::Exception&) {
    }
  }
}

// Items never asked for their offsets, padding, size options or caption
// image write what items whose options were read at their defaults write,
// and a module read back from either, its options untouched, writes the
// same bytes again.
TEST_F(LayoutStreamTest, ItemsNeverAskedForTheirOptionsWriteAsItemsWhoseOptionsWereRead) {
  StreamLayoutHost* host = nullptr;
  written = makeModule(host);
  StreamLayoutContainer* container = host->container();
  container->BeginUpdate();
  for (TdxCustomLayoutItemClass kind :
       {TdxCustomLayoutItemClass(TdxLayoutLabeledItem::classInfo()), TdxCustomLayoutItemClass(TdxLayoutEmptySpaceItem::classInfo()),
        TdxCustomLayoutItemClass(TdxLayoutSeparatorItem::classInfo()), TdxCustomLayoutItemClass(TdxLayoutSplitterItem::classInfo()),
        TdxCustomLayoutItemClass(TdxLayoutImageItem::classInfo()), TdxCustomLayoutItemClass(TdxLayoutItem::classInfo()),
        TdxCustomLayoutItemClass(TdxLayoutGroup::classInfo())}) {
    container->CreateItem(kind, container->Root());
    container->CreateItem(kind, nullptr);
  }
  container->EndUpdate();
  const std::string untouched = layoutStreamBytes(written.get());
  // (The splitter writes its size options: it makes both axes sizable.)
  for (const char* absent : {"Offsets", "Padding", "SizeOptions.Width", "ImageIndex", "Glyph"})
    EXPECT_EQ(untouched.find(absent), std::string::npos) << absent;

  auto readAll = [](TdxLayoutContainer* AContainer) {
    for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) {
      TdxCustomLayoutItem* item = AContainer->AbsoluteItems(i);
      (void)item->Offsets()->Top();
      (void)item->Padding()->GetValues();
      (void)item->SizeOptions()->SizableVert();
      (void)item->CaptionOptions()->ImageOptions()->ImageIndex();
      (void)item->CaptionOptions()->Glyph();
    }
  };
  readAll(container);
  EXPECT_EQ(layoutStreamBytes(written.get()), untouched);

  read.reset(rtl::Create<rtl::TDataModule>(nullptr));
  layoutStreamRead(untouched, read.get());
  EXPECT_EQ(layoutStreamBytes(read.get()), untouched);
  auto* readHost = dynamic_cast<StreamLayoutHost*>(read->FindComponent(u"Layout1"));
  ASSERT_NE(readHost, nullptr);
  readAll(readHost->container());
  EXPECT_EQ(layoutStreamBytes(read.get()), untouched);

  // Set after the read, an option is written as always.
  readHost->container()->Root()->Items(0)->Offsets()->SetLeft(3);
  EXPECT_NE(layoutStreamBytes(read.get()).find("Offsets.Left"), std::string::npos);
}

// A group's buttons, the alignment constraints that tie items together and
// a hosted control with its options come back from the stream, and writing
// what was read gives the same bytes. Events are published (handlers are
// connected in code, so the stream holds none).
TEST_F(LayoutStreamTest, ButtonsConstraintsAndControlsComeBack) {
  // The layout has a window, so its constraints are written as its own
  // children, with the items.
  std::unique_ptr<ui::TForm> window(rtl::Create<ui::TForm>(nullptr));
  StreamLayoutContainer::streamItemsParent = window.get();
  struct NoWindow {
    ~NoWindow() { StreamLayoutContainer::streamItemsParent = nullptr; }
  } noWindow;
  StreamLayoutHost* host = nullptr;
  written = makeModule(host);
  StreamLayoutContainer* container = host->container();
  container->BeginUpdate();
  auto* group = static_cast<TdxLayoutGroup*>(container->CreateItem(TdxLayoutGroup::classInfo(), container->Root()));
  group->SetCaption(u"Totals");
  TdxLayoutGroupButtonOptions* buttons = group->ButtonOptions();
  buttons->SetAlignment(gbaLeft);
  buttons->SetDefaultHeight(20);
  buttons->SetShowExpandButton(true);
  TdxLayoutGroupButton* refresh = buttons->Buttons()->Add();
  refresh->SetHint(u"Refresh");
  refresh->SetTag(7);
  refresh->SetWidth(24);
  refresh->SetVisible(false);
  buttons->Buttons()->Add()->SetEnabled(false);
  for (const char16_t* event : {u"OnStartFloat", u"OnEndFloat", u"OnTabChanged"})
    EXPECT_TRUE(rtl::IsPublishedProp(group, event)) << rtl::StringToUtf8(event);
  EXPECT_TRUE(rtl::IsPublishedProp(buttons->Buttons()->Add(), u"OnClick"));
  buttons->Buttons()->Delete(2);
  auto* first = static_cast<TdxLayoutLabeledItem*>(container->CreateItem(TdxLayoutLabeledItem::classInfo(), group));
  first->SetCaption(u"First");
  // The hosted control is the module's; the item names it.
  auto* edit = rtl::Create<ui::TEdit>(written.get());
  edit->SetName(u"Edit1");
  auto* hosted = static_cast<TdxLayoutItem*>(container->CreateItem(TdxLayoutItem::classInfo(), container->Root()));
  hosted->SetCaption(u"Amount");
  hosted->SetControl(edit);
  hosted->ControlOptions()->SetAlignHorz(ahLeft);
  hosted->ControlOptions()->SetMinHeight(30);
  hosted->ControlOptions()->SetShowBorder(false);
  TdxLayoutAlignmentConstraint* constraint = container->CreateAlignmentConstraint();
  constraint->SetKind(ackTop);
  constraint->AddItem(first);
  constraint->AddItem(hosted);
  container->EndUpdate();
  const String constraintName = constraint->Name();

  const std::string bytes = layoutStreamBytes(written.get());
  for (const char* present : {"ButtonOptions.Alignment", "ButtonOptions.Buttons", "AlignmentConstraint", "Control",
                              "ControlOptions.MinHeight", "Kind"})
    EXPECT_NE(bytes.find(present), std::string::npos) << present;
  // Defaults stay out: the second button is at every default but one.
  for (const char* absent : {"DefaultWidth", "ButtonOptions.Visible", "ControlOptions.MinWidth"})
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;

  written.reset();
  // Controls are written by the windows they sit on, not by a module: the
  // module read back has its own Edit1, which the item finds by name.
  std::unique_ptr<rtl::TDataModule> readForm(rtl::Create<rtl::TDataModule>(nullptr));
  rtl::Create<ui::TEdit>(readForm.get())->SetName(u"Edit1");
  layoutStreamRead(bytes, readForm.get());
  auto* readHost = dynamic_cast<StreamLayoutHost*>(readForm->FindComponent(u"Layout1"));
  ASSERT_NE(readHost, nullptr);
  StreamLayoutContainer* c = readHost->container();
  auto* g = item<TdxLayoutGroup>(c, u"Layout1Group1");
  ASSERT_NE(g, nullptr);
  TdxLayoutGroupButtonOptions* b = g->ButtonOptions();
  EXPECT_EQ(b->Alignment(), gbaLeft);
  EXPECT_EQ(b->DefaultHeight(), 20u);
  EXPECT_EQ(b->DefaultWidth(), 16u);
  EXPECT_TRUE(b->ShowExpandButton());
  ASSERT_EQ(b->Buttons()->Count(), 2);
  EXPECT_EQ(b->Buttons()->Items(0)->Hint(), u"Refresh");
  EXPECT_EQ(b->Buttons()->Items(0)->Tag(), 7);
  EXPECT_EQ(b->Buttons()->Items(0)->Width(), 24u);
  EXPECT_FALSE(b->Buttons()->Items(0)->Visible());
  EXPECT_FALSE(b->Buttons()->Items(1)->Enabled());
  EXPECT_TRUE(b->Buttons()->Items(1)->Visible());
  b->RefreshVisibleButtons();
  EXPECT_EQ(b->VisibleButtonCount(), 2) << "the expand button and the visible, disabled second button";

  auto* h = item<TdxLayoutItem>(c, u"Layout1Item1");
  ASSERT_NE(h, nullptr);
  auto* readEdit = dynamic_cast<ui::TEdit*>(readForm->FindComponent(u"Edit1"));
  ASSERT_NE(readEdit, nullptr);
  EXPECT_EQ(h->Control(), readEdit);
  EXPECT_EQ(h->ControlOptions()->AlignHorz(), ahLeft);
  EXPECT_EQ(h->ControlOptions()->MinHeight(), 30);
  EXPECT_EQ(h->ControlOptions()->MinWidth(), 20);
  EXPECT_FALSE(h->ControlOptions()->ShowBorder());

  auto* k = dynamic_cast<TdxLayoutAlignmentConstraint*>(readForm->FindComponent(constraintName));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Kind(), ackTop);
  ASSERT_EQ(c->AlignmentConstraintCount(), 1);
  EXPECT_EQ(c->AlignmentConstraints(0), k);
  ASSERT_EQ(k->Count(), 2);
  auto* f = item<TdxLayoutLabeledItem>(c, u"Layout1LabeledItem1");
  EXPECT_EQ(f->AlignmentConstraint(), k);
  EXPECT_EQ(h->AlignmentConstraint(), k);

  EXPECT_EQ(layoutStreamBytes(readForm.get()), bytes);
  readForm.reset();
}

// The names older forms wrote are still read; writing never repeats them.
TEST_F(LayoutStreamTest, OlderNamesAreReadNeverWritten) {
  StreamLayoutHost* host = nullptr;
  written = makeModule(host);
  StreamLayoutContainer* container = host->container();
  auto* label = static_cast<TdxLayoutLabeledItem*>(container->CreateItem(TdxLayoutLabeledItem::classInfo(), container->Root()));
  auto* group = static_cast<TdxLayoutGroup*>(container->CreateItem(TdxLayoutGroup::classInfo(), container->Root()));
  rtl::SetStrProp(label, u"Caption", u"Old caption");
  rtl::SetSetProp(label, u"AutoAligns", u"aaVertical");
  rtl::SetOrdProp(label, u"ShowCaption", 0);
  rtl::SetOrdProp(group, u"LookAndFeelException", 1);
  EXPECT_EQ(label->Caption(), u"Old caption");
  EXPECT_EQ(label->AlignVert(), avParentManaged);
  EXPECT_NE(label->AlignHorz(), ahParentManaged);
  EXPECT_FALSE(label->CaptionOptions()->Visible());
  EXPECT_TRUE(group->LayoutLookAndFeelException());
  for (const char* old : {"Caption", "AutoAligns", "ShowCaption", "LookAndFeel"})
    EXPECT_FALSE(rtl::IsStoredProp(label, rtl::Utf8ToString(old))) << old;
  EXPECT_FALSE(rtl::IsStoredProp(group, u"LookAndFeelException"));
  EXPECT_TRUE(rtl::IsStoredProp(group, u"LayoutLookAndFeelException"));
}

// Items listed in the stream in the order they were made come back in the
// places they had in their groups; a group the layout made for itself stays
// one; only groups thrown away write "Special".
TEST_F(LayoutStreamTest, ChildrenComeBackInTheirPlacesAndMadeGroupsStayMade) {
  StreamLayoutHost* host = nullptr;
  written = makeModule(host);
  StreamLayoutContainer* container = host->container();
  container->BeginUpdate();
  auto make = [&](const char16_t* AName, TdxCustomLayoutGroup* AParent, int AIndex = -1) {
    auto* item = container->CreateItem(TdxLayoutLabeledItem::classInfo(), AParent);
    item->SetName(AName);
    if (AIndex >= 0) item->SetIndex(AIndex);
    return item;
  };
  auto* group = static_cast<TdxLayoutGroup*>(container->CreateItem(TdxLayoutGroup::classInfo(), container->Root()));
  group->SetName(u"Pump");
  make(u"Third", group);
  make(u"First", group, 0);
  make(u"Second", group, 1);
  make(u"Last", container->Root());
  make(u"Top", container->Root(), 0);
  TdxLayoutAutoCreatedGroup* made = container->GetAutoCreatedGroup();
  made->SetName(u"Made");
  made->SetParent(container->Root());
  container->FindItem(u"Last")->Move(made, 0);
  container->EndUpdate(false);
  ASSERT_EQ(childNames(group), (std::vector<std::string>{"First", "Second", "Third"}));
  ASSERT_TRUE(made->AutoCreated());
  const std::vector<std::string> rootOrder = childNames(container->Root());
  ASSERT_EQ(rootOrder.front(), "Top");

  const std::string bytes = layoutStreamBytes(written.get());
  EXPECT_NE(bytes.find("AutoCreated"), std::string::npos);
  EXPECT_EQ(bytes.find("Special"), std::string::npos) << "only groups thrown away write it";
  written.reset();
  read.reset(rtl::Create<rtl::TDataModule>(nullptr));
  layoutStreamRead(bytes, read.get());
  auto* readHost = dynamic_cast<StreamLayoutHost*>(read->FindComponent(u"Layout1"));
  ASSERT_NE(readHost, nullptr);
  StreamLayoutContainer* c = readHost->container();
  EXPECT_EQ(childNames(c->Root()), rootOrder);
  auto* readGroup = item<TdxCustomLayoutGroup>(c, u"Pump");
  ASSERT_NE(readGroup, nullptr);
  EXPECT_EQ(childNames(readGroup), (std::vector<std::string>{"First", "Second", "Third"}));
  auto* readMade = item<TdxCustomLayoutGroup>(c, u"Made");
  ASSERT_NE(readMade, nullptr);
  EXPECT_TRUE(readMade->AutoCreated());
  EXPECT_EQ(childNames(readMade), (std::vector<std::string>{"Last"}));
  EXPECT_EQ(layoutStreamBytes(read.get()), bytes) << "written again, the same bytes";
}

}  // namespace
}  // namespace layout_test
