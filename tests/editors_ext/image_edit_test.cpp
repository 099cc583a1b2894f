// The image editor: fit modes drawn on the screen, the zoom and its steps by
// Ctrl+wheel, the menu's enabling per graphic class, the clipboard with the
// class's own format, the file dialogs through their hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/core/cxImageList.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/cxImage.h"
#include "platform/rtl/threads.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"
#include "platform/win/headless.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace editors_ext::testing {
namespace {

// A picture of one colour with a darker frame.
void ImgFill(ui::TPicture* picture, int w, int h, ui::TColor color) {
  // The whole bitmap carries `color`, so the bounds of that colour on the screen are the bounds of
  // the drawn picture. The bitmap is local while callers read the picture after the return, so
  // they depend on SetGraphic not holding on to `bmp` itself.
  ui::TBitmap bmp;
  bmp.SetPixelFormat(ui::pf24bit);
  bmp.SetSize(w, h);
  bmp.Canvas()->Brush()->SetColor(color);
  bmp.Canvas()->FillRect(ui::TRect{0, 0, w, h});
  picture->SetGraphic(&bmp);
}

// Gives the raw bytes of a sample metafile, so a test can compare them one by one with what the
// editor stores.
std::string ImgSample(const char* name) {
  return testing_support::ReadFile(testing_support::SourceFile(std::string("tests/support/metafiles/") + name));
}

// A null value comes back as an empty string, so the result alone can't tell null from empty data.
// Tests that care about null ask VarIsNull on the edit value instead.
std::string ImgValueBytes(TcxCustomImage* image) {
  const rtl::Variant v = image->EditValue();
  return rtl::VarIsNull(v) ? std::string() : v.AsAnsiString();
}

// Fixture for the editor tests: it places bare editors, finds a colour on their screenshot and
// sends Ctrl+wheel. The expected rectangles in the tests hold only for editors placed through
// PlaceImage.
class ImageEdit : public ExtControlTest {
 protected:
  void TearDown() override {
    // The hook is set by a free function and outlives a test body, while the hooks in these tests
    // capture locals by reference. It is cleared here so that no later dialog call reaches
    // variables that are gone.
    ui::SetFileDialogHook({});
    ExtControlTest::TearDown();
  }
  // Border, transparent border and focus rectangle are switched off so that the client area is the
  // full w x h and nothing but the picture is painted in it. The expected coordinates, such as {0,
  // 0, 140, 100} for a stretched picture, rest on this.
  TcxImage* PlaceImage(int w = 140, int h = 100) {
    TcxImage* image = Place<TcxImage>(10, 10, w, h);
    image->Style()->SetBorderStyle(editors::TcxEditBorderStyle::ebsNone);
    image->Style()->SetTransparentBorder(false);
    image->Properties()->SetShowFocusRect(false);
    Process();
    return image;
  }
  // The bounds of the pixels of `color` in the control's screenshot.
  ui::TRect ColourBounds(ui::TWinControl* c, ui::TColor color) {
    // Repaints first, since a property changed just before the call must be visible in the
    // screenshot.
    c->Repaint();
    Process();
    const gdi::ImageBGRA shot = win::headless::Screenshot(c->Handle());
    // TColor keeps red in the low byte and the screenshot keeps blue there, so the outer bytes are
    // swapped and alpha is set to opaque. clRed, 0x0000FF, becomes 0xFFFF0000.
    const std::uint32_t want = 0xFF000000u | (std::uint32_t(color & 0xFF) << 16) | (color & 0xFF00) |
                               ((std::uint32_t(color) >> 16) & 0xFF);
    // Starts inverted, so the first hit sets all four sides. If the colour is nowhere, the result
    // stays {width, height, 0, 0} with right below left, which callers can test for.
    ui::TRect r{shot.width, shot.height, 0, 0};
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if ((shot.at(x, y) | 0xFF000000u) == want) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          // Right and bottom are exclusive, hence the + 1: a last match at x = 139 gives right =
          // 140.
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
  void CtrlWheel(ui::TControl* c, int delta) {
    const win::POINT p = ScreenPoint(c, 20, 20);
    // Ctrl has to stay down until Process has run, because the editor looks at the key when it
    // handles the wheel message. Releasing it sooner would turn this into a plain wheel turn.
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::Wheel(delta, p.x, p.y);
    Process();
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  static bool ItemEnabled(TcxCustomImage* image, int tag) {
    // Turns an action's tag into its place in the menu, skipping the separators at places 4 and 8.
    // Tags 0 to 3 keep their number, 4 to 6 move to 5 to 7, and 7 moves to 9.
    return image->PopupMenuOfImage()->Items()->Items(tag < 4 ? tag : tag < 7 ? tag + 1 : tag + 2)->Enabled();
  }
};

TEST(ImageProperties, FitModeViewsAndZoomLimits) {
  Owned<TcxImageProperties> p{rtl::Create<TcxImageProperties>(nullptr)};
  // The defaults: ifmFit counts as proportional and not stretched.
  EXPECT_EQ(p->FitMode(), ifmFit);
  EXPECT_TRUE(p->Center());
  EXPECT_TRUE(p->ShowFocusRect());
  EXPECT_TRUE(p->Proportional());
  EXPECT_FALSE(p->Stretch());
  // Stretch and Proportional hold no state of their own here but are two views of FitMode. Stretch
  // on while proportional gives ifmProportionalStretch, taking Proportional away leaves
  // ifmStretch, and taking Stretch away leaves ifmNormal.
  p->SetStretch(true);
  EXPECT_EQ(p->FitMode(), ifmProportionalStretch);
  p->SetProportional(false);
  EXPECT_EQ(p->FitMode(), ifmStretch);
  p->SetStretch(false);
  EXPECT_EQ(p->FitMode(), ifmNormal);
  // ifmFill reads as false for both flags, just as ifmNormal does, so the two flags can't tell
  // these modes apart. Code that must keep the mode has to carry FitMode itself.
  p->SetFitMode(ifmFill);
  EXPECT_FALSE(p->Proportional());
  EXPECT_FALSE(p->Stretch());
  EXPECT_EQ(p->GetDisplayText(rtl::Null()), u"");
  p->SetCaption(u"(PICTURE)");
  EXPECT_EQ(p->GetDisplayText(Variant::FromAnsiString("x")), u"(PICTURE)");
  p->SetGraphicClassName(u"TJPEGImage");
  EXPECT_EQ(p->GraphicClassName(), u"TJPEGImage");
  // An unknown class name is ignored without an error and the last valid class stays.
  p->SetGraphicClassName(u"TNoSuchGraphic");
  EXPECT_EQ(p->GraphicClassName(), u"TJPEGImage");

  Owned<TcxImageProperties> copy{rtl::Create<TcxImageProperties>(nullptr)};
  // The copy must bring over the fill mode, which the two flags could not express.
  copy->Assign(p.get());
  EXPECT_EQ(copy->FitMode(), ifmFill);
  EXPECT_EQ(copy->Caption(), u"(PICTURE)");
  EXPECT_EQ(copy->GraphicClassName(), u"TJPEGImage");

  TcxImageZoomingOptions z;
  // The limits can't cross 100: a maximum below it is raised to 100 and a minimum above it is
  // lowered to 100. The unzoomed size is therefore within range whatever limits are set.
  z.SetMaxZoom(50);
  EXPECT_EQ(z.MaxZoom(), 100);
  z.SetMinZoom(150);
  EXPECT_EQ(z.MinZoom(), 100);
  TcxImageZoomingOptions d;
  // The percentage is held within the limits on both occasions: when it is set (1000 becomes 500)
  // and when a limit moves past it (a new maximum of 200 pulls 500 down to 200).
  d.SetZoomPercent(1000);
  EXPECT_EQ(d.ZoomPercent(), 500);
  d.SetMaxZoom(200);
  EXPECT_EQ(d.ZoomPercent(), 200);
  // A negative minimum counts as 0, so the -10 set next ends at 0.
  d.SetMinZoom(-5);
  d.SetZoomPercent(-10);
  EXPECT_EQ(d.ZoomPercent(), 0);
}

TEST_F(ImageEdit, FitModesPlaceThePicture) {
  struct Case {
    const char* name;
    TcxImageFitMode mode;
    bool center;
    int w, h;
    ui::TRect drawn;  // client coordinates
  };
  // Worked for the 140 x 100 client. Centred 50 x 40 starts at (140 - 50) / 2 = 45 and (100 - 40)
  // / 2 = 30. Fitting 400 x 100 scales by 0.35 to 140 x 35, with the top at 65 / 2 = 32 rounded
  // down. Proportional stretch takes the smaller of 2.8 and 2.5, giving 125 x 100 from x = 15 / 2
  // = 7. Fill covers the client and lets the excess fall outside.
  const Case cases[] = {
      {"fit, small, centred", ifmFit, true, 50, 40, {45, 30, 95, 70}},
      {"fit, wide", ifmFit, true, 400, 100, {0, 32, 140, 67}},
      {"fit, small, top-left", ifmFit, false, 50, 40, {0, 0, 50, 40}},
      {"proportional stretch, small", ifmProportionalStretch, true, 50, 40, {7, 0, 132, 100}},
      {"stretch", ifmStretch, true, 50, 40, {0, 0, 140, 100}},
      {"normal", ifmNormal, true, 50, 40, {45, 30, 95, 70}},
      {"fill, wide", ifmFill, true, 400, 100, {0, 0, 140, 100}},
  };
  TcxImage* image = PlaceImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->Properties()->SetFitMode(c.mode);
    image->Properties()->SetCenter(c.center);
    // One editor serves all cases, so mode, centring and picture are each set anew in every round.
    ImgFill(image->Picture(), c.w, c.h, ui::clRed);
    EXPECT_EQ(ColourBounds(image, ui::clRed), c.drawn);
  }
  // Zoomed to 200 in normal mode: twice the size, still centred.
  image->Properties()->SetFitMode(ifmNormal);
  image->ZoomingOptions()->SetZoomPercent(200);
  ImgFill(image->Picture(), 50, 40, ui::clRed);
  // 50 x 40 at 200 percent is 100 x 80, which leaves margins of 40 / 2 = 20 and 20 / 2 = 10.
  EXPECT_EQ(ColourBounds(image, ui::clRed), (ui::TRect{20, 10, 120, 90}));
  // Other modes ignore the zoom.
  image->Properties()->SetFitMode(ifmFit);
  // EffectiveZoom is the zoom applied to the drawing, so it gives 100 here although ZoomingOptions
  // was set to 200.
  EXPECT_EQ(image->EffectiveZoom(), 100);
  EXPECT_EQ(ColourBounds(image, ui::clRed), (ui::TRect{45, 30, 95, 70}));
}

TEST_F(ImageEdit, CtrlWheelStepsTheZoomStoppingAtHundred) {
  TcxImage* image = PlaceImage();
  image->Properties()->SetFitMode(ifmNormal);
  ImgFill(image->Picture(), 50, 40, ui::clRed);
  // 95 lies off the ten-percent steps on purpose: a full step would end at 105, and the test wants
  // to see it stop at 100.
  image->ZoomingOptions()->SetZoomPercent(95);
  Focus(image);
  struct Step {
    int delta, expected;
  };
  // Steps are 10 below 100 and 40 above it, and 100 is a stop from either side. The run goes 95,
  // 100, 140, 100, 90, 80, 90, 100, each step starting from the last result.
  const Step steps[] = {{120, 100}, {120, 140}, {-120, 100}, {-120, 90}, {-120, 80}, {120, 90}, {120, 100}};
  for (const Step& s : steps) {
    CtrlWheel(image, s.delta);
    EXPECT_EQ(image->ZoomingOptions()->ZoomPercent(), s.expected) << "delta " << s.delta;
    EXPECT_EQ(image->EffectiveZoom(), s.expected);
  }
  TdxCustomZoomTrackBarProperties* bar = image->ActiveProperties()->ZoomTrackBarProperties();
  // The zoom bar has one range below 100 and one above, each with its own step. The upper step
  // follows the maximum: (500 - 100) / 10 = 40, and (300 - 100) / 10 = 20 once the maximum is 300.
  EXPECT_EQ(bar->FirstRange()->LineSize(), 10);
  EXPECT_EQ(bar->SecondRange()->LineSize(), 40);
  image->ZoomingOptions()->SetMaxZoom(300);
  EXPECT_EQ(bar->Max(), 300);
  EXPECT_EQ(bar->SecondRange()->LineSize(), 20);
  // Without Ctrl the wheel does not zoom; outside normal mode Ctrl+wheel does not either.
  const win::POINT p = ScreenPoint(image, 20, 20);
  win::headless::Wheel(120, p.x, p.y);
  Process();
  EXPECT_EQ(image->ZoomingOptions()->ZoomPercent(), 100);
  image->Properties()->SetFitMode(ifmStretch);
  // The wheel is turned with Ctrl held this time, so only the fit mode can be what stops the zoom.
  CtrlWheel(image, 120);
  EXPECT_EQ(image->ZoomingOptions()->ZoomPercent(), 100);
}

TEST_F(ImageEdit, ScrollBarsAndPanningKeepAZoomedPictureWithinItsContent) {
  TcxImage* image = PlaceImage(140, 100);
  image->Properties()->SetFitMode(ifmNormal);
  // Scrolling needs normal mode without centring. The end of this test switches centring on and
  // expects the bars to go.
  image->Properties()->SetCenter(false);
  image->ZoomingOptions()->SetShowZoomTrackBar(true);
  ImgFill(image->Picture(), 400, 300, ui::clRed);
  Process();
  EXPECT_TRUE(image->IsScrollbarsNeeded());
  EXPECT_TRUE(image->HScrollBarVisible() && image->VScrollBarVisible()) << "a picture larger than the client";
  // The client size is read after the bars have appeared, since they take part of the 140 x 100.
  // All limits below are written in terms of cw and ch for that reason.
  const ui::TRect client = image->ClientBounds();
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  EXPECT_EQ(image->GetContentSizeValue().cx, 400);
  // A page at a time, never past the picture's end.
  lookandfeel::TcxControl* control = image;
  // Scroll reports the position it reached through `pos`, which the check after the loop compares
  // with TopLeft.
  int pos = 0;
  control->Scroll(core::TScrollBarKind::sbHorizontal, ui::scPageDown, pos);
  EXPECT_EQ(image->TopLeft().x, cw);
  // Five more pages ask for far more than the 400 pixels there are, so the position must stop at
  // the last full view, 400 - cw.
  for (int i = 0; i < 5; ++i) control->Scroll(core::TScrollBarKind::sbHorizontal, ui::scPageDown, pos);
  EXPECT_EQ(image->TopLeft().x, 400 - cw);
  EXPECT_EQ(pos, 400 - cw);
  // Panning with the mouse stops at the picture's edges too.
  MouseMove(image, 70, 20);
  MouseDown(image, 70, 20);
  MouseMove(image, 100, 10);
  // The picture follows the mouse, so the origin moves the opposite way. From (70, 20) to (100,
  // 10) is 30 right and 10 up, which takes 30 from x and adds 10 to y.
  EXPECT_EQ(image->TopLeft().x, 400 - cw - 30);
  EXPECT_EQ(image->TopLeft().y, 10);
  MouseMove(image, 90, 40);  // down past the top
  EXPECT_EQ(image->TopLeft().x, 400 - cw - 20);
  // The mouse is now 20 below the point where it was pressed, which would put y at -20. It is held
  // at 0 while x still follows.
  EXPECT_EQ(image->TopLeft().y, 0);
  MouseUp(image, 90, 40);
  // Zoomed to 200 the content doubles and the position stays inside it.
  image->ZoomingOptions()->SetZoomPercent(200);
  EXPECT_EQ(image->GetContentSizeValue().cx, 800);
  // The largest position is the content less the client: 800 - cw across and 600 - ch down. Only
  // the range is checked, not where in it the zoom leaves the view.
  EXPECT_LE(image->TopLeft().x, 800 - cw);
  EXPECT_GE(image->TopLeft().y, 0);
  EXPECT_LE(image->TopLeft().y, 600 - ch);
  // Centred, or another fit mode: no bars and no scrolling.
  image->Properties()->SetCenter(true);
  Process();
  EXPECT_FALSE(image->HScrollBarVisible() || image->VScrollBarVisible());
  EXPECT_EQ(image->TopLeft().x, 0);
  EXPECT_EQ(image->TopLeft().y, 0);
}

TEST_F(ImageEdit, AZoomGestureChangesTheZoomByAQuarterOfItsDistance) {
  TcxImage* image = PlaceImage();
  image->Properties()->SetFitMode(ifmNormal);
  ImgFill(image->Picture(), 50, 40, ui::clRed);
  // The gesture is sent through the interface, the way a gesture handler that knows nothing of the
  // image editor would send it.
  core::IdxZoomClient* client = image;
  // Each case starts from the result of the one before, beginning at 100. 40 / 4 adds 10, -3 / 4
  // rounds toward zero and changes nothing, -80 / 4 takes 20 off, and 10000 / 4 runs into the
  // maximum of 500.
  struct Case {
    int delta, expected;
  } cases[] = {{40, 110}, {-3, 110}, {-80, 90}, {10000, 500}};
  for (const Case& c : cases) {
    bool handled = false;
    client->Zoom(c.delta, handled);
    // Even the -3 that changes nothing counts as handled. The flag says that the editor takes zoom
    // gestures, not that the percentage moved.
    EXPECT_TRUE(handled);
    EXPECT_EQ(image->ZoomingOptions()->ZoomPercent(), c.expected) << c.delta;
  }
  // Only a picture in normal size zooms.
  image->Properties()->SetFitMode(ifmFit);
  bool handled = false;
  client->Zoom(40, handled);
  // Unhandled leaves the gesture to others, and the 500 from the loop stays as it was.
  EXPECT_FALSE(handled);
  EXPECT_EQ(image->ZoomingOptions()->ZoomPercent(), 500);
}

TEST_F(ImageEdit, MenuEnablingPerGraphicClass) {
  // A bitmap on the clipboard.
  ui::TBitmap clip(4, 3);
  ui::Clipboard()->Assign(&clip);
  struct Case {
    const char* cls;
    bool picture, readOnly;
    // Cut, Copy, Paste, Delete, Load, camera, Save, custom
    bool enabled[8];
  };
  // An empty editor loses Cut, Copy, Delete and Save, which need a picture. Read-only takes away
  // what would change it, Cut, Paste, Delete and Load, and leaves Copy and Save. TIcon has no
  // clipboard actions but can still be deleted and saved. The camera item is disabled in every row
  // and the custom item enabled in every row.
  const Case cases[] = {
      {"TBitmap", true, false, {true, true, true, true, true, false, true, true}},
      {"TBitmap", false, false, {false, false, true, false, true, false, false, true}},
      {"TBitmap", true, true, {false, true, false, false, false, false, true, true}},
      {"TJPEGImage", true, false, {true, true, true, true, true, false, true, true}},
      {"TIcon", true, false, {false, false, false, true, true, false, true, true}},
      {"TMetafile", true, false, {true, true, false, true, true, false, true, true}},
      {"TdxPNGImage", true, false, {true, true, false, true, true, false, true, true}},
  };
  TcxImage* image = PlaceImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.picture ? " with picture" : " empty") + (c.readOnly ? " read-only" : ""));
    // ImgFill hands over a bitmap in every case, so the differences between the rows come from the
    // class name set here and not from the picture.
    image->Properties()->SetGraphicClassName(rtl::Utf8ToString(c.cls));
    image->Properties()->SetReadOnly(c.readOnly);
    if (c.picture)
      ImgFill(image->Picture(), 8, 8, ui::clBlue);
    else
      image->Picture()->SetGraphic(nullptr);
    // Enabling, visibility, captions and pictures of the items are brought up to date here, so it
    // has to run after each change and before the items are read.
    image->PreparePopup();
    for (int tag = 0; tag < 8; ++tag) EXPECT_EQ(ItemEnabled(image, tag), c.enabled[tag]) << "item " << tag;
  }
  // Captions, visibility and the separators.
  ui::TMenuItem* root = image->PopupMenuOfImage()->Items();
  // Eight actions and two separators, at places 4 and 8. The item numbers below count the
  // separators.
  ASSERT_EQ(root->Count(), 10);
  EXPECT_EQ(root->Items(0)->Caption(), u"Cu&t");
  EXPECT_EQ(root->Items(6)->Caption(), u"Assign From Ca&mera...");
  EXPECT_EQ(root->Items(7)->Caption(), u"Save &As...");
  // The custom item is hidden by default, and the separator before it goes with it. The table
  // above still finds it enabled, as enabling and visibility are set apart.
  EXPECT_FALSE(root->Items(9)->Visible());
  EXPECT_FALSE(root->Items(8)->Visible());
  EXPECT_TRUE(root->Items(4)->Visible());
  image->Properties()->PopupMenuLayout()->SetMenuItems({TcxPopupMenuItem::pmiCopy, TcxPopupMenuItem::pmiCustom});
  image->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Mine");
  image->PreparePopup();
  // With only Copy and the custom item left, separator 4 has nothing to set apart because the
  // items after it up to 7 are gone. Separator 8 is needed between Copy and the custom item.
  EXPECT_FALSE(root->Items(0)->Visible());
  EXPECT_TRUE(root->Items(1)->Visible());
  EXPECT_FALSE(root->Items(4)->Visible());
  EXPECT_TRUE(root->Items(8)->Visible());
  EXPECT_EQ(root->Items(9)->Caption(), u"Mine");
}

