#include "window/program.h"

#include "framework/application.h"
#include "window/main_window.h"

namespace tintova {

int RunProgram() {
  framework::Application& application = *framework::TheApplication();
  application.Initialize();
  application.SetTitle("Tintova");
  application.CreateForm(g_main_window);
  return application.Run();
}

}  // namespace tintova
