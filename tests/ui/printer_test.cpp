// The printer: pages drawn on its canvas become the pages of a PDF file in
// the spool folder, named and titled from the document's title.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/printers.h"
#include "tests/ui/printed_pdf.h"

namespace {

using uitest::PrintedPdf;
using uitest::SpoolFolder;

// Dark pixels in a rectangle of the page being drawn.
int Ink(ui::TPrinter* p, const ui::TRect& r) {
  // Goes through Canvas(), which throws outside a document, so call it only between BeginDoc and
  // EndDoc. The handle is fetched anew per call, so the count is of the current page. Right and
  // bottom are exclusive and nothing is clipped here: the rectangle must lie on the page. One
  // colour channel is compared, which is enough for black text on white paper.
  const gdi::Surface s = gdi::GetDCSurface(p->Canvas()->Handle());
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((s.at(x, y) & 0xFF) < 0x80) ++n;
  return n;
}

// BeginDoc opens page one and two NewPage calls add the others; the finished file is then read
// back and has to hold those three pages.
TEST(PrinterTest, PagesDrawnBecomeThePagesOfTheDocument) {
  SpoolFolder spool;
  ui::TPrinter* p = ui::Printer();
  p->SetTitle(u"Delivery note 17");
  EXPECT_FALSE(p->Printing());
  p->BeginDoc();
  // Fatal on failure, because Canvas() on the next line throws when no document is open.
  ASSERT_TRUE(p->Printing());
  const gdi::HDC dc = p->Canvas()->Handle();
  // A sheet of A4 at the printer's resolution, and fonts sized for it.
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX), ui::TPrinter::kDpi);
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY), ui::TPrinter::kDpi);
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::TECHNOLOGY), gdi::DT_RASPRINTER);
  // At 300 dpi a width of 210 mm is 2480.3 pixels; 2480 whole pixels are 209.97 mm, which gives
  // 209. A height of 3508 pixels is 297.01 mm, which gives 297.
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::HORZSIZE), 209);  // mm, rounded down
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::VERTSIZE), 297);
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::HORZRES), p->PageWidth());
  EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::VERTRES), p->PageHeight());

  EXPECT_EQ(p->PageNumber(), 1);
  // 1200 by 300 pixels, 4 by 1 inches at 300 dpi, with its top left corner where the text is
  // drawn. The same rectangle is measured on page two.
  const ui::TRect where{300, 300, 1500, 600};
  // The blank count first, so that the ink found later can come from nothing but TextOut.
  EXPECT_EQ(Ink(p, where), 0);
  p->Canvas()->Font()->SetSize(12);
  p->Canvas()->TextOut(300, 300, u"Page one");
  const int inkOne = Ink(p, where);
  // Twelve points at 300 dpi: glyphs about 35 pixels tall, far more ink than
  // the same text at the screen's 16 pixels.
  EXPECT_GT(inkOne, 2000);
  // 12 points are 12/72 inch, or 50 pixels at 300 dpi, so a line has to be taller than 40.
  EXPECT_GT(p->Canvas()->TextHeight(u"Page"), 40);
  p->NewPage();
  EXPECT_EQ(p->PageNumber(), 2);
  EXPECT_EQ(Ink(p, where), 0) << "a new page starts blank";
  p->Canvas()->TextOut(300, 300, u"Page two");
  p->NewPage();
  p->Canvas()->TextOut(300, 300, u"Page three");
  // The name is already settled while the document is open; the next test reads it after EndDoc
  // instead.
  const std::string file = rtl::StringToUtf8(p->FileName());
  p->EndDoc();
  EXPECT_FALSE(p->Printing());
  EXPECT_EQ(std::filesystem::path(file).parent_path(), spool.path());
  EXPECT_EQ(std::filesystem::path(file).filename(), "Delivery note 17.pdf");
  // PrintedPdf loads the file in its constructor, so it must be built after EndDoc: IsPdf() also
  // looks for the end marker.
  const PrintedPdf pdf(file);
  ASSERT_TRUE(pdf.exists);
  EXPECT_TRUE(pdf.IsPdf());
  EXPECT_EQ(pdf.Pages(), 3);
  EXPECT_TRUE(pdf.HasTitle("Delivery note 17"));
}

