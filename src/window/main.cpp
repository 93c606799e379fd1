// The program entry: tintova.exe against the Win32 backend, tintova on
// Linux against the X11 backend.
#include <cstdio>

#include "framework/runtime.h"
#include "window/program.h"
#if defined(_WIN32)
#include "platform/win32/win32_platform.h"
#else
#include "platform/x11/x11_platform.h"
#endif

int main() {
#if defined(_WIN32)
  const auto os = platform::CreateWin32Platform();
#else
  const auto os = platform::CreateX11Platform();
  if (!os) {
    std::fprintf(stderr, "tintova: cannot open the X display (is DISPLAY set?)\n");
    return tintova::kStartFailed;
  }
#endif
  int status = 0;
  {
    framework::Runtime runtime(*os);
    status = tintova::RunProgram();
  }
  return status;
}
