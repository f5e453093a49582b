// Feeds arbitrary bytes to the descriptor rewrite and its check, and holds them against
// references written apart from the product's code:
// - the lines: ordinary lines come back byte for byte and in order, exactly one game-library
//   line stands last, every line ends with CR LF, and rewriting the result again changes
//   nothing;
// - the engines: models of the two ways engines read a descriptor (a key the reading ends on
//   is set to nothing; a quoted word of 1,023 bytes is one PairsEveryWord engines split), and of
//   their line-by-line look for fallback_dir (at a line's first byte only; in Windows' text mode,
//   up to the first Ctrl-Z). The PairsEveryWord reading of every input and every result must be the
//   product's reader's. Whatever the check lets through, both kinds, PairsEveryWord and
//   KnownNamesOnly, must read as the input but for the game library, which they read as the one
//   asked for (where the first kind read none, more may follow the old settings); whatever it
//   refuses, it must name a line and a reason. A descriptor whose every line holds one key and its
//   value is never refused;
// - the advice: a refusal's advice, followed as written (its example put in place of the line
//   it names, or what it says to do done to that line), gives within a few steps a descriptor
//   that is written or refused for another line, and never the same line again;
// - Unicode: a descriptor saved as UTF-16, and only such a one, is refused as that.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "descriptor.h"
#include "descriptor_check.h"
#include "error_text.h"
#include "game_reader.h"

namespace {

void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// Splits at CR LF, lone CR and lone LF, one byte at a time; a final line end starts no line.
std::vector<std::string> referenceLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        current += c;
        open = true;
    }
    if (open) {
        lines.push_back(current);
    }
    return lines;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

struct ModelWord {
    std::string text;
    bool openQuote = false;  // a quote that ran to the end
    bool quoted = false;
    std::size_t start = 0;  // where it is written, quotes and all
    std::size_t end = 0;
};

// The game's reader, one byte at a time: it stops at the first NUL byte; bytes 1 to 0x20
// separate words; "//" where a word would start comments out everything up to the next LF;
// a double quote starts a word that runs to the next one (for KnownNamesOnly engines, not to one
// after a backslash); each of { } ( ) ' , is a word; any other byte starts a word that runs up
// to a separator or one of those.
std::vector<ModelWord> modelWords(std::string_view bytes, bool backslashEscapes = false) {
    const auto isSeparator = [](char c) {
        return c != '\0' && static_cast<unsigned char>(c) <= 0x20;
    };
    const auto isSingle = [](char c) {
        return std::string_view("{}()',").find(c) != std::string_view::npos;
    };
    std::vector<ModelWord> words;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < bytes.size() ? bytes[k] : '\0'; };
    for (;;) {
        while (isSeparator(at(i))) {
            ++i;
        }
        if (at(i) == '\0') {
            return words;
        }
        if (at(i) == '/' && at(i + 1) == '/') {
            while (at(i) != '\0' && at(i) != '\n') {
                ++i;
            }
            continue;
        }
        ModelWord word;
        word.start = i;
        if (at(i) == '"') {
            ++i;
            word.quoted = true;
            while (at(i) != '\0' && at(i) != '"') {
                if (backslashEscapes && at(i) == '\\' && at(i + 1) == '"') {
                    ++i;
                }
                word.text += at(i++);
            }
            word.openQuote = at(i) != '"';
            if (!word.openQuote) {
                ++i;
            }
        } else if (isSingle(at(i))) {
            word.text = at(i++);
        } else {
            while (at(i) != '\0' && !isSeparator(at(i)) && !isSingle(at(i))) {
                word.text += at(i++);
            }
        }
        word.end = i;
        words.push_back(word);
    }
}

using ModelEntries = std::vector<std::pair<std::string, std::string>>;

struct ModelReading {
    ModelEntries entries;
    bool longWord = false;
};

// A quoted word leaves room for its closing quote in the game's 1,024-byte buffer.
bool tooLongToReadWhole(const ModelWord& word) {
    return word.text.size() > (word.quoted ? 1022U : 1023U);
}

// Pairs the words as key and value; an empty key ends the reading, and a key without a value
// at the end is set to nothing.
ModelReading modelReading(std::string_view bytes) {
    ModelReading reading;
    const std::vector<ModelWord> words = modelWords(bytes);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i % 2 == 0 && words[i].text.empty()) {
            break;
        }
        reading.longWord = reading.longWord || tooLongToReadWhole(words[i]);
        if (i % 2 == 1) {
            reading.entries.emplace_back(words[i - 1].text, words[i].text);
        } else if (i + 1 == words.size()) {
            reading.entries.emplace_back(words[i].text, "");
        }
    }
    return reading;
}

