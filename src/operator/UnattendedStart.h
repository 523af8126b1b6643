// Whether nobody stands in front of the screen to answer the connection warning at start, as under
// the kiosk's service, which says so with PAINEL_UNATTENDED=1. A failed connection at start then
// does not end the program: the panel comes up and connects at the first refresh that reaches the
// database, as it does after an outage. Started by hand, the panel warns and ends as always.
#pragma once

#include <exception>
#include <string>

bool UnattendedStart();

// Under the service, what the refreshes report instead of connecting while the settings file at
// `path` has not been read (`error`: what kept it from being read, if known). A panel that cannot
// read its settings never logs in with values it did not read; it waits for a restart.
std::string SettingsNotRead(const std::string& path, const std::exception* error = nullptr);
