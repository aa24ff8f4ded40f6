// The dump's object read back: keys, kinds and ranges checked, and each entry
// put through the line Save writes for it and the reader's reading of that
// line, so that what is loaded is what the next Open shows.
#include "tools/scenario_json.h"

#include "os/cp1252.h"
#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/liststore.h"
#include "scenario/saved_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <set>
#include <string_view>

namespace {

using Json = nlohmann::json;

// Returns false so that a check can record its fault and leave in one statement. Callers stop at
// the first false, so the fault reported is the first one found.
bool fail(JsonFault& f, std::string path, std::string what) {
    f = JsonFault{std::move(path), std::move(what)};
    return false;
}

// Builds the JSON path of an array element: "units" and 17 give "units[17]".
std::string indexed(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Entries are held as Windows-1252 bytes, while messages are UTF-8.
std::string shown(std::string_view cp1252) { return "\"" + pf::cp1252_to_utf8(cp1252) + "\""; }

// A whole number that fits a signed 16-bit field.
bool number16(const Json& v, const std::string& path, std::int16_t& out, JsonFault& f) {
    // Goes by the kind the library gave the value: 5.0 is a floating-point number and is refused,
    // as are true and "5".
    if (!v.is_number_integer())
        return fail(f, path, "not a whole number");
    constexpr long long lo = std::numeric_limits<std::int16_t>::min();
    constexpr long long hi = std::numeric_limits<std::int16_t>::max();
    // The library keeps nonnegative parsed integers as unsigned 64-bit values, and these are
    // compared as such. Read as signed, 18446744073709551615 would become -1 and seem to fit.
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                             : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!fits)
        return fail(f, path, v.dump() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<std::int16_t>(v.get<std::int64_t>());
    return true;
}

// A string, as Windows-1252 bytes, without a line end in it.
bool text(const Json& v, const std::string& path, std::string& out, JsonFault& f) {
    if (!v.is_string())
        return fail(f, path, "not a string");
    if (!pf::utf8_to_cp1252(v.get_ref<const std::string&>(), out))
        return fail(f, path, "holds a character that Windows-1252 does not have");
    // An entry is written as one line of the file, so a line end inside it would split it in two.
    if (out.find('\n') != std::string::npos)
        return fail(f, path, "holds a line end");
    return true;
}

// Every key of `obj` among `known`, and every one of them there.
bool keys_exactly(const Json& obj, const std::string& path, const std::vector<std::string>& known,
                  JsonFault& f) {
    if (!obj.is_object())
        return fail(f, path, "not an object");
    // At the top the path is empty and a key is named alone, "title"; deeper down it follows a
    // dot, as in "objectives[2]." and the key.
    const std::string prefix = path.empty() ? "" : path + ".";
    // Missing keys are looked for before unknown ones, so a misspelt key is reported as the
    // absence of the right one. Once this function returns true, callers can use at() on the known
    // keys without an exception.
    for (const std::string& k : known)
        if (!obj.contains(k))
            return fail(f, prefix + k, "missing");
    const std::set<std::string> wanted(known.begin(), known.end());
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!wanted.count(it.key()))
            return fail(f, prefix + it.key(), "unknown key");
    return true;
}

std::vector<std::string> top_keys() {
    std::vector<std::string> keys{"title"};
    // The fields of hdr_tail share one key, which is listed once because each name is compared
    // with the last one added.
    for (const scn::HeaderField& h : scn::HeaderFieldsInJsonOrder())
        if (keys.back() != h.key)
            keys.emplace_back(h.key);
    keys.insert(keys.end(), {"units", "reserves", "objectives"});
    return keys;
}

bool header(const Json& j, SCNFILE& s, JsonFault& f) {
    if (!text(j.at("title"), "title", s.title, f))
        return false;
    // The length is taken after the conversion, so an accented letter counts as one character and
    // not as its two UTF-8 bytes.
    if (s.title.size() > kTitleMax)
        return fail(f, "title", std::to_string(s.title.size()) + " characters, more than " +
                                    std::to_string(kTitleMax));
    // The next element of the hdr_tail array to read. Each field with that key takes one, so the
    // third such field reads hdr_tail[2].
    std::size_t tail = 0;
    for (const scn::HeaderField& h : scn::HeaderFieldsInJsonOrder()) {
        if (std::strcmp(h.key, "hdr_tail") != 0) {
            if (!number16(j.at(h.key), h.key, h.ref(s), f))
                return false;
            continue;
        }
        const Json& a = j.at(h.key);
        // The length is tested before a[tail] is read, since an index past the end of a const
        // array is not checked by the library.
        if (!a.is_array() || a.size() != std::size(s.hdr_tail))
            return fail(f, h.key, "not an array of " + std::to_string(std::size(s.hdr_tail)) + " numbers");
        if (!number16(a[tail], indexed(h.key, tail), h.ref(s), f))
            return false;
        ++tail;
    }
    return true;
}

bool objectives(const Json& a, SCNFILE& s, JsonFault& f) {
    if (!a.is_array())
        return fail(f, "objectives", "not an array");
    // Must come before the loop, which writes into the record's fixed array of objectives.
    if (a.size() > kMaxObj)
        return fail(f, "objectives", std::to_string(a.size()) + " objectives, more than " +
                                         std::to_string(kMaxObj));
    std::vector<std::string> keys;
    for (const scn::ObjField& o : scn::ObjFields())
        keys.emplace_back(o.key);
    // The count is the length of the array, so an empty array gives 0. Slots past it keep what
    // ScnDefaults put there.
    s.num_obj = static_cast<std::int16_t>(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string path = indexed("objectives", i);
        if (!keys_exactly(a[i], path, keys, f))
            return false;
        for (const scn::ObjField& o : scn::ObjFields())
            if (!number16(a[i].at(o.key), path + "." + o.key, s.obj[i].*o.f, f))
                return false;
    }
    return true;
}

std::string too_long(std::size_t length) {
    return "its line would be " + std::to_string(length) + " characters, longer than " +
           std::to_string(scn::kMaxLineLength) + ", which is read back as two lines";
}

// The entry the reader makes of the unit line Save writes for `entry`.
std::string unit_read_back(std::string_view entry) {
    // Takes the entry through the whole round trip: parsed to a record, written as a line, scanned
    // to a second record and formatted again. Whatever the line cannot carry is then missing or
    // changed in the result.
    UNITREC u{};
    ParseUnitEntry(entry, u);
    std::string line;
    scn::AppendUnitLine(line, u);
    line.pop_back();
    UNITREC back{};
    // The line's two leading characters are skipped, and its last one was removed above, so the
    // scanner gets only the fields.
    scn::ScanUnitLine(std::string_view(line).substr(2), back);
    std::string out;
    AppendUnitEntry(out, back);
    return out;
}

bool units(const Json& a, LoadedScenario& out, JsonFault& f) {
    if (!a.is_array())
        return fail(f, "units", "not an array");
    out.units.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string path = indexed("units", i);
        std::string& e = out.units[i];
        if (!text(a[i], path, e, f))
            return false;
        // Length is tested first, because unit_read_back scans the line as a whole and would not
        // show that a longer one is read as two.
        if (!scn::UnitLineFits(e))
            return fail(f, path, too_long(scn::UnitLineLength(e)));
        if (std::string back = unit_read_back(e); back != e)
            return fail(f, path, "does not read back as itself: the file would give " + shown(back));
    }
    // The entries stay in JSON order, so that paths in messages fit the input, and only their
    // indices are sorted. Entries equal but for case keep their order: "b", "A", "a" give 1, 2, 0.
    out.unit_order.resize(a.size());
    std::iota(out.unit_order.begin(), out.unit_order.end(), std::size_t{0});
    std::stable_sort(out.unit_order.begin(), out.unit_order.end(), [&](std::size_t x, std::size_t y) {
        return pf::compare_nocase(out.units[x], out.units[y]) < 0;
    });
    return true;
}

