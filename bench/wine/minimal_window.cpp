// The floor of a start: the minimal window (minimal_start.h) and nothing
// else. The start-up benchmark measures it beside tintova.exe.
#include "minimal_start.h"
#include "platform/win32/win32_handles.h"

int main() {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  const platform::win32::UniqueWindowClass registered(bench::RegisterMinimalClass(instance));
  if (!registered) return 1;
  // A close destroys the window before this does.
  const platform::win32::UniqueOwnedHwnd window(
      bench::CreateMinimalWindow(instance, registered.Get()));
  if (!window) return 1;
  ::ShowWindow(window.Get(), SW_SHOWNORMAL);
  return bench::RunMinimalLoop();
}
