/*
 * Hands the command line to qv::RunQvbook, whose result becomes the exit code.
 */
#include "Uqvbook.h"

int main(int argc, char **argv) { return qv::RunQvbook(argc, argv); }
