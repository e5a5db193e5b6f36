// An extension record hung on a sprite: a kind (attach type), a name to find it by, the
// owner's data and four optional callbacks that the host sprite calls when it ticks, before
// and after it draws, and when the record leaves it (detached, or the host destroyed).
//
// The record belongs to whoever made it; the sprite's own kinds (attached and bound sprites)
// are freed by their destroy callbacks. A record detached while its host walks its records
// gets its destroy callback once that walk is over, so it must stay valid until then.
// Attach types are numbered from 1 by RegisterAttachType, in the order of the start-up
// registration (scene/AttachedObjectTypes.h). Main thread only.
#pragma once

#include <boost/function.hpp>

#include <string>

namespace quorl
{

class Sprite;

class AttachedObject
{
public:
    using Callback = boost::function<void(Sprite* host, AttachedObject const* record)>;

    AttachedObject(unsigned type, std::string const& name, void* data, Callback const& tick,
                   Callback const& preDraw, Callback const& postDraw, Callback const& destroy);

    // The next attach type: 1 for the first registration, then 2, 3, ...
    static unsigned RegisterAttachType();

    unsigned GetType() const { return m_type; }
    std::string const& GetName() const { return m_name; }
    void* GetData() const { return m_data; }

    // Each calls its callback with the host and this record, when it is set.
    void InvokeTick(Sprite* host) const;
    void InvokePreDraw(Sprite* host) const;
    void InvokePostDraw(Sprite* host) const;
    void InvokeDestroy(Sprite* host) const;

private:
    unsigned m_type;
    std::string m_name;
    void* m_data;
    Callback m_tick;
    Callback m_preDraw;
    Callback m_postDraw;
    Callback m_destroy;
};

} // namespace quorl
