// How the program ends when memory runs out; the lean runtime calls it.
#pragma once

namespace swapcfg {

[[noreturn]] void outOfMemory();

}  // namespace swapcfg
