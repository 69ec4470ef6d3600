// The backend on a real compositor: a headless sway, the probe application
// holding the focus, the keyboard docked at the bottom. Typing arrives at
// the probe exactly, the keyboard's zone shrinks the probe's window, and
// clicks on the keyboard reach the pen in the frame's pixels.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/keyboard_surface.h"
#include "desktop/wayland/client/toplevel_window.h"
#include "desktop/wayland/client/virtual_keys.h"
#include "platform/window/messages.h"
#include "tests/desktop_wayland/sway_session.h"
#include "tests/desktop_wayland/virtual_pointer.h"

namespace desktop::wayland {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using zkbd_test::Child;
using zkbd_test::SwaySession;

constexpr auto kDeadline = 20s;  // a loaded machine is slow; nothing waits this long when all is well

// One sway serves the whole suite. Null means it did not start, and SetUp then skips each test
// with the reason kept in gSwayError.
SwaySession* gSway = nullptr;
std::string gSwayError;

// Two digits make one byte: "c3a4" becomes C3 A4, the UTF-8 of ä. An odd digit at the end is
// ignored.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// One key press as the probe reports it: the key's name, the UTF-8 text it produced and the
// modifiers held.
struct KeyLine {
    std::string keysym, text;
    bool ctrl = false, shift = false;
};

// A line reads "key", keysym, text in hex, ctrl, shift: "key A 41 0 1" is Shift+a. A "-" stands
// for a key without text. Lines of other kinds are passed over.
std::vector<KeyLine> Keys(const Lines& lines) {
    std::vector<KeyLine> keys;
    for (const std::string& l : lines) {
        if (l.rfind("key ", 0) != 0) continue;
        std::istringstream in(l.substr(4));
        KeyLine k;
        std::string hex;
        int ctrl = 0, shift = 0;
        in >> k.keysym >> hex >> ctrl >> shift;
        k.text = hex == "-" ? "" : Unhex(hex);
        k.ctrl = ctrl;
        k.shift = shift;
        keys.push_back(k);
    }
    return keys;
}

// Joins the text of all presses since the probe started, so a test that types several times has to
// compare with everything typed so far. Presses with Control are left out, as their text is a
// control character.
std::string Typed(const Lines& lines) {
    std::string text;
    for (const KeyLine& k : Keys(lines))
        if (!k.ctrl) text += k.text;
    return text;
}

// The last window size the probe was configured to.
std::pair<int, int> LastSize(const Lines& lines) {
    // Stays -1 until a size line arrives, which is why SetUp can wait for a height above 0. Later
    // lines overwrite earlier ones.
    std::pair<int, int> size{-1, -1};
    for (const std::string& l : lines)
        if (l.rfind("size ", 0) == 0) std::istringstream(l.substr(5)) >> size.first >> size.second;
    return size;
}

// Counts whole lines equal to line, not lines that contain it.
int Count(const Lines& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// One call of a pen callback, kept in order of arrival so that tests can check the sequence.
struct PenRecord {
    platform::PenKind kind;
    POINT point;
};

// Gives each test a fresh probe, connection, virtual keyboard and mouse on the shared sway. The
// tests act through keys_ or mouse_ and look at the result in the probe's lines or in pen_.
class WaylandSession : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gSway = new SwaySession;
        if (!gSway->Start(1, &gSwayError)) {
            delete gSway;
            gSway = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete gSway;
        gSway = nullptr;
    }

protected:
    // The order matters: the probe must have its window before the virtual keyboard appears,
    // because the keyboard's arrival is what gives it the focus. A failed ASSERT here keeps the
    // test body from running, while TearDown still runs.
    void SetUp() override {
        if (!gSway) GTEST_SKIP() << "sway cannot start here, so the Wayland backend is not tried: " << gSwayError;
        ASSERT_TRUE(probe_.Start(ZKBD_TEST_BIN_DIR "/wayland_probe"));
        ASSERT_TRUE(probe_.WaitFor([](const Lines& l) { return LastSize(l).second > 0; }, kDeadline))
            << "the probe got no window";
        std::string error;
        connection_ = Connection::Open(nullptr, &error);
        ASSERT_TRUE(connection_) << error;
        // The headless seat has no keyboard until ours: the probe gets the
        // focus with it.
        keys_ = VirtualKeys::Open(*connection_, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ,.!", &error);
        ASSERT_TRUE(keys_) << error;
        ASSERT_TRUE(Wait([](const Lines& l) { return Count(l, "focus in") > 0; })) << "the probe got no focus";
        // Nor a pointer until the tests' own.
        mouse_ = zkbd_test::VirtualPointer::Open();
        ASSERT_TRUE(mouse_) << "sway offers no virtual pointer";
        // The mouse has a connection of its own, so its roundtrip does not tell when ours has
        // heard of the pointer. Clicks sent earlier could be missed.
        ASSERT_TRUE(WaitUntil([this] { return connection_->HasPointer(); }));
    }
    void TearDown() override {
        // sway outlives the test, so a scale of 2 would carry over into the next one.
        if (gSway) gSway->Command("output HEADLESS-1 scale 1");
    }

    // Waits on the probe's output while still dispatching our own connection; without that, events
    // for our surfaces would lie unread as long as the wait lasts.
    bool Wait(const std::function<bool(const Lines&)>& done) {
        return probe_.WaitFor(done, kDeadline, [this] { connection_->Dispatch(5); });
    }
    // Tests the condition before dispatching, so one that already holds returns at once. A failed
    // Dispatch ends the wait as false, just like the deadline.
    bool WaitUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (!connection_->Dispatch(10) || std::chrono::steady_clock::now() > until) return false;
        }
        return true;
    }
    // A keyboard panel of width x height frame pixels, shown and mapped.
    std::unique_ptr<KeyboardSurface> Panel(int width, int height, int zoom) {
        std::string error;
        auto panel = KeyboardSurface::Open(*connection_, zoom, &error);
        // EXPECT and a null return, since ASSERT cannot be used in a function that returns a
        // value. Callers that need the panel assert on it themselves.
        EXPECT_TRUE(panel) << error;
        if (!panel) return nullptr;
        platform::Surface frame(width, height, 0x336699);
        // The callback holds the fixture and appends to pen_; a panel local to a test is gone
        // before the fixture is.
        panel->SetPen([this](platform::PenKind kind, POINT p) { pen_.push_back({kind, p}); });
        panel->Present(frame, {0, 0, width, height});
        panel->Show();
        EXPECT_TRUE(WaitUntil([&] { return panel->Mapped(); })) << "the panel was never configured";
        return panel;
    }
    // Presses once the pointer is over one of our surfaces, as a user's
    // click lands after the pointer got there.
    void Click(int x, int y) {
        mouse_->MoveTo(x, y, layout_.cx, layout_.cy);
        // Any surface of ours satisfies this wait, so it is at once true for a second click on the
        // same panel.
        EXPECT_TRUE(WaitUntil([&] { return connection_->PointerFocus() != nullptr; })) << "nothing of ours at " << x << "," << y;
        mouse_->Press(true);
        mouse_->Press(false);
    }

