#include "ui/checksum_dialog.h"

#include <vector>

#include "platform/win32_paths.h"

namespace sw {
namespace {

// Atoms of the system's control classes in a dialog template.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// A dialog template in memory (DLGTEMPLATE and its DLGITEMTEMPLATE records): the words of each
// record in order, each record starting on a DWORD boundary.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, short width, short height, const std::wstring& title) {
    dword(style | DS_SETFONT);
    dword(0);  // extended style
    countAt_ = words_.size();
    word(0);  // controls, counted as they are added
    shorts({0, 0, width, height});
    word(0);  // no menu
    word(0);  // the dialog class
    text(title);
    word(9);  // points
    text(L"MS Shell Dlg");
  }

  void add(WORD classAtom, DWORD style, short x, short y, short width, short height, WORD id,
           const std::wstring& title) {
    if (words_.size() % 2 != 0) word(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    shorts({x, y, width, height});
    word(id);
    word(0xFFFF);
    word(classAtom);
    text(title);
    word(0);  // no creation data
    ++words_[countAt_];
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void word(WORD w) { words_.push_back(w); }
  void dword(DWORD d) {
    word(LOWORD(d));
    word(HIWORD(d));
  }
  void shorts(std::initializer_list<short> values) {
    for (short v : values) word(static_cast<WORD>(v));
  }
  void text(const std::wstring& t) {
    for (wchar_t c : t) word(static_cast<WORD>(c));
    word(0);
  }

  std::vector<WORD> words_;  // new[] alignment: the template starts on a DWORD boundary
  size_t countAt_ = 0;
};

INT_PTR CALLBACK checksumDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, kChecksumBox, reinterpret_cast<std::wstring*>(lParam)->c_str());
      return TRUE;  // the box, the first tab stop, takes the focus with its text selected
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* text = reinterpret_cast<std::wstring*>(GetWindowLongPtrW(dialog, DWLP_USER));
        const HWND box = GetDlgItem(dialog, kChecksumBox);
        text->assign(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
        text->resize(
            static_cast<size_t>(GetWindowTextW(box, text->data(), static_cast<int>(text->size()))));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::wstring> askForChecksum(HINSTANCE module, HWND owner,
                                           const std::wstring& initial) {
  DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 232, 62,
                        wideOf("比对校验值"));
  dialog.add(kStaticClass, SS_LEFT, 7, 7, 218, 9, 0xFFFF, wideOf("要在报告中查找的校验值："));
  dialog.add(kEditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 218, 14, kChecksumBox,
             L"");
  dialog.add(kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 121, 41, 50, 14, IDOK, wideOf("确定"));
  dialog.add(kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 175, 41, 50, 14, IDCANCEL, wideOf("取消"));
  std::wstring text = initial;
  const INT_PTR answer = DialogBoxIndirectParamW(module, dialog.get(), owner, &checksumDialogProc,
                                                 reinterpret_cast<LPARAM>(&text));
  if (answer != IDOK) return std::nullopt;
  return text;
}

}  // namespace sw
