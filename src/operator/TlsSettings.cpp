/*
 * Reads the [TLS] values into a TlsOptions and logs the combinations that will not work as
 * written. The mode is settled first, because it decides which of the file settings matter. The
 * log lines are warnings only: the paths are returned as read.
 */
#include "TlsSettings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Log.h"
#include "SameText.h"
#include "SiteSettings.h"
#include "SystemErrorText.h"

namespace {

// Names in the log a file the panel's user cannot read; the connection then fails with the
// client library's own words.
void CheckReadable(const std::string& key, const std::string& file) {
  if (!file.empty() && ::access(file.c_str(), R_OK) != 0)
    WriteLog("[TLS] " + key + "=" + file + " cannot be read: " + SystemErrorText(errno));
}

}  // namespace

TlsOptions ReadTlsSettings(const std::string& path) {
  return ReadTlsSettings(SiteSettings(path));
}

TlsOptions ReadTlsSettings(const SiteSettings& ini) {
  TlsOptions tls;
  tls.CA = ini.ReadString("TLS", "CA", "");
  tls.Cert = ini.ReadString("TLS", "Cert", "");
  tls.Key = ini.ReadString("TLS", "Key", "");

  const std::string mode = ini.ReadString("TLS", "Mode", "");
  if (SameText(mode, "required")) {
    tls.Mode = TlsMode::Required;
  } else if (SameText(mode, "verify")) {
    tls.Mode = TlsMode::Verify;
  } else if (!mode.empty() && !SameText(mode, "off")) {
    // Mode=verfy, for example, lands here and is logged; an empty Mode or "off" leaves the default
    // of TlsOptions.
    WriteLog("[TLS] Mode=" + mode + " is not a mode (off, required or verify): using verify");
    tls.Mode = TlsMode::Verify;
  }

  // Returns before the checks below, so files that will not be used are not tested for reading.
  if (tls.Mode == TlsMode::Off) {
    if (!tls.CA.empty() || !tls.Cert.empty() || !tls.Key.empty())
      WriteLog("[TLS] CA, Cert and Key are not used while Mode is off");
    return tls;
  }
  if (tls.Mode == TlsMode::Required && !tls.CA.empty())
    WriteLog("[TLS] CA is not used with Mode=required, which does not check the server's certificate");
  // True when exactly one of the two is given; both or neither passes.
  if (tls.Cert.empty() != tls.Key.empty()) WriteLog("[TLS] Cert and Key go together: give both or neither");
  // Outside verify the CA goes in as an empty name, which CheckReadable skips.
  CheckReadable("CA", tls.Mode == TlsMode::Verify ? tls.CA : "");
  CheckReadable("Cert", tls.Cert);
  CheckReadable("Key", tls.Key);
  return tls;
}
