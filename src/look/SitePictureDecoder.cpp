#include "SitePictureDecoder.h"

#include <pthread.h>
#include <sched.h>

#include <QtConcurrent/QtConcurrentRun>

#include "SitePicture.h"

namespace {

// Only on time the rest leaves: at start the first frame comes first, on a board of two cores.
// On Linux idle priority is the policy SCHED_IDLE, which QThread::setPriority cannot take back (it
// keeps a thread's policy and sets only its level), and the pool's thread goes on to run Qt's own
// work (smooth scaling among it): so the policy is set and put back here.
class IdleWhileAlive {
 public:
  IdleWhileAlive() {
    saved_ = pthread_getschedparam(pthread_self(), &policy_, &parameters_) == 0;
    const sched_param idle{};
    if (saved_) pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  }
  ~IdleWhileAlive() {
    if (saved_) pthread_setschedparam(pthread_self(), policy_, &parameters_);
  }
  IdleWhileAlive(const IdleWhileAlive&) = delete;
  IdleWhileAlive& operator=(const IdleWhileAlive&) = delete;

 private:
  bool saved_{false};
  int policy_{SCHED_OTHER};
  sched_param parameters_{};
};

}  // namespace

SitePictureDecoder::SitePictureDecoder(std::function<void(QImage)> decoded) : decoded_(std::move(decoded)) {
  QObject::connect(&watcher_, &QFutureWatcher<QImage>::finished, [this] {
    if (QImage picture = watcher_.result(); !picture.isNull()) decoded_(std::move(picture));
  });
}

void SitePictureDecoder::Start(const std::string& path, QSize box, QSize drawn) {
  // Whatever an earlier decode still brings is dropped with its future.
  watcher_.setFuture(QtConcurrent::run([path, box, drawn] {
    const IdleWhileAlive idle;
    return SitePicture(path, box, drawn);
  }));
}
