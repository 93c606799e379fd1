// The application object and the screen object.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/form.h"
#include "framework/mouse.h"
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

  const std::string& Title() const { return title_; }
  // The title is the text of the task-list entry and the caption of the
  // application's message boxes.
  void SetTitle(std::string_view title);

  // Constructs the main form; it becomes the application's once its
  // construction has finished. A construction that fails passes its failure
  // on and leaves no main form.
  template <class T>
  T& CreateMainForm() {
    auto form = std::make_unique<T>();
    T& made = *form;
    Adopt(std::move(form));
    return made;
  }

  Form* MainForm() const { return main_form_.get(); }
  // Shows the main form, then dispatches messages until terminated; returns
  // the exit status.
  int Run();
  void Terminate();
  void Minimize();

  // The record of the mouse capture.
  MouseCapture& Mouse() { return mouse_; }

  NotifyEvent on_activate;
  NotifyEvent on_deactivate;
  // Hint display for the controls that ask for it.
  bool show_hint = true;

  // The default handling of an exception that escaped a handler: cancel any
  // mouse capture, then show the message in the error box. Raises nothing:
  // an error raised while the capture is cancelled gets a box of its own.
  void HandleException(const std::exception& error) noexcept;
  // The error box text: the message with a full stop added when its last
  // character sorts after ".".
  static std::string ErrorBoxText(std::string message);
  // A modal box with one OK button, owned by the main form; a topmost main
  // form steps out of the topmost band while it is open.
  void ShowMessageBox(std::string_view text, std::string_view caption, platform::BoxIcon icon);

 private:
  void Adopt(std::unique_ptr<Form> form);
  // The error box for a message, unless even that cannot be shown.
  void ShowErrorBox(const char* message) noexcept;

  std::string title_;
  // Declared before the form, whose controls forget themselves in it as the
  // form goes.
  MouseCapture mouse_;
  std::unique_ptr<Form> main_form_;
  bool terminated_ = false;
};

// The framework's simple message dialog: the text, the application title as
// caption, no icon and one OK button.
void ShowMessage(std::string_view text);

// The screen-wide cursor table and the application-wide cursor.
class Screen {
 public:
  // A null cursor leaves the number without an entry. The entry replaced
  // goes once the pointer no longer shows it.
  void SetCursors(ScreenCursor number, std::unique_ptr<platform::Cursor> cursor);
  // The entry for a number; null, the system arrow, when it has none.
  const platform::Cursor* Cursors(ScreenCursor number) const;
  // A cursor made from a picture, shown at its own size; null when the
  // system refused it.
  static std::unique_ptr<platform::Cursor> MakeCursor(const platform::CursorImage& image);
  // The side of the system's cursors at a scale.
  static int CursorSize(const Scale& scale);

  ScreenCursor Cursor() const { return cursor_; }
  // Shows the new shape at once: a number other than kDefaultCursor everywhere
  // the program's windows are (during a capture, all over the screen);
  // kDefaultCursor gives the control under the pointer its own cursor back.
  void SetCursor(ScreenCursor cursor);

 private:
  std::map<ScreenCursor, std::unique_ptr<platform::Cursor>> cursors_;
  ScreenCursor cursor_ = kDefaultCursor;
};

}  // namespace framework
