// The page control and its tab sheets: pages as tabs, the active page that
// follows clicks and code, the order of page events, removing, hiding and
// moving pages, the focus on a page that goes, and a handler's exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

// Writes down the page events in order, with the pages' visibility seen by
// each handler.
struct PageLog {
  std::vector<std::string> entries;
  bool refuse = false;
  bool throwOnShow = false;
  TcxPageControl* control = nullptr;

  std::string Name(TObject* page) const {
    for (int i = 0; i < control->PageCount(); ++i)
      if (control->Pages(i) == page) return "p" + std::to_string(i);
    return "?";
  }
  void Changing(TObject*, bool& AllowChange) { entries.push_back("changing"); }
  void PageChanging(TObject*, TcxTabSheet* NewPage, bool& AllowChange) {
    entries.push_back("pagechanging " + Name(NewPage));
    if (refuse) AllowChange = false;
  }
  void Change(TObject*) { entries.push_back("change " + std::to_string(control->ActivePageIndex())); }
  void Show(TObject* Sender) {
    std::string visible;
    for (int i = 0; i < control->PageCount(); ++i) visible += control->Pages(i)->Visible() ? "1" : "0";
    entries.push_back("show " + Name(Sender) + " " + visible);
    if (throwOnShow) throw rtl::Exception(u"show failed");
  }
  void Hide(TObject* Sender) {
    std::string visible;
    for (int i = 0; i < control->PageCount(); ++i) visible += control->Pages(i)->Visible() ? "1" : "0";
    entries.push_back("hide " + Name(Sender) + " " + visible);
  }
};

class PageControlTest : public PainterTest {
 protected:
  TcxPageControl* MakePages(int count, int style = 1) {
    auto* control = Place<TcxPageControl>(10, 10, 300, 200);
    control->LookAndFeel()->SetNativeStyle(false);
    control->Properties()->SetStyle(style);
    log.control = control;
    for (int i = 0; i < count; ++i) {
      auto* page = rtl::Create<TcxTabSheet>(form());
      page->SetCaption(u"Page " + rtl::IntToStr(i));
      page->SetPageControl(control);
      page->OnShow = rtl::TNotifyEvent::bind<&PageLog::Show>(&log);
      page->OnHide = rtl::TNotifyEvent::bind<&PageLog::Hide>(&log);
    }
    control->OnChanging = TcxTabChangingEvent::bind<&PageLog::Changing>(&log);
    control->OnPageChanging = TcxPageChangingEvent::bind<&PageLog::PageChanging>(&log);
    control->OnChange = rtl::TNotifyEvent::bind<&PageLog::Change>(&log);
    Process();
    log.entries.clear();
    return control;
  }
  TPoint TabCentre(TcxPageControl* AControl, int ATabVisibleIndex) {
    const TRect r = AControl->ViewInfo()->TabViewInfo(ATabVisibleIndex)->VisibleRect();
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  PageLog log;
};

TEST_F(PageControlTest, PagesAreTabsAndTheFirstBecomesActive) {
  TcxPageControl* control = MakePages(3);
  ASSERT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->Tabs()->Count(), 3);
  EXPECT_EQ(control->Tabs()->Strings(2), u"Page 2");
  EXPECT_EQ(control->ActivePageIndex(), 0);
  EXPECT_EQ(control->TabIndex(), 0);
  EXPECT_TRUE(control->Pages(0)->Visible());
  EXPECT_FALSE(control->Pages(1)->Visible());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(control->Pages(i)->PageIndex(), i);
    EXPECT_EQ(control->Pages(i)->Tab(), control->Tabs()->Tabs(i));
    EXPECT_EQ(control->Pages(i)->Parent(), control);
  }
  // The active page fills the page area.
  EXPECT_EQ(control->Pages(0)->BoundsRect(), control->GetPageClientRect());
  // A caption change reaches the tab; a parent other than a page control is refused.
  control->Pages(1)->SetCaption(u"Renamed");
  EXPECT_EQ(control->Tabs()->Strings(1), u"Renamed");
  control->Pages(1)->SetParent(form());
  EXPECT_EQ(control->Pages(1)->Parent(), control);
  EXPECT_EQ(control->PageCount(), 3);
}

