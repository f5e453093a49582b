#include "error_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <sstream>

#include "case_name.h"

namespace velmora {
namespace {

const NativeString kPath = nativeFromAscii("liblist.gam");

NativeString textFor(FileOp op, int code) {
    return describeFileError(FileError{op, kPath, code});
}

bool contains(const NativeString& text, std::string_view part) {
    return text.find(nativeFromAscii(part)) != NativeString::npos;
}

TEST(ErrorText, NamesTheActionTheFileAndTheSystemsReason) {
    const int diskFull = 28;  // ENOSPC; on Windows some other error, but not a refused access
    const NativeString text = textFor(FileOp::Write, diskFull);
    EXPECT_TRUE(text.starts_with(nativeFromAscii("Could not save liblist.gam\r\n\r\n")))
        << text.size();
    EXPECT_TRUE(text.ends_with(systemReason(diskFull)));
    EXPECT_TRUE(
        textFor(FileOp::Read, diskFull).starts_with(nativeFromAscii("Could not read liblist.gam")));
    const NativeString leftBehind =
        describeFileError(FileError{FileOp::Remove, nativeFromAscii("liblist.gam.1a-0.tmp"), 32});
    EXPECT_TRUE(leftBehind.starts_with(nativeFromAscii("Could not remove liblist.gam.1a-0.tmp")));
    EXPECT_TRUE(
        leftBehind.ends_with(nativeFromAscii("safe to delete while liblist.gam is there.")));
}

struct CodeCase {
    const char* meaning;
    FileOp op;
    int code;
    const char* remedy;  // what the box says to do, where the code is a refused access
};

// As each system's documentation numbers them.
constexpr CodeCase kWindowsCodes[] = {
    {"ERROR_ACCESS_DENIED", FileOp::CreateNew, 5, "Run as administrator"},
    {"ERROR_ACCESS_DENIED", FileOp::Replace, 5, "Close the game"},
    {"ERROR_SHARING_VIOLATION", FileOp::Read, 32, "Close the game"},
    {"ERROR_LOCK_VIOLATION", FileOp::Write, 33, "Close the game"},
    {"ERROR_WRITE_PROTECT", FileOp::Write, 19, "a folder of your own"},
    {"ERROR_FILE_READ_ONLY", FileOp::CheckRewritable, 6009, "clear Read-only"},
    {"ERROR_FILE_NOT_FOUND", FileOp::Read, 2, nullptr},
    {"ERROR_DISK_FULL", FileOp::Write, 112, nullptr},
};
constexpr CodeCase kLinuxCodes[] = {
    {"EPERM", FileOp::Replace, 1, "Run as administrator"},
    {"EACCES", FileOp::CreateNew, 13, "Controlled folder access"},
    {"EROFS", FileOp::CreateNew, 30, "a folder of your own"},
    {"ENOENT", FileOp::Read, 2, nullptr},
    {"ENOSPC", FileOp::Write, 28, nullptr},
};

TEST(ErrorText, SaysWhatToDoByTheCauseOfARefusedAccess) {
    // Windows separates folders with a backslash.
    using Codes = std::span<const CodeCase>;
    const Codes codes = kPathSeparator == '\\' ? Codes(kWindowsCodes) : Codes(kLinuxCodes);
    for (const CodeCase& c : codes) {
        const NativeString text = textFor(c.op, c.code);
        EXPECT_EQ(text.ends_with(systemReason(c.code)), c.remedy == nullptr) << c.meaning;
        if (c.remedy != nullptr) {
            EXPECT_TRUE(contains(text, c.remedy)) << c.meaning;
        }
    }
}

using testing_support::PrintTo;  // names the cases where gtest prints them

struct RefusalTextCase {
    const char* name;
    Refusal refusal;
    std::string says;  // beside "not changed", the line's number and the line itself
};

class RefusalText : public ::testing::TestWithParam<RefusalTextCase> {};

TEST_P(RefusalText, SaysNothingChangedNamesAndShowsTheLineAndWhatToChange) {
    const Refusal& refusal = GetParam().refusal;
    const NativeString text = describeRefusal(refusal);
    EXPECT_TRUE(text.starts_with(nativeFromAscii("liblist.gam was not changed.\r\n\r\n")));
    EXPECT_TRUE(text.ends_with(nativeFromAscii(", and try again.")));
    EXPECT_TRUE(contains(text, GetParam().says)) << std::string(text.begin(), text.end());
    if (refusal.line != 0) {
        EXPECT_TRUE(contains(text, "Line " + std::to_string(refusal.line) + " "));
    }
}

Refusal onLine(RefusalReason reason, std::string line, std::vector<std::string> words,
               bool replaced = false) {
    return Refusal{reason, 7, std::move(line), std::move(words), replaced};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusalText,
    ::testing::Values(
        RefusalTextCase{"UnclosedQuote", onLine(RefusalReason::UnclosedQuote, "type \"multipla", {"type", "multipla"}), "quote that it does not close:\r\n    type \"multipla\r\n"},
        RefusalTextCase{"KeyWithoutValue", onLine(RefusalReason::KeyWithoutValue, "url_dl", {"url_dl"}), "such as url_dl \"\", or remove it"},
        RefusalTextCase{"UnpairedWords", onLine(RefusalReason::UnpairedWords, "game QOX (beta)", {"game", "QOX", "(", "beta", ")"}), "Here it reads 5 words."},
        // The example quotes the value after a key that is a word, and keeps a comment after it.
        RefusalTextCase{"UnpairedWordsExample", onLine(RefusalReason::UnpairedWords, " game QOX Mod // our mod ", {"game", "QOX", "Mod"}), "such as game \"QOX Mod\" // our mod , and try again."},
        RefusalTextCase{"QuotedKeyKeepsItsQuotes", onLine(RefusalReason::KeyWithoutValue, "\"QOX\"", {"QOX"}), "such as \"QOX\" \"\", or remove it"},
        RefusalTextCase{"ExampleOfTheLongestKey", onLine(RefusalReason::KeyWithoutValue, std::string(40, 'k'), {}), "such as " + std::string(40, 'k') + " \"\""},
        RefusalTextCase{"NoExampleOfAKeyOfManyWords", onLine(RefusalReason::KeyWithoutValue, "\"QOX by the QOX team\"", {"QOX by the QOX team"}), "Give it a value, or remove it"},
        RefusalTextCase{"NoExampleForAValueEndingInABackslash", onLine(RefusalReason::UnpairedWords, "game QOX \\", {"game", "QOX", "\\"}), "in double quotes, and try again."},
        // An example repeats only a short value.
        RefusalTextCase{"ExampleOfAShortValue", onLine(RefusalReason::UnpairedWords, "game a " + std::string(38, 'b'), {}), "such as game \"a b"},
        RefusalTextCase{"NoExampleOfALongValue", onLine(RefusalReason::UnpairedWords, "game a " + std::string(39, 'b'), {}), "in double quotes, and try again."},
        RefusalTextCase{"NoExampleOfManyWords", onLine(RefusalReason::UnpairedWords, "game a b c d e f", {}), "in double quotes, and try again."},
        RefusalTextCase{"NoExampleAfterABracket", onLine(RefusalReason::UnpairedWords, "(beta) game QOX", {"(", "beta", ")", "game", "QOX"}), "in double quotes, and try again."},
        // Quotes are not what breaks a line whose values are quoted already.
        RefusalTextCase{"NoExampleForALineWithQuotes", onLine(RefusalReason::UnpairedWords, "game \"QOX\" \"Deluxe\"", {"game", "QOX", "Deluxe"}), "Remove the word left over, and try again."},
        RefusalTextCase{"SharesAReplacedLine", onLine(RefusalReason::GamedllSharesLine, "gamedll \"a\" type \"b\"", {}, true), "the rest of it would be lost"},
        RefusalTextCase{"SharesAKeptLine", onLine(RefusalReason::GamedllSharesLine, "game \"Q\" gamedll \"a\"", {}), "read this gamedll as well"},
        RefusalTextCase{"ValueOnNextLine", onLine(RefusalReason::GamedllValueOnNextLine, "gamedll", {"gamedll"}), "its value is on a later line"},
        RefusalTextCase{"ZeroByte", onLine(RefusalReason::ZeroByte, std::string("ver\0sion \"1\"", 12), {}), "    ver<NUL>sion \"1\"\r\n"},
        RefusalTextCase{"EmptyKey", onLine(RefusalReason::EmptyKey, "\"\" x", {"", "x"}), "empty word"},
        // Whole boxes: their paragraphs, their shared sentence and their figures.
        RefusalTextCase{"WholeKeyWithoutValue", onLine(RefusalReason::KeyWithoutValue, "url_dl", {"url_dl"}),
                        "liblist.gam was not changed.\r\n\r\nLine 7 holds a setting without a value:\r\n    url_dl\r\n\r\n"
                        "The game reads liblist.gam as pairs of words, a setting and its value, so it would take the next word as its value.\r\n\r\n"
                        "Give it a value, such as url_dl \"\", or remove it, and try again."},
        RefusalTextCase{"WholeSettingAtLineEnd", onLine(RefusalReason::SettingAtLineEnd, "\"multiplayer_only\"GameDll", {"multiplayer_only", "GameDll"}),
                        "liblist.gam was not changed.\r\n\r\nLine 7 ends in GameDll, the name of a setting:\r\n    \"multiplayer_only\"GameDll\r\n\r\n"
                        "Some engines read it as a setting, with the next line's first word as its value.\r\n\r\n"
                        "Change GameDll, or remove the line, and try again."},
        // Advice that leads on: an empty key's line loses the key with its value.
        RefusalTextCase{"EmptyKeyWithAValue", onLine(RefusalReason::EmptyKey, "\"\" \"x\"", {"", "x"}), "Give the setting a name, or remove the line, and try again."},
        RefusalTextCase{"LoneCarriageReturn", onLine(RefusalReason::LoneCarriageReturn, "// was: ", {}), "ends in a lone CR"},
        RefusalTextCase{"BackslashBeforeQuote", onLine(RefusalReason::BackslashBeforeQuote, "url_info \"x\\\"", {"url_info", "x\\"}), "Remove the backslash before the closing quote"},
        RefusalTextCase{"WholeLongWord", onLine(RefusalReason::LongWord, "game \"xx\"", {"game", "xx"}),
                        "Line 7 holds a word longer than 1,022 bytes:\r\n    game \"xx\"\r\n\r\n"},
        RefusalTextCase{"WholeZeroByte", onLine(RefusalReason::ZeroByte, std::string("ver\0sion \"1\"", 12), {}),
                        "Line 7 holds a zero byte (shown as <NUL>):\r\n    ver<NUL>sion \"1\"\r\n\r\n"
                        "The game stops reading at a zero byte.\r\n\r\n"},
        RefusalTextCase{"EndOfFileMark", onLine(RefusalReason::EndOfFileMark, "gamedll \"dlls\\hl.dll\"\x1A", {}, true), "    gamedll \"dlls\\hl.dll\"<SUB>\r\n"},
        RefusalTextCase{"ByteOrderMark", onLine(RefusalReason::ByteOrderMark, "\xEF\xBB\xBF// QOX", {}), "byte-order mark"},
        RefusalTextCase{"LineOfTheLongestShownLengthIsWhole", onLine(RefusalReason::LongWord, std::string(80, 'w'), {}), "    " + std::string(80, 'w') + "\r\n"},
        RefusalTextCase{"LongLineIsShortened", onLine(RefusalReason::LongWord, std::string(100, 'w'), {}), "    " + std::string(80, 'w') + "...\r\n"},
        RefusalTextCase{"TooLarge", Refusal{RefusalReason::TooLarge, 0, "", {}, false, 300000}, "It would hold 300,000 bytes"},
        RefusalTextCase{"TooLargeAlready", Refusal{RefusalReason::TooLargeAlready}, "It holds more than 262,144 bytes"},
        RefusalTextCase{"SavedAsUnicode", Refusal{RefusalReason::SavedAsUnicode}, "Unicode (UTF-16), which the game cannot read.\r\n\r\nIn Notepad, save liblist.gam with Save As, Encoding ANSI"},
        RefusalTextCase{"ChangedWhileSaving", Refusal{RefusalReason::ChangedWhileSaving}, "Another program changed it"}),
    testing_support::caseName);
// clang-format on

// What is wrong, why and what to do, short enough to act on: at most 60 words besides the line
// shown, whatever the line, and every placeholder filled in.
TEST(RefusalText, IsShortAndWholeForEveryReason) {
    std::string manyWords = "game";
    for (int i = 0; i < 100; ++i) {
        manyWords += " w" + std::to_string(i);
    }
    // The longest line whose example a box gives, among others.
    const std::string lines[] = {"game Q O X M D", "game Q O X M D Z", manyWords,
                                 "\"QOX by the QOX team\"",
                                 "game \"QOX\" \"Team Deathmatch Mod\" version"};
    for (int reason = 0; reason <= static_cast<int>(RefusalReason::Unexplained); ++reason) {
        for (const std::string& line : lines) {
            std::vector<std::string> words;
            std::istringstream split(line);
            words.assign(std::istream_iterator<std::string>(split), {});
            const Refusal refusal{static_cast<RefusalReason>(reason), 7, line, words};
            const NativeString text = describeRefusal(refusal);
            std::string narrow(text.begin(), text.end());
            EXPECT_EQ(narrow.find('$'), std::string::npos) << narrow;
            // The line shown, cut where it is long, stands between its headline and the text.
            if (const std::size_t shown = narrow.find(":\r\n    "); shown != std::string::npos) {
                narrow.erase(shown, narrow.find("\r\n\r\n", shown + 1) - shown);
            }
            std::istringstream boxWords(narrow);
            EXPECT_LE(std::distance(std::istream_iterator<std::string>(boxWords), {}), 60)
                << narrow;
        }
    }
}

// A character of two UTF-16 units on Windows, four UTF-8 bytes on Linux, between others.
TEST(ShownText, IsCutBetweenCharacters) {
    const NativeString before = std::filesystem::path(u8"ab").native();
    const NativeString character = std::filesystem::path(u8"\U0001F600").native();
    const NativeString text = before + character + before;
    for (std::size_t into = 0; into < character.size(); ++into) {
        EXPECT_EQ(characterStartAtOrBefore(text, before.size() + into), before.size()) << into;
    }
    EXPECT_EQ(characterStartAtOrBefore(text, before.size() + character.size()),
              before.size() + character.size());
}

}  // namespace
}  // namespace velmora
