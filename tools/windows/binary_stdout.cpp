// The simulator's trace on Windows: standard output in binary mode, set as
// the program starts. In text mode the C library would write every "\n" as
// "\r\n", and a trace would differ from the same trace on Linux (and from
// tests/golden/). Standard input stays text: a script saved with CRLF reads
// as with LF.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[maybe_unused]] const int kPreviousMode = _setmode(_fileno(stdout), _O_BINARY);

}  // namespace
