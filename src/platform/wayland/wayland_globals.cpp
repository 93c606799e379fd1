/*
 * Binds the Wayland compositor's globals, tracks what the outputs and the seat report about
 * themselves, and converts between desktop and layout coordinates. Connect makes the registry and
 * runs two roundtrips. The first delivers the globals to OnGlobal, which binds each at the lower
 * of the offered and wanted version; the second delivers the events those bound objects send.
 * Connect then checks that every required protocol is present. Output sizes come from xdg-output
 * when bound, otherwise from the current mode divided by the scale. The first output in outputs_
 * sets the scale and origin for every conversion.
 */
#include "platform/wayland/wayland_globals.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {
namespace {

// The versions the backend is written for; the compositor may offer less.
constexpr std::uint32_t kCompositorVersion = 4;  // damage_buffer
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kOutputVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 3;
constexpr std::uint32_t kLayerShellVersion = 3;
constexpr std::uint32_t kScreencopyVersion = 3;
constexpr std::uint32_t kDataDeviceManagerVersion = 3;

// Binds at min(offered, wanted) and, when asked, reports that version. A compositor offering layer
// shell 4 is bound at 3; one offering 2 is bound at 2.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted, std::uint32_t* bound = nullptr) {
  const std::uint32_t version = std::min(offered, wanted);
  if (bound != nullptr) *bound = version;
  return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// Registry events go to Globals' static thunks; data is the Globals object that Connect passes to
// wl_registry_add_listener.
const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
          Globals::OnGlobalThunk(data, registry, name, interface, version);
        },
    .global_remove = [](void* data, wl_registry* registry,
                        std::uint32_t name) { Globals::OnGlobalRemoveThunk(data, registry, name); },
};

const wl_output_listener kOutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t, const char*, const char*, std::int32_t) {},
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
           std::int32_t) {
          // Without xdg-output the mode is all there is of the size.
          auto* output = static_cast<Output*>(data);
          // Only the current mode counts, and only while the output has no xdg output. A 2560x1440
          // mode at scale 2 gives a 1280x720 logical size at the position the rectangle already
          // holds.
          if ((flags & WL_OUTPUT_MODE_CURRENT) != 0 && !output->xdg) {
            output->logical = Rect::FromSize(output->logical.left, output->logical.top,
                                             width / output->scale, height / output->scale);
          }
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*,
                std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(factor, 1); },
    .name = nullptr,
    .description = nullptr,
};

const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position =
        [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
          auto* output = static_cast<Output*>(data);
          // Position and size arrive in separate events, so each event keeps the other half of the
          // rectangle.
          output->logical = Rect::FromSize(x, y, output->logical.Width(), output->logical.Height());
        },
    .logical_size =
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
          auto* output = static_cast<Output*>(data);
          output->logical =
              Rect::FromSize(output->logical.left, output->logical.top, width, height);
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

const wl_seat_listener kSeatListener = {
    .capabilities =
        [](void* data, wl_seat*, std::uint32_t capabilities) {
          Globals::OnSeatCapabilitiesThunk(data, capabilities);
        },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener kPointerListener = {
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
           wl_fixed_t y) {
          // Pointer events go straight to the WaylandPlatform, which UseSeatCapabilities passes as
          // data when it adds this listener.
          static_cast<WaylandPlatform*>(data)->OnPointerEnter(serial, surface, x, y);
        },
    .leave =
        [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
          static_cast<WaylandPlatform*>(data)->OnPointerLeave(surface);
        },
    .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                 wl_fixed_t y) { static_cast<WaylandPlatform*>(data)->OnPointerMotion(x, y); },
    .button =
        [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
           std::uint32_t state) {
          static_cast<WaylandPlatform*>(data)->OnPointerButton(serial, time, button, state);
        },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = nullptr,
};

