// The connection to the compositor and the globals it offers: the outputs
// (with their logical place and scale), the seat's pointer, and the
// protocols the backend builds on. Owners for each kind of object.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/wayland_handles.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
// NOTE: an argument of the layer shell's is named `namespace`, a C++ keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace platform::wayland {

TINTOVA_WL_RELEASE(wl_registry, wl_registry_destroy);
using WlRegistry = WlObject<wl_registry>;
TINTOVA_WL_RELEASE(wl_compositor, wl_compositor_destroy);
using WlCompositor = WlObject<wl_compositor>;
TINTOVA_WL_RELEASE(wl_shm, wl_shm_destroy);
using WlShm = WlObject<wl_shm>;
TINTOVA_WL_RELEASE(wl_seat, wl_seat_destroy);
using WlSeat = WlObject<wl_seat>;
TINTOVA_WL_RELEASE(wl_pointer, wl_pointer_destroy);
using WlPointer = WlObject<wl_pointer>;
TINTOVA_WL_RELEASE(wl_output, wl_output_destroy);
using WlOutput = WlObject<wl_output>;
TINTOVA_WL_RELEASE(wl_surface, wl_surface_destroy);
using WlSurface = WlObject<wl_surface>;
TINTOVA_WL_RELEASE(wl_callback, wl_callback_destroy);
using WlCallback = WlObject<wl_callback>;
TINTOVA_WL_RELEASE(wl_data_device_manager, wl_data_device_manager_destroy);
using DataDeviceManager = WlObject<wl_data_device_manager>;
TINTOVA_WL_RELEASE(wl_data_device, wl_data_device_destroy);
using DataDevice = WlObject<wl_data_device>;
TINTOVA_WL_RELEASE(wl_data_source, wl_data_source_destroy);
using DataSource = WlObject<wl_data_source>;
TINTOVA_WL_RELEASE(zxdg_output_manager_v1, zxdg_output_manager_v1_destroy);
using XdgOutputManager = WlObject<zxdg_output_manager_v1>;
TINTOVA_WL_RELEASE(zxdg_output_v1, zxdg_output_v1_destroy);
using XdgOutput = WlObject<zxdg_output_v1>;
TINTOVA_WL_RELEASE(zwlr_layer_shell_v1, zwlr_layer_shell_v1_destroy);
using LayerShell = WlObject<zwlr_layer_shell_v1>;
TINTOVA_WL_RELEASE(zwlr_layer_surface_v1, zwlr_layer_surface_v1_destroy);
using LayerSurface = WlObject<zwlr_layer_surface_v1>;
TINTOVA_WL_RELEASE(zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy);
using ScreencopyManager = WlObject<zwlr_screencopy_manager_v1>;
TINTOVA_WL_RELEASE(zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy);
using ScreencopyFrame = WlObject<zwlr_screencopy_frame_v1>;
TINTOVA_WL_RELEASE(zwlr_virtual_pointer_manager_v1, zwlr_virtual_pointer_manager_v1_destroy);
using VirtualPointerManager = WlObject<zwlr_virtual_pointer_manager_v1>;
TINTOVA_WL_RELEASE(zwlr_virtual_pointer_v1, zwlr_virtual_pointer_v1_destroy);
using VirtualPointer = WlObject<zwlr_virtual_pointer_v1>;
TINTOVA_WL_RELEASE(zwp_relative_pointer_manager_v1, zwp_relative_pointer_manager_v1_destroy);
using RelativePointerManager = WlObject<zwp_relative_pointer_manager_v1>;
TINTOVA_WL_RELEASE(zwp_relative_pointer_v1, zwp_relative_pointer_v1_destroy);
using RelativePointer = WlObject<zwp_relative_pointer_v1>;

class WaylandPlatform;

// One output: its registry name, its place and size in the layout (logical
// units) and its integer scale.
struct Output {
  std::uint32_t name = 0;
  WlOutput output;
  XdgOutput xdg;
  Rect logical;
  int scale = 1;
};

class Globals {
 public:
  explicit Globals(WaylandPlatform& platform) : platform_(platform) {}
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
  ~Globals();

  // Connects to the compositor of WAYLAND_DISPLAY and learns its globals;
  // false with the reason in `why` when something the backend needs is missing.
  bool Connect(std::string& why);

  wl_display* display() const { return display_.Get(); }
  // Waits until the compositor has handled every request sent so far,
  // dispatching nothing else meanwhile; false when the connection failed.
  bool Sync();
  wl_compositor* compositor() const { return compositor_.Get(); }
  wl_shm* shm() const { return shm_.Get(); }
  wl_pointer* pointer() const { return pointer_.Get(); }
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_.Get(); }
  std::uint32_t layer_shell_version() const { return layer_shell_version_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_.Get(); }
  std::uint32_t screencopy_version() const { return screencopy_version_; }
  zwlr_virtual_pointer_v1* virtual_pointer() const { return virtual_pointer_.Get(); }
  wl_data_device_manager* data_device_manager() const { return data_device_manager_.Get(); }
  wl_seat* seat() const { return seat_.Get(); }
  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }

  // ---- Coordinates. The layout's origin and scale are the primary output's.
  int Scale() const;
  Point LayoutOrigin() const;
  // A desktop point in the layout (logical), and back.
  Point ToLayout(Point desktop) const;
  Point ToDesktop(Point layout) const;
  // An output's area in desktop coordinates.
  Rect DesktopArea(const Output& output) const;
  // The smallest rectangle of the layout that holds every output.
  Rect LayoutBox() const;
  // The output whose area holds `desktop`, else the nearest; null without outputs.
  const Output* OutputAt(Point desktop) const;
  const Output* FindOutput(std::uint32_t name) const;

  MonitorInfo Primary() const;
  MonitorInfo Nearest(const Rect& r) const;

  // ---- For the listeners.
  static void OnGlobalThunk(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version);
  static void OnGlobalRemoveThunk(void* data, wl_registry* registry, std::uint32_t name);
  static void OnSeatCapabilitiesThunk(void* data, std::uint32_t capabilities);

 private:
  void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t version);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void WatchOutput(Output& output);
  void UseSeatCapabilities(std::uint32_t capabilities);
  MonitorInfo Info(const Output& output) const;

  WaylandPlatform& platform_;
  UniqueDisplay display_;
  UniqueQueue sync_queue_;
  WlRegistry registry_;
  WlCompositor compositor_;
  WlShm shm_;
  WlSeat seat_;
  WlPointer pointer_;
  RelativePointer relative_pointer_;
  XdgOutputManager xdg_output_manager_;
  LayerShell layer_shell_;
  std::uint32_t layer_shell_version_ = 0;
  ScreencopyManager screencopy_;
  std::uint32_t screencopy_version_ = 0;
  VirtualPointerManager virtual_pointer_manager_;
  VirtualPointer virtual_pointer_;
  RelativePointerManager relative_pointer_manager_;
  DataDeviceManager data_device_manager_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace platform::wayland
