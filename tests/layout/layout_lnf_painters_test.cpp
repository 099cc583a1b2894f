// One layout (nested, tabbed, collapsed and wrapped groups) painted by each
// look-and-feel kind on a headless form: the frame each kind draws (checked
// at chosen pixels), the captions' texts, the kinds' offsets and minimum
// sizes, and a picture of each.
#include <gtest/gtest.h>

#include "lib/core/cxGraphicsBitmaps.h"

#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxThemeEngine.h"
#include "lib/core/dxUxTheme.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutGroupPainters.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_classic.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/surface.h"
#include "platform/theme/theme.h"
#include "platform/ui/colors.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

using lookandfeel::TcxGroupBoxCaptionPosition;
using lookandfeel::TcxLookAndFeelKind;

// TColor keeps red in the low byte, so 0x0060E0 is red E0, green 60, blue 00. lnfRgb turns it into
// 0xE06000, the order in which screenshot pixels are compared.
constexpr ui::TColor kLnfSkinFrame = ui::TColor(0x000060E0);
constexpr ui::TColor kLnfSkinBand = ui::TColor(0x00F0E0C0);
constexpr ui::TColor kLnfWebFrame = ui::TColor(0x00904010);
constexpr ui::TColor kLnfWebCaption = ui::TColor(0x00F8E0C8);

// A skin for the layout: an orange frame, a pale caption band and the
// caption beside (not over) the border.
class LnfGroupSkinPainter : public lookandfeel::TcxUltraFlatLookAndFeelPainter {
 public:
  // SetSkinName finds this painter by this exact text, so both fixtures' skin look-and-feels must
  // pass the same string.
  String LookAndFeelName() override { return u"LayoutGroupSkin"; }
  lookandfeel::TcxLookAndFeelStyle LookAndFeelStyle() override { return lookandfeel::TcxLookAndFeelStyle::lfsSkin; }
  void DrawGroupBoxFrame(core::TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition,
                         core::TcxBorders) override {
    // The position and the border set are ignored: a full frame is drawn whatever sides are asked
    // for, so a left-side pixel is enough to recognise it.
    ACanvas->FrameRect(R, kLnfSkinFrame);
  }
  void DrawGroupBoxCaption(core::TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition,
                           const TRect&) override {
    ACanvas->FillRect(R, kLnfSkinBand);
  }
  // Three pixels on each side come back in the tests as the caption's content offsets {3, 3, 3,
  // 3}.
  TRect GroupBoxBorderSize(bool, TcxGroupBoxCaptionPosition) override { return TRect{3, 3, 3, 3}; }
  int GroupBoxCaptionTailSize(TcxGroupBoxCaptionPosition) override { return 4; }
  // This answer makes the caption offset 0 and keeps the 3-pixel border size along the text, where
  // a caption over the border would get 2.
  bool IsGroupBoxCaptionTextDrawnOverBorder(TcxGroupBoxCaptionPosition) override { return false; }
};

// Hosts the layout on the form: each paint fills the client area with the button face colour and
// then draws the container over it. The panel does not own the container, so the pointer has to be
// cleared before the container is freed.
class LnfPanel : public ui::TPanel {
  RTL_CLASS(LnfPanel, ui::TPanel)

 public:
  using ui::TPanel::TPanel;
  TdxLayoutContainer* layout = nullptr;

 protected:
  void Paint() override {
    core::TcxCanvas canvas(Canvas());
    canvas.FillRect(ClientRect(), ui::clBtnFace);
    dxLayoutPaintContainer(layout, &canvas);
  }
};

