// qmscn load, run as a user runs it: dump then load is what resave writes,
// for the generated scenarios and the fixture files; edits made in the JSON
// reach the file; every kind of bad object is named by its JSON path and
// leaves the files as they were.
#include "os/textfile.h"
#include "scenario/document.h"
#include "scenario/reader.h"
#include "support/files.h"
#include "support/scenario_gen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qmtest::ScenarioShape;

// Takes scenarios through qmscn dump and back through qmscn load, and compares the resulting files
// byte for byte. The fixture's sh runs a whole shell line, so one call can chain several commands
// or pipe one into the next, and its ToolRun holds what they printed and the last exit code. Good
// input is measured against resave or a file text spelled out here. Bad input is made by changing
// one place in the dump of the example, and the tests then look at the message, the exit code and
// the files left untouched.
struct ToolRun {
    int code;
    std::string out, err;
};

class QmscnLoadTest : public ::testing::Test {
protected:
    // Runs a shell command line with qmscn as $Q.
    ToolRun sh(const std::string& line) {
        const std::string err = dir + "/stderr.txt";
        // The braces make the redirection cover every command in the line; without them only the
        // last one's errors would be kept. The line may use $Q because it is set in the same shell
        // beforehand.
        const std::string cmd = "cd '" + dir + "' && Q='" + QMSCN_PATH + "' && { " + line + "; } 2>" + err;
        ToolRun r{};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return {-1, "", ""};
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        // For a chain joined with && this is the code of the first command that failed, for a pipe
        // that of its last command. It is -1 when the shell did not exit normally.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = qmtest::ReadBytes(err);
        fs::remove(err);
        return r;
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    std::string read(const std::string& name) const { return qmtest::ReadBytes(at(name)); }
    void write(const std::string& name, const std::string& bytes) { qmtest::WriteBytes(at(name), bytes); }
    // "dump a.scn" of the fixture example.
    std::string example_json() {
        ToolRun r = sh("$Q dump '" QM_TEST_DATA "/example.scn'");
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot
        // be used in a function that returns a string.
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    qmtest::ScratchDir scratch{"qmload"};
    // Declared after scratch because its starting value is taken from there.
    std::string dir = scratch.str();
};

// Tells whether the scenario reader accepts a file and took no line of it apart. It picks the
// files for the round trip, since the fixture folders may hold scenarios that are broken on
// purpose. A file that cannot be opened counts as no.
bool ReadsWithoutSplitLines(const std::string& path) {
    scn::Document d;
    pf::TextReader r;
    if (!r.open(path)) return false;
    scn::SourceOf<pf::TextReader> in(r);
    return scn::ReadScenario(in, d) == scn::ReadResult::Ok && d.notes.split_lines.empty();
}

// dump, then load --onto the same file: byte for byte what resave writes,
// and so also when the JSON comes through a pipe and OUT is the old file.
TEST_F(QmscnLoadTest, DumpThenLoadOntoTheFileIsWhatResaveWrites) {
    // The shapes run from no units at all to 2100, with different names, field values, group
    // counts and trailing lines. What a shape does not name keeps the generator's default.
    const ScenarioShape shapes[] = {
        {.units = 1200, .groups = 120, .objectives = 20, .trailing = 300},
        {.title = "Bench", .units = 2100, .names = ScenarioShape::Names::Numbered,
         .fields = ScenarioShape::Fields::FromIndex, .seed = 7, .groups = 100, .trailing = 50},
        {.units = 1000, .fields = ScenarioShape::Fields::OnMap, .groups = 100, .member_side = 4,
         .tail = "7 5 15 100 0\r\n0\r\n0\r\n"},
        {.units = 500, .groups = 10, .trailing = 10},
        {.units = 500, .seed = 99, .groups = 10, .trailing = 10},
        {.units = 3},
        {.title = "", .units = 0},
    };
    std::vector<std::string> files;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        files.push_back(at("gen" + std::to_string(i) + ".scn"));
        ASSERT_TRUE(qmtest::WriteScenarioFile(files.back(), shapes[i]));
        // A generated file has to read cleanly, so a failure here stops the test, whereas a
        // fixture file that does not is only passed over below.
        ASSERT_TRUE(ReadsWithoutSplitLines(files.back())) << files.back();
    }
    // A member line in a form of its own (one blank) is written back as it was read.
    write("own_member.scn", qmtest::Crlf("1\nT\n1863 7 1 8 0 0 0 1 8\n1 2 3\n1 2 3\n1 2 3 4\n0 0 0\n0 0\n"
                                         "0 0 0 0 0 0\n1 1.1.1 0 0 5 5 5 0 3 4\n2 1863 7 2 8 0 0 5 5 1 0\n"
                                         " 2.1.1\n7 1 1 10 0\nTAIL\n"));
    // Its member line has one blank in front, where a newly written one has four, as the expected
    // text of the next test shows.
    files.push_back(at("own_member.scn"));
    for (const fs::path& data : {fs::path(QM_TEST_DATA), fs::path(QM_EXAMPLES)})
        for (const fs::directory_entry& e : fs::directory_iterator(data))
            if (e.path().extension() == ".scn" && ReadsWithoutSplitLines(e.path().string()))
                files.push_back(e.path().string());
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // Each round overwrites a.scn, because the one before ended by loading into it.
        fs::copy_file(f, at("a.scn"), fs::copy_options::overwrite_existing);
        ToolRun r = sh("$Q resave a.scn resaved.scn && $Q dump a.scn >a.json && "
                       "$Q load a.json --onto a.scn -o loaded.scn");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The contents are compared with resave's output and not with the original, as resave may
        // itself write a file differently from how it came.
        EXPECT_EQ(read("loaded.scn"), read("resaved.scn"));
        EXPECT_EQ(read("a.scn"), qmtest::ReadBytes(f)) << "the old file is only read";
        // Load has to take in all the JSON and the old file before it opens the output, for a.scn
        // is read by both commands and written by the second. The exit code is load's, the last in
        // the pipe.
        r = sh("$Q dump a.scn | $Q load - --onto a.scn -o a.scn");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(read("a.scn"), read("resaved.scn"));
        if (f == at("own_member.scn")) {
            // Being equal to resave's output would not be enough here, since both could have
            // changed the indent in the same way.
            EXPECT_NE(read("a.scn").find("\n 2.1.1\r\n"), std::string::npos);
        }
    }
}

