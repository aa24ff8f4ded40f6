// Finding the help document. Only a file that carries our mark counts: an
// old help file of the same name in some folder is passed over.
#include "os/helpfile.h"

#include "os/install_dirs.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

constexpr const char* kMark = "<meta name=\"quillmoor-help\"";
// The mark has to lie wholly within these bytes; one that starts inside them and runs past the end
// is not found.
constexpr std::size_t kMarkWithin = 4096; // bytes from the start

} // namespace

std::string current_folder() {
    std::string buf(PATH_MAX, '\0');
    if (!::getcwd(buf.data(), buf.size())) return {};
    // getcwd ends the path with a zero byte but leaves the string PATH_MAX long, so it is cut to
    // the text; otherwise the zeros would stay in every path built from it.
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

namespace {

std::string executable_folder() {
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink adds no zero byte and cuts a long path without an error, so a completely filled
    // buffer counts as a failure, not as a path.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buf.rfind('/');
    return slash == 0 ? "/" : buf.substr(0, slash);
}

// "/usr/bin" + "../share/qmedt" -> "/usr/share/qmedt"
std::string relative_to(const std::string& folder, std::string rel) {
    // Each leading "../" takes one folder off the end. With "/bin" and "../share/x" the only slash
    // is at 0, so out becomes empty and the result is "/share/x", without a doubled slash. A "../"
    // further inside rel is left as it is.
    std::string out = folder;
    while (rel.rfind("../", 0) == 0) {
        rel.erase(0, 3);
        const std::size_t slash = out.rfind('/');
        out = slash == std::string::npos || slash == 0 ? "" : out.substr(0, slash);
    }
    return out + "/" + rel;
}

std::string join(const std::string& folder, const std::string& name) {
    // An empty folder leaves the name as it is, relative to the current folder.
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::vector<HelpPlace> help_places(const std::string& start_folder) {
    std::vector<HelpPlace> places;
    const std::string exe = executable_folder();
    if (!exe.empty()) {
        // The order here is the order of preference, since find_help stops at the first match.
        places.push_back({relative_to(exe, QM_DATA_FROM_BIN), "the installed data folder"});
        places.push_back({exe, "the program's folder"});
    }
    if (!start_folder.empty()) places.push_back({start_folder, "the folder the editor was started from"});
    return places;
}

bool is_our_help(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The name may have come to mean a pipe since the stat above; O_NONBLOCK keeps the open from
    // waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string head(kMarkWithin, '\0');
    ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    if (n <= 0) return false;
    // Cut to what was read, so the search covers only bytes of the file.
    head.resize(static_cast<std::size_t>(n));
    return head.find(kMark) != std::string::npos;
}

HelpLookup find_help(const std::string& name, const std::vector<HelpPlace>& places) {
    HelpLookup out;
    for (const HelpPlace& p : places) {
        const std::string path = join(p.folder, name);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            out.looked.push_back(path + " (" + p.what + "): not there");
            continue;
        }
        if (!is_our_help(path)) {
            out.looked.push_back(path + " (" + p.what + "): not our help document, passed over");
            continue;
        }
        out.path = path;
        out.looked.push_back(path + " (" + p.what + "): found");
        // Places after the match are not looked at and get no line in looked.
        break;
    }
    return out;
}

} // namespace pf
