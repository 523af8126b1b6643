// The MySQL client library, loaded at run time by file name so that the program can start, and say
// what is missing, on a machine without it.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

class ClientLibrary {
 public:
  // The file names tried, in order, when none are given.
  static std::vector<std::string> DefaultNames();

  // Loads the first of `names` that the system's library search finds; throws Exception
  // "None of the dynamic libraries can be found: ..." naming all of them when none loads.
  static std::shared_ptr<const ClientLibrary> Load(const std::vector<std::string>& names);

  ~ClientLibrary();
  ClientLibrary(const ClientLibrary&) = delete;
  ClientLibrary& operator=(const ClientLibrary&) = delete;

  // The file name it was loaded by.
  const std::string& Name() const { return name_; }
  // MariaDB Connector/C, whose options this program was built with; MySQL's own library shares
  // only the first options of the list and the basic calls.
  bool IsMariaDB() const { return get_infov != nullptr; }

  decltype(&::mysql_init) init{};
  decltype(&::mysql_options) options{};
  decltype(&::mysql_real_connect) real_connect{};
  decltype(&::mysql_close) close{};
  decltype(&::mysql_errno) errno_{};
  decltype(&::mysql_error) error{};
  decltype(&::mysql_real_query) real_query{};
  decltype(&::mysql_store_result) store_result{};
  decltype(&::mysql_free_result) free_result{};
  decltype(&::mysql_num_fields) num_fields{};
  decltype(&::mysql_fetch_fields) fetch_fields{};
  decltype(&::mysql_fetch_row) fetch_row{};
  decltype(&::mysql_fetch_lengths) fetch_lengths{};
  decltype(&::mysql_field_count) field_count{};
  decltype(&::mysql_get_server_info) server_info{};
  decltype(&::mysql_server_end) library_end{};
  decltype(&::mysql_get_ssl_cipher) ssl_cipher{};
  decltype(&::mysql_ping) ping{};
  // MariaDB Connector/C only; nullptr in MySQL's library.
  decltype(&::mariadb_get_infov) get_infov{};

 private:
  ClientLibrary(void* handle, std::string name);
  void* handle_;
  std::string name_;
};

// Owning handles of the C API, released through the library that made them.
struct MysqlCloser {
  std::shared_ptr<const ClientLibrary> library;
  void operator()(MYSQL* handle) const { library->close(handle); }
};
using MysqlHandle = std::unique_ptr<MYSQL, MysqlCloser>;

struct ResultFreer {
  std::shared_ptr<const ClientLibrary> library;
  void operator()(MYSQL_RES* result) const { library->free_result(result); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;
