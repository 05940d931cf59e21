#include "frontend/Scene.h"

namespace tessera {

Scene::Scene() = default;
Scene::~Scene() = default;

void Scene::Create() {}

} // namespace tessera