bool isKnownName(const std::string& word) {
    const std::string names =
        " game fallback_dir startmap trainmap trainingmap url_info url_dl gamedll gamedll_linux"
        " gamedll_osx icon type version size mpentity mpfilter secure nomodels edicts"
        " hd_background animated_title ";
    return word.find(' ') == std::string::npos &&
           names.find(' ' + lowerCase(word) + ' ') != std::string::npos;
}

// KnownNamesOnly: a key only where it knows the name, then the next word as its value.
ModelEntries modelKnownReading(std::string_view bytes) {
    ModelEntries entries;
    const std::vector<ModelWord> words = modelWords(bytes, true);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isKnownName(words[i].text)) {
            entries.emplace_back(words[i].text, i + 1 < words.size() ? words[i + 1].text : "");
            ++i;
        }
    }
    return entries;
}

// Lines that end at LF, up to the first NUL (in Windows' text mode, up to the first Ctrl-Z
// too), that start with the word fallback_dir at their first byte.
ModelEntries modelFallbackLines(std::string_view bytes, bool windowsText) {
    ModelEntries entries;
    bytes = bytes.substr(0, bytes.find('\0'));
    if (windowsText) {
        bytes = bytes.substr(0, bytes.find('\x1A'));
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        const std::vector<ModelWord> words = modelWords(line);
        if (words.size() >= 2 && lowerCase(std::string(line.substr(0, 12))) == "fallback_dir" &&
            lowerCase(words[0].text) == "fallback_dir") {
            entries.emplace_back(words[0].text, words[1].text);
        }
        start = end + 1;
    }
    return entries;
}

void sameReading(std::string_view bytes) {
    const velmora::GameReading product = velmora::readAsTheGame(bytes);
    const ModelReading model = modelReading(bytes);
    require(product.entries.size() == model.entries.size());
    for (std::size_t i = 0; i < model.entries.size(); ++i) {
        require(product.entries[i].key.text == model.entries[i].first);
        require(product.entries[i].value.text == model.entries[i].second);
    }
}

// The rule as stated: the first word the game reads on the line (which it reads up to its
// first zero byte), after leading bytes 0x01 to 0x20, is "gamedll" in any letter case; a
// quoted word runs to its closing quote, any other to a byte up to 0x20 or to one of
// { } ( ) ' , (which the game reads as words of their own).
bool namesTheWindowsLibrary(const std::string& wholeLine) {
    const std::string line = wholeLine.substr(0, wholeLine.find('\0'));
    std::string blanks;
    for (char c = 1; c <= 0x20; ++c) {
        blanks += c;
    }
    const std::size_t start = line.find_first_not_of(blanks);
    if (start == std::string::npos) {
        return false;
    }
    std::string word;
    if (line[start] == '"') {
        word = line.substr(start + 1, line.find('"', start + 1) - start - 1);
    } else {
        word = line.substr(start, line.find_first_of(blanks + "{}()',", start) - start);
    }
    return lowerCase(word) == "gamedll";
}

std::string_view withoutTrailingNuls(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == '\0') {
        bytes.remove_suffix(1);
    }
    return bytes;
}

// Every line holds nothing, or one key and its value, with every quote closed; no NUL hides
// a part of it, no key is empty and no word is too long for the game to read whole.
bool eachLineHoldsAtMostOneEntry(std::string_view input) {
    const std::string_view read = withoutTrailingNuls(input);
    // A NUL, and in Windows' text mode a Ctrl-Z, hides what follows.
    if (read.find_first_of(std::string_view("\0\x1A", 2)) != std::string_view::npos) {
        return false;
    }
    // No line end that is a lone CR.
    for (std::size_t cr = read.find('\r'); cr != std::string_view::npos;
         cr = read.find('\r', cr + 1)) {
        if (read.substr(cr, 2) != "\r\n") {
            return false;
        }
    }
    for (const std::string& line : referenceLines(read)) {
        const std::vector<ModelWord> words = modelWords(line);
        const auto badWord = [](const ModelWord& w) {
            return w.openQuote || tooLongToReadWhole(w) || (w.quoted && w.text.ends_with('\\'));
        };
        if ((!words.empty() && (words.size() != 2 || words[0].text.empty())) ||
            std::any_of(words.begin(), words.end(), badWord)) {
            return false;
        }
        // A value that KnownNamesOnly engines take for a key of its own.
        if (!words.empty() && !isKnownName(words[0].text) && isKnownName(words[1].text)) {
            return false;
        }
        // A key the game reads as gamedll where the line rule sees another first word
        // ("gamedll'"): the line stays, and the game would read two.
        if (!words.empty() && lowerCase(words[0].text) == "gamedll" &&
            !namesTheWindowsLibrary(line)) {
            return false;
        }
    }
    return true;
}

