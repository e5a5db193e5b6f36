/*
 * Draws the attach-type numbers from AttachedObject's shared counter and stores each with its
 * owner, once per run.
 */
#include "scene/AttachedObjectTypes.h"

#include "scene/AttachedObject.h"
#include "scene/Cursor.h"
#include "scene/ParticleSys.h"
#include "scene/Sprite.h"
#include "scene/filters/InLayer.h"

namespace quorl
{

unsigned AttachTypes::s_gameTimeDisplay = 0;

void RegisterAttachTypes()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // The order of these six calls fixes the numbers; a RegisterAttachType call made before them
    // would shift all six.
    Cursor::s_attachType = AttachedObject::RegisterAttachType();
    filters::InLayer::SetAttachType(AttachedObject::RegisterAttachType());
    AttachTypes::s_gameTimeDisplay = AttachedObject::RegisterAttachType();
    ParticleSys::s_attachType = AttachedObject::RegisterAttachType();
    Sprite::s_attachType = AttachedObject::RegisterAttachType();
    Sprite::s_bindType = AttachedObject::RegisterAttachType();
}

} // namespace quorl
