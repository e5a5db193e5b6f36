// UTF-8 conversion of display text (wide strings of 32-bit characters).
#pragma once

#include <string>

namespace quorl
{

// Appends the UTF-8 form of one code point; values up to 0x1FFFFF use up to four bytes,
// anything above appends nothing.
void AppendUtf8(std::string& out, unsigned codePoint);
std::string EncodeUtf8(std::wstring const& text);

// Decodes UTF-8 into code points. Malformed sequences are skipped byte by byte.
std::wstring DecodeUtf8(char const* text, std::size_t length);
inline std::wstring DecodeUtf8(std::string const& text)
{
    return DecodeUtf8(text.data(), text.size());
}

} // namespace quorl
