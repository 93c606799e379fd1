/*
 * Copies what the compositor shows into 0x00RRGGBB pixels. Read zeroes the result over the asked
 * area and, for each output that overlaps it, has Copy fetch that overlap. Copy widens the region
 * to whole logical units and asks for a screencopy frame on a private event queue. It waits for
 * the buffer description, makes a matching shared-memory buffer and waits for the copy, then crops
 * it, flips it if needed and converts each pixel into place. ScreenSurface keeps one full copy per
 * output, made at its first GetPixel there.
 */
#include "platform/wayland/wayland_screen.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {
namespace {

// How long a copy may take before the read gives up: the compositor copies
// at its next frame, some 17 ms at 60 Hz.
constexpr auto kCopyLimit = std::chrono::milliseconds(1000);

// The wl_shm formats that copies arrive in, as four-character codes (the
// two 8888 ones with their own small numbers).
constexpr std::uint32_t kArgb8888 = 0;
constexpr std::uint32_t kXrgb8888 = 1;
// Packs four characters with the first in the lowest byte: 'A','B','2','4' gives 0x34324241.
constexpr std::uint32_t Fourcc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
         static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}
constexpr std::uint32_t kAbgr8888 = Fourcc('A', 'B', '2', '4');
constexpr std::uint32_t kXbgr8888 = Fourcc('X', 'B', '2', '4');
constexpr std::uint32_t kXrgb2101010 = Fourcc('X', 'R', '3', '0');
constexpr std::uint32_t kArgb2101010 = Fourcc('A', 'R', '3', '0');
constexpr std::uint32_t kXbgr2101010 = Fourcc('X', 'B', '3', '0');
constexpr std::uint32_t kAbgr2101010 = Fourcc('A', 'B', '3', '0');

// One pixel of a copy as the backend's pixels hold it (0x00RRGGBB); false
// for a format it does not know.
bool Converter(std::uint32_t format, std::uint32_t (*&convert)(std::uint32_t)) {
  // Sets `convert` for `format` and returns true; on an unknown format it leaves `convert`
  // untouched and returns false.
  switch (format) {
    case kArgb8888:
    case kXrgb8888:
      convert = [](std::uint32_t p) { return p & 0xFFFFFFu; };
      return true;
    case kAbgr8888:
    case kXbgr8888:
      // Swaps the low and high bytes: 0xAABBGGRR becomes 0x00RRGGBB, and the top byte is dropped.
      convert = [](std::uint32_t p) {
        return (p & 0xFFu) << 16 | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
      };
      return true;
    case kXrgb2101010:
    case kArgb2101010:
      // Keeps the top eight bits of each ten-bit channel: red in bits 20–29 shifts down by 22,
      // green in bits 10–19 by 12 and blue in bits 0–9 by 2.
      convert = [](std::uint32_t p) {
        return ((p >> 22) & 0xFFu) << 16 | ((p >> 12) & 0xFFu) << 8 | ((p >> 2) & 0xFFu);
      };
      return true;
    case kXbgr2101010:
    case kAbgr2101010:
      convert = [](std::uint32_t p) {
        return ((p >> 2) & 0xFFu) << 16 | ((p >> 12) & 0xFFu) << 8 | ((p >> 22) & 0xFFu);
      };
      return true;
    default:
      return false;
  }
}

// What the compositor said of one copy.
struct CopyState {
  bool has_shm = false;
  std::uint32_t format = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  // Set by buffer_done, which only version 3 and later send; Copy waits for it only then.
  bool buffers_listed = false;
  std::uint32_t flags = 0;
  bool ready = false;
  bool failed = false;
};

// Each event writes into the CopyState given as user data; a later buffer event overwrites an
// earlier one and dmabuf offers are ignored, so the copy is always made into shared memory.
const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
           std::uint32_t height, std::uint32_t stride) {
          auto* s = static_cast<CopyState*>(data);
          s->has_shm = true;
          s->format = format;
          s->width = static_cast<int>(width);
          s->height = static_cast<int>(height);
          s->stride = static_cast<int>(stride);
        },
    .flags = [](void* data, zwlr_screencopy_frame_v1*,
                std::uint32_t flags) { static_cast<CopyState*>(data)->flags = flags; },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<CopyState*>(data)->ready = true; },
    .failed = [](void* data,
                 zwlr_screencopy_frame_v1*) { static_cast<CopyState*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t) {},
    .buffer_done =
        [](void* data, zwlr_screencopy_frame_v1*) {
          static_cast<CopyState*>(data)->buffers_listed = true;
        },
};

// Dispatches `queue` until `done` holds, the limit passes (false) or the
// connection fails (false).
template <typename Done>
bool DispatchUntil(wl_display* display, wl_event_queue* queue, Done done) {
  // The deadline is set once, so retries after an empty poll share the same second.
  const auto end = std::chrono::steady_clock::now() + kCopyLimit;
  while (!done()) {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
    if (done()) break;
    // Non-zero means events are already queued, and the loop dispatches them before reading.
    if (wl_display_prepare_read_queue(display, queue) != 0) continue;
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // A poll that times out or is interrupted cancels the read and goes round again; the deadline
    // check then ends the wait.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
      wl_display_cancel_read(display);
      continue;
    }
    if (wl_display_read_events(display) < 0) return false;
  }
  return true;
}

}  // namespace

Screen::Screen(WaylandPlatform& platform) : platform_(platform) {}

