// The settings file: profile-function reading, line-preserving writing and
// safe replacement. Every test works in its own temporary folder.
#include "os/ini.h"

#include "os/textfile.h"

#include "support/files.h"
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <cstring>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Checks the settings file on disk: finding one value, writing one entry back, and refusing what
// cannot be done. A typical test writes raw bytes, calls ini_get or ini_put, and compares the
// whole file afterwards, because what a write leaves alone matters as much as what it changes. The
// path in the fixture has nothing behind it at first, so a test can put a file, a folder, a link
// or a FIFO there. Failed writes are checked for their reason as well as for leaving the old
// content and no temporary file.
class Ini : public ::testing::Test {
protected:
    void write(const std::string& p, const std::string& data) { qmtest::WriteBytes(p, data); }
    std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    // Asks with a fixed default, which the tests for missing entries look for. The limit of 79
    // applies unless a test gives another.
    std::string get(const std::string& section = "QMW", const std::string& key = "dir",
                    std::size_t max_len = 79) {
        return pf::ini_get(path, section, key, "c:\\qmw", max_len);
    }
    // Sorted because a directory iterator gives its entries in no set order.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // SettingsPathFollowsTheEnvironment changes all three.
    qmtest::SavedEnv env{"QMX_INI", "XDG_CONFIG_HOME", "HOME"};
    // Stands before dir and path because members are initialised in the order of their
    // declaration, and both are built from it.
    qmtest::ScratchDir scratch{"qm_ini"};
    std::string dir = scratch.str();
    std::string path = dir + "/qmx.ini";
};

TEST_F(Ini, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(get(), "c:\\qmw"); // no file
    // Each file lacks one thing that would make the entry count, so a reader that is too lenient
    // shows up here. A semicolon makes a comment even after blanks, and an entry above the first
    // section belongs to none.
    const char* files[] = {
        "",
        "[Other]\ndir=x\n",
        "[QMW]\noob=main.oob\n",
        "dir=before any section\n[QMW]\n",
        "[QMW]\n;dir=commented\n  ; dir=also\n",
        "[QMW]\ndir\n",         // no '='
        "[QMWX]\ndir=x\n",      // a longer name
        "[QMW\ndir=x\n",        // no closing bracket
        "[QMW]\nd ir=x\n",
    };
    for (const char* f : files) {
        write(path, f);
        EXPECT_EQ(get(), "c:\\qmw") << f;
    }
    fs::remove(path);
    fs::create_directory(path); // a folder in the file's place
    EXPECT_EQ(get(), "c:\\qmw");
    // The default is cut like a value: 100 letters go in and 79 come out.
    EXPECT_EQ(pf::ini_get(path, "QMW", "dir", std::string(100, 'd'), 79), std::string(79, 'd'));
}

TEST_F(Ini, ReadsValuesAsTheProfileFunctionsDo) {
    struct Case {
        const char* file;
        const char* value;
    };
    // Names match in either case and without the blanks around them, and the first entry of the
    // name wins. A section without the key does not end the search, as a later one of the same
    // name may hold it. Only the first '=' divides the line, so "a=b ;c" stays whole, with its
    // semicolon. An entry with nothing after '=' gives an empty value, not the default.
    const Case cases[] = {
        {"[QMW]\ndir=c:\\qmw\n", "c:\\qmw"},
        {"[qmw]\r\nDIR=d:\\games\\qm\\\r\n", "d:\\games\\qm\\"},
        {"  [ QMW ]  \n \t dir \t=   x  y \t \n", "x  y"},
        {"[QMW]\ndir=\n", ""},
        {"[Other]\ndir=no\n[QMW]\ndir=yes\n", "yes"},
        {"[QMW]\noob=a\n[Other]\ndir=no\n[QMW]\ndir=second\n", "second"},
        {"[QMW]\ndir=first\nDir=second\n", "first"},
        {"[QMW]\ndir=a=b ;c \"q\" %TEMP%\n", "a=b ;c \"q\" %TEMP%"},
        {"[QMW]\ndir=\xE9t\xE9", "\xE9t\xE9"}, // 8-bit, no final line end
        {"[QMW]\r\ndir=c:\\x\r", "c:\\x"},
        {"[QMW]\n[Other]\n[QMW]\ndir=later\n", "later"},
    };
    for (const Case& c : cases) {
        write(path, c.file);
        EXPECT_EQ(get(), c.value) << c.file;
    }
}

