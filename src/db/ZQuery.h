// A read-only query over a TZConnection: runs its statement, keeps every row of the result and
// exposes one current row to its fields.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZConnection.h"

class TField;

class TZQuery {
 public:
  TZQuery(std::string name, TZConnection& connection, std::string sql)
      : name_(std::move(name)), connection_(connection), sql_(std::move(sql)) {}
  TZQuery(const TZQuery&) = delete;
  TZQuery& operator=(const TZQuery&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& SQL() const { return sql_; }
  // Another statement, for the next open; an open query is closed.
  void SetSQL(std::string sql);
  bool Active() const { return active_; }

  // Runs the statement when the query is closed, connecting first if need be; a no-op when open.
  void Open();
  void Close();
  // Runs the statement again; the current row stays current when a row with the same values is
  // in the new result, otherwise the first row becomes current.
  void Refresh();
  int RecordCount() const;
  void First();
  void Next();

  // Told of every run of the statement, by Open and Refresh alike: the number of rows it gave,
  // or the error it ended with (which then goes on to the caller).
  void SetAfterRun(std::function<void(int rows)> handler) { afterRun_ = std::move(handler); }
  void SetOnRunFailed(std::function<void(const std::exception& error)> handler) { onRunFailed_ = std::move(handler); }

  using Value = std::optional<std::string>;
  using Row = std::vector<Value>;
  // Rows of the result whose column `column` is not NULL are not the query's own: at every run
  // they go to `handler` (before the run's AfterRun), in the result's order, with the fields'
  // values, and the query keeps the rest. An empty column name ends it.
  void SetAside(std::string column, std::function<void(const std::vector<Row>& rows)> handler);
  // The current row's value for `field`, or nullptr when there is no current row.
  const Value* CurrentValue(const TField& field) const;
  // A row set aside's value for `field`.
  const Value& ValueIn(const Row& row, const TField& field) const;

 private:
  friend class TField;
  void AddField(TField& field) { fields_.push_back(&field); }
  std::function<void(int rows)> afterRun_;
  std::function<void(const std::exception& error)> onRunFailed_;
  std::string asideColumn_;
  std::function<void(const std::vector<Row>& rows)> aside_;
  std::vector<Row> Run();
  struct Result {
    std::vector<Row> own;
    std::vector<Row> aside;
  };
  Result Fetch();
  void RequireActive() const;

  std::string name_;
  TZConnection& connection_;
  std::string sql_;
  std::vector<TField*> fields_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
  bool active_ = false;
};