// A click runs OnChanging, OnPageChanging with the new page, then OnHide of
// the old page and OnShow of the new, both seen after both pages changed,
// and OnChange once.
TEST_F(PageControlTest, ATabClickRunsThePageEventsInOrder) {
  TcxPageControl* control = MakePages(3);
  const TPoint p = TabCentre(control, 2);
  MouseDown(control, p.x, p.y);
  MouseUp(control, p.x, p.y);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"changing", "pagechanging p2", "hide p0 001", "show p2 001",
                                                   "change 2"}));
  EXPECT_EQ(control->ActivePage(), control->Pages(2));
  EXPECT_EQ(control->TabIndex(), 2);

  // Refused: the page and the tab stay.
  log.entries.clear();
  log.refuse = true;
  const TPoint q = TabCentre(control, 0);
  MouseDown(control, q.x, q.y);
  MouseUp(control, q.x, q.y);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"changing", "pagechanging p0"}));
  EXPECT_EQ(control->ActivePage(), control->Pages(2));
  EXPECT_EQ(control->TabIndex(), 2);

  // By code: the same events without OnChanging.
  log.refuse = false;
  log.entries.clear();
  control->SetActivePage(control->Pages(1));
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"pagechanging p1", "hide p2 010", "show p1 010", "change 1"}));
  control->SelectNextPage(true);
  EXPECT_EQ(control->ActivePageIndex(), 2);
  control->SelectNextPage(true);
  EXPECT_EQ(control->ActivePageIndex(), 0);
}

TEST_F(PageControlTest, RemovingTheActivePageActivatesTheNextOrThePrevious) {
  TcxPageControl* control = MakePages(4);
  control->Pages(2)->SetTabVisible(false);
  control->SetActivePage(control->Pages(1));
  TcxTabSheet* fourth = control->Pages(3);
  control->Pages(1)->Free();  // the next with a visible tab is the fourth
  EXPECT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->ActivePage(), fourth);
  EXPECT_EQ(control->TabIndex(), 2);
  EXPECT_EQ(control->Tabs()->Count(), 3);
  // The last page going: the previous one with a visible tab.
  TcxTabSheet* first = control->Pages(0);
  fourth->Free();
  EXPECT_EQ(control->ActivePage(), first);
  EXPECT_EQ(control->TabIndex(), 0);
  // A page leaving for no page control.
  TcxTabSheet* hidden = control->Pages(1);
  hidden->SetPageControl(nullptr);
  EXPECT_EQ(control->PageCount(), 1);
  EXPECT_EQ(hidden->Parent(), nullptr);
  EXPECT_EQ(hidden->PageIndex(), -1);
  hidden->Free();
  first->Free();
  EXPECT_EQ(control->ActivePage(), nullptr);
  EXPECT_EQ(control->TabIndex(), -1);
}

