/*
 * Turns text into 8-bit coverage images: a text is measured character by character into recorded
 * pen positions, these are cut into lines, and the lines are drawn glyph by glyph and then
 * decorated. Drawing works out each glyph's place from the recorded positions and the advance
 * cache, so the layout has to run first on the same font. The layout also sets the pixel size of
 * the face, which fonts of other sizes may share. Faces and fonts are found through static caches,
 * and the library must be started before a face can be opened.
 */
#include "core/Font.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace quorl
{

FT_LibraryRec_* Font::s_library = nullptr;
std::map<std::string, SharedPtr<Font::Face>> Font::s_faces;
std::map<std::string, SharedPtr<Font>> Font::s_fonts;

namespace
{

// The size comes first and consists of digits only, so the first colon ends it and a name that
// contains colons cannot collide with another key: 12 and a.ttf give 12:a.ttf.
std::string FontKey(unsigned pixelSize, std::string const& name)
{
    return std::to_string(pixelSize) + ":" + name;
}

bool IsBreak(wchar_t c)
{
    return c == 10 || c == 13;
}

bool IsSeparator(wchar_t c)
{
    return c == 32 || c == 9;
}

// Halves rounding toward minus infinity.
long long FloorHalf(long long v)
{
    // Plain division rounds toward zero and would turn -3 into -1; here (1 + 3) / 2 = 2 gives -2.
    // Even values stay exact: -4 gives 5 / 2 = 2, so -2.
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

int ClampToInt(long long v)
{
    // Positions are computed in 64 bits but DrawLine takes int. Clamping keeps a far-off position
    // far off instead of letting it wrap back into the buffer.
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The columns [first, last) of a decoration that starts at x and is `length` wide; the
// buffer's last column is never touched.
void DecorationColumns(long long x, long long length, unsigned width, long long& first,
                       long long& last)
{
    // With length 10 and width 20, x = -3 gives columns 0 to 6 and x = 15 gives 15 to 18. For a
    // decoration wholly outside, last is not above first and the callers' loops do not run.
    first = std::max<long long>(x, 0);
    last = std::min<long long>(x + length, (long long)width - 1);
}

// Decorations touch rows 1 … height − 1 only.
bool IsDecorationRow(long long row, unsigned height)
{
    // The cast comes before the subtraction, so height 0 gives -1 and no row passes.
    return row >= 1 && row <= (long long)height - 1;
}

// Breaks the laid-out text into lines: at line breaks, and by word wrap at spaces and tabs
// when a character's recorded x passes the box width. A wrap ends the line at the first
// separator after the last word that stays, so the separators before the wrapped word are
// neither drawn nor counted. A word with no separator before it on its line overflows.
void FormLines(std::wstring const& text, long width, Font::Layout& layout)
{
    std::size_t const n = text.size();
    std::vector<long> const& x = layout.x;
    std::size_t lineStart = 0;
    // The pen position just before the line's first character. Recorded x values run on through
    // the whole text, so a line's width is a difference from this one.
    long lineStartX = 0;
    std::size_t wordStart = 0;
    long wordStartX = 0;
    bool haveSpace = false; // a separator run follows a word on this line
    std::size_t firstSpace = 0;
    bool afterSeparator = true; // the next non-separator begins a word

    // Stores the line first, then reports whether there is room for another, so it returns false
    // for the line that fills the table.
    auto endLine = [&](std::size_t end, long endX)
    {
        layout.lines.push_back(Font::Line{lineStart, end, endX - lineStartX});
        return layout.lines.size() < Font::kMaxLines;
    };

    std::size_t i = 0;
    while (i < n)
    {
        wchar_t const c = text[i];
        if (IsBreak(c))
        {
            std::size_t next = i + 1;
            if (c == 13 && next < n && text[next] == 10)
                ++next;
            // The line after a break always exists (it may be empty), so filling the last
            // table entry here means the text needs more lines than the table holds.
            if (!endLine(i, x[i]))
            {
                layout.truncated = true;
                return;
            }
            lineStart = next;
            lineStartX = x[i];
            haveSpace = false;
            afterSeparator = true;
            i = next;
            continue;
        }
        if (IsSeparator(c))
        {
            // Only the first separator after a word is recorded, so a longer run is dropped whole
            // at a wrap. Separators that open a line record nothing, so a wrap never leaves a line
            // made of separators alone.
            if (!afterSeparator)
            {
                haveSpace = true;
                firstSpace = i;
            }
            afterSeparator = true;
            ++i;
            continue;
        }
        if (afterSeparator)
        {
            wordStart = i;
            wordStartX = i > 0 ? x[i - 1] : 0;
            afterSeparator = false;
        }
        // Example: characters 10 pixels wide, width 45, text "ab cd". At d the recorded x is 50,
        // which is over 45, so the line ends at index 2 with width 20 and the next one starts at c
        // with a start x of 30.
        if (x[i] - lineStartX > width && haveSpace)
        {
            // A recorded separator always follows a word character, so firstSpace is at least 1
            // and the index before it is valid.
            if (!endLine(firstSpace, x[firstSpace - 1]))
            {
                layout.truncated = true;
                return;
            }
            // The part of the word already scanned moves to the new line without being read again;
            // its recorded x values stay valid because only the start x changes.
            lineStart = wordStart;
            lineStartX = wordStartX;
            haveSpace = false;
        }
        ++i;
    }
    // A text that ends in a break gets an empty last line here, with n as both start and end. The
    // table still has room, as a full one has returned earlier.
    endLine(n, layout.totalWidth);
}

} // namespace

// --- Face --------------------------------------------------------------------------------

Font::Face::Face(char const* name) : m_name(name ? name : "")
{
    if (m_name.empty() || !s_library)
        return;
    std::string path = "./fonts/" + m_name;
    Utilities::FixFilePath(path);
    unsigned size = 0;
    std::unique_ptr<char[]> data = Utilities::ReadFile(Utilities::GetResourcePath(path), &size, 0);
    if (!data)
        return;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_library, reinterpret_cast<FT_Byte const*>(data.get()), FT_Long(size),
                           0, &face) != 0)
        return;
    // Both members are set only once the face is open, so a handle from here comes with the bytes
    // it reads. Moving the pointer does not move the bytes.
    m_face = face;
    m_data = std::move(data);
}

Font::Face::~Face()
{
    // Without a handle there is nothing to undo: Get caches a face only after it has opened, and
    // Shutdown empties the cache itself.
    if (!m_face)
        return;
    // Must happen in this body, because m_data is destroyed after it and FreeType still reads from
    // those bytes until the face is closed.
    FT_Done_Face(m_face);
    auto it = s_faces.find(m_name);
    if (it != s_faces.end() && (!it->second || it->second.get() == this))
        s_faces.erase(it);
}

// --- Font --------------------------------------------------------------------------------

Font::Font(char const* name, unsigned pixelSize, SharedPtr<Face> face)
    : m_name(name ? name : ""), m_pixelSize(pixelSize), m_face(std::move(face))
{
}

Font::~Font()
{
    // The cache entry of this font was emptied before it died; an entry holding another
    // font (made after a shutdown and restart) stays.
    auto it = s_fonts.find(FontKey(m_pixelSize, m_name));
    if (it != s_fonts.end() && (!it->second || it->second.get() == this))
        s_fonts.erase(it);
}

void Font::Init()
{
    if (s_library)
        return;
    // If FreeType fails to start, s_library stays null and each new Face ends up without a handle.
    // A later call may try again.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        s_library = library;
}

void Font::Shutdown()
{
    if (!s_library)
        return;
    // FT_Done_FreeType frees every face: faces still held elsewhere lose their handles
    // first, so that releasing them later leaves FreeType alone.
    for (auto& entry : s_faces)
        if (entry.second)
            entry.second->m_face = nullptr;
    // A font or face released later finds no entry of its own. Get after a new Init builds new
    // objects, while fonts held over from before keep their face without a handle.
    s_faces.clear();
    s_fonts.clear();
    FT_Done_FreeType(s_library);
    s_library = nullptr;
}

SharedPtr<Font> Font::Get(char const* name, unsigned pixelSize)
{
    if (!name || !*name)
        return SharedPtr<Font>();
    std::string const key = FontKey(pixelSize, name);
    auto cached = s_fonts.find(key);
    // An entry may exist and yet be empty, so the pointer is tested as well; an empty entry counts
    // as a miss and is overwritten below.
    if (cached != s_fonts.end() && cached->second)
        return cached->second.StrongCopy();

    SharedPtr<Face> face;
    auto faceEntry = s_faces.find(name);
    if (faceEntry != s_faces.end() && faceEntry->second)
    {
        face = faceEntry->second.StrongCopy();
    }
    else
    {
        face = SharedPtr<Face>(new Face(name));
        // A failed load is not cached: the face dies on return, and the next request for the name
        // tries the file again.
        if (!face->m_face)
            return SharedPtr<Font>();
        // The cache holds the face weakly and the font below holds it strongly, so fonts of 12 and
        // 20 pixels with one name share it until the last holder lets go.
        s_faces[name] = face.WeakCopy();
    }
    SharedPtr<Font> font(new Font(name, pixelSize, face));
    s_fonts[key] = font.WeakCopy();
    return font;
}

unsigned Font::ParseOptions(XmlNode const* node, unsigned defaults)
{
    if (!node)
        return defaults;
    static struct
    {
        char const* name;
        unsigned bit;
    } const kOptions[] = {{"strike_through", kStrikeThrough},
                          {"underline", kUnderline},
                          {"multiline", kMultiline},
                          {"invert", kInvert}};
    unsigned options = defaults;
    for (auto const& option : kOptions)
    {
        bool on = (defaults & option.bit) != 0;
        node->GetBoolAttribute(option.name, on, on);
        // The flag began as the default's bit, so an absent attribute writes the same bit back.
        // With defaults 6 and underline set to false, 6 & ~2 leaves 4, which is kMultiline.
        options = on ? options | option.bit : options & ~option.bit;
    }
    return options;
}

std::size_t Font::GetCachedFontCount()
{
    return s_fonts.size();
}

std::size_t Font::GetCachedFaceCount()
{
    return s_faces.size();
}

// Has to run before glyphs are loaded or measured, since the face keeps whichever size was set
// last and another font may have set it. DrawString relies on the call made by LayOut.
bool Font::SetPixelSize()
{
    FT_Face const face = m_face ? m_face->m_face : nullptr;
    if (!face)
        return false;
    // A size that a bitmap face lacks is refused; its glyphs then fail to load and are
    // skipped.
    FT_Set_Pixel_Sizes(face, 0, m_pixelSize);
    return true;
}

// Needs a valid handle with this font's size already set, which LayOut ensures through
// SetPixelSize. The cache can be keyed by character alone because a font's size and face do not
// change.
signed char Font::GetAdvance(wchar_t ch, unsigned glyph)
{
    auto it = m_advances.find(ch);
    if (it != m_advances.end())
        return it->second;
    FT_Face const face = m_face->m_face;
    signed char advance = 0;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
        advance = static_cast<signed char>(face->glyph->advance.x >> 6); // 26.6, rounded down
    // The 0 of a failed load is stored too, so it is not retried here, and DrawString later
    // subtracts the same advance that was added to the pen.
    m_advances[ch] = advance;
    return advance;
}

Font::Layout Font::LayOut(std::wstring const& text, unsigned width, unsigned options)
{
    Layout layout;
    std::size_t const n = text.size();
    layout.x.assign(n, 0);
    bool const haveFace = SetPixelSize();
    FT_Face const face = haveFace ? m_face->m_face : nullptr;

    long pen = 0;
    bool havePrevious = false;
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        wchar_t const c = text[i];
        if (IsBreak(c))
        {
            // The pen is not reset: line widths are differences of recorded x values.
            layout.x[i] = pen;
            // The LF gets the same x as its CR, and the increment makes the loop step past it.
            // FormLines and DrawString read the x just before a line's first character, which may
            // be this LF.
            if (c == 13 && i + 1 < n && text[i + 1] == 10)
                layout.x[++i] = pen;
            layout.hasBreak = true;
            havePrevious = false; // no kerning across lines
            continue;
        }
        if (haveFace)
        {
            FT_UInt const glyph = FT_Get_Char_Index(face, FT_ULong(std::uint32_t(c)));
            long step = GetAdvance(c, glyph);
            if (havePrevious)
            {
                FT_Vector kerning = {0, 0};
                // Kerning goes into the recorded x but not into the cached advance, so taking the
                // advance off again in DrawString gives a pen that already includes it. Division
                // truncates toward zero: -100 / 64 is -1.
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning) == 0)
                    step += long(kerning.x / 64);
            }
            pen += step;
            previous = glyph;
            havePrevious = true;
        }
        layout.x[i] = pen;
    }
    layout.totalWidth = pen;

    // Without kMultiline the whole text is one line, breaks or not. Either branch stores at least
    // one line, even for an empty text.
    if ((options & kMultiline) && (layout.hasBreak || pen > long(width)))
        FormLines(text, long(width), layout);
    else
        layout.lines.push_back(Line{0, n, pen});
    return layout;
}

