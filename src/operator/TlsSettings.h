// The optional section [TLS] of the settings file: whether and how the connection to the database
// is encrypted. The program never writes it; without it the connection is not encrypted, as
// described. A value it cannot understand is named in the log.
#pragma once

#include <string>

#include "TlsOptions.h"

class SiteSettings;

// An unknown Mode is taken as verify, the strictest: a misspelt mode must not leave the
// connection unencrypted while the site believes it is.
TlsOptions ReadTlsSettings(const std::string& path);
TlsOptions ReadTlsSettings(const SiteSettings& ini);
