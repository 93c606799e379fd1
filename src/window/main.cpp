// The program entry of tintova.exe.
#include <cstdlib>

#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "window/program.h"

int main() {
  const auto os = platform::CreateWin32Platform();
  int status = 0;
  {
    framework::Runtime runtime(*os);
    status = tintova::RunProgram();
  }
  return status;
}

// NOTE: libstdc++'s default terminate handler writes the type of an escaped
// exception, demangled, to the standard error, which a GUI program has not
// got; the C++ demangler it needs was a sixth of tintova.exe. Without it an
// escaped exception ends the program as before, through std::abort.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
