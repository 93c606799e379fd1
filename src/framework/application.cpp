#include "framework/application.h"

#include "framework/runtime.h"

namespace framework {
namespace {

// The control whose window is `window`, searched from `control` down.
TWinControl* FindWindowControl(TWinControl* control, const platform::NativeWindow* window) {
  if (control->Handle() == window) return control;
  for (TControl* child : control->Controls()) {
    if (!child->Windowed()) continue;
    if (TWinControl* found = FindWindowControl(static_cast<TWinControl*>(child), window)) {
      return found;
    }
  }
  return nullptr;
}

// Takes the main form out of the topmost band while a modal box is open and
// puts it back afterwards, so that the box shows above it.
class TopmostsNormalized {
 public:
  explicit TopmostsNormalized(TForm* form) {
    if (form != nullptr && form->HandleAllocated() && form->Handle()->IsTopmost()) {
      window_ = form->Handle();
      window_->SetTopmost(false);
    }
  }
  ~TopmostsNormalized() {
    if (window_ != nullptr) window_->SetTopmost(true);
  }
  TopmostsNormalized(const TopmostsNormalized&) = delete;
  TopmostsNormalized& operator=(const TopmostsNormalized&) = delete;

 private:
  platform::NativeWindow* window_ = nullptr;
};

}  // namespace

TApplication::~TApplication() {
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::SetTitle(std::string_view title) {
  title_.assign(title.data(), title.size());
  if (main_form_ != nullptr && main_form_->HandleAllocated()) main_form_->Handle()->SetText(title_);
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  TForm* raw = form.get();
  forms_.push_back(std::move(form));
  if (main_form_ != nullptr) return;
  main_form_ = raw;
  if (raw->HandleAllocated()) raw->Handle()->SetText(title_);
}

int TApplication::Run() {
  if (main_form_ != nullptr) main_form_->Show();
  return Os().RunMessageLoop();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  Os().PostQuit(0);
}

void TApplication::Minimize() {
  if (main_form_ != nullptr && main_form_->HandleAllocated()) main_form_->Handle()->Minimize();
}

std::string TApplication::ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void TApplication::HandleException(const std::exception& error) {
  if (platform::NativeWindow* holder = Os().CaptureOwner()) {
    for (const auto& form : forms_) {
      if (TWinControl* control = FindWindowControl(form.get(), holder)) {
        control->CancelMode();
        break;
      }
    }
  }
  MessageBox(ErrorBoxText(error.what()), title_, platform::box::kOk | platform::box::kIconError);
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  TopmostsNormalized normalized(main_form_);
  platform::NativeWindow* owner =
      main_form_ != nullptr && main_form_->HandleAllocated() ? main_form_->Handle() : nullptr;
  return Os().MessageBox(owner, text, caption, flags);
}

void ShowMessage(std::string_view text) {
  Application->MessageBox(text, Application->Title(), platform::box::kOk);
}

void TScreen::SetCursors(TCursor number, platform::CursorId cursor) {
  if (cursor == 0) {
    cursors_.erase(number);
  } else {
    cursors_[number] = cursor;
  }
}

platform::CursorId TScreen::Cursors(TCursor number) const {
  const auto it = cursors_.find(number);
  return it != cursors_.end() ? it->second : Os().ArrowCursor();
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == crDefault) {
    Os().RefreshCursor();
  } else {
    Os().ShowCursor(Cursors(cursor));
  }
}

}  // namespace framework
