// The entry formats of the Units and Reserves lists: their parsers and
// formatters, and the number formatter.
#include "scenario/entries.h"

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A character below '0' wraps to a large unsigned value, so one comparison checks both ends: '/'
// becomes 255 and fails.
bool Digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The digits of v's magnitude, written backwards from `end`; returns where
// they begin.
char* Digits(char* end, long v) {
    // Negated as unsigned, because the most negative long has no positive counterpart and negating
    // it as signed would overflow.
    unsigned long m = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    // The body runs before the test so that 0 still gives one digit.
    do {
        *--end = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    return end;
}

// Reads the numbers of an entry as scanf's "%d" does (blanks skipped, a
// sign, decimal digits, the value wrapped to the field's width); once one
// fails, every later one fails too. Entries are read by the million (Open,
// Save, the map), so the form the producers write, one blank and digits,
// goes first.
struct Numbers {
    // Start of the whole entry, which offsets count from; p is the next unread character and e the
    // end.
    const char* begin;
    const char* p;
    const char* e;
    const char* at = nullptr; // where the last number read began
    bool ok = true;

    __attribute__((always_inline)) bool number(std::uint32_t& v) {
        if (!ok)
            return false;
        // One blank and a digit is handled here; a sign, a second blank or no blank goes to the
        // general path below. From " 12,7" this reads 12, with at on the '1' and p on the comma,
        // just as the general path would leave them.
        if (e - p >= 2 && p[0] == ' ' && Digit(p[1])) {
            at = p + 1;
            std::uint32_t n = std::uint32_t(p[1] - '0');
            p += 2;
            while (p < e && Digit(*p))
                n = n * 10 + static_cast<std::uint32_t>(*p++ - '0');
            v = n;
            return true;
        }
        while (p < e && IsWhite(*p))
            ++p;
        // Set before the sign is taken, so a span that starts here covers the sign too.
        at = p;
        bool neg = false;
        if (p < e && (*p == '-' || *p == '+'))
            neg = *p++ == '-';
        const char* start = p;
        std::uint32_t n = 0;
        while (p < e && Digit(*p))
            n = n * 10 + static_cast<std::uint32_t>(*p++ - '0');
        // No digit after the blanks and sign: v stays unset and ok turns false, which stops every
        // later read and separator.
        if (p == start)
            return ok = false;
        // Unsigned arithmetic wraps where a signed negation could overflow.
        v = neg ? 0u - n : n;
        return true;
    }
    __attribute__((always_inline)) int field(std::int16_t& f) {
        std::uint32_t v;
        if (!number(v))
            return 0;
        // Keeps the low 16 bits: 65535 becomes -1 and 70000 becomes 4464.
        f = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        return 1;
    }
    int field(std::int32_t& f) {
        std::uint32_t v;
        if (!number(v))
            return 0;
        f = static_cast<std::int32_t>(v);
        return 1;
    }
    // Skips no blanks, so the separator must directly follow its number: "10,5" passes, while "10
    // ,5" fails at the blank and y is not read.
    void lit(char c) {
        if (!ok)
            return;
        if (p < e && *p == c)
            ++p;
        else
            ok = false;
    }
    std::size_t offset(const char* q) const { return static_cast<std::size_t>(q - begin); }
};

// x "," y at the scanner's place; *hex is where it stands when both read.
int ReadHex(Numbers& n, std::int16_t& x, std::int16_t& y, std::optional<EntrySpan>* hex) {
    int read = n.field(x);
    // Saved now, because reading y moves n.at to y's own start.
    const char* from = n.at;
    n.lit(',');
    read += n.field(y);
    // ok is still true here just when x, the comma and y were all read, so a partial pair gives no
    // span. In "U1 1 2 3 4 5 10,12 0" the span is [13,18).
    if (hex)
        *hex = n.ok ? std::optional<EntrySpan>(EntrySpan{n.offset(from), n.offset(n.p)}) : std::nullopt;
    return read;
}

// The entry with `span` replaced by "x,y" of the given width.
std::string Splice(std::string_view entry, EntrySpan span, long x, long y, int width) {
    // The new text may be longer or shorter than the span; what stood after it simply follows.
    // Putting 9,7 at width 2 in place of "10,12" gives "09,07".
    std::string out(entry.substr(0, span.from));
    AppendNumber(out, x, width);
    out += ',';
    AppendNumber(out, y, width);
    out.append(entry.substr(span.to));
    return out;
}

} // namespace

// ---- numbers ----------------------------------------------------------------

