// Program entry of qvbook.
#pragma once

namespace qv {
int RunQvbook(int argc, char **argv);
} // namespace qv
