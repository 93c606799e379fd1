/*
 * Shows a window of a second X connection, which the destructor removes: the constructor opens the
 * display, creates an override-redirect window and waits up to five seconds for its MapNotify.
 * CanGrabPointer probes the pointer grab and releases it at once. Presses drains queued
 * ButtonPress events into a running count. RequestIconify sends a WM_CHANGE_STATE request through
 * the test desktop's connection.
 */
#include "e2e/other_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>

namespace e2e {

OtherClient::OtherClient(const Rect& bounds, Pixel colour) : display_(OpenDisplay()) {
  Display* d = display_.get();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = PixelValue(d, colour);
  // StructureNotifyMask delivers the MapNotify awaited below; ButtonPressMask lets ReadEvents
  // count presses.
  attributes.event_mask = ButtonPressMask | StructureNotifyMask;
  window_ = XCreateWindow(d, DefaultRootWindow(d), bounds.x, bounds.y,
                          static_cast<unsigned>(bounds.width), static_cast<unsigned>(bounds.height),
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(d, window_, "Tintova test client");
  XMapRaised(d, window_);
  XSync(d, False);
  const bool mapped = WaitFor(
      [&] {
        XEvent event;
        return XCheckTypedWindowEvent(d, window_, MapNotify, &event) == True;
      },
      std::chrono::seconds(5));
  // A throwing constructor runs no destructor, so the window is destroyed here.
  if (!mapped) {
    XDestroyWindow(d, window_);
    throw std::runtime_error("the test client's window did not map");
  }
}

OtherClient::~OtherClient() { XDestroyWindow(display_.get(), window_); }

bool OtherClient::CanGrabPointer() {
  const int status = XGrabPointer(display_.get(), window_, False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  // Released at once so the probe itself leaves the pointer free.
  if (status == GrabSuccess) XUngrabPointer(display_.get(), CurrentTime);
  XSync(display_.get(), False);
  return status == GrabSuccess;
}

int OtherClient::Presses() {
  ReadEvents();
  return presses_;
}

void OtherClient::ReadEvents() {
  // Syncing first queues presses the server already sent; each check removes its event, so none
  // counts twice.
  XSync(display_.get(), False);
  XEvent event;
  while (XCheckWindowEvent(display_.get(), window_, ButtonPressMask, &event)) ++presses_;
}

void RequestIconify(XDesktop& desktop, XWindowId window) {
  Display* d = desktop.display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_CHANGE_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = IconicState;
  // Sent to the root with these masks, where ICCCM has the window manager listen.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(d, False);
}

}  // namespace e2e
