; The Windows installer, Orvak-ss-setup.exe: a 64-bit NSIS installer that puts the program and
; its samples where the desktop's screen saver list looks (the Windows folder), lets the local
; Users group fill the two media folders, adds Start-menu entries and an uninstaller listed in
; Settings > Apps.
;
; It runs in two parts. The part the user starts runs as that user, unelevated: it shows the
; wizard and makes the user's own choices (the screen saver, in the user's HKCU; the settings
; opened from the finish page, which keep their values there too). For what only an
; administrator may do it runs this same file again, with the verb "runas" (Windows asks for an
; administrator once) and the switch /Elevated, and waits for it: the elevated part writes the
; Windows folder, the Start menu of all users and HKLM, and nothing under HKCU. Were it to write
; there, a standard user whose administrator typed the password would change the administrator's
; settings and not their own. The uninstaller is made the same way.
;
; Built by packaging/windows/make-installer.sh, which defines:
;   PROGRAM        the program file to install ("Orvak Screen Saver.scr", stripped, maybe signed)
;   LICENSE_TEXT   the licence as a Windows text file (the licence page, orvak\LICENSE.txt)
;   README         the Read Me document (orvak\ReadMe.rtf)
;   SAMPLES_DIR    the folder of the samples, with Pictures and Music
;   WIZARD_BITMAP  the welcome and finish pages' picture, made from the samples
;   PLUGIN_DIR     the folder of OrvakSetup.dll, the installer's own plug-in
;   VERSION_NSH    the version, from the build (VERSION "1.0.3", VERSION_FULL "1.0.0.3")
;   ICON           the program's icon
;   OUTFILE        where the installer goes
;   INSTALL_SIZE_KIB  how much it installs
;   SIGN_UNINSTALLER  (optional) a command that signs the file named by its last argument
;
; Silent use:  Orvak-ss-setup.exe /S [/ScreenSaver]   (/ScreenSaver: make it my screen saver)
;              "C:\Windows\orvak\uninstall.exe" /S    (keeps the files the user added)

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
; The part the user starts stays theirs; the other part asks for elevation itself.
RequestExecutionLevel user

!include "${VERSION_NSH}"
!addplugindir /amd64-unicode "${PLUGIN_DIR}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUCT "Orvak Screen Saver"
!define PUBLISHER "The Orvak Screen Saver authors"
!define PROGRAM_FILE "$WINDIR\Orvak Screen Saver.scr"
!define MEDIA_DIR "$WINDIR\orvak"
!define README_FILE "$WINDIR\orvak\ReadMe.rtf"
!define UNINSTALLER "$WINDIR\orvak\uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvakScreenSaver"
!define DESKTOP_KEY "Control Panel\Desktop"
!define MENU_DIR "$SMPROGRAMS\Orvak Screen Saver"
; The local Users group by its well-known SID: its name differs with the system's language.
!define USERS_SID "*S-1-5-32-545"
; The switches between the two parts.
!define ELEVATED_SWITCH "/Elevated"
!define DELETE_USER_FILES_SWITCH "/DeleteUserFiles"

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

; "user": the part the user started; "elevated": the part that runs as an administrator.
Var Part
; The elevated uninstaller: 1 when the user chose to delete their own files too.
Var DeleteUserFiles

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} is a photo screen saver. While the computer rests it covers the screen with a grid of tiles and fills them one by one with your own pictures, and plays your music.$\r$\n$\r$\nSetup puts it into the Windows folder, where the desktop's screen saver settings find it. For that Windows asks once for an administrator's permission; what you choose for yourself, such as making it your screen saver, stays with your own account.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME

; The licence asks nothing of the user: the page goes on with Next.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software under this licence. Click Next to continue."
!insertmacro MUI_PAGE_LICENSE "${LICENSE_TEXT}"

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TEXT "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nYour pictures go into ${MEDIA_DIR}\Pictures, your music into ${MEDIA_DIR}\Music; the Start menu has both folders, the settings and the Read Me."
; Both run from this part, as the user: the settings are the user's own.
!define MUI_FINISHPAGE_RUN "${PROGRAM_FILE}"
!define MUI_FINISHPAGE_RUN_PARAMETERS "/c"
!define MUI_FINISHPAGE_RUN_TEXT "Open the settings now"
!define MUI_FINISHPAGE_SHOWREADME "${README_FILE}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the Read Me"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; --- the elevated part --------------------------------------------------------------------------

