/*
 * Builds meshes of VertexPositionNormalTexture with 16-bit indices for the primitive shapes and
 * the regular polyhedra, and wraps buffer creation on the GPU device. The curved shapes lay out
 * grids or rings of vertices, using helpers for circle points, the sphere grid and circle caps.
 * The polyhedra go through one table-driven builder that gives each face its own vertices and a
 * flat normal, then checks the totals. The cube and every curved shape finish with ReverseWinding,
 * which flips each triangle and mirrors u over the whole list. The polyhedra keep the order their
 * tables give.
 */
#include "render/VertexUtil.h"

#include "framework/Exceptions.h"

#include <cmath>
#include <limits>

namespace tessera {

namespace {

constexpr float kTwoPi = 6.283185307f;
constexpr float kHalfPi = 1.570796327f;

// Segments around every ring of the curved shapes, and the sphere's rings and columns.
constexpr int kSegments = 18;
// The sphere grid is 19 rings of 37 vertices (703 in all). Each ring repeats its first column at u
// = 1, so the texture seam has its own vertices.
constexpr int kSphereRings = 18;
constexpr int kSphereColumns = 36;

// (sin a, 0, cos a): angle 0 points along +z and the angle grows towards +x.
Vector3 CircleVector(float angle) {
    float sine = 0.0f;
    float cosine = 0.0f;
    math::ScalarSinCos(angle, sine, cosine);
    return Vector3(sine, 0.0f, cosine);
}

// Keeps only the low 16 bits, so a vertex number of 65536 or more wraps around. The largest shape
// here, the sphere or capsule grid, has 703 vertices.
std::uint16_t Index(std::size_t value) {
    return static_cast<std::uint16_t>(value);
}

void AddTriangle(VertexUtil::Indices& indices, std::size_t a, std::size_t b, std::size_t c) {
    indices.push_back(Index(a));
    indices.push_back(Index(b));
    indices.push_back(Index(c));
}

// The sphere and the capsule share their grid; the capsule puts the lower half on its first
// point, the upper half on its second, and squeezes v towards the ends.
void BuildSphereGrid(VertexUtil::Vertices& vertices, VertexUtil::Indices& indices, bool capsule,
                     const Vector3& pointA, const Vector3& pointB) {
    // Only the capsule uses k. It shrinks as the two points move apart in y: it is 0.5 when they
    // are level and 0.25 when they are pi/2 apart. It scales how far each ring's v moves away from
    // 1.
    const float k = 0.5f * kHalfPi / (std::fabs(pointA.y - pointB.y) + kHalfPi);
    for (int i = 0; i <= kSphereRings; ++i) {
        float v = 1.0f - static_cast<float>(i) / kSphereRings;
        Vector3 centre;
        if (capsule) {
            // Rings 0 to 8 form the lower hemisphere (latitude -90 up to -10 degrees) and are
            // placed on pointA. Ring 9, the equator, and every ring above it go on pointB.
            centre = i < kSphereRings / 2 ? pointA : pointB;
            const float m = v <= 0.5f ? v : 1.0f;
            // For the lower rings m is 1, so ring 0 keeps v = 1 and ring 8 gets 1 - (8/18)k. From
            // the equator up, m equals the unscaled v, so ring 9 gets 1 - 0.25k.
            v = 1.0f - (1.0f - v) * k * m;
        }
        // Latitude runs from -pi/2 at ring 0 (the bottom pole, dy = -1) to +pi/2 at ring 18. On a
        // plain sphere, v = 1 is therefore the bottom.
        const float latitude = static_cast<float>(i) * kPi / kSphereRings - kHalfPi;
        float dy = 0.0f;
        float dxz = 0.0f;
        math::ScalarSinCos(latitude, dy, dxz);
        for (int j = 0; j <= kSphereColumns; ++j) {
            const float u = static_cast<float>(j) / kSphereColumns;
            const float longitude = static_cast<float>(j) * kTwoPi / kSphereColumns;
            float dx = 0.0f;
            float dz = 0.0f;
            math::ScalarSinCos(longitude, dx, dz);
            const Vector3 normal(dx * dxz, dy, dz * dxz);
            // The unit normal halved gives a sphere of diameter 1 around the centre. In the
            // capsule, the two hemispheres are that same shape around different points, joined by
            // the band between rings 8 and 9.
            vertices.emplace_back(normal * 0.5f + centre, normal, TexCoord{u, v});
        }
    }
    const std::size_t stride = kSphereColumns + 1;
    for (std::size_t i = 0; i < kSphereRings; ++i) {
        for (std::size_t j = 0; j <= kSphereColumns; ++j) {
            // At j = 36, next wraps to column 0 of the same ring. The grid gives 18 × 37 × 2 =
            // 1332 triangles (3996 indices), numbered from 0, so the lists must start empty.
            const std::size_t next = (j + 1) % stride;
            AddTriangle(indices, i * stride + j, (i + 1) * stride + j, i * stride + next);
            AddTriangle(indices, i * stride + next, (i + 1) * stride + j, (i + 1) * stride + next);
        }
    }
}

// Builds the exception from a message, the text of the failed condition and the calling function's
// name. Being noreturn, callers need no path after it.
[[noreturn]] void ThrowCount(const wchar_t* message, const wchar_t* condition, const wchar_t* function) {
    throw BaseException(message, condition, function);
}

// One polyhedron: its corners, its faces (3 or 5 corners each) and the checks of its sizes.
struct PolyhedronTable {
    const Vector3* corners;
    const std::uint16_t* faces;
    std::size_t faceCount;
    std::size_t cornersPerFace;
    // These totals are compared against the whole list sizes, not against what this call added.
    std::size_t expectedVertices;
    std::size_t expectedIndices;
    const wchar_t* function;
    // The condition texts handed to the exception, one per size check.
    const wchar_t* vertexCondition;
    const wchar_t* indexCondition;
    // For pentagons: the texture point each face starts at.
    const int* textureStarts;
};

// The five texture points of a pentagon: radius 0.5 around (0.5, 0.5) at 288, 216, 144, 72, 0 degrees.
const TexCoord kPentagonTexture[5] = {{0.6545085f, 0.02447174f},
                                      {0.0954915f, 0.2061074f},
                                      {0.0954915f, 0.7938926f},
                                      {0.6545085f, 0.9755283f},
                                      {1.0f, 0.5f}};
// A triangular face gives its three corners these three points, in face order.
const TexCoord kTriangleTexture[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};

void BuildPolyhedron(const PolyhedronTable& table, VertexUtil::Vertices& vertices,
                     VertexUtil::Indices& indices) {
    for (std::size_t f = 0; f < table.faceCount; ++f) {
        // Faces are stored back to back with cornersPerFace indices each, so face f starts at f ×
        // cornersPerFace.
        const std::uint16_t* face = table.faces + f * table.cornersPerFace;
        const Vector3& p0 = table.corners[face[0]];
        const Vector3& p1 = table.corners[face[1]];
        const Vector3& p2 = table.corners[face[2]];
        // The normal comes from the first three corners only, which suffices for a flat face. Its
        // sign follows the table's corner order, since no ReverseWinding follows here.
        const Vector3 normal = Cross(p1 - p0, p2 - p0).Normalized();
        // Indices are numbered from the current vertex count. A 3-corner face makes one triangle;
        // a 5-corner face makes three, (0,1,2), (0,2,3) and (0,3,4) from base.
        const std::size_t base = vertices.size();
        // A pentagon is a fan from its first corner.
        for (std::size_t k = 1; k + 1 < table.cornersPerFace; ++k) {
            AddTriangle(indices, base, base + k, base + k + 1);
        }
        for (std::size_t k = 0; k < table.cornersPerFace; ++k) {
            const TexCoord uv =
                table.cornersPerFace == 3
                    ? kTriangleTexture[k]
                    : kPentagonTexture[(static_cast<std::size_t>(table.textureStarts[f]) + k) % 5];
            vertices.emplace_back(table.corners[face[k]], normal, uv);
        }
    }
    // The checks run after everything has been appended, so on failure the lists keep the new
    // vertices and indices.
    if (vertices.size() != table.expectedVertices) {
        ThrowCount(L"頂点の数が合いません", table.vertexCondition, table.function);
    }
    if (indices.size() != table.expectedIndices) {
        ThrowCount(L"インデックスの数が合いません", table.indexCondition, table.function);
    }
}

} // namespace

std::shared_ptr<gpu::Buffer> VertexUtil::MakeBuffer(gpu::Device* device, const void* data,
                                                    std::size_t byteWidth, gpu::Usage usage,
                                                    std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
                                                    const wchar_t* function) {
    std::shared_ptr<gpu::Buffer> buffer;
    // A size the description cannot hold is refused like a zero size.
    HRESULT hr = E_INVALIDARG;
    if (device && byteWidth <= std::numeric_limits<std::uint32_t>::max()) {
        gpu::BufferDesc desc;
        desc.byteWidth = static_cast<std::uint32_t>(byteWidth);
        desc.usage = usage;
        desc.bindFlags = bindFlags;
        desc.cpuAccessFlags = cpuAccessFlags;
        gpu::SubresourceData initial;
        initial.data = data;
        hr = device->CreateBuffer(desc, &initial, &buffer);
    }
    // A call that reports success but leaves the pointer empty is treated as a failure too.
    if (Failed(hr) || !buffer) {
        throw BaseException(L"バッファ作成に失敗しました。", L"if(FAILED(pDx11Device->CreateBuffer()))",
                            function);
    }
    return buffer;
}

void VertexUtil::AddCircleCap(Vertices& vertices, Indices& indices, float halfHeight, float radius,
                              bool top) {
    // The cap is numbered from the current vertex count, so it can follow a shape's side vertices.
    // It has no centre vertex: it fans from rim vertex 0 into 16 triangles (0, i+1, i+2), the last
    // being (0, 16, 17).
    const std::size_t base = vertices.size();
    for (std::size_t i = 0; i < kSegments - 2; ++i) {
        if (top) {
            // The top cap swaps the other two corners, so top and bottom face opposite ways.
            AddTriangle(indices, base, base + i + 2, base + i + 1);
        } else {
            AddTriangle(indices, base, base + i + 1, base + i + 2);
        }
    }
    const Vector3 normal = top ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, -1.0f, 0.0f);
    // The two caps mirror each other in u. At angle pi/2 (c = +x) the top cap gets u = 0 and the
    // bottom u = 1, while angle 0 gives (0.5, 0) on both. The 18 rim points are 20 degrees apart.
    const TexCoord scale = top ? TexCoord{-0.5f, -0.5f} : TexCoord{0.5f, -0.5f};
    for (int i = 0; i < kSegments; ++i) {
        const Vector3 c = CircleVector(static_cast<float>(i) * kTwoPi / kSegments);
        vertices.emplace_back(c * radius + normal * halfHeight, normal,
                              TexCoord{c.x * scale.u + 0.5f, c.z * scale.v + 0.5f});
    }
}

