#include "platform/code_page.h"

#include "base/hex.h"

namespace sw {

void initCodePage() {
  activeCharRule();
}

// Settled from the code page's name, which settles the code page itself on first use.
CharRule activeCharRule() {
  static const CharRule rule = charRuleOf(codePageName());
  return rule;
}

CharRule charRuleOf(std::string_view codePage) {
  // Windows names its code pages by number, POSIX by the locale's charset.
  static constexpr std::string_view kDoubleByte[] = {
      "932",  "936",        "949",    "950",    "GBK",   "GB2312", "GB18030",
      "BIG5", "BIG5-HKSCS", "EUC-CN", "EUC-KR", "CP936", "CP949",  "CP950"};
  for (std::string_view name : kDoubleByte) {
    if (equalIgnoringAsciiCase(name, codePage)) return CharRule::kDoubleByte;
  }
  return CharRule::kSingleByte;
}

}  // namespace sw
