// The application object: owns the program's components, runs the event loop and reports the
// errors that no handler of the program deals with.
#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "EndSignals.h"
#include "ServiceNotifier.h"

class QMessageBox;

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  QWidget* MainForm() const { return mainForm_; }
  bool Terminated() const { return terminated_; }
  // Set once the end has been asked for, before the loop has taken the request.
  bool Terminating() const { return quitPosted_; }

  void Initialize() {}

  // Builds one object of T owned by the application; errors of its creation handler are reported
  // and start-up goes on, any other construction error escapes with `reference` left empty.
  template <typename T>
  void CreateForm(T*& reference);

  void Run();
  // Asks the loop to end; works before Run too.
  void Terminate();
  // Handles every pending event without waiting.
  void ProcessMessages();
  // The general error report for `error` (by default the exception being handled); `sender` is
  // the object whose handler failed.
  void HandleException(const void* sender, std::exception_ptr error = std::current_exception());
  // The fatal start-up report for the exception being handled, for errors that escape start-up.
  void ShowFatalReport();
  // Ends the program with `exitCode`: the owned components are released, last created first, and
  // the process ends without Qt's own teardown of the window system, which in Qt 6.4's Wayland
  // plugin can wait for ever on its event thread after a dialog's loop.
  [[noreturn]] void Halt(int exitCode);
  // Closes the report that `sender` raised, if it is still on screen.
  void WithdrawReport(const void* sender);

  // How the starter asked for the main window to be shown (3 maximised, 7 minimised); Linux has no
  // such request, so it keeps the default.
  int StartupShowCommand = 10;

  // Tells a supervising service manager that the program's timers still tick.
  void TimerTicked() const { notifier_.Alive(); }

  // What must still be said when the process ends past every destructor: Qt ends it with exit(1)
  // when the connection to the window system breaks (an X server or a compositor that died). Set
  // by whoever has something to say, and taken away before it goes.
  void SetOnAbruptEnd(std::function<void()> lastWords) { onAbruptEnd_ = std::move(lastWords); }

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  void Adopt(std::unique_ptr<TComponent> component);
  static void AbruptEnd();
  // A service stop or a closed terminal: the end of the session, through the loop and exit steps.
  void EndSession(int signal);

  std::string title_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  QWidget* mainForm_ = nullptr;
  bool quitPosted_ = false;
  bool terminated_ = false;
  ServiceNotifier notifier_;
  EndSignals endSignals_;
  QPointer<QMessageBox> report_;
  const void* reportSender_ = nullptr;
  std::function<void()> onAbruptEnd_;
};

extern TApplication* Application;

// The title rule: the program file's name up to its first full stop, all but the first character
// in lower case.
std::string ApplicationTitleFrom(const std::string& programPath);

// The report text rule: a full stop is appended when the last character's code is above '.'.
std::string ReportText(const std::string& message);

template <typename T>
void TApplication::CreateForm(T*& reference) {
  reference = nullptr;
  auto object = std::make_unique<T>();
  reference = object.get();
  Adopt(std::move(object));
}
