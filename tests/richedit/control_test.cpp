// The class library's rich edit: Lines kept by the window, events from its
// notifications, and a document that survives the window's re-creation.
#include <string>
#include <vector>

#include "platform/richedit/comctrls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/printers.h"
#include "tests/ui/printed_pdf.h"
#include "tests/richedit/richedit_fixture.h"

using namespace richedit;
using namespace retest;

namespace {

class ControlTest : public RichEditTest {
 protected:
  // A form with one rich edit on it, counting the change and selection events the control raises.
  // The form is the edit's owner, so tests do not free the edit themselves.
  struct Fixture {
    uitest::Owned<ui::TForm> form = uitest::Make<ui::TForm>(nullptr);
    ui::TRichEdit* edit = nullptr;
    int changes = 0, selections = 0;
    Fixture() {
      form->SetBounds(0, 0, 320, 200);
      edit = rtl::Create<ui::TRichEdit>(form.get());
      edit->SetParent(form.get());
      edit->SetBounds(4, 4, 300, 150);
      // The closures hold this Fixture's address, so it has to stay where it was built while the
      // control can still raise events.
      edit->SetOnChange(ui::TNotifyEvent::fromClosure(edit, [this](rtl::TObject*) { ++changes; }));
      edit->SetOnSelectionChange(ui::TNotifyEvent::fromClosure(edit, [this](rtl::TObject*) { ++selections; }));
      form->Show();
    }
  };
};

TEST_F(ControlTest, LinesAreTheWindowsParagraphs) {
  Fixture f;
  rtl::TStrings* lines = f.edit->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add(u"a");
  lines->Add(u"b");
  // Add ends every line with a break, yet the empty paragraph after the last break is not counted
  // as a line: the count below is 2.
  EXPECT_EQ(f.edit->Text(), u"a\r\nb\r\n");
  EXPECT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Strings(1), u"b");
  lines->Insert(1, u"middle");
  EXPECT_EQ(f.edit->Text(), u"a\r\nmiddle\r\nb\r\n");
  lines->SetStrings(0, u"first");
  // Index 2 is "b" by now, because "middle" was inserted before it; "first" and "middle" remain.
  lines->Delete(2);
  EXPECT_EQ(f.edit->Text(), u"first\r\nmiddle\r\n");
  // With two lines left, 9 is past the end and has to throw instead of being clamped.
  EXPECT_THROW(lines->Insert(9, u"x"), rtl::EListError);
  EXPECT_GT(f.changes, 0);
  EXPECT_GT(f.selections, 0);
  lines->SetText(u"one\r\ntwo");
  EXPECT_EQ(lines->Count(), 2);
  // The last line has no break of its own here, so deleting it must also take the break before it,
  // leaving "one" and not "one\r\n".
  lines->Delete(1);
  EXPECT_EQ(f.edit->Text(), u"one");
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
}

