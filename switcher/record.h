// The install's record as text: what it is in words its owner can read, then one line per
// entry of the file set. docs/details.md describes the form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_set.h"

namespace swapcfg {

// The largest record that is read: one of swapcfg's is a fraction of it.
inline constexpr std::size_t kLongestRecord = 4096;

std::string recordText(const RecordLines& lines);

// The lines of a record that reads as swapcfg's own: exactly as recordText writes them. An
// empty file stands for a record that changed nothing.
std::optional<RecordLines> readRecordText(std::string_view text);

}  // namespace swapcfg