// Only the accelerated dx and dy are passed on; the timestamp and the unaccelerated deltas are
// dropped.
const zwp_relative_pointer_v1_listener kRelativePointerListener = {
    .relative_motion =
        [](void* data, zwp_relative_pointer_v1*, std::uint32_t, std::uint32_t, wl_fixed_t dx,
           wl_fixed_t dy, wl_fixed_t,
           wl_fixed_t) { static_cast<WaylandPlatform*>(data)->OnRelativeMotion(dx, dy); },
};

}  // namespace

Globals::~Globals() {
  // Objects before the connection they live on.
  sync_queue_.Reset();
  outputs_.clear();
  relative_pointer_.Reset();
  pointer_.Reset();
  virtual_pointer_.Reset();
  seat_.Reset();
  data_device_manager_.Reset();
  relative_pointer_manager_.Reset();
  virtual_pointer_manager_.Reset();
  screencopy_.Reset();
  layer_shell_.Reset();
  xdg_output_manager_.Reset();
  shm_.Reset();
  compositor_.Reset();
  registry_.Reset();
  // The flush sends the destroy requests made by the resets above while the connection is still
  // open.
  if (display_) wl_display_flush(display_.Get());
}

void Globals::OnGlobalThunk(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version) {
  static_cast<Globals*>(data)->OnGlobal(registry, name, interface, version);
}

void Globals::OnGlobalRemoveThunk(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Globals*>(data);
  // A removed global that matches an output's registry name drops that output; removals of other
  // globals change nothing.
  std::erase_if(self->outputs_, [name](const auto& o) { return o->name == name; });
}

void Globals::OnSeatCapabilitiesThunk(void* data, std::uint32_t capabilities) {
  static_cast<Globals*>(data)->UseSeatCapabilities(capabilities);
}

void Globals::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
  // Matching is by the interface name the registry advertises.
  const auto is = [interface](const wl_interface& i) {
    return std::strcmp(interface, i.name) == 0;
  };
  if (is(wl_compositor_interface)) {
    compositor_.Reset(
        Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion));
  } else if (is(wl_shm_interface)) {
    shm_.Reset(Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
  } else if (is(wl_seat_interface) && !seat_) {
    seat_.Reset(Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion));
    wl_seat_add_listener(seat_.Get(), &kSeatListener, this);
  } else if (is(wl_output_interface)) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output.Reset(
        Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion));
    wl_output_add_listener(output->output.Get(), &kOutputListener, output.get());
    outputs_.push_back(std::move(output));
    // An output announced after the xdg-output manager gets its xdg output at once. Outputs
    // announced before it are caught up in the manager branch below, so the order of announcement
    // does not matter.
    if (xdg_output_manager_) WatchOutput(*outputs_.back());
  } else if (is(zxdg_output_manager_v1_interface)) {
    xdg_output_manager_.Reset(Bind<zxdg_output_manager_v1>(
        registry, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion));
    for (const auto& output : outputs_) WatchOutput(*output);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    // The bound version is kept in layer_shell_version_, as screencopy's is in
    // screencopy_version_.
    layer_shell_.Reset(Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                 version, kLayerShellVersion,
                                                 &layer_shell_version_));
  } else if (is(zwlr_screencopy_manager_v1_interface)) {
    screencopy_.Reset(
        Bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface,
                                         version, kScreencopyVersion, &screencopy_version_));
  } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
    virtual_pointer_manager_.Reset(Bind<zwlr_virtual_pointer_manager_v1>(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, version, 1));
  } else if (is(zwp_relative_pointer_manager_v1_interface)) {
    relative_pointer_manager_.Reset(Bind<zwp_relative_pointer_manager_v1>(
        registry, name, &zwp_relative_pointer_manager_v1_interface, version, 1));
  } else if (is(wl_data_device_manager_interface)) {
    data_device_manager_.Reset(Bind<wl_data_device_manager>(
        registry, name, &wl_data_device_manager_interface, version, kDataDeviceManagerVersion));
  }
}

void Globals::WatchOutput(Output& output) {
  // An output that already has an xdg output is skipped, so calling this twice does not make a
  // second one.
  if (output.xdg) return;
  output.xdg.Reset(
      zxdg_output_manager_v1_get_xdg_output(xdg_output_manager_.Get(), output.output.Get()));
  zxdg_output_v1_add_listener(output.xdg.Get(), &kXdgOutputListener, &output);
}

