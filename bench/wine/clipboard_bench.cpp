// Copies against a busy clipboard: four readers of the kind clipboard
// managers are run beside the program while it copies 300 values, first
// with one attempt to open the clipboard each (how the program copied
// before it retried), then through the program's own copy. Prints how many
// copies landed exactly, how many would have shown the error box, anything
// else, and the slowest copy.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "clipboard_contention.h"
#include "framework/clipboard.h"
#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_test_hooks.h"

namespace {

struct Tally {
  int landed = 0;   // the clipboard then held exactly the copied text
  int refused = 0;  // the copy raised: the error box
  int other = 0;    // reported done, but the clipboard held something else
  double slowest_ms = 0;
};

std::string ValueText(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", (i * 2654435761u) & 0xFFFFFF);
  return text;
}

// The text on the clipboard once a reader has let go of it; empty when none
// came within about a second.
std::string ReadBack() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string text = platform::win32::ReadClipboardText();
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

template <class Copy>
Tally Run(int copies, int rest_ms, Copy copy) {
  Tally tally;
  for (int i = 0; i < copies; ++i) {
    const std::string text = ValueText(i);
    const auto start = std::chrono::steady_clock::now();
    const bool done = copy(text);
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (took > tally.slowest_ms) tally.slowest_ms = took;
    if (!done) {
      ++tally.refused;
    } else if (ReadBack() == text) {
      ++tally.landed;
    } else {
      ++tally.other;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(rest_ms));
  }
  return tally;
}

void Print(const char* what, int copies, const Tally& t) {
  std::printf("%-26s %d copies: %d landed exactly, %d error boxes, %d other; slowest %.1f ms\n",
              what, copies, t.landed, t.refused, t.other, t.slowest_ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int copies = argc > 1 ? std::atoi(argv[1]) : 300;
  const int readers = argc > 2 ? std::atoi(argv[2]) : 4;
  const int rest_ms = argc > 3 ? std::atoi(argv[3]) : 5;
  const auto os = platform::CreateWin32Platform();
  framework::Runtime runtime(*os);
  const bench::ClipboardReaders running(readers);
  std::printf("readers running: %d; %d ms between copies\n", running.Started(), rest_ms);
  Print("one attempt each:", copies, Run(copies, rest_ms, bench::CopyOnce));
  Print("the program's copy:", copies, Run(copies, rest_ms, [](const std::string& text) {
          try {
            framework::CopyToClipboard(text);
            return true;
          } catch (const std::exception&) {
            return false;
          }
        }));
  return 0;
}
