// The program entry: tintova.exe against the Win32 backend, tintova on
// Linux against the Wayland or the X11 backend after its command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/runtime.h"
#include "window/program.h"
#if defined(_WIN32)
#include "platform/win32/win32_platform.h"
#else
#include <string_view>
#include <vector>

#include "platform/linux_backend.h"
#include "window/command_line.h"
#endif

#if defined(_WIN32)
int main() {
  const auto os = platform::CreateWin32Platform();
#else
int main(int argc, char* argv[]) {
  // --help and --version are answered before the display is opened.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (const auto status = tintova::AnswerCommandLine(arguments, stdout, stderr)) return *status;
  const char* asked = std::getenv("TINTOVA_BACKEND");
  const auto backend = platform::ParseLinuxBackend(asked);
  if (!backend) {
    std::fprintf(stderr, "tintova: TINTOVA_BACKEND must be x11 or wayland, not \"%s\"\n", asked);
    return tintova::kUsageError;
  }
  std::string failure;
  const auto os = platform::CreateLinuxPlatform(*backend, &failure);
  if (!os) {
    std::fprintf(stderr, "tintova: %s\n", failure.c_str());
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
