// Property setters of instances that their construction and object changes
// need.
#include <cmath>

#include "runtime/Instance.h"
#include "world/CollisionTree_Main.h"

namespace {
// LX_PENDING: sprites are not built; no sprite has frames (and none is skeletal).
float SpriteFrameCount(int32_t)
{
    return 0.0f;
}
}  // namespace

void CInstance::SetSpriteIndex(int32_t sprite)
{
    if (sprite == m_spriteIndex) return;
    m_cachedFrameCount = -1.0f;
    m_spriteIndex = sprite;
    const float frames = SpriteFrameCount(sprite);
    if (std::floor(m_imageIndex) >= frames) m_imageIndex = 0;
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(this);
}
