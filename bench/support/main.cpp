// The main of every benchmark program.

#include "harness.h"

int main(int argc, char** argv) { return bench::RunAndJudge(argc, argv); }
