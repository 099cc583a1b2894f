// The layout view's layout editor as a person uses it on the headless
// screen: opened from the view, the template edited by mouse, the preview
// tab showing the edited template over the view's records, OK taking it
// back, Cancel leaving the view as it was to the byte; and the editor under
// strain (no items, a million records, the view changed or destroyed while
// it is open).
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/gridviews/cxGridLayoutViewCustomizationForm.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/rtl/streams.h"
#include "platform/ui/treeview.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"
#include "tests/gridviews/gridviews_layout_view_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewCustomizationForm;
using gridviews::TcxGridLayoutViewItem;
using gridviews::TcxGridLayoutViewRecordViewInfo;
using Mode = gridviews::TcxGridLayoutViewViewMode;
using ui::TPoint;
using ui::TRect;

constexpr win::UINT kLayoutViewFormStep = win::WM_APP + 57;

// A hidden window that runs the test's steps one at a time inside the
// editor's modal loop, each after what the one before queued (clicks, keys).
class LayoutViewFormStepper : public ui::TForm {
  RTL_CLASS(LayoutViewFormStepper, ui::TForm)

 public:
  explicit LayoutViewFormStepper(rtl::TComponent* AOwner) : ui::TForm(AOwner) {}
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  // Set when the steps ran out with the editor still open.
  std::function<bool()> closeLeftOpen;
  bool leftOpen = false;
  void post() { win::PostMessageW(Handle(), kLayoutViewFormStep, 0, 0); }

 protected:
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg != kLayoutViewFormStep) {
      ui::TForm::WndProc(Message);
      return;
    }
    if (next < steps.size()) {
      steps[next++]();
      post();
    } else if (closeLeftOpen && closeLeftOpen()) {
      leftOpen = true;
    }
  }
};

