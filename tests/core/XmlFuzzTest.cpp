// A bounded fuzz run of the XML reader: a fixed-seed mutator over a small corpus, each text
// parsed from a buffer of exactly its length (so AddressSanitizer catches any read past it),
// every name and value checked to lie inside the buffer, every getter exercised.
#include "core/XmlNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using quorl::XmlAttribute;
using quorl::XmlNode;

namespace
{

// xorshift64*: fixed sequence on every platform.
class Rng
{
public:
    // The seed must not be zero: shifts and xors of a zero state give zero again, so Next would
    // return 0 forever.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        // The product is used for the result alone and never stored back, so the state keeps
        // following the plain shift sequence. The result is the upper 32 bits of the product.
        return std::uint32_t((m_state * 2685821657736338717ull) >> 32);
    }
    // Gives 0 to n - 1. With n of 0 it returns 0 and draws nothing, so the sequence does not
    // advance.
    std::uint32_t Below(std::uint32_t n) { return n ? Next() % n : 0; }

private:
    std::uint64_t m_state;
};

std::vector<std::string> Corpus()
{
    std::vector<std::string> corpus = {
        R"(<a x="1"/>)",
        R"(<a x="1"></a>)",
        R"(<a x="1"></b>)",
        R"(<?xml version="1.0"?><!-- c --><a/>)",
        "<r><a/><!-- between --><b/></r>",
        "<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>",
        R"(<a x ="1" y= "2"/>)",
        R"(<a v="&lt;b&gt; &#233; &amp;"/>)",
        "<a v=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"/>",
        "<a\xC3\xA9 x\xC3\xA9=\"1\"/>",
        R"(<layer clock="main"><background image="bg" left="0" right="1024"/></layer>)",
        R"(<config><audio looped="255" stream="128" wave="64"/><video width="800"/></config>)",
        R"(<s><action_list name="start"><fade_alpha sprite="x" time="0.5" alpha="255"/></action_list></s>)",
        R"(<a b>"x"/>)",
        "<a/x",
        "< a />",
        "<abc></ xyz >",
        R"(<r><e t="1.5" g="-90" b="1"/><e t="nan" g="+45" b="true"/></r>)",
        R"(<r n="4294967295" m="-1" k="99999999999999999999"/>)",
        R"(<!----><?x?><r><!-- - -- --><q/></r>)",
    };
    // Generated documents of typical shape: nested elements with a few attributes each.
    Rng rng(0x5eed);
    char const* const names[] = {"sprite", "button", "flipbook", "a", "action_list", "if"};
    char const* const values[] = {"1", "0.25", "-90", "name", "&amp;x", "\xC3\xA9", "", "a b"};
    // Tops the handwritten texts up to 50, the count the test asserts before it starts. Both
    // places have to change together.
    while (corpus.size() < 50)
    {
        std::string doc = rng.Below(2) ? "<?xml version=\"1.0\"?>\n" : "";
        std::vector<std::string> open;
        doc += "<root>";
        // The open elements form a stack, so closing from the back keeps the generated document
        // properly nested.
        open.push_back("root");
        int const elements = 1 + int(rng.Below(12));
        for (int i = 0; i < elements; ++i)
        {
            // The size test keeps the root open until the end, since an element written after its
            // closing tag would lie outside the tree. A closing tag uses up one turn of the loop.
            if (!open.empty() && open.size() > 1 && rng.Below(3) == 0)
            {
                doc += "</" + open.back() + ">";
                open.pop_back();
                continue;
            }
            std::string const name = names[rng.Below(6)];
            doc += "\n<" + name;
            // Counting down from at most 3 gives k3, k2, k1, so no name repeats within one
            // element.
            for (std::uint32_t k = rng.Below(4); k > 0; --k)
                doc += " k" + std::to_string(k) + "=\"" + values[rng.Below(8)] + "\"";
            if (rng.Below(2))
            {
                doc += "/>";
            }
            else
            {
                doc += ">";
                open.push_back(name);
            }
            if (rng.Below(5) == 0)
                doc += "<!-- note -->";
        }
        while (!open.empty())
        {
            doc += "</" + open.back() + ">";
            open.pop_back();
        }
        corpus.push_back(doc);
    }
    return corpus;
}

// Applies one to four edits in place, each to the result of the one before. The text may end up
// empty, which is why several cases test for that.
void Mutate(std::string& s, Rng& rng)
{
    static char const interesting[] = {'<', '>', '/',  '"',  '=',    '!',    '-',    '?',  ' ', '&',
                                       ';', '#', '\'', '\0', '\x80', '\xC3', '\xFF', '\t', 'a'};
    for (std::uint32_t ops = 1 + rng.Below(4); ops > 0; --ops)
    {
        // The position may equal the size, which lets an insertion append. The overwriting cases
        // need a real index and reduce it: in a text of 5 bytes, position 5 becomes 0.
        std::size_t const at = rng.Below(std::uint32_t(s.size() + 1));
        switch (rng.Below(6))
        {
        case 0: // overwrite a byte
            if (!s.empty())
                s[at % s.size()] = interesting[rng.Below(sizeof interesting)];
            break;
        case 1: // insert a byte
            s.insert(s.begin() + std::ptrdiff_t(at), interesting[rng.Below(sizeof interesting)]);
            break;
        case 2: // delete a run
            // Erasing at the very end is a valid no-op, and a count running past the end is cut to
            // what is left.
            s.erase(at, rng.Below(4) + 1);
            break;
        case 3: // truncate
            s.resize(at);
            break;
        case 4: // duplicate a slice
            if (!s.empty())
            {
                // The start must lie below the size, hence the test for an empty text. The slice
                // is 0 to 15 bytes, shorter near the end, and substr copies it before the string
                // grows.
                std::size_t const from = rng.Below(std::uint32_t(s.size()));
                s.insert(at, s.substr(from, rng.Below(16)));
            }
            break;
        default: // a random byte anywhere
            if (!s.empty())
                s[at % s.size()] = char(rng.Below(256));
            break;
        }
    }
}

