#include "core/StringTable.h"

#include "core/XmlNode.h"

#include <cstring>
#include <utility>

namespace quorl
{

StringTable* StringTable::s_singleton = nullptr;

namespace
{

char const* const kFileName = "./strTable.xml";

// The first section whose `code` begins with c1 c2; sections without `code` never match.
XmlNode const* FindSection(XmlNode const* root, char c1, char c2)
{
    for (XmlNode const* section = root->begin(); section; section = section->GetNextSibling())
    {
        char const* code = section->GetAttribute("code");
        if (code && std::strlen(code) >= 2 && code[0] == c1 && code[1] == c2)
            return section;
    }
    return nullptr;
}

// Reads the file into `file` and gives its section for c1 c2, or null (the file missing,
// unreadable or without that section).
XmlNode const* ReadSection(XmlDocument& file, char c1, char c2)
{
    file = XmlDocument::ReadResource(kFileName, true);
    return file ? FindSection(file.Get(), c1, c2) : nullptr;
}

} // namespace

StringTable* StringTable::GetInstance()
{
    if (!s_singleton)
        s_singleton = new StringTable();
    return s_singleton;
}

void StringTable::Shutdown()
{
    delete s_singleton;
    s_singleton = nullptr;
}

bool StringTable::LoadLanguage(char c1, char c2)
{
    XmlDocument file;
    XmlNode const* section = ReadSection(file, c1, c2);
    if (!section)
        return false;

    char const* sectionFont = section->GetAttribute("font");
    unsigned sectionSize = 0;
    section->GetAttribute("size", sectionSize, 0u);

    m_strings.clear();
    std::string key;
    for (XmlNode const* entry = section->begin(); entry; entry = entry->GetNextSibling())
    {
        if (!entry->GetAttribute("key", key))
            continue;
        StringData data;
        entry->GetAttribute("value", data.text);
        // An empty or absent font is the section's; a section without one gives no font.
        char const* font = entry->GetAttribute("font");
        if (!font || !*font)
            font = sectionFont;
        unsigned size = sectionSize;
        entry->GetAttribute("size", size, sectionSize);
        data.font = Font::Get(font, size);
        m_strings[key] = std::move(data);
    }
    return true;
}

std::wstring StringTable::LoadSingleString(char c1, char c2, char const* key) const
{
    std::wstring text;
    if (!key)
        return text;
    XmlDocument file;
    XmlNode const* section = ReadSection(file, c1, c2);
    if (!section)
        return text;
    for (XmlNode const* entry = section->begin(); entry; entry = entry->GetNextSibling())
    {
        char const* entryKey = entry->GetAttribute("key");
        if (entryKey && std::strcmp(entryKey, key) == 0)
        {
            entry->GetAttribute("value", text);
            break;
        }
    }
    return text;
}

bool StringTable::HasString(std::string const& key) const
{
    return m_strings.find(key) != m_strings.end();
}

} // namespace quorl
