// The Win32 side of the clipboard benchmark, apart from the framework
// headers whose names <windows.h> would clash with.
#pragma once

#include <memory>
#include <string>

namespace bench {

// Clipboard readers running beside the benchmark (clipboard_reader.exe from
// the benchmark's own folder), stopped and waited for when this ends.
class ClipboardReaders {
 public:
  explicit ClipboardReaders(int count);
  ~ClipboardReaders();
  ClipboardReaders(const ClipboardReaders&) = delete;
  ClipboardReaders& operator=(const ClipboardReaders&) = delete;
  int Started() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One copy of `text` as plain text with a single attempt to open the
// clipboard, as the program did before it retried; false when refused.
bool CopyOnce(const std::string& text);

}  // namespace bench
