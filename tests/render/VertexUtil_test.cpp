/*
 * Tests VertexUtil's shape builders and ReverseWinding. For every shape it checks the counts, that
 * indices are in range, and that every triangle with area faces the same way as its vertex
 * normals. It also checks that reversing the winding twice restores the lists, and pins positions,
 * normals, uvs and indices of chosen vertices. For the polyhedra, every face must turn away from
 * the centre, and a list that did not start empty must raise the documented text. AllShapes is the
 * one table that the per-shape loops share.
 */
#include "render/VertexUtil.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tessera {
namespace {

using Vertices = VertexUtil::Vertices;
using Indices = VertexUtil::Indices;
using Builder = std::function<void(Vertices&, Indices&)>;

// Used for values that are exact in principle but pass through float trigonometry.
constexpr float kTolerance = 1e-6f;

// Message, condition and function joined by CRLF, the layout BaseException::GetText gives in these
// tests.
std::wstring Joined(const std::wstring& message, const std::wstring& condition,
                    const std::wstring& function) {
    return message + L"\r\n" + condition + L"\r\n" + function;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectUv(const TexCoord& actual, float u, float v) {
    EXPECT_NEAR(actual.u, u, kTolerance);
    EXPECT_NEAR(actual.v, v, kTolerance);
}

// An ASSERT inside a helper only leaves the helper, so on a short list the comparison is skipped
// while the calling test goes on.
void ExpectIndices(const Indices& indices, std::size_t first, const Indices& expected) {
    ASSERT_GE(indices.size(), first + expected.size());
    EXPECT_EQ(Indices(indices.begin() + first, indices.begin() + first + expected.size()), expected);
}

struct ShapeCase {
    const char* name;
    Builder build;
    std::size_t vertexCount;
    std::size_t indexCount;
};

// Built once and shared. Sphere and capsule: 703 = 19 rings of 37 vertices, and 3996 = 18*37*6.
// Torus: 361 = 19*19, and 2166 = 361*6. Cylinder: 74 = 38 side vertices plus two caps of 18. Each
// polyhedron face has its own three vertices, or five for the dodecahedron.
const std::vector<ShapeCase>& AllShapes() {
    static const std::vector<ShapeCase> shapes = {
        {"cube", VertexUtil::CreateCube, 24, 36},
        {"sphere", VertexUtil::CreateSphere, 703, 3996},
        {"capsule",
         [](Vertices& v, Indices& i) {
             VertexUtil::CreateCapsule({0, -0.5f, 0}, {0, 0.5f, 0}, v, i);
         },
         703, 3996},
        {"cylinder", [](Vertices& v, Indices& i) { VertexUtil::CreateCylinder(1.0f, 1.0f, v, i); }, 74, 210},
        {"cone", VertexUtil::CreateCone, 56, 105},
        {"torus", VertexUtil::CreateTorus, 361, 2166},
        {"tetrahedron", VertexUtil::CreateTetrahedron, 12, 12},
        {"octahedron", VertexUtil::CreateOctahedron, 24, 24},
        {"dodecahedron", VertexUtil::CreateDodecahedron, 60, 108},
        {"icosahedron", VertexUtil::CreateIcosahedron, 60, 60},
    };
    return shapes;
}

TEST(VertexUtilShapes, CountsRangesAndOutwardClockwiseFaces) {
    for (const auto& shape : AllShapes()) {
        SCOPED_TRACE(shape.name);
        Vertices vertices;
        Indices indices;
        shape.build(vertices, indices);
        ASSERT_EQ(vertices.size(), shape.vertexCount);
        ASSERT_EQ(indices.size(), shape.indexCount);
        int faces = 0;
        // Stepping by 3 reads the list as separate triangles; the index-count checks above make
        // the count a multiple of 3 for each shape.
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            ASSERT_LT(indices[t], vertices.size());
            ASSERT_LT(indices[t + 1], vertices.size());
            ASSERT_LT(indices[t + 2], vertices.size());
            const auto& a = vertices[indices[t]];
            const auto& b = vertices[indices[t + 1]];
            const auto& c = vertices[indices[t + 2]];
            const Vector3 cross = Cross(b.position - a.position, c.position - a.position);
            // The seams repeat a column, giving triangles of no area; they have no side.
            if (cross.Length() < 1e-6f) {
                continue;
            }
            ++faces;
            const Vector3 normals = a.normal + b.normal + c.normal;
            // The edge cross product must point the same way as the sum of the three vertex
            // normals; a reversed triangle gives a negative dot product.
            EXPECT_GT(Dot(cross, normals), 0.0f) << "triangle " << t / 3;
        }
        // Makes sure the area filter did not skip every triangle and leave nothing checked.
        EXPECT_GT(faces, 0);
    }
}

TEST(VertexUtilShapes, ReverseWindingTwiceRestoresTheLists) {
    for (const auto& shape : AllShapes()) {
        SCOPED_TRACE(shape.name);
        Vertices vertices;
        Indices indices;
        shape.build(vertices, indices);
        const Vertices originalVertices = vertices;
        const Indices originalIndices = indices;
        // Reversing twice must give back the indices and positions exactly. u goes through
        // arithmetic that can round, so it only needs to be within 1e-7, while v must match
        // exactly.
        VertexUtil::ReverseWinding(indices, vertices);
        VertexUtil::ReverseWinding(indices, vertices);
        EXPECT_EQ(indices, originalIndices);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_NEAR(vertices[i].textureCoordinate.u, originalVertices[i].textureCoordinate.u, 1e-7f);
            EXPECT_EQ(vertices[i].textureCoordinate.v, originalVertices[i].textureCoordinate.v);
            EXPECT_EQ(vertices[i].position, originalVertices[i].position);
        }
    }
}

