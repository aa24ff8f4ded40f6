// qmscn load: the inverse of dump. A scenario object is checked whole before
// anything is written, then written as Save writes it, merged with an old
// file's later sections when one is given.
#include "tools/commands.h"
#include "tools/scenario_json.h"

#include "os/cp1252.h"
#include "os/textfile.h"
#include "scenario/file_io.h"
#include "scenario/document.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// CmdLoad prints this to stdout for --help. After an error, usage_error prints it to stderr, below
// the message.
const char* const kLoadUsage =
    "usage: qmscn load JSON [--onto OLD.scn] -o OUT.scn\n"
    "Reads a scenario object in the form 'qmscn dump' prints, from the file JSON\n"
    "or from standard input for '-', and writes it to OUT as File, Save writes\n"
    "it. With --onto, the lines after the objectives are OLD's, as a Save of\n"
    "OLD keeps them (OUT may be OLD); without it the file ends as a new\n"
    "scenario's does. Units are put in the Units list's order. Every key must be\n"
    "there and no other; a number outside its 16-bit field, a title of more\n"
    "than 79 characters, a unit or member whose line would be longer than 98\n"
    "characters or would not read back as itself, a group header whose count\n"
    "is not the number of members after it, or a member that does not begin\n"
    "with a blank is an error named by its JSON path (units[17]), and nothing\n"
    "is written. Exit 0: written; 1: the object is not a scenario; 2: usage;\n"
    "3: a file could not be read or written.\n";

// The exit codes of CmdLoad. parse and read_json return 0 for "go on", which has the same value as
// kWritten, so their callers test for nonzero and pass any other code straight out.
enum Exit { kWritten = 0, kInvalid = 1, kUsage = 2, kUnreadable = 3 };

// Returns the exit code so that parse can report and leave in one statement.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "qmscn load: %s\n%s", what.c_str(), kLoadUsage);
    return kUsage;
}

// An empty `onto` means that no --onto was given. parse refuses an empty file name in both
// spellings of the option, so the two cases cannot be confused.
struct Options {
    std::string json; // "-": standard input
    std::string onto;
    std::string out;
};

// 0 when the arguments are good, else the exit code.
int parse(int argc, char** argv, Options& o) {
    bool have_json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--onto" || arg == "-o") {
            // A value that begins with '-' counts as a missing one, so "-o --onto" is an error and
            // does not write a file named "--onto". A lone "-" is refused too: only the JSON
            // operand has a standard stream form.
            if (i + 1 >= argc || !*argv[i + 1] || *argv[i + 1] == '-')
                return usage_error(std::string(arg) + " needs a file");
            (arg == "-o" ? o.out : o.onto) = argv[++i];
        } else if (arg.starts_with("--onto=") && arg.size() > 7) {
            // The prefix is 7 characters long. A bare "--onto=" fails the size test above and ends
            // as an unknown option.
            o.onto = arg.substr(7);
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" is let through to the branches below, where it is the JSON operand for
            // standard input.
            return usage_error("unknown option " + std::string(arg));
        } else if (have_json) {
            return usage_error("one JSON file only");
        } else {
            o.json = arg;
            have_json = true;
        }
    }
    // An empty argument sets have_json but leaves the name empty, so both are tested.
    if (!have_json || o.json.empty())
        return usage_error("no JSON file");
    if (o.out.empty())
        return usage_error("no -o OUT.scn");
    return 0;
}

