// The addresses a server's host name stands for, resolved once, so that a connect can give the
// client library one address at a time with the time that is left: the library would wait its
// whole bound on each address (and Connector/C 3.3 without any bound after the first).
#pragma once

#include <chrono>
#include <string>
#include <vector>

// In the resolver's order, each once. None for "localhost" (the library's socket) and for a host
// written as an address. Throws EZSQLException (CR_UNKNOWN_HOST) when the name cannot be resolved,
// or when the name servers have not answered within `bound`: the C library's resolver has none of
// its own that a site can count on (each server, each search domain and each address family waits
// its timeout in turn, 40 s and more with two silent servers).
std::vector<std::string> HostAddresses(const std::string& host, std::chrono::steady_clock::duration bound);
