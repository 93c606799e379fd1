#include "framework/runtime.h"

#include <cassert>

#include "framework/application.h"

framework::TApplication* Application = nullptr;
framework::TScreen* Screen = nullptr;

namespace framework {
namespace {
platform::Platform* g_platform = nullptr;
}  // namespace

platform::Platform& Os() {
  assert(g_platform != nullptr);
  return *g_platform;
}

Runtime::Runtime(platform::Platform& os) {
  g_platform = &os;
  Screen = new TScreen();
  Application = new TApplication();
}

Runtime::~Runtime() {
  // The application owns the forms; they go before the screen whose cursor
  // table they may still use while closing.
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  g_platform = nullptr;
}

}  // namespace framework
