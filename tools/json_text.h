// JSON text of the dump's strings, written without building a JSON value.
#pragma once

#include <string>
#include <string_view>

// Appends `utf8` (valid UTF-8) as a JSON string, escaped as the JSON
// library's compact form escapes it: \" \\ \b \t \n \f \r, the other
// controls as \u00xx, everything else as it stands.
void AppendJsonString(std::string& out, std::string_view utf8);