void AppendNumber(std::string& out, long v, int width, Fill fill) {
    // Filled from the back. Padding stops at the start of the buffer, so a number takes at most 48
    // characters whatever the width.
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = Digits(end, v);
    if (fill == Fill::Zeros) {
        // The sign counts toward the width before it is written, and buf + 1 keeps a place for it:
        // -5 at width 3 gets one zero, then the sign, giving "-05".
        for (int len = static_cast<int>(end - p) + (v < 0); len < width && p > buf + 1; ++len)
            *--p = '0';
        if (v < 0)
            *--p = '-';
    } else {
        // With blanks the sign goes on before the padding, so -5 at width 3 becomes " -5".
        if (v < 0)
            *--p = '-';
        for (int len = static_cast<int>(end - p); len < width && p > buf; ++len)
            *--p = ' ';
    }
    out.append(p, static_cast<std::size_t>(end - p));
}

void AppendDateTime(std::string& out, int month, int day, int year, int hour, int minute) {
    AppendNumber(out, month, 2);
    out += '/';
    AppendNumber(out, day, 2);
    out += '/';
    AppendNumber(out, year, 4);
    out += ' ';
    AppendNumber(out, hour, 2);
    out += ':';
    AppendNumber(out, minute, 2);
}

// ---- unit entry -------------------------------------------------------------

UnitView ReadUnitEntry(std::string_view entry) {
    UnitView u;
    std::size_t end = 0;
    // Bytes above the blank are never white space: only the others are looked at twice.
    while (end < entry.size() && (static_cast<unsigned char>(entry[end]) > ' ' || !IsWhite(entry[end])))
        ++end;
    u.id = entry.substr(0, end);
    // Scanning begins right after the identifier, while offsets still count from the start of the
    // entry, as Splice needs.
    Numbers n{entry.data(), entry.data() + end, entry.data() + entry.size()};
    // An entry that starts with white space has an empty identifier, yet its numbers are still
    // read: " 1 2" gives dir 1, loc 2 and a count of 2. A complete entry gives 9.
    int read = end ? 1 : 0;
    read += n.field(u.dir);
    read += n.field(u.loc);
    read += n.field(u.st);
    read += n.field(u.fa);
    read += n.field(u.mv);
    read += ReadHex(n, u.x, u.y, &u.hex);
    read += n.field(u.flags);
    u.read = read;
    return u;
}

int ParseUnitEntry(std::string_view entry, UNITREC& u) {
    // Fields that were not read arrive as 0, so u needs no clearing first. Its text member is left
    // alone.
    const UnitView v = ReadUnitEntry(entry);
    u.name.assign(v.id);
    u.dir = v.dir;
    u.loc = v.loc;
    u.st = v.st;
    u.fa = v.fa;
    u.mv = v.mv;
    u.x = v.x;
    u.y = v.y;
    u.flags = v.flags;
    return v.read;
}

std::string FormatUnitEntry(const UNITREC& u) {
    std::string out;
    AppendUnitEntry(out, u);
    return out;
}

void AppendUnitEntry(std::string& out, const UNITREC& u) {
    // out may already hold other text, so the padding is measured from here.
    const std::size_t start = out.size();
    out += u.name;
    // "1.4.2" gets five blanks here and one more before dir. A name of ten or more characters gets
    // just that one, which is enough for it to be read back as one word.
    if (out.size() - start < 10)
        out.append(10 - (out.size() - start), ' ');
    // y follows a comma rather than a blank, and flags is 32 bits wide, so both are written
    // outside this 16-bit list.
    for (std::int16_t v : {u.dir, u.loc, u.st, u.fa, u.mv, u.x}) {
        out += ' ';
        AppendNumber(out, v, 2);
    }
    out += ',';
    AppendNumber(out, u.y, 2);
    out += ' ';
    AppendNumber(out, u.flags, 2);
}

std::optional<std::string> UnitEntryWithHex(std::string_view entry, long x, long y) {
    const UnitView u = ReadUnitEntry(entry);
    if (!u.hex)
        return std::nullopt;
    return Splice(entry, *u.hex, x, y, 2);
}

// Stops at the same character as the identifier scan in ReadUnitEntry, without reading the
// numbers. A leading blank gives an empty name, which is why MemberName skips blanks first.
std::string_view UnitName(std::string_view entry) {
    std::size_t end = 0;
    while (end < entry.size() && !IsWhite(entry[end]))
        ++end;
    return entry.substr(0, end);
}

// ---- reserve header entry ---------------------------------------------------

int ParseRsvHdr(std::string_view entry, RSVHDR& h, std::optional<EntrySpan>* hex) {
    h = RSVHDR{};
    // There is no identifier to pass over, so scanning starts at the first character. The general
    // path of the scanner takes a number with no blank before it.
    Numbers n{entry.data(), entry.data(), entry.data() + entry.size()};
    int read = n.field(h.month);
    n.lit('/');
    read += n.field(h.day);
    n.lit('/');
    read += n.field(h.year);
    read += n.field(h.hour);
    n.lit(':');
    read += n.field(h.minute);
    read += ReadHex(n, h.x, h.y, hex);
    read += n.field(h.prot);
    read += n.field(h.count);
    read += n.field(h.rsv_q);
    // kDefaultRsvHdr reads as 10, a complete header, with its "x,y" at [17,22).
    return read;
}

