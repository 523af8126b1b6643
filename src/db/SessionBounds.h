// What keeps the waits of a client bounded: on the wire, where the client gives up, and on the
// server, where its statement ends by the server's own hand before the client gives up on it.
#pragma once

#include <string>
#include <string_view>

struct NetworkBounds {
  unsigned connect;
  unsigned read;
  unsigned write;
};

// The timeouts to hand the client library so that no wait exceeds `bounds`: MySQL's own library
// tries a read three times and a write twice, each time with the whole timeout.
NetworkBounds PerAttempt(NetworkBounds bounds, bool mariaDBLibrary);

// The statement that bounds the session's lock waits and its statements' run time, in the
// variables of the server that announced `serverVersion` (MariaDB's max_statement_time, MySQL's
// max_execution_time; only the lock wait on servers older than those).
std::string SessionBoundsStatement(std::string_view serverVersion, unsigned lockWaitSeconds,
                                   unsigned statementSeconds);
