/*
 * Checks how intake text becomes paths: the open dialog's buffer of NUL-ended pieces into full
 * paths, a "|"-separated filter description into the dialog's NUL-separated filter bytes, and a
 * drop's paths into its text and back. Each test runs one function over a table of cases and
 * compares the result with the expected value. The drop cases also feed the made text back through
 * dropEventPaths, so both directions must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "intake/drop_text.h"
#include "intake/open_dialog.h"

namespace sw {
namespace {

using std::string_literals::operator""s;

// As the cases show, a lone piece before the closing pair of NULs is one whole path; with more
// pieces, the first is the folder and each later one a name joined to it by one "\".
TEST(OpenDialogTest, BufferToPaths) {
  const struct {
    std::u16string buffer;
    std::vector<std::u16string> paths;
  } cases[] = {
      {u"C:\\data\\a.bin\0\0"s, {u"C:\\data\\a.bin"}},
      {u"C:\\data\0a.bin\0b.bin\0\0"s, {u"C:\\data\\a.bin", u"C:\\data\\b.bin"}},
      {u"C:\\\0a.bin\0b.bin\0\0"s, {u"C:\\a.bin", u"C:\\b.bin"}},  // a drive root: no doubled "\"
      {u"C:\\d\0a\0b\0c\0\0"s, {u"C:\\d\\a", u"C:\\d\\b", u"C:\\d\\c"}},
      // A name with ";" stays one path.
      {u"C:\\d\0x;y.txt\0z.txt\0\0"s, {u"C:\\d\\x;y.txt", u"C:\\d\\z.txt"}},
      {u"C:\\one;two.txt\0\0"s, {u"C:\\one;two.txt"}},
      // Names no code page holds, a character beyond the first plane among them, stay whole.
      {u"C:\\文件夹\0かな.txt\0한국어\0\U0001F600.bin\0\0"s,
       {u"C:\\文件夹\\かな.txt", u"C:\\文件夹\\한국어", u"C:\\文件夹\\\U0001F600.bin"}},
      // Only the units before the first pair of NULs count; a piece without its NUL, nothing.
      {u"C:\\a\0\0junk\0\0"s, {u"C:\\a"}},
      {u"C:\\d\0a\0\0b\0\0"s, {u"C:\\d\\a"}},
      {u"C:\\d\0a\0b"s, {}},
      {u"C:\\a"s, {}},
      {u"\0\0"s, {}},
      {u"\0C:\\a\0\0"s, {}},
      {u""s, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chosenPaths(c.buffer), c.paths) << testing::PrintToString(c.buffer);
  }
}

// Each name is about 30 UTF-16 units, so about 60 bytes, and 5000 of them come to about 300,000
// bytes; the assertion below checks they still fit kOpenDialogBufferSize.
TEST(OpenDialogTest, ManyFilesFitTheBuffer) {
  std::u16string buffer = u"C:\\folder"s + u'\0';
  std::vector<std::u16string> want;
  for (int i = 0; i < 5000; ++i) {
    const std::string digits = std::to_string(i);
    const std::u16string name =
        u"file-with-a-long-name-" + std::u16string(digits.begin(), digits.end()) + u".bin";
    buffer += name + u'\0';
    want.push_back(u"C:\\folder\\" + name);
  }
  buffer += u'\0';
  ASSERT_LT(buffer.size() * sizeof(char16_t), kOpenDialogBufferSize);
  EXPECT_EQ(chosenPaths(buffer), want);
}

TEST(OpenDialogTest, FilterList) {
  const auto bytes = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
  // An empty description still gives the closing pair of NULs.
  EXPECT_EQ(bytes(dialogFilterList("")), "\0\0"s);
  EXPECT_EQ(bytes(dialogFilterList("*.txt|*.txt")), "*.txt\0*.txt\0\0"s);
  EXPECT_EQ(bytes(dialogFilterList("Text|*.txt|All|*.*")), "Text\0*.txt\0All\0*.*\0\0"s);
}

TEST(DropTextTest, TextAndPathsOfADrop) {
  const struct {
    std::vector<Text> items;
    Text text;
  } cases[] = {
      {{}, ""},
      {{"C:\\a.txt"}, "C:\\a.txt"},
      {{"C:\\a", "C:\\dir", "D:\\b c"}, "C:\\a\r\nC:\\dir\r\nD:\\b c\r\n"},
      {{"C:\\x;y"}, "C:\\x;y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dropEventText(c.items), c.text);
    // One path is written without a line break and several each end in "\r\n"; both forms must
    // split back into the same items.
    EXPECT_EQ(dropEventPaths(c.text, CharRule::kDoubleByte), c.items);
  }
  std::vector<Text> many;
  // 800 paths of over 300 characters make text above 240,000 bytes, which must still come back
  // whole.
  for (int i = 0; i < 800; ++i) many.push_back("C:\\" + std::string(300, 'p') + std::to_string(i));
  EXPECT_EQ(dropEventPaths(dropEventText(many), CharRule::kDoubleByte), many);
}

}  // namespace
}  // namespace sw
