// Keeps the clipboard open, as a busy program would, until the test lets it go, so that the
// end-to-end tests can watch Tintova meet a clipboard it cannot open.
//
//   clipboard_holder.exe READY_FILE STOP_FILE
//
// Opens the clipboard with a window of its own, then creates READY_FILE; closes the clipboard
// and ends with status 0 once STOP_FILE exists. Gives up after a minute (status 3) so that it
// never outlives a test that forgot it. Both are Windows paths (Z:\tmp\... under Wine).
#include <windows.h>

#include <cstdio>
#include <utility>

namespace {

// A window that this object owns.
class OwnedWindow {
 public:
  explicit OwnedWindow(HWND hwnd) : hwnd_(hwnd) {}
  OwnedWindow(OwnedWindow&& other) noexcept : hwnd_(std::exchange(other.hwnd_, nullptr)) {}
  OwnedWindow& operator=(OwnedWindow&&) = delete;
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  ~OwnedWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  }
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// The clipboard, open for this thread while this object lives.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_;
};

// A file handle that this object owns.
class OwnedFile {
 public:
  explicit OwnedFile(HANDLE file) : file_(file) {}
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool valid() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clipboard_holder.exe READY_FILE STOP_FILE\n");
    return 2;
  }
  // NOTE: OpenClipboard(NULL) in another process does not keep Wine's clipboard from a program;
  // only an open clipboard that belongs to a window does. A message-only window is enough and
  // never shows on the X screen.
  OwnedWindow window(CreateWindowExA(0, "STATIC", "clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, GetModuleHandleA(nullptr), nullptr));
  if (window.get() == nullptr) {
    std::fprintf(stderr, "CreateWindowEx failed: %lu\n", GetLastError());
    return 1;
  }
  const OpenClipboardScope clipboard(window.get());
  if (!clipboard.open()) {
    std::fprintf(stderr, "OpenClipboard failed: %lu\n", GetLastError());
    return 1;
  }
  {
    const OwnedFile ready(CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!ready.valid()) {
      std::fprintf(stderr, "cannot create %s: %lu\n", argv[1], GetLastError());
      return 1;
    }
  }
  constexpr DWORD kGiveUpAfterMs = 60000;
  const DWORD start = GetTickCount();
  while (!Exists(argv[2])) {
    if (GetTickCount() - start > kGiveUpAfterMs) return 3;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
  return 0;
}
