// Controls of the framework: the non-windowed TControl (painted on and fed
// by its parent), the windowed TWinControl (a native window of its own), and
// the concrete classes the program's window is built from.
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

class TObject {
 public:
  virtual ~TObject() = default;
};

using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crCross = -3;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 0x01;
inline constexpr TShiftState ssCtrl = 0x04;
inline constexpr TShiftState ssLeft = 0x08;
inline constexpr TShiftState ssRight = 0x10;
inline constexpr TShiftState ssMiddle = 0x20;
inline constexpr TShiftState ssDouble = 0x40;

enum class TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = TEvent<TObject*>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TCloseEvent = TEvent<TObject*, TCloseAction&>;

class TWinControl;

class TControl : public TObject {
 public:
  explicit TControl(std::string name) : name_(std::move(name)) {}
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  virtual bool Windowed() const { return false; }

  TWinControl* Parent() const { return parent_; }
  // Makes the control the last (topmost) child of `parent`.
  void SetParent(TWinControl* parent);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  // In the parent's client area.
  base::Rect BoundsRect() const { return bounds_; }
  virtual void SetBounds(int left, int top, int width, int height);
  base::Rect ClientRect() const { return {0, 0, Width(), Height()}; }
  base::Point ClientToScreen(base::Point p) const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The control's font: its parent's unless it has one of its own.
  const TFont& Font() const;
  void SetFont(const TFont& font);
  void SetFontColor(TColor color);
  bool ParentFont() const { return !own_font_; }

  std::string Hint;
  bool ShowHint = false;
  bool ParentShowHint = true;
  // Whether the control shows its hint: its own setting, or its parent's.
  bool EffectiveShowHint() const;

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  bool Visible() const { return visible_; }

  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick;

  // Asks for a repaint of the control's area.
  virtual void Invalidate();

  // Whether the control holds the mouse capture, for itself or, when it has
  // no window, through its parent's window.
  bool MouseCapture() const;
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

  // Paints a non-windowed control onto its parent's canvas.
  virtual void Paint(TCanvas& /*canvas*/) {}

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Click() { OnClick(this); }
  // Redraws after a change of look; non-windowed controls repaint their area.
  void Changed() { Invalidate(); }
  // The canvas rectangle of a non-windowed control: its bounds in the parent.
  base::Rect PaintRect() const { return bounds_; }

 private:
  friend class TWinControl;
  std::string name_;
  TWinControl* parent_ = nullptr;
  base::Rect bounds_;
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  bool own_font_ = false;
  TCursor cursor_ = crDefault;
  bool visible_ = true;
  bool left_button_down_ = false;
  unsigned left_press_epoch_ = 0;  // g_left_epoch at that press
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(std::string name) : TControl(std::move(name)), listener_(*this) {}
  ~TWinControl() override;

  bool Windowed() const override { return true; }
  platform::NativeWindow* Handle() const { return window_.get(); }
  bool HandleAllocated() const { return window_ != nullptr; }
  // Creates the native window of this control and of its windowed
  // descendants, parents first.
  void CreateHandle();

  const std::vector<TControl*>& Controls() const { return controls_; }
  // The topmost visible non-windowed child at a client point, or null.
  TControl* ControlAtPos(base::Point client) const;

  void Invalidate() override;
  void InvalidateRect(const base::Rect& r);
  void SetBounds(int left, int top, int width, int height) override;

  // The non-windowed child holding the capture through this window.
  TControl* CaptureControl() const { return capture_control_; }

 protected:
  // The parameters the native window is created with; derived classes may
  // adjust them after calling the base.
  virtual void CreateParams(platform::WindowParams& params);
  // Paints the control's own face; the non-windowed children follow.
  virtual void PaintWindow(TCanvas& /*canvas*/) {}
  // Non-client hit test; the default keeps the system's answer.
  virtual int NCHitTest(base::Point screen, int default_code);
  virtual void HandleWindowCreated() {}

  // What the window reports. Every entry point guards against exceptions
  // and hands them to the application's error box.
  virtual void WmPaint(platform::Surface& surface);
  virtual void WmMouse(const platform::MouseEvent& event);
  virtual void WmMouseLeave();
  virtual int WmHitTest(base::Point screen, int default_code);
  virtual bool WmSetCursor(int hit_code);
  virtual void WmCancelMode();
  virtual void WmClose() {}
  virtual void WmActivate(bool /*active*/) {}
  virtual void WmActivateApp(bool /*active*/) {}
  virtual void WmNotification(int /*code*/) {}

