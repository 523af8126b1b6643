// Records the message boxes that the program puts on screen and dismisses each one with Enter, as
// a person would, so that code which waits on a dialog can run in a test.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <ostream>
#include <vector>

struct ShownDialog {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
  QStringList buttons;
};

class DialogWatcher : public QObject {
 public:
  DialogWatcher();
  const std::vector<ShownDialog>& Shown() const { return shown_; }
  // Leave boxes open, for tests that look at what stays on screen.
  void SetDismiss(bool dismiss) { dismiss_ = dismiss; }
  // The boxes on screen now.
  static int OpenCount();

 private:
  void Look();

  QTimer timer_;
  std::vector<ShownDialog> shown_;
  bool dismiss_ = true;
};

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
