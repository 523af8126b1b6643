#include "ScreenWatch.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Long enough for the burst of a TV's reconnection, short enough to fill the new screen within a
// second.
constexpr int SettleMilliseconds = 150;

}  // namespace

ScreenWatch::ScreenWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(SettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, [this] { changed_(); });
  auto* application = qGuiApp;
  connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    Watch(screen);
    settle_.start();
  });
  connect(application, &QGuiApplication::screenRemoved, this, [this] { settle_.start(); });
  connect(application, &QGuiApplication::primaryScreenChanged, this, [this] { settle_.start(); });
  for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
}

void ScreenWatch::Watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { settle_.start(); });
}

QScreen* ScreenWatch::Present() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Qt keeps a stand-in screen while there is none: without a size under Wayland; under X named
  // for the display (":0.0"), where a real screen bears its output's name ("HDMI-1").
  if (!screen || screen->geometry().isEmpty() || screen->name().isEmpty() || screen->name().contains(u':'))
    return nullptr;
  return screen;
}
