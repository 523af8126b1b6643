/*
 * Builds a small tree of settings files, hands SiteSettings the path of the main one and checks
 * the merged values, the file each came from and the drop-ins passed over with their reasons. The
 * fixture makes the folders and the link; each test writes its files before it constructs
 * SiteSettings, and then only asks the finished object. The last test goes through owners and
 * permissions, and part of it takes effect only when run as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "Files.h"
#include "LookSettings.h"
#include "SiteSettings.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A settings file reached through a link, as beside the packaged program, and its drop-in folder
// beside the file the link leads to.
class SiteSettingsTest : public testing::Test {
 protected:
  SiteSettingsTest() {
    fs::create_directories(etc() / "painel.d");
    fs::create_directories(folder_.path() / "program");
    // The link dangles until a test writes etc()/painel.ini, which create_symlink allows. Tests
    // write through etc() and read through link().
    fs::create_symlink(etc() / "painel.ini", link());
  }
  fs::path etc() const { return folder_.path() / "etc"; }
  // The origin of a value from the main file is expected as this path, the link as it was given,
  // while drop-ins are named by their path under etc().
  fs::path link() const { return folder_.path() / "program" / "painel.ini"; }
  void DropIn(const std::string& name, const std::string& text) { WriteWholeFile(etc() / "painel.d" / name, text); }

  TempFolder folder_;
};

}  // namespace

TEST_F(SiteSettingsTest, LaterDropInsWinInNameOrderAndEachValueNamesItsFile) {
  WriteWholeFile(etc() / "painel.ini",
                 "[HostName]\nHostName=caixa01\n[Display]\nLayout=design\nColor=#112233\nHighlight=5\n");
  // Written before 10-chain.ini, so the order of creation differs from the order of names and only
  // sorting makes the shop win. The lower-case section and key must still override [Display]
  // Layout.
  DropIn("20-shop.ini", "[display]\nlayout=fit\n");
  DropIn("10-chain.ini", "[Display]\nLayout=design\nCells=9\n[Sound]\nChime=on\n");
  // This and the next two would set Color to #FFFFFF if they were read; the main file's #112233
  // has to survive. One does not end in .ini, the others begin with a dot.
  DropIn("30-late.INI.bak", "[Display]\nColor=#FFFFFF\n");
  DropIn(".10-chain.ini.swp", "[Display]\nColor=#FFFFFF\n");
  DropIn(".hidden.ini", "[Display]\nColor=#FFFFFF\n");
  DropIn("15-empty.ini", "");
  // A folder with a fitting name is neither listed as a drop-in nor reported as passed over.
  fs::create_directory(etc() / "painel.d" / "folder.ini");
  const SiteSettings settings(link().string());
  const std::string chain = (etc() / "painel.d" / "10-chain.ini").string();
  const std::string shop = (etc() / "painel.d" / "20-shop.ini").string();
  EXPECT_EQ(settings.DropIns(),
            (std::vector<std::string>{chain, (etc() / "painel.d" / "15-empty.ini").string(), shop}));
  EXPECT_TRUE(settings.PassedOverDropIns().empty()) << "an empty drop-in is read, and says nothing";

  const struct {
    const char* section;
    const char* key;
    const char* value;
    std::string origin;
    // clang-format off
  } cases[] = {
      {"Display", "Layout", "fit", shop},                   // the shop's over the chain's over the file's
      {"Display", "Cells", "9", chain},                     // the chain's alone
      {"DISPLAY", "color", "#112233", link().string()},     // the settings file's, no drop-in has it
      {"Sound", "Chime", "on", chain},
      {"Sound", "Voice", "default", ""},                    // nobody's
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key);
    EXPECT_EQ(settings.ReadString(c.section, c.key, "default"), c.value);
    EXPECT_EQ(settings.Origin(c.section, c.key), c.origin);
  }
  // What painel-check lists: each key once, as it applies.
  std::vector<std::string> listed;
  // A key keeps the place and the spelling of its first appearance, whichever file wins: Layout
  // stays first in Display though the shop set it last as "layout", and Cells, which only the
  // chain has, follows the main file's keys.
  for (const auto& s : settings.Settings()) listed.push_back(s.section + " " + s.key + "=" + s.value + " " + s.origin);
  EXPECT_EQ(listed, (std::vector<std::string>{"HostName HostName=caixa01 " + link().string(),
                                              "Display Layout=fit " + shop, "Display Color=#112233 " + link().string(),
                                              "Display Highlight=5 " + link().string(), "Display Cells=9 " + chain,
                                              "Sound Chime=on " + chain}));
  // A room's reader takes the merged value.
  EXPECT_EQ(ReadLookSettings(settings).Layout, PanelLayout::Fit);
}

TEST_F(SiteSettingsTest, ADropInThatCannotBeReadIsNamedAndTheOthersStillApply) {
  WriteWholeFile(etc() / "painel.ini", "[Display]\nLayout=design\n");
  DropIn("10-chain.ini", "[Display]\nLayout=fit\n");
  // The target is never made, so opening the link fails with "No such file or directory". The path
  // reported is that of the link in painel.d, not of its target.
  fs::create_symlink(folder_.path() / "gone.ini", etc() / "painel.d" / "20-gone.ini");
  const SiteSettings settings(link().string());
  ASSERT_EQ(settings.PassedOverDropIns().size(), 1u);
  EXPECT_EQ(settings.PassedOverDropIns()[0].path, (etc() / "painel.d" / "20-gone.ini").string());
  EXPECT_EQ(settings.PassedOverDropIns()[0].why, "cannot be read (No such file or directory)");
  EXPECT_EQ(settings.ReadString("Display", "Layout", ""), "fit");
}

TEST_F(SiteSettingsTest, WithoutADropInFolderTheSettingsFileAloneApplies) {
  // fs::remove takes away a folder only if it is empty, so this has to come before any DropIn.
  fs::remove(etc() / "painel.d");
  WriteWholeFile(etc() / "painel.ini", "[Display]\nLayout=fit\n");
  const SiteSettings settings(link().string());
  EXPECT_TRUE(settings.DropIns().empty());
  EXPECT_EQ(settings.ReadString("Display", "Layout", ""), "fit");
  // With no main file either, construction does not throw and the caller's default comes back.
  EXPECT_EQ(SiteSettings((folder_.path() / "missing.ini").string()).ReadString("Display", "Layout", "design"),
            "design");
}

// The panel's own user, which the service runs it as, must not override root's settings: a drop-in
// counts only in a folder, and as a file, that its owner alone may write, that owner being root or
// whoever owns the settings file's folder.
TEST_F(SiteSettingsTest, OnlyADropInThatItsOwnerAloneMayWriteApplies) {
  WriteWholeFile(etc() / "painel.ini", "[TLS]\nMode=verify\n");
  const fs::path dropIns = etc() / "painel.d";
  // Only root may give a file away. For another user the two ownership cases change nothing, so
  // they expect the drop-in to apply.
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    std::function<void()> change;
    const char* passedOver;  // the path's end and why; empty: the drop-in applies
    // clang-format off
  } cases[] = {
      {"as made", [] {}, ""},
      {"the file writable by its group", [&] { fs::permissions(dropIns / "zz.ini", fs::perms(0664)); },
       "zz.ini may be written by others than "},
      {"the file writable by all", [&] { fs::permissions(dropIns / "zz.ini", fs::perms(0666)); },
       "zz.ini may be written by others than "},
      {"the folder writable by its group", [&] { fs::permissions(dropIns, fs::perms(0775)); },
       "painel.d may be written by others than "},
      {"the folder owned by another user", [&] { if (root) { ASSERT_EQ(::chown(dropIns.c_str(), 65534, 65534), 0); } },
       root ? "painel.d is owned by nobody, not root" : ""},
      {"the file owned by another user", [&] { if (root) { ASSERT_EQ(::chown((dropIns / "zz.ini").c_str(), 65534, 65534), 0); } },
       root ? "zz.ini is owned by nobody, not root" : ""},
      {"a pipe", [&] { fs::remove(dropIns / "zz.ini"); ::mkfifo((dropIns / "zz.ini").c_str(), 0644); },
       "zz.ini is not a file"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round undoes what the one before may have changed: the folder's mode, its owner, then
    // the file itself. Without it a folder left at 0775 would make the later cases fail for the
    // wrong reason.
    fs::permissions(dropIns, fs::perms(0755));
    if (root) {
      ASSERT_EQ(::chown(dropIns.c_str(), 0, 0), 0);
    }
    // Removed rather than overwritten, so that the new file gets the running user as its owner
    // again and no pipe is left in its place, where a write would wait for a reader.
    fs::remove(dropIns / "zz.ini");
    DropIn("zz.ini", "[TLS]\nMode=off\n");
    // Set outright because the umask decides the mode of a new file: under 0002 it would be 0664,
    // and even "as made" would be passed over.
    fs::permissions(dropIns / "zz.ini", fs::perms(0644));
    c.change();
    const SiteSettings settings(link().string());
    const std::string passedOver = c.passedOver;
    if (passedOver.empty()) {
      EXPECT_EQ(settings.ReadString("TLS", "Mode", ""), "off");
      EXPECT_TRUE(settings.PassedOverDropIns().empty());
      continue;
    }
    EXPECT_EQ(settings.ReadString("TLS", "Mode", ""), "verify") << "root's settings file holds";
    // One entry also when the folder is at fault: the folder is reported once, not each file in
    // it.
    ASSERT_EQ(settings.PassedOverDropIns().size(), 1u);
    const auto& passed = settings.PassedOverDropIns()[0];
    // Path and reason are joined because the expected text spans both: the end of the path, a
    // space, then the start of the reason.
    const std::string said = passed.path + " " + passed.why;
    EXPECT_NE(said.find(passedOver), std::string::npos) << said;
    // True for "painel.d is owned by ...", false for "zz.ini is not a file".
    EXPECT_EQ(passed.folder, passedOver.starts_with("painel.d"));
  }
}