// Ties the layout to the panel named by itemsParent: the panel's client rectangle is the space
// laid out, and a request to repaint goes to the panel.
class LnfContainer : public TestLayoutContainer {
  RTL_CLASS(LnfContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  // Without a parent panel the bounds are empty, so the container can be asked for them before
  // itemsParent is set.
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
  // The root group decides for the whole container; with no root the answer is no.
  bool AllowWrapItems() const override { return Root() && Root()->IsWrapItemsAllowed(); }
  // The rectangle is ignored and the whole panel is repainted, which costs more but cannot leave a
  // stale part in a screenshot.
  void InvalidateRect(const TRect&, bool) override {
    if (itemsParent) itemsParent->Invalidate();
  }
};

// Chooses the look-and-feel class that makeLookAndFeel creates.
enum class LnfKind { Standard, Office, Web, Cx, Skin };
// Chooses the set of pixel checks. It is separate from the kind because one kind can draw several
// frames (Cx gives Etched, UltraFlat or ThemedBox) and two kinds can share one (Standard and Cx
// both give Etched).
enum class LnfFrame { Etched, ThemedBox, OfficeLine, WebLines, UltraFlat, SkinBox };

// One row of the parameter table. The golden name also becomes the test's name, so it must be
// unique and hold just letters, digits and underscores. cxKind and cxNative matter for the Cx kind
// alone.
struct LnfCase {
  const char* golden;
  LnfKind kind;
  bool themed;
  TcxLookAndFeelKind cxKind;
  bool cxNative;
  LnfFrame frame;
};

std::string lnfCaseName(const testing::TestParamInfo<LnfCase>& AInfo) { return AInfo.param.golden; }

// The themed flag has to agree with the frame: the two ThemedBox rows are the two with themes on.
// The native Cx row needs both themed and cxNative, and lfOffice11 is expected to draw the same
// frame as lfUltraFlat.
const LnfCase kLnfCases[] = {
    {"lnf_standard_themed", LnfKind::Standard, true, TcxLookAndFeelKind::lfStandard, false, LnfFrame::ThemedBox},
    {"lnf_standard_classic", LnfKind::Standard, false, TcxLookAndFeelKind::lfStandard, false, LnfFrame::Etched},
    {"lnf_office", LnfKind::Office, false, TcxLookAndFeelKind::lfStandard, false, LnfFrame::OfficeLine},
    {"lnf_web", LnfKind::Web, false, TcxLookAndFeelKind::lfStandard, false, LnfFrame::WebLines},
    {"lnf_cx_flat", LnfKind::Cx, false, TcxLookAndFeelKind::lfFlat, false, LnfFrame::Etched},
    {"lnf_cx_standard", LnfKind::Cx, false, TcxLookAndFeelKind::lfStandard, false, LnfFrame::Etched},
    {"lnf_cx_ultraflat", LnfKind::Cx, false, TcxLookAndFeelKind::lfUltraFlat, false, LnfFrame::UltraFlat},
    {"lnf_cx_office11", LnfKind::Cx, false, TcxLookAndFeelKind::lfOffice11, false, LnfFrame::UltraFlat},
    {"lnf_cx_native", LnfKind::Cx, true, TcxLookAndFeelKind::lfStandard, true, LnfFrame::ThemedBox},
    {"lnf_skin", LnfKind::Skin, false, TcxLookAndFeelKind::lfStandard, false, LnfFrame::SkinBox},
};

// Drops the top byte so that alpha does not affect comparisons. The coordinates are not checked,
// so callers must pass a point inside the image.
std::uint32_t lnfPixel(const gdi::ImageBGRA& AImage, int X, int Y) {
  return AImage.pixels[std::size_t(Y) * AImage.width + X] & 0xFFFFFF;
}
std::uint32_t lnfRgb(ui::TColor AColor) {
  // ColorToRGB first resolves system colours such as clBtnShadow to real values. Red and blue then
  // change places, as a COLORREF has red lowest and the image has blue lowest: 0x00F8E0C8 becomes
  // 0xC8E0F8.
  const gdi::COLORREF c = ui::ColorToRGB(AColor);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
int lnfDarkPixels(const gdi::ImageBGRA& AImage, const TRect& R) {
  int count = 0;
  // The rectangle is clipped to the image, so a caption partly outside it is counted as far as it
  // shows, and an empty rectangle gives 0.
  for (int y = std::max(0, int(R.top)); y < std::min(int(R.bottom), AImage.height); ++y)
    for (int x = std::max(0, int(R.left)); x < std::min(int(R.right), AImage.width); ++x) {
      const std::uint32_t p = lnfPixel(AImage, x, y);
      // The three channels add up to 765 for white. A grey of 0x50 gives 240 and counts as dark;
      // 0x54 gives 252 and does not.
      if (int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF) < 250) ++count;
    }
  return count;
}

// Runs once for each row of kLnfCases. SetUp fixes the theme state, the font and the sizes before
// the look-and-feel is made, buildLayout then fills the container, and TearDown puts the
// process-wide theme settings back.
class LayoutLookAndFeelPaintersTest : public LayoutTest, public testing::WithParamInterface<LnfCase> {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    core::dxCoreInitialization();
    // The switch and the provider are shared by the whole process, so both are remembered before
    // anything changes them.
    themesBefore = theme::ThemesEnabled();
    providerBefore = core::dxVisualStylesProvider();
    // The switch is set before the provider is installed again, because it is read at that moment;
    // in the other order the old state would stay in force.
    theme::SetThemesEnabled(GetParam().themed);
    restartThemes(&core::dxThemeEngineProvider());
    // Stops the case early if the theme state did not take effect, since each later frame check
    // would then fail for a misleading reason.
    ASSERT_EQ(dxLayoutIsThemedGroupBox(), GetParam().themed);
    lookandfeel::cxLookAndFeelPaintersManager()->Register(std::make_unique<LnfGroupSkinPainter>());
    host = rtl::Create<LnfPanel>(form.get());
    host->SetName(u"Host");
    host->SetParent(form.get());
    host->SetBevelOuter(ui::bvNone);
    // The panel's size decides where the nozzle items wrap and how large the golden picture is, so
    // changing it changes both.
    host->SetBounds(0, 0, 360, 330);
    form->SetBounds(0, 0, 380, 370);
    lnf = rtl::Create<LnfContainer>(form.get());
    lnf->itemsParent = host;
    // A fixed font keeps the text measures, and with them each rectangle and picture, independent
    // of the form's default. A negative height gives the character height without the internal
    // leading.
    lnf->font.SetName(u"Tahoma");
    lnf->font.SetHeight(-11);
    lnf->Initialize();
    lnf->SetLayoutLookAndFeel(makeLookAndFeel());
    // The root fills the panel, so the groups inside have a known width to stretch and wrap in.
    lnf->Root()->SetAlignHorz(ahClient);
    lnf->Root()->SetAlignVert(avClient);
    host->layout = lnf;
  }
  void TearDown() override {
    // Cleared first, so that a paint arriving during the teardown does not reach a freed
    // container.
    host->layout = nullptr;
    lnf->Free();
    LayoutTest::TearDown();
    // Same order as in SetUp: first the switch, then the provider that reads it.
    theme::SetThemesEnabled(themesBefore);
    restartThemes(providerBefore);
  }

  // The theme manager reads the switch anew (its listener window may belong
  // to an earlier test's screen).
  static void restartThemes(core::IdxVisualStylesProvider* AProvider) {
    // Passing through nullptr makes the next call a real change even when AProvider is the
    // provider already installed.
    core::dxSetVisualStylesProvider(nullptr);
    core::dxSetVisualStylesProvider(AProvider);
  }

