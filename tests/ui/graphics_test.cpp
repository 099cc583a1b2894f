// Colours, fonts, pens and brushes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/ui.h"

using namespace ui;

namespace {
// Puts the classic colour scheme back however a test ends.
struct SysColorsReset {
  ~SysColorsReset() { gdi::ResetSysColors(); }
};
}  // namespace

TEST(Colors, ValuesAreThePlatforms) {
  EXPECT_EQ(clNone, 0x1FFFFFFF);
  EXPECT_EQ(clDefault, 0x20000000);
  EXPECT_EQ(std::uint32_t(clBtnFace), 0xFF00000Fu);
  EXPECT_EQ(std::uint32_t(clScrollBar), 0xFF000000u);
  EXPECT_EQ(std::uint32_t(clMenuBar), 0xFF00001Eu);
  EXPECT_EQ(std::uint32_t(clHotLight), 0xFF00001Au);
  EXPECT_EQ(clMoneyGreen, 0xC0DCC0);
  EXPECT_EQ(clSkyBlue, 0xF0CAA6);
  EXPECT_EQ(clCream, 0xF0FBFF);
  EXPECT_EQ(clMedGray, 0xA4A0A0);
  EXPECT_EQ(clNavy, 0x800000);
}

TEST(Colors, NamesAndColoursConvertBothWays) {
  struct Case {
    const char16_t* name;
    TColor color;
  };
  const Case cases[] = {
      {u"clBtnFace", clBtnFace}, {u"clbtnface", clBtnFace}, {u"CLWINDOW", clWindow}, {u"clDefault", clDefault},
      {u"clNone", clNone},       {u"clGray", clGray},       {u"clMedGray", clMedGray}, {u"cl3DLight", cl3DLight},
  };
  for (const Case& c : cases) {
    TColor color = 12345;
    EXPECT_TRUE(IdentToColor(c.name, color)) << rtl::StringToUtf8(c.name);
    EXPECT_EQ(color, c.color) << rtl::StringToUtf8(c.name);
  }
  // Naming gives the canonical spelling.
  rtl::String ident;
  EXPECT_TRUE(ColorToIdent(clBtnFace, ident));
  EXPECT_EQ(ident, u"clBtnFace");
  EXPECT_TRUE(ColorToIdent(0x808080, ident));
  EXPECT_EQ(ident, u"clGray");
  // Unknown names and unnamed colours change nothing.
  TColor color = 77;
  for (const char16_t* bad : {u"", u"clBtn", u"BtnFace", u"clBtnFace ", u"255"}) {
    EXPECT_FALSE(IdentToColor(bad, color)) << rtl::StringToUtf8(bad);
    EXPECT_EQ(color, 77);
  }
  ident = u"kept";
  EXPECT_FALSE(ColorToIdent(0x123456, ident));
  EXPECT_EQ(ident, u"kept");
}

TEST(Colors, ColorToRGBReadsTheSystemTableAtUse) {
  SysColorsReset reset;
  struct Case {
    TColor color;
    int index;
  } cases[] = {{clBtnFace, gdi::COLOR_BTNFACE},       {clWindow, gdi::COLOR_WINDOW},
               {clHighlight, gdi::COLOR_HIGHLIGHT},   {cl3DDkShadow, gdi::COLOR_3DDKSHADOW},
               {clMenuBar, gdi::COLOR_MENUBAR},       {clInfoBk, gdi::COLOR_INFOBK}};
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), gdi::GetSysColor(c.index)) << c.index;
  EXPECT_EQ(ColorToRGB(clRed), gdi::RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
  const int index = gdi::COLOR_BTNFACE;
  const gdi::COLORREF pink = gdi::RGB(250, 10, 200);
  gdi::SetSysColors(1, &index, &pink);
  EXPECT_EQ(ColorToRGB(clBtnFace), pink);
}

