// The clipboard of a system that takes text in steps, as Win32's does: open
// it, empty it, allocate a block of memory, lock and fill the block, unlock
// it, hand it over, close the clipboard. The order of the steps, the
// attempts to open a clipboard that another program holds open, and the
// release of what a failed step leaves behind live here once, for every
// backend whose system works this way (the Win32 backend, and the simulated
// desktop that stands in for it in the unit tests).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {

class ClipboardSteps {
 public:
  // A block of the system's memory, opaque here; 0 for none.
  using Block = std::uintptr_t;

  virtual bool Open() = 0;
  virtual bool Empty() = 0;
  virtual Block Allocate(std::size_t bytes) = 0;
  // The block's bytes, null when they cannot be had.
  virtual char* Lock(Block block) = 0;
  virtual void Unlock(Block block) = 0;
  virtual void Free(Block block) = 0;
  // Hands the block to the clipboard as its plain text: the clipboard owns
  // it from then on; a refusal leaves it ours.
  virtual bool HandOver(Block block) = 0;
  virtual void Close() = 0;
  // The code of the error of the step that has just failed.
  virtual std::uint32_t LastErrorCode() = 0;
  // Whether `code` says that another program holds the clipboard open.
  virtual bool HeldElsewhere(std::uint32_t code) = 0;
  // Blocks the thread before the next attempt to open.
  virtual void Wait(std::chrono::milliseconds pause) = 0;

 protected:
  ~ClipboardSteps() = default;
};

// Clipboard managers and other readers open the clipboard for a moment after
// every change; a copy that lands in that moment tries again, for about a
// tenth of a second in all, before it reports the clipboard busy.
inline constexpr int kClipboardOpenAttempts = 10;
inline constexpr std::chrono::milliseconds kClipboardRetryPause{10};

// Puts `text` (up to its first NUL) on the clipboard as plain text; nothing
// on success, else the code of the step that failed. Nothing stays open or
// allocated either way.
inline std::optional<std::uint32_t> PutTextInSteps(ClipboardSteps& clipboard,
                                                   std::string_view text) {
  for (int attempt = 1; !clipboard.Open(); ++attempt) {
    const std::uint32_t code = clipboard.LastErrorCode();
    if (attempt == kClipboardOpenAttempts || !clipboard.HeldElsewhere(code)) return code;
    clipboard.Wait(kClipboardRetryPause);
  }
  // Closed once opened, on every path, after the block below is freed.
  struct Opened {
    ClipboardSteps& clipboard;
    ~Opened() { clipboard.Close(); }
  } opened{clipboard};
  if (!clipboard.Empty()) return clipboard.LastErrorCode();
  // Ours until the clipboard takes it.
  struct Owned {
    ClipboardSteps& clipboard;
    ClipboardSteps::Block block;
    ~Owned() {
      if (block != 0) clipboard.Free(block);
    }
  } owned{clipboard, clipboard.Allocate(text.size() + 1)};
  if (owned.block == 0) return clipboard.LastErrorCode();
  char* bytes = clipboard.Lock(owned.block);
  if (bytes == nullptr) return clipboard.LastErrorCode();
  const std::size_t length = std::min(text.size(), text.find('\0'));
  std::memcpy(bytes, text.data(), length);
  bytes[length] = '\0';
  clipboard.Unlock(owned.block);
  if (!clipboard.HandOver(owned.block)) return clipboard.LastErrorCode();
  owned.block = 0;
  return std::nullopt;
}

}  // namespace platform
