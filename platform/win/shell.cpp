#include "platform/win/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/rtl/ustring.h"

extern char** environ;

namespace win {
namespace {

// Starts xdg-open with the target as its one argument: no shell ever reads
// the target, so quotes, ";" or "$(...)" in a link are only characters of
// it. A detached waiter reaps the opener, so it never stays a zombie. False
// when xdg-open could not be started (not installed).
bool launchXdgOpen(const std::string& target) {
  char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t opener = 0;
  const int spawned = posix_spawnp(&opener, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  std::thread([opener] {
    int status = 0;
    while (waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::mutex& launcherMutex() {
  static std::mutex m;
  return m;
}
ShellLauncher& currentLauncher() {
  static ShellLauncher launcher;
  return launcher;
}

HINSTANCE result(int code) {
  return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(code));
}

bool isEmpty(LPCWSTR s) { return !s || *s == 0; }

// The opener, and the browser it hands the target to, read a leading '-' as
// an option of theirs ("--renderer-cmd-prefix=...", "-P profile"): such a
// target is never a file or an address, so it is not opened at all.
bool readsAsOption(LPCWSTR s) { return *s == u'-'; }

}  // namespace

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
  std::lock_guard lock(launcherMutex());
  return std::exchange(currentLauncher(), std::move(launcher));
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, int) {
  if (isEmpty(file) || readsAsOption(file)) return result(SE_ERR_FNF);
  if (!isEmpty(operation) && rtl::StringView(operation) != u"open") return result(SE_ERR_NOASSOC);
  if (!isEmpty(parameters) || !isEmpty(directory)) return result(SE_ERR_NOASSOC);
  ShellLauncher launcher;
  {
    std::lock_guard lock(launcherMutex());
    launcher = currentLauncher();
  }
  const std::string target = rtl::StringToUtf8(file);
  const bool started = launcher ? launcher(target) : launchXdgOpen(target);
  return result(started ? SE_OK : SE_ERR_NOASSOC);
}

}  // namespace win
