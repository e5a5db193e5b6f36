/*
 * Collects bytes in fixed-size blocks, enciphers them in place and saves them through a temporary
 * file. The appending overloads end in the raw-byte one, which alone adds blocks and moves the
 * fill mark. Reading, enciphering and writing all rely on one rule: every block but the last is
 * full, and m_fill counts the bytes used in the last. Encrypt belongs after the final Append,
 * because the key position starts from the total length.
 */
#include "core/WriteBuffer.h"

#include "core/Utilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorl
{

template <typename F> void WriteBuffer::ForEachBlock(F&& f) const
{
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        f(m_blocks[i].get(), i + 1 == m_blocks.size() ? m_fill : kBlockSize);
}

void WriteBuffer::Append(char c)
{
    Append(&c, 1);
}

void WriteBuffer::Append(wchar_t wc)
{
    std::uint32_t const c = static_cast<std::uint32_t>(wc);
    if (c <= 0x7F)
    {
        Append(char(c));
    }
    else if (c <= 0x7FF)
    {
        Append(char(0xC0 | (c >> 6)));
        Append(char(0x80 | (c & 0x3F)));
    }
    else if (c <= 0xFFFF)
    {
        Append(char(0xE0 | (c >> 12)));
        Append(char(0x80 | ((c >> 6) & 0x3F)));
        Append(char(0x80 | (c & 0x3F)));
    }
    else if (c <= 0x1FFFFF)
    {
        Append(char(0xF0 | (c >> 18)));
        Append(char(0x80 | ((c >> 12) & 0x3F)));
        Append(char(0x80 | ((c >> 6) & 0x3F)));
        Append(char(0x80 | (c & 0x3F)));
    }
}

void WriteBuffer::Append(std::string const& text)
{
    Append(text.c_str(), std::strlen(text.c_str()));
}

void WriteBuffer::Append(char const* data, std::size_t length)
{
    while (length > 0)
    {
        // True for an empty buffer too, whose fill starts at kBlockSize. A block that has just
        // become full gets no successor until another byte arrives, so the last block is never
        // empty.
        if (m_fill == kBlockSize)
        {
            m_blocks.emplace_back(new char[kBlockSize]);
            m_fill = 0;
        }
        std::size_t const n = std::min<std::size_t>(length, kBlockSize - m_fill);
        std::memcpy(m_blocks.back().get() + m_fill, data, n);
        m_fill += unsigned(n);
        data += n;
        length -= n;
    }
}

std::size_t WriteBuffer::GetLength() const
{
    // Three blocks with a fill of 100 make 2 * 1024 + 100 = 2148 bytes.
    return m_blocks.empty() ? 0 : (m_blocks.size() - 1) * kBlockSize + m_fill;
}

std::string WriteBuffer::ToString() const
{
    std::string text;
    text.reserve(GetLength());
    ForEachBlock([&](char const* data, std::size_t n) { text.append(data, n); });
    return text;
}

void WriteBuffer::Encrypt()
{
    // The position wraps at 2^32, a multiple of the key length, so any length enciphers
    // exactly as one call would.
    unsigned position = unsigned(GetLength());
    // CryptBuffer advances position by reference, so the key runs on across block borders.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(m_blocks[i].get()),
                               i + 1 == m_blocks.size() ? m_fill : kBlockSize, position);
}

namespace
{

bool WriteAll(int fd, char const* data, std::size_t length)
{
    while (length > 0)
    {
        // A write may take only part of the data, so the loop continues with the rest; one
        // interrupted by a signal is repeated.
        ssize_t const n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= std::size_t(n);
    }
    return true;
}

// Flushes the folder entry of a renamed file; a failure only weakens durability.
void SyncFolderOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives the current folder.
    std::string const folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    int const fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool WriteBuffer::WriteToFile(std::string const& path) const
{
    if (path.empty())
        return false;
    // In the same folder as the target, so that the rename stays within one file system.
    std::string const temporary = path + ".tmp";
    int const fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    // ForEachBlock cannot be left early; after a failure the remaining blocks are passed over by
    // the short circuit.
    ForEachBlock([&](char const* data, std::size_t n) { ok = ok && WriteAll(fd, data, n); });
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The new content is already in place here, so the result of this flush does not change the
    // return value.
    SyncFolderOf(path);
    return true;
}

} // namespace quorl
