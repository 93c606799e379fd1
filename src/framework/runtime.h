// The framework's link to the platform, and the life of its global objects.
#pragma once

#include "platform/platform.h"

namespace framework {

class TApplication;
class TScreen;

// The platform the framework draws on; set for the lifetime of a Runtime.
platform::Platform& Os();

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

// The framework's global objects, as the program knows them.
extern framework::TApplication* Application;
extern framework::TScreen* Screen;
