// Picture files and pastes as the image editor takes them: the format told
// by the first bytes with the file's extension as the fallback, a picture
// stream (bytes alone), and a paste into a headless image editor of a
// clipboard block of each format it takes. The first byte picks the way
// (low two bits) and the extension or clipboard format (the rest); the
// rest is the file or block.
// Promises checked: a file the bytes identify loads as the class the bytes
// name, whatever the extension; one they do not identify loads only as the
// extension's class; a refusal is the library's error and leaves the
// picture as it was; a paste leaves the editor with a picture or as it was;
// no other exception escapes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/plain_schedule.h"
#include "fuzz/value_editors_fuzz_support.h"
#include "lib/editors_ext/cxImage.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/graphic.h"
#include "platform/win/clipboard.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "fuzz/picture_limit.h"

namespace {

struct PictureFileFuzzSetup {
  std::string* folder = nullptr;  // kept past the statics, for the removal at exit
  ui::TForm* form = nullptr;
  editors_ext::TcxImage* image = nullptr;
};

PictureFileFuzzSetup& pictureFileFuzzSetup() {
  static PictureFileFuzzSetup s = [] {
    valuefuzz::StartValueEditorUnits();
    editors_ext::GetRegisteredGraphicClasses();
    PictureFileFuzzSetup r;
    r.folder = new std::string((std::filesystem::temp_directory_path() / "picture_file_fuzz.XXXXXX").string());
    if (!mkdtemp(r.folder->data())) std::abort();
    r.form = pastefuzz::ShownForm(240, 200);
    r.image = rtl::Create<editors_ext::TcxImage>(r.form);
    r.image->SetParent(r.form);
    r.image->SetBounds(10, 10, 160, 120);
    win::headless::ProcessMessages();
    // The editor goes before the units' and the screen's statics do.
    std::atexit([] {
      pictureFileFuzzSetup().form->Free();
      std::error_code ignored;
      std::filesystem::remove_all(*pictureFileFuzzSetup().folder, ignored);
    });
    return r;
  }();
  return s;
}

const char* const kPictureFileExtensions[] = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff",
                                              "ico", "emf", "wmf", "PNG", "txt", "",    "x.png"};

void pictureFileFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

// The picture's class and size, to tell a refused load left it alone.
std::string pictureFileFuzzState(ui::TPicture* APicture) {
  ui::TGraphic* g = APicture->Graphic();
  if (!g) return "none";
  return std::string(rtl::StringToUtf8(g->ClassName())) + " " + std::to_string(APicture->Width()) + "x" +
         std::to_string(APicture->Height());
}

void pictureFileFuzzLoad(const PictureFileFuzzSetup& s, std::uint8_t AWhich, const std::uint8_t* AData,
                         std::size_t ASize) {
  const char* ext = kPictureFileExtensions[AWhich % std::size(kPictureFileExtensions)];
  const std::string path = *s.folder + "/picture" + (*ext ? "." : "") + ext;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (ASize) std::fwrite(AData, 1, ASize, file);
  std::fclose(file);
  struct Remove {
    ~Remove() { std::remove(path.c_str()); }
    const std::string& path;
  } remove{path};
  const ui::TGraphicClass byData = ui::TPicture::GraphicClassOfData(AData, ASize);
  const std::string dotExt = path.substr(path.rfind('/') + 1);
  const std::size_t dot = dotExt.rfind('.');
  const ui::TGraphicClass byExtension =
      dot == std::string::npos ? ui::TGraphicClass(nullptr)
                               : ui::TPicture::GraphicClassOfExtension(rtl::Utf8ToString(dotExt.substr(dot + 1)));
  ui::TPicture picture;
  try {
    picture.LoadFromFile(rtl::Utf8ToString(path));
  } catch (const rtl::Exception&) {
    pictureFileFuzzRequire(!picture.Graphic());
    return;
  }
  // What loaded is of the class the bytes name, else of the extension's.
  pictureFileFuzzRequire(picture.Graphic() != nullptr);
  const rtl::ClassInfo* loaded = picture.Graphic()->ClassType();
  pictureFileFuzzRequire(byData ? loaded == &*byData : byExtension && loaded == &*byExtension);
}

void pictureFileFuzzStream(std::uint8_t, const std::uint8_t* AData, std::size_t ASize) {
  ui::TPicture picture;
  rtl::TBytesStream stream(rtl::TBytes(AData, AData + ASize));
  try {
    picture.LoadFromStream(&stream);
  } catch (const rtl::Exception&) {
    pictureFileFuzzRequire(!picture.Graphic());
    return;
  }
  pictureFileFuzzRequire(picture.Graphic() != nullptr && ui::TPicture::GraphicClassOfData(AData, ASize));
}

void pictureFileFuzzPaste(const PictureFileFuzzSetup& s, std::uint8_t AWhich, const std::uint8_t* AData,
                          std::size_t ASize) {
  const win::UINT formats[] = {win::CF_DIB, ui::CF_PNG(), ui::CF_JPEG(), win::CF_ENHMETAFILE, win::CF_METAFILEPICT,
                               ui::CF_PICTURE()};
  const win::UINT format = formats[AWhich % std::size(formats)];
  if (!win::OpenClipboard(nullptr)) return;
  win::EmptyClipboard();
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, ASize ? ASize : 1);
  if (ASize) std::memcpy(win::GlobalLock(block), AData, ASize);
  if (ASize) win::GlobalUnlock(block);
  win::SetClipboardData(format, block);
  win::CloseClipboard();
  ui::TPicture* picture = s.image->Picture();
  const std::string before = pictureFileFuzzState(picture);
  try {
    s.image->PasteFromClipboard();
  } catch (const rtl::Exception&) {
    // A block the format's reader refuses.
    pictureFileFuzzRequire(pictureFileFuzzState(picture) == before);
  }
  win::headless::ProcessMessages();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzschedule::PreferPlainSchedule(argc, argv);
  pictureFileFuzzSetup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpicture::LimitPictures();
  PictureFileFuzzSetup& s = pictureFileFuzzSetup();
  if (size == 0) return 0;
  // Every input starts from an empty editor.
  s.image->Picture()->SetGraphic(nullptr);
  const std::uint8_t way = data[0] & 3, which = data[0] >> 2;
  try {
    switch (way) {
      case 0:
      case 1: pictureFileFuzzLoad(s, which, data + 1, size - 1); break;
      case 2: pictureFileFuzzStream(which, data + 1, size - 1); break;
      default: pictureFileFuzzPaste(s, which, data + 1, size - 1); break;
    }
  } catch (...) {
    std::abort();
  }
  return 0;
}
