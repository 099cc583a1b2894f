// The hyperlink editor: the prefix rules, the settings and registration,
// what reaches the desktop's opener from each trigger (recorded through the
// shell launcher), the handlers that keep the shell out, a link full of
// shell characters through the real opener path, and the link's look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxHyperLinkEdit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/shell.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using UP = TcxHyperLinkEditUsePrefix;
using ui::TRect;

// Records what would have been opened.
class RecordedOpener {
 public:
  // The constructor swaps the process's shell launcher for one that only notes the target, and
  // keeps the old one for the destructor. The closure holds this object's address, so the recorder
  // must stay where it is while installed. Returning true makes every launch look successful to
  // the caller.
  RecordedOpener() {
    previous_ = win::SetShellLauncher([this](const std::string& target) {
      targets.push_back(target);
      return true;
    });
  }
  ~RecordedOpener() { win::SetShellLauncher(previous_); }
  std::vector<std::string> targets;

 private:
  win::ShellLauncher previous_;
};

// Fixture for tests that need the properties object but no control on a form. As a member, props
// is created before the constructor body starts the units and destroyed after the destructor body
// has stopped them.
class HyperLinkProperties : public editorstest::EditorsTest {
 protected:
  HyperLinkProperties() { StartValueEditorUnits(); }
  ~HyperLinkProperties() override { StopValueEditorUnits(); }
  Owned<TcxHyperLinkEditProperties> props{rtl::Create<TcxHyperLinkEditProperties>(nullptr)};
};

TEST_F(HyperLinkProperties, PrefixIsAddedOnceAndLetterCaseCounts) {
  struct Case {
    const char16_t* prefix;
    const char16_t* text;
    const char16_t* result;
  };
  // The text is trimmed, a blank one stays empty, and the prefix goes in front unless the text
  // already starts with it in exactly the same letters. That is why the upper-case HTTP address
  // gets a second prefix. In the last row the prefix with its blanks plus the host is trimmed at
  // the outer ends only, so the blank in the middle survives.
  const Case cases[] = {
      {u"http://", u"www.example.com", u"http://www.example.com"},
      {u"http://", u"http://www.example.com", u"http://www.example.com"},
      {u"http://", u"HTTP://www.example.com", u"http://HTTP://www.example.com"},
      {u"http://", u"  example.com \t", u"http://example.com"},
      {u"http://", u"   ", u""},
      {u"http://", u"", u""},
      {u"", u" example.com ", u"example.com"},
      {u"mailto:", u"ana@example.com", u"mailto:ana@example.com"},
      {u" ftp:// ", u"host", u"ftp:// host"},  // trimmed again as a whole
  };
  for (const Case& c : cases) {
    // One properties object serves all rows, so each row must set its own prefix, including the
    // empty one.
    props->SetPrefix(c.prefix);
    EXPECT_EQ(props->AddPrefixTo(c.text), String(c.result)) << rtl::StringToUtf8(c.text);
  }
}

