// The contract suite's hooks for the Win32 backend (run under Wine), and its
// entry. ctest runs it twice: as the program runs (with the Wine drag
// assistance under Wine), and with --without-wine-drag-assist, so that the
// path the backend takes on Windows runs too. The promises that Wine keeps
// only with the assistance are skipped in the second run.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "contract/contract.h"
#include "platform/win32/win32_platform.h"
// After the seam's headers, whose method names it would turn into macros.
#include <windows.h>

namespace {

bool g_without_wine_drag_assist = false;

}  // namespace

std::unique_ptr<platform::Platform> MakeContractPlatform() {
  if (g_without_wine_drag_assist) return platform::win32::CreatePlatform(false);
  return platform::CreateWin32Platform();
}

std::string MissingWineDragAssist() {
  if (!g_without_wine_drag_assist || !platform::win32::RunningOnWine()) return {};
  return "Wine keeps this only with the drag assistance, which this run leaves out";
}

void PumpMessages(platform::Platform& platform) { platform::win32::PumpMessages(platform, 20); }

std::string ReadClipboardText(platform::Platform& /*platform*/) {
  return platform::win32::ReadClipboardText();
}

bool IsMinimized(const platform::NativeWindow& window) {
  return platform::win32::IsMinimized(window);
}

void Restore(platform::NativeWindow& window) { platform::win32::Restore(window); }

bool UseMonitors(platform::Platform& /*platform*/, const std::vector<base::Rect>& monitors) {
  // The system's own list, asked afresh, not through the backend under test.
  std::vector<base::Rect> listed;
  const auto add = [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
    reinterpret_cast<std::vector<base::Rect>*>(data)->push_back(
        {r->left, r->top, r->right, r->bottom});
    return TRUE;
  };
  if (!::EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&listed))) {
    return false;
  }
  return std::is_permutation(listed.begin(), listed.end(), monitors.begin(), monitors.end());
}

bool HandMove(platform::Platform& /*platform*/, base::Point to) {
  return platform::win32::HandMove(to);
}

bool HandButton(platform::Platform& /*platform*/, platform::MouseButton button, bool down) {
  return platform::win32::HandButton(button, down);
}

bool PointerConfined(platform::Platform& /*platform*/) {
  return platform::win32::PointerConfined();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--without-wine-drag-assist") {
      g_without_wine_drag_assist = true;
    } else {
      std::fprintf(stderr, "contract_win32: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const bool assisted = !g_without_wine_drag_assist && platform::win32::RunningOnWine();
  std::printf("contract_win32: the Win32 backend %s the Wine drag assistance\n",
              assisted ? "with" : "without");
  return RUN_ALL_TESTS();
}
