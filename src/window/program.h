// The program entry's start-up sequence, over whatever platform the
// framework's runtime was given.
#pragma once

namespace tintova {

// The exit status when the main window could not be made.
inline constexpr int kStartFailed = 1;

// Sets the application's title and creates the main window, not yet shown;
// false, after saying why, when it could not be made.
bool StartProgram();

// StartProgram, then shows the main window and runs the message loop;
// returns the exit status (0 after a close).
int RunProgram();

}  // namespace tintova
