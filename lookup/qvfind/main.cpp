/*
 * Hands the command line to RunQvfind, whose result becomes the exit code.
 */
#include "zipcode.h"

int main(int argc, char **argv) {
    return qv::RunQvfind(argc, argv);
}
