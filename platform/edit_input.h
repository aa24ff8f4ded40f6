// What an edit box takes of the text it is given. A box holds one line of
// at most its template's limit of characters.
#pragma once

#include "resources/templates.h"

#include <string>

namespace pf {

// Text the user typed or pasted: each CR and LF becomes a blank.
void blank_line_breaks(std::string& text);
// Cuts text to the box's limit, when it has one.
void cut_to_limit(const res::Control& box, std::string& text);

} // namespace pf
