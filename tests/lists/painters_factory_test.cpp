// The painter registry's scan rules, with stand-in classes that carry the
// nine styles' class-level traits.
#include <gtest/gtest.h>

#include "lib/core/dxCore.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCConsts.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lists::testing {
namespace {

using lookandfeel::TcxLookAndFeel;
using lookandfeel::TcxLookAndFeelStyle;

// A look-and-feel painter that reports a chosen style.
class StylePainter : public lookandfeel::TcxCustomLookAndFeelPainter {
 public:
  explicit StylePainter(TcxLookAndFeelStyle AStyle) : FStyle(AStyle) {}
  TcxLookAndFeelStyle LookAndFeelStyle() override { return FStyle; }

 private:
  TcxLookAndFeelStyle FStyle;
};

// A look-and-feel whose tab painter has a chosen style.
class StyledLookAndFeel : public TcxLookAndFeel {
 public:
  // The native flag is kept apart from the painter's style, so a case can pair lfsSkin with native
  // on. HasLookAndFeel hooks read the painter's style, while the IsDefault hooks read only
  // NativeStyle().
  StyledLookAndFeel(TcxLookAndFeelStyle AStyle, bool ANativeStyle) : TcxLookAndFeel(nullptr), FPainter(AStyle) {
    SetNativeStyle(ANativeStyle);
  }
  // The themed object type is ignored: every request gets the same member painter, which belongs
  // to this object and must not be used after it.
  lookandfeel::TcxCustomLookAndFeelPainter* GetAvailablePainter(core::TdxThemedObjectTypes) override {
    return &FPainter;
  }

