/*
 * Creates the data module ahead of the panel form, whose constructor takes the module's log, and
 * reports whatever exception escapes.
 */
#include "Application.h"
#include "dmDados.h"
#include "prjTarvola.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  try {
    Application->Initialize();
    Application->CreateForm(Dados);
    Application->CreateForm(frmSenha);
    Application->Run();
  } catch (...) {
    Application->ShowFatalReport();
    application.Halt(1);
  }
  application.Halt(0);
}
