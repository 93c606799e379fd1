#include "window/program.h"

#include <exception>

#include "framework/application.h"
#include "window/main_window.h"

namespace tintova {

bool StartProgram() {
  framework::Application& application = *framework::TheApplication();
  application.SetTitle("Tintova");
  try {
    application.CreateMainForm<MainWindow>();
  } catch (const std::exception& error) {
    // Without its window the program has nothing to show: say why and end.
    application.HandleException(error);
    return false;
  }
  return true;
}

int RunProgram() {
  if (!StartProgram()) return kStartFailed;
  return framework::TheApplication()->Run();
}

}  // namespace tintova