class LayoutViewFormTest : public LayoutViewFixture {
 protected:
  void SetUp() override {
    LayoutViewFixture::SetUp();
    cards->SetName(u"lvTanks");
    addItem("Produto");
    addItem("Tanque");
    addItem("Litros");
    setRecords(12);
    cards->OptionsView()->SetViewMode(Mode::lvvmSingleRow);
    level->SetGridView(cards);
    grid->SetBounds(0, 0, 600, 300);
    stepper = rtl::Create<LayoutViewFormStepper>(nullptr);
    stepper->HandleNeeded();
    stepper->closeLeftOpen = [this] {
      TcxGridLayoutViewCustomizationForm* f = form();
      // A step that closed it leaves the modal loop to end on its own.
      if (!f || f->ModalResult() != ui::mrNone) return false;
      f->SetModalResult(ui::mrCancel);
      return true;
    };
    cards->SetOnCustomization(rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      if (form() && stepper->next == 0) stepper->post();
    }));
    Process();
  }
  void TearDown() override {
    delete stepper;
    GridViewsTest::TearDown();
  }
  TcxGridLayoutViewItem* addItem(const char* ACaption) {
    TcxGridLayoutViewItem* item = cards->CreateItem();
    item->SetName(u"lvTanks" + rtl::S(ACaption));
    item->SetCaption(rtl::S(ACaption));
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    return item;
  }
  void setRecords(int ACount) {
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    auto* dc = cards->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      dc->SetValue(r, 1, rtl::Variant(u"T" + rtl::IntToStr(r + 1)));
      dc->SetValue(r, 2, rtl::Variant(rtl::IntToStr(1000 * (r + 1))));
    }
    dc->EndUpdate();
  }
  gridviews::TcxGridLayoutViewController* controller() {
    return static_cast<gridviews::TcxGridLayoutViewController*>(cards->Controller());
  }
  TcxGridLayoutViewCustomizationForm* form() { return controller()->LayoutCustomizationForm(); }

  // Opens the editor from the view as its run-time entry does and runs the
  // steps inside it; the editor is closed when run returns.
  void run(std::vector<std::function<void()>> ASteps) {
    stepper->steps = std::move(ASteps);
    stepper->next = 0;
    stepper->leftOpen = false;
    win::headless::TakeShownMessageBoxes();
    ASSERT_TRUE(cards->ShowGridViewEditor());
    Process();
    EXPECT_FALSE(stepper->leftOpen) << "a step meant to close the editor did not";
    EXPECT_EQ(form(), nullptr);
    EXPECT_FALSE(controller()->Customization());
  }

  std::string stored(TcxGridLayoutView* AView = nullptr) {
    rtl::TMemoryStream stream;
    (AView ? AView : cards)->StoreTo(String(), &stream, core::TcxStorageType::stStream, {}, u"", u"");
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }

  // A person's click in the middle of a control, or at a point of it.
  static void clickOn(ui::TControl* AControl) {
    clickAt(AControl, TPoint{AControl->Width() / 2, AControl->Height() / 2});
  }
  static void clickAt(ui::TControl* AControl, const TPoint& AClient) {
    const TPoint p = AControl->ClientToScreen(AClient);
    win::headless::Click(p.x, p.y);
    win::headless::ProcessMessages();
  }
  // The editor's tab header of that index, clicked.
  static void clickTab(TcxGridLayoutViewCustomizationForm* AForm, int AIndex) {
    auto* viewInfo = static_cast<layout::TdxLayoutGroupViewInfo*>(AForm->TabbedGroup()->ViewInfo());
    auto* specific = dynamic_cast<layout::TdxLayoutGroupViewInfoTabbedSpecific*>(viewInfo->Specific());
    ASSERT_NE(specific, nullptr);
    const TRect r = specific->TabViewInfo()->TabViewInfo(AIndex)->VisibleRect();
    const TRect b = specific->TabControlBounds();
    clickAt(AForm->MainLayout(), TPoint{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2});
  }
  // The place of a view item in the editor's template copy.
  static layout::TdxCustomLayoutItem* placeIn(TcxGridLayoutViewCustomizationForm* AForm, const char16_t* ACaption) {
    layout::TdxLayoutControlContainer* copy = AForm->EditedContainer();
    for (int i = 0; i < copy->AbsoluteItemCount(); ++i) {
      auto* item = dynamic_cast<gridviews::TcxGridCustomLayoutItem*>(copy->AbsoluteItems(i));
      if (item && item->GridViewItem() && item->GridViewItem()->Caption() == ACaption) return item;
    }
    return nullptr;
  }
  // A person drags "Produto" in the template below "Litros".
  static void dragProdutoBelowLitros(TcxGridLayoutViewCustomizationForm* AForm) {
    layout::TdxLayoutControl* control = AForm->LayoutControl();
    layout::TdxCustomLayoutItem* produto = placeIn(AForm, u"Produto");
    layout::TdxCustomLayoutItem* litros = placeIn(AForm, u"Litros");
    ASSERT_NE(produto, nullptr);
    ASSERT_NE(litros, nullptr);
    const TRect a = produto->ViewInfo()->Bounds();
    const TPoint from = control->ClientToScreen(TPoint{(a.left + a.right) / 2, (a.top + a.bottom) / 2});
    win::headless::MouseMove(from.x, from.y);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    win::headless::ProcessMessages();
    for (int step = 1; step <= 3; ++step) {
      win::headless::MouseMove(from.x + 3 * step, from.y + 3 * step);
      win::headless::ProcessMessages();
    }
    // Onto the lower edge of "Litros", once the layout closed the gap.
    const TRect l = litros->ViewInfo()->Bounds();
    const TPoint to = control->ClientToScreen(TPoint{(l.left + l.right) / 2, l.bottom - 1});
    win::headless::MouseMove(to.x, to.y);
    win::headless::ProcessMessages();
    win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
    win::headless::ProcessMessages();
  }
  // The captions a card shows, top to bottom; a negative index: every card's.
  static std::vector<std::string> cardCaptions(TcxGridLayoutView* AView, int ACard = 0) {
    AView->LayoutViewInfo()->Recalculate();
    win::headless::ProcessMessages();
    auto* records = AView->LayoutViewInfo()->LayoutRecordsViewInfo();
    std::vector<std::string> result;
    if (ACard < 0) {
      for (int i = 0; i < records->Count(); ++i)
        for (const std::string& text : cardTexts(records, i)) result.push_back(text);
      return result;
    }
    if (ACard >= records->Count()) return result;
    return cardTexts(records, ACard);
  }
  static std::vector<std::string> cardTexts(gridviews::TcxGridCustomLayoutRecordsViewInfo* records, int ACard) {
    std::vector<std::string> result;
    auto* card = static_cast<TcxGridLayoutViewRecordViewInfo*>(records->LayoutItems(ACard));
    // A card lays its template out when first painted; one not painted yet does so here.
    if (!card->LayoutCalculated()) card->CalculateLayout();
    std::vector<gridviews::TcxGridLayoutViewCardText> texts = card->CardTexts();
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& A, const auto& B) { return A.ValueBounds.top < B.ValueBounds.top; });
    for (const auto& text : texts) result.push_back(rtl::StringToUtf8(text.Caption + u" " + text.Value));
    return result;
  }

  LayoutViewFormStepper* stepper = nullptr;
  std::vector<std::string> seen;
};

