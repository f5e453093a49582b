#include "error_text.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game_reader.h"

namespace velmora {
namespace {

// What to do where the system refused access, by the step it refused: only the causes that
// can stop that step.
constexpr std::string_view kHeldHint =
    "Close the game and any program using liblist.gam, and try again.";
constexpr std::string_view kReadOnlyHint =
    "liblist.gam is read-only: right-click it, choose Properties, clear Read-only, and try "
    "again.";
constexpr std::string_view kProtectedFolderHint =
    "The game folder is protected (as under Program Files): start Velmora with Run as "
    "administrator, or move the game.";

constexpr std::string_view kLeftBehind =
    "\r\n\r\nliblist.gam was not changed. The file above is safe to delete while "
    "liblist.gam is there.";

// What a box about a failed step says, by FileOp in its order: what could not be done, and
// what to do where the system refused access.
struct StepText {
    std::string_view action;
    std::string_view accessDenied;
};
constexpr StepText kStepTexts[] = {
    {"Could not read ", kHeldHint},
    {"Could not save ", kReadOnlyHint},
    {"Could not save ", kProtectedFolderHint},
    {"Could not save ", kHeldHint},
    {"Could not save ", kHeldHint},
    {"Could not save ", kHeldHint},
    {"Could not save ", kHeldHint},
    {"Could not remove ", kHeldHint},
};
static_assert(std::size(kStepTexts) == static_cast<std::size_t>(FileOp::Remove) + 1);

constexpr std::string_view kParagraph = "\r\n\r\n";

// A line in a box stays short; a longer one is cut.
constexpr std::size_t kLongestShownLine = 80;
constexpr std::size_t kMostShownWords = 12;

// What a refusal's box says, by RefusalReason in its order. In the texts $n stands for the
// line's number, $k for its first word, $c for the number of its words, $w for the words
// themselves, $l for the last of them, $e for an example of the line with its value quoted
// (", such as ...", where there is one), $K for its first word as written (quotes and all),
// $s for the size the descriptor would have, $m for the largest the game reads and $L for
// the longest word it reads whole; $P for the phrase below. Plain pointers keep the table
// small.
struct RefusalText {
    const char* headline;  // about line $n, which is shown below it; empty where no line is named
    const char* explanation;
    const char* mend;  // followed by ", and try again."
};

// Phrases that several texts share.
constexpr std::string_view kPairs =
    "The game reads liblist.gam as pairs of words, a setting and its value";
constexpr const char* kSaveAsAnsi = "In Notepad, save liblist.gam with Save As, Encoding ANSI";
constexpr const char* kRemoveInAnEditor = "Remove it with a text editor";

constexpr RefusalText kRefusalTexts[] = {
    // TooLarge
    {"", "It would hold $s bytes; the game reads no more than $m.",
     "Remove what does not belong in liblist.gam"},
    // TooLargeAlready
    {"", "It holds more than $m bytes, more than the game reads.",
     "Remove what does not belong in liblist.gam"},
    // SavedAsUnicode
    {"", "It is saved as Unicode (UTF-16), which the game cannot read.", kSaveAsAnsi},
    // ZeroByte
    {"Line $n holds a zero byte (shown as <NUL>)", "The game stops reading at a zero byte.",
     kRemoveInAnEditor},
    // EndOfFileMark
    {"Line $n holds a Ctrl-Z (shown as <SUB>)", "Some engines stop reading the file there.",
     kRemoveInAnEditor},
    // EmptyKey
    {"Line $n holds a setting named by an empty word (\"\")",
     "The game stops reading at a setting without a name.",
     "Remove the empty quotes, or give the setting a name"},
    // UnclosedQuote
    {"Line $n opens a quote that it does not close",
     "The game would read the next lines as part of the value.",
     "Add the closing quote (\") at the end of the value on this line"},
    // KeyWithoutValue
    {"Line $n holds a setting without a value",
     "$P, so it would take the next word as the value of $k.",
     "Give $k a value, such as $K \"\", or remove it"},
    // UnpairedWords
    {"Line $n holds words that do not pair up",
     "$P; brackets, commas and apostrophes count as words. Here it reads $c: $w.",
     "Put each value that holds blanks or brackets in double quotes$e"},
    // GamedllSharesLine: the explanation depends on the line (textFor)
    {"Line $n holds gamedll together with other words", "",
     "Put gamedll and its value on a line of their own"},
    // GamedllValueOnNextLine
    {"Line $n holds gamedll, but its value is on a later line",
     "Velmora replaces this line and would leave its value behind.",
     "Put gamedll and its value on one line, such as gamedll \"dlls\\hl.dll\""},
    // LongWord
    {"Line $n holds a word longer than $L bytes",
     "The game splits such a word, and Velmora cannot tell how.",
     "Shorten the word, or remove the line"},
    // ByteOrderMark
    {"Line $n starts with a UTF-8 byte-order mark",
     "The game reads the mark as part of the first word.", kSaveAsAnsi},
    // BackslashBeforeQuote
    {"Line $n holds a value that ends in a backslash",
     "Some engines read \\\" as a quote inside the value, and read on.",
     "Remove the backslash before the closing quote"},
    // LoneCarriageReturn
    {"Line $n ends in a lone CR, an old Mac line end",
     "Some engines read on past it now, but not once lines end with CR LF.",
     "Save it with Windows line ends (CR LF), as Notepad++ does in Edit, EOL Conversion"},
    // SettingAtLineEnd
    {"Line $n ends in $l, without a value after it",
     "Some engines read $l as a setting, with the next line's first word as its value.",
     "Give $l a value on this line, or remove it"},
    // ChangedWhileSaving
    {"", "Another program changed it each time Velmora was about to save it.",
     "Close the programs that may be writing liblist.gam, such as the game"},
    // Unexplained: no line to name
    {"", "The game would not read the new gamedll line as its game library.",
     "Make each line hold one setting and its value"},
};
static_assert(std::size(kRefusalTexts) == static_cast<std::size_t>(RefusalReason::Unexplained) + 1);

constexpr const char* kReplacedLineShared =
    "Velmora replaces the whole line, so the rest of it would be lost.";
constexpr const char* kKeptLineShared = "The game would read this gamedll as well.";
constexpr const char* kQuotedWordsMend = "Remove the word left over";

RefusalText textFor(const Refusal& refusal) {
    RefusalText text = kRefusalTexts[static_cast<std::size_t>(refusal.reason)];
    if (refusal.reason == RefusalReason::GamedllSharesLine) {
        text.explanation = refusal.lineIsReplaced ? kReplacedLineShared : kKeptLineShared;
    }
    // Quotes are not what breaks a line whose values are quoted already.
    if (refusal.reason == RefusalReason::UnpairedWords &&
        refusal.lineText.find('"') != std::string::npos) {
        text.mend = kQuotedWordsMend;
    }
    return text;
}

// Builds a box's text from ASCII texts and the descriptor's own bytes.
class BoxText {
  public:
    void ascii(std::string_view text) { text_.append(text.begin(), text.end()); }

