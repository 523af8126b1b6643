// Typed fields of a query, bound to the result's columns by name without regard to letter case.
#pragma once

#include <mysql.h>

#include <cstddef>
#include <string>

class TZQuery;

class TField {
 public:
  TField(TZQuery& query, std::string fieldName);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  // The value of the current row as text; NULL and "no current row" give the empty text.
  std::string AsString() const;
  bool IsNull() const;

  // Whether a column of this description delivers the kind of value this field holds.
  virtual bool Accepts(const MYSQL_FIELD& column) const = 0;
  // How much of a fetched value the field keeps.
  virtual std::size_t MaxLength() const { return std::string::npos; }

 private:
  TZQuery& query_;
  std::string fieldName_;
};

class TIntegerField : public TField {
 public:
  using TField::TField;
  bool Accepts(const MYSQL_FIELD& column) const override;
};

class TStringField : public TField {
 public:
  TStringField(TZQuery& query, std::string fieldName, std::size_t size)
      : TField(query, std::move(fieldName)), size_(size) {}
  bool Accepts(const MYSQL_FIELD& column) const override;
  std::size_t MaxLength() const override { return size_; }
  std::size_t Size() const { return size_; }

  // Longer character columns arrive as memo data, which a string field cannot hold.
  static constexpr unsigned long MaxColumnBytes = 8192;

 private:
  std::size_t size_;
};

class TDateTimeField : public TField {
 public:
  using TField::TField;
  bool Accepts(const MYSQL_FIELD& column) const override;
};
