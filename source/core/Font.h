// Fonts and text rendering: one font file at one pixel size, rendered with FreeType into
// 8-bit coverage images (one byte per pixel, 0 transparent, 255 opaque).
//
// Faces (loaded font files) and fonts are shared through weak caches: a file is loaded once
// however many sizes use it, and each dies with its last strong holder, erasing its own cache
// entry. Font files are "./fonts/<name>" in the resources. Sizes and positions are pixels.
//
// Failures are quiet: a font that cannot be loaded is an empty pointer, a glyph that cannot
// be loaded or rendered is skipped with advance 0. After Shutdown a font still held elsewhere
// stays safe to draw with and to release; it draws nothing. Main thread only.
#pragma once

#include "core/SharedPtr.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quorl
{

class XmlNode;

class Font
{
public:
    // One loaded font file. The file's bytes stay in memory while the face lives, since
    // FreeType reads the face from them.
    class Face
    {
    public:
        // Loads "./fonts/<name>" (backslashes read as slashes) from the resources and opens
        // face 0 of it. A missing file, an empty name, a name that leaves the resource folder or
        // a file FreeType cannot open leaves the handle null.
        explicit Face(char const* name);
        ~Face();
        Face(Face const&) = delete;
        Face& operator=(Face const&) = delete;

        FT_FaceRec_* GetHandle() const { return m_face; }
        std::string const& GetName() const { return m_name; }

    private:
        friend class Font;
        FT_FaceRec_* m_face = nullptr; // null when loading failed or the library is gone
        std::string m_name;
        std::unique_ptr<char[]> m_data;
    };

    // Option bits of DrawString.
    static constexpr unsigned kStrikeThrough = 1;
    static constexpr unsigned kUnderline = 2;
    static constexpr unsigned kMultiline = 4; // word wrap and line breaks
    static constexpr unsigned kInvert = 8;
    // Alignment arguments: any other value is left (horizontal) or top (vertical).
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignRight = 2;
    static constexpr int kAlignBottom = 2;
    static constexpr unsigned kMaxLines = 64;

    // The option bits from the boolean attributes `strike_through`, `underline`, `multiline`
    // and `invert` of an element; each absent attribute keeps its bit from `defaults`, and
    // the other bits of `defaults` pass through. A null element gives `defaults`.
    static unsigned ParseOptions(XmlNode const* node, unsigned defaults);

    Font(char const* name, unsigned pixelSize, SharedPtr<Face> face);
    ~Font(); // erases its cache entry, then releases its face
    Font(Font const&) = delete;
    Font& operator=(Font const&) = delete;

    // Start and end the FreeType library. Shutdown leaves every face still held elsewhere
    // without a handle, so releasing it later never calls into the freed library.
    static void Init();
    static void Shutdown();

    // The shared font of that file and size, or an empty pointer when the face cannot be
    // loaded (a null or empty name gives one without touching the file system).
    static SharedPtr<Font> Get(char const* name, unsigned pixelSize);

    // Renders `text` into the width × height coverage buffer (rows `width` bytes apart):
    // hAlign 1 centre, 2 right; vAlign 1 centre, 2 bottom; options as above. With `mustFit`
    // the result is false, and the buffer left cleared, when the text is wider than the box
    // (or a line of it, with kMultiline), when more than one line is taller than the box, or
    // when it needs more than 64 lines. Without `mustFit` lines beyond the 64th are dropped.
    // A buffer of width or height 0 is not touched.
    bool DrawString(std::wstring const& text, unsigned width, unsigned height,
                    unsigned char* buffer, int hAlign, int vAlign, unsigned options, bool mustFit);

    // The decoration line: rows y − 1, y, y + 1 raised to at least 100, 255, 100 in the
    // columns [max(x, 0), min(x + length, width − 1)); only rows 1 … height − 1 are touched.
    static void DrawLine(int x, unsigned length, int y, unsigned char* buffer, unsigned width,
                         unsigned height);

    // The layout of a text: every character's recorded x (the pen after its advance and
    // kerning, never reset at line breaks) and the lines it forms in a box `width` wide.
    struct Line
    {
        std::size_t start; // index of the line's first character
        std::size_t end;   // index of the character that ends it (a break, a dropped space)
        long width;        // pixels
    };
    struct Layout
    {
        std::vector<long> x;
        long totalWidth = 0;
        bool hasBreak = false;
        std::vector<Line> lines; // at most kMaxLines
        bool truncated = false;  // the text needs more than kMaxLines lines
    };
    // Sets the face's pixel size and lays the text out as DrawString does. Without the
    // face (the library is gone) every character measures 0.
    Layout LayOut(std::wstring const& text, unsigned width, unsigned options);

    std::string const& GetName() const { return m_name; }
    unsigned GetPixelSize() const { return m_pixelSize; }
    Face const* GetFace() const { return m_face.get(); }

    // Cache inspection for tests: the number of entries in the font and face caches.
    static std::size_t GetCachedFontCount();
    static std::size_t GetCachedFaceCount();

private:
    bool SetPixelSize();
    // The advance of a character in whole pixels, cached on first use (0 when its glyph
    // cannot be loaded). Held in 8 signed bits: advances must stay below 128 pixels.
    signed char GetAdvance(wchar_t ch, unsigned glyph);
    // Renders one glyph with its pen at (x, baseline), overwriting the buffer's bytes.
    void DrawGlyph(unsigned glyph, long x, long baseline, unsigned char* buffer, unsigned width,
                   unsigned height) const;

    std::string m_name;
    unsigned m_pixelSize;
    SharedPtr<Face> m_face; // strong
    std::map<wchar_t, signed char> m_advances;

    static FT_LibraryRec_* s_library;
    static std::map<std::string, SharedPtr<Face>> s_faces; // weak entries by file name
    static std::map<std::string, SharedPtr<Font>> s_fonts; // weak entries by "size:name"
};

} // namespace quorl
