// The file layer: text-mode line reads and the safe replacement of a file.
#include "platform/textfile.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Read {
    std::string text;
    bool eof; // after this read
};

struct ReadCase {
    const char* name;
    std::string data;
    std::size_t limit;
    std::vector<Read> reads; // the reads that return text, then one that returns none
};

std::vector<Read> read_all(pf::TextReader& r, std::size_t limit) {
    std::vector<Read> out;
    std::string line;
    while (r.read_line(line, limit))
        out.push_back({line, r.eof()});
    EXPECT_TRUE(r.eof());
    EXPECT_FALSE(r.error());
    return out;
}

TEST(TextReader, ReadsLikeFgetsInTextMode) {
    const ReadCase cases[] = {
        {"crlf and lf", "a\r\nb\nc\r\n", 100, {{"a\n", false}, {"b\n", false}, {"c\n", false}}},
        {"lone cr is data", "a\rb\r\r\n\r", 100, {{"a\rb\r\n", false}, {"\r", true}}},
        {"last line without end", "a\nlast", 100, {{"a\n", false}, {"last", true}}},
        {"limit cuts pieces", "abcdefg\n", 4, {{"abc", false}, {"def", false}, {"g\n", false}}},
        {"crlf counts one at the limit", "abc\r\nd\n", 5, {{"abc\n", false}, {"d\n", false}}},
        {"piece that ends the file", "abcdef", 4, {{"abc", false}, {"def", true}}},
        {"empty file", "", 100, {}},
        {"8-bit bytes", std::string("\x80\xFF\0x\n", 5), 100, {{std::string("\x80\xFF\0x\n", 5), false}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        pf::TextReader mem;
        mem.open_memory(c.data);
        auto got = read_all(mem, c.limit);
        ASSERT_EQ(got.size(), c.reads.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.reads[i].text) << i;
            EXPECT_EQ(got[i].eof, c.reads[i].eof) << i;
        }
        // The same through a real file.
        std::string p = ::testing::TempDir() + "/qm_reader_case";
        std::ofstream(p, std::ios::binary) << c.data;
        pf::TextReader file;
        ASSERT_TRUE(file.open(p));
        auto got2 = read_all(file, c.limit);
        ASSERT_EQ(got2.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got2[i].text == got[i].text && got2[i].eof == got[i].eof) << i;
        std::remove(p.c_str());
    }
}

TEST(TextReader, RefusesMissingFilesAndFolders) {
    pf::TextReader r;
    EXPECT_FALSE(r.open("/nonexistent/qm/file.scn"));
    EXPECT_FALSE(r.open(::testing::TempDir()));
    std::string line;
    EXPECT_FALSE(r.read_line(line, 100));
}

// Pipes, devices and sockets are refused at once (a pipe nobody writes
// would block, a device read without end), each with its kind named; a
// link to a regular file opens it.
TEST(TextReader, OpensRegularFilesOnly) {
    qmtest::ScratchDir scratch{"qm_kinds"};
    const std::string dir = scratch.str();
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = dir + "/sock";
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    qmtest::WriteBytes(dir + "/file", "a\n");
    std::filesystem::create_symlink(dir + "/pipe", dir + "/to-pipe");
    std::filesystem::create_symlink(dir + "/file", dir + "/to-file");

    struct Case {
        std::string path;
        const char* reason; // nullptr: opens
    };
    const Case cases[] = {
        {dir + "/pipe", "Is a named pipe (FIFO), not a regular file"},
        {dir + "/to-pipe", "Is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "Is a device, not a regular file"},
        {"/dev/urandom", "Is a device, not a regular file"},
        {sock_path, "Is a socket, not a regular file"},
        {dir, "Is a directory"},
        {dir + "/missing", "No such file or directory"},
        {dir + "/to-file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pf::TextReader r;
        if (!c.reason) {
            EXPECT_TRUE(r.open(c.path));
            EXPECT_EQ(r.reason(), "");
            continue;
        }
        if (!std::filesystem::exists(c.path) && c.path.starts_with("/dev/"))
            continue;
        EXPECT_FALSE(r.open(c.path));
        EXPECT_EQ(r.reason(), c.reason);
    }
    ::close(sock);
}

TEST(TextReader, ReadErrorStopsTheReadAndSaysWhy) {
    qmtest::ScratchDir scratch{"qm_readerr"};
    const std::string p = scratch.str() + "/a";
    qmtest::WriteBytes(p, "line one\nline two\n");
    pf::file_faults() = pf::FileFaults{};
    pf::file_faults().read_after = 12;
    pf::TextReader r;
    ASSERT_TRUE(r.open(p));
    std::string line;
    EXPECT_TRUE(r.read_line(line, 100));
    EXPECT_EQ(line, "line one\n");
    EXPECT_TRUE(r.read_line(line, 100)); // the bytes before the failure
    EXPECT_EQ(line, "lin");
    EXPECT_TRUE(r.error());
    EXPECT_EQ(r.reason(), std::strerror(EIO));
    EXPECT_FALSE(r.read_line(line, 100));
    pf::file_faults() = pf::FileFaults{};

    // A regular file the kernel cannot read from its start.
    pf::TextReader mem;
    if (mem.open("/proc/self/mem")) {
        EXPECT_FALSE(mem.read_line(line, 100));
        EXPECT_TRUE(mem.error());
        EXPECT_NE(mem.reason(), "");
    }
}

class SafeWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::file_faults() = pf::FileFaults{};
    }
    void TearDown() override { pf::file_faults() = pf::FileFaults{}; }
    std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    std::size_t files() {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                      std::filesystem::directory_iterator()));
    }
    qmtest::ScratchDir scratch{"qmsafe"};
    std::string dir = scratch.str();
    std::string target = dir + "/a.scn";
};

