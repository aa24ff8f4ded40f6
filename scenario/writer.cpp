// The scenario file writer. It writes the sections it knows from the
// document and merges with the previous file, read once in step, so that
// every later section of that file is kept line for line.
#include "scenario/writer.h"

#include "os/parts.h"
#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/lines_in_order.h"
#include "scenario/saved_line.h"
#include "scenario/scan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace scn {
namespace {

// Output gathered in pieces of about this size before the sink takes them.
constexpr std::size_t kChunk = 1 << 16;

// The old file while a save runs: at most one line held.
struct OldFile {
    LineSource* in = nullptr;
    const CopiedLines* given = nullptr; // copied in place of the old file's lines
    std::optional<std::string> held;
    std::optional<std::string> last; // a last line without a line end
    bool out_of_step = false;
    int members_due = 0; // member lines the reader takes after a reserve header
    // File lines: of the next piece read, of the last line taken, of the held one.
    int next_no = 1, line_no = 0, held_no = 0;

    // The next old line, or nothing when none is left. A last line without a
    // line end is never taken: it is kept for the copy of the rest.
    bool take(std::string& line) {
        if (held) {
            line = std::move(*held);
            line_no = held_no;
            held.reset();
            return true;
        }
        if (!in || last || !read(line))
            return false;
        if (in->eof()) {
            last = std::move(line);
            return false;
        }
        return true;
    }
    bool read(std::string& line) {
        if (!in->read_line(line, kLineBuf))
            return false;
        line_no = next_no;
        if (line.back() == '\n')
            ++next_no;
        return true;
    }
    void hold(std::string&& line) {
        held = std::move(line);
        held_no = line_no;
    }
};

struct Out {
    LineSink& sink;
    std::string buf;
    bool failed = false;
    void flush() {
        if (!failed && !buf.empty() && !sink.write(buf))
            failed = true;
        buf.clear();
    }
    void maybe_flush() {
        if (buf.size() >= kChunk)
            flush();
    }
};

using Test = bool (*)(OldFile&, const std::string&);
bool is_unit(OldFile&, const std::string& l) { return l[0] == kUnitLead; }
bool is_objective(OldFile&, const std::string& l) { return l[0] == kObjLead; }
// A reserve line begins with '2' or a blank. The lines the reader takes as
// a header's members belong to the section whatever they begin with, so
// that the section passed over is the one that was read.
bool is_reserve(OldFile& old, const std::string& l) {
    if (old.members_due > 0) {
        --old.members_due;
        return true;
    }
    if (l[0] == kRsvLead) {
        old.members_due = ReserveLineCount(l);
        return true;
    }
    return l[0] == kMemberLead;
}

void merge_step(OldFile& old, Test test) {
    std::string line;
    if (!old.in || old.out_of_step || !old.take(line))
        return;
    if (!test(old, line)) {
        old.out_of_step = true;
        old.hold(std::move(line));
    }
}

void end_section(OldFile& old, Test test) {
    std::string line;
    if (!old.in || old.out_of_step)
        return;
    while (old.take(line)) {
        if (!test(old, line)) {
            old.hold(std::move(line));
            return;
        }
    }
}

void write_header(Out& out, OldFile& old, const SCNFILE& s) {
    std::string passed;
    for (int n = 1; n <= 9; ++n) {
        old.take(passed);
        if (n == 1)
            out.buf += "1\n";
        else if (n == 2)
            out.buf += s.title + "\n";
        else
            AppendHeaderLine(out.buf, n, s);
    }
}

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One number of an entry at `at` as "%02i" writes one from 0 to 9999, ended
// by `stop` (0: by the end of the entry): its digits without the padding
// zero, which are the digits "%i" writes. False for any other form.
bool padded_number(std::string_view entry, std::size_t& at, char stop, std::string_view& digits) {
    const std::size_t from = at;
    std::size_t to = from;
    while (to < entry.size() && entry[to] >= '0' && entry[to] <= '9')
        ++to;
    const std::size_t n = to - from;
    if (n < 2 || n > 4 || (entry[from] == '0' && n != 2))
        return false;
    if (stop ? to == entry.size() || entry[to] != stop : to != entry.size())
        return false;
    digits = entry[from] == '0' ? entry.substr(from + 1, 1) : entry.substr(from, n);
    at = stop ? to + 1 : to;
    return true;
}

// The unit line of an entry in the form the reader and Unit Edit give it:
// the identifier padded to ten characters, then its numbers as "%02i" in
// the entry's order. The line's fields are then the entry's own characters,
// so the line is made from them with no parse and no format; a unit line
// read in the form Save writes and not changed since comes out as it was
// read. False, with nothing appended, for an entry in another form (a
// negative or longer number among them).
bool unit_line_from_fields(std::string& out, std::string_view entry) {
    std::size_t at = 0;
    while (at < entry.size() && !is_white(entry[at]))
        ++at;
    const std::string_view name = entry.substr(0, at);
    for (const std::size_t pad_end = std::max<std::size_t>(name.size(), 10) + 1; at < pad_end; ++at)
        if (at == entry.size() || entry[at] != ' ')
            return false;
    std::string_view f[8]; // dir, loc, st, fa, mv, x, y, flags
    for (int i = 0; i < 5; ++i)
        if (!padded_number(entry, at, ' ', f[i]))
            return false;
    if (name.empty() || !padded_number(entry, at, ',', f[5]) || !padded_number(entry, at, ' ', f[6]) ||
        !padded_number(entry, at, 0, f[7]))
        return false;
    // "1 ", the identifier and eight numbers of at most four digits, each
    // after a blank, and the LF: put together here, then appended at once.
    char line[kLineBuf + 48];
    if (name.size() + 2 + 8 * 5 + 1 > sizeof line)
        return false;
    char* p = line;
    *p++ = kUnitLead;
    *p++ = ' ';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    for (int i : {0, 1, 2, 3, 4, 7, 5, 6}) { // the line's order
        *p++ = ' ';
        std::memcpy(p, f[i].data(), f[i].size());
        p += f[i].size();
    }
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
    return true;
}

void unit_line(std::string& out, const Document&, std::string_view entry, std::uint64_t) {
    if (unit_line_from_fields(out, entry))
        return;
    UNITREC u{};
    ParseUnitEntry(entry, u);
    AppendUnitLine(out, u);
}

void reserve_line(std::string& out, const Document& d, std::string_view entry, std::uint64_t tag) {
    if (IsMemberEntry(entry)) {
        std::string scratch;
        out += MemberLine(d, tag, entry, scratch);
        out += '\n';
        return;
    }
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    AppendRsvLine(out, h);
}

// The lines of the entries are made a run of blocks at a time on a few
// threads, and handed on in order: line_of(out, d, entry, tag) appends the
// line of one entry, and only reads the document.
template <class LineOf>
void write_list(Out& out, OldFile& old, const Document& d, const pf::ListStore& entries,
                LineOf line_of, Test test) {
    old.out_of_step = false;
    old.members_due = 0;
    // Once the sink has failed, the old file is read no further and the
    // remaining entries are passed over.
    LinesInOrder(
        entries, [&](std::string& line, std::string_view entry, std::uint64_t tag) { line_of(line, d, entry, tag); },
        [&](std::string_view line) {
            if (out.failed)
                return false;
            out.buf += line;
            merge_step(old, test);
            out.maybe_flush();
            return true;
        });
    if (!out.failed)
        end_section(old, test);
}

// Unit lines kept as read. However many lines a section writes, its end
// passes over every old line of it and holds the first line after them, so
// the old file is not taken in step here. The lines lie all over the file
// in list order: they are gathered a run at a time on a few threads, each
// line fetched a few lines ahead of its copy, while the runs before are
// handed on.
void write_kept_units(Out& out, OldFile& old, std::span<const std::string_view> lines) {
    old.out_of_step = false;
    old.members_due = 0;
    constexpr std::size_t kRun = std::size_t(1) << 14;
    constexpr std::size_t kAhead = 16;
    constexpr int kGatherers = 3;
    const std::size_t runs = (lines.size() + kRun - 1) / kRun;
    pf::PartsInOrder work(runs > 1 ? std::min(pf::part_threads(), kGatherers) : 0);
    std::vector<std::string> made(static_cast<std::size_t>(work.slots()));
    for (std::size_t r = 0; r < runs && !out.failed; ++r) {
        const std::span<const std::string_view> run = lines.subspan(r * kRun, std::min(kRun, lines.size() - r * kRun));
        work.add(
            [&, run](int slot) {
                std::string& text = made[static_cast<std::size_t>(slot)];
                text.clear();
                for (std::size_t i = 0; i < run.size(); ++i) {
                    if (i + kAhead < run.size())
                        __builtin_prefetch(run[i + kAhead].data());
                    text += run[i];
                    text += '\n';
                }
            },
            [&](int slot) {
                out.flush();
                if (!out.failed && !out.sink.write(made[static_cast<std::size_t>(slot)]))
                    out.failed = true;
            });
    }
    work.finish();
    if (!out.failed)
        end_section(old, is_unit);
}

// Blank-led lines between the old units and the first reserve group belong
// to no group: the reader passes over them, so no entry stands for them.
// They are copied as they stand, so that nothing after them slides into the
// sections written from memory (a later Save would drop what slid).
void copy_orphans(Out& out, OldFile& old) {
    if (old.given) {
        for (const std::string& line : old.given->between)
            out.buf += line;
        return;
    }
    std::string line;
    while (!out.failed && old.take(line)) {
        if (line[0] != kMemberLead) {
            old.hold(std::move(line));
            return;
        }
        out.buf += line;
        out.maybe_flush();
    }
}

void write_objectives(Out& out, OldFile& old, const SCNFILE& s) {
    if (out.failed)
        return;
    old.out_of_step = false;
    for (int i = 0; i < s.num_obj && i < kMaxObj; ++i) {
        merge_step(old, is_objective);
        AppendObjLine(out.buf, s.obj[i]);
    }
    end_section(old, is_objective);
}

// The held line and every remaining old line, as they stand.
void copy_rest(Out& out, OldFile& old) {
    if (old.given) {
        for (const std::string& line : old.given->after) {
            out.buf += line;
            out.maybe_flush();
        }
        return;
    }
    if (!old.in) {
        out.buf += "0\n0\n";
        return;
    }
    std::string line;
    if (old.held)
        out.buf += *old.held;
    old.held.reset();
    while (!out.failed && !old.last && old.in->read_line(line, kLineBuf)) {
        out.buf += line;
        out.maybe_flush();
    }
    if (old.last)
        out.buf += *old.last;
}

// Appends a line to `lines`, joining the pieces of a line read in pieces.
void add_copied(std::vector<std::string>& lines, int& first, const std::string& line, int no) {
    if (lines.empty())
        first = no;
    if (!lines.empty() && lines.back().back() != '\n')
        lines.back() += line;
    else
        lines.push_back(line);
}

WriteResult write_scenario(const Document& d, OldFile& old, LineSink& sink, LongLine* why, LongLines check,
                           std::span<const std::string_view> unit_lines = {}) {
    // Nothing is written when a line would be read back as two.
    if (check == LongLines::Check) {
        if (std::optional<LongLine> too_long = FirstLongLine(d)) {
            if (why)
                *why = std::move(*too_long);
            return WriteResult::LongLine;
        }
    }
    Out out{sink, {}, false};
    write_header(out, old, d.scn_file);
    if (unit_lines.empty())
        write_list(out, old, d, d.units, unit_line, is_unit);
    else
        write_kept_units(out, old, unit_lines);
    copy_orphans(out, old);
    write_list(out, old, d, d.reserves, reserve_line, is_reserve);
    write_objectives(out, old, d.scn_file);
    copy_rest(out, old);
    out.flush();
    if (old.in && old.in->error())
        return WriteResult::OldReadError;
    return out.failed ? WriteResult::SinkError : WriteResult::Ok;
}

} // namespace

