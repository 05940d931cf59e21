#version 450
// Sprites and particles. The matrix arrives as the CPU computed it (row vectors), which GLSL
// reads as its transpose, so it multiplies from the left.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec4 COLOR;
layout(location = 2) in vec2 TEXCOORD;

layout(std140, binding = 0) uniform SpriteConstantBuffer {
    mat4 Transform;
};

layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vTexCoord;

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    gl_Position = Transform * vec4(SV_Position, 1.0);
    vColor = COLOR;
    vTexCoord = TEXCOORD;
}
