// The form: the program's one native window, on which every control of its
// tree is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/control.h"
#include "platform/platform.h"

namespace framework {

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
