/*
 * Implements a small on-screen keyboard as a COM input method that lives inside the program.
 * RegisterStockKeyboard publishes its entry points under a library name and writes the registry
 * keys that lead there; a load then goes through GetClassObject and the factory to a
 * StockKeyboard. Select puts a panel window into the SIP window, and PanelProc turns a press and
 * release on one key into a SendCharEvents call on the registered callback. The panel's window,
 * callback and pressed key are in one shared object, so one keyboard can be selected at a time.
 */
#include "handheld/shell/stock_keyboard.h"

#include "platform/gdi/solid_fill.h"

#include <array>
#include <string>

#include "platform/device/journal.h"
#include "platform/kernel/module_internal.h"

namespace handheld {

const CLSID CLSID_StockKeyboard = {0x6D0C3A52, 0x1E7B, 0x4C8F, {0x9A, 0x41, 0x2B, 0x7E, 0x5D, 0x0F, 0x8C, 0x13}};

namespace {

constexpr const char16_t* kLibraryName = u"hhkbd.dll";
constexpr const char16_t* kPanelClass = u"HHStockKeyboard";
constexpr const char16_t* kName = u"Handheld Keyboard";
constexpr std::array<const char16_t*, 3> kRows{u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};
constexpr COLORREF kPanelColour = RGB(0xB4, 0xB4, 0xB4);
constexpr COLORREF kKeyColour = RGB(0xE8, 0xE8, 0xE8);
constexpr COLORREF kEdgeColour = RGB(0x70, 0x70, 0x70);
constexpr COLORREF kPressedColour = RGB(0x80, 0x80, 0x80);

// Four rows of keys: the letters, ten to a row, and the space bar.
struct KeyHit {
    char16_t ch = 0;
    RECT rect{};
};

// In a client of 240 by 80 a key is 24 by 20. The nine letters of the second row are indented by
// 12, so its first key spans 12 to 36, and the space bar spans 48 to 192. Row 3 ignores the
// column.
KeyHit KeyAt(const RECT& client, int row, int column) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int keyWidth = width / 10, rowHeight = height / 4;
    if (row == 3) return KeyHit{u' ', RECT{keyWidth * 2, rowHeight * 3, keyWidth * 8, rowHeight * 4}};
    const std::u16string_view letters = kRows[static_cast<std::size_t>(row)];
    // Shorter rows sit in the middle, as on a typewriter.
    const int indent = (10 - static_cast<int>(letters.size())) * keyWidth / 2;
    const int left = indent + column * keyWidth;
    return KeyHit{letters[static_cast<std::size_t>(column)],
                  RECT{left, row * rowHeight, left + keyWidth, (row + 1) * rowHeight}};
}

// Painting and hit testing both go through here, so a key is hit exactly where it is drawn.
template <typename Visit>
void EachKey(const RECT& client, Visit visit) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < static_cast<int>(std::u16string_view(kRows[static_cast<std::size_t>(row)]).size());
             ++column)
            visit(KeyAt(client, row, column));
    visit(KeyAt(client, 3, 0));
}

struct PanelState {
    IIMCallback* callback = nullptr;
    HWND window = nullptr;
    char16_t pressed = 0;
};

// PanelProc is a plain function and gets at the callback and the pressed key through this.
PanelState panel;