  // Creates the look-and-feel of the current row with the form as its owner. The settings made
  // here are the numbers that the pixel checks count on.
  TdxCustomLayoutLookAndFeel* makeLookAndFeel() {
    const LnfCase& c = GetParam();
    switch (c.kind) {
      case LnfKind::Standard: return rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
      case LnfKind::Office: return rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get());
      case LnfKind::Web: {
        auto* web = rtl::Create<TdxLayoutWebLookAndFeel>(form.get());
        // Two pixels of frame and one of separator are what the WebLines checks measure; change
        // them together.
        web->WebGroupOptions()->SetFrameWidth(2);
        web->WebGroupOptions()->SetFrameColor(kLnfWebFrame);
        web->WebGroupOptions()->WebCaptionOptions()->SetColor(kLnfWebCaption);
        web->WebGroupOptions()->WebCaptionOptions()->SetSeparatorWidth(1);
        return web;
      }
      case LnfKind::Cx: {
        auto* cx = rtl::Create<TdxLayoutCxLookAndFeel>(form.get());
        cx->LookAndFeel()->SetKind(c.cxKind);
        cx->LookAndFeel()->SetNativeStyle(c.cxNative);
        return cx;
      }
      case LnfKind::Skin: {
        auto* skin = rtl::Create<TdxLayoutSkinLookAndFeel>(form.get());
        // Native style is turned off so that the system theme does not take the place of the named
        // skin. IsSkinPainterUsed later confirms the choice.
        skin->LookAndFeel()->SetNativeStyle(false);
        skin->LookAndFeel()->SetSkinName(u"LayoutGroupSkin");
        return skin;
      }
    }
    // Reached by none of the enumerators; it gives the function a value on every path.
    return nullptr;
  }

  template <class T>
  T* item(TdxCustomLayoutGroup* AParent, const char16_t* ACaption) {
    // The cast is sound because CreateItem is given T's own class information.
    auto* result = static_cast<T*>(lnf->CreateItem(T::classInfo(), AParent));
    result->SetCaption(ACaption);
    return result;
  }
  TdxLayoutGroup* groupIn(TdxCustomLayoutGroup* AParent, const char16_t* ACaption, TdxLayoutDirection ADirection) {
    // No class is named here, so the container picks its group class; the cast counts on that
    // being TdxLayoutGroup or a descendant.
    auto* g = static_cast<TdxLayoutGroup*>(lnf->CreateGroup(nullptr, AParent));
    g->SetCaption(ACaption);
    g->SetLayoutDirection(ADirection);
    return g;
  }

  // Cliente (with Endereço, its caption on the left), Abas (two pages), and
  // a row of Histórico (collapsed) beside Bicos (five items that wrap).
  void buildLayout() {
    // The whole tree is built inside one update, so that no half-built layout is calculated while
    // groups and captions are being added.
    lnf->BeginUpdate();
    client = groupIn(lnf->Root(), u"Cliente", ldVertical);
    item<TdxLayoutLabeledItem>(client, u"Nome: Posto Central");
    address = groupIn(client, u"Endereço", ldVertical);
    // A caption on the left is drawn turned, which gives the test one vertical caption beside the
    // horizontal ones.
    address->CaptionOptions()->SetLayout(clLeft);
    item<TdxLayoutLabeledItem>(address, u"Rua XV, 100");
    item<TdxLayoutLabeledItem>(address, u"Curitiba");
    tabs = groupIn(lnf->Root(), u"Abas", ldTabbed);
    TdxLayoutGroup* data = groupIn(tabs, u"Dados", ldVertical);
    item<TdxLayoutLabeledItem>(data, u"Tanque 1: 5000 L");
    TdxLayoutGroup* notes = groupIn(tabs, u"Notas", ldVertical);
    item<TdxLayoutLabeledItem>(notes, u"Sem notas");
    TdxLayoutGroup* row = groupIn(lnf->Root(), u"", ldHorizontal);
    // The row exists only to put two groups side by side; without a border it adds no frame of its
    // own to the picture.
    row->SetShowBorder(false);
    history = groupIn(row, u"Histórico", ldVertical);
    history->ButtonOptions()->SetShowExpandButton(true);
    hidden = item<TdxLayoutLabeledItem>(history, u"Oculto");
    // Collapsed after its item was added, so there is a real item whose absence from the screen
    // can be checked.
    history->SetExpanded(false);
    nozzles = groupIn(row, u"Bicos", ldVertical);
    nozzles->SetAlignHorz(ahClient);
    nozzles->SetAllowWrapItems(true);
    // The items wrap inside this borderless holder, not directly in Bicos. The rows made by
    // wrapping become the holder's children, which is where the test counts them.
    TdxLayoutGroup* holder = groupIn(nozzles, u"", ldHorizontal);
    holder->SetShowBorder(false);
    holder->SetAlignHorz(ahClient);
    holder->SetAllowWrapItems(true);
    for (const char16_t* caption : {u"Bico 1", u"Bico 2", u"Bico 3", u"Bico 4", u"Bico 5"}) {
      auto* bico = item<TdxLayoutLabeledItem>(holder, caption);
      // Five items of 60 pixels need 300 even without gaps, more than is left beside Histórico and
      // inside the borders of a 360-pixel panel. Left alignment keeps them from being stretched.
      bico->SizeOptions()->SetWidth(60);
      bico->SetAlignHorz(ahLeft);
      // Kept in order of creation, because after wrapping the holder's children include row groups
      // and an index there no longer leads to a given item.
      bicos.push_back(bico);
    }
    nozzleHolder = holder;
    lnf->EndUpdate();
    // Lets the pending layout and paint messages run, so that the view infos and the panel's
    // picture are ready for the test.
    win::headless::ProcessMessages();
  }

  // For groups only: the cast is unchecked. Fetch the view info again after a new calculation
  // instead of keeping the old pointer.
  static TdxLayoutGroupViewInfo* gvi(TdxCustomLayoutItem* AGroup) {
    return static_cast<TdxLayoutGroupViewInfo*>(AGroup->ViewInfo());
  }

  bool themesBefore = false;
  core::IdxVisualStylesProvider* providerBefore = nullptr;
  LnfPanel* host = nullptr;
  LnfContainer* lnf = nullptr;
  TdxLayoutGroup* client = nullptr;
  TdxLayoutGroup* address = nullptr;
  TdxLayoutGroup* tabs = nullptr;
  TdxLayoutGroup* history = nullptr;
  TdxLayoutGroup* nozzles = nullptr;
  TdxLayoutGroup* nozzleHolder = nullptr;
  TdxLayoutLabeledItem* hidden = nullptr;
  std::vector<TdxLayoutLabeledItem*> bicos;
};