    Child probe_;
    // Declared before keys_, which was opened on it: members are destroyed in reverse order, so
    // the connection outlives the keyboard.
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<VirtualKeys> keys_;
    std::unique_ptr<zkbd_test::VirtualPointer> mouse_;
    // The output's size in surface units at scale 1. It has to follow a change of scale, because
    // the mouse uses it as the extents of its positions.
    SIZE layout_{1280, 720};
    std::vector<PenRecord> pen_;
};

TEST_F(WaylandSession, TypedTextArrivesExactlyAndTheProbeKeepsTheFocus) {
    auto& keys = keys_;
    auto panel = Panel(240, 80, 2);  // a panel there, as when the user types
    struct Case {
        std::u16string text;
        std::string utf8;
    };
    // The accent letter and € are outside the first key map: they join it.
    const Case cases[] = {{u"Hello, World!", "Hello, World!"}, {u"ä€", "ä€"}, {u"Καλημέρα", "Καλημέρα"}};
    // Grows with each case because Typed returns all text since the start. An extra, lost or
    // swapped character therefore also fails the later comparisons.
    std::string expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(keys->Text(c.text));
        expected += c.utf8;
        EXPECT_TRUE(Wait([&](const Lines& l) { return Typed(l) == expected; }))
            << "typed: " << Typed(probe_.Lines());
    }
    // One character at a time, a surrogate pair in two halves.
    for (char16_t c : std::u16string(u"Hi\U0001F600")) ASSERT_TRUE(keys->Character(c));
    // U+1F600 goes in as the two halves D83D and DE00 and must come out as one character of four
    // UTF-8 bytes.
    expected += "Hi\xF0\x9F\x98\x80";
    EXPECT_TRUE(Wait([&](const Lines& l) { return Typed(l) == expected; })) << "typed: " << Typed(probe_.Lines());
    EXPECT_EQ(Count(probe_.Lines(), "focus out"), 0) << "the keyboard took the focus";
}

