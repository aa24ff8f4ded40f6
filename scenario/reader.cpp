// The scenario file reader: header, Units and Reserves entries, objectives.
#include "scenario/reader.h"

#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/scan.h"
#include "scenario/unit_runs.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace scn {
namespace {

// Reads lines as the file reader does and counts the file's own lines, so
// that every entry and note can name the line it came from.
class Cursor {
public:
    Cursor(LineSource& in, ReadNotes& notes) : in_(in), notes_(notes) {}

    // The next piece of at most 99 characters; false when nothing was read.
    bool read(std::string& line) {
        start_ = next_;
        if (!in_.read_line(line, kLineBuf))
            return false;
        if (!line.empty() && line.back() == '\n')
            ++next_;
        else if (line.size() == kLineBuf - 1)
            split_ = true;
        notes_.lines = next_ - 1 + (line.empty() || line.back() == '\n' ? 0 : 1);
        return true;
    }
    // A line of the known sections: a split one is noted once.
    bool known(std::string& line) {
        split_ = false;
        bool got = read(line);
        if (split_ && !in_.eof() &&
            (notes_.split_lines.empty() || notes_.split_lines.back() != start_))
            notes_.split_lines.push_back(start_);
        return got;
    }
    // The next line; false when the read met the end of the file, in which
    // case its text is not used.
    bool next(std::string& line) {
        known(line);
        return !in_.eof();
    }
    int line_no() const { return start_; } // file line of the last piece read
    bool eof() const { return in_.eof(); }
    bool error() const { return in_.error(); }

private:
    LineSource& in_;
    ReadNotes& notes_;
    int next_ = 1;
    int start_ = 1;
    bool split_ = false;
};

void strip_line_end(std::string& line) {
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
}

// The fields of a typed line are read from its third character on.
std::string_view fields_of(std::string_view line) {
    return line.substr(std::min<std::size_t>(2, line.size()));
}

// What a read gathers before it is put into the document.
struct Staged {
    ReadNotes notes;
    SCNFILE record{};
    bool units_read = false, reserves_read = false, objectives_read = false;
    pf::ListStore units, reserves;
    EntryId next_id = 0;

    EntryId take_id(int line) {
        notes.entry_lines.push_back(line);
        return next_id++;
    }
};

// Lines 1 to 9. False when the file ended among them.
bool read_header(Cursor& f, Staged& st) {
    std::string line;
    if (!f.next(line) || !f.next(line))
        return false;
    strip_line_end(line);
    st.notes.title_length = line.size();
    st.record.title = line.substr(0, kTitleMax);
    for (int n = 3; n <= 9; ++n) {
        if (!f.next(line))
            return false;
        bool extra = false;
        st.notes.header_numberless[n] = ScanHeaderLine(n, line, st.record, &extra) == 0;
        if (extra)
            st.notes.extra_lines.push_back(f.line_no());
    }
    return true;
}

void read_units(Cursor& f, Staged& st, std::string& carry) {
    UnitRuns runs;
    std::string line;
    for (;;) {
        if (!f.next(line)) {
            carry.clear();
            break;
        }
        if (line.empty() || line[0] != kUnitLead) {
            carry = line;
            break;
        }
        strip_line_end(line);
        runs.add(line, f.line_no());
    }
    if (f.error())
        return; // nothing of a failed read is used
    runs.put_into(st.units, st.next_id, st.notes.entry_lines, &st.notes.extra_lines);
    st.next_id += static_cast<EntryId>(st.units.size());
    st.units_read = true;
}

// One member line as read: its entry, its file line, and the line itself
// when it does not begin with two blanks (Save writes such a line back as it
// was read rather than in the editor's form).
struct Member {
    std::string entry;
    int line;
    std::optional<std::string> as_read;
};

Member member_of(std::string line, int line_no) {
    strip_line_end(line);
    Member m{MemberEntryOf(line), line_no, std::nullopt};
    if (!line.starts_with("  "))
        m.as_read = std::move(line);
    return m;
}

// One reserve group while it is read: the header is listed once its members
// are known, so that its count is the number of members listed.
struct Group {
    RSVHDR h{};
    int line = 0;
    std::vector<Member> members;
    bool open = false;

