/*
 * Starts clipboard_reader.exe processes that share one named stop event, and offers a
 * single-attempt copy. The event name and a per-reader seed go on each reader's command line. The
 * destructor sets the event and waits for each reader it started.
 */
#include "clipboard_contention.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {
namespace {

constexpr char kStopEvent[] = "TintovaClipboardBenchStop";

std::string ExeFolder() {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // Keeps the trailing separator; with none, npos + 1 wraps to 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace

struct ClipboardReaders::State {
  HANDLE stop = nullptr;
  std::vector<HANDLE> processes;
};

ClipboardReaders::ClipboardReaders(int count) : state_(new State) {
  // Manual-reset and initially unset, so one SetEvent stops every reader.
  state_->stop = ::CreateEventA(nullptr, TRUE, FALSE, kStopEvent);
  const std::string exe = ExeFolder() + "clipboard_reader.exe";
  for (int i = 0; i < count; ++i) {
    // Seeds 1000, 1001 and so on give each reader its own sequence of delays.
    std::string command = "\"" + exe + "\" " + kStopEvent + " " + std::to_string(1000 + i);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
      ::CloseHandle(process.hThread);
      // A process that failed to start is skipped, so Started can be less than count.
      state_->processes.push_back(process.hProcess);
    }
  }
  ::Sleep(300);  // the readers find their feet
}

ClipboardReaders::~ClipboardReaders() {
  if (state_->stop) ::SetEvent(state_->stop);
  for (HANDLE process : state_->processes) {
    if (::WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
  if (state_->stop) ::CloseHandle(state_->stop);
}

int ClipboardReaders::Started() const { return static_cast<int>(state_->processes.size()); }

bool CopyOnce(const std::string& text) {
  if (!::OpenClipboard(nullptr)) return false;
  bool copied = false;
  if (::EmptyClipboard()) {
    // One extra byte for the terminating null.
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
      if (void* bytes = ::GlobalLock(block)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        ::GlobalUnlock(block);
        copied = ::SetClipboardData(CF_TEXT, block) != nullptr;
      }
      // After a successful SetClipboardData the clipboard owns the block, so it is freed only on
      // failure.
      if (!copied) ::GlobalFree(block);
    }
  }
  ::CloseClipboard();
  return copied;
}

}  // namespace bench
