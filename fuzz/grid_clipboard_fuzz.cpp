// Rows copied from a grid view to the clipboard, with display texts taken
// from outside bytes (NULs, lone surrogates, TABs, CRs, LFs). The clipboard
// must hold exactly the text built here by the plain rule, and its UTF-8
// form must keep every line. The first byte picks the item count (1-4), the
// caption line and all rows or the even ones; the rest are UTF-16 units,
// fields split by U+001F, filling the rows item by item. The view is made
// once for the run; each input brings its items and records and takes them
// away, so the next meets the view empty, as a fresh one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_table_view.h"
#include "fuzz/plain_schedule.h"

namespace {

void prepare() {
  static bool ready = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)ready;
}

// The fields of a line with NULs as spaces, split by TAB; no break after.
void appendLine(rtl::String& AText, const std::vector<rtl::String>& AFields) {
  for (size_t i = 0; i < AFields.size(); ++i) {
    if (i > 0) AText += u'\t';
    for (char16_t c : AFields[i]) AText += c == u'\0' ? u' ' : c;
  }
}

size_t countBreaks(const rtl::String& AText) {
  size_t n = 0;
  for (char16_t c : AText) n += c == u'\n';
  return n;
}

// The view the inputs copy from, made once: making a view (its site and
// the site's scroll bars) took more of an input than the copy. Freed at the
// end of the run before the library's objects go.
grid_test::TableView* clipboardView() {
  static grid_test::TableView* view = [] {
    auto* v = rtl::Create<grid_test::TableView>(nullptr);
    v->OptionsSelection()->SetMultiSelect(true);
    return v;
  }();
  return view;
}

// What an input leaves goes with it: the records, their selection and the
// items; the view then has what a fresh one has, which is checked.
struct EmptyViewAtEnd {
  grid_test::TableView* view;
  ~EmptyViewAtEnd() {
    grid::TcxGridDataController* dc = view->GridData();
    dc->ClearSelection();
    dc->SetRecordCount(0);
    while (view->ItemCount() > 0) view->Items(view->ItemCount() - 1)->Free();
    view->changeKinds.clear();
    if (dc->GetRecordCount() != 0 || dc->GetRowCount() != 0 || dc->GetSelectedCount() != 0 ||
        dc->GetFocusedRowIndex() != -1 || dc->GetItemCount() != 0)
      std::abort();
    static const bool registered = std::atexit([] { clipboardView()->Free(); }) == 0;
    (void)registered;
  }
};

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  prepare();
  if (size == 0) return 0;
  const int itemCount = 1 + (bytes[0] & 3);
  const bool captions = (bytes[0] & 4) != 0;
  const bool all = (bytes[0] & 8) != 0;

  std::vector<rtl::String> fields(1);
  for (size_t i = 1; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0x1F)
      fields.emplace_back();
    else
      fields.back() += unit;
  }
  const int recordCount = static_cast<int>((fields.size() + itemCount - 1) / itemCount);
  fields.resize(static_cast<size_t>(recordCount * itemCount));

  grid_test::TableView* view = clipboardView();
  EmptyViewAtEnd empty{view};
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(captions);
  // Items and records in one bracket of the data controller: it refreshes
  // once, not for every item and value.
  grid::TcxGridDataController* dc = view->GridData();
  dc->BeginUpdate();
  for (int i = 0; i < itemCount; ++i) view->CreateItem()->SetCaption(fields[static_cast<size_t>(i)]);
  dc->SetRecordCount(recordCount);
  for (int r = 0; r < recordCount; ++r)
    for (int i = 0; i < itemCount; ++i)
      dc->SetValue(r, i, rtl::Variant(fields[static_cast<size_t>(r * itemCount + i)]));
  dc->EndUpdate();
  if (!all)
    for (int r = 0; r < dc->GetRowCount(); r += 2) dc->ChangeRowSelection(r, true);

  rtl::String expected;
  size_t lines = 0;
  auto addLine = [&](const std::vector<rtl::String>& AFields) {
    appendLine(expected, AFields);
    expected += u"\r\n";
    ++lines;
  };
  if (captions) {
    std::vector<rtl::String> header;
    for (int i = 0; i < itemCount; ++i) header.push_back(view->Items(i)->AlternateCaption());
    addLine(header);
  }
  for (int r = 0; r < dc->GetRowCount(); ++r) {
    if (!all && !dc->IsRowSelected(r)) continue;
    std::vector<rtl::String> row;
    for (int i = 0; i < itemCount; ++i) row.push_back(dc->GetRowDisplayText(dc->GetRowInfo(r), i));
    addLine(row);
  }
  if (expected.size() > 1) expected.resize(expected.size() - 2);
  if (lines == 0) std::abort();

  view->CopyToClipboard(all);
  const rtl::String copied = ui::Clipboard()->AsText();
  if (copied != expected) std::abort();
  if (copied.find(u'\0') != rtl::String::npos) std::abort();
  // Every line break survives the trip to UTF-8, whatever the surrogates do.
  const std::string utf8 = rtl::StringToUtf8(copied);
  size_t utf8Breaks = 0;
  for (char c : utf8) utf8Breaks += c == '\n';
  if (utf8Breaks != countBreaks(copied)) std::abort();
  return 0;
}
