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

// A code of -1 means that the pipe could not be opened or that the command did not end by exiting,
// so it matches none of the codes the tests expect.
struct ToolRun {
    int code;
    std::string out, err;
};

class QmscnTest : public ::testing::Test {
protected:
    // `env` goes before the program: "env -u DISPLAY" and the like.
    ToolRun run(const std::string& args, const std::string& env = "") {
        // popen hands back standard output alone, so standard error travels through a file in the
        // scratch folder.
        std::string err = dir + "/stderr.txt";
        // A shell reads this line, so a case can add a redirection such as ">/dev/full", and paths
        // must hold no spaces or shell characters. Nothing is put between `env` and the program:
        // `env` has to end in a space.
        std::string cmd = env + std::string(QMSCN_PATH) + " " + args + " 2>" + err;
        ToolRun r{};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return {-1, "", ""};
        char buf[4096];
        std::size_t n;
        // Read to the end before pclose, which would otherwise close the pipe on a tool still
        // writing. Appending by count keeps zero bytes.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read(err);
        std::filesystem::remove(err);
        return r;
    }
    static std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    void write(const std::string& p, const std::string& bytes) { qmtest::WriteBytes(p, bytes); }
    // Declared before `dir`, which is initialised from it: members are built in the order of their
    // declaration.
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

TEST_F(QmscnTest, DumpDecodesWindows1252AndShowsSignedValues) {
    std::string f = dir + "/t.scn";
    // In Windows-1252 E9 is U+00E9 and 80 is the euro sign, U+20AC; 81 has no character there and
    // is expected as U+0081. The second number of the date line, 65535, must come out as -1, the
    // same 16 bits read as signed.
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
    // The six lines of "1" stand where `new` writes its six lines between the date and the
    // entries. After them a leading 1 marks a unit and a leading 2 a reserve.
    write(f, "1\r\nT\r\n1863 7 1 8 0 0 0 1 8\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
             "1 a\"b\\c 1 2 3 4 5 6 7 8\r\n1 \x01\x08\x1b\x1f\x7f\xe9 1 2 3 4 5 6 7 8\r\n"
             "2 1863 7 1 8 0 5 5 0 1 0\r\n  1.\"q\x02\t\f\ry\r\n");
    ToolRun r = run("dump " + f);
    ASSERT_EQ(r.code, 0) << r.err;
    // Byte 7F stays as it is, since JSON escapes only the quote, the backslash and what lies below
    // 20 hex. The entry that comes second in the file is listed first. Names are padded to 11
    // characters: six and 5 spaces, or five and 6. Of the numbers 1 to 8 the last two are the
    // position, shown as 07,08 ahead of the 06.
    EXPECT_NE(r.out.find("\"units\":[\"\\u0001\\b\\u001b\\u001f\x7f\xC3\xA9     01 02 03 04 05 07,08 06\","
                         "\"a\\\"b\\\\c      01 02 03 04 05 07,08 06\"]"),
              std::string::npos)
        << r.out;
    // The carriage return before the y belongs to the entry and is escaped; the CR LF at the end
    // of the line is not part of it.
    EXPECT_NE(r.out.find(",\"  1.\\\"q\\u0002\\t\\f\\ry\"]"), std::string::npos) << r.out;
}

TEST_F(QmscnTest, ResaveMergesAndNewWritesTheFirstSave) {
    std::string in = dir + "/in.scn", out = dir + "/out.scn";
    std::string old = read(kExample);
    // The new ending is 13 bytes long: 3 for "0\r\n", 5 for "TAIL\n" with its bare line feed, and
    // 5 for "7 x\r\n".
    old.replace(old.size() - 6, 6, "0\r\nTAIL\n7 x\r\n"); // trailing sections of our own
    write(in, old);
    ToolRun r = run("resave " + in + " " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    // Cutting those 13 bytes off leaves the untouched front part. The expected ending differs only
    // in TAIL, whose bare line feed is written as CR LF.
    std::string expect = old.substr(0, old.size() - 13) + "0\r\nTAIL\r\n7 x\r\n";
    EXPECT_EQ(read(out), expect);
    EXPECT_EQ(read(in), old);
    // OUT the same as IN: runs as Save, keeping the trailing sections.
    r = run("resave " + in + " " + in);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(in), expect);

    r = run("new " + dir + "/new.scn");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(dir + "/new.scn"), "1\r\nQuillmoor\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n"
                                      "200 300 400 500\r\n0 0 0\r\n0 0\r\n0 0 0 0 0 0\r\n0\r\n0\r\n");
}