// A 16 x 16 custom glyph: a teal square on fuchsia (the bottom-left pixel's
// colour, so transparent).
void ImgCustomGlyph(ui::TBitmap* glyph) {
  glyph->SetPixelFormat(ui::pf24bit);
  glyph->SetSize(16, 16);
  glyph->Canvas()->Brush()->SetColor(ui::clFuchsia);
  glyph->Canvas()->FillRect(ui::TRect{0, 0, 16, 16});
  glyph->Canvas()->Brush()->SetColor(ui::clTeal);
  // The square is 10 x 10 pixels, from 3 up to but not including 13. The golden test at the end
  // counts exactly these 100 teal pixels in its screenshot.
  glyph->Canvas()->FillRect(ui::TRect{3, 3, 13, 13});
}

TEST_F(ImageEdit, MenuShowsTheSharedPicturesAndTheCustomGlyph) {
  TcxImage* image = PlaceImage();
  // A second editor shows that the list is shared and, at the end, that a glyph set on one editor
  // stays out of the other's menu.
  TcxImage* other = PlaceImage();
  image->PreparePopup();
  other->PreparePopup();
  core::TcxImageList* shared = cxImageMenuImages();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(image->PopupMenuOfImage()->Images(), shared);
  EXPECT_EQ(other->PopupMenuOfImage()->Images(), shared);
  // One picture for each action except the custom one, which has no entry in the list.
  ASSERT_EQ(shared->Count(), 7);
  EXPECT_EQ(shared->Width(), 16);
  EXPECT_EQ(shared->Height(), 16);

  // Each picture drawn on white: its fuchsia corner masked out, and a pixel
  // only its own artwork has in that colour, so a list in the wrong order or
  // a glyph loaded twice shows.
  auto rgb = [](int r, int g, int b) { return ui::TColor(r | (g << 8) | (b << 16)); };
  struct Mark {
    const char* name;
    int x, y;
    ui::TColor colour;
  };
  const Mark marks[7] = {
      {"cut", 6, 12, rgb(208, 32, 32)},       {"copy", 8, 7, rgb(0, 0, 128)},
      {"paste", 3, 5, rgb(150, 96, 40)},      {"delete", 2, 2, rgb(208, 32, 32)},
      {"load", 3, 5, rgb(192, 144, 32)},      {"camera", 6, 8, rgb(40, 96, 176)},
      {"save", 2, 10, rgb(40, 80, 168)},
  };
  std::vector<std::vector<ui::TColor>> drawn;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(marks[i].name);
    ui::TBitmap bmp;
    bmp.SetPixelFormat(ui::pf24bit);
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(ui::clWhite);
    bmp.Canvas()->FillRect(ui::TRect{0, 0, 16, 16});
    static_cast<ui::TCustomImageList*>(shared)->Draw(bmp.Canvas(), 0, 0, i);
    // This corner is fuchsia in the artwork. White here means that it was masked out and the
    // background shows through.
    EXPECT_EQ(bmp.Canvas()->Pixels(0, 15), ui::clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixels(marks[i].x, marks[i].y), marks[i].colour);
    std::vector<ui::TColor> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(bmp.Canvas()->Pixels(x, y));
    // Compares all pixels with every picture drawn earlier, which finds a repeated picture even
    // where the single marked pixel would not.
    for (size_t j = 0; j < drawn.size(); ++j) EXPECT_NE(pixels, drawn[j]) << "same as " << marks[j].name;
    drawn.push_back(std::move(pixels));
  }

  // Items 0 to 6 name their pictures by their action; the custom item has
  // none in the list and shows its own glyph only while one is set.
  image->Properties()->PopupMenuLayout()->SetMenuItems(
      {TcxPopupMenuItem::pmiCut, TcxPopupMenuItem::pmiCopy, TcxPopupMenuItem::pmiPaste, TcxPopupMenuItem::pmiDelete,
       TcxPopupMenuItem::pmiLoad, TcxPopupMenuItem::pmiWebCam, TcxPopupMenuItem::pmiSave, TcxPopupMenuItem::pmiCustom});
  image->PreparePopup();
  ui::TMenuItem* root = image->PopupMenuOfImage()->Items();
  for (int i = 0; i < root->Count(); ++i) {
    ui::TMenuItem* item = root->Items(i);
    // Separators have no action, so the tag check is only for real items.
    if (item->IsLine()) continue;
    SCOPED_TRACE(item->Tag());
    if (item->Tag() < 7) {
      // The tag doubles as the image index, which is why the order of the shared list must match
      // the order of the actions.
      EXPECT_EQ(item->ImageIndex(), item->Tag());
      EXPECT_TRUE(item->HasBitmap());
    } else {
      EXPECT_EQ(item->ImageIndex(), -1);
      EXPECT_FALSE(item->HasBitmap());
    }
  }
  ui::TMenuItem* custom = root->Items(9);
  // Makes sure that place 9 really is the custom action before its glyph is checked.
  ASSERT_EQ(custom->Tag(), 7);
  ui::TBitmap glyph;
  ImgCustomGlyph(&glyph);
  image->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&glyph);
  image->PreparePopup();
  ASSERT_TRUE(custom->HasBitmap());
  EXPECT_EQ(custom->BitmapSize(), (ui::TSize{16, 16}));
  EXPECT_EQ(custom->Bitmap()->Canvas()->Pixels(8, 8), ui::clTeal);
  // Drawn through the item: teal inside, the fuchsia edge left transparent.
  ui::TBitmap out;
  out.SetPixelFormat(ui::pf24bit);
  out.SetSize(16, 16);
  out.Canvas()->Brush()->SetColor(ui::clWhite);
  out.Canvas()->FillRect(ui::TRect{0, 0, 16, 16});
  custom->DrawBitmap(out.Canvas(), 0, 0);
  EXPECT_EQ(out.Canvas()->Pixels(8, 8), ui::clTeal);
  EXPECT_EQ(out.Canvas()->Pixels(1, 1), ui::clWhite);
  // A changed glyph reaches the item at the next popup; a removed one leaves
  // the item without a picture.
  image->Properties()->PopupMenuLayout()->CustomMenuItemGlyph()->Canvas()->SetPixels(8, 8, ui::clNavy);
  image->PreparePopup();
  EXPECT_EQ(custom->Bitmap()->Canvas()->Pixels(8, 8), ui::clNavy);
  image->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(nullptr);
  image->PreparePopup();
  EXPECT_FALSE(custom->HasBitmap());
  // The other editor's custom item never had a glyph.
  EXPECT_FALSE(other->PopupMenuOfImage()->Items()->Items(9)->HasBitmap());
}

