// The class library's clipboard with pictures of every class, and the file
// dialogs: filters, names, the hook and the form itself.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/rtl/threads.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/listbox.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/ui.h"
#include "platform/win/clipboard.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;

namespace {

// Sends graphics through the clipboard and back, feeds it damaged blocks, and checks the picture
// file dialogs and bitmap change events. The clipboard tests start from a small red bitmap or a
// sample metafile and write either with Clipboard()->Assign or, for raw bytes, with ClipPut;
// TPicture::Assign then reads the content back. The clipboard and the dialog hook are shared by
// the whole process, so a test fills the clipboard before reading it and puts the old hook back
// when done. The filter and name rules are checked by direct calls, the dialog form by a closure
// queued before the modal call.
class ClipboardPictures : public UiTest {};

std::string ClipSample(const char* name) {
  return testing_support::ReadFile(testing_support::SourceFile(std::string("tests/support/metafiles/") + name));
}

// Turns a graphic into bytes that can be compared with ==. The copy stops at Size(), so spare room
// in the stream's buffer cannot make two equal graphics look different.
std::string ClipStream(TGraphic* g) {
  rtl::TBytesStream s;
  g->SaveToStream(&s);
  return std::string(s.Bytes().begin(), s.Bytes().begin() + std::ptrdiff_t(s.Size()));
}

// Writes the bytes without going through the library's own writers, which lets a test offer
// malformed data. EmptyClipboard drops the earlier formats, so a reader cannot fall back on one of
// them. SetClipboardData needs movable memory and takes it over on success, which is why h is not
// freed here.
void ClipPut(win::UINT format, const std::string& bytes) {
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
  std::memcpy(win::GlobalLock(h), bytes.data(), bytes.size());
  win::OpenClipboard(nullptr);
  win::EmptyClipboard();
  win::SetClipboardData(format, h);
  win::CloseClipboard();
}

// The caller owns the result. Both sides must be at least 2, or the blue pixel at (1, 1) falls
// outside the bitmap.
TBitmap* ClipBitmap(int w, int h) {
  auto* b = new TBitmap;
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect{0, 0, w, h});
  b->Canvas()->SetPixels(1, 1, clBlue);
  return b;
}

