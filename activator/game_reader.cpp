#include "game_reader.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::string_view kCommentStart = "//";

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

// The settings that KnownNamesOnly engines know in liblist.gam.
constexpr std::string_view kKnownSettings =
    "game fallback_dir startmap trainmap trainingmap url_info url_dl gamedll gamedll_linux "
    "gamedll_osx icon type version size mpentity mpfilter secure nomodels edicts "
    "hd_background animated_title ";

bool isKnownSetting(std::string_view word) {
    for (std::size_t start = 0; start < kKnownSettings.size();) {
        const std::size_t end = kKnownSettings.find(' ', start);
        if (equalsIgnoringAsciiCase(word, kKnownSettings.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

WordScanner::WordScanner(std::string_view descriptor)
    : text_(descriptor.substr(0, descriptor.find('\0'))),
      endsAtZeroByte_(text_.size() < descriptor.size()),
      lines_(text_) {}

std::optional<Word> WordScanner::next() {
    skipSeparatorsAndComments();
    if (position_ == text_.size()) {
        return std::nullopt;
    }
    Word word;
    word.start = position_;
    word.line = lines_.lineHolding(position_);
    if (text_[position_] == '"') {
        word.quoted = true;
        const std::size_t close = text_.find('"', position_ + 1);
        word.closed = close != std::string_view::npos;
        const std::size_t stop = word.closed ? close : text_.size();
        word.text = text_.substr(position_ + 1, stop - position_ - 1);
        position_ = word.closed ? close + 1 : stop;
    } else if (standsAlone(text_[position_])) {
        word.text = text_.substr(position_, 1);
        ++position_;
    } else {
        std::size_t stop = position_ + 1;
        while (stop < text_.size() && !separatesWords(text_[stop]) && !standsAlone(text_[stop])) {
            ++stop;
        }
        word.text = text_.substr(position_, stop - position_);
        position_ = stop;
    }
    word.end = position_;
    return word;
}

void WordScanner::skipSeparatorsAndComments() {
    for (;;) {
        while (position_ < text_.size() && separatesWords(text_[position_])) {
            ++position_;
        }
        if (text_.substr(position_, kCommentStart.size()) != kCommentStart) {
            return;
        }
        skippedComment_ = true;
        const std::size_t lineFeed = text_.find('\n', position_);
        position_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
    }
}

GameReading readAsTheGame(std::string_view descriptor, Engine engine) {
    const bool pairsEveryWord = engine == Engine::PairsEveryWord;
    GameReading reading;
    WordScanner scanner(descriptor);
    Word key;
    bool keyWaits = false;  // `key` waits for its value
    while (const std::optional<Word> word = scanner.next()) {
        if (!keyWaits && word->text.empty() && pairsEveryWord) {
            reading.end = ReadingEnd::EmptyKey;
            return reading;
        }
        reading.words.push_back(*word);
        if (keyWaits) {
            reading.entries.push_back(Entry{key, *word});
            keyWaits = false;
        } else if (pairsEveryWord || isKnownSetting(word->text)) {
            key = *word;
            keyWaits = true;
        }
    }
    reading.end = scanner.endsAtZeroByte() ? ReadingEnd::ZeroByte : ReadingEnd::EndOfBytes;
    reading.endsInKey = keyWaits;
    reading.skippedComment = scanner.skippedComment();
    if (keyWaits) {
        Word nothing = key;
        nothing.text = {};
        nothing.start = key.end;
        reading.entries.push_back(Entry{key, nothing});
    }
    return reading;
}

std::vector<Entry> readFallbackLines(std::string_view descriptor, FileMode mode) {
    descriptor = descriptor.substr(0, descriptor.find('\0'));
    if (mode == FileMode::WindowsText) {
        descriptor = descriptor.substr(0, descriptor.find('\x1A'));
    }
    std::vector<Entry> entries;
    for (std::size_t start = 0; start < descriptor.size();) {
        const std::size_t end = std::min(descriptor.find('\n', start), descriptor.size());
        WordScanner scanner(descriptor.substr(start, end - start));
        const std::optional<Word> key = scanner.next();
        const std::optional<Word> value = scanner.next();
        if (value && key->start == 0 && !key->quoted &&
            equalsIgnoringAsciiCase(key->text, "fallback_dir")) {
            entries.push_back(Entry{*key, *value});
        }
        start = end + 1;
    }
    return entries;
}

bool isGameLibraryKey(std::string_view key) {
    return equalsIgnoringAsciiCase(key, "gamedll");
}

}  // namespace velmora