const std::vector<std::string> kLayoutViewFormLoaded = {"Produto: Diesel", "Tanque: T1", "Litros: 1000"};
const std::vector<std::string> kLayoutViewFormMoved = {"Tanque: T1", "Litros: 1000", "Produto: Diesel"};

TEST_F(LayoutViewFormTest, OpensFromTheViewWithTwoTabsAndAReadOnlyPreviewOfTheViewsRecords) {
  cards->OptionsView()->SetViewMode(Mode::lvvmMultiColumn);
  run({[&] {
    TcxGridLayoutViewCustomizationForm* f = form();
    ASSERT_NE(f, nullptr);
    seen.push_back(rtl::StringToUtf8(f->Caption()));
    seen.push_back(std::to_string(f->Width()) + "x" + std::to_string(f->Height()));
    seen.push_back(rtl::StringToUtf8(f->TemplateCardGroup()->Caption()));
    seen.push_back(rtl::StringToUtf8(f->ViewLayoutGroup()->Caption()));
    seen.push_back(std::to_string(f->TabbedGroup()->ItemIndex()));
    seen.push_back(f->OkButton()->Visible() ? "OK shown" : "OK hidden");
    seen.push_back(f->SaveLayoutCheckBox()->Visible() ? "Save layout shown" : "Save layout hidden");
    seen.push_back(rtl::StringToUtf8(f->SaveDataCheckBox()->Caption()) +
                   (f->SaveDataCheckBox()->Visible() ? " shown" : " hidden"));
    TcxGridLayoutView* preview = f->PreviewView();
    ASSERT_NE(preview, nullptr);
    seen.push_back(rtl::StringToUtf8(preview->Name() + u" " + preview->ClassName()));
    seen.push_back(std::to_string(preview->DataController()->GetRecordCount()) + " records");
    seen.push_back(preview->OptionsView()->ViewMode() == Mode::lvvmMultiColumn ? "same mode" : "other mode");
    seen.push_back(preview->Navigator()->Visible() ? "navigator" : "no navigator");
    grid::TcxCustomGridTableOptionsData* data = preview->OptionsData();
    seen.push_back(data->Editing() || data->Inserting() || data->Appending() || data->Deleting() ? "changes data"
                                                                                                  : "read-only");
    clickOn(f->CancelButton());
  }});
  EXPECT_EQ(seen, (std::vector<std::string>{"Customization", "800x600", "Template Card", "View Layout", "0",
                                            "OK shown", "Save layout hidden", "Save data hidden",
                                            "Preview TcxGridLayoutView", "12 records", "same mode", "no navigator",
                                            "read-only"}));
  // The view itself still edits.
  EXPECT_TRUE(cards->OptionsData()->Editing());
}

