// The data module: the settings file beside the program, the password scrambler, the connection to
// the order database and the order query.
#pragma once

#include <string>

#include "Component.h"
#include "ConnectionSettings.h"
#include "ConnectionWatch.h"
#include "Field.h"
#include "ScrambleText.h"
#include "ZConnection.h"
#include "ZQuery.h"

class TDados : public TDataModule {
 public:
  TDados();

  TZConnection Conexao;
  TZQuery qManut;
  TIntegerField qManutID_SENHA;
  TStringField qManutPEDIDO;
  TDateTimeField qManutDATA_HORA;
  TStringField qManutSTATUS;
  // What the person who looks after the panel is told of the connection and its refreshes, and
  // what the kiosk's service and the optional [TLS] settings add to the connection.
  ConnectionWatch Watch{Conexao, qManut};

  void DoCreate() override { DataModuleCreate(this); }
  void DataModuleCreate(TDados* Sender);
};

extern TDados* Dados;
