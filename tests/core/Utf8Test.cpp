/*
 * Checks AppendUtf8 and DecodeUtf8 against each other with one code point for each length from one
 * byte to four, then feeds the decoder malformed input.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, EncodeAndDecodeTable)
{
    struct Case
    {
        unsigned codePoint;
        char const* bytes;
    };
    Case const cases[] = {{0x41, "A"},
                          {0xE9, "\xC3\xA9"},
                          {0x20AC, "\xE2\x82\xAC"},
                          {0x1F600, "\xF0\x9F\x98\x80"},
                          {0x200000, ""}}; // above 0x1FFFFF: nothing
    for (Case const& c : cases)
    {
        std::string out;
        quorl::AppendUtf8(out, c.codePoint);
        EXPECT_EQ(std::string(c.bytes), out) << std::hex << c.codePoint;
        // The empty row has nothing to decode back.
        if (*c.bytes)
        {
            EXPECT_EQ(std::wstring(1, wchar_t(c.codePoint)), quorl::DecodeUtf8(out));
        }
    }
    // Stray continuation bytes and a truncated sequence are skipped.
    EXPECT_EQ(L"ab", quorl::DecodeUtf8(std::string("a\x80\xBF" "b\xE2\x82")));
}
