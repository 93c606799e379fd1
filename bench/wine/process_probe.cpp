/*
 * Measurement helpers for the Win32 benchmarks: memory use, counts of GDI and USER objects with
 * fallbacks for Wine, message loops that can count what the thread handles, and a picture window
 * whose pixels differ. CountIdleMessages points a global tally at a local one, installs a
 * call-window hook for the current thread and runs the counting loop. The loop counts queued
 * messages and the hook counts sent ones. PumpFor and PumpMessages dispatch without counting: the
 * first waits until a time has passed, the second only drains what is queued.
 */
#include "process_probe.h"

#include "platform/win32/win32_platform.h"
// After the seam's headers, whose method names it would turn into macros.
#include <windows.h>
// After <windows.h>, which they need.
#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "dib.h"

namespace bench {
namespace {

// Committed private pages of the address space, as VirtualQuery lists them.
long long CommittedPrivateBytes() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region{};
  const char* at = nullptr;
  // Walks regions upward from address 0. VirtualQuery fails past the top of the address space, and
  // the next-address check stops a wrapping sum.
  while (::VirtualQuery(at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      total += static_cast<long long>(region.RegionSize);
    }
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

// One entry of the GDI handle table (GDI_HANDLE_ENTRY on x64).
struct GdiHandleEntry {
  std::uint64_t object;
  std::uint32_t owner;
  std::uint16_t unique;
  std::uint8_t type;  // 0 for a free entry
  std::uint8_t flags;
  std::uint64_t user_pointer;
};
// 8 + 4 + 2 + 1 + 1 + 8 bytes with no padding; the table is indexed as an array of these.
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr int kGdiHandleCount = 0x10000;
constexpr std::size_t kPebGdiSharedHandleTable = 0xF8;  // x64 offset in the PEB

// Live entries of Wine's GDI handle table, -1 when it is not there.
long CountGdiTableEntries() {
  // NOTE: GetGuiResources under Wine is a stub (0, ERROR_CALL_NOT_IMPLEMENTED).
  // Wine keeps each process's GDI handle table where Windows keeps its
  // shared one (PEB GdiSharedHandleTable); an entry with a type is a live
  // object, stock objects included.
  PROCESS_BASIC_INFORMATION basic{};
  if (::NtQueryInformationProcess(::GetCurrentProcess(), ProcessBasicInformation, &basic,
                                  sizeof basic, nullptr) != 0 ||
      basic.PebBaseAddress == nullptr) {
    return -1;
  }
  // The pointer stored at offset 0xF8 of the PEB is taken as the table's start; a null pointer
  // gives -1.
  const auto* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
  const auto* table =
      *reinterpret_cast<const GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
  if (table == nullptr) return -1;
  long live = 0;
  for (int i = 0; i < kGdiHandleCount; ++i) {
    if (table[i].type != 0) ++live;
  }
  return live;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  ::EnumChildWindows(hwnd, &CountWindow, count);
  return TRUE;
}

// EnumWindows lists top-level windows of every process. Only this process's are counted, along
// with their children. Returning TRUE continues the enumeration.
BOOL CALLBACK CountOwnTopLevel(HWND hwnd, LPARAM count) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  if (process == ::GetCurrentProcessId()) {
    ++*reinterpret_cast<long*>(count);
    ::EnumChildWindows(hwnd, &CountWindow, count);
  }
  return TRUE;
}

// Windows of this process, top-level and child.
long CountOwnWindows() {
  long count = 0;
  ::EnumWindows(&CountOwnTopLevel, reinterpret_cast<LPARAM>(&count));
  return count;
}

// What the message loop saw; null while nobody counts.
struct Tally {
  int queued = 0;
  int sent = 0;
  int wakeups = 0;
  int timers = 0;
  // Ordered by message id, so the report lists ids in ascending order.
  std::map<UINT, int> ids;
};
// Global because a hook procedure gets no context argument; CountIdleMessages sets it for its loop
// only.
Tally* g_tally = nullptr;

LRESULT CALLBACK CountSent(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && g_tally != nullptr) {
    ++g_tally->sent;
    ++g_tally->ids[reinterpret_cast<const CWPSTRUCT*>(lparam)->message];
  }
  // Passes every message on so other hooks still see it.
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

// A hook of this thread, removed with this object.
class ThreadHook {
 public:
  // Hooks only the calling thread, with no module. When installation fails, hook_ stays null and
  // nothing is unhooked.
  ThreadHook(int id, HOOKPROC proc)
      : hook_(::SetWindowsHookExA(id, proc, nullptr, ::GetCurrentThreadId())) {}
  ~ThreadHook() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  }
  ThreadHook(const ThreadHook&) = delete;
  ThreadHook& operator=(const ThreadHook&) = delete;

 private:
  HHOOK hook_;
};

// Dispatches what arrives until `milliseconds` have passed, counting into
// `tally` when one is given.
void RunLoop(int milliseconds, Tally* tally) {
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (ULONGLONG now = ::GetTickCount64(); now < deadline; now = ::GetTickCount64()) {
    // With no handles it waits only for input, up to the time left. MWMO_INPUTAVAILABLE makes it
    // return for input already in the queue, not just new input. Each return counts one wake-up,
    // then the queue is drained.
    const DWORD woke = ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now),
                                                     QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_TIMEOUT) break;
    if (tally != nullptr) ++tally->wakeups;
    MSG msg{};
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (tally != nullptr) {
        ++tally->queued;
        ++tally->ids[msg.message];
        if (msg.message == WM_TIMER) ++tally->timers;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
}

constexpr char kPictureClass[] = "TintovaBenchPicture";

}  // namespace

