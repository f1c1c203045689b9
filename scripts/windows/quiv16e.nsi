; The Windows installer of the QUIV-16E control panel, built by scripts/build-windows.sh:
;   makensis -DVERSION=2.0 -DSOURCE_DIR=<folder> -DOUT_FILE=<setup.exe> -DICON_FILE=<ico> quiv16e.nsi
; It installs the self-contained folder under Program Files, two Start-menu shortcuts that start
; the panel in its own folder (it reads the LED icons from the working directory), the second
; one read-only for a desk that only watches, and an uninstaller. The data root C:\KOR_QUIV16E is the operator's and is never removed.

Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Painel de Controle QUIV-16E"
!define READ_ONLY_SHORTCUT "Painel QUIV-16E (somente leitura)"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QUIV16E"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\QUIV16E"
InstallDirRegKey HKLM "Software\QUIV16E" "InstallDir"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quiv16e.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Painel" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${SOURCE_DIR}\*.*"
    WriteUninstaller "$INSTDIR\desinstalar.exe"

    ; Shortcuts start in $INSTDIR (the current output path), where the LED icons are.
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\QUIV-16E"
    CreateShortCut "$SMPROGRAMS\QUIV-16E\${PRODUCT}.lnk" "$INSTDIR\quiv16e.exe" "" "$INSTDIR\quiv16e.exe" 0
    CreateShortCut "$SMPROGRAMS\QUIV-16E\${READ_ONLY_SHORTCUT}.lnk" "$INSTDIR\quiv16e.exe" "--read-only" "$INSTDIR\quiv16e.exe" 0
    CreateShortCut "$SMPROGRAMS\QUIV-16E\Desinstalar.lnk" "$INSTDIR\desinstalar.exe"

    WriteRegStr HKLM "Software\QUIV16E" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quiv16e.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\QUIV-16E\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\QUIV-16E\${READ_ONLY_SHORTCUT}.lnk"
    Delete "$SMPROGRAMS\QUIV-16E\Desinstalar.lnk"
    RMDir "$SMPROGRAMS\QUIV-16E"
    ; Only what the installer put there; the data root is left alone.
    Delete "$INSTDIR\quiv16e.exe"
    Delete "$INSTDIR\quiv16e-db.exe"
    Delete "$INSTDIR\quiv16e-sim.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\Ledliga.ico"
    Delete "$INSTDIR\Leddesl.ico"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\QUIV16E"
SectionEnd
