#version 450
// Up to three directional lights: the first colour is the diffuse material, the second an
// ambient tint, the third the specular tint. Light 0 casts the shadow.

layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vTexCoord;
layout(location = 2) in vec4 vLightSpace;
layout(location = 3) in vec3 vWorldPosition;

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
    vec3 toEye = normalize(EyePosition.xyz - vWorldPosition);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    uint lights = min(ActiveFlags.z, 3u);
    for (uint i = 0u; i < lights; ++i) {
        vec3 toLight = -normalize(LightDirection[i].xyz);
        float facing = dot(normal, toLight);
        float shade = 1.0;
        if (i == 0u && ActiveFlags.y != 0u) {
            shade = mix(0.35, 1.0, ShadowFactor(vLightSpace, 1.0 - clamp(facing, 0.0, 1.0)));
        }
        diffuse += LightDiffuse[i].rgb * max(facing, 0.0) * shade;
        if (facing > 0.0) {
            vec3 halfway = normalize(toLight + toEye);
            specular += LightSpecular[i].rgb * pow(max(dot(normal, halfway), 0.0), 16.0) * shade;
        }
    }
    vec4 base = Diffuse;
    if (ActiveFlags.x != 0u) {
        base *= texture(Texture, vTexCoord);
    }
    vec3 color = base.rgb * (diffuse * 0.75 + SecondColor.rgb * 0.6) + ThirdColor.rgb * specular * 0.3;
    outColor = vec4(color, base.a);
}