TEST(Colors, ChangedSystemColourReachesAPenAlreadyMade) {
  SysColorsReset reset;
  TPen pen;
  pen.SetColor(clBtnShadow);
  gdi::LOGPEN lp;
  gdi::GetObjectW(pen.Handle(), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnColor, gdi::GetSysColor(gdi::COLOR_BTNSHADOW));
  const int index = gdi::COLOR_BTNSHADOW;
  const gdi::COLORREF green = gdi::RGB(0, 200, 0);
  gdi::SetSysColors(1, &index, &green);
  gdi::GetObjectW(pen.Handle(), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnColor, green);
}

TEST(Font, DefaultsAreTahomaEightPoints) {
  TFont f;
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_TRUE(f.Style().empty());
  EXPECT_EQ(f.Charset(), gdi::DEFAULT_CHARSET);
  EXPECT_EQ(f.Pitch(), fpDefault);
  EXPECT_EQ(f.PixelsPerInch(), 96);
}

namespace {
// A component that publishes a font, the way forms and styles do.
class FontHolder : public rtl::TComponent {
  RTL_CLASS(FontHolder, rtl::TComponent)

 public:
  using rtl::TComponent::TComponent;
  static void Published(rtl::PropTable<FontHolder>& p) { p.Object("Font", &FontHolder::GetFont); }
  TFont* GetFont() { return &font_; }

 private:
  TFont font_;
};

// Writes `from`, reads it into `to`; returns the bytes.
std::string fontStreamRoundTrip(FontHolder& from, FontHolder& to) {
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(&from);
  }
  std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(&to);
  return bytes;
}
}  // namespace

// Each value a font holds comes back through a stream, written as one
// property of the font sub-object; a value at the default writes nothing.
TEST(Font, EachChangedValueStreamsAsItsOwnProperty) {
  const char* const names[] = {"Charset", "Color",   "Height", "Name", "Orientation",
                               "Pitch",   "Quality", "Size",   "Style"};
  struct Case {
    const char* what;
    void (*change)(TFont&);
    const char* written;  // nullptr: nothing
  } cases[] = {
      {"defaults", [](TFont&) {}, nullptr},
      {"name", [](TFont& f) { f.SetName(u"DejaVu Serif"); }, "Name"},
      {"size", [](TFont& f) { f.SetSize(13); }, "Height"},
      {"height", [](TFont& f) { f.SetHeight(-20); }, "Height"},
      {"style", [](TFont& f) { f.SetStyle({fsItalic, fsUnderline}); }, "Style"},
      {"colour", [](TFont& f) { f.SetColor(clMaroon); }, "Color"},
      {"colour black", [](TFont& f) { f.SetColor(clBlack); }, "Color"},
      {"charset", [](TFont& f) { f.SetCharset(gdi::ANSI_CHARSET); }, "Charset"},
      {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }, "Pitch"},
      {"quality", [](TFont& f) { f.SetQuality(TFontQuality::fqClearType); }, "Quality"},
      {"orientation", [](TFont& f) { f.SetOrientation(900); }, "Orientation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontHolder from(nullptr), to(nullptr);
    from.SetName(u"Holder");
    c.change(*from.GetFont());
    const std::string bytes = fontStreamRoundTrip(from, to);

    std::vector<std::string> written;
    for (const char* name : names) {
      const std::string path = std::string("Font.") + name;
      if (bytes.find(std::string(1, char(path.size())) + path) != std::string::npos) written.push_back(name);
    }
    EXPECT_EQ(written, c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{});
    const TFont& a = *from.GetFont();
    const TFont& b = *to.GetFont();
    EXPECT_EQ(b.Name(), a.Name());
    EXPECT_EQ(b.Height(), a.Height());
    EXPECT_EQ(b.Style(), a.Style());
    EXPECT_EQ(b.Color(), a.Color());
    EXPECT_EQ(b.Charset(), a.Charset());
    EXPECT_EQ(b.Pitch(), a.Pitch());
    EXPECT_EQ(b.Quality(), a.Quality());
    EXPECT_EQ(b.Orientation(), a.Orientation());
  }
}

