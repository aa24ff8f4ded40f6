// The scenario file reader: header, Units and Reserves lists, objectives.
#include "scenario/reader.h"

#include "app/files.h"
#include "oob/listing.h"
#include "platform/backend.h"
#include "platform/liststore.h"
#include "scenario/entries.h"
#include "scenario/scan.h"
#include "scenario/scnfile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

std::string lastfileline;

namespace {

constexpr std::size_t kLineBuf = 100; // one line of at most 99 characters

// Reads the next line; false when the read met the end of the file, in
// which case its text is not used.
bool next_line(pf::TextReader& f, std::string& line) {
    f.read_line(line, kLineBuf);
    return !f.eof();
}

void strip_line_end(std::string& line) {
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
}

// The fields of a typed line are read from its third character on.
std::string_view fields_of(std::string_view line) { return line.substr(std::min<std::size_t>(2, line.size())); }

void scan_header_line(int n, std::string_view line) {
    SCNFILE& s = scn_file;
    FieldScan sc(line);
    switch (n) {
    case 3:
        sc.auto16(s.year); sc.auto16(s.month); sc.auto16(s.day); sc.auto16(s.hour);
        sc.auto16(s.minute); sc.auto16(s.first_side); sc.auto16(s.first_phase);
        sc.auto16(s.hdr_extra); sc.auto16(s.turns);
        break;
    case 4: sc.auto16(s.inf_pts); sc.auto16(s.cav_pts); sc.auto16(s.art_pts); break;
    case 5: sc.auto16(s.inf_q); sc.auto16(s.cav_q); sc.auto16(s.art_q); break;
    case 6:
        sc.auto16(s.major_defeat); sc.auto16(s.minor_defeat); sc.auto16(s.minor_victory);
        sc.auto16(s.major_victory);
        break;
    case 7: sc.auto16(s.q1a); sc.auto16(s.q1b); sc.auto16(s.q1c); break;
    case 8: sc.auto16(s.q2a); sc.auto16(s.q2b); break;
    case 9:
        for (std::int16_t& v : s.hdr_tail)
            sc.auto16(v);
        break;
    }
}

// Lines 1 to 9. False when the file ended among them.
bool read_header(pf::TextReader& f) {
    std::string line;
    if (!next_line(f, line))
        return false;
    if (!next_line(f, line))
        return false;
    strip_line_end(line);
    scn_file.title = line.substr(0, kTitleMax);
    for (int n = 3; n <= 9; ++n) {
        if (!next_line(f, line))
            return false;
        scan_header_line(n, line);
    }
    return true;
}

std::string unit_entry_of(std::string_view line) {
    UNITREC u{};
    FieldScan sc(fields_of(line));
    sc.word(u.name);
    sc.auto16(u.dir); sc.auto16(u.loc); sc.auto16(u.st); sc.auto16(u.fa); sc.auto16(u.mv);
    sc.auto32(u.flags); sc.auto16(u.x); sc.auto16(u.y);
    return FormatUnitEntry(u);
}

// The units of a file, gathered so that they go into the sorted list in
// its own order (ASCII letters without regard to case, then file order for
// equal texts, as one-by-one appends place them): each append then lands
// at the list's end, where the list's search stays in the cache.
class UnitBatch {
public:
    void add(pf::Win window, std::string_view entry) {
        // Offsets are 32-bit: a batch that would outgrow them goes in first
        // (the list still sorts what follows).
        if (packed_.size() + entry.size() > UINT32_MAX)
            append_to(window);
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < entry.size() ? fold(entry[i]) : 0u);
        keys_.push_back({prefix, static_cast<std::uint32_t>(packed_.size()),
                         static_cast<std::uint32_t>(entry.size())});
        packed_ += entry;
    }
    void append_to(pf::Win window) {
        std::sort(keys_.begin(), keys_.end(), [this](const Key& a, const Key& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            int c = pf::compare_nocase(text(a), text(b));
            return c != 0 ? c < 0 : a.offset < b.offset;
        });
        for (const Key& k : keys_)
            pf::lb_append(window, kIdUnits, text(k));
        keys_.clear();
        packed_.clear();
    }

private:
    struct Key {
        std::uint64_t prefix; // the first eight bytes, folded, big-endian
        std::uint32_t offset; // in packed_, which is in file order
        std::uint32_t size;
    };
    static unsigned fold(char c) {
        unsigned char b = static_cast<unsigned char>(c);
        return b >= 'A' && b <= 'Z' ? b + 32u : b;
    }
    std::string_view text(const Key& k) const {
        return std::string_view(packed_).substr(k.offset, k.size);
    }
    std::string packed_; // the entries end to end
    std::vector<Key> keys_;
};