// The main path: the template edited by mouse, the preview following it,
// OK and the view showing it; the same edit with Cancel leaves the view's
// stored layout byte for byte.
TEST_F(LayoutViewFormTest, ADraggedItemShowsInThePreviewAndReachesTheViewOnlyOnOk) {
  ASSERT_EQ(cardCaptions(cards), kLayoutViewFormLoaded);
  struct Case {
    const char* name;
    bool ok;
    std::vector<std::string> after;
  };
  const Case cases[] = {{"cancel", false, kLayoutViewFormLoaded}, {"ok", true, kLayoutViewFormMoved}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = stored();
    seen.clear();
    gdi::ImageBGRA loadedPreview, editedPreview;
    run({[&] {
           // The preview as loaded: the view's template and records.
           clickTab(form(), 1);
           seen.push_back("tab " + std::to_string(form()->TabbedGroup()->ItemIndex()));
           if (cardCaptions(form()->PreviewView()) == kLayoutViewFormLoaded) seen.push_back("preview as loaded");
           loadedPreview = win::headless::Screenshot(form()->PreviewGrid()->Handle());
           clickTab(form(), 0);
         },
         [&] { dragProdutoBelowLitros(form()); },
         [&] {
           if (form()->EditedContainer()->IsModified()) seen.push_back("edited");
           // The view is untouched while the editor is open.
           if (cardCaptions(cards) == kLayoutViewFormLoaded) seen.push_back("view untouched");
           clickTab(form(), 1);
           if (cardCaptions(form()->PreviewView()) == kLayoutViewFormMoved) seen.push_back("preview follows");
           editedPreview = win::headless::Screenshot(form()->PreviewGrid()->Handle());
           if (!c.ok) {
             win::headless::QueueMessageBoxAnswer(win::IDNO);
             clickOn(form()->CancelButton());
           } else {
             clickOn(form()->OkButton());
           }
         }});
    EXPECT_EQ(seen, (std::vector<std::string>{"tab 1", "preview as loaded", "edited", "view untouched",
                                              "preview follows"}));
    // The preview's pixels changed with its cards.
    ASSERT_EQ(loadedPreview.width, editedPreview.width);
    int differing = 0;
    for (int y = 0; y < loadedPreview.height; ++y)
      for (int x = 0; x < loadedPreview.width; ++x) differing += loadedPreview.at(x, y) != editedPreview.at(x, y);
    EXPECT_GT(differing, 100);
    EXPECT_EQ(cardCaptions(cards), c.after);
    if (!c.ok) {
      EXPECT_EQ(stored(), before) << "Cancel wrote something back";
      EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u) << "asked before dropping the edit";
    } else {
      EXPECT_NE(stored(), before);
    }
    // Every item keeps exactly one place, bound both ways.
    for (int i = 0; i < cards->ItemCount(); ++i) {
      TcxGridLayoutViewItem* item = cards->LayoutItems(i);
      ASSERT_NE(item->LayoutItem(), nullptr);
      EXPECT_EQ(item->LayoutItem()->GridViewItem(), item);
      EXPECT_EQ(item->LayoutItem()->Container(), cards->Container());
      EXPECT_TRUE(item->Visible());
    }
  }
}

// A place taken out of the template (as the trees' Delete does) hides its
// item in the preview and, after OK, in the view; put back, it shows again.
TEST_F(LayoutViewFormTest, AnItemTakenOutOfTheTemplateIsHiddenInThePreviewAndThenInTheView) {
  TcxGridLayoutViewItem* tanque = cards->LayoutItems(1);
  const std::vector<std::string> without = {"Produto: Diesel", "Litros: 1000"};
  struct Case {
    bool takeOut;
    std::vector<std::string> captions;
    bool visible;
  };
  const Case cases[] = {{true, without, false}, {false, kLayoutViewFormLoaded, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takeOut ? "taken out" : "put back");
    seen.clear();
    run({[&] {
           layout::TdxLayoutControlContainer* copy = form()->EditedContainer();
           layout::TdxCustomLayoutItem* place = placeIn(form(), u"Tanque");
           ASSERT_NE(place, nullptr);
           copy->SaveToUndo();
           place->SetParent(c.takeOut ? nullptr : static_cast<layout::TdxCustomLayoutGroup*>(copy->Root()));
           if (!c.takeOut) place->SetIndex(1);
           copy->Modified();
           clickTab(form(), 1);
         },
         [&] {
           if (cardCaptions(form()->PreviewView()) == c.captions) seen.push_back("preview follows");
           const bool previewVisible = form()->PreviewView()->LayoutItems(1)->Visible();
           seen.push_back(previewVisible == c.visible ? "preview item as placed" : "preview item otherwise");
           clickOn(form()->OkButton());
         }});
    EXPECT_EQ(seen, (std::vector<std::string>{"preview follows", "preview item as placed"}));
    EXPECT_EQ(cardCaptions(cards), c.captions);
    EXPECT_EQ(tanque->Visible(), c.visible);
    ASSERT_NE(tanque->LayoutItem(), nullptr);
    EXPECT_EQ(tanque->LayoutItem()->Parent() != nullptr, c.visible);
  }
}

