// Links that another user plants in a sticky folder everyone may write to
// (/tmp): every writer follows a link only where the system's own rule for
// such folders would let the user follow it, whatever that rule is set to
// on this machine. Run as root, with the links made by uid 65534.
#include "harness.h"

#include "editor/recovery_store.h"
#include "os/filelock.h"
#include "os/ini.h"
#include "os/instance.h"
#include "os/textfile.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Has a second user plant symbolic links, then runs the writers against them, first the file layer
// directly, then the command-line program and the editor. The folder's sticky bit and owner and
// the link's owner decide whether a write must be refused or must go through. A refusal is proved
// from two sides: the error names the link, and the folder behind it still holds what it held at
// the start. SetUp builds those folders, other_link plants the links and write_through does one
// complete save.
constexpr uid_t kOther = 65534;

class SharedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running, so no test meets
        // half-made folders.
        if (::geteuid() != 0)
            GTEST_SKIP() << "links of another user need root to make";
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no setpriv";
        // Others must reach the shared folder to put links into it.
        ::chmod(scratch.str().c_str(), 0755);
        // The mode is set by a chmod of its own because the umask would take write bits from one
        // given at creation. The leading 1 is the sticky bit.
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        fs::create_directory(victim);
        qmtest::WriteBytes(victim + "/config.txt", "keep me\n");
    }
    // A link made by uid 65534 (in `folder`, the shared one by default).
    void other_link(const std::string& to, const std::string& link) {
        // ln needs no existing target, so dangling links can be made too. The quotes keep a path
        // with spaces in one piece.
        const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups ln -s '" + to + "' '" + link + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        struct stat st;
        // lstat looks at the link itself; stat would report the target's owner, and fail on a
        // dangling link. A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        ASSERT_EQ(st.st_uid, kOther);
    }
    std::string refusal(const std::string& link) const {
        return link + " is a link made by another user in a shared folder";
    }
    bool victim_as_it_was() const {
        // The entry count catches what the content can't: a new.scn made through the folder link
        // would make it 2.
        return qmtest::ReadBytes(victim + "/config.txt") == "keep me\n" &&
               std::distance(fs::directory_iterator(victim), fs::directory_iterator()) == 1;
    }
    static bool write_through(const std::string& target, std::string& error) {
        pf::SafeWriter w;
        // The steps stop at the first that fails, and the error is read while the writer still
        // exists.
        const bool ok = w.open(target) && w.write("new\n") && w.commit();
        error = w.error();
        return ok;
    }

    // Must stay above shared and victim, whose initialisers call it; members are initialised in
    // the order of declaration.
    qmtest::ScratchDir scratch{"qm-links"};
    std::string shared = scratch.str() + "/shared";
    std::string victim = scratch.str() + "/victim";
};

