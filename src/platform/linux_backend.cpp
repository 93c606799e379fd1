/*
 * Turns a backend name into a choice and builds that platform. For any backend, Wayland is tried
 * only when WAYLAND_DISPLAY is non-empty, and X11 is the fallback.
 */
#include "platform/linux_backend.h"

#include <cstdlib>

#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace platform {

std::optional<LinuxBackend> ParseLinuxBackend(const char* value) {
  // A null value counts as unset, so it asks for any backend.
  const std::string_view name = value != nullptr ? value : "";
  if (name.empty()) return LinuxBackend::kAny;
  if (name == "x11") return LinuxBackend::kX11;
  if (name == "wayland") return LinuxBackend::kWayland;
  return std::nullopt;
}

std::unique_ptr<Platform> CreateLinuxPlatform(LinuxBackend backend, std::string* failure) {
  std::string wayland_failure;
  // An explicit Wayland request never falls back to X11.
  if (backend == LinuxBackend::kWayland) return CreateWaylandPlatform(failure);
  if (backend == LinuxBackend::kAny) {
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (wayland_display != nullptr && *wayland_display != '\0') {
      if (auto wayland = CreateWaylandPlatform(&wayland_failure)) return wayland;
    }
  }
  std::string x11_failure;
  auto x11 = CreateX11Platform(&x11_failure);
  // If Wayland was also tried and failed, both reasons are joined with "; and ".
  if (!x11 && failure != nullptr) {
    *failure = wayland_failure.empty() ? x11_failure : wayland_failure + "; and " + x11_failure;
  }
  return x11;
}

}  // namespace platform
