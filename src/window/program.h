// The program entry's start-up sequence, over whatever platform the
// framework's runtime was given.
#pragma once

namespace tintova {

// Initialises the application, sets its title, creates the main window and
// runs the message loop; returns the exit status.
int RunProgram();

}  // namespace tintova
