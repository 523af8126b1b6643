#include "ScreenshotServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QLocalSocket>
#include <QTimer>

#include "Log.h"

namespace {

// The asker's user as the kernel knows it; none when it cannot tell.
bool AskerMayAsk(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return peer.uid == 0 || peer.uid == ::geteuid();
}

void Refuse(QLocalSocket* socket, const char* why) {
  socket->write((std::string(ScreenshotRefusal) + why + "\n").c_str());
  socket->disconnectFromServer();
}

}  // namespace

ScreenshotServer::ScreenshotServer(std::string socketPath, std::function<QImage()> frame)
    : socketPath_(std::move(socketPath)), frame_(std::move(frame)) {
  // Only the owner may connect; root passes the kernel's checks anyway.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(QString::fromStdString(socketPath_));
  if (!server_.listen(QString::fromStdString(socketPath_))) {
    WriteLog("cannot listen for screenshots at " + socketPath_ + ": " + server_.errorString().toStdString());
    return;
  }
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) Take(socket);
  });
}

ScreenshotServer::~ScreenshotServer() {
  server_.close();
}

void ScreenshotServer::Take(QLocalSocket* asker) {
  connect(asker, &QLocalSocket::disconnected, asker, &QObject::deleteLater);
  // The whole exchange, the request and the answer taken, within the bound.
  QTimer::singleShot(BoundMs, asker, [asker] {
    asker->abort();
    asker->deleteLater();
  });
  connect(asker, &QLocalSocket::readyRead, this, [this, asker] { Answer(asker); });
}

void ScreenshotServer::Answer(QLocalSocket* asker) {
  // The rest of the line may still be on its way; a longer one is no request.
  const bool line = asker->canReadLine();
  if (!line && asker->bytesAvailable() <= 64) return;
  disconnect(asker, &QLocalSocket::readyRead, this, nullptr);
  const QByteArray request = line ? asker->readLine(64) : QByteArray();
  // Bytes left unread would reset the connection before the answer reached the asker.
  asker->readAll();
  if (!AskerMayAsk(*asker)) return Refuse(asker, "only root or the panel's own user may ask for a screenshot");
  if (request != QByteArray(ScreenshotRequest)) return Refuse(asker, "not a request for a screenshot");
  // The asker whose request is answered holds the panel until its exchange ends; another request
  // meanwhile is told it is busy. A connection that asks nothing holds nothing.
  if (current_ && current_ != asker) return Refuse(asker, "busy with another screenshot");
  current_ = asker;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Quality 80 is zlib's fastest level but one: a 4K frame in a fraction of a second.
  if (!frame_().save(&buffer, "PNG", 80)) return Refuse(asker, "the frame could not be made into a PNG");
  asker->write(png);
  asker->disconnectFromServer();
}