// Four indices are not whole triangles. The call must throw and leave both the indices and u of
// vertex 0 unchanged, so the check comes before any change.
TEST(VertexUtilShapes, ReverseWindingRefusesPartTrianglesAndChangesNothing) {
    Indices indices = {0, 1, 2, 3};
    Vertices vertices(4);
    vertices[0].textureCoordinate = {0.25f, 0.5f};
    const Indices indicesBefore = indices;
    try {
        VertexUtil::ReverseWinding(indices, vertices);
        FAIL() << "four indices were accepted";
    } catch (const BaseException& e) {
        EXPECT_EQ(e.GetText(), Joined(L"インデックスの数が合いません", L"if((indices.size() % 3) == 0)",
                                      L"VertexUtil::ReverseWinding()"));
    }
    EXPECT_EQ(indices, indicesBefore);
    EXPECT_EQ(vertices[0].textureCoordinate.u, 0.25f);
}

TEST(VertexUtilShapes, CubeFirstFace) {
    Vertices v;
    Indices i;
    VertexUtil::CreateCube(v, i);
    const Vector3 positions[4] = {
        {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}};
    // The +z face: its four corners run from (0.5,0.5) clockwise seen from +z, with uv corners
    // (0,0), (0,1), (1,1), (1,0), and its two triangles are 2,1,0 and 3,2,0.
    const TexCoord uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        ExpectNear(v[k].position, positions[k]);
        ExpectNear(v[k].normal, {0, 0, 1});
        ExpectUv(v[k].textureCoordinate, uvs[k].u, uvs[k].v);
    }
    ExpectIndices(i, 0, {2, 1, 0, 3, 2, 0});
}