TEST_F(SafeWriterTest, ReplacesTheFileWithCrLfAndKeepsItsPermissions) {
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    EXPECT_EQ(std::filesystem::path(w.temp_path()).parent_path(), dir);
    EXPECT_EQ(read(target), "old"); // untouched until commit
    std::string big(200000, 'x');
    EXPECT_TRUE(w.write("a\nb\r"));
    EXPECT_TRUE(w.write(big));
    EXPECT_TRUE(w.write("\n"));
    ASSERT_TRUE(w.commit()) << w.error();
    EXPECT_EQ(read(target), "a\r\nb\r" + big + "\r\n");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(files(), 1u);
}

TEST_F(SafeWriterTest, NewFileTakesTheUmaskMode) {
    mode_t old = ::umask(022);
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    w.write("x\n");
    ASSERT_TRUE(w.commit());
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SafeWriterTest, EveryFailingStepLeavesTheOldFileAndNoTemporary) {
    struct Fault {
        const char* name;
        int pf::FileFaults::*step;
        int err;
    };
    const Fault faults[] = {
        {"create", &pf::FileFaults::create, EACCES},
        {"write", &pf::FileFaults::write, ENOSPC},
        {"fsync", &pf::FileFaults::fsync, EIO},
        {"rename", &pf::FileFaults::rename, EXDEV},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::ofstream(target, std::ios::trunc) << "old";
        pf::file_faults() = pf::FileFaults{};
        pf::file_faults().*f.step = f.err;
        pf::SafeWriter w;
        bool ok = w.open(target) && w.write("new\n") && w.commit();
        EXPECT_FALSE(ok);
        EXPECT_FALSE(w.replaced());
        EXPECT_NE(w.error().find(std::strerror(f.err)), std::string::npos) << w.error();
        EXPECT_EQ(read(target), "old");
        EXPECT_EQ(files(), 1u);
    }
}

TEST_F(SafeWriterTest, FolderSyncFailureIsReportedAfterTheReplace) {
    std::ofstream(target) << "old";
    pf::file_faults().dir_sync = EIO;
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    w.write("new\n");
    EXPECT_FALSE(w.commit());
    EXPECT_TRUE(w.replaced());
    EXPECT_NE(w.error().find("sync"), std::string::npos);
    EXPECT_EQ(read(target), "new\r\n");
    EXPECT_EQ(files(), 1u);
}

TEST_F(SafeWriterTest, TargetsThatCannotBeWritten) {
    pf::SafeWriter w;
    EXPECT_FALSE(w.open(dir + "/missing/a.scn"));
    EXPECT_NE(w.error().find("No such file"), std::string::npos) << w.error();

    std::filesystem::create_directory(target);
    EXPECT_FALSE(w.open(target));
    EXPECT_TRUE(std::filesystem::is_directory(target));

    // A full disk: the write or the flush fails, never reported as success.
    if (std::filesystem::exists("/dev/full")) {
        pf::SafeWriter full;
        bool ok = full.open("/dev/full") && full.write("x\n") && full.commit();
        EXPECT_FALSE(ok);
        EXPECT_NE(full.error().find(std::strerror(ENOSPC)), std::string::npos) << full.error();
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

TEST_F(SafeWriterTest, LinkedTargetReplacesTheFileItNames) {
    std::filesystem::create_directory(dir + "/real");
    std::ofstream(dir + "/real/a.scn") << "old";
    std::filesystem::create_symlink(dir + "/real/a.scn", target);
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    w.write("new\n");
    ASSERT_TRUE(w.commit()) << w.error();
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(read(dir + "/real/a.scn"), "new\r\n");
}

TEST_F(SafeWriterTest, AbandonedWriterRemovesItsTemporary) {
    std::string temp;
    {
        pf::SafeWriter w;
        ASSERT_TRUE(w.open(target));
        w.write("x\n");
        temp = w.temp_path();
        EXPECT_TRUE(std::filesystem::exists(temp));
    }
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(Paths, FullPathIsLexical) {
    std::string cwd = pf::current_dir();
    EXPECT_EQ(pf::full_path("a.scn"), cwd + "/a.scn");
    EXPECT_EQ(pf::full_path("/x/./y//z/../a.scn"), "/x/y/a.scn");
    EXPECT_EQ(pf::full_path("/"), "/");
    EXPECT_EQ(pf::full_path("/.."), "/");
    EXPECT_EQ(pf::full_path("/x/y/"), "/x/y/");
    EXPECT_TRUE(pf::file_exists("/"));
    EXPECT_FALSE(pf::file_exists(""));
    EXPECT_FALSE(pf::change_dir("/nonexistent/qm"));
    EXPECT_EQ(pf::current_dir(), cwd);
}

} // namespace
