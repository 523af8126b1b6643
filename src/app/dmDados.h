// The data module: the settings file beside the program, the password scrambler, the connection to
// the order database and the order query.
#pragma once

#include <string>

#include "Component.h"
#include "Field.h"
#include "OperatorLog.h"
#include "ScrambleText.h"
#include "ZConnection.h"
#include "ZQuery.h"

struct ConnectionSettings {
  std::string HostName;
  std::string DataBase;
  std::string User_Name;
  std::string PassWord;  // in the clear
};

// The running program's path with the extension ".ini".
std::string SettingsPath();
// Writes the first-start settings when no file exists at `path`.
void CreateDefaultSettings(const std::string& path);
ConnectionSettings ReadConnectionSettings(const std::string& path);

class TDados : public TDataModule {
 public:
  TDados();
  ~TDados() override;

  TZConnection Conexao;
  TZQuery qManut;
  TIntegerField qManutID_SENHA;
  TStringField qManutPEDIDO;
  TDateTimeField qManutDATA_HORA;
  TStringField qManutSTATUS;
  // The log and the service's status line; the panel's refresh reports to it too.
  OperatorLog Log;

  void DoCreate() override { DataModuleCreate(this); }
  void DataModuleCreate(TDados* Sender);
};

extern TDados* Dados;
