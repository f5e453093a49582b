// The parts of the static C++ runtime (libstdc++) that would otherwise bring in code the
// program never needs, replaced.
//
// The program is built without C++ exceptions: the only one it could meet is std::bad_alloc.
// So the allocation function, and the runtime's helpers that would throw (a string or vector
// too long for memory, or a position past its end, which no path of ours asks for), end the
// program here, through outOfMemory, which says how this program ends then. With none of them
// left to throw, the runtime's exception support (its personality routine, exception
// allocator, unwinder, terminate handler and type information) stays out of the program.
// Linked only when the runtime is libstdc++. How much each part keeps out: docs/testing.md,
// Sizes.
#include <cstdlib>
#include <new>

#include "out_of_memory.h"

namespace {

void* allocate(std::size_t size) {
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        velmora::outOfMemory();
    }
    return memory;
}

}  // namespace

// The replaceable allocation function (the only one the program calls); the runtime's operator
// delete frees with std::free. The runtime's own throws std::bad_alloc, and would bring in the
// exception runtime.
void* operator new(std::size_t size) {
    return allocate(size);
}

// The names are the runtime's own: defining them is what replaces its versions. They come as
// one: the runtime keeps all of them in one object, which the program would link for any one
// left out. Its versions throw, and build std::logic_error and std::runtime_error on
// copy-on-write strings, which the program would carry as well.
// NOLINTBEGIN(bugprone-reserved-identifier)
namespace std {

[[noreturn]] void __throw_bad_alloc() {
    velmora::outOfMemory();
}

[[noreturn]] void __throw_bad_array_new_length() {
    velmora::outOfMemory();
}

[[noreturn]] void __throw_length_error(const char*) {
    velmora::outOfMemory();
}

[[noreturn]] void __throw_logic_error(const char*) {
    velmora::outOfMemory();
}

[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    velmora::outOfMemory();
}

}  // namespace std
// NOLINTEND(bugprone-reserved-identifier)
