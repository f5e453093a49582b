// How the program ends when memory runs out; the lean runtime calls it.
#pragma once

namespace velmora {

[[noreturn]] void outOfMemory();

}  // namespace velmora
