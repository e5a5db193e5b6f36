// A growing byte buffer of fixed 1024-byte blocks (no block is ever moved), which can be
// enciphered as a whole with the data-file cipher and written to a file in one go. Writing
// is safe: a temporary file beside the target, every write checked, flushed to disk, then
// renamed over the target; any failure leaves the old file as it was and reports false.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quorl
{

class WriteBuffer
{
public:
    static constexpr unsigned kBlockSize = 1024;

    WriteBuffer() = default;
    WriteBuffer(WriteBuffer const&) = delete;
    WriteBuffer& operator=(WriteBuffer const&) = delete;

    void Append(char c);
    // UTF-8: one to four bytes up to 0x1FFFFF; nothing above.
    void Append(wchar_t c);
    // The bytes up to the first NUL.
    void Append(std::string const& text);
    // Raw bytes, NULs included.
    void Append(char const* data, std::size_t length);

    // Enciphers the whole content in place, the key position starting at its length.
    void Encrypt();
    // Replaces the file at `path` with the content (see the header comment).
    bool WriteToFile(std::string const& path) const;

    std::size_t GetLength() const;
    std::size_t GetNumBlocks() const { return m_blocks.size(); }
    unsigned GetFill() const { return m_fill; } // bytes used in the last block
    std::string ToString() const;

private:
    // Calls f(data, length) for every block's used bytes, in order.
    template <typename F> void ForEachBlock(F&& f) const;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    unsigned m_fill = kBlockSize; // so the first byte appended starts the first block
};

} // namespace quorl