    void flush(Staged& st) {
        if (!open)
            return;
        h.count = static_cast<std::int16_t>(members.size());
        st.reserves.insert(st.reserves.size(), FormatRsvHdr(h), st.take_id(line));
        for (Member& m : members) {
            EntryId id = st.take_id(m.line);
            if (m.as_read)
                st.notes.member_lines.emplace(id, std::move(*m.as_read));
            st.reserves.insert(st.reserves.size(), m.entry, id);
        }
        members.clear();
        open = false;
    }
};

// A reserve header line and the `count` member lines after it.
void read_group(Cursor& f, std::string_view line, Group& g, std::vector<int>& extra) {
    g.h = RSVHDR{};
    g.line = f.line_no();
    if (ScanRsvLine(fields_of(line), g.h))
        extra.push_back(g.line);
    g.open = true;
    std::string m;
    for (int i = 0; i < g.h.count; ++i) {
        // A member read that returns text uses it, even a last line without
        // a line end.
        if (!f.known(m))
            break;
        g.members.push_back(member_of(m, f.line_no()));
    }
}

// Member lines beyond a group's count still belong to the reserve section
// (Save replaces every such line): they are listed as further members of the
// group before them rather than dropped unseen. Such lines before any group
// have no group to join and are passed over.
void read_reserves(Cursor& f, Staged& st, std::string& carry) {
    std::string line = carry;
    int line_no = f.line_no();
    if (line.empty()) {
        f.known(line);
        line_no = f.line_no();
    }
    Group g;
    for (;;) {
        if (f.eof()) {
            carry.clear();
            break;
        }
        if (!line.empty() && line[0] == kRsvLead) {
            g.flush(st);
            read_group(f, line, g, st.notes.extra_lines);
        } else if (!line.empty() && line[0] == kMemberLead) {
            if (g.open)
                g.members.push_back(member_of(line, line_no));
        } else {
            carry = line;
            break;
        }
        f.known(line);
        line_no = f.line_no();
    }
    g.flush(st);
    st.reserves_read = true;
}

// The run of objective lines right after the reserve stage.
void read_objectives(Cursor& f, Staged& st, std::string& carry) {
    SCNFILE& s = st.record;
    s.num_obj = 0;
    std::string line = carry;
    int line_no = f.line_no();
    if (line.empty()) {
        f.known(line);
        line_no = f.line_no();
    }
    while (!f.eof() && !line.empty() && line[0] == kObjLead) {
        ++st.notes.objective_run;
        if (s.num_obj < kMaxObj) {
            OBJECTIVE& o = s.obj[s.num_obj++];
            o = OBJECTIVE{};
            if (ScanObjLine(fields_of(line), o))
                st.notes.extra_lines.push_back(line_no);
            st.notes.objective_lines.push_back(line_no);
        }
        f.known(line);
        line_no = f.line_no();
    }
    st.objectives_read = true;
}

Staged stage_for(const Document& d) {
    Staged st;
    st.record = d.scn_file;
    st.next_id = d.next_id;
    st.notes.first_id = d.next_id;
    return st;
}

// Puts what was read into the document, through its change path.
void apply(Document& d, Staged& st, bool whole) {
    d.next_id = st.next_id;
    if (whole)
        d.notes = std::move(st.notes);
    if (st.units_read)
        DocLoad(d, List::Units, std::move(st.units));
    if (st.reserves_read)
        DocLoad(d, List::Reserves, std::move(st.reserves));
    if (whole)
        DocSetRecord(d, st.record, Field::All);
}

} // namespace

ReadResult ReadScenario(LineSource& in, Document& d, const std::function<bool(const ReadNotes&)>& accept) {
    Staged st = stage_for(d);
    st.notes.read = true;
    Cursor f(in, st.notes);
    std::string carry;
    st.notes.header_complete = read_header(f, st);
    if (st.notes.header_complete) {
        read_units(f, st, carry);
        read_reserves(f, st, carry);
        read_objectives(f, st, carry);
    }
    if (in.error() || !in.unchanged())
        return ReadResult::ReadError;
    if (accept && !accept(st.notes))
        return ReadResult::Declined;
    apply(d, st, true);
    return ReadResult::Ok;
}

ReadNotes ReadHeaderNotes(LineSource& in) {
    Staged st;
    st.notes.read = true;
    Cursor f(in, st.notes);
    st.notes.header_complete = read_header(f, st);
    return std::move(st.notes);
}

} // namespace scn
