// The string table: the display texts of the configured language, each with the font it is
// shown in, read from the enciphered "./strTable.xml" in the resources. The file holds one
// section per language, chosen by the first two characters of its `code`; the entries give
// a `key`, a wide `value` and optionally their own `font` and pixel `size`, else the
// section's.
//
// Failures are quiet: a missing or unreadable file, or no section for the language, leaves
// the table as it was and its texts empty; a font that cannot be loaded (or none named)
// leaves an entry's font empty. Main thread only.
#pragma once

#include "core/Font.h"
#include "core/SharedPtr.h"

#include <map>
#include <string>

namespace quorl
{

// One text of the table. Copies hold the font strongly.
struct StringData
{
    std::wstring text;
    SharedPtr<Font> font; // strong; empty when the font cannot be loaded
};

class StringTable
{
public:
    // The singleton, made empty on first use.
    static StringTable* GetInstance();
    // Deletes the singleton; its entries release their fonts.
    static void Shutdown();

    // Replaces the table with the entries of the first section whose `code` begins with the
    // two letters: later entries replace earlier ones of the same key, entries without `key`
    // are skipped. False, and the table left as it is, when no section matches.
    bool LoadLanguage(char c1, char c2);
    // The text of the first entry with this key in the first section whose `code` begins
    // with the two letters, read straight from the file; only that section is searched.
    // Empty when the file, the section or the key is missing. The table is not touched.
    std::wstring LoadSingleString(char c1, char c2, char const* key) const;

    // Whether the loaded section has the key; no entry is made.
    bool HasString(std::string const& key) const;
    // The entry of the key, made empty (no text, no font) when it is not there.
    StringData& operator[](std::string const& key) { return m_strings[key]; }

private:
    StringTable() = default;
    ~StringTable() = default;
    StringTable(StringTable const&) = delete;
    StringTable& operator=(StringTable const&) = delete;

    std::map<std::string, StringData> m_strings;

    static StringTable* s_singleton;
};

} // namespace quorl