void checkLines(std::string_view input, const std::string& output, std::string_view library) {
    // Every line ends with CR LF: no lone CR or LF anywhere.
    require(output.size() >= 2 && output.ends_with("\r\n"));
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r') {
            require(i + 1 < output.size() && output[i + 1] == '\n');
        } else if (output[i] == '\n') {
            require(i > 0 && output[i - 1] == '\r');
        }
    }

    std::vector<std::string> expected;
    for (const std::string& line : referenceLines(withoutTrailingNuls(input))) {
        if (!namesTheWindowsLibrary(line)) {
            expected.push_back(line);
        }
    }
    expected.push_back(velmora::gameLibraryLine(library));
    require(referenceLines(output) == expected);

    require(velmora::rewrittenDescriptor(velmora::keepOrdinaryLines(output), library).bytes ==
            output);
}

bool isGamedll(const std::pair<std::string, std::string>& entry) {
    return lowerCase(entry.first) == "gamedll";
}

// `after` holds the entries of `before` but gamedll ones, in order, and no other but
// gamedll ones; where `mayAdd`, others may follow.
void requireKept(ModelEntries before, ModelEntries after, bool mayAdd) {
    std::erase_if(before, isGamedll);
    std::erase_if(after, isGamedll);
    if (mayAdd && after.size() > before.size()) {
        after.resize(before.size());
    }
    require(before == after);
}

void checkWhatTheGameReads(std::string_view input, const std::string& output,
                           std::string_view library) {
    const ModelReading before = modelReading(input);
    const ModelReading after = modelReading(output);
    require(output.size() <= 262'144 && !before.longWord && !after.longWord);
    const auto asked = std::make_pair(std::string("gamedll"), "dlls\\" + std::string(library));
    require(!after.entries.empty() && after.entries.back() == asked);
    require(std::count_if(after.entries.begin(), after.entries.end(), isGamedll) == 1);
    ModelEntries knownAfter = modelKnownReading(output);
    require(!knownAfter.empty() && knownAfter.back() == asked);
    const bool mayAdd = std::none_of(before.entries.begin(), before.entries.end(), isGamedll);
    requireKept(before.entries, after.entries, mayAdd);
    requireKept(modelKnownReading(input), knownAfter, mayAdd);
    for (const bool windowsText : {false, true}) {
        requireKept(modelFallbackLines(input, windowsText), modelFallbackLines(output, windowsText),
                    mayAdd);
    }
}

// The example a box's last paragraph gives for the line it names, as the whole line: after
// "such as ", up to where the box goes on.
std::optional<std::string> exampleIn(const velmora::Refusal& refusal) {
    const std::string box = velmora::describeRefusal(refusal);
    const std::size_t start = box.find("such as ", box.rfind("\r\n\r\n"));
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::string example = box.substr(start + 8, box.rfind(", and try again.") - start - 8);
    if (example.ends_with(", or remove it")) {
        example.resize(example.size() - 14);
    }
    return example;
}

std::string without(std::string text, char removed) {
    std::erase(text, removed);
    return text;
}

// The line after its box's advice is followed as written: its example in place of the line,
// else the first thing it says to do to the line; empty where that is to remove it. Nothing where
// the advice is not a change to the line alone (the line is not plain text, or it says to change
// what only the player can choose), or where the refusal names no line.
std::optional<std::string> lineAfterAdvice(const velmora::Refusal& refusal) {
    using velmora::RefusalReason;
    const std::string& line = refusal.lineText;
    if (const std::optional<std::string> example = exampleIn(refusal)) {
        const bool plain =
            std::none_of(line.begin(), line.end(), [](char c) { return c > 0 && c < 0x20; });
        return plain ? example : std::nullopt;
    }
    const std::vector<ModelWord> words = modelWords(line);
    const auto replaced = [&](const ModelWord& word, std::string_view by) {
        return line.substr(0, word.start) + std::string(by) + line.substr(word.end);
    };
    switch (refusal.reason) {
        case RefusalReason::ZeroByte:
            return without(line, '\0');
        case RefusalReason::EndOfFileMark:
            return without(line, '\x1A');
        case RefusalReason::ByteOrderMark:
            return line.substr(3);
        case RefusalReason::UnclosedQuote:
            return line + '"';
        case RefusalReason::EmptyKey:         // "... or remove the line"
        case RefusalReason::LongWord:         // the same
        case RefusalReason::KeyWithoutValue:  // "... or remove it"
            return std::string();
        case RefusalReason::UnpairedWords:  // "Remove the word left over", where quoted
            if (line.find('"') == std::string::npos || words.empty()) {
                return std::nullopt;
            }
            return replaced(words.back(), "");
        case RefusalReason::SettingAtLineEnd:  // "Change the word, or remove the line"
            return words.empty() ? std::nullopt : std::optional(replaced(words.back(), "x"));
        case RefusalReason::BackslashBeforeQuote: {
            const auto word = std::find_if(words.begin(), words.end(), [](const ModelWord& w) {
                return w.quoted && !w.openQuote && w.text.ends_with('\\');
            });
            if (word == words.end()) {
                return std::nullopt;
            }
            std::string mended = line;
            mended.erase(word->end - 2, 1);
            return mended;
        }
        case RefusalReason::GamedllSharesLine: {  // gamedll and its value on a line of their own
            const auto key = std::find_if(words.begin(), words.end(), [](const ModelWord& w) {
                return lowerCase(w.text) == "gamedll";
            });
            if (key == words.end() || key + 1 == words.end()) {
                return std::nullopt;
            }
            return line.substr(0, key->start) + "\r\n" +
                   line.substr(key->start, (key + 1)->end - key->start) + "\r\n" +
                   line.substr((key + 1)->end);
        }
        default:
            return std::nullopt;
    }
}

// Following each box's advice mends its line: step by step the descriptor is written, or
// refused for another line, and never for the line as it was at an earlier step. (Each step
// mends one thing; the steps are not counted, only so many are followed.)
void checkTheAdvice(std::string_view input, velmora::Refusal refusal, std::string_view library) {
    std::string current(input);
    std::vector<std::string> seen = {refusal.lineText};
    for (int step = 0; step < 32; ++step) {
        const std::optional<std::string> mendedLine = lineAfterAdvice(refusal);
        // A line removed leaves no line to refuse again.
        if (!mendedLine || mendedLine->empty()) {
            return;
        }
        const velmora::OriginalLine line =
            velmora::keepOrdinaryLines(current).lines[static_cast<std::size_t>(refusal.line) - 1];
        current = current.substr(0, line.start) + *mendedLine + current.substr(line.end);
        const std::optional<velmora::Refusal> again = velmora::checkRewrite(
            current, velmora::rewrittenDescriptor(velmora::keepOrdinaryLines(current), library));
        if (!again || again->line != refusal.line) {
            return;
        }
        require(std::find(seen.begin(), seen.end(), again->lineText) == seen.end());
        seen.push_back(again->lineText);
        refusal = *again;
    }
}

// A UTF-16 byte-order mark first, or, in the first four characters (at least two), zero
// bytes in every other place and nowhere else.
bool looksLikeUtf16(std::string_view input) {
    if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF")) {
        return true;
    }
    const std::size_t characters = std::min<std::size_t>(input.size() / 2, 4);
    std::string zeros;  // '0' for a zero byte, 'x' for any other
    for (std::size_t i = 0; i < characters * 2; ++i) {
        zeros += input[i] == '\0' ? '0' : 'x';
    }
    return characters >= 2 && (zeros == std::string("x0x0x0x0").substr(0, zeros.size()) ||
                               zeros == std::string("0x0x0x0x").substr(0, zeros.size()));
}

