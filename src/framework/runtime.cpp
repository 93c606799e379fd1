#include "framework/runtime.h"

#include <cassert>

#include "framework/application.h"

namespace framework {
namespace {
platform::Platform* g_platform = nullptr;
Application* g_application = nullptr;
Screen* g_screen = nullptr;
}  // namespace

platform::Platform& Os() {
  assert(g_platform != nullptr);
  return *g_platform;
}

Application* TheApplication() { return g_application; }
Screen* TheScreen() { return g_screen; }

Runtime::Runtime(platform::Platform& os) {
  g_platform = &os;
  g_screen = new Screen();
  g_application = new Application();
}

Runtime::~Runtime() {
  // The application owns the forms; they go before the screen whose cursor
  // table they may still use while closing.
  delete g_application;
  g_application = nullptr;
  delete g_screen;
  g_screen = nullptr;
  g_platform = nullptr;
}

}  // namespace framework