TEST(Font, SizeAndHeightConvertAtTheResolution) {
  struct Case {
    int size, height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {16, -21}, {-15, 20}};
  for (const Case& c : cases) {
    TFont f;
    f.SetSize(c.size);
    EXPECT_EQ(f.Height(), c.height) << c.size;
    EXPECT_EQ(f.Size(), c.size) << c.size;
  }
  TFont f;
  f.SetHeight(-13);  // "13 pixels" in the window descriptions
  EXPECT_EQ(f.Size(), 10);
  f.SetPixelsPerInch(120);
  f.SetSize(8);
  EXPECT_EQ(f.Height(), -13);
}

TEST(Font, HandleDescribesTheProperties) {
  TFont f;
  f.SetName(u"Verdana");
  f.SetHeight(-13);
  f.SetStyle({fsBold, fsItalic, fsUnderline});
  f.SetOrientation(900);
  f.SetPitch(fpFixed);
  f.SetQuality(TFontQuality::fqNonAntialiased);
  gdi::LOGFONTW lf;
  ASSERT_EQ(gdi::GetObjectW(f.Handle(), sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, gdi::FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfQuality, gdi::NONANTIALIASED_QUALITY);
  EXPECT_EQ(lf.lfPitchAndFamily & 3, 1);
  EXPECT_EQ(String(lf.lfFaceName), u"Verdana");
}

TEST(Font, ChangesAreReportedAndRemakeTheHandle) {
  const int before = gdi::GdiObjectCount();
  {
    TFont f;
    int changes = 0;
    int token;
    f.SetOnChange(TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { ++changes; }));
    f.Handle();
    f.SetColor(clRed);
    f.SetColor(clRed);  // no change, no event
    f.SetStyle({fsBold});
    EXPECT_EQ(changes, 2);
    gdi::LOGFONTW lf;
    gdi::GetObjectW(f.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, gdi::FW_BOLD);
    EXPECT_EQ(gdi::GdiObjectCount(), before + 1);  // the old handle is gone
  }
  EXPECT_EQ(gdi::GdiObjectCount(), before);
}

// Listeners hear a change after OnChange, in order; one removed while the
// font tells of a change (by itself or by another) is neither skipped nor
// told twice, and the walk stays in range.
TEST(Font, ChangeListenersAreToldAfterOnChangeAndMayLeaveWhileTold) {
  TFont f;
  std::vector<std::string> heard;
  int tokens[4];
  f.SetOnChange(TNotifyEvent::fromClosure(&tokens[0], [&](rtl::TObject*) { heard.push_back("owner"); }));
  TNotifyEvent second;
  TNotifyEvent first = TNotifyEvent::fromClosure(&tokens[1], [&](rtl::TObject* sender) {
    heard.push_back("first");
    EXPECT_EQ(sender, &f);
  });
  TNotifyEvent third = TNotifyEvent::fromClosure(&tokens[3], [&](rtl::TObject*) { heard.push_back("third"); });
  second = TNotifyEvent::fromClosure(&tokens[2], [&](rtl::TObject*) {
    heard.push_back("second");
    f.RemoveChangeListener(first);   // before it: the walk keeps its place
    f.RemoveChangeListener(second);  // itself
  });
  f.AddChangeListener(first);
  f.AddChangeListener(second);
  f.AddChangeListener(third);
  f.SetColor(clRed);
  EXPECT_EQ(heard, (std::vector<std::string>{"owner", "first", "second", "third"}));
  heard.clear();
  f.SetStyle({fsItalic});
  EXPECT_EQ(heard, (std::vector<std::string>{"owner", "third"}));
  heard.clear();
  f.RemoveChangeListener(third);
  f.RemoveChangeListener(third);  // not there: nothing
  f.SetHeight(-20);
  EXPECT_EQ(heard, (std::vector<std::string>{"owner"}));

  // A listener that removes one after it: that one is not told.
  TFont g;
  heard.clear();
  TNotifyEvent later = TNotifyEvent::fromClosure(&tokens[1], [&](rtl::TObject*) { heard.push_back("later"); });
  TNotifyEvent remover =
      TNotifyEvent::fromClosure(&tokens[0], [&](rtl::TObject*) { heard.push_back("remover"); g.RemoveChangeListener(later); });
  g.AddChangeListener(remover);
  g.AddChangeListener(later);
  g.SetColor(clBlue);
  EXPECT_EQ(heard, (std::vector<std::string>{"remover"}));
}

