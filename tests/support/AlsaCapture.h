// ALSA's "default" device (and one other by name) made a file for the whole test program: the samples that would have
// reached the speaker are kept there as raw 16-bit frames. ALSA reads its configuration once per
// process, so every test that plays sound shares this one, set up before the first sound. The file
// may be made a pipe that is read as a sound card plays (PacedPipe), so that a sound lasts as long
// as it would aloud.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"

namespace alsacapture {

// A second device by name, as a site's [Sound] Device names one: it writes NamedFile().
inline constexpr const char* NamedDevice = "painel_named";

// The folder of the configuration (the tests' HOME) and the file the device writes: made once in
// a test program, removed when it ends.
inline const std::filesystem::path& Folder() {
  struct Made {
    std::filesystem::path path;
    ~Made() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Made folder{[] {
    std::string pattern = (std::filesystem::temp_directory_path() / "painel-alsa-XXXXXX").string();
    const std::filesystem::path made = ::mkdtemp(pattern.data());
    const auto device = [&made](const std::string& name, const std::string& file) {
      return "pcm." + name + " {\n  type file\n  slave.pcm \"null\"\n  file \"" + (made / file).string() +
             "\"\n  format \"raw\"\n}\n";
    };
    WriteWholeFile(made / ".asoundrc", device("!default", "captured.raw") + device(NamedDevice, "named.raw"));
    ::setenv("HOME", made.c_str(), 1);
    return made;
  }()};
  return folder.path;
}

inline std::filesystem::path File() {
  return Folder() / "captured.raw";
}
inline std::filesystem::path NamedFile() {
  return Folder() / "named.raw";
}

// What reached the device since the file was last removed, and the file removed.
inline std::vector<std::int16_t> Take(const std::filesystem::path& file = File()) {
  if (!std::filesystem::exists(file)) return {};
  const std::string bytes = ReadWholeFile(file);
  std::filesystem::remove(file);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// While it lives, the device's file is a pipe emptied `bytesPerStep` bytes every 20 ms (0: as fast
// as it fills). Each time the device is opened and closed again counts as one sound heard.
class PacedPipe {
 public:
  explicit PacedPipe(std::size_t bytesPerStep) : bytesPerStep_(bytesPerStep) {
    std::filesystem::remove(File());
    if (::mkfifo(File().c_str(), 0600) != 0) std::abort();
    reader_ = std::thread([this] { Read(); });
  }
  ~PacedPipe() {
    done_ = true;
    // Wakes a reader that waits for the next sound.
    const int fd = ::open(File().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    reader_.join();
    std::filesystem::remove(File());
  }
  PacedPipe(const PacedPipe&) = delete;
  PacedPipe& operator=(const PacedPipe&) = delete;

  // The bytes of each sound heard to its end so far.
  std::vector<std::size_t> Sounds() {
    const std::lock_guard lock(mutex_);
    return sounds_;
  }
  // Waits (at most 5 s) until the reader has taken every sound that reached the pipe: on a loaded
  // machine its thread may run a moment after the player closed the device.
  void Settle() {
    std::size_t before = ~std::size_t{0};
    for (int i = 0; i < 50; ++i) {
      const std::size_t heard = heard_;
      std::size_t ended = 0;
      for (const std::size_t sound : Sounds()) ended += sound;
      const int fd = reading_;
      int waiting = 0;
      if (fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) != 0) waiting = 0;
      if (heard == ended && heard == before && waiting == 0) return;
      before = heard;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Every byte read so far, the sound still coming included.
  std::size_t Heard() const { return heard_; }

 private:
  void Read() {
    std::vector<char> buffer(bytesPerStep_ > 0 ? bytesPerStep_ : 65536);
    while (!done_) {
      const int fd = ::open(File().c_str(), O_RDONLY);
      if (fd < 0) return;
      reading_ = fd;
      std::size_t sound = 0;
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        sound += static_cast<std::size_t>(n);
        heard_ += static_cast<std::size_t>(n);
        if (bytesPerStep_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      const std::lock_guard lock(mutex_);
      reading_ = -1;
      ::close(fd);
      if (sound > 0) sounds_.push_back(sound);
    }
  }

  std::size_t bytesPerStep_;
  std::atomic<bool> done_{false};
  std::atomic<std::size_t> heard_{0};
  std::atomic<int> reading_{-1};  // the pipe while a sound is being read
  std::mutex mutex_;
  std::vector<std::size_t> sounds_;
  std::thread reader_;
};

}  // namespace alsacapture
