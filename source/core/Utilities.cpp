#include "core/Utilities.h"

#include "core/CipherKey.h"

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

void Utilities::CryptBuffer(unsigned char* buffer, unsigned length, unsigned& keyPosition)
{
    unsigned pos = keyPosition;
    for (unsigned i = 0; i < length; ++i, ++pos)
        buffer[i] ^= static_cast<unsigned char>(kCipherKey[pos & 127u]);
    keyPosition = pos;
}

bool Utilities::IsContainedName(std::string const& name)
{
    if (name.empty())
        return true;
    if (name[0] == '/' || name[0] == '\\')
        return false;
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