TEST_P(LayoutLookAndFeelPaintersTest, EachKindDrawsItsGroupsFramesAndCaptions) {
  const LnfCase& c = GetParam();
  buildLayout();
  // One picture serves all the pixel checks below, while the rectangles are read from the live
  // view infos. Nothing in between may change the layout, or the two would no longer match.
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  EXPECT_GOLDEN(shot, "layout", c.golden);

  // Every group view info is of the kind's class.
  TdxLayoutGroupViewInfo* clientInfo = gvi(client);
  // The exact class name is compared because a cast would also accept a descendant: the Office
  // class derives from the Standard one, and the skin class from the Cx one. The unchecked casts
  // in the frame section rely on this match.
  switch (c.kind) {
    case LnfKind::Standard: EXPECT_EQ(clientInfo->ClassName(), u"TdxLayoutGroupStandardViewInfo"); break;
    case LnfKind::Office: EXPECT_EQ(clientInfo->ClassName(), u"TdxLayoutGroupOfficeViewInfo"); break;
    case LnfKind::Web: EXPECT_EQ(clientInfo->ClassName(), u"TdxLayoutGroupWebViewInfo"); break;
    case LnfKind::Cx: EXPECT_EQ(clientInfo->ClassName(), u"TdxLayoutGroupCxLookAndFeelViewInfo"); break;
    case LnfKind::Skin: EXPECT_EQ(clientInfo->ClassName(), u"TdxLayoutGroupSkinLookAndFeelViewInfo"); break;
  }

  // The captions a person reads are drawn where their view infos say.
  struct Caption {
    TdxLayoutGroup* group;
    const char16_t* text;
  };
  // Abas and its pages are not in this list; their look is covered by the golden picture.
  for (const Caption& caption : {Caption{client, u"Cliente"}, Caption{address, u"Endereço"},
                                 Caption{history, u"Histórico"}, Caption{nozzles, u"Bicos"}}) {
    SCOPED_TRACE(rtl::StringToUtf8(caption.text));
    auto* view = gvi(caption.group)->CaptionViewInfo();
    ASSERT_TRUE(gvi(caption.group)->HasCaption());
    EXPECT_EQ(view->GetText(), caption.text);
    // More than 12 dark pixels shows that text was really drawn in the reported area without tying
    // the check to exact glyph shapes.
    EXPECT_GT(lnfDarkPixels(shot, view->TextAreaBounds()), 12);
  }
  EXPECT_EQ(gvi(address)->GetCaptionSide(), sdLeft);
  const TRect addressText = gvi(address)->CaptionViewInfo()->TextAreaBounds();
  // Text turned by a quarter is taller than it is wide, which tells a rotated caption from one
  // merely placed on the left.
  EXPECT_GT(addressText.bottom - addressText.top, addressText.right - addressText.left) << "turned caption";

  // The collapsed group hides its item; the wrapping group made rows.
  EXPECT_FALSE(history->Expanded());
  // Both outcomes count as hidden: no view info at all, or one that reports itself as not visible.
  EXPECT_FALSE(hidden->ViewInfo() && hidden->ViewInfo()->GetActuallyVisible());
  int rows = 0;
  // The holder may have plain items as children too, so the cast filters for groups and the flag
  // for those that wrapping created.
  for (int i = 0; i < nozzleHolder->Count(); ++i)
    if (auto* g = dynamic_cast<TdxCustomLayoutGroup*>(nozzleHolder->Items(i)); g && g->IsAutoCreatedForWrap()) ++rows;
  EXPECT_GE(rows, 2) << "five 60-px items in a narrow group wrap";
  for (TdxLayoutLabeledItem* bico : bicos) {
    const TRect r = bico->ViewInfo()->Bounds();
    // The right edge of a rectangle is exclusive, so an item may end exactly at the client area's
    // right edge.
    EXPECT_LE(r.right, gvi(nozzles)->ClientAreaBounds().right) << rtl::StringToUtf8(bico->Caption());
    EXPECT_GT(lnfDarkPixels(shot, bico->ViewInfo()->CaptionViewInfo()->TextAreaBounds()), 12);
  }
  EXPECT_GT(bicos[4]->ViewInfo()->Bounds().top, bicos[0]->ViewInfo()->Bounds().top) << "the last on a lower row";

  // The frame at chosen pixels: the left side of Cliente half-way down (and
  // the caption side for Office).
  const TRect bounds = clientInfo->Bounds();
  // Half-way down is clear of the caption and the corners, so a pixel at the left edge there
  // belongs to the side border or to nothing.
  const int midY = (bounds.top + bounds.bottom) / 2;
  // A point 8 pixels in from the left and 3 above the bottom stands for the group's empty inside.
  // It serves as the reference for telling a border from no border.
  const std::uint32_t background = lnfPixel(shot, bounds.left + 8, bounds.bottom - 3);
  switch (c.frame) {
    case LnfFrame::Etched:
    case LnfFrame::ThemedBox:
    case LnfFrame::UltraFlat: {
      // This branch serves both Standard and Cx rows, so the cast is checked: the Cx view info has
      // to be a Standard one as well to offer GetFrameBounds.
      auto* standard = dynamic_cast<TdxLayoutGroupStandardViewInfo*>(clientInfo);
      ASSERT_NE(standard, nullptr);
      const TRect frame = standard->GetFrameBounds();
      // The caption-side line runs through the middle of the caption text.
      const TRect text = clientInfo->CaptionViewInfo()->TextAreaBounds();
      EXPECT_GT(frame.top, text.top);
      EXPECT_LT(frame.top, text.bottom);
      EXPECT_EQ(frame.left, bounds.left);
      if (c.frame == LnfFrame::Etched) {
        // An etched line is two pixels thick: the shadow colour at the edge and the highlight one
        // pixel further in.
        EXPECT_EQ(lnfPixel(shot, frame.left, midY), lnfRgb(ui::clBtnShadow));
        EXPECT_EQ(lnfPixel(shot, frame.left + 1, midY), lnfRgb(ui::clBtnHighlight));
        // On the right either colour of the pair is accepted as the outermost pixel. The row is 2
        // pixels below the caption text instead of half-way down.
        EXPECT_EQ(lnfPixel(shot, frame.right - 1, text.bottom + 2) == lnfRgb(ui::clBtnShadow) ||
                      lnfPixel(shot, frame.right - 1, text.bottom + 2) == lnfRgb(ui::clBtnHighlight),
                  true);
      } else if (c.frame == LnfFrame::UltraFlat) {
        EXPECT_EQ(lnfPixel(shot, frame.left, midY), lnfRgb(ui::clHighlight));
      } else {
        // The theme's own colours are not known here, so the check asks that the edge differs from
        // the inside and that left and right match.
        EXPECT_NE(lnfPixel(shot, frame.left, midY), background) << "the theme's group box";
        EXPECT_EQ(lnfPixel(shot, frame.left, midY), lnfPixel(shot, frame.right - 1, midY));
      }
      // Nothing of the frame crosses the caption.
      EXPECT_EQ(lnfPixel(shot, text.left - 1, frame.top), lnfPixel(shot, text.left - 1, frame.top - 3));
      break;
    }
    case LnfFrame::OfficeLine: {
      auto* office = static_cast<TdxLayoutGroupOfficeViewInfo*>(clientInfo);
      const TRect frame = office->GetFrameBounds();
      EXPECT_EQ(frame.bottom - frame.top, 2);
      // Six pixels past the caption's right edge the strip is free of text, so its two rows show
      // the plain line: shadow above, highlight below.
      const int x = clientInfo->CaptionViewInfo()->BoundsRect().right + 6;
      EXPECT_EQ(lnfPixel(shot, x, frame.top), lnfRgb(ui::clBtnShadow));
      EXPECT_EQ(lnfPixel(shot, x, frame.top + 1), lnfRgb(ui::clBtnHighlight));
      EXPECT_EQ(lnfPixel(shot, bounds.left, midY), background) << "no side borders";
      EXPECT_EQ(office->GetCaptionViewInfoOffset(), 0);
      EXPECT_EQ(clientInfo->CaptionViewInfo()->BoundsRect().left, bounds.left) << "caption at the corner";
      break;
    }
    case LnfFrame::WebLines: {
      auto* web = static_cast<TdxLayoutGroupWebViewInfo*>(clientInfo);
      EXPECT_EQ(lnfPixel(shot, bounds.left, midY), lnfRgb(kLnfWebFrame));
      EXPECT_EQ(lnfPixel(shot, bounds.left + 1, midY), lnfRgb(kLnfWebFrame));
      // The third column must already differ; otherwise a frame thicker than the configured 2
      // pixels would pass.
      EXPECT_NE(lnfPixel(shot, bounds.left + 2, midY), lnfRgb(kLnfWebFrame)) << "two frames, no more";
      const TRect caption = clientInfo->CaptionViewInfo()->BoundsRect();
      EXPECT_GE(caption.top, bounds.top + 2) << "caption set in by the frames";
      // Four pixels in from the top right corner is inside both frames and away from the text at
      // the left, so the colour found there shows that the band spans the group's full width.
      EXPECT_EQ(lnfPixel(shot, bounds.right - 4, bounds.top + 4), lnfRgb(kLnfWebCaption)) << "caption band";
      ASSERT_TRUE(web->HasCaptionSeparator());
      const TRect separator = web->GetCaptionSeparatorBounds();
      EXPECT_EQ(separator.bottom - separator.top, 1);
      // Sampled at the middle of its length, where the side frames cannot be mistaken for it,
      // since frames and separator share one colour.
      EXPECT_EQ(lnfPixel(shot, (separator.left + separator.right) / 2, separator.top), lnfRgb(kLnfWebFrame));
      EXPECT_GE(separator.top, caption.bottom);
      break;
    }
    case LnfFrame::SkinBox: {
      auto* skin = static_cast<TdxLayoutGroupSkinLookAndFeelViewInfo*>(clientInfo);
      // Asserted first because without the registered painter the colours and offsets below would
      // come from another look-and-feel.
      ASSERT_TRUE(skin->IsSkinPainterUsed());
      const TRect frame = skin->GetFrameBounds();
      EXPECT_EQ(lnfPixel(shot, frame.left, midY), lnfRgb(kLnfSkinFrame));
      // Two pixels below the top lies in the caption band, which sits above the frame, so the band
      // colour is expected there and not the frame colour.
      EXPECT_EQ(lnfPixel(shot, bounds.right - 4, bounds.top + 2), lnfRgb(kLnfSkinBand)) << "the skin's caption band";
      EXPECT_EQ(skin->GetCaptionViewInfoOffset(), 0) << "caption beside the border";
      EXPECT_FALSE(skin->CanDrawBackground());
      break;
    }
  }
}

