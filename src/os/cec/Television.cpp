#include "Television.h"

#include <fcntl.h>
#include <linux/cec-funcs.h>
#include <linux/cec.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileDescriptor.h"

namespace cec {
namespace {

class CecDevice final : public Adapter {
 public:
  explicit CecDevice(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}

  bool Opened() const { return fd_.Valid(); }
  int Control(unsigned long request, void* argument) override {
    return ::ioctl(fd_.Get(), request, argument) == 0 ? 0 : errno;
  }

 private:
  FileDescriptor fd_;
};

// The adapter's logical address, claimed as a playback device where nothing has configured it (as
// cec-ctl --playback would), falling back to the unregistered address where the bus's playback
// addresses are all taken. CEC_LOG_ADDR_INVALID while the adapter has none: a TV in standby may
// drop the hot-plug line, and then no address can be claimed.
__u8 LogicalAddress(Adapter& adapter) {
  cec_log_addrs addresses{};
  if (adapter.Control(CEC_ADAP_G_LOG_ADDRS, &addresses) != 0) return CEC_LOG_ADDR_INVALID;
  if (addresses.num_log_addrs == 0) {
    cec_caps caps{};
    if (adapter.Control(CEC_ADAP_G_CAPS, &caps) != 0 || !(caps.capabilities & CEC_CAP_LOG_ADDRS))
      return CEC_LOG_ADDR_INVALID;
    addresses = {};
    addresses.cec_version = CEC_OP_CEC_VERSION_1_4;
    addresses.vendor_id = CEC_VENDOR_ID_NONE;
    addresses.flags = CEC_LOG_ADDRS_FL_ALLOW_UNREG_FALLBACK;
    addresses.num_log_addrs = 1;
    std::char_traits<char>::copy(addresses.osd_name, "painel", 6);
    addresses.primary_device_type[0] = CEC_OP_PRIM_DEVTYPE_PLAYBACK;
    addresses.log_addr_type[0] = CEC_LOG_ADDR_TYPE_PLAYBACK;
    addresses.all_device_types[0] = CEC_OP_ALL_DEVTYPE_PLAYBACK;
    // Blocking: the kernel returns once the address is claimed, or at once without a TV attached.
    if (adapter.Control(CEC_ADAP_S_LOG_ADDRS, &addresses) != 0) return CEC_LOG_ADDR_INVALID;
  }
  return addresses.num_log_addrs > 0 ? addresses.log_addr[0] : __u8(CEC_LOG_ADDR_INVALID);
}

// Empty when the message went and was acknowledged, else why not.
std::string Send(Adapter& adapter, cec_msg& message) {
  if (const int error = adapter.Control(CEC_TRANSMIT, &message)) return ::strerrordesc_np(error);
  if (message.tx_status & CEC_TX_STATUS_OK) return {};
  return message.tx_status & CEC_TX_STATUS_NACK ? "not acknowledged" : "not sent";
}

}  // namespace

Told TellTelevision(Adapter& adapter, Request request) {
  __u8 self = LogicalAddress(adapter);
  // Without an address of its own an adapter may still send from the unregistered one to the TV,
  // which the kernel allows for exactly this: waking a TV that dropped the hot-plug line.
  const bool unregistered = self == CEC_LOG_ADDR_INVALID || self == CEC_LOG_ADDR_UNREGISTERED;
  if (unregistered) self = CEC_LOG_ADDR_UNREGISTERED;
  const std::string from = unregistered ? " from the unregistered address" : "";

  cec_msg message{};
  cec_msg_init(&message, self, CEC_LOG_ADDR_TV);
  const std::string name = request == Request::Standby ? "HDMI-CEC standby" : "HDMI-CEC Image View On";
  if (request == Request::Standby)
    cec_msg_standby(&message);
  else
    cec_msg_image_view_on(&message);
  if (const std::string why = Send(adapter, message); !why.empty())
    return {Told::Result::Failed, name + from + " (" + why + ")"};
  if (request == Request::Standby || unregistered) return {Told::Result::Done, name + from};

  // Switches the TV to our input; only a device with an address of its own may announce itself.
  std::string what = name;
  __u16 physical = CEC_PHYS_ADDR_INVALID;
  if (adapter.Control(CEC_ADAP_G_PHYS_ADDR, &physical) == 0 && physical != CEC_PHYS_ADDR_INVALID) {
    cec_msg_init(&message, self, CEC_LOG_ADDR_BROADCAST);
    cec_msg_active_source(&message, physical);
    const std::string why = Send(adapter, message);
    what += why.empty() ? " and Active Source" : ", though not Active Source (" + why + ")";
  }
  return {Told::Result::Done, what};
}

std::optional<TelevisionPower> AskTelevision(Adapter& adapter) {
  const __u8 self = LogicalAddress(adapter);
  if (self == CEC_LOG_ADDR_INVALID || self == CEC_LOG_ADDR_UNREGISTERED) return std::nullopt;
  cec_msg message{};
  cec_msg_init(&message, self, CEC_LOG_ADDR_TV);
  cec_msg_give_device_power_status(&message, 1);
  message.timeout = 1000;  // ms; the kernel waits for the Report Power Status at most this long
  if (adapter.Control(CEC_TRANSMIT, &message) != 0 || !(message.rx_status & CEC_RX_STATUS_OK)) return std::nullopt;
  __u8 status = 0;
  cec_ops_report_power_status(&message, &status);
  switch (status) {
    case CEC_OP_POWER_STATUS_ON:
      return TelevisionPower::On;
    case CEC_OP_POWER_STATUS_STANDBY:
      return TelevisionPower::Standby;
    case CEC_OP_POWER_STATUS_TO_ON:
      return TelevisionPower::WakingUp;
    case CEC_OP_POWER_STATUS_TO_STANDBY:
      return TelevisionPower::GoingToStandby;
  }
  return std::nullopt;
}

std::optional<TelevisionPower> AskTelevision() {
  for (int number = 0; number < 4; ++number) {
    CecDevice device("/dev/cec" + std::to_string(number));
    if (!device.Opened()) continue;
    if (const auto power = AskTelevision(device)) return power;
  }
  return std::nullopt;
}

Told TellTelevision(Request request) {
  Told told;
  std::string failures;
  for (int number = 0; number < 4; ++number) {
    const std::string path = "/dev/cec" + std::to_string(number);
    CecDevice device(path);
    if (!device.Opened()) continue;
    const Told step = TellTelevision(device, request);
    if (step.result == Told::Result::Done) {
      if (told.result != Told::Result::Done) told = step;
    } else {
      failures += (failures.empty() ? "" : ", ") + path + ": " + step.what;
    }
  }
  if (told.result == Told::Result::Done || failures.empty()) return told;
  return {Told::Result::Failed, failures};
}

}  // namespace cec
