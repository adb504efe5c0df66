#include "X_Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xsession {

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lx_display_XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Reads the display number Xvfb writes on its descriptor once it listens.
std::string ReadDisplayNumber(int fd, double seconds)
{
    std::string text;
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) break;
        if (c == '\n') return text;
        text += c;
    }
    return "";
}

unsigned long CardinalProperty(Display* x, Window w, const char* name, bool* found)
{
    *found = false;
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(x, name, False);
    if (XGetWindowProperty(x, w, atom, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data) !=
            Success ||
        !data)
        return 0;
    unsigned long value = 0;
    if (items == 1 && format == 32) {
        value = *reinterpret_cast<unsigned long*>(data);
        *found = true;
    }
    XFree(data);
    return value;
}

Window FindByPid(Display* x, Window at, unsigned long pid)
{
    bool found = false;
    XWindowAttributes a;
    if (CardinalProperty(x, at, "_NET_WM_PID", &found) == pid && found && XGetWindowAttributes(x, at, &a) &&
        a.c_class == InputOutput)
        return at;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, at, &root, &parent, &children, &count)) return 0;
    Window result = 0;
    for (unsigned int i = 0; i < count && !result; ++i) result = FindByPid(x, children[i], pid);
    if (children) XFree(children);
    return result;
}

// Xlib's default handler ends the process on any error: a window that went
// away between two calls is an answer here, not a reason to stop.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Image FromXImage(XImage* im)
{
    Image out;
    if (!im) return out;
    out.width = im->width;
    out.height = im->height;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    // The usual layout of a 24-bit screen, read without a call per pixel.
    if (im->bits_per_pixel == 32 && im->byte_order == LSBFirst && im->red_mask == 0xFF0000 &&
        im->green_mask == 0xFF00 && im->blue_mask == 0xFF) {
        for (int y = 0; y < out.height; ++y) {
            const uint8_t* in = reinterpret_cast<const uint8_t*>(im->data) + size_t(y) * size_t(im->bytes_per_line);
            uint8_t* o = &out.rgba[size_t(y) * size_t(out.width) * 4];
            for (int x = 0; x < out.width; ++x, in += 4, o += 4) {
                o[0] = in[2];
                o[1] = in[1];
                o[2] = in[0];
                o[3] = 255;
            }
        }
        XDestroyImage(im);
        return out;
    }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(im, x, y);
            uint8_t* o = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
            o[0] = uint8_t((p & im->red_mask) >> __builtin_ctzl(im->red_mask));
            o[1] = uint8_t((p & im->green_mask) >> __builtin_ctzl(im->green_mask));
            o[2] = uint8_t((p & im->blue_mask) >> __builtin_ctzl(im->blue_mask));
            o[3] = 255;
        }
    XDestroyImage(im);
    return out;
}
}  // namespace

// ---------------------------------------------------------------- Child

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
                  int* outputFd)
{
    int out[2], extra[2] = {-1, -1};
    if (pipe(out) != 0) return false;
    if (outputFd && pipe(extra) != 0) return false;
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
        setpgid(0, 0);
        // A test program that is killed takes its X server, window manager
        // and game with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], 1);
        dup2(out[1], 2);
        if (outputFd) dup2(extra[1], 3);
        for (int fd = outputFd ? 4 : 3; fd < 256; ++fd) close(fd);
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    setpgid(m_pid, m_pid);
    close(out[1]);
    m_out = out[0];
    fcntl(m_out, F_SETFL, O_NONBLOCK);
    if (outputFd) {
        close(extra[1]);
        *outputFd = extra[0];
    }
    m_reaped = false;
    return true;
}

void Child::Drain()
{
    if (m_out < 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(m_out, buf, sizeof buf)) > 0) {
        m_output.append(buf, size_t(n));
        for (auto& [text, when] : m_watched)
            if (when == Clock::time_point() && m_output.find(text) != std::string::npos) when = Clock::now();
    }
}

bool Child::Running()
{
    Drain();
    if (m_pid <= 0 || m_reaped) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_reaped = true;
    return !m_reaped;
}

int Child::Wait(double seconds)
{
    WaitFor(seconds, [&] { return !Running(); });
    Drain();
    if (!m_reaped) return -1;
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

void Child::Stop()
{
    if (m_pid > 0 && !m_reaped) {
        kill(-m_pid, SIGTERM);
        if (!WaitFor(5, [&] { return !Running(); })) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_reaped = true;
        }
    }
    // Whatever else the group started goes with it.
    if (m_pid > 0) kill(-m_pid, SIGKILL);
    Drain();
    if (m_out >= 0) close(m_out);
    m_out = -1;
    m_pid = -1;
}

