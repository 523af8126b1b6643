// The TV's power over HDMI-CEC, against a stand-in for the kernel's CEC core: it keeps the rules the
// panel depends on (an unconfigured adapter sends only from the unregistered address to the TV; a
// claim falls back to that address only when asked to), and records what went on the bus. What it
// cannot see: a real adapter's driver and a real TV's answers.
#include <gtest/gtest.h>
#include <linux/cec.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Television.h"

namespace {

class KernelAdapter final : public cec::Adapter {
 public:
  enum class Bus { Configured, Free, PlaybackTaken, NoHotPlug };
  KernelAdapter(Bus bus, bool tvAnswers, bool needsHotPlug = false)
      : bus_(bus), tvAnswers_(tvAnswers), needsHotPlug_(needsHotPlug), configured_(bus == Bus::Configured) {}

  int Control(unsigned long request, void* argument) override {
    switch (request) {
      case CEC_ADAP_G_CAPS:
        static_cast<cec_caps*>(argument)->capabilities = CEC_CAP_LOG_ADDRS | CEC_CAP_TRANSMIT;
        return 0;
      case CEC_ADAP_G_LOG_ADDRS: {
        auto* addresses = static_cast<cec_log_addrs*>(argument);
        *addresses = {};
        addresses->num_log_addrs = configured_ ? 1 : 0;
        addresses->log_addr[0] = configured_ ? address_ : CEC_LOG_ADDR_INVALID;
        return 0;
      }
      case CEC_ADAP_S_LOG_ADDRS: {
        auto* addresses = static_cast<cec_log_addrs*>(argument);
        const bool fallback = addresses->flags & CEC_LOG_ADDRS_FL_ALLOW_UNREG_FALLBACK;
        if (bus_ == Bus::Free || (bus_ == Bus::PlaybackTaken && fallback)) {
          configured_ = true;
          address_ = bus_ == Bus::Free ? CEC_LOG_ADDR_PLAYBACK_1 : CEC_LOG_ADDR_UNREGISTERED;
        }
        // The kernel hands back the request with the addresses it holds, none while unconfigured.
        addresses->log_addr[0] = configured_ ? address_ : CEC_LOG_ADDR_INVALID;
        return 0;
      }
      case CEC_ADAP_G_PHYS_ADDR:
        *static_cast<__u16*>(argument) = bus_ == Bus::NoHotPlug ? CEC_PHYS_ADDR_INVALID : 0x1000;
        return 0;
      case CEC_TRANSMIT: {
        auto* message = static_cast<cec_msg*>(argument);
        if (!configured_ && (needsHotPlug_ || message->msg[0] != 0xf0)) return ENONET;
        const int from = message->msg[0] >> 4;
        if (configured_ && from != 0xf && from != address_) return EINVAL;
        sent.push_back(Bytes(*message));
        const bool broadcast = (message->msg[0] & 0xf) == 0xf;
        message->tx_status = broadcast || tvAnswers_ ? CEC_TX_STATUS_OK : CEC_TX_STATUS_NACK;
        // A TV that answers Give Device Power Status with its Report Power Status, to the sender.
        if (message->reply == CEC_MSG_REPORT_POWER_STATUS && tvAnswers_ && power) {
          message->rx_status = CEC_RX_STATUS_OK;
          message->len = 3;
          message->msg[0] = static_cast<__u8>((message->msg[0] & 0xf) << 4 | from);
          message->msg[1] = CEC_MSG_REPORT_POWER_STATUS;
          message->msg[2] = *power;
        } else if (message->reply) {
          message->rx_status = CEC_RX_STATUS_TIMEOUT;
        }
        return 0;
      }
    }
    return ENOTTY;
  }

  std::vector<std::string> sent;  // what went on the bus
  std::optional<__u8> power;      // what the TV reports of its power, if anything

 private:
  static std::string Bytes(const cec_msg& message) {
    std::string text;
    char byte[4];
    for (__u32 i = 0; i < message.len; ++i) {
      std::snprintf(byte, sizeof byte, i ? ":%02x" : "%02x", message.msg[i]);
      text += byte;
    }
    return text;
  }

  Bus bus_;
  bool tvAnswers_;
  bool needsHotPlug_;
  bool configured_;
  __u8 address_ = CEC_LOG_ADDR_PLAYBACK_1;
};

}  // namespace

