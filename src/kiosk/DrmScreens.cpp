/*
 * Reads the DRM class folder in sysfs afresh at every call and keeps no state but the folder's
 * path. Entry names are split into card and connector; the connectors' files give the state of the
 * screens, while the cards lead to their drivers and so to the question of 3D rendering. Files or
 * links that cannot be read come out as empty text or "unknown", not as exceptions.
 */
#include "DrmScreens.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// "card0-HDMI-A-1": the card "card0" and the connector "HDMI-A-1"; false for any other entry
// ("card0", "renderD128", "version").
bool ConnectorEntry(const std::string& entry, std::string& card, std::string& connector) {
  // Starts after the four letters of "card". In "card0-HDMI-A-1" the digits end at 5, so the card
  // is the first 5 characters and the connector starts at 6.
  std::size_t at = 4;
  if (entry.rfind("card", 0) != 0) return false;
  while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9') ++at;
  // Refuses a name without digits, and one with nothing after the dash, such as "card0" or
  // "card0-".
  if (at == 4 || at + 1 >= entry.size() || entry[at] != '-') return false;
  card = entry.substr(0, at);
  connector = entry.substr(at + 1);
  return true;
}

// Display controllers without a 3D engine of their own.
constexpr std::array<std::string_view, 12> kDisplayOnlyDrivers = {
    "simpledrm", "simple-framebuffer", "bochs-drm", "bochs", "cirrus", "cirrus-qemu", "qxl", "ast",
    "mgag200",   "hyperv_drm",         "udl",       "vkms"};

// VIRTIO_GPU_F_VIRGL, bit 0 of the features the device and its driver agreed on.
constexpr std::size_t kVirglFeature = 0;

}  // namespace

DrmScreens::DrmScreens(std::string classFolder) : classFolder_(std::move(classFolder)) {}

std::vector<DrmConnector> DrmScreens::Connectors() const {
  std::vector<DrmConnector> connectors;
  std::error_code error;
  // With the error code, a missing folder gives an empty iteration and so no connectors, where the
  // plain constructor would throw.
  for (const auto& entry : fs::directory_iterator(classFolder_, error)) {
    std::string card;
    DrmConnector connector;
    if (!ConnectorEntry(entry.path().filename().string(), card, connector.name)) continue;
    connector.connected = FirstLine(entry.path() / "status") == "connected";
    connector.driven = FirstLine(entry.path() / "enabled") == "enabled";
    // The kernel lists the preferred mode first; the text is empty when the connector has no
    // modes.
    connector.preferredMode = FirstLine(entry.path() / "modes");
    connectors.push_back(connector);
  }
  // A directory is read in no fixed order; sorting gives callers the same order each time.
  std::sort(connectors.begin(), connectors.end(),
            [](const DrmConnector& a, const DrmConnector& b) { return a.name < b.name; });
  return connectors;
}

bool DrmScreens::AnyConnected() const {
  const auto connectors = Connectors();
  return std::any_of(connectors.begin(), connectors.end(), [](const DrmConnector& c) { return c.connected; });
}

bool DrmScreens::DisplayHasGpu() const {
  const auto cards = CardsWithConnectors();
  return std::any_of(cards.begin(), cards.end(), [this](const std::string& card) { return RendersIn3d(card); });
}

std::string DrmScreens::DisplayDrivers() const {
  std::string drivers;
  for (const auto& card : CardsWithConnectors()) {
    if (!drivers.empty()) drivers += ", ";
    drivers += Driver(card);
    // Only this driver is marked, since it alone can go either way here: the others are judged by
    // name.
    if (Driver(card) == "virtio_gpu" && !RendersIn3d(card)) drivers += " (no 3D)";
  }
  return drivers.empty() ? "none" : drivers;
}

std::vector<std::string> DrmScreens::CardsWithConnectors() const {
  std::vector<std::string> cards;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(classFolder_, error)) {
    // A card appears once however many connectors it has: "card0-HDMI-A-1" and "card0-HDMI-A-2"
    // both give "card0".
    std::string card, connector;
    if (ConnectorEntry(entry.path().filename().string(), card, connector) &&
        std::find(cards.begin(), cards.end(), card) == cards.end())
      cards.push_back(card);
  }
  std::sort(cards.begin(), cards.end());
  return cards;
}

// QEMU's virtio GPU is a PCI device (driver virtio-pci) whose virtio device carries the GPU's
// driver and the features it agreed on.
fs::path DrmScreens::DeviceOf(const std::string& card) const {
  const fs::path device = fs::path(classFolder_) / card / "device";
  std::error_code error;
  // A link that cannot be read gives an empty path, which differs from "virtio-pci", so the card's
  // own device is returned.
  if (fs::read_symlink(device / "driver", error).filename() != "virtio-pci") return device;
  for (const auto& entry : fs::directory_iterator(device, error))
    if (entry.path().filename().string().rfind("virtio", 0) == 0) return entry.path();
  return device;
}

std::string DrmScreens::Driver(const std::string& card) const {
  std::error_code error;
  const fs::path driver = fs::read_symlink(DeviceOf(card) / "driver", error);
  return error ? "unknown" : driver.filename().string();
}

bool DrmScreens::RendersIn3d(const std::string& card) const {
  const std::string driver = Driver(card);
  if (std::find(kDisplayOnlyDrivers.begin(), kDisplayOnlyDrivers.end(), driver) != kDisplayOnlyDrivers.end())
    return false;
  if (driver == "virtio_gpu") {
    const std::string features = FirstLine(DeviceOf(card) / "features");
    // The features file is a string of 0s and 1s, one for each bit from bit 0 on, so the bit
    // number is the index. An unreadable file gives empty text, which the size check turns into no
    // 3D.
    return features.size() > kVirglFeature && features[kVirglFeature] == '1';
  }
  // A driver not named above counts as a GPU, and so does "unknown".
  return true;
}
