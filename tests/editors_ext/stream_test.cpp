// Form streams of the value editors' settings: what differs from the
// defaults is written and read back; the defaults are not written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "lib/editors_ext/dxZoomTrackBar.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/stream_host.h"

namespace editors_ext::testing {
namespace {

// Sends check box and zoom track bar settings through a form stream and checks what arrives at the
// other end. A test changes a host's properties object through its setters, and
// valueEditorRoundTrip writes that host and reads the bytes into a second, untouched host, whose
// getters are then compared. The two host classes publish their properties object under the name
// Properties and are registered during static initialization, before a test can use a stream.
class CheckBoxStreamHost : public ValueEditorStreamHost<TcxCheckBoxProperties> {
  RTL_CLASS(CheckBoxStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  static void Published(rtl::PropTable<CheckBoxStreamHost>& p) {
    p.Object("Properties", &CheckBoxStreamHost::Properties, &CheckBoxStreamHost::SetProperties);
  }
};

class ZoomStreamHost : public ValueEditorStreamHost<TdxCustomZoomTrackBarProperties> {
  RTL_CLASS(ZoomStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  static void Published(rtl::PropTable<ZoomStreamHost>& p) {
    p.Object("Properties", &ZoomStreamHost::Properties, &ZoomStreamHost::SetProperties);
  }
};

// The lambda runs as the initializer of a namespace constant, so both classes are registered
// without a call from the tests. Nothing reads the bool, hence maybe_unused.
[[maybe_unused]] const bool kValueEditorStreamHostsRegistered = [] {
  rtl::RegisterClass(CheckBoxStreamHost::classInfo());
  rtl::RegisterClass(ZoomStreamHost::classInfo());
  return true;
}();

class ValueEditorStream : public editorstest::EditorsTest {};

TEST_F(ValueEditorStream, CheckBoxSettingsComeBackAndDefaultsStayOut) {
  Owned<CheckBoxStreamHost> plain{rtl::Create<CheckBoxStreamHost>(nullptr)};
  Owned<CheckBoxStreamHost> plainBack{rtl::Create<CheckBoxStreamHost>(nullptr)};
  const std::string plainBytes = valueEditorRoundTrip(plain.get(), plainBack.get());
  for (const char* name : {"ValueChecked", "ValueUnchecked", "ValueGrayed", "DisplayChecked", "GlyphCount", "NullStyle"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;

  Owned<CheckBoxStreamHost> host{rtl::Create<CheckBoxStreamHost>(nullptr)};
  TcxCheckBoxProperties* p = host->Properties();
  p->SetAllowGrayed(true);
  p->SetValueChecked(Variant(u"S"));
  p->SetValueUnchecked(Variant(u"N"));
  p->SetValueGrayed(Variant(u"?"));
  p->SetDisplayChecked(u"Sim");
  p->SetNullStyle(TcxCheckBoxNullValueShowingStyle::nssInactive);
  p->SetMultiLine(true);
  Owned<CheckBoxStreamHost> back{rtl::Create<CheckBoxStreamHost>(nullptr)};
  const std::string bytes = valueEditorRoundTrip(host.get(), back.get());
  // "ValueChecked" is not contained in "ValueUnchecked", so this hit cannot come from the other
  // property's name.
  EXPECT_NE(bytes.find("ValueChecked"), std::string::npos);
  TcxCheckBoxProperties* q = back->Properties();
  EXPECT_TRUE(q->AllowGrayed());
  EXPECT_EQ(rtl::VarToStr(q->ValueChecked()), u"S");
  EXPECT_EQ(rtl::VarToStr(q->ValueUnchecked()), u"N");
  EXPECT_EQ(rtl::VarToStr(q->ValueGrayed()), u"?");
  EXPECT_EQ(q->DisplayChecked(), u"Sim");
  // Never set on the source host: the reader must leave the target's own default in place.
  EXPECT_EQ(q->DisplayUnchecked(), u"False");
  EXPECT_EQ(q->NullStyle(), TcxCheckBoxNullValueShowingStyle::nssInactive);
  EXPECT_TRUE(q->MultiLine());
}

// Changes a different setting in each nested range, so a range that was lost or swapped with the
// other shows up as a wrong LineSize or Frequency.
TEST_F(ValueEditorStream, ZoomBarRangesComeBack) {
  Owned<ZoomStreamHost> host{rtl::Create<ZoomStreamHost>(nullptr)};
  host->Properties()->SetMax(800);
  host->Properties()->SecondRange()->SetLineSize(25);
  host->Properties()->FirstRange()->SetFrequency(5);
  Owned<ZoomStreamHost> back{rtl::Create<ZoomStreamHost>(nullptr)};
  valueEditorRoundTrip(host.get(), back.get());
  EXPECT_EQ(back->Properties()->Max(), 800);
  EXPECT_EQ(back->Properties()->SecondRange()->LineSize(), 25);
  EXPECT_EQ(back->Properties()->FirstRange()->Frequency(), 5);
  // The second range was written for its LineSize alone; its untouched PageSize must still be 20
  // after reading.
  EXPECT_EQ(back->Properties()->SecondRange()->PageSize(), 20);
}

}  // namespace
}  // namespace editors_ext::testing
