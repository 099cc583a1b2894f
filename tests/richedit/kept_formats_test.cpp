// The character and paragraph fields beyond the basic ones: each is kept by
// the text it was set on and nowhere else, set only under its mask bit,
// reported with its mask bit cleared over text where it differs, and carried
// through an RTF stream where RTF has a word for it.
#include <functional>
#include <string>
#include <vector>

#include "platform/richedit/richedit.h"
#include "tests/richedit/richedit_fixture.h"

using namespace richedit;
using namespace retest;

namespace {

class KeptFormatsTest : public RichEditTest {
 protected:
  // Reads the format of the current selection, so a Select() has to come first. A mask bit in the
  // result means that the field has one value over the whole selection.
  static CHARFORMAT2W GetChar(HWND h) {
    CHARFORMAT2W cf;
    Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  // The paragraph counterpart of GetChar: it covers every paragraph the selection touches, even if
  // only in part.
  static PARAFORMAT2 GetPara(HWND h) {
    PARAFORMAT2 pf;
    Send(h, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
  }
  // Copies the whole of `from` into a fresh window through an RTF stream.
  HWND ThroughRtf(HWND from) {
    // The source window is only read. The new window belongs to the caller, which has to destroy
    // it.
    const std::string rtf = StreamOut(from, SF_RTF);
    HWND to = Make();
    StreamIn(to, SF_RTF, rtf);
    return to;
  }
};

// One row of the character table. set writes only the value and leaves dwMask alone, so a test can
// send the same value with and without its mask bit.
struct CharField {
  const char* name;
  DWORD mask;
  std::function<void(CHARFORMAT2W&)> set;
  std::function<bool(const CHARFORMAT2W&)> isSet;  // the value set above reads back
  bool rtf;                                        // RTF has a word for it
};

const std::vector<CharField>& CharFields() {
  // Built on the first call and shared afterwards. The four underline kinds use one mask bit and
  // differ by value. The two weights also check the bold bit, which must be off at 300 and on at
  // 900, and the spacing is negative to show that its sign is kept.
  static const std::vector<CharField> fields = {
      {"dotted underline", CFM_UNDERLINETYPE, [](CHARFORMAT2W& c) { c.bUnderlineType = CFU_UNDERLINEDOTTED; },
       [](const CHARFORMAT2W& c) { return c.bUnderlineType == CFU_UNDERLINEDOTTED && (c.dwEffects & CFE_UNDERLINE); },
       true},
      {"double underline", CFM_UNDERLINETYPE, [](CHARFORMAT2W& c) { c.bUnderlineType = CFU_UNDERLINEDOUBLE; },
       [](const CHARFORMAT2W& c) { return c.bUnderlineType == CFU_UNDERLINEDOUBLE; }, true},
      {"word underline", CFM_UNDERLINETYPE, [](CHARFORMAT2W& c) { c.bUnderlineType = CFU_UNDERLINEWORD; },
       [](const CHARFORMAT2W& c) { return c.bUnderlineType == CFU_UNDERLINEWORD; }, true},
      {"wave underline", CFM_UNDERLINETYPE, [](CHARFORMAT2W& c) { c.bUnderlineType = CFU_UNDERLINEWAVE; },
       [](const CHARFORMAT2W& c) { return c.bUnderlineType == CFU_UNDERLINEWAVE; }, true},
      {"light weight", CFM_WEIGHT, [](CHARFORMAT2W& c) { c.wWeight = 300; },
       [](const CHARFORMAT2W& c) { return c.wWeight == 300 && !(c.dwEffects & CFE_BOLD); }, false},
      {"heavy weight", CFM_WEIGHT, [](CHARFORMAT2W& c) { c.wWeight = 900; },
       [](const CHARFORMAT2W& c) { return c.wWeight == 900 && (c.dwEffects & CFE_BOLD); }, false},
      {"spacing", CFM_SPACING, [](CHARFORMAT2W& c) { c.sSpacing = -40; },
       [](const CHARFORMAT2W& c) { return c.sSpacing == -40; }, true},
      {"kerning", CFM_KERNING, [](CHARFORMAT2W& c) { c.wKerning = 28; },
       [](const CHARFORMAT2W& c) { return c.wKerning == 28; }, true},
      {"lcid", CFM_LCID, [](CHARFORMAT2W& c) { c.lcid = 1031; }, [](const CHARFORMAT2W& c) { return c.lcid == 1031; },
       true},
      {"character style", CFM_STYLE, [](CHARFORMAT2W& c) { c.sStyle = 12; },
       [](const CHARFORMAT2W& c) { return c.sStyle == 12; }, true},
      {"animation", CFM_ANIMATION, [](CHARFORMAT2W& c) { c.bAnimation = 3; },
       [](const CHARFORMAT2W& c) { return c.bAnimation == 3; }, true},
      {"revision author", CFM_REVAUTHOR, [](CHARFORMAT2W& c) { c.bRevAuthor = 2; },
       [](const CHARFORMAT2W& c) { return c.bRevAuthor == 2; }, true},
  };
  return fields;
}

// Every field goes through the same steps: ignored without its mask bit, applied with it, absent
// from the text before, reported as mixed across the border, inherited by typing and, where RTF
// can express it, copied through a stream.
TEST_F(KeptFormatsTest, CharacterFieldsAreKeptUnderTheirMaskAndOnlyWhereSet) {
  for (const CharField& field : CharFields()) {
    SCOPED_TRACE(field.name);
    HWND h = Make();
    // Offsets 0 to 5 are "plain" and 6 to 10 are "kept"; the selections below rely on these
    // numbers.
    SetText(h, u"plain kept");

    // Without its mask bit the field is left alone.
    Select(h, 6, 10);
    CHARFORMAT2W cf;
    // The structure holds the field's value, but the mask names only italic, so the engine has to
    // ignore that value.
    field.set(cf);
    cf.dwMask = CFM_ITALIC;
    Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    EXPECT_FALSE(field.isSet(GetChar(h)));

    // The same structure is sent again with only the mask changed, so the mask alone decides
    // whether the value is taken. A result of 1 means success.
    cf.dwMask = field.mask;
    ASSERT_EQ(Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)), 1);
    CHARFORMAT2W got = GetChar(h);
    EXPECT_TRUE(got.dwMask & field.mask);
    EXPECT_TRUE(field.isSet(got));
    Select(h, 0, 5);
    got = GetChar(h);
    // The plain word is uniform as well, so the mask bit is still reported; what differs is the
    // value.
    EXPECT_TRUE(got.dwMask & field.mask);
    EXPECT_FALSE(field.isSet(got));
    Select(h, 3, 8);  // across both runs
    // Offsets 3 to 8 hold three characters without the field and two with it. There is no single
    // value to report, so the mask bit has to be cleared.
    EXPECT_FALSE(GetChar(h).dwMask & field.mask);
    // Typing after the run continues it.
    Select(h, 10, 10);
    // Inserted at 10, right behind the run, so the new character fills offsets 10 to 11 and should
    // take over the run's format.
    Replace(h, u"!");
    Select(h, 10, 11);
    EXPECT_TRUE(field.isSet(GetChar(h)));

    if (field.rtf) {
      HWND copy = ThroughRtf(h);
      // The run now ends at 11 instead of 10, because the "!" typed above is part of it.
      Select(copy, 6, 11);
      EXPECT_TRUE(field.isSet(GetChar(copy))) << StreamOut(h, SF_RTF);
      Select(copy, 0, 5);
      // Guards against a stream that switches the field on without limiting it to its run.
      EXPECT_FALSE(field.isSet(GetChar(copy)));
      win::DestroyWindow(copy);
    }
    win::DestroyWindow(h);
  }
}

// Same idea for the effects that are single bits, which can be set and cleared under the mask.
// CFE_DISABLED is the one not expected to survive RTF, so it is checked only in the first window.
TEST_F(KeptFormatsTest, ExtraEffectsAreKeptAndStreamed) {
  struct Case {
    DWORD effect;
    bool rtf;
  };
  const Case cases[] = {{CFE_ALLCAPS, true},  {CFE_SMALLCAPS, true}, {CFE_OUTLINE, true}, {CFE_SHADOW, true},
                        {CFE_EMBOSS, true},   {CFE_IMPRINT, true},   {CFE_REVISED, true}, {CFE_DISABLED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    HWND h = Make();
    SetText(h, u"plain kept");
    Select(h, 6, 10);
    CHARFORMAT2W cf;
    cf.dwMask = c.effect;  // each effect's mask bit is its effect bit
    cf.dwEffects = c.effect | CFE_BOLD;  // bold is not under the mask
    Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    CHARFORMAT2W got = GetChar(h);
    // Masking with both bits checks two things at once: the effect is on, and bold, sent without
    // its mask bit, stayed off.
    EXPECT_EQ(got.dwEffects & (c.effect | CFE_BOLD), c.effect);
    EXPECT_TRUE(got.dwMask & c.effect);
    Select(h, 3, 8);
    EXPECT_FALSE(GetChar(h).dwMask & c.effect);
    // Bold is off in both runs, so its mask bit stays set over the same selection in which the
    // effect's bit is cleared.
    EXPECT_TRUE(GetChar(h).dwMask & CFM_BOLD);
    if (c.rtf) {
      HWND copy = ThroughRtf(h);
      Select(copy, 6, 10);
      EXPECT_TRUE(GetChar(copy).dwEffects & c.effect);
      Select(copy, 0, 5);
      EXPECT_FALSE(GetChar(copy).dwEffects & c.effect);
      win::DestroyWindow(copy);
    }
    // Cleared under the mask.
    cf.dwEffects = 0;
    // The mask is still the effect's from above, so sending zero effects over both runs switches
    // it off everywhere. The whole text is uniform again, which brings the mask bit back.
    Select(h, 0, 10);
    Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    got = GetChar(h);
    EXPECT_TRUE(got.dwMask & c.effect);
    EXPECT_FALSE(got.dwEffects & c.effect);
    win::DestroyWindow(h);
  }
}

// Underline and bold each exist twice, as an on/off bit and as a finer value (kind, weight). The
// test sets one of the pair and checks how the other follows; the steps build on each other, so
// their order matters.
TEST_F(KeptFormatsTest, UnderlineKindAndWeightFollowTheOnOffBits) {
  HWND h = Make();
  SetText(h, u"some text");
  Select(h, 0, 4);
  // Applies one change to the current selection and returns the format read back from it.
  // Arguments not covered by the mask are expected to have no effect, so callers pass 0 for them.
  auto set = [&](DWORD mask, DWORD effects, BYTE underline, WORD weight) {
    CHARFORMAT2W cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    cf.bUnderlineType = underline;
    cf.wWeight = weight;
    Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return GetChar(h);
  };
  // Underline switched on again keeps the chosen kind; off clears it.
  EXPECT_EQ(set(CFM_UNDERLINETYPE, 0, CFU_UNDERLINEDOTTED, 0).bUnderlineType, CFU_UNDERLINEDOTTED);
  // The kind passed is 0, but only the on/off bit is under the mask, so the dotted kind from the
  // line before stays.
  EXPECT_EQ(set(CFM_UNDERLINE, CFE_UNDERLINE, 0, 0).bUnderlineType, CFU_UNDERLINEDOTTED);
  CHARFORMAT2W got = set(CFM_UNDERLINE, 0, 0, 0);
  EXPECT_EQ(got.bUnderlineType, CFU_UNDERLINENONE);
  EXPECT_FALSE(got.dwEffects & CFE_UNDERLINE);
  // Switching off has cleared the dotted kind, so switching on again starts from the plain single
  // underline.
  EXPECT_EQ(set(CFM_UNDERLINE, CFE_UNDERLINE, 0, 0).bUnderlineType, CFU_UNDERLINE);
  // The kind is under the mask and the on/off bit is not, so "none" wins over the effect bit sent
  // with it.
  got = set(CFM_UNDERLINETYPE, CFE_UNDERLINE, CFU_UNDERLINENONE, 0);
  EXPECT_FALSE(got.dwEffects & CFE_UNDERLINE);

  // Bold is weight 600 and over; the bold bit sets 700 or 400.
  got = set(CFM_WEIGHT, 0, 0, 600);
  EXPECT_EQ(got.wWeight, 600);
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  got = set(CFM_BOLD, 0, 0, 0);
  // Clearing bold goes to 400 rather than to some earlier weight; the weight before this was 600.
  EXPECT_EQ(got.wWeight, 400);
  EXPECT_EQ(set(CFM_BOLD, CFE_BOLD, 0, 0).wWeight, 700);
  // Weight 700 set as a weight and bold set by the bit are the same format.
  Select(h, 4, 9);
  set(CFM_WEIGHT, 0, 0, 700);
  // Offsets 0 to 4 got 700 through the bold bit and 4 to 9 through the weight. Both mask bits must
  // be reported over the two together, so they cannot be stored as different formats.
  Select(h, 0, 9);
  got = GetChar(h);
  EXPECT_TRUE(got.dwMask & CFM_BOLD);
  EXPECT_TRUE(got.dwMask & CFM_WEIGHT);
  EXPECT_EQ(got.wWeight, 700);
  Select(h, 0, 5);
  EXPECT_EQ(set(CFM_WEIGHT, 0, 0, 300).wWeight, 300);
  Select(h, 0, 9);
  // Now 0 to 5 has weight 300 and 5 to 9 still has 700. They differ in weight and also in bold, so
  // both mask bits are cleared.
  EXPECT_FALSE(GetChar(h).dwMask & (CFM_WEIGHT | CFM_BOLD));
  // The default format keeps them as well.
  CHARFORMAT2W def;
  def.dwMask = CFM_WEIGHT | CFM_UNDERLINETYPE | CFM_SPACING;
  def.wWeight = 200;
  def.bUnderlineType = CFU_UNDERLINEDOUBLE;
  def.sSpacing = 15;
  // SCF_DEFAULT addresses the window's default format, not the selection, so the formats set above
  // play no part in what is read back.
  Send(h, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
  CHARFORMAT2W back;
  Send(h, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.wWeight, 200);
  EXPECT_EQ(back.bUnderlineType, CFU_UNDERLINEDOUBLE);
  EXPECT_EQ(back.sSpacing, 15);
}

// The paragraph version of CharField, with the same split: set fills in values, the test chooses
// the mask, and isSet recognises the values when read back.
struct ParaField {
  const char* name;
  DWORD mask;
  std::function<void(PARAFORMAT2&)> set;
  std::function<bool(const PARAFORMAT2&)> isSet;
  bool rtf;
};

// Follows the same steps as the character test, but the unit is the whole paragraph: a selection
// that touches part of one formats all of it.
TEST_F(KeptFormatsTest, ParagraphFieldsAreKeptUnderTheirMaskAndOnlyWhereSet) {
  // Numbering and bullets share one mask bit and differ by value. Rows marked false are checked
  // only in the window, not through RTF.
  const std::vector<ParaField> fields = {
      {"numbering", PFM_NUMBERING, [](PARAFORMAT2& p) { p.wNumbering = 2; },
       [](const PARAFORMAT2& p) { return p.wNumbering == 2; }, true},
      {"bullets", PFM_NUMBERING, [](PARAFORMAT2& p) { p.wNumbering = 1; },
       [](const PARAFORMAT2& p) { return p.wNumbering == 1; }, true},
      {"numbering start", PFM_NUMBERINGSTART, [](PARAFORMAT2& p) { p.wNumberingStart = 5; },
       [](const PARAFORMAT2& p) { return p.wNumberingStart == 5; }, true},
      {"numbering style", PFM_NUMBERINGSTYLE, [](PARAFORMAT2& p) { p.wNumberingStyle = 0x200; },
       [](const PARAFORMAT2& p) { return p.wNumberingStyle == 0x200; }, false},
      {"numbering tab", PFM_NUMBERINGTAB, [](PARAFORMAT2& p) { p.wNumberingTab = 360; },
       [](const PARAFORMAT2& p) { return p.wNumberingTab == 360; }, true},
      {"style", PFM_STYLE, [](PARAFORMAT2& p) { p.sStyle = 3; }, [](const PARAFORMAT2& p) { return p.sStyle == 3; },
       true},
      {"outline level", PFM_OUTLINELEVEL, [](PARAFORMAT2& p) { p.bOutlineLevel = 2; },
       [](const PARAFORMAT2& p) { return p.bOutlineLevel == 2; }, true},
      {"shading", PFM_SHADING,
       [](PARAFORMAT2& p) {
         // One mask bit covers both shading members, so isSet asks for both; keeping only one of
         // them would fail.
         p.wShadingWeight = 2500;
         p.wShadingStyle = 0x0012;
       },
       [](const PARAFORMAT2& p) { return p.wShadingWeight == 2500 && p.wShadingStyle == 0x0012; }, false},
      {"borders", PFM_BORDER,
       [](PARAFORMAT2& p) {
         // Three members travel under the one border bit, and all three have to come back.
         p.wBorders = 0x000F;
         p.wBorderWidth = 20;
         p.wBorderSpace = 40;
       },
       [](const PARAFORMAT2& p) { return p.wBorders == 0x000F && p.wBorderWidth == 20 && p.wBorderSpace == 40; },
       false},
  };
  for (const ParaField& field : fields) {
    SCOPED_TRACE(field.name);
    HWND h = Make();
    SetText(h, u"one\rtwo\rthree");
    // The paragraphs start at 0, 4 and 8, so 5 to 9 begins inside "two" and ends inside "three"
    // without covering either.
    Select(h, 5, 9);  // second and third paragraphs
    PARAFORMAT2 pf;
    field.set(pf);
    // Only alignment is under the mask, so the field's value in the same structure has to be
    // ignored.
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_LEFT;
    Send(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    EXPECT_FALSE(field.isSet(GetPara(h)));

    pf.dwMask = field.mask;
    ASSERT_EQ(Send(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)), 1);
    PARAFORMAT2 got = GetPara(h);
    EXPECT_TRUE(got.dwMask & field.mask);
    EXPECT_TRUE(field.isSet(got));
    // An empty selection inside "one" reads that paragraph alone, which must not have picked up
    // the field.
    Select(h, 1, 1);
    EXPECT_FALSE(field.isSet(GetPara(h)));
    Select(h, 1, 6);  // the first paragraph differs
    EXPECT_FALSE(GetPara(h).dwMask & field.mask);
    // A paragraph split off a kept one keeps it.
    Select(h, 9, 9);
    // Offset 9 is just behind the "t" of "three", so the break leaves "t" and "hree". The second
    // part starts at 10, where the check below places the caret.
    Replace(h, u"\r");
    Select(h, 10, 10);
    EXPECT_TRUE(field.isSet(GetPara(h)));

    if (field.rtf) {
      HWND copy = ThroughRtf(h);
      // Offset 5 lies inside "two" and offset 1 inside "one"; the split came after both, so the
      // offsets still hold in the copy.
      Select(copy, 5, 5);
      EXPECT_TRUE(field.isSet(GetPara(copy))) << StreamOut(h, SF_RTF);
      Select(copy, 1, 1);
      EXPECT_FALSE(field.isSet(GetPara(copy)));
      win::DestroyWindow(copy);
    }
    win::DestroyWindow(h);
  }
}

}  // namespace
