// What keeps the waits of a client bounded: on the wire, where the client gives up, and on the
// server, where its statement ends by the server's own hand before the client gives up on it.
#pragma once

#include <string>
#include <string_view>

// The statement that bounds the session's lock waits and its statements' run time, in the
// variables of the server that announced `serverVersion` (MariaDB's max_statement_time, MySQL's
// max_execution_time; only the lock wait on servers older than those; empty on servers older
// than the lock wait's variable, which have none of them).
std::string SessionBoundsStatement(std::string_view serverVersion, unsigned lockWaitSeconds, unsigned statementSeconds);
