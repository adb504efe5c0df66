#pragma once
// What a player has on a desktop, for the tests that run the real program:
// an X server of the test's own (Xvfb, which picks a free display number
// itself, so parallel runs never share one), a window manager on it
// (openbox), the game started as ./run starts it, and what the player sees
// and does there: the game's window and its state, the screen read back,
// pointer input through XTest and the close a window manager sends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

using XDisplay = struct _XDisplay;  // Xlib's Display
using XWindowId = unsigned long;    // Xlib's Window

namespace xsession {

// RGBA bytes, rows top first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// A program started in a process group of its own, its output collected;
// ended (the whole group) when the object goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // argv[0] is the program's path; `env` entries ("NAME=value") are added
    // to this process's environment. `outputFd` (>= 0) receives the child's
    // descriptor 3 as well: Xvfb writes its display number there.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
               int* outputFd = nullptr);
    pid_t Pid() const { return m_pid; }
    bool Running();
    // Its exit code, or -1 when it is still running after `seconds` or was
    // ended by a signal.
    int Wait(double seconds);
    // Asks the group to end, then makes it end.
    void Stop();
    // What it has written (standard output and error) so far.
    const std::string& Output();
    // When its output first held `text` (the epoch while it has not).
    std::chrono::steady_clock::time_point FirstSeen(const std::string& text);

private:
    void Drain();
    pid_t m_pid = -1;
    int m_out = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::string m_output;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> m_watched;
};

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // The server with one screen of w x h and the window manager on it;
    // false with the reason when either cannot start.
    bool Start(int width, int height, std::string* error);
    XDisplay* X() const { return m_x; }
    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The top-level window of the process (its _NET_WM_PID), 0 when none.
    XWindowId FindWindow(pid_t pid);
    bool Viewable(XWindowId window);
    // The client area's place on the screen and size.
    bool Geometry(XWindowId window, int* x, int* y, int* width, int* height);
    Image Grab();                          // the whole screen
    Image Grab(XWindowId window);          // the window's client area
    // The pointer moved to the screen point, the left button pressed there
    // and released.
    void Click(int x, int y);
    void MovePointer(int x, int y);
    // A key (by its X name, "space", "Escape", "Right", ...) pressed or
    // released; held between the two, as a player holds a direction.
    void Key(const char* keyName, bool down);
    // What a window manager sends when the player closes the window.
    void Close(XWindowId window);
    // Asks for a new client size, as dragging the window's frame ends in.
    void Resize(XWindowId window, int width, int height);

private:
    Child m_server, m_manager;
    XDisplay* m_x = nullptr;
    std::string m_name, m_home;
    int m_width = 0, m_height = 0;
};

// Calls `holds` every 50 ms until it answers true or `seconds` have passed.
bool WaitFor(double seconds, const std::function<bool()>& holds);
void Pause(double seconds);

}  // namespace xsession
