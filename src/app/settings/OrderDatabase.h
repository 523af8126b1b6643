// The data module's order database: its connection and its order query with the query's fields,
// made as the panel makes them. The data module is one; painel-check makes one without the window
// system.
#pragma once

#include "ConnectionSettings.h"
#include "Field.h"
#include "ZConnection.h"
#include "ZQuery.h"

struct OrderDatabase {
  OrderDatabase();

  TZConnection Conexao;
  TZQuery qManut;
  TIntegerField qManutID_SENHA;
  TStringField qManutPEDIDO;
  TDateTimeField qManutDATA_HORA;
  TStringField qManutSTATUS;

  // The settings file's connection values onto the connection, as the data module's start takes
  // them before it connects.
  void TakeSettings(const ConnectionSettings& settings);
  // How many rows a refresh reads: the LIMIT of the statement, four as described. A panel of more
  // cells, or one that counts the orders beyond them, asks here.
  void ReadRows(int rows);
};
