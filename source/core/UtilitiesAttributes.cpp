// The attribute half of Utilities: colours, rectangles, bounds, points and token replacement.
#include "core/Utilities.h"

#include "core/QuorlRect.h"
#include "core/XmlNode.h"

#include <cstdint>

namespace quorl
{

namespace
{

Utilities::ColorLookup s_colorLookup;
Utilities::ColorNameResolver s_colorNameResolver = nullptr;

// Values 0 to 254 pass unchanged and everything else becomes 255, negatives included: 250 + 10
// gives 255, and so does a sum of -1.
unsigned ClampAbove254(std::int64_t v)
{
    return v > 254 || v < 0 ? 255u : unsigned(v);
}

} // namespace

void Utilities::SetColorLookup(ColorLookup lookup)
{
    s_colorLookup = std::move(lookup);
}

void Utilities::SetColorNameResolver(ColorNameResolver resolver)
{
    s_colorNameResolver = resolver;
}

unsigned Utilities::ApplyColorModifier(unsigned value, char const* text)
{
    if (!text)
        return value;
    // Widened and signed, so that the range tests below see a negative or very large result as it
    // is, before any wrap to unsigned.
    std::int64_t const v = value;
    switch (text[0])
    {
    case '+':
        return ClampAbove254(v + XmlNode::TextToInt(text + 1));
    case '-':
    {
        // Stops at 0 instead of wrapping: 16 with "-32" gives 0.
        std::int64_t const d = v - XmlNode::TextToInt(text + 1);
        return d <= 0 ? 0u : unsigned(d);
    }
    case '*':
        return ClampAbove254(v * XmlNode::TextToInt(text + 1));
    case '/':
    {
        // As an unsigned number a negative divisor is huge, so a channel divided by it becomes 0.
        unsigned const divisor = unsigned(XmlNode::TextToInt(text + 1));
        return divisor == 0 ? value : value / divisor;
    }
    default:
        return unsigned(XmlNode::TextToInt(text));
    }
}

unsigned Utilities::ParseColor(XmlNode const* node, Layer* layer, Sprite* sprite, unsigned def)
{
    if (!node)
        return def;
    static char const* const kChannels[4] = {"red", "green", "blue", "alpha"};
    // Runs parallel to kChannels: entry i is the bit position of channel i in 0xAARRGGBB. Alpha
    // must stay last, since the code below tests it as index 3.
    static unsigned const kShifts[4] = {16, 8, 0, 24};

    char const* name = node->GetAttribute("color");
    if (name && *name)
    {
        std::string resolved(name);
        // The same string is both input and output, so an installed resolver has to cope with
        // writing over the text it reads.
        if (s_colorNameResolver)
            s_colorNameResolver(resolved, layer, sprite, resolved);
        unsigned color = 0;
        // Clears whatever a failed lookup may have left in the colour; the modifiers then start
        // from 0.
        if (!s_colorLookup || !s_colorLookup(resolved, color))
            color = 0;
        for (int i = 0; i < 4; ++i)
        {
            char const* text = node->GetAttribute(kChannels[i]);
            if (!text || !*text)
                continue;
            // Takes the channel out, changes it and puts it back with the other three untouched:
            // 0xFF204060 with red "+16" turns 0x20 into 0x30 and gives 0xFF304060.
            unsigned const channel = (color >> kShifts[i]) & 0xFFu;
            unsigned const changed = ApplyColorModifier(channel, text) & 0xFFu;
            color = (color & ~(0xFFu << kShifts[i])) | (changed << kShifts[i]);
        }
        // Alpha gets no default of 255 on this path: an unknown name with only red "16" gives
        // 0x00100000, fully transparent.
        return color;
    }

    int channel[4] = {0, 0, 0, 0};
    bool present[4];
    for (int i = 0; i < 4; ++i)
        present[i] = node->GetAttribute(kChannels[i], channel[i], 0);
    if (!present[0] && !present[1] && !present[2] && !present[3])
        return def;
    // Red 255 alone therefore gives the opaque 0xFFFF0000, while an alpha that is present counts
    // even when it is 0.
    if (!present[3])
        channel[3] = 255;
    unsigned color = 0;
    // The mask keeps an out-of-range channel from spilling into its neighbours: 256 becomes 0 and
    // -1 becomes 255.
    for (int i = 0; i < 4; ++i)
        color |= (unsigned(channel[i]) & 0xFFu) << kShifts[i];
    return color;
}

namespace
{

// Edges are computed in unsigned arithmetic, so extreme values wrap instead of overflowing.
template <typename T> T ReadEdge(XmlNode const* node, char const* name);

template <> int ReadEdge<int>(XmlNode const* node, char const* name)
{
    int v = 0;
    node->GetAttribute(name, v, 0);
    return v;
}

template <> unsigned ReadEdge<unsigned>(XmlNode const* node, char const* name)
{
    unsigned v = 0;
    node->GetAttribute(name, v, 0u);
    return v;
}

template <typename T> T LessOne(T v)
{
    return T(unsigned(v) - 1u);
}

} // namespace

template <typename T> void Utilities::SetRectFromAttributes(QuorlRect<T>& r, XmlNode const* node)
{
    // Without a node the rectangle keeps its old value; with one, all four edges are overwritten,
    // absent attributes included.
    if (!node)
        return;
    r = QuorlRect<T>(ReadEdge<T>(node, "left"), LessOne(ReadEdge<T>(node, "right")),
                     ReadEdge<T>(node, "top"), LessOne(ReadEdge<T>(node, "bottom")));
}

// The template body is visible in this source file only, so each edge type used elsewhere needs an
// instance here.
template void Utilities::SetRectFromAttributes<int>(QuorlRect<int>&, XmlNode const*);
template void Utilities::SetRectFromAttributes<unsigned>(QuorlRect<unsigned>&, XmlNode const*);

void Utilities::SetBoundsFromAttributes(QuorlRect<int>& r, XmlNode const* node)
{
    if (!node)
        return;
    int const x = ReadEdge<int>(node, "x");
    int const y = ReadEdge<int>(node, "y");
    int const w = ReadEdge<int>(node, "width");
    int const h = ReadEdge<int>(node, "height");
    // The far edges stay exclusive, unlike those of SetRectFromAttributes: x 10 and width 5 give
    // 10 and 15.
    r = QuorlRect<int>(x, int(unsigned(x) + unsigned(w)), y, int(unsigned(y) + unsigned(h)));
}

void Utilities::SetPointFromAttributes(QuorlPoint<float>& p, XmlNode const* node)
{
    if (!node)
        return;
    float x = 0.0f;
    float y = 0.0f;
    node->GetAttribute("x", x, 0.0f);
    node->GetAttribute("y", y, 0.0f);
    p = QuorlPoint<float>(x, y);
}

unsigned Utilities::ReplaceToken(std::string& text, std::string const& token,
                                 std::string const& replacement)
{
    if (token.empty())
        return 0;
    std::size_t found = text.find(token);
    if (found == std::string::npos)
        return 0;
    std::string result;
    unsigned count = 0;
    std::size_t start = 0;
    // The search goes on in the untouched original, behind the last match, so a replacement that
    // contains the token is not replaced again: "a" to "aa" in "aba" gives "aabaa" and a count of
    // 2.
    for (; found != std::string::npos; found = text.find(token, start))
    {
        result.append(text, start, found - start);
        result += replacement;
        start = found + token.size();
        ++count;
    }
    result.append(text, start, std::string::npos);
    // The text changes only here, after the last use of token and replacement, so either may refer
    // to the text itself.
    text.swap(result);
    return count;
}

void Utilities::ForEachBarPiece(std::string const& text,
                                std::function<void(std::string const&)> const& piece)
{
    std::string::size_type start = 0;
    // "a||b" gives "a", "" and "b". After a bar at the very end, start equals the text's length,
    // which substr accepts and answers with an empty piece.
    for (std::string::size_type bar; (bar = text.find('|', start)) != std::string::npos;
         start = bar + 1)
        piece(text.substr(start, bar - start));
    piece(text.substr(start));
}

} // namespace quorl
