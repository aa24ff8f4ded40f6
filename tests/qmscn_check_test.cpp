// qmscn check, run as a user runs it: the findings in the compilers' form
// and as JSON against a golden file, the order-of-battle file it takes,
// several files, the exit codes; and resave's refusals.
#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int code;
    std::string out, err;
};

class QmscnCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(QM_TEST_DATA "/check.oob", dir + "/check.oob");
        fs::copy_file(QM_TEST_DATA "/check_findings.scn", dir + "/check_findings.scn");
        // The settings give the order of battle as a bare file name, which lets a later test show
        // that the name is looked up beside each scenario and not in one fixed folder.
        std::ofstream(ini) << "[QMW]\noob=check.oob\n";
    }
    // Runs qmscn in the scratch folder with its own settings.
    ToolRun run(const std::string& args) {
        const std::string err = dir + "/stderr.txt";
        // The redirection belongs to the last command only, so the file gets what qmscn itself
        // reports, while popen hands back standard output. Keeping the two apart lets a test
        // compare either one exactly.
        const std::string cmd = "cd '" + dir + "' && QMX_INI='" + ini + "' " + QMSCN_PATH + " " + args + " 2>" + err;
        ToolRun r{};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return {-1, "", ""};
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        // A shell that did not end by exiting gives -1, as a failed popen does above. No test
        // expects a negative code, so both show up as failures.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = qmtest::ReadBytes(err);
        fs::remove(err);
        return r;
    }
    void write(const std::string& name, const std::string& bytes) { qmtest::WriteBytes(dir + "/" + name, bytes); }
    // Members are built in the order they are declared: dir takes its path from scratch, and ini
    // is made from dir. Reordering them would read a member before it exists.
    qmtest::ScratchDir scratch{"qmcheck"};
    std::string dir = scratch.str();
    std::string ini = dir + "/qmx.ini";
};

const std::string kClean = "1\r\nClean\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 400 500\r\n"
                           "0 0 0\r\n0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 12 34\r\n0\r\n0\r\n";

TEST_F(QmscnCheckTest, JsonMatchesTheGoldenFile) {
    const ToolRun r = run("check check_findings.scn --json");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, qmtest::ReadBytes(QM_TEST_DATA "/check_findings.json"));
    EXPECT_EQ(r.err, "");
    // The comma operator finishes the write before the program starts, and lets the result still
    // be a const.
    const ToolRun clean = (write("c.scn", kClean), run("check c.scn --json"));
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, "[]\n");
}

TEST_F(QmscnCheckTest, OneFindingALineInTheCompilersForm) {
    const ToolRun r = run("check check_findings.scn");
    EXPECT_EQ(r.code, 1);
    // The inner find gives the end of the first line, the outer one the end of the second, so the
    // substring is exactly the first two findings with their line ends.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n', r.out.find('\n') + 1) + 1),
              "check_findings.scn:6: warning: the major defeat 400 is above the minor defeat 300 [victory-order]\n"
              "check_findings.scn:10: error: identifier 1.1 is used 2 times among the units and reserve members "
              "[duplicate-id]\n");
    // One line end per finding, so this fixes the total at 11 and catches a finding gained or lost
    // after the two compared above.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 11);
    // Only warnings: exit 0.
    write("w.scn", "1\r\nW\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 400 500\r\n0 0 0\r\n"
                   "0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 0 0\r\n0\r\n0\r\n");
    const ToolRun w = run("check w.scn");
    EXPECT_EQ(w.code, 0);
    // The file has kClean's layout with the unit's last two numbers set to 0 0, and that alone
    // brings the warning.
    EXPECT_EQ(w.out, "w.scn:10: warning: unit 1.1 at 0,0: not placed [position]\n");
}

