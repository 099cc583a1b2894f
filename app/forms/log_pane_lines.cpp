/*
 * Presents the rich text editor's lines as a capped list with an echo. No text is stored here:
 * each call works on the pane's own Lines, so the editor must outlive the calls made on this
 * object. Add and Insert put the text in, trim from the top, then echo it.
 */
#include "app/forms/log_pane_lines.h"

#include "platform/rtl/ustring.h"

namespace integrador {

using rtl::String;

rtl::TStrings* TLogPaneLines::lines() const { return pane_->Lines(); }

void TLogPaneLines::checkIndex(int index, int count) const {
  if (index < 0 || index >= count) Error(u"List index out of bounds (%d)", index);
}

void TLogPaneLines::echo(const String& line) {
  if (!echo_) return;
  const std::string text = rtl::StringToUtf8(line);
  std::fwrite(text.data(), 1, text.size(), echo_);
  std::fputc('\n', echo_);
  std::fflush(echo_);
}

int TLogPaneLines::Add(const String& s) {
  rtl::TStrings* target = lines();
  target->Add(s);
  // A line with breaks of its own becomes several: the cap counts them all.
  while (target->Count() > kMaxLines) target->Delete(0);
  echo(s);
  // Read after the trim, so it is the index of the pane's last line, also when the text became
  // several lines.
  return target->Count() - 1;
}

void TLogPaneLines::Insert(int index, const String& s) {
  rtl::TStrings* target = lines();
  // Add echoes the line itself, so returning here keeps it from being written twice.
  if (index == target->Count()) {
    Add(s);
    return;
  }
  checkIndex(index, target->Count());
  target->Insert(index, s);
  while (target->Count() > kMaxLines) target->Delete(0);
  echo(s);
}

void TLogPaneLines::Clear() { lines()->Clear(); }

void TLogPaneLines::Delete(int index) {
  checkIndex(index, GetCount());
  lines()->Delete(index);
}

String TLogPaneLines::Get(int index) const {
  checkIndex(index, GetCount());
  return lines()->Strings(index);
}

int TLogPaneLines::GetCount() const { return lines()->Count(); }

void TLogPaneLines::Put(int index, const String& s) {
  checkIndex(index, GetCount());
  lines()->SetStrings(index, s);
}

void TLogPaneLines::SetUpdateState(bool updating) {
  if (updating)
    lines()->BeginUpdate();
  else
    lines()->EndUpdate();
}

}  // namespace integrador
