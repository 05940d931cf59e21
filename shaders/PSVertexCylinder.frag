#version 450
// The cylinder's colour, shaped by the texture's alpha into the aura's streaks. An empty texture
// slot reads alpha 1, so an untextured cylinder shows its colour as it is.

layout(location = 0) in vec2 vTexCoord;

layout(std140, binding = 0) uniform VertexCylinderConstantBuffer {
    mat4 World;
    mat4 View;
    mat4 Projection;
    vec4 Color;
};

layout(binding = 0) uniform sampler2D Texture;

layout(location = 0) out vec4 outColor;

void main() {
    vec4 texel = texture(Texture, vTexCoord);
    outColor = vec4(Color.rgb, Color.a * texel.a);
}
