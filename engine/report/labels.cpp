/*
 * Builds the Labels record from UTF-8 literals converted by fromUtf8, and composes the caption
 * shown after a run.
 */
#include "engine/report/labels.h"

#include "platform/code_page.h"

namespace sw {
namespace {

Labels convert() {
  Labels l;
  l.name = fromUtf8("文件名：");
  l.path = fromUtf8("文件路径：");
  l.size = fromUtf8("文件尺寸：");
  l.bytes = fromUtf8("字节");
  l.time = fromUtf8("修改时间：");
  l.description = fromUtf8("文件描述：");
  l.language = fromUtf8("语言：");
  l.version = fromUtf8("文件版本：");
  l.missing = fromUtf8("文件不存在");
  l.unreadable = fromUtf8("无法读取");
  // The name is ASCII, so it is stored without conversion.
  l.appName = "Sumwarden";
  l.captionPrefix = fromUtf8("Sumwarden - 已校验");
  l.captionSuffix = fromUtf8("个文件");
  l.year = fromUtf8("年");
  l.month = fromUtf8("月");
  l.day = fromUtf8("日");
  l.hour = fromUtf8("时");
  l.minute = fromUtf8("分");
  l.second = fromUtf8("秒");
  l.match = fromUtf8("一致");
  l.mismatch = fromUtf8("不一致");
  l.resultMark = fromUtf8("：");
  l.countUnit = fromUtf8("个");
  l.summaryComma = fromUtf8("，");
  l.reasonOpen = fromUtf8("（");
  l.reasonClose = fromUtf8("）");
  l.isFolder = fromUtf8("是文件夹");
  l.accessDenied = fromUtf8("拒绝访问");
  l.notRegularFile = fromUtf8("不是普通文件");
  return l;
}

}  // namespace

const Labels& labels() {
  // A function-local static is converted on the first call, with initialisation that C++ makes
  // thread-safe, and is then shared by reference.
  static const Labels converted = convert();
  return converted;
}

Text captionAfterRuns(int32_t total) {
  const Labels& l = labels();
  // A total of 12 gives captionPrefix, then "12", then captionSuffix.
  return l.captionPrefix + integerToText(total) + l.captionSuffix;
}

}  // namespace sw