TEST_F(HyperLinkProperties, DefaultsAutoCompleteAndCopies) {
  // A TColor keeps blue in its high byte, so this value is plain blue.
  EXPECT_EQ(props->LinkColor(), ui::TColor(0xFF0000));
  EXPECT_EQ(props->Prefix(), u"http://");
  EXPECT_FALSE(props->IsPrefixStored());
  EXPECT_FALSE(props->SingleClick());
  // The shortcut is a key code plus modifier bits: 16384 for Ctrl and 13 for Return make 16397.
  // The next line builds the same number from its parts.
  EXPECT_EQ(props->StartKey(), 16397);
  EXPECT_EQ(ui::ShortCut(win::VK_RETURN, {ui::ssCtrl}), 16397);
  EXPECT_EQ(props->UsePrefix(), UP::upAlways);
  EXPECT_FALSE(props->AutoSelect());
  EXPECT_TRUE(props->AutoComplete());
  // AutoComplete has no state of its own here but is a two-valued view of UsePrefix. False means
  // upNever, and both other modes read as true. Writing true always leads to upAlways, even from
  // upOnlyOnExecute, where it already read as true.
  props->SetAutoComplete(false);
  EXPECT_EQ(props->UsePrefix(), UP::upNever);
  props->SetUsePrefix(UP::upOnlyOnExecute);
  EXPECT_TRUE(props->AutoComplete());
  props->SetAutoComplete(true);
  EXPECT_EQ(props->UsePrefix(), UP::upAlways);
  // Single click makes the editor hot-track always.
  using O = editors::TcxEditSupportedOperation;
  EXPECT_FALSE(props->GetSupportedOperations().contains(O::esoAlwaysHotTrack));
  props->SetSingleClick(true);
  EXPECT_TRUE(props->GetSupportedOperations().contains(O::esoAlwaysHotTrack));

  // Every setting is moved away from its default before the copy, so that a property left out by
  // Assign would show its default value and fail.
  props->SetPrefix(u"https://");
  EXPECT_TRUE(props->IsPrefixStored());
  props->SetLinkColor(ui::clRed);
  props->SetStartKey(ui::ShortCut(win::VK_F5, {}));
  props->SetUsePrefix(UP::upOnlyOnExecute);
  int started = 0;
  // The counter is captured by reference. Calling the handler through the copy below proves that
  // the event itself was copied and not just its presence.
  props->OnStartClick = rtl::TNotifyEvent::fromClosure(nullptr, [&](rtl::TObject*) { ++started; });
  Owned<TcxHyperLinkEditProperties> copy{rtl::Create<TcxHyperLinkEditProperties>(nullptr)};
  copy->Assign(props.get());
  EXPECT_EQ(copy->Prefix(), u"https://");
  EXPECT_EQ(copy->LinkColor(), ui::clRed);
  EXPECT_TRUE(copy->SingleClick());
  EXPECT_EQ(copy->StartKey(), ui::ShortCut(win::VK_F5, {}));
  EXPECT_EQ(copy->UsePrefix(), UP::upOnlyOnExecute);
  ASSERT_TRUE(bool(copy->OnStartClick));
  copy->OnStartClick(nullptr);
  EXPECT_EQ(started, 1);
}

TEST_F(HyperLinkProperties, SingleClickMakesTheViewHotTrack) {
  std::unique_ptr<editors::TcxCustomEditViewInfo> vi(props->CreateViewInfo());
  ASSERT_NE(dynamic_cast<TcxHyperLinkEditViewInfo*>(vi.get()), nullptr);
  // The view points at the live properties, so switching SingleClick is seen by the same view at
  // once, without creating it again.
  vi->EditProperties = props.get();
  // The value before the switch is kept as a baseline, so the test can tell that turning
  // SingleClick off restores the earlier behaviour.
  const bool textHotTracks = vi->IsHotTrack();
  props->SetSingleClick(true);
  EXPECT_TRUE(vi->IsHotTrack());
  EXPECT_TRUE(vi->IsHotTrack(ui::TPoint{1, 1}));
  props->SetSingleClick(false);
  EXPECT_EQ(vi->IsHotTrack(), textHotTracks);
  EXPECT_FALSE(textHotTracks);  // a text editor's view does not
  EXPECT_EQ(static_cast<TcxHyperLinkEditViewInfo*>(vi.get())->LinkTextColor(), ui::clBlue);
}

TEST_F(HyperLinkProperties, TheUnitRegistersTheKindAndItsFilterHelper) {
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  String description;
  // Searches the registry by class. If the kind were not registered, the description would stay
  // empty and the comparison after the loop would fail.
  for (int i = 0; i < kinds->Count(); ++i)
    if (kinds->Items(i) == &TcxHyperLinkEditProperties::classInfo()) description = kinds->Descriptions(i);
  EXPECT_EQ(description, u"HyperLink");
  EXPECT_EQ(editors::GetEditContainerClass(&TcxHyperLinkEditProperties::classInfo()).Info,
            &TcxHyperLinkEdit::classInfo());
  const auto* helper = editors::FilterEditsController()->FindHelper(&TcxHyperLinkEditProperties::classInfo());
  ASSERT_EQ(helper, TcxFilterHyperLinkEditHelper::Instance());
  EXPECT_EQ(TcxFilterHyperLinkEditHelper::Instance()->GetFilterEditClass().Info, &TcxHyperLinkEdit::classInfo());
  // Stopping the unit must withdraw its filter helper. It is started again afterwards so that the
  // fixture's destructor finds the units in the state its constructor left them.
  cxHyperLinkEditUnitStop();
  EXPECT_NE(editors::FilterEditsController()->FindHelper(&TcxHyperLinkEditProperties::classInfo()),
            TcxFilterHyperLinkEditHelper::Instance());
  cxHyperLinkEditUnitStart();
}

