// zorukaminan-sim: the game without a window, driven by a script on standard
// input, tracing what it holds and shows on standard output.
#include "tools/sim.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << zk::sim::help();
        return 0;
    }
    if (argc > 1) {
        std::cerr << "zorukaminan-sim: unexpected argument '" << argv[1]
                  << "'; the script is read from standard input (see --help)\n";
        return zk::sim::kBadInput;
    }
    return zk::sim::run(std::cin, std::cout, std::cerr);
}