 private:
  StylePainter FPainter;
};

// Asks for the tab painter specifically, because a look-and-feel may hand out different painters
// for different themed objects.
TcxLookAndFeelStyle tabStyleOf(TcxLookAndFeel* ALookAndFeel) {
  return ALookAndFeel->GetAvailablePainter(core::TdxThemedObjectType::totTab)->LookAndFeelStyle();
}

// The nine styles' traits, in registration order.
struct StandIns {
  TcxPCPainterClassInfo tabs, buttons, flatButtons, extraFlat, ultraFlat, flat, office11, slanted, oneNote;
  StandIns() {
    // One flag drives three traits: a style whose main tab is bound with the client is neither
    // multi-selectable nor pressable. Passing false, as for id 2, gives the reverse on all three.
    auto make = [](int AId, TTabStyle AStyle, bool AStandardBound) {
      TcxPCPainterClassInfo i;
      i.StyleID = AId;
      i.StandardStyle = AStyle;
      i.IsStandardStyle = true;
      i.IsMainTabBoundWithClient = AStandardBound;
      i.IsMultiSelectionAccepted = !AStandardBound;
      i.IsTabPressable = !AStandardBound;
      return i;
    };
    tabs = make(1, TTabStyle::tsTabs, true);
    // This hook claims two painter styles, so both lfsStandard and lfsNative resolve to id 1.
    tabs.HasLookAndFeel = [](TcxLookAndFeel* L) {
      return tabStyleOf(L) == TcxLookAndFeelStyle::lfsStandard || tabStyleOf(L) == TcxLookAndFeelStyle::lfsNative;
    };
    tabs.IsDefault = [](TcxLookAndFeel* L) { return L->NativeStyle(); };
    buttons = make(2, TTabStyle::tsButtons, false);
    flatButtons = make(3, TTabStyle::tsFlatButtons, false);
    // Without a HasLookAndFeel hook a style is not chosen by the look-and-feel; it is found by its
    // id. Ids skip from 3 to 5, which leaves 4 free for the failed lookup below.
    extraFlat = make(5, TTabStyle::tsTabs, true);
    ultraFlat = make(6, TTabStyle::tsTabs, true);
    ultraFlat.HasLookAndFeel = [](TcxLookAndFeel* L) { return tabStyleOf(L) == TcxLookAndFeelStyle::lfsUltraFlat; };
    flat = make(7, TTabStyle::tsTabs, true);
    flat.HasLookAndFeel = [](TcxLookAndFeel* L) { return tabStyleOf(L) == TcxLookAndFeelStyle::lfsFlat; };
    // Shares the hook of tabs, so under a native look-and-feel two styles call themselves the
    // default and the scan has to pick one.
    flat.IsDefault = tabs.IsDefault;
    office11 = make(8, TTabStyle::tsTabs, true);
    // A skin painter rules this style out even when the painter's own style is lfsOffice11.
    office11.HasLookAndFeel = [](TcxLookAndFeel* L) {
      return !L->SkinPainter() && tabStyleOf(L) == TcxLookAndFeelStyle::lfsOffice11;
    };
    slanted = make(9, TTabStyle::tsTabs, true);
    oneNote = make(10, TTabStyle::tsTabs, true);
  }
  // The vector holds addresses of this object's fields, not copies, and lookups are later compared
  // with those addresses. The order matters, because the default scan depends on it.
  std::vector<const TcxPCPainterClassInfo*> All() const {
    return {&tabs, &buttons, &flatButtons, &extraFlat, &ultraFlat, &flat, &office11, &slanted, &oneNote};
  }
};

class PaintersFactoryTest : public lookandfeel::testing::ControlTest {
 protected:
  // Drops the registry so that the next test starts with PaintersFactory() returning null, which
  // the registration test checks first.
  void TearDown() override {
    cxPCPaintersFactoryFinalization();
    ControlTest::TearDown();
  }
};

TEST_F(PaintersFactoryTest, StyleZeroResolvesByLookAndFeel) {
  StandIns standIns;
  for (auto* c : standIns.All()) RegisterPCPainterClass(c);
  struct Case {
    TcxLookAndFeelStyle style;
    bool nativeStyle;
    int styleID;   // GetStyleID
    int resolved;  // the id style 0 ends with
  };
  // With lfsSkin no hook claims the look-and-feel, so GetStyleID gives -1 and the default decides.
  // Native off: no style is default and the first registered, 1, is taken. Native on: tabs (1) and
  // flat (7) both say yes, and the later one, 7, wins.
  const Case cases[] = {
      {TcxLookAndFeelStyle::lfsNative, false, 1, 1},   {TcxLookAndFeelStyle::lfsStandard, false, 1, 1},
      {TcxLookAndFeelStyle::lfsOffice11, false, 8, 8}, {TcxLookAndFeelStyle::lfsFlat, false, 7, 7},
      {TcxLookAndFeelStyle::lfsUltraFlat, false, 6, 6}, {TcxLookAndFeelStyle::lfsSkin, false, -1, 1},
      {TcxLookAndFeelStyle::lfsSkin, true, -1, 7},
  };
  TcxPCPaintersFactory* factory = PaintersFactory();
  for (const Case& c : cases) {
    // Style times two plus the native flag gives each row its own number in a failure message.
    SCOPED_TRACE(static_cast<int>(c.style) * 2 + c.nativeStyle);
    StyledLookAndFeel lookAndFeel(c.style, c.nativeStyle);
    EXPECT_EQ(factory->GetStyleID(&lookAndFeel), c.styleID);
    int id = factory->GetStyleID(&lookAndFeel);
    if (id == -1) id = factory->GetDefaultStyleID(&lookAndFeel);
    EXPECT_EQ(id, c.resolved);
  }
  // Neither 4 nor 0 is a registered id. Style 0 has to be resolved through the look-and-feel
  // before a class is looked up.
  EXPECT_EQ(factory->GetPainterClass(4), nullptr);
  EXPECT_EQ(factory->GetPainterClass(0), nullptr);
  EXPECT_EQ(factory->GetPainterClass(9), &standIns.slanted);
}

TEST_F(PaintersFactoryTest, RegistrationKeepsTheFirstPlaceAndTheLastUnregistrationFreesTheRegistry) {
  StandIns standIns;
  EXPECT_EQ(PaintersFactory(), nullptr);
  UnregisterPCPainterClass(&standIns.tabs);  // nothing to do
  RegisterPCPainterClass(&standIns.flat);
  RegisterPCPainterClass(&standIns.tabs);
  // The repeated registration neither adds an entry nor moves the class to the end: the count
  // stays 2 and flat keeps index 0.
  RegisterPCPainterClass(&standIns.flat);
  ASSERT_NE(PaintersFactory(), nullptr);
  EXPECT_EQ(PaintersFactory()->GetPainterClassCount(), 2);
  EXPECT_EQ(PaintersFactory()->InternalGetPainterClass(0), &standIns.flat);
  StyledLookAndFeel lookAndFeel(TcxLookAndFeelStyle::lfsSkin, false);
  EXPECT_EQ(PaintersFactory()->GetDefaultStyleID(&lookAndFeel), 7);  // the first registered
  UnregisterPCPainterClass(&standIns.oneNote);                       // not registered: no error
  UnregisterPCPainterClass(&standIns.flat);
  EXPECT_NE(PaintersFactory(), nullptr);
  // Removing the last class frees the registry itself, so the accessor returns null again; the
  // registration after it has to build a new one.
  UnregisterPCPainterClass(&standIns.tabs);
  EXPECT_EQ(PaintersFactory(), nullptr);
  RegisterPCPainterClass(&standIns.tabs);
  ASSERT_NE(PaintersFactory(), nullptr);
  EXPECT_EQ(PaintersFactory()->GetPainterClassCount(), 1);
}

TEST_F(PaintersFactoryTest, DefaultStyleOfAnEmptyRegistryFails) {
  StandIns standIns;
  RegisterPCPainterClass(&standIns.tabs);
  // Calls the registry's own method instead of the free function, which would also delete the
  // registry once it is empty.
  PaintersFactory()->UnregisterPCPainterClass(&standIns.tabs);  // empty, still there
  StyledLookAndFeel lookAndFeel(TcxLookAndFeelStyle::lfsStandard, false);
  try {
    PaintersFactory()->GetDefaultStyleID(&lookAndFeel);
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"TcxPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  }
}

TEST(PaintersFactory, LightBrushIsTheButtonFaceLightened) {
  const gdi::COLORREF face = ui::ColorToRGB(ui::clBtnFace);
  const gdi::COLORREF light = static_cast<gdi::COLORREF>(cxPCLightBrushColor());
  // Walks the three colour channels, 8 bits apart. Each gains 20 and stops at 255: 200 becomes
  // 220, while 240 becomes 255 and not 260, so no channel spills into the next.
  for (int shift : {0, 8, 16})
    EXPECT_EQ(static_cast<int>((light >> shift) & 0xFF), std::min(255, static_cast<int>((face >> shift) & 0xFF) + 20));
}

}  // namespace
}  // namespace lists::testing
