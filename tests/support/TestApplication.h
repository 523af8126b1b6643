// The program's application object on Qt's offscreen platform, with a primary screen of the
// given size (or several screens, the first of them primary), for one test at a time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

#include "Application.h"
#include "TempFolder.h"

class TestApplication {
 public:
  explicit TestApplication(QSize screen = QSize(1024, 768))
      : TestApplication(std::vector{QRect(QPoint(0, 0), screen)}) {}
  explicit TestApplication(const std::vector<QRect>& screens);
  ~TestApplication();
  TestApplication(const TestApplication&) = delete;
  TestApplication& operator=(const TestApplication&) = delete;

  // The screens now, as a TV switched off, on or to another mode changes them: by their place in
  // the list, the first kept primary; those past the list's end go away.
  static void ChangeScreens(const std::vector<QRect>& screens);

  // Handles events for `milliseconds`, or until `done` holds.
  template <typename Predicate>
  static bool RunUntil(Predicate done, int milliseconds);
  static void RunFor(int milliseconds) {
    RunUntil([] { return false; }, milliseconds);
  }

 private:
  TempFolder folder_;
  int argc_ = 1;
  char name_[32];
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TApplication> application_;
};

template <typename Predicate>
bool TestApplication::RunUntil(Predicate done, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}
