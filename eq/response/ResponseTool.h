#pragma once
// The response printer behind kova-eq-response: prints what the calculator computes for a set of
// bands and cut filters, or for one section, as 4096 lines "index value".
#include <iosfwd>
#include <string>
#include <vector>

namespace kova::eq {

// args without the program name. Returns the exit status: 0, or 2 for a malformed or
// out-of-range argument (with a message on err).
int RunResponseTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::eq