TEST_F(SharedLinks, TheWriterRefusesAnotherUsersLinkInASharedFolder) {
    other_link(victim + "/config.txt", shared + "/game.scn");
    other_link(victim + "/made.scn", shared + "/dangling.scn");
    other_link(victim, shared + "/folder");
    // In turn: a link to a file, a link to nothing, and a linked folder holding an old and a new
    // name.
    for (const std::string name : {"game.scn", "dangling.scn", "folder/config.txt", "folder/new.scn"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(write_through(shared + "/" + name, error));
        // The link is the first path part: "folder/new.scn" gives "folder", while "game.scn" has
        // no slash and stays whole.
        const std::string link = shared + "/" + name.substr(0, name.find('/'));
        EXPECT_EQ(error, refusal(link));
        EXPECT_TRUE(victim_as_it_was());
        // A save that renamed a new file over the link would leave a regular file here.
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// Where the system follows the link for the user, so does the writer.
TEST_F(SharedLinks, LinksTheSystemWouldFollowAreFollowed) {
    std::string error;
    // The user's own link in the shared folder.
    fs::create_symlink(victim + "/config.txt", shared + "/mine.scn");
    EXPECT_TRUE(write_through(shared + "/mine.scn", error)) << error;
    // The writer turns the LF it was given into CR LF.
    EXPECT_EQ(qmtest::ReadBytes(victim + "/config.txt"), "new\r\n");

    // Another user's link in a folder that is not sticky.
    const std::string open_folder = scratch.str() + "/open";
    fs::create_directory(open_folder);
    ::chmod(open_folder.c_str(), 0777);
    // The target doesn't exist yet, so following the link has to create it.
    other_link(victim + "/b.scn", open_folder + "/b.scn");
    EXPECT_TRUE(write_through(open_folder + "/b.scn", error)) << error;
    EXPECT_EQ(qmtest::ReadBytes(victim + "/b.scn"), "new\r\n");

    // The link of the shared folder's owner.
    const std::string theirs = scratch.str() + "/theirs";
    fs::create_directory(theirs);
    // The folder now has the same owner as the link, which lifts the refusal although the folder
    // is sticky.
    ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
    ::chmod(theirs.c_str(), 01777);
    other_link(victim + "/c.scn", theirs + "/c.scn");
    EXPECT_TRUE(write_through(theirs + "/c.scn", error)) << error;
    EXPECT_EQ(qmtest::ReadBytes(victim + "/c.scn"), "new\r\n");
}

TEST_F(SharedLinks, QmscnWritersRefuseIt) {
    other_link(victim + "/config.txt", shared + "/game.scn");
    other_link(victim + "/map.svg", shared + "/map.svg");
    const std::string in = scratch.str() + "/in.scn";
    fs::copy_file(QM_TEST_DATA "/example.scn", in);
    struct Case {
        std::string args, link;
    };
    for (const Case& c : {Case{"new " + shared + "/game.scn", shared + "/game.scn"},
                          Case{"resave " + in + " " + shared + "/game.scn", shared + "/game.scn"},
                          Case{"map " + in + " -o " + shared + "/map.svg", shared + "/map.svg"}}) {
        SCOPED_TRACE(c.args);
        const std::string err = scratch.str() + "/err.txt";
        const int status = std::system((std::string(QMSCN_PATH) + " " + c.args + " 2>" + err).c_str());
        // system returns a wait status, so the exit code must be taken out of it. Exactly 1 is
        // asked for, as a shell that can't find the program gives 127.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(qmtest::ReadBytes(err).find(refusal(c.link)), std::string::npos) << qmtest::ReadBytes(err);
        EXPECT_TRUE(victim_as_it_was());
    }
}

// The settings file, the recovery folder and the locks are never reached
// through such a link either.
TEST_F(SharedLinks, SettingsRecoveryFolderAndLocksRefuseIt) {
    other_link(victim + "/config.txt", shared + "/qmx.ini");
    std::string error;
    EXPECT_FALSE(pf::ini_put(shared + "/qmx.ini", "QMW", "dir", "/x", &error));
    EXPECT_EQ(error, refusal(shared + "/qmx.ini"));

    other_link(victim, shared + "/state");
    int fd = -1;
    NewRunName(shared + "/state/qmedt", std::time(nullptr), fd);
    EXPECT_EQ(fd, -1);
    // Gives the listing something to find behind the link, so that an empty result isn't just an
    // empty folder. It is removed again because victim_as_it_was allows a single entry.
    qmtest::WriteBytes(victim + "/run-1.scn", "planted\n");
    EXPECT_TRUE(EndedRuns(shared + "/state", "").empty());
    fs::remove(victim + "/run-1.scn");

    EXPECT_EQ(pf::create_locked_file(shared + "/state/run.lock"), -1);
    {
        // Puts the variable back at the end of the block. A lock file made through the link would
        // show as a second entry in the check below.
        qmtest::SavedEnv env{"QMX_LOCK"};
        ::setenv("QMX_LOCK", (shared + "/state/qmedt.lock").c_str(), 1);
        pf::InstanceLock held;
        held.acquire("qmedt-linktest");
        held.release();
    }
    EXPECT_TRUE(victim_as_it_was());
}

class SharedLinksEditor : public Harness {};

TEST_F(SharedLinksEditor, SaveAsOntoTheLinkIsRefusedAndSaysWhy) {
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "links of another user need root and setpriv to make";
    const std::string shared = (dir / "shared").string(), victim = (dir / "victim").string();
    ::chmod(dir.c_str(), 0755);
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    fs::create_directory(victim);
    qmtest::WriteBytes(victim + "/config.txt", "keep me\n");
    const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups ln -s " + victim + "/config.txt " +
                            shared + "/game.scn";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Start();
    // Drops boxes from the start, so the count below is of those Save As brings up.
    hl.boxes.clear();
    hl.answer_file(shared + "/game.scn");
    hl.menu(kTmplMain, ids::kCmdSaveAs);
    Pump();
    ASSERT_EQ(hl.boxes.size(), 1u);
    // The editor's own line comes first, then the writer's reason on the next.
    EXPECT_EQ(hl.boxes[0].text,
              "Could not open new file\n" + shared + "/game.scn is a link made by another user in a shared folder");
    EXPECT_EQ(qmtest::ReadBytes(victim + "/config.txt"), "keep me\n");
}

} // namespace
