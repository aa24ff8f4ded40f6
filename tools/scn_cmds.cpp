// The scenario commands of qmscn: the scenario core's reader and writer
// over a document in memory, with the editor's rules for Open and Save.
#include "tools/commands.h"
#include "tools/json_text.h"

#include "os/cp1252.h"
#include "os/textfile.h"
#include "scenario/check_rules.h"
#include "scenario/document.h"
#include "scenario/file_io.h"
#include "scenario/lines.h"
#include "scenario/reader.h"

#include <nlohmann/json.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

// What the editor shows in a message box goes to stderr.
void tell(const std::string& text) { std::fprintf(stderr, "%s\n", pf::cp1252_to_utf8(text).c_str()); }

// A new scenario's document.
scn::Document new_document() {
    scn::Document d;
    ScnDefaults(d.scn_file);
    return d;
}

bool wants_help(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int usage_error(const char* usage) {
    std::fprintf(stderr, "usage: qmscn %s\n", usage);
    return 2;
}

// A text of the file service, made for the console already.
void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Tells the copies of its old bytes that cut-off saves left beside `path`.
void tell_interrupted_saves(const std::string& path, const std::vector<std::string>& copies) {
    for (const std::string& text : scn::InterruptedSavesTexts(path, copies, scn::Voice::Console))
        say(text);
}

// Reads `path` as Open does, into a new scenario. False with the reason on
// stderr.
bool open_scenario(scn::Document& d, const std::string& path) {
    const scn::OpenReport r = scn::OpenScenario(path, d, scn::Voice::Console);
    if (!r.opened()) {
        say(r.error);
        return false;
    }
    scn::DocSetFile(d, path, 1, d.szDir, {}, r.stamp);
    tell_interrupted_saves(path, r.interrupted);
    return true;
}

// Writes `d` to `target` as Save does, merged with d's own file when it has
// one, or with `copied` in place of an old file's lines; from what `kept`
// holds of it when given. False with the reason on stderr.
bool save_scenario(const scn::Document& d, const std::string& target,
                   const scn::CopiedLines* copied = nullptr, const scn::KeptUnitLines* kept = nullptr) {
    scn::SaveRequest request;
    request.target = target;
    request.copied = copied;
    request.kept = kept;
    request.trouble = scn::SourceTrouble::Refuse;
    const scn::SaveReport r = scn::SaveScenario(d, request, scn::Voice::Console);
    if (!r.error.empty())
        say(r.error);
    if (r.written && !r.note.empty())
        say(r.note);
    return r.written;
}

// The entries as a JSON array, written as they are read, a piece at a
// time: a list of 10^6 entries is never held a second time.
void write_list(std::ostream& out, const pf::ListStore& entries) {
    std::string piece = "[";
    entries.each([&](int i, std::string_view entry, std::uint64_t) {
        if (i)
            piece += ',';
        AppendJsonString(piece, pf::cp1252_to_utf8(entry));
        if (piece.size() >= (1 << 16)) {
            out << piece;
            piece.clear();
        }
    });
    piece += ']';
    out << piece;
}

// The record's numbers in the dump's key order; fields sharing a key form
// one array.
void header_json(nlohmann::ordered_json& j, const SCNFILE& s) {
    SCNFILE& rec = const_cast<SCNFILE&>(s);
    for (const scn::HeaderField& f : scn::HeaderFieldsInJsonOrder()) {
        if (std::strcmp(f.key, "hdr_tail") == 0)
            j[f.key].push_back(f.ref(rec));
        else
            j[f.key] = f.ref(rec);
    }
}

// One JSON object: the header fields, the Units and Reserves entries, the
// objectives.
void write_scenario_json(std::ostream& out, const scn::Document& d) {
    const SCNFILE& s = d.scn_file;
    nlohmann::ordered_json head;
    head["title"] = pf::cp1252_to_utf8(s.title);
    header_json(head, s);
    std::string text = head.dump(-1, ' ', false);
    text.pop_back(); // the closing brace: the lists follow
    out << text << ",\"units\":";
    write_list(out, d.units);
    out << ",\"reserves\":";
    write_list(out, d.reserves);
    nlohmann::ordered_json objectives = nlohmann::ordered_json::array();
    for (int i = 0; i < s.num_obj && i < kMaxObj; ++i) {
        nlohmann::ordered_json o;
        for (const scn::ObjField& f : scn::ObjFields())
            o[f.key] = s.obj[i].*f.f;
        objectives.push_back(o);
    }
    out << ",\"objectives\":" << objectives.dump(-1, ' ', false) << "}\n";
}

} // namespace

