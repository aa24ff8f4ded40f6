// qmscn check: the scenario checker over files, one finding a line in the
// form compilers use, or as JSON.
#include "tools/commands.h"

#include "oob/oob_index.h"
#include "os/cp1252.h"
#include "os/ini.h"
#include "os/textfile.h"
#include "scenario/check_scenario.h"
#include "scenario/reader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kCheckUsage =
    "usage: qmscn check FILE... [--oob OOB] [--json]\n"
    "Checks each scenario FILE for what the game or the editor would misread\n"
    "or lose (errors) and for likely slips (warnings), one finding a line:\n"
    "  FILE:LINE: error: TEXT [RULE]\n"
    "--json prints one array of {file, line, severity, rule, entry, message}.\n"
    "The order of battle is OOB, else the settings' \"oob\" (default main.oob)\n"
    "taken from each scenario's folder; when it cannot be read, the rules that\n"
    "need it are skipped. Exit 0: no error; 1: errors; 2: usage; 3: a file\n"
    "could not be read.\n";

// CmdCheck keeps the worst of these over all files. kUnreadable is set whatever came before,
// kErrors only over kClean, so one unreadable file gives 3 even when other files have errors.
enum Exit { kClean = 0, kErrors = 1, kUsage = 2, kUnreadable = 3 };

// Returns kUsage so a caller can pass the result straight on. The text goes to stderr, which
// leaves stdout to the findings and the JSON array.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "qmscn check: %s\n%s", what.c_str(), kCheckUsage);
    return kUsage;
}

struct Options {
    std::vector<std::string> files;
    std::string oob; // empty: from the settings
    bool json = false;
};

// 0 when the arguments are good, else the exit code.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--oob") {
            if (i + 1 >= argc)
                return usage_error("--oob needs a file");
            // Stepping i past the value keeps the loop from taking it for a FILE. The value is
            // used as it stands, even when it begins with a dash.
            o.oob = argv[++i];
            if (o.oob.empty())
                return usage_error("--oob needs a file");
        } else if (arg.starts_with("--oob=")) {
            // Six is the length of "--oob=", so "--oob=a.oob" leaves "a.oob".
            o.oob = arg.substr(6);
            if (o.oob.empty())
                return usage_error("--oob needs a file");
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" has size 1, misses this test and counts as a file name.
            return usage_error("unknown option " + std::string(arg));
        } else {
            o.files.emplace_back(arg);
        }
    }
    return o.files.empty() ? usage_error("FILE is missing") : 0;
}

// The order-of-battle files read so far, each once; nullptr for one that
// cannot be read (told once).
class OobFiles {
public:
    // The map owns the index and the caller only borrows it, so the pointer must not outlive this
    // object. Later calls may grow the map without moving an index, since each sits in its own
    // heap block.
    const scn::OobIndex* get(const std::string& path) {
        auto it = read_.find(path);
        if (it != read_.end())
            return it->second.get();
        auto index = std::make_unique<scn::OobIndex>();
        if (!ReadOobIndex(path, *index)) {
            // The reason goes in brackets only when the lookup fails with something other than
            // ENOENT. For a missing file, or when the lookup finds nothing wrong, the message
            // stands without one.
            const int err = pf::file_lookup(path);
            std::fprintf(stderr,
                         "qmscn check: cannot read the order of battle %s%s%s: the rules unknown-id, "
                         "strength and heading-unit are skipped\n",
                         path.c_str(), err && err != ENOENT ? " (" : "", err && err != ENOENT ? (std::string(std::strerror(err)) + ")").c_str() : "");
            // The null pointer is still stored below, so a second scenario with the same path
            // finds it in the map, and the file is neither read nor complained about again.
            index.reset();
        }
        return (read_[path] = std::move(index)).get();
    }

private:
    std::map<std::string, std::unique_ptr<scn::OobIndex>> read_;
};

// Picks by rank: the --oob value as typed, then an absolute name from the settings, then a name
// relative to the scenario's folder. With scenario "/a/b/c.scn" and "main.oob" the result is
// "/a/b/main.oob"; rfind gives 4, so five characters are kept, slash included.
std::string oob_path(const Options& o, const std::string& settings, const std::string& scenario) {
    if (!o.oob.empty())
        return o.oob;
    std::string name = pf::ini_get(settings, "QMW", "oob", "main.oob", 4095);
    if (!name.empty() && name[0] == '/')
        return name;
    return scenario.substr(0, scenario.rfind('/') + 1) + name;
}

// False with `why` set (empty for a missing file).
bool read_scenario(const std::string& path, scn::Document& d, std::string& why) {
    // Looking the path up before opening it tells a missing file, whose reason stays empty, from
    // one that is there but cannot be reached.
    if (int err = pf::file_lookup(path)) {
        why = err == ENOENT ? "" : std::strerror(err);
        return false;
    }
    pf::TextReader f;
    if (!f.open(path)) {
        why = f.reason();
        return false;
    }
    scn::SourceOf<pf::TextReader> in(f);
    if (scn::ReadScenario(in, d) == scn::ReadResult::Ok)
        return true;
    // A change during the read is asked about first, because then the reader's own reason would
    // not tell what happened.
    why = f.changed() ? path + " changed while it was read" : f.reason();
    return false;
}