TEST_F(Ini, ValueIsCutAtTheLimit) {
    std::string v(100, 'v');
    // The two letters stand on either side of the limit: index 78 is the 79th character and the
    // last one kept, index 79 the first one dropped. A limit that is off by one would show.
    v[78] = 'a';
    v[79] = 'b';
    write(path, "[QMW]\ndir=" + v + "  \n");
    EXPECT_EQ(get(), v.substr(0, 79));
    // The value fits exactly, and the two blanks written after it do not come back.
    EXPECT_EQ(get("QMW", "dir", 100), v);
    EXPECT_EQ(get("QMW", "dir", 0), "");
}

TEST_F(Ini, WriteChangesOneLineAndKeepsTheRest) {
    struct Case {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    };
    // Only the text after '=' is replaced: "  Dir = old  " becomes "  Dir =c:\\new", with the
    // key's spelling and the blanks before '=' kept and those around the old value gone. Added
    // lines take the line end the file already uses. A new section is set off by one empty line,
    // which is not doubled where the file already ends in one.
    const Case cases[] = {
        // replaced in place, comments, other sections and CR LF kept
        {"; settings\r\n[Other]\r\ndir=1\r\n\r\n[qmw]\r\n  Dir = old  \r\noob=main.oob\r\n; end\r\n",
         "dir", "c:\\new",
         "; settings\r\n[Other]\r\ndir=1\r\n\r\n[qmw]\r\n  Dir =c:\\new\r\noob=main.oob\r\n; end\r\n"},
        // added after the section's last entry, before the next one's comment
        {"[QMW]\ndir=a\n\n; next\n[Other]\nk=v\n", "oob", "x.oob",
         "[QMW]\ndir=a\noob=x.oob\n\n; next\n[Other]\nk=v\n"},
        // added to the first of two sections of the name
        {"[QMW]\ndir=a\n[Other]\n[QMW]\nk=v\n", "oob", "o", "[QMW]\ndir=a\noob=o\n[Other]\n[QMW]\nk=v\n"},
        // replaced in the later section of the name that holds it
        {"[QMW]\ndir=a\n[QMW]\noob=o\n", "oob", "p", "[QMW]\ndir=a\n[QMW]\noob=p\n"},
        // section header as the last line without a line end
        {"[QMW]", "dir", "d", "[QMW]\ndir=d\n"},
        // new section after a last line without a line end, in CR LF style
        {"; c\r\n[Other]\r\nk=v", "dir", "c:\\qmw", "; c\r\n[Other]\r\nk=v\r\n\r\n[QMW]\r\ndir=c:\\qmw\r\n"},
        {"[Other]\nk=v\n\n", "dir", "x", "[Other]\nk=v\n\n[QMW]\ndir=x\n"},
        {"", "dir", "x", "[QMW]\ndir=x\n"},
        // an 8-bit value and an empty one
        {"[QMW]\ndir=a\n", "dir", "\xE9\x80", "[QMW]\ndir=\xE9\x80\n"},
        {"[QMW]\ndir=a\n", "dir", "", "[QMW]\ndir=\n"},
    };
    for (const Case& c : cases) {
        write(path, c.before);
        EXPECT_TRUE(pf::ini_put(path, "QMW", c.key, c.value)) << c.before;
        EXPECT_EQ(read(path), c.after) << c.before;
        // Equal bytes alone would not show that the reader finds the new entry again.
        EXPECT_EQ(get("QMW", c.key), c.value) << c.before;
    }
}

