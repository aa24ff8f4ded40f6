// The qmscn companion: output, exit codes and files, run as a user runs it.
#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the qmscn program through a shell and checks the output, the exit code and the files of its
// dump, resave, new and map commands. QmscnTest supplies run, which gathers the results into a
// ToolRun, and a scratch folder for the files; QmscnMap adds a settings file of its own through
// the environment. Expected results are exact texts, golden files or a telling fragment, and the
// tables of bad calls also check that no output file is left behind.
struct ToolRun {
    int code;
    std::string out, err;
};

class QmscnTest : public ::testing::Test {
protected:
    ToolRun run(const std::string& args) {
        std::string err = dir + "/stderr.txt";
        // The arguments go to the shell as they are, so a table row can carry a redirection of its
        // own, such as >/dev/full. There is no change of folder, so the tests pass full paths.
        std::string cmd = std::string(QMSCN_PATH) + " " + args + " 2>" + err;
        ToolRun r{};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return {-1, "", ""};
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        int status = pclose(p);
        // An end by signal becomes -1, so a crash is never mistaken for one of the program's own
        // exit codes.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read(err);
        std::filesystem::remove(err);
        return r;
    }
    static std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    void write(const std::string& p, const std::string& bytes) { qmtest::WriteBytes(p, bytes); }
    // Must stay ahead of dir, which is initialised from it.
    qmtest::ScratchDir scratch{"qmtool"};
    std::string dir = scratch.str();
};

const std::string kExample = QM_TEST_DATA "/example.scn";

TEST_F(QmscnTest, DumpPrintsOneJsonObjectInKeyOrder) {
    ToolRun r = run(kExample);
    EXPECT_EQ(r.code, 2); // a file is no command

    r = run("dump " + kExample);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"title\":\"Quillmoor\",\"year\":1863,\"month\":7,\"day\":1,\"hour\":8,\"minute\":0,"
              "\"hdr_extra\":1,\"turns\":8,\"first_side\":0,\"first_phase\":0,\"inf_pts\":10,"
              "\"cav_pts\":20,\"art_pts\":30,\"inf_q\":10,\"cav_q\":20,\"art_q\":30,"
              "\"major_defeat\":200,\"minor_defeat\":300,\"minor_victory\":400,"
              "\"major_victory\":500,\"q1a\":0,\"q1b\":0,\"q1c\":0,\"q2a\":0,\"q2b\":0,"
              "\"hdr_tail\":[0,0,0,0,0,0],\"units\":[\"1.2.3      01 02 05 03 04 12,34 00\"],"
              "\"reserves\":[\"07/02/1863 14:30 12,40 1 1 0\",\"  2.1.1\"],"
              "\"objectives\":[{\"x\":20,\"y\":15,\"value\":100,\"side\":0}]}\n");
    EXPECT_EQ(r.err, "");
}

// 0xE9 becomes U+00E9 and 0x80 the euro sign U+20AC, while 0x81, which Windows-1252 leaves
// undefined, passes through as U+0081. The year 65535 is held in 16 signed bits and shows as -1.
// The file stops after its third line, and dump still succeeds.
TEST_F(QmscnTest, DumpDecodesWindows1252AndShowsSignedValues) {
    std::string f = dir + "/t.scn";
    write(f, "1\r\nCaf\xE9 \x80\x81\r\n-1 65535 1 8 0 0 0 1 8\r\n");
    ToolRun r = run("dump " + f);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"title\":\"Caf\xC3\xA9 \xE2\x82\xAC\xC2\x81\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"year\":-1,\"month\":-1,"), std::string::npos) << r.out;
}

// Entries are written as JSON strings of their own: every character that
// JSON escapes, in every form, and nothing else escaped.
TEST_F(QmscnTest, DumpEscapesEntriesAsJsonStrings) {
    std::string f = dir + "/t.scn";
    // The sixth number moves behind the position, so 1 2 3 4 5 6 7 8 is shown as 01 02 03 04 05
    // 07,08 06. The unit that starts with 0x01 is second in the file but comes first in the text
    // order of the list. In the last line, the carriage return before "y" belongs to the entry;
    // the one before the newline does not.
    write(f, "1\r\nT\r\n1863 7 1 8 0 0 0 1 8\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
             "1 a\"b\\c 1 2 3 4 5 6 7 8\r\n1 \x01\x08\x1b\x1f\x7f\xe9 1 2 3 4 5 6 7 8\r\n"
             "2 1863 7 1 8 0 5 5 0 1 0\r\n  1.\"q\x02\t\f\ry\r\n");
    ToolRun r = run("dump " + f);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"units\":[\"\\u0001\\b\\u001b\\u001f\x7f\xC3\xA9     01 02 03 04 05 07,08 06\","
                         "\"a\\\"b\\\\c      01 02 03 04 05 07,08 06\"]"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(",\"  1.\\\"q\\u0002\\t\\f\\ry\"]"), std::string::npos) << r.out;
}