TEST_F(QmscnTest, ExitCodes) {
    // Opening a pipe that has no writer normally waits for one, so a tool that opened it before
    // looking at its kind would hang the test here.
    ASSERT_EQ(::mkfifo((dir + "/pipe.scn").c_str(), 0600), 0);
    struct Case {
        std::string args;
        int code;
        std::string err; // expected in stderr
    };
    // Code 2 stands for a command line that makes no sense, code 1 for a file or device that
    // failed. `err` need only occur somewhere in the message, so the shorter texts leave the
    // wording around them free.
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
    // Two of the resave cases name o.scn as OUT and fail on IN: a failed read must not leave an
    // output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/o.scn"));
}

// qmscn map writes the whole extent as the map window draws it; the
// settings give what the options leave open.
class QmscnMap : public QmscnTest {
protected:
    // The tool inherits the variable through popen. The file itself is not created here, so a test
    // runs without settings until it writes `ini`.
    void SetUp() override {
        ini = dir + "/qmx.ini";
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
    // Compared byte for byte, so a deliberate change to the drawing needs a new golden file as
    // well.
    EXPECT_EQ(read(dir + "/map.svg"), read(QM_TEST_DATA "/sample_map.svg"));
}

TEST_F(QmscnMap, OptionsAndSettingsChooseTheColumnsAndTheMapSize) {
    // Each call overwrites the same m.svg and returns its text. The check is an EXPECT because
    // ASSERT returns without a value, which a lambda returning a string does not allow.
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
    // The grid moves by one column of 60 units: -40 - 60 = -100.
    EXPECT_NE(plain.find("pattern id=\"hexes\" patternUnits=\"userSpaceOnUse\" x=\"-40\""), std::string::npos);
    EXPECT_NE(even.find("pattern id=\"hexes\" patternUnits=\"userSpaceOnUse\" x=\"-100\""), std::string::npos);
    EXPECT_NE(plain, even);
    EXPECT_EQ(svg("--odd"), plain);
    const std::string sized = svg("--size 70,50");
    EXPECT_NE(sized.find("shade\" d="), std::string::npos);
    EXPECT_NE(sized.find("viewBox=\"-160 -173.21 "), std::string::npos);
    // The settings' values stand where no option is given.
    write(ini, "[QMW]\nmapodd=0\nmapsize=70,50\n");
    // Both settings are now in force. This line shows that they equal the options --even and
    // --size; the next, that --odd wins over mapodd=0, as `sized` was drawn before the file
    // existed.
    EXPECT_EQ(svg(""), svg("--even --size=70,50"));
    EXPECT_EQ(svg("--odd --size 70,50"), sized);
}

TEST_F(QmscnMap, BadArgumentsAndFiles) {
    // The two bad --scale values give 2 in either build, so they are judged before the question
    // whether PNG can be written. The well-formed 2000 gets past that, and its message depends on
    // the build.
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
        {"map " + sample + " --scale 0 -o " + dir + "/m.png", 2, "--scale needs pixels for a hex"},
        {"map " + sample + " --scale 40x -o " + dir + "/m.png", 2, "--scale needs pixels for a hex"},
        {"map " + sample + " --scale 2000 -o " + dir + "/m.png", 1,
         QM_MAP_PICTURES ? "larger than 16384 pixels" : "it writes SVG only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/m.svg"));
}

// The size an SVG picture says it has, from its width and height.
std::pair<double, double> SvgSize(const std::string& svg) {
    // The leading space keeps names such as stroke-width from matching. The first hits count, so
    // the picture's own size has to come before that of any element in it. The offsets 8 and 9 are
    // the lengths of the searched texts, and stod stops at the first character that is not part of
    // the number.
    const auto w = svg.find(" width=\""), h = svg.find(" height=\"");
    if (w == std::string::npos || h == std::string::npos) return {0, 0};
    return {std::stod(svg.substr(w + 8)), std::stod(svg.substr(h + 9))};
}