void Font::DrawGlyph(unsigned glyph, long x, long baseline, unsigned char* buffer, unsigned width,
                     unsigned height) const
{
    FT_Face const face = m_face->m_face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return;
    // The slot belongs to the face and the next load overwrites it, so its bitmap has to be used
    // up before this method returns.
    FT_GlyphSlot const slot = face->glyph;
    FT_Bitmap const* bitmap = &slot->bitmap;

    // Bitmap faces render to 1-bit (or 2- and 4-bit) images: convert them to one byte per
    // pixel and scale their levels to 0 … 255.
    FT_Bitmap converted;
    // Initialised in every case, so that FT_Bitmap_Done below is valid even when nothing was
    // converted.
    FT_Bitmap_Init(&converted);
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (FT_Bitmap_Convert(s_library, bitmap, &converted, 1) != 0)
        {
            FT_Bitmap_Done(s_library, &converted);
            return;
        }
        bitmap = &converted;
    }
    // A 1-bit image converts to 2 grays, so the top level is 1 and maps to 255. With 4 grays the
    // top level is 3, and level 2 becomes 2 * 255 / 3 = 170.
    unsigned const maxLevel = bitmap->num_grays > 1 ? unsigned(bitmap->num_grays - 1) : 255u;

    long long const left = (long long)x + slot->bitmap_left;
    // bitmap_top counts upward from the baseline while rows count downward, hence the subtraction:
    // baseline 20 and bitmap_top 12 put the first row at 8.
    long long const top = (long long)baseline - slot->bitmap_top;
    unsigned const rows = bitmap->rows;
    unsigned const pitch = unsigned(bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch);
    for (unsigned r = 0; r < rows; ++r)
    {
        long long const y = top + r;
        if (y < 0 || y >= (long long)height)
            continue;
        // A negative pitch stores the bottom row first.
        unsigned char const* src =
            bitmap->buffer + std::size_t(bitmap->pitch < 0 ? rows - 1 - r : r) * pitch;
        unsigned char* dst = buffer + std::size_t(y) * width;
        for (unsigned c = 0; c < bitmap->width; ++c)
        {
            long long const bx = left + c;
            if (bx < 0 || bx >= (long long)width)
                continue;
            unsigned const level = src[c];
            dst[bx] =
                (unsigned char)(maxLevel == 255 ? level
                                                : std::min(level, maxLevel) * 255u / maxLevel);
        }
    }
    FT_Bitmap_Done(s_library, &converted);
}

