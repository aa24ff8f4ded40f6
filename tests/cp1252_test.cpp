// Windows-1252 <-> UTF-8: every byte survives, the table is the real one,
// and text without a byte is refused visibly.
#include "os/cp1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

TEST(Cp1252, EveryByteRoundTripsAloneAndTogether) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string back;
        EXPECT_TRUE(pf::utf8_to_cp1252(pf::cp1252_to_utf8(one), back)) << "byte " << b;
        EXPECT_EQ(back, one) << "byte " << b;
        EXPECT_EQ(pf::cp1252_byte(pf::cp1252_char(static_cast<unsigned char>(b))), b);
        all += one;
    }
    std::string back;
    EXPECT_TRUE(pf::utf8_to_cp1252(pf::cp1252_to_utf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(Cp1252, DistinctiveEntries) {
    struct Case {
        unsigned char byte;
        char32_t code;
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, U'A', "A"},
        {0x80, 0x20AC, "\xE2\x82\xAC"}, // euro sign
        {0x81, 0x0081, "\xC2\x81"},     // the five undefined bytes
        {0x8D, 0x008D, "\xC2\x8D"},
        {0x8F, 0x008F, "\xC2\x8F"},
        {0x90, 0x0090, "\xC2\x90"},
        {0x9D, 0x009D, "\xC2\x9D"},
        {0x85, 0x2026, "\xE2\x80\xA6"}, // ellipsis
        {0x92, 0x2019, "\xE2\x80\x99"}, // right single quote
        {0x9F, 0x0178, "\xC5\xB8"},     // Y with diaeresis
        {0xA0, 0x00A0, "\xC2\xA0"},
        {0xE9, 0x00E9, "\xC3\xA9"},
        {0xFF, 0x00FF, "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::cp1252_char(c.byte), c.code) << std::hex << int(c.byte);
        EXPECT_EQ(pf::cp1252_to_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
            << std::hex << int(c.byte);
    }
    EXPECT_EQ(pf::cp1252_to_utf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The C library's own Windows-1252 converter as an independent check of
// every defined byte of 0x80-0x9F (it rejects the five undefined ones).
TEST(Cp1252, AgreesWithTheCLibraryConverter) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "no CP1252 converter in the C library";
    int compared = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in = static_cast<char>(b);
        char out[8];
        char* ip = &in;
        char* op = out;
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
            continue;
        EXPECT_EQ(pf::cp1252_to_utf8(std::string(1, in)), std::string(out, op))
            << std::hex << b;
        ++compared;
    }
    iconv_close(cd);
    EXPECT_EQ(compared, 128 - 5);
}

TEST(Cp1252, RefusesCharactersWithoutAByteAndInvalidUtf8) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"a\xE4\xB8\xAD" "b", "a?b"},     // CJK character
        {"\xC2\x80", "?"},                // C1 control other than the five
        {"\xF0\x9F\x98\x80!", "?!"},      // outside the BMP
        {"\xFF" "x", "?x"},               // never valid
        {"\xC3", "?"},                    // cut short at the end
        {"\xE2\x82x", "?x"},              // cut short before ASCII
        {"\xC0\xAF", "??"},               // overlong '/'
        {"\xED\xA0\x80", "???"},          // surrogate
        {"\xE2\x82\xAC\x80", "\x80?"},    // stray continuation byte
    };
    for (const Case& c : cases) {
        std::string out = "junk";
        EXPECT_FALSE(pf::utf8_to_cp1252(c.utf8, out)) << c.bytes;
        EXPECT_EQ(out, c.bytes);
    }
    EXPECT_EQ(pf::cp1252_byte(0x4E2D), -1);
    EXPECT_EQ(pf::cp1252_byte(0x80), -1);
    EXPECT_EQ(pf::cp1252_byte(0x110000), -1);

    std::string out = "junk";
    EXPECT_TRUE(pf::utf8_to_cp1252("Caf\xC3\xA9 \xE2\x82\xAC" "5", out));
    EXPECT_EQ(out, "Caf\xE9 \x80" "5");
}

} // namespace