TEST(Font, AssignCopiesAndAdoptedHandleIsReadBack) {
  TFont a, b;
  a.SetName(u"Cambria");
  a.SetHeight(-19);
  a.SetColor(clWhite);
  a.SetStyle({fsStrikeOut});
  b.Assign(&a);
  EXPECT_EQ(b.Name(), u"Cambria");
  EXPECT_EQ(b.Height(), -19);
  EXPECT_EQ(b.Color(), clWhite);
  EXPECT_EQ(b.Style(), TFontStyles{fsStrikeOut});
  gdi::LOGFONTW lf;
  lf.lfHeight = -16;
  lf.lfWeight = gdi::FW_BOLD;
  std::u16string name = u"Calibri";
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  TFont c;
  c.SetHandle(gdi::CreateFontIndirectW(&lf));
  EXPECT_EQ(c.Name(), u"Calibri");
  EXPECT_EQ(c.Height(), -16);
  EXPECT_EQ(c.Size(), 12);
  EXPECT_EQ(c.Style(), TFontStyles{fsBold});
  TPen pen;
  EXPECT_THROW(c.Assign(&pen), rtl::EConvertError);
}

// A canvas saving and restoring its font around every text assigns the same
// description again and again: the handle made from it stays (only the
// colour, which the handle does not hold, may differ, and is reported once;
// the very same font is not reported at all). Any field of the description,
// or a handle handed over, gives a handle made anew that describes the font,
// reported once.
TEST(Font, AssigningTheSameDescriptionKeepsTheHandleAnotherRemakesIt) {
  TFont source;
  source.SetName(u"Verdana");
  source.SetHeight(-13);
  struct Case {
    const char* what;
    std::function<void(TFont&)> change;  // applied to the source before assigning
    bool sameHandle;
    int reports;
  };
  const Case cases[] = {
      {"nothing", [](TFont&) {}, true, 0},
      {"colour only", [](TFont& f) { f.SetColor(clRed); }, true, 1},
      {"name", [](TFont& f) { f.SetName(u"Tahoma"); }, false, 1},
      {"height", [](TFont& f) { f.SetHeight(-20); }, false, 1},
      {"style", [](TFont& f) { f.SetStyle({fsUnderline}); }, false, 1},
      {"charset (Greek)", [](TFont& f) { f.SetCharset(161); }, false, 1},
      {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }, false, 1},
      {"orientation", [](TFont& f) { f.SetOrientation(900); }, false, 1},
      {"quality", [](TFont& f) { f.SetQuality(TFontQuality::fqNonAntialiased); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFont target, changed;
    changed.Assign(&source);
    target.Assign(&source);
    const gdi::HFONT made = target.Handle();
    int reports = 0;
    int token;
    target.SetOnChange(TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { ++reports; }));
    c.change(changed);
    target.Assign(&changed);
    EXPECT_EQ(reports, c.reports);
    // Assigned again, it is the same font: nothing more is told.
    target.Assign(&changed);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(target.Color(), changed.Color());
    const gdi::HFONT now = target.Handle();
    EXPECT_EQ(now == made, c.sameHandle);
    gdi::LOGFONTW is{}, should = changed.LogFont();
    ASSERT_EQ(gdi::GetObjectW(now, sizeof is, &is), int(sizeof is));
    EXPECT_EQ(is.lfHeight, should.lfHeight);
    EXPECT_EQ(is.lfWeight, should.lfWeight);
    EXPECT_EQ(is.lfUnderline, should.lfUnderline);
    EXPECT_EQ(is.lfCharSet, should.lfCharSet);
    EXPECT_EQ(is.lfPitchAndFamily, should.lfPitchAndFamily);
    EXPECT_EQ(is.lfEscapement, should.lfEscapement);
    EXPECT_EQ(is.lfQuality, should.lfQuality);
    EXPECT_EQ(String(is.lfFaceName), String(should.lfFaceName));
  }
  // A handle handed over (here with a precision of its own) is not kept for
  // a description that only reads the same.
  gdi::LOGFONTW lf = source.LogFont();
  lf.lfOutPrecision = 7;  // TrueType only
  TFont adopted;
  adopted.Assign(&source);
  adopted.Handle();  // one made here first, then replaced by the handed-over one
  adopted.SetHandle(gdi::CreateFontIndirectW(&lf));
  adopted.Assign(&source);
  gdi::LOGFONTW is{};
  ASSERT_EQ(gdi::GetObjectW(adopted.Handle(), sizeof is, &is), int(sizeof is));
  EXPECT_NE(is.lfOutPrecision, 7);
}

