// The screens as the kernel's DRM drivers report them in sysfs: which connectors have a screen
// plugged in, which of those a CRTC drives (what the screen shows), each one's preferred mode, and
// whether the cards that drive them have a 3D engine that Mesa can render with.
// Readable by any user; nothing here opens a device.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct DrmConnector {
  std::string name;           // as the kernel names it without the card: "HDMI-A-1", "Virtual-1"
  bool connected{false};      // a screen is plugged in (hot-plug signal, EDID)
  bool driven{false};         // a CRTC scans out to it: without one a plugged screen stays black
  std::string preferredMode;  // "1920x1080": the screen's own first choice
};

class DrmScreens {
 public:
  explicit DrmScreens(std::string classFolder = "/sys/class/drm");

  std::vector<DrmConnector> Connectors() const;
  bool AnyConnected() const;
  // Whether a card with connectors has a GPU that renders in hardware. No: only a display
  // controller (simpledrm, bochs, QXL, Cirrus, ASPEED, Matrox, Hyper-V, DisplayLink), or QEMU's
  // virtio GPU without its 3D feature, where Mesa would fall back to its software rasteriser on
  // a dumb buffer, which wlroots' GLES2 renderer does not survive.
  bool DisplayHasGpu() const;
  // The kernel drivers of the cards with connectors, for the log: "virtio_gpu (no 3D)".
  std::string DisplayDrivers() const;

 private:
  std::vector<std::string> CardsWithConnectors() const;
  std::filesystem::path DeviceOf(const std::string& card) const;
  std::string Driver(const std::string& card) const;
  bool RendersIn3d(const std::string& card) const;

  std::string classFolder_;
};
