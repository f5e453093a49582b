#include "descriptor_check.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "descriptor.h"
#include "game_reader.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing_support::PrintTo;  // names the cases where gtest prints them

struct CheckCase {
    const char* name;
    std::string descriptor;
    bool refused = false;
    RefusalReason reason = RefusalReason::Unexplained;
    int line = 0;
    bool lineIsReplaced = false;     // the line named is a game-library line
    std::vector<std::string> words;  // the words read on it, where a row names them
};

class RewriteCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RewriteCheck, RefusesWhatTheGameWouldMisreadAndNamesTheLine) {
    const CheckCase& c = GetParam();
    const RewrittenDescriptor rewritten =
        rewrittenDescriptor(keepOrdinaryLines(c.descriptor), "qox_bot.dll");
    const std::optional<Refusal> refusal = checkRewrite(c.descriptor, rewritten);
    ASSERT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
        EXPECT_EQ(refusal->reason, c.reason);
        EXPECT_EQ(refusal->line, c.line);
        EXPECT_EQ(refusal->lineIsReplaced, c.lineIsReplaced);
        if (!c.words.empty()) {
            EXPECT_EQ(refusal->words, c.words);
        }
    }
}

const std::string kTooLarge(300'000, 'x');

// Exactly as large as the game reads, until its line ends become CR LF.
std::string growingPastTheLimit() {
    std::string descriptor;
    while (descriptor.size() < kLargestDescriptor) {
        descriptor += "x y\n";
    }
    return descriptor;
}

// Exactly as large as the game reads, before the rewrite and after it: its game-library line
// already names the library and stands last. (The first line's second blank makes the
// five-byte lines end at the limit.)
std::string atTheLimit() {
    const std::string last = "gamedll \"dlls\\qox_bot.dll\"\r\n";
    std::string descriptor = "x  y\r\n";
    while (descriptor.size() + last.size() < kLargestDescriptor) {
        descriptor += "x y\r\n";
    }
    return descriptor + last;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteCheck,
    ::testing::Values(
        CheckCase{"QuoteNeverClosed", "game \"QOX\"\r\ngamedll \"dlls\\hl.dll\"\r\ntype \"multipla", true, RefusalReason::UnclosedQuote, 3},
        CheckCase{"KeyWithoutValue", "game \"QOX\"\r\nurl_dl\r\ngamedll \"dlls\\hl.dll\"\r\ntype \"x\"\r\n", true, RefusalReason::KeyWithoutValue, 2},
        CheckCase{"ThreeUnquotedWords", "game QOX Mod\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::UnpairedWords, 1, false, {"game", "QOX", "Mod"}},
        CheckCase{"Brackets", "version \"1\"\r\ngame QOX (beta)\r\n", true, RefusalReason::UnpairedWords, 2},
        CheckCase{"AllOnOneLine", "game \"QOX\" gamedll \"dlls\\hl.dll\" type \"x\"\r\n", true, RefusalReason::GamedllSharesLine, 1},
        CheckCase{"GamedllLineWithAnotherSetting", "game \"QOX\"\r\ngamedll \"dlls\\hl.dll\" type \"x\"\r\n", true, RefusalReason::GamedllSharesLine, 2, true},
        CheckCase{"ValueOnTheNextLine", "game \"QOX\"\r\ngamedll\r\n\"dlls\\hl.dll\"\r\n", true, RefusalReason::GamedllValueOnNextLine, 2, true},
        CheckCase{"UnicodeWithAMark", "\xFF\xFEg\0a\0m\0e\0 \0x\0\r\0\n\0"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"UnicodeWithoutAMark", "g\0a\0m\0e\0 \0x\0\r\0\n\0"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"BigEndianUnicodeWithAMark", "\xFE\xFF\0g\0a\0m\0e\0 \0x\0\r\0\n"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"UnicodeOfTwoCharacters", "x\0\n\0"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"UnicodeWithACyrillicFifthCharacter", "g\0a\0m\0e\0\x29\x04\r\0\n\0"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"BigEndianUnicodeWithoutAMark", "\0g\0a\0m\0e\0 \0x\0\r\0\n"s, true, RefusalReason::SavedAsUnicode, 0},
        CheckCase{"ZeroByteSecond", "g\0ame \"QOX\"\r\n"s, true, RefusalReason::ZeroByte, 1},
        CheckCase{"ZeroByteInside", "game \"QOX\"\r\nver\0sion \"1\"\r\n"s, true, RefusalReason::ZeroByte, 2},
        CheckCase{"OldGamedllNamesTheLibraryButHidesTheNewLine", "game \"QOX\" GAMEDLL \"dlls\\qox_bot.dll\"\r\n\0\r\n"s, true, RefusalReason::GamedllSharesLine, 1},
        CheckCase{"EmptyKey", "game \"QOX\"\r\n\"\" \"x\"\r\n", true, RefusalReason::EmptyKey, 2},
        CheckCase{"WordTheGameReadsWhole", "game \"" + std::string(1022, 'x') + "\"\r\n" + std::string(1023, 'y') + " z\r\n"},
        // A PairsEveryWord engine ends a quoted word of 1,023 bytes before its closing quote.
        CheckCase{"QuotedWordTheGameSplits", "game \"QOX\"\r\ngamedll \"dlls\\hl.dll\"\r\nurl_info \"" + std::string(1023, 'a') + "\"\r\ntype \"multiplayer_only\"\r\n", true, RefusalReason::LongWord, 3},
        CheckCase{"WordTheGameSplitsInAReplacedLine", "gamedll \"" + std::string(1024, 'x') + "\"\r\n", true, RefusalReason::LongWord, 1, true},
        CheckCase{"WordTheGameSplits", "game \"" + std::string(1024, 'x') + "\"\r\n", true, RefusalReason::LongWord, 1},
        CheckCase{"LargerThanTheGameReads", kTooLarge, true, RefusalReason::TooLargeAlready, 0},
        CheckCase{"GrowsPastWhatTheGameReads", growingPastTheLimit(), true, RefusalReason::TooLarge, 0},
        CheckCase{"AsLargeAsTheGameReads", atTheLimit()},
        // Which line a refusal names: where the two readings part for good.
        CheckCase{"GamedllLineRepeatsASetting", "type \"x\"\r\ngamedll \"dlls\\hl.dll\" type \"x\"\r\n", true, RefusalReason::GamedllSharesLine, 2, true},
        // A quoted value across line ends: what the game misreads after it, or the value itself
        // where the rewrite would change it (a lone LF made CR LF, a line in it dropped).
        CheckCase{"ValueAcrossALineEnd", "game \"QOX\nMod\"\r\n", true, RefusalReason::UnclosedQuote, 1},
        CheckCase{"QuoteClosedOnTheNextLine", "game \"QOX\r\nMod\" type\r\n", true, RefusalReason::UnclosedQuote, 1, false, {"game", "QOX"}},
        CheckCase{"ValueAcrossLinesCarriedOver", "game \"QOX\r\nMod\"\r\ngamedll \"dlls\\hl.dll\"\r\n"},
        CheckCase{"GameLibraryLineClosesAValue", "game \"QOX\r\n\r\nGamedll Mod\"\r\n", true, RefusalReason::UnclosedQuote, 1},
        CheckCase{"GamedllValueAcrossALineEnd", "gamedll \"dlls\r\nhl.dll\"\r\n", true, RefusalReason::UnclosedQuote, 1, true},
        CheckCase{"ZeroByteHidesTheLineAfterAReplacedLine", "game \"QOX\"\r\ngamedll \"dlls\\hl.dll\"\0\r\nfallback_dir \"other\"\r\n"s, true, RefusalReason::ZeroByte, 2, true},
        // Windows' text mode ends the file at a Ctrl-Z: without the line, it would read on.
        CheckCase{"CtrlZHidesTheLineAfterAReplacedLine", "game \"QOX\"\r\ngamedll \"dlls\\hl.dll\"\x1A\r\nfallback_dir \"other\"\r\n", true, RefusalReason::EndOfFileMark, 2, true},
        // The look for fallback_dir matches only at a line's first byte; the rewrite makes
        // LF CR line ends CR LF.
        CheckCase{"FallbackDirAfterLineFeedAndCarriageReturn", "game \"QOX\"\n\rfallback_dir \"other\"\n\rgamedll \"dlls\\hl.dll\"\n\r", true, RefusalReason::LoneCarriageReturn, 2},
        // A word the file ends in is a setting set to nothing, which the rewrite would drop...
        CheckCase{"SettingLeftAloneAtTheEndOfTheGamedllLine", "secure \"1\"\r\ngamedll \"dlls\\hl.dll\" secure", true, RefusalReason::GamedllSharesLine, 2, true},
        // ... and, on a line of its own, would take the new line as its value.
        CheckCase{"SettingLeftAloneAtTheEnd", "secure \"1\"\r\ngamedll \"dlls\\hl.dll\"\r\nsecure", true, RefusalReason::KeyWithoutValue, 3},
        CheckCase{"EmptyWordEndsAReplacedLine", "gamedll \"dlls\\hl.dll\" \"\"\r\ntype \"singleplayer_only\"\r\n", true, RefusalReason::GamedllSharesLine, 1, true},
        // Settings that a lone CR hides today: after a comment, and from engines that look
        // for fallback_dir line by line.
        CheckCase{"CommentEndedByALoneCarriageReturn", "game \"QOX\"\r\ntype \"multiplayer_only\"\r\n// was: \rtype \"singleplayer_only\"\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::LoneCarriageReturn, 3},
        CheckCase{"FallbackDirAfterALoneCarriageReturn", "game \"QOX\"\rfallback_dir \"other\"\rgamedll \"dlls\\hl.dll\"\r", true, RefusalReason::LoneCarriageReturn, 1},
        // What the engines that read only the settings they know read otherwise.
        CheckCase{"KnownSettingTakesTheNewLineAsItsValue", "game \"QOX\"\r\n\"multiplayer_only\"GameDll\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::SettingAtLineEnd, 2},
        CheckCase{"KnownSettingAfterAnOddWord", "mod gamedll_linux\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::SettingAtLineEnd, 1, false, {"mod", "gamedll_linux"}},
        CheckCase{"ValueThatNamesASetting", "game \"QOX\"\r\nlservercfgfile \"game\"\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::SettingAtLineEnd, 2},
        CheckCase{"ValueThatNamesASettingChanged", "game \"QOX\"\r\nlservercfgfile \"x\"\r\ngamedll \"dlls\\hl.dll\"\r\n"},
        CheckCase{"BackslashBeforeTheClosingQuote", "url_info \"x\\\"\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::BackslashBeforeQuote, 1},
        CheckCase{"GamedllReadOnlyByTheSecondKind", "x gamedll y \"z\"\r\ntype \"a\"\r\ngamedll \"dlls\\hl.dll\"\r\n"},
        CheckCase{"CommentEndedByALineFeed", "// note\nurl_dl\r\n", true, RefusalReason::KeyWithoutValue, 2},
        CheckCase{"TwoOddLinesThatPairUpAgain", "url_info a b\r\nc\r\ngamedll \"dlls\\hl.dll\"\r\n"},
        CheckCase{"ApostropheAndCommaInQuotes", "game \"QOX's, mod\"\r\n"},
        CheckCase{"HashAtTheStartOfALine", "#version \"1\"\r\n"},
        CheckCase{"CommentAfterAValue", "game \"QOX\" // the name\r\ngamedll \"dlls\\hl.dll\"\r\n"},
        CheckCase{"CarriageReturnsOnlyAndACommentFirst", "// QOX\rgame \"QOX\"\rgamedll \"dlls\\hl.dll\"\r"},
        CheckCase{"ByteOrderMarkBeforeAComment", "\xEF\xBB\xBF// QOX game info file\r\ngame \"QOX\"\r\ngamedll \"dlls\\hl.dll\"\r\n", true, RefusalReason::ByteOrderMark, 1},
        CheckCase{"ZeroPaddingAtTheEnd", "game \"QOX\"\r\n\0\0"s},
        CheckCase{"NothingButZeroPadding", "\0\0\0\0\0\0\0\0"s}),
    testing_support::caseName);
// clang-format on

}  // namespace
}  // namespace velmora
