/*
 * Makes shared-memory pixel buffers and tracks whether the compositor still reads one. Create
 * sizes a memory file to stride × height bytes, maps it, and builds a pool and a wl_buffer over
 * it, then hands the mapping to the result. The MappedFile guard unmaps on each early return and
 * closes the descriptor when Create ends. The release event clears busy on the ShmBuffer named by
 * the wl_buffer's user data, so a move points that at the new owner.
 */
#include "platform/wayland/wayland_shm.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::wayland {
namespace {

const wl_buffer_listener kBufferListener = {
    .release = [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; },
};

// The memory file of a buffer, mapped; the file itself is not needed once
// the compositor has its own descriptor of it.
struct MappedFile {
  UniqueFd fd;
  void* memory = MAP_FAILED;
  std::size_t size = 0;
  ~MappedFile() {
    if (memory != MAP_FAILED) munmap(memory, size);
  }
};

}  // namespace

ShmBuffer::ShmBuffer(ShmBuffer&& other) noexcept { *this = std::move(other); }

ShmBuffer& ShmBuffer::operator=(ShmBuffer&& other) noexcept {
  if (this == &other) return *this;
  Reset();
  buffer_ = std::exchange(other.buffer_, nullptr);
  memory_ = std::exchange(other.memory_, nullptr);
  size_ = std::exchange(other.size_, 0);
  // The sizes are copied, not cleared: the emptied source still reports them but holds no buffer.
  width_ = other.width_;
  height_ = other.height_;
  stride_ = other.stride_;
  busy = std::exchange(other.busy, false);
  // The release event finds the buffer's new owner.
  if (buffer_ != nullptr) wl_buffer_set_user_data(buffer_, this);
  return *this;
}

void ShmBuffer::Reset() {
  // The wl_buffer goes before its memory is unmapped.
  if (buffer_ != nullptr) wl_buffer_destroy(std::exchange(buffer_, nullptr));
  if (memory_ != nullptr) munmap(std::exchange(memory_, nullptr), size_);
  size_ = 0;
  busy = false;
}

ShmBuffer ShmBuffer::Create(wl_shm* shm, int width, int height, int stride, std::uint32_t format,
                            std::string& why) {
  ShmBuffer result;
  // Four bytes a pixel: a width of 10 needs a stride of at least 40.
  if (width <= 0 || height <= 0 || stride < width * 4) {
    why = "A picture of no pixels.";
    return result;
  }
  MappedFile file;
  file.size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  file.fd = UniqueFd(memfd_create("tintova-pixels", MFD_CLOEXEC));
  if (!file.fd || ftruncate(file.fd.Get(), static_cast<off_t>(file.size)) != 0) {
    why = std::string("There is no memory for the picture: ") + std::strerror(errno);
    return result;
  }
  file.memory = mmap(nullptr, file.size, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd.Get(), 0);
  if (file.memory == MAP_FAILED) {
    why = std::string("There is no memory for the picture: ") + std::strerror(errno);
    return result;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, file.fd.Get(), static_cast<std::int32_t>(file.size));
  if (pool == nullptr) {
    why = "The compositor refused the picture's memory.";
    return result;
  }
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  // The buffer keeps the pool's memory.
  wl_shm_pool_destroy(pool);
  if (buffer == nullptr) {
    why = "The compositor refused the picture.";
    return result;
  }
  result.buffer_ = buffer;
  // Taking the mapping out of the guard keeps the guard's destructor from unmapping it.
  result.memory_ = std::exchange(file.memory, MAP_FAILED);
  result.size_ = file.size;
  result.width_ = width;
  result.height_ = height;
  result.stride_ = stride;
  wl_buffer_add_listener(buffer, &kBufferListener, &result);
  return result;
}

}  // namespace platform::wayland