TEST_F(PageControlTest, HiddenTabsOrderAndThePageIndexError) {
  TcxPageControl* control = MakePages(3);
  // A hidden tab's page made active by code: no tab index.
  control->Pages(2)->SetTabVisible(false);
  EXPECT_FALSE(control->Tabs()->Tabs(2)->Visible());
  control->SetActivePage(control->Pages(2));
  EXPECT_EQ(control->ActivePage(), control->Pages(2));
  EXPECT_EQ(control->TabIndex(), -1);
  control->Pages(2)->SetTabVisible(true);
  EXPECT_EQ(control->TabIndex(), 2);

  // Moving the last page first renumbers pages, tabs and tab orders.
  TcxTabSheet* moved = control->Pages(2);
  moved->SetPageIndex(0);
  EXPECT_EQ(control->Pages(0), moved);
  EXPECT_EQ(control->Tabs()->Strings(0), u"Page 2");
  EXPECT_EQ(control->TabIndex(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(control->Pages(i)->TabOrder(), i);
  EXPECT_EQ(control->ActivePage(), moved);

  try {
    moved->SetPageIndex(3);
    FAIL() << "no error";
  } catch (const rtl::EListError& e) {
    EXPECT_EQ(e.Message(), u"3 is an invalid PageIndex value.  PageIndex must be between 0 and 2");
  }
  EXPECT_THROW(moved->SetPageIndex(-1), rtl::EListError);
  EXPECT_EQ(moved->PageIndex(), 0);
}

TEST_F(PageControlTest, AShowHandlersExceptionGoesToTheApplication) {
  TcxPageControl* control = MakePages(2);
  struct Catcher {
    std::vector<rtl::String> messages;
    void Caught(rtl::TObject*, rtl::Exception* e) { messages.push_back(e->Message()); }
  } catcher;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&Catcher::Caught>(&catcher));
  log.throwOnShow = true;
  EXPECT_NO_THROW(control->SetActivePage(control->Pages(1)));
  ui::Application->SetOnException(ui::TExceptionEvent{});
  EXPECT_EQ(catcher.messages, (std::vector<rtl::String>{u"show failed"}));
  EXPECT_EQ(control->ActivePage(), control->Pages(1));
  EXPECT_EQ(log.entries.back(), "change 1");
}

TEST_F(PageControlTest, TheFocusLeavesAPageThatGoesForTheNewPagesFirstControl) {
  TcxPageControl* control = MakePages(2);
  auto* onFirst = rtl::Create<ui::TEdit>(form());
  onFirst->SetParent(control->Pages(0));
  auto* onSecond = rtl::Create<ui::TEdit>(form());
  onSecond->SetParent(control->Pages(1));
  Process();
  onFirst->SetFocus();
  Process();
  ASSERT_EQ(form()->ActiveControl(), onFirst);
  control->SetActivePage(control->Pages(1));
  Process();
  EXPECT_EQ(form()->ActiveControl(), onSecond);
  EXPECT_FALSE(control->Pages(0)->Visible());
}

TEST_F(PageControlTest, NewTabButtonAddsAnOwnerlessActivePage) {
  TcxPageControl* control = MakePages(1);
  control->Properties()->SetNewButtonMode(TcxPCNewButtonMode::nbmTab);
  control->Properties()->NewButtonClick();
  ASSERT_EQ(control->PageCount(), 2);
  TcxTabSheet* page = control->Pages(1);
  EXPECT_EQ(page->Owner(), nullptr);
  EXPECT_EQ(control->ActivePage(), page);
  EXPECT_EQ(page->ImageIndex(), 1);
}

TEST_F(PageControlTest, TabsTakeThePageColourWhenAsked) {
  TcxPageControl* control = MakePages(2);
  control->Pages(1)->SetColor(ui::clYellow);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->GetTabColor(1), ui::clDefault);
  TcxPCOptions options = control->Options();
  options += TcxPCOption::pcoUsePageColorForTab;
  control->SetOptions(options);
  EXPECT_EQ(viewInfo->GetTabColor(1), ui::clYellow);
  EXPECT_EQ(viewInfo->GetTabColor(0), ui::clDefault);  // follows its parent's colour
  EXPECT_FALSE(viewInfo->UseActivePageColor());
  control->SetActivePage(control->Pages(1));
  EXPECT_TRUE(viewInfo->UseActivePageColor());
  EXPECT_EQ(viewInfo->GetActivePageColor(), ui::clYellow);
}

// Pages are written as the control's children, in page order, and come
// back so; the written client rectangle is read back for the layout.
TEST_F(PageControlTest, StreamedPagesComeBackInOrder) {
  rtl::RegisterClasses({&TcxPageControl::classInfo(), &TcxTabSheet::classInfo()});
  auto* control = rtl::Create<TcxPageControl>(nullptr);
  control->SetName(u"Pages");
  control->SetParent(form());
  control->SetBounds(10, 10, 300, 200);
  for (int i = 0; i < 3; ++i) {
    auto* page = rtl::Create<TcxTabSheet>(control);
    page->SetName(u"Sheet" + rtl::IntToStr(i));
    page->SetCaption(u"Page " + rtl::IntToStr(i));
    page->SetPageControl(control);
  }
  control->Pages(2)->SetPageIndex(0);
  control->Pages(1)->SetTabVisible(false);
  // Hiding the active page's tab moved the activity on to the next page.
  EXPECT_EQ(control->ActivePageIndex(), 2);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(control);
  }
  control->Free();
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  EXPECT_NE(bytes.find("ClientRectTop"), std::string::npos);
  EXPECT_NE(bytes.find("TcxTabSheet"), std::string::npos);
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  auto* read = static_cast<TcxPageControl*>(reader.ReadRootComponent(nullptr));
  ASSERT_NE(read, nullptr);
  read->SetParent(form());
  Process();
  ASSERT_EQ(read->PageCount(), 3);
  EXPECT_EQ(read->Pages(0)->Caption(), u"Page 2");
  EXPECT_EQ(read->Pages(1)->Caption(), u"Page 0");
  EXPECT_FALSE(read->Pages(1)->TabVisible());
  EXPECT_EQ(read->Tabs()->Strings(2), u"Page 1");
  EXPECT_EQ(read->ActivePage(), read->Pages(2));
  EXPECT_EQ(read->TabIndex(), 2);
  read->Free();
  // Every cut of the stream is refused or read whole, and leaves nothing behind.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    rtl::TMemoryStream part;
    part.Write(bytes.data(), static_cast<rtl::Int64>(cut));
    part.SetPosition(0);
    rtl::TReader partReader(&part);
    try {
      rtl::TComponent* root = partReader.ReadRootComponent(nullptr);
      if (root) root->Free();
    } catch (const rtl::Exception&) {
    }
  }
  rtl::UnRegisterClasses({&TcxPageControl::classInfo(), &TcxTabSheet::classInfo()});
}

