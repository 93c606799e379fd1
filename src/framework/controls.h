// Controls of the framework: the Control (painted on and fed by the window
// of the form it stands on, its host), the Form (the one native window, on
// which every control is drawn), and the concrete classes the program's
// window is built from. Any control may hold others.
#pragma once

#include <cstdint>
#include <memory>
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

enum class BorderStyle : std::uint8_t { kNone, kSingle };

// The program's window: a top-level native window on which the form's
// controls are drawn, and through which they take the mouse. It owns every
// control created on it. The system routes input, capture and hit-testing
// to the window; the form hands them on to its controls by its own rules.
class Form : public Control {
 public:
  explicit Form(std::string name);
  ~Form() override;

  BorderStyle border_style = BorderStyle::kSingle;

  NotifyEvent on_create;
  NotifyEvent on_show;
  NotifyEvent on_close;
  // The form became the application's active form: once, when it is first
  // activated (the program has no other form to take that over).
  NotifyEvent on_activate;
  // The form has moved to a screen of another scale and laid itself out
  // anew; what the program made for the old scale is to be made again.
  NotifyEvent on_scale_changed;

  platform::NativeWindow* Window() const { return window_.get(); }
  bool HasWindow() const { return window_ != nullptr; }
  // Creates the native window, once; the controls drawn on it hear of it.
  void MakeWindow();

  // A form's place is in pixels of a 96-DPI screen too: the start place
  // scales with the primary monitor's scale, the size with the form's.
  void SetBounds(int left, int top, int width, int height) override;
  Scale CurrentScale() const override { return scale_; }

  // Creates a control owned by the form, as the last child of `parent`.
  template <class T>
  T* Make(std::string name, Control* parent) {
    auto control = std::make_unique<T>(std::move(name));
    T* raw = control.get();
    owned_.push_back(std::move(control));
    raw->SetParent(parent);
    return raw;
  }

  void Invalidate() override;
  void InvalidateRect(const base::Rect& r);

  // Runs the show event, then makes the window visible.
  void Show();
  // Asks the form to close: the close event runs, and the application ends.
  void Close();
  // Runs the creation event; a form calls it at the end of its construction.
  void RunCreateEvent();

 protected:
  // Where a client point of the window lies; by default all of it is
  // client area.
  virtual platform::HitArea HitTest(base::Point /*client*/) { return platform::HitArea::kClient; }
  // The mouse capture left this window.
  virtual void CaptureLost() {}
  void WindowCreated() override;
  void Place(const base::Rect& r) override;
  void ApplyScale(const Scale& scale) override;
  base::Rect ScaledPlace(const Scale& scale) const override;

 private:
  friend class Control;
  // Passes the window's reports on to the form. Every entry point guards
  // against exceptions and hands them to the application's error box.
  class Listener final : public platform::WindowListener {
   public:
    explicit Listener(Form& form) : form_(form) {}
    void OnPaint(platform::Surface& surface) override { form_.WmPaint(surface); }
    void OnMouse(const platform::MouseEvent& event) override { form_.WmMouse(event); }
    void OnMouseLeave() override { form_.WmMouseLeave(); }
    platform::HitArea OnHitTest(base::Point client) override { return form_.WmHitTest(client); }
    bool OnSetCursor(base::Point client) override { return form_.WmSetCursor(client); }
    void OnCaptureLost() override { form_.WmCaptureLost(); }
    void OnCloseRequest() override { form_.WmClose(); }
    void OnActivate(bool active) override { form_.WmActivate(active); }
    void OnAppActivate(bool active) override { form_.WmActivateApp(active); }
    void OnCancelMode() override { form_.WmCancelMode(); }
    void OnNotification(int code) override { form_.WmNotification(code); }
    bool OnDpiScaledSize(int dpi, base::Size& size) override {
      return form_.WmDpiScaledSize(dpi, size);
    }
    void OnDpiChanged(int dpi, const base::Rect& suggested) override {
      form_.WmDpiChanged(dpi, suggested);
    }

   private:
    Form& form_;
  };

  bool IsForm() const override { return true; }
  void WmPaint(platform::Surface& surface);
  void WmMouse(const platform::MouseEvent& event);
  void WmMouseLeave();
  platform::HitArea WmHitTest(base::Point client);
  bool WmSetCursor(base::Point client);
  void WmCaptureLost();
  void WmCancelMode();
  void WmClose();
  void WmActivate(bool active);
  void WmActivateApp(bool active);
  void WmNotification(int code);
  bool WmDpiScaledSize(int dpi, base::Size& size);
  void WmDpiChanged(int dpi, const base::Rect& suggested);

  // Hands the system the hints of the form and of its controls.
  void RegisterHints();
  void SetHover(Control* control);
  // The control that holds the capture through this window, if any.
  Control* CaptureHolderHere() const;
  // Whether an area asked for since the last paint holds all of `r`.
  bool RepaintRequested(const base::Rect& r) const;
  // Lays the form out at `scale`, hands its window the new hints and fonts,
  // repaints everything and tells the program.
  void ChangeScale(const Scale& scale);
  // Moves a form that would not lie wholly on a monitor's work area onto the
  // nearest one, at that monitor's scale.
  void FitOnMonitor();

  Listener listener_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::unique_ptr<platform::NativeWindow> window_;
  Control* hover_ = nullptr;
  // What the window has asked the system to repaint since its last paint
  // (all of it: one area that holds everything).
  std::vector<base::Rect> areas_requested_;
  // The primary monitor's scale when the form was made: its start place's.
  const Scale primary_scale_;
  Scale scale_;
  // Where the form's window is to be made, on the screen.
  base::Point start_;
  // Whether the form is the application's active form.
  bool active_ = false;
};

}  // namespace framework
