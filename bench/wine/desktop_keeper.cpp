// Keeps Wine's desktop process running for the start-up benchmark's warm
// starts: it connects to the desktop, as every program with a window does,
// and waits, without a window of its own, for the seconds given (default 60).
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  // A window station and desktop are opened at the first call that needs
  // them; the desktop process lives as long as some program holds them.
  if (::GetDesktopWindow() == nullptr) return 1;
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  return 0;
}
