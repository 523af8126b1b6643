#include <gtest/gtest.h>

#include "Files.h"
#include "OptionalSettings.h"
#include "TempFolder.h"

TEST(OptionalSettings, ReadTheDisplayAndSoundSectionsAndNameWhatTheyCannotUnderstand) {
  const struct {
    const char* text;
    PanelLayout layout;
    int highlight;
    const char* chime;
    const char* logged;  // part of the log line, or "" for none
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
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteWholeFile(path, "[HostName]\nHostName=db\n" + std::string(c.text));
    testing::internal::CaptureStderr();
    const OptionalSettings settings = ReadOptionalSettings(path.string());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.Layout, c.layout);
    EXPECT_EQ(settings.HighlightSeconds, c.highlight);
    EXPECT_EQ(settings.Chime, c.chime);
    if (*c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}
