// Runs a fuzz target over the inputs in the folders or files named, once each, in place of libFuzzer.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// Defined by the fuzz target this is linked with; C linkage makes the names match.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (const char* argument : std::span(argv, argc).subspan(1)) {
        if (std::filesystem::is_directory(argument)) {
            // Takes the folder's direct entries only, without descending into subfolders.
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                inputs.push_back(entry.path());
            }
        } else {
            inputs.emplace_back(argument);
        }
    }
    // A directory is iterated in no specified order; sorting makes each run replay the inputs in
    // the same one.
    std::ranges::sort(inputs);
    for (const std::filesystem::path& input : inputs) {
        const std::string content = plenvik::read_file(input);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    }
    std::cout << inputs.size() << " inputs replayed\n";
    // Fails when there was nothing to replay, so that an empty folder does not pass for success.
    return inputs.empty() ? 1 : 0;
}
