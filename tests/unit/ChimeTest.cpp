#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

#include "AlsaCapture.h"
#include "Chime.h"
#include "Files.h"
#include "TempFolder.h"
#include "ToneWav.h"

namespace {

// The chime into ALSA's "default" device, made a file for the tests.
class ChimeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    alsacapture::Folder();
  }
  static void TearDownTestSuite() { delete folder_; }
  static std::filesystem::path Captured() { return alsacapture::File(); }

  // Plays `setting` (at `volume`, on `device`) and returns what reached the default device.
  static std::vector<std::int16_t> PlayAndCapture(const std::string& setting, int volume = 100,
                                                  const std::string& device = SoundPlayer::DefaultDevice) {
    std::filesystem::remove(Captured());
    {
      Chime chime(setting, volume, device);
      chime.Play();
      for (int i = 0; i < 500 && chime.Playing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return alsacapture::Take();
  }
  static std::int16_t Peak(const std::vector<std::int16_t>& samples) {
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
  }

  static TempFolder* folder_;
};
TempFolder* ChimeTest::folder_ = nullptr;

// The power of one frequency in a stretch of mono samples (Goertzel).
double Power(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double frequency,
             unsigned rate) {
  const double k = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + count && i < samples.size(); ++i) {
    const double s = samples[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

}  // namespace

TEST_F(ChimeTest, TheBuiltInChimeIsTwoTonesThroughAlsasDefaultDevice) {
  const auto samples = PlayAndCapture("on");
  const Sound expected = BuiltInChime();
  ASSERT_EQ(samples.size(), expected.samples.size()) << "the whole chime, 0.9 s at 44.1 kHz mono";
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 10000) << "not silent";
  const std::size_t tenth = 4410;
  EXPECT_GT(Power(samples, tenth, 2 * tenth, 880, 44100), 50 * Power(samples, tenth, 2 * tenth, 660, 44100))
      << "first the high tone";
  EXPECT_GT(Power(samples, 5 * tenth, 2 * tenth, 660, 44100), 50 * Power(samples, 5 * tenth, 2 * tenth, 880, 44100))
      << "then the low one";
}

TEST_F(ChimeTest, AWavFileOfTheSiteIsPlayedAndOneThatIsNotSuchAFileFallsBackToTheBuiltInChime) {
  const auto wav = folder_->path() / "sino.wav";
  WriteWholeFile(wav, ToneWav(22050, 2, 440, 0.25));
  const auto samples = PlayAndCapture(wav.string());
  EXPECT_EQ(samples.size(), 22050u / 4 * 2) << "every frame of both channels";
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < samples.size(); i += 2) left.push_back(samples[i]);
  EXPECT_GT(Power(left, 0, left.size(), 440, 22050), 50 * Power(left, 0, left.size(), 880, 22050));

  WriteWholeFile(folder_->path() / "text.wav", "[HostName]\nHostName=db\n");
  for (const std::string& bad : {(folder_->path() / "missing.wav").string(), (folder_->path() / "text.wav").string()}) {
    SCOPED_TRACE(bad);
    testing::internal::CaptureStderr();
    const auto fallback = PlayAndCapture(bad);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Sound] Chime=" + bad + " cannot be played ("), std::string::npos) << log;
    EXPECT_EQ(fallback.size(), BuiltInChime().samples.size());
  }
}

// [Sound] Volume and Device: the samples scaled, the device named reached, one that cannot be opened
// named in the log once.
TEST_F(ChimeTest, PlaysAtTheVolumeAndOnTheDeviceTheSiteNames) {
  const auto full = PlayAndCapture("on");
  const auto half = PlayAndCapture("on", 50);
  ASSERT_EQ(half.size(), full.size());
  EXPECT_NEAR(Peak(half), Peak(full) / 2, 2) << "Volume=50 halves the peak";
  EXPECT_EQ(Peak(PlayAndCapture("on", 0)), 0) << "Volume=0 is silent";

  std::filesystem::remove(alsacapture::NamedFile());
  EXPECT_TRUE(PlayAndCapture("on", 100, alsacapture::NamedDevice).empty()) << "nothing on the default device";
  EXPECT_EQ(alsacapture::Take(alsacapture::NamedFile()).size(), full.size()) << "the whole chime on the named one";

  testing::internal::CaptureStderr();
  {
    Chime chime("on", 100, "painel_no_such_device");
    for (int time = 0; time < 2; ++time) {
      chime.Play();
      for (int i = 0; i < 100 && chime.Playing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const std::string log = testing::internal::GetCapturedStderr();
  const std::string line = "the sound device \"painel_no_such_device\" cannot play the chime";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << "once\n" << log;
}

// A device that takes the sound at a steady pace: the file the device writes is a pipe that the
// test empties at twice the pace of 44.1 kHz mono. Ending the chime while it plays returns at once.
TEST_F(ChimeTest, EndingStopsTheSoundAtOnceWhileItPlays) {
  const auto wav = folder_->path() / "long.wav";
  WriteWholeFile(wav, ToneWav(44100, 1, 440, 8.0));
  std::size_t heard = 0;
  std::chrono::steady_clock::duration stopping{};
  {
    alsacapture::PacedPipe device(3528);  // 40 ms of sound every 20 ms
    {
      Chime chime(wav.string());
      chime.Play();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_TRUE(chime.Playing()) << "still playing half a second into four";
      const auto start = std::chrono::steady_clock::now();
      chime.Stop();
      stopping = std::chrono::steady_clock::now() - start;
    }
    heard = device.Heard();
  }
  // The rest of the sound would take 3.5 s more; how long a stop takes is for
  // painel_bench_soundstop to measure.
  EXPECT_LT(stopping, std::chrono::seconds(1));
  EXPECT_LT(heard, 44100u * 2 * 2) << "not the whole sound";
}
