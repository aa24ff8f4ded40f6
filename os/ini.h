// The settings file: INI semantics of the profile functions, line-preserving.
#pragma once

#include <string>

namespace pf {

// "qmx.ini" in $XDG_CONFIG_HOME (else ~/.config), or the file $QMX_INI names.
// The configuration folder is made when missing.
std::string settings_path();

// The largest settings file read or written; a larger one is left alone.
constexpr std::size_t kIniMaxBytes = 1 << 20;

// Why the settings file cannot be used (larger than kIniMaxBytes, not a
// regular file, unreadable), or "" when it can or does not exist. A file
// that cannot be used gives the defaults and is never written.
std::string ini_problem(const std::string& path);

// Section and key names compare without regard to case; the value is taken
// as it stands (no escapes; a pair of quotes around it removed), at most
// max_len characters.
std::string ini_get(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& def, std::size_t max_len);
// Writes one key, keeping every other line of the file (and the key's own
// line when its value is already `value`); creates the file, section or
// key when missing; replaces the file safely. A value that reading would
// change (blanks at an end, a pair of quotes) is written in quotes. False
// on failure, with the reason in `error` when given.
bool ini_put(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value, std::string* error = nullptr);

} // namespace pf
