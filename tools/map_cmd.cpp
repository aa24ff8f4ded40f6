// qmscn map: the map of a scenario's whole extent as SVG, PNG or PDF, drawn
// as the editor's map window draws it, without a window, with the picture
// the scenario's ".map" file names under the grid.
#include "tools/commands.h"

#include "map/oob_names.h"
#include "map/picture_file.h"
#include "map/picture_size.h"
#include "map/scene.h"
#include "map/settings.h"
#include "map/svg.h"
#include "os/ini.h"
#include "os/textfile.h"
#include "tools/map_picture.h"

#include <cctype>
#include <filesystem>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

const char* const kMapUsage =
    "usage: qmscn map FILE [--oob OOB] [--odd|--even] [--size COLUMNS,ROWS]\n"
    "                 [--scale PIXELS_PER_HEX] [--no-picture] -o OUT.svg|OUT.png|OUT.pdf\n"
    "Writes the map of scenario FILE, its whole extent, as an SVG, PNG or PDF picture\n"
    "(OUT ending in .png or .pdf, else SVG), with the picture that FILE.map names\n"
    "under the grid. No display is needed.\n"
    "  --oob OOB     each counter's title holds its element's name in OOB\n"
    "  --odd         odd columns sit half a hex lower (the default)\n"
    "  --even        even columns sit half a hex lower\n"
    "  --size C,R    the map's size: columns 0..C-1 and rows 0..R-1; hexes outside\n"
    "                it are shaded\n"
    "  --scale N     N pixels for a hex's width (PNG and PDF: 60; SVG: 80)\n"
    "  --no-picture  the grid without the picture of FILE.map\n"
    "Without --odd, --even or --size, the values \"mapodd\" and \"mapsize\" of the\n"
    "settings file are used.\n";

// Returns 2, which Parse hands on as the exit code. Failures after parsing return 1.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "qmscn map: %s\n%s", what.c_str(), kMapUsage);
    return 2;
}

enum class OutKind { Svg, Png, Pdf };

// A scale of 0 means that none was given, since Parse accepts nothing below 2. `odd` and `size`
// are optional so that Defaults can tell an open choice from a made one; after Defaults both hold
// a value, and CmdMap dereferences them without a test.
struct Args {
    std::string file, oob, out;
    OutKind kind = OutKind::Svg;
    double scale = 0;
    bool picture = true;
    std::optional<bool> odd;
    std::optional<hexmap::MapSize> size;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool Value(int argc, char** argv, int& i, std::string_view name, std::string& out, bool& error) {
    // True means that the argument was this option, even if its value is missing, so the caller
    // has to look at `error` before it uses `out`. False leaves `i` alone, and the caller tries
    // the next name.
    const std::string_view arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc) {
            error = true;
            return true;
        }
        // Moving `i` on keeps the loop in Parse from reading the value again as an argument.
        // Whatever follows is taken, even if it begins with '-'.
        out = argv[++i];
        return true;
    }
    // The length is tested first, so that the index of '=' is within the argument. Requiring '='
    // right after the name keeps "--sizes=1" from passing for --size. For "--size=40,30" the '='
    // is at 6 and the value starts at 7.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        out = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

// 0 when the arguments are good; else the exit code.
int Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string v;
        bool missing = false;
        if (arg == "--odd" || arg == "--even") {
            // The later of several --odd and --even wins.
            a.odd = arg == "--odd";
        } else if (arg == "--no-picture") {
            a.picture = false;
        } else if (Value(argc, argv, i, "--scale", v, missing)) {
            char* end = nullptr;
            a.scale = missing ? 0 : std::strtod(v.c_str(), &end);
            // `missing` is tested first because `end` is still null then. After that, no digits at
            // all ("abc") and trailing text ("60px") are refused. The range is written as a
            // negated "inside" so that NaN, which fails every comparison, is refused as well.
            if (missing || end == v.c_str() || *end || !(a.scale >= 2 && a.scale <= 2000))
                return UsageError("--scale needs pixels for a hex, 2 to 2000");
        } else if (Value(argc, argv, i, "--oob", v, missing)) {
            if (missing) return UsageError("--oob needs a file");
            a.oob = v;
        } else if (Value(argc, argv, i, "--size", v, missing)) {
            if (missing) return UsageError("--size needs COLUMNS,ROWS");
            a.size = hexmap::ParseSize(v);
            if (!a.size) return UsageError("--size must be COLUMNS,ROWS of at least 1, not \"" + v + "\"");
        } else if (Value(argc, argv, i, "-o", v, missing)) {
            if (missing) return UsageError("-o needs a file");
            a.out = v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is not an option here; it falls through and is taken as the name of FILE.
            return UsageError("unknown option " + std::string(arg));
        } else if (!a.file.empty()) {
            return UsageError("only one FILE may be given");
        } else {
            a.file = arg;
        }
    }
    if (a.file.empty()) return UsageError("FILE is missing");
    // This also catches an empty value, as in "-o=".
    if (a.out.empty()) return UsageError("-o OUT.svg is missing");
    std::string ext = std::filesystem::path(a.out).extension().string();
    // Lower case makes "MAP.PNG" a PNG. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which a plain char may hold. Only the last extension counts:
    // "a.pdf.svg" is SVG.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png")
        a.kind = OutKind::Png;
    else if (ext == ".pdf")
        a.kind = OutKind::Pdf; // any other name is written as SVG, as before there were others
    return 0;
}

