// The colour pick: where it was taken, the drag that takes it, and the
// sampling of the screen that shows it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "framework/controls.h"
#include "framework/graphics.h"

namespace tintova {

// The controls a sample writes to.
struct Readouts {
  framework::PaintBox* magnifier = nullptr;
  framework::Panel* swatch = nullptr;
  framework::FlatButton* hex_button = nullptr;
  framework::Label* decimal_label = nullptr;
};

enum class SampleKind : std::uint8_t {
  kWithMagnifier,  // the magnifier, the swatch and the texts
  kColorOnly,      // the swatch and the texts; the magnifier keeps its picture
};

// The screen cursors of the pick: the swatch's and the magnifier's own, and
// the one that shows everywhere while a drag lasts.
inline constexpr framework::ScreenCursor kPickCursor = 1;
inline constexpr framework::ScreenCursor kDragCursor = 2;

// What a sample reads: a square of kSquare x kSquare screen pixels with the
// pointer's pixel at (kPointerIndex, kPointerIndex), shown kZoom times
// enlarged in the magnifier.
inline constexpr int kSquare = 12;
inline constexpr int kPointerIndex = 5;
inline constexpr int kZoom = 4;

// The prompt the magnifier shows until the first sample.
inline constexpr std::string_view kPrompt = "Drag! ->";

// The pick state and every transition of it. The main window wires its
// input here: a press on the swatch starts a drag that samples the screen
// at every pointer move until the release puts the pointer back where it
// was pressed; a press in the magnifier picks the magnified pixel.
class Picker {
 public:
  explicit Picker(const Readouts& readouts) : readouts_(readouts) {}

  base::Point PickPoint() const { return pick_point_; }    // where the latest sample was taken
  base::Point DragOrigin() const { return drag_origin_; }  // where the latest drag was pressed
  bool FirstPick() const { return first_pick_; }           // no press on the swatch yet
  bool Dragging() const { return dragging_; }              // a drag from the swatch is on

  // Ready to pick: no drag yet, the capture resources made.
  void Start();
  // Frees the capture resources; samples that still arrive do nothing.
  void Stop();
  // Lets go of the screen that a drag holds; the next sample takes it again.
  void ReleaseScreen() { drag_screen_.reset(); }

  // A press on the swatch at `pressed_at` (screen coordinates, where the press
  // message says it was made); `window` takes the mouse for the drag.
  void StartDrag(framework::WindowedControl& window, base::Point pressed_at);
  void SampleDuringDrag();
  void EndDrag();
  void PickFromMagnifier();
  // Paints the prompt into the magnifier while no pick has happened.
  void ShowPrompt();

  // Samples the screen at the pointer: one read of the screen, the square
  // with the magnifier, the pointer's pixel alone without.
  void Sample(SampleKind kind);

  // The capture resources, alive from Start to Stop: the canvas that the
  // screen is bound to while it is read, and the square read from it.
  const framework::Canvas* ScreenCanvas() const { return screen_canvas_.get(); }
  const framework::PixelBuffer* Square() const { return square_.get(); }

 private:
  Readouts readouts_;
  base::Point pick_point_;
  base::Point drag_origin_;
  bool first_pick_ = false;
  bool dragging_ = false;
  std::unique_ptr<framework::Canvas> screen_canvas_;
  std::unique_ptr<framework::PixelBuffer> square_;
  // The screen, held from a drag's first sample to its end (or until the
  // capture goes, the window closes or a sample fails).
  std::optional<framework::ScreenBinding> drag_screen_;
};

}  // namespace tintova
