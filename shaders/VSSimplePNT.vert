#version 450
// Meshes lit by one light. Matrices arrive transposed, so GLSL reads the CPU's row-vector
// matrices and vectors multiply from the left.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec3 NORMAL;
layout(location = 2) in vec2 TEXCOORD;

layout(std140, binding = 0) uniform SimpleConstantBuffer {
    mat4 World;
    mat4 View;
    mat4 Projection;
    vec4 LightDir;
    vec4 Diffuse;
    mat4 LightWorldViewProj;
    uvec4 ActiveFlags; // x: a texture is bound, y: the shadow is on
    vec4 LightPos;
    mat4 LightView;
    mat4 LightProjection;
    vec4 EyePos;
};

layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vTexCoord;
layout(location = 2) out vec4 vLightSpace;

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    vec4 position = vec4(SV_Position, 1.0);
    gl_Position = position * World * View * Projection;
    vNormal = (vec4(NORMAL, 0.0) * World).xyz;
    vTexCoord = TEXCOORD;
    vLightSpace = position * LightWorldViewProj;
}
