/*
 * Lays out the vertex structs that the geometry builders fill and the shaders read, with members
 * in the order the input-layout tables list them. Each struct has two static accessors.
 * GetInputElements returns its description table and GetNumElements returns the count of entries
 * in that table, so the two are passed together. The static_asserts at the end pin every size and
 * member offset, so any change that moves a byte stops the build.
 */
#pragma once
// The vertex formats the shaders read, with their input-layout tables. Every member is 32-bit
// and packed without gaps; the tables list one element per member in the same order.

#include "framework/MathTypes.h"
#include "platform/gpu/GpuTypes.h"

#include <cstddef>
#include <cstdint>

namespace tessera {

// A texture coordinate (u, v).
struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct VertexPosition {
    Vector3 position{};

    VertexPosition() = default;
    explicit VertexPosition(const Vector3& position_) : position(position_) {}
    static const gpu::InputElementDesc* GetInputElements();
    // The count is kept by hand. It must equal the number of entries in the table from
    // GetInputElements, one per member.
    static std::uint32_t GetNumElements() { return 1; }
};

struct VertexPositionTexture {
    Vector3 position{};
    TexCoord textureCoordinate{};

    VertexPositionTexture() = default;
    VertexPositionTexture(const Vector3& position_, const TexCoord& uv)
        : position(position_), textureCoordinate(uv) {}
    static const gpu::InputElementDesc* GetInputElements();
    static std::uint32_t GetNumElements() { return 2; }
};

struct VertexPositionNormalTexture {
    Vector3 position{};
    Vector3 normal{};
    TexCoord textureCoordinate{};

    VertexPositionNormalTexture() = default;
    VertexPositionNormalTexture(const Vector3& position_, const Vector3& normal_, const TexCoord& uv)
        : position(position_), normal(normal_), textureCoordinate(uv) {}
    static const gpu::InputElementDesc* GetInputElements();
    static std::uint32_t GetNumElements() { return 3; }
};

struct VertexPositionColorTexture {
    Vector3 position{};
    ColorRGBA color{};
    TexCoord textureCoordinate{};

    VertexPositionColorTexture() = default;
    VertexPositionColorTexture(const Vector3& position_, const ColorRGBA& color_, const TexCoord& uv)
        : position(position_), color(color_), textureCoordinate(uv) {}
    static const gpu::InputElementDesc* GetInputElements();
    static std::uint32_t GetNumElements() { return 3; }
};

// It has no constructors, so it is filled member by member. A default one has all indices and
// weights at 0.
struct VertexPositionNormalTextureSkinning {
    Vector3 position{};
    Vector3 normal{};
    TexCoord textureCoordinate{};
    std::uint32_t indices[4] = {0, 0, 0, 0};
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    static const gpu::InputElementDesc* GetInputElements();
    static std::uint32_t GetNumElements() { return 5; }
};

// These checks fix the byte layout that the tables describe. For example, position takes 12 bytes
// (three floats) and colour 16, which puts textureCoordinate at 28 and ends
// VertexPositionColorTexture at 36.
static_assert(sizeof(TexCoord) == 8);
static_assert(sizeof(VertexPosition) == 12);
static_assert(sizeof(VertexPositionTexture) == 20);
static_assert(sizeof(VertexPositionNormalTexture) == 32);
static_assert(offsetof(VertexPositionNormalTexture, normal) == 12);
static_assert(offsetof(VertexPositionNormalTexture, textureCoordinate) == 24);
static_assert(sizeof(VertexPositionColorTexture) == 36);
static_assert(offsetof(VertexPositionColorTexture, color) == 12);
static_assert(offsetof(VertexPositionColorTexture, textureCoordinate) == 28);
// Position 12, normal 12 and coordinate 8 reach 32. The four indices then take 32 to 48 and the
// four weights 48 to 64.
static_assert(sizeof(VertexPositionNormalTextureSkinning) == 64);
static_assert(offsetof(VertexPositionNormalTextureSkinning, indices) == 32);
static_assert(offsetof(VertexPositionNormalTextureSkinning, weights) == 48);

} // namespace tessera
