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

NetworkBounds PerAttempt(NetworkBounds bounds, bool mariaDBLibrary) {
  if (mariaDBLibrary) return bounds;
  return {bounds.connect, bounds.read / 3, bounds.write / 2};
}

std::string SessionBoundsStatement(std::string_view serverVersion, unsigned lockWaitSeconds,
                                   unsigned statementSeconds) {
  std::string statement = "SET SESSION lock_wait_timeout=" + std::to_string(lockWaitSeconds);
  if (serverVersion.find("MariaDB") != std::string_view::npos) {
    // Older MySQL clients see MariaDB's version behind a "5.5.5-" of the old protocol.
    if (serverVersion.starts_with("5.5.5-")) serverVersion.remove_prefix(6);
    if (Parse(serverVersion).AtLeast(10, 1, 1))
      statement += ", max_statement_time=" + std::to_string(statementSeconds);
  } else if (Parse(serverVersion).AtLeast(5, 7, 8)) {
    statement += ", max_execution_time=" + std::to_string(statementSeconds * 1000);
  }
  return statement;
}
