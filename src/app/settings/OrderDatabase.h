// The data module's order database: its connection and its order query with the query's fields,
// made as the panel makes them. The data module is one; painel-check makes one without the window
// system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // The orders at `status` too, in the same round trip: up to `rows` of them, oldest first, their
  // PEDIDO handed to `preparing` at every run of the query; the query's own rows stay the ready
  // ones, so that the refresh reads them as before.
  using Numbers = std::vector<std::optional<std::string>>;
  void ReadPreparing(const std::string& status, int rows, std::function<void(const Numbers& numbers)> preparing);

 private:
  void TakeStatement();
  int readyRows_ = 4;
  std::string preparingStatus_;
  int preparingRows_ = 0;
};
