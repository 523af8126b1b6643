// What painel-check reads of the settings: the optional settings as the panel applies them, each
// with the file it comes from (the settings file or one of its drop-ins), judged by the panel's own
// readers: what they would log of them, and a key that none of them reads.
#pragma once

#include "BoardSettings.h"
#include "RushSettings.h"
#include "TlsOptions.h"

class SiteSettings;

struct OptionalSettings {
  int problems = 0;
  RushSettings rush;
  BoardSettings board;
  TlsOptions tls;
};

OptionalSettings JudgeOptionalSettings(const SiteSettings& site);
