// Finding the help document: the places in their order, and files of its
// name that are not ours passed over.
#include "os/helpfile.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the search for the help document with real files in a scratch folder. A search takes an
// ordered list of folders with labels and gives back the path it chose and a line for each place
// it looked at, so the tests can check both the choice and its reason. The file name stays the
// same throughout; content, kind of file and folder change. This constant is the short page that
// the tests expect to be accepted.
const char* const kOurs = "<!DOCTYPE html>\n<html><head><meta name=\"quillmoor-help\" content=\"1\">"
                          "<title>Help</title></head><body>ours</body></html>\n";

class HelpFile : public ::testing::Test {
protected:
    std::string folder(const char* name) {
        fs::create_directory(scratch.path() / name);
        return (scratch.path() / name).string();
    }
    qmtest::ScratchDir scratch{"qm_help"};
};

// Fills the places from the last to the first, so each new document has to win over one that was
// found before it.
TEST_F(HelpFile, FirstDocumentOfOursInPlaceOrderIsTaken) {
    const std::string data = folder("data"), exe = folder("exe"), start = folder("start");
    const std::vector<pf::HelpPlace> places = {{data, "data"}, {exe, "exe"}, {start, "start"}};

    pf::HelpLookup none = pf::find_help("QMEDT.HLP", places);
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.looked, (std::vector<std::string>{data + "/QMEDT.HLP (data): not there",
                                                     exe + "/QMEDT.HLP (exe): not there",
                                                     start + "/QMEDT.HLP (start): not there"}));

    qmtest::WriteBytes(start + "/QMEDT.HLP", kOurs);
    EXPECT_EQ(pf::find_help("QMEDT.HLP", places).path, start + "/QMEDT.HLP");
    qmtest::WriteBytes(exe + "/QMEDT.HLP", kOurs);
    EXPECT_EQ(pf::find_help("QMEDT.HLP", places).path, exe + "/QMEDT.HLP");

    // An old help file of that name, a folder and a FIFO are passed over (the
    // FIFO without waiting for a writer).
    qmtest::WriteBytes(data + "/QMEDT.HLP", std::string("?_\x03\0\xff\xff\xff\xff", 8));
    pf::HelpLookup r = pf::find_help("QMEDT.HLP", places);
    EXPECT_EQ(r.path, exe + "/QMEDT.HLP");
    // Two lines for three places: the search ends at the first document it accepts, so start is
    // not looked at although it holds one.
    ASSERT_EQ(r.looked.size(), 2u);
    EXPECT_EQ(r.looked[0], data + "/QMEDT.HLP (data): not our help document, passed over");
    EXPECT_EQ(r.looked[1], exe + "/QMEDT.HLP (exe): found");
    fs::remove(data + "/QMEDT.HLP");
    fs::create_directory(data + "/QMEDT.HLP");
    EXPECT_EQ(pf::find_help("QMEDT.HLP", places).path, exe + "/QMEDT.HLP");
    // data still holds a folder of that name, so with a FIFO in exe only the document written to
    // start at the beginning is left.
    fs::remove(exe + "/QMEDT.HLP");
    ASSERT_EQ(mkfifo((exe + "/QMEDT.HLP").c_str(), 0600), 0);
    EXPECT_EQ(pf::find_help("QMEDT.HLP", places).path, start + "/QMEDT.HLP");
}

TEST_F(HelpFile, TheMarkCountsOnlyNearTheStart) {
    const std::string f = folder("f") + "/QMEDT.HLP";
    qmtest::WriteBytes(f, kOurs);
    EXPECT_TRUE(pf::is_our_help(f));
    // The page itself is whole but begins at offset 8192, so only its position can change the
    // answer.
    qmtest::WriteBytes(f, std::string(8192, ' ') + kOurs); // a page that merely quotes it
    EXPECT_FALSE(pf::is_our_help(f));
    qmtest::WriteBytes(f, "");
    EXPECT_FALSE(pf::is_our_help(f));
}

TEST_F(HelpFile, PlacesAreTheDataFolderTheProgramsFolderAndTheStartFolder) {
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is moved for this one call and then
    // put back.
    fs::current_path(scratch.path());
    const std::string start = pf::current_folder();
    fs::current_path(before); // as Open changes it later
    const std::vector<pf::HelpPlace> places = pf::help_places(start);
    ASSERT_EQ(places.size(), 3u);
    // The link leads to the running test program. For a program /opt/bin/t the places expected are
    // /opt/share/qmedt and /opt/bin.
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(places[0].folder, (exe.parent_path() / "share" / "qmedt").string());
    EXPECT_EQ(places[1].folder, exe.string());
    // The system reports the working folder with links resolved, and the scratch path may run
    // through a link.
    EXPECT_EQ(places[2].folder, fs::canonical(scratch.path()).string());
}

} // namespace
