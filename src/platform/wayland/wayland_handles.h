// Owners for what the Wayland backend holds: protocol objects, each sent
// its own destroy request (or freed on the client side where the protocol
// has none), and file descriptors. Every one releases on every path.
#pragma once

#include <unistd.h>
#include <wayland-client.h>

#include <utility>

namespace platform::wayland {

// How an object of type T is released: specialised for each type (with
// TINTOVA_WL_RELEASE) beside the protocol header that declares it.
template <typename T>
struct Releaser;

#define TINTOVA_WL_RELEASE(Type, release)                  \
  template <>                                              \
  struct Releaser<Type> {                                  \
    static void Release(Type* object) { release(object); } \
  }

// A protocol object of type T.
template <typename T>
class WlObject {
 public:
  WlObject() = default;
  explicit WlObject(T* object) noexcept : object_(object) {}
  WlObject(WlObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  WlObject& operator=(WlObject&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  WlObject(const WlObject&) = delete;
  WlObject& operator=(const WlObject&) = delete;
  ~WlObject() { Reset(); }

  T* Get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  void Reset(T* object = nullptr) noexcept {
    if (T* old = std::exchange(object_, object)) Releaser<T>::Release(old);
  }

 private:
  T* object_ = nullptr;
};

// A file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  void Reset(int fd = -1) noexcept {
    if (const int old = std::exchange(fd_, fd); old >= 0) close(old);
  }

 private:
  int fd_ = -1;
};

// The connection to the compositor.
TINTOVA_WL_RELEASE(wl_display, wl_display_disconnect);
using UniqueDisplay = WlObject<wl_display>;

// A private event queue, for waits that must not dispatch anything else.
TINTOVA_WL_RELEASE(wl_event_queue, wl_event_queue_destroy);
using UniqueQueue = WlObject<wl_event_queue>;

}  // namespace platform::wayland
