// Arbitrary bytes through the scenario reader and the merging writer: no
// crash, every byte of the trailing sections kept, and a resaved file
// resaves to the same bytes.
#include "platform/textfile.h"
#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/scan.h"
#include "scenario/writer.h"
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
// file the writer's CR LF line ends would give.
std::string resave(const std::string& bytes) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader in, old;
    in.open_memory(bytes);
    old.open_memory(bytes);
    scn::SourceOf<pf::TextReader> in_lines(in), old_lines(old);
    check(scn::ReadScenario(in_lines, d) == scn::ReadResult::Ok, "reader failed");
    scn::StringSink out;
    check(scn::WriteScenario(d, &old_lines, out) == scn::WriteResult::Ok, "writer failed");
    return qmtest::Crlf(out.out);
}

struct Piece {
    std::string text;
    bool last; // the file's last text without a line end
};

std::vector<Piece> pieces(const std::string& bytes) {
    std::vector<Piece> out;
    pf::TextReader r;
    r.open_memory(bytes);
    std::string line;
    while (r.read_line(line, 100))
        out.push_back({line, r.eof()});
    return out;
}


// Where the old file's trailing sections begin: after its first nine lines
// and its runs of unit, reserve and objective lines.
std::size_t tail_index(const std::vector<Piece>& p) {
    std::size_t i = 0;
    for (int n = 0; n < 9 && i < p.size() && !p[i].last; ++n)
        ++i;
    auto run = [&](auto test) {
        while (i < p.size() && !p[i].last && test(p[i].text[0]))
            ++i;
    };
    run([](char c) { return c == '1'; });
    // The reserve section: headers, the members each header counts
    // (whatever they begin with), and further blank-led lines.
    int due = 0;
    while (i < p.size() && !p[i].last) {
        if (due > 0)
            --due;
        else if (p[i].text[0] == '2')
            due = ReserveLineCount(p[i].text);
        else if (p[i].text[0] != ' ')
            break;
        ++i;
    }
    run([](char c) { return c == '7'; });
    return i;
}

// What the writer must copy unchanged.
std::string trailing(const std::vector<Piece>& p) {
    std::string out;
    for (std::size_t i = tail_index(p); i < p.size(); ++i)
        out += qmtest::Crlf(p[i].text);
    return out;
}

// Blank-led lines before the first reserve header have no group to join:
// Save passes over them with the reserve section, and a later line can then
// follow the sections written from memory and be read as one of them.
bool orphan_members(const std::vector<Piece>& p) {
    std::size_t i = 0;
    for (int n = 0; n < 9 && i < p.size() && !p[i].last; ++n)
        ++i;
    while (i < p.size() && !p[i].last && p[i].text[0] == '1')
        ++i;
    return i < p.size() && !p[i].last && p[i].text[0] == ' ';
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
    std::string first = resave(input);
    std::string tail = trailing(pieces(input));
    check(first.size() >= tail.size() && first.compare(first.size() - tail.size(), tail.size(), tail) == 0,
          "trailing sections lost");
    std::string second = resave(first);
    if (!known_sections_reread_differently(first) && !orphan_members(pieces(input)))
        check(second == first, "second resave changed the file");
    return 0;
}
