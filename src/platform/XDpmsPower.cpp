// The X server's DPMS, through xset (x11-xserver-utils, which the X kiosk needs anyway).
#include "ScreenPowerPaths.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <optional>

namespace {

// What xset printed, or none when it could not run or failed.
std::optional<QString> Xset(const QStringList& arguments) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  QProcess xset;
  xset.start(QStringLiteral("xset"), arguments);
  // A local X server answers at once; a bound keeps a wedged one from freezing the panel.
  if (!xset.waitForFinished(3000)) {
    xset.kill();
    xset.waitForFinished(1000);
    return std::nullopt;
  }
  if (xset.exitStatus() != QProcess::NormalExit || xset.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(xset.readAllStandardOutput());
}

// xset says nothing of a server without DPMS (Xvfb has none) but goes on, so the state is read back.
bool MonitorIs(const char* state) {
  const auto query = Xset({QStringLiteral("q")});
  return query && query->contains(QStringLiteral("Monitor is ") + QLatin1String(state));
}

}  // namespace

namespace screen_power {

bool XDpms(bool on) {
  if (on) {
    Xset({QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("on")});
    return Xset({QStringLiteral("-dpms")}).has_value();
  }
  return Xset({QStringLiteral("+dpms"), QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")}) &&
         MonitorIs("Off");
}

}  // namespace screen_power
