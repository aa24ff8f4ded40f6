// What a replaced file keeps (owner, group, ACL, attributes, links), how
// files a rename would split are written in place, and which targets are
// refused or resolved by the file system.
#include "os/textfile.h"

#include "support/files.h"
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One ACL entry, its fields in the order and widths acl_value writes them. The id matters only for
// kUser; the other tags used here carry kNoId.
struct AclEntry {
    std::uint16_t tag, perm;
    std::uint32_t id;
};

// An ACL as the kernel stores it in its attribute: a version, then entries
// ordered by tag and id.
std::string acl_value(std::initializer_list<AclEntry> entries) {
    std::string v;
    // Appends the low bytes of x, lowest first, whatever the machine's own order: 4321 (0x10E1) in
    // four bytes is E1 10 00 00.
    auto put = [&v](std::uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v.push_back(static_cast<char>(x >> (8 * i) & 0xFF));
    };
    put(2, 4);
    // Entries are written as given, so callers must list them already in order. Five entries make
    // 4 + 5 * 8 = 44 bytes.
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return v;
}
constexpr std::uint16_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;
const char* const kAccessAcl = "system.posix_acl_access";

// An attribute's value, or nothing when the file has none of that name.
std::optional<std::string> attr(const std::string& path, const char* name) {
    // A value longer than 512 bytes makes getxattr fail as well, so it too comes back as nothing.
    char buf[512];
    ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
    if (n < 0)
        return std::nullopt;
    // An ACL holds zero bytes, so the length must be given.
    return std::string(buf, static_cast<std::size_t>(n));
}

