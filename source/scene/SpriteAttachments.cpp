// The sprite's attached objects: attaching, binding and detaching, and the walks that call
// the records' callbacks.
#include "scene/AttachedObject.h"
#include "scene/Sprite.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>

namespace quorl
{

unsigned Sprite::s_attachType = 0;
unsigned Sprite::s_bindType = 0;

// --- Attaching and detaching ------------------------------------------------------------

void Sprite::AttachObject(AttachedObject const* object)
{
    if (object)
        m_attachedObjects.push_back(object);
}

AttachedObject* Sprite::AttachSprite(Sprite* child, std::string const& name, bool)
{
    if (!child)
        return nullptr;
    AttachedObject* const record = new AttachedObject(
        s_attachType, name, child, &Sprite::AttachedTick, AttachedObject::Callback(),
        &Sprite::AttachedDraw, &Sprite::AttachedDestroy);
    m_attachedObjects.push_back(record);
    return record;
}

AttachedObject* Sprite::AttachBaseSprite(Sprite const* base, std::string const& name, bool unused)
{
    if (!base)
        return nullptr;
    return AttachSprite(base->Copy(m_clock), name, unused);
}

AttachedObject* Sprite::BindSprite(Sprite* other, std::string const& name, bool)
{
    if (!other)
        return nullptr;
    AttachedObject* const record = new AttachedObject(
        s_bindType, name, other, AttachedObject::Callback(), AttachedObject::Callback(),
        AttachedObject::Callback(), &Sprite::BoundDestroy);
    m_attachedObjects.push_back(record);
    m_bindRecords.push_back(record);
    other->m_boundBy.push_back(Binding{this, record});
    return record;
}

bool Sprite::DetachObject(AttachedObject const* object)
{
    auto const it = std::find(m_attachedObjects.begin(), m_attachedObjects.end(), object);
    if (it == m_attachedObjects.end())
        return false;
    m_attachedObjects.erase(it);
    Unlink(object);
    // A walk may have this record's callback, or its child's, on the stack.
    if (m_invokeDepth > 0)
        m_deferredDestroys.push_back(object);
    else
        object->InvokeDestroy(this);
    return true;
}

bool Sprite::DetachObject(std::string const& name)
{
    AttachedObject const* const object = GetAttachedObject(name);
    return object && DetachObject(object);
}

AttachedObject const* Sprite::GetAttachedObject(std::string const& name) const
{
    for (AttachedObject const* object : m_attachedObjects)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

bool Sprite::HoldsObject(AttachedObject const* object) const
{
    return std::find(m_attachedObjects.begin(), m_attachedObjects.end(), object) !=
           m_attachedObjects.end();
}

void Sprite::Unlink(AttachedObject const* record)
{
    auto const it = std::find(m_bindRecords.begin(), m_bindRecords.end(), record);
    if (it == m_bindRecords.end())
        return;
    m_bindRecords.erase(it);
    // Still linked, so the bound sprite exists: a dying one unlinks itself from its hosts
    // before it goes.
    std::vector<Binding>& boundBy = static_cast<Sprite*>(record->GetData())->m_boundBy;
    boundBy.erase(std::remove_if(boundBy.begin(), boundBy.end(),
                                 [record](Binding const& b) { return b.record == record; }),
                  boundBy.end());
}

void Sprite::UnbindFromHosts()
{
    std::vector<Binding> const bindings = std::move(m_boundBy);
    m_boundBy.clear();
    for (Binding const& binding : bindings)
    {
        // The host exists while it holds the link (its destructor unlinks every record). It
        // forgets the link first, so that nothing reaches this sprite through the record.
        Sprite* const host = binding.host;
        auto const it =
            std::find(host->m_bindRecords.begin(), host->m_bindRecords.end(), binding.record);
        if (it != host->m_bindRecords.end())
            host->m_bindRecords.erase(it);
        // A host being destroyed holds its records no longer; it frees this one itself.
        host->DetachObject(binding.record);
    }
}

// --- The sprite's own callbacks ---------------------------------------------------------

void Sprite::AttachedTick(Sprite*, AttachedObject const* record)
{
    static_cast<Sprite*>(record->GetData())->Tick();
}

void Sprite::AttachedDraw(Sprite* host, AttachedObject const* record)
{
    Sprite* const child = static_cast<Sprite*>(record->GetData());
    child->SetLocation(host->GetCenter());
    child->Draw();
}

void Sprite::AttachedDestroy(Sprite*, AttachedObject const* record)
{
    delete static_cast<Sprite*>(record->GetData());
    delete record;
}

void Sprite::BoundDestroy(Sprite*, AttachedObject const* record)
{
    delete record;
}

// --- The walks --------------------------------------------------------------------------

bool Sprite::InvokeTick()
{
    return InvokeAttached(&AttachedObject::InvokeTick);
}

bool Sprite::InvokePreDraw()
{
    return InvokeAttached(&AttachedObject::InvokePreDraw);
}

bool Sprite::InvokePostDraw()
{
    return InvokeAttached(&AttachedObject::InvokePostDraw);
}

bool Sprite::InvokeAttached(void (AttachedObject::*invoke)(Sprite*) const)
{
    if (m_attachedObjects.empty())
        return true;
    LivePtr<Sprite> const self(this);
    // The records present now; a callback may attach or detach on this sprite meanwhile.
    // Copied into a buffer of this walk's own that holds a few records without allocating.
    boost::container::small_vector<AttachedObject const*, 4> const records(
        m_attachedObjects.begin(), m_attachedObjects.end());
    ++m_invokeDepth;
    for (AttachedObject const* record : records)
    {
        if (!HoldsObject(record))
            continue;
        (record->*invoke)(this);
        if (!self)
            return false; // its destructor ran every destroy callback
    }
    if (--m_invokeDepth == 0)
        RunDeferredDestroys();
    return self.IsAlive();
}

void Sprite::RunDeferredDestroys()
{
    LivePtr<Sprite> const self(this);
    while (!m_deferredDestroys.empty())
    {
        AttachedObject const* const record = m_deferredDestroys.front();
        m_deferredDestroys.erase(m_deferredDestroys.begin());
        record->InvokeDestroy(this);
        if (!self)
            return; // the destructor ran the rest
    }
}

void Sprite::InvokeDestroy()
{
    std::vector<AttachedObject const*> const owed = std::move(m_deferredDestroys);
    m_deferredDestroys.clear();
    std::vector<AttachedObject const*> const records = std::move(m_attachedObjects);
    m_attachedObjects.clear();
    for (AttachedObject const* record : owed)
        record->InvokeDestroy(this);
    for (AttachedObject const* record : records)
    {
        Unlink(record);
        record->InvokeDestroy(this);
    }
}

} // namespace quorl
