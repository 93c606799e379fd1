#include "window/program.h"

#include "framework/application.h"
#include "framework/runtime.h"
#include "window/kanvas.h"

namespace Kanvas {

int RunProgram() {
  Application->Initialize();
  Application->SetTitle("Tintova");
  Application->CreateForm(Form1);
  return Application->Run();
}

}  // namespace Kanvas
