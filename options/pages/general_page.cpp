/*
 * Lets the user choose the input style, the gesture sensitivity, the key sound and the start-up
 * shortcut. OnInitDialog fills the controls from the shared settings. A change of style is written
 * to the settings at once and passed on to the autorepeat page, whereas sensitivity and sound are
 * collected only on IDOK, before the base class handles it. The shortcut is created or deleted
 * directly on the click, outside the settings. The sound list's item data tells its entries apart:
 * 0 for none, -1 for vibration, otherwise a pointer to a file name.
 */
#include "options/pages/general_page.h"

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"
#include "keyboard/files/vibration_led.h"
#include "options/framework/shell_services.h"
#include "options/framework/texts.h"
#include "options/pages/autorepeat_page.h"
#include "options/pages/startup_shortcut.h"
#include "options/pages/vibration_test.h"

namespace {

constexpr UINT kGesturesBitmap = 103;
constexpr UINT kCorrectionsBitmap = 106;
constexpr UINT kUseGestures = 1997;
constexpr UINT kUseCorrections = 1998;
constexpr UINT kNoSound = 1999;
constexpr UINT kVibrate = 2023;
constexpr UINT kPlaySound = 2024;
constexpr UINT kAskVibrationTest = 2025;
constexpr UINT kProductCaption = 2006;
// Cannot be confused with the other item data, which is 0 or a pointer into soundNames.
constexpr LPARAM kVibrateItem = -1;
// The sensitivity runs 4, 6, ... 16; "High" is position 0 at the top.
constexpr int kSensitivityPositions = 6;

// Returns the index at which the list placed the text, or a negative value when adding failed; in
// that case no data is attached.
int ListAdd(HWND list, const WCHAR* text, LPARAM data) {
    const int index = static_cast<int>(SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    if (index >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return index;
}

}  // namespace

// The wizard and the options sheet use different templates and titles for the same logic. The
// autorepeat page may be null, which ShowInputStyle allows for.
GeneralPage::GeneralPage(HWND ownerWindow, KeyboardSettings* sharedSettings, AutorepeatPage* sameSheetAutorepeat,
                         BOOL wizard)
    : OptionsPage(ownerWindow, wizard ? 125 : 107, wizard ? IDS_WIZARD_TITLE : IDS_OPTIONS_TITLE, sharedSettings),
      gesturesPicture(SCALED_BITMAP_EMPTY),
      correctionsPicture(SCALED_BITMAP_EMPTY),
      soundNames(4096),
      knownVibrationLed(GetVibrationLed(kKeyboardSettingsKey)),
      soundList(nullptr),
      autorepeatPage(sameSheetAutorepeat) {}

GeneralPage::~GeneralPage() {
    gesturesPicture.Release();
    correctionsPicture.Release();
}

BOOL GeneralPage::OnInitDialog() {
    HWND sensitivity = GetDlgItem(window, IDC_SENSITIVITY);
    // The constant is the highest position, not the count: 0 to 6 makes seven steps.
    SendMessageW(sensitivity, TBM_SETRANGE, TRUE, MAKELONG(0, kSensitivityPositions));
    // Maps the setting to a position: 4 gives 0, 10 gives 3, 16 gives 6. OnCommand reverses this
    // on IDOK.
    SendMessageW(sensitivity, TBM_SETPOS, TRUE, (settings->gestureSensitivity - 4) / 2);

    HWND style = GetDlgItem(window, IDC_INPUT_STYLE);
    // Gestures must be entry 0 and corrections entry 1, because OnCommand reads the style back
    // from the index alone.
    SendMessageW(style, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadSharedText(kUseGestures, nullptr)));
    SendMessageW(style, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadSharedText(kUseCorrections, nullptr)));
    SendMessageW(style, CB_SETCURSEL, settings->gestures ? 0 : 1, 0);
    ShowInputStyle();

    soundList = GetDlgItem(window, IDC_SOUND_LIST);
    if (soundList) FillSoundList();
    if (StartupShortcutExists()) CheckButton(IDC_DEFAULT_IM, 1);
    return OptionsPage::OnInitDialog();
}