MemoryUse ReadMemoryUse() {
  MemoryUse use;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  // The extended struct is passed as the base type with its own size, so PrivateUsage is filled
  // too. When the call fails, only the committed bytes are set here.
  if (::GetProcessMemoryInfo(::GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
    if (counters.PrivateUsage != 0) {
      use.private_bytes = static_cast<long long>(counters.PrivateUsage);
      use.private_source = "PrivateUsage";
    } else {
      // NOTE: GetProcessMemoryInfo under Wine leaves PrivateUsage at 0 and
      // fills PagefileUsage from the Linux process (anonymous resident plus
      // swapped memory), which covers Wine's own allocations as well.
      use.private_bytes = static_cast<long long>(counters.PagefileUsage);
      use.private_source = "PagefileUsage";
    }
  }
  use.committed_private_bytes = CommittedPrivateBytes();
  return use;
}

GuiObjects CountGuiObjects() {
  GuiObjects objects;
  const HANDLE self = ::GetCurrentProcess();
  ::SetLastError(0);
  const DWORD gdi = ::GetGuiResources(self, GR_GDIOBJECTS);
  const DWORD user = ::GetGuiResources(self, GR_USEROBJECTS);
  // The fallback is taken only when both counts are 0 under Wine; elsewhere a 0 is reported as it
  // is.
  if (gdi != 0 || user != 0 || !platform::win32::RunningOnWine()) {
    objects.gdi = static_cast<long>(gdi);
    objects.user = static_cast<long>(user);
    objects.source = "GetGuiResources";
    return objects;
  }
  objects.gdi = CountGdiTableEntries();
  objects.user = CountOwnWindows();
  objects.source = "Wine: GDI handle table entries; USER: windows of the process";
  return objects;
}

IdleReport CountIdleMessages(int milliseconds) {
  Tally tally;
  // The tally is set before the hook exists and cleared after the block has removed it, so
  // CountSent never sees a dangling pointer.
  g_tally = &tally;
  {
    const ThreadHook hook(WH_CALLWNDPROC, &CountSent);
    RunLoop(milliseconds, &tally);
  }
  g_tally = nullptr;
  IdleReport report;
  report.queued = tally.queued;
  report.sent = tally.sent;
  report.wakeups = tally.wakeups;
  report.timers = tally.timers;
  for (const auto& [id, count] : tally.ids) {
    char item[32];
    // An id of 15 seen twice gives "0x000F x 2"; each later item is preceded by ", ".
    std::snprintf(item, sizeof item, "%s0x%04X x %d", report.ids.empty() ? "" : ", ", id, count);
    report.ids += item;
  }
  return report;
}

void PumpFor(int milliseconds) { RunLoop(milliseconds, nullptr); }

void PlacePointer(int x, int y) { SetCursorPos(x, y); }

// Returns as soon as the queue is empty, without waiting.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

struct PictureWindow::State {
  std::vector<std::uint32_t> pixels;
  ATOM window_class = 0;
  HWND hwnd = nullptr;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // The window goes first: a class cannot be unregistered while a window of it exists.
  ~State() {
    if (hwnd != nullptr) ::DestroyWindow(hwnd);
    if (window_class != 0) ::UnregisterClassA(kPictureClass, ::GetModuleHandleA(nullptr));
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE carries the State passed to CreateWindowExA. Messages before it find no State
    // and get default handling.
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* self = reinterpret_cast<const State*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // The background is left unerased; the paint draws the whole picture instead.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT && self != nullptr) {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(hwnd, &paint);
      const BITMAPINFO info = TopDown32(kSize, kSize);
      ::SetDIBitsToDevice(dc, 0, 0, kSize, kSize, 0, 0, 0, kSize, self->pixels.data(), &info,
                          DIB_RGB_COLORS);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    return ::DefWindowProcA(hwnd, message, wparam, lparam);
  }
};

PictureWindow::PictureWindow(int left, int top) : state_(std::make_unique<State>()) {
  state_->pixels.resize(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Red is x, green is y, blue is 0x40: (3, 7) gives 0x030740. No two pixels match as long as
      // kSize is at most 256.
      state_->pixels[static_cast<std::size_t>(y) * kSize + x] =
          static_cast<std::uint32_t>((x << 16) | (y << 8) | 0x40);
    }
  }
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &State::Proc;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = kPictureClass;
  state_->window_class = ::RegisterClassExA(&window_class);
  // WS_EX_TOOLWINDOW keeps it off the taskbar. WS_VISIBLE shows it at once, and UpdateWindow
  // paints it before the constructor returns.
  state_->hwnd = ::CreateWindowExA(WS_EX_TOOLWINDOW, kPictureClass, "Tintova bench picture",
                                   WS_POPUP | WS_VISIBLE, left, top, kSize, kSize, nullptr, nullptr,
                                   instance, state_.get());
  if (state_->hwnd != nullptr) ::UpdateWindow(state_->hwnd);
}

PictureWindow::~PictureWindow() = default;

}  // namespace bench
