// The song screen's reader of the word file: a whole, consistent file is read; any damage refuses it
// as a whole, with the reason.
#include <gtest/gtest.h>

#include "song/lyric_words.h"

namespace {

const std::string kGood =
    R"({"lines": [{"picture": "Scene1LirikB2", "width": 285, "height": 100, "words": [)"
    R"({"at": 7.4, "x": 0.0, "w": 79.2}, {"at": 7.7125, "x": 79.2, "w": 205.8}]},)"
    R"( {"picture": "Scene2LirikB2", "width": 285, "height": 100, "words": [{"at": 33.9, "x": 0, "w": 285}]}]})";

TEST(LyricWords, AWholeFileIsReadByPicture) {
    std::string why;
    auto lines = song::parseLyricWords(kGood, why);
    ASSERT_TRUE(lines) << why;
    ASSERT_EQ(lines->size(), 2u);
    const song::SungLine& line = lines->at("Scene1LirikB2");
    EXPECT_EQ(line.width, 285);
    EXPECT_EQ(line.height, 100);
    ASSERT_EQ(line.words.size(), 2u);
    EXPECT_DOUBLE_EQ(line.words[1].at, 7.7125);
    EXPECT_FLOAT_EQ(line.words[1].x, 79.2f);
    EXPECT_FLOAT_EQ(line.words[1].width, 205.8f);
}

TEST(LyricWords, DamagedFilesAreRefusedWithTheirReason) {
    auto replaced = [](const std::string& from, const std::string& to) {
        std::string text = kGood;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text, why;
    } cases[] = {
        {kGood.substr(0, kGood.size() / 2), "does not parse"},
        {"[1, 2]", "no lines"},
        {R"({"lines": []})", "no lines"},
        {R"({"lines": [[[[[[1]]]]]]})", "nests deeper"},
        {std::string(song::kMaxLyricWordsFile + 1, ' '), "larger than"},
        {replaced(R"("width": 285, )", ""), "without its picture, size or words"},
        {replaced(R"("picture": "Scene1LirikB2")", R"("picture": 7)"), "without its picture"},
        {replaced(R"("at": 7.4, )", ""), "without its onset"},
        {replaced(R"("at": 7.4)", R"("at": -1)"), "without its onset"},
        {replaced(R"("w": 205.8)", R"("w": 300)"), "outside its picture"},
        {replaced(R"("w": 79.2)", R"("w": 0)"), "outside its picture"},
        {replaced(R"("at": 7.7125)", R"("at": 7.4)"), "out of order"},
        {replaced("Scene2LirikB2", "Scene1LirikB2"), "twice"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(song::parseLyricWords(c.text, why)) << c.text.substr(0, 200);
        EXPECT_NE(why.find(c.why), std::string::npos) << why << " for " << c.text.substr(0, 200);
    }
}

}  // namespace
