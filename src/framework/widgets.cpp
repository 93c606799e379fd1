/*
 * Paints the concrete controls on their host's canvas and keeps the flat button's press state from
 * its mouse events. Panels, labels and bevels fill or frame their paint rectangle; the paint box
 * copies out a pixel buffer of its own, remade when the size or scale changes. The flat button
 * follows a held left press through down, move and up, sinks while pressed over it or toggled
 * down, and clicks only on a release inside it.
 */
#include "framework/widgets.h"

#include "framework/runtime.h"

namespace framework {

void Panel::Paint(Canvas& canvas) {
  base::Rect r = PaintRect();
  canvas.FillRect(r, Background());
  if (bevel == BevelCut::kRaised) canvas.Frame3D(r, kButtonHighlight, kButtonShadow);
  if (bevel == BevelCut::kLowered) canvas.Frame3D(r, kButtonShadow, kButtonHighlight);
  // The caption box shrinks by one layout line on each side, inside the bevel; at a scale whose
  // Line() is 2, a 100-pixel-wide rect leaves 96.
  if (bevel != BevelCut::kNone) r = r.Inflate(-canvas.scale().Line());
  canvas.TextRect(r, Caption(), EffectiveFont(), platform::HAlign::kCenter,
                  platform::VAlign::kCenter);
}

void PaintBox::WindowCreated() {
  // Only the first window creation makes the buffer; later ones keep it and what was drawn into
  // it.
  if (buffer_ == nullptr)
    buffer_ = std::make_unique<PixelBuffer>(Width(), Height(), CurrentScale());
}

void PaintBox::ApplyScale(const Scale& scale) {
  Control::ApplyScale(scale);
  if (buffer_ == nullptr) return;
  // Same size and same scale: the buffer and its drawing stay.
  if (buffer_->Width() == Width() && buffer_->Height() == Height() &&
      buffer_->canvas().scale() == scale) {
    return;
  }
  // Made before the old one goes: a refusal leaves the old one in place.
  auto buffer = std::make_unique<PixelBuffer>(Width(), Height(), scale);
  buffer_ = std::move(buffer);
}

void PaintBox::Paint(Canvas& canvas) {
  if (buffer_ == nullptr) return;
  const base::Rect all{0, 0, buffer_->Width(), buffer_->Height()};
  const base::Point at = PaintRect().TopLeft();
  // One to one, not stretched: the buffer's whole rect goes to the control's top-left on the
  // host's surface.
  canvas.Surface().StretchCopy(all.Offset(at.x, at.y), buffer_->Surface(), all);
}

void Label::Paint(Canvas& canvas) {
  canvas.FillRect(PaintRect(), Background());
  canvas.TextRect(PaintRect(), Caption(), EffectiveFont(), alignment, vertical_alignment);
}

void Bevel::Paint(Canvas& canvas) {
  if (style == BevelCut::kRaised) {
    canvas.Frame3D(PaintRect(), kButtonHighlight, kButtonShadow);
  } else {
    canvas.Frame3D(PaintRect(), kButtonShadow, kButtonHighlight);
  }
}

void FlatButton::Paint(Canvas& canvas) {
  const base::Rect r = PaintRect();
  // A press dragged off the button shows it raised again (or frameless if flat) until the pointer
  // comes back.
  const bool pushed = pressed_ && tracking_;
  const bool sunken = pushed || down_;
  if (sunken) {
    canvas.Frame3D(r, kButtonShadow, kButtonHighlight);
  } else if (!flat || mouse_in_) {
    canvas.Frame3D(r, kButtonHighlight, kButtonShadow);
  }
  // A toggle held down shows a checkered face while the pointer is elsewhere.
  const int line = canvas.scale().Line();
  if (down_ && !pushed && (!flat || !mouse_in_)) {
    canvas.Surface().FillChecker(r.Inflate(-line), ResolveColor(kButtonFace),
                                 ResolveColor(kButtonHighlight));
  }
  // A sunken face moves the caption or symbol down and right by one layout line.
  const base::Rect face = sunken ? r.Offset(line, line) : r;
  if (symbol) {
    canvas.Symbol(face, *symbol, EffectiveFont());
  } else {
    canvas.TextRect(face, Caption(), EffectiveFont(), platform::HAlign::kCenter,
                    platform::VAlign::kCenter);
  }
}

void FlatButton::MouseEnter() {
  if (mouse_in_) return;
  mouse_in_ = true;
  if (flat) Changed();
}

void FlatButton::MouseLeave() {
  if (!mouse_in_) return;
  mouse_in_ = false;
  if (flat) Changed();
}

void FlatButton::MouseDown(const MouseArgs& args) {
  Control::MouseDown(args);
  if (args.button != MouseButton::kLeft) return;
  pressed_ = true;
  tracking_ = true;
  Changed();
}

void FlatButton::MouseMove(const MouseArgs& args) {
  Control::MouseMove(args);
  if (!pressed_) return;
  // Moves keep coming while the capture holds, even outside; tracking_ flips only when the pointer
  // crosses the edge, so each crossing repaints once.
  const bool over = ClientRect().Contains(args.at);
  if (over == tracking_) return;
  tracking_ = over;
  Changed();
}

void FlatButton::MouseUp(const MouseArgs& args) {
  Control::MouseUp(args);
  if (args.button != MouseButton::kLeft || !pressed_) return;
  pressed_ = false;
  tracking_ = false;
  // The release CancelMode makes at (-1, -1) lies outside, so it ends the press without a click or
  // a toggle.
  const bool clicked = ClientRect().Contains(args.at);
  if (clicked && toggle) down_ = !down_;
  Changed();
  // Click runs after the press state is reset and down_ flipped.
  if (clicked) Click();
}

}  // namespace framework