; Gives the local Users group modify rights on a folder, inherited by what it holds and what is
; put into it later, so that a standard user can add and remove pictures and music. A failure
; ends the elevated part with exit code 1: the other part tells the user.
!macro GrantUsersModify folder
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${folder}" /grant ${USERS_SID}:(OI)(CI)M'
  Pop $0
  ${If} $0 != 0
    DetailPrint "icacls failed ($0) for ${folder}"
    SetErrorLevel 1
  ${EndIf}
!macroend

Function InstallForAllUsers
  SetRegView 64
  SetShellVarContext all

  SetOutPath "$WINDIR"
  SetOverwrite on
  File "/oname=Orvak Screen Saver.scr" "${PROGRAM}"
  SetOutPath "${MEDIA_DIR}"
  File "/oname=LICENSE.txt" "${LICENSE_TEXT}"
  File "/oname=ReadMe.rtf" "${README}"
  ; The samples go in through the plug-in, which keeps every file that is no longer as an
  ; install put it there (the user's own by now) and writes down what it installed.
  SetOutPath "$PLUGINSDIR\samples\Pictures"
  File "${SAMPLES_DIR}/Pictures/*"
  SetOutPath "$PLUGINSDIR\samples\Music"
  File "${SAMPLES_DIR}/Music/*"
  SetOutPath "$WINDIR"
  OrvakSetup::InstallSamples "$PLUGINSDIR\samples" "${MEDIA_DIR}"
  Pop $0
  Pop $1
  DetailPrint "$1"
  ${If} $0 != "ok"
    SetErrorLevel 2
    Abort "${PRODUCT}: $1"
  ${EndIf}
  RMDir /r "$PLUGINSDIR\samples"
  !insertmacro GrantUsersModify "${MEDIA_DIR}\Pictures"
  !insertmacro GrantUsersModify "${MEDIA_DIR}\Music"

  CreateDirectory "${MENU_DIR}"
  CreateShortcut "${MENU_DIR}\${PRODUCT} Settings.lnk" "${PROGRAM_FILE}" "/c" "${PROGRAM_FILE}" 0
  CreateShortcut "${MENU_DIR}\${PRODUCT} Read Me.lnk" "${README_FILE}"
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
FunctionEnd

; RequireAdministrator (un: "" for the installer, "un." for the uninstaller): ends the elevated
; part with 740, as Windows does for a program that needs elevation, unless it runs as an
; administrator (Windows granted "runas" to an account without the rights, as it does where
; elevation is switched off).
!macro DefineRequireAdministrator un
  Function ${un}RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
      SetErrorLevel 740
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro DefineRequireAdministrator ""
!insertmacro DefineRequireAdministrator "un."

; --- the part the user started ----------------------------------------------------------------

; RunElevatedPart (un: "" or "un."): runs this file again as an administrator with `parameters`
; and waits for it; tells the user and ends (Abort) unless it installed or removed the program.
!macro DefineRunElevatedPart un what
  Function ${un}RunElevatedPart
    Exch $R0
    Push $0
    DetailPrint "Windows asks for an administrator's permission to ${what} ${PRODUCT}"
    OrvakSetup::RunElevated "$R0"
    Pop $0
    ${If} $0 == "0"
      DetailPrint "Done for every user of the computer"
    ${ElseIf} $0 == "1"
      MessageBox MB_OK|MB_ICONEXCLAMATION "Standard users could not be given the right to add files to ${MEDIA_DIR}\Pictures and ${MEDIA_DIR}\Music. An administrator can still add them." /SD IDOK
      SetErrorLevel 1
    ${ElseIf} $0 == "cancelled"
      MessageBox MB_OK|MB_ICONSTOP "Nothing was changed: to ${what} ${PRODUCT} in the Windows folder, Windows needs an administrator's permission." /SD IDOK
      SetErrorLevel 1223
      Abort "Cancelled: no administrator's permission"
    ${ElseIf} $0 == "740"
      MessageBox MB_OK|MB_ICONSTOP "Nothing was changed: to ${what} ${PRODUCT}, sign in as an administrator when Windows asks." /SD IDOK
      SetErrorLevel 740
      Abort "No administrator's rights"
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} could not ${what} itself (the part run as an administrator ended with $0)." /SD IDOK
      SetErrorLevel 2
      Abort "Failed: $0"
    ${EndIf}
    Pop $0
    Pop $R0
  FunctionEnd
!macroend
!insertmacro DefineRunElevatedPart "" "install"
!insertmacro DefineRunElevatedPart "un." "remove"

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  ; What the elevated part installs, for the page of choices.
  AddSize ${INSTALL_SIZE_KIB}
  ${If} $Part == "elevated"
    Call InstallForAllUsers
  ${Else}
    Push "/S ${ELEVATED_SWITCH}"
    Call RunElevatedPart
  ${EndIf}
