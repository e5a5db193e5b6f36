/*
 * Parses a whole XML text in place and answers queries on the resulting tree. ReadBuffer records
 * the document on a stack, then lets XmlParser write terminators into the text and link nodes
 * carved from a shared arena of blocks. Both the document stack and the arena position are
 * file-level state, so closing a document means freeing its text and rewinding the arena to the
 * mark taken at its opening. Arena space can therefore only be given back from the top down. The
 * getters walk the linked lists and convert the raw value text on each call, without caching.
 */
#include "core/XmlNode.h"

#include "core/Utf8.h"
#include "core/Utilities.h"

#include <cassert>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this macro, Clang through __has_feature below; either one
// turns on the arena poisoning.
#define QUORL_ASAN_ARENA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORL_ASAN_ARENA 1
#endif
#endif
#ifdef QUORL_ASAN_ARENA
#include <sanitizer/asan_interface.h>
#define QUORL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QUORL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
// Without ASan the arguments are still evaluated and discarded, so variables used only for
// poisoning raise no unused warnings.
#define QUORL_POISON(p, n) ((void)(p), (void)(n))
#define QUORL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quorl
{

namespace
{

// A completely full block leaves the offset at 16384, which still fits the 16-bit offset half of a
// mark.
constexpr unsigned kBlockSize = 16384;
constexpr unsigned kMaxBlocks = 65536; // what the 16-bit block index of a mark can address
constexpr unsigned kSpareBytes = 100;

// Alloc rounds each request up to 8, so with these sizes the rounding wastes nothing and records
// lie back to back.
static_assert(sizeof(XmlNode) % 8 == 0 && sizeof(XmlAttribute) % 8 == 0,
              "arena records keep 8-byte alignment");

// One open document. Older documents may be closed early (CloseDocument): their buffer goes
// at once, their arena space when they reach the top of the stack.
struct OpenDocument
{
    std::string path;
    std::unique_ptr<char[]> buffer;
    std::uint32_t mark = 0; // arena position at opening
    // Stays null until the parse has succeeded; afterwards it is the key by which CloseDocument
    // finds this entry.
    XmlNode const* root = nullptr;
    // Set only on an entry that has newer ones above it. The buffer is gone by then, but the entry
    // must stay because its mark is still needed to rewind the arena.
    bool closed = false;
};

// Oldest first, newest at the back. Marks never decrease from front to back, which lets one rewind
// release everything above a mark.
std::vector<OpenDocument> s_openFiles;
// Blocks survive a rewind and are filled again by later documents; only Shutdown frees them.
std::vector<std::unique_ptr<char[]>> s_allocBuffers;
std::uint16_t s_currentAllocBuffer = 0;
std::uint16_t s_currentAllocOffset = 0;
unsigned s_blockLimit = kMaxBlocks;
char* s_currentBlock = nullptr; // the data of block s_currentAllocBuffer

// Byte classes of the grammar. Separators inside tags are 0..32, and a byte of 128 or above
// ends a name and counts as one. Names are the other bytes except '/' and '>'. An attribute
// name stops at a separator, '=' or '>'.
enum : unsigned char
{
    kSep = 1,
    kName = 2,
    kAttrStop = 4,
};

struct ByteClasses
{
    unsigned char c[256];
    constexpr ByteClasses() : c()
    {
        for (int b = 0; b < 256; ++b)
        {
            bool const sep = b <= 32 || b >= 128;
            // The classes overlap on purpose. '=' is both kName and kAttrStop, so it may occur in
            // an element name but ends an attribute name. '/' has no class at all: it ends an
            // element name yet may occur inside an attribute name.
            c[b] = static_cast<unsigned char>((sep ? kSep : 0) |
                                              (!sep && b != '/' && b != '>' ? kName : 0) |
                                              (sep || b == '=' || b == '>' ? kAttrStop : 0));
        }
    }
};
constexpr ByteClasses kClasses;

inline bool Is(char ch, unsigned char cls)
{
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise become a negative
    // index.
    return (kClasses.c[static_cast<unsigned char>(ch)] & cls) != 0;
}

inline char* SkipSeparators(char* p, char* end)
{
    while (p < end && Is(*p, kSep))
        ++p;
    return p;
}

// Document-level whitespace: 32, 9, 10 and 13 only.
inline char* SkipWhitespace(char* p, char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

// Past the first '>' at or after `from` whose `count` preceding bytes (all at or after
// `from`) equal `mark`; null when the text ends first. "?>" ends a declaration, "-->" a
// comment.
char* SkipPast(char* from, char* end, char mark, int count)
{
    // Starting `count` bytes in keeps gt[-i] from looking before `from`. For "<!-->" the caller
    // passes the address of "-->", the search starts at '>' and both dashes match, so that is a
    // complete comment. For "<?>" the search starts after the '>', which therefore does not end
    // the declaration.
    char* p = from + count;
    while (p < end)
    {
        char* gt = static_cast<char*>(std::memchr(p, '>', std::size_t(end - p)));
        if (!gt)
            return nullptr;
        bool match = true;
        for (int i = 1; i <= count; ++i)
            match = match && gt[-i] == mark;
        if (match)
            return gt + 1;
        p = gt + 1;
    }
    return nullptr;
}

std::uint32_t CurrentMark()
{
    // Block 2 at offset 48 gives 0x00020030. With the block in the high half, marks compare as
    // plain integers in allocation order.
    return (std::uint32_t(s_currentAllocBuffer) << 16) | s_currentAllocOffset;
}

// Poisons the arena between two positions (block << 16 | offset), `to` exclusive.
void PoisonRange(std::uint32_t from, std::uint32_t to)
{
    unsigned block = from >> 16;
    unsigned offset = from & 0xFFFFu;
    while (block < s_allocBuffers.size() && ((block << 16) | offset) < to)
    {
        // Blocks before the last are poisoned to their end, the last one up to the offset in `to`.
        // From block 0 offset 16000 to block 1 offset 64, that is 384 bytes and then 64 bytes.
        unsigned const stop = block == (to >> 16) ? (to & 0xFFFFu) : kBlockSize;
        QUORL_POISON(s_allocBuffers[block].get() + offset, stop - offset);
        ++block;
        offset = 0;
    }
}

void PushAllocMark()
{
    // Creates the first block on demand, also after a Shutdown. It has to run before any Alloc,
    // which uses s_currentBlock without a null check.
    if (s_allocBuffers.empty())
    {
        s_allocBuffers.emplace_back(new char[kBlockSize]);
        QUORL_POISON(s_allocBuffers.back().get(), kBlockSize);
        s_currentAllocBuffer = 0;
        s_currentAllocOffset = 0;
        s_currentBlock = s_allocBuffers[0].get();
    }
}

// Restores the arena to `mark`. In ASan builds everything allocated since is poisoned, so a
// node used after its document closed is caught wherever it is used.
void PopAllocMark(std::uint32_t mark)
{
    // The poisoning comes first because CurrentMark still has to report the old end of the arena;
    // after the assignments below that position is lost.
    PoisonRange(mark, CurrentMark());
    s_currentAllocBuffer = std::uint16_t(mark >> 16);
    s_currentAllocOffset = std::uint16_t(mark & 0xFFFFu);
    s_currentBlock = s_allocBuffers[s_currentAllocBuffer].get();
}

// Alloc when the current block is full: the next block, appended when needed. Null when the
// block limit is reached.
void* AllocInNextBlock(unsigned n)
{
    // Whatever is left at the end of the old block stays unused, so a record never spans two
    // blocks.
    unsigned const next = unsigned(s_currentAllocBuffer) + 1u;
    if (next >= s_blockLimit)
        return nullptr;
    // After a rewind the next block often exists already and is reused; a new one is needed only
    // when the current block is the last in the list.
    if (next == s_allocBuffers.size())
    {
        s_allocBuffers.emplace_back(new char[kBlockSize]);
        QUORL_POISON(s_allocBuffers.back().get(), kBlockSize);
    }
    s_currentAllocBuffer = std::uint16_t(next);
    s_currentBlock = s_allocBuffers[next].get();
    QUORL_UNPOISON(s_currentBlock, n);
    s_currentAllocOffset = std::uint16_t(n);
    return s_currentBlock;
}

// `bytes` rounded up to 8, carved from the current block while it has room.
inline void* Alloc(unsigned long bytes)
{
    // For example 20 bytes become (20 + 7) & ~7 = 24. The offset thus stays a multiple of 8.
    unsigned const n = unsigned((bytes + 7u) & ~7ul);
    // A request that ends exactly at the block size still fits: offset 16352 plus 32 gives 16384
    // and stays in this block.
    if (s_currentAllocOffset + n > kBlockSize)
        return AllocInNextBlock(n);
    char* const p = s_currentBlock + s_currentAllocOffset;
    QUORL_UNPOISON(p, n);
    s_currentAllocOffset = std::uint16_t(s_currentAllocOffset + n);
    return p;
}

// The first `c` in [p, end), or null; eight bytes at a time where it can.
inline char* FindByte(char* p, char* end, char c)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t const ones = 0x0101010101010101ull;
    std::uint64_t const highs = 0x8080808080808080ull;
    // Repeats the wanted byte in all eight positions, so the XOR below turns each matching byte
    // into zero.
    std::uint64_t const pattern = ones * static_cast<unsigned char>(c);
    for (; end - p >= 8; p += 8)
    {
        std::uint64_t w;
        // memcpy allows a load from an unaligned address, since p can stand anywhere in the text.
        std::memcpy(&w, p, 8);
        w ^= pattern;
        // The lowest flagged byte is the first zero byte of w, the first match.
        std::uint64_t const zero = (w - ones) & ~w & highs;
        // Borrows in the subtraction can flag a wrong byte only above the first real match, so the
        // lowest flag is exact. A match in byte 3 sets bit 31 as the lowest; 31 >> 3 gives 3
        // again.
        if (zero)
            return p + (__builtin_ctzll(zero) >> 3);
    }
    // The last seven bytes or fewer are checked singly, so nothing is read at or past `end`.
    for (; p < end; ++p)
        if (*p == c)
            return p;
    return nullptr;
#else
    return static_cast<char*>(std::memchr(p, c, std::size_t(end - p)));
#endif
}

// Closes the newest document, then every older one already marked closed that is now on top.
void PopDocuments()
{
    // Needs at least one open document. With A, B and C open and B already marked closed, closing
    // C removes C and then B, and stops at A. The top entry is therefore never a closed one once
    // this returns.
    do
    {
        OpenDocument& doc = s_openFiles.back();
        // Copied out because pop_back destroys the entry that `doc` refers to.
        std::uint32_t const mark = doc.mark;
        s_openFiles.pop_back(); // frees the buffer
        PopAllocMark(mark);
    } while (!s_openFiles.empty() && s_openFiles.back().closed);
}

// Integer reading: leading whitespace, a sign, then digits up to the first non-digit,
// accumulated in 64 bits and held once far beyond the 32-bit range.
std::int64_t ReadInteger(char const* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    std::int64_t v = 0;
    // Once v reaches 2^40, further digits are consumed but no longer added. v stays below about
    // 1.1e13, so no length of digits can overflow it, and it is still large enough for the callers
    // to saturate.
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v < (std::int64_t(1) << 40))
            v = v * 10 + (*s - '0');
    return negative ? -v : v;
}

locale_t CLocale()
{
    // Created once, on first use, and kept for the life of the process. It fixes '.' as the
    // decimal point whatever locale the program has set.
    static locale_t const c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

double ReadDouble(char const* text)
{
    locale_t const c = CLocale();
    // If the C locale could not be created, the reading falls back to the program's current
    // locale.
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

} // namespace

// The in-place parser. Elements are parsed with an explicit stack, so deep nesting cannot
// exhaust the call stack.
class XmlParser
{
public:
    XmlParser(char* text, char* end) : m_p(text), m_end(end) {}

    XmlNode* ParseDocument()
    {
        for (;;)
        {
            m_p = SkipWhitespace(m_p, m_end);
            // The first byte that is not whitespace must be '<'. Anything else ahead of the root,
            // a UTF-8 byte-order mark included, fails the document.
            if (m_end - m_p < 2 || *m_p != '<')
                return nullptr;
            if (m_p[1] == '?')
                m_p = SkipPast(m_p + 2, m_end, '?', 1);
            else if (m_p[1] == '!')
                m_p = SkipPast(m_p + 2, m_end, '-', 2);
            else
                break;
            if (!m_p)
                return nullptr;
        }
        ++m_p; // '<'
        XmlNode* root = NewNode();
        if (!root)
            return nullptr;
        // Parsing ends with the root's end tag; whatever follows it in the text is not looked at.
        return ParseTree(root) ? root : nullptr;
    }

private:
    // An element whose end tag has not been reached. Keeping lastChild here makes appending a
    // child constant time, and nameLength tells how many bytes of the end tag to skip.
    struct Open
    {
        XmlNode* node;
        XmlNode* lastChild;
        std::size_t nameLength;
    };

    XmlNode* NewNode()
    {
        void* mem = Alloc(sizeof(XmlNode));
        // Nodes are never destroyed one by one; their memory is simply reclaimed when the arena is
        // rewound.
        return mem ? new (mem) XmlNode() : nullptr;
    }

    // `root`'s '<' has been consumed. Parses it and its whole content.
    bool ParseTree(XmlNode* root)
    {
        bool empty = false;
        std::size_t nameLength = 0;
        if (!ParseStartTag(root, empty, nameLength))
            return false;
        if (empty)
            return true;
        m_stack.clear();
        m_stack.push_back(Open{root, nullptr, nameLength});
        while (!m_stack.empty())
        {
            // Separators include bytes of 128 and above, so such bytes between tags are passed
            // over, while other text there fails the check below.
            m_p = SkipSeparators(m_p, m_end);
            if (m_end - m_p < 2 || *m_p != '<')
                return false; // character data, or the text ended inside an element
            char const next = m_p[1];
            if (next == '!')
            {
                m_p = SkipPast(m_p + 2, m_end, '-', 2);
                if (!m_p)
                    return false;
            }
            else if (next == '/')
            {
                // The closing name is skipped by its length, not compared.
                m_p = SkipSeparators(m_p + 2, m_end);
                // Checked before advancing, so the pointer cannot move beyond the end of the text.
                if (std::size_t(m_end - m_p) < m_stack.back().nameLength)
                    return false;
                m_p = SkipSeparators(m_p + m_stack.back().nameLength, m_end);
                if (m_p >= m_end)
                    return false;
                ++m_p; // taken as '>'
                m_stack.pop_back();
            }
            else if (next == '?')
            {
                // A "<?" is accepted only ahead of the root; inside an element it fails the
                // document.
                return false;
            }
            else
            {
                ++m_p;
                XmlNode* child = NewNode();
                if (!child)
                    return false;
                // This reference is valid only until the push_back below, which may move the
                // stack's storage.
                Open& parent = m_stack.back();
                if (parent.lastChild)
                    parent.lastChild->m_nextSibling = child;
                else
                    parent.node->m_firstChild = child;
                // The child is linked before its own tag is parsed. If that fails, the half-built
                // tree is never seen, because ReadBuffer then drops the whole document.
                parent.lastChild = child;
                if (!ParseStartTag(child, empty, nameLength))
                    return false;
                // An element closed by '/' has no content, so it never becomes a parent on the
                // stack.
                if (!empty)
                    m_stack.push_back(Open{child, nullptr, nameLength});
            }
        }
        return true;
    }

    // After '<': the name and the attributes up to '/' plus one byte, or '>'.
    bool ParseStartTag(XmlNode* node, bool& empty, std::size_t& nameLength)
    {
        char* p = SkipSeparators(m_p, m_end);
        char* const name = p;
        while (p < m_end && Is(*p, kName))
            ++p;
        // Only remembered here: writing the terminator now could wipe out the '/' or '>' that the
        // loop has yet to read.
        char* const nameEnd = p;
        XmlAttribute* last = nullptr;
        for (;;)
        {
            p = SkipSeparators(p, m_end);
            if (p >= m_end)
                return false;
            if (*p == '/')
            {
                if (m_end - p < 2)
                    return false;
                p += 2; // the byte after '/' is taken as '>'
                empty = true;
                break;
            }
            if (*p == '>')
            {
                ++p;
                empty = false;
                break;
            }
            XmlAttribute* attribute = ParseAttribute(p);
            if (!attribute)
                return false;
            if (last)
                last->m_next = attribute;
            else
                node->m_firstAttribute = attribute;
            // Appending at the tail keeps the order of the text, which is why the first of two
            // attributes with the same name wins in GetAttribute.
            last = attribute;
        }
        // The byte after the name (a separator, '/' or '>') has been read; it becomes the
        // name's terminator.
        node->m_name = name;
        if (nameEnd < m_end)
            *nameEnd = '\0';
        nameLength = std::size_t(nameEnd - name);
        m_p = p;
        return true;
    }

    // Takes one attribute and leaves p just after its closing quote. For id="7" the '=' becomes
    // the terminator of "id", the opening quote is stepped over, and the closing quote becomes the
    // terminator of "7".
    XmlAttribute* ParseAttribute(char*& p)
    {
        char* const name = p;
        while (p < m_end && !Is(*p, kAttrStop))
            ++p;
        p = SkipSeparators(p, m_end); // separators before '=' stay part of the name
        if (p >= m_end)
            return nullptr;
        *p++ = '\0'; // the byte reached is taken as '='
        p = SkipSeparators(p, m_end);
        if (p >= m_end)
            return nullptr;
        ++p; // any byte opens the value
        char* const value = p;
        // Only '"' ends a value, so '<', '>' and '/' may stand inside one unescaped.
        char* const quote = FindByte(p, m_end, '"');
        if (!quote)
            return nullptr;
        *quote = '\0';
        p = quote + 1;
        void* mem = Alloc(sizeof(XmlAttribute));
        if (!mem)
            return nullptr;
        XmlAttribute* attribute = new (mem) XmlAttribute();
        attribute->m_name = name;
        attribute->m_value = value;
        return attribute;
    }

    char* m_p;
    char* m_end;
    std::vector<Open> m_stack;
};

// --- Documents ---------------------------------------------------------------------------

XmlNode const* XmlNode::ReadFile(std::string const& path, bool decipher)
{
    unsigned size = 0;
    std::unique_ptr<char[]> buffer = Utilities::ReadFile(path, &size, kSpareBytes);
    if (!buffer)
        return nullptr;
    return ReadBuffer(std::move(buffer), size, path, decipher);
}

XmlNode const* XmlNode::ReadResourceFile(std::string const& name, bool decipher)
{
    return ReadFile(Utilities::GetResourcePath(name), decipher);
}

XmlNode const* XmlNode::ReadUserFile(std::string const& name, bool decipher)
{
    return ReadFile(Utilities::GetUserPath(name), decipher);
}

XmlNode const* XmlNode::ReadBuffer(std::unique_ptr<char[]> text, unsigned length,
                                   std::string const& path, bool decipher)
{
    if (!text)
        return nullptr;
    // Taken before `text` is moved into the document entry; the move leaves the characters where
    // they are, so this pointer stays valid for the parser.
    char* const begin = text.get();
    if (decipher)
    {
        unsigned position = length;
        // Runs over the text in place and has to come before the parser, which overwrites bytes of
        // it with terminators.
        Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(begin), length, position);
    }
    // Must precede CurrentMark, so that the mark refers to a block that exists.
    PushAllocMark();
    OpenDocument doc;
    doc.path = path;
    doc.buffer = std::move(text);
    doc.mark = CurrentMark();
    // The entry is pushed before parsing so that a failure can be undone like a normal close:
    // PopDocuments frees the text and rewinds over the nodes made so far.
    s_openFiles.push_back(std::move(doc));

    XmlNode const* root = XmlParser(begin, begin + length).ParseDocument();
    if (!root)
    {
        PopDocuments();
        return nullptr;
    }
    s_openFiles.back().root = root;
    return root;
}

void XmlNode::CloseFile(XmlNode const* root)
{
    if (!root || s_openFiles.empty())
        return;
    assert(s_openFiles.back().root == root && "documents close in reverse order of opening");
    PopDocuments();
}

void XmlNode::CloseDocument(XmlNode const* root)
{
    if (!root)
        return;
    // Searches from newest to oldest. Entries already closed are skipped, so closing the same
    // older document twice has no further effect.
    for (std::size_t i = s_openFiles.size(); i-- > 0;)
    {
        OpenDocument& doc = s_openFiles[i];
        if (doc.root != root || doc.closed)
            continue;
        if (i + 1 == s_openFiles.size())
        {
            PopDocuments();
            return;
        }
        // Its arena space lies below the newer documents: it goes when they have gone.
        doc.closed = true;
        doc.buffer.reset();
        // This document's nodes end where the next one's begin, so the next entry's mark is the
        // upper bound. That entry exists because the newest document was handled above.
        PoisonRange(doc.mark, s_openFiles[i + 1].mark);
        return;
    }
}

void XmlNode::Shutdown()
{
    // Releases every remaining text, so all roots still held become invalid. The blocks are
    // unpoisoned before they are freed, as their memory returns to the allocator. A later
    // ReadBuffer starts again with a new first block.
    s_openFiles.clear();
    for (auto& block : s_allocBuffers)
        QUORL_UNPOISON(block.get(), kBlockSize);
    s_allocBuffers.clear();
    s_allocBuffers.shrink_to_fit();
    s_currentAllocBuffer = 0;
    s_currentAllocOffset = 0;
    s_currentBlock = nullptr;
}

unsigned XmlNode::GetNumOpenFiles()
{
    return unsigned(s_openFiles.size());
}

std::uint32_t XmlNode::GetAllocPosition()
{
    return CurrentMark();
}

void XmlNode::SetArenaBlockLimit(unsigned limit)
{
    // Zero or too large a value restores the full limit. The first block is made without
    // consulting it, so a limit of 1 still leaves one block to fill.
    s_blockLimit = limit == 0 || limit > kMaxBlocks ? kMaxBlocks : limit;
}

// --- Elements ----------------------------------------------------------------------------

XmlNode const* XmlNode::GetChild(char const* name) const
{
    // Direct children only, compared exactly and case-sensitively; of several with the same name
    // the first is returned.
    if (!name)
        return nullptr;
    for (XmlNode const* child = m_firstChild; child; child = child->m_nextSibling)
        if (std::strcmp(child->m_name, name) == 0)
            return child;
    return nullptr;
}

// Walks the sibling list on every call, so callers that loop over the children do better to follow
// the siblings themselves.
unsigned XmlNode::GetNumChildren() const
{
    unsigned n = 0;
    for (XmlNode const* child = m_firstChild; child; child = child->m_nextSibling)
        ++n;
    return n;
}

template <>
XmlNode const* XmlNode::GetChildByAttribute<std::string>(char const* attribute,
                                                         std::string const& value) const
{
    // A null attribute name matches no child, because GetAttribute then returns null for each of
    // them.
    for (XmlNode const* child = m_firstChild; child; child = child->m_nextSibling)
    {
        char const* v = child->GetAttribute(attribute);
        if (v && value.compare(v) == 0)
            return child;
    }
    return nullptr;
}

// --- Attributes --------------------------------------------------------------------------

char const* XmlNode::GetAttribute(char const* name) const
{
    // A null name counts as absent, so the typed getters built on this one fall back to their
    // defaults.
    if (!name)
        return nullptr;
    for (XmlAttribute const* a = m_firstAttribute; a; a = a->m_next)
        if (std::strcmp(a->m_name, name) == 0)
            return a->m_value;
    return nullptr;
}

std::string XmlNode::GetText(XmlNode const* node, char const* name)
{
    char const* const value = node ? node->GetAttribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

bool XmlNode::GetAttribute(char const* name, std::string& out) const
{
    char const* v = GetAttribute(name);
    if (!v)
    {
        out.clear();
        return false;
    }
    out = v;
    return true;
}

int XmlNode::TextToInt(char const* text)
{
    std::int64_t const v = ReadInteger(text);
    if (v > 2147483647)
        return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int and its negation would have
    // a wider type.
    if (v < -2147483647 - 1)
        return -2147483647 - 1;
    return int(v);
}

unsigned XmlNode::TextToUnsigned(char const* text)
{
    std::int64_t v = ReadInteger(text);
    if (v > 4294967295)
        v = 4294967295;
    if (v < -2147483647 - 1)
        v = -2147483647 - 1;
    // Going through 64 unsigned bits keeps the low 32: "-5" gives 4294967291. "-3000000000" is
    // first held at -2147483648 and so gives 2147483648.
    return static_cast<unsigned>(static_cast<std::uint64_t>(v));
}

double XmlNode::TextToDouble(char const* text)
{
    return ReadDouble(text);
}

bool XmlNode::GetAttribute(char const* name, int& out, int def) const
{
    char const* v = GetAttribute(name);
    // The default stands in only for an absent attribute. Present text without digits, such as an
    // empty value, gives 0 and returns true.
    out = v ? TextToInt(v) : def;
    return v != nullptr;
}

bool XmlNode::GetAttribute(char const* name, unsigned& out, unsigned def) const
{
    char const* v = GetAttribute(name);
    out = v ? TextToUnsigned(v) : def;
    return v != nullptr;
}

bool XmlNode::GetAttribute(char const* name, float& out, float def) const
{
    char const* v = GetAttribute(name);
    out = v ? float(TextToDouble(v)) : def;
    return v != nullptr;
}

bool XmlNode::GetBoolAttribute(char const* name, bool& out, bool def) const
{
    char const* v = GetAttribute(name);
    out = v ? TextToInt(v) != 0 : def;
    return v != nullptr;
}

bool XmlNode::GetInvBoolAttribute(char const* name, bool& out, bool def) const
{
    char const* v = GetAttribute(name);
    // An empty value or a word reads as 0, so it gives true here and false in GetBoolAttribute.
    out = v ? TextToInt(v) == 0 : def;
    return v != nullptr;
}

bool XmlNode::GetTimeAttribute(char const* name, unsigned& out, unsigned def) const
{
    char const* v = GetAttribute(name);
    if (!v)
    {
        out = def;
        return false;
    }
    float const seconds = float(TextToDouble(v));
    float const ms = 1000.0f * seconds;
    // Written as a negated comparison so that NaN takes this branch too. The range tests come
    // before the conversion because converting an out-of-range float to unsigned is undefined.
    // "1.5" gives 1500; "0.0004" gives 0.4, truncated to 0.
    if (!(ms > 0.0f))
        out = 0;
    else if (ms >= 4294967296.0f)
        out = 4294967295u;
    else
        out = unsigned(ms);
    return true;
}

bool XmlNode::GetAngleAttribute(char const* name, float& out, bool& relative, float def,
                                bool defRelative) const
{
    char const* v = GetAttribute(name);
    if (!v)
    {
        out = def;
        relative = defRelative;
        return false;
    }
    // Looks at the very first character only, so a sign after leading whitespace still sets the
    // value's sign but does not make it relative.
    relative = v[0] == '-' || v[0] == '+';
    float const d = float(TextToDouble(v));
    // "90" gives 180 x 3.1415927 / 360, about 1.5707964. The sign is kept, so "-90" is relative
    // with a negative angle.
    out = (d + d) * 3.1415927f / 360.0f;
    return true;
}

bool XmlNode::GetAttribute(char const* name, std::wstring& out) const
{
    // Needed here because DecodeWide appends to whatever `out` already holds.
    out.clear();
    char const* v = GetAttribute(name);
    if (!v)
        return false;
    DecodeWide(v, out);
    return true;
}

void XmlNode::DecodeWide(char const* text, std::wstring& out)
{
    // A code point is written only when the next lead byte, a byte below 0x80 or the end of the
    // text shows that it is complete.
    std::uint32_t c = 0; // pending code point, 0 = none
    for (unsigned char const* s = reinterpret_cast<unsigned char const*>(text); *s; ++s)
    {
        unsigned const b = *s;
        if (b >= 0xC0)
        {
            if (c)
                out.push_back(wchar_t(c));
            // The payload is the bits below the highest 0 bit among bits 5, 4, 3, ...; 0xFE
            // and 0xFF carry none.
            int zero = 5;
            while (zero >= 0 && (b & (1u << zero)))
                --zero;
            // For 0xC3 bit 5 is clear, so the low five bits give 3; a following 0xA9 makes 3 x 64
            // + 41 = 233. For 0xE2 the highest clear bit is 4, and the low four bits give 2.
            c = zero > 0 ? (b & ((1u << zero) - 1u)) : 0u;
        }
        else if (b >= 0x80)
        {
            c = c * 64u + (b & 0x3Fu);
        }
        else
        {
            if (c)
                out.push_back(wchar_t(c));
            c = 0;
            if (b != '&')
            {
                out.push_back(wchar_t(b));
                continue;
            }
            char const* entity = reinterpret_cast<char const*>(s + 1);
            // Looks through the whole rest of the text, so a plain '&' is paired with the next ';'
            // however far away it is.
            char const* semicolon = std::strchr(entity, ';');
            if (!semicolon)
                return; // an entity without ';' ends the text
            std::uint32_t e = 0;
            if (entity[0] == '#')
            {
                for (char const* d = entity + 1; *d >= '0' && *d <= '9'; ++d)
                {
                    e = e * 10u + unsigned(*d - '0');
                    // Stopping here keeps e far below the 32-bit limit, however many digits
                    // follow.
                    if (e > 0x10FFFFu)
                        break;
                }
                if (e > 0x10FFFFu)
                    e = 0; // beyond Unicode: nothing
            }
            else
            {
                // Setting bit 0x20 makes the letters lower case. One or two letters decide the
                // entity, so "&AMP;" and "&amp;" read alike.
                char const first = char(entity[0] | 0x20);
                char const second = entity[0] ? char(entity[1] | 0x20) : '\0';
                if (first == 'a' && second == 'm')
                    e = '&';
                else if (first == 'a' && second == 'p')
                    e = '\'';
                else if (first == 'g')
                    e = '>';
                else if (first == 'l')
                    e = '<';
                else if (first == 'q')
                    e = '"';
            }
            // With e still 0 nothing is written, and an unknown entity disappears together with
            // all its text up to the ';'.
            if (e)
                out.push_back(wchar_t(e));
            // Left on the ';', which the loop's own increment then steps over.
            s = reinterpret_cast<unsigned char const*>(semicolon);
        }
    }
    // Writes a multi-byte character that stood at the very end of the text.
    if (c)
        out.push_back(wchar_t(c));
}

void XmlNode::DecodeNarrow(char const* text, std::string& out)
{
    // Happens before the text is read, so `text` must not point into `out`.
    out.clear();
    if (!text)
        return;
    // In the same order as kCharacters. The ';' is part of each name, so an unterminated "&amp"
    // does not match and stays as written.
    static char const* const kNames[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    static char const kCharacters[] = {'&', '<', '>', '"', '\''};
    for (char const* s = text; *s; ++s)
    {
        if (*s != '&')
        {
            out.push_back(*s);
            continue;
        }
        char const* const entity = s + 1;
        std::size_t length = 0; // bytes of the entity after '&', ';' included; 0 = none
        for (std::size_t i = 0; i < sizeof kCharacters && !length; ++i)
        {
            std::size_t const n = std::strlen(kNames[i]);
            if (std::strncmp(entity, kNames[i], n) == 0)
            {
                out.push_back(kCharacters[i]);
                length = n;
            }
        }
        if (!length && entity[0] == '#')
        {
            unsigned value = 0;
            char const* d = entity + 1;
            // The bound on value ends the loop right after it passes 0x10FFFF, before the
            // multiplication could overflow.
            for (; *d >= '0' && *d <= '9' && value <= 0x10FFFFu; ++d)
                value = value * 10u + unsigned(*d - '0');
            if (d > entity + 1 && *d == ';' && value <= 0x10FFFFu)
            {
                if (value)
                    AppendUtf8(out, value);
                // For "&#65;" d stands on the ';' at distance 3, so the length is 4 and s ends on
                // that ';'. "&#0;" is consumed in the same way without adding anything.
                length = std::size_t(d - entity) + 1;
            }
        }
        // When nothing matched, only the '&' is written here; the bytes after it are copied by the
        // following rounds, so "&foo;" comes out unchanged.
        if (length)
            s += length;
        else
            out.push_back('&');
    }
}

} // namespace quorl
