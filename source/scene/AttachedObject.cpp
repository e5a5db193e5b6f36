/*
 * Holds the data and callbacks of a record hung on a sprite, and passes the host's events on to
 * those callbacks that were set.
 */
#include "scene/AttachedObject.h"

namespace quorl
{

AttachedObject::AttachedObject(unsigned type, std::string const& name, void* data,
                               Callback const& tick, Callback const& preDraw,
                               Callback const& postDraw, Callback const& destroy)
    : m_type(type), m_name(name), m_data(data), m_tick(tick), m_preDraw(preDraw),
      m_postDraw(postDraw), m_destroy(destroy)
{
}

unsigned AttachedObject::RegisterAttachType()
{
    static unsigned s_nextAttachType = 0;
    // Incremented before it is returned, so the first type is 1 and 0 is not handed out at the
    // start.
    return ++s_nextAttachType;
}

// A callback may free this record (a destroy callback does): nothing is read after it.
void AttachedObject::InvokeTick(Sprite* host) const
{
    // Calling an empty boost::function throws, so this test is what makes a callback optional.
    if (m_tick)
        m_tick(host, this);
}

void AttachedObject::InvokePreDraw(Sprite* host) const
{
    if (m_preDraw)
        m_preDraw(host, this);
}

void AttachedObject::InvokePostDraw(Sprite* host) const
{
    if (m_postDraw)
        m_postDraw(host, this);
}

void AttachedObject::InvokeDestroy(Sprite* host) const
{
    if (m_destroy)
        m_destroy(host, this);
}

} // namespace quorl
