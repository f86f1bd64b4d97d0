#include "engine/report/signature_lines.h"

#include "engine/report/report_text.h"
#include "platform/code_page.h"

namespace sw {

std::string signatureLinesUtf8(const std::vector<SignatureFacts>& facts) {
  static constexpr const char* kVerdicts[] = {
      "有效", "文件已被修改", "签名无效", "不受信任", "未检查证书链", "无签名", "无内嵌签名"};
  // UTF-8 text is read byte by byte for its control characters: none of its other bytes is one.
  auto visible = [](const std::string& t) { return visibleText(t, CharRule::kSingleByte); };
  // Built by appending, as GCC 12 at -O3 warns of overlapping copies in "..." + text that
  // cannot happen (-Wrestrict).
  std::string out;
  for (const SignatureFacts& f : facts) {
    out.append("数字签名：").append(kVerdicts[static_cast<size_t>(f.verdict)]);
    if (!f.signer.empty() || !f.issuer.empty()) {
      out.append(" （").append(visible(f.signer)).append("，颁发者：").append(visible(f.issuer));
      if (!f.algorithm.empty()) out.append("，").append(visible(f.algorithm));
      out.append("）");
    }
    out.append("\r\n");
    if (f.signingTime) {
      out.append("签名时间：").append(toUtf8(dateTimeToText(*f.signingTime)));
      if (!f.timestamped) out.append(" （签名者自述，无时间戳）");
      out.append("\r\n");
    }
  }
  return out;
}

Text signatureLines(const std::vector<SignatureFacts>& facts) {
  return fromUtf8(signatureLinesUtf8(facts));
}

}  // namespace sw