// Reads four bytes, highest first: 00 00 04 B0 gives 4 * 256 + 176 = 1200. The cast to unsigned
// char keeps bytes from 80 hex up from turning negative. The caller makes sure that i + 3 lies
// inside the string.
unsigned Be32(const std::string& s, std::size_t i) {
    auto b = [&](std::size_t k) { return unsigned(static_cast<unsigned char>(s[i + k])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

TEST_F(QmscnMap, PngAndPdfAreWrittenWithoutADisplayAtTheAskedScale) {
    if (!QM_MAP_PICTURES) GTEST_SKIP() << "qmscn is built without Qt: it writes SVG only";
    // QT_QPA_PLATFORM goes too, so the tool cannot lean on a platform chosen for the test run. The
    // space at the end is what `run` needs.
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    ToolRun r = run("map " + sample + " --scale 40 -o " + dir + "/m.svg", no_display);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto [w, h] = SvgSize(read(dir + "/m.svg"));
    // SvgSize gives 0 when it finds no size; stop here rather than measure the other pictures
    // against that.
    ASSERT_GT(w, 100);
    r = run("map " + sample + " --scale 40 -o " + dir + "/m.png", no_display);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string png = read(dir + "/m.png");
    // The signature takes 8 bytes, the length and name of the first chunk 8 more; width and height
    // follow at 16 and 20 and end at byte 24.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_NEAR(Be32(png, 16), w, 1.0);
    EXPECT_NEAR(Be32(png, 20), h, 1.0);
    // The capital ending must choose PDF just as a small one would.
    r = run("map " + sample + " --scale 40 -o " + dir + "/m.PDF", no_display);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pdf = read(dir + "/m.PDF");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    int pages = 0;
    // "/Type /Page" is also the start of "/Type /Pages", the node that holds the page tree.
    // Comparing 12 characters leaves that one out of the count.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1);
    // A point a pixel.
    const std::size_t box = pdf.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    std::istringstream in(pdf.substr(box + 11));
    double x0, y0, x1, y1;
    in >> x0 >> y0 >> x1 >> y1;
    // The box gives two corners, so the size is their difference, wherever the first one lies.
    EXPECT_NEAR(x1 - x0, w, 1.0);
    EXPECT_NEAR(y1 - y0, h, 1.0);
}

// The first bytes of a PNG picture of w x h pixels: what is read of it for a link.
std::string PngHead(unsigned w, unsigned h) {
    // The lengths are given because the literals hold zero bytes. These 16 are the signature, the
    // chunk length 13 and the name IHDR; the two sizes add 8, and the last 9 are the remaining 5
    // of the 13 and 4 in the place of the checksum.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k) s += char(v >> (8 * k) & 255);
    return s + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

TEST_F(QmscnMap, TheMapFilesPictureIsLinkedFromTheSvgRelativeToIt) {
    std::filesystem::create_directories(dir + "/scn");
    std::filesystem::create_directories(dir + "/pics");
    std::filesystem::create_directories(dir + "/out");
    const std::string scn = dir + "/scn/s.scn";
    std::filesystem::copy_file(sample, scn);
    write(dir + "/pics/field.png", PngHead(1200, 900));
    // The settings file is the scenario's full name with .map added, and its picture path counts
    // from the folder it lies in, here scn.
    write(scn + ".map", "[map]\npicture=../pics/field.png\norigin=10,20\nhex=40,34\nopacity=0.5\n");
    auto svg = [&](const std::string& out, const std::string& extra) {
        ToolRun r = run("map " + scn + " " + extra + " -o " + out);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return read(out);
    };
    // 1200 pixels at 20 a world unit from x = -10 / 20 = -0.5: at 40 SVG units a world unit.
    EXPECT_NE(svg(dir + "/m.svg", "").find("<image href=\"pics/field.png\" preserveAspectRatio=\"none\" x=\"-20\""),
              std::string::npos);
    // The same picture seen from a folder deeper: the link follows the place of the SVG, not that
    // of the .map file.
    EXPECT_NE(svg(dir + "/out/m.svg", "").find("<image href=\"../pics/field.png\""), std::string::npos);
    EXPECT_EQ(svg(dir + "/m.svg", "--no-picture").find("<image"), std::string::npos);
    // A .map file that is not a regular file, or a picture that is missing: told once, the grid alone.
    for (const char* why : {"folder", "missing"}) {
        // In the first round this clears the file written above, so that a folder can take its
        // name.
        std::filesystem::remove(scn + ".map");
        if (std::string(why) == "folder")
            std::filesystem::create_directory(scn + ".map");
        else
            write(scn + ".map", "[map]\npicture=../pics/none.png\n");
        ToolRun r = run("map " + scn + " -o " + dir + "/m.svg");
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string told = "the map is drawn without its picture";
        EXPECT_NE(r.err.find(told), std::string::npos) << why << ": " << r.err;
        // The first and the last find being the same place means the message occurs once.
        EXPECT_EQ(r.err.find(told), r.err.rfind(told)) << why;
        EXPECT_EQ(read(dir + "/m.svg").find("<image"), std::string::npos) << why;
        std::filesystem::remove_all(scn + ".map");
    }
}

TEST_F(QmscnTest, HelpOnEachCommand) {
    for (const char* args : {"--help", "dump --help", "resave --help", "new --help", "map --help"}) {
        SCOPED_TRACE(args);
        ToolRun r = run(args);
        EXPECT_EQ(r.code, 0);
        // rfind from position 0 can match only at the very start. Help asked for goes to standard
        // output with code 0, unlike the usage errors above.
        EXPECT_EQ(r.out.rfind("usage: qmscn", 0), 0u) << r.out;
    }
}

} // namespace
