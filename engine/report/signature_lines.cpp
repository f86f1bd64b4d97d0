#include "engine/report/signature_lines.h"

#include "engine/report/report_text.h"
#include "platform/code_page.h"

namespace sw {

Text signatureLines(const std::vector<SignatureFacts>& facts) {
  static constexpr const char* kVerdicts[] = {
      "有效", "文件已被修改", "签名无效", "不受信任", "未检查证书链", "无签名", "无内嵌签名"};
  // Built by appending, as GCC 12 at -O3 warns of overlapping copies in "..." + text that
  // cannot happen (-Wrestrict).
  Text out;
  for (const SignatureFacts& f : facts) {
    std::string line = "数字签名：";
    line.append(kVerdicts[static_cast<size_t>(f.verdict)]);
    if (!f.signer.empty() || !f.issuer.empty()) {
      line.append(" （").append(f.signer).append("，颁发者：").append(f.issuer);
      if (!f.algorithm.empty()) line.append("，").append(f.algorithm);
      line.append("）");
    }
    out.append(fromUtf8(line)).append("\r\n");
    if (f.signingTime) {
      out.append(fromUtf8("签名时间：")).append(dateTimeToText(*f.signingTime));
      if (!f.timestamped) out.append(fromUtf8(" （签名者自述，无时间戳）"));
      out.append("\r\n");
    }
  }
  return out;
}

}  // namespace sw
