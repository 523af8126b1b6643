// What a widget repaints while the spy watches it.
#pragma once

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
  // The widget must outlive the spy, which still uses it here.
  ~PaintSpy() override { widget_.removeEventFilter(this); }
  PaintSpy(const PaintSpy&) = delete;
  PaintSpy& operator=(const PaintSpy&) = delete;

  const QRegion& Repainted() const { return repainted_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // Regions of successive paint events are united and never cleared, so the result covers the
    // spy's whole life.
    if (event->type() == QEvent::Paint) repainted_ += static_cast<QPaintEvent*>(event)->region();
    // False passes the event on, so the widget still paints.
    return false;
  }

 private:
  QWidget& widget_;
  QRegion repainted_;
};
