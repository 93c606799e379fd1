// The bare platform calls of one capture, for comparison with the program's.
#pragma once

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

// Places the pointer and dispatches whatever the program's windows have queued.
void PlacePointer(int x, int y);
void PumpMessages();

}  // namespace bench
