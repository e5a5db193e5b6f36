// The flipbook sprite: shows one page at a time of a shared page set (scene/sprites/
// FlipbookPages.h) and steps through the pages on the frame counter by its play mode; its
// click masks follow the page shown. Each page is drawn at the sprite's position plus the
// page's anchor, scaled and turned with the sprite, and hit-tested where it is drawn.
//
// Without pages (no set, or an empty one) the flipbook has point bounds at its centre and no
// masks; it draws nothing, is never hit and does not step, and GotoPage and PlayToPage do
// nothing. Pages given to GotoPage and PlayToPage are clamped to the last page. Stepping
// waits while the sprite's clock is paused (a null clock runs). Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "scene/Sprite.h"
#include "scene/sprites/FlipbookPages.h"

#include <string>

namespace quorl::sprites
{

class Flipbook : public Sprite
{
public:
    // Play modes (the `mode` words; page and play-to-page have none).
    enum Mode : unsigned
    {
        kFirst = 1,          // page 0, stopped
        kLast = 2,           // the last page, stopped
        kPlay = 4,           // forward once, then last
        kReverse = 8,        // backward once, then first
        kLoop = 16,          // forward, wrapping to page 0
        kLoopReverse = 32,   // backward, wrapping to the last page
        kLoopPingPong = 64,  // forward and backward endlessly
        kPingPong = 128,     // once towards the other end, then last or first
        kPage = 256,         // stopped on a page
        kPlayToPage = 512,   // towards the target page, then page
    };

    // `x`, `y` (the position), the page set of `path` and `object`, and `mode` (loop when
    // absent or not a mode word), besides the attributes every sprite reads.
    Flipbook(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    // Without a page set: mode 0, click mode none, zero bounds, no masks.
    explicit Flipbook(Clock const* clock);
    // The base copy; shares the page set and copies the page, target, mode and directions.
    Flipbook(Flipbook const& other, Clock const* clock);
    ~Flipbook() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool HitTest(QuorlPoint<int> const& point) override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;
    void OnTick() override;

    // Installs the set (an empty pointer removes it): render mode, bounds around page 0 at
    // the centre, the click-mode's masks, and the page reset when the count changed. In
    // pixel mode masks that would take more than 64 MiB together are not allocated.
    void SetPages(SharedPtr<FlipbookPages> const& pages);
    SharedPtr<FlipbookPages> const& GetPages() const { return m_pages; }
    // Nothing when the mode is the current one; else the mode's start page and directions.
    void SetMode(unsigned mode);
    // Shows the page, stopped (mode page).
    void GotoPage(unsigned page);
    // Plays towards the page in the direction that `mode` (loop, loop_reverse, pingpong or
    // loop_pingpong) gives; stops at once when it is the page shown.
    void PlayToPage(unsigned target, unsigned mode);
    unsigned GetNumPages() const { return m_pages ? m_pages->GetNumPages() : 0; }
    // The active click mask for the page shown (-1 where the click mode has none).
    void UpdateActiveMask();

    unsigned GetPage() const { return m_page; }
    unsigned GetTargetPage() const { return m_targetPage; }
    unsigned GetMode() const { return m_mode; }
    bool IsForward() const { return m_forward; }
    bool IsBackward() const { return m_backward; }
    // The flipbook actions (actions::SpriteAction) join here; the flipbook_mode solve item
    // reads GetMode.

    // One exact word to its mode; an empty or any other word ("page" too) gives `def`.
    static unsigned ParseMode(std::string const& word, unsigned def);
    // The words between '|' ORed together; words that are not modes add nothing.
    static unsigned ParseModeSet(std::string const& words);

    static Sprite* MakeFlipbook(Layer* layer, char const* folder, XmlNode const* node,
                                Clock const* clock);
    static unsigned s_classID;

private:
    unsigned LastPage() const;
    // The current page's anchor at the sprite's scale, turned as the page is drawn.
    QuorlPoint<int> AnchorOffset() const;

    SharedPtr<FlipbookPages> m_pages;
    unsigned m_page = 0;
    unsigned m_targetPage = 0;
    unsigned m_mode = 0;
    bool m_forward = false;
    bool m_backward = false;
};

} // namespace quorl::sprites
