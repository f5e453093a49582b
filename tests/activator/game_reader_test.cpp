#include "game_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_name.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing_support::PrintTo;  // names the cases where gtest prints them

// PairsEveryWord engines, KnownNamesOnly ones, and the line-by-line reading of fallback_dir, as
// Linux and Windows' text mode read the file.
enum class Reader { Pairs, KnownNames, FallbackLines, WindowsFallbackLines };

struct ReadCase {
    const char* name;
    std::string descriptor;
    std::vector<std::pair<std::string, std::string>> entries;
    ReadingEnd end = ReadingEnd::EndOfBytes;
    std::vector<int> lines;  // of the entries' keys, where the case is about them
    Reader reader = Reader::Pairs;
};

class GameReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GameReader, GivesTheEntriesTheGameReads) {
    const ReadCase& c = GetParam();
    const GameReading reading =
        readAsTheGame(c.descriptor, c.reader == Reader::KnownNames ? Engine::KnownNamesOnly
                                                                   : Engine::PairsEveryWord);
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<int> lines;
    const bool fallbackLines = c.reader >= Reader::FallbackLines;
    const FileMode mode =
        c.reader == Reader::WindowsFallbackLines ? FileMode::WindowsText : FileMode::Binary;
    for (const Entry& entry :
         fallbackLines ? readFallbackLines(c.descriptor, mode) : reading.entries) {
        entries.emplace_back(entry.key.text, entry.value.text);
        lines.push_back(entry.key.line);
    }
    EXPECT_EQ(entries, c.entries);
    if (!fallbackLines) {
        EXPECT_EQ(reading.end, c.end);
    }
    if (!c.lines.empty()) {
        EXPECT_EQ(lines, c.lines);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, GameReader,
    ::testing::Values(
        ReadCase{"StopsAtTheFirstZeroByte", "a b\0c d"s, {{"a", "b"}}, ReadingEnd::ZeroByte},
        ReadCase{"SeparatesAtEveryByteUpTo0x20", "a\x01" "b\x1f c\td", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"CommentRunsToTheNextLineFeedOnly", "a b // c d\r e f\ng h", {{"a", "b"}, {"g", "h"}}},
        ReadCase{"CommentOnlyWhereAWordStarts", "a//b c", {{"a//b", "c"}}},
        ReadCase{"QuoteRunsAcrossLineEnds", "a \"b\r\nc\" d e", {{"a", "b\r\nc"}, {"d", "e"}}},
        ReadCase{"QuoteLeftOpenRunsToTheEnd", "a \"b c", {{"a", "b c"}}},
        ReadCase{"QuoteOnlyWhereAWordStarts", "a\"b c", {{"a\"b", "c"}}},
        ReadCase{"SixBytesAreWordsOfTheirOwn", "a(b)c{d}e'f,g h",
                 {{"a", "("}, {"b", ")"}, {"c", "{"}, {"d", "}"}, {"e", "'"}, {"f", ","}, {"g", "h"}}},
        ReadCase{"ColonAndHashAreOrdinary", "#a b:c", {{"#a", "b:c"}}},
        ReadCase{"EmptyKeyEndsTheReading", "a b \"\" c d e", {{"a", "b"}}, ReadingEnd::EmptyKey},
        ReadCase{"EmptyValueDoesNot", "a \"\" c d", {{"a", ""}, {"c", "d"}}},
        ReadCase{"LastKeyIsSetToNothing", "a b c", {{"a", "b"}, {"c", ""}}},
        ReadCase{"CountsLinesAsATextEditor", "a b\r\nc d\re f\ng \"h\r\n\" i j",
                 {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h\r\n"}, {"i", "j"}}, ReadingEnd::EndOfBytes,
                 {1, 2, 3, 4, 5}},
        ReadCase{"KnownNamesInAnyCaseTakeTheNextWord", "x GameDll \"\" SIZE y", {{"GameDll", ""}, {"SIZE", "y"}}, ReadingEnd::EndOfBytes, {}, Reader::KnownNames},
        ReadCase{"KnownNamesReadOnPastEmptyWords", "\"\" url_dl", {{"url_dl", ""}}, ReadingEnd::EndOfBytes, {}, Reader::KnownNames},
        ReadCase{"FallbackDirFirstOnLinesThatEndAtLineFeeds", "fallback_dir a\rFallback_Dir b\nx fallback_dir c\n fallback_dir\n//\nFALLBACK_DIR d\0\nfallback_dir e"s, {{"fallback_dir", "a"}, {"FALLBACK_DIR", "d"}}, ReadingEnd::EndOfBytes, {}, Reader::FallbackLines},
        ReadCase{"FallbackDirOnlyAtTheFirstByteOfALine", "fallback_dir a\n\rfallback_dir b\n fallback_dir c\n\"fallback_dir\" d\nfallback_dir e\x1A\nfallback_dir f", {{"fallback_dir", "a"}, {"fallback_dir", "e"}, {"fallback_dir", "f"}}, ReadingEnd::EndOfBytes, {}, Reader::FallbackLines},
        ReadCase{"WindowsTextModeEndsTheFileAtCtrlZ", "fallback_dir a\r\nfallback_dir e\x1A\nfallback_dir f", {{"fallback_dir", "a"}, {"fallback_dir", "e"}}, ReadingEnd::EndOfBytes, {}, Reader::WindowsFallbackLines}),
    testing_support::caseName);
// clang-format on

TEST(GameReader, TakesGamedllInAnyLetterCaseAndNoOtherKey) {
    EXPECT_TRUE(isGameLibraryKey("GameDLL"));
    EXPECT_FALSE(isGameLibraryKey("gamedll_linux"));
}

}  // namespace
}  // namespace velmora
