// The window manager's own state: classes, windows, per-thread queues and
// the process-wide input state. One mutex guards all of it. It is never held
// while a window procedure runs: callers copy what they need, unlock, and
// call; a window record stays alive (shared_ptr) while a procedure of it runs.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/window/window.h"

namespace platform::wm {

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    WNDCLASSW info{};  // lpszClassName and lpszMenuName point into the strings here
    std::u16string menuName;
    bool menuIsNumber = false;
    std::vector<unsigned char> extra;  // cbClsExtra bytes
    int liveWindows = 0;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

// A message sent from another thread, waiting for the owner's loop.
struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::promise<LRESULT> result;
};

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    DWORD lastMessagePos = 0;
    DWORD lastMessageTime = 0;
};

enum class Life { Creating, Alive, Destroying, Dead };

struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
};

struct Window {
    DWORD handle = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    Window* parent = nullptr;  // child windows
    Window* owner = nullptr;   // popups and other top-level windows
    std::vector<Window*> children;  // z-order, topmost first
    RECT rect{};  // in the parent's client coordinates; on the screen for top-level windows
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<Surface> surface;  // top-level windows only
    RECT update{};  // client coordinates; empty = nothing to paint
    bool updateErase = false;
    bool frameDirty = false;
    ScrollState scroll[2];  // SB_HORZ, SB_VERT
    Life life = Life::Creating;

    HWND hwnd() const { return HandleFromValue<HWND>(handle); }
    bool IsChildWindow() const { return parent != nullptr; }
};

struct State {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::vector<Window*> topLevels;  // z-order, topmost first
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
    std::shared_ptr<Surface> desktop;
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    // Pen input waits here until a message loop takes it; only then is its
    // window chosen, so a capture taken on pen-down holds for what follows.
    struct PenEvent {
        int kind;  // platform::PenKind
        POINT point;
        DWORD time;
    };
    std::deque<PenEvent> pen;
    bool penDown = false;  // as the loops have seen the pen so far
    POINT cursor{};        // where the pen was last
    std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
    ATOM nextAtom = 0xC000;
    UINT_PTR nextThreadTimer = 0x7F00;
    struct Caret {
        HWND owner = nullptr;
        SIZE size{};
        POINT position{};
        int hidden = 0;      // ShowCaret calls still missing; shown at 0
        bool drawn = false;  // inverted on the surface now
        UINT blinkTime = 500;
    } caret;
};

State& S();
using Lock = std::unique_lock<std::mutex>;
inline Lock Locked() { return Lock(S().mutex); }

// The calling thread's queue, made on first use. Call without the lock.
std::shared_ptr<ThreadQueue> CurrentQueue();

// The live window (not yet dead) of a handle; null otherwise. Under the lock.
Window* Find(HWND window);
std::shared_ptr<Window> FindShared(HWND window);

// A registered class by name (any case) or atom. Under the lock.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Takes a window and everything inside it out of the tables without any
// message (its thread is gone, or it was made too late to be destroyed).
void RemoveQuietlyLocked(Window* w);

// A new device-wide window handle value. Under the lock.
DWORD AllocateWindowHandle();

// ---- geometry, under the lock ----
RECT Insets(const Window& w);          // frame widths on each side
RECT ClientRect(const Window& w);      // (0, 0, width, height)
POINT ClientOriginOnScreen(const Window& w);
Window* TopLevelOf(Window* w);
POINT ClientOriginOnSurface(Window& w);
RECT WindowRectOnSurface(Window& w);
bool IsVisibleTree(const Window& w);   // visible with all its ancestors
bool IsInside(const Window* ancestor, const Window* w);  // w is ancestor or below it
// The parts of the window (or its client area) that show on its surface,
// in surface coordinates: clipped by ancestors and siblings above.
std::vector<RECT> VisibleOnSurface(Window& w, bool clientOnly, bool clipChildren);
std::vector<RECT> Subtract(const std::vector<RECT>& rects, const RECT& cut);
std::vector<RECT> Intersect(const std::vector<RECT>& rects, const RECT& with);

// The hit-test code (HT*) of a screen point for the window. Under the lock.
int HitCodeLocked(const Window& w, POINT screenPoint);

// ---- scroll bars, under the lock ----
void DrawScrollBarsLocked(Window& w, Surface& surface, const std::vector<RECT>& clip);
// SB_LINEUP, SB_PAGEUP, SB_PAGEDOWN, SB_LINEDOWN for a screen point on a
// bar, or -1 (on the thumb, or a bar that cannot scroll).
int ScrollPartLocked(const Window& w, int bar, POINT screenPoint);

