// Reading the settings file: a stream with a size limit, regular files only.
// Internal to os/.
#pragma once

#include <string>

namespace pf {

// The settings file as read: its bytes, or why it is not used.
struct Settings {
    enum State { ok, missing, folder, refused } state = missing;
    std::string data;
    std::string why; // for folder and refused, for the user
};

// Reads at most kIniMaxBytes of the file. Anything but a regular file (or
// a link to one) is refused without waiting on it: a pipe would block, a
// device never end.
Settings read_settings(const std::string& path);

} // namespace pf