// ---- the control --------------------------------------------------------------------------

class HyperLinkControl : public ExtControlTest {
 protected:
  // Sets the link as the editor's value, without typing, so the text reaches the editor as it is
  // and no prefix is added at this point.
  TcxHyperLinkEdit* PlaceLink(const String& text) {
    TcxHyperLinkEdit* edit = Place<TcxHyperLinkEdit>(10, 10, 200, 21);
    edit->SetEditValue(Variant(text));
    Process();
    return edit;
  }
  // Return is pressed while Ctrl is held down, which is the default start key. Ctrl must be
  // released again, or later key presses in the same test would still count as Ctrl combinations.
  void CtrlEnter() {
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(win::VK_RETURN);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  // As a member of the fixture the recorder covers the whole test, from before SetUp until after
  // TearDown, so a link opened at any moment is recorded and no browser starts.
  RecordedOpener opener;
};

TEST_F(HyperLinkControl, StartKeyOpensThePrefixedLinkByUsePrefix) {
  struct Case {
    const char16_t* text;
    UP usePrefix;
    const char* opened;  // nullptr: nothing
  };
  const Case cases[] = {
      {u"www.example.com", UP::upAlways, "http://www.example.com"},
      {u"http://www.example.com", UP::upAlways, "http://www.example.com"},
      {u"HTTP://www.example.com", UP::upAlways, "http://HTTP://www.example.com"},
      {u"  example.com  ", UP::upOnlyOnExecute, "http://example.com"},
      {u"example.com", UP::upNever, "example.com"},
      {u"    ", UP::upAlways, nullptr},
      {u"", UP::upNever, nullptr},
      // A link the opener, or the browser after it, would take for its own
      // options (a command prefix, a profile) is never opened; behind the
      // prefix it is only an odd address.
      {u" --renderer-cmd-prefix=/tmp/x", UP::upNever, nullptr},
      {u"-P evil", UP::upNever, nullptr},
      {u"--new-window", UP::upAlways, "http://--new-window"},
  };
  for (const Case& c : cases) {
    TcxHyperLinkEdit* edit = PlaceLink(c.text);
    edit->Properties()->SetUsePrefix(c.usePrefix);
    Focus(edit);
    // Cleared after focusing, so that only what the start key opens is counted.
    opener.targets.clear();
    CtrlEnter();
    if (c.opened)
      EXPECT_EQ(opener.targets, (std::vector<std::string>{c.opened})) << rtl::StringToUtf8(c.text);
    else
      EXPECT_TRUE(opener.targets.empty()) << rtl::StringToUtf8(c.text);
    // Enter alone is no start key.
    win::headless::PressKey(win::VK_RETURN);
    Process();
    // The count is the same as after Ctrl+Enter, so the plain Enter has added nothing.
    EXPECT_EQ(opener.targets.size(), c.opened ? 1u : 0u);
    // Each row uses a new editor at the same place, so the old one has to be gone before the next
    // is placed.
    edit->Free();
    Process();
  }
}

TEST_F(HyperLinkControl, ValidationPrefixesTheValueOnlyWithUsePrefixAlways) {
  for (UP usePrefix : {UP::upAlways, UP::upOnlyOnExecute, UP::upNever}) {
    TcxHyperLinkEdit* edit = PlaceLink(u"");
    edit->Properties()->SetUsePrefix(usePrefix);
    Focus(edit);
    // The text is typed so that ValidateEdit has an edit by the user to work on. With
    // upOnlyOnExecute the stored value stays as typed, because that mode adds the prefix only when
    // the link is opened.
    win::headless::TypeText(u"example.com");
    Process();
    EXPECT_TRUE(edit->ValidateEdit());
    EXPECT_EQ(rtl::VarToStr(edit->EditValue()),
              usePrefix == UP::upAlways ? String(u"http://example.com") : String(u"example.com"))
        << int(usePrefix);
    edit->Free();
    Process();
  }
}

// A link made of shell syntax arrives as the one target, unchanged.
TEST_F(HyperLinkControl, ShellCharactersInALinkReachTheOpenerAsOneTarget) {
  const String link = u"example.com/a?b=\"c\"&d='e'; rm -rf ~; $(touch pwned) `id` | cat > x";
  TcxHyperLinkEdit* edit = PlaceLink(link);
  // Starts the link directly, without a key or click. ASSERT guards the index on the next line in
  // case nothing was opened.
  edit->DoStart();
  ASSERT_EQ(opener.targets.size(), 1u);
  EXPECT_EQ(opener.targets[0], "http://" + rtl::StringToUtf8(link));
}

TEST_F(HyperLinkControl, DoubleClickOrSingleClickOpensAndASelectingClickDoesNot) {
  TcxHyperLinkEdit* edit = PlaceLink(u"example.com");
  const int y = edit->Height() / 2;
  // One click: nothing by default.
  Click(edit, 20, y);
  EXPECT_TRUE(opener.targets.empty());
  // The second click of a double click opens.
  Click(edit, 20, y);
  // Exactly one entry: the first click opened nothing and the pair opened the link once, not
  // twice.
  EXPECT_EQ(opener.targets, (std::vector<std::string>{"http://example.com"}));
  opener.targets.clear();
  // Lets a second pass on the test clock so that the next click counts as a first click and not as
  // the second half of another double click.
  Advance(1000);

  edit->Properties()->SetSingleClick(true);
  Process();
  Click(edit, 20, y);
  EXPECT_EQ(opener.targets, (std::vector<std::string>{"http://example.com"}));
  opener.targets.clear();
  Advance(1000);
  // A press, a drag over the text and a release select: no opening.
  edit->SetSelection(0, 0);
  // SingleClick is still on here, so the release would open the link if the drag had not selected
  // text. The selection is emptied beforehand to make sure the drag itself produced it.
  MouseDown(edit, 6, y);
  MouseMove(edit, 60, y);
  MouseUp(edit, 60, y);
  EXPECT_GT(edit->SelLength(), 0);
  EXPECT_TRUE(opener.targets.empty());
}

TEST_F(HyperLinkControl, StartClickHandlersKeepTheShellOut) {
  Owned<editors::TcxEditRepository> repository{rtl::Create<editors::TcxEditRepository>(nullptr)};
  // CreateItem returns the general item type, and the cast gives access to the hyperlink
  // properties that hold the second handler.
  auto* item = static_cast<TcxEditRepositoryHyperLinkItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryHyperLinkItem>));
  struct Case {
    bool own;
    bool repositoryHandler;
    bool useRepository;
    int ownCalls, repositoryCalls;
    std::size_t opened;
  };
  // The editor's own handler and that of a repository item in use both run, and either is enough
  // to keep the link from the shell. In the fourth row the item has a handler but the editor does
  // not use the item, so the handler stays silent and the link opens.
  const Case cases[] = {
      {true, false, false, 1, 0, 0}, {false, true, true, 0, 1, 0}, {true, true, true, 1, 1, 0},
      {false, true, false, 0, 0, 1}, {false, false, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    int ownCalls = 0, repositoryCalls = 0;
    TcxHyperLinkEdit* edit = PlaceLink(u"example.com");
    if (c.useRepository) edit->SetRepositoryItem(item);
    // An empty event is assigned when the row wants no handler. For the item this matters because
    // it is shared by all rows and would otherwise keep the handler of an earlier one.
    edit->Properties()->OnStartClick =
        c.own ? rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) { ++ownCalls; }) : rtl::TNotifyEvent{};
    item->Properties()->OnStartClick =
        c.repositoryHandler ? rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) { ++repositoryCalls; })
                            : rtl::TNotifyEvent{};
    opener.targets.clear();
    edit->DoStart();
    EXPECT_EQ(ownCalls, c.ownCalls);
    EXPECT_EQ(repositoryCalls, c.repositoryCalls);
    EXPECT_EQ(opener.targets.size(), c.opened) << c.own << c.repositoryHandler << c.useRepository;
    // The closure refers to a counter that lives only in this pass of the loop, so it is removed
    // from the long-lived item before the pass ends.
    item->Properties()->OnStartClick = {};
    edit->Free();
    Process();
  }
}