TEST(VertexUtilShapes, SphereAndCapsulePolesAndRings) {
    Vertices v;
    Indices i;
    VertexUtil::CreateSphere(v, i);
    // The sphere starts at its lower pole, radius 0.5, with uv (1,1), and ends at its upper pole
    // with uv (0,0). The first triangle reaches vertex 37, the next ring.
    ExpectNear(v.front().position, {0, -0.5f, 0});
    ExpectNear(v.front().normal, {0, -1, 0});
    ExpectUv(v.front().textureCoordinate, 1, 1);
    ExpectNear(v.back().position, {0, 0.5f, 0});
    ExpectUv(v.back().textureCoordinate, 0, 0);
    ExpectIndices(i, 0, {1, 37, 0});

    Vertices c;
    Indices ci;
    VertexUtil::CreateCapsule({0, -0.5f, 0}, {0, 0.5f, 0}, c, ci);
    // The capsule joining points half a unit from the centre, with radius 0.5, reaches from y = -1
    // to y = 1.
    ExpectNear(c.front().position, {0, -1, 0});
    ExpectNear(c.back().position, {0, 1, 0});
    // Ring 8 sits on the lower point, 10 degrees below its equator; ring 9 on the upper one.
    ExpectNear(c[8 * 37].position, {0, -0.5f - 0.5f * std::sin(10.0f * 3.14159265f / 180.0f),
                                    0.5f * std::cos(10.0f * 3.14159265f / 180.0f)});
    ExpectNear(c[9 * 37].position, {0, 0.5f, 0.5f});
    // k = 0.5*1.5708/2.5708 ≈ 0.3055, so ring 8 expects v ≈ 0.8642 and ring 9 v ≈ 0.9236.
    const float k = 0.5f * 1.5707964f / (1.0f + 1.5707964f);
    EXPECT_NEAR(c[8 * 37].textureCoordinate.v, 1.0f - (8.0f / 18.0f) * k, kTolerance);
    EXPECT_NEAR(c[9 * 37].textureCoordinate.v, 1.0f - 0.5f * k * 0.5f, kTolerance);
    EXPECT_NEAR(c[0].textureCoordinate.v, 1.0f, kTolerance);
    EXPECT_NEAR(c.back().textureCoordinate.v, 1.0f, kTolerance);
    ExpectIndices(ci, 0, {1, 37, 0});
}

TEST(VertexUtilShapes, CylinderSideAndCaps) {
    Vertices v;
    Indices i;
    VertexUtil::CreateCylinder(1.0f, 1.0f, v, i);
    // Side vertices come in pairs, top then bottom, starting at z = 0.5 with u = 1.
    ExpectNear(v[0].position, {0, 0.5f, 0.5f});
    ExpectNear(v[0].normal, {0, 0, 1});
    ExpectUv(v[0].textureCoordinate, 1, 0);
    ExpectNear(v[1].position, {0, -0.5f, 0.5f});
    ExpectUv(v[1].textureCoordinate, 1, 1);
    // Vertices 38 to 55 form the top cap with normals pointing up, and 56 to 73 form the bottom
    // cap with normals pointing down.
    for (int k = 38; k < 56; ++k) {
        EXPECT_NEAR(v[k].position.y, 0.5f, kTolerance);
        ExpectNear(v[k].normal, {0, 1, 0});
    }
    for (int k = 56; k < 74; ++k) {
        EXPECT_NEAR(v[k].position.y, -0.5f, kTolerance);
        ExpectNear(v[k].normal, {0, -1, 0});
    }
    // 38 side triangles, then 16 per cap.
    ExpectIndices(i, 38 * 3, {39, 40, 38, 40, 41, 38});
    ExpectIndices(i, 54 * 3, {58, 57, 56});

    // Another size scales the side and the caps alike.
    Vertices tall;
    Indices tallIndices;
    // The arguments are height then diameter: 4 and 2 give a half height of 2 and a radius of 1.
    VertexUtil::CreateCylinder(4.0f, 2.0f, tall, tallIndices);
    ExpectNear(tall[0].position, {0, 2, 1});
    ExpectNear(tall[56].position, {0, -2, 1});
}

