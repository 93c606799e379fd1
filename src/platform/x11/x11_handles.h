// Owners for the X resources the backend makes: each releases what it holds
// on every path and keeps the connection its release needs. Borrowed things
// (the root window, the default visual, atoms) never go into these.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <utility>

namespace platform::x11 {

// The connection to the X server.
class UniqueDisplay {
 public:
  UniqueDisplay() = default;
  explicit UniqueDisplay(Display* display) noexcept : display_(display) {}
  UniqueDisplay(UniqueDisplay&& other) noexcept
      : display_(std::exchange(other.display_, nullptr)) {}
  UniqueDisplay& operator=(UniqueDisplay&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.display_, nullptr));
    return *this;
  }
  UniqueDisplay(const UniqueDisplay&) = delete;
  UniqueDisplay& operator=(const UniqueDisplay&) = delete;
  ~UniqueDisplay() { Reset(); }

  Display* Get() const noexcept { return display_; }
  explicit operator bool() const noexcept { return display_ != nullptr; }
  void Reset(Display* display = nullptr) noexcept {
    if (Display* old = std::exchange(display_, display)) XCloseDisplay(old);
  }

 private:
  Display* display_ = nullptr;
};

// A server resource named by an XID (a window, pixmap or cursor), freed on
// its connection by Free.
template <int (*Free)(Display*, XID)>
class UniqueXid {
 public:
  UniqueXid() = default;
  UniqueXid(Display* display, XID id) noexcept : display_(display), id_(id) {}
  UniqueXid(UniqueXid&& other) noexcept
      : display_(other.display_), id_(std::exchange(other.id_, XID{0})) {}
  UniqueXid& operator=(UniqueXid&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = other.display_;
      id_ = std::exchange(other.id_, XID{0});
    }
    return *this;
  }
  UniqueXid(const UniqueXid&) = delete;
  UniqueXid& operator=(const UniqueXid&) = delete;
  ~UniqueXid() { Reset(); }

  XID Get() const noexcept { return id_; }
  explicit operator bool() const noexcept { return id_ != 0; }
  void Reset() noexcept {
    if (const XID old = std::exchange(id_, XID{0}); old != 0) Free(display_, old);
  }

 private:
  Display* display_ = nullptr;
  XID id_ = 0;
};

using UniqueWindow = UniqueXid<XDestroyWindow>;
using UniquePixmap = UniqueXid<XFreePixmap>;
using UniqueCursor = UniqueXid<XFreeCursor>;

// A graphics context.
class UniqueGc {
 public:
  UniqueGc() = default;
  UniqueGc(Display* display, GC gc) noexcept : display_(display), gc_(gc) {}
  UniqueGc(UniqueGc&& other) noexcept
      : display_(other.display_), gc_(std::exchange(other.gc_, nullptr)) {}
  UniqueGc& operator=(UniqueGc&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = other.display_;
      gc_ = std::exchange(other.gc_, nullptr);
    }
    return *this;
  }
  UniqueGc(const UniqueGc&) = delete;
  UniqueGc& operator=(const UniqueGc&) = delete;
  ~UniqueGc() { Reset(); }

  GC Get() const noexcept { return gc_; }
  explicit operator bool() const noexcept { return gc_ != nullptr; }
  void Reset() noexcept {
    if (GC old = std::exchange(gc_, nullptr)) XFreeGC(display_, old);
  }

 private:
  Display* display_ = nullptr;
  GC gc_ = nullptr;
};

// An image Xlib allocated (XGetImage), with its pixels.
struct DestroyImage {
  void operator()(XImage* image) const noexcept { XDestroyImage(image); }
};
using UniqueImage = std::unique_ptr<XImage, DestroyImage>;

// Memory Xlib handed out to be released with XFree (property values,
// visual lists ...).
struct FreeXMemory {
  void operator()(void* memory) const noexcept { XFree(memory); }
};
template <typename T>
using XMemory = std::unique_ptr<T, FreeXMemory>;

}  // namespace platform::x11
