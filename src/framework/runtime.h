// The framework's link to the platform, and the life of its global objects.
#pragma once

#include "platform/platform.h"

namespace framework {

class Application;
class Screen;

// The platform the framework draws on; set for the lifetime of a Runtime.
// Only the framework calls it: the program goes through the framework.
platform::Platform& Os();

// The application object and the screen object, while a Runtime lives.
Application* TheApplication();
Screen* TheScreen();

// Creates the screen and application objects over a platform and destroys
// them (and with them every form the application owns) at the end of its
// scope, as the program's start and exit do.
class Runtime {
 public:
  explicit Runtime(platform::Platform& os);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
};

}  // namespace framework
