/*
 * Feeds small settings files to the readers of the optional sections and checks both the values
 * they return and what they write to standard error. Each test walks a table of cases: a row's
 * text is written to a file in a temporary folder, a reader parses it under a stderr capture, and
 * the fields and the log are compared with the row. Rows with bad input expect a usable fallback
 * together with a log line naming the key and the value. The health test also depends on
 * environment variables, so it sets them before each read and puts them back at the end.
 */
#include <gtest/gtest.h>

#include "CueSettings.h"
#include "Files.h"
#include "HealthSettings.h"
#include "LookSettings.h"
#include "RushSettings.h"
#include "SiteSettings.h"
#include "TempFolder.h"
#include "TlsSettings.h"

namespace {

// What `read` makes of a settings file that holds `text`, and what it logged meanwhile.
template <typename Read>
auto ReadLogged(const std::filesystem::path& path, const std::string& text, Read read) {
  // The cases of a test share one path, so this write replaces the text of the case before.
  WriteWholeFile(path, text);
  // Capturing starts after the file is written and covers the read alone. GoogleTest allows one
  // stderr capture at a time, so this call and GetCapturedStderr must stay paired.
  testing::internal::CaptureStderr();
  // The result is kept in a variable so that reading is over before the log is fetched. Inside the
  // make_pair call the two could run in either order, and the log might be taken too early.
  auto settings = read(path.string());
  return std::make_pair(settings, testing::internal::GetCapturedStderr());
}

// `logged` is part of the log, or the log is empty when `logged` is.
void ExpectLogged(const std::string& log, const char* logged) {
  // An empty expectation is the strict one: a single unexpected line on standard error fails the
  // case. A non-empty one is a substring search, so a row may give just the start of a message.
  if (*logged) {
    EXPECT_NE(log.find(logged), std::string::npos) << log;
  } else {
    EXPECT_EQ(log, "");
  }
}

// Each room's reader of the settings file at `path`.
LookSettings Look(const std::string& path) {
  return ReadLookSettings(SiteSettings(path));
}
CueSettings Cue(const std::string& path) {
  return ReadCueSettings(SiteSettings(path));
}
RushSettings Rush(const std::string& path) {
  const SiteSettings ini(path);
  // Whether a count of cells is accepted depends on the layout, so the look is read first from the
  // same settings. With Cells=12 and no Layout, the comparison is false and the count falls back
  // to 4. A complaint from either reader lands in the same log.
  return ReadRushSettings(ini, ReadLookSettings(ini).Layout == PanelLayout::Fit);
}

}  // namespace