// The messages' first byte is the sender and the receiver: 4 playback, 0 the TV, f unregistered or
// everyone. 36 is Standby, 04 Image View On, 82 Active Source with the physical address 1.0.0.0.
TEST(CecTelevision, TheTvIsToldFromTheAdaptersOwnAddressOrTheUnregisteredOneAndOnlyAnAcknowledgedMessageCounts) {
  using Bus = KernelAdapter::Bus;
  using Result = cec::Told::Result;
  const struct {
    const char* name;
    Bus bus;
    bool tvAnswers;
    bool needsHotPlug;
    cec::Request wanted;
    std::vector<std::string> sent;
    Result result;
    std::string what;
    // clang-format off
  } cases[] = {
      {"configured, standby", Bus::Configured, true, false, cec::Request::Standby, {"40:36"}, Result::Done,
       "HDMI-CEC standby"},
      {"configured, wake", Bus::Configured, true, false, cec::Request::Wake, {"40:04", "4f:82:10:00"}, Result::Done,
       "HDMI-CEC Image View On and Active Source"},
      {"claimed as a playback device", Bus::Free, true, false, cec::Request::Wake, {"40:04", "4f:82:10:00"},
       Result::Done, "HDMI-CEC Image View On and Active Source"},
      {"the TV dropped the hot-plug line", Bus::NoHotPlug, true, false, cec::Request::Wake, {"f0:04"}, Result::Done,
       "HDMI-CEC Image View On from the unregistered address"},
      {"every playback address taken", Bus::PlaybackTaken, true, false, cec::Request::Wake, {"f0:04"}, Result::Done,
       "HDMI-CEC Image View On from the unregistered address"},
      {"standby without an address", Bus::NoHotPlug, true, false, cec::Request::Standby, {"f0:36"}, Result::Done,
       "HDMI-CEC standby from the unregistered address"},
      {"the TV does not answer", Bus::Configured, false, false, cec::Request::Standby, {"40:36"}, Result::Failed,
       "HDMI-CEC standby (not acknowledged)"},
      {"the TV does not answer the wake", Bus::NoHotPlug, false, false, cec::Request::Wake, {"f0:04"}, Result::Failed,
       "HDMI-CEC Image View On from the unregistered address (not acknowledged)"},
      {"an adapter that needs the hot-plug line", Bus::NoHotPlug, true, true, cec::Request::Wake, {}, Result::Failed,
       "HDMI-CEC Image View On from the unregistered address (Machine is not on the network)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KernelAdapter adapter(c.bus, c.tvAnswers, c.needsHotPlug);
    const cec::Told step = cec::TellTelevision(adapter, c.wanted);
    EXPECT_EQ(c.sent, adapter.sent);
    EXPECT_EQ(c.result, step.result);
    EXPECT_EQ(c.what, step.what);
  }
}

// 8f is Give Device Power Status; the TV answers 90 Report Power Status with 00 on, 01 standby,
// 02 waking up, 03 going to standby.
TEST(CecTelevision, TheTvsOwnWordOnItsPowerIsAskedFromTheAdaptersOwnAddressOnly) {
  using Bus = KernelAdapter::Bus;
  const struct {
    const char* name;
    Bus bus;
    bool tvAnswers;
    std::optional<__u8> reported;
    std::vector<std::string> sent;
    std::optional<TelevisionPower> power;
    // clang-format off
  } cases[] = {
      {"on", Bus::Configured, true, CEC_OP_POWER_STATUS_ON, {"40:8f"}, TelevisionPower::On},
      {"standby", Bus::Free, true, CEC_OP_POWER_STATUS_STANDBY, {"40:8f"}, TelevisionPower::Standby},
      {"waking up", Bus::Configured, true, CEC_OP_POWER_STATUS_TO_ON, {"40:8f"}, TelevisionPower::WakingUp},
      {"no answer", Bus::Configured, true, std::nullopt, {"40:8f"}, std::nullopt},
      {"not acknowledged", Bus::Configured, false, CEC_OP_POWER_STATUS_ON, {"40:8f"}, std::nullopt},
      {"a status no standard names", Bus::Configured, true, 7, {"40:8f"}, std::nullopt},
      {"only the unregistered address", Bus::NoHotPlug, true, CEC_OP_POWER_STATUS_ON, {}, std::nullopt},
      {"claimed as the unregistered address", Bus::PlaybackTaken, true, CEC_OP_POWER_STATUS_ON, {}, std::nullopt},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KernelAdapter adapter(c.bus, c.tvAnswers);
    adapter.power = c.reported;
    EXPECT_EQ(cec::AskTelevision(adapter), c.power);
    EXPECT_EQ(adapter.sent, c.sent);
  }
}