TEST_F(Ini, WritesANewFileThatReadsBack) {
    ASSERT_TRUE(pf::ini_put(path, "QMW", "dir", "c:\\qmw\\scn"));
    ASSERT_TRUE(pf::ini_put(path, "QMW", "oob", "main.oob"));
    // The other spelling must find the entry already there: its line is replaced and keeps "dir",
    // and no second one is added.
    ASSERT_TRUE(pf::ini_put(path, "qmw", "DIR", "e:\\b"));
    EXPECT_EQ(read(path), "[QMW]\ndir=e:\\b\noob=main.oob\n");
    EXPECT_EQ(get(), "e:\\b");
    EXPECT_EQ(get("QMW", "oob"), "main.oob");
    EXPECT_EQ(names(), std::vector<std::string>{"qmx.ini"}); // no temporary file left
}

TEST_F(Ini, FailedWritesLeaveEverythingAsItWas) {
    std::string missing = dir + "/nowhere/qmx.ini";
    // A write does not make the folder it needs; settings_path does that for its own places.
    EXPECT_FALSE(pf::ini_put(missing, "QMW", "dir", "x"));
    EXPECT_FALSE(fs::exists(dir + "/nowhere"));

    fs::create_directory(path); // a folder in the file's place
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", "x"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(names(), std::vector<std::string>{"qmx.ini"});
    fs::remove(path);

    // Entries that could not read back as written are refused.
    const std::string before = "[QMW]\ndir=a\n";
    write(path, before);
    // Each of these would change meaning in the file: "a\nb=c" would become two entries, '=' would
    // end the key early, ';' would turn the line into a comment and ']' would close the section
    // name too soon. The blank before " dir" would be lost in reading.
    const char* bad[][3] = {
        {"QMW", "dir", "a\nb=c"}, {"QMW", "dir", "a\rb"},  {"QMW", "d=ir", "x"},
        {"QMW", "", "x"},         {"QMW", " dir", "x"},    {"QMW", ";dir", "x"},
        {"Q]MW", "dir", "x"},     {"", "dir", "x"},        {"QMW\n", "dir", "x"},
    };
    for (auto& b : bad) {
        EXPECT_FALSE(pf::ini_put(path, b[0], b[1], b[2])) << b[0] << "/" << b[1] << "/" << b[2];
        EXPECT_EQ(read(path), before);
    }
    // The length is given so that the zero byte stays in the string; without it the value would be
    // a plain "a".
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", std::string("a\0b", 3)));
    EXPECT_EQ(read(path), before);
}

