#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DrmScreens.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A /sys/class/drm of the test's own, laid out as the kernel lays it out: each card's device
// folder with a link to its driver, each connector a folder "cardN-NAME" with status, enabled
// and modes (the preferred mode first).
class DrmFolder {
 public:
  DrmFolder() { fs::create_directories(Class()); }
  fs::path Class() const { return folder_.path() / "class"; }

  // The card driven by `driver`; a virtio GPU gets its feature bits, bit 0 being 3D.
  void Card(const std::string& card, const std::string& driver, const std::string& virtioFeatures = "") {
    const fs::path device = folder_.path() / "devices" / card;
    fs::create_directories(folder_.path() / "drivers" / driver);
    fs::create_directories(device);
    fs::create_symlink(folder_.path() / "drivers" / driver, device / "driver");
    if (!virtioFeatures.empty()) Write(device / "features", virtioFeatures + "\n");
    fs::create_directories(Class() / card);
    fs::create_symlink(device, Class() / card / "device");
  }
  void Connector(const std::string& entry, const std::string& status, const std::string& enabled,
                 const std::string& modes) {
    Write(Class() / entry / "status", status + "\n");
    Write(Class() / entry / "enabled", enabled + "\n");
    Write(Class() / entry / "modes", modes);
  }

 private:
  TempFolder folder_;
};

std::string Describe(const std::vector<DrmConnector>& connectors) {
  std::string text;
  for (const auto& c : connectors)
    text += c.name + (c.connected ? " connected" : " disconnected") + (c.driven ? " driven " : " dark ") +
            c.preferredMode + ";";
  return text;
}

TEST(DrmScreensTest, ReadsEachConnectorOfEveryCardAndNothingElse) {
  DrmFolder drm;
  drm.Card("card0", "i915");
  drm.Connector("card0-HDMI-A-1", "connected", "enabled", "3840x2160\n1920x1080\n1280x720\n");
  drm.Connector("card0-HDMI-A-2", "disconnected", "disabled", "");
  drm.Connector("card0-DP-1", "connected", "disabled", "1920x1080\n");
  // Entries that are not connectors: the render node, the card itself, the version file.
  fs::create_directories(drm.Class() / "renderD128");
  Write(drm.Class() / "version", "drm 1.1.0 20060810\n");

  const DrmScreens screens(drm.Class().string());
  EXPECT_EQ(Describe(screens.Connectors()),
            "DP-1 connected dark 1920x1080;HDMI-A-1 connected driven 3840x2160;HDMI-A-2 disconnected dark ;");
  EXPECT_TRUE(screens.AnyConnected());
}

TEST(DrmScreensTest, NoScreenPluggedInOrNoCardAtAll) {
  DrmFolder drm;
  drm.Card("card0", "virtio_gpu", "0000");
  drm.Connector("card0-Virtual-1", "disconnected", "disabled", "");
  EXPECT_FALSE(DrmScreens(drm.Class().string()).AnyConnected());

  const DrmScreens none((drm.Class() / "absent").string());
  EXPECT_TRUE(none.Connectors().empty());
  EXPECT_FALSE(none.AnyConnected());
  EXPECT_EQ(none.DisplayDrivers(), "none");
}

// Whether the display's card renders in 3D decides the compositor's renderer: Mesa's software
// rasteriser on a display controller is what wlroots' GLES2 renderer does not survive.
TEST(DrmScreensTest, TellsAGpuFromADisplayController) {
  struct Case {
    const char* driver;
    const char* virtioFeatures;
    bool gpu;
    const char* drivers;
  };
  // clang-format off
  const Case cases[] = {
      {"i915", "", true, "i915"},
      {"amdgpu", "", true, "amdgpu"},
      {"vc4", "", true, "vc4"},  // a Raspberry Pi's display, with its v3d beside it
      {"virtio_gpu", "1000000000", true, "virtio_gpu"},
      {"virtio_gpu", "0100000000", false, "virtio_gpu (no 3D)"},
      {"simple-framebuffer", "", false, "simple-framebuffer"},
      {"bochs-drm", "", false, "bochs-drm"},
      {"qxl", "", false, "qxl"},
      {"ast", "", false, "ast"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.virtioFeatures);
    DrmFolder drm;
    drm.Card("card0", c.driver, c.virtioFeatures);
    drm.Connector("card0-HDMI-A-1", "connected", "enabled", "1920x1080\n");
    const DrmScreens screens(drm.Class().string());
    EXPECT_EQ(screens.DisplayHasGpu(), c.gpu);
    EXPECT_EQ(screens.DisplayDrivers(), c.drivers);
  }
}

TEST(DrmScreensTest, AGpuOnAnyCardWithConnectorsCounts) {
  DrmFolder drm;
  drm.Card("card0", "simple-framebuffer");
  drm.Connector("card0-Unknown-1", "connected", "enabled", "1920x1080\n");
  drm.Card("card1", "amdgpu");
  drm.Connector("card1-DP-1", "connected", "enabled", "1920x1080\n");
  const DrmScreens screens(drm.Class().string());
  EXPECT_TRUE(screens.DisplayHasGpu());
  EXPECT_EQ(screens.DisplayDrivers(), "simple-framebuffer, amdgpu");
}

}  // namespace
