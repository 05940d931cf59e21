#version 450
// The stage's background quad: positions arrive in clip space, on the far plane.

layout(location = 0) in vec3 SV_Position;

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    gl_Position = vec4(SV_Position, 1.0);
}
