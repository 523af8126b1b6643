#include "Application.h"
#include "dmDados.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  Application->Initialize();
  Application->CreateForm(Dados);
  Application->Run();
  return 0;
}
