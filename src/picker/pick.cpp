// The drag pick: a press on the swatch starts a drag that samples the screen
// at every pointer move; the release puts the pointer back where it was
// pressed. A press in the magnifier picks the magnified pixel.
#include "framework/runtime.h"
#include "window/kanvas.h"

namespace Kanvas {

using namespace framework;

namespace {
constexpr TCursor kDragCursor = 2;
}  // namespace

void TForm1::Panel1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                             int /*X*/, int /*Y*/) {
  platform::Platform& os = Os();
  DragOrigin = os.CursorPos();
  // From the second drag on, start on the last picked point so that a pick
  // can be refined pixel by pixel; the jump is reported as a move and so
  // samples that point afresh.
  if (!FirstPick) os.SetCursorPos(PickPoint);
  FirstPick = false;
  Screen->SetCursor(kDragCursor);
  Dragging = true;
  os.SetCapture(*Form1->Handle());
}

void TForm1::FormMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  if (Dragging) Capture(false);
}

void TForm1::Panel1MouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                           int /*X*/, int /*Y*/) {
  platform::Platform& os = Os();
  // The capture goes first, so the move that the jump reports reaches the
  // swatch and takes no sample.
  os.ReleaseCapture();
  os.SetCursorPos(DragOrigin);
  Dragging = false;
  Screen->SetCursor(crDefault);
}

void TForm1::Panel4MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                             int /*X*/, int /*Y*/) {
  // The magnifier pick shows a colour but keeps the remembered point, also
  // when the sample fails.
  struct Restore {
    TPoint saved = PickPoint;
    ~Restore() { PickPoint = saved; }
  } restore;
  Capture(true);
}

}  // namespace Kanvas
