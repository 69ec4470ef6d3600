// The trace of the input method's life: one line per call, appended to a file
// beside the module that holds this code (ZKBDSVR.dll traces into
// ZKBDSVR.log), written whole with one write so that each line is in the
// file as soon as the call returns. The module keeps the file open between
// lines, shared with every other process of the device. Always on, and
// bounded: a line that would take the file past 256 kB first moves it aside
// to the one older file (ZKBDSVR.log.old, replacing the one before) and
// starts anew.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

class TraceLog {
public:
    // The trace file beside the module.
    TraceLog();
    // Another trace file; an empty or null path drops every line.
    explicit TraceLog(const WCHAR* path);
    virtual ~TraceLog();

    void Open();
    void Close();
    // One line: "%d:" with the tick count, the message as given, "\n".
    void Write(const WCHAR* message);
    // One line with the message formatted from its arguments.
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void Write(const WCHAR* format, const Args&... args) {
        WriteFormatted(format, args...);
    }

    // Formats and writes; a mismatch of placeholder and argument cannot
    // fault, and any failure only drops or cuts the line.
    template <typename... Args>
    void WriteFormatted(const WCHAR* format, const Args&... args) noexcept {
        try {
            if (!format || !format[0]) {
                Write(format);
                return;
            }
            if constexpr (sizeof...(Args) == 0) {
                // Most lines are fixed texts: without a "%" there is
                // nothing to format.
                const WCHAR* c = format;
                while (*c && *c != u'%') ++c;
                if (!*c) {
                    Write(format);
                    return;
                }
            }
            std::u16string message = platform::FormatWide(format, args...);
            if (message.size() > kLongestMessage) message.resize(kLongestMessage);
            Write(message.c_str());
        } catch (...) {
        }
    }

    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    static constexpr size_t kLongestMessage = 2047;
    static constexpr size_t kLargestFile = 256 * 1024;

    std::mutex lock;  // held exactly while this log writes to the trace file
    WCHAR path[MAX_PATH];
    HANDLE file;  // the module's kept handle while open, else null

private:
    bool Fits(DWORD lineLength) const;
    // Moves the full trace aside and opens an empty one in its place.
    void StartAnew();
};

// Writes one trace line; the caller's last-error value is kept.
template <typename... Args>
void TraceMessage(const WCHAR* format, const Args&... args) noexcept {
    DWORD lastError = GetLastError();
    try {
        TraceLog log;
        log.WriteFormatted(format, args...);
    } catch (...) {
    }
    SetLastError(lastError);
}
