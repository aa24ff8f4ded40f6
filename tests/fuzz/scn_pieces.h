// Shared by the scenario fuzz targets: a file as the reader's pieces of at
// most 99 characters, where its trailing sections begin, and the inputs whose
// second save may differ from the first by the file format's own rules.
#pragma once

#include "os/textfile.h"
#include "scenario/scan.h"

#include <string>
#include <vector>

namespace fuzz {

struct Piece {
    std::string text;
    bool last; // the file's last text without a line end
};

inline std::vector<Piece> pieces(const std::string& bytes) {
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
inline std::size_t tail_index(const std::vector<Piece>& p) {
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

// A unit line without an identifier, as Save writes it ("1 %s" of an empty
// name): read again, its first number takes the identifier's place.
inline bool nameless_unit(const std::vector<Piece>& p) {
    const std::size_t tail = tail_index(p);
    for (std::size_t i = 9; i < tail; ++i)
        if (p[i].text.rfind("1  ", 0) == 0)
            return true;
    return false;
}

} // namespace fuzz
