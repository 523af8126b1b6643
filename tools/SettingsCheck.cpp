/*
 * Runs the panel's own readers over the settings while capturing their log, and prints what a
 * person should know of the result. The readers must run before the later steps, which look for
 * keys nobody asked for, test the files that the settings name, and turn the captured lines into
 * warnings.
 */
#include "SettingsCheck.h"

#include <unistd.h>

#include <cerrno>

#include "CheckReport.h"
#include "CueSettings.h"
#include "HealthSettings.h"
#include "Log.h"
#include "LookSettings.h"
#include "SettingsFileLint.h"
#include "ShopHours.h"
#include "SiteSettings.h"
#include "SystemErrorText.h"
#include "TlsSettings.h"

OptionalSettings JudgeOptionalSettings(const SiteSettings& site) {
  OptionalSettings judged;
  for (const std::string& dropIn : site.DropIns()) {
    Item("drop-in", dropIn);
    // These findings are shown but do not raise the problem count.
    for (const auto& finding : DropInFindings(dropIn)) Warning(finding);
  }
  for (const auto& passed : site.PassedOverDropIns()) {
    Item(passed.folder ? "drop-ins" : "drop-in", passed.path);
    Warning(passed.why + (passed.folder ? ", so none of its files apply" : ", so its settings do not apply"));
    ++judged.problems;
  }
  // Stands before the readers so that Take below gets what they log.
  LogCapture said;
  const LookSettings look = ReadLookSettings(site);
  judged.rush = ReadRushSettings(site, look.Layout == PanelLayout::Fit);
  judged.board = ReadBoardSettings(site, look.Layout == PanelLayout::Fit);
  const CueSettings cue = ReadCueSettings(site);
  // The results of this call and the next are dropped: they run for what they log and for the keys
  // they ask for.
  ReadHealthSettings(site);
  ReadOpeningHours(site);
  judged.tls = ReadTlsSettings(site);
  for (const auto& setting : site.Settings()) {
    if (IsConnectionSection(setting.section)) continue;
    Item("optional",
         "[" + setting.section + "] " + setting.key + "=" + setting.value + "  (from " + setting.origin + ")");
    if (!site.Asked(setting.section, setting.key)) {
      Warning("no part of the panel reads [" + setting.section + "] " + setting.key + ", so it does nothing");
      ++judged.problems;
    }
  }
  // The files the panel opens later, as the service's user.
  const auto readable = [&judged](const std::string& key, const std::string& file) {
    // access judges by the real user, so the caller must have changed user beforehand. An empty
    // name means no file to test.
    if (file.empty() || ::access(file.c_str(), R_OK) == 0) return;
    Warning(key + "=" + file + " cannot be read: " + SystemErrorText(errno));
    ++judged.problems;
  };
  readable("[Display] Picture", look.Picture);
  if (cue.chime != "on") readable("[Sound] Chime", cue.chime);
  for (const std::string& line : said.Take()) {
    Warning("the panel would log: " + line);
    ++judged.problems;
  }
  return judged;
}
