#include "framework/clipboard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/exceptions.h"
#include "framework/runtime.h"

namespace framework {
namespace {

constexpr unsigned kMoveableShare = 0x2002;  // GMEM_MOVEABLE | GMEM_DDESHARE
constexpr unsigned kPlainText = 1;           // CF_TEXT
constexpr std::uint32_t kAccessDenied = 5;   // another program has the clipboard open

// Clipboard managers and other readers open the clipboard for a moment after
// every change; a copy that lands in that moment tries again, for about a
// tenth of a second in all, before it reports the clipboard busy.
constexpr int kOpenAttempts = 10;
constexpr int kRetryDelayMs = 10;

bool OpenWithRetries(platform::Platform& os) {
  for (int attempt = 1;; ++attempt) {
    if (os.OpenClipboard()) return true;
    if (attempt == kOpenAttempts || os.LastError() != kAccessDenied) return false;
    os.Wait(kRetryDelayMs);
  }
}

// Closes the clipboard once it has been opened, on every path.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(platform::Platform& os) : os_(os) {}
  ~OpenedClipboard() { os_.CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

 private:
  platform::Platform& os_;
};

// A memory block that is ours until the clipboard takes it.
class OwnedBlock {
 public:
  OwnedBlock(platform::Platform& os, platform::MemoryBlock block) : os_(os), block_(block) {}
  ~OwnedBlock() {
    if (block_ != 0) os_.GlobalFree(block_);
  }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  void HandOver() { block_ = 0; }

 private:
  platform::Platform& os_;
  platform::MemoryBlock block_;
};

}  // namespace

void CopyToClipboard(std::string_view text) {
  platform::Platform& os = Os();
  if (!OpenWithRetries(os)) RaiseLastOsError();
  OpenedClipboard opened(os);
  if (!os.EmptyClipboard()) RaiseLastOsError();
  const platform::MemoryBlock block = os.GlobalAlloc(kMoveableShare, text.size() + 1);
  if (block == 0) RaiseLastOsError();
  OwnedBlock owned(os, block);
  auto* bytes = static_cast<char*>(os.GlobalLock(block));
  if (bytes == nullptr) RaiseLastOsError();
  const std::size_t length = std::min(text.size(), text.find('\0'));
  std::memcpy(bytes, text.data(), length);
  bytes[length] = '\0';
  os.GlobalUnlock(block);
  // A hand-over the clipboard refuses leaves the block ours: it is freed and
  // the failure reported like any other.
  if (!os.SetClipboardData(kPlainText, block)) RaiseLastOsError();
  owned.HandOver();
}

}  // namespace framework
