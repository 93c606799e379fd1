// The program entry of tintova.exe.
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