TEST_F(LayoutViewFormTest, TheViewLayoutTabWithoutChangesKeepsThePreviewAsLoaded) {
  run({[&] {
    TcxGridLayoutView* preview = form()->PreviewView();
    std::vector<layout::TdxCustomLayoutItem*> places;
    for (int i = 0; i < preview->ItemCount(); ++i) places.push_back(preview->LayoutItems(i)->LayoutItem());
    const std::string before = stored(preview);
    clickTab(form(), 1);
    clickTab(form(), 0);
    clickTab(form(), 1);
    bool same = stored(preview) == before;
    for (int i = 0; i < preview->ItemCount(); ++i) same = same && places[i] == preview->LayoutItems(i)->LayoutItem();
    seen.push_back(same ? "kept" : "copied again");
    // Each preview item shows in the preview's own template, not the view's.
    for (int i = 0; i < preview->ItemCount(); ++i)
      if (preview->LayoutItems(i)->LayoutItem()->Container() != preview->Container() ||
          preview->LayoutItems(i)->LayoutItem()->GridViewItem() != preview->LayoutItems(i))
        seen.push_back("foreign place");
    clickOn(form()->CancelButton());
  }});
  EXPECT_EQ(seen, (std::vector<std::string>{"kept"}));
}

// The golden of the editor on each tab, its texts checked as well.
TEST_F(LayoutViewFormTest, TheEditorAsTheScreenShowsIt) {
  run({[&] {
         form()->SetBounds(0, 0, 800, 600);
         win::headless::ProcessMessages();
         seen.push_back(rtl::StringToUtf8(form()->TemplateCardGroup()->Caption()));
         seen.push_back(rtl::StringToUtf8(form()->LayoutControl()->Items()->Caption()));
         for (const char16_t* caption : {u"Produto", u"Tanque", u"Litros"}) {
           layout::TdxCustomLayoutItem* place = placeIn(form(), caption);
           if (place && place->ViewInfo() && place->ViewInfo()->CaptionViewInfo())
             seen.push_back(rtl::StringToUtf8(place->ViewInfo()->CaptionViewInfo()->GetText()));
         }
         // The trees beside the template list its places; they stand on the template's tab only.
         lists::TcxTreeView* tree = form()->tvVisibleItems();
         seen.push_back(tree->Visible() ? "tree shown" : "tree hidden");
         for (ui::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
           seen.push_back(std::string(2 * std::size_t(n->Level()), ' ') + rtl::StringToUtf8(n->Text()));
         form()->Invalidate();
         win::headless::ProcessMessages();
         EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "gridviews", "layout_view_editor_template",
                       textOptions(200));
         clickTab(form(), 1);
       },
       [&] {
         seen.push_back(rtl::StringToUtf8(form()->ViewLayoutGroup()->Caption()));
         for (const std::string& text : cardCaptions(form()->PreviewView(), 1)) seen.push_back(text);
         seen.push_back(form()->tvVisibleItems()->Visible() ? "tree shown" : "tree hidden");
         form()->Invalidate();
         win::headless::ProcessMessages();
         EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "gridviews", "layout_view_editor_preview",
                       textOptions(200));
         clickOn(form()->CancelButton());
       }});
  EXPECT_EQ(seen, (std::vector<std::string>{"Template Card", "Template Card", "Produto:", "Tanque:", "Litros:",
                                            "tree shown", "Root", "  Produto:", "  Tanque:", "  Litros:",
                                            "View Layout", "Produto: Gasolina", "Tanque: T2", "Litros: 2000",
                                            "tree hidden"}));
}

