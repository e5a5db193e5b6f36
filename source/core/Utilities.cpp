/*
 * Rewrites path separators, applies the repeating-key XOR cipher to buffers, and builds resource
 * paths from names that first pass a containment check. The cipher keeps no state of its own: the
 * caller's key position carries it from one call to the next.
 */
#include "core/Utilities.h"

#include "core/CipherKey.h"

#include <cstring>

namespace quorl
{

void Utilities::FixFilePath(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

void Utilities::FixFilePath(char* path)
{
    if (!path)
        return;
    for (; *path; ++path)
        if (*path == '\\')
            *path = '/';
}

namespace
{

// The key twice over, so any 128 consecutive key bytes starting at position p are
// kDoubledKey[p % 128 ...].
struct DoubledKey
{
    // A block starts at index 127 at the latest and so ends at 254 at the latest, which lets the
    // block loop read its key without wrapping.
    unsigned char bytes[256];
    constexpr DoubledKey() : bytes()
    {
        for (int i = 0; i < 256; ++i)
            bytes[i] = static_cast<unsigned char>(kCipherKey[i & 127]);
    }
};
constexpr DoubledKey kDoubledKey;

} // namespace

void Utilities::CryptBuffer(unsigned char* buffer, unsigned length, unsigned& keyPosition)
{
    // 128 bytes at a time in 16-byte words, then byte by byte.
    using Word = unsigned char __attribute__((vector_size(16)));
    unsigned pos = keyPosition;
    unsigned i = 0;
    for (; length - i >= 128; i += 128, pos += 128)
    {
        unsigned char const* key = kDoubledKey.bytes + (pos & 127u);
        for (unsigned j = 0; j < 128; j += 16)
        {
            Word b;
            Word k;
            // Copying through memcpy lets the buffer and the key start at any alignment.
            std::memcpy(&b, buffer + i + j, 16);
            std::memcpy(&k, key + j, 16);
            b ^= k;
            std::memcpy(buffer + i + j, &b, 16);
        }
    }
    for (; i < length; ++i, ++pos)
        buffer[i] ^= kDoubledKey.bytes[pos & 127u];
    // Handed back so that a buffer enciphered in consecutive pieces comes out as it would from a
    // single call.
    keyPosition = pos;
}

bool Utilities::IsContainedName(std::string const& name)
{
    if (name.empty())
        return true;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    // Counts the folders entered so far. "a/../b" goes 1, 0, 1 and passes; "a/../../b" goes 1, 0,
    // -1 and fails at once, even though a later part descends again. Empty parts and "." leave the
    // count alone.
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        std::size_t const len = end - start;
        if (len == 2 && name.compare(start, 2, "..") == 0)
        {
            if (--depth < 0)
                return false;
        }
        else if (len != 0 && !(len == 1 && name[start] == '.'))
        {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string Utilities::GetResourcePath(std::string const& name)
{
    if (!IsContainedName(name))
        return std::string();
    return GetResourceFolder() + "/" + name;
}

} // namespace quorl
