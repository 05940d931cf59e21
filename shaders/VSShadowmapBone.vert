#version 450
// Depth from the light for skinned meshes: each bone gives rows 0 to 2 of its transposed
// matrix, that is the columns a row vector is dotted with.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec3 NORMAL;
layout(location = 2) in vec2 TEXCOORD;
layout(location = 3) in uvec4 BLENDINDICES;
layout(location = 4) in vec4 BLENDWEIGHT;

layout(std140, binding = 0) uniform ShadowConstantBuffer {
    mat4 World;
    mat4 View;
    mat4 Projection;
    vec4 Bones[216];
};

out gl_PerVertex {
    vec4 gl_Position;
};

vec3 Skin(vec4 position, uint bone) {
    uint row = min(bone, 71u) * 3u;
    return vec3(dot(position, Bones[row]), dot(position, Bones[row + 1u]), dot(position, Bones[row + 2u]));
}

void main() {
    vec4 position = vec4(SV_Position, 1.0);
    vec3 skinned = Skin(position, BLENDINDICES.x) * BLENDWEIGHT.x + Skin(position, BLENDINDICES.y) * BLENDWEIGHT.y +
                   Skin(position, BLENDINDICES.z) * BLENDWEIGHT.z + Skin(position, BLENDINDICES.w) * BLENDWEIGHT.w;
    gl_Position = vec4(skinned, 1.0) * World * View * Projection;
}