SectionEnd

Section "Make it my screen saver" SectionScreenSaver
  ; The user's own choice, written by the part the user started.
  ${If} $Part != "elevated"
    ; The desktop starts the screen saver from this value: the short form of the path has no
    ; blanks where the system keeps short names.
    GetFullPathName /SHORT $0 "${PROGRAM_FILE}"
    ${If} $0 == ""
      StrCpy $0 "${PROGRAM_FILE}"
    ${EndIf}
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
    DetailPrint "${PRODUCT} is your screen saver"
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${ELEVATED_SWITCH}" $R1
  ${IfNot} ${Errors}
    StrCpy $Part "elevated"
    SetSilent silent
    Call RequireAdministrator
    !insertmacro UnselectSection ${SectionScreenSaver}
    Return
  ${EndIf}
  StrCpy $Part "user"
  ; Silent installs leave the screen saver choice alone unless asked with /ScreenSaver.
  ClearErrors
  ${GetOptions} $R0 "/ScreenSaver" $R1
  ${If} ${Errors}
  ${AndIf} ${Silent}
    !insertmacro UnselectSection ${SectionScreenSaver}
  ${EndIf}
FunctionEnd

; --- the uninstaller ----------------------------------------------------------------------------

Function un.RemoveForAllUsers
  SetRegView 64
  SetShellVarContext all

  Delete /REBOOTOK "${PROGRAM_FILE}"
  Delete "${MEDIA_DIR}\LICENSE.txt"
  Delete "${MEDIA_DIR}\ReadMe.rtf"
  ; A sample goes only while it is still as installed; what else the media folders hold is
  ; the user's, and goes only when they said so.
  OrvakSetup::RemoveSamples "${MEDIA_DIR}"
  Pop $0
  Pop $1
  DetailPrint "$1"
  ${If} $DeleteUserFiles == "1"
    OrvakSetup::RemoveUserFiles "${MEDIA_DIR}"
    Pop $0
    Pop $1
    DetailPrint "$1"
  ${EndIf}
  RMDir "${MEDIA_DIR}\Pictures"
  RMDir "${MEDIA_DIR}\Music"

  Delete "${MENU_DIR}\${PRODUCT} Settings.lnk"
  Delete "${MENU_DIR}\${PRODUCT} Read Me.lnk"
  Delete "${MENU_DIR}\${PRODUCT} Pictures.lnk"
  Delete "${MENU_DIR}\${PRODUCT} Music.lnk"
  RMDir "${MENU_DIR}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "${UNINSTALLER}"
  RMDir "${MEDIA_DIR}"
FunctionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${ELEVATED_SWITCH}" $R1
  ${IfNot} ${Errors}
    StrCpy $Part "elevated"
    SetSilent silent
    Call un.RequireAdministrator
    ClearErrors
    ${GetOptions} $R0 "${DELETE_USER_FILES_SWITCH}" $R1
    ${IfNot} ${Errors}
      StrCpy $DeleteUserFiles "1"
    ${EndIf}
    Return
  ${EndIf}
  StrCpy $Part "user"
FunctionEnd

Section "Uninstall"
  ${If} $Part == "elevated"
    Call un.RemoveForAllUsers
    Return
  ${EndIf}

  ; The screen saver choice is compared with the program's short path while it is there.
  GetFullPathName /SHORT $R1 "${PROGRAM_FILE}"
  ; The user's own files in the media folders: asked about here, where the user is. The silent
  ; uninstaller keeps them.
  StrCpy $R2 ""
  OrvakSetup::CountUserFiles "${MEDIA_DIR}"
  Pop $0
  ${If} $0 > 0
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "${MEDIA_DIR} holds pictures or music that you added or changed ($0 in all).$\r$\n$\r$\nDelete them too?" /SD IDNO IDYES`
      StrCpy $R2 " ${DELETE_USER_FILES_SWITCH}"
    ${EndIf}
  ${EndIf}
  ; The elevated part runs this copy of the uninstaller in place (_?=), so that it can delete
  ; the uninstaller in the program's folder.
  Push '/S ${ELEVATED_SWITCH}$R2 _?=${MEDIA_DIR}'
  Call un.RunElevatedPart

  ; The user's own screen saver choice goes only while it still names this program.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 != ""
    ${If} $0 == "${PROGRAM_FILE}"
    ${OrIf} $0 == $R1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
SectionEnd
