// Saves of arbitrary bytes, for every input, both as the editor saves one
// scenario again and again and as a file is opened anew before each save:
// the third save equals the second, and the second the first, but for the
// class the file format forces: a unit line without an identifier (Save
// writes "1 " and an empty name, and read again, the first number takes the
// name's place), so a file opened anew settles by its third save.
// Blank-led lines before the first reserve group join no group; Save copies
// them as they stand, so they are no exception.
// No line a save builds is longer than 98 characters.
#include "os/textfile.h"
#include "scenario/document.h"
#include "scenario/reader.h"
#include "scenario/saved_line.h"
#include "scenario/writer.h"
#include "tests/fuzz/scn_pieces.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "save3_fuzz: %s\n", what);
        std::abort();
    }
}

scn::Document open(const std::string& bytes) {
    scn::Document d;
    ScnDefaults(d.scn_file);
    pf::TextReader in;
    in.open_memory(bytes);
    scn::SourceOf<pf::TextReader> lines(in);
    check(scn::ReadScenario(lines, d) == scn::ReadResult::Ok, "reader failed");
    return d;
}

// Save of `d` over the file `old`: the new file, or `old` as it was when
// Save refuses a line the reader would split.
std::string save(const scn::Document& d, const std::string& old) {
    pf::TextReader in;
    in.open_memory(old);
    scn::SourceOf<pf::TextReader> lines(in);
    scn::StringSink out;
    const scn::WriteResult r = scn::WriteScenario(d, &lines, out);
    if (r == scn::WriteResult::LongLine) {
        check(out.out.empty(), "a refused save wrote");
        return old;
    }
    check(r == scn::WriteResult::Ok, "writer failed");
    return qmtest::Crlf(out.out);
}

// The lines a save builds from the document (the header, one per entry and
// one per objective) are none longer than 98 characters.
void no_long_line_built(const scn::Document& d, const std::string& file) {
    const std::vector<fuzz::Piece> p = fuzz::pieces(file);
    std::size_t i = 0;
    auto built = [&](std::size_t n) {
        for (std::size_t end = i + n; i < end && i < p.size(); ++i)
            check(p[i].text.back() == '\n', "a line built longer than 98 characters");
    };
    built(9 + static_cast<std::size_t>(d.units.size()));
    // Blank-led lines before the first group are the old file's, copied.
    while (i < p.size() && p[i].text[0] == ' ')
        ++i;
    built(static_cast<std::size_t>(d.reserves.size()) +
          static_cast<std::size_t>(std::clamp<int>(d.scn_file.num_obj, 0, kMaxObj)));
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The editor: one scenario, saved again and again over its own file.
    const scn::Document d = open(input);
    auto save_d = [&](const std::string& old) { return save(d, old); };
    const std::string e1 = save_d(input), e2 = save_d(e1), e3 = save_d(e2);
    if (e1 != input)
        no_long_line_built(d, e1);
    check(e2 == e1, "the editor's second save differs from its first");
    check(e3 == e2, "the editor's third save differs from its second");

    // Opened anew before each save.
    auto resave = [](const std::string& old) { return save(open(old), old); };
    const std::string r1 = resave(input), r2 = resave(r1), r3 = resave(r2);
    check(r3 == r2, "the third resave differs from the second");
    if (!fuzz::nameless_unit(fuzz::pieces(r1)))
        check(r2 == r1, "the second resave differs from the first");
    return 0;
}
