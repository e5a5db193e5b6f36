/*
 * Reads page sets from XML and hands out one shared set for each cache key. Get looks in the cache
 * and constructs a set on a miss; the constructor does all the reading, the set does not change
 * afterwards, and the destructor takes its entry out again.
 */
#include "scene/sprites/FlipbookPages.h"

#include "core/Texture.h"
#include "core/Utilities.h"
#include "core/WeakCache.h"
#include "core/XmlNode.h"

namespace quorl
{

namespace
{

// Never destroyed, so sets that outlive static destruction still find it.
WeakCache<FlipbookPages>& Cache()
{
    static auto* const s_pages = new WeakCache<FlipbookPages>();
    return *s_pages;
}

// "./<folder>/<name>" with every backslash taken as a slash.
std::string ResourceName(std::string const& folder, std::string const& name)
{
    std::string path = "./" + folder + "/" + name;
    Utilities::FixFilePath(path);
    return path;
}

} // namespace

SharedPtr<FlipbookPages> FlipbookPages::Get(std::string const& folder, std::string const& name)
{
    return Cache().Get(MakePagesNameString(folder, name),
                       [&]() { return new FlipbookPages(folder, name); });
}

std::string FlipbookPages::MakePagesNameString(std::string const& folder,
                                               std::string const& name)
{
    // Folder "a/b" with name "c" and folder "a" with name "b/c" share the key "a/b/c", and both
    // read the same file.
    return folder + "/" + name;
}

FlipbookPages::FlipbookPages(std::string const& folder, std::string const& name)
    : m_folder(folder), m_name(name)
{
    // A name that leaves the resources reads as a missing file.
    XmlDocument const document = XmlDocument::ReadResource(ResourceName(folder, name + ".xml"), true);
    // The set then keeps its defaults: no pages, speed 1 and the normal render mode.
    if (!document)
        return;
    document->GetAttribute("speed", m_speed, 1u);
    if (m_speed == 0)
        m_speed = 1;
    m_renderMode = SpriteDrawData::ParseRenderMode(document.Get(), SpriteDrawData::kNormal);
    for (XmlNode const* node = document->begin(); node; node = node->GetNextSibling())
    {
        PageData page;
        if (char const* const image = node->GetAttribute("image"))
            page.texture = Texture::Get(ResourceName(folder, image), false);
        Utilities::SetRectFromAttributes(page.sourceRect, node);
        node->GetAttribute("anchorX", page.anchorX, 0);
        node->GetAttribute("anchorY", page.anchorY, 0);
        // Every child node adds a page, even one without an image, so page numbers follow the
        // order in the file.
        m_pages.push_back(std::move(page));
    }
}

FlipbookPages::~FlipbookPages()
{
    // The key is rebuilt from m_folder and m_name, so they must stay exactly as they were given to
    // Get.
    Cache().Forget(MakePagesNameString(m_folder, m_name), this);
}

SharedPtr<Texture> FlipbookPages::GetPage(unsigned index, QuorlRect<unsigned>& rect,
                                          QuorlPoint<int>& anchor) const
{
    PageData const& page = m_pages[index];
    rect = page.sourceRect;
    anchor = QuorlPoint<int>(page.anchorX, page.anchorY);
    return page.texture.StrongCopy();
}

std::size_t FlipbookPages::GetCachedCount()
{
    return Cache().Size();
}

} // namespace quorl
