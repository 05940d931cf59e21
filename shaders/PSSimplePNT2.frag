#version 450
// Meshes lit by light 0: a wrapped diffuse term over an ambient floor, the texture when one is
// bound, and the shadow map darkening what the light doesn't reach.

layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vTexCoord;
layout(location = 2) in vec4 vLightSpace;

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

layout(binding = 0) uniform sampler2D Texture;
// The shadow map through the comparison sampler: filtered lit/unlit, outside the map lit.
layout(binding = 1) uniform sampler2DShadow ShadowMap;

float ShadowFactor(vec4 lightSpace, float slope) {
    vec3 ndc = lightSpace.xyz / lightSpace.w;
    vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    if (ndc.z > 1.0) {
        return 1.0;
    }
    float bias = 0.0008 + 0.002 * slope;
    vec2 texel = 1.0 / vec2(textureSize(ShadowMap, 0));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(ShadowMap, vec3(uv + vec2(x, y) * texel, ndc.z - bias));
        }
    }
    return sum / 9.0;
}

layout(location = 0) out vec4 outColor;

void main() {
    vec3 normal = normalize(vNormal);
    vec3 toLight = -normalize(LightDir.xyz);
    float facing = dot(normal, toLight);
    float lambert = max(facing, 0.0);
    float shadow = ActiveFlags.y != 0u ? ShadowFactor(vLightSpace, 1.0 - clamp(facing, 0.0, 1.0)) : 1.0;
    float light = 0.35 + 0.65 * lambert * mix(0.4, 1.0, shadow);
    vec4 base = Diffuse;
    if (ActiveFlags.x != 0u) {
        base *= texture(Texture, vTexCoord);
    }
    outColor = vec4(base.rgb * light, base.a);
}
