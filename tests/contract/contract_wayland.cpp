// The contract suite's hooks for the Wayland backend, on a headless
// compositor (sway in ctest, tests/wayland/compositor.sh) with one output.
// Hand input goes through a virtual pointer on a connection of the hooks'
// own, and the clipboard is read by another program (wl-paste), never
// through the backend under test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <linux/input-event-codes.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_platform.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

extern char** environ;

namespace {

// The hooks' own connection and virtual pointer, open for the whole run.
class HandInput {
 public:
  HandInput() {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) return;
    static const wl_registry_listener kListener = {
        .global =
            [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
              auto* self = static_cast<HandInput*>(data);
              if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
                self->seat_ =
                    static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
              } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) ==
                         0) {
                self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
                    registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
              }
            },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kListener, this);
    wl_display_roundtrip(display_);
    if (manager_ == nullptr || seat_ == nullptr) return;
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    wl_display_roundtrip(display_);
  }
  ~HandInput() {
    if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
    if (manager_ != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
  }
  HandInput(const HandInput&) = delete;
  HandInput& operator=(const HandInput&) = delete;

  // The layout is the primary output's: one output, at scale 1.
  bool Move(const base::Rect& layout, base::Point to) {
    if (pointer_ == nullptr) return false;
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, Now(), static_cast<std::uint32_t>(to.x - layout.left),
        static_cast<std::uint32_t>(to.y - layout.top), static_cast<std::uint32_t>(layout.Width()),
        static_cast<std::uint32_t>(layout.Height()));
    zwlr_virtual_pointer_v1_frame(pointer_);
    return wl_display_flush(display_) >= 0;
  }
  bool Button(std::uint32_t button, bool down) {
    if (pointer_ == nullptr) return false;
    zwlr_virtual_pointer_v1_button(
        pointer_, Now(), button,
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return wl_display_flush(display_) >= 0;
  }

 private:
  static std::uint32_t Now() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

HandInput& Hand() {
  static HandInput hand;
  return hand;
}

}  // namespace

std::unique_ptr<platform::Platform> MakeContractPlatform() {
  std::string why;
  auto platform = platform::CreateWaylandPlatform(&why);
  if (!platform) {
    std::fprintf(stderr, "contract_wayland: %s\n", why.c_str());
    std::abort();
  }
  // NOTE: the compositor draws the cursor into every screen copy: it waits
  // in the output's far corner, away from the windows the tests read.
  const base::Rect screen = platform->PrimaryMonitor().bounds;
  Hand().Move(screen, {screen.right - 1, screen.bottom - 1});
  return platform;
}

void PumpMessages(platform::Platform& platform) { platform::wayland::PumpMessages(platform, 20); }

std::string ReadClipboardText(platform::Platform& platform) {
  // The owner may be the platform under test: it answers while pumped.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char program[] = "wl-paste";
  char no_newline[] = "--no-newline";
  char* argv[] = {program, no_newline, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
      pollfd fd{out[0], POLLIN, 0};
      if (poll(&fd, 1, 0) > 0) {
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (std::chrono::steady_clock::now() >= end) {
        kill(child, SIGKILL);
        break;
      }
      platform::wayland::PumpMessages(platform, 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  close(out[0]);
  return text;
}

bool HoldClipboardElsewhere(platform::Platform& /*platform*/, bool /*held*/) {
  // Wayland has no opening of the clipboard: a program offers its data or not.
  return false;
}

bool IsMinimized(const platform::NativeWindow& /*window*/) { return false; }

void Restore(platform::NativeWindow& /*window*/) {}

std::string MissingMinimize() {
  return "a layer surface has no minimised state and no task-list entry to restore it from";
}

bool UseMonitors(platform::Platform& platform, const std::vector<base::Rect>& monitors) {
  // The compositor's outputs: one, the primary.
  return monitors.size() == 1 && platform.PrimaryMonitor().bounds == monitors[0];
}

bool HandMove(platform::Platform& platform, base::Point to) {
  return Hand().Move(platform.PrimaryMonitor().bounds, to);
}

bool HandButton(platform::Platform& /*platform*/, platform::MouseButton button, bool down) {
  const std::uint32_t code = button == platform::MouseButton::kLeft     ? BTN_LEFT
                             : button == platform::MouseButton::kMiddle ? BTN_MIDDLE
                                                                        : BTN_RIGHT;
  return Hand().Button(code, down);
}

bool PointerConfined(platform::Platform& /*platform*/) {
  // NOTE: only a pointer constraint confines the pointer on Wayland, and the
  // backend takes none: a capture is the program's own routing of moves.
  return false;
}

std::string MissingWineDragAssist() { return {}; }

std::function<bool()> WatchCursor(platform::Platform& /*platform*/,
                                  const platform::Cursor& cursor) {
  // The cursor's picture is memory shared with the compositor, mapped here
  // while the cursor holds it: the watch looks for that mapping.
  const auto& wayland_cursor = dynamic_cast<const platform::wayland::WaylandCursor&>(cursor);
  char start[32];
  std::snprintf(start, sizeof start, "%lx-",
                reinterpret_cast<unsigned long>(wayland_cursor.buffer().Data()));
  return [mapping = std::string(start)] {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.rfind(mapping, 0) == 0) return true;
    }
    return false;
  };
}

base::Rect ChangeScale(platform::Platform& /*platform*/, platform::NativeWindow& window, int dpi,
                       const base::Rect& suggested) {
  // NOTE: the headless compositor's output keeps its scale; the backend's
  // report of a new output scale stands in for the change.
  platform::wayland::SendDpiChange(window, dpi, suggested);
  return suggested;
}

void RestoreScale(platform::Platform& /*platform*/) {
  // Only the window told of the scale heard of it.
}
