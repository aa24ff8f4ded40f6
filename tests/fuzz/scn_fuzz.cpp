// Arbitrary bytes through the scenario reader and the merging writer: no
// crash, every byte of the trailing sections kept, and a resaved file
// resaves to the same bytes.
#include "os/textfile.h"
#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/scan.h"
#include "scenario/writer.h"
#include "tests/fuzz/scn_pieces.h"
#include "tests/support/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "scn_fuzz: %s\n", what);
        std::abort();
    }
}


// Reads `bytes` as Open does and writes them as Save does, in memory: the
// file the writer's CR LF line ends would give; `bytes` themselves when Save
// refuses a line the reader would split (and writes nothing).
std::string resave(const std::string& bytes, bool* refused = nullptr) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader in, old;
    in.open_memory(bytes);
    old.open_memory(bytes);
    scn::SourceOf<pf::TextReader> in_lines(in), old_lines(old);
    check(scn::ReadScenario(in_lines, d) == scn::ReadResult::Ok, "reader failed");
    scn::StringSink out;
    const scn::WriteResult w = scn::WriteScenario(d, &old_lines, out);
    // A line the reader would split is never written: Save leaves the file.
    if (refused)
        *refused = w == scn::WriteResult::LongLine;
    if (w == scn::WriteResult::LongLine) {
        check(out.out.empty(), "a refused save wrote");
        return bytes;
    }
    check(w == scn::WriteResult::Ok, "writer failed");
    return qmtest::Crlf(out.out);
}

using fuzz::Piece;
using fuzz::pieces;
using fuzz::tail_index;

// What the writer must copy unchanged.
std::string trailing(const std::vector<Piece>& p) {
    std::string out;
    for (std::size_t i = tail_index(p); i < p.size(); ++i)
        out += qmtest::Crlf(p[i].text);
    return out;
}

// Cases where a second resave may differ, as the file format defines them:
// a line of the known sections that is longer than the line limit (so it
// reads back as two lines), and a unit line without an identifier (the
// writer's "1 %s" then puts the first number where the identifier goes).
bool known_sections_reread_differently(const std::string& file) {
    std::vector<Piece> p = pieces(file);
    std::size_t tail_start = tail_index(p);
    for (std::size_t i = 0; i < tail_start; ++i) {
        const std::string& t = p[i].text;
        if (t.back() != '\n')
            return true; // a piece of an overlong line
        if (i >= 9 && t.rfind("1  ", 0) == 0)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    bool refused = false;
    std::string first = resave(input, &refused);
    if (refused)
        return 0;
    std::string tail = trailing(pieces(input));
    check(first.size() >= tail.size() && first.compare(first.size() - tail.size(), tail.size(), tail) == 0,
          "trailing sections lost");
    std::string second = resave(first);
    if (!known_sections_reread_differently(first))
        check(second == first, "second resave changed the file");
    return 0;
}
