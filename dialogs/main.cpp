// The program's entry point.
#include "dialogs/Program.h"

int main(int argc, char** argv) { return kova::dialogs::RunProgram(argc, argv); }
