/*
 * Holds the input-layout tables for each vertex type and hands them out through that type's
 * GetInputElements. Every element uses slot 0 with appended alignment, so each offset follows from
 * the entries before it. Each table's order must therefore match the field order of its vertex
 * struct.
 */
#include "render/VertexFormats.h"

namespace tessera {

namespace {

using gpu::Format;
using gpu::InputElementDesc;
using gpu::kAppendAligned;

const InputElementDesc kPosition[] = {
    {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
};
const InputElementDesc kPositionTexture[] = {
    {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
};
const InputElementDesc kPositionNormalTexture[] = {
    {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"NORMAL", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
};
// Colour is four 32-bit floats, so the packed fields come to 12 + 16 + 8 = 36 bytes.
const InputElementDesc kPositionColorTexture[] = {
    {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"COLOR", 0, Format::R32G32B32A32_FLOAT, 0, kAppendAligned},
    {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
};
// Four unsigned 32-bit bone indices come before four float weights.
const InputElementDesc kPositionNormalTextureSkinning[] = {
    {"SV_Position", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"NORMAL", 0, Format::R32G32B32_FLOAT, 0, kAppendAligned},
    {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAligned},
    {"BLENDINDICES", 0, Format::R32G32B32A32_UINT, 0, kAppendAligned},
    {"BLENDWEIGHT", 0, Format::R32G32B32A32_FLOAT, 0, kAppendAligned},
};

} // namespace

// The arrays carry no count, so callers must know each table's length: 1, 2, 3, 3 and 5 entries,
// in the order these functions appear.
const InputElementDesc* VertexPosition::GetInputElements() {
    return kPosition;
}
const InputElementDesc* VertexPositionTexture::GetInputElements() {
    return kPositionTexture;
}
const InputElementDesc* VertexPositionNormalTexture::GetInputElements() {
    return kPositionNormalTexture;
}
const InputElementDesc* VertexPositionColorTexture::GetInputElements() {
    return kPositionColorTexture;
}
const InputElementDesc* VertexPositionNormalTextureSkinning::GetInputElements() {
    return kPositionNormalTextureSkinning;
}

} // namespace tessera