TEST_F(QmscnTest, ResaveMergesAndNewWritesTheFirstSave) {
    std::string in = dir + "/in.scn", out = dir + "/out.scn";
    std::string old = read(kExample);
    // The replacement is 3 + 5 + 5 = 13 bytes long, which is why the expected text below is cut 13
    // bytes from the end. TAIL ends in a bare newline here and must come back with a carriage
    // return added.
    old.replace(old.size() - 6, 6, "0\r\nTAIL\n7 x\r\n"); // trailing sections of our own
    write(in, old);
    ToolRun r = run("resave " + in + " " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string expect = old.substr(0, old.size() - 13) + "0\r\nTAIL\r\n7 x\r\n";
    EXPECT_EQ(read(out), expect);
    EXPECT_EQ(read(in), old);
    // OUT the same as IN: runs as Save, keeping the trailing sections.
    r = run("resave " + in + " " + in);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(in), expect);

    // The new command takes no input, so these lines are the built-in defaults, with no units,
    // reserves or objectives.
    r = run("new " + dir + "/new.scn");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(dir + "/new.scn"), "1\r\nQuillmoor\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n"
                                      "200 300 400 500\r\n0 0 0\r\n0 0\r\n0 0 0 0 0 0\r\n0\r\n0\r\n");
}