// Makes a word bold, forces the control to build a new window and checks that both text and
// formatting came across.
TEST_F(ControlTest, TheDocumentSurvivesANewWindow) {
  Fixture f;
  f.edit->Lines()->Add(u"plain bold");
  // In "plain bold" the second word starts at offset 6 and is four characters long.
  f.edit->SetSelStart(6);
  f.edit->SetSelLength(4);
  EXPECT_EQ(f.edit->SelText(), u"bold");
  CHARFORMAT2W cf;
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  win::SendMessageW(f.edit->Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // Kept only for comparison: after the style change this handle is stale, so the messages below
  // fetch Handle() again.
  const HWND before = f.edit->Handle();
  f.edit->SetScrollBars(ui::ssVertical);  // a style change makes a new window
  EXPECT_NE(f.edit->Handle(), before);
  EXPECT_EQ(f.edit->Text(), u"plain bold\r\n");
  // Offsets 7 to 9 are "ol", wholly inside the bold word, so the answer does not depend on where
  // the run ends.
  f.edit->SetSelStart(7);
  f.edit->SetSelLength(2);
  CHARFORMAT2W got;
  win::SendMessageW(f.edit->Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(f.edit->RichClassName(), u"RICHEDIT20W");
  EXPECT_TRUE(win::GetWindowLongPtrW(f.edit->Handle(), win::GWL_STYLE) & ES_MULTILINE);
}

TEST_F(ControlTest, ProtectedTextAsksTheControl) {
  Fixture f;
  f.edit->Lines()->Add(u"locked");
  f.edit->SelectAll();
  CHARFORMAT2W cf;
  cf.dwMask = CFM_PROTECTED;
  cf.dwEffects = CFE_PROTECTED;
  win::SendMessageW(f.edit->Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // The handler captures this by reference, so flipping it later changes the reply without
  // installing a new handler.
  bool allow = false;
  int asked = 0;
  f.edit->SetOnProtectChange(ui::TRichEditProtectChange::fromClosure(
      f.edit, [&](rtl::TObject*, int, int, bool& allowChange) {
        ++asked;
        allowChange = allow;
      }));
  // Selects "oc" in "locked". The refused deletion leaves the text and the selection as they were,
  // so the second ClearSelection acts on the same two characters and gives "lked".
  f.edit->SetSelStart(1);
  f.edit->SetSelLength(2);
  f.edit->ClearSelection();
  EXPECT_EQ(f.edit->Text(), u"locked\r\n");
  allow = true;
  f.edit->ClearSelection();
  EXPECT_EQ(f.edit->Text(), u"lked\r\n");
  // One question for each attempted deletion, whether it was refused or allowed.
  EXPECT_EQ(asked, 2);
}

TEST_F(ControlTest, SettingsReachTheWindow) {
  Fixture f;
  f.edit->SetMaxLength(5);
  // Nine characters go in against a limit of five, so the insertion is cut to "12345" rather than
  // dropped.
  f.edit->SetSelText(u"123456789");
  EXPECT_EQ(f.edit->Text(), u"12345");
  f.edit->SetReadOnly(true);
  f.edit->SetSelStart(5);
  win::SendMessageW(f.edit->Handle(), win::WM_CHAR, 'x', 0);
  EXPECT_EQ(f.edit->Text(), u"12345");
  // Read-only blocks the typed character but keeps the undo history, so the insertion can be taken
  // back once editing is allowed again.
  EXPECT_TRUE(f.edit->CanUndo());
  f.edit->SetReadOnly(false);
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), u"");
}

}  // namespace

namespace {

// The text is set while the edit has no parent, so the control has to hold it and hand it to the
// window later. Freeing the control must end the engine behind that window too.
TEST_F(ControlTest, TextSetBeforeTheWindowReachesItAndTheEngineGoesWithIt) {
  auto form = uitest::Make<ui::TForm>(nullptr);
  auto* edit = rtl::Create<ui::TRichEdit>(form.get());
  edit->SetText(u"before the window");
  edit->SetParent(form.get());
  form->Show();
  EXPECT_EQ(edit->Text(), u"before the window");
  // Saved now because the edit cannot be asked for its handle after Free().
  const HWND h = edit->Handle();
  ASSERT_NE(EngineOf(h), nullptr);
  edit->Free();
  EXPECT_EQ(EngineOf(h), nullptr);
}

}  // namespace

