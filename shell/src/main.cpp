/*
 * Hands the process arguments to run() and, once that returns, exits with status 0.
 */
#include "lib/run.h"

int main(int argc, char** argv) { quillmere::run(argc, argv); }