void checkTheRefusal(std::string_view input, const velmora::Refusal& refusal) {
    require(refusal.reason != velmora::RefusalReason::Unexplained);
    if (refusal.reason == velmora::RefusalReason::TooLarge) {
        return;
    }
    const std::vector<std::string> lines = referenceLines(withoutTrailingNuls(input));
    require(refusal.line >= 1 && static_cast<std::size_t>(refusal.line) <= lines.size());
    require(refusal.lineText == lines[static_cast<std::size_t>(refusal.line) - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view library = size % 2 == 0 ? "qox_bot.dll" : "hl.dll";
    const velmora::RewrittenDescriptor rewritten =
        velmora::rewrittenDescriptor(velmora::keepOrdinaryLines(input), library);
    const std::string& output = rewritten.bytes;
    checkLines(input, output, library);
    sameReading(input);
    sameReading(output);
    const std::optional<velmora::Refusal> refusal = velmora::checkRewrite(input, rewritten);
    const bool refusedAsUnicode =
        refusal && refusal->reason == velmora::RefusalReason::SavedAsUnicode;
    require(refusedAsUnicode == looksLikeUtf16(input));
    if (refusedAsUnicode) {
        require(refusal->line == 0);
    } else if (refusal) {
        require(!eachLineHoldsAtMostOneEntry(input));
        checkTheRefusal(input, *refusal);
        checkTheAdvice(input, *refusal, library);
    } else {
        checkWhatTheGameReads(input, output, library);
    }
    return 0;
}