// Tap takes shift, then control. Key's second argument is true for letting go. The probe must
// report five presses: pressing Control alone adds no entry, and the refused F13 sends nothing.
TEST_F(WaylandSession, VirtualKeysCarryShiftAndControlAsModifiers) {
    auto& keys = keys_;
    ASSERT_TRUE(keys->Tap('C', false, true));   // Ctrl+c
    ASSERT_TRUE(keys->Tap('A', true, false));   // Shift+a types A
    ASSERT_TRUE(keys->Tap(VK_LEFT, true, false));
    ASSERT_TRUE(keys->Key(VK_CONTROL, false));  // held, then a key, then let go
    ASSERT_TRUE(keys->Key('V', false));
    ASSERT_TRUE(keys->Key('V', true));
    ASSERT_TRUE(keys->Key(VK_CONTROL, true));
    ASSERT_TRUE(keys->Tap(VK_RETURN, false, false));
    EXPECT_FALSE(keys->Tap(VK_F13, false, false)) << "a key the keymap lacks is reported";
    ASSERT_TRUE(Wait([](const Lines& l) { return Keys(l).size() >= 5; }));
    auto k = Keys(probe_.Lines());
    // The wait ends at five or more; this catches an extra press, which would also shift the
    // indexes below.
    ASSERT_EQ(k.size(), 5u);
    EXPECT_EQ(k[0].keysym, "c");
    EXPECT_TRUE(k[0].ctrl);
    // Control turns c (0x63) into 0x03, so the probe sees the control character and not the
    // letter.
    EXPECT_EQ(k[0].text, "\x03");
    EXPECT_EQ(k[1].text, "A");
    EXPECT_TRUE(k[1].shift);
    EXPECT_FALSE(k[1].ctrl);
    EXPECT_EQ(k[2].keysym, "Left");
    EXPECT_TRUE(k[2].shift);
    EXPECT_EQ(k[3].keysym, "v");
    EXPECT_TRUE(k[3].ctrl);
    EXPECT_EQ(k[4].keysym, "Return");
    EXPECT_FALSE(k[4].ctrl || k[4].shift);
}

TEST_F(WaylandSession, ALanguageSwitchMakesTheKeymapAgain) {
    std::string error;
    auto& keys = keys_;
    ASSERT_TRUE(keys->SetCharacters(u"abc", &error)) << error;
    // The first keymap went out when SetUp opened the keyboard, so this is the second.
    EXPECT_EQ(keys->KeymapsSent(), 2);
    // Same characters in another order: the call succeeds without sending anything.
    EXPECT_TRUE(keys->SetCharacters(u"cba", &error));
    EXPECT_EQ(keys->KeymapsSent(), 2) << "the same set needs no new keymap";
    ASSERT_TRUE(keys->SetCharacters(u"αβγ", &error)) << error;
    EXPECT_EQ(keys->KeymapsSent(), 3);
    ASSERT_TRUE(keys->Text(u"γβα"));
    EXPECT_EQ(keys->KeymapsSent(), 3) << "the key map's characters are already there";
    EXPECT_TRUE(Wait([](const Lines& l) { return Typed(l) == "γβα"; })) << "typed: " << Typed(probe_.Lines());
}

