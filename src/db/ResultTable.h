// A statement's result as the client library hands it: the columns' names and every row, each
// value as its text or none for NULL. The order query takes its rows from here, and painel-check
// what it asks the server beyond the order statement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ClientLibrary.h"

class TZConnection;

struct ResultTable {
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<std::string>>> rows;

  // The value of the column `name` in row `row`: "NULL" for NULL, empty where there is none.
  std::string Text(std::size_t row, const std::string& name) const;
};

// Every row of `result` (none: a statement that returns no result).
ResultTable ReadTable(const ClientLibrary& library, MYSQL_RES* result);
// Runs `statement` on `connection` and reads its result.
ResultTable Select(TZConnection& connection, const std::string& statement);
