// The window: a layer surface whose margins from its output's top-left
// corner are its place, painted into a back buffer and handed over in one
// of two shared-memory buffers.
#include <algorithm>
#include <cstring>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {
namespace {

constexpr char kNamespace[] = "tintova";

// An empty side gives the other, so an empty invalid_ becomes the first rectangle added; otherwise
// the result is the smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

const zwlr_layer_surface_v1_listener WaylandWindow::kLayerListener = {
    .configure = [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t,
                    std::uint32_t) { static_cast<WaylandWindow*>(data)->OnConfigure(serial); },
    // NOTE: the compositor closes a layer surface whose output goes; the
    // window stands again, on another output, at its next showing.
    .closed =
        [](void* data, zwlr_layer_surface_v1*) {
          // Map chooses the output under the window's top-left corner; when there is none, the
          // window stays without a surface.
          auto* window = static_cast<WaylandWindow*>(data);
          window->Unmap();
          window->Map();
        },
};

WaylandWindow::WaylandWindow(WaylandPlatform& platform, WindowListener& listener,
                             const WindowParams& params)
    : platform_(platform),
      listener_(listener),
      title_(params.title),
      bounds_(params.bounds),
      back_(platform.text(), std::max(params.bounds.Width(), 1),
            std::max(params.bounds.Height(), 1)) {
  // Registering last notifies the listener of activation while the window has no surface yet.
  platform_.Register(*this);
}

WaylandWindow::~WaylandWindow() {
  platform_.Unregister(*this);
  Unmap();
}

Size WaylandWindow::LogicalSize() const {
  const int s = platform_.globals().Scale();
  // Rounds up so that the logical surface covers every device pixel: 101 wide at scale 2 gives 51.
  return {std::max((bounds_.Width() + s - 1) / s, 1), std::max((bounds_.Height() + s - 1) / s, 1)};
}

void WaylandWindow::Map() {
  Globals& globals = platform_.globals();
  // With no output under the top-left corner nothing is made, and the window shows nowhere.
  const Output* output = globals.OutputAt(bounds_.TopLeft());
  if (output == nullptr) return;
  output_name_ = output->name;
  surface_.Reset(wl_compositor_create_surface(globals.compositor()));
  wl_surface_set_user_data(surface_.Get(), this);
  wl_surface_set_buffer_scale(surface_.Get(), globals.Scale());
  layer_.Reset(zwlr_layer_shell_v1_get_layer_surface(
      globals.layer_shell(), surface_.Get(), output->output.Get(),
      topmost_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP, kNamespace));
  zwlr_layer_surface_v1_add_listener(layer_.Get(), &kLayerListener, this);
  zwlr_layer_surface_v1_set_anchor(
      layer_.Get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  // NOTE: -1: the window stays where it is put, whatever panels ask for.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_.Get(), -1);
  Place();
  // The commit carries no buffer; painting waits for OnConfigure, which sets configured_.
  configured_ = false;
  wl_surface_commit(surface_.Get());
}

void WaylandWindow::Unmap() {
  configured_ = false;
  layer_.Reset();
  surface_.Reset();
  // The compositor lets the buffers go with the surface.
  for (ShmBuffer& b : buffers_) b.busy = false;
}

void WaylandWindow::Place() {
  Globals& globals = platform_.globals();
  const Output* output = globals.FindOutput(output_name_);
  if (output == nullptr || !layer_) return;
  const Size size = LogicalSize();
  zwlr_layer_surface_v1_set_size(layer_.Get(), static_cast<std::uint32_t>(size.width),
                                 static_cast<std::uint32_t>(size.height));
  const Point at = globals.ToLayout(bounds_.TopLeft());
  // The margins count from the output's logical top-left: a window at layout (1930, 50) on an
  // output at (1920, 0) gets a top margin of 50 and a left margin of 10.
  zwlr_layer_surface_v1_set_margin(layer_.Get(), at.y - output->logical.top, 0, 0,
                                   at.x - output->logical.left);
}

void WaylandWindow::OnConfigure(std::uint32_t serial) {
  zwlr_layer_surface_v1_ack_configure(layer_.Get(), serial);
  configured_ = true;
  // A configure asks for a full picture, so the next PaintPending attaches a whole buffer.
  invalid_ = {0, 0, bounds_.Width(), bounds_.Height()};
}

void WaylandWindow::SetBounds(const Rect& r) {
  // Only a change of size reallocates the back buffer and invalidates everything; a plain move
  // keeps the picture.
  const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  if (resized) {
    back_.Resize(std::max(r.Width(), 1), std::max(r.Height(), 1));
    invalid_ = {0, 0, r.Width(), r.Height()};
  }
  if (!layer_) return;
  const Output* output = platform_.globals().OutputAt(r.TopLeft());
  // When no output is found the window keeps its old output and is only moved.
  if (output != nullptr && output->name != output_name_) {
    // A layer surface stays on its output: on another one the window stands anew.
    Unmap();
    Map();
    return;
  }
  Place();
  // The new place needs no new picture; a new size waits for one.
  if (!resized) wl_surface_commit(surface_.Get());
}

void WaylandWindow::Show(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    Map();
    // Showing puts the window on top of its layer, which remakes the other windows below it.
    platform_.StackOnTop(*this);
  } else {
    Unmap();
  }
}

void WaylandWindow::Invalidate() { InvalidateRect({0, 0, bounds_.Width(), bounds_.Height()}); }

void WaylandWindow::InvalidateRect(const Rect& r) {
  const Rect inside = r.Intersect({0, 0, bounds_.Width(), bounds_.Height()});
  invalid_ = Union(invalid_, inside);
}

bool WaylandWindow::SetTopmost(bool topmost) {
  topmost_ = topmost;
  // Before version 2 the new layer takes effect only at the next Map, which reads topmost_.
  if (layer_ && platform_.globals().layer_shell_version() >= 2) {
    zwlr_layer_surface_v1_set_layer(
        layer_.Get(), topmost ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
    wl_surface_commit(surface_.Get());
  }
  return true;
}

void WaylandWindow::PostNotification(int code) { platform_.Post(*this, code); }

void WaylandWindow::AddHint(const Rect& area, std::string_view text) {
  hints_.push_back({area, std::string(text)});
}

std::optional<int> WaylandWindow::FreeBuffer() const {
  for (int i = 0; i < 2; ++i) {
    // The first buffer the compositor is not reading; with both busy, PaintPending waits and keeps
    // invalid_.
    if (!buffers_[i].busy) return i;
  }
  return std::nullopt;
}

void WaylandWindow::PaintPending() {
  if (!configured_ || invalid_.Empty()) return;
  const std::optional<int> free = FreeBuffer();
  if (!free) return;
  const Rect area = invalid_;
  // Cleared before OnPaint, so whatever the paint invalidates is drawn at a later turn.
  invalid_ = {};
  back_.SetPaintArea(area);
  listener_.OnPaint(back_);
  back_.SetPaintArea(Surface::kEverywhere);
  if (!surface_) return;  // the paint hid the window

  ShmBuffer& buffer = buffers_[*free];
  const int w = back_.width();
  const int h = back_.height();
  // A missing buffer, or one of an old size, is made anew at four bytes a pixel with no padding.
  if (!buffer || buffer.width() != w || buffer.height() != h) {
    std::string why;
    buffer = ShmBuffer::Create(platform_.globals().shm(), w, h, w * 4, WL_SHM_FORMAT_XRGB8888, why);
    if (!buffer) {
      platform_.RecordFailure({0, why});
      return;
    }
  }
  // The whole picture: the other buffer may hold an older one.
  for (int y = 0; y < h; ++y) {
    std::memcpy(buffer.Row(y), back_.Data() + static_cast<std::size_t>(y) * w,
                static_cast<std::size_t>(w) * 4);
  }
  wl_surface_attach(surface_.Get(), buffer.Get(), 0, 0);
  wl_surface_damage_buffer(surface_.Get(), 0, 0, w, h);
  // Busy until the compositor's release, so FreeBuffer does not hand it out meanwhile.
  buffer.busy = true;
  wl_surface_commit(surface_.Get());
}

}  // namespace platform::wayland
