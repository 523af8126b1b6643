// The health file of the real panel, with its data module on the private server: written at the
// start, at every change of state and at the end, never at a refresh that changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DialogWatcher.h"
#include "Files.h"
#include "PanelHealth.h"
#include "Promtool.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "TestServer.h"
#include "dmDados.h"
#include "prjTarvola.h"

namespace {

// Each test starts the whole panel from a settings file written for it, with a health file in a
// folder of its own. When the server is not available SetUp leaves early; TearDown still runs
// then, and copes with the empty pointers.
class HealthFile : public testing::Test {
 protected:
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
    testserver::CreateStandardOrderTable("SAUDE");
    std::filesystem::remove_all(SettingsPath());
    std::ofstream(SettingsPath()) << "[HostName]\nHostName=" << (testserver::TcpAvailable() ? "127.0.0.1" : "localhost")
                                  << "\n[DataBase]\nDataBase=SAUDE\n[User_Name]\nUser_Name=root\n[Health]\nFile="
                                  << file() << "\n";
    application_ = std::make_unique<TestApplication>();
    watcher_ = std::make_unique<DialogWatcher>();
    Application->CreateForm(Dados);
    Application->CreateForm(frmSenha);
    ASSERT_TRUE(Dados->Conexao.Connected());
    frmSenha->show();
    // Goes on once the window has painted a frame, or after 5 seconds.
    TestApplication::RunUntil([] { return frmSenha->CurrentFrame().lastPainted.has_value(); }, 5000);
  }
  void TearDown() override {
    watcher_.reset();
    application_.reset();
    std::filesystem::remove_all(SettingsPath());
  }

  std::string file() const { return (folder_.path() / "painel.prom").string(); }
  std::string Text() const { return ReadWholeFile(file()); }
  // Each write puts a new file in place: its inode tells one write from the next.
  ino_t Written() const {
    struct stat info {};
    // 0 stands for no file.
    return ::stat(file().c_str(), &info) == 0 ? info.st_ino : 0;
  }
  // Replaces all rows by `count` flagged orders, numbered from 101.
  static void Flag(int count) {
    testserver::Sql("DELETE FROM SAUDE.SENHA_PEDIDO");
    for (int i = 0; i < count; ++i)
      testserver::Sql("INSERT INTO SAUDE.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('" + std::to_string(101 + i) +
                      "', NOW(), 'TELA')");
  }
  // Calls the handler directly, past TTimer, so an error in it would reach the test instead of
  // being reported.
  static void Tick() { frmSenha->Timer2Timer(&frmSenha->Timer2); }
  // Callers put a line feed at both ends of `line`, so that "painel_orders_shown 3" cannot match a
  // value of 30.
  static bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

  // Declared first and so destroyed last: the folder is still there when the application writes
  // for the last time.
  TempFolder folder_;
  std::unique_ptr<TestApplication> application_;
  std::unique_ptr<DialogWatcher> watcher_;
};

}  // namespace