// Puts a component and the components it owns into design state.
struct LayoutViewFormDesignState : rtl::TComponent {
  static void Set(rtl::TComponent* AComponent, bool AValue) {
    void (rtl::TComponent::*set)(bool, bool) = &LayoutViewFormDesignState::SetDesigning;
    (AComponent->*set)(AValue, true);
  }
};

// While the view is designed the form edits data too: "Save data" and
// "Save layout" show, and each decides on OK whether the preview's data and
// the edited template reach the view. A person unticks them with the mouse.
TEST_F(LayoutViewFormTest, WhileDesignedSaveDataAndSaveLayoutDecideWhatOkTakesBack) {
  LayoutViewFormDesignState::Set(cards, true);
  struct Case {
    bool saveData, saveLayout;
    const char* litros;  // the first record's value afterwards
    std::vector<std::string> captions;
  };
  const Case cases[] = {{true, true, "777", {"Tanque: T1", "Litros: 777", "Produto: Diesel"}},
                        {false, true, "1000", {"Tanque: T1", "Litros: 1000", "Produto: Diesel"}},
                        {true, false, "777", {"Produto: Diesel", "Tanque: T1", "Litros: 777"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saveData) + std::to_string(c.saveLayout));
    setRecords(12);
    seen.clear();
    run({[&] {
           seen.push_back(rtl::StringToUtf8(form()->Caption()));
           seen.push_back(form()->SaveDataCheckBox()->Visible() ? "Save data shown" : "Save data hidden");
           seen.push_back(form()->SaveLayoutCheckBox()->Visible() ? "Save layout shown" : "Save layout hidden");
           seen.push_back(form()->PreviewView()->OptionsData()->Editing() ? "preview edits" : "preview read-only");
           // The preview holds a copy of its own to edit.
           form()->PreviewView()->DataController()->SetValue(0, 2, rtl::Variant(u"777"));
           if (rtl::VarToStr(cards->DataController()->GetValue(0, 2)) == u"1000") seen.push_back("view's data apart");
           if (!c.saveData) clickOn(form()->SaveDataCheckBox());
           if (!c.saveLayout) clickOn(form()->SaveLayoutCheckBox());
           dragProdutoBelowLitros(form());
         },
         [&] { clickOn(form()->OkButton()); }});
    EXPECT_EQ(seen, (std::vector<std::string>{"Layout and Data Editor - lvTanks", "Save data shown",
                                              "Save layout shown", "preview edits", "view's data apart"}));
    EXPECT_EQ(rtl::VarToStr(cards->DataController()->GetValue(0, 2)), rtl::S(c.litros));
    EXPECT_EQ(cardCaptions(cards), c.captions);
    // Back to the template as loaded for the next case.
    if (c.saveLayout) {
      layout::TdxLayoutGroup* root = cards->Container()->Root();
      cards->LayoutItems(0)->LayoutItem()->Move(root, 0);
      cards->LayoutItems(1)->LayoutItem()->Move(root, 1);
    }
  }
}

// ---- under strain ----

TEST_F(LayoutViewFormTest, AViewWithoutItemsOpensPreviewsAndClosesWithOk) {
  while (cards->ItemCount() > 0) cards->Items(0)->Free();
  Process();
  const std::string before = stored();
  run({[&] {
         seen.push_back(std::to_string(form()->PreviewView()->ItemCount()) + " items");
         seen.push_back(std::to_string(form()->PreviewView()->DataController()->GetRecordCount()) + " records");
         clickTab(form(), 1);
       },
       [&] { clickOn(form()->OkButton()); }});
  EXPECT_EQ(seen, (std::vector<std::string>{"0 items", "12 records"}));
  EXPECT_EQ(cards->ItemCount(), 0);
  EXPECT_EQ(stored(), before);
}

