#pragma once
// Pictures of what a gl test drew, for docs/: RGBA8 read-backs written as binary PPM files.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessera::testing {

// Writes the rows (top row first, four bytes a pixel, alpha dropped) to the file.
inline void WritePpm(const std::string& file, const std::vector<std::uint8_t>& rgba, unsigned width,
                     unsigned height) {
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fprintf(out, "P6\n%u %u\n255\n", width, height);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            std::fwrite(&rgba[i], 1, 3, out);
        }
        std::fclose(out);
    }
}

// The same, to the file named by the environment variable, when it is set.
inline void WritePpmIfAsked(const char* variable, const std::vector<std::uint8_t>& rgba, unsigned width,
                            unsigned height) {
    if (const char* file = std::getenv(variable); file && *file) {
        WritePpm(file, rgba, width, height);
    }
}

// The same, as the file of the name given in the folder named by the environment variable, when it
// is set.
inline void WritePpmIntoFolderIfAsked(const char* variable, const std::string& name,
                                      const std::vector<std::uint8_t>& rgba, unsigned width,
                                      unsigned height) {
    if (const char* folder = std::getenv(variable); folder && *folder) {
        WritePpm(std::string(folder) + "/" + name, rgba, width, height);
    }
}

} // namespace tessera::testing
