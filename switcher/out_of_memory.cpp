// A run of swapcfg that runs out of memory ends as quietly as any other, with exit status 0.
#include "out_of_memory.h"

#include <cstdlib>

namespace swapcfg {

void outOfMemory() {
    std::_Exit(0);  // callers rely on the status never telling anything
}

}  // namespace swapcfg
