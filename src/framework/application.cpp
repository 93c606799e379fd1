#include "framework/application.h"

#include <utility>

#include "framework/runtime.h"

namespace framework {
namespace {

// Takes the main form out of the topmost band while a modal box is open and
// puts it back afterwards, so that the box shows above it.
class TopmostStepsAside {
 public:
  explicit TopmostStepsAside(Form* form) {
    if (form != nullptr && form->HasWindow() && form->Window()->IsTopmost()) {
      window_ = form->Window();
      window_->SetTopmost(false);
    }
  }
  ~TopmostStepsAside() {
    if (window_ != nullptr) window_->SetTopmost(true);
  }
  TopmostStepsAside(const TopmostStepsAside&) = delete;
  TopmostStepsAside& operator=(const TopmostStepsAside&) = delete;

 private:
  platform::NativeWindow* window_ = nullptr;
};

}  // namespace

Application::~Application() = default;

void Application::SetTitle(std::string_view title) {
  title_.assign(title.data(), title.size());
  if (main_form_ != nullptr && main_form_->HasWindow()) main_form_->Window()->SetTitle(title_);
}

void Application::Adopt(std::unique_ptr<Form> form) {
  main_form_ = std::move(form);
  if (main_form_->HasWindow()) main_form_->Window()->SetTitle(title_);
}

int Application::Run() {
  if (main_form_ != nullptr) main_form_->Show();
  return Os().RunMessageLoop();
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  Os().PostQuit(0);
}

void Application::Minimize() {
  if (main_form_ != nullptr && main_form_->HasWindow()) main_form_->Window()->Minimize();
}

std::string Application::ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void Application::HandleException(const std::exception& error) noexcept {
  // The message is kept before the capture is cancelled: cancelling runs
  // handlers, which may raise in their turn.
  std::string raised_while_cancelling;
  try {
    if (Control* holder = mouse_.Holder()) holder->CancelMode();
  } catch (const std::exception& also) {
    try {
      raised_while_cancelling = also.what();
    } catch (...) {  // NOTE: no memory left for the text; its box goes unshown
    }
  } catch (...) {
  }
  ShowErrorBox(error.what());
  if (!raised_while_cancelling.empty()) ShowErrorBox(raised_while_cancelling.c_str());
}

void Application::ShowErrorBox(const char* message) noexcept {
  try {
    ShowMessageBox(ErrorBoxText(message), title_, platform::BoxIcon::kError);
  } catch (...) {
    // NOTE: no exception may leave the system's dispatch; with not even the
    // memory for the box's text left, the error goes unshown.
  }
}

void Application::ShowMessageBox(std::string_view text, std::string_view caption,
                                 platform::BoxIcon icon) {
  TopmostStepsAside normalized(main_form_.get());
  platform::NativeWindow* owner =
      main_form_ != nullptr && main_form_->HasWindow() ? main_form_->Window() : nullptr;
  Os().ShowMessageBox(owner, text, caption, icon);
}

void ShowMessage(std::string_view text) {
  TheApplication()->ShowMessageBox(text, TheApplication()->Title(), platform::BoxIcon::kNone);
}

void Screen::SetCursors(ScreenCursor number, std::unique_ptr<platform::Cursor> cursor) {
  std::unique_ptr<platform::Cursor> replaced;
  if (const auto it = cursors_.find(number); it != cursors_.end()) replaced = std::move(it->second);
  if (cursor) {
    cursors_[number] = std::move(cursor);
  } else {
    cursors_.erase(number);
  }
  if (!replaced) return;
  // The pointer may show the cursor replaced: give it its shape anew before
  // the old cursor goes.
  if (cursor_ != kDefaultCursor) {
    Os().ShowCursor(Cursors(cursor_));
  } else {
    Os().RefreshCursor();
  }
}

std::unique_ptr<platform::Cursor> Screen::MakeCursor(const platform::CursorImage& image) {
  return Os().CreateCursor(image);
}

int Screen::CursorSize(const Scale& scale) { return Os().CursorSize(scale.Dpi()); }

const platform::Cursor* Screen::Cursors(ScreenCursor number) const {
  const auto it = cursors_.find(number);
  return it != cursors_.end() ? it->second.get() : nullptr;
}

void Screen::SetCursor(ScreenCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == kDefaultCursor) {
    Os().RefreshCursor();
  } else {
    Os().ShowCursor(Cursors(cursor));
  }
}

}  // namespace framework