TEST_F(QmscnCheckTest, OrderOfBattleFromTheOptionOrTheSettings) {
    // 1.4.1 is the sample army's, not the fixture's.
    write("c.scn", kClean.substr(0, kClean.find("1 1.1")) + "1 1.4.1 32 1 8 1 7 1 15 14\r\n0\r\n0\r\n");
    // The settings' relative name, taken from each scenario's folder.
    fs::create_directory(dir + "/sub");
    fs::copy_file(dir + "/c.scn", dir + "/sub/c.scn");
    // The sample army gets the name from the settings, so the same scenario text meets a different
    // order of battle in each folder.
    fs::copy_file(QM_EXAMPLES "/main.oob", dir + "/sub/check.oob");
    ToolRun r = run("check c.scn sub/c.scn");
    EXPECT_EQ(r.code, 1);
    // Both scenarios are checked in one run but only the first is reported: the copy in sub finds
    // 1.4.1 in the check.oob beside it.
    EXPECT_EQ(r.out, "c.scn:10: error: unit 1.4.1 is in neither side of the order of battle [unknown-id]\n");
    // --oob wins.
    r = run("check c.scn --oob sub/check.oob");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    // None to be read: a notice, and the rules that need it skipped.
    r = run("check c.scn --oob=none.oob check_findings.scn");
    EXPECT_EQ(r.code, 1);
    // The whole of standard error is compared, so the notice must come once although two scenarios
    // are checked.
    EXPECT_EQ(r.err, "qmscn check: cannot read the order of battle none.oob: the rules unknown-id, "
                     "strength and heading-unit are skipped\n");
    EXPECT_EQ(r.out.find("unknown-id"), std::string::npos);
    EXPECT_EQ(r.out.find("strength"), std::string::npos);
    // A rule that needs no order of battle still reports, and its error is what makes the exit
    // code 1.
    EXPECT_NE(r.out.find("check_findings.scn:10: error: identifier 1.1 is used 2 times"), std::string::npos);
}

TEST_F(QmscnCheckTest, ExitCodes) {
    write("c.scn", kClean);
    fs::create_directory(dir + "/folder");
    struct Case {
        std::string args;
        int code;
        const char* err; // expected in stderr
    };
    // The codes are 0 for no errors, 1 for findings that are errors, 2 for a bad command line and
    // 3 for a file that cannot be read. With several files the highest counts: in the last case a
    // clean file at the end does not lower the 3.
    const Case cases[] = {
        {"check", 2, "FILE is missing"},
        {"check --json", 2, "FILE is missing"},
        {"check c.scn --frob", 2, "unknown option --frob"},
        {"check c.scn --oob", 2, "--oob needs a file"},
        {"check c.scn", 0, ""},
        {"check check_findings.scn", 1, ""},
        {"check missing.scn", 3, "qmscn check: missing.scn: cannot be read"},
        {"check folder", 3, "cannot be read"},
        // Several files: the worst.
        {"check c.scn check_findings.scn", 1, ""},
        {"check missing.scn check_findings.scn c.scn", 3, "missing.scn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    const ToolRun help = run("check --help");
    EXPECT_EQ(help.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // help begins with the usage line.
    EXPECT_EQ(help.out.rfind("usage: qmscn check", 0), 0u);
}

TEST_F(QmscnCheckTest, ResaveRefusesAFileThatIsNoScenarioUnlessForced) {
    fs::copy_file(QM_EXAMPLES "/main.oob", dir + "/army.oob");
    const std::string army = qmtest::ReadBytes(dir + "/army.oob");
    ToolRun r = run("resave army.oob out.scn");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("army.oob does not look like a scenario file"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/out.scn"));
    // Input and output are the same file here, so a refusal that came after the output was opened
    // would already have destroyed the army.
    r = run("resave army.oob army.oob");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(qmtest::ReadBytes(dir + "/army.oob"), army);
    r = run("resave --force army.oob out.scn");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/out.scn"));
}

TEST_F(QmscnCheckTest, ResaveRefusesALineTheReaderWouldSplit) {
    // y missing: the unit line Save builds is 99 characters.
    const std::string file = kClean.substr(0, kClean.find("1 1.1")) + "1 " + std::string(80, 'x') +
                             " 1 2 5 3 4 0 12\r\n0\r\n0\r\n";
    // The unit line as written has 2 + 80 + 15 = 97 characters. Writing it out again adds the
    // missing y as a blank and a digit, which makes 99, one more than the limit of 98.
    write("long.scn", file);
    const ToolRun r = run("resave long.scn long.scn");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Could not save: the line of unit xxxxxxxxxxxxxxxx... would be longer than 98 "
                     "characters, which is read back as two lines.\n");
    // The output named is the input, so the refusal has to come before anything is written.
    EXPECT_EQ(qmtest::ReadBytes(dir + "/long.scn"), file);
    const ToolRun c = run("check long.scn");
    EXPECT_NE(c.out.find("long.scn:10: error: the line Save writes for unit xxxxxxxxxxxxxxxx... would be 99 "
                         "characters"),
              std::string::npos)
        << c.out;
}

} // namespace
