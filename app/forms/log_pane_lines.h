#pragma once
// The main window's log: each line goes into the log pane (memLog, a rich
// text editor) through its Lines, is echoed to the headless program's
// standard output when asked, and only the last kMaxLines lines are kept, so
// that a program left running for weeks does not grow without end.
#include <cstdio>

#include "app/run/log_lines.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/rtl/stringlist.h"

namespace integrador {

class TLogPaneLines : public rtl::TStrings, public ILogLines {
  RTL_CLASS(TLogPaneLines, rtl::TStrings)

 public:
  static constexpr int kMaxLines = 10000;

  explicit TLogPaneLines(editors_ext::TcxCustomRichEdit* pane) : pane_(pane) {}

  // ---- ILogLines: a run adds its lines here
  rtl::TStrings& Lines() override { return *this; }

  // Appends, and drops the oldest line beyond the cap.
  int Add(const rtl::String& s) override;
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const rtl::String& s) override;

  // Every line added is also written to `out`; null: not echoed.
  void SetEcho(std::FILE* out) { echo_ = out; }
  std::FILE* Echo() const { return echo_; }

 protected:
  rtl::String Get(int index) const override;
  int GetCount() const override;
  void Put(int index, const rtl::String& s) override;
  void SetUpdateState(bool updating) override;

 private:
  void echo(const rtl::String& line);
  rtl::TStrings* lines() const;
  void checkIndex(int index, int count) const;
  editors_ext::TcxCustomRichEdit* pane_;
  std::FILE* echo_ = nullptr;
};

}  // namespace integrador
