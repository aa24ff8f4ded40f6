// The file layer: text-mode line reads and the safe replacement of a file.
#include "os/textfile.h"

#include "support/files.h"
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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

// Notes the end-of-file flag after each read, since the cases check at which read it turns true.
// Once no text is left, the reader must be at the end and without an error.
std::vector<Read> read_all(pf::TextReader& r, std::size_t limit) {
    std::vector<Read> out;
    std::string line;
    while (r.read_line(line, limit))
        out.push_back({line, r.eof()});
    EXPECT_TRUE(r.eof());
    EXPECT_FALSE(r.error());
    return out;
}

// As with fgets, the limit counts a terminator, so a piece holds at most limit - 1 characters:
// "abcdefg\n" with limit 4 gives "abc", "def" and "g\n". A CR LF counts as one character, so
// "abc\r\n" fits whole in a limit of 5. In "\r\r\n" only the second CR belongs to the line end;
// the first is data.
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
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.reads.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.reads[i].text) << i;
            EXPECT_EQ(got[i].eof, c.reads[i].eof) << i;
        }
        // The same through a real file.
        qmtest::ScratchDir scratch{"qm-reader"}; // of this run alone: tests run side by side
        std::string p = scratch.str() + "/case";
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

// Byte-at-a-time reading as fgets() does it on a text stream, which the
// reader must match line for line: a CR right before an LF is dropped, a
// piece cut at the limit peeks at the byte after it, and byte `fail_at`
// and every later one fail to read (the read fault seam).
class ByteReader {
public:
    // A negative fail_at means that no read fails.
    ByteReader(std::string_view data, long fail_at) : data_(data), fail_at_(fail_at) {}
    // Returns true while there is text to hand out, so bytes read before a failure or the end are
    // still delivered and the following call returns false. The limit must be at least 2, as one
    // place is kept for the terminator.
    bool read_line(std::string& out, std::size_t limit) {
        out.clear();
        while (out.size() < limit - 1) {
            int b = next();
            if (b < 0) break;
            // When an LF follows, the peeked byte is used up here and the pair becomes one '\n'.
            // Otherwise it stays pending and the next call to next() returns it.
            if (b == '\r' && peek() == '\n') {
                pending_ = -2;
                b = '\n';
            }
            out.push_back(static_cast<char>(b));
            if (b == '\n') return true;
        }
        // A full piece looks one byte ahead, so the end is noticed in the same read: "abcdef" with
        // limit 4 reports the end together with "def". A line that ends in '\n' returned earlier
        // without looking, so the end shows only at the next read.
        if (!out.empty() && out.size() == limit - 1) peek();
        return !out.empty();
    }
    // Once set, both flags stay set.
    bool eof = false, error = false;

private:
    int next() {
        if (pending_ != -2) {
            int b = pending_;
            pending_ = -2;
            return b;
        }
        // The fault is tested before the end of the data, so a fail_at equal to the size turns the
        // end into an error, while size + 1 is never reached. A failure sets eof as well.
        if (fail_at_ >= 0 && static_cast<long>(pos_) >= fail_at_) {
            error = eof = true;
            return -1;
        }
        if (pos_ >= data_.size()) {
            eof = true;
            return -1;
        }
        // Without the unsigned cast, bytes from 0x80 up could become negative and pass for the
        // end.
        return static_cast<unsigned char>(data_[pos_++]);
    }
    // An end or failure is kept as -1 and handed out by next() like a byte.
    int peek() {
        if (pending_ == -2) pending_ = next();
        return pending_;
    }
    std::string_view data_;
    std::size_t pos_ = 0;
    long fail_at_;
    // -2 means nothing has been peeked, -1 a peeked end or failure, and other values a peeked
    // byte.
    int pending_ = -2;
};

// Reads data to its end through r and through the byte reader with the same
// limit; every line and every flag after each read must agree.
template <class Reader>
void ExpectReadsLikeBytes(Reader& r, std::string_view data, std::size_t limit, long fail_at) {
    // The byte reader decides when to stop, and the flags are compared once more after the read
    // that returns nothing. The text is compared only when there is some. The assertions return
    // from this function alone, not from the test that called it.
    ByteReader ref(data, fail_at);
    std::string got, want;
    for (int n = 0;; ++n) {
        const bool more = ref.read_line(want, limit);
        ASSERT_EQ(r.read_line(got, limit), more) << "read " << n;
        if (more) {
            ASSERT_EQ(got, want) << "read " << n;
        }
        ASSERT_EQ(r.eof(), ref.eof) << "read " << n;
        ASSERT_EQ(r.error(), ref.error) << "read " << n;
        if (!more) break;
    }
}

