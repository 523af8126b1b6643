// Start-up time of a program on an X display: starts it, then watches one pixel of the root
// window every 2 ms and prints the milliseconds from starting the process until its first top-level
// window was mapped and until the pixel turned white (the panel's vertical bar). Then ends the
// program with SIGTERM. A poll of its own rather than an `import` per check, whose own start-up of
// about 100 ms would be the resolution of the measurement. The program is told when it was started
// (PAINEL_TRACE_FROM), so that it says where the time went; those steps are printed too.
//
//   DISPLAY=:N painel_bench_firstframe X Y PROGRAM [ARGS...]
//   prints: mapped_ms=<ms> first_frame_ms=<ms> [<step>=<ms> ...]     exit code 1 if no white within 30 s
//   painel_bench_firstframe --trace PROGRAM [ARGS...]
//     runs PROGRAM told that it starts now, for a display server that starts it (cage): its steps
//     go to its standard error
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

bool White(Display* display, Window root, int x, int y) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

bool AnyWindowMapped(Display* display, Window root) {
  Window parent = 0, unused = 0;
  Window* children = nullptr;
  unsigned count = 0;
  bool mapped = false;
  if (XQueryTree(display, root, &unused, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !mapped; ++i) {
      XWindowAttributes attributes{};
      mapped = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
    }
    if (children) XFree(children);
  }
  return mapped;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--trace") {
    char from[32];
    std::snprintf(from, sizeof from, "%.3f", NowMs());
    setenv("PAINEL_TRACE_FROM", from, 1);
    execvp(argv[2], argv + 2);
    return 127;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: painel_bench_firstframe X Y PROGRAM [ARGS...]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "painel_bench_firstframe: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  if (White(display, root, x, y)) {
    std::fprintf(stderr, "painel_bench_firstframe: the pixel is white before the program starts\n");
    return 2;
  }

  int traced[2];
  if (pipe(traced) != 0) return 2;
  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    char from[32];
    std::snprintf(from, sizeof from, "%.3f", start);
    setenv("PAINEL_TRACE_FROM", from, 1);
    dup2(traced[1], STDERR_FILENO);
    close(traced[0]);
    close(traced[1]);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  close(traced[1]);
  double mapped = -1;
  double white = -1;
  const timespec pause{0, 2'000'000};
  while (NowMs() - start < 30000) {
    if (mapped < 0 && AnyWindowMapped(display, root)) mapped = NowMs() - start;
    if (White(display, root, x, y)) {
      white = NowMs() - start;
      break;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "painel_bench_firstframe: the program ended before its first frame\n");
      return 1;
    }
    nanosleep(&pause, nullptr);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  // The steps the program traced, "trace: <step> <ms>", as step=ms with blanks made dashes.
  std::string steps;
  if (FILE* output = fdopen(traced[0], "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, output)) {
      std::string text(line);
      if (text.rfind("trace: ", 0) != 0) {
        std::fputs(line, stderr);  // the program's own messages stay visible
        continue;
      }
      text = text.substr(7, text.find_last_not_of("\n") - 6);
      const auto last = text.rfind(' ');
      std::string step = text.substr(0, last);
      for (char& c : step) c = c == ' ' ? '-' : c;
      steps += " " + step + "=" + text.substr(last + 1);
    }
    fclose(output);
  }
  if (white < 0) {
    std::fprintf(stderr, "painel_bench_firstframe: no white pixel at %d,%d within 30 s\n", x, y);
    return 1;
  }
  std::printf("mapped_ms=%.1f first_frame_ms=%.1f%s\n", mapped, white, steps.c_str());
  return 0;
}