struct stat stat_of(const std::string& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

// The id of a process that has ended.
pid_t dead_pid() {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // waitpid has collected the child, so not even a zombie holds the id any more.
    return pid;
}

class SafeReplace : public ::testing::Test {
protected:
    // file_faults() hands out state that is not part of the fixture, so it is cleared on both
    // sides of a test; a fault left set would reach the next test's saves.
    void SetUp() override { qmtest::file_faults() = pf::FileFaults{}; }
    void TearDown() override { qmtest::file_faults() = pf::FileFaults{}; }

    // Writes `text` over `to` with a fresh writer; the writer's error on failure.
    std::string save(const std::string& to, const std::string& text = "new\n",
                     pf::SafeWriter::Mode mode = pf::SafeWriter::Mode::text) {
        pf::SafeWriter w;
        // Stops at the first step that fails. "failed" stands in for a missing message, so an
        // empty result always means success.
        if (w.open(to, mode) && w.write(text) && w.commit())
            return "";
        return w.error().empty() ? "failed" : w.error();
    }
    // Lists hidden files too, so a temporary file left behind shows up; sorted because
    // directory_iterator gives no fixed order.
    std::vector<std::string> names(const std::string& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string read(const std::string& p) { return qmtest::ReadBytes(p); }
    void write(const std::string& p, const std::string& data) { qmtest::WriteBytes(p, data); }

    // Members are initialised in the order declared, and dir and target are built from scratch, so
    // it must stay first.
    qmtest::ScratchDir scratch{"qm_replace"};
    std::string dir = scratch.str();
    std::string target = dir + "/a.scn";
};

TEST_F(SafeReplace, TemporaryFileIsHiddenNamedWithThePidAndMatchesNoScenarioFilter) {
    write(target, "old");
    pf::SafeWriter w;
    ASSERT_TRUE(w.open(target));
    std::string name = fs::path(w.temp_path()).filename().string();
    EXPECT_EQ(name[0], '.') << name;
    EXPECT_NE(name.find("-" + std::to_string(::getpid()) + "-"), std::string::npos) << name;
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(lower.ends_with(".scn")) << name;
    w.abort();
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.scn"});
}

TEST_F(SafeReplace, SaveRemovesTheStaleTemporaryFilesOfEndedProcesses) {
    std::string dead = std::to_string(dead_pid());
    std::string mine = std::to_string(::getpid());
    // Names the save must leave alone. Those removed below have the leading dot, the id of an
    // ended process and a plain six-letter ending, and are ordinary files.
    const std::vector<std::string> kept = {
        ".qmsave-" + mine + "-aaaaaa", // a save of this process in progress
        ".qmsave-1-bbbbbb",            // a process that still runs
        ".qmsave-" + dead + "-dir",    // not a file of ours: a folder
        ".qmsave-" + dead + "-cccccc.x",
        "qmsave-" + dead + "-dddddd",
        "a.scn.before-save-eeeeee", // a copy of old bytes is the user's to remove
    };
    for (const std::string& n : kept)
        write(dir + "/" + n, "k");
    fs::remove(dir + "/" + kept[2]);
    fs::create_directory(dir + "/" + kept[2]);
    write(dir + "/.qmsave-" + dead + "-ffffff", std::string(1000, 'x'));
    write(dir + "/.qmsave-" + dead + "-gggggg", "");
    fs::create_directory(dir + "/other");
    write(dir + "/other/.qmsave-" + dead + "-hhhhhh", "elsewhere");

    ASSERT_EQ(save(target), "");
    std::vector<std::string> want = kept;
    want.push_back("a.scn");
    want.push_back("other");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names(dir), want);
    EXPECT_TRUE(fs::exists(dir + "/other/.qmsave-" + dead + "-hhhhhh")); // not the folder saved into
}

TEST_F(SafeReplace, ReplacedFileKeepsItsAttributesAndAcl) {
    write(target, "old");
    if (::setxattr(target.c_str(), "user.qm.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
    // Gives rw- to the owner, r-- to user 4321 and the group, and nothing to others. With an ACL
    // the mode's group bits show the mask, so the mode check below covers the mask as well.
    const std::string acl = acl_value({{kUserObj, 6, kNoId},
                                       {kUser, 4, 4321},
                                       {kGroupObj, 4, kNoId},
                                       {kMask, 4, kNoId},
                                       {kOther, 0, kNoId}});
    if (::setxattr(target.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL: " << std::strerror(errno);
    const auto acl_before = attr(target, kAccessAcl);
    // Taken before the save, to prove below that the file was replaced and not written in place,
    // which would keep the ACL and attributes by itself.
    const ino_t inode = stat_of(target).st_ino;
    const mode_t mode = stat_of(target).st_mode;

    ASSERT_EQ(save(target), "");
    EXPECT_EQ(read(target), "new\r\n");
    EXPECT_NE(stat_of(target).st_ino, inode); // replaced by a rename
    EXPECT_EQ(attr(target, "user.qm.note"), std::optional<std::string>("kept"));
    EXPECT_EQ(attr(target, kAccessAcl), acl_before);
    EXPECT_EQ(stat_of(target).st_mode, mode);
}

TEST_F(SafeReplace, AclTheFolderWouldGiveANewFileIsNotAdded) {
    write(target, "old");
    // A file created in this folder from now on inherits an ACL entry for user 4321. The target
    // was written earlier and has none, so the replacement must shed what it inherits.
    const std::string def = acl_value({{kUserObj, 7, kNoId},
                                       {kUser, 7, 4321},
                                       {kGroupObj, 5, kNoId},
                                       {kMask, 7, kNoId},
                                       {kOther, 0, kNoId}});
    if (::setxattr(dir.c_str(), "system.posix_acl_default", def.data(), def.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL: " << std::strerror(errno);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(save(target), "");
    EXPECT_EQ(attr(target, kAccessAcl), std::nullopt);
    EXPECT_EQ(stat_of(target).st_mode & 07777, 0640u);
}

TEST_F(SafeReplace, OwnerGroupAndSetIdBitsAreKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root";
    write(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 4321, 5432), 0);
    // Comes after chown, because chown may clear the set-id bits. 02754 is setgid with rwxr-xr--.
    ASSERT_EQ(::chmod(target.c_str(), 02754), 0);
    ASSERT_EQ(save(target), "");
    struct stat st = stat_of(target);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 5432u);
    EXPECT_EQ(st.st_mode & 07777, 02754u);
    EXPECT_EQ(read(target), "new\r\n");
}

// Whatever a rename would lose is kept by writing the file in place: its
// inode, and so its other names, its owner and its attributes, stay.
TEST_F(SafeReplace, FilesARenameWouldChangeAreWrittenInPlace) {
    struct Case {
        const char* name;
        void (*arrange)(const std::string& target);
    };
    const Case cases[] = {
        {"a second hard link", [](const std::string& t) { fs::create_hard_link(t, t + ".link"); }},
        {"an owner a new file cannot take", [](const std::string&) { qmtest::file_faults().chown = EPERM; }},
        {"an attribute a new file cannot take",
         [](const std::string& t) {
             ::setxattr(t.c_str(), "user.qm.note", "kept", 4, 0);
             qmtest::file_faults().xattr = ENOTSUP;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, so the hard link of the first case cannot force the later
        // ones in place by itself.
        fs::remove_all(dir);
        fs::create_directory(dir);
        // Far longer than the 7 bytes saved over it, so a write that did not cut the file would
        // leave old bytes at the end.
        write(target, std::string(100000, 'o'));
        qmtest::file_faults() = pf::FileFaults{};
        c.arrange(target);
        std::vector<std::string> before = names(dir);
        ino_t inode = stat_of(target).st_ino;

        ASSERT_EQ(save(target, "short\n"), "");
        EXPECT_EQ(stat_of(target).st_ino, inode);
        EXPECT_EQ(read(target), "short\r\n"); // cut after the new bytes
        EXPECT_EQ(names(dir), before);        // no copy, no temporary file left
        if (fs::exists(target + ".link")) {
            EXPECT_EQ(read(target + ".link"), "short\r\n");
        }
    }
}

TEST_F(SafeReplace, FailedInPlaceWritePutsTheOldBytesBack) {
    // Shorter than the 400000 new bytes, so putting the old contents back also means cutting off
    // anything the failed write added beyond them.
    const std::string old(300000, 'o');
    struct Case {
        const char* name;
        int pf::FileFaults::*step;
        const char* said;
    };
    const Case cases[] = {
        {"copy of the old bytes fails", &pf::FileFaults::backup, "before writing it in place"},
        {"in-place write fails", &pf::FileFaults::in_place, "the file is as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(target, old);
        // Removes the previous case's link, as create_hard_link throws if the name exists. The new
        // link gives the target a second name, which is what sends the save down the in-place
        // path.
        fs::remove(target + ".link");
        fs::create_hard_link(target, target + ".link");
        qmtest::file_faults() = pf::FileFaults{};
        qmtest::file_faults().*c.step = ENOSPC;
        std::string error = save(target, std::string(400000, 'n'));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
        EXPECT_EQ(read(target), old);
        EXPECT_EQ(read(target + ".link"), old);
        EXPECT_EQ(names(dir), (std::vector<std::string>{"a.scn", "a.scn.link"}));
    }
}

TEST_F(SafeReplace, OldBytesThatCannotBePutBackStayInANamedCopy) {
    const std::string old(300000, 'o');
    write(target, old);
    fs::create_hard_link(target, target + ".link");
    // Both the write and the attempt to undo it fail, so the copy made beforehand is the only
    // whole version of the old bytes.
    qmtest::file_faults().in_place = EIO;
    qmtest::file_faults().restore = EIO;
    std::string error = save(target, std::string(400000, 'n'));
    std::vector<std::string> left = names(dir);
    // Must hold before left[1] is read. Sorted, the copy comes second, between a.scn and
    // a.scn.link, because 'b' sorts before 'l'.
    ASSERT_EQ(left.size(), 3u);
    const std::string copy = dir + "/" + left[1];
    EXPECT_TRUE(left[1].starts_with("a.scn.before-save-")) << left[1];
    EXPECT_NE(error.find("its old contents are in " + copy), std::string::npos) << error;
    EXPECT_EQ(read(copy), old);
    EXPECT_NE(read(target), old); // torn by the failed write
}

TEST_F(SafeReplace, LinksThatPointNowhereAreFollowed) {
    fs::create_directory(dir + "/real");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string created;
    };
    const Case cases[] = {
        {"absolute", {{"a.scn", dir + "/real/new.scn"}}, "real/new.scn"},
        {"relative to the link's folder", {{"a.scn", "real/rel.scn"}}, "real/rel.scn"},
        {"a chain", {{"a.scn", "b.scn"}, {"b.scn", "real/chain.scn"}}, "real/chain.scn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links) {
            fs::remove(dir + "/" + link);
            fs::create_symlink(to, dir + "/" + link);
        }
        ASSERT_EQ(save(target), "");
        // A rename over the link's own name would have turned it into a plain file.
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(read(dir + "/" + c.created), "new\r\n");
    }
    fs::remove(target);
    fs::create_symlink("a.scn", target); // a loop
    // A link to itself never reaches a file, and the system's ELOOP text must come through in the
    // error.
    EXPECT_NE(save(target).find(std::strerror(ELOOP)), std::string::npos);
}

TEST_F(SafeReplace, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    write(target, "old");
    // Root may write such a file regardless, and the test does not skip for root, so the refusal
    // has to come from the mode and not from a failed open.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::string error = save(target);
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.scn"});
}

TEST_F(SafeReplace, DotDotAfterALinkIsTheParentOfItsTarget) {
    fs::create_directories(dir + "/far/deep");
    fs::create_directory(dir + "/near");
    // lnk points to far/deep, so near/lnk/.. is far. Dropping "lnk/.." from the text would give
    // near instead, where nothing may appear.
    fs::create_symlink(dir + "/far/deep", dir + "/near/lnk");
    ASSERT_EQ(save(dir + "/near/lnk/../out.scn"), "");
    EXPECT_EQ(read(dir + "/far/out.scn"), "new\r\n");
    EXPECT_FALSE(fs::exists(dir + "/near/out.scn"));
    // The expected path uses canonical() because the scratch folder may itself be reached through
    // a link.
    EXPECT_EQ(pf::full_path(dir + "/near/lnk/../out.scn"), fs::canonical(dir).string() + "/far/out.scn");
    // Without a link the text and the file system agree, and a path that
    // does not exist is taken by its text.
    EXPECT_EQ(pf::full_path(dir + "/near/./x/../b.scn"), dir + "/near/b.scn");
}

TEST_F(SafeReplace, RawModeWritesTheBytesAsGiven) {
    write(target, "old");
    // Both kinds of line end come out unchanged and none is added at the end, where text mode
    // would turn the lone \n into \r\n.
    ASSERT_EQ(save(target, "a\nb\r\nc", pf::SafeWriter::Mode::raw), "");
    EXPECT_EQ(read(target), "a\nb\r\nc");
}

TEST_F(SafeReplace, PipeNobodyReadsIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    // Opening a pipe for writing normally waits for a reader, and this one has none. The save must
    // come back with ENXIO, which a non-blocking open gives, instead of hanging.
    std::string error = save(target);
    EXPECT_NE(error.find(std::strerror(ENXIO)), std::string::npos) << error;
}

} // namespace
