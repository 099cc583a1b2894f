/*
 * Prints by drawing into one page-sized bitmap and copying that bitmap into a cairo PDF surface
 * page after page. BeginDoc picks a free file name, opens the PDF and ties the canvas to the
 * bitmap through a device context; NewPage and EndDoc emit the bitmap as it stands; EndDoc or
 * Abort then closes everything. printing_ guards this order: calls that need a document throw
 * EPrinter outside one, and BeginDoc and SetTitle throw inside one.
 */
#include "platform/ui/printers.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/gdi/dc.h"
#include "platform/rtl/ustring.h"

namespace ui {

namespace {

// Guards gSpoolFolder, which is read and written under this lock.
std::mutex gSpoolLock;
String gSpoolFolder;

cairo_surface_t* pdfOf(void* p) { return static_cast<cairo_surface_t*>(p); }

// The title as a file name: characters a file name cannot hold, or a shell
// would read, become '_'; an empty title is "Document".
std::string FileStem(const String& title) {
  std::string out;
  for (char16_t c : title) {
    const bool plain = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                       c == u' ' || c == u'-' || c == u'_' || c == u'.' || c >= 0x80;
    // The title is converted one UTF-16 unit at a time, and half of a surrogate pair has no UTF-8
    // form of its own. Such a character therefore becomes two underscores.
    if (plain && !(c >= 0xD800 && c <= 0xDFFF))
      out += rtl::StringToUtf8(String(1, c));
    else
      out += '_';
  }
  // No hidden files, and a name the file system takes.
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  // The limit counts UTF-8 bytes, not characters, so the cut can land inside a letter.
  if (out.size() > 120) out.resize(120);
  while (!out.empty() && (out.back() & 0xC0) == 0x80) out.pop_back();  // a cut character
  if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
  // A title of nothing but dots and spaces ends up here too: "..." loses its dots above and
  // becomes "Document".
  if (out.empty()) out = "Document";
  return out;
}

}  // namespace

void SetPrinterSpoolFolder(const String& folder) {
  std::lock_guard lock(gSpoolLock);
  gSpoolFolder = folder;
}

String PrinterSpoolFolder() {
  {
    std::lock_guard lock(gSpoolLock);
    if (!gSpoolFolder.empty()) return gSpoolFolder;
  }
  if (const char* env = std::getenv("INTEGRADOR_PRINT_SPOOL"); env && *env) return rtl::Utf8ToString(env);
  // The error_code form reports a missing temporary folder without throwing, which lets the
  // fallback below take over.
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return rtl::Utf8ToString((tmp / "integrador-print").string());
}

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  // A document still open when the printer goes is dropped, and its file with it.
  if (printing_) Abort();
}

void TPrinter::checkPrinting(const char16_t* what) const {
  if (!printing_) throw EPrinter(String(u"Printer is not currently printing") + (what ? what : u""));
}

void TPrinter::SetTitle(const String& value) {
  if (printing_) throw EPrinter(u"Cannot change the title while printing");
  title_ = value;
}

