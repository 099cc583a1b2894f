#pragma once
// The application's error handler, as the program's start installs it, for
// the life of the object; every error that reaches it (an exception out of a
// window procedure, a timer, a hook or a hand-over) fails the running test
// with its class and message, instead of a line on standard error or a
// message box that no one looks at. Made after the test's window system
// (a fresh one drops the loop's handler).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/rtl.h"
#include "platform/ui/forms.h"

namespace testing_support {

class FailOnApplicationErrors {
 public:
  FailOnApplicationErrors() {
    ui::Application->Initialize();
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&FailOnApplicationErrors::report>(this));
  }
  ~FailOnApplicationErrors() {
    if (ui::Application->OnException() == ui::TExceptionEvent::bind<&FailOnApplicationErrors::report>(this))
      ui::Application->SetOnException(nullptr);
  }
  FailOnApplicationErrors(const FailOnApplicationErrors&) = delete;
  FailOnApplicationErrors& operator=(const FailOnApplicationErrors&) = delete;

  // What reached the handler, "Class: message" each.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void report(rtl::TObject*, rtl::Exception* e) {
    errors_.push_back(std::string(e->ClassName()) + ": " + rtl::StringToUtf8(e->Message()));
    ADD_FAILURE() << "an error reached the application's handler: " << errors_.back();
  }

  std::vector<std::string> errors_;
};

}  // namespace testing_support