// The names come from the rows, so a failing case can be run alone, for example with a filter
// ending in /lnf_office.
INSTANTIATE_TEST_SUITE_P(Kinds, LayoutLookAndFeelPaintersTest, testing::ValuesIn(kLnfCases), lnfCaseName);

// The kinds' numbers on one captioned group of a plain layout.
class LayoutGroupKindsTest : public LayoutTest {
 protected:
  // Prepares an empty container without a look-and-feel. Each test sets its own, adds groups with
  // captioned, and then calls calculate before reading any view info. The theme state is saved
  // here even though just one test changes it, so TearDown can restore it without conditions.
  void SetUp() override {
    LayoutTest::SetUp();
    core::dxCoreInitialization();
    themesBefore = theme::ThemesEnabled();
    providerBefore = core::dxVisualStylesProvider();
    lookandfeel::cxLookAndFeelPaintersManager()->Register(std::make_unique<LnfGroupSkinPainter>());
    host = rtl::Create<LnfPanel>(form.get());
    host->SetParent(form.get());
    host->SetBevelOuter(ui::bvNone);
    host->SetBounds(0, 0, 300, 200);
    kinds = rtl::Create<LnfContainer>(form.get());
    kinds->itemsParent = host;
    kinds->font.SetName(u"Tahoma");
    kinds->font.SetHeight(-11);
    kinds->Initialize();
    host->layout = kinds;
  }
  void TearDown() override {
    // The panel lets go of the container before it is freed, and the theme switch goes back before
    // the provider is installed again.
    host->layout = nullptr;
    kinds->Free();
    LayoutTest::TearDown();
    theme::SetThemesEnabled(themesBefore);
    core::dxSetVisualStylesProvider(nullptr);
    core::dxSetVisualStylesProvider(providerBefore);
  }
  // The provider is removed and set again after the switch changes, so that the new value is read.
  // Call it before the layout is calculated.
  void useThemes(bool AOn) {
    theme::SetThemesEnabled(AOn);
    core::dxSetVisualStylesProvider(nullptr);
    core::dxSetVisualStylesProvider(&core::dxThemeEngineProvider());
  }
  // Adds a group to the root with one labelled item in it, so that the sizes under test are those
  // of a group with content.
  TdxLayoutGroup* captioned(const char16_t* ACaption) {
    auto* g = static_cast<TdxLayoutGroup*>(kinds->CreateGroup(nullptr, kinds->Root()));
    g->SetCaption(ACaption);
    auto* label = static_cast<TdxLayoutLabeledItem*>(kinds->CreateItem(TdxLayoutLabeledItem::classInfo(), g));
    label->SetCaption(u"Conteúdo");
    return g;
  }
  // Recalculates, then lets the paint run, so that both the view infos and a following screenshot
  // show the latest settings. Pointers from info may be out of date afterwards, which is why the
  // tests fetch them again.
  void calculate() {
    kinds->LayoutChanged(false);
    host->Invalidate();
    win::headless::ProcessMessages();
  }
  static TdxLayoutGroupViewInfo* info(TdxCustomLayoutItem* AGroup) {
    return static_cast<TdxLayoutGroupViewInfo*>(AGroup->ViewInfo());
  }

