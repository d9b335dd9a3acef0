/*
 * Checks the message catalogue and the way errors reach the user. Every message id must have a
 * Chinese and an English pattern with matching "{}" and "{m}" slots, and arguments must be
 * inserted exactly as given. Real failures must render to exact English texts: model-file parsing,
 * file writing, the Chicago computation, integer parsing and the model form. A failure arrives
 * either as a thrown THyetraError or as a returned optional problem, and MessageOf folds both into
 * one TMessage so that every case is compared through MessageText.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "core/FileIO.h"
#include "core/Hyetograph.h"
#include "core/Messages.h"
#include "core/ModelForm.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"
#include "tests/support/ChineseCharacters.h"

using namespace hyetra;

namespace {

// Counts non-overlapping occurrences by resuming each search just past the previous match, so
// "{}{}" holds two "{}" slots.
std::size_t Count(std::string_view text, std::string_view slot)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(slot); at != std::string_view::npos; at = text.find(slot, at + slot.size()))
        ++count;
    return count;
}

// The start-up model's file text with one line replaced.
std::string ModelTextWith(const std::string &line, const std::string &replacement)
{
    // The start-up model is written with '.' as decimal separator, the same separator the tests
    // later pass to ParseRainModelText, so the untouched lines still parse.
    TExpressionObject model;
    WriteStartUpModel(model);
    std::string text = RainModelFileText(model, '.');
    const std::size_t at = text.find(line);
    // Replaces from the matched text up to, not including, the following "\r\n", so the whole
    // key=value line is swapped while its line break stays; a replacement that contains "\r\n"
    // therefore adds a line.
    return text.replace(at, text.find("\r\n", at) - at, replacement);
}

// The message of what `call` throws, or of the problem it returns.
TMessage MessageOf(const std::function<std::optional<TMessage>()> &call)
{
    // Either way of reporting yields the message; a call that neither throws nor returns a problem
    // fails the test instead.
    try {
        if (const auto problem = call())
            return *problem;
    } catch (const THyetraError &e) {
        return e.message();
    }
    ADD_FAILURE() << "no message";
    // SystemReason is returned only so that the caller's comparison can go on and report its own
    // mismatch.
    return {TMessageId::SystemReason};
}

TEST(Messages, EveryIdHasATextInBothLanguagesWithTheSameSlots)
{
    // Casting each integer below MessageIdCount to an id requires the ids to be numbered
    // contiguously from 0.
    for (int i = 0; i < MessageIdCount; ++i) {
        const auto id = static_cast<TMessageId>(i);
        const std::string_view chinese = MessagePattern(id, TLanguage::Chinese);
        const std::string_view english = MessagePattern(id, TLanguage::English);
        EXPECT_FALSE(chinese.empty()) << i;
        EXPECT_FALSE(english.empty()) << i;
        // No Chinese character may appear in an English pattern.
        EXPECT_EQ(test::FirstChineseCharacter(english), "") << i;
        // A translation that drops or adds a slot would lose or misplace an argument.
        EXPECT_EQ(Count(english, "{}"), Count(chinese, "{}")) << i << ": " << english;
        EXPECT_EQ(Count(english, "{m}"), Count(chinese, "{m}")) << i << ": " << english;
    }
}

TEST(Messages, ArgumentsAreInsertedAsTheyAre)
{
    // Slots are looked for in the pattern only: an argument that looks like one stays.
    EXPECT_EQ(MessageText({TMessageId::ModelValueInvalid, {"{}.txt", "4", "{m}"}, {{TMessageId::NotAFloat, {"{}"}}}},
                          TLanguage::English),
              "{}.txt line 4, {m}: '{}' is not a valid number");
    // Chinese arguments stay Chinese in an English message: file keys are never translated.
    EXPECT_EQ(MessageText({TMessageId::ModelValueMissing, {"城市.txt", "峰值比例"}}, TLanguage::English),
              "城市.txt: the value 峰值比例 is missing");
}

TEST(Messages, ErrorsAndProblemsInEnglish)
{
    // A path inside a per-process folder that is never created, so the write fails with ENOENT.
    const std::string missingFolder =
        (std::filesystem::temp_directory_path() / ("hyetra-messages-" + std::to_string(::getpid())) / "x.csv")
            .string();
    TExpressionObject lgLn2;
    WriteStartUpModel(lgLn2);
    // An LG_LN of 2 lies outside the 0 and 1 that the expected message allows, so the computation
    // must report it.
    lgLn2.LG_LN = 2;
    struct Case {
        const char *what;
        std::function<std::optional<TMessage>()> call;
        std::string english;
    };
    // Every call is expected to throw; the lambdas return nullopt only to fit the
    // optional-returning signature that MessageOf takes.
    const Case cases[] = {
        {"a bad value in a model file",
         [] {
             TExpressionObject model;
             // With '.' as separator, "7,5" is not a number.
             ParseRainModelText(ModelTextWith("b=", "b=7,5"), model, '.', "city.txt");
             return std::nullopt;
         },
         "city.txt line 4, b: '7,5' is not a valid number"},
        {"a peak ratio out of range in a model file",
         [] {
             TExpressionObject model;
             ParseRainModelText(ModelTextWith("峰值比例=", "峰值比例=1.5"), model, '.', "city.txt");
             return std::nullopt;
         },
         "city.txt line 9, 峰值比例: The peak ratio must lie between 0 and 1, excluding 0 and 1"},
        {"a key missing from a model file",
         [] {
             TExpressionObject model;
             // Replacing the c line with an unknown key leaves c absent, and that is reported
             // without a line number.
             ParseRainModelText(ModelTextWith("c=", "x=1"), model, '.', "city.txt");
             return std::nullopt;
         },
         "city.txt: the value c is missing"},
        {"a refused write",
         [&] {
             WriteFileWhole(missingFolder, "t");
             return std::nullopt;
         },
         "Cannot create the file \"" + missingFolder + "\". " + std::strerror(ENOENT)},
        {"a step in a model file",
         [] {
             TExpressionObject model;
             // The peak ratio stays valid and a 时段 line of 200 is inserted right after it, longer
             // than the start-up storm duration.
             ParseRainModelText(ModelTextWith("峰值比例=", "峰值比例=0.4\r\n时段=200"), model, '.', "city.txt");
             return std::nullopt;
         },
         "city.txt line 10, 时段: The time step must be greater than 0 and not longer than the storm duration"},
        {"a logarithm type in the computation",
         [&] {
             TRainfallPoints points;
             CalcChicagoRainModel(lgLn2, points, 4, false);
             return std::nullopt;
         },
         "The logarithm type LG_LN=2 is not valid: it must be 0 (lgP) or 1 (lnP)"},
        {"a whole number",
         [] {
             ParseInteger("1.5");
             return std::nullopt;
         },
         "'1.5' is not a valid whole number"},
    };
    for (const Case &c : cases) {
        const TMessage message = MessageOf(c.call);
        EXPECT_EQ(MessageText(message, TLanguage::English), c.english) << c.what;
    }
}

TEST(Messages, TheModelFormAnswersInItsLanguage)
{
    TModelFormTexts texts = ModelFormTexts([] {
        TExpressionObject model;
        WriteStartUpModel(model);
        return model;
    }(), {}, '.');
    // A single space counts as blank.
    texts.c = " ";
    TExpressionObject model;
    TDesignStormSettings settings;
    // The English reply carries both the text and the field to focus; the second read, made
    // without a language argument, answers in Chinese.
    const auto english = ReadModelForm(texts, '.', model, settings, TLanguage::English);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->message, "[c] cannot be empty.");
    EXPECT_EQ(english->focus, TModelFormField::C);
    EXPECT_EQ(ReadModelForm(texts, '.', model, settings)->message, "[c]不能为空！");
}

} // namespace