TEST_F(ClipboardPictures, EachClassTravelsInItsFormatAndComesBackEqual) {
  std::unique_ptr<TBitmap> bmp(ClipBitmap(7, 5));
  TPngImage png;
  png.Assign(bmp.get());
  TJPEGImage jpeg;
  jpeg.Assign(bmp.get());
  jpeg.Compress();
  TMetafile wmf, emf;
  {
    // The sample bytes and their streams end with this block, so both metafiles must hold all they
    // need once LoadFromStream returns.
    const std::string w = ClipSample("shapes.wmf"), e = ClipSample("shapes.emf");
    rtl::TBytesStream ws(rtl::TBytes(w.begin(), w.end())), es(rtl::TBytes(e.begin(), e.end()));
    wmf.LoadFromStream(&ws);
    emf.LoadFromStream(&es);
  }
  TIcon icon;
  icon.Assign(bmp.get());
  struct Case {
    const char* name;
    TGraphic* graphic;
    win::UINT format;
  };
  // The third column is the format that must be on offer after Assign. The icon goes as
  // CF_PICTURE, the block that carries a class name in front of its data.
  const Case cases[] = {{"bitmap", bmp.get(), win::CF_DIB},         {"png", &png, CF_PNG()},
                        {"jpeg", &jpeg, CF_JPEG()},                 {"wmf", &wmf, win::CF_METAFILEPICT},
                        {"emf", &emf, win::CF_ENHMETAFILE},         {"icon", &icon, CF_PICTURE()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard()->Assign(c.graphic);
    EXPECT_TRUE(Clipboard()->HasFormat(c.format));
    // Comparing two bools checks both directions: the bitmap row must offer CF_BITMAP and the
    // other five rows must not.
    EXPECT_EQ(Clipboard()->HasFormat(win::CF_BITMAP), c.format == win::CF_DIB);
    EXPECT_TRUE(Clipboard()->HasPicture());
    TPicture picture;
    picture.Assign(Clipboard());
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassType(), c.graphic->ClassType());
    EXPECT_EQ(picture.Width(), c.graphic->Width());
    // (An icon made from a bitmap without alpha does not read back its own
    // stream's colours; only its class and size are compared.)
    if (c.graphic != bmp.get() && c.graphic != &icon) EXPECT_EQ(ClipStream(picture.Graphic()), ClipStream(c.graphic));
  }
  // A bitmap keeps its pixels.
  Clipboard()->Assign(bmp.get());
  TBitmap back;
  back.Assign(Clipboard());
  // (1, 1) is the single blue pixel that ClipBitmap sets; (3, 3) stands for the red fill and lies
  // inside the 7 by 5 area.
  EXPECT_EQ(back.Canvas()->Pixels(1, 1), clBlue);
  EXPECT_EQ(back.Canvas()->Pixels(3, 3), clRed);
  // A picture without graphic empties the clipboard.
  TPicture none;
  Clipboard()->Assign(&none);
  EXPECT_EQ(Clipboard()->FormatCount(), 0);
  EXPECT_FALSE(Clipboard()->HasPicture());
  TPicture p;
  // With nothing on the clipboard the assignment must raise, not leave p quietly empty.
  EXPECT_THROW(p.Assign(Clipboard()), EInvalidGraphic);
  // Text.
  Clipboard()->SetAsText(u"ação");
  EXPECT_EQ(Clipboard()->AsText(), u"ação");
}