void TPrinter::BeginDoc() {
  if (printing_) throw EPrinter(u"Printing in progress");
  const std::filesystem::path folder(rtl::StringToUtf8(PrinterSpoolFolder()));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw EPrinter(u"Cannot make the spool folder " + rtl::Utf8ToString(folder.string()));
  // A document never replaces an earlier one of the same title.
  const std::string stem = FileStem(title_);
  std::filesystem::path file = folder / (stem + ".pdf");
  // With "Report.pdf" present the next document is "Report (2).pdf", then "Report (3).pdf". The
  // bound stops the search from running on without end.
  for (int n = 2; std::filesystem::exists(file, ec); ++n) {
    if (n > 10000) throw EPrinter(u"Too many documents named " + rtl::Utf8ToString(stem));
    file = folder / (stem + " (" + std::to_string(n) + ").pdf");
  }
  // The sheet in points: 72 to the inch.
  cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), kPageWidth * 72.0 / kDpi, kPageHeight * 72.0 / kDpi);
  // cairo returns a surface object even on failure, so the status has to be asked for, and the
  // failed surface still has to be destroyed.
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    std::filesystem::remove(file, ec);
    throw EPrinter(u"Cannot write the document " + rtl::Utf8ToString(file.string()));
  }
  const std::string title = rtl::StringToUtf8(title_);
  cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  // Members are filled in after the last check that throws here, so a file that cannot be made
  // leaves printing_ false.
  pdf_ = pdf;
  fileName_ = rtl::Utf8ToString(file.string());
  page_ = gdi::ImageBGRA(kPageWidth, kPageHeight, 0xFFFFFFFFu);
  // The device context draws straight into page_'s pixels. They must stay where they are until
  // closeFile deletes it, which is why clearPage refills them in place.
  dc_ = gdi::CreateSurfaceDC(page_.view());
  gdi::SetPrinterLogPixels(dc_, kDpi);
  canvas_ = std::make_unique<TCanvas>();
  canvas_->Font()->SetPixelsPerInch(kDpi);
  canvas_->SetHandle(dc_);
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
}

TCanvas* TPrinter::Canvas() {
  checkPrinting(nullptr);
  return canvas_.get();
}

void TPrinter::clearPage() { std::fill(page_.pixels.begin(), page_.pixels.end(), 0xFFFFFFFFu); }

void TPrinter::emitPage() {
  // The page's pixels as they stand (the top byte is not alpha on a page).
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(page_.pixels.data()), CAIRO_FORMAT_RGB24,
                                          page_.width, page_.height, page_.width * 4);
  cairo_t* cr = cairo_create(pdfOf(pdf_));
  // One page pixel is 72 / 300 = 0.24 points, so the 2480 pixels of width cover 595.2 points, the
  // width BeginDoc gave the sheet.
  cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_show_page(pdfOf(pdf_));
  // The PDF holds its own copy once the page is shown.
  cairo_surface_finish(image);
  cairo_surface_destroy(image);
}

void TPrinter::NewPage() {
  checkPrinting(nullptr);
  emitPage();
  clearPage();
  ++pageNumber_;
}

void TPrinter::closeFile() {
  // The canvas lets go of the device context before it is deleted, and the context goes before the
  // pixels it draws on.
  if (canvas_) canvas_->SetHandle(nullptr);
  canvas_.reset();
  if (dc_) gdi::DeleteDC(dc_);
  dc_ = nullptr;
  page_ = gdi::ImageBGRA();
  printing_ = false;
}

void TPrinter::EndDoc() {
  checkPrinting(nullptr);
  // The current page is written even if nothing was drawn on it, so a document has at least one
  // page.
  emitPage();
  cairo_surface_t* pdf = pdfOf(pdf_);
  pdf_ = nullptr;
  // Finishing flushes what cairo still holds. The status is read afterwards to catch a failed
  // write, and before the destroy, while the surface still exists.
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  // Closing before the throw below leaves the printer ready for another BeginDoc even when this
  // document failed.
  closeFile();
  pageNumber_ = 0;
  if (status != CAIRO_STATUS_SUCCESS) {
    std::error_code ec;
    std::filesystem::remove(rtl::StringToUtf8(fileName_), ec);
    throw EPrinter(u"Cannot write the document " + fileName_ + u": " +
                   rtl::Utf8ToString(cairo_status_to_string(status)));
  }
}

void TPrinter::Abort() {
  checkPrinting(nullptr);
  cairo_surface_t* pdf = pdfOf(pdf_);
  pdf_ = nullptr;
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  closeFile();
  pageNumber_ = 0;
  aborted_ = true;
  std::error_code ec;
  // A file that cannot be removed is ignored, so this step raises nothing when the destructor
  // calls Abort.
  std::filesystem::remove(rtl::StringToUtf8(fileName_), ec);
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}

}  // namespace ui
