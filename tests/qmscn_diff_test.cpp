// qmscn diff, merge and text run as a user runs them, and as git runs them
// as its diff and merge drivers in a scratch repository.
#include "support/files.h"
#include "support/scn_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qmtest::kScnHeader;

// Runs qmscn's diff, merge and text commands on small scenarios, first directly and then by way of
// git. The function shell does the work for both fixtures: QmscnDiffTest calls it through in_work
// and run, and GitDriverTest adds git and commit_on on top. The member work says where files are
// written, read and commands run, so a derived fixture moves everything by changing it first.
// Scenarios are put together from kScnHeader, the units and kRest, so that two versions differ
// only where a test means them to.
struct ToolRun {
    int code;
    std::string out, err;
};

// Runs a shell command line in `dir`; its exit code, output and errors
// (kept in `err` meanwhile).
ToolRun shell(const std::string& dir, const std::string& line, const std::string& err) {
    const std::string cmd = "cd '" + dir + "' && " + line + " 2>'" + err + "'";
    ToolRun r{-1, "", ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int status = pclose(p);
    // Anything but a normal exit leaves -1, the value r also starts with for a failed popen, so
    // neither can pass for one of the program's own codes.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = qmtest::ReadBytes(err);
    std::filesystem::remove(err);
    return r;
}

class QmscnDiffTest : public ::testing::Test {
protected:
    // The errors go to the scratch folder and not to work. Once work is a repository inside it, an
    // errors file there would turn up as untracked in the output of git status.
    ToolRun in_work(const std::string& line) { return shell(work, line, scratch.str() + "/stderr"); }
    ToolRun run(const std::string& args) { return in_work(std::string(QMSCN_PATH) + " " + args); }
    // Tests write their text with plain line feeds; the file gets CR LF ends, so expected contents
    // read back must go through Crlf as well.
    std::string file(const std::string& name, const std::string& lf_text) {
        qmtest::WriteBytes(work + "/" + name, qmtest::Crlf(lf_text));
        return name;
    }
    std::string read(const std::string& name) { return qmtest::ReadBytes(work + "/" + name); }
    bool exists(const std::string& name) { return std::filesystem::exists(work + "/" + name); }
    qmtest::ScratchDir scratch{"qmdiff"};
    // Built from scratch, so it has to be declared after it.
    std::string work = scratch.str(); // where the files are and the commands run
};

const std::string kUnits = "1 1.1 1 2 5 3 4 0 10 10\n1 1.2 1 2 5 3 4 0 20 20\n";
// A group header at 12,40 announcing 1 member, the member's indented line, an objective at 1,1
// worth 100, and two closing lines. The member count in the header has to follow when members are
// added.
const std::string kRest = "2 1863 7 2 14 30 1 12 40 1 0\n    3.1\n7 1 1 100 0\n0\n0\n";

TEST_F(QmscnDiffTest, DiffPrintsLinesOrJsonWithDiffsExitCodes) {
    file("a.scn", kScnHeader + kUnits + kRest);
    file("b.scn", kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kRest + "end\n");
    ToolRun r = run("diff a.scn b.scn");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "unit 1.1 moved 10,10 -> 11,10\n--- a.scn\n+++ b.scn\n@@ -15,2 +15,3 @@\n 0\n 0\n+end\n");
    EXPECT_EQ(run("diff a.scn b.scn").out, r.out); // the same on every run
    r = run("diff --json a.scn b.scn");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "[\n{\"section\":\"units\",\"kind\":\"moved\",\"entry\":\"1.1\",\"field\":\"x,y\",\"old\":\"10,10\","
                     "\"new\":\"11,10\",\"line_a\":10,\"line_b\":10},\n{\"section\":\"later\",\"kind\":\"added\","
                     "\"entry\":null,\"field\":null,\"old\":null,\"new\":\"end\",\"line_a\":null,\"line_b\":17}\n]\n");
    r = run("diff a.scn a.scn");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(run("diff --json a.scn a.scn").out, "[]\n");
    // Code 2 is a wrong command line and 3 a file that cannot be read, so a script can tell both
    // from 1, which means that the files differ.
    EXPECT_EQ(run("diff a.scn").code, 2);
    EXPECT_EQ(run("diff a.scn b.scn --color").code, 2);
    r = run("diff a.scn missing.scn");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("missing.scn: No such file"), std::string::npos) << r.err;
    EXPECT_EQ(run("diff a.scn .").code, 3);
}

