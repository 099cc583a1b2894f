// Form streams of the toggle switch's and the hyperlink editor's settings:
// what differs from the defaults is written and read back, the defaults
// (the "Off"/"On" texts, the "http://" prefix, the derived AutoComplete)
// are not written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/cxHyperLinkEdit.h"
#include "lib/editors_ext/dxToggleSwitch.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/stream_host.h"

namespace editors_ext::testing {
namespace {

// Checks which toggle switch and hyperlink settings reach a form stream, and whether a fresh host
// gets them back. Both tests first send an untouched host and search the bytes for property names
// that must be absent, then send a changed host and compare the getters of the one it was read
// into. The hosts wrap one properties object each and are registered during static initialization.
// A small counter of substrings tells a property written once from one written twice.
class ToggleStreamHost : public ValueEditorStreamHost<TdxToggleSwitchProperties> {
  RTL_CLASS(ToggleStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  static void Published(rtl::PropTable<ToggleStreamHost>& p) {
    p.Object("Properties", &ToggleStreamHost::Properties, &ToggleStreamHost::SetProperties);
  }
};

// A separate class is needed for each properties type, because the class info and the published
// table belong to the concrete host.
class HyperLinkStreamHost : public ValueEditorStreamHost<TcxHyperLinkEditProperties> {
  RTL_CLASS(HyperLinkStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  static void Published(rtl::PropTable<HyperLinkStreamHost>& p) {
    p.Object("Properties", &HyperLinkStreamHost::Properties, &HyperLinkStreamHost::SetProperties);
  }
};

[[maybe_unused]] const bool kToggleLinkStreamHostsRegistered = [] {
  rtl::RegisterClass(ToggleStreamHost::classInfo());
  rtl::RegisterClass(HyperLinkStreamHost::classInfo());
  return true;
}();

// Resumes one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa". AWord must not be empty, as an empty word matches at every position.
std::size_t streamWordCount(const std::string& AText, const std::string& AWord) {
  std::size_t count = 0;
  for (std::size_t at = AText.find(AWord); at != std::string::npos; at = AText.find(AWord, at + 1)) ++count;
  return count;
}

class LinkToggleStream : public editorstest::EditorsTest {};

TEST_F(LinkToggleStream, ToggleSwitchIndicatorComesBackAndDefaultsStayOut) {
  Owned<ToggleStreamHost> plain{rtl::Create<ToggleStreamHost>(nullptr)};
  Owned<ToggleStreamHost> plainBack{rtl::Create<ToggleStreamHost>(nullptr)};
  const std::string plainBytes = valueEditorRoundTrip(plain.get(), plainBack.get());
  // These are searched as plain substrings, so a longer property name containing one of them would
  // fail the check as well.
  for (const char* name : {"OffText", "OnText", "Kind", "Position", "Alignment", "ValueChecked"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;
  // The default is right-justified and is not in the stream, so it must come from the new object
  // itself. The changed host below uses left for that reason.
  EXPECT_EQ(plainBack->Properties()->Alignment(), ui::TAlignment::taRightJustify);

  Owned<ToggleStreamHost> host{rtl::Create<ToggleStreamHost>(nullptr)};
  TdxToggleSwitchProperties* p = host->Properties();
  p->StateIndicator()->SetKind(TdxToggleSwitchStateIndicatorKind::sikText);
  p->StateIndicator()->SetPosition(TdxToggleSwitchStateIndicatorPosition::sipInside);
  // Only one of the two texts is changed, to show that each is judged against its own default:
  // OnText is written while OffText stays out and still reads "Off".
  p->StateIndicator()->SetOnText(u"Ligado");
  p->SetAlignment(ui::TAlignment::taLeftJustify);
  p->SetValueChecked(Variant(u"S"));
  Owned<ToggleStreamHost> back{rtl::Create<ToggleStreamHost>(nullptr)};
  const std::string bytes = valueEditorRoundTrip(host.get(), back.get());
  EXPECT_NE(bytes.find("OnText"), std::string::npos);
  EXPECT_EQ(bytes.find("OffText"), std::string::npos);
  TdxToggleSwitchProperties* q = back->Properties();
  EXPECT_EQ(q->StateIndicator()->Kind(), TdxToggleSwitchStateIndicatorKind::sikText);
  EXPECT_EQ(q->StateIndicator()->Position(), TdxToggleSwitchStateIndicatorPosition::sipInside);
  EXPECT_EQ(q->StateIndicator()->OnText(), u"Ligado");
  EXPECT_EQ(q->StateIndicator()->OffText(), u"Off");
  EXPECT_EQ(q->Alignment(), ui::TAlignment::taLeftJustify);
  EXPECT_EQ(rtl::VarToStr(q->ValueChecked()), u"S");
}

TEST_F(LinkToggleStream, HyperLinkPrefixIsWrittenOnceAndOnlyWhenItDiffers) {
  Owned<HyperLinkStreamHost> plain{rtl::Create<HyperLinkStreamHost>(nullptr)};
  Owned<HyperLinkStreamHost> plainBack{rtl::Create<HyperLinkStreamHost>(nullptr)};
  const std::string plainBytes = valueEditorRoundTrip(plain.get(), plainBack.get());
  // "Prefix" also matches inside "UsePrefix", so its absence here rules out both names.
  for (const char* name : {"Prefix", "LinkColor", "UsePrefix", "AutoComplete", "SingleClick", "StartKey"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;

  Owned<HyperLinkStreamHost> host{rtl::Create<HyperLinkStreamHost>(nullptr)};
  TcxHyperLinkEditProperties* p = host->Properties();
  p->SetPrefix(u"https://");
  p->SetLinkColor(ui::clGreen);
  p->SetSingleClick(true);
  p->SetUsePrefix(TcxHyperLinkEditUsePrefix::upNever);
  Owned<HyperLinkStreamHost> back{rtl::Create<HyperLinkStreamHost>(nullptr)};
  const std::string bytes = valueEditorRoundTrip(host.get(), back.get());
  // A count of 3 would mean that one of the two was written twice.
  EXPECT_EQ(streamWordCount(bytes, "Prefix"), 2u);  // "Prefix" and "UsePrefix"
  EXPECT_EQ(bytes.find("AutoComplete"), std::string::npos);
  TcxHyperLinkEditProperties* q = back->Properties();
  EXPECT_EQ(q->Prefix(), u"https://");
  EXPECT_EQ(q->LinkColor(), ui::clGreen);
  EXPECT_TRUE(q->SingleClick());
  EXPECT_EQ(q->UsePrefix(), TcxHyperLinkEditUsePrefix::upNever);
  // The value was not in the stream, so the reading side has to arrive at false from its own
  // state.
  EXPECT_FALSE(q->AutoComplete());
}

}  // namespace
}  // namespace editors_ext::testing
