#include "error_text.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game_reader.h"

namespace velmora {
namespace {

// What to do where the system refused access, by its cause.
const char* remedyFor(AccessRefusal refusal) {
    switch (refusal) {
        case AccessRefusal::None:
            break;
        case AccessRefusal::Held:
            return "Close the game and any program using liblist.gam, and try again.";
        case AccessRefusal::ReadOnly:
            return "liblist.gam is read-only: right-click it, choose Properties, clear Read-only, "
                   "and try again.";
        case AccessRefusal::Denied:
            return "Windows lets Velmora change no file here. Under Program Files, start it with "
                   "Run as administrator; with Controlled folder access on, allow it in Windows "
                   "Security, Ransomware protection; or move the game to a folder of your own, "
                   "and try again.";
    }
    return "";
}

constexpr std::string_view kLeftBehind =
    "\r\n\r\nliblist.gam was not changed. The file above is safe to delete while "
    "liblist.gam is there.";

// What could not be done: every step but reading and removing is part of saving.
const char* actionOf(FileOp op) {
    if (op == FileOp::Read) {
        return "Could not read ";
    }
    return op == FileOp::Remove ? "Could not remove " : "Could not save ";
}

constexpr std::string_view kParagraph = "\r\n\r\n";

// A line in a box stays short; a longer one is cut. An example is given only where it is
// short, as it repeats the line with a change.
constexpr std::size_t kLongestShownLine = 80;
constexpr std::size_t kLongestExampleValue = 40;
constexpr std::size_t kMostExampleWords = 6;

// The words a reader counts in `text`: runs of bytes above 0x20.
std::size_t wordsIn(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        count += !separatesWords(text[i]) && (i == 0 || separatesWords(text[i - 1]));
    }
    return count;
}

// What a refusal's box says. In the texts $n stands for the line's number, $c for the number
// of its words, $l for the last of them, $e for an example of the line with its value quoted
// (", such as ...", where there is a short one), $v for an example of the line's one word
// with an empty value (the same), $s for the size the descriptor would have, $m for the largest the
// game reads and $L for the longest quoted word it reads whole; $P for the phrase below. A box
// holds at most 60 words besides the line it shows, and its advice, followed, mends the line
// or leads on to another. Plain pointers keep the texts small.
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
constexpr const char* kRemoveWhatDoesNotBelong = "Remove what does not belong in liblist.gam";

RefusalText textFor(const Refusal& refusal) {
    switch (refusal.reason) {
        case RefusalReason::TooLarge:
            return {"", "It would hold $s bytes; the game reads no more than $m.",
                    kRemoveWhatDoesNotBelong};
        case RefusalReason::TooLargeAlready:
            return {"", "It holds more than $m bytes, more than the game reads.",
                    kRemoveWhatDoesNotBelong};
        case RefusalReason::SavedAsUnicode:
            return {"", "It is saved as Unicode (UTF-16), which the game cannot read.",
                    kSaveAsAnsi};
        case RefusalReason::ZeroByte:
            return {"Line $n holds a zero byte (shown as <NUL>)",
                    "The game stops reading at a zero byte.", kRemoveInAnEditor};
        case RefusalReason::EndOfFileMark:
            return {"Line $n holds a Ctrl-Z (shown as <SUB>)",
                    "Some engines stop reading the file there.", kRemoveInAnEditor};
        case RefusalReason::EmptyKey:
            return {"Line $n holds a setting named by an empty word (\"\")",
                    "The game stops reading at a setting without a name.",
                    "Give the setting a name, or remove the line"};
        case RefusalReason::UnclosedQuote:
            return {"Line $n opens a quote that it does not close",
                    "The game would read the next lines as part of the value.",
                    "Add the closing quote (\") at the end of the value on this line"};
        case RefusalReason::KeyWithoutValue:
            return {"Line $n holds a setting without a value",
                    "$P, so it would take the next word as its value.",
                    "Give it a value$v, or remove it"};
        case RefusalReason::UnpairedWords:
            // Quotes are not what breaks a line whose values are quoted already.
            return {"Line $n holds words that do not pair up",
                    "$P; brackets, commas and apostrophes count as words. Here it reads $c words.",
                    refusal.lineText.find('"') != std::string::npos
                        ? "Remove the word left over"
                        : "Put each value that holds blanks or brackets in double quotes$e"};
        case RefusalReason::GamedllSharesLine:
            return {"Line $n holds gamedll together with other words",
                    refusal.lineIsReplaced
                        ? "Velmora replaces the whole line, so the rest of it would be lost."
                        : "The game would read this gamedll as well.",
                    "Put gamedll and its value on a line of their own"};
        case RefusalReason::GamedllValueOnNextLine:
            return {"Line $n holds gamedll, but its value is on a later line",
                    "Velmora replaces this line and would leave its value behind.",
                    "Put gamedll and its value on one line, such as gamedll \"dlls\\hl.dll\""};
        case RefusalReason::LongWord:
            return {"Line $n holds a word longer than $L bytes",
                    "The game splits such a word, and Velmora cannot tell how.",
                    "Shorten the word, or remove the line"};
        case RefusalReason::ByteOrderMark:
            return {"Line $n starts with a UTF-8 byte-order mark",
                    "The game reads the mark as part of the first word.", kSaveAsAnsi};
        case RefusalReason::BackslashBeforeQuote:
            return {"Line $n holds a value that ends in a backslash",
                    "Some engines read \\\" as a quote inside the value, and read on.",
                    "Remove the backslash before the closing quote"};
        case RefusalReason::LoneCarriageReturn:
            return {"Line $n ends in a lone CR, an old Mac line end",
                    "Some engines read on past it now, but not once lines end with CR LF.",
                    "Save it with Windows line ends (CR LF), as Notepad++ does in Edit, EOL "
                    "Conversion"};
        case RefusalReason::SettingAtLineEnd:
            // Where every word pairs up it is a value: giving it one would unpair them.
            return {"Line $n ends in $l, the name of a setting",
                    "Some engines read it as a setting, with the next line's first word as its "
                    "value.",
                    "Change $l, or remove the line"};
        case RefusalReason::ChangedWhileSaving:
            return {"", "Another program changed it each time Velmora was about to save it.",
                    "Close the programs that may be writing liblist.gam, such as the game"};
        case RefusalReason::Unexplained:
            return {"", "The game would not read the new gamedll line as its game library.",
                    "Make each line hold one setting and its value"};
    }
    return {"", "", ""};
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

    // The line with the value after its key in quotes, as an example of the mend: for a short
    // line without quotes whose key is a word (not a bracket, a comma or an apostrophe), up to
    // a comment, and whose value is short and does not end in a backslash.
    void quotedExample(std::string_view line) {
        WordScanner scanner(line);
        const std::optional<Word> key = scanner.next();
        const std::optional<Word> valueStart = scanner.next();
        if (line.find('"') != std::string_view::npos || !valueStart ||
            standsAlone(key->text.front()) || wordsIn(line) > kMostExampleWords) {
            return;
        }
        Word valueEnd = *valueStart;
        while (const std::optional<Word> word = scanner.next()) {
            valueEnd = *word;
        }
        if (valueEnd.text.ends_with('\\') ||
            valueEnd.end - valueStart->start > kLongestExampleValue) {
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

    // The line's one word as written, quotes and all, with an empty value, as an example of
    // the mend where the word is short.
    void emptyValueExample(std::string_view line) {
        WordScanner scanner(line);
        const std::optional<Word> key = scanner.next();
        if (!key) {
            return;
        }
        const std::string_view written = line.substr(key->start, key->end - key->start);
        if (wordsIn(written) > 1 || written.size() > kLongestExampleValue) {
            return;
        }
        ascii(", such as ");
        bytes(written);
        ascii(" \"\"");
    }

    // `text` with its placeholders filled in from `refusal`.
    void expand(std::string_view text, const Refusal& refusal) {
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
                case 'c':
                    number(refusal.words.size());
                    break;
                case 'l':
                    bytes(last);
                    break;
                case 'e':
                    quotedExample(refusal.lineText);
                    break;
                case 'v':
                    emptyValueExample(refusal.lineText);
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
    NativeString text =
        nativeFromAscii(actionOf(error.op)) + error.path + nativeFromAscii("\r\n\r\n");
    text += systemReason(error.code);
    if (const AccessRefusal refusal = accessRefusalOf(error); refusal != AccessRefusal::None) {
        text += nativeFromAscii("\r\n\r\n");
        text += nativeFromAscii(remedyFor(refusal));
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
