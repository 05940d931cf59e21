#version 450
// Meshes lit by up to three lights. Normals go through the inverse world rows (the inverse
// transpose for row vectors), so scaled objects keep their shading.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec3 NORMAL;
layout(location = 2) in vec2 TEXCOORD;

layout(std140, binding = 0) uniform BasicConstantBuffer {
    vec4 Diffuse;
    vec4 SecondColor;
    vec4 ThirdColor;
    vec4 LightDirection[3];
    vec4 LightDiffuse[3];
    vec4 LightSpecular[3];
    vec4 EyePosition;
    vec4 Reserved[2];
    mat4 World;
    vec4 WorldInverseRows[3];
    mat4 WorldViewProj;
    mat4 LightWorldViewProj;
    uvec4 ActiveFlags; // x: a texture is bound, y: the shadow is on, z: lights written
    vec4 LightPos;
    mat4 LightView;
    mat4 LightProjection;
    vec4 EyePos;
};

layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vTexCoord;
layout(location = 2) out vec4 vLightSpace;
layout(location = 3) out vec3 vWorldPosition;

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    vec4 position = vec4(SV_Position, 1.0);
    gl_Position = position * WorldViewProj;
    vNormal = vec3(dot(NORMAL, WorldInverseRows[0].xyz), dot(NORMAL, WorldInverseRows[1].xyz),
                   dot(NORMAL, WorldInverseRows[2].xyz));
    vTexCoord = TEXCOORD;
    vLightSpace = position * LightWorldViewProj;
    vWorldPosition = (position * World).xyz;
}