TEST(VertexUtilShapes, ConeSideNormalsAndFirstTriangle) {
    Vertices v;
    Indices i;
    VertexUtil::CreateCone(v, i);
    for (int k = 0; k < 38; ++k) {
        // The side rises 1 over a radius of 0.5, so its normal is proportional to (1, 0.5) in
        // (radial, y), which gives y = 0.5/√1.25 ≈ 0.4472136.
        EXPECT_NEAR(v[k].normal.y, 0.4472136f, kTolerance) << k;
    }
    ExpectNear(v[0].position, {0, 0.5f, 0});
    ExpectNear(v[1].position, {0, -0.5f, 0.5f});
    ExpectIndices(i, 0, {1, 3, 0});
}

TEST(VertexUtilShapes, TorusInnerFirstVertex) {
    Vertices v;
    Indices i;
    VertexUtil::CreateTorus(v, i);
    // A ring radius of 0.5 and a tube radius of 0.15 put the inner edge at 0.35 with its normal
    // pointing in, the outer reach at 0.65, and |y| at most 0.15.
    ExpectNear(v[0].position, {0, 0, 0.35f});
    ExpectNear(v[0].normal, {0, 0, -1});
    ExpectUv(v[0].textureCoordinate, 1, 1);
    float reach = 0.0f;
    for (const auto& vertex : v) {
        reach = std::max(reach, std::hypot(vertex.position.x, vertex.position.z));
        EXPECT_LE(std::fabs(vertex.position.y), 0.15f + kTolerance);
    }
    EXPECT_NEAR(reach, 0.65f, kTolerance);
}

TEST(VertexUtilPolyhedra, FirstFaces) {
    Vertices t;
    Indices ti;
    VertexUtil::CreateTetrahedron(t, ti);
    // The tetrahedron's first normal has unit length, and its first triangle uses uvs (0,0),
    // (1,0), (0,1).
    ExpectNear(t[0].normal, {0.4714045f, 0.8164966f, 0.3333333f});
    ExpectUv(t[0].textureCoordinate, 0, 0);
    ExpectUv(t[1].textureCoordinate, 1, 0);
    ExpectUv(t[2].textureCoordinate, 0, 1);
    ExpectIndices(ti, 0, {0, 1, 2});

    Vertices o;
    Indices oi;
    VertexUtil::CreateOctahedron(o, oi);
    ExpectNear(o[0].position, {0, 0, 1});
    ExpectNear(o[1].position, {1, 0, 0});
    ExpectNear(o[2].position, {0, 1, 0});
    // The octahedron's first face joins the +z, +x and +y axes, so its normal is (1,1,1)/√3.
    ExpectNear(o[0].normal, {0.5773503f, 0.5773503f, 0.5773503f});

    Vertices d;
    Indices di;
    VertexUtil::CreateDodecahedron(d, di);
    ExpectIndices(di, 0, {0, 1, 2, 0, 2, 3, 0, 3, 4});
    // A pentagon of radius 0.5 centred at (0.5,0.5), starting at 72°: 0.5+0.5cos72° ≈ 0.654508.
    // The fifth point is at angle 0, (1,0.5).
    const TexCoord points[5] = {{0.654508f, 0.0244717f},
                                {0.0954915f, 0.206107f},
                                {0.0954915f, 0.793893f},
                                {0.654508f, 0.975528f},
                                {1.0f, 0.5f}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(d[k].textureCoordinate.u, points[k].u, 1e-6f);
        EXPECT_NEAR(d[k].textureCoordinate.v, points[k].v, 1e-6f);
    }
    // Vertex 5, the first vertex of the second face, gets the third pentagon point.
    EXPECT_NEAR(d[5].textureCoordinate.u, points[2].u, 1e-6f);
    EXPECT_NEAR(d[5].textureCoordinate.v, points[2].v, 1e-6f);
    for (const auto& vertex : d) {
        EXPECT_NEAR(vertex.normal.Length(), 1.0f, kTolerance);
        EXPECT_GT(Dot(vertex.normal, vertex.position), 0.0f);
        EXPECT_NEAR(vertex.position.Length(), 1.0f, 1e-6f);
    }

    Vertices ico;
    Indices icoIndices;
    VertexUtil::CreateIcosahedron(ico, icoIndices);
    for (const auto& vertex : ico) {
        // Icosahedron vertices all lie about 1.2517649 from the origin; dodecahedron vertices lie
        // at 1.
        EXPECT_NEAR(vertex.position.Length(), 1.2517649f, 1e-6f);
        EXPECT_GT(Dot(vertex.normal, vertex.position), 0.0f);
    }
}

