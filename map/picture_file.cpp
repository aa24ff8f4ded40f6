/*
 * Reads and writes the small INI text that ties a picture to a scenario's grid. ReadPictureFile
 * gathers the lines up to the size limit, ParsePictureFile splits them into keys and values, and
 * Take stores those it can use and passes over the rest. Writing formats the whole text first,
 * then hands it to the safe writer. Two path helpers convert the picture's path between its stored
 * and its full form.
 */
#include "map/picture_file.h"

#include "os/textfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace hexmap {

namespace {

std::string Number(double v) {
    char buf[64];
    // to_chars ignores the locale, so the decimal sign stays a point and the comma can separate
    // the two numbers of a pair.
    const auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back the same
    return std::string(buf, r.ptr);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool ParseNumber(std::string_view s, double& out) {
    s = Trim(s);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number, so "12px" fails; from_chars also accepts "inf" and "nan",
    // which isfinite turns away. On failure `out` keeps its value.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Sets both numbers or neither. "5,6,7" fails because "6,7" is left for the second number.
bool ParsePair(std::string_view s, double& a, double& b) {
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    double x = 0, y = 0;
    if (!ParseNumber(s.substr(0, comma), x) || !ParseNumber(s.substr(comma + 1), y)) return false;
    a = x;
    b = y;
    return true;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can be,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void Take(MapPicture& m, bool& has_origin, bool& has_hex, std::string_view key, std::string_view value) {
    if (SameKey(key, "picture")) {
        m.picture = std::string(value);
    } else if (SameKey(key, "origin")) {
        // A bad origin line after a good one changes nothing: the pair is left alone and the flag
        // stays set.
        has_origin = ParsePair(value, m.fit.ox, m.fit.oy) || has_origin;
    } else if (SameKey(key, "hex")) {
        double w = 0, h = 0;
        if (ParsePair(value, w, h) && w > 0 && h > 0) {
            m.fit.hex_w = w;
            m.fit.hex_h = h;
            has_hex = true;
        }
    } else if (SameKey(key, "opacity")) {
        double o = 0;
        // Out-of-range values are pulled in rather than dropped: 0 becomes 0.05.
        if (ParseNumber(value, o)) m.opacity = std::clamp(o, 0.05, 1.0);
    } else if (SameKey(key, "shown")) {
        if (value == "0" || value == "1") m.shown = value == "1";
    }
}

} // namespace

std::string PictureFilePath(const std::string& scenario) { return scenario + ".map"; }

std::string FormatPictureFile(const MapPicture& m) {
    std::string out = "[map]\n";
    if (!m.picture.empty()) out += "picture=" + m.picture + "\n";
    // Left out when not fitted, so that reading the text back gives an unfitted picture again.
    if (m.fitted) {
        out += "origin=" + Number(m.fit.ox) + "," + Number(m.fit.oy) + "\n";
        out += "hex=" + Number(m.fit.hex_w) + "," + Number(m.fit.hex_h) + "\n";
    }
    out += "opacity=" + Number(m.opacity) + "\n";
    out += std::string("shown=") + (m.shown ? "1" : "0") + "\n";
    return out;
}

MapPicture ParsePictureFile(std::string_view text) {
    MapPicture m;
    bool in_map = false, has_origin = false, has_hex = false;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = Trim(text.substr(0, nl));
        // The last line may lack its newline; then the rest of the text is consumed, which ends
        // the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            in_map = SameKey(line, "[map]");
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!in_map || eq == std::string_view::npos) continue;
        Take(m, has_origin, has_hex, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    // Decided after the last line because the two keys may come in either order. With only one of
    // them, the half-filled fit goes back to the defaults.
    m.fitted = has_origin && has_hex;
    if (!m.fitted) m.fit = PictureFit{};
    return m;
}

PictureFileRead ReadPictureFile(const std::string& path) {
    PictureFileRead r;
    // Asked before opening, so that a missing file is reported as absent, the default state, and
    // not as refused.
    if (pf::file_lookup(path) == ENOENT) return r;
    pf::TextReader in;
    if (!in.open(path)) {
        r.state = PictureFileRead::refused;
        r.why = path + ": " + in.reason();
        return r;
    }
    std::string text, line;
    while (in.read_line(line, 4096)) {
        text += line;
        // Checked as the text grows, so a huge file is given up early instead of being read to its
        // end.
        if (text.size() > kPictureFileMax) {
            r.state = PictureFileRead::refused;
            r.why = path + ": larger than " + std::to_string(kPictureFileMax / 1024) + " KB";
            return r;
        }
    }
    // The loop also ends on a failed read; without this check a cut-off text would be parsed as if
    // complete.
    if (in.error()) {
        r.state = PictureFileRead::refused;
        r.why = path + ": " + in.reason();
        return r;
    }
    r.state = PictureFileRead::ok;
    r.map = ParsePictureFile(text);
    return r;
}

bool WritePictureFile(const std::string& path, const MapPicture& m, std::string& error) {
    pf::SafeWriter out;
    // The steps run in order and stop at the first failure, so commit is reached only after the
    // full text was written.
    if (out.open(path) && out.write(FormatPictureFile(m)) && out.commit()) return true;
    error = out.error();
    return false;
}

std::string PictureRelative(const std::string& dir, const std::string& absolute) {
    namespace fs = std::filesystem;
    // Works on the text of the paths alone, so links are not followed. From /a/b, /a/c/f.jpg
    // becomes ../c/f.jpg; where no relative form exists the result is empty and the full path is
    // kept.
    const fs::path rel = fs::path(absolute).lexically_normal().lexically_relative(fs::path(dir).lexically_normal());
    if (rel.empty()) return absolute;
    return rel.generic_string();
}

std::string PictureAbsolute(const std::string& dir, const std::string& written) {
    namespace fs = std::filesystem;
    const fs::path p(written);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(dir) / p).lexically_normal().string();
}

} // namespace hexmap
