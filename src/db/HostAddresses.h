// The addresses a server's host name stands for, resolved once, so that a connect can give the
// client library one address at a time with the time that is left: the library would wait its
// whole bound on each address (and Connector/C 3.3 without any bound after the first).
#pragma once

#include <string>
#include <vector>

// In the resolver's order, each once. None for "localhost" (the library's socket) and for a host
// written as an address. Throws EZSQLException (CR_UNKNOWN_HOST) when the name cannot be resolved.
std::vector<std::string> HostAddresses(const std::string& host);
