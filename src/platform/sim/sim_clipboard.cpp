// The simulated desktop's clipboard: it takes text in steps, as the Win32
// one does (clipboard_steps.h), so that the unit tests see every step, its
// order and its failures. Each step is logged under the name of the call it
// stands for.
#include "platform/clipboard_steps.h"
#include "platform/sim/sim_desktop.h"

namespace platform::sim {

class SimClipboard final : public ClipboardSteps {
 public:
  explicit SimClipboard(SimDesktop& desktop) : desktop_(desktop) {}

  bool Open() override {
    desktop_.Log("OpenClipboard");
    if (Failing(ClipboardStep::kOpen)) return false;
    int& busy = desktop_.faults.clipboard_busy_for;
    if (busy != 0) {
      if (busy > 0) --busy;
      desktop_.Fail(desktop_.error_codes.clipboard_busy);
      return false;
    }
    desktop_.clipboard_open_ = true;
    return true;
  }

  bool Empty() override {
    desktop_.Log("EmptyClipboard");
    if (Failing(ClipboardStep::kEmpty) || !Opened()) return false;
    desktop_.clipboard_text_.reset();
    desktop_.clipboard_block_.clear();
    return true;
  }

  Block Allocate(std::size_t bytes) override {
    desktop_.Log("GlobalAlloc");
    if (Failing(ClipboardStep::kAlloc)) return 0;
    const Block block = desktop_.next_block_++;
    desktop_.blocks_[block].assign(bytes, '\x55');
    return block;
  }

  char* Lock(Block block) override {
    desktop_.Log("GlobalLock");
    if (Failing(ClipboardStep::kLock)) return nullptr;
    const auto it = desktop_.blocks_.find(block);
    return it == desktop_.blocks_.end() ? nullptr : it->second.data();
  }

  void Unlock(Block /*block*/) override { desktop_.Log("GlobalUnlock"); }

  void Free(Block block) override {
    desktop_.Log("GlobalFree");
    desktop_.blocks_.erase(block);
  }

  bool HandOver(Block block) override {
    desktop_.Log("SetClipboardData");
    if (Failing(ClipboardStep::kSetData) || !Opened()) return false;
    const auto it = desktop_.blocks_.find(block);
    if (it == desktop_.blocks_.end()) return false;
    desktop_.clipboard_block_ = std::move(it->second);
    desktop_.blocks_.erase(it);
    desktop_.clipboard_text_ = std::string(desktop_.clipboard_block_.data());
    return true;
  }

  void Close() override {
    desktop_.Log("CloseClipboard");
    desktop_.clipboard_open_ = false;
  }

  std::uint32_t LastErrorCode() override { return desktop_.last_error_; }

  bool HeldElsewhere(std::uint32_t code) override {
    return code == desktop_.error_codes.clipboard_busy;
  }

  void Wait(std::chrono::milliseconds pause) override {
    desktop_.Log("Sleep");
    desktop_.waited_ms_ += static_cast<int>(pause.count());
  }

 private:
  // Whether a test made this step fail; it then fails with the test's code.
  bool Failing(ClipboardStep step) {
    const auto& failing = desktop_.faults.failing_clipboard_steps;
    const auto it = failing.find(step);
    if (it == failing.end()) return false;
    desktop_.Fail(it->second);
    return true;
  }

  // Whether the clipboard is open for the step that needs it.
  bool Opened() {
    if (!desktop_.clipboard_open_) desktop_.Fail(desktop_.error_codes.clipboard_not_open);
    return desktop_.clipboard_open_;
  }

  SimDesktop& desktop_;
};

std::optional<SystemError> SimDesktop::PutText(std::string_view text) {
  SimClipboard clipboard(*this);
  const std::optional<std::uint32_t> failed = PutTextInSteps(clipboard, text);
  if (!failed) return std::nullopt;
  last_error_ = *failed;
  return LastError();
}

}  // namespace platform::sim
