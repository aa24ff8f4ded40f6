// Where the settings file lives.
#include "os/ini.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

void make_dirs(const std::string& dir) {
    for (std::size_t pos = 1; pos <= dir.size(); ++pos)
        if (pos == dir.size() || dir[pos] == '/')
            ::mkdir(dir.substr(0, pos).c_str(), 0700);
}

} // namespace

std::string settings_path() {
    const char* named = std::getenv("QMX_INI");
    if (named && *named)
        return named;
    // The configuration folder is made when missing, so that the settings
    // can be written on a fresh account (but never a missing home folder).
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') { // a relative value is ignored, as XDG asks
        dir = xdg;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        make_dirs(dir);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home)
            return "qmx.ini";
        dir = home;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        dir = (dir == "/" ? "" : dir) + "/.config";
        ::mkdir(dir.c_str(), 0700);
    }
    return dir == "/" ? "/qmx.ini" : dir + "/qmx.ini";
}

} // namespace pf
