/*
 * Copies a query's whole result into strings of its own, so the table stays usable after Select's
 * handle has freed the result.
 */
#include "ResultTable.h"

#include <algorithm>

#include "ZConnection.h"

std::string ResultTable::Text(std::size_t row, const std::string& name) const {
  const auto column = std::find(names.begin(), names.end(), name);
  // The name must match in letter case, and the first of two equal names wins. A missing row or
  // column gives empty text, whereas an SQL NULL gives the word NULL.
  if (row >= rows.size() || column == names.end()) return {};
  const auto& value = rows[row][static_cast<std::size_t>(column - names.begin())];
  return value ? *value : "NULL";
}

ResultTable ReadTable(const ClientLibrary& library, MYSQL_RES* result) {
  ResultTable table;
  if (!result) return table;
  const unsigned count = library.num_fields(result);
  const MYSQL_FIELD* fields = library.fetch_fields(result);
  for (unsigned i = 0; i < count; ++i) table.names.emplace_back(fields[i].name, fields[i].name_length);
  while (MYSQL_ROW row = library.fetch_row(result)) {
    // The lengths belong to the row just fetched, so they are asked for each time.
    const unsigned long* lengths = library.fetch_lengths(result);
    auto& values = table.rows.emplace_back();
    for (unsigned i = 0; i < count; ++i)
      values.push_back(row[i] ? std::optional<std::string>(std::in_place, row[i], lengths[i]) : std::nullopt);
  }
  return table;
}

ResultTable Select(TZConnection& connection, const std::string& statement) {
  const ResultHandle result = connection.Execute(statement);
  return ReadTable(connection.Library(), result.get());
}