namespace {

// Printing lays the document out on A4 sheets within half-inch margins: 770
// points of text a page, some 55 rows of twelve-point text.
TEST_F(ControlTest, PrintWritesTheDocumentPageByPage) {
  uitest::SpoolFolder spool;
  Fixture f;
  // Font and size are fixed because the expected page counts depend on the height of a row.
  f.edit->Font()->SetName(u"DejaVu Sans");
  f.edit->Font()->SetSize(12);
  std::u16string longParagraph;
  // 1500 times five characters make one paragraph of 7500 characters with no break, so only
  // wrapping divides it into rows.
  for (int i = 0; i < 1500; ++i) longParagraph += u"word ";
  // At about 55 rows a page, 80 lines need two pages (up to 110) and 130 need three (up to 165).
  // Only the long paragraph has a range, since its row count depends on where words wrap. An empty
  // document still prints one page.
  const struct {
    const char* title;
    int lines;
    std::u16string paragraph;
    int minPages, maxPages;
  } cases[] = {
      {"Empty", 0, u"", 1, 1},
      {"Short", 30, u"Delivery line", 1, 1},
      {"Two pages", 80, u"Delivery line", 2, 2},
      {"Three pages", 130, u"Delivery line", 3, 3},
      // One paragraph of some hundred rows goes on from page to page.
      {"One long paragraph", 1, longParagraph, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    f.edit->Lines()->Clear();
    for (int i = 0; i < c.lines; ++i) f.edit->Lines()->Add(c.paragraph + u" " + rtl::IntToStr(i + 1));
    // Taken before printing, which lays the text out for another width; the same count afterwards
    // shows that the window's own layout was not replaced.
    const int windowLines = int(Send(f.edit->Handle(), EM_GETLINECOUNT));
    f.edit->SetSelStart(3);
    f.edit->Print(rtl::Utf8ToString(c.title));
    EXPECT_FALSE(ui::Printer()->Printing());
    const std::string file = rtl::StringToUtf8(ui::Printer()->FileName());
    EXPECT_EQ(std::filesystem::path(file).filename().string(), std::string(c.title) + ".pdf");
    const uitest::PrintedPdf pdf(file);
    ASSERT_TRUE(pdf.exists);
    EXPECT_GE(pdf.Pages(), c.minPages);
    EXPECT_LE(pdf.Pages(), c.maxPages);
    EXPECT_TRUE(pdf.HasTitle(c.title));
    // The window keeps its own layout and selection.
    EXPECT_EQ(Send(f.edit->Handle(), EM_GETLINECOUNT), windowLines);
    // The empty document has no offset 3, so its selection stays at 0.
    EXPECT_EQ(f.edit->SelStart(), c.lines ? 3 : 0);
  }
}

// A printer busy with another document refuses the rich edit's, and that
// other document goes on undisturbed.
TEST_F(ControlTest, PrintOnABusyPrinterFailsAndLeavesItsDocumentAlone) {
  uitest::SpoolFolder spool;
  Fixture f;
  f.edit->Lines()->Add(u"text");
  ui::TPrinter* p = ui::Printer();
  p->SetTitle(u"Busy");
  p->BeginDoc();
  EXPECT_THROW(f.edit->Print(u"Refused"), ui::EPrinter);
  // An assertion, because EndDoc() below makes sense only while the first document is still open.
  ASSERT_TRUE(p->Printing());
  EXPECT_EQ(p->Title(), u"Busy");
  p->EndDoc();
  // Only the first document was written: the refused one left no file behind.
  EXPECT_EQ(spool.Files(), 1);
  EXPECT_EQ(uitest::PrintedPdf(rtl::StringToUtf8(p->FileName())).Pages(), 1);
}

// Adds nothing to its base but a class identity of its own, which is what the lookup below
// returns.
class ControlUpperConversion : public ui::TConversion {
  RTL_CLASS(ControlUpperConversion, ui::TConversion)
};

// The format is registered as ".UPR" and must be found with or without the dot and in either case.
// Extensions without a converter of their own get the base class TConversion.
TEST(ConversionFormatsTest, ExtensionsFindTheirConverterClass) {
  ui::TCustomRichEdit::RegisterConversionFormat(u".UPR", ui::TConversionClass::of<ControlUpperConversion>());
  struct Case {
    const char16_t* ext;
    const rtl::ClassInfo* cls;
  } cases[] = {{u"upr", &ControlUpperConversion::classInfo()},
               {u"UPR", &ControlUpperConversion::classInfo()},
               {u".upr", &ControlUpperConversion::classInfo()},
               {u"rtf", &ui::TConversion::classInfo()},
               {u"doc", &ui::TConversion::classInfo()}};
  // Compares class-info pointers, so the exact class has to match; a derived class would not pass
  // for its base.
  for (const Case& c : cases) EXPECT_EQ(ui::TCustomRichEdit::ConversionFormat(c.ext).get(), c.cls);
}

}  // namespace
