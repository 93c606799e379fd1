// A clipboard manager for the end-to-end tests, as desktop settings daemons run one: it owns
// CLIPBOARD_MANAGER, and when a program that leaves asks it to keep the clipboard (a conversion
// of CLIPBOARD_MANAGER to SAVE_TARGETS), it fetches the CLIPBOARD text from that program, takes
// CLIPBOARD itself, serves the text from then on, and tells the program that it may go.
//
//   clipboard_manager [--silent]
//
// Prints "ready" once it owns CLIPBOARD_MANAGER, "asked" when a program asks it to save, and
// "saved TEXT" once it owns CLIPBOARD with the text. With --silent it never answers a request to
// save, as a hung manager would. It runs until it is killed or the X server goes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// A request of another client that the manager answers once it can.
struct PendingSave {
  Window requestor = None;
  Atom property = None;
  Atom target = None;
  Time time = CurrentTime;
};

int IgnoreXError(Display*, XErrorEvent*) {
  // A requestor may be gone before its answer arrives: nothing to do for it.
  return 0;
}

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct FreeX {
  void operator()(unsigned char* data) const { XFree(data); }
};

class Manager {
 public:
  Manager(Display* display, bool silent)
      : d_(display),
        silent_(silent),
        clipboard_(Intern("CLIPBOARD")),
        manager_(Intern("CLIPBOARD_MANAGER")),
        save_targets_(Intern("SAVE_TARGETS")),
        targets_(Intern("TARGETS")),
        utf8_(Intern("UTF8_STRING")),
        text_atom_(Intern("TEXT")),
        null_(Intern("NULL")),
        fetched_(Intern("TINTOVA_TEST_SAVED")) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
  }
  ~Manager() { XDestroyWindow(d_, window_); }

  bool TakeManagerSelection() {
    XSetSelectionOwner(d_, manager_, window_, ServerTime());
    return XGetSelectionOwner(d_, manager_) == window_;
  }

  void Run() {
    for (;;) {
      XEvent event;
      XNextEvent(d_, &event);
      switch (event.type) {
        case SelectionRequest:
          OnRequest(event.xselectionrequest);
          break;
        case SelectionNotify:
          OnFetched(event.xselection);
          break;
        case SelectionClear:
          if (event.xselectionclear.selection == clipboard_) text_.reset();
          break;
        default:
          break;
      }
    }
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(d_, name, False); }

  // A timestamp of the server's, from the PropertyNotify of a change to our own window.
  Time ServerTime() {
    XChangeProperty(d_, window_, fetched_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(d_, window_, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

  void OnRequest(const XSelectionRequestEvent& request) {
    // NOTE: obsolete clients name no property; the answer then goes to the target's name.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.selection == manager_ && request.target == save_targets_) {
      std::printf("asked\n");
      std::fflush(stdout);
      if (silent_) return;
      pending_ = PendingSave{request.requestor, property, request.target, request.time};
      XConvertSelection(d_, clipboard_, utf8_, fetched_, window_, request.time);
      return;
    }
    bool answered = false;
    if (request.selection == clipboard_ && text_) {
      if (request.target == targets_) {
        const Atom offered[] = {targets_, utf8_, XA_STRING, text_atom_};
        XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
        answered = true;
      } else if (request.target == utf8_ || request.target == XA_STRING ||
                 request.target == text_atom_) {
        const Atom type = request.target == utf8_ ? utf8_ : XA_STRING;
        XChangeProperty(d_, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_->data()),
                        static_cast<int>(text_->size()));
        answered = true;
      }
    }
    Notify(request.requestor, request.selection, request.target, answered ? property : None,
           request.time);
  }

  // The program's answer to our conversion of CLIPBOARD: the text to keep, or none.
  void OnFetched(const XSelectionEvent& fetched) {
    if (!pending_ || fetched.selection != clipboard_) return;
    const PendingSave save = *std::exchange(pending_, std::nullopt);
    std::optional<std::string> text;
    if (fetched.property != None) text = ReadText(fetched.property);
    if (text) {
      // NOTE: the program still owns CLIPBOARD; a later time than its own takes it over.
      XSetSelectionOwner(d_, clipboard_, window_, ServerTime());
      if (XGetSelectionOwner(d_, clipboard_) != window_) text.reset();
    }
    if (text) {
      text_ = std::move(text);
      std::printf("saved %s\n", text_->c_str());
      std::fflush(stdout);
      // The answer to SAVE_TARGETS: its property, empty, of type NULL.
      XChangeProperty(d_, save.requestor, save.property, null_, 32, PropModeReplace, nullptr, 0);
    }
    Notify(save.requestor, manager_, save.target, text ? save.property : None, save.time);
  }

  std::optional<std::string> ReadText(Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(d_, window_, property, 0, 1 << 16, True, AnyPropertyType,
                                          &type, &format, &count, &remaining, &raw);
    const std::unique_ptr<unsigned char, FreeX> data(raw);
    if (status != Success || data == nullptr || format != 8 || type == None) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data.get()), count);
  }

  void Notify(Window requestor, Atom selection, Atom target, Atom property, Time time) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = requestor;
    answer.xselection.selection = selection;
    answer.xselection.target = target;
    answer.xselection.property = property;
    answer.xselection.time = time;
    XSendEvent(d_, requestor, False, NoEventMask, &answer);
    XFlush(d_);
  }

  Display* d_;
  bool silent_;
  Atom clipboard_, manager_, save_targets_, targets_, utf8_, text_atom_, null_, fetched_;
  Window window_ = None;
  std::optional<PendingSave> pending_;
  std::optional<std::string> text_;  // what it serves while it owns CLIPBOARD
};

}  // namespace

int main(int argc, char** argv) {
  const bool silent = argc == 2 && std::strcmp(argv[1], "--silent") == 0;
  if (argc > 2 || (argc == 2 && !silent)) {
    std::fprintf(stderr, "usage: clipboard_manager [--silent]\n");
    return 2;
  }
  const std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "clipboard_manager: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  Manager manager(display.get(), silent);
  if (!manager.TakeManagerSelection()) {
    std::fprintf(stderr, "clipboard_manager: another client owns CLIPBOARD_MANAGER\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  manager.Run();
}