scn::Document NewDocument() { return new_document(); }
bool OpenScenarioFile(scn::Document& d, const std::string& path) { return open_scenario(d, path); }
void TellInterruptedSaves(const std::string& path) { tell_interrupted_saves(path, pf::interrupted_save_copies(path)); }
bool SaveScenarioFile(const scn::Document& d, const std::string& target, const scn::CopiedLines* copied) {
    return save_scenario(d, target, copied);
}

int CmdDump(int argc, char** argv) {
    const char* usage = "dump FILE";
    if (wants_help(argc, argv)) {
        std::printf("usage: qmscn %s\n\nReads FILE as File, Open does, starting from a new "
                    "scenario's defaults, and prints the header, the Units and Reserves list "
                    "entries and the objectives as one JSON object (UTF-8).\n", usage);
        return 0;
    }
    if (argc != 2)
        return usage_error(usage);
    scn::Document d = new_document();
    if (!open_scenario(d, pf::full_path(argv[1])))
        return 1;
    write_scenario_json(std::cout, d);
    // Flushed here, so that a full or closed output is told.
    errno = 0;
    if (!std::cout.flush()) {
        std::fprintf(stderr, "qmscn dump: could not write the output: %s\n",
                     std::strerror(errno ? errno : EIO));
        return 1;
    }
    return 0;
}

int CmdResave(int argc, char** argv) {
    const char* usage = "resave IN OUT [--force]";
    if (wants_help(argc, argv)) {
        std::printf("usage: qmscn %s\n\nReads IN as File, Open does, then writes OUT as "
                    "File, Save As does, carrying every later section of IN over. When OUT is "
                    "IN, it runs as File, Save does. A file that does not look like a scenario "
                    "(fewer than nine lines, a line 3 to 9 without a number, or a line of the "
                    "known sections longer than 98 characters) is refused unless --force is "
                    "given. IN is refused when another program changes it meanwhile.\n", usage);
        return 0;
    }
    bool force = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0)
            force = true;
        else
            names.emplace_back(argv[i]);
    }
    if (names.size() != 2)
        return usage_error(usage);
    std::string in = pf::full_path(names[0]);
    std::string out = pf::full_path(names[1]);
    // Nothing changes between the read and the write: unit lines in the form
    // Save writes are written back as they were read.
    scn::Document d = new_document();
    scn::KeptUnitLines kept;
    const scn::OpenReport r = scn::OpenScenarioKeepingUnits(in, d, scn::Voice::Console, kept);
    if (!r.opened()) {
        say(r.error);
        return 1;
    }
    scn::DocSetFile(d, in, 1, d.szDir, {}, r.stamp);
    tell_interrupted_saves(in, r.interrupted);
    if (!force && scn::NotAScenario(d.notes)) {
        tell(names[0] + " does not look like a scenario file; nothing was written (--force "
             "resaves it anyway).");
        return 1;
    }
    return save_scenario(d, scn::SameFile(in, out) ? in : out, nullptr, &kept) ? 0 : 1;
}

int CmdNew(int argc, char** argv) {
    const char* usage = "new OUT";
    if (wants_help(argc, argv)) {
        std::printf("usage: qmscn %s\n\nWrites to OUT what the first File, Save of a new "
                    "scenario writes.\n", usage);
        return 0;
    }
    if (argc != 2)
        return usage_error(usage);
    return save_scenario(new_document(), pf::full_path(argv[1])) ? 0 : 1;
}
