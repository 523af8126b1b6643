/*
 * Remembers the preferred mode each plugged screen was first seen with, and compares later looks
 * with it.
 */
#include "ScreenModes.h"

void ScreenModes::Started(const std::vector<DrmConnector>& connectors) {
  taken_.clear();
  Changed(connectors);
}

void ScreenModes::Changed(const std::vector<DrmConnector>& connectors) {
  for (const auto& connector : connectors) {
    // try_emplace leaves a known name alone, so a mode that changes while plugged in still differs
    // from the one kept; only unplugging or Started() forgets it.
    if (connector.connected)
      taken_.try_emplace(connector.name, connector.preferredMode);
    else
      taken_.erase(connector.name);
  }
}

std::optional<DrmConnector> ScreenModes::Outdated(const std::vector<DrmConnector>& connectors) const {
  for (const auto& connector : connectors) {
    if (!connector.connected || !connector.driven) continue;
    const auto taken = taken_.find(connector.name);
    if (taken != taken_.end() && taken->second != connector.preferredMode) return connector;
  }
  return std::nullopt;
}
