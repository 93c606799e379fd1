// The main window: a borderless tool window with a title row of its own,
// the magnifier, the swatch and the readouts; it wires the mouse to the pick.
#pragma once

#include <cstdint>

#include "framework/controls.h"
#include "picker/picker.h"

namespace tintova {

class MainWindow : public framework::Form {
 public:
  MainWindow();

  framework::Bevel* title_frame = nullptr;
  framework::Label* title_label = nullptr;
  framework::Panel* body = nullptr;
  framework::Panel* readout_panel = nullptr;
  framework::FlatButton* hex_button = nullptr;
  framework::Label* decimal_label = nullptr;
  framework::Panel* swatch = nullptr;
  framework::Panel* magnifier_frame = nullptr;
  framework::PaintBox* magnifier = nullptr;
  framework::Panel* title_buttons = nullptr;
  framework::FlatButton* close_button = nullptr;
  framework::FlatButton* about_button = nullptr;
  framework::FlatButton* minimize_button = nullptr;
  framework::FlatButton* topmost_button = nullptr;

  Picker& picker() { return *picker_; }

 protected:
  // A pop-up window without caption or frame.
  void CreateParams(platform::WindowParams& params) override;
  // The window's own surface (the title strip and the gaps) answers as a
  // caption, so a drag on it moves the window; the panels drawn on it do not.
  int NCHitTest(base::Point screen, int default_code) override;
  // The drag's capture went (released, cancelled or taken by another
  // program): the drag holds the screen no longer.
  void CaptureLost() override;

 private:
  // Runs once every control exists, before the window first shows.
  void FinishCreation();
  void ReleaseCaptureResources();
  void ShowPrompt();
  void Rescale();
  void StartDrag(const framework::MouseArgs& args);
  void SampleDuringDrag(const framework::MouseArgs& args);
  void EndDrag(const framework::MouseArgs& args);
  void PickFromMagnifier(const framework::MouseArgs& args);
  void CopyHex();
  void ShowAbout();
  void ToggleTopmost();
  void MinimizeWindow();
  void CloseWindow();
  void ShowTitleActive();
  void ShowTitleInactive();

  std::unique_ptr<Picker> picker_;
};

// The program's main window, while it exists.
extern MainWindow* g_main_window;

// The main window's style from the one the framework computes: a pop-up
// (WS_POPUP set) without caption (WS_BORDER and WS_DLGFRAME cleared).
constexpr std::uint32_t BorderlessStyle(std::uint32_t computed) {
  return (computed | 0x80000000u) & 0xFF3FFFFFu;
}

}  // namespace tintova