// Negative sizes clamp to zero, so an inverted area gives an empty result and true. A failing
// output returns false at once and leaves `out` partly filled.
bool Screen::Read(const Rect& area, std::vector<std::uint32_t>& out) {
  out.assign(static_cast<std::size_t>(std::max(area.Width(), 0)) *
                 static_cast<std::size_t>(std::max(area.Height(), 0)),
             0);
  if (area.Empty()) return true;
  Globals& globals = platform_.globals();
  for (const auto& output : globals.outputs()) {
    const Rect region = area.Intersect(globals.DesktopArea(*output));
    if (region.Empty()) continue;
    if (!Copy(*output, region, out, area.Width(),
              {region.left - area.left, region.top - area.top})) {
      return false;
    }
  }
  return true;
}

bool Screen::Copy(const Output& output, const Rect& region, std::vector<std::uint32_t>& out,
                  int out_width, Point at) {
  Globals& globals = platform_.globals();
  wl_display* display = globals.display();
  // The queue is made at the first copy and kept for later ones.
  if (!queue_) queue_ = UniqueQueue(wl_display_create_queue(display));
  // The region in the output's logical units, widened to whole ones.
  const int scale = globals.Scale();
  const Rect output_area = globals.DesktopArea(output);
  // Example at scale 2: a region from device offset 5 to 11 gives lx 2 and lr 6, a logical span of
  // 4 that covers device offsets 4 to 12; skip_x below is then 1.
  const int lx = (region.left - output_area.left) / scale;
  const int ly = (region.top - output_area.top) / scale;
  const int lr = (region.right - output_area.left + scale - 1) / scale;
  const int lb = (region.bottom - output_area.top + scale - 1) / scale;

  // The frame's events come to the private queue through a wrapper of the manager.
  auto* manager =
      static_cast<zwlr_screencopy_manager_v1*>(wl_proxy_create_wrapper(globals.screencopy()));
  if (manager == nullptr) {
    platform_.RecordFailure({0, "There is no memory for a screen copy."});
    return false;
  }
  // The frame made through the wrapper takes this queue, so only DispatchUntil here dispatches its
  // events, and the wrapper can go right after.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(manager), queue_.Get());
  CopyState state;
  const ScreencopyFrame frame(zwlr_screencopy_manager_v1_capture_output_region(
      manager, 0, output.output.Get(), lx, ly, lr - lx, lb - ly));
  wl_proxy_wrapper_destroy(manager);
  zwlr_screencopy_frame_v1_add_listener(frame.Get(), &kFrameListener, &state);
  // Versions before 3 send no buffer_done, so the first buffer event ends the wait.
  const bool lists_buffers = globals.screencopy_version() >= 3;
  // DispatchUntil also returns true when the frame failed, hence the further checks.
  if (!DispatchUntil(display, queue_.Get(),
                     [&] {
                       return state.failed ||
                              (state.has_shm && (state.buffers_listed || !lists_buffers));
                     }) ||
      state.failed || !state.has_shm) {
    platform_.RecordFailure({0, "The compositor did not copy the screen."});
    return false;
  }
  std::uint32_t (*convert)(std::uint32_t) = nullptr;
  if (!Converter(state.format, convert)) {
    platform_.RecordFailure({state.format, "The compositor copies the screen in a pixel format (" +
                                               std::to_string(state.format) +
                                               ") that this program cannot read."});
    return false;
  }
  std::string why;
  ShmBuffer buffer =
      ShmBuffer::Create(globals.shm(), state.width, state.height, state.stride, state.format, why);
  if (!buffer) {
    platform_.RecordFailure({0, why});
    return false;
  }
  zwlr_screencopy_frame_v1_copy(frame.Get(), buffer.Get());
  if (!DispatchUntil(display, queue_.Get(), [&] { return state.ready || state.failed; }) ||
      !state.ready) {
    platform_.RecordFailure({0, "The compositor did not copy the screen."});
    return false;
  }
  // The copy holds device pixels of the whole logical region; the part
  // asked for starts where the region was widened.
  const bool inverted = (state.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
  // These are the device pixels, fewer than `scale`, between the widened start and the asked
  // start.
  const int skip_x = region.left - output_area.left - lx * scale;
  const int skip_y = region.top - output_area.top - ly * scale;
  for (int y = 0; y < region.Height(); ++y) {
    const int sy = y + skip_y;
    if (sy >= state.height) break;
    // With Y_INVERT the copy's rows run bottom to top.
    const std::uint32_t* from = buffer.Row(inverted ? state.height - 1 - sy : sy);
    std::uint32_t* to = out.data() + static_cast<std::size_t>(at.y + y) * out_width + at.x;
    const int w = std::min(region.Width(), state.width - skip_x);
    for (int x = 0; x < w; ++x) to[x] = convert(from[x + skip_x]);
  }
  return true;
}

ColorRef ScreenSurface::GetPixel(Point p) const {
  const Output* output = globals_.OutputAt(p);
  if (output == nullptr) return base::kInvalidColor;
  const Rect area = globals_.DesktopArea(*output);
  if (!area.Contains(p)) return base::kInvalidColor;
  // Keyed by the output's name; the copy lasts as long as the surface, so later changes on screen
  // are not seen.
  Snapshot& snapshot = snapshots_[output->name];
  if (!snapshot.read) {
    snapshot.area = area;
    // On failure the snapshot stays unread, and the next GetPixel on that output tries again.
    if (!screen_.Read(area, snapshot.pixels)) return base::kInvalidColor;
    snapshot.read = true;
  }
  return base::FromArgb(
      snapshot.pixels[static_cast<std::size_t>(p.y - area.top) * area.Width() + (p.x - area.left)]);
}

}  // namespace platform::wayland