// Random texts dense in CRs and LFs, with limits around the line lengths,
// in memory and from files; large files put lines and CR LF pairs across
// every point where a buffered reader refills, and fail at such points.
TEST(TextReader, MatchesByteAtATimeReading) {
    std::mt19937 rng(2024);
    const char bytes[] = {'a', 'b', '\r', '\n', '\x80', '\0', ' '};
    auto text = [&](std::size_t n, int line_len) {
        std::string t;
        t.reserve(n);
        while (t.size() < n) {
            int run = static_cast<int>(rng() % (2 * line_len + 1));
            for (int i = 0; i < run; ++i) t.push_back(bytes[rng() % 7 < 5 ? rng() % 2 : 4 + rng() % 3]);
            t += rng() % 3 ? "\r\n" : rng() % 2 ? "\n" : "\r";
        }
        t.resize(n);
        return t;
    };
    qmtest::ScratchDir scratch{"qm-reader"}; // of this run alone: tests run side by side
    const std::string p = scratch.str() + "/random";
    for (int c = 0; c < 300; ++c) {
        const std::string data = text(rng() % 400, 1 + static_cast<int>(rng() % 12));
        const std::size_t limit = 2 + rng() % 12;
        SCOPED_TRACE("case " + std::to_string(c) + " limit " + std::to_string(limit));
        pf::TextReader mem;
        mem.open_memory(data);
        ExpectReadsLikeBytes(mem, data, limit, -1);
        qmtest::WriteBytes(p, data);
        const long fail_at = c % 3 ? -1 : static_cast<long>(rng() % (data.size() + 2));
        qmtest::file_faults().read_after = fail_at;
        pf::TextReader file;
        ASSERT_TRUE(file.open(p));
        ExpectReadsLikeBytes(file, data, limit, fail_at);
        qmtest::file_faults() = pf::FileFaults{};
    }
    const std::string big = text(600000, 60);
    qmtest::WriteBytes(p, big);
    for (long fail_at : {-1L, 65535L, 65536L, 65537L, 131072L, 500001L}) {
        for (std::size_t limit : {2u, 100u, 4096u}) {
            SCOPED_TRACE("fail at " + std::to_string(fail_at) + " limit " + std::to_string(limit));
            qmtest::file_faults().read_after = fail_at;
            pf::TextReader file;
            ASSERT_TRUE(file.open(p));
            ExpectReadsLikeBytes(file, big, limit, fail_at);
        }
    }
    qmtest::file_faults() = pf::FileFaults{};
    std::remove(p.c_str());
}

// After a refused open the reader stays usable and simply gives no lines.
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
    // Binding alone creates the socket's entry in the folder; nothing has to listen on it.
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = dir + "/sock";
    // sun_path is a fixed array, so the length is checked before the copy, with room left for the
    // ending zero.
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    qmtest::WriteBytes(dir + "/file", "a\n");
    // The link to the pipe must be refused with the pipe's own reason, so the kind is judged on
    // what a link leads to.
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
        // A system without one of these devices skips that row, while a missing path elsewhere is
        // a case of its own.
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
    qmtest::file_faults() = pf::FileFaults{};
    qmtest::file_faults().read_after = 12;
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
    qmtest::file_faults() = pf::FileFaults{};

    // A regular file the kernel cannot read from its start.
    pf::TextReader mem;
    if (mem.open("/proc/self/mem")) {
        EXPECT_FALSE(mem.read_line(line, 100));
        EXPECT_TRUE(mem.error());
        EXPECT_NE(mem.reason(), "");
    }
}

// The rest of a file in one piece: the bytes as they stand after the lines
// taken, and the stamp a read line by line to the end gives; a failed read
// keeps what it read and says why.
TEST(TextReader, ReadAllTakesTheRestAndStampsTheFileAsALineByLineRead) {
    qmtest::ScratchDir scratch{"qm_readall"};
    const std::string p = scratch.str() + "/a";
    std::string bytes = "first\r\nsecond\n";
    for (int i = 0; i < 30000; ++i) // past the reader's buffer
        bytes += "line " + std::to_string(i) + "\r\n";
    qmtest::WriteBytes(p, bytes);
    qmtest::file_faults() = pf::FileFaults{};

    pf::TextReader by_line;
    ASSERT_TRUE(by_line.open(p));
    std::string line;
    while (by_line.read_line(line, 100)) {
    }
    pf::TextReader whole;
    ASSERT_TRUE(whole.open(p));
    ASSERT_TRUE(whole.read_line(line, 100));
    EXPECT_EQ(line, "first\n");
    pf::BigString rest = "kept ";
    EXPECT_TRUE(whole.read_all(rest));
    EXPECT_EQ(std::string_view(rest), "kept " + bytes.substr(7));
    EXPECT_TRUE(whole.eof());
    EXPECT_FALSE(whole.error());
    EXPECT_EQ(whole.stamp().hashed, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(whole.stamp().hash, by_line.stamp().hash);
    EXPECT_FALSE(whole.read_line(line, 100));

    qmtest::file_faults().read_after = 100000;
    pf::TextReader failing;
    ASSERT_TRUE(failing.open(p));
    pf::BigString part;
    EXPECT_FALSE(failing.read_all(part));
    EXPECT_EQ(std::string_view(part), std::string_view(bytes).substr(0, 100000));
    EXPECT_TRUE(failing.error());
    EXPECT_EQ(failing.reason(), std::strerror(EIO));
    qmtest::file_faults() = pf::FileFaults{};
}

class SafeWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        qmtest::file_faults() = pf::FileFaults{};
    }
    void TearDown() override { qmtest::file_faults() = pf::FileFaults{}; }
    std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    std::size_t files() {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                      std::filesystem::directory_iterator()));
    }
    qmtest::ScratchDir scratch{"qmsafe"};
    std::string dir = scratch.str();
    std::string target = dir + "/a.scn";
};

