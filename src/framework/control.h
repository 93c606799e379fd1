// The framework's controls: each is drawn on the window of the form at the
// root of its tree (its host) and takes the mouse through it; any control
// may hold others. The form is form.h, the concrete controls widgets.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/events.h"
#include "framework/graphics.h"
#include "platform/platform.h"

namespace framework {

// A number in the screen's cursor table.
using ScreenCursor = std::int16_t;
inline constexpr ScreenCursor kDefaultCursor = 0;
inline constexpr ScreenCursor kCrossCursor = -3;

using platform::HAlign;
using platform::MouseButton;
using platform::VAlign;

// What a mouse event tells its handler: the button (for presses and
// releases) and the point in the control's client area.
struct MouseArgs {
  MouseButton button = MouseButton::kLeft;
  base::Point at;
};

using NotifyEvent = Event<>;
using MouseEvent = Event<const MouseArgs&>;

class Form;

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }

  Control* Parent() const { return parent_; }
  // Makes the control the last (topmost) child of `parent`.
  void SetParent(Control* parent);
  const std::vector<Control*>& Controls() const { return controls_; }
  // The form at the root of the control's tree, whose window the control is
  // drawn on and fed by: the form itself for a form; null for a control on
  // no form.
  Form* Host() const;
  // The control's rectangle in its host's client area.
  base::Rect RectInHost() const;

  // Where the control lies, in pixels of the parent's client area.
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  base::Rect BoundsRect() const { return bounds_; }
  // Sets the control's place in the layout: in the parent's client area, in
  // pixels of a 96-DPI screen. The control then lies at its place scaled to
  // its form's scale.
  virtual void SetBounds(int left, int top, int width, int height);
  const base::Rect& DesignBounds() const { return design_; }
  base::Rect ClientRect() const { return {0, 0, Width(), Height()}; }
  // The scale the control is laid out and drawn at: its form's.
  virtual Scale CurrentScale() const;
  base::Point ClientToScreen(base::Point p) const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  Color Background() const { return color_; }
  void SetBackground(Color color);
  // The control's font: its parent's unless it has one of its own.
  const Font& EffectiveFont() const;
  void SetFont(const Font& font);
  void SetFontColor(Color color);

  std::string hint;
  bool show_hint = false;
  bool parent_show_hint = true;
  // Whether the control shows its hint: its own setting, or its parent's.
  bool EffectiveShowHint() const;

  ScreenCursor Cursor() const { return cursor_; }
  void SetCursor(ScreenCursor cursor) { cursor_ = cursor; }
  bool Visible() const { return visible_; }

  MouseEvent on_mouse_down;
  MouseEvent on_mouse_up;
  MouseEvent on_mouse_move;
  NotifyEvent on_click;

  // Asks for a repaint of the control's area.
  virtual void Invalidate();

  // Whether the control holds the mouse capture, through its host's window.
  bool HasMouseCapture() const;
  void SetMouseCapture(bool capture);

  // One client mouse message for this control, at a point in its own client
  // coordinates: captures, clicks and the mouse events, as a classic toolkit
  // handles them.
  void HandleMouse(const platform::MouseEvent& event, base::Point local);
  // The system asked to cancel modes: give up the capture; a left press that
  // this control saw and whose release never came is released now.
  void CancelMode();
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  // Paints the control onto its host's canvas.
  virtual void Paint(Canvas& /*canvas*/) {}
  // Paints the children that meet `area` of the host, each before its own
  // children.
  void PaintChildren(Canvas& canvas, const base::Rect& area);
  // The topmost visible descendant at a point of the host's client area, or
  // null.
  Control* ControlAt(base::Point in_host) const;

 protected:
  virtual void MouseDown(const MouseArgs& args) { on_mouse_down(args); }
  virtual void MouseUp(const MouseArgs& args) { on_mouse_up(args); }
  virtual void MouseMove(const MouseArgs& args) { on_mouse_move(args); }
  virtual void Click() { on_click(); }
  // Redraws after a change of look: the control's area is painted again.
  void Changed() { Invalidate(); }
  // The canvas rectangle of the control: its place in the host.
  base::Rect PaintRect() const { return RectInHost(); }

  // Where the control lies at `scale`, in pixels of its parent's client
  // area: by default its layout rectangle in the form with each edge scaled,
  // less where its parent lies, so that controls that meet anywhere in the
  // layout still meet.
  virtual base::Rect ScaledPlace(const Scale& scale) const;
  // Moves the control, then its children, to their places at `scale`.
  virtual void ApplyScale(const Scale& scale);
  // The layout rectangle in the form's client area.
  base::Rect DesignInForm() const;
  // Puts the control at `r` in its parent's client area.
  virtual void Place(const base::Rect& r);
  // The window the control is drawn on exists now.
  virtual void WindowCreated() {}
  // Tells the descendants, parents first, that the window exists.
  void TellChildrenWindowCreated();
  // Hands `host` the hints of the descendants.
  void RegisterChildHints(platform::NativeWindow& host) const;

 private:
  friend class Form;
  // Whether this control is a form, the root of a tree with a window.
  virtual bool IsForm() const { return false; }

  std::string name_;
  Control* parent_ = nullptr;
  std::vector<Control*> controls_;
  base::Rect design_;
  base::Rect bounds_;
  std::string caption_;
  Color color_ = kButtonFace;
  Font font_;
  bool own_font_ = false;
  ScreenCursor cursor_ = kDefaultCursor;
  bool visible_ = true;
};

}  // namespace framework