  bool themesBefore = false;
  core::IdxVisualStylesProvider* providerBefore = nullptr;
  LnfPanel* host = nullptr;
  LnfContainer* kinds = nullptr;
};

// The band's sample text ("Qq") measures in the caption's font each time,
// the font changed between measures (kept sizes follow the font
// description): height and width as a canvas in that font measures them.
TEST_F(LayoutGroupKindsTest, TheCaptionsSampleTextMeasuresInEachFontItIsGiven) {
  auto* look = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  kinds->SetLayoutLookAndFeel(look);
  TdxLayoutGroup* g = captioned(u"Tanques");
  // The first two fonts come back at the end, after a bold one and another face. A size kept under
  // an incomplete key, such as the name without height or style, would then give a wrong measure.
  const struct {
    const char16_t* name;
    int height;
    bool bold;
  } fonts[] = {{u"Tahoma", -11, false}, {u"Tahoma", -24, false}, {u"Tahoma", -11, true},
               {u"Courier New", -16, false}, {u"Tahoma", -11, false}, {u"Tahoma", -24, false}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(testing::Message() << rtl::StringToUtf8(f.name) << " " << f.height << (f.bold ? " bold" : ""));
    kinds->font.SetName(f.name);
    kinds->font.SetHeight(f.height);
    kinds->font.SetStyle(f.bold ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{});
    calculate();
    auto* caption = static_cast<TdxLayoutGroupCaptionViewInfo*>(info(g)->CaptionViewInfo());
    // The bitmap is there only for its canvas; one pixel is enough because text is measured and
    // not drawn.
    core::TcxBitmap32 bitmap(1, 1);
    bitmap.cxCanvas()->SetFont(caption->GetFont());
    const TSize sample = bitmap.cxCanvas()->TextExtent(u"Qq");
    // The caption reserves one pixel more than the sample in each direction: a sample 13 high and
    // 14 wide gives 14 and 15.
    EXPECT_EQ(caption->GetAvailableHorzTextHeight(), sample.cy + 1);
    EXPECT_EQ(caption->GetAvailableHorzTextWidth(), sample.cx + 1);
  }
}

TEST_F(LayoutGroupKindsTest, TheStandardFrameLineRunsThroughTheCaptionsMiddle) {
  auto* look = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  kinds->SetLayoutLookAndFeel(look);
  kinds->font.SetHeight(-13);
  TdxLayoutGroup* g = captioned(u"Tanques");
  calculate();
  auto* v = static_cast<TdxLayoutGroupStandardViewInfo*>(info(g));
  auto* caption = static_cast<TdxLayoutGroupCaptionViewInfo*>(v->CaptionViewInfo());
  ui::TFont* font = caption->GetFont();
  // Eight vertical dialog units make one character height, so 4 reach the middle of the text. Half
  // the frame width centres the line on it, and half the spare band height follows the text's own
  // centring. With 4 units giving 8 pixels, a frame of 2 and 4 spare pixels: 8 - 1 + 2 = 9.
  const int expected = look->VDLUToPixels(font, 4) - look->GetFrameWidth(sdTop, sdTop) / 2 +
                       (caption->GetAvailableHeight() - caption->GetAvailableTextHeight()) / 2;
  EXPECT_EQ(v->GetFrameBounds().top - v->CaptionAreaBounds().top, expected);
  // The 2 pixels taken off return as the caption's own content offset, so together they make 7
  // dialog units from the group's edge.
  EXPECT_EQ(v->GetCaptionViewInfoOffset(), look->HDLUToPixels(font, 7) - 2);
  EXPECT_EQ(v->CaptionAreaBounds().left - v->Bounds().left, v->GetCaptionViewInfoOffset());
  EXPECT_EQ(caption->GetContentOffsets(), (TRect{2, 0, 2, 0}));
  // Minimum width: the common one and the caption's offset.
  EXPECT_EQ(v->GetMinVisibleWidth(), v->TdxLayoutGroupViewInfo::GetMinVisibleWidth() + v->GetCaptionViewInfoOffset());
  g->CaptionOptions()->SetLayout(clLeft);
  calculate();
  v = static_cast<TdxLayoutGroupStandardViewInfo*>(info(g));
  // With the caption on the left the text runs vertically, so the 2-pixel offsets move from left
  // and right to top and bottom, and the caption offset is added to the minimum height instead of
  // the width.
  EXPECT_EQ(v->CaptionViewInfo()->GetContentOffsets(), (TRect{0, 2, 0, 2}));
  EXPECT_EQ(v->GetMinVisibleHeight(), v->TdxLayoutGroupViewInfo::GetMinVisibleHeight() + v->GetCaptionViewInfoOffset());
  EXPECT_GT(v->GetFrameBounds().left, v->Bounds().left);
}

