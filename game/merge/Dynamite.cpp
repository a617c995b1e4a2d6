/*
 * A contact with a block pools that block, raises the event with the dynamite's position, then
 * pools the dynamite too.
 */
#include "game/merge/Dynamite.h"

#include "engine/core/SceneObject.h"
#include "game/merge/Block.h"

void Dynamite::OnContact(const engine::ContactInfo& contact) {
    if (!contact.other) return;
    Block* block = contact.other->GetComponent<Block>();
    if (!block) return;
    const engine::Vec3 position = GetTransform().Position();
    block->ReturnToPool();
    DynamiteCollidedEvent.Raise(position);
    ReturnToPool();
}
