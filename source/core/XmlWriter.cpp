/*
 * Builds XML text piece by piece, appending to the WriteBuffer as the calls come in. A stack of
 * open element names supplies both the indentation depth and the names for the end tags. One flag
 * records that the last start tag still lacks its closing bracket, and the next StartElement or
 * EndElement decides how that tag ends. Attributes therefore have to follow StartElement before
 * any child is started. Text values pass through the escaping functions, numbers through
 * std::to_chars.
 */
#include "core/XmlWriter.h"

#include <cassert>
#include <charconv>
#include <cstring>

namespace quorl
{

XmlWriter::XmlWriter(WriteBuffer* buffer)
    : m_buffer(buffer ? buffer : new WriteBuffer()), m_ownsBuffer(buffer == nullptr)
{
}

XmlWriter::~XmlWriter()
{
    // A buffer made by the constructor dies here, so a pointer taken from GetBuffer must not
    // outlive the writer in that case.
    if (m_ownsBuffer)
        delete m_buffer;
}

void XmlWriter::Indent(std::size_t depth)
{
    for (std::size_t i = 0; i < depth; ++i)
        m_buffer->Append('\t');
}

void XmlWriter::StartElement(char const* name)
{
    if (m_startTagOpen)
        m_buffer->Append(">\n", 2);
    // Measured before the push: the root gets no tab, its child one.
    Indent(m_openElements.size());
    m_openElements.push(name ? name : "");
    m_buffer->Append('<');
    m_buffer->Append(m_openElements.top());
    m_startTagOpen = true;
}

void XmlWriter::EndElement(char const*)
{
    assert(!m_openElements.empty() && "EndElement without an open element");
    if (m_openElements.empty())
        return;
    // Moved out because pop destroys the string. After the pop the stack size is this element's
    // own depth, so the end tag lines up with its start tag.
    std::string const name = std::move(m_openElements.top());
    m_openElements.pop();
    if (m_startTagOpen)
    {
        m_buffer->Append("/>\n", 3);
        // Without this the next sibling would write a second closing bracket.
        m_startTagOpen = false;
        return;
    }
    Indent(m_openElements.size());
    m_buffer->Append("</", 2);
    m_buffer->Append(name);
    m_buffer->Append(">\n", 2);
}

void XmlWriter::AddEscaped(char c)
{
    switch (c)
    {
    case '"':
        m_buffer->Append("&quot;", 6);
        break;
    case '&':
        m_buffer->Append("&amp;", 5);
        break;
    case '\'':
        m_buffer->Append("&apos;", 6);
        break;
    case '<':
        m_buffer->Append("&lt;", 4);
        break;
    case '>':
        m_buffer->Append("&gt;", 4);
        break;
    default:
        m_buffer->Append(c);
    }
}

void XmlWriter::AddEscaped(char const* text)
{
    // Null writes nothing, and the text ends at its first zero character.
    for (; text && *text; ++text)
        AddEscaped(*text);
}

void XmlWriter::BeginAttribute(char const* name)
{
    assert(m_startTagOpen && "attributes go into an open start tag");
    m_buffer->Append(' ');
    if (name)
        m_buffer->Append(name, std::strlen(name));
    m_buffer->Append("=\"", 2);
}

void XmlWriter::EndAttribute()
{
    m_buffer->Append('"');
}

void XmlWriter::AddAttribute(char const* name, char const* value)
{
    BeginAttribute(name);
    AddEscaped(value);
    EndAttribute();
}

void XmlWriter::AddAttribute(char const* name, std::string const& value)
{
    AddAttribute(name, value.c_str());
}

void XmlWriter::AddAttribute(char const* name, std::wstring const& value)
{
    BeginAttribute(name);
    AddValue(value);
    EndAttribute();
}

void XmlWriter::AddAttribute(char const* name, char value)
{
    BeginAttribute(name);
    AddEscaped(value);
    EndAttribute();
}

void XmlWriter::AddAttribute(char const* name, int value)
{
    BeginAttribute(name);
    AddValue(value);
    EndAttribute();
}

void XmlWriter::AddAttribute(char const* name, unsigned value)
{
    BeginAttribute(name);
    AddValue(value);
    EndAttribute();
}

void XmlWriter::AddAttribute(char const* name, unsigned char value)
{
    // The cast selects the unsigned overload; passing the unsigned char on unchanged would call
    // this function again without end.
    AddAttribute(name, unsigned(value));
}

void XmlWriter::AddAttribute(char const* name, float value)
{
    BeginAttribute(name);
    AddValue(double(value));
    EndAttribute();
}

void XmlWriter::AddTimeAttribute(char const* name, unsigned milliseconds)
{
    AddAttribute(name, float(milliseconds) * 0.001f);
}

namespace
{

template <typename... Format> void AppendNumber(WriteBuffer& buffer, Format... format)
{
    // Long enough for the longest output: a double takes at most 24 characters (sign, 17 digits,
    // point, five for the exponent). to_chars adds no terminator, so the length comes from
    // result.ptr.
    char text[32];
    auto const result = std::to_chars(text, text + sizeof text, format...);
    buffer.Append(text, std::size_t(result.ptr - text));
}

} // namespace

void XmlWriter::AddValue(double value)
{
    AppendNumber(*m_buffer, value, std::chars_format::general, 17);
}

void XmlWriter::AddValue(int value)
{
    AppendNumber(*m_buffer, value);
}

void XmlWriter::AddValue(unsigned value)
{
    AppendNumber(*m_buffer, value);
}

void XmlWriter::AddValue(std::string const& value)
{
    AddEscaped(value.c_str());
}

void XmlWriter::AddValue(std::wstring const& value)
{
    for (wchar_t c : value)
    {
        // These five characters are ASCII, so narrowing them to char loses nothing.
        if (c == L'"' || c == L'&' || c == L'\'' || c == L'<' || c == L'>')
            AddEscaped(char(c));
        else
            m_buffer->Append(c);
    }
}

} // namespace quorl
