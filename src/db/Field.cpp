/*
 * Ties each field to its query at construction and reads its value from the query's current row on
 * demand, so a field holds no data itself. The Accepts methods judge a column by its declared
 * type, flags and size, never by a value.
 */
#include "Field.h"

#include "ZQuery.h"

namespace {

constexpr unsigned BinaryCharset = 63;

}  // namespace

TField::TField(TZQuery& query, std::string fieldName) : query_(query), fieldName_(std::move(fieldName)) {
  // The derived part does not exist yet, so AddField must not call Accepts, which is still pure
  // virtual at this point.
  query_.AddField(*this);
}

std::string TField::AsString() const {
  // Two levels: a null pointer when there is no value to look at, an empty object for NULL.
  const auto* value = query_.CurrentValue(*this);
  return value && *value ? **value : std::string();
}

bool TField::IsNull() const {
  const auto* value = query_.CurrentValue(*this);
  return !value || !*value;
}

bool TIntegerField::Accepts(const MYSQL_FIELD& column) const {
  switch (column.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
      // Fits even when unsigned: the largest is 65535.
      return true;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
      // Unsigned values of these widths may not fit a signed 32-bit integer.
      return (column.flags & UNSIGNED_FLAG) == 0;
    default:
      return false;
  }
}

bool TStringField::Accepts(const MYSQL_FIELD& column) const {
  switch (column.type) {
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
      // Binary columns share these type codes and differ only by character set. The length counts
      // bytes, so at four bytes a character 2048 characters just pass.
      return column.charsetnr != BinaryCharset && column.length <= MaxColumnBytes;
    default:
      return false;
  }
}

bool TDateTimeField::Accepts(const MYSQL_FIELD& column) const {
  switch (column.type) {
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
      return true;
    default:
      return false;
  }
}
