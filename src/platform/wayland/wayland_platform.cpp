// The Wayland platform: its parts put together, the run loop, the surfaces
// it makes, the clipboard, and the entry points of wayland_platform.h.
#include "platform/wayland/wayland_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {
namespace {

// What the clipboard's text is offered as: the types text readers ask for.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "TEXT",
                                      "text/plain"};

const wl_data_source_listener kSourceListener = {
    .target = [](void*, wl_data_source*, const char*) {},
    .send = [](void* data, wl_data_source*, const char*,
               std::int32_t fd) { static_cast<WaylandPlatform*>(data)->SendClipboardText(fd); },
    // Another program took the clipboard.
    .cancelled =
        [](void* data, wl_data_source* source) {
          static_cast<WaylandPlatform*>(data)->OnClipboardTaken(source);
        },
    .dnd_drop_performed = [](void*, wl_data_source*) {},
    .dnd_finished = [](void*, wl_data_source*) {},
    .action = [](void*, wl_data_source*, std::uint32_t) {},
};

// Offers of other programs' data: this program reads no clipboard.
const wl_data_device_listener kDeviceListener = {
    .data_offer = [](void*, wl_data_device*,
                     wl_data_offer* offer) { wl_data_offer_destroy(offer); },
    .enter = [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                wl_data_offer*) {},
    .leave = [](void*, wl_data_device*) {},
    .motion = [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
    .drop = [](void*, wl_data_device*) {},
    .selection = [](void*, wl_data_device*, wl_data_offer*) {},
};

}  // namespace

WaylandCursor::~WaylandCursor() { platform_.Forget(*this); }

WaylandPlatform::WaylandPlatform() : globals_(*this), screen_(*this) {}

WaylandPlatform::~WaylandPlatform() {
  // The clipboard source the compositor still holds goes with the connection.
  clipboard_source_.Reset();
  arrow_.reset();
  cursor_surface_.Reset();
}

bool WaylandPlatform::Connect(std::string& why) { return globals_.Connect(why); }

std::unique_ptr<NativeWindow> WaylandPlatform::CreateWindow(const WindowParams& params,
                                                            WindowListener& listener) {
  return std::make_unique<WaylandWindow>(*this, listener, params);
}

WaylandWindow* WaylandPlatform::Find(wl_surface* surface) const {
  for (WaylandWindow* window : windows_) {
    if (window->surface() == surface && surface != nullptr) return window;
  }
  return nullptr;
}

void WaylandPlatform::ForEachWindow(const std::function<void(WaylandWindow&)>& action) {
  const std::vector<WaylandWindow*> windows = windows_;
  for (WaylandWindow* window : windows) {
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) action(*window);
  }
}

void WaylandPlatform::Register(WaylandWindow& window) {
  windows_.push_back(&window);
  window.SetDpi(globals_.Nearest(window.Bounds()).dpi);
  // NOTE: a layer surface without keyboard interactivity is never focused:
  // the program counts as active while it shows a window.
  if (!app_active_) {
    app_active_ = true;
    window.listener().OnAppActivate(true);
  }
  window.listener().OnActivate(true);
}

void WaylandPlatform::Unregister(WaylandWindow& window) {
  std::erase(windows_, &window);
  std::erase(stacking_, &window);
  std::erase_if(posted_, [&](const Notification& n) { return n.window == &window; });
  if (capture_ == &window) {
    capture_ = nullptr;
    capture_move_.reset();
  }
  if (title_move_.window == &window) title_move_ = {};
  if (pointer_over_ == &window) pointer_over_ = nullptr;
  if (last_press_.window == &window) last_press_.window = nullptr;
  if (windows_.empty()) app_active_ = false;
}

void WaylandPlatform::StackOnTop(WaylandWindow& window) {
  std::erase(stacking_, &window);
  stacking_.push_back(&window);
  // NOTE: sway draws the layer surface made last lowest in its layer, and
  // the protocol leaves the order to the compositor: the windows of the
  // same layer are made anew, the highest first, to stand below this one.
  for (auto it = stacking_.rbegin() + 1; it != stacking_.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->IsTopmost() == window.IsTopmost()) (*it)->Remake();
  }
}

void WaylandPlatform::Post(WaylandWindow& window, int code) {
  posted_.push_back({&window, code, ++posted_count_});
}

void WaylandPlatform::DeliverPosted() {
  if (capture_move_ && capture_ != nullptr) {
    const Point at = *std::exchange(capture_move_, std::nullopt);
    ReportMove(*capture_, at, true);
  }
  capture_move_.reset();
  // What is posted while these are delivered waits for the next turn.
  const std::uint64_t last = posted_count_;
  while (!posted_.empty() && posted_.front().sequence <= last) {
    const Notification n = posted_.front();
    posted_.pop_front();
    n.window->listener().OnNotification(n.code);
  }
}

void WaylandPlatform::ConnectionLost() {
  const int error = wl_display_get_error(globals_.display());
  std::fprintf(stderr, "tintova: the Wayland compositor closed the connection (%s)\n",
               std::strerror(error != 0 ? error : EPIPE));
  std::exit(1);
}

