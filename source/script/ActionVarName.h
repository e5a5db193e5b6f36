// A name written in a script that may stand for parts of the context it runs in: the tokens
// "(layer)" (the current layer's name), "(parent)" (the name of the stack layer directly
// below it) and "(sprite)" (the acting sprite's name). Stored as written and resolved anew
// at every use against live objects; nothing is cached. A token whose value is missing
// stays in the resolved text, so the name finds nothing. Held by value; main thread only.
#pragma once

#include <string>

namespace quorl
{

class Layer;
class Sprite;

class ActionVarName
{
public:
    // The kind flags: the whole text is exactly one token (1, 2, 4), or it contains tokens
    // (8, 16, 32, several may be set); 0 for a text without tokens.
    enum : unsigned char
    {
        kIsLayer = 1,
        kIsParent = 2,
        kIsSprite = 4,
        kHasLayer = 8,
        kHasParent = 16,
        kHasSprite = 32,
    };

    ActionVarName() = default;
    explicit ActionVarName(std::string const& text);
    ~ActionVarName() = default;
    ActionVarName(ActionVarName const&) = default;
    ActionVarName& operator=(ActionVarName const&) = default;

    // Stores the text and computes its flags.
    void Parse(std::string const& text);
    // Empty text, flags 0.
    void Clear();

    // The text resolved against the current layer (may be null) and the acting sprite's
    // name. An exact token gives its value, or the empty text when it has none ("(parent)"
    // of the bottom layer). Inside a longer text every token with a value is replaced in one
    // pass, left to right, the inserted names never scanned again; "(sprite)" has no value
    // when the name is empty.
    void GetVarName(Layer* layer, std::string const& spriteName, std::string& out) const;
    // The same with the sprite's name, the empty name when the sprite is null.
    void GetVarName(Layer* layer, Sprite* sprite, std::string& out) const;

    std::string const& GetText() const { return m_text; }
    unsigned char GetFlags() const { return m_flags; }
    bool IsEmpty() const { return m_text.empty(); }
    bool IsLayerToken() const { return m_flags == kIsLayer; }
    bool IsParentToken() const { return m_flags == kIsParent; }
    bool IsSpriteToken() const { return m_flags == kIsSprite; }

private:
    std::string m_text;
    unsigned char m_flags = 0;
};

} // namespace quorl