// True when the pointer lies inside the buffer and a NUL follows before its end. The text handed
// to the reader has no terminator added, so this also checks that names and values were terminated
// within the buffer.
bool InBuffer(char const* p, char const* begin, std::size_t length)
{
    if (p < begin || p >= begin + length)
        return false;
    return std::memchr(p, '\0', std::size_t(begin + length - p)) != nullptr;
}

// Walks the tree iteratively, checking every text and calling every getter.
void CheckTree(XmlNode const* root, char const* begin, std::size_t length)
{
    // An explicit stack keeps nesting depth off the call stack. The ASSERT macros below return
    // from this function alone, so the caller has to look for a failure itself.
    std::vector<XmlNode const*> pending = {root};
    while (!pending.empty())
    {
        XmlNode const* node = pending.back();
        pending.pop_back();
        ASSERT_TRUE(InBuffer(node->GetName(), begin, length));
        for (XmlAttribute const* a = node->GetFirstAttribute(); a; a = a->GetNext())
        {
            ASSERT_TRUE(InBuffer(a->GetName(), begin, length));
            ASSERT_TRUE(InBuffer(a->GetValue(), begin, length));
            char const* name = a->GetName();
            // The results are not compared with anything. The point is to run each conversion on
            // mutated text, where a bad read or overflow would show.
            int i;
            unsigned u;
            float f;
            bool b;
            bool relative;
            std::wstring w;
            node->GetAttribute(name, i, 0);
            node->GetAttribute(name, u, 0u);
            node->GetAttribute(name, f, 0.0f);
            node->GetBoolAttribute(name, b, false);
            node->GetTimeAttribute(name, u, 0u);
            node->GetAngleAttribute(name, f, relative, 0.0f, false);
            node->GetAttribute(name, w);
        }
        node->GetNumChildren();
        for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
            pending.push_back(child);
    }
}

} // namespace

TEST(XmlReaderFuzz, BoundedRandomMutations)
{
    std::vector<std::string> const corpus = Corpus();
    ASSERT_EQ(50u, corpus.size());
    for (std::string const& doc : corpus) // the seeds themselves are all valid
    {
        std::unique_ptr<char[]> buffer(new char[doc.size()]);
        std::memcpy(buffer.get(), doc.data(), doc.size());
        XmlNode const* root =
            XmlNode::ReadBuffer(std::move(buffer), unsigned(doc.size()), "", false);
        // A failed seed is reported and the loop goes on, so one run names each bad seed. Closing
        // a null root is allowed.
        EXPECT_NE(nullptr, root) << doc;
        XmlNode::CloseFile(root);
    }

    Rng rng(20240611);
    // Taken while no document is open, so each iteration must come back to exactly this position.
    std::uint32_t const start = XmlNode::GetAllocPosition();
    int parsed = 0;
    int const iterations = 30000;
    for (int n = 0; n < iterations; ++n)
    {
        // Works on a copy, so mutations do not pile up in the corpus from one iteration to the
        // next.
        std::string text = corpus[rng.Below(std::uint32_t(corpus.size()))];
        Mutate(text, rng);
        std::unique_ptr<char[]> buffer(new char[text.size()]);
        std::memcpy(buffer.get(), text.data(), text.size());
        // Has to be taken before the move below, which leaves the unique_ptr empty. The range is
        // used while the document is still open.
        char const* const begin = buffer.get();
        XmlNode const* root =
            XmlNode::ReadBuffer(std::move(buffer), unsigned(text.size()), "", false);
        if (root)
        {
            ++parsed;
            CheckTree(root, begin, text.size());
            // Stops at the first bad tree and adds the iteration number, which with the fixed seed
            // is enough to reproduce the text.
            if (HasFatalFailure())
                FAIL() << "iteration " << n;
            XmlNode::CloseFile(root);
        }
        // Checked after failed parses as well as closed ones: a rejected text must leave no
        // document open and no arena space taken.
        ASSERT_EQ(0u, XmlNode::GetNumOpenFiles()) << "iteration " << n;
        ASSERT_EQ(start, XmlNode::GetAllocPosition()) << "iteration " << n;
    }
    // Both outcomes occur often enough for the run to mean something.
    EXPECT_GT(parsed, iterations / 20);
    // A twentieth of 30000 is 1500, so the run needs more than 1500 parsed texts and, by this
    // line, more than 1500 rejected ones.
    EXPECT_LT(parsed, iterations - iterations / 20);
}
