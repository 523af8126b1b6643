// A look at the screen from afar: the frame the panel shows now, as a PNG, to whoever connects to
// its socket and may ask (root or the panel's own user, told by the kernel). The request names
// nothing: no path or name from outside reaches the panel's file system. One asker at a time,
// each within a bound, so that nobody can hold the panel.
#pragma once

#include <QImage>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QLocalSocket;

class ScreenshotServer : public QObject {
 public:
  // Listens at `socketPath`, replacing a socket left there by an earlier run; `frame` grabs the
  // frame on the screen. A socket that cannot be made is named in the log.
  ScreenshotServer(std::string socketPath, std::function<QImage()> frame);
  ~ScreenshotServer() override;
  ScreenshotServer(const ScreenshotServer&) = delete;
  ScreenshotServer& operator=(const ScreenshotServer&) = delete;

  // How long an asker has to send its request and take the picture; others are refused meanwhile.
  static constexpr int BoundMs = 10000;

 private:
  void Take(QLocalSocket* asker);
  void Answer(QLocalSocket* asker);

  std::string socketPath_;
  std::function<QImage()> frame_;
  QLocalServer server_;
  QPointer<QLocalSocket> current_;  // the asker being answered, until its connection ends
};

// What the asker sends, a line, and how the panel begins a refusal; else the answer is a PNG.
inline constexpr char ScreenshotRequest[] = "screenshot\n";
inline constexpr char ScreenshotRefusal[] = "ERR ";