    void number(std::size_t value) {
        std::string digits;
        for (int place = 0; place == 0 || value != 0; ++place, value /= 10) {
            if (place > 0 && place % 3 == 0) {
                digits.insert(digits.begin(), ',');
            }
            digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        }
        ascii(digits);
    }

    // A zero byte shows as <NUL> and a Ctrl-Z as <SUB>, other control bytes as the blanks
    // the game takes them for.
    void bytes(std::string_view bytes) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20) {
                continue;
            }
            text_ += textOfDescriptorBytes(bytes.substr(start, i - start));
            if (i < bytes.size()) {
                ascii(bytes[i] == '\0' ? "<NUL>" : bytes[i] == '\x1A' ? "<SUB>" : " ");
            }
            start = i + 1;
        }
    }

    void line(std::string_view bytes) {
        const std::size_t start = text_.size();
        this->bytes(bytes);
        if (text_.size() - start > kLongestShownLine) {
            text_.resize(characterStartAtOrBefore(text_, start + kLongestShownLine));
            ascii("...");
        }
    }

    // "a, b and c", or the first few of many.
    void words(const std::vector<std::string>& words) {
        const std::size_t count = std::min(words.size(), kMostShownWords);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                ascii(i + 1 == words.size() ? " and " : ", ");
            }
            bytes(words[i]);
        }
        if (count < words.size()) {
            ascii(", ...");
        }
    }

    // The line with the value after its key in quotes, as an example of the mend: for a line
    // without quotes whose key is a word (not a bracket, a comma or an apostrophe), up to a
    // comment, and whose value neither ends in a backslash nor grows too long to read whole.
    void quotedExample(std::string_view line) {
        WordScanner scanner(line);
        const std::optional<Word> key = scanner.next();
        const std::optional<Word> valueStart = scanner.next();
        if (line.find('"') != std::string_view::npos || !valueStart ||
            standsAlone(key->text.front())) {
            return;
        }
        Word valueEnd = *valueStart;
        while (const std::optional<Word> word = scanner.next()) {
            valueEnd = *word;
        }
        if (valueEnd.text.ends_with('\\') ||
            valueEnd.end - valueStart->start > kLongestQuotedWord) {
            return;
        }
        ascii(", such as ");
        bytes(key->text);
        ascii(" \"");
        bytes(line.substr(valueStart->start, valueEnd.end - valueStart->start));
        ascii("\"");
        // A comment at the end stays after the value.
        const std::size_t comment = line.find("//", valueEnd.end);
        if (comment != std::string_view::npos) {
            ascii(" ");
            bytes(line.substr(comment));
        }
    }

    // The first word as the line writes it, quotes and all.
    void keyAsWritten(std::string_view line) {
        WordScanner scanner(line);
        if (const std::optional<Word> key = scanner.next()) {
            bytes(line.substr(key->start, key->end - key->start));
        }
    }

    // `text` with its placeholders filled in from `refusal`.
    void expand(std::string_view text, const Refusal& refusal) {
        const std::string_view first =
            refusal.words.empty() ? std::string_view() : std::string_view(refusal.words.front());
        const std::string_view last =
            refusal.words.empty() ? std::string_view() : std::string_view(refusal.words.back());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '$' || i + 1 == text.size()) {
                text_ += static_cast<NativeChar>(text[i]);
                continue;
            }
            switch (text[++i]) {
                case 'n':
                    number(static_cast<std::size_t>(refusal.line));
                    break;
                case 'k':
                    bytes(first);
                    break;
                case 'c':
                    number(refusal.words.size());
                    break;
                case 'w':
                    words(refusal.words);
                    break;
                case 'l':
                    bytes(last);
                    break;
                case 'e':
                    quotedExample(refusal.lineText);
                    break;
                case 'K':
                    keyAsWritten(refusal.lineText);
                    break;
                case 's':
                    number(refusal.size);
                    break;
                case 'P':
                    ascii(kPairs);
                    break;
                case 'm':
                    number(kLargestDescriptor);
                    break;
                case 'L':
                    number(kLongestQuotedWord);
                    break;
                default:  // no placeholder: shown as written
                    text_ += static_cast<NativeChar>('$');
                    text_ += static_cast<NativeChar>(text[i]);
                    break;
            }
        }
    }

    NativeString take() { return std::move(text_); }

  private:
    NativeString text_;
};

}  // namespace

NativeString describeFileError(const FileError& error) {
    const StepText& step = kStepTexts[static_cast<std::size_t>(error.op)];
    NativeString text = nativeFromAscii(step.action) + error.path + nativeFromAscii("\r\n\r\n");
    text += systemReason(error.code);
    if (isAccessDenied(error.code)) {
        text += nativeFromAscii("\r\n\r\n");
        text += nativeFromAscii(step.accessDenied);
    }
    if (error.op == FileOp::Remove) {
        text += nativeFromAscii(kLeftBehind);
    }
    return text;
}

NativeString describeRefusal(const Refusal& refusal) {
    const RefusalText text = textFor(refusal);
    BoxText box;
    box.ascii("liblist.gam was not changed.");
    box.ascii(kParagraph);
    if (refusal.line != 0) {
        box.expand(text.headline, refusal);
        box.ascii(":\r\n    ");
        box.line(refusal.lineText);
        box.ascii(kParagraph);
    }
    box.expand(text.explanation, refusal);
    box.ascii(kParagraph);
    box.expand(text.mend, refusal);
    box.ascii(", and try again.");
    return box.take();
}

}  // namespace velmora