void VertexUtil::ReverseWinding(Indices& indices, Vertices& vertices) {
    // Checked first, so a bad count leaves both lists untouched.
    if (indices.size() % 3 != 0) {
        throw BaseException(L"インデックスの数が合いません", L"if((indices.size() % 3) == 0)",
                            L"VertexUtil::ReverseWinding()");
    }
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        std::swap(indices[i], indices[i + 2]);
    }
    // Every vertex in the list is mirrored, including any that were there before the builder ran,
    // and every earlier triangle is flipped as well. Calling it twice restores both lists.
    for (auto& vertex : vertices) {
        vertex.textureCoordinate.u = 1.0f - vertex.textureCoordinate.u;
    }
}

void VertexUtil::CreateCube(Vertices& vertices, Indices& indices) {
    const Vector3 normals[6] = {{0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                                {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},  {0.0f, -1.0f, 0.0f}};
    for (int k = 0; k < 6; ++k) {
        const Vector3& n = normals[k];
        // The four side faces take y as the helper axis and the top and bottom take z, since a
        // cross product with a parallel axis would be zero.
        const Vector3 axis = k < 4 ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 side1 = Cross(n, axis);
        // side1 and side2 are unit vectors perpendicular to n and to each other. So (n ± side1 ±
        // side2) halved are the four corners of a face of a cube of edge 1 centred on the origin.
        const Vector3 side2 = Cross(n, side1);
        // Numbered from the current vertex count, so the cube can be appended to lists already in
        // use, though ReverseWinding then alters those entries too.
        const std::size_t base = vertices.size();
        AddTriangle(indices, base, base + 1, base + 2);
        AddTriangle(indices, base, base + 2, base + 3);
        vertices.emplace_back((n - side1 - side2) * 0.5f, n, TexCoord{1.0f, 0.0f});
        vertices.emplace_back((n - side1 + side2) * 0.5f, n, TexCoord{1.0f, 1.0f});
        vertices.emplace_back((n + side1 + side2) * 0.5f, n, TexCoord{0.0f, 1.0f});
        vertices.emplace_back((n + side1 - side2) * 0.5f, n, TexCoord{0.0f, 0.0f});
    }
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateSphere(Vertices& vertices, Indices& indices) {
    // With capsule false, the points and k are unused. The result is 703 vertices on a sphere of
    // diameter 1 centred on the origin.
    BuildSphereGrid(vertices, indices, false, Vector3(), Vector3());
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateCapsule(const Vector3& pointA, const Vector3& pointB, Vertices& vertices,
                               Indices& indices) {
    // Each hemisphere keeps radius 0.5, so the capsule's width is 1 whatever the points.
    BuildSphereGrid(vertices, indices, true, pointA, pointB);
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateCylinder(float height, float diameter, Vertices& vertices, Indices& indices) {
    const float halfHeight = height / 2.0f;
    const float radius = diameter / 2.0f;
    const Vector3 top(0.0f, halfHeight, 0.0f);
    // Side vertices come in pairs, top at 2i and bottom at 2i + 1, for i from 0 to 18 (38 in all).
    // Column 18 sits where column 0 does but has u = 1.
    const std::size_t ring = (kSegments + 1) * 2;
    for (std::size_t i = 0; i <= kSegments; ++i) {
        const Vector3 n = CircleVector(static_cast<float>(i) * kTwoPi / kSegments);
        const float u = static_cast<float>(i) / kSegments;
        vertices.emplace_back(n * radius + top, n, TexCoord{u, 0.0f});
        vertices.emplace_back(n * radius - top, n, TexCoord{u, 1.0f});
        // The modulo wraps the last column onto the first: at i = 18 the triangles are (36, 0, 37)
        // and (37, 0, 1). Side indices are numbered from 0, so the lists must start empty. The
        // caps then take vertices 38 to 55 and 56 to 73.
        AddTriangle(indices, i * 2, (i * 2 + 2) % ring, i * 2 + 1);
        AddTriangle(indices, i * 2 + 1, (i * 2 + 2) % ring, (i * 2 + 3) % ring);
    }
    AddCircleCap(vertices, indices, halfHeight, radius, true);
    AddCircleCap(vertices, indices, halfHeight, radius, false);
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateCone(Vertices& vertices, Indices& indices) {
    const float halfHeight = 0.5f;
    const float radius = 0.5f;
    // Height 1 and base diameter 1, with the apex at y = 0.5 and the base at y = -0.5.
    const Vector3 apex(0.0f, halfHeight, 0.0f);
    const std::size_t ring = (kSegments + 1) * 2;
    for (std::size_t i = 0; i <= kSegments; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi / kSegments;
        const Vector3 c = CircleVector(angle);
        const Vector3 tangent = CircleVector(angle + kHalfPi);
        const float u = static_cast<float>(i) / kSegments;
        const Vector3 rim = c * radius - apex;
        // The normal is perpendicular both to the circle's tangent at this rim point and to the
        // slant line from rim to apex.
        const Vector3 normal = Cross(tangent, apex - rim).Normalized();
        // The apex is repeated per segment so that each copy carries its segment's normal.
        vertices.emplace_back(apex, normal, TexCoord{0.0f, 0.0f});
        vertices.emplace_back(rim, normal, TexCoord{u, 1.0f});
        // Vertex 2i is the apex copy and 2i + 1 is the rim. Each triangle joins this apex copy
        // with the next rim vertex and this one; at i = 18 it is (36, 1, 37). Only the bottom cap
        // is added, at vertices 38 to 55.
        AddTriangle(indices, i * 2, (i * 2 + 3) % ring, (i * 2 + 1) % ring);
    }
    AddCircleCap(vertices, indices, halfHeight, radius, false);
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateTorus(Vertices& vertices, Indices& indices) {
    const float diameter = 1.0f;
    const float thickness = 0.3f;
    // 19 rings of 19 vertices (361 in all). Ring 18 and column 18 repeat ring 0 and column 0 in
    // position, but carry u = 1 or v = 0.
    const std::size_t stride = kSegments + 1;
    for (std::size_t i = 0; i <= kSegments; ++i) {
        const float u = static_cast<float>(i) / kSegments;
        // The -pi/2 offset makes ring 0 lie along +z. With sin = -1 and cos = 0, turn maps (x, y,
        // z) to (-z, y, x).
        const float outerAngle = static_cast<float>(i) * kTwoPi / kSegments - kHalfPi;
        float outerSin = 0.0f;
        float outerCos = 0.0f;
        math::ScalarSinCos(outerAngle, outerSin, outerCos);
        // Moved out by the ring radius along x, then turned about y.
        const auto turn = [&](const Vector3& p) {
            return Vector3(p.x * outerCos + p.z * outerSin, p.y, -p.x * outerSin + p.z * outerCos);
        };
        for (std::size_t j = 0; j <= kSegments; ++j) {
            const float v = 1.0f - static_cast<float>(j) / kSegments;
            // The +pi offset starts each tube circle on its inner side: j = 0 gives n = (-1, 0, 0)
            // and, before the turn, a point at x = 0.5 - 0.15 = 0.35.
            const float innerAngle = static_cast<float>(j) * kTwoPi / kSegments + kPi;
            float innerSin = 0.0f;
            float innerCos = 0.0f;
            math::ScalarSinCos(innerAngle, innerSin, innerCos);
            const Vector3 n(innerCos, innerSin, 0.0f);
            // The tube has radius thickness / 2 = 0.15 around a ring of radius diameter / 2 = 0.5.
            // The torus therefore reaches 0.65 from the centre in x and z, and 0.15 in y.
            const Vector3 position = n * thickness / 2.0f + Vector3(diameter / 2.0f, 0.0f, 0.0f);
            vertices.emplace_back(turn(position), turn(n), TexCoord{u, v});
            // The next ring's indices are named before its vertices exist.
            const std::size_t nextI = (i + 1) % stride;
            // At i = 18, nextI wraps to ring 0; at j = 18, nextJ wraps to column 0. The 361 × 2
            // triangles give 2166 indices.
            const std::size_t nextJ = (j + 1) % stride;
            AddTriangle(indices, i * stride + j, i * stride + nextJ, nextI * stride + j);
            AddTriangle(indices, i * stride + nextJ, nextI * stride + nextJ, nextI * stride + j);
        }
    }
    ReverseWinding(indices, vertices);
}

void VertexUtil::CreateTetrahedron(Vertices& vertices, Indices& indices) {
    static const Vector3 corners[4] = {{0.0f, 0.0f, 1.0f},
                                       {0.94280905f, 0.0f, -0.33333334f},
                                       {-0.47140452f, 0.8164966f, -0.33333334f},
                                       {-0.47140452f, -0.8164966f, -0.33333334f}};
    // Four triangular faces of three corner indices each, every face getting its own three
    // vertices: 12 vertices and 12 indices. Triangle faces never read textureStarts, hence
    // nullptr.
    static const std::uint16_t faces[] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    const PolyhedronTable table{corners,
                                faces,
                                4,
                                3,
                                4 * 3,
                                4 * 3,
                                L"VertexUtil::CreateTetrahedron()",
                                L"if(vertices.size() != 4*3)",
                                L"if(indices.size() != 4*3)",
                                nullptr};
    BuildPolyhedron(table, vertices, indices);
}

void VertexUtil::CreateOctahedron(Vertices& vertices, Indices& indices) {
    static const Vector3 corners[6] = {{1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                       {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}};
    // Faces 0 to 3 meet at corner 4 (+z) and faces 4 to 7 at corner 5 (-z). The 8 faces give 24
    // vertices and 24 indices.
    static const std::uint16_t faces[] = {4, 0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0,
                                          5, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3};
    const PolyhedronTable table{corners,
                                faces,
                                8,
                                3,
                                8 * 3,
                                8 * 3,
                                L"VertexUtil::CreateOctahedron()",
                                L"if(vertices.size() != 8*3)",
                                L"if(indices.size() != 8*3)",
                                nullptr};
    BuildPolyhedron(table, vertices, indices);
}

void VertexUtil::CreateDodecahedron(Vertices& vertices, Indices& indices) {
    constexpr float a = 0.57735026f;
    constexpr float b = 0.3568221f;
    constexpr float c = 0.93417233f;
    static const Vector3 corners[20] = {{a, a, a},    {a, a, -a},    {a, -a, a},    {a, -a, -a},
                                        {-a, a, a},   {-a, a, -a},   {-a, -a, a},   {-a, -a, -a},
                                        {b, c, 0.0f}, {-b, c, 0.0f}, {b, -c, 0.0f}, {-b, -c, 0.0f},
                                        {c, 0.0f, b}, {c, 0.0f, -b}, {-c, 0.0f, b}, {-c, 0.0f, -b},
                                        {0.0f, b, c}, {0.0f, -b, c}, {0.0f, b, -c}, {0.0f, -b, -c}};
    // Twelve pentagons of five corner indices each. Every face becomes five vertices and a
    // three-triangle fan, for totals of 60 vertices and 108 indices.
    static const std::uint16_t faces[] = {0, 8,  9,  4,  16, 0, 16, 17, 2,  12, 12, 2,  10, 3,  13,
                                          9, 5,  15, 14, 4,  3, 19, 18, 1,  13, 7,  11, 6,  14, 15,
                                          0, 12, 13, 1,  8,  8, 1,  18, 5,  9,  16, 4,  14, 6,  17,
                                          6, 11, 10, 2,  17, 7, 15, 5,  18, 19, 7,  19, 3,  10, 11};
    // One entry per face: the pentagon texture point that the face's first corner takes.
    static const int textureStarts[12] = {0, 2, 4, 1, 2, 0, 1, 4, 4, 1, 0, 2};
    const PolyhedronTable table{corners,
                                faces,
                                12,
                                5,
                                12 * 5,
                                12 * 3 * 3,
                                L"VertexUtil::CreateDodecahedron()",
                                L"if(vertices.size() != 12*5)",
                                L"if(indices.size() != 12*3*3)",
                                textureStarts};
    BuildPolyhedron(table, vertices, indices);
}

void VertexUtil::CreateIcosahedron(Vertices& vertices, Indices& indices) {
    constexpr float a = 1.0648148f;
    constexpr float b = 0.6580917f;
    static const Vector3 corners[12] = {{a, b, 0.0f}, {-a, b, 0.0f}, {a, -b, 0.0f}, {-a, -b, 0.0f},
                                        {b, 0.0f, a}, {b, 0.0f, -a}, {-b, 0.0f, a}, {-b, 0.0f, -a},
                                        {0.0f, a, b}, {0.0f, -a, b}, {0.0f, a, -b}, {0.0f, -a, -b}};
    // Twenty triangles of three corner indices, giving 60 vertices and 60 indices; no output
    // vertex is shared between faces.
    static const std::uint16_t faces[] = {0, 8, 4, 0,  5, 10, 2, 4, 9, 2,  11, 5, 1,  6, 8,  1, 10, 7,  3, 9,
                                          6, 3, 7, 11, 0, 10, 8, 1, 8, 10, 2,  9, 11, 3, 11, 9, 4,  2,  0, 5,
                                          0, 2, 6, 1,  3, 7,  3, 1, 8, 6,  4,  9, 4,  6, 10, 5, 7,  11, 7, 5};
    const PolyhedronTable table{corners,
                                faces,
                                20,
                                3,
                                20 * 3,
                                20 * 3,
                                L"VertexUtil::CreateIcosahedron()",
                                L"if(vertices.size() != 20*3)",
                                L"if(indices.size() != 20*3)",
                                nullptr};
    BuildPolyhedron(table, vertices, indices);
}

} // namespace tessera
