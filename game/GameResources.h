#pragma once
// The textures and sounds that the play stage and its objects look up by key, and their files below
// the media folder. The stage opening screen registers the same set.

#include <string>
#include <vector>

namespace tessera {

struct GameResource {
    std::wstring key;
    // Below the media folder, with '\' between folders ("Texture\yellow.png"), as the game writes paths.
    std::wstring file;
    bool sound;
};

// In the order they are registered.
const std::vector<GameResource>& GameResources();

// Registers every entry in order. A key already registered keeps its resource, so a second stage
// loads nothing; a missing or broken file throws the loader's exception.
void RegisterGameResources();

} // namespace tessera
