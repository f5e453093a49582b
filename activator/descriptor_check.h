// Whether the game reads a rewritten descriptor as Velmora means it to; where it would not,
// which line is to blame and why, in terms a player can act on. Plain functions over bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descriptor.h"

namespace velmora {

enum class RefusalReason {
    TooLarge,                // the new descriptor would be larger than the game reads
    TooLargeAlready,         // the descriptor is larger than the game reads
    SavedAsUnicode,          // the descriptor is UTF-16 text, which the game cannot read
    ZeroByte,                // a zero byte on the line ends the game's reading
    EndOfFileMark,           // a Ctrl-Z in a replaced line, where Windows' text mode ends the file
    EmptyKey,                // a setting on the line is named by an empty word (""): the end
    UnclosedQuote,           // the line opens a quote that it does not close
    KeyWithoutValue,         // the line holds a single word
    UnpairedWords,           // the line holds an odd number of words
    GamedllSharesLine,       // gamedll and other words on one line
    GamedllValueOnNextLine,  // gamedll alone on its line
    LongWord,                // a word longer than the game reads in one piece
    ByteOrderMark,           // the file starts with UTF-8's byte-order mark, read as a word's
    BackslashBeforeQuote,    // a quoted value ends in \, read by some engines as a quote in it
    LoneCarriageReturn,      // a lone CR that a comment, or a line-by-line reader, reads past
    SettingAtLineEnd,        // the line ends in a setting's name that some engines read as a key
    ChangedWhileSaving,      // another program kept changing the descriptor
    // The readings differ in a way that none of the above names: the check then names the
    // line where they part (or none) and gives this. The fuzzer holds that no input it
    // finds ends here.
    Unexplained,
};

struct Refusal {
    RefusalReason reason = RefusalReason::Unexplained;
    int line = 0;                    // the line to mend, as a text editor counts; 0 for none
    std::string lineText;            // that line's bytes, without its line end
    std::vector<std::string> words;  // the words the game reads on that line, read alone
    bool lineIsReplaced = false;     // it is a game-library line, which Velmora replaces
    std::size_t size = 0;            // TooLarge: the size the new descriptor would have

    bool operator==(const Refusal&) const = default;
};

// Checks `rewritten`, which the line rule made from `current`. Nothing when `current` is
// 8-bit text (not a text editor's "Unicode"), both are within the game's size limit, and both
// kinds of engine, PairsEveryWord and KnownNamesOnly (game_reader.h), read `rewritten` as they read
// `current`: the same settings with the same values in the same order, the same fallback_dir lines,
// no word they would split or part, and the new game-library line last, as the only gamedll
// PairsEveryWord engines read. Where PairsEveryWord engines read no gamedll from `current`, the
// game does not start with it today, and settings that the rewrite makes readable after the old
// ones are a mend. Otherwise the refusal names the first line that, read on its own, holds what can
// make the two differ, and what that is.
std::optional<Refusal> checkRewrite(std::string_view current, const RewrittenDescriptor& rewritten);

}  // namespace velmora
