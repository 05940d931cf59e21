#version 450
// The game's cylinders: positions through World, View and Projection (sent transposed, so the
// CPU's row vectors multiply from the left); the texture coordinate passes on.

layout(location = 0) in vec3 SV_Position;
layout(location = 1) in vec2 TEXCOORD;

layout(std140, binding = 0) uniform VertexCylinderConstantBuffer {
    mat4 World;
    mat4 View;
    mat4 Projection;
    vec4 Color;
};

layout(location = 0) out vec2 vTexCoord;

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    gl_Position = vec4(SV_Position, 1.0) * World * View * Projection;
    vTexCoord = TEXCOORD;
}
