#include "SessionBounds.h"

#include <cstdio>
#include <tuple>

namespace {

struct Version {
  int major = 0, minor = 0, patch = 0;
  bool AtLeast(int otherMajor, int otherMinor, int otherPatch) const {
    return std::tie(major, minor, patch) >= std::tie(otherMajor, otherMinor, otherPatch);
  }
};

Version Parse(std::string_view text) {
  Version version;
  std::sscanf(std::string(text).c_str(), "%d.%d.%d", &version.major, &version.minor, &version.patch);
  return version;
}

}  // namespace

std::string SessionBoundsStatement(std::string_view serverVersion, unsigned lockWaitSeconds,
                                   unsigned statementSeconds) {
  std::string variables;
  const auto add = [&variables](const std::string& variable) {
    variables += (variables.empty() ? "" : ", ") + variable;
  };
  const bool mariaDB = serverVersion.find("MariaDB") != std::string_view::npos;
  // Older MySQL clients see MariaDB's version behind a "5.5.5-" of the old protocol.
  if (mariaDB && serverVersion.starts_with("5.5.5-")) serverVersion.remove_prefix(6);
  const Version version = Parse(serverVersion);
  // A server that names no version is taken for a current one.
  const bool unknown = version.major == 0;
  // lock_wait_timeout came with MySQL 5.5.3 and MariaDB 5.5; older servers refuse the whole statement.
  if (unknown || version.AtLeast(5, 5, mariaDB ? 0 : 3)) add("lock_wait_timeout=" + std::to_string(lockWaitSeconds));
  if (mariaDB && version.AtLeast(10, 1, 1))
    add("max_statement_time=" + std::to_string(statementSeconds));
  else if (!mariaDB && version.AtLeast(5, 7, 8))
    add("max_execution_time=" + std::to_string(statementSeconds * 1000));
  return variables.empty() ? std::string() : "SET SESSION " + variables;
}