TEST_F(HyperLinkControl, TheStyleGivesTheLinkColourUnderlinedAndSingleClickShowsTheHand) {
  TcxHyperLinkEdit* edit = PlaceLink(u"example.com");
  EXPECT_EQ(edit->Style()->GetTextColor(), ui::clBlue);
  EXPECT_TRUE(edit->Style()->GetTextStyle().contains(ui::fsUnderline));
  edit->Properties()->SetLinkColor(ui::clGreen);
  Process();
  EXPECT_EQ(edit->Style()->GetTextColor(), ui::clGreen);
  // The visible font is the one the text is drawn with, so the colour and the underline have to
  // arrive there as well as in the style's own answers.
  EXPECT_EQ(edit->Style()->GetVisibleFont()->Color(), ui::clGreen);
  EXPECT_TRUE(edit->Style()->GetVisibleFont()->Style().contains(ui::fsUnderline));
  // A style of its own (direct access) keeps its colour.
  TcxHyperLinkStyle own{nullptr, true};
  own.SetTextColor(ui::clMaroon);
  EXPECT_EQ(own.GetTextColor(), ui::clMaroon);

  EXPECT_EQ(edit->Cursor(), ui::crDefault);
  MouseMove(edit, 20, 10);
  EXPECT_EQ(edit->Cursor(), ui::crDefault);  // not single click
  // Moves the pointer off the editor, so that the next move enters it afresh and the cursor is
  // chosen under the new setting.
  MouseMove(edit, 300, 200);
  edit->Properties()->SetSingleClick(true);
  Process();
  MouseMove(edit, 20, 10);
  EXPECT_EQ(edit->Cursor(), lookandfeel::crcxSystemHand);
  MouseMove(edit, 300, 200);
  EXPECT_EQ(edit->Cursor(), ui::crDefault);
}

