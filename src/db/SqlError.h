#pragma once

#include "Exceptions.h"

// Whether an error of this number means that the connection is over: the client lost it, or the
// server shut down, killed it or (MySQL) found it idle too long.
bool EndsTheConnection(unsigned errorCode);

// An error reported by the client library or the server, with the library's error number.
class EZSQLException : public Exception {
 public:
  EZSQLException(const std::string& message, unsigned errorCode) : Exception(message), errorCode_(errorCode) {}
  const char* ClassName() const override { return "EZSQLException"; }
  unsigned ErrorCode() const { return errorCode_; }

 private:
  unsigned errorCode_;
};