// The face normals come from each face's own corners, so the winding check above cannot see a
// face listed inside out; the centre can.
TEST(VertexUtilPolyhedra, EveryFaceTurnsAwayFromTheCentre) {
    // Only the four polyhedra are convex around the origin, which this test needs.
    for (const auto& shape : AllShapes()) {
        const std::string name = shape.name;
        if (name != "tetrahedron" && name != "octahedron" && name != "dodecahedron" &&
            name != "icosahedron") {
            continue;
        }
        SCOPED_TRACE(name);
        Vertices vertices;
        Indices indices;
        shape.build(vertices, indices);
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const auto& a = vertices[indices[t]];
            const auto& b = vertices[indices[t + 1]];
            const auto& c = vertices[indices[t + 2]];
            // On a convex shape around the origin, a face's centroid points outward, so both the
            // winding and the stored normal must agree with it.
            const Vector3 centroid = (a.position + b.position + c.position) * (1.0f / 3.0f);
            EXPECT_GT(Dot(Cross(b.position - a.position, c.position - a.position), centroid), 0.0f)
                << "triangle " << t / 3;
            EXPECT_NEAR(a.normal.Length(), 1.0f, kTolerance);
            EXPECT_GT(Dot(a.normal, centroid), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(VertexUtilPolyhedra, SizeChecksFireOnListsThatWereNotEmpty) {
    struct Case {
        Builder build;
        std::size_t vertices;
        std::size_t indices;
        const wchar_t* function;
        const wchar_t* vertexCondition;
        const wchar_t* indexCondition;
    };
    const Case cases[] = {
        {VertexUtil::CreateTetrahedron, 12, 12, L"VertexUtil::CreateTetrahedron()",
         L"if(vertices.size() != 4*3)", L"if(indices.size() != 4*3)"},
        {VertexUtil::CreateOctahedron, 24, 24, L"VertexUtil::CreateOctahedron()",
         L"if(vertices.size() != 8*3)", L"if(indices.size() != 8*3)"},
        {VertexUtil::CreateDodecahedron, 60, 108, L"VertexUtil::CreateDodecahedron()",
         L"if(vertices.size() != 12*5)", L"if(indices.size() != 12*3*3)"},
        {VertexUtil::CreateIcosahedron, 60, 60, L"VertexUtil::CreateIcosahedron()",
         L"if(vertices.size() != 20*3)", L"if(indices.size() != 20*3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function, c.function + std::wcslen(c.function)));
        // One vertex already in the list. The builder appends its shape and then checks the total
        // count, so 1 + 12 for the tetrahedron fails.
        Vertices vertices(1);
        Indices indices;
        try {
            c.build(vertices, indices);
            FAIL() << "an extra vertex passed";
        } catch (const BaseException& e) {
            // The vertex check fires before the index check, so its text is the one thrown.
            EXPECT_EQ(e.GetText(), Joined(L"頂点の数が合いません", c.vertexCondition, c.function));
        }
        // The shape was appended before the check.
        EXPECT_EQ(vertices.size(), c.vertices + 1);
        // The index list still gets its full count even though the vertex check threw.
        EXPECT_EQ(indices.size(), c.indices);

        Vertices fresh;
        // One index already in the list with empty vertices makes only the index check fail.
        Indices extraIndex(1);
        try {
            c.build(fresh, extraIndex);
            FAIL() << "an extra index passed";
        } catch (const BaseException& e) {
            EXPECT_EQ(e.GetText(), Joined(L"インデックスの数が合いません", c.indexCondition, c.function));
        }
    }
}

} // namespace
} // namespace tessera