// The settings' values for what the arguments leave open.
void Defaults(Args& a) {
    const std::string ini = pf::settings_path();
    // The command line goes before the settings file, and the settings before the built-in values:
    // odd columns lower, and a default MapSize. A setting that gives no value when parsed is
    // passed over without a message.
    if (!a.odd) a.odd = hexmap::ParseOdd(pf::ini_get(ini, "QMW", "mapodd", "", 64)).value_or(true);
    if (!a.size) a.size = hexmap::ParseSize(pf::ini_get(ini, "QMW", "mapsize", "", 64)).value_or(hexmap::MapSize{});
}

// The picture FILE.map names, for the scene; a file or picture that cannot
// be read is told once and the grid is drawn alone.
void TakePicture(hexmap::Scene& scene, const std::string& scenario) {
    // `scenario` should be a full path, as CmdMap passes it, because its folder is the base for
    // the picture's name.
    const std::string side = hexmap::PictureFilePath(scenario);
    const hexmap::PictureFileRead r = hexmap::ReadPictureFile(side);
    if (r.state == hexmap::PictureFileRead::refused) {
        std::fprintf(stderr, "qmscn map: %s; the map is drawn without its picture\n", r.why.c_str());
        return;
    }
    // A missing side file or one that names no picture is an ordinary case, so nothing is printed.
    if (r.state != hexmap::PictureFileRead::ok || r.map.picture.empty()) return;
    const std::string dir = std::filesystem::path(scenario).parent_path().string();
    hexmap::Scene::Backdrop& b = scene.backdrop;
    b.path = hexmap::PictureAbsolute(dir, r.map.picture);
    b.fit = r.map.fit;
    b.opacity = r.map.opacity;
    b.shown = r.map.shown;
    hexmap::PictureInfo info;
    std::string why;
    // The size comes from the picture itself. If it cannot be read, the backdrop is reset, because
    // path, fit, opacity and shown are already set and would leave a backdrop without a size.
    if (!hexmap::ReadPictureInfo(b.path, info, why)) {
        std::fprintf(stderr, "qmscn map: %s; the map is drawn without its picture\n", why.c_str());
        b = {};
        return;
    }
    b.w = info.w;
    b.h = info.h;
}

} // namespace

int CmdMap(int argc, char** argv) {
    // Help is looked for first, so it wins over any error in the other arguments.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kMapUsage, stdout);
            return 0;
        }
    Args a;
    if (int bad = Parse(argc, argv, a)) return bad;
    // Runs after Parse because it fills only what the arguments left open.
    Defaults(a);
    scn::Document d = NewDocument();
    if (!OpenScenarioFile(d, pf::full_path(a.file))) return 1;
    hexmap::OobNames names;
    // Unlike a picture that cannot be read, an order-of-battle file that cannot be loaded ends the
    // command before anything is written. The system's reason is added only when file_lookup gives
    // one.
    if (!a.oob.empty() && !names.load_file(a.oob)) {
        const int err = pf::file_lookup(a.oob);
        std::fprintf(stderr, "Could not open oob file\n%s%s%s\n", a.oob.c_str(), err ? ": " : "",
                     err ? std::strerror(err) : "");
        return 1;
    }
    hexmap::Scene scene(d);
    // The column offset and the size are set before rebuild, so that the scene is built with them.
    scene.set_odd_lower(*a.odd);
    scene.set_size(*a.size);
    scene.rebuild();
    const std::string out_path = pf::full_path(a.out);
    if (a.picture) TakePicture(scene, pf::full_path(a.file));
    // PNG and PDF go to WriteMapPicture, which writes the file itself. In a build without Qt it
    // always fails, and its reason is printed here like any other.
    if (a.kind != OutKind::Svg) {
        std::string error;
        if (!WriteMapPicture(scene, a.kind == OutKind::Png, a.scale > 0 ? a.scale : 60, out_path, error)) {
            std::fprintf(stderr, "Could not write the map\n%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // `names` is handed over as a pointer and must live until MapSvg returns; null means that no
    // --oob was given. A scale of 0 is passed on as it is, where the branch above puts 60.
    hexmap::SvgOptions o;
    o.whole = true;
    o.names = a.oob.empty() ? nullptr : &names;
    o.hex_pixels = a.scale;
    // The base for the link is the folder of OUT, not that of the scenario, because a viewer
    // resolves a relative link from where the SVG lies.
    if (scene.backdrop.drawn())
        o.picture_href = hexmap::PictureRelative(std::filesystem::path(out_path).parent_path().string(), scene.backdrop.path);
    const std::string svg = hexmap::MapSvg(scene, o);
    pf::SafeWriter out;
    // The chain stops at the first failure, so commit is reached only after the whole text has
    // been written. One message serves all three steps.
    if (!out.open(out_path) || !out.write(svg) || !out.commit()) {
        std::fprintf(stderr, "Could not write the map\n%s\n", out.error().c_str());
        return 1;
    }
    return 0;
}