TEST_F(ImageEdit, PastedBitmapIsStoredInTheGraphicClassesFormat) {
  ui::TBitmap source;
  source.SetPixelFormat(ui::pf24bit);
  source.SetSize(16, 12);
  source.Canvas()->Brush()->SetColor(ui::clGreen);
  source.Canvas()->FillRect(ui::TRect{0, 0, 16, 12});
  struct Case {
    const char* cls;
    std::string magic;
    const rtl::ClassInfo* stored;
  };
  // A JPEG stream begins with the bytes FF D8 and a bitmap file with the letters BM. These tell
  // which format the value is in, apart from the class of the picture held.
  const Case cases[] = {{"TJPEGImage", "\xFF\xD8", &ui::TJPEGImage::classInfo()},
                        {"TBitmap", "BM", &ui::TBitmap::classInfo()}};
  TcxImage* image = PlaceImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // Emptied in each round, so that the plain V below can be seen to do nothing and the picture
    // of the last round can't pass for a pasted one.
    image->Picture()->SetGraphic(nullptr);
    image->Properties()->SetGraphicClassName(rtl::Utf8ToString(c.cls));
    ui::Clipboard()->Assign(&source);
    int changes = 0;
    // Counts the change events of this round. The closure refers to the local `changes`, so it is
    // removed again before the round ends.
    image->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++changes; });
    Focus(image);
    Key('V');  // without Ctrl: nothing
    EXPECT_EQ(image->Picture()->Graphic(), nullptr);
    win::headless::KeyDown(win::VK_CONTROL);
    Key('V');
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    // Compares the exact class: the bitmap from the clipboard must have become the graphic class
    // of the editor.
    EXPECT_EQ(image->Picture()->Graphic()->ClassType(), c.stored);
    EXPECT_EQ(ImgValueBytes(image).substr(0, c.magic.size()), c.magic);
    EXPECT_EQ(image->Picture()->Width(), 16);
    // The paste is one change to the outside, even though the bitmap may be converted on the way
    // in.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(image->ModifiedAfterEnter());
    image->Properties()->OnChange = {};
  }
}