TEST_F(LayoutGroupKindsTest, AnOfficeGroupHasOneLineAndTwentyPixelsMoreAlongItsCaption) {
  auto* look = rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get());
  kinds->SetLayoutLookAndFeel(look);
  TdxLayoutGroup* g = captioned(u"Bombas");
  g->SetAlignHorz(ahLeft);
  calculate();
  auto* v = static_cast<TdxLayoutGroupOfficeViewInfo*>(info(g));
  // Compared with the Standard class, not the common one, so the caption offset is already
  // included and the 20 pixels are all that Office adds. The height stays the same while the
  // caption runs horizontally.
  EXPECT_EQ(v->GetMinVisibleWidth(), v->TdxLayoutGroupStandardViewInfo::GetMinVisibleWidth() + 20);
  EXPECT_EQ(v->GetMinVisibleHeight(), v->TdxLayoutGroupStandardViewInfo::GetMinVisibleHeight());
  const TRect frame = v->GetFrameBounds();
  EXPECT_EQ(frame.bottom - frame.top, 2);
  EXPECT_EQ(frame.left, v->Bounds().left);
  // Left-aligned: no offset before the text, HDLU(5) after it.
  const int d = look->HDLUToPixels(v->CaptionViewInfo()->GetFont(), 5);
  EXPECT_EQ(v->CaptionViewInfo()->GetContentOffsets(), (TRect{0, 0, d, 0}));
  g->CaptionOptions()->SetAlignHorz(ui::taRightJustify);
  calculate();
  // The gap always faces the line that goes on beside the text, so for a right-justified caption
  // it moves from the right side to the left.
  EXPECT_EQ(info(g)->CaptionViewInfo()->GetContentOffsets(), (TRect{d, 0, 0, 0}));

  g->CaptionOptions()->SetLayout(clLeft);
  calculate();
  v = static_cast<TdxLayoutGroupOfficeViewInfo*>(info(g));
  EXPECT_EQ(v->GetMinVisibleHeight(), v->TdxLayoutGroupStandardViewInfo::GetMinVisibleHeight() + 20);
  EXPECT_EQ(v->GetFrameBounds().right - v->GetFrameBounds().left, 2);
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  const TRect b = v->Bounds();
  const TRect frame2 = v->GetFrameBounds();
  // Three pixels below the turned caption the vertical line is free of text. The assertion that
  // follows makes sure this row is still inside the group.
  const int y = v->CaptionViewInfo()->BoundsRect().bottom + 3;
  ASSERT_LT(y, b.bottom);

  EXPECT_EQ(lnfPixel(shot, frame2.left, y), lnfRgb(ui::clBtnShadow)) << "the line on the caption side";
  EXPECT_EQ(lnfPixel(shot, frame2.left + 1, y), lnfRgb(ui::clBtnHighlight));
  // If the column at the right edge equals the one 3 pixels further in, no border was drawn there.
  EXPECT_EQ(lnfPixel(shot, b.right - 1, (b.top + b.bottom) / 2), lnfPixel(shot, b.right - 4, (b.top + b.bottom) / 2))
      << "nothing on the other sides";
}

TEST_F(LayoutGroupKindsTest, WebFramesInsetTheCaptionButtonsAndItemsAndTheSeparatorStaysWithoutACaption) {
  auto* look = rtl::Create<TdxLayoutWebLookAndFeel>(form.get());
  // Frame 3 and separator 2 differ from each other on purpose of the arithmetic below: a 3 in an
  // expected value is one frame, a 6 is two, and a 2 is the separator.
  look->WebGroupOptions()->SetFrameWidth(3);
  look->WebGroupOptions()->SetFrameColor(kLnfWebFrame);
  look->WebGroupOptions()->WebCaptionOptions()->SetSeparatorWidth(2);
  kinds->SetLayoutLookAndFeel(look);
  TdxLayoutGroup* g = captioned(u"Bicos");
  g->ButtonOptions()->SetShowExpandButton(true);
  calculate();
  auto* v = static_cast<TdxLayoutGroupWebViewInfo*>(info(g));
  const TRect b = v->Bounds();
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  const int midY = (b.top + b.bottom) / 2;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lnfPixel(shot, b.left + i, midY), lnfRgb(kLnfWebFrame)) << i;
  EXPECT_NE(lnfPixel(shot, b.left + 3, midY), lnfRgb(kLnfWebFrame));
  EXPECT_EQ(v->CaptionAreaBounds().top, b.top + 3);
  EXPECT_GE(v->CaptionAreaBounds().left, b.left + 3 + v->GetCaptionViewInfoOffset());
  // The buttons mirror the caption at the other end: one frame and then their own offset, measured
  // inwards from the right edge.
  EXPECT_EQ(v->ButtonsAreaBounds().right, b.right - 3 - v->GetButtonsViewInfoOffset());
  EXPECT_GE(v->ItemsAreaBounds().left, b.left + 3);
  const TRect separator = v->GetCaptionSeparatorBounds();
  EXPECT_EQ(separator.bottom - separator.top, 2);
  // The separator follows the top frame and the caption band. With a band of 18 pixels it starts
  // 21 below the top and ends at 23, so the items may begin at 23 or lower.
  EXPECT_EQ(separator.top, b.top + 3 + v->CaptionBandSize());
  EXPECT_LE(separator.bottom, v->ItemsAreaBounds().top);
  // The second row is sampled, so a separator drawn only 1 pixel thick would fail.
  EXPECT_EQ(lnfPixel(shot, (separator.left + separator.right) / 2, separator.top + 1), lnfRgb(kLnfWebFrame));
  // Height: the common one and the separator; width: the caption offset
  // and the frames at both ends.
  EXPECT_EQ(v->GetMinVisibleHeight(), v->TdxLayoutGroupViewInfo::GetMinVisibleHeight() + 2);
  EXPECT_EQ(v->GetMinVisibleWidth(),
            v->TdxLayoutGroupViewInfo::GetMinVisibleWidth() + 2 * v->GetCaptionViewInfoOffset() + 6);

  // No frames and no caption: still a separator while expanded, none collapsed.
  look->WebGroupOptions()->SetFrameWidth(0);
  // Caption and expand button both go, so nothing is left in the band that could itself call for a
  // separator.
  g->CaptionOptions()->SetVisible(false);
  g->ButtonOptions()->SetShowExpandButton(false);
  calculate();
  v = static_cast<TdxLayoutGroupWebViewInfo*>(info(g));
  EXPECT_FALSE(v->HasCaption());
  EXPECT_TRUE(v->HasCaptionSeparator());
  g->SetExpanded(false);
  calculate();
  EXPECT_FALSE(static_cast<TdxLayoutGroupWebViewInfo*>(info(g))->HasCaptionSeparator());
}

