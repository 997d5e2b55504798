; The Windows installer, made by scripts/windows-build.sh with makensis:
;   makensis -DVERSION=<x.y> -DDIST=<folder to install> -DFILES=<file list> -DOUTFILE=<setup.exe> zeropoint.nsi
; FILES is an include written by the build: one line `${Entry} "<folder>"
; "<name>"` per file of DIST (folder "." for the top), so the uninstaller
; removes exactly what was installed. A normal user installs for themselves; an elevated run
; installs for every user. Settings and backups are never removed.
; A 64-bit installer for a 64-bit program (and one Wine's 64-bit build runs).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP "zeropoint"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
ManifestDPIAware true

!define MUI_ICON "${__FILEDIR__}\zeropoint.ico"
!define MUI_UNICON "${__FILEDIR__}\zeropoint.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zeropoint.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"

!macro InstallFile folder name
  SetOutPath "$INSTDIR\${folder}"
  File "${DIST}\${folder}\${name}"
!macroend
; A folder goes with its last file, unless something else is still in it.
!macro RemoveFile folder name
  Delete "$INSTDIR\${folder}\${name}"
  RMDir "$INSTDIR\${folder}"
!macroend

; An elevated run installs into Program Files for every user; otherwise into
; the user's own programs folder. /D=<folder> on the command line wins.
Function .onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    SetShellVarContext all
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  !define Entry "!insertmacro InstallFile"
  !include "${FILES}"
  !undef Entry
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\zeropoint.exe" "" "$INSTDIR\zeropoint.exe" 0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zeropoint.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller works in the mode the program was installed in: for every
; user when the machine-wide entry points at this folder.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only what was installed goes. Settings written beside the program (a .INI
; file) keep the folder; those in the user's application data and the
; backups there are left alone.
Section "Uninstall"
  !define Entry "!insertmacro RemoveFile"
  !include "${FILES}"
  !undef Entry
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
