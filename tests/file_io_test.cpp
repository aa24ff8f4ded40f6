// The file service: one Open and one Save for the editor, its recovery
// writer and qmscn.
#include "scn_fixture.h"
#include "support/scn_text.h"

#include "editor/recovery_store.h"
#include "editor/recovery_writer.h"
#include "os/cp1252.h"
#include "scenario/file_io.h"
#include "tests/support/file_faults.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using qmtest::kScnHeader;
using scntest::crlf;
using scntest::slurp;
using scntest::spit;

namespace {

class FileIo : public scntest::ScnTest {
protected:
    // qmscn run as a user runs it; its exit code.
    int qmscn(const std::string& args) {
        const std::string cmd = std::string(QMSCN_PATH) + " " + args + " 2>" + path("stderr.txt");
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct Written {
    const char* name;
    std::string file;  // the scenario opened
    const char* later; // a text of its later sections that Save carries over
};

// A file of every kind of section: lines right after the units that belong
// to no group, a member line read as it was, objectives, later sections and
// a last line without a line end.
const std::string kSections = kScnHeader +
                              "1 1.2.3 1 2 5 3 4 0 12 34\n"
                              "1 1.1 0 0 0 0 0 0 0 0\n"
                              "  between the units and the groups\n"
                              "2 1863 7 2 14 30 1 12 40 2 0\n"
                              " 2.1.1\n"
                              "  2.1.2\n"
                              "7 20 15 100 0\n"
                              "0\n0\nLATER 1 2 3\nno line end";

class SameBytes : public FileIo, public ::testing::WithParamInterface<Written> {};

// File, Save As, the recovery file and `qmscn resave` of one opened file
// are one writer's bytes: the same file, merged with the same later lines.
TEST_P(SameBytes, TheEditorTheRecoveryWriterAndQmscnWriteOneFile) {
    const Written& c = GetParam();
    const std::string in = path("in.scn");
    spit(in, crlf(c.file));
    ASSERT_EQ(OnOpenFile(win, in.c_str()), 1);

    RecoveryWriter rec;
    rec.start(Cur().doc, path("run"), 0);
    rec.set_modified(true, RecoveryInfo{});
    ASSERT_TRUE(rec.flush()) << rec.last_error();
    rec.stop();

    hl.answer_file(path("editor.scn"));
    ASSERT_EQ(OnSaveFile(win, 1), 1);
    ASSERT_EQ(qmscn("resave " + in + " " + path("qmscn.scn")), 0) << slurp(path("stderr.txt"));

    const std::string editor_bytes = slurp(path("editor.scn"));
    EXPECT_NE(editor_bytes.find(c.later), std::string::npos) << editor_bytes;
    EXPECT_EQ(slurp(path("run.scn")), editor_bytes);
    EXPECT_EQ(slurp(path("qmscn.scn")), editor_bytes);
    EXPECT_TRUE(hl.boxes.empty()) << hl.boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Files, SameBytes,
                         ::testing::Values(Written{"Example", slurp(QM_TEST_DATA "/example.scn"), "7 20 15 100 0"},
                                           Written{"EverySection", kSections, "LATER 1 2 3\r\nno line end"},
                                           Written{"HeaderOnly", kScnHeader, "0 0 0 0 0 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line the reader would split is written neither by Save nor by the
// recovery writer: the recovery file written before it came stays as it
// was, not emptied, and the writer says why.
TEST_F(FileIo, ALineTooLongKeepsTheRecoveryFileWrittenBefore) {
    const std::string in = path("in.scn");
    spit(in, slurp(QM_TEST_DATA "/example.scn"));
    ASSERT_EQ(OnOpenFile(win, in.c_str()), 1);
    RecoveryWriter rec;
    rec.start(Cur().doc, path("run"), 0);
    rec.set_modified(true, RecoveryInfo{});
    ASSERT_TRUE(rec.flush()) << rec.last_error();
    const std::string before = slurp(path("run.scn"));
    const std::string entry = std::string(81, 'b') + " 01 02 03 04 05 07,08 06"; // a line of 99
    const int token =
        scn::DocObserve(Cur().doc, [&](const scn::Document& d, const scn::DocChange& c) { rec.change(d, c); });
    scn::DocAdd(Cur().doc, scn::List::Units, entry);
    scn::DocUnobserve(Cur().doc, token);
    const std::string why = "Could not save: the line of unit " + std::string(16, 'b') +
                            "... would be longer than 98 characters, which is read back as two lines.";
    // The writer's own write (no delay) fails first; the flush after it
    // still tells the failure, not the older copy on disk.
    for (int i = 0; i < 500 && rec.last_error().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(rec.last_error(), why);
    EXPECT_FALSE(rec.flush());
    EXPECT_EQ(rec.last_error(), why);
    rec.stop();
    EXPECT_EQ(slurp(path("run.scn")), before);
    EXPECT_EQ(OnSaveFile(win, 0), 0);
    EXPECT_EQ(hl.boxes.back().text, why);
}

// One Open reads the file once, the not-a-scenario question included, and
// sets the file state in one change; declined, it leaves both as they were.
TEST_F(FileIo, OpenOfAFileThatIsNoScenarioReadsItOnceAndSetsTheFileOnce) {
    const std::string file = path("army.oob");
    const std::string bytes = "1 Army of the Potomac\n2 I Corps\n";
    spit(file, bytes);
    std::vector<long> reads; // what each read of a file had given so far
    qmtest::file_faults().after_read = [&](long given) { reads.push_back(given); };
    int file_changes = 0;
    const int token = scn::DocObserve(Cur().doc, [&](const scn::Document&, const scn::DocChange& c) {
        file_changes += c.kind == scn::ChangeKind::File;
    });
    struct Answer {
        int box;
        int opened;
    };
    for (const Answer a : {Answer{pf::kResNo, 0}, Answer{pf::kResYes, 1}}) {
        SCOPED_TRACE(a.opened);
        reads.clear();
        file_changes = 0;
        hl.boxes.clear();
        hl.answer_box(a.box);
        EXPECT_EQ(OnOpenFile(win, file.c_str()), a.opened);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, "army.oob does not look like a scenario file. Open it anyway?");
        EXPECT_EQ(reads, std::vector<long>{static_cast<long>(bytes.size())});
        EXPECT_EQ(file_changes, a.opened);
        EXPECT_EQ(Cur().szScnFile, a.opened ? file : "");
        EXPECT_EQ(Cur().ScnFileOpen, a.opened);
    }
    scn::DocUnobserve(Cur().doc, token);
    qmtest::file_faults() = pf::FileFaults{};
}

// What Save does with a source another program changed since it was read,
// by the caller's rule: ask, refuse, or leave its sections out.
struct Trouble {
    const char* name;
    scn::SourceTrouble rule;
    int answer; // to the question, when asked
    bool written, merged;
    const char* error; // after the source's path
};

class SourceTroubles : public FileIo, public ::testing::WithParamInterface<Trouble> {};

TEST_P(SourceTroubles, AChangedSourceIsAskedRefusedOrLeftOut) {
    const Trouble& c = GetParam();
    const std::string file = path("in.scn");
    spit(file, crlf(kSections));
    scn::Document d;
    ScnDefaults(d.scn_file);
    const scn::OpenReport opened = scn::OpenScenario(file, d, scn::Voice::Box);
    ASSERT_TRUE(opened.opened()) << opened.error;
    scn::DocSetFile(d, file, 1, dir + "/.", {}, opened.stamp);
    const std::string changed = crlf(kSections + "\nANOTHER PROGRAM'S LINE\n");
    spit(file, changed);

    std::vector<std::string> asked;
    scn::SaveRequest q;
    q.target = file;
    q.trouble = c.rule;
    q.ask = [&](const std::string& question) {
        asked.push_back(question);
        return c.answer == pf::kResYes;
    };
    const scn::SaveReport r = scn::SaveScenario(d, q, scn::Voice::Box);
    EXPECT_EQ(r.written, c.written);
    EXPECT_EQ(r.durable, c.written);
    EXPECT_EQ(r.merged, c.merged);
    EXPECT_EQ(r.error, *c.error ? file + c.error : "");
    EXPECT_EQ(asked, c.rule == scn::SourceTrouble::Ask
                         ? std::vector<std::string>{file + " was changed by another program since it was "
                                                           "opened. Save over it, carrying over the later "
                                                           "sections as they are now?"}
                         : std::vector<std::string>{});
    const std::string now = slurp(file);
    if (!c.written)
        EXPECT_EQ(now, changed) << "nothing was written";
    else
        EXPECT_EQ(now.find("ANOTHER PROGRAM'S LINE") != std::string::npos, c.merged) << now;
    if (c.written) {
        const scn::OpenReport again = scn::OpenScenario(file, d, scn::Voice::Box);
        EXPECT_EQ(again.stamp.hash, r.stamp.hash) << "the report's stamp is what the file holds";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SourceTroubles,
    ::testing::Values(Trouble{"AskedYes", scn::SourceTrouble::Ask, pf::kResYes, true, true, ""},
                      Trouble{"AskedNo", scn::SourceTrouble::Ask, pf::kResNo, false, false, ""},
                      Trouble{"Refused", scn::SourceTrouble::Refuse, 0, false, false,
                              " changed while it was read; nothing was written."},
                      Trouble{"LeftOut", scn::SourceTrouble::LeaveOut, 0, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed step of the safe writer is told in each voice (a box keeps the
// path's bytes, the console has them as UTF-8), with the writer's own text
// kept for the recovery writer; the target stays as it was unless it was
// replaced.
struct Fault {
    const char* name;
    int pf::FileFaults::*step;
    bool written;
    const char* lead; // of the text told, before the writer's own
};

class SaveFaults : public FileIo, public ::testing::WithParamInterface<Fault> {};

TEST_P(SaveFaults, AFailedStepIsToldInEachVoice) {
    const Fault& c = GetParam();
    const std::string folder = path("caf\xE9");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/out.scn";
    scn::Document d;
    ScnDefaults(d.scn_file);
    scn::SaveRequest q;
    q.target = target;
    for (const scn::Voice voice : {scn::Voice::Box, scn::Voice::Console}) {
        SCOPED_TRACE(voice == scn::Voice::Box ? "box" : "console");
        spit(target, "old bytes");
        qmtest::file_faults().*c.step = EIO;
        const scn::SaveReport r = scn::SaveScenario(d, q, voice);
        qmtest::file_faults() = pf::FileFaults{};
        EXPECT_EQ(r.written, c.written);
        EXPECT_FALSE(r.durable);
        ASSERT_FALSE(r.cause.empty());
        EXPECT_NE(r.cause.find("caf\xE9"), std::string::npos) << "the writer's text keeps the bytes";
        EXPECT_EQ(r.error, c.lead + (voice == scn::Voice::Box ? r.cause : pf::cp1252_to_utf8(r.cause)));
        EXPECT_EQ(slurp(target) == "old bytes", !c.written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaults,
    ::testing::Values(Fault{"Create", &pf::FileFaults::create, false, "Could not open new file\n"},
                      Fault{"Write", &pf::FileFaults::write, false, "Could not save the file\n"},
                      Fault{"Rename", &pf::FileFaults::rename, false, "Could not save the file\n"},
                      Fault{"FolderSync", &pf::FileFaults::dir_sync, true,
                            "The file was saved, but may not survive a power loss.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
