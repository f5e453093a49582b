/*
 * Writes the install's record as text and reads it back. recordText writes the fixed heading, then
 * one line per entry: the live name, the change word, and the placed and backed-up fingerprints,
 * each "-" or a decimal size, a colon and 16 hex digits. readRecordText splits the words
 * leniently, then accepts the text only where recordText of what it read gives the very same text.
 * That one comparison rejects odd spacing, case, extra text and numbers spelled any other way.
 */
#include "record.h"

#include <algorithm>
#include <cstdint>

namespace swapcfg {
namespace {

constexpr std::string_view kHeading =
    "swapcfg record, format 2. Mode 2 reads it to put the normal files back, then\r\n"
    "deletes it: keep it while bots are in use. Files changed by hand? See the user\r\n"
    "guide. Per file: what mode 1 did, size:hash put in place, moved to .bak.\r\n";

constexpr std::array<std::string_view, 3> kChangeWords = {"unchanged", "backed-up", "added"};

// Digits of `base` (10 or 16), at least `digits` of them.
void appendNumber(std::string& text, std::uint64_t value, unsigned base, int digits) {
    // Digits go into the buffer least significant first and are appended in reverse. The do loop
    // writes "0" for zero. For example, 255 in base 16 with 16 digits appends "00000000000000ff".
    std::array<char, 20> reversed{};
    int count = 0;
    do {
        reversed[static_cast<std::size_t>(count++)] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 || count < digits);
    while (count > 0) {
        text += reversed[static_cast<std::size_t>(--count)];
    }
}

// For example, size 12 with hash 0xab appends " 12:00000000000000ab".
void appendFingerprint(std::string& text, const std::optional<Fingerprint>& print) {
    text += ' ';
    if (!print) {
        text += '-';
        return;
    }
    appendNumber(text, print->size, 10, 1);
    text += ':';
    appendNumber(text, print->hash, 16, 16);
}

// The number of `base` that `word` spells; the comparison of the whole text with the record's
// form rejects every other spelling.
std::uint64_t numberFrom(std::string_view word, unsigned base) {
    // Overflow past 64 bits wraps, and the rewritten text then differs. "1z" in base 10 gives 10.
    std::uint64_t value = 0;
    for (const char digit : word) {
        const auto found = std::string_view("0123456789abcdef").find(digit);
        value = value * base + (found < base ? found : 0);
    }
    return value;
}

}  // namespace

std::string recordText(const RecordLines& lines) {
    // The change word is indexed by the enum's value, so EntryChange's order None, BackedUp,
    // BotAdded must match kChangeWords.
    std::string text(kHeading);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += kFileSet[i].live;
        text += ' ';
        text += kChangeWords[static_cast<std::size_t>(lines[i].change)];
        appendFingerprint(text, lines[i].placed);
        appendFingerprint(text, lines[i].backedUp);
        text += "\r\n";
    }
    return text;
}

// Read leniently word by word; only a text that recordText gives back unchanged is the record.
std::optional<RecordLines> readRecordText(std::string_view text) {
    RecordLines lines{};
    // An empty text gives default lines (change None, no fingerprints) before any heading check.
    if (text.empty()) {
        return lines;
    }
    // The heading must match byte for byte, its CRLF line ends included.
    if (text.size() > kLongestRecord || !text.starts_with(kHeading)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(kHeading.size());
    for (RecordLine& line : lines) {
        // The file's name, its change, and the two fingerprints, "-" or "size:hash".
        std::array<std::string_view, 4> words{};
        for (std::string_view& word : words) {
            // A word ends at a space or a carriage return. Where neither is left, it runs to the
            // end and `rest` becomes empty, so a short text gives empty words instead of a read
            // past its end.
            const std::size_t end = std::min(rest.find_first_of(" \r"), rest.size());
            word = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        rest.remove_prefix(std::min<std::size_t>(1, rest.size()));  // the line's "\n"
        for (std::size_t c = 0; c < kChangeWords.size(); ++c) {
            // An unknown change word leaves None. The rewrite then says "unchanged", differs, and
            // the text is rejected.
            line.change = words[1] == kChangeWords[c] ? static_cast<EntryChange>(c) : line.change;
        }
        for (auto [print, word] : {std::pair{&line.placed, words[2]}, {&line.backedUp, words[3]}}) {
            // A word with no colon, such as "-", leaves the fingerprint empty.
            const std::size_t colon = word.find(':');
            if (colon != std::string_view::npos) {
                *print = Fingerprint{numberFrom(word.substr(0, colon), 10),
                                     numberFrom(word.substr(colon + 1), 16)};
            }
        }
    }
    // This also checks the file names in words[0], which are never parsed, and that nothing
    // follows the fourth line.
    if (recordText(lines) != text) {
        return std::nullopt;
    }
    return lines;
}

}  // namespace swapcfg
