// The scenario file writer. It writes the sections it knows from memory and
// merges with the previous file, read once in step, so that every later
// section of that file is kept line for line.
#include "scenario/writer.h"

#include "app/files.h"
#include "platform/backend.h"
#include "platform/textfile.h"
#include "scenario/entries.h"
#include "scenario/scan.h"
#include "scenario/scnfile.h"

#include <cstdio>
#include <optional>

namespace {

constexpr std::size_t kLineBuf = 100;

// The old file while a save runs: at most one line held.
struct OldFile {
    pf::TextReader in;
    bool open = false;
    std::optional<std::string> held;
    std::optional<std::string> last; // a last line without a line end
    bool out_of_step = false;
    int members_due = 0; // member lines the reader takes after a reserve header

    // The next old line, or nothing when none is left. A last line without
    // a line end is never taken: it is kept for the copy of the rest.
    bool take(std::string& line) {
        if (held) {
            line = std::move(*held);
            held.reset();
            return true;
        }
        if (!open || last || !in.read_line(line, kLineBuf))
            return false;
        if (in.eof()) {
            last = std::move(line);
            return false;
        }
        return true;
    }
};

using Test = bool (*)(OldFile&, const std::string&);
bool is_unit(OldFile&, const std::string& l) { return l[0] == '1'; }
bool is_objective(OldFile&, const std::string& l) { return l[0] == '7'; }
// A reserve line begins with '2' or a blank. The lines the reader takes as
// a header's members belong to the section whatever they begin with, so
// that the section passed over is the one that was read.
bool is_reserve(OldFile& old, const std::string& l) {
    if (old.members_due > 0) {
        --old.members_due;
        return true;
    }
    if (l[0] == '2') {
        old.members_due = ReserveLineCount(l);
        return true;
    }
    return l[0] == ' ';
}

void merge_step(OldFile& old, Test test) {
    std::string line;
    if (!old.open || old.out_of_step || !old.take(line))
        return;
    if (!test(old, line)) {
        old.out_of_step = true;
        old.held = std::move(line);
    }
}

void end_section(OldFile& old, Test test) {
    std::string line;
    if (!old.open || old.out_of_step)
        return;
    while (old.take(line)) {
        if (!test(old, line)) {
            old.held = std::move(line);
            return;
        }
    }
}

std::string fmt(const char* pattern, auto... v) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, v...);
    return buf;
}

void write_header(pf::SafeWriter& out, OldFile& old) {
    const SCNFILE& s = scn_file;
    const std::string lines[9] = {
        "1\n",
        s.title + "\n",
        fmt("%i %i %i %i %i %i %i %i %i\n", s.year, s.month, s.day, s.hour, s.minute,
            s.first_side, s.first_phase, s.hdr_extra, s.turns),
        fmt("%i %i %i\n", s.inf_pts, s.cav_pts, s.art_pts),
        fmt("%i %i %i\n", s.inf_q, s.cav_q, s.art_q),
        fmt("%i %i %i %i\n", s.major_defeat, s.minor_defeat, s.minor_victory, s.major_victory),
        fmt("%i %i %i\n", s.q1a, s.q1b, s.q1c),
        fmt("%i %i\n", s.q2a, s.q2b),
        fmt("%i %i %i %i %i %i\n", s.hdr_tail[0], s.hdr_tail[1], s.hdr_tail[2], s.hdr_tail[3],
            s.hdr_tail[4], s.hdr_tail[5]),
    };
    std::string passed;
    for (const std::string& l : lines) {
        old.take(passed);
        out.write(l);
    }
}

std::string unit_line(const std::string& entry) {
    UNITREC u{};
    ParseUnitEntry(entry, u);
    // The identifier is written whole, however long.
    return "1 " + u.name +
           fmt(" %i %i %i %i %i %li %i %i\n", u.dir, u.loc, u.st, u.fa, u.mv,
               static_cast<long>(u.flags), u.x, u.y);
}

std::string reserve_line(const std::string& entry) {
    if (IsMemberEntry(entry))
        return "  " + entry + "\n";
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    return fmt("2 %d %d %d %d %d %d %d %d %d %d\n", h.year, h.month, h.day, h.hour, h.minute,
               h.prot, h.x, h.y, h.count, h.rsv_q);
}

void write_list(pf::SafeWriter& out, OldFile& old, pf::Win window, int id,
                std::string (*line_of)(const std::string&), Test test) {
    old.out_of_step = false;
    old.members_due = 0;
    int n = pf::lb_count(window, id);
    std::string entry;
    for (int i = 0; i < n; ++i) {
        if (pf::lb_text(window, id, i, entry) < 0)
            continue;
        std::string line = line_of(entry);
        merge_step(old, test);
        out.write(line);
    }
    end_section(old, test);
}

void write_objectives(pf::SafeWriter& out, OldFile& old) {
    old.out_of_step = false;
    for (int i = 0; i < scn_file.num_obj && i < kMaxObj; ++i) {
        const OBJECTIVE& o = scn_file.obj[i];
        merge_step(old, is_objective);
        out.write(fmt("7 %i %i %i %i\n", o.x, o.y, o.value, o.side));
    }
    end_section(old, is_objective);
}

// The held line and every remaining old line, as they stand.
void copy_rest(pf::SafeWriter& out, OldFile& old) {
    if (!old.open) {
        out.write("0\n0\n");
        return;
    }
    std::string line;
    if (old.held)
        out.write(*old.held);
    old.held.reset();
    while (!old.last && old.in.read_line(line, kLineBuf))
        out.write(line);
    if (old.last)
        out.write(*old.last);
}

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

// Writes the whole new file; false with the user told when a step failed.
bool write_scenario(pf::Win window, const std::string& target) {
    OldFile old;
    if (ScnFileOpen) {
        if (!old.in.open(szScnFile)) {
            tell(window, "Could not open scn file");
            return false;
        }
        old.open = true;
    }
    pf::SafeWriter out;
    if (!out.open(target)) {
        tell(window, "Could not open new file\n" + out.error());
        return false;
    }
    write_header(out, old);
    write_list(out, old, window, kIdUnits, unit_line, is_unit);
    write_list(out, old, window, kIdReserves, reserve_line, is_reserve);
    write_objectives(out, old);
    copy_rest(out, old);
    if (old.open && old.in.error()) {
        out.abort();
        tell(window, "Could not read scn file " + szScnFile + "\nThe file was not saved.");
        return false;
    }
    old.in.close();
    if (!out.commit()) {
        tell(window, "Could not save the file\n" + out.error());
        return false;
    }
    return true;
}

} // namespace

int OnSaveFile(pf::Win window, int save_as) {
    std::string target;
    bool ask = szScnFile.empty() || save_as == 1;
    if (ask) {
        if (!FileDialog(window, target, kPathMax, ScenarioFilters(), 1))
            return 0;
    } else {
        target = szScnFile;
    }
    hcursor = pf::set_cursor(pf::Cursor::Wait);
    bool ok = write_scenario(window, target);
    if (ok && ask) {
        szScnFile = target;
        ScnFileOpen = 1;
    }
    if (ok)
        pf::set_window_text(window, szScnFile);
    pf::restore_cursor(hcursor);
    return ok ? 1 : 0;
}
