// The XML reader: a document is read whole into one buffer, optionally deciphered, and parsed
// in place into elements and attributes whose names and values point into that buffer. Only
// elements and attributes exist; declarations and comments are skipped, character data is a
// parse error. Nodes come from a shared arena of 16 KB blocks.
//
// Open documents form a stack. Everything a document hands out (nodes, names, values) dies
// when it is closed, so callers copy into std::string or std::wstring before closing and
// never keep a pointer from a getter. Failures are quiet: an unreadable or malformed file
// gives null; an absent attribute gives the default. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorl
{

// One attribute of an element: both texts are NUL-terminated inside the document buffer.
class XmlAttribute
{
public:
    char const* GetName() const { return m_name; }
    char const* GetValue() const { return m_value; } // never null
    XmlAttribute const* GetNext() const { return m_next; }

private:
    friend class XmlNode;
    friend class XmlParser;
    XmlAttribute() = default;

    char* m_name = nullptr;
    char* m_value = nullptr;
    XmlAttribute* m_next = nullptr;
};

class XmlNode
{
public:
    XmlNode(XmlNode const&) = delete;
    XmlNode& operator=(XmlNode const&) = delete;

    // --- Documents ---------------------------------------------------------------------
    // Reads and parses a whole file; the root element, or null when the file cannot be read
    // or does not parse (nothing stays open then). `decipher` undoes the data-file cipher.
    static XmlNode const* ReadFile(std::string const& path, bool decipher);
    // ReadFile of Utilities::GetResourcePath(name) or Utilities::GetUserPath(name).
    static XmlNode const* ReadResourceFile(std::string const& name, bool decipher);
    static XmlNode const* ReadUserFile(std::string const& name, bool decipher);
    // Parses `length` bytes of text held in `text` (taken over; ReadFile's path). The parser
    // never reads at or after text[length], so the buffer may be exactly that long. `path`
    // only names the document.
    static XmlNode const* ReadBuffer(std::unique_ptr<char[]> text, unsigned length,
                                     std::string const& path, bool decipher);

    // Closes the newest open document. `root` should be its root: null does nothing (a
    // failed read opened nothing); any other mismatch still closes the newest (and asserts in
    // debug builds). Documents close in the reverse order of opening.
    static void CloseFile(XmlNode const* root);
    // Closes the document with this root wherever it stands in the stack. The newest is
    // closed at once, like CloseFile; an older one is marked and goes once every document
    // above it has closed (its contents are invalid from now on). Null, or a root that is not
    // open, does nothing.
    static void CloseDocument(XmlNode const* root);
    // Frees the arena (and whatever is still open). Called last by Quorl::Shutdown.
    static void Shutdown();

    // --- Elements ----------------------------------------------------------------------
    char const* GetName() const { return m_name; }
    XmlNode const* begin() const { return m_firstChild; } // first child; see GetNextSibling
    XmlNode const* GetNextSibling() const { return m_nextSibling; }
    XmlAttribute const* GetFirstAttribute() const { return m_firstAttribute; }
    XmlNode const* GetChild(char const* name) const;
    unsigned GetNumChildren() const;
    // The first child whose attribute has exactly this value; children without it do not match.
    template <typename T>
    XmlNode const* GetChildByAttribute(char const* attribute, T const& value) const;

    // --- Attributes (first attribute of exactly that name) ------------------------------
    // The raw value text, entities untranslated, or null.
    char const* GetAttribute(char const* name) const;
    // True and out = the raw value; false and out emptied when absent.
    bool GetAttribute(char const* name, std::string& out) const;
    // The raw value as written; the empty text when absent or when node is null.
    static std::string GetText(XmlNode const* node, char const* name);
    // Decimal integer (leading whitespace and sign, stops at the first non-digit, none gives
    // 0), saturated to the int range. Absent: def, false.
    bool GetAttribute(char const* name, int& out, int def) const;
    // The same reading saturated to [-2^31, 2^32 - 1] and taken to 32 bits: "-1" gives
    // 4294967295 and "4294967295" reads as itself.
    bool GetAttribute(char const* name, unsigned& out, unsigned def) const;
    // Decimal floating point, read in double precision independent of the locale.
    bool GetAttribute(char const* name, float& out, float def) const;
    // Present: out = (integer reading != 0), so "true" reads false. Inverted: out = (== 0).
    bool GetBoolAttribute(char const* name, bool& out, bool def) const;
    bool GetInvBoolAttribute(char const* name, bool& out, bool def) const;
    // Seconds in the text; out = milliseconds (1000 x seconds in single precision), 0 when
    // not positive (NaN included), 4294967295 at 2^32 or above, else truncated.
    bool GetTimeAttribute(char const* name, unsigned& out, unsigned def) const;
    // Degrees in the text; out = radians as (d + d) x 3.1415927 / 360 in single precision;
    // relative = the text starts with '+' or '-'.
    bool GetAngleAttribute(char const* name, float& out, bool& relative, float def,
                           bool defRelative) const;
    // The value decoded from UTF-8 with the entities &amp; &apos; &gt; &lt; &quot; and &#N;.
    // out is cleared first; false when absent.
    bool GetAttribute(char const* name, std::wstring& out) const;

    // The text readings the getters use, for texts that do not come from an attribute.
    static int TextToInt(char const* text);
    static unsigned TextToUnsigned(char const* text);
    static double TextToDouble(char const* text);
    // The wide decoding of GetAttribute(name, std::wstring&).
    static void DecodeWide(char const* text, std::wstring& out);
    // The exact inverse of the writer's escaping, for narrow texts: &amp; &lt; &gt; &quot;
    // &apos; and &#N; (decimal, at most 0x10FFFF, appended as UTF-8; 0 appends nothing).
    // Every other byte, a lone '&' or an unknown entity included, is kept as written. out is
    // cleared first. The raw getters stay raw: data files other than the profiles are read
    // as they stand.
    static void DecodeNarrow(char const* text, std::string& out);

    // --- Test seams ----------------------------------------------------------------------
    static unsigned GetNumOpenFiles();
    // The arena position: block index in the high 16 bits, offset in the low 16 bits.
    static std::uint32_t GetAllocPosition();
    // Caps the number of arena blocks (at most and by default 65536, what a 16-bit block
    // index can address); a document that needs more fails to parse.
    static void SetArenaBlockLimit(unsigned limit);

private:
    friend class XmlParser;
    XmlNode() = default;

    char* m_name = nullptr;
    XmlNode* m_firstChild = nullptr;
    XmlNode* m_nextSibling = nullptr;
    XmlAttribute* m_firstAttribute = nullptr;
};

template <>
XmlNode const* XmlNode::GetChildByAttribute<std::string>(char const* attribute,
                                                         std::string const& value) const;

// Keeps one document open for a scope: the destructor closes it (CloseDocument), so early
// returns cannot leave the stack of open documents out of step. Move-only.
class XmlDocument
{
public:
    XmlDocument() = default;
    explicit XmlDocument(XmlNode const* root) : m_root(root) {}
    ~XmlDocument() { Close(); }
    XmlDocument(XmlDocument&& other) noexcept : m_root(other.Release()) {}
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(XmlDocument const&) = delete;
    XmlDocument& operator=(XmlDocument const&) = delete;

    static XmlDocument ReadResource(std::string const& name, bool decipher)
    {
        return XmlDocument(XmlNode::ReadResourceFile(name, decipher));
    }
    static XmlDocument ReadUser(std::string const& name, bool decipher)
    {
        return XmlDocument(XmlNode::ReadUserFile(name, decipher));
    }

    XmlNode const* Get() const { return m_root; }
    XmlNode const* operator->() const { return m_root; }
    explicit operator bool() const { return m_root != nullptr; }
    // Gives the document up without closing it (a loader that keeps it open across frames).
    XmlNode const* Release()
    {
        XmlNode const* root = m_root;
        m_root = nullptr;
        return root;
    }
    void Close()
    {
        if (m_root)
            XmlNode::CloseDocument(Release());
    }

private:
    XmlNode const* m_root = nullptr;
};

inline XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_root = other.Release();
    }
    return *this;
}

} // namespace quorl
