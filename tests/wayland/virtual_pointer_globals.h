// The globals that the tests' own Wayland input tools bind: the seat and the
// virtual-pointer manager, found through the registry.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace wayland_tools {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

inline const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t) {
          auto* g = static_cast<Globals*>(data);
          if (std::strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr) {
            g->seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
          } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
            g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
          }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

}  // namespace wayland_tools
