/*
 * Drives the panel window against a private MariaDB server and compares its number cells with the
 * rows of SENHA_PEDIDO. The fixture builds the table, the settings file, the application and the
 * forms in that order, as the later ones depend on the earlier. A test then changes rows through
 * Flag, Insert or plain SQL, runs Tick and reads the captions back through Cells or GridCells.
 * Subclasses keep the same start and add [Display] settings. Two tests let the timer run instead,
 * to see what the reports do while a query keeps failing.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <fstream>

#include "CellGrid.h"
#include "DialogWatcher.h"
#include "Label.h"
#include "TestApplication.h"
#include "TestServer.h"
#include "dmDados.h"
#include "prjTarvola.h"

namespace {

// The program as it starts: the data module connected through the settings file beside this test
// program, then the panel window; ticks are run by hand or by the timer.
class Refresh : public testing::Test {
 protected:
  // A skip or a failed ASSERT in here keeps the test body from running, but TearDown still runs.
  // It copes because resetting an empty unique_ptr does nothing.
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
    testserver::CreateStandardOrderTable("PAINEL");
    std::filesystem::remove_all(SettingsPath());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the forms are created. With localhost the MariaDB client takes the Unix socket, which needs
    // no TCP port.
    std::ofstream(SettingsPath()) << "[HostName]\nHostName=" << (testserver::TcpAvailable() ? "127.0.0.1" : "localhost")
                                  << "\n[DataBase]\nDataBase=PAINEL\n[User_Name]\nUser_Name=root\n"
                                  << DisplaySettings();
    application_ = std::make_unique<TestApplication>();
    watcher_ = std::make_unique<DialogWatcher>();
    Application->CreateForm(Dados);
    Application->CreateForm(frmSenha);
    ASSERT_TRUE(Dados->Conexao.Connected());
    frmSenha->show();
  }
  void TearDown() override {
    watcher_.reset();
    application_.reset();
    std::filesystem::remove_all(SettingsPath());
  }

  static void Insert(const std::string& values) {
    testserver::Sql("INSERT INTO PAINEL.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES " + values);
  }
  // Flags `count` orders, numbered from 101, the first the oldest.
  static void Flag(int count) {
    // The table is emptied first, so a smaller count after a larger one leaves no old rows. Row i
    // gets number 101 + i and the time 10:00 plus i minutes: i = 2 gives '103' at 10:02.
    testserver::Sql("DELETE FROM PAINEL.SENHA_PEDIDO");
    for (int i = 0; i < count; ++i)
      Insert("('" + std::to_string(101 + i) + "', '2026-01-01 10:00' + INTERVAL " + std::to_string(i) +
             " MINUTE, 'TELA')");
  }

  // SetUp appends this to the settings file. A subclass's override is reached because GoogleTest
  // calls SetUp after the constructors have finished.
  virtual std::string DisplaySettings() const { return ""; }

  // Calls the timer's handler directly, so a test need not wait out the interval or run the event
  // loop to get a refresh.
  static void Tick() { frmSenha->Timer2Timer(&frmSenha->Timer2); }

  static std::vector<std::string> Cells() {
    return {frmSenha->Label5.Caption(), frmSenha->Label6.Caption(), frmSenha->Label7.Caption(),
            frmSenha->Label8.Caption()};
  }
  // With [Display] Cells beyond four: every number cell, in the order they are filled.
  static std::vector<std::string> GridCells() {
    std::vector<std::string> texts;
    for (const TLabel* cell : frmSenha->Choices->Grid->Numbers()) texts.push_back(cell->Caption());
    return texts;
  }

  std::unique_ptr<TestApplication> application_;
  std::unique_ptr<DialogWatcher> watcher_;
  using Texts = std::vector<std::string>;
};

}  // namespace

TEST_F(Refresh, CellsShowTheFlaggedOrdersOldestFirst) {
  // The cases run in order on one window, so they also check that cells are cleared: going from 6
  // flagged to 2 must turn the third and fourth cells back to "----".
  const struct {
    int flagged;
    Texts cells;
    // clang-format off
  } cases[] = {
      {0, {"----", "----", "----", "----"}}, {1, {"101", "----", "----", "----"}},
      {3, {"101", "102", "103", "----"}},    {4, {"101", "102", "103", "104"}},
      {6, {"101", "102", "103", "104"}},     {2, {"101", "102", "----", "----"}},
      {0, {"----", "----", "----", "----"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flagged);
    Flag(c.flagged);
    Tick();
    EXPECT_EQ(Cells(), c.cells);
  }
}

TEST_F(Refresh, NumbersMoveUpWhenTheOldestLeaves) {
  Flag(3);
  Tick();
  testserver::Sql("UPDATE PAINEL.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO = '101'");
  Tick();
  EXPECT_EQ(Cells(), (Texts{"102", "103", "----", "----"}));
}

TEST_F(Refresh, BlankAndLongNumbers) {
  // A row without a number still takes a cell, shown empty, while "----" marks a cell without a
  // row. The twenty digits are cut to the first fifteen.
  Insert(
      "(NULL, '2026-01-01 10:01', 'TELA'), ('', '2026-01-01 10:02', 'TELA'),"
      "('12345678901234567890', '2026-01-01 10:03', 'TELA')");
  Tick();
  EXPECT_EQ(Cells(), (Texts{"", "", "123456789012345", "----"}));
}

TEST_F(Refresh, CellsShowPlaceholdersUntilTheFirstTick) {
  Flag(2);
  EXPECT_EQ(Cells(), (Texts{"----", "----", "----", "----"}));
  EXPECT_EQ(frmSenha->Timer2.Interval(), 3500);
  EXPECT_FALSE(Dados->qManut.Active()) << "the query waits for the first tick";
  Tick();
  EXPECT_TRUE(Dados->qManut.Active());
}

TEST_F(Refresh, AnUnchangedResultRepaintsNothing) {
  Flag(3);
  Tick();
  // Lets the paints caused by the first tick happen before the counter is installed, or they would
  // be counted as the second tick's.
  TestApplication::RunFor(50);
  int paints = 0;
  struct Counter : QObject {
    int& count;
    explicit Counter(int& c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      // False passes the event on, so the window still handles what is counted.
      return false;
    }
  } counter(paints);
  frmSenha->installEventFilter(&counter);
  Tick();
  // Qt delivers posted repaints from the event loop; without this run the count would be 0 even if
  // the tick had asked for one.
  TestApplication::RunFor(50);
  EXPECT_EQ(paints, 0);
  frmSenha->removeEventFilter(&counter);
}

// While a report is on screen its own wait runs the ticks: what the test does meanwhile runs from a
// timer inside that wait.
TEST_F(Refresh, AWrongColumnTypeFailsEveryTickWithOneReport) {
  Flag(2);
  Tick();
  testserver::Sql("ALTER TABLE PAINEL.SENHA_PEDIDO MODIFY ID_SENHA BIGINT NOT NULL AUTO_INCREMENT");
  // Set before the interval is shortened, so that the first report stays open while further ticks
  // come in behind it.
  watcher_->SetDismiss(false);
  frmSenha->Timer2.SetInterval(30);
  // Minus one means the callback has not run yet; 0 would be a real count, no report open.
  int open = -1;
  QTimer::singleShot(600, [&] {
    open = DialogWatcher::OpenCount();
    watcher_->SetDismiss(true);
  });
  TestApplication::RunUntil([&] { return open >= 0; }, 5000);
  EXPECT_EQ(open, 1);
  ASSERT_GE(watcher_->Shown().size(), 1u);
  EXPECT_EQ(watcher_->Shown()[0].text, QString::fromUtf8("qManut: Campo 'ID_SENHA' não é do tipo esperado."));
  EXPECT_EQ(Cells(), (Texts{"101", "102", "----", "----"})) << "the cells keep the last good numbers";
}

TEST_F(Refresh, ThePanelRecoversByItselfWhenTheServerComesBack) {
  Flag(2);
  Tick();
  watcher_->SetDismiss(false);
  frmSenha->Timer2.SetInterval(100);

  testserver::Stop();
  int openDuringOutage = -1;
  std::size_t reportsDuringOutage = 0;
  Texts cellsDuringOutage;
  // The outage is sampled before the server starts again, and Flag comes last because it needs the
  // server.
  QTimer::singleShot(800, [&] {
    openDuringOutage = DialogWatcher::OpenCount();
    reportsDuringOutage = watcher_->Shown().size();
    cellsDuringOutage = Cells();
    testserver::Start();
    Flag(3);
  });
  // The first condition keeps the wait from ending before the outage was sampled. The third cell
  // was "----" until Flag(3), so "103" there proves a fresh read after the restart.
  EXPECT_TRUE(TestApplication::RunUntil(
      [&] { return openDuringOutage >= 0 && DialogWatcher::OpenCount() == 0 && Cells()[2] == "103"; }, 10000))
      << "the report closes by itself and the cells follow the table again";
  EXPECT_EQ(openDuringOutage, 1);
  EXPECT_EQ(reportsDuringOutage, 1u);
  ASSERT_FALSE(watcher_->Shown().empty());
  EXPECT_TRUE(watcher_->Shown()[0].text.startsWith("SQL Error: ")) << watcher_->Shown()[0].text.toStdString();
  EXPECT_EQ(cellsDuringOutage, (Texts{"101", "102", "----", "----"}));
  EXPECT_EQ(Cells(), (Texts{"101", "102", "103", "----"}));
}

namespace {

// A rush: twelve cells, and how many more orders wait.
class RushRefresh : public Refresh {
 protected:
  // Cells beyond four need Layout=fit, and More=on brings the corner label and the longer LIMIT.
  std::string DisplaySettings() const override { return "[Display]\nLayout=fit\nCells=12\nMore=on\n"; }
  // "101", "102", ... for the first `shown` cells, "----" for the rest of the twelve.
  static Texts Numbered(int shown) {
    Texts texts;
    for (int i = 0; i < 12; ++i) texts.push_back(i < shown ? std::to_string(101 + i) : "----");
    return texts;
  }
};

}  // namespace

TEST_F(RushRefresh, TheCellsShowTheOldestTwelveAndTheCornerHowManyMoreWait) {
  ASSERT_TRUE(frmSenha->Choices->Grid);
  ASSERT_TRUE(frmSenha->Choices->MoreOrders);
  EXPECT_EQ(Dados->qManut.SQL(), "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 113")
      << "the twelve, the hundred counted beyond them, and one to tell there are more";
  // The corner shows flagged minus twelve: 14 gives "+2" and 112 gives "+100". At 113 the LIMIT is
  // full, so the count can no longer be exact and the text becomes "+100 ou mais", the same as for
  // 400.
  const struct {
    int flagged;
    int shown;
    const char* more;
    // clang-format off
  } cases[] = {
      {0, 0, ""},    {5, 5, ""},          {12, 12, ""},  {14, 12, "+2"},          {112, 12, "+100"},
      {113, 12, "+100 ou mais"},          {400, 12, "+100 ou mais"},            {3, 3, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flagged);
    Flag(c.flagged);
    Tick();
    EXPECT_EQ(GridCells(), Numbered(c.shown));
    EXPECT_EQ(frmSenha->Choices->MoreOrders->Caption(), c.more);
  }
}

class SixCells : public Refresh {
 protected:
  std::string DisplaySettings() const override { return "[Display]\nLayout=fit\nCells=6\n"; }
};

TEST_F(SixCells, ReadOnlyTheRowsTheCellsShow) {
  EXPECT_EQ(Dados->qManut.SQL(), "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 6");
  EXPECT_FALSE(frmSenha->Choices->MoreOrders);
  // Nine match the query but six are read, so 107 to 109 stay on the server.
  Flag(9);
  Tick();
  EXPECT_EQ(Dados->qManut.RecordCount(), 6);
  EXPECT_EQ(GridCells(), (Texts{"101", "102", "103", "104", "105", "106"}));
}