TEST_F(Ini, ReplacementKeepsPermissionsAndLinks) {
    write(path, "[QMW]\ndir=a\n");
    // Not the 0644 that a new file gets under the common umask 022, so permissions that were not
    // carried over would show.
    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(pf::ini_put(path, "QMW", "dir", "b"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    fs::create_directory(dir + "/real");
    write(dir + "/real/settings.ini", "; mine\n[QMW]\ndir=a\n");
    std::string link = dir + "/link.ini";
    fs::create_symlink(dir + "/real/settings.ini", link);
    ASSERT_TRUE(pf::ini_put(link, "QMW", "dir", "b"));
    // Renaming a new file over the link itself would leave a plain file here and the old value in
    // the real one.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(dir + "/real/settings.ini"), "; mine\n[QMW]\ndir=b\n");
    EXPECT_EQ(fs::directory_iterator(dir + "/real")->path().filename(), "settings.ini");
}

TEST_F(Ini, UnchangedValueLeavesItsLineAndTheFileAsTheyAre) {
    const std::string before = "[QMW]\r\n  Dir = c:\\qmw  \r\noob =  main.oob\r\n";
    write(path, before);
    // The inode number tells the same file from a replacement with equal bytes, which comparing
    // the content cannot do.
    struct stat st0;
    ASSERT_EQ(::stat(path.c_str(), &st0), 0);
    EXPECT_TRUE(pf::ini_put(path, "QMW", "dir", "c:\\qmw"));
    EXPECT_TRUE(pf::ini_put(path, "QMW", "oob", "main.oob"));
    EXPECT_EQ(read(path), before);
    struct stat st1;
    ASSERT_EQ(::stat(path.c_str(), &st1), 0);
    EXPECT_EQ(st1.st_ino, st0.st_ino); // not even rewritten
}

TEST_F(Ini, ValuesReadBackWholeAsWritten) {
    struct Case {
        std::string value;
        std::string line; // as it stands in the file
    };
    // Reading drops blanks at the ends and then one matching pair of quotes, so a value that has
    // either is stored inside an extra pair. "\"quoted\"" therefore stands in the file with two
    // pairs, and reading takes off the outer one. A single quote or two different ones are no pair
    // and are stored as they are.
    const Case cases[] = {
        {"c:\\dir ", "dir=\"c:\\dir \""},   // a trailing blank
        {" lead", "dir=\" lead\""},
        {"\tboth\t", "dir=\"\tboth\t\""},
        {"\"quoted\"", "dir=\"\"quoted\"\""}, // quotes that reading would remove
        {"'single'", "dir=\"'single'\""},
        {"\"", "dir=\""},                     // one quote is no pair
        {"'mixed\"", "dir='mixed\""},
        {"in the middle", "dir=in the middle"},
        {std::string(5000, 'v'), "dir=" + std::string(5000, 'v')}, // never cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        write(path, "[QMW]\ndir=old\n");
        ASSERT_TRUE(pf::ini_put(path, "QMW", "dir", c.value));
        EXPECT_EQ(read(path), "[QMW]\n" + c.line + "\n");
        // Read without a limit, as the usual 79 would cut the value of 5000 letters.
        EXPECT_EQ(get("QMW", "dir", std::string::npos), c.value);
        // Written again: nothing changes.
        ASSERT_TRUE(pf::ini_put(path, "QMW", "dir", c.value));
        // The comparison has to be with the value as read, or the stored quotes would look like a
        // change.
        EXPECT_EQ(read(path), "[QMW]\n" + c.line + "\n");
    }
}

TEST_F(Ini, ByteOrderMarkIsPassedOverAndKept) {
    const std::string bom = "\xEF\xBB\xBF";
    // The mark stands right before the bracket, so a reader that took it as part of the line would
    // miss the section.
    write(path, bom + "[QMW]\r\ndir=x\r\n");
    EXPECT_EQ(get(), "x");
    EXPECT_EQ(pf::ini_problem(path), "");
    ASSERT_TRUE(pf::ini_put(path, "QMW", "oob", "o.oob"));
    EXPECT_EQ(read(path), bom + "[QMW]\r\ndir=x\r\noob=o.oob\r\n");
    write(path, bom + "dir=x\n");
    EXPECT_EQ(get(), "c:\\qmw"); // still before any section
}

TEST_F(Ini, FileOverTheLimitIsNeitherReadNorWritten) {
    const std::string head = "[QMW]\ndir=big\n;";
    // The filler belongs to a comment line, so it adds size but no entry. Its length is the limit
    // less the head and less 1 for the final line end, which brings the file to the limit exactly.
    std::string at_limit = head + std::string(pf::kIniMaxBytes - head.size() - 1, 'c') + "\n";
    ASSERT_EQ(at_limit.size(), pf::kIniMaxBytes);
    write(path, at_limit);
    EXPECT_EQ(get(), "big");
    EXPECT_EQ(pf::ini_problem(path), "");

    // One more line end changes nothing but the size. The entry near the top is then not read
    // either: the file is refused as a whole, not cut at the limit.
    const std::string over = at_limit + "\n";
    write(path, over);
    EXPECT_EQ(get(), "c:\\qmw");
    EXPECT_EQ(pf::ini_problem(path), "Is larger than 1 MB");
    std::string error;
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", "x", &error));
    EXPECT_EQ(error, "Is larger than 1 MB");
    // Compared inside EXPECT_TRUE so that a failure does not print both texts, each over the limit
    // in size.
    EXPECT_TRUE(read(path) == over);
}

TEST_F(Ini, OnlyARegularFileIsReadOrWritten) {
    // Opening a FIFO to read normally waits for a writer, and /dev/zero has no end, so the kind of
    // file has to be known before any reading or this test would hang.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {path, "Is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "Is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!fs::exists(c.path))
            continue;
        EXPECT_EQ(pf::ini_get(c.path, "QMW", "dir", "default", 79), "default");
        EXPECT_EQ(pf::ini_problem(c.path), c.why);
        std::string error;
        EXPECT_FALSE(pf::ini_put(c.path, "QMW", "dir", "x", &error));
        EXPECT_EQ(error, c.why);
    }
    // The refused write has not put a regular file in the FIFO's place.
    EXPECT_TRUE(fs::is_fifo(path));

    // A folder in the file's place is no problem to read (the defaults),
    // but cannot be written, and says why.
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(pf::ini_problem(path), "");
    std::string error;
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", "x", &error));
    EXPECT_EQ(error, std::strerror(EISDIR));
}

TEST_F(Ini, WriteThatFailsSaysWhy) {
    write(path, "[QMW]\ndir=a\n");
    // Renaming over a file needs write permission for its folder, not for the file, so the refusal
    // depends on the file's own mode being looked at.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", "b", &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(read(path), "[QMW]\ndir=a\n");
    // Writable again, so that the next failure comes from the disk and not from the mode.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    // A full disk (the seam stands in for it): the temporary file cannot
    // take the bytes.
    qmtest::file_faults().write = ENOSPC;
    EXPECT_FALSE(pf::ini_put(path, "QMW", "dir", "b", &error));
    // Cleared before the checks, so that the fault is not still set for writes that follow.
    qmtest::file_faults() = pf::FileFaults{};
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(read(path), "[QMW]\ndir=a\n");
    EXPECT_EQ(names(), std::vector<std::string>{"qmx.ini"});
}

TEST_F(Ini, HardLinkedSettingsStayLinked) {
    write(path, "[QMW]\ndir=a\n");
    fs::create_hard_link(path, dir + "/other-name.ini");
    ASSERT_TRUE(pf::ini_put(path, "QMW", "dir", "b"));
    // A new file renamed into place would part the two names and leave the old value under this
    // one.
    EXPECT_EQ(read(dir + "/other-name.ini"), "[QMW]\ndir=b\n");
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(Ini, SettingsPathFollowsTheEnvironment) {
    // The variables are tried in order: QMX_INI names the file itself, XDG_CONFIG_HOME a folder
    // for it, and HOME comes last with its .config folder.
    setenv("QMX_INI", (dir + "/named.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(pf::settings_path(), dir + "/named.ini");

    unsetenv("QMX_INI");
    EXPECT_EQ(pf::settings_path(), dir + "/xdg/qmx.ini");
    EXPECT_TRUE(fs::is_directory(dir + "/xdg")); // made, so a first write works

    // Two levels are missing and both are made; the slash at the end is not doubled in the path.
    setenv("XDG_CONFIG_HOME", (dir + "/deep/er/").c_str(), 1);
    EXPECT_EQ(pf::settings_path(), dir + "/deep/er/qmx.ini");
    EXPECT_TRUE(pf::ini_put(pf::settings_path(), "QMW", "dir", "x"));

    setenv("HOME", (dir + "/").c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1); // ignored: not absolute
    EXPECT_EQ(pf::settings_path(), dir + "/.config/qmx.ini");
    EXPECT_TRUE(fs::is_directory(dir + "/.config"));
    unsetenv("XDG_CONFIG_HOME");
    // Set but empty counts as not set, so the search goes on to HOME.
    setenv("QMX_INI", "", 1);
    EXPECT_EQ(pf::settings_path(), dir + "/.config/qmx.ini");

    // A home folder that does not exist still gives a path, but nothing is made there, unlike
    // .config in a home that does exist.
    setenv("HOME", (dir + "/no-home").c_str(), 1);
    EXPECT_EQ(pf::settings_path(), dir + "/no-home/.config/qmx.ini");
    EXPECT_FALSE(fs::exists(dir + "/no-home"));
}

} // namespace
