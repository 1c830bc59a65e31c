; The Windows installer, Orvak-ss-setup.exe: a 64-bit NSIS installer that puts the program and
; its samples where the desktop's screen saver list looks (the Windows folder), lets the local
; Users group fill the two media folders, adds Start-menu entries and an uninstaller listed in
; Settings > Apps.
;
; Built by packaging/windows/make-installer.sh, which defines:
;   PROGRAM       the program file to install ("Orvak Screen Saver.scr", stripped, maybe signed)
;   LICENSE_TEXT  the licence as a Windows text file (the licence page, orvak\LICENSE.txt)
;   SAMPLES_NSH   the generated macros that install and remove the sample files, one by one
;   VERSION_NSH   the version, from the build (VERSION "1.0.3", VERSION_FULL "1.0.0.3")
;   ICON          the program's icon
;   OUTFILE       where the installer goes
;   SIGN_UNINSTALLER  (optional) a command that signs the file named by its last argument
;
; Silent use:  Orvak-ss-setup.exe /S [/ScreenSaver]   (/ScreenSaver: make it my screen saver)
;              "C:\Windows\orvak\uninstall.exe" /S    (keeps the files the user added)

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "${VERSION_NSH}"
!include "${SAMPLES_NSH}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Orvak Screen Saver"
!define PUBLISHER "The Orvak Screen Saver authors"
!define PROGRAM_FILE "$WINDIR\Orvak Screen Saver.scr"
!define MEDIA_DIR "$WINDIR\orvak"
!define UNINSTALLER "$WINDIR\orvak\uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvakScreenSaver"
!define DESKTOP_KEY "Control Panel\Desktop"
!define MENU_DIR "$SMPROGRAMS\Orvak Screen Saver"
; The local Users group by its well-known SID: its name differs with the system's language.
!define USERS_SID "*S-1-5-32-545"

!ifdef SIGN_UNINSTALLER
  !uninstfinalize '${SIGN_UNINSTALLER} "%1"' = 0
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$WINDIR"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_FULL}"
VIFileVersion "${VERSION_FULL}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION_FULL}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION_FULL}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "Orvak-ss-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nYour pictures go into ${MEDIA_DIR}\Pictures and your music into ${MEDIA_DIR}\Music: the Start menu has both folders and the settings. The desktop's screen saver settings list it as $\"${PRODUCT}$\".$\r$\n$\r$\nClick Finish to close Setup."
; The licence asks nothing of the user: the page goes on with Next.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software under this licence. Click Next to continue."
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_LICENSE "${LICENSE_TEXT}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Gives the local Users group modify rights on a folder, inherited by what it holds and what is
; put into it later, so that a standard user can add and remove pictures and music.
!macro GrantUsersModify folder
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${folder}" /grant ${USERS_SID}:(OI)(CI)M'
  Pop $0
  ${If} $0 != 0
    DetailPrint "icacls failed ($0) for ${folder}"
    MessageBox MB_OK|MB_ICONEXCLAMATION "Standard users could not be given the right to add files to ${folder} (icacls: $0). An administrator can still add them." /SD IDOK
    SetErrorLevel 1
  ${EndIf}
!macroend

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetRegView 64
  SetShellVarContext all

  SetOutPath "$WINDIR"
  SetOverwrite on
  File "/oname=Orvak Screen Saver.scr" "${PROGRAM}"
  SetOutPath "${MEDIA_DIR}"
  File "/oname=LICENSE.txt" "${LICENSE_TEXT}"
  ; A sample already there is left as it is: it may be the user's own by now.
  SetOverwrite off
  !insertmacro OrvakInstallSamples
  SetOverwrite on
  !insertmacro GrantUsersModify "${MEDIA_DIR}\Pictures"
  !insertmacro GrantUsersModify "${MEDIA_DIR}\Music"

  SetOutPath "$WINDIR"
  CreateDirectory "${MENU_DIR}"
  CreateShortcut "${MENU_DIR}\${PRODUCT} Settings.lnk" "${PROGRAM_FILE}" "/c" "${PROGRAM_FILE}" 0
  CreateShortcut "${MENU_DIR}\${PRODUCT} Pictures.lnk" "${MEDIA_DIR}\Pictures"
  CreateShortcut "${MENU_DIR}\${PRODUCT} Music.lnk" "${MEDIA_DIR}\Music"

  WriteUninstaller "${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${PROGRAM_FILE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${MEDIA_DIR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "${MEDIA_DIR}" "/S=0K" $0 $1 $2
  ${GetSize} "$WINDIR" "/M=Orvak Screen Saver.scr /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make it my screen saver" SectionScreenSaver
  ; The desktop starts the screen saver from this value: the short form of the path has no
  ; blanks where the system keeps short names.
  GetFullPathName /SHORT $0 "${PROGRAM_FILE}"
  ${If} $0 == ""
    StrCpy $0 "${PROGRAM_FILE}"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

; RequireAdministrator (un: "" for the installer, "un." for the uninstaller): says `message`
; and ends with 740, as Windows does for a program that needs elevation, unless an
; administrator runs it.
!macro DefineRequireAdministrator un message
  Function ${un}RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
      MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro DefineRequireAdministrator "" "${PRODUCT} installs into the Windows folder: run this as an administrator."
!insertmacro DefineRequireAdministrator "un." "Run this as an administrator to remove ${PRODUCT}."

Function .onInit
  Call RequireAdministrator
  ; Silent installs leave the screen saver choice alone unless asked with /ScreenSaver.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ScreenSaver" $R1
  ${If} ${Errors}
  ${AndIf} ${Silent}
    SectionGetFlags ${SectionScreenSaver} $0
    IntOp $0 $0 & ${SECTION_OFF}
    SectionSetFlags ${SectionScreenSaver} $0
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.RequireAdministrator
FunctionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all

  ; The screen saver choice goes only while it still names this program.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "${PROGRAM_FILE}"
  ${If} $0 != ""
    ${If} $0 == "${PROGRAM_FILE}"
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}

  Delete /REBOOTOK "${PROGRAM_FILE}"
  Delete "${MEDIA_DIR}\LICENSE.txt"
  !insertmacro OrvakRemoveSamples
  ; What is left in the media folders is the user's own.
  RMDir "${MEDIA_DIR}\Pictures"
  RMDir "${MEDIA_DIR}\Music"
  ${If} ${FileExists} "${MEDIA_DIR}\Pictures\*.*"
  ${OrIf} ${FileExists} "${MEDIA_DIR}\Music\*.*"
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "${MEDIA_DIR} still holds pictures or music that you added.$\r$\n$\r$\nDelete them too?" /SD IDNO IDYES`
      RMDir /r "${MEDIA_DIR}\Pictures"
      RMDir /r "${MEDIA_DIR}\Music"
    ${EndIf}
  ${EndIf}

  Delete "${MENU_DIR}\${PRODUCT} Settings.lnk"
  Delete "${MENU_DIR}\${PRODUCT} Pictures.lnk"
  Delete "${MENU_DIR}\${PRODUCT} Music.lnk"
  RMDir "${MENU_DIR}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "${UNINSTALLER}"
  RMDir "${MEDIA_DIR}"
SectionEnd