const std::string& Child::Output()
{
    Drain();
    return m_output;
}

Clock::time_point Child::FirstSeen(const std::string& text)
{
    for (auto& [t, when] : m_watched)
        if (t == text) {
            Drain();
            return when;
        }
    m_watched.emplace_back(text, m_output.find(text) != std::string::npos ? Clock::now() : Clock::time_point());
    Drain();
    return m_watched.back().second;
}

// ---------------------------------------------------------------- Session

Session::~Session()
{
    if (m_x) XCloseDisplay(m_x);
    m_x = nullptr;
    m_manager.Stop();
    m_server.Stop();
    if (!m_home.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
}

bool Session::Start(int width, int height, std::string* error)
{
    XSetErrorHandler(IgnoreErrors);
    m_width = width;
    m_height = height;
    m_home = TempFolder();
    if (m_home.empty()) return *error = "no temporary folder", false;
    int numberFd = -1;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    if (!m_server.Start({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen}, {}, m_home,
                        &numberFd))
        return *error = "Xvfb could not be started", false;
    const std::string number = ReadDisplayNumber(numberFd, 20);
    close(numberFd);
    if (number.empty()) return *error = "Xvfb did not start: " + m_server.Output(), false;
    m_name = ":" + number;
    m_x = XOpenDisplay(m_name.c_str());
    if (!m_x) return *error = "cannot open " + m_name, false;

    const std::vector<std::string> env = {"DISPLAY=" + m_name, "HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home,
                                          "XDG_CACHE_HOME=" + m_home, "XDG_DATA_HOME=" + m_home};
    if (!m_manager.Start({"openbox", "--sm-disable"}, env, m_home))
        return *error = "openbox could not be started", false;
    // The manager is ready once it names its check window on the root.
    bool found = false;
    const bool ready = WaitFor(20, [&] {
        CardinalProperty(m_x, DefaultRootWindow(m_x), "_NET_SUPPORTING_WM_CHECK", &found);
        return found || !m_manager.Running();
    });
    if (!ready || !found) return *error = "openbox did not start: " + m_manager.Output(), false;
    return true;
}

XWindowId Session::FindWindow(pid_t pid) { return FindByPid(m_x, DefaultRootWindow(m_x), (unsigned long)pid); }

bool Session::Viewable(XWindowId window)
{
    XWindowAttributes a;
    return window && XGetWindowAttributes(m_x, window, &a) && a.map_state == IsViewable;
}

bool Session::Geometry(XWindowId window, int* x, int* y, int* width, int* height)
{
    XWindowAttributes a;
    Window child;
    if (!window || !XGetWindowAttributes(m_x, window, &a)) return false;
    if (!XTranslateCoordinates(m_x, window, DefaultRootWindow(m_x), 0, 0, x, y, &child)) return false;
    *width = a.width;
    *height = a.height;
    return true;
}

Image Session::Grab()
{
    return FromXImage(XGetImage(m_x, DefaultRootWindow(m_x), 0, 0, unsigned(m_width), unsigned(m_height),
                                AllPlanes, ZPixmap));
}

Image Session::Grab(XWindowId window)
{
    int x, y, w, h;
    if (!Geometry(window, &x, &y, &w, &h)) return Image();
    return FromXImage(XGetImage(m_x, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap));
}

void Session::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
    XFlush(m_x);
}

void Session::Click(int x, int y)
{
    MovePointer(x, y);
    // Apart by a few frames, as a hand is: the game sees the press and the
    // release in steps of their own.
    Pause(0.15);
    XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
    XFlush(m_x);
    Pause(0.1);
    XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
    XFlush(m_x);
}

void Session::Key(const char* keyName, bool down)
{
    const KeyCode code = XKeysymToKeycode(m_x, XStringToKeysym(keyName));
    if (code == 0) return;
    XTestFakeKeyEvent(m_x, code, down ? True : False, CurrentTime);
    XFlush(m_x);
}

void Session::Close(XWindowId window)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_x, window, False, NoEventMask, &ev);
    XFlush(m_x);
}

void Session::Resize(XWindowId window, int width, int height)
{
    XResizeWindow(m_x, window, unsigned(width), unsigned(height));
    XFlush(m_x);
}

// ---------------------------------------------------------------- waiting

bool WaitFor(double seconds, const std::function<bool()>& holds)
{
    const auto start = Clock::now();
    for (;;) {
        if (holds()) return true;
        if (SecondsSince(start) >= seconds) return false;
        Pause(0.05);
    }
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace xsession
