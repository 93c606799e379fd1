// Where a start's time goes, measured inside the process with
// QueryPerformanceCounter: tintova.exe's start path (main's platform and
// runtime, the program's own StartProgram, then the show and the paints that
// Application::Run begins with) split into its steps, and beside it the
// steps of the minimal window's start. Options make a step's first-use cost
// show on its own by doing it first: fonts, cursors, icons, child windows.
// Prints one "step NAME MS AT" line per step: its milliseconds and when it
// ended (milliseconds since 1970, the clock of the Linux host, so that a
// harness outside can place the steps between its own start of the program
// and the picture on the screen). Ends by itself after the first paint, or
// with `stay` runs its message loop until it is closed.
//
// Usage: startup_steps.exe tintova|minimal [no-ime] [fonts] [cursors] [icons] [icon] [children]
//        [stay]
// (icon and children for minimal: the program's icons set on the window, six
// child windows in it)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/runtime.h"
#include "minimal_start.h"
#include "picker/cursors.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_platform.h"
#include "window/program.h"
// After <windows.h>, which win32_backend.h brings.
#include <imm.h>

namespace {

using platform::win32::PaintDc;
using platform::win32::SelectedObject;
using platform::win32::UniqueFont;
using platform::win32::UniqueMemoryDc;
using platform::win32::UniqueOwnedHwnd;
using platform::win32::UniqueWindowClass;

// Milliseconds since 1970 of a system time.
double UnixMs(FILETIME t) {
  constexpr unsigned long long k1601To1970 = 116444736000000000ull;  // in 100 ns
  const unsigned long long ticks =
      (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  return static_cast<double>(ticks - k1601To1970) / 1e4;
}

double NowUnixMs() {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return UnixMs(now);
}

class Stopwatch {
 public:
  Stopwatch() {
    ::QueryPerformanceFrequency(&frequency_);
    ::QueryPerformanceCounter(&last_);
  }
  // Prints the time since the previous lap (or the start) under `name`.
  void Lap(const std::string& name) {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    std::printf("step %s %.3f %.3f\n", name.c_str(),
                1000.0 * static_cast<double>(now.QuadPart - last_.QuadPart) /
                    static_cast<double>(frequency_.QuadPart),
                NowUnixMs());
    ::QueryPerformanceCounter(&last_);
  }

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER last_{};
};

// From the process's creation (the loader, the DLLs, the C runtime) to main.
void PrintProcessStart() {
  FILETIME created{};
  FILETIME unused{};
  const double now = NowUnixMs();
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &unused, &unused, &unused)) return;
  std::printf("step process-to-main %.3f %.3f\n", now - UnixMs(created), now);
}

bool Has(const std::vector<std::string>& options, const char* option) {
  for (const std::string& o : options) {
    if (o == option) return true;
  }
  return false;
}

// The program's four fonts, each realised with one character drawn in a
// memory context: the first pays for the font system's start.
void RealiseFonts(Stopwatch& watch) {
  struct Face {
    const char* name;
    int height;
    DWORD charset;
    int weight;
  };
  constexpr Face kFaces[] = {{"MS Sans Serif", -11, DEFAULT_CHARSET, FW_NORMAL},
                             {"MS Sans Serif", -11, DEFAULT_CHARSET, FW_BOLD},
                             {"Fixedsys", -12, ANSI_CHARSET, FW_NORMAL},
                             {"Marlett", -9, SYMBOL_CHARSET, FW_NORMAL}};
  const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  bool first = true;
  for (const Face& face : kFaces) {
    const UniqueFont font(::CreateFontA(face.height, 0, 0, 0, face.weight, FALSE, FALSE, FALSE,
                                        face.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH, face.name));
    const SelectedObject selected(dc.Get(), font.Get());
    RECT box{0, 0, 16, 16};
    ::DrawTextA(dc.Get(), "0", 1, &box, DT_SINGLELINE | DT_NOPREFIX);
    if (first) watch.Lap("first-font");
    first = false;
  }
  watch.Lap("three-more-fonts");
}