TEST(OptionalSettings, ReadTheDisplayAndSoundSectionsAndNameWhatTheyCannotUnderstand) {
  // Section names, keys and the layout's value match in any letter case. A highlight of 60 is the
  // largest accepted here: 61, a trailing unit as in 5s, and a negative number each give 0 and a
  // log line.
  const struct {
    const char* text;
    PanelLayout layout;
    int highlight;
    // A chime that is switched on keeps the file's own spelling, so On comes back as On, while off
    // and a missing key both give an empty string.
    const char* chime;
    const char* logged;  // part of the log line, or "" for none
    // clang-format off
  } cases[] = {
      {"", PanelLayout::Design, 0, "", ""},
      {"[display]\nlayout=FIT\nhighlight=5\n[SOUND]\nchime=On\n", PanelLayout::Fit, 5, "On", ""},
      {"[Display]\nHighlight=60\n[Sound]\nChime=/srv/sino.wav\n", PanelLayout::Design, 60, "/srv/sino.wav", ""},
      {"[Display]\nHighlight=0\n[Sound]\nChime=off\n", PanelLayout::Design, 0, "", ""},
      {"[Display]\nLayout=stretch\n", PanelLayout::Design, 0, "", "[Display] Layout=stretch is not a layout"},
      {"[Display]\nHighlight=61\n", PanelLayout::Design, 0, "", "[Display] Highlight=61 is not a number of seconds"},
      {"[Display]\nHighlight=5s\n", PanelLayout::Design, 0, "", "[Display] Highlight=5s is not a number of seconds"},
      {"[Display]\nHighlight=-1\n", PanelLayout::Design, 0, "", "[Display] Highlight=-1 is not a number of seconds"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    // Every row runs through the same assertions, so the trace puts the row's text in a failure
    // message to tell which one broke.
    SCOPED_TRACE(c.text);
    // Both readers run inside one capture, so an empty log shows that neither of them complained
    // about a key that belongs to the other.
    const auto both = [](const std::string& file) { return std::make_pair(Look(file), Cue(file)); };
    // Another section comes first, so the optional ones are found further down the file, and the
    // empty row still leaves a file with content. The std::string is needed because two C strings
    // cannot be joined with +.
    const auto [settings, log] = ReadLogged(path, "[HostName]\nHostName=db\n" + std::string(c.text), both);
    EXPECT_EQ(settings.first.Layout, c.layout);
    EXPECT_EQ(settings.second.highlight.count(), c.highlight);
    EXPECT_EQ(settings.second.chime, c.chime);
    ExpectLogged(log, c.logged);
  }
}

TEST(OptionalSettings, ReadTheSitesPictureAndColour) {
  const struct {
    const char* text;
    // The optional keeps a missing or refused colour apart from black, which is the valid value 0.
    // In the first row #1E3a5F becomes 0x1E3A5F, with red in the highest of the three bytes and
    // hex digits in either case.
    std::optional<std::uint32_t> color;
    const char* picture;
    const char* logged;
    // clang-format off
  } cases[] = {
      {"[Display]\nColor=#1E3a5F\nPicture=/etc/painel/menu.jpg\n", 0x1E3A5F, "/etc/painel/menu.jpg", ""},
      {"[Display]\nColor=1E3A5F\n", std::nullopt, "", "[Display] Color=1E3A5F is not a colour #RRGGBB"},
      {"[Display]\nColor=#12345G\n", std::nullopt, "", "[Display] Color=#12345G is not a colour #RRGGBB"},
      {"[Display]\nColor=blue\n", std::nullopt, "", "[Display] Color=blue is not a colour #RRGGBB"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [settings, log] = ReadLogged(path, c.text, Look);
    EXPECT_EQ(settings.Color, c.color);
    EXPECT_EQ(settings.Picture, c.picture);
    ExpectLogged(log, c.logged);
  }
}

TEST(OptionalSettings, ReadTheVoiceSwitch) {
  const struct {
    const char* text;
    // Only on, in any letter case, gives true. A word such as yes is not taken as on: it gives
    // false and is logged, whereas off and a missing key stay silent.
    bool voice;
    const char* logged;
    // clang-format off
  } cases[] = {
      {"", false, ""},
      {"[sound]\nvoice=ON\n", true, ""},
      {"[Sound]\nVoice=off\n", false, ""},
      {"[Sound]\nVoice=yes\n", false, "[Sound] Voice=yes is neither on nor off: no voice"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [settings, log] = ReadLogged(path, c.text, Cue);
    EXPECT_EQ(settings.voice, c.voice);
    ExpectLogged(log, c.logged);
  }
}

TEST(OptionalSettings, ReadHowTheCallIsWordedAndWhereItIsHeard) {
  const struct {
    const char* text;
    // The byte E3 in the second row is one Latin-1 letter, not UTF-8, and must come back
    // unchanged. The escape ends before the o because o is not a hex digit; a letter from a to f
    // there would be swallowed into it.
    const char* phrase;
    // Accepted values run from 1 to 3, and 4 falls back to 1 rather than to the nearest limit.
    int repeat;
    // Zero is a valid volume and must not be mistaken for a missing key, which gives 100. A
    // percent sign makes the value unreadable, and 101 is out of range; both end at 100 with a log
    // line.
    int volume;
    const char* device;
    const char* language;
    const char* logged;
    // clang-format off
  } cases[] = {
      {"", "Pedido {n}", 1, 100, "default", "pt-br", ""},
      {"[Sound]\nPhrase=Pedido {n}, retire no balc\xE3o\nRepeat=2\nVolume=50\nDevice=hdmi:CARD=vc4hdmi0\n"
       "Language=en\n",
       "Pedido {n}, retire no balc\xE3o", 2, 50, "hdmi:CARD=vc4hdmi0", "en", ""},
      {"[Sound]\nRepeat=3\nVolume=0\n", "Pedido {n}", 3, 0, "default", "pt-br", ""},
      {"[Sound]\nPhrase=Pedido pronto\n", "Pedido {n}", 1, 100, "default", "pt-br",
       "[Sound] Phrase=Pedido pronto has no {n} for the number: using Pedido {n}"},
      {"[Sound]\nRepeat=4\n", "Pedido {n}", 1, 100, "default", "pt-br",
       "[Sound] Repeat=4 is not a whole number from 1 to 3: said once"},
      {"[Sound]\nVolume=50%\n", "Pedido {n}", 1, 100, "default", "pt-br",
       "[Sound] Volume=50% is not a whole number from 0 to 100: at full volume"},
      {"[Sound]\nVolume=101\n", "Pedido {n}", 1, 100, "default", "pt-br",
       "[Sound] Volume=101 is not a whole number from 0 to 100: at full volume"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [settings, log] = ReadLogged(path, c.text, Cue);
    EXPECT_EQ(settings.sound.phrase, c.phrase);
    EXPECT_EQ(settings.sound.repeat, c.repeat);
    EXPECT_EQ(settings.sound.volume, c.volume);
    EXPECT_EQ(settings.sound.device, c.device);
    EXPECT_EQ(settings.sound.language, c.language);
    ExpectLogged(log, c.logged);
  }
}

TEST(OptionalSettings, ReadTheTurnOfTheScreen) {
  const struct {
    const char* text;
    // Just the four quarter turns count. A turn of -90 is refused and gives 0, not converted to
    // 270.
    int degrees;
    const char* logged;
    // clang-format off
  } cases[] = {
      {"", 0, ""},
      {"[display]\nrotate=90\n", 90, ""},
      {"[Display]\nRotate=180\n", 180, ""},
      {"[Display]\nRotate=270\n", 270, ""},
      {"[Display]\nRotate=0\n", 0, ""},
      {"[Display]\nRotate=45\n", 0, "[Display] Rotate=45 is not a turn of 0, 90, 180 or 270 degrees: not turned"},
      {"[Display]\nRotate=-90\n", 0, "[Display] Rotate=-90 is not a turn"},
      {"[Display]\nRotate=left\n", 0, "[Display] Rotate=left is not a turn"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [settings, log] = ReadLogged(path, c.text, Look);
    EXPECT_EQ(settings.RotateDegrees, c.degrees);
    ExpectLogged(log, c.logged);
  }
}

TEST(OptionalSettings, ReadHowManyOrdersThePanelShowsAndWhetherItSaysHowManyMoreWait) {
  const struct {
    const char* text;
    // Two rules meet here: the count must be on the list, and anything but 4 needs the fit layout.
    // So 4 without a layout passes silently, 9 with the design layout is refused, and 5 is refused
    // even with fit. The text 012 is refused too, though its number would be 12.
    int cells;
    bool more;
    const char* logged;
    // clang-format off
  } cases[] = {
      {"", 4, false, ""},
      {"[display]\nlayout=fit\ncells=16\nmore=ON\n", 16, true, ""},
      {"[Display]\nLayout=fit\nCells=6\nMore=off\n", 6, false, ""},
      {"[Display]\nCells=4\nMore=on\n", 4, true, ""},
      {"[Display]\nCells=12\n", 4, false, "[Display] Cells=12 needs Layout=fit: using 4"},
      {"[Display]\nLayout=design\nCells=9\n", 4, false, "[Display] Cells=9 needs Layout=fit"},
      {"[Display]\nLayout=fit\nCells=5\n", 4, false,
       "[Display] Cells=5 is not a count of 4, 6, 8, 9, 12 or 16: using 4"},
      {"[Display]\nLayout=fit\nCells=012\n", 4, false, "[Display] Cells=012 is not a count"},
      {"[Display]\nLayout=fit\nCells=many\n", 4, false, "[Display] Cells=many is not a count"},
      {"[Display]\nMore=3\n", 4, false, "[Display] More=3 is neither on nor off: not shown"},
  };
  // clang-format on
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [settings, log] = ReadLogged(path, c.text, Rush);
    EXPECT_EQ(settings.Cells, c.cells);
    EXPECT_EQ(settings.More, c.more);
    ExpectLogged(log, c.logged);
  }
}

TEST(TlsSettings, ReadTheTlsSectionAndNameWhatTheyCannotUnderstand) {
  TempFolder folder;
  // The path is known only at run time, so it is built before the table, whose rows join it into
  // their text. That is why text and caRead are std::string here.
  const std::string ca = (folder.path() / "ca.pem").string();
  // One header line is enough: the reader accepts the file without a complaint as long as it can
  // be opened, so no real certificate is needed.
  WriteWholeFile(ca, "-----BEGIN CERTIFICATE-----\n");
  const struct {
    std::string text;
    // A misspelt mode ends at verify, the strictest one, so a typing error does not turn
    // encryption off. A missing mode does mean off.
    TlsMode mode;
    // The CA path is returned as written even when it is logged as unreadable or as unused while
    // the mode is off.
    std::string caRead;
    const char* logged;  // part of the log line, or "" for none
    // clang-format off
  } cases[] = {
      {"", TlsMode::Off, "", ""},
      {"[tls]\nmode=OFF\n", TlsMode::Off, "", ""},
      {"[TLS]\nMode=Required\n", TlsMode::Required, "", ""},
      {"[TLS]\nMode=verify\nCA=" + ca + "\n", TlsMode::Verify, ca, ""},
      {"[TLS]\nMode=verfy\n", TlsMode::Verify, "",
       "[TLS] Mode=verfy is not a mode (off, required or verify): using verify"},
      {"[TLS]\nCA=" + ca + "\n", TlsMode::Off, ca, "[TLS] CA, Cert and Key are not used while Mode is off"},
      {"[TLS]\nMode=verify\nCA=/nada/ca.pem\n", TlsMode::Verify, "/nada/ca.pem",
       "[TLS] CA=/nada/ca.pem cannot be read: No such file or directory"},
      {"[TLS]\nMode=verify\nCert=" + ca + "\n", TlsMode::Verify, "", "[TLS] Cert and Key go together"},
  };
  // clang-format on
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [tls, log] = ReadLogged(path, "[HostName]\nHostName=db\n" + c.text,
                                       [](const std::string& file) { return ReadTlsSettings(file); });
    EXPECT_EQ(tls.Mode, c.mode);
    EXPECT_EQ(tls.CA, c.caRead);
    ExpectLogged(log, c.logged);
  }
}

// The unit names the places; by hand the keys alone switch the health file and the screenshots on.
TEST(HealthSettings, TheServiceSwitchesThemOnAndTheKeysSwitchThemOffOrMoveThem) {
  TempFolder folder;
  // This directory is never created, since the test compares only the path that the reader builds
  // from it.
  const std::string runtime = (folder.path() / "runtime").string();
  const char* runtimeBefore = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because the pointer from getenv may no longer hold it once setenv has
  // changed the variable.
  const std::string keptRuntime = runtimeBefore ? runtimeBefore : "";
  const struct {
    bool underTheService;
    const char* text;
    // Empty means switched off. A relative path falls back to the service's place, but on without
    // the service has no place to fall back to and stays empty.
    std::string file;
    std::string socket;
    const char* logged;  // part of the log line, or "" for none
    // clang-format off
  } cases[] = {
      {false, "", "", "", ""},
      {true, "", "/run/painel-health/painel.prom", "/run/painel/screenshot.socket", ""},
      {true, "[health]\nfile=OFF\nscreenshot=off\n", "", "", ""},
      {true, "[Health]\nFile=/srv/painel.prom\nScreenshot=on\n", "/srv/painel.prom", "/run/painel/screenshot.socket", ""},
      {false, "[Health]\nFile=/srv/painel.prom\nScreenshot=on\n", "/srv/painel.prom",
       runtime + "/painel-screenshot.socket", ""},
      {false, "[Health]\nFile=on\n", "", "", "[Health] File=on has no place without the package's service"},
      {true, "[Health]\nFile=painel.prom\n", "/run/painel-health/painel.prom", "/run/painel/screenshot.socket",
       "[Health] File=painel.prom is not on, off or an absolute path: on, as the service sets it"},
      {false, "[Health]\nScreenshot=/tmp/x\n", "", "", "[Health] Screenshot=/tmp/x is not on or off: off"},
  };
  // clang-format on
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The environment outlasts a row, so both branches set the full state. Without the unsetting,
    // a row by hand would still see the places left by the service row before it.
    if (c.underTheService) {
      ::setenv("PAINEL_HEALTH_FILE", "/run/painel-health/painel.prom", 1);
      ::setenv("PAINEL_SCREENSHOT_SOCKET", "/run/painel/screenshot.socket", 1);
    } else {
      ::unsetenv("PAINEL_HEALTH_FILE");
      ::unsetenv("PAINEL_SCREENSHOT_SOCKET");
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The variables must be in place before this read. XDG_RUNTIME_DIR is set for every row, so
    // the service rows also show that the service's socket wins over the one in the runtime
    // directory.
    const auto [health, log] =
        ReadLogged(path, c.text, [](const std::string& p) { return ReadHealthSettings(SiteSettings(p)); });
    EXPECT_EQ(health.File, c.file);
    EXPECT_EQ(health.ScreenshotSocket, c.socket);
    ExpectLogged(log, c.logged);
  }
  ::unsetenv("PAINEL_HEALTH_FILE");
  ::unsetenv("PAINEL_SCREENSHOT_SOCKET");
  // Other tests in the same process share this environment, so the variable goes back to its
  // earlier value, or is removed when there was none.
  keptRuntime.empty() ? ::unsetenv("XDG_RUNTIME_DIR") : ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}
