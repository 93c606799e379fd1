// The bare platform calls of one capture, for comparison with the program's.
#pragma once

#include <cstdint>
#include <memory>

namespace bench {

// Reads the pointer, gets the screen's context, makes the two stretched
// copies (screen to a 24 x 24 bitmap, bitmap to a 48 x 48 32-bit buffer),
// reads the pixel under the pointer and releases the context.
class FloorCapture {
 public:
  FloorCapture();
  ~FloorCapture();
  FloorCapture(const FloorCapture&) = delete;
  FloorCapture& operator=(const FloorCapture&) = delete;
  void Run();

 private:
  struct State;
  State* state_;
};

// The least one sample can do: read the pointer and copy the 12 x 12
// square around it (from 5 pixels left of and above the pointer) out of the
// screen in one block copy into a 32-bit buffer, from which the swatch's
// pixel and the 4x view can be had in memory.
class OneReadFloor {
 public:
  // The screen's context taken and given back at every sample, or taken
  // once and kept for the whole run (as for the length of a drag).
  enum class Context : std::uint8_t { kPerSample, kKept };
  // BitBlt of the 12 x 12 square into a 12 x 12 buffer, or StretchBlt of it
  // at 4x straight into a 48 x 48 buffer.
  enum class Copy : std::uint8_t { kBlock, kStretched };

  OneReadFloor(Context context, Copy copy);
  ~OneReadFloor();
  OneReadFloor(const OneReadFloor&) = delete;
  OneReadFloor& operator=(const OneReadFloor&) = delete;
  void Run();
  // The swatch's pixel (0x00RRGGBB) and the 48 x 48 view (0x00RRGGBB, row
  // 0 at the top) of the latest Run, the view enlarged here where the copy
  // did not.
  std::uint32_t Swatch() const;
  void View(std::uint32_t (&out)[48 * 48]) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench
