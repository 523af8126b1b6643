// The X server's DPMS, through xset (x11-xserver-utils, which the X kiosk needs anyway).
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <optional>

#include "ScreenPowerPaths.h"

namespace {

// What xset printed, or none when it could not run or failed.
std::optional<QString> Xset(const QStringList& arguments) {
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

}  // namespace

namespace screen_power {

// xset goes on without a word on a server without DPMS (Xvfb has none), so the state is read back.
PowerStep XDpms(ScreenState wanted) {
  const QString way = QStringLiteral("the X server's DPMS");
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  const bool asked =
      wanted == ScreenState::Off
          ? Xset({QStringLiteral("+dpms"), QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")})
                .has_value()
          : Xset({QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("on")}) &&
                Xset({QStringLiteral("-dpms")});
  const auto state = Xset({QStringLiteral("q")});
  if (state && !state->contains(QStringLiteral("DPMS is "))) return {};
  // Off: the monitor said to be off; on: DPMS switched off, as the kiosk runs the screen.
  const bool reached = state && state->contains(wanted == ScreenState::Off ? QStringLiteral("Monitor is Off")
                                                                           : QStringLiteral("DPMS is Disabled"));
  if (asked && reached) return {PowerStep::Result::Done, way.toStdString()};
  return {PowerStep::Result::Failed,
          (way + (state ? QStringLiteral(" (the monitor did not follow)") : QStringLiteral(" (xset failed)")))
              .toStdString()};
}

}  // namespace screen_power
