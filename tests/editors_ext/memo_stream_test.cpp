// Form streams of the memo and the rich text editor: the settings that
// differ from the defaults and the lines are written and read back; the
// defaults are not written.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// Writes ARoot as a root component into a memory stream, rewinds, and reads the same bytes into
// AFresh, a component that must already exist. The returned bytes let a caller look for property
// names, while AFresh shows what was read back. The tests pass the same AFresh twice, so the
// second read lands on a component that has been read into before.
std::string memoRoundTrip(rtl::TComponent* ARoot, rtl::TComponent* AFresh) {
  rtl::TMemoryStream stream;
  {
    // The writer lives in its own scope, so whatever its destructor still flushes is in the stream
    // before the bytes are copied.
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(ARoot);
  }
  // The length is passed because the stream is binary: a zero byte inside it would otherwise end
  // the string early.
  std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  // Writing leaves the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(AFresh);
  return bytes;
}

class MemoStream : public ExtControlTest {};

TEST_F(MemoStream, MemoSettingsAndLinesComeBackAndDefaultsStayOut) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  auto* back = Place<TcxMemo>(10, 120, 200, 100);
  const std::string plain = memoRoundTrip(memo, back);
  // Property names stand in the stream as plain text, so a name that is not found means the
  // property was not written.
  for (const char* name : {"ScrollBars", "VisibleLineCount", "WantReturns", "WantTabs", "WordWrap", "Alignment",
                           "AutoSelect"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name;

  TcxMemoProperties* p = memo->Properties();
  p->SetScrollBars(ui::TScrollStyle::ssVertical);
  p->SetVisibleLineCount(3);
  p->SetWantReturns(false);
  p->SetWantTabs(true);
  p->SetWordWrap(false);
  p->SetAlignment(ui::TAlignment::taCenter);
  // The limit leaves room for both lines: with their breaks they take 5 + 2 + 6 + 2 = 15
  // characters.
  p->SetMaxLength(40);
  memo->Lines()->Add(u"first");
  memo->Lines()->Add(u"second");
  const std::string written = memoRoundTrip(memo, back);
  EXPECT_NE(written.find("second"), std::string::npos);
  TcxMemoProperties* q = back->Properties();
  EXPECT_EQ(q->ScrollBars(), ui::TScrollStyle::ssVertical);
  EXPECT_EQ(q->VisibleLineCount(), 3);
  EXPECT_FALSE(q->WantReturns());
  EXPECT_TRUE(q->WantTabs());
  EXPECT_FALSE(q->WordWrap());
  EXPECT_EQ(q->Alignment(), ui::TAlignment::taCenter);
  EXPECT_EQ(q->MaxLength(), 40);
  // Asserted, not just expected, because the next check reads the line at index 1.
  ASSERT_EQ(back->Lines()->Count(), 2);
  EXPECT_EQ(back->Lines()->Strings(1), u"second");
}

TEST_F(MemoStream, RichSettingsComeBackAndZoomOneStaysOut) {
  auto* edit = Place<TcxRichEdit>(10, 10, 200, 100);
  auto* back = Place<TcxRichEdit>(10, 120, 200, 100);
  const std::string plain = memoRoundTrip(edit, back);
  for (const char* name : {"ZoomFactor", "RichEditClass", "MemoMode", "StreamModes", "HideScrollBars"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name;

  TcxRichEditProperties* p = edit->Properties();
  p->SetZoomFactor(2.0);
  p->SetRichEditClass(TcxRichEditClass::recRichEdit20);
  p->SetHideScrollBars(false);
  p->SetStreamModes(TcxRichEditStreamModes{TcxRichEditStreamMode::resmUnicode});
  p->SetScrollBars(ui::TScrollStyle::ssBoth);
  edit->Lines()->Add(u"rich line");
  memoRoundTrip(edit, back);
  ASSERT_EQ(back->Lines()->Count(), 1);
  EXPECT_EQ(back->Lines()->Strings(0), u"rich line");
  TcxRichEditProperties* q = back->Properties();
  // Exact comparison works here because 2.0 has an exact binary form.
  EXPECT_EQ(q->ZoomFactor(), 2.0);
  EXPECT_EQ(q->RichEditClass(), TcxRichEditClass::recRichEdit20);
  EXPECT_FALSE(q->HideScrollBars());
  EXPECT_TRUE(q->StreamModes().contains(TcxRichEditStreamMode::resmUnicode));
  EXPECT_EQ(q->ScrollBars(), ui::TScrollStyle::ssBoth);
}

}  // namespace
}  // namespace editors_ext::testing
