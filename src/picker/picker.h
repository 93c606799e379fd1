// The colour pick: where it was taken, the drag that takes it, and the
// sampling of the screen that shows it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "framework/form.h"
#include "framework/graphics.h"
#include "framework/widgets.h"
#include "picker/magnifier.h"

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

// The prompt the magnifier shows until the first sample, and where its first
// character cell starts in the view (in pixels of a 96-DPI screen).
inline constexpr std::string_view kPrompt = "Drag! ->";
inline constexpr base::Point kPromptAt{4, 10};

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

  // Ready to pick: no drag yet, the capture resources and the cursors made
  // for the magnifier's scale.
  void Start();
  // Frees the capture resources; samples that still arrive do nothing.
  void Stop();
  // The window moved to a screen of another scale: the square, its buffer
  // and the cursors are made anew for it, and the magnifier shows again what
  // it showed (the prompt, or the square around the last pick). A drag goes
  // on with the new square.
  void Rescale();
  // What a sample reads at the magnifier's scale: a square of N x N screen
  // pixels with the pointer's pixel at (c, c), shown 4 times enlarged.
  const MagnifierGeometry& Geometry() const { return geometry_; }
  // Lets go of the screen that a drag holds; the next sample takes it again.
  void ReleaseScreen() { drag_screen_.reset(); }

  // A press on the swatch at `pressed_at` (screen coordinates, where the press
  // message says it was made); `window` takes the mouse for the drag.
  void StartDrag(framework::Form& window, base::Point pressed_at);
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
  void MakeScaledResources();
  // Reads the square around the pointer at `p` into its buffer and shows it
  // enlarged; the screen canvas is bound.
  void Magnify(base::Point p);

  Readouts readouts_;
  MagnifierGeometry geometry_;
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
