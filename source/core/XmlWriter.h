// Writes XML text that the reader accepts into a WriteBuffer: no declaration, one element per
// line indented by one tab per level, empty elements in the short form, every line ending in
// a line feed, attribute values double-quoted with " & ' < > escaped as entities, wide texts
// as UTF-8. Numbers are written independent of the locale.
#pragma once

#include "core/WriteBuffer.h"

#include <stack>
#include <string>

namespace quorl
{

class XmlWriter
{
public:
    // Writes into `buffer`, or into a buffer of its own when it is null.
    explicit XmlWriter(WriteBuffer* buffer = nullptr);
    ~XmlWriter();
    XmlWriter(XmlWriter const&) = delete;
    XmlWriter& operator=(XmlWriter const&) = delete;

    WriteBuffer* GetBuffer() const { return m_buffer; }

    // Closes an open start tag with ">" and a line feed, indents, writes "<name".
    void StartElement(char const* name);
    // Closes the innermost open element whatever the name given: "/>" when its start tag is
    // still open, else an indented end tag. Without an open element it does nothing (and
    // asserts in debug builds).
    void EndElement(char const* name = nullptr);

    // ` name="value"` into the open start tag.
    void AddAttribute(char const* name, char const* value);
    void AddAttribute(char const* name, std::string const& value);
    void AddAttribute(char const* name, std::wstring const& value);
    void AddAttribute(char const* name, char value); // the one character
    void AddAttribute(char const* name, int value);
    void AddAttribute(char const* name, unsigned value);
    void AddAttribute(char const* name, unsigned char value); // as a number 0 to 255
    // 17 significant digits in general notation: 1.5 gives "1.5", 0.1f
    // "0.10000000149011612".
    void AddAttribute(char const* name, float value);
    // Milliseconds written as seconds: the float ms x 0.001f.
    void AddTimeAttribute(char const* name, unsigned milliseconds);

    // The value text alone, as the attribute writers write it.
    void AddValue(double value);
    void AddValue(int value);
    void AddValue(unsigned value);
    void AddValue(std::string const& value);
    void AddValue(std::wstring const& value);

private:
    void AddEscaped(char c);
    void AddEscaped(char const* text);
    void BeginAttribute(char const* name);
    void EndAttribute();
    void Indent(std::size_t depth);

    WriteBuffer* m_buffer;
    bool m_ownsBuffer;
    bool m_startTagOpen = false;
    std::stack<std::string> m_openElements;
};

} // namespace quorl
