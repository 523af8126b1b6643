// Decodes the site's picture away from the UI thread: the window is shown at once with the
// built-in picture, and the site's takes its place as soon as it is decoded (a large picture takes
// a second or two on a small board). A later decode supersedes an earlier one still running.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <functional>
#include <string>

class SitePictureDecoder {
 public:
  // `decoded` runs on the UI thread with a picture that can serve (never a null one).
  explicit SitePictureDecoder(std::function<void(QImage)> decoded);

  void Start(const std::string& path, QSize box, QSize drawn);

 private:
  QFutureWatcher<QImage> watcher_;
  std::function<void(QImage)> decoded_;
};
