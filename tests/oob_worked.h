// Both sides' listings of tests/data/oob_worked.oob, "·" for each space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Turns the visible dots of the expected listings back into spaces, so that padding and trailing
// blanks can be seen and counted in the source. A dot is two bytes in UTF-8, and both are consumed
// for one space.
inline std::string Dots(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.substr(i, 2) == "\xC2\xB7") {
            out.push_back(' ');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Names start one column further right for each level; entries without a tail keep their padding.
inline const std::vector<std::string> kWorkedSide1 = {
    Dots("1············Union····································Army"),
    Dots("1.1···········First·Corps·····························"),
    Dots("1.1.1··········Alpha·Division·························L·3·2·1"),
    Dots("1.1.1.1·········Bravo·Brigade·························S·4·1·2·3·4·5"),
    Dots("1.1.1.2·········Charlie·Regiment······················U·6·2·2·3·1·0"),
    Dots("1.1.1.3·········Delta·Battery·························"),
};
inline const std::vector<std::string> kWorkedSide2 = {
    Dots("2············Combined·································Army"),
    Dots("2.1···········Second·Corps····························"),
};
