/*
 * Draws a string table entry, whole or one selected letter of it, between an optional prefix and
 * suffix, into a one-byte-per-pixel buffer and uploads that as a temporary texture region.
 * GetCurrentDrawData builds the text anew and compares it with what was last rendered, so the
 * setters and PressKey only change fields and need not drop the buffer. Typed characters collect
 * in m_literalSuffix and stand in for the table text until they are all deleted.
 */
#include "scene/sprites/String.h"

#include "core/Font.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/TextureRegion.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"

namespace quorl::sprites
{

unsigned String::s_classID = 0;
// Counts renders into the buffer; a draw that finds text, font, options and size unchanged leaves
// it alone.
unsigned String::s_renderCount = 0;

namespace
{

constexpr wchar_t kBackspace = 8;
constexpr wchar_t kTab = 9;
constexpr wchar_t kSpace = 32;
constexpr wchar_t kDelete = 127;

// The first letter of the attribute picks the alignment; anything else centres.
int ParseAlign(XmlNode const* node, char const* name, char first, char last)
{
    char const* const text = node->GetAttribute(name);
    if (text && *text == first)
        return 0;
    if (text && *text == last)
        return 2;
    return 1;
}

} // namespace

String::String(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    QuorlRect<int> box;
    if (node)
    {
        node->GetAttribute("key", m_key);
        Utilities::SetRectFromAttributes(box, node);
        m_hAlign = ParseAlign(node, "hAlign", 'l', 'r');
        m_vAlign = ParseAlign(node, "vAlign", 't', 'b');
    }
    m_options = Font::ParseOptions(node, Font::kMultiline);
    // A string sprite is hit anywhere in its box.
    if (GetClickMode() != kClickNone)
        SetClickMode(kClickBounds);
    SetBounds(box, 0);
}

// The buffer, region handle and cached values are left out, so a copy renders its own on its first
// draw.
String::String(String const& other, Clock const* clock)
    : Sprite(other, clock), m_key(other.m_key), m_showText(other.m_showText),
      m_literalPrefix(other.m_literalPrefix), m_prefixKey(other.m_prefixKey),
      m_literalSuffix(other.m_literalSuffix), m_suffixKey(other.m_suffixKey),
      m_hAlign(other.m_hAlign), m_vAlign(other.m_vAlign), m_options(other.m_options),
      m_letterIndex(other.m_letterIndex), m_mustFit(other.m_mustFit)
{
}

String::~String() = default;

Sprite* String::Copy(Clock const* clock) const
{
    return new String(*this, clock);
}

Sprite* String::MakeString(Layer* layer, char const* folder, XmlNode const* node,
                           Clock const* clock)
{
    return new String(layer, folder, node, clock);
}

// --- Texts ---------------------------------------------------------------------------------

std::wstring const& String::TableText(std::string const& key)
{
    return (*StringTable::GetInstance())[key].text;
}

std::int64_t String::SelectedLetter(std::wstring const& text) const
{
    // The index is checked against the text on each use: 5 in a 3-letter text selects nothing, as
    // does -1, which stands for the whole text.
    if (m_letterIndex < 0 || std::size_t(m_letterIndex) >= text.size())
        return -1;
    return m_letterIndex;
}

StringData& String::GetDisplayedText(std::wstring& out) const
{
    out.clear();
    StringData& entry = (*StringTable::GetInstance())[m_key];
    if (!entry.font)
        return entry;
    // A literal wins over a key. Prefix ">" with letter 1 of "ABC" gives ">B".
    if (!m_literalPrefix.empty())
        out += m_literalPrefix;
    else if (!m_prefixKey.empty())
        out += TableText(m_prefixKey);
    // The entry stays valid: adding the prefix or suffix key to the table moves no entry.
    if (m_showText && !entry.text.empty())
    {
        if (m_letterIndex == -1)
            out += entry.text;
        else if (std::int64_t const letter = SelectedLetter(entry.text); letter >= 0)
            out += entry.text[std::size_t(letter)];
    }
    if (!m_literalSuffix.empty())
        out += m_literalSuffix;
    else if (!m_suffixKey.empty())
        out += TableText(m_suffixKey);
    return entry;
}

void String::SetPrefix(std::wstring const& text)
{
    m_literalPrefix = text;
    m_prefixKey.clear();
}

void String::SetSuffix(std::wstring const& text)
{
    m_literalSuffix = text;
    m_suffixKey.clear();
}

void String::SetSuffix(std::string const& key)
{
    m_suffixKey = key;
    // A literal left here would win in GetDisplayedText and hide the new key.
    m_literalSuffix.clear();
}

// --- Letters -------------------------------------------------------------------------------

bool String::MatchesLetter(unsigned index) const
{
    if (m_key.empty())
        return false;
    std::wstring const& text = TableText(m_key);
    std::int64_t const letter = SelectedLetter(text);
    // Letters are compared by value, so repeats match: in "LETTER" with letter 1 selected, index 4
    // matches too.
    return letter >= 0 && index < text.size() && text[index] == text[std::size_t(letter)];
}

void String::AdjustLetter(int step)
{
    if (m_key.empty() || m_letterIndex == -1)
        return;
    std::int64_t const length = std::int64_t(TableText(m_key).size());
    if (length == 0)
    {
        m_letterIndex = 0;
        return;
    }
    // In 64 bits the sum cannot overflow, and one modulo wraps any step at once.
    std::int64_t index = (std::int64_t(m_letterIndex) + step) % length;
    // The remainder takes the sign of the dividend: with 5 letters, 0 - 1 leaves -1, which becomes
    // 4, while 4 + 3 leaves 2.
    if (index < 0)
        index += length;
    m_letterIndex = int(index);
}

wchar_t String::GetLetterValue() const
{
    if (m_key.empty())
        return 0;
    std::wstring const& text = TableText(m_key);
    std::int64_t const letter = SelectedLetter(text);
    return letter >= 0 ? text[std::size_t(letter)] : 0;
}

// --- Keyboard ------------------------------------------------------------------------------

void String::SetKeyboardFocus()
{
    // Only while nothing has been typed; PressKey drops the flag with the first character and sets
    // it again when the last one is deleted.
    if (m_literalSuffix.empty())
        m_options |= Font::kInvert;
}

void String::ClearKeyboardFocus()
{
    m_options &= ~Font::kInvert;
}

void String::PressKey(wchar_t ch)
{
    // A space or tab cannot be the first typed character, but is accepted after one.
    if (m_literalSuffix.empty() && (ch == kSpace || ch == kTab))
        return;
    if (ch != kBackspace && ch != kDelete)
    {
        // Typing hides the table text; a prefix is still drawn.
        m_showText = false;
        m_literalSuffix += ch;
        m_options &= ~Font::kInvert;
        m_mustFit = true;
        return;
    }
    if (m_literalSuffix.empty())
        return;
    m_literalSuffix.pop_back();
    if (m_literalSuffix.empty())
    {
        m_options |= Font::kInvert;
        m_showText = true;
    }
}

// --- Drawing -------------------------------------------------------------------------------

void String::FreeBuffer()
{
    m_buffer.reset();
    // The handle goes with the buffer, since it names an upload made from it.
    m_region = 0;
}

bool String::GetCurrentDrawData(SpriteDrawData& data)
{
    if (m_key.empty())
        return false;
    std::wstring text;
    StringData const& entry = GetDisplayedText(text);
    if (!entry.font)
        return false;

    // One less than the inclusive box each way. Absent, inverted or huge boxes draw nothing:
    // the region cache cannot take them, and their buffer could not be allocated.
    QuorlRect<int> const& bounds = GetBounds();
    // Subtracted in 64 bits, so extreme coordinates cannot overflow before the range check; edges
    // 10 and 110 give a width of 100.
    std::int64_t const w = std::int64_t(bounds.right) - bounds.left;
    std::int64_t const h = std::int64_t(bounds.bottom) - bounds.top;
    if (w < 1 || h < 1 || w > regions::kMaxImageSize || h > regions::kMaxImageSize)
    {
        FreeBuffer();
        return false;
    }
    unsigned const width = unsigned(w);
    unsigned const height = unsigned(h);

    // The buffer was allocated for the cached size, so another size needs a new one.
    if (m_buffer && (m_cachedWidth != width || m_cachedHeight != height))
        FreeBuffer();
    if (m_buffer && entry.font == m_cachedFont && text == m_cachedText &&
        m_options == m_cachedOptions)
    {
        // The handle of the new upload is kept, so a text whose region was taken takes
        // one new region, not one on every frame.
        if (!Quorl::IsTempTextureRegionValid(m_region, data))
            m_region = Quorl::UpdateTempTextureRegionAlpha(0, data, m_buffer.get(), width, height);
        return true;
    }

    // The old upload shows the former rendering, so its handle must not reach the validity check
    // at the end.
    m_region = 0;
    m_cachedWidth = static_cast<std::uint16_t>(width);
    m_cachedHeight = static_cast<std::uint16_t>(height);
    m_cachedOptions = m_options;
    // The strong pointer keeps the font alive, so a new font cannot turn up at the same address
    // and pass the comparison above.
    m_cachedFont = entry.font.StrongCopy();
    m_cachedText = text;
    if (!m_buffer)
        m_buffer.reset(new unsigned char[std::size_t(width) * height]);

    ++s_renderCount;
    // Typed text that does not fit loses its last characters until it does.
    while (!m_cachedFont->DrawString(m_cachedText, width, height, m_buffer.get(), m_hAlign,
                                     m_vAlign, m_cachedOptions, m_mustFit) &&
           !m_literalSuffix.empty() && !m_cachedText.empty())
    {
        // The suffix is the tail of the text, so both lose the same character. Trimming
        // m_literalSuffix as well makes the next GetDisplayedText equal m_cachedText: ">abcd" cut
        // to ">abc" is found cached on the next draw.
        m_cachedText.pop_back();
        m_literalSuffix.pop_back();
    }
    if (!Quorl::IsTempTextureRegionValid(m_region, data))
        m_region = Quorl::UpdateTempTextureRegionAlpha(0, data, m_buffer.get(), width, height);
    return true;
}

} // namespace quorl::sprites