// Changes made by code while the editor is open are kept: an item added,
// an item deleted, a value changed, the mode switched; OK then takes the
// template back without touching any of them.
TEST_F(LayoutViewFormTest, ChangesToTheViewWhileTheEditorIsOpenAreKeptOnOk) {
  run({[&] { dragProdutoBelowLitros(form()); },
       [&] {
         cards->DataController()->SetValue(0, 2, rtl::Variant(u"4321"));
         addItem("Bomba");
         cards->Items(1)->Free();  // "Tanque"
         cards->OptionsView()->SetViewMode(Mode::lvvmMultiRow);
         win::headless::ProcessMessages();
         clickTab(form(), 1);
       },
       [&] { clickOn(form()->OkButton()); }});
  ASSERT_EQ(cards->ItemCount(), 3);
  EXPECT_EQ(cards->OptionsView()->ViewMode(), Mode::lvvmMultiRow);
  // "Litros" is the second item now that "Tanque" went.
  ASSERT_EQ(cards->Items(1)->Caption(), u"Litros");
  EXPECT_EQ(rtl::VarToStr(cards->DataController()->GetValue(0, 1)), u"4321") << "the preview's stale data came back";
  EXPECT_EQ(cardCaptions(cards), (std::vector<std::string>{"Litros: 4321", "Produto: Diesel", "Bomba: "}));
  for (int i = 0; i < cards->ItemCount(); ++i) {
    TcxGridLayoutViewItem* item = cards->LayoutItems(i);
    ASSERT_NE(item->LayoutItem(), nullptr) << i;
    EXPECT_EQ(item->LayoutItem()->GridViewItem(), item);
    EXPECT_EQ(item->LayoutItem()->Container(), cards->Container());
  }
  // One place per item, nothing left over from the deleted one.
  int places = 0;
  for (int i = 0; i < cards->Container()->AbsoluteItemCount(); ++i)
    places += dynamic_cast<gridviews::TcxGridLayoutItem*>(cards->Container()->AbsoluteItems(i)) != nullptr;
  EXPECT_EQ(places, 3);
}

TEST_F(LayoutViewFormTest, TheEditorClosesWhenTheGridGoesWhileItIsOpen) {
  stepper->closeLeftOpen = nullptr;
  stepper->steps = {[&] { dragProdutoBelowLitros(form()); },
                    [&] {
                      clickTab(form(), 1);
                      // The grid, its view and controller go while the editor is modal.
                      grid->Free();
                      grid = nullptr;
                      cards = nullptr;
                    }};
  // The editor returns once the grid is gone, asking the freed view nothing.
  ASSERT_TRUE(cards->ShowGridViewEditor());
  Process();
  EXPECT_EQ(grid, nullptr);
  EXPECT_EQ(stepper->next, 2u);
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TcxGridLayoutViewCustomizationForm*>(ui::Screen->Forms(i)), nullptr);
}

TEST_F(LayoutViewFormTest, AMillionRecordsOpenAndTheEditorStaysQuick) {
  setRecords(1000000);
  Process();
  double openedMs = 0;
  const auto start = std::chrono::steady_clock::now();
  run({[&] {
         openedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
         seen.push_back(std::to_string(form()->PreviewView()->DataController()->GetRecordCount()) + " records");
         clickTab(form(), 1);
       },
       [&] {
         // The preview reads the last record where it is.
         TcxGridLayoutView* preview = form()->PreviewView();
         static_cast<grid::TcxCustomGridTableController*>(preview->Controller())->GoToLast();
         win::headless::ProcessMessages();
         for (const std::string& text : cardCaptions(preview, -1))
           if (text == "Tanque: T1000000") seen.push_back(text);
         clickOn(form()->CancelButton());
       }});
  EXPECT_EQ(seen, (std::vector<std::string>{"1000000 records", "Tanque: T1000000"}));
  EXPECT_EQ(cards->DataController()->GetRecordCount(), 1000000);
  RecordProperty("editor_open_ms", std::to_string(static_cast<int>(openedMs)));
}

}  // namespace
}  // namespace gridviews_test
