// The scenario commands of qmscn: the editor's own Open and Save run over
// the headless backend, with file dialogs answered by the paths given.
#include "tools/commands.h"

#include "app/files.h"
#include "app/frame.h"
#include "platform/cp1252.h"
#include "platform/headless/headless.h"
#include "platform/textfile.h"
#include "scenario/scnfile.h"
#include "scenario/writer.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Message boxes go to stderr, as the user would have read them.
class ToolBackend : public pf::Headless {
public:
    int message_box(pf::Win owner, const std::string& text, const std::string& caption,
                    pf::Icon icon, pf::Buttons buttons) override {
        std::fprintf(stderr, "%s\n", pf::cp1252_to_utf8(text).c_str());
        return Headless::message_box(owner, text, caption, icon, buttons);
    }
};

// The main window's template with a procedure that leaves the model alone:
// the lists and the record are those of the editor.
int TOOLDP(pf::Win, pf::Msg, int, int) { return 0; }

struct Session {
    ToolBackend backend;
    pf::Win window = 0;
    Session() {
        pf::install_backend(&backend);
        window = pf::create_dialog(kTmplMain, 0, TOOLDP);
        NewScn(window);
    }
    ~Session() {
        if (window)
            pf::destroy_window(window);
        pf::install_backend(nullptr);
    }
};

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

// Reads `path` as Open does. False with the reason on stderr.
bool open_scenario(Session& s, const std::string& path) {
    if (!pf::file_exists(path)) {
        std::fprintf(stderr, "Could not open scn file\n%s: No such file\n", path.c_str());
        return false;
    }
    return OnOpenFile(s.window, path.c_str()) == 1 && ScnFileOpen == 1;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

nlohmann::ordered_json list_json(pf::Win window, int id) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    int n = pf::lb_count(window, id);
    std::string text;
    for (int i = 0; i < n; ++i)
        if (pf::lb_text(window, id, i, text) >= 0)
            out.push_back(pf::cp1252_to_utf8(text));
    return out;
}

nlohmann::ordered_json scenario_json(pf::Win window) {
    const SCNFILE& s = scn_file;
    nlohmann::ordered_json j;
    j["title"] = pf::cp1252_to_utf8(s.title);
    j["year"] = s.year;
    j["month"] = s.month;
    j["day"] = s.day;
    j["hour"] = s.hour;
    j["minute"] = s.minute;
    j["hdr_extra"] = s.hdr_extra;
    j["turns"] = s.turns;
    j["first_side"] = s.first_side;
    j["first_phase"] = s.first_phase;
    j["inf_pts"] = s.inf_pts;
    j["cav_pts"] = s.cav_pts;
    j["art_pts"] = s.art_pts;
    j["inf_q"] = s.inf_q;
    j["cav_q"] = s.cav_q;
    j["art_q"] = s.art_q;
    j["major_defeat"] = s.major_defeat;
    j["minor_defeat"] = s.minor_defeat;
    j["minor_victory"] = s.minor_victory;
    j["major_victory"] = s.major_victory;
    j["q1a"] = s.q1a;
    j["q1b"] = s.q1b;
    j["q1c"] = s.q1c;
    j["q2a"] = s.q2a;
    j["q2b"] = s.q2b;
    j["hdr_tail"] = nlohmann::ordered_json::array();
    for (std::int16_t v : s.hdr_tail)
        j["hdr_tail"].push_back(v);
    j["units"] = list_json(window, kIdUnits);
    j["reserves"] = list_json(window, kIdReserves);
    j["objectives"] = nlohmann::ordered_json::array();
    for (int i = 0; i < s.num_obj && i < kMaxObj; ++i) {
        const OBJECTIVE& o = s.obj[i];
        j["objectives"].push_back({{"x", o.x}, {"y", o.y}, {"value", o.value}, {"side", o.side}});
    }
    return j;
}

} // namespace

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
    Session s;
    if (!open_scenario(s, pf::full_path(argv[1])))
        return 1;
    std::cout << scenario_json(s.window).dump(-1, ' ', false) << "\n";
    return std::cout.good() ? 0 : 1;
}

int CmdResave(int argc, char** argv) {
    const char* usage = "resave IN OUT";
    if (wants_help(argc, argv)) {
        std::printf("usage: qmscn %s\n\nReads IN as File, Open does, then writes OUT as "
                    "File, Save As does, carrying every later section of IN over. When OUT is "
                    "IN, it runs as File, Save does.\n", usage);
        return 0;
    }
    if (argc != 3)
        return usage_error(usage);
    std::string in = pf::full_path(argv[1]);
    std::string out = pf::full_path(argv[2]); // before Open changes the directory
    Session s;
    if (!open_scenario(s, in))
        return 1;
    if (same_file(in, out))
        return OnSaveFile(s.window, 0) == 1 ? 0 : 1;
    s.backend.answer_file(out);
    return OnSaveFile(s.window, 1) == 1 ? 0 : 1;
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
    Session s;
    s.backend.answer_file(pf::full_path(argv[1]));
    return OnSaveFile(s.window, 0) == 1 ? 0 : 1;
}