// The darkest channel sum inside a rectangle.
int lnfDarkest(const gdi::ImageBGRA& AImage, const TRect& R) {
  // Starts at white, 765, which is also the result for an empty rectangle. The loops do not clip,
  // so the rectangle must lie inside the image.
  int result = 3 * 255;
  for (int y = R.top; y < R.bottom; ++y)
    for (int x = R.left; x < R.right; ++x) {
      const std::uint32_t p = lnfPixel(AImage, x, y);
      result = std::min(result, int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF));
    }
  return result;
}

TEST_F(LayoutGroupKindsTest, UnderThemesAnEnabledCaptionIsTheNormalGroupBoxTextAndADisabledOneTheDisabledText) {
  // Themes are switched on before the look-and-feel is created and the layout calculated, so that
  // all of it is measured and painted in the themed state.
  useThemes(true);
  ASSERT_TRUE(dxLayoutIsThemedGroupBox());
  kinds->SetLayoutLookAndFeel(rtl::Create<TdxLayoutStandardLookAndFeel>(form.get()));
  TdxLayoutGroup* on = captioned(u"Ligado");
  TdxLayoutGroup* off = captioned(u"Desligado");
  off->SetEnabled(false);
  calculate();
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  gdi::COLORREF normal = 0, disabled = 0;
  core::HTHEME theme = core::OpenTheme(core::TdxThemedObjectType::totButton);
  ASSERT_NE(theme, nullptr);
  // The expected colours are read from the theme itself instead of being written down here; part 4
  // is asked in state 1 for the enabled caption and in state 2 for the disabled one.
  ASSERT_EQ(core::GetThemeColor(theme, 4, 1, theme::TMT_TEXTCOLOR, normal), core::dxS_OK);
  ASSERT_EQ(core::GetThemeColor(theme, 4, 2, theme::TMT_TEXTCOLOR, disabled), core::dxS_OK);
  auto sum = [](gdi::COLORREF C) { return int(C & 0xFF) + int((C >> 8) & 0xFF) + int((C >> 16) & 0xFF); };
  // If both states had the same sum, the two checks below could not tell a disabled caption from
  // an enabled one.
  ASSERT_NE(sum(normal), sum(disabled));
  // Smoothed glyph edges blend text and background, but a fully covered pixel has the pure text
  // colour. On a lighter background that is the darkest pixel, so its sum must equal the theme's.
  EXPECT_EQ(lnfDarkest(shot, info(on)->CaptionViewInfo()->TextAreaBounds()), sum(normal));
  EXPECT_EQ(lnfDarkest(shot, info(off)->CaptionViewInfo()->TextAreaBounds()), sum(disabled));
}

TEST_F(LayoutGroupKindsTest, ASkinBesideItsBorderPutsTheCaptionAtTheCornerAndACollapsedGroupKeepsItsBand) {
  auto* look = rtl::Create<TdxLayoutSkinLookAndFeel>(form.get());
  look->LookAndFeel()->SetNativeStyle(false);
  look->LookAndFeel()->SetSkinName(u"LayoutGroupSkin");
  kinds->SetLayoutLookAndFeel(look);
  TdxLayoutGroup* g = captioned(u"Frentista");
  g->SetAlignVert(avTop);
  calculate();
  auto* v = static_cast<TdxLayoutGroupSkinLookAndFeelViewInfo*>(info(g));
  ASSERT_TRUE(v->IsSkinPainterUsed());
  EXPECT_EQ(v->CaptionPosition(), TcxGroupBoxCaptionPosition::cxgpTop);
  EXPECT_EQ(v->GetCaptionViewInfoOffset(), 0);
  // The skin's border sizes, along the text not replaced by 2 (beside the border).
  EXPECT_EQ(v->CaptionViewInfo()->GetContentOffsets(), (TRect{3, 3, 3, 3}));
  auto* caption = static_cast<TdxLayoutGroupCaptionViewInfo*>(v->CaptionViewInfo());
  // With the caption beside the border, the frame starts where the band ends instead of running
  // through the text.
  EXPECT_EQ(v->GetFrameBounds().top, v->Bounds().top + caption->GetAvailableHeight());
  g->SetExpanded(false);
  calculate();
  v = static_cast<TdxLayoutGroupSkinLookAndFeelViewInfo*>(info(g));
  caption = static_cast<TdxLayoutGroupCaptionViewInfo*>(v->CaptionViewInfo());
  // Collapsed, the group's top border is exactly the caption band, so the caption stays readable;
  // the left side keeps the width that the Cx class gives.
  EXPECT_EQ(v->GetBorderWidth(sdTop), caption->GetAvailableHeight());
  EXPECT_EQ(v->GetBorderWidth(sdLeft), v->TdxLayoutGroupCxLookAndFeelViewInfo::GetBorderWidth(sdLeft));
}

// The first index says whether there is a caption or a button, the second is the side. Row 0 gives
// cxgpCenter for all four sides; row 1 gives the position of the same name. No fixture is needed,
// as only the table is read.
TEST(LayoutGroupKindsMap, TheCaptionPositionFollowsTheSideOnlyWithACaptionOrButtons) {
  for (int side = 0; side < 4; ++side) EXPECT_EQ(dxCaptionPositionMap[0][side], TcxGroupBoxCaptionPosition::cxgpCenter);
  EXPECT_EQ(dxCaptionPositionMap[1][int(sdLeft)], TcxGroupBoxCaptionPosition::cxgpLeft);
  EXPECT_EQ(dxCaptionPositionMap[1][int(sdRight)], TcxGroupBoxCaptionPosition::cxgpRight);
  EXPECT_EQ(dxCaptionPositionMap[1][int(sdTop)], TcxGroupBoxCaptionPosition::cxgpTop);
  EXPECT_EQ(dxCaptionPositionMap[1][int(sdBottom)], TcxGroupBoxCaptionPosition::cxgpBottom);
}

}  // namespace
}  // namespace layout_test
