// The concrete controls the program's window is built from, each drawn on
// its host's window: panels, the double-buffered paint box, labels, bevels
// and flat buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/control.h"

namespace framework {

enum class BevelCut : std::uint8_t { kNone, kLowered, kRaised };

// A face with a bevel and a caption in the middle; it may hold and frame
// other controls.
class Panel : public Control {
 public:
  using Control::Control;
  BevelCut bevel = BevelCut::kRaised;
  void Paint(Canvas& canvas) override;
};

// The double-buffered paint box: it shows a 32-bit buffer of its own size.
// The buffer is made with the host's window, and anew (blank) when the size
// or the scale changes; repaints copy it out unchanged, so it keeps whatever
// was last drawn into it.
class PaintBox : public Control {
 public:
  using Control::Control;
  PixelBuffer& Buffer() { return *buffer_; }
  void Paint(Canvas& canvas) override;

 protected:
  void WindowCreated() override;
  void ApplyScale(const Scale& scale) override;

 private:
  std::unique_ptr<PixelBuffer> buffer_;
};

// An opaque single-line text.
class Label : public Control {
 public:
  using Control::Control;
  HAlign alignment = HAlign::kLeft;
  VAlign vertical_alignment = VAlign::kTop;
  void Paint(Canvas& canvas) override;
};

// A one-pixel box frame, transparent inside.
class Bevel : public Control {
 public:
  using Control::Control;
  BevelCut style = BevelCut::kLowered;
  void Paint(Canvas& canvas) override;
};

// A push button without focus. Flat: no frame until the pointer is over it.
// A toggle stays down after a click, and comes up at the next.
class FlatButton : public Control {
 public:
  using Control::Control;
  bool flat = false;
  bool toggle = false;
  // A title button shows this pictogram in place of its caption.
  std::optional<platform::TitleSymbol> symbol;
  bool Down() const { return down_; }
  void Paint(Canvas& canvas) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void MouseDown(const MouseArgs& args) override;
  void MouseMove(const MouseArgs& args) override;
  void MouseUp(const MouseArgs& args) override;

 private:
  bool down_ = false;
  bool pressed_ = false;   // the left button went down on it and is held
  bool tracking_ = false;  // the pointer is over it while pressed
  bool mouse_in_ = false;
};

}  // namespace framework
