#version 450
// The sprite's texture tinted by its vertex colour.

layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vTexCoord;

layout(binding = 0) uniform sampler2D Texture;

layout(location = 0) out vec4 outColor;

void main() {
    outColor = texture(Texture, vTexCoord) * vColor;
}
