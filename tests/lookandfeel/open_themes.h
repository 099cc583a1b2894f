#pragma once
// A theme engine that opens every class, standing in for the system's
// visual styles while it lives.
#include "lib/core/dxUxTheme.h"
#include "platform/win/types.h"

namespace lookandfeel::testing {

class OpenThemesScope : public core::IdxVisualStylesProvider {
 public:
  OpenThemesScope() { core::dxSetVisualStylesProvider(this); }
  ~OpenThemesScope() override { core::dxSetVisualStylesProvider(nullptr); }
  OpenThemesScope(const OpenThemesScope&) = delete;
  OpenThemesScope& operator=(const OpenThemesScope&) = delete;

  core::HTHEME OpenThemeData(win::HWND, const char16_t*) override { return &handle_; }
  core::HRESULT CloseThemeData(core::HTHEME) override { return core::dxS_OK; }
  bool HasIsThemeActive() override { return true; }
  win::BOOL IsThemeActive() override { return 1; }

 private:
  core::HTHEME__ handle_;
};

}  // namespace lookandfeel::testing
