// The TV itself, through the kernel's HDMI-CEC devices (a Raspberry Pi's HDMI ports have them):
// standby when the shop closes, and at the opening "Image View On" and "Active Source", which
// wake a TV and switch it to the panel's input. A TV may ignore either; nothing else depends on it.
#include <fcntl.h>
#include <linux/cec-funcs.h>
#include <linux/cec.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "ScreenPowerPaths.h"

namespace {

class Device {
 public:
  explicit Device(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~Device() {
    if (fd_ >= 0) close(fd_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool Opened() const { return fd_ >= 0; }
  template <typename Argument>
  bool Control(unsigned long request, Argument* argument) const {
    return ioctl(fd_, request, argument) == 0;
  }

 private:
  int fd_;
};

// The adapter's logical address, claimed as a playback device where nothing has configured it
// (as cec-ctl --playback would); CEC_LOG_ADDR_INVALID where it has none.
__u8 LogicalAddress(const Device& device) {
  cec_log_addrs addresses{};
  if (!device.Control(CEC_ADAP_G_LOG_ADDRS, &addresses)) return CEC_LOG_ADDR_INVALID;
  if (addresses.num_log_addrs == 0) {
    cec_caps caps{};
    if (!device.Control(CEC_ADAP_G_CAPS, &caps) || !(caps.capabilities & CEC_CAP_LOG_ADDRS)) return CEC_LOG_ADDR_INVALID;
    addresses = {};
    addresses.cec_version = CEC_OP_CEC_VERSION_1_4;
    addresses.vendor_id = CEC_VENDOR_ID_NONE;
    addresses.num_log_addrs = 1;
    std::char_traits<char>::copy(addresses.osd_name, "painel", 6);
    addresses.primary_device_type[0] = CEC_OP_PRIM_DEVTYPE_PLAYBACK;
    addresses.log_addr_type[0] = CEC_LOG_ADDR_TYPE_PLAYBACK;
    addresses.all_device_types[0] = CEC_OP_ALL_DEVTYPE_PLAYBACK;
    // Blocking: the kernel returns once the address is claimed, or at once without a TV attached.
    if (!device.Control(CEC_ADAP_S_LOG_ADDRS, &addresses)) return CEC_LOG_ADDR_INVALID;
  }
  return addresses.num_log_addrs > 0 ? addresses.log_addr[0] : __u8(CEC_LOG_ADDR_INVALID);
}

bool Send(const Device& device, cec_msg& message) {
  return device.Control(CEC_TRANSMIT, &message) && (message.tx_status & CEC_TX_STATUS_OK);
}

bool Tell(const Device& device, bool on) {
  const __u8 self = LogicalAddress(device);
  if (self == CEC_LOG_ADDR_INVALID) return false;
  cec_msg message{};
  cec_msg_init(&message, self, CEC_LOG_ADDR_TV);
  if (!on) {
    cec_msg_standby(&message);
    return Send(device, message);
  }
  cec_msg_image_view_on(&message);
  const bool woken = Send(device, message);
  __u16 physical = CEC_PHYS_ADDR_INVALID;
  if (woken && device.Control(CEC_ADAP_G_PHYS_ADDR, &physical) && physical != CEC_PHYS_ADDR_INVALID) {
    cec_msg_init(&message, self, CEC_LOG_ADDR_BROADCAST);
    cec_msg_active_source(&message, physical);
    Send(device, message);
  }
  return woken;
}

}  // namespace

namespace screen_power {

bool CecTelevision(bool on) {
  bool told = false;
  for (int number = 0; number < 4; ++number) {
    const Device device("/dev/cec" + std::to_string(number));
    if (device.Opened() && Tell(device, on)) told = true;
  }
  return told;
}

}  // namespace screen_power