TEST_F(QmscnDiffTest, MergeWritesOutAndItsConflicts) {
    file("o.scn", kScnHeader + kUnits + kRest);
    file("a.scn", kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kRest);
    // Unit 1.1 is moved by both sides to different hexes, unit 1.2 by this side only. One merge
    // thus shows a conflict and a change that goes through.
    file("b.scn", kScnHeader + "1 1.1 1 2 5 3 4 0 12 10\n1 1.2 1 2 5 3 4 0 20 21\n" + kRest);
    ToolRun r = run("merge o.scn a.scn b.scn -o out.scn");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "conflict: unit 1.1 x,y: base 10,10, ours 11,10, theirs 12,10\n");
    // The conflict keeps our 11,10 for unit 1.1, yet unit 1.2 still takes their 20,21: a conflict
    // in one entry does not stop the rest from merging.
    EXPECT_EQ(read("out.scn"),
              qmtest::Crlf(kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 21\n" + kRest));
    EXPECT_EQ(read("out.scn.conflicts"), r.out);
    r = run("merge --json o.scn a.scn b.scn -o out.scn");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "[\n{\"section\":\"units\",\"entry\":\"1.1\",\"field\":\"x,y\",\"base\":\"10,10\",\"ours\":"
                     "\"11,10\",\"theirs\":\"12,10\",\"line_base\":10,\"line_ours\":10,\"line_theirs\":10}\n]\n");
    // The conflicts file follows the chosen form, so after --json it holds JSON as well.
    EXPECT_EQ(read("out.scn.conflicts"), r.out);
    // A clean merge into OURS itself leaves no conflicts file.
    file("b.scn", kScnHeader + "1 1.1 1 2 5 3 4 0 10 10\n1 1.2 1 2 5 3 4 0 20 21\n" + kRest);
    r = run("merge o.scn a.scn b.scn -o out.scn");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The runs above left a conflicts file under this name, so a clean merge has to remove an old
    // one, not just write none.
    EXPECT_FALSE(exists("out.scn.conflicts"));
    // The same inputs as the run before, whose out.scn serves as the expected result. That run
    // must come first, since this one overwrites a.scn.
    r = run("merge o.scn a.scn b.scn -o a.scn");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read("a.scn"), read("out.scn"));
    EXPECT_EQ(run("merge o.scn a.scn b.scn").code, 2);
    EXPECT_EQ(run("merge o.scn a.scn -o x.scn").code, 2);
    EXPECT_EQ(run("merge o.scn a.scn missing.scn -o x.scn").code, 3);
    // Neither the wrong command line nor the missing input may leave an output behind.
    EXPECT_FALSE(exists("x.scn"));
}

TEST_F(QmscnDiffTest, TextIsOneItemALineInAStableOrder) {
    file("a.scn", kScnHeader + "1 2.1 0 0 0 0 0 0 5 5\n1 1.10 0 0 0 0 0 0 1 1\n1 1.2 0 0 0 0 0 0 2 2\n"
                               "2 1863 7 2 14 30 1 12 40 2 0\n    3.1\n    3.2\n7 9 9 5 1\n7 1 2 100 0\nSECTION\n0\n");
    ToolRun r = run("text a.scn");
    EXPECT_EQ(r.code, 0) << r.err;
    // Units are sorted by their names as text, so 1.10 comes before 1.2. The number before x and y
    // in the file moves to the end of the line here.
    const std::string units = "unit 1.10       00 00 00 00 00 01,01 00\nunit 1.2        00 00 00 00 00 02,02 00\n"
                              "unit 2.1        00 00 00 00 00 05,05 00\n";
    const std::string rest = "group 07/02/1863 14:30 12,40 1 2 0: 3.1 3.2\nobjective 1,2 value 100 side 0\n"
                             "objective 9,9 value 5 side 1\nSECTION\n0\n";
    EXPECT_NE(r.out.find("title Quillmoor\nyear 1863\nmonth 7\n"), std::string::npos) << r.out;
    // One search for the joined text shows that units, group, objectives and later lines follow
    // the header in this order with nothing in between.
    EXPECT_NE(r.out.find("hdr_tail[5] 0\n" + units + rest), std::string::npos) << r.out;
    EXPECT_EQ(run("text missing.scn").code, 3);
    EXPECT_EQ(run("text").code, 2);
}

TEST_F(QmscnDiffTest, HelpListsTheCommands) {
    ToolRun r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* c : {"  diff A B", "  merge BASE OURS THEIRS -o OUT", "  text FILE"})
        EXPECT_NE(r.out.find(c), std::string::npos) << c;
    for (const char* c : {"diff", "merge", "text"}) {
        r = run(std::string(c) + " --help");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind(std::string("usage: qmscn ") + c, 0), 0u) << r.out;
    }
}

