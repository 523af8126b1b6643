/*
 * Turns the two [Health] keys into places, where an empty string means switched off. Each key is
 * weighed against the place the service's environment names and, for the screenshot socket, one
 * under the user's runtime directory.
 */
#include "HealthSettings.h"

#include <cstdlib>

#include "Log.h"
#include "SameText.h"
#include "SiteSettings.h"

namespace {

std::string Environment(const char* name) {
  // getenv gives null for an unset variable, which a std::string cannot be made from; unset and
  // empty thus count alike.
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A key's place: the unit's by default and for "on", `byHand` for "on" without a unit, none for
// "off"; an absolute path where `path` is allowed.
std::string Place(const SiteSettings& ini, const char* key, const std::string& unitPlace, const std::string& byHand,
                  bool path) {
  const std::string value = ini.ReadString("Health", key, "");
  if (value.empty()) return unitPlace;
  if (SameText(value, "off")) return {};
  if (SameText(value, "on")) {
    if (!unitPlace.empty()) return unitPlace;
    if (byHand.empty()) WriteLog(std::string("[Health] ") + key + "=on has no place without the package's service");
    return byHand;
  }
  if (path && value.starts_with('/')) return value;
  // A value not understood falls back to the unit's place: Screenshot=/tmp/x ends here too, since
  // that key takes no path.
  WriteLog(std::string("[Health] ") + key + "=" + value + " is not " +
           (path ? "on, off or an absolute path" : "on or off") +
           (unitPlace.empty() ? ": off" : ": on, as the service sets it"));
  return unitPlace;
}

}  // namespace

HealthSettings ReadHealthSettings(const SiteSettings& ini) {
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  // Without a runtime directory the socket's place by hand stays empty, rather than becoming a
  // path at the root.
  return {Place(ini, "File", Environment("PAINEL_HEALTH_FILE"), "", true),
          Place(ini, "Screenshot", Environment("PAINEL_SCREENSHOT_SOCKET"),
                runtime.empty() ? "" : runtime + "/painel-screenshot.socket", false)};
}
