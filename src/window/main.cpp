// The program entry: tintova.exe against the Win32 backend, tintova on
// Linux against the Wayland or the X11 backend.
#include <cstdio>
#include <cstdlib>

#include "framework/runtime.h"
#include "window/program.h"
#if defined(_WIN32)
#include "platform/win32/win32_platform.h"
#else
#include <string>

#include "platform/linux_backend.h"
#endif

int main() {
#if defined(_WIN32)
  const auto os = platform::CreateWin32Platform();
#else
  std::string why;
  const auto os = platform::CreateLinuxPlatform(why);
  if (!os) {
    std::fprintf(stderr, "tintova: %s\n", why.c_str());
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

#if defined(_WIN32)
// NOTE: libstdc++'s default terminate handler writes the type of an escaped
// exception, demangled, to the standard error, which a GUI program has not
// got; the C++ demangler it needs was a sixth of the statically linked
// tintova.exe. Without it an escaped exception ends the program as before,
// through std::abort. On Linux the handler lives in the shared libstdc++ and
// its message reaches the terminal.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