void WaylandPlatform::WaitForWork(int max_wait_ms) {
  wl_display* display = globals_.display();
  // What came already is dispatched first; a wait starts with nothing queued.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) ConnectionLost();
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    ConnectionLost();
  }
  int timeout = max_wait_ms;
  const bool work_waits = quit_ || !posted_.empty() || capture_move_.has_value() ||
                          std::any_of(windows_.begin(), windows_.end(),
                                      [](const WaylandWindow* w) { return w->NeedsPaint(); });
  if (work_waits) timeout = 0;
  pollfd fd{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&fd, 1, timeout) > 0) {
    if (wl_display_read_events(display) < 0) ConnectionLost();
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) ConnectionLost();
}

void WaylandPlatform::Turn(int max_wait_ms) {
  WaitForWork(max_wait_ms);
  DeliverPosted();
  ForEachWindow([](WaylandWindow& w) { w.PaintPending(); });
  if (wl_display_flush(globals_.display()) < 0 && errno != EAGAIN) ConnectionLost();
}

int WaylandPlatform::RunMessageLoop() {
  while (!(quit_ && posted_.empty())) Turn(-1);
  quit_ = false;
  return exit_code_;
}

void WaylandPlatform::PostQuit(int exit_code) {
  quit_ = true;
  exit_code_ = exit_code;
}

void WaylandPlatform::ShowMessageBox(NativeWindow* owner, std::string_view text,
                                     std::string_view caption, BoxIcon /*icon*/) {
  // NOTE: a box of the compositor's own needs an ordinary window, which a
  // wlroots compositor places where it likes; for now the text goes to the
  // standard error. As a box would, it ends modes such as a capture.
  if (owner != nullptr) static_cast<WaylandWindow*>(owner)->listener().OnCancelMode();
  ReleaseCapture();
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
}

std::unique_ptr<Surface> WaylandPlatform::AcquireScreen() {
  return std::make_unique<ScreenSurface>(screen_, globals_);
}

std::unique_ptr<Surface> WaylandPlatform::CreatePixelBuffer(int width, int height) {
  try {
    return std::make_unique<PixelSurface>(text_, std::max(width, 1), std::max(height, 1));
  } catch (const std::bad_alloc&) {
    RecordFailure({0, "There is not enough memory for the picture."});
    return nullptr;
  }
}

std::uint32_t WaylandPlatform::InputSerial() {
  if (has_input_serial_) return input_serial_;
  // NOTE: before any input the compositor accepts a serial that is current:
  // a sync's answer carries one.
  std::uint32_t serial = 0;
  bool answered = false;
  struct Answer {
    std::uint32_t* serial;
    bool* answered;
  } answer{&serial, &answered};
  static const wl_callback_listener kListener = {
      .done =
          [](void* data, wl_callback*, std::uint32_t value) {
            auto* a = static_cast<Answer*>(data);
            *a->serial = value;
            *a->answered = true;
          },
  };
  const WlCallback callback(wl_display_sync(globals_.display()));
  wl_callback_add_listener(callback.Get(), &kListener, &answer);
  while (!answered) {
    if (wl_display_dispatch(globals_.display()) < 0) ConnectionLost();
  }
  return serial;
}

std::optional<SystemError> WaylandPlatform::PutText(std::string_view text) {
  wl_data_device_manager* manager = globals_.data_device_manager();
  if (manager == nullptr || globals_.seat() == nullptr) {
    return SystemError{0, "The compositor offers no clipboard."};
  }
  text = text.substr(0, text.find('\0'));
  // The device is made once, for the seat.
  const std::uint32_t serial = InputSerial();
  if (!data_device_) {
    data_device_.Reset(wl_data_device_manager_get_data_device(manager, globals_.seat()));
    wl_data_device_add_listener(data_device_.Get(), &kDeviceListener, this);
  }
  clipboard_text_ = std::string(text);
  DataSource source(wl_data_device_manager_create_data_source(manager));
  wl_data_source_add_listener(source.Get(), &kSourceListener, this);
  for (const char* type : kTextTypes) wl_data_source_offer(source.Get(), type);
  wl_data_device_set_selection(data_device_.Get(), source.Get(), serial);
  // The old source goes once the new one has replaced it.
  clipboard_source_ = std::move(source);
  wl_display_flush(globals_.display());
  return std::nullopt;
}

void WaylandPlatform::SendClipboardText(int fd) {
  // Every type is the same text.
  const UniqueFd out(fd);
  std::size_t written = 0;
  while (written < clipboard_text_.size()) {
    const ssize_t n =
        write(out.Get(), clipboard_text_.data() + written, clipboard_text_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

void WaylandPlatform::OnClipboardTaken(wl_data_source* source) {
  if (clipboard_source_.Get() == source) clipboard_source_.Reset();
}

}  // namespace platform::wayland

namespace platform {

std::unique_ptr<Platform> CreateWaylandPlatform(std::string* why) {
  auto platform = std::make_unique<wayland::WaylandPlatform>();
  std::string reason;
  if (!platform->Connect(reason)) {
    if (why != nullptr) *why = reason;
    return nullptr;
  }
  return platform;
}

namespace wayland {

void PumpMessages(Platform& platform, int max_wait_ms) {
  static_cast<WaylandPlatform&>(platform).Turn(max_wait_ms);
}

void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested) {
  auto& wayland_window = static_cast<WaylandWindow&>(window);
  wayland_window.SetDpi(dpi);
  wayland_window.listener().OnDpiChanged(dpi, suggested);
}

}  // namespace wayland
}  // namespace platform
