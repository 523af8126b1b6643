/*
 * Keeps a statement's whole result in memory and serves it row by row. Open and Refresh both go
 * through Run, which has Fetch execute the statement and sort its rows, then tells the handlers
 * before the caller stores anything. Stored rows hold their values in the order of the registered
 * fields, not of the result's columns, so a field's position in that list is the index of its
 * value in a row.
 */
#include "ZQuery.h"

#include <algorithm>

#include "Field.h"
#include "ResultTable.h"
#include "SameText.h"

void TZQuery::Open() {
  if (active_) return;
  rows_ = Run();
  current_ = 0;
  active_ = true;
}

void TZQuery::SetSQL(std::string sql) {
  Close();
  sql_ = std::move(sql);
}

// Handlers, statement and fields stay, so a later Open runs the same query again.
void TZQuery::Close() {
  active_ = false;
  rows_.clear();
  current_ = 0;
}

void TZQuery::Refresh() {
  RequireActive();
  // A copy, because the assignment below replaces the rows it is taken from.
  std::optional<Row> previous;
  if (current_ < rows_.size()) previous = rows_[current_];
  try {
    rows_ = Run();
  } catch (const EZSQLException&) {
    throw;  // The old rows stay until a refresh succeeds.
  } catch (...) {
    Close();  // The columns no longer match the fields.
    throw;
  }
  // Rows are compared by all their field values; among equal rows the first becomes current.
  const auto same = previous ? std::find(rows_.begin(), rows_.end(), *previous) : rows_.end();
  current_ = same == rows_.end() ? 0 : static_cast<std::size_t>(same - rows_.begin());
}

int TZQuery::RecordCount() const {
  RequireActive();
  return static_cast<int>(rows_.size());
}

void TZQuery::First() {
  RequireActive();
  current_ = 0;
}

void TZQuery::Next() {
  RequireActive();
  if (current_ + 1 < rows_.size()) ++current_;
}

const TZQuery::Value& TZQuery::ValueIn(const Row& row, const TField& field) const {
  const auto index = std::find(fields_.begin(), fields_.end(), &field) - fields_.begin();
  return row[static_cast<std::size_t>(index)];
}

const TZQuery::Value* TZQuery::CurrentValue(const TField& field) const {
  if (!active_ || current_ >= rows_.size()) return nullptr;
  const auto index = std::find(fields_.begin(), fields_.end(), &field) - fields_.begin();
  return &rows_[current_][static_cast<std::size_t>(index)];
}

void TZQuery::SetAside(std::string column, std::function<void(const std::vector<Row>& rows)> handler) {
  Close();
  asideColumn_ = std::move(column);
  // Without a handler Fetch looks up no extra column and keeps every row.
  aside_ = asideColumn_.empty() ? nullptr : std::move(handler);
}

std::vector<TZQuery::Row> TZQuery::Run() {
  try {
    // While the handlers run, the query still holds the rows of the previous run. An exception
    // from a handler counts as a failed run too.
    Result result = Fetch();
    if (aside_) aside_(result.aside);
    if (afterRun_) afterRun_(static_cast<int>(result.own.size()));
    return std::move(result.own);
  } catch (const std::exception& error) {
    if (onRunFailed_) onRunFailed_(error);
    throw;
  }
}

TZQuery::Result TZQuery::Fetch() {
  // The statement goes out as its text lines, each ended by a line break.
  const ResultHandle result = connection_.Execute(sql_ + "\r\n");
  const ClientLibrary& library = connection_.Library();
  const unsigned columnCount = result ? library.num_fields(result.get()) : 0;
  const MYSQL_FIELD* columns = result ? library.fetch_fields(result.get()) : nullptr;

  const auto named = [&](const std::string& name) {
    const auto* column = std::find_if(columns, columns + columnCount, [&](const MYSQL_FIELD& c) {
      return SameText(std::string_view(c.name, c.name_length), name);
    });
    if (column == columns + columnCount) throw Exception(name_ + ": Field '" + name + "' not found");
    return column;
  };
  // The result's column for each field: fields B, A over columns A, B, C give 1, 0.
  std::vector<unsigned> columnOf;
  for (const TField* field : fields_) {
    const MYSQL_FIELD* column = named(field->FieldName());
    // "qManut: Campo '%s' não é do tipo esperado"
    if (!field->Accepts(*column))
      throw Exception(name_ + ": Campo '" + field->FieldName() + "' n\xE3o \xE9 do tipo esperado");
    columnOf.push_back(static_cast<unsigned>(column - columns));
  }
  std::optional<unsigned> asideOf;
  if (aside_) asideOf = static_cast<unsigned>(named(asideColumn_) - columns);

  const ResultTable table = ReadTable(library, result.get());
  Result rows;
  rows.own.reserve(table.rows.size());
  for (const auto& values : table.rows) {
    // Only NULL keeps a row here; an empty text in that column sets it aside.
    Row& row = (asideOf && values[*asideOf] ? rows.aside : rows.own).emplace_back();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      Value& value = row.emplace_back(values[columnOf[i]]);
      // Cut to the field's length: with a maximum of 20, a text of 25 bytes keeps its first 20.
      if (value && value->size() > fields_[i]->MaxLength()) value->resize(fields_[i]->MaxLength());
    }
  }
  return rows;
}

void TZQuery::RequireActive() const {
  if (!active_) throw Exception(name_ + ": Cannot perform this operation on a closed dataset");
}