// The very same font assigned is no change, whatever state the handle is in
// (none yet, made, left stale by an earlier change) and also from a font of
// another resolution holding the same points; the first real change after
// it is told once, to the owner and to each listener.
TEST(Font, TheVerySameFontAssignedTellsNobody) {
  struct Case {
    const char* what;
    std::function<void(TFont&)> prepare;  // of the target, before it is told
    int sourcePixelsPerInch;
  };
  const Case cases[] = {
      {"no handle yet", [](TFont&) {}, 96},
      {"a handle made", [](TFont& f) { f.Handle(); }, 96},
      {"a handle left stale", [](TFont& f) {
         f.Handle();
         f.SetHeight(-30);
         f.SetHeight(-16);
       }, 96},
      {"a font of another resolution", [](TFont&) {}, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFont source, target;
    source.SetPixelsPerInch(c.sourcePixelsPerInch);
    source.SetName(u"Verdana");
    source.SetSize(12);
    source.SetStyle({fsBold});
    source.SetColor(clNavy);
    target.Assign(&source);
    c.prepare(target);
    int owner = 0, listener = 0;
    int tokens[2];
    target.SetOnChange(TNotifyEvent::fromClosure(&tokens[0], [&](rtl::TObject*) { ++owner; }));
    target.AddChangeListener(TNotifyEvent::fromClosure(&tokens[1], [&](rtl::TObject*) { ++listener; }));
    target.Assign(&source);
    target.Assign(&source);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(listener, 0);
    EXPECT_EQ(target.Size(), 12);
    source.SetStyle({fsItalic});
    target.Assign(&source);
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(listener, 1);
    EXPECT_EQ(target.Style(), TFontStyles{fsItalic});
    gdi::LOGFONTW is{};
    ASSERT_EQ(gdi::GetObjectW(target.Handle(), sizeof is, &is), int(sizeof is));
    EXPECT_EQ(is.lfItalic, 1);
    EXPECT_EQ(is.lfWeight, gdi::FW_NORMAL);
  }
}

// The colour assigned with an unchanged description still reaches a canvas
// that had the font selected.
TEST(Font, AColourAssignedWithTheSameDescriptionReachesTheCanvas) {
  TBitmap bitmap(40, 20);
  bitmap.SetPixelFormat(pf32bit);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, 40, 20});
  canvas->Font()->SetName(u"Tahoma");
  canvas->Font()->SetHeight(-16);
  canvas->Font()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(0, 0, u"M");
  TFont red;
  red.Assign(canvas->Font());
  red.SetColor(clRed);
  canvas->Font()->Assign(&red);
  canvas->TextOut(20, 0, u"M");
  const gdi::ImageBGRA image = bitmap.ToImage();
  int redPixels = 0, blackPixels = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t p = image.at(x, y);
      const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
      if (x >= 20 && r > 200 && g < 60 && b < 60) ++redPixels;
      if (x < 20 && r < 60 && g < 60 && b < 60) ++blackPixels;
    }
  EXPECT_GT(blackPixels, 5);
  EXPECT_GT(redPixels, 5);
}

