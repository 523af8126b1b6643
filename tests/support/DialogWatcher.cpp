/*
 * A 10 ms timer scans the top-level widgets for visible message boxes, records each box once and
 * presses Enter in the active modal one. The timer also fires inside a box's own event loop, so a
 * blocking exec() can return.
 */
#include "DialogWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>

DialogWatcher::DialogWatcher() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &DialogWatcher::Look);
  timer_.start();
}

int DialogWatcher::OpenCount() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++count;
  return count;
}

void DialogWatcher::Look() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    // The mark lives on the box itself, so later ticks skip it.
    if (!box->property("recorded").toBool()) {
      box->setProperty("recorded", true);
      QStringList buttons;
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      shown_.push_back({box->windowTitle(), box->text(), box->icon(), buttons});
    }
    if (dismiss_ && box == QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
  }
}