// Heights are in surface units, equal to pixels at scale 1. The zone is the frame's height times
// the zoom: 90 * 2 = 180 leaves the probe 540, and 100 * 2 = 200 leaves it 520.
TEST_F(WaylandSession, TheExclusiveZoneShrinksTheProbeAndHidingGivesItBack) {
    const int fullHeight = LastSize(probe_.Lines()).second;
    ASSERT_EQ(fullHeight, 720);
    auto panel = Panel(300, 90, 2);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Wait([](const Lines& l) { return LastSize(l).second == 720 - 180; }))
        << "probe height " << LastSize(probe_.Lines()).second;
    EXPECT_EQ(panel->ConfiguredSize().cy, 180);
    // A taller frame asks for a larger zone.
    platform::Surface taller(300, 100, 0x336699);
    panel->Present(taller, {0, 0, 300, 100});
    EXPECT_TRUE(Wait([](const Lines& l) { return LastSize(l).second == 720 - 200; }))
        << "probe height " << LastSize(probe_.Lines()).second;
    // Hiding gives the whole height back; showing again takes the 200 of the last frame without a
    // new Present.
    panel->Hide();
    EXPECT_TRUE(Wait([](const Lines& l) { return LastSize(l).second == 720; }));
    panel->Show();
    EXPECT_TRUE(Wait([](const Lines& l) { return LastSize(l).second == 720 - 200; }));
    EXPECT_EQ(Count(probe_.Lines(), "focus out"), 0);
}

TEST_F(WaylandSession, ClicksReachThePenInFramePixels) {
    const int width = 320, height = 100, zoom = 2;
    auto panel = Panel(width, height, zoom);
    ASSERT_TRUE(panel);
    // Centred along the bottom of the 1280x720 output.
    const int left = (1280 - width * zoom) / 2, top = 720 - height * zoom;
    // left is (1280 - 640) / 2 = 320 and top is 720 - 200 = 520, so the click lands at 421, 561.
    // That is 101 and 41 into the panel; halved and rounded down, frame pixel 50, 20. The + 1
    // picks the second half of the zoomed pixel to test the rounding.
    Click(left + 50 * zoom + 1, top + 20 * zoom + 1);
    // The last frame pixel, to show that the panel takes clicks up to its corner.
    Click(left + (width - 1) * zoom, top + (height - 1) * zoom);
    ASSERT_TRUE(WaitUntil([&] { return pen_.size() >= 4; }));
    // Two clicks give exactly down, up, down, up: moving there with the button up leaves no
    // record.
    ASSERT_EQ(pen_.size(), 4u);
    EXPECT_EQ(pen_[0].kind, platform::PenKind::Down);
    EXPECT_EQ(pen_[0].point.x, 50);
    EXPECT_EQ(pen_[0].point.y, 20);
    EXPECT_EQ(pen_[1].kind, platform::PenKind::Up);
    EXPECT_EQ(pen_[1].point.x, 50);
    EXPECT_EQ(pen_[2].point.x, width - 1);
    EXPECT_EQ(pen_[2].point.y, height - 1);
    // A drag moves the pen.
    pen_.clear();
    mouse_->MoveTo(left + 10 * zoom, top + 10 * zoom, layout_.cx, layout_.cy);
    mouse_->Press(true);
    mouse_->MoveTo(left + 30 * zoom, top + 10 * zoom, layout_.cx, layout_.cy);
    mouse_->Press(false);
    // Waits for the Up as well as the count, as several moves may come before it.
    ASSERT_TRUE(WaitUntil([&] { return pen_.size() >= 3 && pen_.back().kind == platform::PenKind::Up; }));
    EXPECT_EQ(pen_.front().kind, platform::PenKind::Down);
    EXPECT_EQ(pen_[1].kind, platform::PenKind::Move);
    // The release carries the place where the drag ended, not where it began.
    EXPECT_EQ(pen_.back().point.x, 30);
    EXPECT_EQ(pen_.back().point.y, 10);
    EXPECT_EQ(Count(probe_.Lines(), "focus out"), 0) << "a click on the keyboard took the focus";
}

