// The main window's actions: what its buttons and a drop do.
#include "ui/main_window.h"

#include "engine/report/labels.h"
#include "intake/drop_text.h"
#include "platform/code_page.h"
#include "platform/output_file.h"
#include "ui/clipboard.h"

#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif
#ifndef SW_HOMEPAGE
#define SW_HOMEPAGE "https://sumwarden.example.org/"
#endif

namespace sw {
namespace {

Text aboutText() {
  return fromUtf8("Sumwarden " SW_VERSION
                  "\r\n\r\n"
                  "文件校验工具：列出文件的名称、路径、大小、修改时间和版本信息，"
                  "并计算 MD5、SHA1 和 CRC32 校验值。\r\n"
                  "可以在“浏览”中选择多个文件，也可以把文件和文件夹拖放到窗口上。"
                  "报告可以复制或保存为文本文件。");
}

}  // namespace

void MainWindow::focusReport() {
  SetFocus(control(kReportBox));
}

void MainWindow::startRun(std::vector<NamedPath> paths, bool belowFolders) {
  if (!belowFolders) {
    worker_->startWorker(std::move(paths));
    return;
  }
  // The folders are walked on the worker: a large tree never holds up the window.
  worker_->startRun(
      [paths = std::move(paths)](VerifyJob& job, WindowOps& window, const StopMark& stop) {
        runVerifyJobBelowFolders(job, paths, window, stop);
      });
}

void MainWindow::browse() {
  ChosenFiles chosen = seams_.chooseFiles(hwnd_);
  if (chosen.tooMany) {
    seams_.messageBox(
        hwnd_, fromUtf8("选择的文件太多，无法一次打开。请分几次选择，或把文件拖放到窗口上。"),
        "Sumwarden", MB_OK | MB_ICONWARNING);
  } else {
    // A cancelled dialog still starts a run, over no files.
    startRun(chosen.confirmed ? namedPaths(std::move(chosen.paths), std::move(chosen.utf8Paths))
                              : std::vector<NamedPath>());
  }
  focusReport();
}

void MainWindow::filesDropped(const Text& eventText, const std::vector<std::string>& utf8Paths) {
  // A drop during a run is refused: the running job is not disturbed.
  if (!worker_->running()) {
    startRun(namedPaths(dropEventPaths(eventText, activeCharRule()), utf8Paths), expandsFolders());
  }
  focusReport();
}

void MainWindow::stop() {
  // What the run told the window before the stop is shown first; nothing it tells after.
  carryOutWorkerCalls(calls_->takeStopping([this] { worker_->stopWorker(); }));
  for (Button button : kIdleButtons) EnableWindow(control(controlOf(button)), TRUE);
  report_->append("\r\n");
  report_->flush();
  focusReport();
}

void MainWindow::clear() {
  report_->clear();
  SetWindowTextA(hwnd_, labels().appName.c_str());
  focusReport();
}

void MainWindow::copy() {
  // The content is put whole and has no owner window: no window is ever asked to render it or
  // told that another program emptied the clipboard. A clipboard that another program holds
  // leaves everything as it was.
  putTextOnClipboard(report_->text(), nullptr);
  focusReport();
}

void MainWindow::save() {
  Text fileName = saveFileName_;
  if (seams_.chooseSaveFile(hwnd_, fileName)) {
    saveFileName_ = fileName;
    const Bytes bytes = textToBytes(report_->text());
    const SysError error = fileName.empty() ? 0 : writeWholeFile(fileName, bytes);
    if (error != 0) {
      seams_.messageBox(hwnd_,
                        fromUtf8("报告没有保存。无法写入文件：\r\n") + fileName + "\r\n\r\n" +
                            systemErrorText(error),
                        fromUtf8("保存"), MB_OK | MB_ICONERROR);
    }
  }
  focusReport();
}

void MainWindow::about() {
  seams_.messageBox(nullptr, aboutText(), fromUtf8("关于"),
                    MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  focusReport();
}

void MainWindow::update() {
  seams_.openWebPage(SW_HOMEPAGE);
}

}  // namespace sw
