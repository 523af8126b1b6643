/*
 * Opens the first library that loads, fills the function pointers by symbol name and keeps the
 * library open until its last owner goes. A required function that is missing ends the load with
 * an exception; a later name is not tried in its place.
 */
#include "ClientLibrary.h"

#include <dlfcn.h>

#include "Exceptions.h"

namespace {

// The pointer's type comes from the member passed in, declared from the header's own prototype, so
// only the name has to be matched by hand.
template <typename Function>
void Resolve(void* handle, Function& function, const char* name) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!function) throw Exception(std::string("The client library lacks the function ") + name);
}

}  // namespace

std::vector<std::string> ClientLibrary::DefaultNames() {
#ifdef _WIN32
  return {"libmysql51.dll", "libmysql50.dll", "libmysql.dll"};
#else
  return {"libmariadb.so.3", "libmysqlclient.so.21", "libmysqlclient.so"};
#endif
}

std::shared_ptr<const ClientLibrary> ClientLibrary::Load(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    // RTLD_NOW makes a library with unresolved functions fail here, where the next name can be
    // tried, and not at a later call.
    if (void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      // The constructor is private, which rules out make_shared.
      return std::shared_ptr<const ClientLibrary>(new ClientLibrary(handle, name));
    }
  }
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  throw Exception("None of the dynamic libraries can be found: " + list);
}

ClientLibrary::ClientLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {
  try {
    Resolve(handle, init, "mysql_init");
    Resolve(handle, options, "mysql_options");
    Resolve(handle, real_connect, "mysql_real_connect");
    Resolve(handle, close, "mysql_close");
    Resolve(handle, errno_, "mysql_errno");
    Resolve(handle, error, "mysql_error");
    Resolve(handle, real_query, "mysql_real_query");
    Resolve(handle, store_result, "mysql_store_result");
    Resolve(handle, free_result, "mysql_free_result");
    Resolve(handle, num_fields, "mysql_num_fields");
    Resolve(handle, fetch_fields, "mysql_fetch_fields");
    Resolve(handle, fetch_row, "mysql_fetch_row");
    Resolve(handle, fetch_lengths, "mysql_fetch_lengths");
    Resolve(handle, field_count, "mysql_field_count");
    Resolve(handle, server_info, "mysql_get_server_info");
    Resolve(handle, library_end, "mysql_server_end");
    Resolve(handle, ssl_cipher, "mysql_get_ssl_cipher");
    Resolve(handle, ping, "mysql_ping");
    // Not passed through Resolve, since its absence is no error: a null pointer here is how
    // IsMariaDB tells the libraries apart.
    get_infov = reinterpret_cast<decltype(get_infov)>(::dlsym(handle, "mariadb_get_infov"));
  } catch (...) {
    ::dlclose(handle);
    // The destructor does not run for an object whose constructor threw, so the handle is closed
    // here.
    throw;
  }
}

ClientLibrary::~ClientLibrary() {
  // Must come before dlclose, which may unmap the function's code. Connection and result handles
  // share ownership of the library, so they are released before this runs.
  library_end();
  ::dlclose(handle_);
}