void Globals::UseSeatCapabilities(std::uint32_t capabilities) {
  // NOTE: asking for the pointer before the seat says it has one ends the
  // connection (a seat whose only pointers are virtual has none at first).
  const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  // The pointer is made when the capability appears and dropped when it goes. A relative pointer
  // is added only if its manager was bound before this event.
  if (has_pointer && !pointer_) {
    pointer_.Reset(wl_seat_get_pointer(seat_.Get()));
    wl_pointer_add_listener(pointer_.Get(), &kPointerListener, &platform_);
    if (relative_pointer_manager_) {
      relative_pointer_.Reset(zwp_relative_pointer_manager_v1_get_relative_pointer(
          relative_pointer_manager_.Get(), pointer_.Get()));
      zwp_relative_pointer_v1_add_listener(relative_pointer_.Get(), &kRelativePointerListener,
                                           &platform_);
    }
  } else if (!has_pointer && pointer_) {
    // The relative pointer, made from the pointer, is destroyed before the pointer itself.
    relative_pointer_.Reset();
    pointer_.Reset();
  }
}

bool Globals::Connect(std::string& why) {
  // A null name connects to the display named by the environment.
  display_.Reset(wl_display_connect(nullptr));
  if (!display_) {
    why = "cannot reach the Wayland compositor (is WAYLAND_DISPLAY set?)";
    return false;
  }
  registry_.Reset(wl_display_get_registry(display_.Get()));
  wl_registry_add_listener(registry_.Get(), &kRegistryListener, this);
  // The globals, then what they tell of themselves (outputs, the seat).
  if (wl_display_roundtrip(display_.Get()) < 0 || wl_display_roundtrip(display_.Get()) < 0) {
    why = "the Wayland compositor closed the connection";
    return false;
  }
  const struct {
    bool present;
    const char* what;
  } needed[] = {
      {compositor_ && shm_, "shared-memory surfaces"},
      {static_cast<bool>(layer_shell_), "a layer shell (zwlr_layer_shell_v1)"},
      {static_cast<bool>(screencopy_), "screen copies (zwlr_screencopy_manager_v1)"},
      {static_cast<bool>(virtual_pointer_manager_),
       "a virtual pointer (zwlr_virtual_pointer_manager_v1)"},
      {static_cast<bool>(seat_), "a seat"},
      {!outputs_.empty(), "an output"},
  };
  // The first missing protocol is reported, in table order. The xdg-output, relative-pointer and
  // data-device managers are optional.
  for (const auto& n : needed) {
    if (!n.present) {
      why = std::string("the Wayland compositor offers no ") + n.what;
      return false;
    }
  }
  // The virtual pointer is made only after every required global has been found.
  virtual_pointer_.Reset(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
      virtual_pointer_manager_.Get(), seat_.Get()));
  return true;
}

bool Globals::Sync() {
  wl_display* display = display_.Get();
  // The private queue is made once and kept, so Sync dispatches only its own callback and never
  // runs events waiting on the default queue.
  if (!sync_queue_) sync_queue_ = UniqueQueue(wl_display_create_queue(display));
  // The answer comes to the private queue through a wrapper of the display.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapper == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), sync_queue_.Get());
  const WlCallback callback(wl_display_sync(wrapper));
  // The wrapper is needed only to make the callback on the private queue; the callback keeps that
  // queue after the wrapper is destroyed.
  wl_proxy_wrapper_destroy(wrapper);
  bool answered = false;
  // answered is a local variable, set through the data pointer when the callback fires.
  static const wl_callback_listener kListener = {
      .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
  };
  wl_callback_add_listener(callback.Get(), &kListener, &answered);
  // This blocks until the compositor has handled every request sent before the sync; a dispatch
  // error returns false.
  while (!answered) {
    if (wl_display_dispatch_queue(display, sync_queue_.Get()) < 0) return false;
  }
  return true;
}

