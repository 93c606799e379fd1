#include "platform/linux_backend.h"

#include <cstdlib>
#include <string_view>

#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace platform {
namespace {

constexpr char kNoX11[] = "cannot open the X display (is DISPLAY set?)";

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::unique_ptr<Platform> CreateLinuxPlatform(std::string& why) {
  const std::string_view asked = Environment("TINTOVA_BACKEND");
  if (asked == "x11") {
    auto x11 = CreateX11Platform();
    if (!x11) why = kNoX11;
    return x11;
  }
  if (asked == "wayland") return CreateWaylandPlatform(&why);
  if (!asked.empty()) {
    why = "TINTOVA_BACKEND must be x11 or wayland, not \"" + std::string(asked) + "\"";
    return nullptr;
  }
  std::string wayland_failure;
  if (!Environment("WAYLAND_DISPLAY").empty()) {
    if (auto wayland = CreateWaylandPlatform(&wayland_failure)) return wayland;
  }
  auto x11 = CreateX11Platform();
  if (x11) return x11;
  why = wayland_failure.empty() ? kNoX11 : wayland_failure + "; and " + kNoX11;
  return nullptr;
}

}  // namespace platform