void PaintPanel(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    platform::gdi::FillSolid(dc, client, kPanelColour);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    EachKey(client, [&](const KeyHit& key) {
        RECT r = key.rect;
        // The first inset leaves a gap between keys, the second a one pixel edge: a key 24 wide
        // has a face of 20.
        InflateRect(&r, -1, -1);
        platform::gdi::FillSolid(dc, r, kEdgeColour);
        InflateRect(&r, -1, -1);
        platform::gdi::FillSolid(dc, r, key.ch == panel.pressed ? kPressedColour : kKeyColour);
        const char16_t label[2] = {key.ch == u' ' ? u'\0' : key.ch, 0};
        DrawTextW(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
    EndPaint(window, &ps);
}

char16_t HitKey(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    char16_t hit = 0;
    EachKey(client, [&](const KeyHit& key) {
        // PtInRect leaves out the right and bottom edges, so a point on a shared border belongs to
        // one key only. Between and beside the keys the result stays 0.
        if (PtInRect(&key.rect, p)) hit = key.ch;
    });
    return hit;
}

LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintPanel(window); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            panel.pressed = HitKey(window, lParam);
            // With the capture the release arrives here even when the pen has left the panel, so
            // the key does not stay drawn as pressed.
            if (panel.pressed) SetCapture(window);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            const char16_t ch = panel.pressed;
            panel.pressed = 0;
            ReleaseCapture();
            InvalidateRect(window, nullptr, FALSE);
            // Sliding off a key before lifting the pen cancels it: the release must hit the key
            // that was pressed. A press outside the keys has ch 0 and sends nothing.
            if (ch && ch == HitKey(window, lParam) && panel.callback) {
                UINT shift = 0, character = ch;
                // The virtual key codes of letters are their capitals, so q is sent as key 'Q'
                // while the character stays the small q.
                panel.callback->SendCharEvents(ch == u' ' ? VK_SPACE : static_cast<UINT>(ch - u'a' + 'A'),
                                               KeyStateDownFlag, 1, &shift, &character);
            }
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

class StockKeyboard final : public IInputMethod {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IInputMethod) {
            *object = static_cast<IInputMethod*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT Select(HWND sipWindow) override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PanelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPanelClass;
        // A second Select registers the class again; that fails harmlessly, as the first
        // registration still serves.
        RegisterClassW(&wc);
        RECT r{};
        GetClientRect(sipWindow, &r);
        panel.window = CreateWindowExW(0, kPanelClass, kName, WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom,
                                       sipWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
        sipWindow_ = sipWindow;
        return panel.window ? S_OK : E_FAIL;
    }
    HRESULT Deselect() override {
        if (panel.window) DestroyWindow(panel.window);
        panel.window = nullptr;
        // Gives back the reference held on the callback, so that no key can be sent after the
        // keyboard is deselected.
        SetCallback(nullptr);
        return S_OK;
    }
    HRESULT Showing() override { return S_OK; }
    HRESULT Hiding() override { return S_OK; }
    HRESULT GetInfo(IMINFO* info) override {
        if (!info) return E_POINTER;
        // Where the panel is: this keyboard fills whatever the SIP window has.
        GetWindowRect(sipWindow_, &info->rcSipRect);
        return S_OK;
    }
    HRESULT ReceiveSipInfo(SIPINFO* info) override {
        if (!info) return E_POINTER;
        if (panel.window) {
            const RECT& r = info->rcSipRect;
            // The panel is a child at the SIP window's origin, so only the size of the rectangle
            // counts, not its place on the screen.
            MoveWindow(panel.window, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
        }
        return S_OK;
    }
    HRESULT RegisterCallback(IIMCallback* callback) override {
        SetCallback(callback);
        return S_OK;
    }
    HRESULT GetImData(DWORD, void*) override { return E_NOTIMPL; }
    HRESULT SetImData(DWORD, void*) override { return E_NOTIMPL; }
    // Nothing to set on this one.
    HRESULT UserOptionsDlg(HWND) override { return E_NOTIMPL; }

private:
    // Private, so that the object can only go through Release.
    ~StockKeyboard() = default;
    static void SetCallback(IIMCallback* callback) {
        if (callback == panel.callback) return;
        // The new callback is held before the old one is let go, and the same one again changes
        // nothing. Null just releases the current one.
        if (callback) callback->AddRef();
        if (panel.callback) panel.callback->Release();
        panel.callback = callback;
    }
    long references_ = 1;
    HWND sipWindow_ = nullptr;
};

class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            // No AddRef is needed here, as this object's counts are fixed.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static of the handheld; nobody frees it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* keyboard = new StockKeyboard;
        // A new keyboard starts with one reference. On success QueryInterface makes it two and the
        // Release below leaves the caller's one; on failure that Release drops the last and
        // deletes the keyboard.
        const HRESULT hr = keyboard->QueryInterface(iid, object);
        keyboard->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

Factory factory;

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_StockKeyboard) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

// Part of the handheld: it never goes while the handheld runs.
HRESULT CanUnloadNow() { return S_FALSE; }

// Creates the key, or opens it if it is there, and sets its default value; a null value leaves
// just the key.
bool WriteKey(const std::u16string& path, const char16_t* value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = ERROR_SUCCESS;
    // The size is in bytes and includes the terminator: "1" takes 4.
    if (value)
        rc = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>((std::char_traits<char16_t>::length(value) + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace

bool RegisterStockKeyboard() {
    // The two functions are known under the library's name before the registry points to it, so a
    // load that follows the InProcServer32 path can find them.
    platform::RegisterProvidedModule(kLibraryName,
                                     {{"DllGetClassObject", reinterpret_cast<FARPROC>(&GetClassObject)},
                                      {"DllCanUnloadNow", reinterpret_cast<FARPROC>(&CanUnloadNow)}});
    // A GUID in braces takes 38 characters and a terminator, which fits in 40.
    std::array<WCHAR, 40> braced{};
    StringFromGUID2(CLSID_StockKeyboard, braced.data(), static_cast<int>(braced.size()));
    const std::u16string classKey = u"CLSID\\" + std::u16string(braced.data());
    const std::u16string server = u"\\Windows\\" + std::u16string(kLibraryName);
    // The first failed write stops the rest and gives false, with the keys already written left in
    // place. Running it again writes the same values.
    return WriteKey(classKey, kName) && WriteKey(classKey + u"\\IsSIPInputMethod", u"1") &&
           WriteKey(classKey + u"\\InProcServer32", server.c_str());
}

}  // namespace handheld