// Each row puts one damaged block on the clipboard and assigns it to a picture that already holds
// a graphic. The assignment must raise, and the picture must keep what it had.
TEST_F(ClipboardPictures, BadBlocksAreRefusedWithAClearError) {
  struct Case {
    const char* name;
    win::UINT format;
    std::string bytes;
  };
  // A complete 40-byte bitmap header with nothing after it. One row of 65535 pixels at 32 bits
  // needs 262140 bytes, so a reader that trusts the header would run past the block.
  std::string bigDib(40, '\0');
  bigDib[0] = 40;
  bigDib[4] = char(0xFF);
  bigDib[5] = char(0xFF);  // 65535 wide
  bigDib[8] = 1;
  bigDib[12] = 1;
  bigDib[14] = 32;
  // A four-byte length, low byte first, comes before the class name: 8 for TNoSuchX. The explicit
  // 12 (4 + 8) is needed because the literal contains zero bytes, where a plain conversion would
  // stop.
  std::string unknownClass = std::string("\x08\0\0\0TNoSuchX", 12) + "data";
  // The length says 65535 while a single character follows.
  std::string longName = std::string("\xFF\xFF\0\0", 4) + "T";
  const Case cases[] = {
      {"short DIB", win::CF_DIB, std::string(20, '\0')},
      {"DIB without rows", win::CF_DIB, bigDib},
      {"PNG that is not", CF_PNG(), "\x89PNG but not"},
      {"JPEG cut short", CF_JPEG(), "\xFF\xD8\xFF\xE0"},
      {"EMF that is not", win::CF_ENHMETAFILE, std::string("\x01\0\0\0", 4) + std::string(20, 'x')},
      {"WMF as EMF", win::CF_ENHMETAFILE, ClipSample("shapes.wmf")},
      {"picture of an unknown class", CF_PICTURE(), unknownClass},
      {"picture name past the end", CF_PICTURE(), longName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipPut(c.format, c.bytes);
    TPicture picture;
    std::unique_ptr<TBitmap> keep(ClipBitmap(3, 3));
    picture.SetGraphic(keep.get());
    // Any rtl::Exception counts, so the readers of the different formats may raise types of their
    // own.
    bool failed = false;
    try {
      picture.Assign(Clipboard());
    } catch (const rtl::Exception&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
    ASSERT_NE(picture.Graphic(), nullptr);
    // Width 3 identifies the graphic set before the failed assignment.
    EXPECT_EQ(picture.Width(), 3);
  }
  // Null and zero arguments must give a false result without an exception.
  EXPECT_FALSE(PictureFormatClass(nullptr, 0, nullptr));
}

TEST(FileDialogs, FiltersAndNames) {
  const String all = GraphicFilter(nullptr);
  EXPECT_EQ(all.substr(0, 5), u"All (");
  const auto filters = ParseFileFilter(all);
  ASSERT_GE(filters.size(), 2u);
  // One entry for each registered file format, plus the leading one that joins them all.
  EXPECT_EQ(filters.size(), TPicture::FileFormats().size() + 1);
  const String bitmaps = GraphicFilter(TGraphicClass::of<TBitmap>());
  EXPECT_EQ(bitmaps, u"All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicExtension(TGraphicClass::of<TJPEGImage>()), u"jpeg");
  EXPECT_EQ(GraphicExtension(TGraphicClass::of<TMetafile>()), u"wmf");
  EXPECT_EQ(GraphicExtension(nullptr), u"");

  // Five parts make two pairs of name and masks; the fifth, "broken", has no masks and is dropped.
  // Masks are split at the semicolon and lose the blanks round them but keep their case.
  const auto parsed = ParseFileFilter(u"Pictures|*.png; *.JPG|Everything|*|broken");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].Masks, (std::vector<String>{u"*.png", u"*.JPG"}));
  struct Match {
    const char16_t* name;
    const char16_t* mask;
    bool matches;
  };
  // Case does not matter, and the mask must cover the whole name: "a.png.txt" goes on after .png,
  // and "png" lacks the dot.
  const Match matches[] = {{u"a.PNG", u"*.png", true}, {u"a.png.txt", u"*.png", false}, {u"x", u"*", true},
                           {u"foto.jpg", u"foto.*", true}, {u"png", u"*.png", false}};
  for (const Match& m : matches) EXPECT_EQ(MatchesFileMask(m.name, m.mask), m.matches) << rtl::StringToUtf8(m.name);

  TSavePictureDialog save;
  save.DefaultExt = u"png";
  // The default extension is added when the name has none, also to an absolute name, which ignores
  // the folder. A blank name stays empty and gets no extension.
  EXPECT_EQ(save.ResolveFileName(u"/tmp/a", u"logo"), u"/tmp/a/logo.png");
  EXPECT_EQ(save.ResolveFileName(u"/tmp/a", u"logo.bmp"), u"/tmp/a/logo.bmp");
  EXPECT_EQ(save.ResolveFileName(u"/tmp/a", u"/var/x"), u"/var/x.png");
  EXPECT_EQ(save.ResolveFileName(u"/tmp/a", u"  "), u"");
  TOpenPictureDialog open;
  open.DefaultExt = u"png";
  // The open dialog resolves ".." against the folder and here leaves the name without the default
  // extension.
  EXPECT_EQ(open.ResolveFileName(u"/tmp/a", u"../b/logo"), u"/tmp/b/logo");
  EXPECT_EQ(open.Filter, all);
}

TEST_F(ClipboardPictures, TheDialogFormListsFoldersAndFilteredFiles) {
  testing_support::TempDir tmp;
  testing_support::WriteFile(tmp / "b.png", "x");
  testing_support::WriteFile(tmp / "a.txt", "x");
  std::filesystem::create_directory(tmp.path() / "sub");
  TOpenDialog dialog(nullptr);
  dialog.Filter = u"Pictures (*.png)|*.png|All|*";
  dialog.InitialDir = rtl::Utf8ToString(tmp.path().string());
  // Queued steps answer the modal form: the first list shows the folder and
  // the PNG only; typing a name of a file that is not there keeps the form;
  // then a real name is accepted.
  std::vector<String> listed;
  bool accepted = false;
  // Queued before Execute because that call blocks in its modal loop, which is what runs this
  // closure. The captured locals outlive it, since Execute returns only after the second click has
  // closed the form.
  rtl::TThread::ForceQueue(nullptr, [&] {
    TCustomForm* form = Screen->ActiveForm();
    ASSERT_NE(form, nullptr);
    TListBox* list = nullptr;
    TEdit* name = nullptr;
    TButton* ok = nullptr;
    // The controls are found by type, taking the first list box, edit and button in the form's
    // order.
    for (int i = 0; i < form->ControlCount(); ++i) {
      TControl* c = form->Controls(i);
      if (!list) list = dynamic_cast<TListBox*>(c);
      if (!name) name = dynamic_cast<TEdit*>(c);
      if (!ok) ok = dynamic_cast<TButton*>(c);
    }
    ASSERT_TRUE(list && name && ok);
    for (int i = 0; i < list->Items()->Count(); ++i) listed.push_back(list->Items()->Strings(i));
    name->SetText(u"missing.png");
    ok->Click();
    // Read between the two clicks, so it tells whether the missing name was accepted.
    accepted = form->ModalResult() == mrOk;
    name->SetText(u"b.png");
    ok->Click();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_FALSE(accepted);
  // Folders come first, in brackets; a.txt is left out because the first filter entry is in force.
  EXPECT_EQ(listed, (std::vector<String>{u"[..]", u"[sub]", u"b.png"}));
  EXPECT_EQ(dialog.FileName, rtl::Utf8ToString((tmp.path() / "b.png").string()));

  // The hook answers without the form.
  int calls = 0;
  // The hook's return value becomes the result of Execute, and the name it sets stays in the
  // dialog. A save dialog reaches the same hook as an open dialog.
  TFileDialogHook old = SetFileDialogHook([&](TOpenDialog* d) {
    ++calls;
    d->FileName = u"/x/y.png";
    return true;
  });
  TSavePictureDialog save;
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, u"/x/y.png");
  EXPECT_EQ(calls, 1);
  SetFileDialogHook(std::move(old));
}

}  // namespace

namespace {

// Drawing a bitmap reads it through its own canvas; a picture that redraws
// on every change of its graphic must not hear of it.
TEST(BitmapDrawing, DrawingABitmapDoesNotSignalAChangeOfIt) {
  for (bool transparent : {false, true}) {
    std::unique_ptr<TBitmap> source(new TBitmap);
    source->SetPixelFormat(pf24bit);
    source->SetSize(6, 4);
    source->Canvas()->Brush()->SetColor(clRed);
    source->Canvas()->FillRect(TRect{0, 0, 6, 4});
    // The bottom-left pixel of the 6 by 4 bitmap; as it is blue, the red area is drawn in the
    // transparent run too.
    source->Canvas()->SetPixels(0, 3, clBlue);  // the transparent colour
    source->SetTransparent(transparent);
    int changes = 0;
    // Attached after the bitmap is set up, so the changes made above are not counted.
    source->SetOnChange(TNotifyEvent::fromClosure(source.get(), [&](rtl::TObject*) { ++changes; }));
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(10, 10);
    target.Canvas()->StretchDraw(TRect{0, 0, 10, 10}, source.get());
    EXPECT_EQ(changes, 0) << transparent;
    // Target (5, 5) of 10 by 10 maps to source (3, 2) of 6 by 4, which is red.
    EXPECT_EQ(target.Canvas()->Pixels(5, 5), clRed);
    // A real change must reach the handler; otherwise the zero above would prove nothing.
    source->Canvas()->SetPixels(0, 0, clGreen);
    EXPECT_GE(changes, 1);
  }
}

}  // namespace
