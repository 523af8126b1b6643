/*
 * Fetches the library's message while the calling thread is switched to the C locale, then puts
 * the thread's earlier locale back.
 */
#include "SystemErrorText.h"

#include <locale.h>
#include <netdb.h>
#include <string.h>

#include <memory>

namespace {

struct LocaleFreer {
  void operator()(locale_t locale) const { ::freelocale(locale); }
};
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFreer>;

// The C locale for this thread while it lives.
class InCLocale {
 public:
  InCLocale() : c_(::newlocale(LC_ALL_MASK, "C", nullptr)), before_(c_ ? ::uselocale(c_.get()) : nullptr) {}
  // Runs before c_ is freed, so the thread has left that locale by then.
  ~InCLocale() {
    if (before_) ::uselocale(before_);
  }
  InCLocale(const InCLocale&) = delete;
  InCLocale& operator=(const InCLocale&) = delete;

 private:
  // Declared first because before_ is initialised from it.
  Locale c_;
  locale_t before_;
};

}  // namespace

std::string SystemErrorText(int error) {
  const InCLocale c;
  return ::strerror(error);
}

std::string LookUpErrorText(int error) {
  const InCLocale c;
  return ::gai_strerror(error);
}
