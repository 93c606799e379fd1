// Input by hand on a Wayland desktop, through a virtual pointer of its own:
//   hand STEP...   with steps `move X Y` (layout coordinates), `down B`,
//   `up B` (B: left, middle or right) and `wait MS`.
// The layout is taken as one output of W x H given by HAND_LAYOUT=WxH
// (1280x800 when unset). Each step reaches the compositor before the next.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "wayland/virtual_pointer_globals.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

using wayland_tools::Globals;
using wayland_tools::kRegistryListener;

std::uint32_t Now() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

std::uint32_t ButtonCode(const std::string& name) {
  if (name == "right") return BTN_RIGHT;
  if (name == "middle") return BTN_MIDDLE;
  return BTN_LEFT;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned width = 1280;
  unsigned height = 800;
  if (const char* layout = std::getenv("HAND_LAYOUT"))
    std::sscanf(layout, "%ux%u", &width, &height);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "hand: no Wayland compositor\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr || globals.seat == nullptr) {
    std::fprintf(stderr, "hand: the compositor offers no virtual pointer\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "move" && i + 2 < argc) {
      zwlr_virtual_pointer_v1_motion_absolute(
          pointer, Now(), static_cast<std::uint32_t>(std::atoi(argv[i + 1])),
          static_cast<std::uint32_t>(std::atoi(argv[i + 2])), width, height);
      i += 2;
    } else if ((step == "down" || step == "up") && i + 1 < argc) {
      zwlr_virtual_pointer_v1_button(
          pointer, Now(), ButtonCode(argv[++i]),
          step == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (step == "wait" && i + 1 < argc) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
      continue;
    } else {
      std::fprintf(stderr, "hand: cannot do \"%s\"\n", step.c_str());
      return 2;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
