#include "descriptor_check.h"

#include <algorithm>
#include <optional>

#include "descriptor.h"
#include "game_reader.h"

namespace velmora {
namespace {

using Lines = std::vector<OriginalLine>;

// A text editor's "Unicode": UTF-16, little- or big-endian, with its byte-order mark or
// without. Without one it shows as characters whose every other byte is zero, at least in the
// plain letters a descriptor starts with; a stray zero byte, or zero padding at the end,
// never makes a descriptor look so.
bool isSavedAsUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return true;
    }
    constexpr std::size_t kUnitsLookedAt = 4;
    const std::size_t units = std::min(bytes.size() / 2, kUnitsLookedAt);
    // Whether every unit looked at holds its zero byte at `zeroAt` (1 for little-endian, 0
    // for big-endian) and a character's byte at the other place.
    const auto everyUnitHoldsZeroAt = [&](std::size_t zeroAt) {
        for (std::size_t unit = 0; unit < units; ++unit) {
            if (bytes[2 * unit + zeroAt] != '\0' || bytes[2 * unit + 1 - zeroAt] == '\0') {
                return false;
            }
        }
        return true;
    };
    return units >= 2 && (everyUnitHoldsZeroAt(1) || everyUnitHoldsZeroAt(0));
}

bool isGameLibraryEntry(const Entry& entry) {
    return isGameLibraryKey(entry.key.text);
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.key.text == b.key.text && a.value.text == b.value.text;
}

// A quoted word that ends in a backslash: a KnownNamesOnly engine reads its closing quote
// as part of it.
bool endsInBackslashQuote(const Word& word) {
    return word.quoted && word.closed && word.text.ends_with('\\');
}

// Whether a KnownNamesOnly engine splits a reading's bytes into the same words as the
// first, each of them whole.
bool wordsAreSafe(const GameReading& reading) {
    return std::none_of(reading.words.begin(), reading.words.end(), [](const Word& word) {
        return !isReadWhole(word) || endsInBackslashQuote(word);
    });
}

// Whether `after` holds the settings of `before` other than game-library ones, in order,
// and nothing else but game-library ones; where `mayAdd`, more may follow them.
bool keepsSettings(const std::vector<Entry>& before, const std::vector<Entry>& after, bool mayAdd) {
    std::size_t next = 0;
    const auto skipGameLibrary = [&] {
        while (next < after.size() && isGameLibraryEntry(after[next])) {
            ++next;
        }
    };
    for (const Entry& entry : before) {
        if (isGameLibraryEntry(entry)) {
            continue;
        }
        skipGameLibrary();
        if (next == after.size() || !sameEntry(after[next], entry)) {
            return false;
        }
        ++next;
    }
    skipGameLibrary();
    return mayAdd || next == after.size();
}

// Whether the last entry read is the new game-library line's, naming the library asked for.
bool endsWithTheNewLine(const std::vector<Entry>& entries, const RewrittenDescriptor& rewritten) {
    return !entries.empty() && entries.back().key.start == rewritten.gameLibraryLineStart &&
           isGameLibraryEntry(entries.back()) &&
           entries.back().value.text == rewritten.gameLibraryValue;
}

// PairsEveryWord and KnownNamesOnly engines read `rewritten` as they read `current`, but for the
// game library, which they read as the new line's. Where PairsEveryWord engines read no game
// library from `current`, the game does not start with it, and what the rewrite newly reads mends
// it.
bool readsAsAsked(std::string_view current, const RewrittenDescriptor& rewritten) {
    const std::string_view written = rewritten.bytes;
    const GameReading before = readAsTheGame(current);
    const GameReading after = readAsTheGame(written);
    const GameReading knownBefore = readAsTheGame(current, Engine::KnownNamesOnly);
    const GameReading knownAfter = readAsTheGame(written, Engine::KnownNamesOnly);
    if (!wordsAreSafe(knownBefore) || !wordsAreSafe(knownAfter) ||
        !endsWithTheNewLine(after.entries, rewritten) ||
        !endsWithTheNewLine(knownAfter.entries, rewritten) ||
        std::any_of(after.entries.begin(), after.entries.end() - 1, isGameLibraryEntry)) {
        return false;
    }
    const bool mayAdd =
        std::none_of(before.entries.begin(), before.entries.end(), isGameLibraryEntry);
    const auto keepsFallbackLines = [&](FileMode mode) {
        return keepsSettings(readFallbackLines(current, mode), readFallbackLines(written, mode),
                             mayAdd);
    };
    return keepsSettings(before.entries, after.entries, mayAdd) &&
           keepsSettings(knownBefore.entries, knownAfter.entries, mayAdd) &&
           keepsFallbackLines(FileMode::Binary) && keepsFallbackLines(FileMode::WindowsText);
}

