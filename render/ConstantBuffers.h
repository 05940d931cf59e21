/*
 * Plain structs are filled on the CPU and copied whole into GPU constant buffers, so each size and
 * member offset is pinned by a static_assert below. Adding, removing or reordering a member means
 * keeping every member on a 16-byte row boundary and updating the asserted offsets and sizes with
 * it. Most layouts start from zeros, with a few lighting defaults.
 */
#pragma once
// The constant-buffer layouts the shaders read, byte for byte as the uniform blocks in shaders/
// declare them (std140: four-component rows, 64-byte matrices, no scalar arrays).
// Mesh matrices are sent transposed; the sprite matrix as computed.

#include "framework/MathCore.h"
#include "framework/MathTypes.h"

#include <cstddef>
#include <cstdint>

namespace tessera {

// A matrix of zeros, for layouts whose defaults are all zero.
inline Matrix4 ZeroMatrix4() {
    return Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// No default initializers, so the caller must fill every member. Size: three matrices of 64 bytes
// (192) plus 72 × 3 rows of 16 bytes (3456) gives the asserted 3648.
struct ShadowConstantBuffer {
    static constexpr std::uint32_t kMaxBones = 72;
    Matrix4 World;
    Matrix4 View;
    Matrix4 Projection;
    // Rows 0, 1 and 2 of each transposed bone matrix.
    Float4 Bones[kMaxBones * 3];
};

// Sums to 464: three matrices (192), LightDir and Diffuse (32), LightWorldViewProj (64),
// ActiveFlags as one row (16), LightPos (16), two light matrices (128) and EyePos (16).
struct SimpleConstantBuffer {
    Matrix4 World = ZeroMatrix4();
    Matrix4 View = ZeroMatrix4();
    Matrix4 Projection = ZeroMatrix4();
    Float4 LightDir{};
    ColorRGBA Diffuse{};
    Matrix4 LightWorldViewProj = ZeroMatrix4();
    // [0] a texture is bound, [1] the shadow is on.
    std::uint32_t ActiveFlags[4] = {0, 0, 0, 0};
    Float4 LightPos{};
    Matrix4 LightView = ZeroMatrix4();
    Matrix4 LightProjection = ZeroMatrix4();
    Float4 EyePos{};
};

// Defaults give a white diffuse and three lights pointing straight down (0, -1, 0) with no colour,
// so a buffer left at its defaults lights nothing.
struct BasicConstantBuffer {
    ColorRGBA Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA SecondColor{};
    ColorRGBA ThirdColor{};
    Float4 LightDirection[3] = {{0, -1, 0, 0}, {0, -1, 0, 0}, {0, -1, 0, 0}};
    Float4 LightDiffuse[3] = {};
    Float4 LightSpecular[3] = {};
    Float4 EyePosition{};
    // Two padding rows that move World from 208 to the asserted 240.
    Float4 Reserved[2] = {};
    Matrix4 World = ZeroMatrix4();
    // Three rows, not a full matrix, so WorldViewProj lands at 352.
    Float4 WorldInverseRows[3] = {};
    Matrix4 WorldViewProj = ZeroMatrix4();
    Matrix4 LightWorldViewProj = ZeroMatrix4();
    // [0] a texture is bound, [1] the shadow is on, [2] the number of lights written.
    std::uint32_t ActiveFlags[4] = {0, 0, 0, 0};
    Float4 LightPos{};
    Matrix4 LightView = ZeroMatrix4();
    Matrix4 LightProjection = ZeroMatrix4();
    Float4 EyePos{};
};

struct SpriteConstantBuffer {
    // Sent untransposed, unlike the mesh layouts.
    Matrix4 Transform;
};

struct SimpleDirectConstantBuffer {
    ColorRGBA Color;
};

// Every offset below assumes these element sizes; a change to the math types breaks the layouts
// here first.
static_assert(sizeof(Float4) == 16 && sizeof(Matrix4) == 64 && sizeof(ColorRGBA) == 16);

static_assert(sizeof(ShadowConstantBuffer) == 3648);
static_assert(offsetof(ShadowConstantBuffer, View) == 64);
static_assert(offsetof(ShadowConstantBuffer, Projection) == 128);
static_assert(offsetof(ShadowConstantBuffer, Bones) == 192);

static_assert(sizeof(SimpleConstantBuffer) == 464);
static_assert(offsetof(SimpleConstantBuffer, View) == 64);
static_assert(offsetof(SimpleConstantBuffer, Projection) == 128);
static_assert(offsetof(SimpleConstantBuffer, LightDir) == 192);
static_assert(offsetof(SimpleConstantBuffer, Diffuse) == 208);
static_assert(offsetof(SimpleConstantBuffer, LightWorldViewProj) == 224);
static_assert(offsetof(SimpleConstantBuffer, ActiveFlags) == 288);
static_assert(offsetof(SimpleConstantBuffer, LightPos) == 304);
static_assert(offsetof(SimpleConstantBuffer, LightView) == 320);
static_assert(offsetof(SimpleConstantBuffer, LightProjection) == 384);
static_assert(offsetof(SimpleConstantBuffer, EyePos) == 448);

static_assert(sizeof(BasicConstantBuffer) == 656);
static_assert(offsetof(BasicConstantBuffer, SecondColor) == 16);
static_assert(offsetof(BasicConstantBuffer, ThirdColor) == 32);
static_assert(offsetof(BasicConstantBuffer, LightDirection) == 48);
static_assert(offsetof(BasicConstantBuffer, LightDiffuse) == 96);
static_assert(offsetof(BasicConstantBuffer, LightSpecular) == 144);
static_assert(offsetof(BasicConstantBuffer, EyePosition) == 192);
static_assert(offsetof(BasicConstantBuffer, Reserved) == 208);
static_assert(offsetof(BasicConstantBuffer, World) == 240);
static_assert(offsetof(BasicConstantBuffer, WorldInverseRows) == 304);
static_assert(offsetof(BasicConstantBuffer, WorldViewProj) == 352);
static_assert(offsetof(BasicConstantBuffer, LightWorldViewProj) == 416);
static_assert(offsetof(BasicConstantBuffer, ActiveFlags) == 480);
static_assert(offsetof(BasicConstantBuffer, LightPos) == 496);
static_assert(offsetof(BasicConstantBuffer, LightView) == 512);
static_assert(offsetof(BasicConstantBuffer, LightProjection) == 576);
static_assert(offsetof(BasicConstantBuffer, EyePos) == 640);

static_assert(sizeof(SpriteConstantBuffer) == 64);
static_assert(sizeof(SimpleDirectConstantBuffer) == 16);

} // namespace tessera
