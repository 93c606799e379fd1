// Lists the visible top-level windows of the Wine prefix as Win32 sees them, for the end-to-end
// tests to check message boxes, owners and styles that X does not show. One window a line:
//
//   window <TAB> handle <TAB> owner <TAB> style <TAB> extended style <TAB> x <TAB> y
//          <TAB> width <TAB> height <TAB> class <TAB> text
//
// handles, owner and styles in hex (owner 0 for none). A dialog box (class #32770) is followed by
// one line for each of its controls:
//
//   control <TAB> style <TAB> visible (0/1) <TAB> shows an icon (0/1) <TAB> class <TAB> text
//
// Texts have backslash, tab, carriage return and line feed escaped as \\, \t, \r and \n.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TextOf(HWND hwnd) {
  char text[1024] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

unsigned long long HandleValue(HWND hwnd) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Whether a static control of another process shows an icon.
bool ShowsIcon(HWND control, DWORD style) {
  if (ClassOf(control) != "Static" || (style & SS_TYPEMASK) != SS_ICON) return false;
  DWORD_PTR icon = 0;
  // NOTE: STM_GETICON to a window of another process is sent across; a timeout keeps a hung
  // program from hanging the list.
  if (!SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon)) return false;
  return icon != 0;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  std::printf("control\t%lx\t%d\t%d\t%s\t%s\n", static_cast<unsigned long>(style),
              IsWindowVisible(control) ? 1 : 0, ShowsIcon(control, style) ? 1 : 0,
              Escaped(ClassOf(control)).c_str(), Escaped(TextOf(control)).c_str());
  return TRUE;
}

BOOL CALLBACK PrintWindow(HWND hwnd, LPARAM) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const std::string class_name = ClassOf(hwnd);
  std::printf("window\t%llx\t%llx\t%lx\t%lx\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n", HandleValue(hwnd),
              HandleValue(GetWindow(hwnd, GW_OWNER)),
              static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_EXSTYLE)), rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top, Escaped(class_name).c_str(),
              Escaped(TextOf(hwnd)).c_str());
  if (class_name == "#32770") EnumChildWindows(hwnd, PrintControl, 0);
  return TRUE;
}

}  // namespace

int main() {
  if (!EnumWindows(PrintWindow, 0)) {
    std::fprintf(stderr, "EnumWindows failed: %lu\n", GetLastError());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