TEST_F(ImageEdit, MetafileCopiedAndPastedBackUnchanged) {
  TcxImage* image = PlaceImage();
  image->Properties()->SetGraphicClassName(u"TMetafile");
  for (const char* name : {"shapes.wmf", "shapes.emf"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ImgSample(name);
    image->SetEditValue(Variant::FromAnsiString(bytes));
    // Checks that storing keeps the bytes as they are, so a difference after pasting can only come
    // from the clipboard trip.
    ASSERT_EQ(ImgValueBytes(image), bytes);
    image->CopyToClipboard();
    // The two kinds of metafile use different clipboard formats: an .emf goes as CF_ENHMETAFILE
    // and a .wmf as CF_METAFILEPICT.
    EXPECT_TRUE(ui::Clipboard()->HasFormat(std::string(name).ends_with("emf") ? win::CF_ENHMETAFILE
                                                                               : win::CF_METAFILEPICT));
    // The editor is emptied before pasting. Otherwise the picture already there would satisfy the
    // comparison.
    image->EditAndClear();
    EXPECT_TRUE(rtl::VarIsNull(image->EditValue()));
    ASSERT_TRUE(image->CanPasteFromClipboard());
    image->PasteFromClipboard();
    EXPECT_EQ(ImgValueBytes(image), bytes);
  }
  // Cut leaves the editor empty and the clipboard with the picture.
  image->CutToClipboard();
  EXPECT_TRUE(rtl::VarIsNull(image->EditValue()));
  EXPECT_TRUE(ui::Clipboard()->HasFormat(win::CF_ENHMETAFILE));
  // An icon class never pastes, whatever the clipboard holds.
  image->Properties()->SetGraphicClassName(u"TIcon");
  ui::TBitmap b(2, 2);
  ui::Clipboard()->Assign(&b);
  EXPECT_FALSE(image->CanPasteFromClipboard());
  // The editor is empty since the cut, so a picture here could only have come from this paste.
  image->PasteFromClipboard();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
}

TEST_F(ImageEdit, LoadAndSaveThroughTheDialogs) {
  testing_support::TempDir tmp;
  const std::filesystem::path dir = tmp.path();
  {
    // Writes a 30 x 20 PNG for the load below. The size differs from the one saved later, so the
    // two files can't be taken for each other.
    ui::TPngImage png;
    png.Assign(static_cast<rtl::TPersistent*>(nullptr));
    ui::TBitmap bmp(30, 20);
    png.Assign(&bmp);
    png.SaveToFile(rtl::Utf8ToString((dir / "in.png").string()));
  }
  TcxImage* image = PlaceImage();
  image->Properties()->SetGraphicClassName(u"TdxPNGImage");
  std::vector<std::string> closes;
  // Records how each load dialog ended: crEnter when a file was chosen, and any other reason as a
  // cancel.
  image->Properties()->OnClosePopup = editors::TcxEditClosePopupEvent::fromClosure(
      this, [&](rtl::TObject*, editors::TcxEditCloseUpReason r) {
        closes.push_back(r == editors::TcxEditCloseUpReason::crEnter ? "enter" : "cancel");
      });
  // Only compared with null after the call: the dialog lives inside it.
  ui::TOpenDialog* asked = nullptr;
  String askedFilter, askedExt;
  bool askedSave = false;
  bool answer = false;
  String chosen;
  // Takes the place of the dialog: its result is the user's OK or Cancel. It notes what the dialog
  // was set up with and fills in the file name. All variables are captured by reference, so the
  // test steers the next dialog by changing `answer` and `chosen` between calls.
  ui::SetFileDialogHook([&](ui::TOpenDialog* d) {
    asked = d;
    askedSave = d->IsSaveDialog();
    askedFilter = d->Filter;
    askedExt = d->DefaultExt;
    d->FileName = chosen;
    return answer;
  });
  // Cancelled: nothing loaded.
  image->LoadFromFile();
  ASSERT_NE(asked, nullptr);
  EXPECT_FALSE(askedSave);
  // Without a custom filter, the filter comes from the editor's graphic class.
  EXPECT_EQ(askedFilter, ui::GraphicFilter(GetGraphicClassByName(u"TdxPNGImage")));
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  // Chosen: loaded, modified by the user.
  answer = true;
  chosen = rtl::Utf8ToString((dir / "in.png").string());
  image->LoadFromFile();
  ASSERT_NE(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(image->Picture()->Width(), 30);
  EXPECT_TRUE(image->ModifiedAfterEnter());
  // Each dialog closed once, the cancelled one as well as the accepted one.
  EXPECT_EQ(closes, (std::vector<std::string>{"cancel", "enter"}));
  // A custom filter wins.
  image->Properties()->SetCustomFilter(u"Pictures|*.png");
  // Cancelled on purpose: only the filter is of interest, and the picture stays.
  answer = false;
  image->LoadFromFile();
  EXPECT_EQ(askedFilter, u"Pictures|*.png");
  image->Properties()->SetCustomFilter(u"");
  // Read-only: no dialog at all.
  image->Properties()->SetReadOnly(true);
  // Reset to null, so that a value left by an earlier dialog can't hide that none was opened. The
  // empty save below does the same.
  asked = nullptr;
  image->LoadFromFile();
  EXPECT_EQ(asked, nullptr);
  image->Properties()->SetReadOnly(false);

  // Save: the class of the picture held decides filter and extension.
  ImgFill(image->Picture(), 12, 10, ui::clBlue);
  answer = true;
  chosen = rtl::Utf8ToString((dir / "out.bmp").string());
  image->SaveToFile();
  EXPECT_TRUE(askedSave);
  EXPECT_EQ(askedExt, u"bmp");
  EXPECT_EQ(askedFilter, ui::GraphicFilter(ui::TGraphicClass::of<ui::TBitmap>()));
  ui::TPicture back;
  // Read back into a separate picture, which checks the file itself and not the state of the
  // editor.
  back.LoadFromFile(chosen);
  EXPECT_EQ(back.Width(), 12);
  EXPECT_EQ(back.Graphic()->ClassType(), &ui::TBitmap::classInfo());
  // Nothing to save: no dialog.
  image->Picture()->SetGraphic(nullptr);
  asked = nullptr;
  image->SaveToFile();
  EXPECT_EQ(asked, nullptr);
}

// A file chosen in the dialog that holds no picture (empty, cut short, or
// other bytes under a picture's extension) is refused with its name, and the
// editor keeps showing and storing the picture it had, instead of taking a
// picture that fails on every paint.
TEST_F(ImageEdit, AFileThatHoldsNoPictureIsRefusedAndThePictureStays) {
  testing_support::TempDir tmp;
  // The eight bytes that open every PNG file. Followed by only a length and the IHDR name, they
  // make a file that looks right at its start and then ends.
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  // The strings with zero bytes are given their length, as a plain literal would end at the first
  // zero.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.png", ""},
      {"text.png", "not a picture"},
      {"cut.png", png + std::string("\0\0\0\x0dIHDR", 8)},
      {"cut.jpg", "\xff\xd8\xff"},
  };
  TcxImage* image = PlaceImage();
  image->Properties()->SetGraphicClassName(u"TdxPNGImage");
  ImgFill(image->Picture(), 30, 20, ui::clRed);
  Process();
  const std::string stored = ImgValueBytes(image);
  ASSERT_FALSE(stored.empty());
  const ui::TRect shown = ColourBounds(image, ui::clRed);
  // Guards the later comparisons: if no red were found, the inverted rectangle would equal itself
  // each time and prove nothing.
  ASSERT_GT(shown.right, shown.left);
  String chosen;
  ui::SetFileDialogHook([&](ui::TOpenDialog* d) {
    d->FileName = chosen;
    return true;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = tmp.path() / c.name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the editor opens it.
    std::ofstream(file, std::ios::binary) << c.bytes;
    chosen = rtl::Utf8ToString(file.string());
    String error;
    // If nothing is thrown, `error` stays empty and the search for the file name below fails. A
    // load that wrongly succeeds is caught that way.
    try {
      image->LoadFromFile();
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.ClassName(), "EInvalidGraphic");
      error = e.Message();
    }
    EXPECT_NE(error.find(chosen), String::npos) << rtl::StringToUtf8(error);
    EXPECT_EQ(image->Picture()->Width(), 30);
    // Compared inside EXPECT_TRUE, so a failure doesn't print both binary values.
    EXPECT_TRUE(ImgValueBytes(image) == stored);  // the stored picture is unchanged
    const ui::TRect now = ColourBounds(image, ui::clRed);
    EXPECT_EQ(std::vector<int>({now.left, now.top, now.right, now.bottom}),
              std::vector<int>({shown.left, shown.top, shown.right, shown.bottom}));
  }
}

TEST_F(ImageEdit, KeyboardMenuOpensAtTenTen) {
  ui::SetFileDialogHook([](ui::TOpenDialog*) { return false; });  // never a modal form here
  ui::TBitmap onClipboard(3, 3);
  ui::Clipboard()->Assign(&onClipboard);  // Paste enabled: Down x4 reaches Delete
  TcxImage* image = PlaceImage();
  Focus(image);
  // The menu runs its own loop inside SendMessageW, which returns only once the menu has closed.
  // Keys meant for the menu have to be waiting beforehand, so this Esc goes first.
  win::headless::PressKey(win::VK_ESCAPE);
  // Windows sends -1, -1 as the position when the context menu is asked for by keyboard. The
  // editor then uses the point 10, 10 of its client area.
  win::SendMessageW(image->Handle(), win::WM_CONTEXTMENU, win::WPARAM(image->Handle()), win::MAKELPARAM(-1, -1));
  const win::POINT p = ScreenPoint(image, 10, 10);
  EXPECT_EQ(image->LastPopupPoint(), (ui::TPoint{p.x, p.y}));
  ASSERT_NE(image->PopupMenuOfImage(), nullptr);
  EXPECT_EQ(image->PopupMenuOfImage()->PopupPoint(), (ui::TPoint{p.x, p.y}));
  // Delete from the menu (Down x4, Enter): the picture goes.
  ImgFill(image->Picture(), 8, 8, ui::clRed);
  // The first Down marks Cut, and the next three go to Copy, Paste and Delete.
  for (int i = 0; i < 4; ++i) win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  const win::POINT q = ScreenPoint(image, 30, 30);
  // With a real position the menu opens there, given in screen coordinates.
  win::SendMessageW(image->Handle(), win::WM_CONTEXTMENU, win::WPARAM(image->Handle()), win::MAKELPARAM(q.x, q.y));
  EXPECT_EQ(image->LastPopupPoint(), (ui::TPoint{q.x, q.y}));
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  // No items: the standard handling.
  image->Properties()->PopupMenuLayout()->SetMenuItems({});
  // False means that the editor showed no menu of its own and leaves the request to the standard
  // handling.
  EXPECT_FALSE(image->DoContextPopup(ui::TPoint{-1, -1}));
}

TEST_F(ImageEdit, AnimationOptionsReachTheSmartImageOnly) {
  TcxImage* image = PlaceImage();
  // Set before there is a picture: the option must be remembered and handed to the smart image
  // when one arrives.
  image->AnimationOptions()->SetAnimationLoop(core::TdxDefaultBoolean::bFalse);
  image->Properties()->SetGraphicClassName(u"TdxPNGImage");
  ui::TPngImage png;
  ui::TBitmap b(4, 4);
  png.Assign(&b);
  rtl::TBytesStream s;
  png.SaveToStream(&s);
  // Only the first Size() bytes of the stream's buffer are taken, as the buffer may be longer than
  // the data.
  image->SetEditValue(Variant::FromAnsiString(std::string(s.Bytes().begin(), s.Bytes().begin() + std::ptrdiff_t(s.Size()))));
  auto* smart = dynamic_cast<core::TdxGPImage*>(image->Picture()->Graphic());
  ASSERT_NE(smart, nullptr);
  EXPECT_EQ(image->AnimationOptions()->AnimatedGraphic(), smart);
  EXPECT_EQ(smart->AnimationLoop(), core::TdxDefaultBoolean::bFalse);
  // With the picture in place, a change goes straight through to it.
  image->AnimationOptions()->SetAnimationLoop(core::TdxDefaultBoolean::bTrue);
  EXPECT_EQ(smart->AnimationLoop(), core::TdxDefaultBoolean::bTrue);
  ImgFill(image->Picture(), 4, 4, ui::clRed);  // a bitmap: not remembered
  // Once the smart image is replaced, the options must let go of it, or a later change would reach
  // a picture no longer held.
  EXPECT_EQ(image->AnimationOptions()->AnimatedGraphic(), nullptr);
}

// A grid cell's measure: the default height for an empty cell, the caption
// for a value that is no picture, the picture shrunk to the width asked.
TEST_F(ImageEdit, CellContentSize) {
  Owned<TcxImageProperties> props{rtl::Create<TcxImageProperties>(nullptr)};
  props->SetGraphicClassName(u"TdxPNGImage");
  editors::TcxEditStyle style{nullptr, false};
  editorstest::Paper paper(10, 10);
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
  const editors::TcxEditSizeProperties any;
  auto measure = [&](const Variant& v, const editors::TcxEditSizeProperties& sp) {
    return data->GetEditContentSize(paper.c(), v, sp);
  };
  // A null value has no width of its own, only the default height of a cell.
  EXPECT_EQ(measure(rtl::Null(), any), (ui::TSize{0, 15}));
  props->SetCaption(u"(PICTURE)");
  // 7 is no picture, so the caption is measured. Its width depends on the font, so only a width
  // above zero is asked for.
  EXPECT_GT(measure(Variant(7), any).cx, 0);
  ui::TPngImage png;
  ui::TBitmap b(300, 200);
  png.Assign(&b);
  rtl::TBytesStream s;
  png.SaveToStream(&s);
  const Variant value = Variant::FromAnsiString(std::string(s.Bytes().begin(), s.Bytes().begin() + std::ptrdiff_t(s.Size())));
  EXPECT_EQ(measure(value, any), (ui::TSize{300, 200}));
  editors::TcxEditSizeProperties narrow;
  // A width of 150 for a 300 x 200 picture is a scale of 0.5, which brings the height down to 100.
  narrow.Width = 150;
  EXPECT_EQ(measure(value, narrow), (ui::TSize{150, 100}));  // ifmFit shrinks a picture too large
  props->SetFitMode(ifmNormal);
  EXPECT_EQ(measure(value, narrow), (ui::TSize{300, 200}));  // normal mode does not
}

TEST_F(ImageEdit, EditValueAndCaption) {
  TcxImage* image = PlaceImage();
  EXPECT_EQ(image->Width(), 140);
  EXPECT_TRUE(rtl::VarIsNull(image->EditValue()));
  image->Properties()->SetCaption(u"No picture");
  ui::TRect text = ColourBounds(image, ui::clWindowText == ui::clBlack ? ui::clBlack : ui::clBlack);
  // The caption must reach across the middle of the client, 70 and 50, on both axes. If no text
  // were drawn, the inverted bounds would fail these checks too.
  EXPECT_LT(text.left, 70);
  EXPECT_GT(text.right, 70);
  EXPECT_LT(text.top, 50);
  EXPECT_GT(text.bottom, 50);
  // A value the class cannot read empties the picture silently.
  ImgFill(image->Picture(), 8, 8, ui::clRed);
  image->SetEditValue(Variant::FromAnsiString("not a picture at all"));
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  image->SetEditValue(Variant(5));
  EXPECT_TRUE(rtl::VarIsNull(image->EditValue()));
  // A PNG value kept by the PNG class round-trips unchanged.
  image->Properties()->SetGraphicClassName(u"TdxPNGImage");
  ui::TPngImage png;
  ui::TBitmap b(6, 4);
  png.Assign(&b);
  rtl::TBytesStream s;
  png.SaveToStream(&s);
  const std::string bytes(s.Bytes().begin(), s.Bytes().begin() + std::ptrdiff_t(s.Size()));
  image->SetEditValue(Variant::FromAnsiString(bytes));
  EXPECT_EQ(image->Picture()->Width(), 6);
  // The value must be the bytes that were set and not a new encoding of the picture, which could
  // differ while looking the same.
  EXPECT_EQ(ImgValueBytes(image), bytes);
}

}  // namespace
}  // namespace editors_ext::testing

