// A page set: the pages of a flipbook (image, source rect and anchor each), its speed in
// frames per page step and its render mode, read from the enciphered page file
// "./<folder>/<name>.xml" (backslashes taken as slashes) and shared through a weak cache, so
// a file is read and its images loaded once however many flipbooks, characters and actions
// hold the set. A set lives while some strong pointer holds it.
//
// Failures are quiet: a file that cannot be read, does not parse or whose name leaves the
// resources gives a set without pages; a page whose image is absent, does not load or
// leaves the resources has an empty texture (it still counts). Main thread only.
#pragma once

#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/SharedPtr.h"
#include "core/SpriteDrawData.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorl
{

class Texture;

class FlipbookPages
{
public:
    struct PageData
    {
        QuorlRect<unsigned> sourceRect; // in texels, right and bottom inclusive
        SharedPtr<Texture> texture;     // empty when none or when it failed to load
        int anchorX = 0;                // offset from the sprite's position, in texels
        int anchorY = 0;                // before scaling
    };

    // A strong pointer to the cached set of "<folder>/<name>", or a newly read one (never
    // empty; a file that cannot be read gives a set without pages).
    static SharedPtr<FlipbookPages> Get(std::string const& folder, std::string const& name);
    // The cache key "<folder>/<name>".
    static std::string MakePagesNameString(std::string const& folder, std::string const& name);

    // Reads the page file (the cache's way in; use Get).
    FlipbookPages(std::string const& folder, std::string const& name);
    // Erases its own cache entry.
    ~FlipbookPages();
    FlipbookPages(FlipbookPages const&) = delete;
    FlipbookPages& operator=(FlipbookPages const&) = delete;

    // The page's texture (a strong pointer), source rect and anchor; `index` must be below
    // the page count.
    SharedPtr<Texture> GetPage(unsigned index, QuorlRect<unsigned>& rect,
                               QuorlPoint<int>& anchor) const;
    PageData const& GetPageData(unsigned index) const { return m_pages[index]; }
    unsigned GetNumPages() const { return unsigned(m_pages.size()); }

    std::string const& GetFolder() const { return m_folder; }
    std::string const& GetName() const { return m_name; }
    // At least 1: a speed of 0 in the file steps every frame.
    unsigned GetSpeed() const { return m_speed; }
    SpriteDrawData::RenderMode GetRenderMode() const { return m_renderMode; }

    // Tests: the number of cached sets.
    static std::size_t GetCachedCount();

private:
    std::vector<PageData> m_pages;
    std::string m_folder;
    std::string m_name;
    unsigned m_speed = 1;
    SpriteDrawData::RenderMode m_renderMode = SpriteDrawData::kNormal;
};

} // namespace quorl
