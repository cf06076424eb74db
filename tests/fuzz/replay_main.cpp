// events_replay: plays inputs of the event fuzzer without the fuzzer, for
// the tests and for a look at what an input does.
//
//   events_replay PATH...        plays each file (and each file in each
//                                folder) with every rule checked; exits 1
//                                at the first broken rule
//   events_replay --sim FILE     writes FILE as a zorukaminan-sim script
//                                (see simScript in event_script.h); exits 1
//                                if it breaks a rule
#include "tests/fuzz/checked_game.h"
#include "tests/fuzz/event_script.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--sim") {
        const auto bytes = readBytes(args[1]);
        const std::string script = zk::robust::simScript(
            bytes, fs::path(args[1]).filename().string() + ": " + std::to_string(bytes.size()) + " bytes of fuzzer input");
        std::cout << script;
        return script.find("# broken rule") == std::string::npos ? 0 : 1;
    }
    if (args.empty() || args[0].starts_with("-")) {
        std::cerr << "usage: events_replay PATH... | events_replay --sim FILE\n";
        return 2;
    }
    std::uint64_t played = 0;
    for (const fs::path root : args) {
        std::vector<fs::path> files;
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::directory_iterator(root)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else if (fs::exists(root)) {
            files.push_back(root);
        } else {
            std::cerr << root.string() << ": no such file or folder\n";
            return 2;
        }
        for (const auto& file : files) {
            zk::robust::CheckedGame game;
            zk::robust::playScript(readBytes(file), game);
            if (!game.ok()) {
                std::cerr << file.string() << ": broken rule at " << game.violation() << '\n';
                return 1;
            }
            ++played;
        }
    }
    std::cout << "events_replay: " << played << " inputs played, no rule broken\n";
    return 0;
}
