// Prints the monitors as Win32 programs of the prefix see them, one "LEFT TOP RIGHT BOTTOM" a
// line in the order the system lists them, so that a test knows the layout has reached Wine.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR, HDC, LPRECT r, LPARAM) {
  std::printf("%ld %ld %ld %ld\n", r->left, r->top, r->right, r->bottom);
  return TRUE;
}

}  // namespace

int main() { return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1; }