const char* severity_word(scn::Severity s) { return s == scn::Severity::Error ? "error" : "warning"; }

// Text as UTF-8: most is ASCII and goes as it is.
void append_utf8(std::string& out, std::string_view cp1252) {
    // The first byte of 0x80 or above sends the whole text through the conversion once and ends
    // the loop. Below 0x80 both encodings use the same bytes, so plain text is appended
    // unconverted.
    for (char c : cp1252)
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += pf::cp1252_to_utf8(cp1252);
            return;
        }
    out += cp1252;
}

// Findings onto stdout, gathered in large pieces.
class Printer {
public:
    explicit Printer(bool json) : json_(json) {}
    ~Printer() { flush(); }
    void print(const std::string& file, const scn::Finding& f) {
        if (json_)
            json(file, f);
        else
            text(file, f);
        if (buf_.size() >= (1 << 16))
            flush();
    }
    // Call once, after the last print. The opening bracket is written with the first finding, so
    // with none the whole array "[]" has to come from here.
    void end() {
        if (json_)
            buf_ += count_ ? "\n]\n" : "[]\n";
        flush();
    }

private:
    void text(const std::string& file, const scn::Finding& f) {
        buf_ += file;
        buf_ += ':';
        buf_ += std::to_string(f.line);
        buf_ += ": ";
        buf_ += severity_word(f.severity);
        buf_ += ": ";
        append_utf8(buf_, f.message);
        buf_ += " [";
        buf_ += f.rule;
        buf_ += "]\n";
    }
    void json(const std::string& file, const scn::Finding& f) {
        nlohmann::ordered_json j;
        j["file"] = file;
        j["line"] = f.line;
        j["severity"] = severity_word(f.severity);
        j["rule"] = f.rule;
        j["entry"] = pf::cp1252_to_utf8(f.entry);
        j["message"] = pf::cp1252_to_utf8(f.message);
        // Tests the count before raising it: the first finding opens the array, later ones put a
        // comma after the object before them.
        buf_ += count_++ ? ",\n" : "[\n";
        // The file name enters the JSON as raw bytes that need not be UTF-8. With the default
        // strict handler dump would throw on such a name; replace puts a substitution character
        // there instead.
        buf_ += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    void flush() {
        std::fwrite(buf_.data(), 1, buf_.size(), stdout);
        buf_.clear();
    }

    bool json_;
    long count_ = 0;
    std::string buf_;
};

} // namespace

int CmdCheck(int argc, char** argv) {
    // Help is looked for before parsing, so it wins even when other arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kCheckUsage, stdout);
            return 0;
        }
    Options o;
    if (int bad = parse(argc, argv, o))
        return bad;
    const std::string settings = pf::settings_path();
    scn::CheckContext base;
    base.map = scn::ParseMapSize(pf::ini_get(settings, "QMW", "mapsize", "", 100));
    OobFiles oobs;
    Printer out(o.json);
    int worst = kClean;
    for (const std::string& file : o.files) {
        // The full path gives oob_path a folder to cut out, while messages and findings keep the
        // name as typed.
        const std::string full = pf::full_path(file);
        scn::Document d;
        ScnDefaults(d.scn_file);
        std::string why;
        if (!read_scenario(full, d, why)) {
            std::fprintf(stderr, "qmscn check: %s: cannot be read%s%s\n", file.c_str(), why.empty() ? "" : ": ",
                         why.c_str());
            worst = kUnreadable;
            continue;
        }
        TellInterruptedSaves(full);
        // Each scenario starts from the shared context with the map size. Only the order of battle
        // differs, as it may depend on the scenario's folder.
        scn::CheckContext ctx = base;
        ctx.oob = oobs.get(oob_path(o, settings, full));
        const scn::ScenarioCheck check(d, ctx);
        scn::Finding f{};
        const std::vector<scn::ScenarioCheck::Spot>& spots = check.spots();
        // Spots are turned into text one by one, and the one 16 places on is prefetched meanwhile.
        // With 20 spots, steps 0 to 3 prefetch spots 16 to 19 and the rest prefetch nothing.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (i + kAhead < spots.size())
                check.prefetch(spots[i + kAhead]);
            check.describe(spots[i], f);
            out.print(file, f);
        }
        if (check.errors() && worst == kClean)
            worst = kErrors;
    }
    out.end();
    // Output may still sit in the stdio buffer, so a full disk can show up only here. It outranks
    // the result of the checks.
    if (std::fflush(stdout) != 0) {
        std::fputs("qmscn check: could not write the findings\n", stderr);
        return kUnreadable;
    }
    return worst;
}
