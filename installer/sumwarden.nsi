; The per-user installer of Sumwarden, built by scripts/package.sh with makensis:
;   makensis -DVERSION=1.0.0 -DSOURCE=<the package folder> -DOUTFILE=<the installer> sumwarden.nsi
; It needs no admin rights: it installs into %LOCALAPPDATA%\Programs\Sumwarden, registers the
; program in Explorer for this user (sumwarden.exe --register: the verbs, the lists' type, Send To
; and the 校验和 page of Properties, sumwarden-shell.dll), adds a Start-menu shortcut and an
; entry in "Apps & features" (an uninstall key under HKCU). /S installs silently. The uninstaller
; removes every file, shortcut and key it made (sumwarden.exe --unregister first).
; 64-bit, as the programs are (a 32-bit installer would need the 32-bit side of Windows, which
; Wine here does not have).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumwarden"

Name "Sumwarden ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sumwarden"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Sumwarden"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Sumwarden ${VERSION} 安装程序"
VIAddVersionKey "CompanyName" "Sumwarden"
VIAddVersionKey "LegalCopyright" "Sumwarden"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Sumwarden"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\sumwarden.exe"
  File "${SOURCE}\sumwarden-cli.exe"
  File "${SOURCE}\sumwarden-shell.dll"
  File "${SOURCE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ExecWait '"$INSTDIR\sumwarden.exe" --register'
  CreateShortcut "$SMPROGRAMS\Sumwarden.lnk" "$INSTDIR\sumwarden.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Sumwarden"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Sumwarden"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sumwarden.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ExecWait '"$INSTDIR\sumwarden.exe" --unregister'
  Delete "$SMPROGRAMS\Sumwarden.lnk"
  Delete "$INSTDIR\sumwarden.exe"
  Delete "$INSTDIR\sumwarden-cli.exe"
  ; Explorer may still hold the 校验和 page's DLL: then it goes at the next start of Windows.
  Delete /REBOOTOK "$INSTDIR\sumwarden-shell.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's Programs folder only when the installer left it empty.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
