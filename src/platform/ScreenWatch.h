// Tells its owner when the screens change: one added or removed, another made primary, or a size
// or place changed, as when a TV is switched off and on or answers with another mode. A TV
// re-plugged reports several changes at once; they are told once, after a short settle, and
// nothing runs between changes.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QScreen;

class ScreenWatch : public QObject {
 public:
  explicit ScreenWatch(std::function<void()> changed);

  // The screen a full-screen window belongs on: the primary one, or none when the window system has
  // only its stand-in for a screen (every output off or unplugged).
  static QScreen* Present();

 private:
  void Watch(QScreen* screen);

  std::function<void()> changed_;
  QTimer settle_;
};
