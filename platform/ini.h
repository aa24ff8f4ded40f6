// The settings file: INI semantics of the profile functions, line-preserving.
#pragma once

#include <string>

namespace pf {

// "qmx.ini" in $XDG_CONFIG_HOME (else ~/.config), or the file $QMX_INI names.
// The configuration folder is made when missing.
std::string settings_path();

// Section and key names compare without regard to case; the value is taken
// as it stands (no escapes), at most max_len characters.
std::string ini_get(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& def, std::size_t max_len);
// Writes one key, keeping every other line of the file; creates the file,
// section or key when missing; replaces the file safely. False on failure.
bool ini_put(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value);

} // namespace pf
