// kova-eq-response: prints the response the editor's calculator computes, so that it can be held
// against an independent computation. See eq/response/ResponseTool.h.
#include "eq/response/ResponseTool.h"

#include <iostream>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return kova::eq::RunResponseTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