TEST_F(WaylandSession, AnOutputScaleOfTwoDrawsAtTwiceThePixelsAndThePenStaysInFramePixels) {
    const int width = 200, height = 60, zoom = 1;
    auto panel = Panel(width, height, zoom);
    ASSERT_TRUE(panel);
    bool ok = false;
    gSway->Command("output HEADLESS-1 scale 2", &ok);
    ASSERT_TRUE(ok);
    // The new scale reaches the panel as an event, some time after the command has returned.
    ASSERT_TRUE(WaitUntil([&] { return panel->Pixels()->Scale() == 2; })) << "the panel kept scale 1";
    // The output is 640x360 in surface units now.
    EXPECT_TRUE(WaitUntil([&] { return connection_->OutputSize().cx == 640; }));
    // From here on Click must give positions within 640x360; with the old extents the pointer
    // would land at half the distance.
    layout_ = {640, 360};
    const int left = (640 - width) / 2, top = 360 - height;
    // left is 220 and top is 300, so this clicks at 370, 330. The pen must say 150, 30; positions
    // in output pixels would give 300, 60.
    Click(left + 150, top + 30);
    ASSERT_TRUE(WaitUntil([&] { return pen_.size() >= 2; }));
    EXPECT_EQ(pen_[0].point.x, 150);
    EXPECT_EQ(pen_[0].point.y, 30);
}

TEST_F(WaylandSession, AToplevelShowsItsPixelsAndTakesThePen) {
    std::string error;
    auto window = ToplevelWindow::Open(*connection_, "Options", "zkbd-options", 2, &error);
    ASSERT_TRUE(window) << error;
    window->SetPen([this](platform::PenKind kind, POINT p) { pen_.push_back({kind, p}); });
    platform::Surface frame(120, 80, 0xEEEEEE);
    window->Present(frame, {0, 0, 120, 80});
    ASSERT_TRUE(WaitUntil([&] { return window->Mapped(); }));
    // A fixed size: sway floats it; put it where the click can find it.
    bool ok = false;
    // The command fails until sway knows a window with this app_id, so it is tried up to 50 times,
    // dispatching in between.
    for (int i = 0; i < 50 && !ok; ++i) {
        gSway->Command("'[app_id=\"zkbd-options\"]' floating enable, move position 100 100", &ok);
        connection_->Dispatch(20);
    }
    ASSERT_TRUE(ok) << "sway does not know the window";
    // The move takes effect when sway's transaction does: the pointer
    // enters the window then.
    mouse_->MoveTo(100 + 2 * 30 + 1, 100 + 2 * 40 + 1, layout_.cx, layout_.cy);
    // Compares with this window's own surface, so the press cannot go out while the pointer is
    // still elsewhere. The point is 61, 81 into the window, which at zoom 2 is frame pixel 30, 40.
    ASSERT_TRUE(WaitUntil([&] { return connection_->PointerFocus() == &window->Pixels(); }));
    mouse_->Press(true);
    mouse_->Press(false);
    ASSERT_TRUE(WaitUntil([&] { return pen_.size() >= 2; }));
    EXPECT_EQ(pen_[0].kind, platform::PenKind::Down);
    EXPECT_EQ(pen_[0].point.x, 30);
    EXPECT_EQ(pen_[0].point.y, 40);
}

}  // namespace
}  // namespace desktop::wayland
