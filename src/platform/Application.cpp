#include "Application.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "AnsiText.h"
#include "Exceptions.h"
#include "Log.h"
#include "MessageDialog.h"
#include "ProgramFile.h"
#include "StartupTrace.h"

TApplication* Application = nullptr;

namespace {

constexpr auto QuitRequest = static_cast<QEvent::Type>(QEvent::User + 1);
constexpr int ShowMaximized = 3;
constexpr int ShowMinNoActive = 7;

#ifdef _WIN32
constexpr const char* FolderSeparators = "\\";
#else
constexpr const char* FolderSeparators = "/";
#endif

}  // namespace

std::string ApplicationTitleFrom(const std::string& programPath) {
  // The system hands over at most 255 characters of the path.
  const std::string path = programPath.substr(0, 255);
  std::string name = path.substr(path.find_last_of(FolderSeparators) + 1);
  name = name.substr(0, name.find('.'));
  if (name.size() > 1) name = name.substr(0, 1) + AnsiLowerCase(name.substr(1));
  return name;
}

std::string ReportText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication((TraceStartup("main"), argc), argv),
      title_(ApplicationTitleFrom(ToAnsi(QString::fromLocal8Bit(ProgramFilePath())))) {
  TraceStartup("platform plugin loaded");
  Application = this;
  // The Windows fonts of the design, resolved to the metric-compatible and the heavy free fonts
  // that scripts/setup installs.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Arial Black"), QStringLiteral("Lato Black"));
  endSignals_.SetOnSignal([this](int signal) { EndSession(signal); });
  static const bool heardAtExit = std::atexit(&TApplication::AbruptEnd) == 0;
  (void)heardAtExit;
}

void TApplication::AbruptEnd() {
  if (Application && Application->onAbruptEnd_) std::exchange(Application->onAbruptEnd_, nullptr)();
}

TApplication::~TApplication() {
  onAbruptEnd_ = nullptr;
  // Last created first: the window before the data module it reads from.
  while (!owned_.empty()) owned_.pop_back();
  Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TComponent> component) {
  TComponent& created = *component;
  owned_.push_back(std::move(component));
  try {
    created.DoCreate();
  } catch (...) {
    HandleException(&created);
  }
  if (!mainForm_) mainForm_ = created.Window();
  TraceStartup(created.Window() ? "window built" : "data module created");
}

void TApplication::Run() {
  if (!mainForm_) return;
  if (StartupShowCommand == ShowMinNoActive) {
    mainForm_->showMinimized();
  } else if (StartupShowCommand == ShowMaximized) {
    mainForm_->showMaximized();
  } else {
    mainForm_->show();
  }
  TraceStartup("window shown");
  notifier_.Ready();
  while (!terminated_) processEvents(QEventLoop::WaitForMoreEvents);
  notifier_.Stopping();
}

void TApplication::Terminate() {
  quitPosted_ = true;
  postEvent(this, new QEvent(QuitRequest));
}

void TApplication::EndSession(int signal) {
  WriteLog(std::string(SignalName(signal)) + " received: ending");
  Terminate();
  // A dialog waiting for a person would hold the loop: nobody is going to answer it now.
  for (QWidget* window : topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->reject();
  }
}

void TApplication::ProcessMessages() {
  processEvents(QEventLoop::AllEvents);
}

bool TApplication::event(QEvent* event) {
  if (event->type() != QuitRequest) return QApplication::event(event);
  terminated_ = true;
  // The loop may be about to sleep until the next timer; wake it so that it sees the flag.
  if (auto* dispatcher = eventDispatcher()) dispatcher->interrupt();
  return true;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(receiver);
    return true;
  }
}

void TApplication::HandleException(const void* sender, std::exception_ptr error) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& failure) {
    message = failure.what();
  } catch (...) {
    message = "Unknown error";
  }
  // Once the end has been asked for, a report would only hold the loop.
  if (quitPosted_) return;
  // One report at a time: a screen nobody watches must not pile up boxes. It tells the latest
  // failure, which is what the person who finally reads it needs to know.
  if (report_) {
    report_->setText(DisplayLines(ReportText(message)));
    return;
  }

  auto box = MakeMessageBox(title_, ReportText(message), TMsgDlgType::mtError, mainForm_);
  report_ = box.get();
  reportSender_ = sender;
  box->exec();
  reportSender_ = nullptr;
}

void TApplication::ShowFatalReport() {
  std::string className = "Exception";
  std::string message;
  const void* address = nullptr;
  try {
    throw;
  } catch (const Exception& error) {
    className = error.ClassName();
    message = error.Message();
    address = &error;
  } catch (const std::exception& error) {
    message = error.what();
    address = &error;
  } catch (...) {
  }
  const std::string program = ProgramFilePath();
  char head[512];
  std::snprintf(head, sizeof head, "Exception %s in module %s at %p.\r\n", className.c_str(),
                program.substr(program.find_last_of('/') + 1).c_str(), address);
  if (!message.empty() && message.back() != '.') message += '.';
  WriteLog(head + message);
  MakeMessageBox("Application Error", head + message + "\r\n", TMsgDlgType::mtError)->exec();
}

void TApplication::Halt(int exitCode) {
  onAbruptEnd_ = nullptr;  // the owners say their last words as they go
  while (!owned_.empty()) owned_.pop_back();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void TApplication::WithdrawReport(const void* sender) {
  if (report_ && reportSender_ == sender) report_->done(QMessageBox::Ok);
}
