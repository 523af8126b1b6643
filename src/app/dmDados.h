// The data module: the settings file beside the program, the password scrambler, the connection to
// the order database and the order query.
#pragma once

#include <string>

#include "Component.h"
#include "ConnectionSettings.h"
#include "ConnectionWatch.h"
#include "OrderDatabase.h"
#include "ScrambleText.h"

// Conexao, qManut and its fields come from OrderDatabase, which painel-check shares.
class TDados : public TDataModule, public OrderDatabase {
 public:
  TDados();

  // What the person who looks after the panel is told of the connection and its refreshes, and
  // what the kiosk's service and the optional [TLS] settings add to the connection.
  ConnectionWatch Watch{Conexao, qManut};

  void DoCreate() override { DataModuleCreate(this); }
  void DataModuleCreate(TDados* Sender);
};

extern TDados* Dados;
