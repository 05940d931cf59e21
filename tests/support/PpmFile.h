#pragma once
// Pictures of what a gl test drew, for docs/: RGBA8 read-backs written as binary PPM files.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tessera::testing {

// Writes the rows (top row first, four bytes a pixel, alpha dropped) to the file named by the
// environment variable, when it is set.
inline void WritePpmIfAsked(const char* variable, const std::vector<std::uint8_t>& rgba, unsigned width,
                            unsigned height) {
    const char* file = std::getenv(variable);
    if (!file) {
        return;
    }
    if (FILE* out = std::fopen(file, "wb")) {
        std::fprintf(out, "P6\n%u %u\n255\n", width, height);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            std::fwrite(&rgba[i], 1, 3, out);
        }
        std::fclose(out);
    }
}

} // namespace tessera::testing