bool Font::DrawString(std::wstring const& text, unsigned width, unsigned height,
                      unsigned char* buffer, int hAlign, int vAlign, unsigned options, bool mustFit)
{
    std::size_t const area = std::size_t(width) * height;
    if (area)
        std::memset(buffer, 0, area);

    // Runs even for an empty box or a face without a handle, because the mustFit checks need the
    // lines; the return for those cases comes after the checks.
    Layout const layout = LayOut(text, width, options);
    long const boxWidth = long(width);
    bool const multiline = (options & kMultiline) != 0;
    if (mustFit)
    {
        // The total spans all lines, so exceeding the box is final only for single-line text. Two
        // lines of 60 and 50 pass in a box of 80 although the total is 110.
        if (layout.totalWidth > boxWidth)
        {
            if (!multiline)
                return false;
            for (Line const& line : layout.lines)
                if (line.width > boxWidth)
                    return false;
        }
        if (layout.truncated)
            return false;
        // One line is accepted whatever its height: at size 20 a single line passes in a box 16
        // high, while two lines need 40.
        if (layout.lines.size() > 1 &&
            (long long)layout.lines.size() * m_pixelSize > (long long)height)
            return false;
    }
    FT_Face const face = m_face ? m_face->m_face : nullptr;
    if (!area || !face)
        return true;

    // Vertical placement. The baseline sits `b` below each line's top.
    long long const size = m_pixelSize;
    long long const lineCount = (long long)layout.lines.size();
    long long blockTop = 0;
    if (vAlign == kAlignCentre)
        blockTop = FloorHalf((long long)height - lineCount * size);
    else if (vAlign == kAlignBottom)
        blockTop = (long long)height - lineCount * size;
    long long baselineOffset = size;
    // A descender is normally negative and lifts the baseline: -512 with 2048 units per em gives
    // -4096 / 2048 = -2, so at size 16 the baseline lies 14 below the line's top.
    if (face->units_per_EM != 0) // 0 for bitmap-only faces
        baselineOffset += (long long)face->descender * 8 / face->units_per_EM;

    // Each line is aligned by its own width. One wider than the box gets a negative offset when
    // centred or right-aligned, and the drawing code clips what falls outside.
    auto xOffsetOf = [&](Line const& line) -> long long
    {
        if (hAlign == kAlignCentre)
            return FloorHalf((long long)boxWidth - line.width);
        if (hAlign == kAlignRight)
            return (long long)boxWidth - line.width;
        return 0;
    };
    auto lineTop = [&](std::size_t k) { return blockTop + (long long)k * size; };

    auto decorate = [&](std::size_t k)
    {
        Line const& line = layout.lines[k];
        long long const xOffset = xOffsetOf(line);
        long long const top = lineTop(k);
        // The lower clamp keeps a negative width from turning into a huge unsigned length.
        unsigned const length = unsigned(std::clamp<long long>(line.width, 0, UINT_MAX));
        if (options & kStrikeThrough)
            DrawLine(ClampToInt(xOffset), length, ClampToInt(top + baselineOffset * 3 / 5), buffer,
                     width, height);
        if (options & kUnderline)
            DrawLine(ClampToInt(xOffset), length, ClampToInt(top + baselineOffset), buffer, width,
                     height);
        // Comes after the two lines above, so they are inverted along with the glyphs: the full
        // 255 of a decoration becomes 0.
        if (options & kInvert)
        {
            long long first = 0;
            long long last = 0;
            DecorationColumns(xOffset, line.width, width, first, last);
            for (long long row = top; row < top + size; ++row)
            {
                if (!IsDecorationRow(row, height))
                    continue;
                unsigned char* p = buffer + std::size_t(row) * width;
                for (long long col = first; col < last; ++col)
                    p[col] = (unsigned char)(255 - p[col]);
            }
        }
    };

    std::size_t const n = text.size();
    std::size_t current = 0;
    long long xOffset = 0;
    long long baseX = 0;
    for (std::size_t i = 0; i < n && current < layout.lines.size(); ++i)
    {
        Line const& line = layout.lines[current];
        if (i < line.start)
            continue; // separators dropped at a wrap, the LF of a CR LF
        if (i == line.start)
        {
            xOffset = xOffsetOf(line);
            // The same start x that FormLines used for the line's width: the x of the break or
            // separator just before it.
            baseX = line.start > 0 ? layout.x[line.start - 1] : 0;
        }
        // The ending character is not drawn. An empty line passes the start test above and ends in
        // the same step, and the next line starts at least one index later, so its start is not
        // missed.
        if (i == line.end)
        {
            decorate(current);
            ++current;
            continue;
        }
        wchar_t const c = text[i];
        auto advance = m_advances.find(c);
        // The recorded x lies after the advance, so the advance is taken off to get the glyph's
        // start. With x 50, advance 10, base 30 and offset 5 the pen is 15.
        long long const pen =
            layout.x[i] - (advance != m_advances.end() ? advance->second : 0) - baseX + xOffset;
        DrawGlyph(FT_Get_Char_Index(face, FT_ULong(std::uint32_t(c))), long(pen),
                  long(lineTop(current) + baselineOffset), buffer, width, height);
    }
    // A last line that ends at n is not closed in the loop, which stops at n - 1. A truncated
    // layout has all its lines closed there, so nothing is left to decorate.
    if (current < layout.lines.size())
        decorate(current);
    return true;
}

void Font::DrawLine(int x, unsigned length, int y, unsigned char* buffer, unsigned width,
                    unsigned height)
{
    if (width == 0 || height == 0)
        return;
    long long first = 0;
    long long last = 0;
    DecorationColumns(x, length, width, first, last);
    static unsigned char const kLevels[3] = {100, 255, 100};
    for (int k = 0; k < 3; ++k)
    {
        // Widened before the subtraction, since y may be INT_MIN after clamping. With y = 1 the
        // rows are 0, 1 and 2, and row 0 is skipped.
        long long const row = (long long)y - 1 + k;
        if (!IsDecorationRow(row, height))
            continue;
        unsigned char* p = buffer + std::size_t(row) * width;
        // Taking the larger value keeps glyph pixels that are already brighter than the line's
        // edge rows.
        for (long long col = first; col < last; ++col)
            p[col] = std::max(p[col], kLevels[k]);
    }
}

} // namespace quorl
