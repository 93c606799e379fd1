// The least a Win32 program does to put a window on the screen: one pop-up
// window where Tintova's is, painted red, and a message loop. Shared by
// minimal_window.exe and the timed copy of its start in startup_steps.exe.
#pragma once

#include <windows.h>

namespace bench {

// The window class: paints its windows red; the destruction of one (a
// close destroys it) ends the message loop. 0 when refused.
ATOM RegisterMinimalClass(HINSTANCE instance);

// The pop-up, hidden, where Tintova's window is.
HWND CreateMinimalWindow(HINSTANCE instance, ATOM window_class);

// Dispatches until the window is destroyed; the exit code.
int RunMinimalLoop();

}  // namespace bench