TEST(PenAndBrush, DefaultsAndHandles) {
  TPen p;
  EXPECT_EQ(p.Color(), clBlack);
  EXPECT_EQ(p.Width(), 1);
  EXPECT_EQ(p.Style(), psSolid);
  EXPECT_EQ(p.Mode(), pmCopy);
  p.SetStyle(psClear);
  gdi::LOGPEN lp;
  gdi::GetObjectW(p.Handle(), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, gdi::UINT(gdi::PS_NULL));
  EXPECT_EQ(PenModeToRop2(pmXor), gdi::R2_XORPEN);
  EXPECT_EQ(PenModeToRop2(pmNot), gdi::R2_NOT);

  TBrush b;
  EXPECT_EQ(b.Color(), clWhite);
  EXPECT_EQ(b.Style(), bsSolid);
  struct Case {
    TBrushStyle style;
    gdi::UINT lbStyle;
    gdi::ULONG_PTR hatch;
  } cases[] = {{bsSolid, gdi::BS_SOLID, 0},
               {bsClear, gdi::BS_NULL, 0},
               {bsHorizontal, gdi::BS_HATCHED, gdi::HS_HORIZONTAL},
               {bsVertical, gdi::BS_HATCHED, gdi::HS_VERTICAL},
               {bsFDiagonal, gdi::BS_HATCHED, gdi::HS_FDIAGONAL},
               {bsBDiagonal, gdi::BS_HATCHED, gdi::HS_BDIAGONAL},
               {bsCross, gdi::BS_HATCHED, gdi::HS_CROSS},
               {bsDiagCross, gdi::BS_HATCHED, gdi::HS_DIAGCROSS}};
  for (const Case& c : cases) {
    b.SetStyle(c.style);
    gdi::LOGBRUSH lb;
    gdi::GetObjectW(b.Handle(), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, c.lbStyle) << int(c.style);
    if (c.lbStyle == gdi::BS_HATCHED) {
      EXPECT_EQ(lb.lbHatch, c.hatch);
    }
  }
  // A colour on a clear brush makes it solid.
  b.SetStyle(bsClear);
  b.SetColor(clRed);
  EXPECT_EQ(b.Style(), bsSolid);
}

// A brush turned between colours and styles (it keeps the solid handle it
// had before for the next turn back): each handle describes the brush as
// it is when asked.
TEST(PenAndBrush, AHandleDescribesTheBrushThroughTurnsOfColourAndStyle) {
  TBrush b;
  TBrush red;
  red.SetColor(clRed);
  const struct Step {
    const char* what;
    std::function<void()> change;
    gdi::UINT lbStyle;
    gdi::COLORREF color;
  } steps[] = {
      {"red", [&] { b.SetColor(clRed); }, gdi::BS_SOLID, 0x0000FF},
      {"blue", [&] { b.SetColor(clBlue); }, gdi::BS_SOLID, 0xFF0000},
      {"red again", [&] { b.SetColor(clRed); }, gdi::BS_SOLID, 0x0000FF},
      {"blue again", [&] { b.SetColor(clBlue); }, gdi::BS_SOLID, 0xFF0000},
      {"a red brush assigned", [&] { b.Assign(&red); }, gdi::BS_SOLID, 0x0000FF},
      {"the same assigned again", [&] { b.Assign(&red); }, gdi::BS_SOLID, 0x0000FF},
      {"crossed", [&] { b.SetStyle(bsCross); }, gdi::BS_HATCHED, 0x0000FF},
      {"solid red", [&] { b.SetStyle(bsSolid); }, gdi::BS_SOLID, 0x0000FF},
      {"clear", [&] { b.SetStyle(bsClear); }, gdi::BS_NULL, 0},
      {"blue, solid again", [&] { b.SetColor(clBlue); }, gdi::BS_SOLID, 0xFF0000},
      {"green", [&] { b.SetColor(clLime); }, gdi::BS_SOLID, 0x00FF00},
      {"red once more", [&] { b.SetColor(clRed); }, gdi::BS_SOLID, 0x0000FF},
      {"green once more", [&] { b.SetColor(clLime); }, gdi::BS_SOLID, 0x00FF00},
  };
  for (const Step& s : steps) {
    s.change();
    gdi::LOGBRUSH lb{};
    ASSERT_EQ(gdi::GetObjectW(b.Handle(), sizeof lb, &lb), int(sizeof lb)) << s.what;
    EXPECT_EQ(lb.lbStyle, s.lbStyle) << s.what;
    if (s.lbStyle != gdi::BS_NULL) EXPECT_EQ(lb.lbColor, s.color) << s.what;
  }
}
