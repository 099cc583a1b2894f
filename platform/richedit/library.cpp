// The rich edit libraries and their window classes: loading a library
// registers its class with our engine's procedure; each window gets its
// engine on its first message and loses it with WM_NCDESTROY.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/richedit/engine.h"
#include "platform/richedit/richedit.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace richedit {

using namespace win;

namespace {

struct LibraryInfo {
  const char16_t* dll;
  const char16_t* cls;
  int loads = 0;
  bool unavailable = false;
};

LibraryInfo* libraryTable() {
  static LibraryInfo table[] = {
      {u"Riched32.dll", u"RICHEDIT"}, {u"Riched20.dll", u"RICHEDIT20W"}, {u"Msftedit.dll", u"RICHEDIT50W"}};
  return table;
}
constexpr int kLibraryCount = 3;

bool libraryNameIs(LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

LibraryInfo* findLibrary(LPCWSTR name) {
  // A path names the same library as its last part.
  if (!name) return nullptr;
  LPCWSTR base = name;
  for (LPCWSTR p = name; *p; ++p)
    if (*p == u'\\' || *p == u'/') base = p + 1;
  for (int i = 0; i < kLibraryCount; ++i)
    if (libraryNameIs(base, libraryTable()[i].dll)) return &libraryTable()[i];
  return nullptr;
}

// Never destroyed: windows still alive at exit keep their engines, whose
// drawing objects must not be released after the drawing layer is gone.
std::map<HWND, std::unique_ptr<Engine>>& engines() {
  static auto* map = new std::map<HWND, std::unique_ptr<Engine>>();
  return *map;
}

}  // namespace

Engine* EngineOf(HWND hwnd) {
  auto it = engines().find(hwnd);
  return it == engines().end() ? nullptr : it->second.get();
}

LRESULT RichEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& map = engines();
  if (msg == WM_NCDESTROY) {
    map.erase(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCCREATE) {
    map[hwnd] = std::make_unique<Engine>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  auto it = map.find(hwnd);
  if (it == map.end()) {
    if (!IsWindow(hwnd)) return 0;
    it = map.emplace(hwnd, std::make_unique<Engine>(hwnd)).first;
  }
  return it->second->Handle(msg, wParam, lParam);
}

void SetLibraryUnavailable(LPCWSTR name, bool unavailable) {
  LibraryInfo* lib = findLibrary(name);
  if (!lib) return;
  lib->unavailable = unavailable;
  if (unavailable && lib->loads > 0) {
    lib->loads = 0;
    UnregisterClassW(lib->cls, GetModuleHandleW(nullptr));
  }
}

}  // namespace richedit

namespace win {

HMODULE LoadLibraryW(LPCWSTR name) {
  richedit::LibraryInfo* lib = richedit::findLibrary(name);
  if (!lib || lib->unavailable) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc;
  if (!GetClassInfoExW(inst, lib->cls, &wc)) {
    WNDCLASSEXW reg;
    reg.style = CS_DBLCLKS | CS_GLOBALCLASS;
    reg.lpfnWndProc = &richedit::RichEditWndProc;
    reg.hInstance = inst;
    reg.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    reg.lpszClassName = lib->cls;
    if (!RegisterClassExW(&reg)) return nullptr;
  }
  ++lib->loads;
  return reinterpret_cast<HMODULE>(lib);
}

BOOL FreeLibrary(HMODULE module) {
  for (int i = 0; i < richedit::kLibraryCount; ++i) {
    richedit::LibraryInfo* lib = &richedit::libraryTable()[i];
    if (reinterpret_cast<HMODULE>(lib) != module) continue;
    if (lib->loads <= 0) return FALSE;
    if (--lib->loads == 0) UnregisterClassW(lib->cls, GetModuleHandleW(nullptr));
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace win