TEST_F(QmscnTest, ExitCodes) {
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here:
    // without a check of the file's kind the run would hang.
    ASSERT_EQ(::mkfifo((dir + "/pipe.scn").c_str(), 0600), 0);
    struct Case {
        std::string args;
        int code;
        std::string err; // expected in stderr
    };
    // Wrong command lines give 2, and failures with files give 1. /dev/full accepts an open but
    // fails each write for lack of space, so those rows test errors that appear only when data is
    // written out. /proc/self/mem counts as a regular file and opens, but reading it at address 0
    // fails.
    const Case cases[] = {
        {"", 2, "usage"},
        {"frobnicate", 2, "unknown command"},
        {"dump", 2, "usage: qmscn dump FILE"},
        {"dump a b", 2, "usage"},
        {"resave " + kExample, 2, "usage: qmscn resave IN OUT"},
        {"new", 2, "usage"},
        {"dump " + dir + "/missing.scn", 1, "Could not open scn file"},
        {"dump " + dir, 1, "Could not open scn file\n" + dir + ": Is a directory"},
        // Anything but a regular file is refused at once, its kind named.
        {"dump " + dir + "/pipe.scn", 1, "pipe.scn: Is a named pipe (FIFO), not a regular file"},
        {"resave /dev/zero " + dir + "/o.scn", 1, "/dev/zero: Is a device, not a regular file"},
        // A regular file that cannot be read is no scenario of defaults.
        {"dump /proc/self/mem", 1, "Could not read scn file\n/proc/self/mem: Input/output error"},
        {"dump " + kExample + " >/dev/full", 1,
         "qmscn dump: could not write the output: No space left on device"},
        {"resave " + dir + "/missing.scn " + dir + "/o.scn", 1, "Could not open scn file"},
        {"resave " + kExample + " " + dir + "/no/such/o.scn", 1, "Could not open new file"},
        {"resave " + kExample + " /dev/full", 1, "No space left on device"},
        {"new " + dir, 1, "Could not open new file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Two rows name this file as OUT with an input that is refused, so OUT must not be created
    // before IN has been read.
    EXPECT_FALSE(std::filesystem::exists(dir + "/o.scn"));
}

// qmscn map writes the whole extent as the map window draws it; the
// settings give what the options leave open.
class QmscnMap : public QmscnTest {
protected:
    void SetUp() override {
        ini = dir + "/qmx.ini";
        // The program started by popen inherits this environment. The settings file itself does
        // not exist until a test writes it. The member env is built before SetUp runs, so ahead of
        // this change.
        setenv("QMX_INI", ini.c_str(), 1);
    }
    qmtest::SavedEnv env{"QMX_INI"};
    std::string ini;
    const std::string sample = QM_EXAMPLES "/sample.scn";
    const std::string oob = QM_EXAMPLES "/main.oob";
};

TEST_F(QmscnMap, TheSampleMatchesItsGoldenPicture) {
    ToolRun r = run("map " + sample + " --oob " + oob + " -o " + dir + "/map.svg");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read(dir + "/map.svg"), read(QM_TEST_DATA "/sample_map.svg"));
}

TEST_F(QmscnMap, OptionsAndSettingsChooseTheColumnsAndTheMapSize) {
    // Each call overwrites the same m.svg and returns its text. The exit code is checked with
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    auto svg = [&](const std::string& args) {
        ToolRun r = run("map " + sample + " " + args + " -o " + dir + "/m.svg");
        EXPECT_EQ(r.code, 0) << args << ": " << r.err;
        return read(dir + "/m.svg");
    };
    const std::string plain = svg("");
    // Without --oob a counter's title is its identifier alone.
    EXPECT_NE(plain.find("<title>1.4.2.1</title>"), std::string::npos);
    EXPECT_EQ(plain.find("shade\" d="), std::string::npos); // no map size: nothing shaded
    // Even columns lower: the grid's tile starts a column earlier and the counters move.
    const std::string even = svg("--even");
    // The tile moves from -40 to -100, so a column is 60 units wide.
    EXPECT_NE(plain.find("pattern id=\"hexes\" patternUnits=\"userSpaceOnUse\" x=\"-40\""), std::string::npos);
    EXPECT_NE(even.find("pattern id=\"hexes\" patternUnits=\"userSpaceOnUse\" x=\"-100\""), std::string::npos);
    EXPECT_NE(plain, even);
    EXPECT_EQ(svg("--odd"), plain);
    const std::string sized = svg("--size 70,50");
    EXPECT_NE(sized.find("shade\" d="), std::string::npos);
    EXPECT_NE(sized.find("viewBox=\"-160 -173.21 "), std::string::npos);
    // The settings' values stand where no option is given.
    write(ini, "[QMW]\nmapodd=0\nmapsize=70,50\n");
    EXPECT_EQ(svg(""), svg("--even --size=70,50"));
    EXPECT_EQ(svg("--odd --size 70,50"), sized);
}

TEST_F(QmscnMap, BadArgumentsAndFiles) {
    // As with the other commands, a wrong command line gives 2 and a file that cannot be read or
    // written gives 1.
    const struct {
        std::string args;
        int code;
        const char* err;
    } cases[] = {
        {"map", 2, "FILE is missing"},
        {"map " + sample, 2, "-o OUT.svg is missing"},
        {"map " + sample + " -o", 2, "-o needs a file"},
        {"map " + sample + " --size 0,5 -o " + dir + "/m.svg", 2, "--size must be COLUMNS,ROWS"},
        {"map " + sample + " --size 5 -o " + dir + "/m.svg", 2, "--size must be COLUMNS,ROWS"},
        {"map " + sample + " --zoom -o " + dir + "/m.svg", 2, "unknown option --zoom"},
        {"map " + sample + " " + sample + " -o " + dir + "/m.svg", 2, "only one FILE"},
        {"map " + dir + "/missing.scn -o " + dir + "/m.svg", 1, "Could not open scn file"},
        {"map " + sample + " --oob " + dir + "/missing.oob -o " + dir + "/m.svg", 1, "Could not open oob file"},
        {"map " + sample + " -o " + dir + "/no/such/m.svg", 1, "Could not write the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // The rows with a missing scenario or order of battle name a writable OUT, so this also shows
    // that the inputs are read before the picture is created.
    EXPECT_FALSE(std::filesystem::exists(dir + "/m.svg"));
}

// Help that was asked for goes to standard output with exit code 0, unlike the usage text of a
// wrong call, which goes to standard error with 2.
TEST_F(QmscnTest, HelpOnEachCommand) {
    for (const char* args : {"--help", "dump --help", "resave --help", "new --help", "map --help"}) {
        SCOPED_TRACE(args);
        ToolRun r = run(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind("usage: qmscn", 0), 0u) << r.out;
    }
}

} // namespace
