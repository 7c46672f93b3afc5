#pragma once
// A figure that needs a fresh process (the first time a program does something, with nothing
// warmed by the rows before it) runs its benchmark program again as a child:
//   <program> --bench-child NAME ARGS...
// main() calls RunBenchChild before the benchmarks; it runs the function registered under NAME
// with ARGS and returns its status instead. A row registers its child with a file-scope
//   const kova::bench::BenchChild child("name", Function);
#include <cstring>
#include <map>
#include <string>

namespace kova::bench {

using BenchChildFunction = int (*)(int argc, char** argv);
inline constexpr const char* kBenchChildFlag = "--bench-child";

inline std::map<std::string, BenchChildFunction>& BenchChildren() {
    static std::map<std::string, BenchChildFunction> children;
    return children;
}

struct BenchChild {
    BenchChild(const char* name, BenchChildFunction function) { BenchChildren()[name] = function; }
};

// The child's status when argv asks for one (3 for a name nobody registered), else -1.
inline int RunBenchChild(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], kBenchChildFlag) != 0) return -1;
    const auto it = BenchChildren().find(argv[2]);
    return it == BenchChildren().end() ? 3 : it->second(argc - 3, argv + 3);
}

}  // namespace kova::bench
