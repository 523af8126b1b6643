// What makes a new number noticed, its keys: [Display] Highlight, and [Sound] Chime, Voice and how
// the call is worded and heard (Phrase, Repeat, Volume, Device, Language). A missing key keeps the
// cue off or at its default (NewOrderCue::Settings, CallSettings); a value it cannot understand is
// named in the log and does the same.
#pragma once

#include "NewOrderCue.h"

class SiteSettings;

NewOrderCue::Settings ReadCueSettings(const SiteSettings& ini);