// A script's edits: a renamed unit and a unit added at the end are put in
// the list's order, a member added to a group with its count, the title and
// an objective changed; the old file's later lines stay, and without --onto
// the file ends as a new scenario's.
TEST_F(QmscnLoadTest, EditsMadeInTheJsonReachTheFile) {
    std::string j = example_json();
    // Replaces the first place where the text occurs. A missing text is a failure, but the ASSERT
    // leaves only this lambda, so the test itself runs on.
    auto edit = [&j](const std::string& from, const std::string& to) {
        const std::size_t p = j.find(from);
        ASSERT_NE(p, std::string::npos) << from;
        j.replace(p, from.size(), to);
    };
    // The title is UTF-8 in the JSON, with two bytes for the accented letter. The scenario file
    // holds it as the single byte E9.
    edit("\"title\":\"Quillmoor\"", "\"title\":\"Caf\xC3\xA9 Ridge\"");
    edit("\"units\":[\"1.2.3      01 02 05 03 04 12,34 00\"]",
         "\"units\":[\"1.2.3      01 02 05 03 04 12,34 00\",\"1.1.9      00 00 07 07 07 05,06 08\","
         "\"1.10.1     00 00 07 07 07 05,06 -1\"]");
    // The header's count goes from 1 to 2 together with the new member; a count that does not
    // match its list is refused.
    edit("\"07/02/1863 14:30 12,40 1 1 0\",\"  2.1.1\"", "\"07/02/1863 14:30 12,40 1 2 0\",\"  2.1.1\",\"  2.1.2\"");
    edit("\"value\":100", "\"value\":-250");
    write("e.json", j);
    std::string old = qmtest::ReadBytes(QM_TEST_DATA "/example.scn");
    // Replaces the last six bytes, the length of two lines "0" with CR LF. The added "7 x" starts
    // like an objective but stands after the end of that list, so it has to come through as plain
    // text.
    old.replace(old.size() - 6, 6, "0\r\nTAIL\r\n7 x\r\n");
    write("a.scn", old);
    ToolRun r = sh("$Q load e.json --onto a.scn -o out.scn && $Q load e.json -o new.scn");
    ASSERT_EQ(r.code, 0) << r.err;
    // The part both outputs share. The units are sorted as text, 1.1.9 before 1.10.1 before 1.2.3,
    // though the JSON lists 1.2.3 first. In a unit the last number of the JSON goes before x and
    // y: "05,06 08" becomes "8 5 6".
    const std::string known = qmtest::Crlf(
        "1\nCaf\xE9 Ridge\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n"
        "1 1.1.9 0 0 7 7 7 8 5 6\n1 1.10.1 0 0 7 7 7 -1 5 6\n1 1.2.3 1 2 5 3 4 0 12 34\n"
        "2 1863 7 2 14 30 1 12 40 2 0\n    2.1.1\n    2.1.2\n7 20 15 -250 0\n");
    // The two outputs differ only after the objectives: --onto brings over the old file's ending,
    // and without it the list is closed with two lines "0".
    EXPECT_EQ(read("out.scn"), known + "0\r\nTAIL\r\n7 x\r\n");
    EXPECT_EQ(read("new.scn"), known + "0\r\n0\r\n");
}

