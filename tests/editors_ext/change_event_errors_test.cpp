// An editor's change handler that raises, as a program's check of a typed
// value does: the error reaches the application's handler as any handler's
// error, once, the program goes on, and the typed text stays in the editor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

class ChangeEventErrors : public ExtControlTest {};

struct ChangeErrorLog {
  void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
  std::vector<std::string> messages;
};

TEST_F(ChangeEventErrors, ARaisingChangeHandlerReachesTheApplicationOnceAndKeepsTheTypedText) {
  const std::vector<std::pair<const char*, std::function<editors::TcxCustomTextEdit*()>>> cases = {
      {"text edit", [&] { return Place<editors::TcxTextEdit>(10, 10, 200, 24); }},
      {"mask edit", [&] { return Place<editors::TcxMaskEdit>(10, 10, 200, 24); }},
      {"spin edit", [&] { return Place<TcxSpinEdit>(10, 10, 200, 24); }},
      {"memo", [&] { return Place<TcxMemo>(10, 10, 200, 60); }},
      {"rich edit", [&] { return Place<TcxRichEdit>(10, 10, 200, 60); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    ChangeErrorLog errors;
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&ChangeErrorLog::Add>(&errors));
    rtl::ScopeExit restore([] { ui::Application->SetOnException(nullptr); });
    int changes = 0;
    editors::TcxCustomTextEdit* edit = make();
    edit->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&changes](rtl::TObject*) {
      ++changes;
      throw rtl::Exception(u"valor recusado");
    });
    Focus(edit);
    win::headless::TypeText(u"7");
    Process();
    EXPECT_EQ(errors.messages, std::vector<std::string>{"valor recusado"});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "7");
    // The editor goes on: the next key is typed and told again.
    win::headless::TypeText(u"1");
    Process();
    EXPECT_EQ(errors.messages.size(), 2u);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "71");
    delete edit;
    Process();
  }
}

}  // namespace
}  // namespace editors_ext::testing
