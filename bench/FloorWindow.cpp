// The floor of a first frame: a bare Qt program that shows one white frameless window over the
// whole screen and nothing else, measured as the panel is (painel_bench_firstframe), so that the
// panel's start is given as a multiple of what Qt itself needs on the same machine in the same run.
//
//   painel_bench_floor
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  QPalette white = window.palette();
  white.setColor(QPalette::Window, Qt::white);
  window.setPalette(white);
  window.setAutoFillBackground(true);
  window.setGeometry(window.screen()->geometry());
  window.show();
  return application.exec();
}