// Under native painting a sheet shows the themed pane behind its
// controls; without, the control's own fill continues into it.
TEST_F(PageControlTest, SheetsContinueTheControlsBackground) {
  TcxPageControl* control = MakePages(2);
  control->SetColor(ui::clInfoBk);
  Process();
  TcxTabSheet* page = control->ActivePage();
  EXPECT_EQ(Pixel(page, 5, 5), Sys(ui::clInfoBk));
  control->LookAndFeel()->SetNativeStyle(true);
  Process();
  ASSERT_TRUE(control->Painter()->IsNativePainting());
  page->Invalidate();
  Process();
  gdi::COLORREF pane = 0;
  theme::HTHEME tabTheme = theme::OpenThemeData(nullptr, u"Tab");
  ASSERT_EQ(theme::GetThemeColor(tabTheme, 9, 1, theme::TMT_FILLCOLOR, &pane), theme::S_OK);
  theme::CloseThemeData(tabTheme);
  EXPECT_EQ(Pixel(page, 5, 5), pane);
  EXPECT_NE(pane, Sys(ui::clInfoBk));
}

// The go-dialog button has no dialog to show yet: a click leaves nothing
// pressed and the strip as it was.
TEST_F(PageControlTest, GoDialogButtonClickEndsAtOnce) {
  TcxPageControl* control = MakePages(2);
  TcxPCOptions options = control->Options();
  options += TcxPCOption::pcoGoDialog;
  options += TcxPCOption::pcoAlwaysShowGoDialogButton;
  control->SetOptions(options);
  Process();
  TcxPCNavigatorButtonViewInfo* go =
      control->ViewInfo()->GetNavigatorButtonInfoByType(TcxPCNavigatorButton::nbGoDialog);
  ASSERT_NE(go, nullptr);
  const TRect r = go->GetAbsoluteBounds();
  MouseDown(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The release opens the go dialog's menu; the Escape behind it closes it.
  const ui::TPoint up = control->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::headless::MouseUp(win::MouseButton::Left, up.x, up.y);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  ASSERT_NE(control->Controller()->GoDialog(), nullptr) << "the menu was shown";
  EXPECT_FALSE(control->Controller()->IsGoDialogShowing());
  EXPECT_EQ(control->ViewInfo()->PressedNavigatorButton(), nullptr);
  EXPECT_EQ(control->ActivePageIndex(), 0);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(PageControlTest, ThreeSheetsGolden) {
  for (int style : {1, 7}) {
    TcxPageControl* control = MakePages(3, style);
    control->Pages(1)->SetColor(ui::clWindow);
    control->SetActivePage(control->Pages(1));
    control->Invalidate();
    Process();
    TcxTabViewInfo* tab = control->ViewInfo()->TabViewInfo(1);
    EXPECT_TRUE(tab->IsMainTab());
    EXPECT_EQ(Pixel(control->Pages(1), 2, 50), Sys(ui::clWindow));
    EXPECT_GOLDEN(win::headless::Screenshot(control->Handle()), "lists",
                  style == 1 ? "page_control_tabs" : "page_control_flat");
    control->Free();
  }
}

}  // namespace
}  // namespace lists::testing
