// Shared-memory buffers: pixels that this program writes (windows, cursors)
// or that the compositor writes (screen copies), each in a memory file of
// its own, mapped here and wrapped in a wl_buffer.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wayland/wayland_handles.h"

namespace platform::wayland {

class ShmBuffer {
 public:
  ShmBuffer() = default;
  ShmBuffer(ShmBuffer&& other) noexcept;
  ShmBuffer& operator=(ShmBuffer&& other) noexcept;
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer() { Reset(); }

  // A buffer of `height` rows of `stride` bytes in `format` (a wl_shm
  // format); an empty one when the memory or the compositor refused, and
  // then `why` says so.
  static ShmBuffer Create(wl_shm* shm, int width, int height, int stride, std::uint32_t format,
                          std::string& why);

  explicit operator bool() const { return buffer_ != nullptr; }
  wl_buffer* Get() const { return buffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  std::uint8_t* Data() const { return static_cast<std::uint8_t*>(memory_); }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(Data() + static_cast<std::size_t>(y) * stride_);
  }
  // Whether the compositor still reads it (attached and not yet released).
  bool busy = false;

 private:
  void Reset();

  wl_buffer* buffer_ = nullptr;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
};

}  // namespace platform::wayland