namespace editors_ext::testing {
namespace {

// A 60 x 40 picture whose stretching shows: quarters in four colours and a
// white diagonal.
void ImgGoldenPicture(ui::TPicture* picture) {
  ui::TBitmap bmp;
  bmp.SetPixelFormat(ui::pf24bit);
  bmp.SetSize(60, 40);
  const ui::TColor colours[4] = {ui::clRed, ui::clGreen, ui::clBlue, ui::clYellow};
  // The column is q % 2 and the row q / 2, so q = 3 fills {30, 20, 60, 40} in yellow.
  for (int q = 0; q < 4; ++q) {
    bmp.Canvas()->Brush()->SetColor(colours[q]);
    bmp.Canvas()->FillRect(ui::TRect{(q % 2) * 30, (q / 2) * 20, (q % 2) * 30 + 30, (q / 2) * 20 + 20});
  }
  // Runs from (10, 0) to (49, 39). Its slope shows when the two axes are scaled differently.
  for (int x = 0; x < 40; ++x) bmp.Canvas()->SetPixels(x + 10, x, ui::clWhite);
  picture->SetGraphic(&bmp);
}

TEST_F(ImageEdit, GoldenFitModesZoomBarAndMenu) {
  const TcxImageFitMode modes[] = {ifmNormal, ifmStretch, ifmProportionalStretch, ifmFit, ifmFill};
  std::vector<TcxImage*> images;
  for (int i = 0; i < 5; ++i) {
    // Three editors to a row, 150 apart across and 110 down, so the fifth stands at (160, 120).
    // The zoomed one below takes the sixth place at (310, 120).
    TcxImage* image = Place<TcxImage>(10 + (i % 3) * 150, 10 + (i / 3) * 110, 140, 100);
    image->Properties()->SetFitMode(modes[i]);
    image->Properties()->SetShowFocusRect(false);
    ImgGoldenPicture(image->Picture());
    images.push_back(image);
  }
  // The one in normal mode zoomed to 200, its zoom bar shown under the mouse.
  TcxImage* zoomed = Place<TcxImage>(310, 120, 140, 100);
  zoomed->Properties()->SetFitMode(ifmNormal);
  zoomed->Properties()->SetShowFocusRect(false);
  zoomed->ZoomingOptions()->SetShowZoomTrackBar(true);
  zoomed->ZoomingOptions()->SetZoomPercent(200);
  ImgGoldenPicture(zoomed->Picture());
  // An empty one shows its caption.
  TcxImage* empty = Place<TcxImage>(10, 230, 140, 100);
  empty->Properties()->SetCaption(u"(PICTURE)");
  // The zoom bar shows only while the mouse is over the editor, so this comes before the
  // screenshot.
  MouseMove(zoomed, 70, 40);
  EXPECT_TRUE(zoomed->IsZoomTrackBarShown());
  form()->Repaint();
  Process();
  const gdi::ImageBGRA sheet = win::headless::Screenshot(form()->Handle());
  // Wide enough for all the editors, whose edges end at 450 and 330. The rest of the form is left
  // out of the comparison.
  gdi::ImageBGRA part(460, 340);
  for (int y = 0; y < 340; ++y)
    for (int x = 0; x < 460; ++x) part.at(x, y) = sheet.at(x, y);
  EXPECT_GOLDEN(part, "editors_ext", "image_fit_modes", {.channelTolerance = 40, .maxDifferingPixels = 80});

  // The menu from the keyboard, with a bitmap on the clipboard and the custom
  // item shown with its own glyph.
  images[3]->Properties()->PopupMenuLayout()->SetMenuItems(
      {TcxPopupMenuItem::pmiCut, TcxPopupMenuItem::pmiCopy, TcxPopupMenuItem::pmiPaste, TcxPopupMenuItem::pmiDelete,
       TcxPopupMenuItem::pmiLoad, TcxPopupMenuItem::pmiWebCam, TcxPopupMenuItem::pmiSave, TcxPopupMenuItem::pmiCustom});
  images[3]->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Stamp");
  ui::TBitmap glyph;
  ImgCustomGlyph(&glyph);
  images[3]->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&glyph);
  ui::TBitmap clip(3, 3);
  ui::Clipboard()->Assign(&clip);
  gdi::ImageBGRA withMenu;
  // A message posted to the editor reaches it inside the menu's loop: the
  // picture is taken with the menu up, then Esc closes it.
  constexpr win::UINT kShotMessage = win::WM_APP + 7;
  auto previous = images[3]->WindowProc();
  // `previous` is captured by value, and every other message goes on to it, so the editor works as
  // usual while the menu is open.
  images[3]->SetWindowProc(ui::TWndMethod::fromClosure(images[3], [&, previous](ui::TMessage& m) {
    if (m.Msg != kShotMessage) {
      previous(m);
      return;
    }
    withMenu = win::headless::Screenshot(nullptr);
    // Closes the menu from inside its own loop. Without it, the SendMessageW below would not
    // return.
    win::headless::PressKey(win::VK_ESCAPE);
  }));
  Focus(images[3]);
  // Posted before the menu opens, so it waits in the queue until the menu's loop takes it out.
  win::PostMessageW(images[3]->Handle(), kShotMessage, 0, 0);
  win::SendMessageW(images[3]->Handle(), win::WM_CONTEXTMENU, win::WPARAM(images[3]->Handle()),
                    win::MAKELPARAM(-1, -1));
  // Stops here if the shot was never taken, as the copy below would read from an empty image.
  ASSERT_GT(withMenu.width, 0);
  const ui::TRect menu = images[3]->PopupMenuOfImage()->LastBounds();
  // Screen coordinates, from the editor's client origin to four pixels past the menu, so the
  // menu's edge is in the picture.
  const ui::TRect shotRect{images[3]->ClientOrigin().x, images[3]->ClientOrigin().y, menu.right + 4, menu.bottom + 4};
  gdi::ImageBGRA menuShot(shotRect.right - shotRect.left, shotRect.bottom - shotRect.top);
  for (int y = 0; y < menuShot.height; ++y)
    for (int x = 0; x < menuShot.width; ++x) menuShot.at(x, y) = withMenu.at(shotRect.left + x, shotRect.top + y);
  EXPECT_GOLDEN(menuShot, "editors_ext", "image_menu", {.channelTolerance = 40, .maxDifferingPixels = 80});
  ui::TMenuItem* root = images[3]->PopupMenuOfImage()->Items();
  EXPECT_EQ(root->Items(2)->DisplayCaption(), u"Paste");
  EXPECT_EQ(root->Items(9)->DisplayCaption(), u"Stamp");
  // The pictures are in the shot: the custom glyph's teal square (10 x 10)
  // and the delete cross's red.
  auto count = [&](ui::TColor c) {
    const std::uint32_t want =
        0xFF000000u | (std::uint32_t(c & 0xFF) << 16) | (c & 0xFF00) | ((std::uint32_t(c) >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < menuShot.height; ++y)
      for (int x = 0; x < menuShot.width; ++x) n += (menuShot.at(x, y) | 0xFF000000u) == want;
    return n;
  };
  // 10 x 10 = 100: the square must be drawn unscaled, and no other teal may be in the shot.
  EXPECT_EQ(count(ui::clTeal), 100);
  // A lower bound only, since the cut picture carries the same red in its artwork.
  EXPECT_GE(count(ui::TColor(208 | (32 << 8) | (32 << 16))), 20);
}

}  // namespace
}  // namespace editors_ext::testing