std::string FormatRsvHdr(const RSVHDR& h) {
    std::string out;
    AppendRsvHdr(out, h);
    return out;
}

void AppendRsvHdr(std::string& out, const RSVHDR& h) {
    AppendDateTime(out, h.month, h.day, h.year, h.hour, h.minute);
    out += ' ';
    // Width 0 adds no zeros, so a header read and formatted again can differ in its bytes: the
    // "00,00" of kDefaultRsvHdr comes back as "0,0".
    AppendNumber(out, h.x, 0);
    out += ',';
    AppendNumber(out, h.y, 0);
    for (std::int16_t v : {h.prot, h.count, h.rsv_q}) {
        out += ' ';
        AppendNumber(out, v, 0);
    }
}

std::optional<std::string> RsvHdrWithHex(std::string_view entry, long x, long y) {
    RSVHDR h{};
    std::optional<EntrySpan> hex;
    // The count is not needed: a header that breaks off after its "x,y" can still have it
    // replaced.
    ParseRsvHdr(entry, h, &hex);
    if (!hex)
        return std::nullopt;
    return Splice(entry, *hex, x, y, 0);
}

// ---- reserve member entry ---------------------------------------------------

std::string FormatMember(std::string_view id) {
    std::string out;
    AppendMember(out, id);
    return out;
}

void AppendMember(std::string& out, std::string_view id) {
    // The leading blank is what makes IsMemberEntry take the entry for a member and not a header.
    out += "  ";
    out += id;
}

std::string_view MemberName(std::string_view entry) {
    std::size_t first = 0;
    while (first < entry.size() && IsWhite(entry[first]))
        ++first;
    // An entry of nothing but white space leaves first at its size, and the name is empty.
    return UnitName(entry.substr(first));
}

// ---- objective entry --------------------------------------------------------

std::string FormatObjEntry(const OBJECTIVE& o) {
    std::string out;
    // x 5, y 12, value 100 and side 0 give " 5,12 100 Union".
    AppendNumber(out, o.x, 2, Fill::Blanks);
    out += ',';
    AppendNumber(out, o.y, 2, Fill::Blanks);
    out += ' ';
    AppendNumber(out, o.value, 3, Fill::Blanks);
    out += o.side == 0 ? " Union" : " Reb";
    return out;
}

namespace {

// Skips blanks alone, so a tab before a number makes ReadObjNumber fail, unlike in the scanner
// used for units and headers.
void SkipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

// A signed decimal after any blanks; false when there is no digit. Wider
// numbers keep their low 16 bits, as the record holds them.
bool ReadObjNumber(std::string_view s, std::size_t& pos, std::int16_t& out) {
    SkipBlanks(s, pos);
    std::size_t p = pos;
    bool negative = false;
    if (p < s.size() && (s[p] == '-' || s[p] == '+'))
        negative = s[p++] == '-';
    if (p >= s.size() || !Digit(s[p]))
        return false;
    std::uint32_t v = 0;
    while (p < s.size() && Digit(s[p]))
        v = v * 10 + std::uint32_t(s[p++] - '0');
    // Moved past the number on success alone; after a failure pos stands behind the blanks, on
    // whatever was not a number.
    pos = p;
    out = static_cast<std::int16_t>(negative ? 0u - v : v);
    return true;
}

} // namespace

int ParseObjEntry(std::string_view entry, OBJECTIVE& o) {
    o = OBJECTIVE{};
    // An entry with no side word keeps side 1: "10,12" returns 2, with value 0 and side 1.
    o.side = 1;
    std::size_t pos = 0;
    if (!ReadObjNumber(entry, pos, o.x))
        return 0;
    // The comma must come right after x, while blanks are allowed between it and y.
    if (pos >= entry.size() || entry[pos] != ',')
        return 1;
    ++pos;
    if (!ReadObjNumber(entry, pos, o.y))
        return 1;
    if (!ReadObjNumber(entry, pos, o.value))
        return 2;
    SkipBlanks(entry, pos);
    std::size_t end = pos;
    while (end < entry.size() && entry[end] != ' ')
        ++end;
    if (end == pos)
        return 3;
    // The word ends at a blank and must match in full and in case: "union" or "Unions" gives side
    // 1.
    o.side = entry.substr(pos, end - pos) == "Union" ? 0 : 1;
    return 4;
}
