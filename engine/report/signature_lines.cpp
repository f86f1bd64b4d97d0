#include "engine/report/signature_lines.h"

#include "engine/report/report_text.h"
#include "platform/code_page.h"

namespace sw {

Text signatureLines(const std::vector<SignatureFacts>& facts) {
  static constexpr const char* kVerdicts[] = {
      "有效", "文件已被修改", "签名无效", "不受信任", "未检查证书链", "无签名", "无内嵌签名"};
  Text out;
  for (const SignatureFacts& f : facts) {
    std::string line = std::string("数字签名：") + kVerdicts[static_cast<size_t>(f.verdict)];
    if (!f.signer.empty() || !f.issuer.empty()) {
      line += " （" + f.signer + "，颁发者：" + f.issuer;
      if (!f.algorithm.empty()) line += "，" + f.algorithm;
      line += "）";
    }
    out += fromUtf8(line) + "\r\n";
    if (f.signingTime) {
      out += fromUtf8("签名时间：") + dateTimeToText(*f.signingTime);
      out += f.timestamped ? "\r\n" : fromUtf8(" （签名者自述，无时间戳）") + "\r\n";
    }
  }
  return out;
}

}  // namespace sw
