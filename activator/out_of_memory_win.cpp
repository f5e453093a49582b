// Velmora.exe out of memory: the one thing to do is to say so and end, with the descriptor
// either untouched or completely rewritten, with exit status 3. Also the C runtime's
// maths-error reporter, replaced.
#include "out_of_memory.h"

#include <windows.h>

namespace velmora {

// Owned by the program's window where one is active, as every other box is: it stays in front
// of the window, and the window takes no click while it is up.
void outOfMemory() {
    ::MessageBoxW(::GetActiveWindow(), L"The program ran out of memory and exits now.", L"Error",
                  MB_OK | MB_ICONERROR);
    ::ExitProcess(3);
}

}  // namespace velmora

// The C runtime's start-up hands this to the maths functions, to report their errors. Its own
// version writes them to standard error, which a window program does not have, and brings in
// the formatted output that does so; Velmora calls no maths function. Returning 0 leaves an
// error to the function's own result and errno, as without a handler.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int _matherr(struct _exception* /*error*/) {
    return 0;
}