TEST_F(HealthFile, FollowsTheRefreshesAndIsWrittenOnlyWhenSomethingChanges) {
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0) << "written at the start";
  EXPECT_EQ(info.st_mode & 07777, 0644u) << "for the node exporter's user";
  EXPECT_TRUE(Has(Text(), "\npainel_showing 0\n")) << "no refresh yet\n" << Text();

  Flag(3);
  Tick();
  std::string text = Text();
  // As the node exporter reads it, in whatever locale the panel runs.
  if (HavePromtool()) {
    EXPECT_EQ(PromtoolSays(text), "") << text;
  }
  for (const char* line : {"\npainel_showing 1\n", "\npainel_orders_shown 3\n", "\npainel_database_up 1\n",
                           "\npainel_refresh_failures_total 0\n", "\npainel_shop_open 1\n"})
    EXPECT_TRUE(Has(text, line)) << line << text;

  const ino_t before = Written();
  Tick();
  Tick();
  EXPECT_EQ(Written(), before) << "refreshes that change nothing write nothing";
  Flag(2);
  Tick();
  EXPECT_NE(Written(), before);
  EXPECT_TRUE(Has(Text(), "\npainel_orders_shown 2\n")) << Text();

  // A failed refresh: at once, through the report that the loop shows.
  testserver::Sql("ALTER TABLE SAUDE.SENHA_PEDIDO RENAME TO SAUDE.OUTRA");
  frmSenha->Timer2.SetInterval(30);
  TestApplication::RunUntil([&] { return Has(Text(), "\npainel_database_up 0\n"); }, 5000);
  frmSenha->Timer2.SetEnabled(false);
  text = Text();
  EXPECT_TRUE(Has(text, "\npainel_showing 0\n")) << text;
  EXPECT_FALSE(Has(text, "\npainel_refresh_failures_total 0\n")) << text;

  testserver::Sql("ALTER TABLE SAUDE.OUTRA RENAME TO SAUDE.SENHA_PEDIDO");
  Tick();
  EXPECT_TRUE(Has(Text(), "\npainel_showing 1\n")) << Text();

  frmSenha->close();
  application_.reset();
  EXPECT_TRUE(Has(Text(), "\npainel_showing 0\n")) << "the last word: no longer showing\n" << Text();
}

// The TV's word over HDMI-CEC waits up to a second per adapter: asked off the panel's thread, the
// file written at once without it and again when it comes.
TEST(HealthFileTelevision, IsAskedOffThePanelsThreadAndWrittenWhenItAnswers) {
  TestApplication application;
  TempFolder folder;
  const std::string file = (folder.path() / "painel.prom").string();
  std::atomic<bool> askedOnThePanelsThread{false};
  std::atomic<int> asked{0};
  const auto panelThread = std::this_thread::get_id();
  PanelState state;
  PanelHealth health(file, RunningPanel("design", 4),
                     {[] { return TForm::Frame{}; },
                      [&] {
                        askedOnThePanelsThread = askedOnThePanelsThread || std::this_thread::get_id() == panelThread;
                        ++asked;
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        return std::optional(TelevisionPower::Standby);
                      }},
                     state);
  EXPECT_EQ(ReadWholeFile(file).find("painel_tv_powered"), std::string::npos) << "written before the TV answered";
  EXPECT_TRUE(TestApplication::RunUntil(
      [&] { return ReadWholeFile(file).find("\npainel_tv_powered 0\n") != std::string::npos; }, 5000))
      << ReadWholeFile(file);
  state.shopOpen = false;
  health.StateChanged(state);
  TestApplication::RunUntil([&] { return asked == 2; }, 5000);
  EXPECT_EQ(asked, 2) << "asked again when the shop closed";
  EXPECT_FALSE(askedOnThePanelsThread);
}

// A frame that stops reaching the screen (a change not painted within PanelHealth::PaintWait) is
// said at the next refresh, not only at the next heartbeat a minute later.
TEST(HealthFileFrame, AFrameThatStopsReachingTheScreenIsSaidAtTheNextRefresh) {
  TestApplication application;
  TempFolder folder;
  const std::string file = (folder.path() / "painel.prom").string();
  TForm::Frame frame{std::chrono::system_clock::now(), std::nullopt, true};
  PanelState state;
  state.databaseUp = true;
  state.lastRefresh = PanelState::Clock::now();
  PanelHealth health(file, RunningPanel("design", 4), {[&] { return frame; }, [] { return std::nullopt; }}, state);
  ASSERT_NE(ReadWholeFile(file).find("\npainel_frame_current 1\n"), std::string::npos) << ReadWholeFile(file);
  frame.changeWaitingSince = std::chrono::steady_clock::now() - PanelHealth::PaintWait - std::chrono::seconds(1);
  state.lastRefresh = PanelState::Clock::now();  // a refresh that changed nothing else
  health.StateChanged(state);
  const std::string text = ReadWholeFile(file);
  EXPECT_NE(text.find("\npainel_frame_current 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npainel_showing 0\n"), std::string::npos) << text;
}
