// The application object and the screen object.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "framework/controls.h"
#include "framework/runtime.h"
#include "platform/platform.h"

namespace framework {

// Notifications a form posts itself for the application's activation events.
inline constexpr int kNotifyAppActivate = 1;
inline constexpr int kNotifyAppDeactivate = 2;

class Application {
 public:
  Application() = default;
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void Initialize() {}
  const std::string& Title() const { return title_; }
  // The title is the text of the task-list entry and the caption of the
  // application's message boxes.
  void SetTitle(std::string_view title);

  // Allocates a form, stores it in `reference`, then constructs it; the
  // first form becomes the main window. A construction that fails resets
  // the reference and passes the failure on.
  template <class T>
  void CreateForm(T*& reference) {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    T* form = nullptr;
    try {
      form = new (memory) T();
    } catch (...) {
      reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    Adopt(std::unique_ptr<Form>(form));
  }

  Form* MainForm() const { return main_form_; }
  // Shows the main form, then dispatches messages until terminated; returns
  // the exit status.
  int Run();
  void Terminate();
  void Minimize();

  NotifyEvent on_activate;
  NotifyEvent on_deactivate;
  // Hint display for the controls that ask for it.
  bool show_hint = true;

  // The default handling of an exception that escaped a handler: cancel any
  // mouse capture, then show the message in the error box.
  void HandleException(const std::exception& error);
  // The error box text: the message with a full stop added when its last
  // character sorts after ".".
  static std::string ErrorBoxText(std::string message);
  // A modal box owned by the main form; the application's topmost windows
  // step out of the topmost band while it is open.
  int MessageBox(std::string_view text, std::string_view caption, unsigned flags);

 private:
  void Adopt(std::unique_ptr<Form> form);

  std::string title_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;
  bool terminated_ = false;
};

// The framework's simple message dialog: the text, the application title as
// caption, no icon and one OK button.
void ShowMessage(std::string_view text);

// A cursor of the screen's table: owned (made by the program, destroyed
// when its handle goes) or shared (the system's, never destroyed). Move-only.
class CursorHandle {
 public:
  CursorHandle() = default;
  static CursorHandle Owned(platform::CursorId id) { return CursorHandle(id, true); }
  static CursorHandle Shared(platform::CursorId id) { return CursorHandle(id, false); }
  CursorHandle(CursorHandle&& other) noexcept;
  CursorHandle& operator=(CursorHandle&& other) noexcept;
  CursorHandle(const CursorHandle&) = delete;
  CursorHandle& operator=(const CursorHandle&) = delete;
  ~CursorHandle() { Reset(); }

  platform::CursorId Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset();

 private:
  CursorHandle(platform::CursorId id, bool owned) : id_(id), owned_(owned && id != 0) {}
  platform::CursorId id_ = 0;
  bool owned_ = false;
};

// The screen-wide cursor table and the application-wide cursor.
class Screen {
 public:
  // An empty handle leaves the number without an entry. The entry replaced
  // goes (an owned cursor is destroyed) once the pointer no longer shows it.
  void SetCursors(ScreenCursor number, CursorHandle cursor);
  // The entry for a number, or the system arrow when it has none.
  platform::CursorId Cursors(ScreenCursor number) const;
  // A cursor made from a picture, shown at its own size; empty when the
  // system refused it.
  static CursorHandle MakeCursor(const platform::CursorImage& image);
  // The side of the system's cursors at a scale.
  static int CursorSize(const Scale& scale);

  ScreenCursor Cursor() const { return cursor_; }
  // Shows the new shape at once: a number other than kDefaultCursor everywhere
  // the program's windows are (during a capture, all over the screen);
  // kDefaultCursor gives the control under the pointer its own cursor back.
  void SetCursor(ScreenCursor cursor);

  Form* ActiveForm() const { return active_form_; }
  void SetActiveForm(Form* form) { active_form_ = form; }

 private:
  std::map<ScreenCursor, CursorHandle> cursors_;
  ScreenCursor cursor_ = kDefaultCursor;
  Form* active_form_ = nullptr;
};

}  // namespace framework