// git with the lines the README gives: `git diff` through `qmscn text`, `git
// merge` through `qmscn merge`.
class GitDriverTest : public QmscnDiffTest {
protected:
    void SetUp() override {
        // This must come before the first in_work, file or git call, which would otherwise act on
        // the scratch folder itself.
        work = scratch.str() + "/repo";
        std::filesystem::create_directory(work);
        ASSERT_EQ(in_work("command -v git").code, 0) << "git is needed (scripts/deps.sh installs it)";
        const std::string q = QMSCN_PATH;
        git("init -q -b main");
        git("config user.name Tester");
        git("config user.email tester@example.invalid");
        git("config diff.qmscn.textconv '" + q + " text'");
        // Git puts in temporary files for the base, ours and theirs, and takes the merged result
        // from %A, so that is also the output. %P is the file's real path; without it the
        // conflicts would be written under the temporary file's name.
        git("config merge.qmscn.driver '" + q + " merge %O %A %B -o %A --conflicts %P.conflicts'");
        // The attributes tie *.scn to the two drivers configured above; the configuration alone
        // would have no effect.
        qmtest::WriteBytes(work + "/.gitattributes", "*.scn diff=qmscn merge=qmscn\n");
        file("s.scn", kScnHeader + kUnits + kRest);
        git("add .gitattributes s.scn");
        git("commit -q -m base");
    }
    ToolRun git(const std::string& args) {
        // Pointing HOME at the scratch folder and leaving out the system settings keeps the
        // machine's own git configuration from changing the results.
        ToolRun r = in_work("HOME='" + scratch.str() + "' GIT_CONFIG_NOSYSTEM=1 git " + args);
        // A merge may end with 1 for a conflict, so its callers check the code themselves; any
        // other git command that fails is reported here.
        EXPECT_TRUE(r.code == 0 || args.starts_with("merge")) << "git " << args << ": " << r.err;
        return r;
    }
    void commit_on(const std::string& branch, const std::string& lf_text) {
        // Each branch starts from main, whichever is checked out, so the base commit is the common
        // ancestor of any two of them.
        git("checkout -q -b " + branch + " main");
        file("s.scn", lf_text);
        git("commit -q -am " + branch);
    }
};

TEST_F(GitDriverTest, DifferentUnitsAndTheTitleMergeClean) {
    // The 12 characters dropped are "1", "Quillmoor" and their two line ends, 2 + 10, leaving the
    // header from its third line on.
    const std::string renamed = "1\nHarrow\n" + kScnHeader.substr(12);
    commit_on("moves", kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kRest);
    commit_on("renames", renamed + "1 1.1 1 2 5 3 4 0 10 10\n1 1.2 1 2 4 3 4 0 20 20\n" + kRest);
    ToolRun d = git("diff main renames -- s.scn");
    EXPECT_NE(d.out.find("-title Quillmoor\n+title Harrow\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("+unit 1.2        01 02 04 03 04 20,20 00"), std::string::npos) << d.out;
    // commit_on leaves the newest branch checked out, so ours has to be chosen before merging.
    git("checkout -q moves");
    ToolRun m = git("merge -q --no-edit renames");
    EXPECT_EQ(m.code, 0) << m.out << m.err;
    EXPECT_EQ(read("s.scn"),
              qmtest::Crlf(renamed + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 4 3 4 0 20 20\n" + kRest));
    // An empty status also shows that the merge was committed and that no conflicts file was left
    // behind.
    EXPECT_EQ(git("status --porcelain").out, "");
}

TEST_F(GitDriverTest, OneUnitMovedToTwoHexesIsAConflictThatKeepsOurs) {
    const std::string ours = kScnHeader + "1 1.1 1 2 5 3 4 0 11 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kRest;
    commit_on("ours", ours);
    commit_on("theirs", kScnHeader + "1 1.1 1 2 5 3 4 0 12 10\n1 1.2 1 2 5 3 4 0 20 20\n" + kRest);
    git("checkout -q ours");
    ToolRun m = git("merge --no-edit theirs");
    EXPECT_EQ(m.code, 1) << m.out << m.err;
    EXPECT_NE(m.out.find("conflict: unit 1.1 x,y: base 10,10, ours 11,10, theirs 12,10"), std::string::npos)
        << m.out;
    // The file is our version unchanged, without git's conflict markers, so it still reads as a
    // scenario.
    EXPECT_EQ(read("s.scn"), qmtest::Crlf(ours));
    // UU marks the file as changed by both sides and unresolved: the driver's exit code 1 reached
    // git. The conflicts file lies beside it, untracked.
    EXPECT_EQ(git("status --porcelain").out, "UU s.scn\n?? s.scn.conflicts\n");
    EXPECT_EQ(read("s.scn.conflicts"), "conflict: unit 1.1 x,y: base 10,10, ours 11,10, theirs 12,10\n");
}

} // namespace
