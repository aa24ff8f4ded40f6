// The order-of-battle outline parser: classifies lines, numbers the
// elements and builds the entries of one side. Free of any window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Read limits: the opening line, and every other line (fgets-style: at
// most limit - 1 characters, up to and including the line end).
constexpr std::size_t kOobOpenLimit = 100;
constexpr std::size_t kOobLineLimit = 200;

// State of one listing: started afresh for every listing.
struct OobState {
    std::int16_t level = 1;
    std::int16_t counter[6] = {}; // counter[1] to counter[5]; [0] unused
    std::string indent;           // level - 1 spaces of the last element at levels 1 to 5
};

// Name and tail of one line, as the word-line and token-line scans take
// them. The name keeps the line's last character (its line end).
struct OobSplit {
    std::string_view name;
    std::string_view tail;
    bool unit = false; // the tail is a unit's: an L, S or U token's
};
OobSplit SplitOobLine(std::string_view line);

// An element of a side, in parts: its OOB id, its name as the line holds it
// (with the line end), its tail and its OOB entry.
struct OobElement {
    std::string id;
    std::string_view name;
    std::string_view tail;
    bool unit_tail = false; // an L, S or U token line: else a heading (an army, a corps)
    std::string entry;
};
// Takes one line of the outline (not the opening line). Returns true when
// the line is an element of `side`; `el` then holds it.
bool OobLineElement(OobState& st, std::string_view line, int side, OobElement& el);

// Lists `side` from `in`, which reads lines as pf::TextReader does
// (read_line(out, limit) and error()). Each element goes to fn(el).
// Returns false when a read failed for a reason other than the end.
template <class Reader, class Fn>
bool ListOobElementsFrom(Reader& in, int side, Fn&& fn)
{
    std::string line;
    OobElement el;
    OobState st;
    in.read_line(line, kOobOpenLimit); // the opening line: ignored
    if (in.error())
        return false;
    while (in.read_line(line, kOobLineLimit)) {
        if (in.error())
            return false;
        if (OobLineElement(st, line, side, el))
            fn(static_cast<const OobElement&>(el));
    }
    return !in.error();
}

// The same listing, each element's OOB entry to add(entry).
template <class Reader, class Add>
bool ListOobFrom(Reader& in, int side, Add&& add)
{
    return ListOobElementsFrom(in, side, [&](const OobElement& el) { add(el.entry); });
}

struct OobListing {
    std::vector<std::string> entries;
    bool read_error = false;
};

// The listing of `side` of an order-of-battle file held in memory.
OobListing ListOob(std::string_view bytes, int side);
