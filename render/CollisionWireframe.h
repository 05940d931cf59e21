#pragma once
// The debug wireframe of a collider: the mesh of its volume drawn as white lines through the
// current view's camera, with the collision matrix as the world. The game object draws it in the
// collider's slot while the collider's draw switch is on (the colliders switch it off when they
// are made), so the physics components never reach the device.

namespace tessera {

class Collision;
class GameObject;

// Nothing when the owner has no stage, the stage no camera or the collider no mesh.
void DrawCollisionWireframe(const GameObject& owner, const Collision& collider);

} // namespace tessera
