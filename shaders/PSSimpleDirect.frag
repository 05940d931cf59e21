#version 450
// Paints the view's background colour.

layout(std140, binding = 0) uniform SimpleDirectConstantBuffer {
    vec4 Color;
};

layout(location = 0) out vec4 outColor;

void main() {
    outColor = Color;
}
