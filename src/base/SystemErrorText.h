// The C library's words for an error, in English like every other line of the log, whatever the
// machine's language: under pt_BR.UTF-8 strerror answers in Portuguese and in UTF-8, which the
// log, whose texts are Windows-1252, would garble.
#pragma once

#include <string>

// strerror's text for `error` (an errno value).
std::string SystemErrorText(int error);
// gai_strerror's text for `error` (getaddrinfo's code).
std::string LookUpErrorText(int error);
