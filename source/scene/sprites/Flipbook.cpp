/*
 * Steps a sprite through a shared set of pages and keeps its bounds and click masks matched to
 * them. SetPages builds bounds and masks; SetMode, GotoPage and PlayToPage choose a page, a mode
 * and a direction; OnTick then moves by m_forward and m_backward and rewrites m_mode when a run
 * ends. Drawing and hit tests both take the anchor from AnchorOffset, so they agree on where the
 * page is. Install the pages before a mode that starts on the last page, as that page comes from
 * the current count.
 */
#include "scene/sprites/Flipbook.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/Texture.h"
#include "core/XmlNode.h"
#include "scene/ClickMask.h"
#include "scene/SceneMath.h"

#include <cstdint>

namespace quorl::sprites
{

unsigned Flipbook::s_classID = 0;

namespace
{

// Pixel-mode masks of one flipbook are not allocated when together they would exceed this.
constexpr std::uint64_t kMaxPixelMaskBytes = std::uint64_t(64) << 20;

} // namespace

Flipbook::Flipbook(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    int x = 0;
    int y = 0;
    std::string path;
    std::string object;
    std::string mode;
    if (node)
    {
        node->GetAttribute("x", x, 0);
        node->GetAttribute("y", y, 0);
        node->GetAttribute("path", path);
        node->GetAttribute("object", object);
        node->GetAttribute("mode", mode);
    }
    // SetPages reads its centre from these point bounds, so they come first. SetMode comes last
    // because kLast and the reverse modes need the page count to find their start page. m_mode is
    // still 0 here, so SetMode does not return early.
    SetBounds(QuorlRect<int>(x, x, y, y), 0);
    SetPages(FlipbookPages::Get(path, object));
    SetMode(ParseMode(mode, kLoop));
}

Flipbook::Flipbook(Clock const* clock) : Sprite(nullptr, nullptr, nullptr, clock)
{
    // With kClickNone a later SetPages asks for no masks. No direction is set either, so the
    // flipbook does not step until SetMode or PlayToPage gives it one.
    SetClickMode(kClickNone);
}

Flipbook::Flipbook(Flipbook const& other, Clock const* clock)
    : Sprite(other, clock), m_pages(other.m_pages), m_page(other.m_page),
      m_targetPage(other.m_targetPage), m_mode(other.m_mode), m_forward(other.m_forward),
      m_backward(other.m_backward)
{
}

Flipbook::~Flipbook() = default;

Sprite* Flipbook::Copy(Clock const* clock) const
{
    return new Flipbook(*this, clock);
}

unsigned Flipbook::LastPage() const
{
    unsigned const count = GetNumPages();
    return count ? count - 1 : 0;
}

void Flipbook::SetPages(SharedPtr<FlipbookPages> const& pages)
{
    unsigned const oldCount = GetNumPages();
    m_pages = pages.StrongCopy();
    if (m_pages)
        SetRenderMode(m_pages->GetRenderMode());
    unsigned const count = GetNumPages();
    QuorlPoint<float> const centre = GetCenter();

    if (count == 0)
    {
        // Nothing to measure: a point at the centre, which stays where it was.
        int const x = TruncateToInt(centre.x);
        int const y = TruncateToInt(centre.y);
        SetBounds(QuorlRect<int>(x, x, y, y), 0);
        SetCenter(centre);
    }
    else
    {
        // The bounds of page 0 at the centre; anchors do not count.
        TextureData first;
        first.offset = centre;
        first.sourceRect = m_pages->GetPageData(0).sourceRect;
        QuorlRect<int> bounds;
        InitBounds(bounds);
        UpdateBounds(bounds, first);

        unsigned long maskCount = 0;
        switch (GetClickMode())
        {
        case kClickPixel:
        {
            // The bytes of one mask; the edges are inclusive, hence the + 1. Dividing the limit
            // avoids multiplying count by bytes, which could overflow: at 1 MiB a mask the
            // quotient is 64, so 64 pages get masks and 65 get none.
            std::uint64_t const bytes =
                masks::ByteCount(std::int64_t(bounds.right) - bounds.left + 1,
                                 std::int64_t(bounds.bottom) - bounds.top + 1);
            maskCount = bytes != 0 && count > kMaxPixelMaskBytes / bytes ? 0 : count;
            break;
        }
        case kClickFirst:
        case kClickLast:
        case kClickOnion:
            maskCount = 1;
            break;
        case kClickFirstLast:
            maskCount = 2;
            break;
        default:
            break;
        }
        SetBounds(bounds, maskCount);

        auto const copy = [this, &centre](unsigned page, unsigned long index)
        {
            // Uses the same centre as the bounds and leaves out the page's anchor, which HitTest
            // takes off the point instead.
            FlipbookPages::PageData const& data = m_pages->GetPageData(page);
            UpdateMask(centre, data.texture, data.sourceRect, index);
        };
        switch (GetClickMode())
        {
        case kClickOnion:
            for (unsigned i = 0; i < count; ++i)
                copy(i, 0);
            break;
        case kClickPixel:
            for (unsigned i = 0; i < count; ++i)
                copy(i, i);
            break;
        case kClickFirst:
            copy(0, 0);
            break;
        case kClickLast:
            copy(count - 1, 0);
            break;
        case kClickFirstLast:
            copy(0, 0);
            copy(count - 1, 1);
            break;
        default:
            break;
        }
    }

    // A set with the same number of pages keeps the page, mode and direction, so playback goes on
    // through the swap.
    if (count != oldCount)
    {
        switch (m_mode)
        {
        case kLast:
        case kReverse:
        case kLoopReverse:
            m_page = LastPage();
            break;
        case kFirst:
        case kPlay:
        case kLoop:
        case kLoopPingPong:
        case kPingPong:
        case kPage:
            m_page = 0;
            break;
        // Page and target both become 0 with no direction, so the next step of OnTick finds the
        // target reached and turns the mode into kPage.
        case kPlayToPage:
            m_page = 0;
            m_targetPage = 0;
            m_forward = false;
            m_backward = false;
            break;
        default:
            break;
        }
    }
    // A mode that keeps its page must not keep one beyond a shorter set.
    if (m_page > LastPage())
        m_page = LastPage();
    if (m_targetPage > LastPage())
        m_targetPage = LastPage();
}

void Flipbook::SetMode(unsigned mode)
{
    // Asking again for the running mode does not restart it. After a finished run OnTick has
    // changed m_mode to kFirst or kLast, so the same request starts it afresh.
    if (mode == m_mode)
        return;
    m_mode = mode;
    switch (mode)
    {
    case kFirst:
        m_page = 0;
        m_forward = false;
        m_backward = false;
        break;
    case kLast:
        m_page = LastPage();
        m_forward = false;
        m_backward = false;
        break;
    case kPlay:
    case kLoop:
        m_page = 0;
        m_forward = true;
        m_backward = false;
        break;
    case kReverse:
    case kLoopReverse:
        m_page = LastPage();
        m_forward = false;
        m_backward = true;
        break;
    case kLoopPingPong:
    case kPingPong:
        // On page 0 the run goes forward; from any other page it starts at the end and goes
        // backward, so with 5 pages page 2 jumps to page 4.
        m_forward = m_page == 0;
        m_backward = !m_forward;
        if (m_page != 0)
            m_page = LastPage();
        break;
    default:
        break;
    }
    UpdateActiveMask();
}

void Flipbook::GotoPage(unsigned page)
{
    if (GetNumPages() == 0)
        return;
    m_page = page > LastPage() ? LastPage() : page;
    m_mode = kPage;
    // Both directions are cleared because OnTick steps by them; the mode alone would not stop the
    // flipbook.
    m_forward = false;
    m_backward = false;
    UpdateActiveMask();
}

void Flipbook::PlayToPage(unsigned target, unsigned mode)
{
    unsigned const count = GetNumPages();
    if (count == 0)
        return;
    if (target > LastPage())
        target = LastPage();
    // Checked first, because OnTick steps before it compares and would otherwise leave this page
    // and go round to it again.
    if (m_page == target)
    {
        m_mode = kPage;
        m_forward = false;
        m_backward = false;
        UpdateActiveMask();
        return;
    }
    m_targetPage = target;
    m_mode = kPlayToPage;
    switch (mode)
    {
    case kLoop:
        m_forward = true;
        break;
    case kLoopReverse:
        m_forward = false;
        break;
    case kLoopPingPong:
    {
        // The shorter way round.
        unsigned const distance = target > m_page ? target - m_page : count + target - m_page;
        // The distance is counted forward through the wrap. With 10 pages, from 8 to 1 it is 10 +
        // 1 - 8 = 3, not above 5, so forward; from 1 to 8 it is 7, so backward. A tie goes
        // forward.
        m_forward = distance <= count / 2;
        break;
    }
    case kPingPong:
        m_forward = m_page < target;
        break;
    default:
        break;
    }
    m_backward = !m_forward;
}

void Flipbook::OnTick()
{
    unsigned const count = GetNumPages();
    if (count == 0)
        return;
    if (Clock const* const clock = GetClock(); clock && clock->IsPaused())
        return;
    // The shared frame counter decides, so sets of equal speed step on the same frames, at speed 4
    // on frames 0, 4 and 8. The speed is at least 1, which keeps the modulo defined.
    if (Quorl::s_frameCount % m_pages->GetSpeed() != 0)
        return;

    if (m_forward)
    {
        if (m_page + 1 < count)
            ++m_page;
        else if (m_mode == kLoop || m_mode == kPlayToPage)
            m_page = 0;
        else if (m_mode == kPlay || m_mode == kPingPong)
        {
            m_page = count - 1;
            m_forward = false;
            m_mode = kLast;
        }
        else
        {
            // Turning back skips the end page so that it is not shown twice running: 3 pages go 0,
            // 1, 2, 1, 0, 1. With one page count - 2 would wrap, so the page stays 0.
            m_forward = false;
            m_backward = true;
            m_page = count >= 2 ? count - 2 : 0;
        }
    }
    else if (m_backward)
    {
        if (m_page > 0)
            --m_page;
        else if (m_mode == kLoopReverse || m_mode == kPlayToPage)
            m_page = count - 1;
        else if (m_mode == kReverse || m_mode == kPingPong)
        {
            m_backward = false;
            m_mode = kFirst;
        }
        else
        {
            m_backward = false;
            m_forward = true;
            m_page = count >= 2 ? 1 : 0;
        }
    }
    // Compared after the step, so playback stops on the very step that reaches the target, also
    // when it came through the wrap.
    if (m_mode == kPlayToPage && m_page == m_targetPage)
    {
        m_forward = false;
        m_backward = false;
        m_mode = kPage;
    }
    UpdateActiveMask();
}

void Flipbook::UpdateActiveMask()
{
    unsigned const last = LastPage();
    switch (GetClickMode())
    {
    case kClickFirstLast:
        SetActiveMask(m_page == 0 ? 0 : m_page == last ? 1 : -1);
        break;
    case kClickFirst:
        SetActiveMask(m_page == 0 ? 0 : -1);
        break;
    case kClickLast:
        SetActiveMask(m_page == last ? 0 : -1);
        break;
    case kClickPixel:
        SetActiveMask(int(m_page));
        break;
    default:
        break;
    }
}

QuorlPoint<int> Flipbook::AnchorOffset() const
{
    if (m_page >= GetNumPages())
        return QuorlPoint<int>(0, 0);
    FlipbookPages::PageData const& page = m_pages->GetPageData(m_page);
    if (page.anchorX == 0 && page.anchorY == 0)
        return QuorlPoint<int>(0, 0);
    float const scale = GetScale();
    QuorlPoint<int> a(TruncateToInt(float(page.anchorX) * scale),
                      TruncateToInt(float(page.anchorY) * scale));
    a.Rotate(-GetAngle());
    return a;
}

bool Flipbook::GetCurrentDrawData(SpriteDrawData& data)
{
    if (m_page >= GetNumPages())
        return false;
    FlipbookPages::PageData const& page = m_pages->GetPageData(m_page);
    QuorlRect<unsigned> const& r = page.sourceRect;
    data.texture = page.texture.StrongCopy();
    data.sourceRect = QuorlRect<int>(int(r.left), int(r.right), int(r.top), int(r.bottom));
    QuorlPoint<int> const a = AnchorOffset();
    // Added to the position the caller has already put in data, so that must be filled in before
    // the call.
    data.position.x += float(a.x);
    data.position.y += float(a.y);
    return true;
}

bool Flipbook::HitTest(QuorlPoint<int> const& point)
{
    if (GetNumPages() == 0)
        return false;
    // Tested where the page is drawn: the anchor at the sprite's scale, turned with it.
    QuorlPoint<int> const a = AnchorOffset();
    // Bounds and masks were built without the anchor, so the point is moved back by it: with an
    // offset of (10, 0) a click at x 110 is tested at x 100. Doubles keep the subtraction from
    // overflowing int.
    QuorlPoint<int> const shifted(TruncateToInt(double(point.x) - double(a.x)),
                                  TruncateToInt(double(point.y) - double(a.y)));
    if (!Sprite::HitTest(shifted))
        return false;
    // Measured to the point itself, so that a drag keeps the sprite where it was taken.
    StoreHitOffset(point);
    return true;
}

unsigned Flipbook::ParseMode(std::string const& word, unsigned def)
{
    static struct
    {
        char const* word;
        unsigned mode;
    } const kWords[] = {
        {"first", kFirst},       {"last", kLast},
        {"play", kPlay},         {"reverse", kReverse},
        {"loop", kLoop},         {"loop_reverse", kLoopReverse},
        {"loop_pingpong", kLoopPingPong}, {"pingpong", kPingPong},
    };
    for (auto const& entry : kWords)
        if (word == entry.word)
            return entry.mode;
    return def;
}

unsigned Flipbook::ParseModeSet(std::string const& words)
{
    unsigned modes = 0;
    std::string::size_type start = 0;
    while (true)
    {
        std::string::size_type const bar = words.find('|', start);
        // With no further '|' the count is npos and substr takes the rest. "first||last" gives 1 |
        // 0 | 2 = 3, the empty word adding nothing. A trailing '|' leaves start at the end of the
        // string, which substr accepts.
        modes |= ParseMode(words.substr(start, bar == std::string::npos ? bar : bar - start), 0);
        if (bar == std::string::npos)
            return modes;
        start = bar + 1;
    }
}

Sprite* Flipbook::MakeFlipbook(Layer* layer, char const* folder, XmlNode const* node,
                               Clock const* clock)
{
    return new Flipbook(layer, folder, node, clock);
}

} // namespace quorl::sprites
