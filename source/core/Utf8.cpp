/*
 * Converts between wide strings, one code point per character, and UTF-8 bytes. Encoding picks one
 * to four bytes by the size of the value and goes through AppendUtf8 for each character. Decoding
 * reads a lead byte, learns from it how many continuation bytes must follow, and moves past the
 * sequence only once all of them have proved valid.
 */
#include "core/Utf8.h"

namespace quorl
{

void AppendUtf8(std::string& out, unsigned c)
{
    if (c < 0x80)
    {
        out += char(c);
    }
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // For example 0x20AC becomes E2 82 AC: the top 4 bits go into the lead byte, then 6 bits
        // into each continuation byte.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c <= 0x1FFFFF)
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(std::wstring const& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        AppendUtf8(out, unsigned(ch));
    return out;
}

std::wstring DecodeUtf8(char const* text, std::size_t length)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < length)
    {
        unsigned char const lead = static_cast<unsigned char>(text[i]);
        unsigned need;
        unsigned c;
        if (lead < 0x80)
        {
            out += wchar_t(lead);
            ++i;
            continue;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            need = 1;
            c = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            need = 2;
            c = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            need = 3;
            c = lead & 0x07;
        }
        else
        {
            // A continuation byte without a lead, or a byte from 0xF8 up, starts no sequence.
            ++i;
            continue;
        }
        if (i + need >= length)
        {
            // Not enough bytes left for this sequence.
            ++i;
            continue;
        }
        bool ok = true;
        for (unsigned k = 1; k <= need; ++k)
        {
            unsigned char const b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (!ok)
        {
            // Skips the lead alone, so the bytes after it are examined afresh: C3 41 loses C3 but
            // still yields 'A'.
            ++i;
            continue;
        }
        out += wchar_t(c);
        i += need + 1;
    }
    return out;
}

} // namespace quorl