// With no outputs the scale is 1.
int Globals::Scale() const { return outputs_.empty() ? 1 : outputs_.front()->scale; }

Point Globals::LayoutOrigin() const {
  return outputs_.empty() ? Point{0, 0} : outputs_.front()->logical.TopLeft();
}

Point Globals::ToLayout(Point desktop) const {
  const Point origin = LayoutOrigin();
  const int s = Scale();
  // Rounded down, also left of and above the origin.
  const auto down = [s](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
  return {down(desktop.x) + origin.x, down(desktop.y) + origin.y};
}

Point Globals::ToDesktop(Point layout) const {
  const Point origin = LayoutOrigin();
  const int s = Scale();
  // At scale 2 with origin (100, 0), layout (110, 5) becomes desktop (20, 10), and ToLayout maps
  // that back to (110, 5).
  return {(layout.x - origin.x) * s, (layout.y - origin.y) * s};
}

Rect Globals::DesktopArea(const Output& output) const {
  const Point tl = ToDesktop(output.logical.TopLeft());
  const int s = Scale();
  // Every output is sized with the first output's scale, not its own.
  return Rect::FromSize(tl.x, tl.y, output.logical.Width() * s, output.logical.Height() * s);
}

Rect Globals::LayoutBox() const {
  if (outputs_.empty()) return {};
  // The box is the union of every output's logical rectangle, starting from the first.
  Rect box = outputs_.front()->logical;
  for (const auto& o : outputs_) {
    box = {std::min(box.left, o->logical.left), std::min(box.top, o->logical.top),
           std::max(box.right, o->logical.right), std::max(box.bottom, o->logical.bottom)};
  }
  return box;
}

const Output* Globals::OutputAt(Point desktop) const {
  const Output* nearest = nullptr;
  long best = LONG_MAX;
  for (const auto& o : outputs_) {
    const Rect area = DesktopArea(*o);
    // An output containing the point wins at once. Otherwise the nearest wins, by squared distance
    // to its edge pixels: for area {0,0,100,100} and point (105,50), dx = 105 - 99 = 6 and dy = 0.
    // Ties go to the earlier output, and the result is null only with no outputs.
    if (area.Contains(desktop)) return o.get();
    const long dx = std::max({area.left - desktop.x, 0, desktop.x - (area.right - 1)});
    const long dy = std::max({area.top - desktop.y, 0, desktop.y - (area.bottom - 1)});
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = o.get();
    }
  }
  return nearest;
}

const Output* Globals::FindOutput(std::uint32_t name) const {
  for (const auto& o : outputs_) {
    if (o->name == name) return o.get();
  }
  return nullptr;
}

MonitorInfo Globals::Info(const Output& output) const {
  const Rect area = DesktopArea(output);
  // The DPI is 96 times the output's own scale, so scale 2 gives 192; the work area equals the
  // full area.
  return {area, area, 96 * output.scale};
}

MonitorInfo Globals::Primary() const {
  // With no outputs, a 1x1 monitor at 96 DPI is reported.
  if (outputs_.empty()) return {{0, 0, 1, 1}, {0, 0, 1, 1}, 96};
  return Info(*outputs_.front());
}

MonitorInfo Globals::Nearest(const Rect& r) const {
  const Output* best = nullptr;
  long best_area = 0;
  for (const auto& o : outputs_) {
    const Rect common = r.Intersect(DesktopArea(*o));
    // Overlap is measured in long, and the comparison is strict, so the first of equally
    // overlapping outputs wins; zero overlap never wins.
    const long area = common.Empty() ? 0 : static_cast<long>(common.Width()) * common.Height();
    if (area > best_area) {
      best_area = area;
      best = o.get();
    }
  }
  // With no overlap, the output at or nearest r's centre is used; {10,10,30,20} uses (20,15).
  if (best == nullptr) best = OutputAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // Primary answers only when there are no outputs at all.
  return best != nullptr ? Info(*best) : Primary();
}

}  // namespace platform::wayland
