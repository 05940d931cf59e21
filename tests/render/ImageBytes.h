/*
 * Builds small image files in memory so reader tests can feed them exact bytes, including
 * malformed ones. Put16 and Put32 write little-endian values into a buffer already sized for the
 * header, and AppendBe32 grows a buffer with the big-endian values PNG needs. Each format has a
 * field struct whose defaults describe a 2 x 2, 32-bit image. Its builder writes those fields at
 * fixed header offsets and then appends the caller's pixel bytes unchanged. Headers are never
 * checked against the pixels, so a test can make them disagree.
 */
#pragma once
// Builders of small image files for the reader tests: DDS, TGA, PNG (stored deflate) and BMP bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessera::test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and keeps only the low 16 bits of v; the buffer must already reach at
// + 2, since nothing is grown.
inline void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}
inline void Append(Bytes& b, const Bytes& tail) {
    b.insert(b.end(), tail.begin(), tail.end());
}
inline void AppendBe32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
inline Bytes Filled(std::size_t count, std::uint8_t value = 0) {
    return Bytes(count, value);
}

// Puts the first character in the lowest byte, so Put32 lays the characters out in reading order:
// Cc("DX10") is written as 'D', 'X', '1', '0'.
constexpr std::uint32_t Cc(const char (&s)[5]) {
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
           std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

// ---- DDS ----

struct DdsFields {
    std::uint32_t flags = 0x1007; // caps, height, width, pixel format
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t pfFlags = 0x40;
    std::uint32_t fourCc = 0;
    std::uint32_t bits = 32;
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::uint32_t caps2 = 0;
    // The extension header, written when dx10 is set.
    bool dx10 = false;
    std::uint32_t format = 28;
    std::uint32_t dimension = 3;
    std::uint32_t miscFlag = 0;
    std::uint32_t arraySize = 1;
    std::uint32_t miscFlags2 = 0;
};

// The header is 128 bytes, or 148 with the extension at offsets 128 to 147. Bytes not written stay
// zero. When dx10 is set, pfFlags and fourCc are ignored in favour of 0x4 and "DX10".
inline Bytes DdsHeader(const DdsFields& s) {
    Bytes b(s.dx10 ? 148 : 128, 0);
    Put32(b, 0, 0x20534444);
    Put32(b, 4, 124);
    Put32(b, 8, s.flags);
    Put32(b, 12, s.height);
    Put32(b, 16, s.width);
    Put32(b, 24, s.depth);
    Put32(b, 28, s.mipCount);
    Put32(b, 76, 32);
    Put32(b, 80, s.dx10 ? 0x4 : s.pfFlags);
    Put32(b, 84, s.dx10 ? Cc("DX10") : s.fourCc);
    Put32(b, 88, s.bits);
    for (int i = 0; i < 4; ++i)
        Put32(b, 92 + 4 * i, s.masks[i]);
    Put32(b, 108, 0x1000);
    Put32(b, 112, s.caps2);
    if (s.dx10) {
        Put32(b, 128, s.format);
        Put32(b, 132, s.dimension);
        Put32(b, 136, s.miscFlag);
        Put32(b, 140, s.arraySize);
        Put32(b, 144, s.miscFlags2);
    }
    return b;
}

inline Bytes Dds(const DdsFields& s, const Bytes& pixels) {
    Bytes b = DdsHeader(s);
    Append(b, pixels);
    return b;
}

// ---- TGA ----

struct TgaFields {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 2;
    std::uint16_t colorMapLength = 0;
    std::uint16_t width = 2;
    std::uint16_t height = 2;
    std::uint8_t bits = 32;
    std::uint8_t descriptor = 0;
};

inline Bytes Tga(const TgaFields& s, const Bytes& data) {
    Bytes b(18, 0);
    b[0] = s.idLength;
    b[1] = s.colorMapType;
    b[2] = s.imageType;
    Put16(b, 5, s.colorMapLength);
    Put16(b, 12, s.width);
    Put16(b, 14, s.height);
    b[16] = s.bits;
    b[17] = s.descriptor;
    // The ID field is filled with idLength bytes of 0x49 and the data follows it directly. No
    // colour map is written, so any entries counted by colorMapLength must lead the data.
    b.insert(b.end(), s.idLength, 0x49);
    Append(b, data);
    return b;
}

// ---- PNG ----

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    // The value is inverted on entry and on exit, so a caller can pass an earlier result as crc to
    // continue over more bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts only the data, but the CRC covers the type and the data, which is why both are
// gathered into body first.
inline void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    AppendBe32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    Append(body, data);
    Append(png, body);
    AppendBe32(png, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks.
inline Bytes ZlibStored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    // A do-while loop emits one final zero-length block even for empty input. Blocks hold at most
    // 65535 bytes: 70000 bytes become 65535 (not final) and 4465 (final). Each length is followed
    // by its one's complement, low byte first.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    // An Adler-32 sum of the uncompressed bytes, appended big-endian as the zlib trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    AppendBe32(z, (b << 16) | a);
    return z;
}

struct PngFields {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint8_t bitDepth = 8;
    std::uint8_t colorType = 6;
    Bytes palette;      // PLTE entries, 3 bytes each
    Bytes transparency; // tRNS
    bool srgb = false;
    bool gamma = false;
};

// rows: the packed rows without filter bytes (filter 0 is added).
inline Bytes Png(const PngFields& s, const std::vector<Bytes>& rows) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    AppendBe32(ihdr, s.width);
    AppendBe32(ihdr, s.height);
    // Compression, filter and interlace methods are all written as zero.
    ihdr.insert(ihdr.end(), {s.bitDepth, s.colorType, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    if (s.srgb)
        PngChunk(png, "sRGB", {0});
    if (s.gamma) {
        Bytes g;
        AppendBe32(g, 45455);
        PngChunk(png, "gAMA", g);
    }
    if (!s.palette.empty())
        PngChunk(png, "PLTE", s.palette);
    if (!s.transparency.empty())
        PngChunk(png, "tRNS", s.transparency);
    Bytes raw;
    // Each row gets filter byte 0. Rows are not checked against width, bitDepth or colorType.
    for (const Bytes& row : rows) {
        raw.push_back(0);
        Append(raw, row);
    }
    PngChunk(png, "IDAT", ZlibStored(raw));
    PngChunk(png, "IEND", {});
    return png;
}

// ---- BMP ----

// A BI_RGB bitmap; rows are given top first, as bytes of one row without padding. They are stored
// bottom row first, or top row first under a negative height when topDown is set.
inline Bytes Bmp(std::uint32_t width, std::uint32_t height, std::uint16_t bits,
                 const std::vector<Bytes>& rowsTopFirst, bool topDown = false) {
    // Rounds each row's bits up to a multiple of 32: width 3 at 24 bits gives (72 + 31) / 32 * 4 =
    // 12 bytes.
    const std::uint32_t stride = (width * bits + 31) / 32 * 4;
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54 + stride * height);
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, width);
    // 0u - height is the two's-complement negative height, stored as unsigned.
    Put32(b, 22, topDown ? 0u - height : height);
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 34, stride * height);
    // The size fields use height, not the number of rows given. Each row is copied and padded with
    // zeros to stride.
    for (std::size_t i = 0; i < rowsTopFirst.size(); ++i) {
        Bytes row = rowsTopFirst[topDown ? i : rowsTopFirst.size() - 1 - i];
        row.resize(stride, 0);
        Append(b, row);
    }
    return b;
}

} // namespace tessera::test
