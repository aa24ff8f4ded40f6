// qmscn diff, merge and text: the scenario core's diff and merge over files
// read as Open reads them, and a stable line-per-item form for git.
#include "tools/commands.h"
#include "tools/json_text.h"

#include "os/cp1252.h"
#include "os/parts.h"
#include "os/textfile.h"
#include "scenario/diff.h"
#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// merge shares these: kSame for a merge without conflicts, kDiffer for one with conflicts.
// kUnreadable also covers output that could not be written.
enum Exit { kSame = 0, kDiffer = 1, kUsage = 2, kUnreadable = 3 };

const char* const kDiffUsage =
    "usage: qmscn diff A B [--json]\n"
    "Compares two scenario files as File, Open reads them and prints one line per\n"
    "change, in the order of the file's sections: header fields by name, units\n"
    "matched by identifier (added, removed, moved, changed field by field), reserve\n"
    "groups matched by their members, objectives matched by hex, and the lines\n"
    "after the objectives as a unified text diff. --json prints an array of\n"
    "objects with the keys section, kind, entry, field, old, new, line_a, line_b.\n"
    "Exit 0: no difference; 1: differences; 2: usage; 3: a file could not be read.\n";

const char* const kMergeUsage =
    "usage: qmscn merge BASE OURS THEIRS -o OUT [--json] [--conflicts FILE]\n"
    "Merges the changes from BASE to OURS and from BASE to THEIRS (git's %O %A %B)\n"
    "and writes OUT as File, Save writes it (OUT may be OURS). A change on one side\n"
    "is taken, the same change on both once; two different changes to one header\n"
    "field, unit field, group field or objective, or to the same later lines, are a\n"
    "conflict: OUT keeps OURS's value, and every conflict is printed and written to\n"
    "OUT.conflicts (or FILE). --json prints the conflicts as an array of objects with\n"
    "the keys section, entry, field, base, ours, theirs, line_base, line_ours,\n"
    "line_theirs. As git's merge driver: qmscn merge %O %A %B -o %A --conflicts %P.conflicts\n"
    "Exit 0: merged; 1: conflicts; 2: usage; 3: a file could not be read or written.\n";

const char* const kTextUsage =
    "usage: qmscn text FILE\n"
    "Prints the scenario as File, Open reads it, one item a line in a stable order,\n"
    "for git's textconv: the header fields by name, the units sorted by identifier,\n"
    "one reserve group a line with its members, the objectives by hex, then the\n"
    "lines after them as they are.\n";