// A line's text in the current descriptor, without its line end.
std::string_view textOf(std::string_view current, const OriginalLine& line) {
    return current.substr(line.start, line.end - line.start);
}

// Ends in a lone CR, which the rewrite turns into CR LF.
bool endsInLoneCarriageReturn(std::string_view current, const OriginalLine& line) {
    return line.next == line.end + 1 && current[line.end] == '\r';
}

// What on a line, read on its own, can make an engine read the rewrite otherwise than the
// current descriptor. Where no line holds any of it, every engine reads the two line by line
// alike, so the first line that does is the one to mend.
std::optional<RefusalReason> faultOf(std::string_view current, const Lines& lines,
                                     std::size_t index) {
    const OriginalLine& line = lines[index];
    const std::string_view text = textOf(current, line);
    const GameReading alone = readAsTheGame(text);
    const GameReading known = readAsTheGame(text, Engine::KnownNamesOnly);
    if (text.find('\0') != std::string_view::npos) {
        return RefusalReason::ZeroByte;
    }
    // The game reads the mark as part of the first word ("//" then starts no comment).
    if (index == 0 && text.starts_with("\xEF\xBB\xBF")) {
        return RefusalReason::ByteOrderMark;
    }
    if (!known.words.empty() && !known.words.back().closed) {
        return RefusalReason::UnclosedQuote;
    }
    if (!std::all_of(known.words.begin(), known.words.end(), isReadWhole)) {
        return RefusalReason::LongWord;
    }
    if (!wordsAreSafe(known)) {
        return RefusalReason::BackslashBeforeQuote;
    }
    // A comment runs on past a lone CR, and engines that look for fallback_dir line by line
    // read no line that starts after one; the rewrite ends both.
    const bool fallbackAfterCr =
        index + 1 < lines.size() &&
        !readFallbackLines(textOf(current, lines[index + 1]), FileMode::Binary).empty();
    if (endsInLoneCarriageReturn(current, line) && (known.skippedComment || fallbackAfterCr)) {
        return RefusalReason::LoneCarriageReturn;
    }
    if (line.replaced) {
        // Without the line, Windows' text mode would read on past its Ctrl-Z.
        if (text.find('\x1A') != std::string_view::npos) {
            return RefusalReason::EndOfFileMark;
        }
        // Velmora drops the whole line, which must hold gamedll and its value alone.
        if (known.words.size() == 1) {
            return RefusalReason::GamedllValueOnNextLine;
        }
        return known.words.size() == 2 ? std::nullopt
                                       : std::optional(RefusalReason::GamedllSharesLine);
    }
    if (alone.end == ReadingEnd::EmptyKey) {
        return RefusalReason::EmptyKey;
    }
    if (std::any_of(alone.entries.begin(), alone.entries.end(), isGameLibraryEntry)) {
        return RefusalReason::GamedllSharesLine;
    }
    if (alone.endsInKey) {
        return alone.words.size() == 1 ? RefusalReason::KeyWithoutValue
                                       : RefusalReason::UnpairedWords;
    }
    if (known.endsInKey) {
        return RefusalReason::SettingAtLineEnd;
    }
    return std::nullopt;
}

Refusal refusalFor(RefusalReason reason, std::string_view current, const Lines& lines,
                   std::size_t index) {
    Refusal refusal;
    refusal.reason = reason;
    if (index == lines.size()) {
        return refusal;
    }
    const OriginalLine& named = lines[index];
    refusal.line = static_cast<int>(index) + 1;
    refusal.lineText = std::string(textOf(current, named));
    refusal.lineIsReplaced = named.replaced;
    for (const Word& word : readAsTheGame(refusal.lineText, Engine::KnownNamesOnly).words) {
        refusal.words.emplace_back(word.text);
    }
    return refusal;
}

Refusal explain(std::string_view current, const Lines& lines) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (const std::optional<RefusalReason> fault = faultOf(current, lines, index)) {
            return refusalFor(*fault, current, lines, index);
        }
    }
    return refusalFor(RefusalReason::Unexplained, current, lines, lines.size());
}

}  // namespace

std::optional<Refusal> checkRewrite(std::string_view current,
                                    const RewrittenDescriptor& rewritten) {
    if (isSavedAsUtf16(current)) {
        Refusal refusal;
        refusal.reason = RefusalReason::SavedAsUnicode;
        return refusal;
    }
    if (current.size() > kLargestDescriptor) {
        Refusal refusal;
        refusal.reason = RefusalReason::TooLargeAlready;
        return refusal;
    }
    if (rewritten.bytes.size() > kLargestDescriptor) {
        Refusal refusal;
        refusal.reason = RefusalReason::TooLarge;
        refusal.size = rewritten.bytes.size();
        return refusal;
    }
    if (readsAsAsked(current, rewritten)) {
        return std::nullopt;
    }
    return explain(current, rewritten.lines);
}

}  // namespace velmora
