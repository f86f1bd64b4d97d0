// The report lines of a PE file's signatures, after its digest lines.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/signatures/signature_facts.h"

namespace sw {

// The lines of the facts, for each signature:
//   "数字签名：" verdict [" （" signer "，颁发者：" issuer "，" algorithm "）"] "\r\n"
//   ["签名时间：" time [" （签名者自述，无时间戳）"] "\r\n"]
// The time is marked when it is only what the signer wrote, not a timestamp's. The names come
// from the signature's certificates, which anyone can make: their control characters are shown
// as "\x0D" stand-ins, as a file's name is, so that no certificate can add a line.
// The verdicts: 有效, 文件已被修改, 签名无效, 不受信任, 未检查证书链, 无签名, 无内嵌签名.
std::string signatureLinesUtf8(const std::vector<SignatureFacts>& facts);
// The same lines in the code page, as the report holds them.
Text signatureLines(const std::vector<SignatureFacts>& facts);

}  // namespace sw