 private:
  friend class TControl;
  // Passes the window's reports on to the control.
  class Listener final : public platform::WindowListener {
   public:
    explicit Listener(TWinControl& control) : control_(control) {}
    void OnPaint(platform::Surface& surface) override { control_.WmPaint(surface); }
    void OnMouse(const platform::MouseEvent& event) override { control_.WmMouse(event); }
    void OnMouseLeave() override { control_.WmMouseLeave(); }
    int OnHitTest(base::Point screen, int default_code) override {
      return control_.WmHitTest(screen, default_code);
    }
    bool OnSetCursor(int hit_code) override { return control_.WmSetCursor(hit_code); }
    void OnCloseRequest() override { control_.WmClose(); }
    void OnActivate(bool active) override { control_.WmActivate(active); }
    void OnAppActivate(bool active) override { control_.WmActivateApp(active); }
    void OnCancelMode() override { control_.WmCancelMode(); }
    void OnNotification(int code) override { control_.WmNotification(code); }

   private:
    TWinControl& control_;
  };

  void SetHover(TControl* control);
  // Hands the system the hints of this control and its non-windowed children.
  void RegisterHints();

  Listener listener_;

  std::vector<TControl*> controls_;
  std::unique_ptr<platform::NativeWindow> window_;
  TControl* capture_control_ = nullptr;
  TControl* hover_ = nullptr;
  bool repaint_requested_ = false;
};

enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TBevelCut BevelOuter = TBevelCut::bvRaised;

 protected:
  void PaintWindow(TCanvas& canvas) override;
};

// The double-buffered paint box: a window that shows a 32-bit buffer of its
// own size. The buffer is made when the window is; repaints copy it out
// unchanged, so it keeps whatever was last drawn into it.
class TPaintBox32 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TBitmap32& Buffer() { return *buffer_; }
  bool BufferAllocated() const { return buffer_ != nullptr; }

 protected:
  void PaintWindow(TCanvas& canvas) override;
  void HandleWindowCreated() override;

 private:
  std::unique_ptr<TBitmap32> buffer_;
};

enum class TAlignment : std::uint8_t { taLeftJustify, taCenter, taRightJustify };
enum class TTextLayout : std::uint8_t { tlTop, tlCenter };

// An opaque single-line text.
class TLabel : public TControl {
 public:
  using TControl::TControl;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TTextLayout Layout = TTextLayout::tlTop;
  bool AutoSize = true;
  void Paint(TCanvas& canvas) override;
};

enum class TBevelStyle : std::uint8_t { bsLowered, bsRaised };

// A one-pixel box frame, transparent inside.
class TBevel : public TControl {
 public:
  using TControl::TControl;
  TBevelStyle Style = TBevelStyle::bsLowered;
  void Paint(TCanvas& canvas) override;
};

// A push button without focus. Flat: no frame until the pointer is over it.
// With a GroupIndex it is a toggle that stays down after a click.
class TSpeedButton : public TControl {
 public:
  using TControl::TControl;
  bool Flat = false;
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool Pressed() const { return pressed_; }
  bool MouseInControl() const { return mouse_in_; }
  void Paint(TCanvas& canvas) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  bool down_ = false;
  bool pressed_ = false;   // the left button went down on it and is held
  bool tracking_ = false;  // the pointer is over it while pressed
  bool mouse_in_ = false;
};

enum class TFormBorderStyle : std::uint8_t { bsNone, bsSingle };

// A top-level window. It owns every control created on it.
class TForm : public TWinControl {
 public:
  explicit TForm(std::string name);
  ~TForm() override;

  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSingle;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // Creates a control owned by the form, as the last child of `parent`.
  template <class T>
  T* Make(std::string name, TWinControl* parent) {
    auto control = std::make_unique<T>(std::move(name));
    T* raw = control.get();
    owned_.push_back(std::move(control));
    raw->SetParent(parent);
    return raw;
  }

  // Runs the show event, then makes the window visible.
  void Show();
  // Asks the form to close: the close event runs with the action hide, and
  // closing the main form ends the application.
  void Close();
  // Runs the creation event; a form calls it at the end of its construction.
  void RunCreateEvent();

 protected:
  void CreateParams(platform::WindowParams& params) override;
  void PaintWindow(TCanvas& canvas) override;
  void WmClose() override;
  void WmActivate(bool active) override;
  void WmActivateApp(bool active) override;
  void WmNotification(int code) override;

 private:
  std::vector<std::unique_ptr<TControl>> owned_;
};

}  // namespace framework
