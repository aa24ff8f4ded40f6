// qmscn oob: prints the list's entries, exit codes, UTF-8 output.
#include "oob/parser.h"
#include "oob_worked.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built qmscn program through the shell and checks its exit code, standard output and
// standard error. Qmscn redirects both streams into files in a scratch directory and returns them
// as a Result, which the tests compare with worked listings or with ListOob run on the same file.
// The exit codes checked are 0 for success, 1 for a file that cannot be opened, read or written,
// and 2 for wrong usage.
struct Result {
    int code;
    std::string out, err;
};

class OobCmd : public ::testing::Test {
protected:
    static std::string Slurp(const fs::path& p) { return qmtest::ReadBytes(p); }
    // args goes into the shell command as it stands, so callers put paths in single quotes. Each
    // run overwrites out and err, which is why both are read before returning.
    Result Qmscn(const std::string& args)
    {
        const fs::path out = dir / "out", err = dir / "err";
        const std::string cmd = std::string("'") + QMSCN_PATH + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        // -1 lies outside the range of real exit codes, so an abnormal end cannot match an
        // expected code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    static std::string Lines(const std::vector<std::string>& v)
    {
        std::string s;
        for (const auto& e : v)
            s += e + "\n";
        return s;
    }
    // Must stay above dir: members are initialised in the order of declaration, and dir takes its
    // path from scratch.
    qmtest::ScratchDir scratch{"qm-oobcmd"};
    fs::path dir = scratch.path();
};

const std::string kWorked = QM_TEST_DATA "/oob_worked.oob";

TEST_F(OobCmd, PrintsTheEntriesOfEitherSide)
{
    // Without --side the command lists side 1.
    Result r = Qmscn("oob '" + kWorked + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Lines(kWorkedSide1));
    EXPECT_EQ(r.err, "");
    for (const char* args : {" --side 2", " --side=2"}) {
        r = Qmscn("oob '" + kWorked + "'" + args);
        EXPECT_EQ(r.code, 0) << args;
        EXPECT_EQ(r.out, Lines(kWorkedSide2)) << args;
    }
    r = Qmscn("oob --side 1 '" + kWorked + "'");
    EXPECT_EQ(r.out, Lines(kWorkedSide1));
}

TEST_F(OobCmd, SampleArmyMatchesTheEditorsListing)
{
    std::ifstream in(QM_EXAMPLES "/main.oob", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    for (int side : {1, 2}) {
        const Result r = Qmscn("oob " QM_EXAMPLES "/main.oob --side " + std::to_string(side));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, Lines(ListOob(s.str(), side).entries)); // ASCII: UTF-8 is the same
    }
}

TEST_F(OobCmd, EightBitTextComesOutAsUtf8)
{
    const fs::path f = dir / "accents.oob";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(f, std::ios::binary) << "H\r\nCaf\xE9 \x81\x93x\x94\r\n";
    const Result r = Qmscn("oob '" + f.string() + "'");
    EXPECT_EQ(r.code, 0);
    // Columns are counted before the conversion to UTF-8: the four-character name is padded to 40,
    // and one separating space follows, which makes 36 + 1 = 37 spaces. Byte 93 becomes a curly
    // quote, as in Windows-1252, while 81, which has no character there, becomes U+0081.
    EXPECT_EQ(r.out, "1            Caf\xC3\xA9" + std::string(37, ' ') +
                         "\xC2\x81\xE2\x80\x9Cx\xE2\x80\x9D\n");
}

TEST_F(OobCmd, MissingFileAndUsageErrors)
{
    Result r = Qmscn("oob '" + (dir / "none.oob").string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Could not open oob file\n" + (dir / "none.oob").string() + ": No such file or directory\n");

    // Anything but a regular file is refused at once, its kind named.
    ASSERT_EQ(::mkfifo((dir / "pipe.oob").c_str(), 0600), 0);
    r = Qmscn("oob '" + (dir / "pipe.oob").string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Could not open oob file\n" + (dir / "pipe.oob").string() +
                         ": Is a named pipe (FIFO), not a regular file\n");
    r = Qmscn("oob /dev/zero");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Could not open oob file\n/dev/zero: Is a device, not a regular file\n");

    // In turn: no file, an option without its value, a side out of range, an empty side, an
    // unknown option and two files.
    for (const std::string& args : std::vector<std::string>{"oob", "oob --side", "oob '" + kWorked + "' --side 3",
                                   "oob '" + kWorked + "' --side=", "oob --bogus '" + kWorked + "'",
                                   "oob '" + kWorked + "' '" + kWorked + "'"}) {
        r = Qmscn(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("usage: qmscn oob FILE [--side 1|2]"), std::string::npos) << args;
    }

    r = Qmscn("oob --help");
    EXPECT_EQ(r.code, 0);
    // A position of 0 means that the text starts with the usage line. Help goes to standard
    // output, unlike the usage errors above.
    EXPECT_EQ(r.out.rfind("usage: qmscn oob FILE [--side 1|2]\n", 0), 0u);
}

TEST_F(OobCmd, FullOutputIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const fs::path err = dir / "err";
    // Built by hand because Qmscn sends standard output to a file. Writes to /dev/full fail as on
    // a full disk, possibly not before buffered output is flushed.
    const std::string cmd = std::string("'") + QMSCN_PATH + "' oob '" + kWorked +
                            "' >/dev/full 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Slurp(err), "qmscn oob: could not write the listing\n");
}

TEST_F(OobCmd, UnreadableFileIsReported)
{
    if (!std::ifstream("/proc/self/mem"))
        GTEST_SKIP() << "no /proc/self/mem";
    // This file opens normally but fails when read from its start, which separates the read error
    // from the open error.
    const Result r = Qmscn("oob /proc/self/mem");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Could not read oob file\n");
}

} // namespace
