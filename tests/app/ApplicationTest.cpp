/*
 * Drives the application object as a program would: forms are created through it, and the handlers
 * of their timers throw, press keys or ask for the end. The results are read from tick counts,
 * window states and the dialogs that the watcher recorded. Handlers run while Run() or
 * TestApplication::RunUntil handles events, so a scenario is a script keyed on the tick number.
 * The first two tests need no application and check plain text functions against tables.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtTest/QTest>

#include "DialogWatcher.h"
#include "Exceptions.h"
#include "Form.h"
#include "TestApplication.h"
#include "Timer.h"

namespace {

// A small form whose timer runs a handler given by the test.
class TestForm : public TForm {
 public:
  TestForm() : TForm(QSize(200, 100), Qt::gray) {}
  // The timer starts only with SetOnTimer, since it does not run without a handler; by then
  // `onTick` and the interval are in place. A later call replaces the handler but keeps counting
  // in `ticks`.
  void Tick(int interval, std::function<void()> handler) {
    onTick = std::move(handler);
    timer.SetInterval(interval);
    timer.SetOnTimer([this](TTimer*) {
      // Counted before the handler runs, so the first tick sees 1 and a tick that throws is
      // counted too.
      ++ticks;
      onTick();
    });
  }
  TTimer timer;
  std::function<void()> onTick;
  int ticks = 0;
  bool created = false;
  bool closed = false;

 protected:
  void FormCreate(TForm*) override { created = true; }
  void FormKeyPress(TForm*, char& key) override {
    if (key == 27) Close();
  }
  void FormClose(TForm*, TCloseAction& action) override {
    // The Esc test reads this form after Run() has returned, so it relies on the main window
    // outliving this request to free it.
    action = caFree;
    closed = true;
  }
};

// Fails in the creation handler, when the object already exists: CreateForm reports the error and
// the pointer stays set.
class FailingModule : public TDataModule {
 public:
  void DoCreate() override { throw Exception("Falhou"); }
};

// Fails in the constructor, so no object is left: the error reaches the caller of CreateForm and
// the pointer stays null.
class UnbuildableForm : public TForm {
 public:
  UnbuildableForm() : TForm(QSize(10, 10), Qt::gray) { throw EOutOfResources("N\xE3o h\xE1 timers suficientes"); }
};

}  // namespace

// "/opt/BOARD.V2.EXE" gives "BOARD" up to the first full stop, then "Board". Only "/" separates
// folders, so a backslash stays in the title, and a full stop in a folder's name does not cut it.
// A name that starts with a full stop leaves an empty title.
TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopInLowerCaseAfterTheFirstCharacter) {
  const struct {
    const char* path;
    const char* title;
    // clang-format off
  } cases[] = {
      {"/opt/BOARD.V2.EXE", "Board"},        {"/opt/orders.exe", "orders"},
      {"/opt/a\\b.exe", "a\\b"},             {"/srv/OPT.D/Painel", "Painel"},
      {"/opt/painel/painel", "painel"},      {"/opt/PAINEL", "Painel"},
      {"/a.b/\xC1RVORE.bin", "\xC1rvore"},   {"/opt/.hidden", ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitleFrom(c.path), c.title) << c.path;

  // Only the first 255 characters of the path count.
  const std::string folder = "/" + std::string(245, 'd') + "/";
  // The folder takes 1 + 245 + 1 = 247 characters, which leaves 8 of the 255 for the file name:
  // "ABCDEFGH", shown as "Abcdefgh". The extension lies beyond the cut.
  EXPECT_EQ(ApplicationTitleFrom(folder + "ABCDEFGHIJKL.exe"), "Abcdefgh");
}

// The last character decides by its code: "2", ":" and "?" lie above the full stop and get one,
// while "!", ")", a space and a line feed lie below it and do not. The byte E9 must count as 233,
// not as a negative char, or it would get none. An empty message stays empty.
TEST(ReportText, AppendsAFullStopAfterCharactersAboveIt) {
  const struct {
    const char* message;
    const char* shown;
    // clang-format off
  } cases[] = {
      {"Falhou", "Falhou."},
      {"Erro 42", "Erro 42."},
      {"Pergunta?", "Pergunta?."},
      {"Campo:", "Campo:."},
      {"Fim.", "Fim."},
      {"Fim!", "Fim!"},
      {"(x)", "(x)"},
      {"linha\r\n", "linha\r\n"},
      {"espa\xE7o ", "espa\xE7o "},
      {"", ""},
      {"\xE9", "\xE9."},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(ReportText(c.message), c.shown) << c.message;
}

class ApplicationLoop : public testing::Test {
 protected:
  TestApplication application_;
  DialogWatcher watcher_;
};

// Even a timer of 1 ms gets no tick in, because the end is asked for before the loop handles its
// first event.
TEST_F(ApplicationLoop, TerminateBeforeRunEndsTheLoopBeforeAnyTick) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  form->Tick(1, [] {});
  Application->Terminate();
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(form->ticks, 0);
  EXPECT_TRUE(form->isVisible()) << "the window is shown, then the loop ends";
}

TEST_F(ApplicationLoop, CreateFormRunsTheCreationHandlerAndTheFirstFormBecomesTheMainWindow) {
  FailingModule* module = nullptr;
  Application->CreateForm(module);
  EXPECT_NE(module, nullptr) << "a failing creation handler still leaves the object created";
  // Asserted, not just expected: the next line reads the first entry.
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].text, "Falhou.");
  EXPECT_EQ(Application->MainForm(), nullptr) << "a data module never becomes the main window";

  TestForm* first = nullptr;
  TestForm* second = nullptr;
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_TRUE(first->created);
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_FALSE(first->isVisible());

  UnbuildableForm* broken = nullptr;
  EXPECT_THROW(Application->CreateForm(broken), EOutOfResources);
  EXPECT_EQ(broken, nullptr);
}

// Tick 1 fails and is reported, tick 2 aborts silently and tick 3 ends the loop, so a count of 3
// shows that neither error stopped the timer.
TEST_F(ApplicationLoop, AnErrorInAHandlerIsReportedAndTheLoopGoesOn) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  form->Tick(10, [&] {
    if (form->ticks == 1) throw Exception("SQL Error: Lost connection");
    if (form->ticks == 2) throw EAbort("silent");
    Application->Terminate();
  });
  Application->Run();
  EXPECT_EQ(form->ticks, 3);
  ASSERT_EQ(watcher_.Shown().size(), 1u) << "EAbort shows nothing";
  const ShownDialog& report = watcher_.Shown()[0];
  EXPECT_EQ(report.caption, QString::fromStdString(Application->Title()));
  EXPECT_EQ(report.text, "SQL Error: Lost connection.");
  EXPECT_EQ(report.icon, QMessageBox::Critical);
  EXPECT_EQ(report.buttons, QStringList{"OK"});
}

// The report's own wait runs the ticks, so the scenario is driven from inside them.
TEST_F(ApplicationLoop, OneReportAtATimeTellingTheLatestFailureWhileTicksGoOnAndASucceedingTickClosesIt) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  watcher_.SetDismiss(false);
  int mostOpen = 0;
  QString shownBeforeRecovery;
  form->Tick(20, [&] {
    mostOpen = std::max(mostOpen, DialogWatcher::OpenCount());
    if (form->ticks < 10) throw Exception("Sem banco " + std::to_string(form->ticks));
    // Read in the tenth tick, while the report of the ninth failure is still open. Once it is
    // closed the cast gives null, so later ticks leave the text alone.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) shownBeforeRecovery = box->text();
    // The report is found by its sender, the timer, which is also what TTimer passes when it
    // reports or withdraws.
    Application->WithdrawReport(&form->timer);
  });
  form->show();
  ASSERT_TRUE(TestApplication::RunUntil([&] { return form->ticks >= 10 && DialogWatcher::OpenCount() == 0; }, 5000))
      << "ticks go on under the report, and the first good one closes it";
  EXPECT_EQ(mostOpen, 1);
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(shownBeforeRecovery, "Sem banco 9.") << "the report tells the latest failure, not the first";
}

// A timer switched off has no later tick to take its report back: the switch does (a shop that
// closes after a failed refresh).
TEST_F(ApplicationLoop, SwitchingATimerOffTakesBackItsReportAndATickThatSwitchedItOffReportsNothing) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  watcher_.SetDismiss(false);
  form->Tick(20, [&] { throw Exception("Server has gone away"); });
  form->show();
  // Run inside the report's own wait.
  int openBefore = -1;
  QTimer::singleShot(300, [&] {
    openBefore = DialogWatcher::OpenCount();
    form->timer.SetEnabled(false);
  });
  bool leftOpen = false;  // a report that stays would hold the test in its wait
  // Fires before RunUntil's 5000 ms are over and closes a leftover box itself, so that a failure
  // shows in `leftOpen` instead of hanging the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) leftOpen = true, box->done(0);
  });
  guard.start(3000);
  // No report is open at the very start either, so the wait also asks that the switch at 300 ms
  // has happened.
  EXPECT_TRUE(TestApplication::RunUntil([&] { return openBefore >= 0 && DialogWatcher::OpenCount() == 0; }, 5000));
  EXPECT_FALSE(leftOpen) << "the report stayed on screen";
  EXPECT_EQ(openBefore, 1);

  watcher_.SetDismiss(true);
  const int ticksBefore = form->ticks;
  // Set while the timer is off, so nothing ticks until it is enabled below. The handler's own
  // SetEnabled(false) raises the timer's `switchedOff_` above the value noted before the tick, and
  // the queued report is dropped.
  form->Tick(20, [&] {
    form->timer.SetEnabled(false);
    throw Exception("Server has gone away");
  });
  form->timer.SetEnabled(true);
  TestApplication::RunFor(300);
  EXPECT_EQ(form->ticks, ticksBefore + 1);
  EXPECT_EQ(watcher_.Shown().size(), 1u) << "only the first ticks' report was shown";
}

// Each handler waits for six intervals of 5 ms. The timer fires meanwhile, but TTimer::Tick
// returns while `inHandler_` is set, so neither `depth` nor `ticks` moves.
TEST_F(ApplicationLoop, ATickNeverStartsInsideAnother) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  int depth = 0, deepest = 0;
  form->Tick(5, [&] {
    deepest = std::max(deepest, ++depth);
    TestApplication::RunFor(30);  // longer than the interval, handling events meanwhile
    --depth;
    if (form->ticks == 3) Application->Terminate();
  });
  Application->Run();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(form->ticks, 3) << "no tick starts once the end was asked for";
}

TEST_F(ApplicationLoop, EscClosesTheMainWindowWhichEndsTheLoopAndStaysOnScreen) {
  TestForm* form = nullptr;
  Application->CreateForm(form);
  form->Tick(10, [&] {
    // Any key but Esc must leave the window open; if this one closed it, the loop would end with
    // one tick instead of two.
    if (form->ticks == 1) QTest::keyClick(form, Qt::Key_A);
    if (form->ticks == 2) QTest::keyClick(form, Qt::Key_Escape);
  });
  Application->Run();
  EXPECT_TRUE(form->closed);
  EXPECT_EQ(form->ticks, 2);
  EXPECT_TRUE(form->isVisible());
}

class ShowCommand : public ApplicationLoop, public testing::WithParamInterface<int> {};

TEST_P(ShowCommand, MaximisesOrMinimisesTheMainWindow) {
  const int command = GetParam();
  Application->StartupShowCommand = command;
  TestForm* form = nullptr;
  Application->CreateForm(form);
  // Asked for beforehand, so that Run() shows the window with the given command and then returns.
  Application->Terminate();
  Application->Run();
  EXPECT_EQ(form->isMaximized(), command == 3);
  EXPECT_EQ(form->isMinimized(), command == 7);
  EXPECT_TRUE(form->isVisible() || command == 7);
}

// 3 maximises and 7 minimises; 10 and 1 check that other values leave the window in its plain
// state.
INSTANTIATE_TEST_SUITE_P(Commands, ShowCommand, testing::Values(3, 7, 10, 1));

TEST_F(ApplicationLoop, TheFatalStartupReportNamesTheErrorAndTheProgram) {
  try {
    throw EOutOfResources("N\xE3o h\xE1 timers suficientes");
  } catch (...) {
    // It is given no error, so it is called inside the handler, where the current exception can
    // still be named.
    Application->ShowFatalReport();
  }
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  const ShownDialog& report = watcher_.Shown()[0];
  EXPECT_EQ(report.caption, "Application Error");
  // The address differs from run to run, so only its form is checked.
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^Exception EOutOfResources in module app_tests at 0x[0-9a-f]+\\.\\n"
                                                   "Não há timers suficientes\\.\\n$"))
                  .match(report.text)
                  .hasMatch())
      << report.text.toStdString();
  EXPECT_EQ(report.icon, QMessageBox::Critical);
}