// The order of adding matters: "no sound" comes first because StoreSound and OnSoundChanged rely
// on index 0, and vibration, when offered, comes second. The WAV files of the install folder
// follow. Without that folder or any match the list just ends earlier.
void GeneralPage::FillSoundList() {
    int index = ListAdd(soundList, LoadSharedText(kNoSound, nullptr), 0);
    if (KeySoundOf(settings->soundFile) == kKeySoundSilent) SendMessageW(soundList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (GetLedCount() > 1) {
        index = ListAdd(soundList, LoadSharedText(kVibrate, nullptr), kVibrateItem);
        if (KeySoundOf(settings->soundFile) == kKeySoundVibrate) SendMessageW(soundList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    WCHAR pattern[MAX_PATH];
    if (!ReadInstallFolder(pattern, MAX_PATH))
        return;
    StringCchCatW(pattern, MAX_PATH, u"\\Sounds\\*.wav");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The extension is cut only for display and put back before the name is copied, since the
        // setting holds the full file name: "click.wav" is shown as "click".
        WCHAR* dot = wcsrchr(found.cFileName, u'.');
        if (dot) *dot = 0;
        WCHAR shown[MAX_PATH + 32];
        const WCHAR* format = LoadSharedText(kPlaySound, nullptr);
        if (format[0]) StringCchPrintfW(shown, MAX_PATH + 32, format, found.cFileName);
        else StringCchCopyW(shown, MAX_PATH + 32, found.cFileName);
        if (dot) *dot = u'.';
        // The find data is overwritten by the next file, so the item data needs a copy that lives
        // as long as the page. If the copy fails the data is 0, and StoreSound treats the entry as
        // no sound.
        const WCHAR* name = soundNames.CopyWide(found.cFileName);
        index = ListAdd(soundList, shown, reinterpret_cast<LPARAM>(name));
        if (name && _wcsicmp(name, settings->soundFile) == 0)
            SendMessageW(soundList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Brings the page in line with settings->gestures; called at start-up and after each change of
// style.
void GeneralPage::ShowInputStyle() {
    const int show = settings->gestures ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_SENSITIVITY, IDC_SENSITIVITY_LABEL, IDC_SENSITIVITY_HIGH, IDC_SENSITIVITY_LOW})
        if (HWND control = GetDlgItem(window, id)) ShowWindow(control, show);
    // Whole-number factor from the system icon width: 32 gives 1, 64 gives 2, and 48 is rounded
    // down to 1.
    const int scale = GetSystemMetrics(SM_CXICON) / 32;
    HBITMAP picture = settings->gestures
                          ? gesturesPicture.LoadFromResource(programInstance, kGesturesBitmap, scale)
                          : correctionsPicture.LoadFromResource(programInstance, kCorrectionsBitmap, scale);
    SendDlgItemMessageW(window, IDC_STYLE_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    settings->autorepeat = settings->gestures;
    if (autorepeatPage) autorepeatPage->Refresh(settings->gestures);
}

// An empty name means no sound. It is stored for entry 0, for no selection at all (-1) and for an
// entry whose data is 0.
void GeneralPage::StoreSound() {
    const int selected = static_cast<int>(SendMessageW(soundList, CB_GETCURSEL, 0, 0));
    const LPARAM data = selected > 0 ? SendMessageW(soundList, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0) : 0;
    if (selected <= 0 || !data) {
        settings->soundFile[0] = 0;
    } else if (data == kVibrateItem) {
        StringCchCopyW(settings->soundFile, kSettingChars, kVibrateSoundSetting);
    } else {
        // Longer names are cut to what the setting holds.
        StringCchCopyNW(settings->soundFile, kSettingChars, reinterpret_cast<const WCHAR*>(data), kSettingChars - 1);
    }
}

// Choosing vibration needs a known LED number. If there is none, the user is offered the test;
// declining it or ending it without a result sets the list back to "no sound".
void GeneralPage::OnSoundChanged() {
    const int selected = static_cast<int>(SendMessageW(soundList, CB_GETCURSEL, 0, 0));
    // Where vibration is not offered, entry 1 can be a WAV file, so the index alone does not
    // decide.
    if (selected != 1 || SendMessageW(soundList, CB_GETITEMDATA, 1, 0) != kVibrateItem) return;
    if (GetVibrationLed(kKeyboardSettingsKey) >= 0) return;
    if (ShowMessage(window, MB_ICONWARNING | MB_YESNO, kProductCaption, kAskVibrationTest) == IDYES) {
        knownVibrationLed = RunVibrationTest(window);
        if (knownVibrationLed >= 0) return;
    }
    // Posted rather than sent, so that the list takes the new selection only after this
    // notification has been dealt with.
    PostMessageW(soundList, CB_SETCURSEL, 0, 0);
}

// Takes effect on the click, not on IDOK. The registry value is 1 for either state of the box; the
// choice itself is kept by the shortcut, from which OnInitDialog sets the box.
void GeneralPage::OnDefaultInputMethodClicked() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, 0, 0, &key) == ERROR_SUCCESS) {
        const DWORD one = 1;
        RegSetValueExW(key, u"SetAsDefaultIM", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
    }
    if (IsButtonChecked(IDC_DEFAULT_IM)) CreateStartupShortcut();
    else DeleteStartupShortcut();
}

BOOL GeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // The reverse of the mapping in OnInitDialog: position 0 gives 4, 3 gives 10, 6 gives 16.
        settings->gestureSensitivity =
            (static_cast<int>(SendDlgItemMessageW(window, IDC_SENSITIVITY, TBM_GETPOS, 0, 0)) + 2) * 2;
        if (soundList) StoreSound();
        break;
    case IDC_SOUND_LIST:
        if (code == CBN_SELCHANGE && soundList) OnSoundChanged();
        break;
    case IDC_INPUT_STYLE:
        if (code == CBN_SELCHANGE) {
            settings->gestures = SendDlgItemMessageW(window, IDC_INPUT_STYLE, CB_GETCURSEL, 0, 0) == 0;
            ShowInputStyle();
        }
        break;
    case IDC_DEFAULT_IM: OnDefaultInputMethodClicked(); break;
    case IDM_HELP: LaunchHelp(HELP_FILE, u"OptGeneral"); return FALSE;
    default: break;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
