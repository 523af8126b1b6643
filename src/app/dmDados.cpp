#include "dmDados.h"

#include "Application.h"
#include "Exceptions.h"
#include "MessageDialog.h"

TDados* Dados = nullptr;

TDados::TDados() {
  Conexao.User = "root";
}

void TDados::DataModuleCreate(TDados* /*Sender*/) {
  const std::string path = SettingsPath();
  Watch.Starting(path);
  CreateDefaultSettings(path);
  try {
    Conexao.SetConnected(false);
    const ConnectionSettings settings = ReadConnectionSettings(path);
    TakeSettings(settings);
    Watch.SettingsApplied();
    Conexao.SetConnected(true);
    Watch.Connected();
  } catch (const Exception& error) {
    // Under the kiosk's service nobody would answer the warning: the panel goes on without it.
    if (Watch.ConnectFailed(error) == ConnectionWatch::Then::GoOn) return;
    // "Não foi possível Conectar ao Banco de Dados!"
    MessageDlg("N\xE3o foi poss\xEDvel Conectar ao Banco de Dados!\r" + error.Message(), TMsgDlgType::mtWarning);
    Application->Terminate();
  }
}
