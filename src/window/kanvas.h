// Module Kanvas: the main window class TForm1, the global Form1 and the
// module-level state of the colour picker.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/graphics.h"

namespace Kanvas {

using framework::TBevel;
using framework::TBitmap;
using framework::TCanvas;
using framework::TCloseAction;
using framework::TLabel;
using framework::TMouseButton;
using framework::TObject;
using framework::TPaintBox32;
using framework::TPanel;
using framework::TShiftState;
using framework::TSpeedButton;
using TPoint = base::Point;

class TForm1 : public framework::TForm {
 public:
  TForm1();

  TPanel* Panel4 = nullptr;
  TPanel* Panel3 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TLabel* Label1 = nullptr;
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPaintBox32* pb = nullptr;
  TLabel* TitleLabel = nullptr;
  TBevel* Bevel1 = nullptr;
  TPanel* Panel5 = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TSpeedButton* SpeedButton3 = nullptr;
  TSpeedButton* SpeedButton4 = nullptr;
  TSpeedButton* bOntop = nullptr;

  // Samples the screen at the pointer: the magnifier (unless NoZoom), the
  // swatch and the hex and decimal readouts.
  void Capture(bool NoZoom);
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void SpeedButton1Click(TObject* Sender);
  void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void bOntopClick(TObject* Sender);

 protected:
  // A pop-up window without caption or frame.
  void CreateParams(platform::WindowParams& params) override;
  // The window's own surface (the title strip) answers as a caption, so a
  // drag on it moves the window.
  int NCHitTest(base::Point screen, int default_code) override;
};

extern TForm1* Form1;

// The pick state.
extern TPoint PickPoint;   // where the latest sample was taken
extern TPoint DragOrigin;  // where the press that began the latest drag was
extern bool FirstPick;     // no press on the swatch has happened yet
extern bool Dragging;      // a drag from the swatch is in progress

// The capture resources, alive from FormCreate to FormClose.
extern std::unique_ptr<TCanvas> ScreenCanvas;
extern std::unique_ptr<TBitmap> ZoomBitmap;

// The main window's style from the one the framework computes: a pop-up
// (WS_POPUP set) without caption (WS_BORDER and WS_DLGFRAME cleared).
constexpr std::uint32_t BorderlessStyle(std::uint32_t computed) {
  return (computed | 0x80000000u) & 0xFF3FFFFFu;
}

// Puts Text on the clipboard as plain text; raises EOSError when the
// clipboard refuses.
void CopyToClipboard(std::string_view Text);

// The prompt the magnifier shows until the first sample.
inline constexpr std::string_view kPrompt = "Drag! ->";

}  // namespace Kanvas
