#pragma once
// The class library's printer: a document is drawn page by page on Canvas
// (an A4 sheet of 300 dots per inch) and written, page images in order, to
// a PDF file in the spool folder, named from the document's Title.
#include <memory>

#include "platform/gdi/surface.h"
#include "platform/rtl/classes.h"
#include "platform/ui/canvas.h"
#include "platform/rtl/owned.h"

namespace ui {

class EPrinter : public rtl::Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EPrinter"; }
};

class TPrinter : public rtl::TObject {
  RTL_CLASS(TPrinter, rtl::TObject)

 public:
  static constexpr int kDpi = 300;
  // A4: 210 x 297 mm.
  static constexpr int kPageWidth = 2480;
  static constexpr int kPageHeight = 3508;

  TPrinter();
  ~TPrinter() override;

  const String& Title() const { return title_; }
  // EPrinter while a document is printing.
  void SetTitle(const String& value);

  // Starts a document on page 1; EPrinter "Printing in progress" when one
  // is already printing, or when the file cannot be made.
  void BeginDoc();
  // Writes the page drawn so far and starts a blank one.
  void NewPage();
  // Writes the last page and closes the file; EPrinter when it could not
  // be written (the partial file goes).
  void EndDoc();
  // Drops the document: nothing is left in the spool folder.
  void Abort();
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }

  // The page being drawn; EPrinter "Printer is not currently printing"
  // outside a document.
  TCanvas* Canvas();
  int PageWidth() const { return kPageWidth; }
  int PageHeight() const { return kPageHeight; }
  int PageNumber() const { return pageNumber_; }
  // The file of the document printing or last printed (empty before).
  const String& FileName() const { return fileName_; }

 private:
  void checkPrinting(const char16_t* what) const;
  void clearPage();
  void emitPage();
  void closeFile();

  String title_;
  String fileName_;
  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
  gdi::ImageBGRA page_;
  gdi::HDC dc_ = nullptr;
  rtl::OwnedPtr<TCanvas> canvas_;
  void* pdf_ = nullptr;  // the cairo PDF surface
};

// The printer of the process, made on first use.
TPrinter* Printer();

// Where documents are written: the folder set here, else the folder named
// by INTEGRADOR_PRINT_SPOOL, else "integrador-print" in the temporary
// folder. An empty value goes back to those defaults.
void SetPrinterSpoolFolder(const String& folder);
String PrinterSpoolFolder();

}  // namespace ui
