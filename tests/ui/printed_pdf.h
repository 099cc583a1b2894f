#pragma once
// What a test learns from a printed PDF without a PDF reader: the number of
// page objects and the document's title in its information dictionary, and
// a spool folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/ustring.h"
#include "platform/ui/printers.h"

namespace uitest {

struct PrintedPdf {
  bool exists = false;
  std::string bytes;

  explicit PrintedPdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    exists = bool(in);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // "/Type /Page" objects, not the "/Type /Pages" tree.
  int Pages() const {
    int n = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1)) {
      const std::size_t after = at + 11;
      if (after >= bytes.size() || bytes[after] != 's') ++n;
    }
    return n;
  }
  bool HasTitle(const std::string& title) const {
    return bytes.find("/Title (" + title + ")") != std::string::npos;
  }
  bool IsPdf() const { return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF") != std::string::npos; }
};

// Every document of the test goes to a fresh folder, gone afterwards.
class SpoolFolder {
 public:
  SpoolFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("integrador-print-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path_);
    ui::SetPrinterSpoolFolder(rtl::Utf8ToString(path_.string()));
  }
  ~SpoolFolder() {
    ui::SetPrinterSpoolFolder(u"");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  int Files() const {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(path_, ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
      ++n;
    return n;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace uitest