// The temporary file must be in the target's own folder, because a rename cannot cross file
// systems. The CR that ends the first piece is followed by an 'x', so it stays a lone CR, and the
// LF written as a piece of its own still gets one.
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

// Pieces of every shape, many crossing the point where the writer empties
// its buffer: each LF is written as CR LF and every other byte as it is
// (a CR already before an LF is kept, so "\r\n" becomes "\r\r\n").
TEST_F(SafeWriterTest, EveryLfOfEveryPieceBecomesCrLf) {
    std::mt19937 rng(5);
    const std::string pieces[] = {"", "\n", "\n\n", "abc", "\r", "\r\n", "line\n", "\nlead", "a\nb\nc",
                                  std::string(20000, 'y') + "\n", std::string("\0\n\x80", 3)};
    std::string all;
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    for (int i = 0; i < 3000; ++i) {
        const std::string& p = pieces[rng() % std::size(pieces)];
        ASSERT_TRUE(w.write(p));
        all += p;
    }
    ASSERT_TRUE(w.commit()) << w.error();
    // The conversion looks at one byte at a time, so converting the joined text must give the same
    // result as converting each piece.
    EXPECT_EQ(read(target), qmtest::Crlf(all));
}

TEST_F(SafeWriterTest, NewFileTakesTheUmaskMode) {
    // New files start from mode 0666, and a mask of 022 takes away the write bits of group and
    // others, leaving 0644. The mask belongs to the whole process, so the old one is put back
    // after the commit.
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
        qmtest::file_faults() = pf::FileFaults{};
        qmtest::file_faults().*f.step = f.err;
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
    qmtest::file_faults().dir_sync = EIO;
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

    // A folder in the target's place is refused and left as it was.
    std::filesystem::create_directory(target);
    EXPECT_FALSE(w.open(target));
    EXPECT_TRUE(std::filesystem::is_directory(target));

    // A full disk: the write or the flush fails, never reported as success.
    if (std::filesystem::exists("/dev/full")) {
        // Writing to /dev/full fails with ENOSPC. That it is still a character device afterwards
        // shows that no regular file was renamed over it.
        pf::SafeWriter full;
        bool ok = full.open("/dev/full") && full.write("x\n") && full.commit();
        EXPECT_FALSE(ok);
        EXPECT_NE(full.error().find(std::strerror(ENOSPC)), std::string::npos) << full.error();
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

// Renaming onto the link itself would replace the link and leave the real file old. The link must
// survive and the file it names must change.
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

// The inner block ends the writer's life without a commit, so its destructor has to remove the
// temporary file. The target never existed and must not appear.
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

// Paths are worked out from their text alone, so /x/y need not exist. "." and doubled slashes drop
// out, ".." removes the part before it but stops at the root, and a trailing slash is kept.
TEST(Paths, FullPathIsLexical) {
    std::string cwd = pf::current_dir();
    EXPECT_EQ(pf::full_path("a.scn"), cwd + "/a.scn");
    EXPECT_EQ(pf::full_path("/x/./y//z/../a.scn"), "/x/y/a.scn");
    EXPECT_EQ(pf::full_path("/"), "/");
    EXPECT_EQ(pf::full_path("/.."), "/");
    EXPECT_EQ(pf::full_path("/x/y/"), "/x/y/");
    EXPECT_TRUE(pf::file_exists("/"));
    EXPECT_FALSE(pf::file_exists(""));
    // A failed change must leave the working folder as it was.
    EXPECT_FALSE(pf::change_dir("/nonexistent/qm"));
    EXPECT_EQ(pf::current_dir(), cwd);
}

} // namespace