void PreloadResources(const std::vector<std::string>& options, Stopwatch& watch) {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  if (Has(options, "no-ime")) {
    // No input-method window for any thread of the process: the program
    // takes no text input.
    ::ImmDisableIME(static_cast<DWORD>(-1));
    watch.Lap("disable-ime");
  }
  // The first call into the window system loads and connects the display
  // driver, whichever call it is: both programs pay it, so it is timed apart.
  ::ReleaseDC(nullptr, ::GetDC(nullptr));
  watch.Lap("display-driver");
  if (Has(options, "fonts")) RealiseFonts(watch);
  // NOTE: the desktop process of a cold start comes up in the first step
  // that needs the desktop window, so the steps after the driver differ
  // between a cold and a warm start.
  if (Has(options, "icons")) {
    ::LoadIconA(instance, "MAINICON");
    ::LoadImageA(instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    watch.Lap("two-icons");
  }
}

// Laps at the start of each window's creation and at the activation of a
// window: the time since the previous lap is the creation of the window
// before it, or a show up to the activation, and the program's work between.
class WindowLaps {
 public:
  explicit WindowLaps(Stopwatch& watch) {
    watch_ = &watch;
    hook_ = ::SetWindowsHookExA(WH_CBT, &WindowLaps::Hook, nullptr, ::GetCurrentThreadId());
  }
  WindowLaps(const WindowLaps&) = delete;
  WindowLaps& operator=(const WindowLaps&) = delete;
  ~WindowLaps() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
    watch_ = nullptr;
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && watch_ != nullptr) {
      const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lparam)->lpcs;
      const char* text = create->lpszName != nullptr ? create->lpszName : "";
      std::string name =
          "until-window-" + std::to_string(++count_) + "-" + (*text ? text : "untitled");
      std::replace(name.begin(), name.end(), ' ', '-');  // one word a step name
      watch_->Lap(name);
    } else if (code == HCBT_ACTIVATE && watch_ != nullptr) {
      watch_->Lap("until-activation");
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline Stopwatch* watch_ = nullptr;
  static inline int count_ = 0;
  HHOOK hook_ = nullptr;
};

// Dispatches until the queue is empty, timing each paint: of the program's
// window, or of another.
void PaintUntilIdle(Stopwatch& watch, HWND form) {
  MSG msg{};
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    if (msg.message != WM_PAINT) continue;
    ::GdiFlush();
    watch.Lap(msg.hwnd == form ? "paint-form" : "paint-other-window");
  }
  watch.Lap("rest-of-queue");
}

HWND HwndOf(const framework::Form& form) {
  return static_cast<const platform::win32::Win32Window*>(form.Window())->hwnd();
}

int RunTintova(const std::vector<std::string>& options) {
  Stopwatch watch;
  PreloadResources(options, watch);
  const auto os = platform::CreateWin32Platform();
  watch.Lap("platform-class-and-icons");
  if (Has(options, "cursors")) {
    // The program draws its two cursors and makes them at its start; made
    // once before, their first-use cost shows on its own.
    const int size = os->CursorSize(96);
    os->CreateCursor(tintova::PickCursorImage(size)).reset();
    os->CreateCursor(
          tintova::DragCursorImage(size, tintova::MagnifierGeometry::At(base::Scale(96))))
        .reset();
    watch.Lap("two-cursors");
  }
  framework::Runtime runtime(*os);
  watch.Lap("runtime");
  {
    const WindowLaps laps(watch);
    if (!tintova::StartProgram()) return tintova::kStartFailed;
  }
  watch.Lap("create-form-rest");
  framework::Form& window = *framework::TheApplication()->MainForm();
  {
    const WindowLaps laps(watch);
    window.Show();
  }
  watch.Lap("show");
  PaintUntilIdle(watch, HwndOf(window));
  if (!Has(options, "stay")) return 0;
  std::fflush(stdout);
  return os->RunMessageLoop();
}

int RunMinimal(const std::vector<std::string>& options) {
  Stopwatch watch;
  PreloadResources(options, watch);
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  const UniqueWindowClass registered(bench::RegisterMinimalClass(instance));
  watch.Lap("register-class");
  // A close destroys it before this does.
  const UniqueOwnedHwnd window(bench::CreateMinimalWindow(instance, registered.Get()));
  watch.Lap("create-window");
  if (Has(options, "icon")) {
    // The program's icon in both sizes, set on the window (Tintova's window
    // takes them from its class instead).
    const auto big = reinterpret_cast<LPARAM>(::LoadIconA(instance, "MAINICON"));
    const auto small = reinterpret_cast<LPARAM>(
        ::LoadImageA(instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    ::SendMessageA(window.Get(), WM_SETICON, ICON_BIG, big);
    ::SendMessageA(window.Get(), WM_SETICON, ICON_SMALL, small);
    watch.Lap("set-icons");
  }
  std::vector<UniqueOwnedHwnd> children;
  if (Has(options, "children")) {
    // As many child windows as Tintova's form had.
    for (int i = 0; i < 6; ++i) {
      children.emplace_back(::CreateWindowExA(0, MAKEINTATOM(registered.Get()), "",
                                              WS_CHILD | WS_VISIBLE, i * 20, 20, 18, 18,
                                              window.Get(), nullptr, instance, nullptr));
    }
    watch.Lap("six-child-windows");
  }
  {
    const WindowLaps laps(watch);
    ::ShowWindow(window.Get(), SW_SHOWNORMAL);
  }
  watch.Lap("show");
  PaintUntilIdle(watch, window.Get());
  if (!Has(options, "stay")) return 0;
  std::fflush(stdout);
  return bench::RunMinimalLoop();
}

}  // namespace

int main(int argc, char** argv) {
  PrintProcessStart();
  const std::vector<std::string> options(argv + std::min(argc, 2), argv + argc);
  const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
  const int status = minimal ? RunMinimal(options) : RunTintova(options);
  std::fflush(stdout);
  return status;
}