// Each fault is named by its JSON path, exits 1 and writes nothing: not the
// output, not the old file when it is the output.
TEST_F(QmscnLoadTest, ABadObjectIsNamedByItsPathAndNothingIsWritten) {
    const std::string base = example_json();
    // These pieces must match the dump's text exactly, blanks included, because each case finds
    // its place by searching for them.
    const std::string unit = "\"1.2.3      01 02 05 03 04 12,34 00\"";
    const std::string rsv = "\"07/02/1863 14:30 12,40 1 1 0\",\"  2.1.1\"";
    const std::string obj = "{\"x\":20,\"y\":15,\"value\":100,\"side\":0}";
    // In a unit line this gives 2 + 88 + 18 = 108 characters. As a member, with seven more and the
    // four blanks of the written indent, it gives 99, just over the limit of 98.
    const std::string long_id(88, 'x');
    std::string many_obj = obj;
    // The first objective and twenty more make 21, one above the limit.
    for (int i = 0; i < 20; ++i) many_obj += "," + obj;
    struct Case {
        std::string from, to; // the change made in the dump's text
        std::string err;
    };
    // An index counts entries of the JSON list from 0, and in reserves headers and members count
    // alike. A group with too few members is therefore named by its header, reserves[0], and a
    // member too many by its own place, reserves[2]. Text that would come back differently is
    // refused with the form the file would give: "1.3.1 1 2" would return with zeros filled in.
    const Case cases[] = {
        {"\"units\":[" + unit, "\"units\":[" + unit + ",\"1.3.1 1 2\"",
         "units[1]: does not read back as itself: the file would give \"1.3.1      01 02 00 00 00 00,00 00\""},
        {"\"units\":[" + unit, "\"units\":[\" 1.3.1     01 02 05 03 04 12,34 00\"", "units[0]: does not read back"},
        {"\"units\":[" + unit, "\"units\":[\"" + long_id + " 01 02 05 03 04 12,34 00\"",
         "units[0]: its line would be 108 characters, longer than 98"},
        {"\"units\":[" + unit, "\"units\":[7", "units[0]: not a string"},
        {"\"units\":[" + unit + "]", "\"units\":{}", "units: not an array"},
        {rsv, "\"07/02/1863 14:30 12,40 1 1 0\",\"2.1.1\"", "reserves[1]: a member does not begin with a blank"},
        {rsv, "\"07/02/1863 14:30 12,40 1 2 0\",\"  2.1.1\"", "reserves[0]: a group of 2 members, 1 of them in the list"},
        {rsv, rsv + ",\"  2.1.2\"", "reserves[2]: a member beyond its group's count"},
        {rsv, "\"  2.1.1\"", "reserves[0]: a member before any group header"},
        {rsv, "\"07/02/1863 14:30 12,40 1 -1 0\"", "reserves[0]: a group of -1 members"},
        {rsv, "\"7/2/1863 14:30 12,40 1 1 0\",\"  2.1.1\"",
         "reserves[0]: does not read back as itself: the file would give \"07/02/1863 14:30 12,40 1 1 0\""},
        {rsv, "\"07/02/1863 14:30 12,40 1 1 0\",\"  " + long_id + "xxxxxxx\"",
         "reserves[1]: its line would be 99 characters"},
        {"\"turns\":8", "\"turns\":70000", "turns: 70000 is outside -32768..32767"},
        {"\"turns\":8", "\"turns\":-32769", "turns: -32769 is outside"},
        {"\"turns\":8", "\"turns\":8.5", "turns: not a whole number"},
        {"\"turns\":8", "\"turns\":\"8\"", "turns: not a whole number"},
        {"\"turns\":8,", "", "turns: missing"},
        {"\"turns\":8", "\"turns\":8,\"colour\":1", "colour: unknown key"},
        {"\"hdr_tail\":[0,0,0,0,0,0]", "\"hdr_tail\":[0,0]", "hdr_tail: not an array of 6 numbers"},
        {"\"hdr_tail\":[0,0,0,0,0,0]", "\"hdr_tail\":[0,0,0,40000,0,0]", "hdr_tail[3]: 40000 is outside"},
        {"\"title\":\"Quillmoor\"", "\"title\":\"" + std::string(80, 'T') + "\"", "title: 80 characters, more than 79"},
        {"\"title\":\"Quillmoor\"", "\"title\":\"a\\nb\"", "title: holds a line end"},
        {"\"title\":\"Quillmoor\"", "\"title\":\"\xE4\xB8\x80\"", "title: holds a character that Windows-1252 does not have"},
        {obj, "{\"x\":20,\"y\":15,\"value\":100}", "objectives[0].side: missing"},
        {obj, "{\"x\":20,\"y\":15,\"value\":100,\"side\":0,\"z\":1}", "objectives[0].z: unknown key"},
        {obj, "{\"x\":true,\"y\":15,\"value\":100,\"side\":0}", "objectives[0].x: not a whole number"},
        {obj, "[]", "objectives[0]: not an object"},
        {obj, many_obj, "objectives: 21 objectives, more than 20"},
        {base, "[]", "the top: not an object"},
        {base, "{\"units\":", "not JSON"},
    };
    const std::string old = qmtest::ReadBytes(QM_TEST_DATA "/example.scn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string j = base;
        const std::size_t p = j.find(c.from);
        ASSERT_NE(p, std::string::npos);
        j.replace(p, c.from.size(), c.to);
        write("bad.json", j);
        // Written anew for each case, so that damage done by one cannot be carried into the next.
        write("old.scn", old);
        // Load runs twice: from a file to a new output, and from standard input onto the old file,
        // which is also the output. The shell reports only the last exit code, so the first is
        // echoed and checked as output.
        ToolRun r = sh("$Q load bad.json -o out.scn; echo $?; $Q load - --onto old.scn -o old.scn <bad.json");
        EXPECT_EQ(r.out, "1\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("qmscn load: bad.json: " + c.err), std::string::npos) << r.err;
        // Standard input is named "-" in the message, and the path and reason after it must be the
        // same as for the file.
        EXPECT_NE(r.err.find("qmscn load: -: " + c.err), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(at("out.scn")));
        // This is the harder half of the promise: the old file was already open for reading when
        // the fault was found, and still may not change.
        EXPECT_EQ(read("old.scn"), old);
    }
}

TEST_F(QmscnLoadTest, UsageAndFilesThatCannotBeReadOrWritten) {
    // A good dump, so that each case fails for its arguments or files and not for the JSON.
    write("e.json", example_json());
    struct Case {
        std::string args;
        int code;
        std::string err;
    };
    // Code 2 stands for a wrong command line, 3 for a file that cannot be read or written. An
    // option followed by another option counts as having no file. /dev/full opens normally and
    // refuses only the data, so that case shows that errors in writing are noticed as well as
    // errors in opening.
    const Case cases[] = {
        {"load", 2, "qmscn load: no JSON file"},
        {"load e.json", 2, "no -o OUT.scn"},
        {"load e.json e.json -o o.scn", 2, "one JSON file only"},
        {"load e.json -o", 2, "-o needs a file"},
        {"load e.json --onto -o o.scn", 2, "--onto needs a file"},
        {"load e.json --force -o o.scn", 2, "unknown option --force"},
        {"load missing.json -o o.scn", 3, "could not open"},
        {"load . -o o.scn", 3, "Is a directory"},
        {"load e.json --onto missing.scn -o o.scn", 3, "Could not open scn file"},
        {"load e.json -o no/such/o.scn", 3, "Could not open new file"},
        {"load e.json -o /dev/full", 3, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = sh("$Q " + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // The cases share one folder, so an output left by any of them would be seen here.
        EXPECT_FALSE(fs::exists(at("o.scn")));
    }
    // Joined with &&, so the code 0 covers both commands and the output holds both texts, the
    // command's own help and its entry in the general list.
    ToolRun r = sh("$Q load --help && $Q --help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: qmscn load JSON [--onto OLD.scn] -o OUT.scn"), std::string::npos);
    EXPECT_NE(r.out.find("  load JSON [--onto OLD] -o OUT"), std::string::npos);
}

} // namespace