// Mode 107.
void load_units(pf::Win window, pf::TextReader& f) {
    UnitBatch batch;
    std::string line;
    for (;;) {
        if (!next_line(f, line)) {
            lastfileline.clear();
            break;
        }
        if (line.empty() || line[0] != '1') {
            lastfileline = line;
            break;
        }
        strip_line_end(line);
        batch.add(window, unit_entry_of(line));
    }
    batch.append_to(window);
}

// A member entry always begins with a blank: the line without its first
// two characters, or, when that does not begin with a blank, two blanks and
// the line without its leading blanks.
std::string member_entry_of(std::string line) {
    strip_line_end(line);
    if (line.size() > 2 && line[2] == ' ')
        return line.substr(2);
    std::size_t first = line.find_first_not_of(' ');
    return FormatMember(first == std::string::npos ? std::string_view() : std::string_view(line).substr(first));
}

// One reserve group while it is read: the header is listed once its
// members are known, so that its count is the number of members listed.
struct Group {
    RSVHDR h{};
    std::vector<std::string> members;
    bool open = false;

    void flush(pf::Win window) {
        if (!open)
            return;
        h.count = static_cast<std::int16_t>(members.size());
        pf::lb_append(window, kIdReserves, FormatRsvHdr(h));
        for (const std::string& e : members)
            pf::lb_append(window, kIdReserves, e);
        members.clear();
        open = false;
    }
};

// A reserve header line and the `count` member lines after it.
void read_group(pf::TextReader& f, std::string_view line, Group& g) {
    g.h = RSVHDR{};
    FieldScan sc(fields_of(line));
    sc.auto16(g.h.year); sc.auto16(g.h.month); sc.auto16(g.h.day); sc.auto16(g.h.hour);
    sc.auto16(g.h.minute); sc.auto16(g.h.prot); sc.auto16(g.h.x); sc.auto16(g.h.y);
    sc.auto16(g.h.count); sc.auto16(g.h.rsv_q);
    g.open = true;
    std::string m;
    for (int i = 0; i < g.h.count; ++i) {
        // A member read that returns text uses it, even a last line
        // without a line end.
        if (!f.read_line(m, kLineBuf))
            break;
        g.members.push_back(member_entry_of(m));
    }
}

// Mode 108. Member lines beyond a group's count still belong to the
// reserve section (Save replaces every such line): they are listed as
// further members of the group before them rather than dropped unseen.
// Such lines before any group have no group to join and are passed over.
void load_reserves(pf::Win window, pf::TextReader& f) {
    std::string line = lastfileline;
    if (line.empty())
        f.read_line(line, kLineBuf);
    Group g;
    for (;;) {
        if (f.eof()) {
            lastfileline.clear();
            break;
        }
        if (!line.empty() && line[0] == '2') {
            g.flush(window);
            read_group(f, line, g);
        } else if (!line.empty() && line[0] == ' ') {
            if (g.open)
                g.members.push_back(member_entry_of(line));
        } else {
            lastfileline = line;
            break;
        }
        f.read_line(line, kLineBuf);
    }
    g.flush(window);
}

void scan_objective(std::string_view line, OBJECTIVE& o) {
    o = OBJECTIVE{};
    FieldScan sc(fields_of(line));
    sc.auto16(o.x); sc.auto16(o.y); sc.auto16(o.value); sc.auto16(o.side);
}

// The run of objective lines right after the reserve stage.
void read_objectives(pf::TextReader& f) {
    scn_file.num_obj = 0;
    std::string line = lastfileline;
    if (line.empty())
        f.read_line(line, kLineBuf);
    while (!f.eof() && !line.empty() && line[0] == '7') {
        if (scn_file.num_obj < kMaxObj)
            scan_objective(line, scn_file.obj[scn_file.num_obj++]);
        f.read_line(line, kLineBuf);
    }
}

} // namespace

int ReadScnFile(pf::Win window) {
    pf::TextReader f;
    if (!f.open(szScnFile)) {
        pf::message_box(window, "Could not open scn file", "Quillmoor", pf::Icon::Information);
        return 0;
    }
    ScnFileOpen = 1;
    if (!read_header(f))
        return 1;
    LoadListBox(window, pf::get_item(window, kIdUnits), kIdUnits, 0, &f);
    LoadListBox(window, pf::get_item(window, kIdReserves), kIdReserves, 0, &f);
    read_objectives(f);
    pf::set_window_text(window, szScnFile);
    return 1;
}

int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file) {
    (void)list; // the model repaints the list control when redraw resumes
    pf::lb_suspend_redraw(window, id);
    pf::lb_clear(window, id);
    int result = 1;
    if (id == kIdUnits && file)
        load_units(window, *file);
    else if (id == kIdReserves && file)
        load_reserves(window, *file);
    else if (id == kIdOob)
        result = LoadOobList(window, side);
    pf::lb_resume_redraw(window, id);
    return result;
}