// Looks through all arguments before a command parses them, so a help option wins over a missing
// file or an unknown option.
bool wants_help(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int usage_error(const char* name, const std::string& what, const char* usage) {
    std::fprintf(stderr, "qmscn %s: %s\n%s", name, what.c_str(), usage);
    return kUsage;
}

// Reads `path` twice from its start: the document as Open reads it, then the
// lines Save copies. An empty result, else why it could not be read.
std::string read_version(const std::string& path, scn::Version& v) {
    if (int err = pf::file_lookup(path))
        return "Could not open scn file\n" + path + ": " + (err == ENOENT ? "No such file" : std::strerror(err));
    // ReadVersion takes two sources, one for the document and one for the copied lines, so each
    // needs a reader with its own position in the file.
    pf::TextReader first, again;
    if (!first.open(path))
        return "Could not open scn file\n" + path + ": " + first.reason();
    if (!again.open(path))
        return "Could not open scn file\n" + path + ": " + again.reason();
    // The path could be replaced or rewritten between the two opens. Equal device, inode, size and
    // modification time show that both readers hold the same file; otherwise the document and the
    // copied lines could come from different contents.
    const pf::FileStamp a = first.stamp(), b = again.stamp();
    if (a.dev != b.dev || a.ino != b.ino || a.size != b.size || a.mtime_ns != b.mtime_ns)
        return path + " changed while it was read";
    scn::SourceOf<pf::TextReader> in(first), in_again(again);
    if (!scn::ReadVersion(in, in_again, v)) {
        // Change is tested before read errors, since a file altered under the readers may fail
        // without a useful reason of its own.
        if (first.changed() || again.changed())
            return path + " changed while it was read";
        // Either reader may be the one that failed, so the second one's reason is used when the
        // first reports no error.
        return "Could not read scn file\n" + path + ": " +
               (first.error() ? first.reason() : again.reason());
    }
    v.doc.szScnFile = path;
    return "";
}

// Reads every file, each on a thread of its own; false (told on stderr) when
// one could not be read.
bool read_all(const std::vector<std::string>& paths, std::vector<scn::Version>& out) {
    // Both vectors get their full size before the threads start. Each thread then writes only the
    // elements of its own index, so no lock is needed and nothing is reallocated under another
    // thread.
    out.resize(paths.size());
    std::vector<std::string> why(paths.size());
    pf::run_parts(static_cast<int>(paths.size()), [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        why[at] = read_version(pf::full_path(paths[at]), out[at]);
    });
    // Runs in argument order, so with several unreadable files the first one named is told,
    // whichever thread ended first.
    for (const std::string& w : why)
        if (!w.empty()) {
            std::fprintf(stderr, "%s\n", pf::cp1252_to_utf8(w).c_str());
            return false;
        }
    return true;
}

std::string utf8(std::string_view s) { return pf::cp1252_to_utf8(std::string(s)); }

// Begins with a comma, so the object must already hold a member. The key goes in unescaped and
// must be a plain word. An empty value becomes null, which means the output does not tell an empty
// text from an absent one.
void json_value(std::string& out, const char* key, const std::string& v) {
    out += ",\"";
    out += key;
    out += "\":";
    if (v.empty())
        out += "null";
    else
        AppendJsonString(out, utf8(v));
}

void json_line(std::string& out, const char* key, int line) {
    out += ",\"";
    out += key;
    out += "\":";
    out += line ? std::to_string(line) : "null";
}

// Writes `text` to stdout; false (told) when the output could not take it.
bool put(const char* cmd, const std::string& text) {
    // Clearing errno keeps an older error out of the message; a failure that sets none is told as
    // EIO. The flush is part of the test because fwrite may only have filled the buffer, and the
    // exit code has to reflect a failed write.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qmscn %s: could not write the output: %s\n", cmd,
                     std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

// Gives one object a line, later-line changes included, where diff_text shows those as a unified
// diff. No change gives "[]", one gives "[", the object and "]" on three lines.
std::string diff_json(const scn::ScenarioDiff& d) {
    std::string out = "[";
    for (std::size_t i = 0; i < d.changes.size(); ++i) {
        const scn::Change& c = d.changes[i];
        out += i ? ",\n{" : "\n{";
        out += "\"section\":\"" + std::string(scn::SectionName(c.section)) + "\",\"kind\":\"" +
               scn::KindName(c.kind) + "\"";
        json_value(out, "entry", c.entry);
        json_value(out, "field", c.field);
        json_value(out, "old", c.old_value);
        json_value(out, "new", c.new_value);
        json_line(out, "line_a", c.line_a);
        json_line(out, "line_b", c.line_b);
        out += "}";
    }
    return out + (d.changes.empty() ? "]\n" : "\n]\n");
}

std::string diff_text(const scn::ScenarioDiff& d, const std::string& a, const std::string& b) {
    std::string out;
    // The loop steps by whole entries, not by records. If EntryRecords gives 3 at i = 0, records 0
    // to 2 become one described line and the next round starts at 3. The step relies on a count of
    // at least 1.
    for (std::size_t i = 0; i < d.changes.size();) {
        const std::size_t n = scn::EntryRecords(d.changes, i);
        // Changes of the Later section are passed over here because the unified diff below shows
        // them.
        if (d.changes[i].section != scn::DiffSection::Later)
            out += utf8(scn::DescribeChanges(std::span(d.changes).subspan(i, n))) + "\n";
        i += n;
    }
    if (!d.unified.empty()) {
        // The names stand as typed on the command line; they have not gone through the conversion
        // that the diff lines get.
        out += "--- " + a + "\n+++ " + b + "\n";
        for (const std::string& l : d.unified)
            out += utf8(l) + "\n";
    }
    return out;
}

// Has the same layout as diff_json, but with three values and three line numbers, since a conflict
// has a base and two sides.
std::string conflicts_json(const std::vector<scn::Conflict>& cs) {
    std::string out = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const scn::Conflict& c = cs[i];
        out += i ? ",\n{" : "\n{";
        out += "\"section\":\"" + std::string(scn::SectionName(c.section)) + "\"";
        json_value(out, "entry", c.entry);
        json_value(out, "field", c.field);
        json_value(out, "base", c.base);
        json_value(out, "ours", c.ours);
        json_value(out, "theirs", c.theirs);
        json_line(out, "line_base", c.line_base);
        json_line(out, "line_ours", c.line_ours);
        json_line(out, "line_theirs", c.line_theirs);
        out += "}";
    }
    return out + (cs.empty() ? "]\n" : "\n]\n");
}

std::string conflicts_text(const std::vector<scn::Conflict>& cs) {
    std::string out;
    for (const scn::Conflict& c : cs)
        out += "conflict: " + utf8(scn::DescribeConflict(c)) + "\n";
    return out;
}

// Writes OUT.conflicts, or removes one a run before left. False when told.
bool keep_conflicts(const std::string& path, const std::string& text) {
    // Empty text means there are no conflicts. A file left from an earlier run must go, or it
    // would seem to belong to this merge; finding none there (ENOENT) is the usual good case.
    if (text.empty()) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
            std::fprintf(stderr, "qmscn merge: could not remove %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }
    // The steps run left to right and stop at the first failure, so commit is not reached after a
    // failed write. The writer's own error then tells which step went wrong.
    pf::SafeWriter w;
    if (!w.open(path, pf::SafeWriter::Mode::raw) || !w.write(text) || !w.commit()) {
        std::fprintf(stderr, "qmscn merge: could not write %s: %s\n", path.c_str(), w.error().c_str());
        return false;
    }
    return true;
}

// ---- the text form ----

// Prints the text form a piece at a time; false (told) when the output
// could not take it.
bool print_text_form(const scn::Version& v) {
    const scn::Document& d = v.doc;
    bool ok = true;
    std::string out;
    // Writes the gathered text once it holds at least the given number of bytes. After a failed
    // put, ok stays false and later calls do nothing, so the failure is told once. A piece can be
    // converted on its own because cp1252 has one byte a character.
    auto flush = [&](std::size_t at_least) {
        if (ok && out.size() >= at_least) {
            ok = put("text", utf8(out));
            out.clear();
        }
    };
    const SCNFILE& s = d.scn_file;
    out = "title " + s.title + "\n";
    std::size_t tail = 0;
    for (const scn::HeaderField& f : scn::HeaderFields()) {
        out += f.key;
        if (f.line == 9)
            out += "[" + std::to_string(tail++) + "]";
        out += " ";
        // ref wants a non-const SCNFILE, hence the cast. The value is only read here, and the
        // caller's document stays as it was.
        scn::AppendInt(out, f.ref(const_cast<SCNFILE&>(s)));
        out += "\n";
    }
    std::vector<std::string_view> units;
    units.reserve(static_cast<std::size_t>(d.units.size()));
    // Gathers views, not copies, so sorting moves no unit text. The views hold only while the
    // document's unit entries stay untouched.
    d.units.each([&](int, std::string_view t, std::uint64_t) { units.push_back(t); });
    // Units are ordered by name, so moving one within the file does not show up in git's diff. The
    // stable sort keeps units with equal names in file order, so the same file gives the same text
    // each time.
    std::stable_sort(units.begin(), units.end(), [](std::string_view x, std::string_view y) {
        return UnitName(x) < UnitName(y);
    });
    for (std::string_view u : units) {
        out += "unit ";
        out += u;
        out += "\n";
        flush(1 << 16);
    }
    // Holds the line of the group being gathered. Members follow their group's entry, so the line
    // is complete only when the next group starts or the entries end. Entries G, a, b, H give one
    // line for G with the members a and b, then one for H with none.
    std::string group;
    d.reserves.each([&](int, std::string_view t, std::uint64_t) {
        if (!IsMemberEntry(t)) {
            if (!group.empty())
                out += group + "\n";
            flush(1 << 16);
            group = "group " + std::string(t) + ":";
            return;
        }
        // Members that come before any group entry are still printed, under a group line without a
        // name.
        if (group.empty())
            group = "group:";
        group += " ";
        group += MemberName(t);
    });
    // No further group entry follows the last group to push it out, so it is written here.
    if (!group.empty())
        out += group + "\n";
    // The count comes from the scenario, so it is clamped before it is used as the end of the
    // copy: a negative one gives no objectives and a large one stops at kMaxObj.
    std::vector<OBJECTIVE> objs(s.obj, s.obj + std::clamp<int>(s.num_obj, 0, kMaxObj));
    // Orders by x, then y: hex 3,9 comes before 4,1. Objectives on the same hex keep their file
    // order.
    std::stable_sort(objs.begin(), objs.end(), [](const OBJECTIVE& x, const OBJECTIVE& y) {
        return std::tie(x.x, x.y) < std::tie(y.x, y.y);
    });
    for (const OBJECTIVE& o : objs)
        out += "objective " + std::to_string(o.x) + "," + std::to_string(o.y) + " value " +
               std::to_string(o.value) + " side " + std::to_string(o.side) + "\n";
    // These lines keep their order, those between first, as their sequence may matter. A line
    // without a newline of its own gets one, so that it does not run into the next.
    for (const auto* lines : {&v.copied.between, &v.copied.after})
        for (const std::string& l : *lines) {
            out += l.back() == '\n' ? l : l + "\n";
            flush(1 << 16);
        }
    // With a threshold of 0 the size test holds for whatever remains, so the rest below 65536
    // bytes goes out too.
    flush(0);
    return ok;
}

} // namespace

int CmdDiff(int argc, char** argv) {
    if (wants_help(argc, argv)) {
        std::fputs(kDiffUsage, stdout);
        return 0;
    }
    bool json = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        // Options may stand before, between or after the files. A lone "-" is no option, as its
        // second character is the terminator, and counts as a file name.
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (argv[i][0] == '-' && argv[i][1])
            return usage_error("diff", std::string("unknown option ") + argv[i], kDiffUsage);
        else
            files.emplace_back(argv[i]);
    }
    if (files.size() != 2)
        return usage_error("diff", "two files are needed", kDiffUsage);
    std::vector<scn::Version> v;
    if (!read_all(files, v))
        return kUnreadable;
    const scn::ScenarioDiff d = scn::DiffVersions(v[0], v[1]);
    // A failed write returns before the result is looked at, so a cut-off listing does not pass
    // for exit code 0 or 1.
    if (!put("diff", json ? diff_json(d) : diff_text(d, files[0], files[1])))
        return kUnreadable;
    return d.changes.empty() ? kSame : kDiffer;
}