bool read_stdin(std::string& text) {
    char buf[1 << 16];
    std::size_t n;
    // fread gives 0 at the end of input and on failure alike; ferror after the loop tells the two
    // apart.
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0)
        text.append(buf, n);
    if (std::ferror(stdin)) {
        // errno may still be 0 here, and EIO keeps the message from naming a success as the
        // reason.
        std::fprintf(stderr, "qmscn load: could not read standard input: %s\n", std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

bool read_file(const std::string& path, std::string& text) {
    pf::TextReader f;
    if (!f.open(path)) {
        std::fprintf(stderr, "qmscn load: could not open %s: %s\n", path.c_str(), f.reason().c_str());
        return false;
    }
    std::string piece;
    while (f.read_line(piece, 1 << 16))
        text += piece;
    // The loop also ends when a read fails, so the error is asked for before the text counts as
    // complete.
    if (f.error()) {
        std::fprintf(stderr, "qmscn load: could not read %s: %s\n", path.c_str(), f.reason().c_str());
        return false;
    }
    return true;
}

// The JSON text parsed; 0 or the exit code.
int read_json(const std::string& name, nlohmann::json& j) {
    std::string text;
    // "-" is compared before full_path sees the name. Both readers have already printed their
    // reason, so only the code is returned.
    if (!(name == "-" ? read_stdin(text) : read_file(pf::full_path(name), text)))
        return kUnreadable;
    try {
        // The parser throws on malformed text, empty input included. That is a fault of the
        // object, so the exit code is 1 and not the 3 of an unreadable file.
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::fprintf(stderr, "qmscn load: %s: not JSON: %s\n", name.c_str(), e.what());
        return kInvalid;
    }
    return 0;
}

// The loaded lists and record into `d`. A Reserves entry that is the one at
// its place in d's old list keeps its identity, so that a member line that
// was read in a form of its own is written back as it was read, as Save
// does for an entry left unchanged.
void put_into(scn::Document& d, const LoadedScenario& s) {
    // `k` is the place in the list and unit_order[k] the place in the JSON array: for units "b",
    // "a" the order is 1, 0, and the list becomes "a", "b".
    pf::ListStore units;
    for (std::size_t k = 0; k < s.unit_order.size(); ++k)
        units.insert(static_cast<int>(k), s.units[s.unit_order[k]], scn::DocNewId(d));
    pf::ListStore reserves;
    // This refers to the document's own list, so the loop must finish before DocLoad puts the new
    // reserves in its place.
    const pf::ListStore& old = d.reserves;
    for (std::size_t i = 0; i < s.reserves.size(); ++i) {
        const int at = static_cast<int>(i);
        // Place and text must both match. With old entries H, A, B and new ones H, X, B, the first
        // and third keep their tags and X gets a new one. The size test comes first because the
        // new list may be longer than the old.
        const bool kept = at < old.size() && old.at(at) == s.reserves[i];
        reserves.insert(at, s.reserves[i], kept ? old.tag(at) : scn::DocNewId(d));
    }
    scn::DocLoad(d, scn::List::Units, std::move(units));
    scn::DocLoad(d, scn::List::Reserves, std::move(reserves));
    scn::DocSetRecord(d, s.record, scn::Field::All);
}

} // namespace

int CmdLoad(int argc, char** argv) {
    // Help is looked for before parsing, so it is printed even when other arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kLoadUsage, stdout);
            return 0;
        }
    Options o;
    if (int code = parse(argc, argv, o))
        return code;
    nlohmann::json j;
    if (int code = read_json(o.json, j))
        return code;
    LoadedScenario loaded;
    JsonFault fault;
    // The object is checked before OLD is opened, so a fault in it is reported first. An empty
    // fault path stands for the object itself, as when the JSON is an array.
    if (!ScenarioFromJson(j, loaded, fault)) {
        std::fprintf(stderr, "qmscn load: %s: %s: %s; nothing was written\n", o.json.c_str(),
                     fault.path.empty() ? "the top" : fault.path.c_str(), fault.what.c_str());
        return kInvalid;
    }
    // Without --onto the document stays as NewDocument made it, apart from what put_into replaces.
    scn::Document d = NewDocument();
    const std::string out = pf::full_path(o.out);
    std::string target = out;
    if (!o.onto.empty()) {
        const std::string old = pf::full_path(o.onto);
        if (!OpenScenarioFile(d, old))
            return kUnreadable;
        // When OUT is the same file as OLD under another name, the save goes to the path the
        // document was opened from.
        if (scn::SameFile(old, out))
            target = old;
    }
    // This has to follow the opening of OLD: it overwrites the units, reserves and record read
    // from there, and compares the new reserves with the old ones to keep their tags.
    put_into(d, loaded);
    return SaveScenarioFile(d, target) ? kWritten : kUnreadable;
}
