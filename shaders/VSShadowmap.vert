#version 450
// Depth from the light: the caster's world, the light's view and its orthographic projection.
// The matrices arrive transposed, so GLSL reads them as the CPU's row-vector matrices.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec3 NORMAL;
layout(location = 2) in vec2 TEXCOORD;

layout(std140, binding = 0) uniform ShadowConstantBuffer {
    mat4 World;
    mat4 View;
    mat4 Projection;
    vec4 Bones[216];
};

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    gl_Position = vec4(SV_Position, 1.0) * World * View * Projection;
}