int CmdMerge(int argc, char** argv) {
    if (wants_help(argc, argv)) {
        std::fputs(kMergeUsage, stdout);
        return 0;
    }
    bool json = false;
    std::string out, conflicts;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "-o") == 0 || std::strcmp(argv[i], "--conflicts") == 0) {
            // Refuses a missing or empty value for both options. The second character then tells
            // them apart: 'o' in "-o", a dash in "--conflicts".
            if (i + 1 >= argc || !*argv[i + 1])
                return usage_error("merge", std::string(argv[i]) + " needs a file", kMergeUsage);
            (argv[i][1] == 'o' ? out : conflicts) = argv[i + 1];
            ++i;
        } else if (argv[i][0] == '-' && argv[i][1])
            return usage_error("merge", std::string("unknown option ") + argv[i], kMergeUsage);
        else
            files.emplace_back(argv[i]);
    }
    if (files.size() != 3)
        return usage_error("merge", "three files are needed", kMergeUsage);
    if (out.empty())
        return usage_error("merge", "-o OUT is needed", kMergeUsage);
    std::vector<scn::Version> v;
    // All three versions are in memory before anything is written, which is what lets OUT name the
    // same file as OURS.
    if (!read_all(files, v))
        return kUnreadable;
    const scn::MergedScenario m = scn::MergeVersions(v[0], v[1], v[2]);
    const std::string target = pf::full_path(out);
    if (!SaveScenarioFile(m.doc, target, &m.copied))
        return kUnreadable;
    // Text without conflicts is empty, so nothing is printed, while JSON still gives "[]" for a
    // program to parse. With conflicts, the conflicts file gets the same form as stdout.
    const std::string told = m.conflicts.empty() && !json ? ""
                             : json                       ? conflicts_json(m.conflicts)
                                                          : conflicts_text(m.conflicts);
    const std::string conflicts_file = conflicts.empty() ? target + ".conflicts" : pf::full_path(conflicts);
    // Without conflicts an empty text is passed in place of told, which under --json would be "[]"
    // and would create a file rather than remove the old one. The file comes before stdout, so a
    // failure there skips the printing.
    if (!keep_conflicts(conflicts_file, m.conflicts.empty() ? "" : told) || !put("merge", told))
        return kUnreadable;
    return m.conflicts.empty() ? kSame : kDiffer;
}

int CmdText(int argc, char** argv) {
    if (wants_help(argc, argv)) {
        std::fputs(kTextUsage, stdout);
        return 0;
    }
    // Takes exactly one argument and knows no options besides help, so anything else, a leading
    // dash included, is read as the file name.
    if (argc != 2)
        return usage_error("text", "one file is needed", kTextUsage);
    std::vector<scn::Version> v;
    // Uses the reader of diff and merge with a list of one, so paths and error messages are
    // handled alike in all three commands.
    if (!read_all({argv[1]}, v))
        return kUnreadable;
    return print_text_form(v[0]) ? 0 : kUnreadable;
}