// The rows share one spool folder and depend on their order, since a name already taken gets the
// next free number.
TEST(PrinterTest, FileNamesComeFromTitlesAndNeverReplaceEarlierDocuments) {
  SpoolFolder spool;
  ui::TPrinter* p = ui::Printer();
  // Traced for "../../etc/passwd": the slashes become underscores, giving ".._.._etc_passwd", and
  // the leading dots go, giving "_.._etc_passwd". The title "..." has nothing left after that and
  // falls back to Document, which the row above took, hence "(2)".
  const struct {
    const char16_t* title;
    const char* file;
  } cases[] = {
      {u"Invoice", "Invoice.pdf"},
      {u"Invoice", "Invoice (2).pdf"},
      {u"Invoice", "Invoice (3).pdf"},
      {u"../../etc/passwd", "_.._etc_passwd.pdf"},
      {u"a/b\\c:d*e?f", "a_b_c_d_e_f.pdf"},
      {u"", "Document.pdf"},
      {u"...", "Document (2).pdf"},
      {u"Réception de gazole", "Réception de gazole.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    p->SetTitle(c.title);
    p->BeginDoc();
    p->EndDoc();
    const std::filesystem::path file(rtl::StringToUtf8(p->FileName()));
    EXPECT_EQ(file.parent_path(), spool.path());
    EXPECT_EQ(file.filename().string(), c.file);
    const PrintedPdf pdf(file.string());
    EXPECT_TRUE(pdf.exists);
    EXPECT_EQ(pdf.Pages(), 1) << "a document has at least its first page";
  }
  // Eight documents must leave eight files; a smaller count would mean that one had replaced
  // another.
  EXPECT_EQ(spool.Files(), int(std::size(cases)));
}

TEST(PrinterTest, MisuseIsRefusedAndAbortLeavesNothing) {
  SpoolFolder spool;
  ui::TPrinter* p = ui::Printer();
  // Outside a document.
  EXPECT_THROW(p->Canvas(), ui::EPrinter);
  EXPECT_THROW(p->NewPage(), ui::EPrinter);
  EXPECT_THROW(p->EndDoc(), ui::EPrinter);
  EXPECT_THROW(p->Abort(), ui::EPrinter);
  // The refused calls must not have created a file either.
  EXPECT_EQ(spool.Files(), 0);

  p->SetTitle(u"Abandoned");
  p->BeginDoc();
  EXPECT_THROW(p->BeginDoc(), ui::EPrinter);
  // The title is locked while a document is open; the refused call leaves the old one in place, as
  // the next line checks.
  EXPECT_THROW(p->SetTitle(u"Other"), ui::EPrinter);
  EXPECT_EQ(p->Title(), u"Abandoned");
  p->Canvas()->TextOut(10, 10, u"x");
  p->NewPage();
  EXPECT_EQ(spool.Files(), 1) << "the document is written as it goes";
  p->Abort();
  EXPECT_FALSE(p->Printing());
  EXPECT_TRUE(p->Aborted());
  // Page number 0 stands for no open document; BeginDoc starts counting at 1.
  EXPECT_EQ(p->PageNumber(), 0);
  EXPECT_EQ(spool.Files(), 0);

  // The printer is ready for the next document.
  p->BeginDoc();
  // Aborted() stays true after Abort until the next BeginDoc clears it.
  EXPECT_FALSE(p->Aborted());
  p->EndDoc();
  EXPECT_EQ(spool.Files(), 1);
}

TEST(PrinterTest, AFolderThatCannotBeMadeFailsBeginDoc) {
  SpoolFolder spool;
  // A file where the folder should be.
  std::filesystem::create_directories(spool.path());
  // SpoolFolder clears its path but does not create it, so the test made the folder itself. A
  // regular file cannot contain a folder, which makes "blocker/sub" impossible to create.
  const std::filesystem::path blocker = spool.path() / "blocker";
  { std::ofstream(blocker) << "x"; }
  // Replaces the setting made by SpoolFolder, whose destructor resets it and removes the blocker
  // as well.
  ui::SetPrinterSpoolFolder(rtl::Utf8ToString((blocker / "sub").string()));
  ui::TPrinter* p = ui::Printer();
  p->SetTitle(u"Nowhere");
  EXPECT_THROW(p->BeginDoc(), ui::EPrinter);
  // A failed BeginDoc must not leave the printer in the printing state, or later documents would
  // be refused.
  EXPECT_FALSE(p->Printing());
}

TEST(PrinterTest, TheSpoolFolderComesFromTheSettingThenTheEnvironment) {
  ui::SetPrinterSpoolFolder(u"");
  const char* old = std::getenv("INTEGRADOR_PRINT_SPOOL");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("INTEGRADOR_PRINT_SPOOL", "/tmp/spool-from-env", 1);
  EXPECT_EQ(ui::PrinterSpoolFolder(), u"/tmp/spool-from-env");
  ui::SetPrinterSpoolFolder(u"/tmp/spool-set");
  EXPECT_EQ(ui::PrinterSpoolFolder(), u"/tmp/spool-set");
  ui::SetPrinterSpoolFolder(u"");
  ::unsetenv("INTEGRADOR_PRINT_SPOOL");
  // With neither source present the default is used; only its last component is compared, as the
  // parent folder may differ between machines.
  EXPECT_EQ(std::filesystem::path(rtl::StringToUtf8(ui::PrinterSpoolFolder())).filename(), "integrador-print");
  // The variable is unset at this point, so there is something to put back only if it existed
  // before.
  if (old) ::setenv("INTEGRADOR_PRINT_SPOOL", saved.c_str(), 1);
}

}  // namespace
