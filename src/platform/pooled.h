// Objects that come from a few slots of their own while one is free, and
// from the heap beyond that. A backend hands out a new owner of the screen
// at every capture; made from these slots, that owner costs no allocation.
// (The read itself may: Xlib hands each screen read back in an image of its
// own making.)
#pragma once

#include <cstddef>
#include <new>

namespace platform {

// Derive T from Pooled<T, kSlots>: `new T` and the destruction of a T through
// any owner (a std::unique_ptr of a base with a virtual destructor too) use
// the slots. For the GUI thread only.
template <class T, std::size_t kSlots>
class Pooled {
 public:
  static void* operator new(std::size_t size) {
    Slots& slots = TheSlots();
    if (size == sizeof(T)) {
      for (std::size_t i = 0; i < kSlots; ++i) {
        if (slots.used[i]) continue;
        slots.used[i] = true;
        return slots.bytes[i];
      }
    }
    return ::operator new(size);
  }

  static void operator delete(void* memory) noexcept {
    Slots& slots = TheSlots();
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (memory == slots.bytes[i]) {
        slots.used[i] = false;
        return;
      }
    }
    ::operator delete(memory);
  }

 private:
  struct Slots {
    alignas(T) std::byte bytes[kSlots][sizeof(T)];
    bool used[kSlots];
  };
  // Made at the first use, when T is complete.
  static Slots& TheSlots() {
    static Slots slots{};
    return slots;
  }
};

}  // namespace platform