// ---- painting, under the lock ----
// Adds a client rectangle (null = all) to the window's update region, and to
// the children it covers when the window does not clip its children.
void InvalidateLocked(Window& w, const RECT* clientRect, bool erase, bool children);
// The window's area of its parent (or nothing for top-level windows) needs
// painting again, e.g. after it moved or was hidden.
void InvalidateUnder(Window& w, const RECT& rectInParent);
// The title of a caption is drawn by the painter, after the lock is let go.
struct CaptionText {
    HWND window = nullptr;
    std::shared_ptr<Surface> surface;
    POINT origin{};  // the window's top-left corner on the surface
    std::vector<RECT> clip;
    RECT rect{};  // the caption, in window coordinates
    std::u16string text;
};
CaptionText DrawFrameLocked(Window& w);
void DrawCaptionText(const CaptionText& caption);  // call without the lock
// The first window of the queue's thread that waits for WM_PAINT, parents
// before their children; filter as for GetMessageW.
Window* FindPaintLocked(const ThreadQueue& queue, HWND filter);
bool MatchesFilterLocked(HWND window, HWND filter);
// Draws the frame of a window whose frame is out of date (WM_NCPAINT).
void PaintFrameIfDirty(const std::shared_ptr<Window>& w);
std::shared_ptr<Surface> DesktopLocked();
// Sizes a top-level window's surface to its rectangle, keeping what it
// painted where old and new overlap; new pixels start as the screen under it.
void ResizeSurfaceLocked(Window& w);

// ---- the screen, under the lock ----
// Copies the from rectangle of src to (x, y) of dst, clipped to both.
void CopyPixels(Surface& dst, const Surface& src, RECT from, int x, int y);
// Paints into target, whose top left lies at origin on the screen, the
// desktop and the visible top-level windows bottom up as the screen shows
// them; with stop, only what lies under that window. Pixels of target off
// the screen keep what they hold.
void ComposeLocked(Surface& target, POINT origin, const Window* stop);
// A top-level window's whole surface starts again as the screen under it:
// it was shown, or moved or sized, and paints again. What it leaves
// unpainted shows what was there, as on the device's one screen.
void SeedSurfaceLocked(Window& w);

// Calls a window procedure on the calling thread, keeping the window alive.
LRESULT CallProc(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam);

// Every window of the tree is repainted whole (after it moved or showed).
void InvalidateTreeLocked(Window& w);
// The deepest visible window under a screen point, skipping disabled
// children (their parent gets the point). Under the lock.
Window* HitLocked(POINT screenPoint);
// Makes a top-level window the active (and foreground) one: WM_ACTIVATE to
// the old and the new window. Windows that never activate are left alone.
// Call without the lock.
void ActivateTopLevel(HWND window, bool bringToTop, int how);
bool ReorderLocked(Window& w, HWND after);

// Routes the pen input waiting at the head: to another thread's queue, or
// as a message for this one (out; true). Under the lock.
struct PenRouting {
    MSG message{};
    HWND activate = nullptr;  // top-level window a taken pen-down activates
};
bool RoutePenLocked(ThreadQueue& queue, HWND filter, UINT low, UINT high, bool remove, PenRouting* out);

// The caret comes off the surface (false) or goes back on (true) when it
// should show; painting calls these around BeginPaint and EndPaint.
void SetCaretDrawnLocked(bool drawn);
void ForgetCaretOfLocked(HWND window);

// Activation and focus bookkeeping when a window is hidden or destroyed.
// Call without the lock.
void ForgetInputOf(HWND window, bool destroying);

// Timers of a window are dropped when it is destroyed. Under the lock.
void DropTimersLocked(HWND window);
// The earliest timer of the queue that the filter lets through; null if none.
Timer* NextTimerLocked(ThreadQueue& queue, HWND filter);
// Whether a WM_TIMER with this id and procedure really comes from a timer.
bool IsTimerProcLocked(const ThreadQueue& queue, HWND window, UINT_PTR id, TIMERPROC proc);

// Routes posts to windows that live in other processes (set by the handheld).
struct RemoteWindows {
    bool (*post)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    bool (*exists)(HWND window) = nullptr;
    HWND (*find)(const std::u16string& title) = nullptr;  // a top-level window by its title
    bool (*toFront)(HWND window) = nullptr;                // its program comes to the front
};
RemoteWindows& Remote();
std::vector<HWND> TopLevelHandles();  // takes the lock

}  // namespace platform::wm