// Activated in a cell, a single-click link keeps its text unselected
// (the click opens it); another link selects all with AutoSelect.
TEST_F(HyperLinkControl, InPlaceSingleClickLinkIsNotSelectedOnActivation) {
  // The two passes differ only in SingleClick; AutoSelect is on in both, so the lost selection can
  // come only from the single-click setting.
  for (bool singleClick : {false, true}) {
    TcxHyperLinkEdit* edit = rtl::Create<TcxHyperLinkEdit>(form(), true);
    edit->SetParent(form());
    edit->SetBounds(10, 60, 150, 20);
    edit->Properties()->SetAutoSelect(true);
    edit->Properties()->SetSingleClick(singleClick);
    edit->SetEditValue(Variant(u"example.com"));
    Process();
    editors::TcxCustomEditData* data = nullptr;
    edit->Activate(data);
    Process();
    EXPECT_TRUE(edit->Focused()) << singleClick;
    // 11 is the length of example.com, that is, the whole text selected.
    EXPECT_EQ(edit->SelLength(), singleClick ? 0 : 11) << singleClick;
    EXPECT_EQ(data, nullptr);
    edit->Free();
    Process();
  }
}

// The real opener path: a fake xdg-open early on PATH writes down the
// arguments it was given. A shell reading the link would split it or run
// the command substitution; the opener must see exactly one argument.
TEST_F(HyperLinkControl, TheDesktopOpenerGetsTheLinkAsItsOnlyArgument) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("hyperlink-opener-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "args", marker = dir / "pwned";
  {
    // The inner block closes the file before it is run. The script writes the number of arguments
    // on the first line and then one argument per line, into a temporary file that it renames at
    // the end, so the waiting loop cannot see a half-written result.
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << out.string()
           << ".tmp'\n"
           << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // Copied into a string right away, because setenv may invalidate the pointer getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  // An empty launcher selects the real opener, and the call hands back the recorder that was
  // installed. It has to be put back later, so that the fixture ends with the launcher it set up.
  win::ShellLauncher recorder = win::SetShellLauncher({});  // the real one

  // The link carries a quoted blank, two semicolons, a command substitution and backquotes, three
  // of them with a command that would create the marker file if a shell ever read the link.
  const std::string link = "example.com/?q=\"a b\";touch " + marker.string() + ";$(touch " + marker.string() +
                           ")`touch " + marker.string() + "`";
  TcxHyperLinkEdit* edit = PlaceLink(rtl::Utf8ToString(link));
  edit->DoStart();
  // The opener runs as a separate process, so the test polls for its output for at most 500 * 10
  // ms, about five seconds. If nothing arrives, both strings read below stay empty and the
  // comparisons fail.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  win::SetShellLauncher(recorder);
  ::setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(out);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, "http://" + link);
  // The marker's absence shows that no part of the link was run as a command, which the argument
  // check alone would not prove.
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

// ---- cells ---------------------------------------------------------------------------------

class HyperLinkGolden : public editorstest::EditorsTest {
 protected:
  HyperLinkGolden() { StartValueEditorUnits(); }
  ~HyperLinkGolden() override { StopValueEditorUnits(); }
};

// Paints three cells straight onto a bitmap, without a control, and checks colour and underline by
// pixels before comparing the whole picture.
TEST_F(HyperLinkGolden, LinkCellsAreUnderlinedInTheLinkColour) {
  Owned<TcxHyperLinkEditProperties> props{rtl::Create<TcxHyperLinkEditProperties>(nullptr)};
  editorstest::Paper page(220, 64);
  page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::clWindow);
  struct Cell {
    TColor link;
    bool selected;
  };
  const Cell cells[] = {{ui::clBlue, false}, {ui::clGreen, false}, {ui::clBlue, true}};
  int row = 0;
  for (const Cell& c : cells) {
    props->SetLinkColor(c.link);
    // Each cell gets a style with an ordinary text colour, so link-coloured pixels can come only
    // from the hyperlink properties. A selected cell is expected in the highlight text colour
    // instead.
    editors::TcxEditStyle style{nullptr, false};
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(9);
    style.SetColor(c.selected ? ui::clHighlight : ui::clWindow);
    style.SetTextColor(c.selected ? ui::clHighlightText : ui::clWindowText);
    std::unique_ptr<editors::TcxCustomEditViewInfo> vi(props->CreateViewInfo());
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
    data->IsSelected = c.selected;
    data->Selected = c.selected;
    // Rows are 20 pixels apart and 18 high; the third runs from 44 to 62 and still fits the
    // 64-pixel page.
    const TRect r{4, 4 + row * 20, 216, 22 + row * 20};
    // The order matters: the value must be in the view before Calculate lays it out, and Paint
    // draws what Calculate has prepared.
    data->EditValueToDrawValue(Variant(u"www.example.com"), vi.get());
    data->Calculate(page.c(), r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(),
                    false);
    vi->Paint(page.c());
    auto* text = static_cast<editors::TcxCustomTextEditViewInfo*>(vi.get());
    EXPECT_EQ(text->Text, u"www.example.com");
    // The text in its colour, with a line under it as wide as the text.
    const std::uint32_t ink = editorstest::Rgb(c.selected ? ui::clHighlightText : c.link);
    // The smallest rectangle around the pixels of exactly this colour in the cell. An empty one
    // means that the text was drawn in another colour, and ASSERT then stops before the measuring
    // below.
    const TRect box = page.Box(ink, r);
    ASSERT_FALSE(core::cxRectIsEmpty(box)) << row;
    int longest = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      int run = 0;
      // Counts consecutive pixels of the text colour and starts again at zero on any other colour.
      // The longest run over all rows of pixels is kept.
      for (int x = box.left; x < box.right; ++x) run = page.At(x, y) == ink ? run + 1 : 0, longest = std::max(longest, run);
    }
    // In a box 100 pixels wide the run must reach 90. Letter strokes are far shorter than the
    // whole text, so only an underline can satisfy this.
    EXPECT_GE(longest, (box.right - box.left) * 9 / 10) << row;  // the underline
    ++row;
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "hyperlink_cells", {16, 40});
}

}  // namespace
}  // namespace editors_ext::testing