WriteResult WriteScenario(const Document& d, LineSource* old_file, LineSink& sink, LongLine* why,
                          LongLines check, std::span<const std::string_view> unit_lines) {
    OldFile old;
    old.in = old_file;
    return write_scenario(d, old, sink, why, check, unit_lines);
}

WriteResult WriteScenarioWith(const Document& d, const CopiedLines& copied, LineSink& sink,
                              LongLine* why, LongLines check) {
    OldFile old;
    old.given = &copied;
    return write_scenario(d, old, sink, why, check);
}

bool ReadCopiedLines(LineSource& in, CopiedLines& out) {
    out = CopiedLines{};
    OldFile old;
    old.in = &in;
    std::string line;
    for (int n = 1; n <= 9; ++n)
        old.take(line);
    end_section(old, is_unit);
    while (old.take(line)) {
        if (line[0] != kMemberLead) {
            old.hold(std::move(line));
            break;
        }
        add_copied(out.between, out.between_line, line, old.line_no);
    }
    end_section(old, is_reserve);
    end_section(old, is_objective);
    while (old.take(line))
        add_copied(out.after, out.after_line, line, old.line_no);
    if (old.last)
        add_copied(out.after, out.after_line, *old.last, old.line_no);
    return !in.error();
}

} // namespace scn
