#include "dmDados.h"

#include <sys/stat.h>

#include "Application.h"
#include "BuildSettings.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "MessageDialog.h"
#include "ProgramFile.h"
#include "TlsSettings.h"
#include "UnattendedStart.h"

TDados* Dados = nullptr;

std::string SettingsPath() {
  return ChangeFileExt(ProgramFilePath(), ".ini");
}

void CreateDefaultSettings(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return;
  TIniFile ini(path);
  ini.WriteString("HostName", "HostName", "localhost");
  ini.WriteString("DataBase", "DataBase", "BANCO");
  ini.WriteString("User_Name", "User_Name", "root");
  ini.WriteString("PassWord", "PassWord", ScrambleText("C", std::string(DefaultPassword)));
}

ConnectionSettings ReadConnectionSettings(const std::string& path) {
  const TIniFile ini(path);
  ConnectionSettings settings;
  settings.HostName = ini.ReadString("HostName", "HostName", "");
  settings.DataBase = ini.ReadString("DataBase", "DataBase", "");
  settings.User_Name = ini.ReadString("User_Name", "User_Name", "");
  settings.PassWord = ScrambleText("D", ini.ReadString("PassWord", "PassWord", ""));
  return settings;
}

TDados::TDados()
    : qManut("qManut", Conexao,
             "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4"),
      qManutID_SENHA(qManut, "ID_SENHA"),
      qManutPEDIDO(qManut, "PEDIDO", 15),
      qManutDATA_HORA(qManut, "DATA_HORA"),
      qManutSTATUS(qManut, "STATUS", 15) {
  Conexao.User = "root";
}

TDados::~TDados() {
  Log.Ending();
}

void TDados::DataModuleCreate(TDados* /*Sender*/) {
  const std::string path = SettingsPath();
  Log.Started(path);
  // Under the kiosk's service nobody would answer the warning, and the refreshes go on after a
  // failed start: until the settings are read they must not log in with the form's "root".
  const bool unattended = UnattendedStart();
  if (unattended) Conexao.Refusal = SettingsNotRead(path);
  CreateDefaultSettings(path);
  ConnectionSettings settings;
  try {
    Conexao.SetConnected(false);
    settings = ReadConnectionSettings(path);
    Conexao.HostName = settings.HostName;
    Conexao.Database = settings.DataBase;
    Conexao.User = settings.User_Name;
    Conexao.Password = settings.PassWord;
    Conexao.Tls = ReadTlsSettings(path);
    Conexao.Refusal.clear();
    Conexao.SetConnected(true);
    Log.Connected(settings, Conexao.ServerVersion(), Conexao.Encryption());
  } catch (const Exception& error) {
    const bool settingsRead = Conexao.Refusal.empty();
    if (unattended && !settingsRead) Conexao.Refusal = SettingsNotRead(path, &error);
    Log.ConnectFailed(settings, error,
                      !unattended    ? OperatorLog::Then::End
                      : settingsRead ? OperatorLog::Then::ConnectAtARefresh
                                     : OperatorLog::Then::WaitForARestart);
    if (unattended) return;
    // "Não foi possível Conectar ao Banco de Dados!"
    MessageDlg("N\xE3o foi poss\xEDvel Conectar ao Banco de Dados!\r" + error.Message(),
               TMsgDlgType::mtWarning);
    Application->Terminate();
  }
}
