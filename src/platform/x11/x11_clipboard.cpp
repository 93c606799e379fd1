#include "platform/x11/x11_clipboard.h"

#include <poll.h>

#include <chrono>
#include <vector>

namespace platform::x11 {
namespace {

// How long the exit waits for a clipboard manager to take the text.
constexpr std::chrono::milliseconds kHandOverLimit{2000};

}  // namespace

Clipboard::~Clipboard() { HandOver(); }

std::optional<SystemError> Clipboard::Put(std::string_view text) {
  Display* d = x_.display();
  if (!window_) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = UniqueWindow(d, XCreateWindow(d, x_.root(), -1, -1, 1, 1, 0, 0, InputOnly,
                                            CopyFromParent, CWEventMask, &attributes));
  }
  text_ = std::string(text.substr(0, text.find('\0')));
  // NOTE: ownership is taken with a server time, never CurrentTime (ICCCM):
  // a request that names an earlier time than the owner's is ignored.
  const Time now = x_.ServerTime(window());
  XSetSelectionOwner(d, x_.atoms().clipboard, window(), now);
  owned_ = XGetSelectionOwner(d, x_.atoms().clipboard) == window();
  if (!owned_) {
    text_.clear();
    return SystemError{0, "The X server did not give Tintova the clipboard."};
  }
  owned_since_ = now;
  return std::nullopt;
}

bool Clipboard::Handle(const XEvent& event) {
  if (!window_) return false;
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != window()) return false;
      Serve(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != window()) return false;
      // Another program owns the clipboard now, which is no error.
      if (event.xselectionclear.selection == x_.atoms().clipboard) {
        owned_ = false;
        text_.clear();
      }
      return true;
    case SelectionNotify:
      return event.xselection.requestor == window();
    case PropertyNotify:
      return event.xproperty.window == window();
    default:
      return false;
  }
}

void Clipboard::Serve(const XSelectionRequestEvent& request) {
  const Atoms& a = x_.atoms();
  // Clients older than ICCCM 2 name no property: the target names it.
  const Atom property = request.property != None ? request.property : request.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  const bool ours = owned_ && request.selection == a.clipboard &&
                    (request.time == CurrentTime || request.time >= owned_since_);
  if (ours && request.target == a.multiple) {
    // Pairs of target and property, each answered on its own; a refused
    // one's property becomes None.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    if (request.property != None &&
        XGetWindowProperty(x_.display(), request.requestor, request.property, 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &raw) == Success) {
      const XMemory<unsigned char> data(raw);
      if (data && format == 32) {
        auto* pairs = reinterpret_cast<long*>(data.get());
        std::vector<long> answered(pairs, pairs + count);
        for (std::size_t i = 0; i + 1 < answered.size(); i += 2) {
          if (!Convert(request.requestor, static_cast<Atom>(answered[i]),
                       static_cast<Atom>(answered[i + 1]))) {
            answered[i + 1] = None;
          }
        }
        XChangeProperty(x_.display(), request.requestor, request.property, type, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(answered.data()),
                        static_cast<int>(answered.size()));
        reply.property = request.property;
      }
    }
  } else if (ours && Convert(request.requestor, request.target, property)) {
    reply.property = property;
  }
  XEvent event{};
  event.xselection = reply;
  XSendEvent(x_.display(), request.requestor, False, NoEventMask, &event);
  XFlush(x_.display());
}

bool Clipboard::Convert(Window requestor, Atom target, Atom property) {
  const Atoms& a = x_.atoms();
  Display* d = x_.display();
  if (property == None) return false;
  if (target == a.targets) {
    // MULTIPLE too: Serve answers it, and readers ask only for what is listed.
    const Atom targets[] = {a.targets, a.multiple, a.utf8_string, XA_STRING, a.text, a.timestamp};
    XChangeProperty(d, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), std::size(targets));
    return true;
  }
  if (target == a.utf8_string) {
    x_.SetText(requestor, property, a.utf8_string, text_);
    return true;
  }
  if (target == XA_STRING || target == a.text) {
    // TEXT leaves the encoding to the owner: ISO 8859-1, which "#RRGGBB" is.
    x_.SetText(requestor, property, XA_STRING, ToLatin1(text_));
    return true;
  }
  if (target == a.timestamp) {
    x_.SetCardinals(requestor, property, XA_INTEGER, {static_cast<long>(owned_since_)});
    return true;
  }
  return false;
}

void Clipboard::HandOver() {
  if (!owned_ || !window_) return;
  Display* d = x_.display();
  const Atoms& a = x_.atoms();
  if (XGetSelectionOwner(d, a.clipboard_manager) == None) return;
  // The targets worth keeping, in the property the request names.
  x_.SetCardinals(window(), a.tintova_selection, XA_ATOM,
                  {static_cast<long>(a.utf8_string), static_cast<long>(XA_STRING)});
  XConvertSelection(d, a.clipboard_manager, a.save_targets, a.tintova_selection, window(),
                    x_.ServerTime(window()));
  XFlush(d);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kHandOverLimit;
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    while (XPending(d) > 0) {
      XEvent event{};
      XNextEvent(d, &event);
      // At exit the program's windows are gone: what is not the clipboard's
      // is dropped.
      if (event.type == SelectionNotify && event.xselection.requestor == window() &&
          event.xselection.selection == a.clipboard_manager) {
        return;
      }
      Handle(event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()) + 1);
  }
}

}  // namespace platform::x11
