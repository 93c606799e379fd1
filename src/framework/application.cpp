#include "framework/application.h"

#include <utility>

#include "framework/mouse.h"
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

Application::~Application() {
  while (!forms_.empty()) forms_.pop_back();
}

void Application::SetTitle(std::string_view title) {
  title_.assign(title.data(), title.size());
  if (main_form_ != nullptr && main_form_->HasWindow()) main_form_->Window()->SetText(title_);
}

void Application::Adopt(std::unique_ptr<Form> form) {
  Form* raw = form.get();
  forms_.push_back(std::move(form));
  if (main_form_ != nullptr) return;
  main_form_ = raw;
  if (raw->HasWindow()) raw->Window()->SetText(title_);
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

void Application::HandleException(const std::exception& error) {
  if (Control* holder = MouseCapture::Holder()) holder->CancelMode();
  MessageBox(ErrorBoxText(error.what()), title_, platform::box::kOk | platform::box::kIconError);
}

int Application::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  TopmostStepsAside normalized(main_form_);
  platform::NativeWindow* owner =
      main_form_ != nullptr && main_form_->HasWindow() ? main_form_->Window() : nullptr;
  return Os().MessageBox(owner, text, caption, flags);
}

void ShowMessage(std::string_view text) {
  TheApplication()->MessageBox(text, TheApplication()->Title(), platform::box::kOk);
}

CursorHandle::CursorHandle(CursorHandle&& other) noexcept
    : id_(std::exchange(other.id_, 0)), owned_(std::exchange(other.owned_, false)) {}

CursorHandle& CursorHandle::operator=(CursorHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

void CursorHandle::Reset() {
  const platform::CursorId id = std::exchange(id_, 0);
  if (std::exchange(owned_, false)) Os().DestroyCursor(id);
}

void Screen::SetCursors(ScreenCursor number, CursorHandle cursor) {
  CursorHandle replaced;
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

CursorHandle Screen::MakeCursor(const platform::CursorImage& image) {
  return CursorHandle::Owned(Os().CreateCursor(image));
}

int Screen::CursorSize(const Scale& scale) { return Os().CursorSize(scale.Dpi()); }

platform::CursorId Screen::Cursors(ScreenCursor number) const {
  const auto it = cursors_.find(number);
  return it != cursors_.end() ? it->second.Id() : Os().ArrowCursor();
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
