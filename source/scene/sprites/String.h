// The string sprite: a text of the string table (core/StringTable.h) drawn by its entry's font
// into a coverage buffer of the sprite's box, shown through a temporary texture region in the
// sprite's colour. Around the table text it shows a prefix and a suffix, each literal wide text
// or another table key; it can show one letter of the text instead of the whole; while it
// has the keyboard focus, typed characters become its literal suffix.
//
// The box is the bounds, in layer units; the buffer is (right − left) × (bottom − top) bytes,
// owned by the sprite, and rendered again only when the text, the font, the options or the
// box size change. A box below 1 or above 1023 units either way, an empty key or an entry
// without a font draws nothing and makes no buffer. A selected letter index other than −1
// that lies outside the current text selects no letter. Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "scene/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quorl
{

class Font;
struct StringData;

namespace sprites
{

class String : public Sprite
{
public:
    // `key`, the box from `left`, `right`, `top`, `bottom`, `hAlign`, `vAlign` and the font
    // options; the click mode becomes bounds unless it is none.
    String(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    // The texts, keys, alignments, options, selected letter and must-fit flag; no cache.
    String(String const& other, Clock const* clock);
    ~String() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;
    // The invert option shows an empty focused field's key text inverted.
    void SetKeyboardFocus() override;
    void ClearKeyboardFocus() override;
    // Typed input: characters join the literal suffix (a leading space or tab is dropped);
    // backspace (8) and delete (127) take its last one away.
    void PressKey(wchar_t ch) override;

    // out = prefix, then the table text (or its selected letter) while the show-text flag is
    // set, then suffix; empty when the key's entry has no font. Returns the key's entry,
    // which a missing key adds to the table (empty, without a font).
    StringData& GetDisplayedText(std::wstring& out) const;

    // Literal prefix = the text, prefix key cleared.
    void SetPrefix(std::wstring const& text);
    // Literal suffix = the text, suffix key cleared.
    void SetSuffix(std::wstring const& text);
    // Suffix key = the key, literal suffix cleared.
    void SetSuffix(std::string const& key);

    // True when a letter is selected and the table text has that same letter at `index`.
    bool MatchesLetter(unsigned index) const;
    // With a key and a selected letter, moves the selection by `step`, wrapped into the
    // table text (an empty text gives 0).
    void AdjustLetter(int step);
    // The selected letter, or 0 without a key or without a letter.
    wchar_t GetLetterValue() const;

    std::string const& GetKey() const { return m_key; }
    void SetKey(std::string const& key) { m_key = key; }
    bool GetShowText() const { return m_showText; }
    void SetShowText(bool show) { m_showText = show; }
    unsigned GetFontOptions() const { return m_options; }
    void SetFontOptions(unsigned options) { m_options = options; }
    // −1 shows the whole text.
    int GetSelectedLetterIndex() const { return m_letterIndex; }
    void SetSelectedLetterIndex(int index) { m_letterIndex = index; }

    std::wstring const& GetLiteralPrefix() const { return m_literalPrefix; }
    std::string const& GetPrefixKey() const { return m_prefixKey; }
    std::wstring const& GetLiteralSuffix() const { return m_literalSuffix; }
    std::string const& GetSuffixKey() const { return m_suffixKey; }
    int GetHAlign() const { return m_hAlign; }
    int GetVAlign() const { return m_vAlign; }
    bool GetMustFit() const { return m_mustFit; }

    // Test seams: the cache's state, and how many times a string sprite rendered its text.
    bool HasBuffer() const { return m_buffer != nullptr; }
    unsigned GetRegion() const { return m_region; }
    static unsigned GetRenderCount() { return s_renderCount; }

    static Sprite* MakeString(Layer* layer, char const* folder, XmlNode const* node,
                              Clock const* clock);
    static unsigned s_classID;

private:
    // The selected letter's index into `text`, or −1 when none is selected or it lies
    // outside the text.
    std::int64_t SelectedLetter(std::wstring const& text) const;
    // The table text of the key (inserting an empty entry when it is missing).
    static std::wstring const& TableText(std::string const& key);
    void FreeBuffer();

    std::string m_key;
    bool m_showText = true;
    std::wstring m_literalPrefix;
    std::string m_prefixKey;
    std::wstring m_literalSuffix;
    std::string m_suffixKey;
    int m_hAlign = 1;
    int m_vAlign = 1;
    unsigned m_options = 0;
    int m_letterIndex = -1;
    SharedPtr<Font> m_cachedFont; // strong
    std::uint16_t m_cachedWidth = 0;
    std::uint16_t m_cachedHeight = 0;
    unsigned m_cachedOptions = 0;
    std::wstring m_cachedText;
    std::unique_ptr<unsigned char[]> m_buffer; // m_cachedWidth × m_cachedHeight bytes
    bool m_mustFit = false;
    unsigned m_region = 0;

    static unsigned s_renderCount;
};

} // namespace sprites
} // namespace quorl
