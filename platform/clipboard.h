// The system clipboard as the program sees it: plain text (UTF-8, LF line
// ends) and the bytes of our own type, which carries a scenario's entries
// with their kind. The backend holds it: the Qt one the system's clipboard,
// the headless one a stand-in of its own.
#pragma once

#include <string>

namespace pf {

class Model;

inline constexpr char kScenarioMime[] = "application/x-quillmoor-scenario";

struct ClipData {
    std::string text; // plain text, UTF-8
    std::string own;  // the bytes under kScenarioMime; empty when the clipboard has none
    bool operator==(const ClipData&) const = default;
};

// Puts both forms on the clipboard in place of what it held (own empty:
// plain text alone).
void set_clipboard(Model& m, const ClipData& data);
// What the clipboard holds now; empty without a backend.
ClipData clipboard(Model& m);

} // namespace pf
