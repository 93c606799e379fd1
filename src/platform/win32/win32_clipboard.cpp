// The Win32 clipboard: text goes on it in the system's steps
// (clipboard_steps.h), each a call of its own.
#include "platform/clipboard_steps.h"
#include "platform/win32/win32_backend.h"

namespace platform::win32 {
namespace {

class Win32ClipboardSteps final : public ClipboardSteps {
 public:
  bool Open() override { return ::OpenClipboard(nullptr) != FALSE; }
  bool Empty() override { return ::EmptyClipboard() != FALSE; }
  Block Allocate(std::size_t bytes) override {
    // Movable, as the clipboard requires; shared, as it was for DDE.
    return reinterpret_cast<Block>(::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
  }
  char* Lock(Block block) override { return static_cast<char*>(::GlobalLock(Handle(block))); }
  void Unlock(Block block) override { ::GlobalUnlock(Handle(block)); }
  void Free(Block block) override { ::GlobalFree(Handle(block)); }
  bool HandOver(Block block) override {
    return ::SetClipboardData(CF_TEXT, Handle(block)) != nullptr;
  }
  void Close() override { ::CloseClipboard(); }
  std::uint32_t LastErrorCode() override { return ::GetLastError(); }
  bool HeldElsewhere(std::uint32_t code) override { return code == ERROR_ACCESS_DENIED; }
  void Wait(std::chrono::milliseconds pause) override {
    ::Sleep(static_cast<DWORD>(pause.count()));
  }

 private:
  static HGLOBAL Handle(Block block) { return reinterpret_cast<HGLOBAL>(block); }
};

}  // namespace

std::optional<SystemError> Win32Platform::PutText(std::string_view text) {
  Win32ClipboardSteps steps;
  const std::optional<std::uint32_t> failed = PutTextInSteps(steps, text);
  if (!failed) return std::nullopt;
  return SystemError{*failed, Describe(*failed)};
}

}  // namespace platform::win32
