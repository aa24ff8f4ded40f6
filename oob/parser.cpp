// The order-of-battle outline parser.
#include "oob/parser.h"

#include "os/textfile.h"
#include "scenario/entries.h"

namespace {

// The letters that may open a token line; TokenLine gives L, S and U a unit's tail, while B, C and
// D only lose their prefix.
bool IsTokenLetter(char c)
{
    switch (c) {
    case 'B': case 'C': case 'D': case 'L': case 'S': case 'U':
        return true;
    default:
        return false;
    }
}

// A line's text without its last character (its line end); empty stays empty.
std::string_view DropLast(std::string_view s)
{
    return s.empty() ? s : s.substr(0, s.size() - 1);
}

// The name keeps its space because BuildEntry blanks a name's last character: "USA First Army\n"
// gives the name "USA " and the tail "First Army".
OobSplit WordLine(std::string_view s)
{
    const std::size_t sp = s.find(' ');
    if (sp == std::string_view::npos)
        return {s, {}}; // no space: the whole line is the name
    return {s.substr(0, sp + 1), DropLast(s.substr(sp + 1))};
}

OobSplit TokenLine(std::string_view s)
{
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i == n || s[i] == '\n')
        return {s.substr(i), {}};
    const char x = s[i];
    // A letter is a token only with a space right after it, so "Begin\n" stays whole for CountLine
    // to match.
    if (i + 1 >= n || s[i + 1] != ' ' || !IsTokenLetter(x))
        return {s.substr(i), {}}; // plain line
    switch (x) {
    case 'L':
        // "L 12345 Tanks\n" gives the tail "L 12345" and the name "Tanks\n"; the character between
        // them is dropped.
        if (n - i >= 8)
            return {s.substr(i + 8), s.substr(i, 7), true};
        // Too short for the seven-character tail and the skipped character.
        return {{}, DropLast(s.substr(i)), true};
    case 'S':
    case 'U': {
        int spaces = 0;
        // The space after the letter is the first of the seven, and each space of a run counts: "S
        // 1 2 3 4 5 6 Guard\n" gives the tail "S 1 2 3 4 5 6" and the name "Guard\n".
        for (std::size_t j = i + 1; j < n; ++j)
            if (s[j] == ' ' && ++spaces == 7)
                return {s.substr(j + 1), s.substr(i, j - i), true};
        return {{}, DropLast(s.substr(i)), true};
    }
    default: // B, C, D
        return {s.substr(i + 2), {}};
    }
}

void PadTo(std::string& out, std::size_t from, std::size_t width)
{
    const std::size_t len = out.size() - from;
    if (len < width)
        out.append(width - len, ' ');
}

// Builds the entry into `out`; with blank_last the name's last character
// (its line end) is shown as a space.
void BuildEntry(std::string& out, std::string_view id, std::string_view indent,
                std::string_view name, bool blank_last, std::string_view tail)
{
    out.clear();
    // 54 is 12 for the id, 40 for indent and name, and a space after each; a longer id or name is
    // not cut but pushes the tail right.
    out.reserve(54 + tail.size() + (name.size() > 35 ? name.size() - 35 : 0) + id.size());
    out.append(id);
    PadTo(out, 0, 12);
    out.push_back(' ');
    const std::size_t field = out.size();
    out.append(indent);
    const std::size_t name_at = out.size();
    if (blank_last && !name.empty()) {
        out.append(name.substr(0, name.size() - 1));
        out.push_back(' ');
    } else {
        out.append(name);
    }
    PadTo(out, name_at, 35);
    PadTo(out, field, 40);
    out.push_back(' ');
    out.append(tail);
}

// Writes down to the deepest counter that is not zero, zeros above it included: 2, 0, 4, 0, 0
// gives "2.0.4".
void AppendId(std::string& out, const OobState& st)
{
    int deepest = 1;
    for (int k = 5; k > 1; --k)
        if (st.counter[k] != 0) {
            deepest = k;
            break;
        }
    for (int k = 1; k <= deepest; ++k) {
        if (k > 1)
            out.push_back('.');
        AppendNumber(out, st.counter[k], 0);
    }
}

} // namespace

OobSplit SplitOobLine(std::string_view line)
{
    // Only column 0 counts here: an indented U or C goes to TokenLine.
    if (!line.empty() && (line[0] == 'U' || line[0] == 'C'))
        return WordLine(line);
    return TokenLine(line);
}

namespace {

// Counts the line at its level; true when it is an element of `side`.
bool CountLine(OobState& st, const OobSplit& sp, int side)
{
    if (sp.name == "Begin\n") {
        st.level = static_cast<std::int16_t>(st.level + 1);
        return false;
    }
    if (sp.name == "End\n") {
        // Clears the level being left, so that the next group there numbers from 1 again.
        if (st.level >= 1 && st.level <= 5)
            st.counter[st.level] = 0;
        st.level = static_cast<std::int16_t>(st.level - 1);
        return false;
    }
    // Deeper lines are not counted, yet they are still listed, with the counters and indent as
    // they stand.
    if (st.level >= 1 && st.level <= 5) {
        st.counter[st.level] = static_cast<std::int16_t>(st.counter[st.level] + 1);
        st.indent.assign(static_cast<std::size_t>(st.level - 1), ' ');
    }
    // Side 1 takes top-level elements 1 and 3, side 2 takes 2 and 4.
    return st.counter[1] == side || st.counter[1] == side + 2;
}

} // namespace

bool OobLineElement(OobState& st, std::string_view line, int side, OobElement& el)
{
    const OobSplit sp = SplitOobLine(line);
    // The other side's lines must pass through here too, or the counters would go wrong.
    if (!CountLine(st, sp, side))
        return false;
    el.id.clear();
    AppendId(el.id, st);
    // Name and tail are views into `line`, valid only until the caller reuses that buffer.
    el.name = sp.name;
    el.tail = sp.tail;
    el.unit_tail = sp.unit;
    BuildEntry(el.entry, el.id, st.indent, sp.name, true, sp.tail);
    return true;
}

OobListing ListOob(std::string_view bytes, int side)
{
    OobListing out;
    pf::TextReader in;
    in.open_memory(bytes);
    out.read_error = !ListOobFrom(in, side, [&](const std::string& e) { out.entries.push_back(e); });
    return out;
}
