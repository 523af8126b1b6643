#include "SitePictureDecoder.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "SitePicture.h"

SitePictureDecoder::SitePictureDecoder(std::function<void(QImage)> decoded) : decoded_(std::move(decoded)) {
  QObject::connect(&watcher_, &QFutureWatcher<QImage>::finished, [this] {
    if (QImage picture = watcher_.result(); !picture.isNull()) decoded_(std::move(picture));
  });
}

void SitePictureDecoder::Start(const std::string& path, QSize box, QSize drawn) {
  // Whatever an earlier decode still brings is dropped with its future.
  watcher_.setFuture(QtConcurrent::run([path, box, drawn] {
    // Only on time the rest leaves: at start the first frame comes first, on a board of two cores.
    QThread* thread = QThread::currentThread();
    const QThread::Priority priority = thread->priority();
    thread->setPriority(QThread::IdlePriority);
    QImage picture = SitePicture(path, box, drawn);
    thread->setPriority(priority == QThread::InheritPriority ? QThread::NormalPriority : priority);
    return picture;
  }));
}