// The entry the reader makes of the reserve header line Save writes for
// `entry`, when `members` member lines follow it.
std::string header_read_back(std::string_view entry, int members) {
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    std::string line;
    scn::AppendRsvLine(line, h);
    line.pop_back();
    RSVHDR back{};
    scn::ScanRsvLine(std::string_view(line).substr(2), back);
    // The count is set from the caller's number, not from the line that was scanned.
    back.count = static_cast<std::int16_t>(members);
    return FormatRsvHdr(back);
}

// One group: the header at `at` and its members after it. `at` moves past
// the group.
bool group(const std::vector<std::string>& r, std::size_t& at, JsonFault& f) {
    const std::string path = indexed("reserves", at);
    const std::string& e = r[at];
    // A header is due here, because the previous call stepped past every member its header
    // counted. A member at this place is therefore either the first entry of all or one too many.
    if (IsMemberEntry(e))
        return fail(f, path, at == 0 ? "a member before any group header"
                                     : "a member beyond its group's count");
    RSVHDR h{};
    ParseRsvHdr(e, h);
    // A negative count has to go before the casts to size_t below, which would turn it into a huge
    // number.
    if (h.count < 0)
        return fail(f, path, "a group of " + std::to_string(h.count) + " members");
    const std::size_t first = at + 1;
    for (std::size_t m = first; m < first + static_cast<std::size_t>(h.count); ++m) {
        // For a header at 4 with a count of 3 in a list of 7, members are sought at 5, 6 and 7. At
        // 7 the list is over, and the message says that 2 of them are there. The path is the
        // header's, since its count is what does not fit.
        if (m >= r.size())
            return fail(f, path, "a group of " + std::to_string(h.count) + " members, " +
                                     std::to_string(m - first) + " of them in the list");
        const std::string mpath = indexed("reserves", m);
        if (!IsMemberEntry(r[m]))
            return fail(f, mpath, "a member does not begin with a blank");
        // The 2 stands for the characters that precede the entry on its line.
        if (r[m].size() + 2 > scn::kMaxLineLength)
            return fail(f, mpath, too_long(r[m].size() + 2));
    }
    if (std::string back = header_read_back(e, h.count); back != e)
        return fail(f, path, "does not read back as itself: the file would give " + shown(back));
    // Moves past the header even when the count is 0, so the loop in reserves comes to an end.
    at = first + static_cast<std::size_t>(h.count);
    return true;
}

bool reserves(const Json& a, LoadedScenario& out, JsonFault& f) {
    if (!a.is_array())
        return fail(f, "reserves", "not an array");
    out.reserves.resize(a.size());
    // All entries are converted before any group is checked, because group looks ahead from a
    // header to its members.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!text(a[i], indexed("reserves", i), out.reserves[i], f))
            return false;
    for (std::size_t at = 0; at < out.reserves.size();)
        if (!group(out.reserves, at, f))
            return false;
    return true;
}

} // namespace

bool ScenarioFromJson(const Json& j, LoadedScenario& out, JsonFault& fault) {
    // The defaults go in first and the checks then overwrite them. The keys are checked before
    // anything else because the at() calls after that rely on them. The chain stops at the first
    // fault and leaves `out` partly filled, so it may be used only when the result is true.
    ScnDefaults(out.record);
    return keys_exactly(j, "", top_keys(), fault) && header(j, out.record, fault) &&
           units(j.at("units"), out, fault) && reserves(j.at("reserves"), out, fault) &&
           objectives(j.at("objectives"), out.record, fault);
}
