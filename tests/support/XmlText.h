// Parses XML text held in memory, as the reader parses a file: the text is copied into a
// buffer of exactly its length, so a read past the text is caught by AddressSanitizer. The
// document stays open; close it with XmlNode::CloseFile or hold it in an XmlDocument.
#pragma once

#include "core/XmlNode.h"

#include <cstring>
#include <memory>
#include <string>

namespace quorl::test
{

inline XmlNode const* ParseXml(std::string const& text, bool decipher = false)
{
    std::unique_ptr<char[]> buffer(new char[text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    return XmlNode::ReadBuffer(std::move(buffer), unsigned(text.size()), "<memory>", decipher);
}

} // namespace quorl::test
