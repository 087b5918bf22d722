#include "platform/encoding.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string writeTemp(const std::string &name, const std::string &content)
{
    std::string path = testing::TempDir() + "/" + name;
    FILE *fp = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), fp);
    std::fclose(fp);
    return path;
}

std::string lookup(const std::string &path, const char *section, const char *key)
{
    char buffer[128];
    readProfileString(section, key, "", buffer, sizeof buffer, path.c_str());
    return buffer;
}

// CRLF line ends, Japanese keys, and every rule of the reader in one file.
const std::string LAYOUT =
    "; reference layouts\r\n"
    "[DenisyukHologram]\r\n"
    "3番目のマーカーのx座標=12.5\r\n"
    "3番目のマーカーのx座標=99\r\n"
    "3番目のマーカーのy座標 =  -30.25  \r\n"
    "  4番目のマーカーのy座標=44\r\n"
    "5番目のマーカーのz座標=7 ; comment\r\n"
    "6番目のマーカーの向き=45=x\r\n"
    "7番目のマーカーのx座標=\"1.5\"\r\n"
    "8番目のマーカーのx座標=" + std::string(300, '9') + "\r\n"
    "ー長音=1\r\n"
    "[FresnelHologram]\r\n"
    "3番目のマーカーのx座標=-7\r\n"
    "[denisyukhologram]\r\n"
    "9番目のマーカーのx座標=5\r\n";

struct ProfileCase {
    const char *section;
    const char *key;
    std::string expected;
};

class ProfileReader : public testing::TestWithParam<bool> {};

TEST_P(ProfileReader, FollowsPrivateProfileRules)
{
    std::string content = LAYOUT;
    if (GetParam()) {
        std::string cp932;
        ASSERT_TRUE(utf8ToCp932(LAYOUT, cp932));
        ASSERT_FALSE(isValidUtf8(cp932));
        content = cp932;
    }
    std::string path = writeTemp(GetParam() ? "layout_cp932.ini" : "layout_utf8.ini", content);

    const ProfileCase cases[] = {
        {"DenisyukHologram", "3番目のマーカーのx座標", "12.5"},      // first key wins
        {"denisyukHOLOGRAM", "3番目のマーカーのx座標", "12.5"},      // section name in any ASCII case
        {"DenisyukHologram", "3番目のマーカーのy座標", "-30.25"},    // blanks trimmed
        {"DenisyukHologram", "4番目のマーカーのy座標", "44"},        // indented line
        {"DenisyukHologram", "5番目のマーカーのz座標", "7 ; comment"},  // no inline comments
        {"DenisyukHologram", "6番目のマーカーの向き", "45=x"},       // text after the first '='
        {"DenisyukHologram", "7番目のマーカーのx座標", "1.5"},       // one pair of quotes removed
        {"DenisyukHologram", "8番目のマーカーのx座標", std::string(127, '9')},  // cut to 127
        {"DenisyukHologram", "ー長音", "1"},                        // CP932 trail byte '['
        {"FresnelHologram", "3番目のマーカーのx座標", "-7"},
        {"DenisyukHologram", "9番目のマーカーのx座標", ""},          // only in a later duplicate section
        {"TransferHologram", "3番目のマーカーのx座標", ""},          // missing section
        {"DenisyukHologram", "10番目のマーカーのx座標", ""},         // missing key
        {"DenisyukHologram", "3番目のマーカーのX座標", ""},          // keys byte for byte
    };
    for (const ProfileCase &c : cases)
        EXPECT_EQ(lookup(path, c.section, c.key), c.expected) << c.section << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Encodings, ProfileReader, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "CP932" : "UTF8"; });

TEST(ProfileReaderFile, MissingFileGivesTheDefault)
{
    char buffer[128] = "stale";
    int n = readProfileString("DenisyukHologram", "3番目のマーカーのx座標", "", buffer, sizeof buffer,
                              "/nonexistent/HolographyData.ini");
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ProfileReaderFile, SmallBufferIsNeverOverrun)
{
    std::string path = writeTemp("small.ini", "[s]\nk=0123456789\n");
    char buffer[6];
    EXPECT_EQ(readProfileString("s", "k", "", buffer, sizeof buffer, path.c_str()), 5);
    EXPECT_STREQ(buffer, "01234");
}

TEST(ProfileReaderFile, Utf8ByteOrderMarkIsNotPartOfTheFirstSection)
{
    std::string path = writeTemp("bom.ini", "\xEF\xBB\xBF[s]\nk=v\n");
    EXPECT_EQ(lookup(path, "s", "k"), "v");
}

// One huge line (a pasted blob, a broken editor) must neither hide what
// follows it nor cost more than a scan.
TEST(ProfileReaderFile, HugeLinesArePassedOverAndCutAt4096Bytes)
{
    const std::string huge(10 << 20, 'x');
    std::string path = writeTemp("huge.ini", "[s]\n" + huge + "\nk=after\nlong=" + huge + "\n");
    EXPECT_EQ(lookup(path, "s", "k"), "after");
    EXPECT_EQ(lookup(path, "s", "long"), std::string(127, 'x'));
    // The part of a line past 4096 bytes is not read: an '=' there is none.
    path = writeTemp("late.ini", "[s]\nk" + std::string(5000, ' ') + "=v\n");
    EXPECT_EQ(lookup(path, "s", "k"), "");
}

TEST(ProfileReaderFile, TextEntryGivesWhatTheFileGives)
{
    char fromText[128];
    EXPECT_EQ(readProfileStringFromText("[S]\n k = 'quoted' \n", "s", "k", "d", fromText, sizeof fromText), 6);
    EXPECT_STREQ(fromText, "quoted");
    EXPECT_EQ(readProfileStringFromText("[s]\n", "s", "k", "d", fromText, sizeof fromText), 1);
    EXPECT_STREQ(fromText, "d");
}

TEST(Encoding, Cp932KeepsTheTilde)
{
    std::string cp932, back;
    ASSERT_TRUE(utf8ToCp932("3~デニシューク", cp932));
    EXPECT_EQ(cp932[1], '~');
    ASSERT_TRUE(cp932ToUtf8(cp932, back));
    EXPECT_EQ(back, "3~デニシューク");
}

TEST(Encoding, Utf8Validation)
{
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("番目のマーカー"));
    EXPECT_FALSE(isValidUtf8("\x94\xD4"));          // CP932 番
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(isValidUtf8("\xE3\x81"));          // cut short
}

}  // namespace
