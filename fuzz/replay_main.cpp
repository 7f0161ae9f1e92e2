// Runs a fuzz target over files or folders of inputs, for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Defined by whichever fuzz target is linked in with this main.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Gives 1 for each file handed to the target, so main can add the results up as a count. A check
// that fails inside the target traps and ends the process there.
static int runFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}

int main(int argc, char** argv) {
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            // Takes only the regular files directly inside the folder; subfolders are not entered.
            for (auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) n += runFile(e.path());
        } else {
            n += runFile(p);
        }
    }
    std::printf("ran %d inputs\n", n);
    // A run that found no input, such as an empty folder, counts as a failure.
    return n > 0 ? 0 : 1;
}
