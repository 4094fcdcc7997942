/*
 * Hands the command line to RunQvcity, whose result becomes the exit code.
 */
#include "UDict.h"

int main(int argc, char **argv) {
    return qv::city::RunQvcity(argc, argv);
}
