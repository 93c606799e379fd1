// A virtual pointer of the tests' own, kept for the whole run: the headless
// compositor's seat has a pointer only while some virtual pointer exists.
// Says "ready" once the pointer exists, then waits until it is ended.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "wayland/virtual_pointer_globals.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

using wayland_tools::Globals;
using wayland_tools::kRegistryListener;

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "pointer_keeper: no Wayland compositor\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr || globals.seat == nullptr) {
    std::fprintf(stderr, "pointer_keeper: the compositor offers no virtual pointer\n");
    return 1;
  }
  zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  wl_display_roundtrip(display);
  std::printf("ready\n");
  std::fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
