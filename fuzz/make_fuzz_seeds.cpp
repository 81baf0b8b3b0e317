// make-fuzz-seeds FOLDER: writes the fuzzers' seed inputs into FOLDER/<fuzzer>/.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fuzz/fuzz_seeds.h"

int main(int argc, char** argv)
{
    // Exit code 2 means wrong arguments, 1 a failure while making or writing seeds.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
        return 2;
    }
    try {
        for (const tarvik::fuzz::TSeed& seed : tarvik::fuzz::FuzzSeeds()) {
            const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.fuzzer;
            // Makes missing parent folders too and accepts one that exists, so the tool can be run
            // again on the same FOLDER.
            std::filesystem::create_directories(folder);
            // Binary mode keeps CR and LF bytes as they are on Windows; trunc replaces an older
            // seed of that name.
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
            if (!out)
                throw std::runtime_error("cannot write " + (folder / seed.name).string());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
