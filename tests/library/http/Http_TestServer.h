#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for the client's
// tests: one thread accepts, one thread per connection answers, every
// connection is closed after its reply. Routes:
//   /echo             the method, the request headers, "len=<body bytes>" and the body
//   /status/<n>       status n, body "status <n>"
//   /empty            200 with no body
//   /big/<n>          n bytes with a length; /bigstream/<n> the same without one;
//                     /chunked/<n> the same in chunks of 1000 bytes
//   /over/<n>         announces n bytes, sends n + 50
//   /nul              "abc", NUL, "def"
//   /header           a value holding ": " and a Content-Type
//   /redirect/<n>     302 to /redirect/<n-1> (header X-Hop); /redirect/0 answers "final"
//   /cut              announces 1000 bytes, sends 100, closes
//   /slow/<key>       announces 3000 bytes, sends 1000, waits for the gate <key>, sends the rest
//   /hold/<key>       waits for the gate <key>, then answers "<key>"
//   /keep/<text>      "<text>" on a connection left open for the next request
//   /keepdrop/<text>  the same reply (the connection said to stay open), then
//                     the connection is closed without a word
// Gates wait at most 20 s, so a test that forgets one still ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace http_test {

class TestServer {
public:
    TestServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0)
            std::abort();
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_accept = std::thread([this] { AcceptLoop(); });
    }
    ~TestServer()
    {
        ReleaseAll();
        m_stop = true;
        m_accept.join();
        close(m_listen);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& t : threads) t.join();
    }

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    void Release(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released.insert(key);
        m_cv.notify_all();
    }
    void ReleaseAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releaseAll = true;
        m_cv.notify_all();
    }
    // Connections waiting at a gate now.
    int Held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    // Connections accepted so far.
    int Connections()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections;
    }
    // Paths of the requests received, in order of arrival.
    std::vector<std::string> Arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }

private:
    void AcceptLoop()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            timeval tv{10, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_connections;
            m_threads.emplace_back([this, fd] {
                Serve(fd);
                close(fd);
            });
        }
    }

    static void Send(int fd, const std::string& bytes)
    {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += (size_t)n;
        }
    }

    static std::string Reply(int status, const std::string& headers, const std::string& body, bool withLength = true,
                             bool keepOpen = false)
    {
        std::string r = "HTTP/1.1 " + std::to_string(status) + " Test\r\n" + headers;
        if (withLength) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return r + (keepOpen ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n") + body;
    }

    static std::string Pattern(size_t n)
    {
        std::string s(n, 'a');
        for (size_t i = 0; i < n; ++i) s[i] = (char)('a' + i % 26);
        return s;
    }

    void WaitGate(const std::string& key)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_held;
        m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_releaseAll || m_released.count(key) > 0; });
        --m_held;
    }

    // Answers the requests of one connection: one, or more while their
    // routes keep the connection open.
    void Serve(int fd)
    {
        std::string in;
        while (ServeOne(fd, in)) {
        }
    }

    // One request (bytes after it stay in `in`); true when the connection
    // stays open for another.
    bool ServeOne(int fd, std::string& in)
    {
        char chunk[65536];
        size_t headerEnd = std::string::npos;
        while (headerEnd == std::string::npos && in.size() < (1u << 20)) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            in.append(chunk, (size_t)n);
            headerEnd = in.find("\r\n\r\n");
        }
        if (headerEnd == std::string::npos) return false;
        const std::string head = in.substr(0, headerEnd);
        std::string body = in.substr(headerEnd + 4);
        in.clear();
        const size_t sp1 = head.find(' ');
        const size_t sp2 = head.find(' ', sp1 + 1);
        const size_t eol = head.find("\r\n");
        const std::string method = head.substr(0, sp1);
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string headerLines = eol == std::string::npos ? std::string() : head.substr(eol + 2);
        size_t contentLength = 0;
        for (size_t at = 0; at < headerLines.size();) {
            size_t end = headerLines.find("\r\n", at);
            if (end == std::string::npos) end = headerLines.size();
            const std::string line = headerLines.substr(at, end - at);
            if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) contentLength = std::stoul(line.substr(15));
            at = end + 2;
        }
        while (body.size() < contentLength) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            body.append(chunk, (size_t)n);
        }
        if (body.size() > contentLength) {
            in = body.substr(contentLength);
            body.resize(contentLength);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrivals.push_back(path);
        }
        if (path.compare(0, 6, "/keep/") == 0) {
            Send(fd, Reply(200, "", path.substr(6), true, true));
            return true;
        }
        if (path.compare(0, 10, "/keepdrop/") == 0) {
            Send(fd, Reply(200, "", path.substr(10), true, true));
        } else {
            Route(fd, method, path, headerLines, body);
        }
        shutdown(fd, SHUT_WR);
        return false;
    }

    void Route(int fd, const std::string& method, const std::string& path, const std::string& headerLines,
               const std::string& body)
    {
        auto after = [&](const char* prefix) { return path.substr(std::strlen(prefix)); };
        auto starts = [&](const char* prefix) { return path.compare(0, std::strlen(prefix), prefix) == 0; };
        const bool head = method == "HEAD";
        if (path == "/echo") {
            std::string text = method + "\n";
            for (size_t at = 0; at < headerLines.size();) {
                size_t end = headerLines.find("\r\n", at);
                if (end == std::string::npos) end = headerLines.size();
                text += headerLines.substr(at, end - at) + "\n";
                at = end + 2;
            }
            text += "len=" + std::to_string(body.size()) + "\n" + body;
            Send(fd, Reply(200, "Content-Type: text/plain\r\n", head ? std::string() : text));
        } else if (starts("/status/")) {
            const std::string code = after("/status/");
            Send(fd, Reply(std::stoi(code), "", code == "204" || code == "304" ? "" : "status " + code));
        } else if (path == "/empty") {
            Send(fd, Reply(200, "", ""));
        } else if (starts("/big/")) {
            Send(fd, Reply(200, "", Pattern(std::stoul(after("/big/")))));
        } else if (starts("/bigstream/")) {
            Send(fd, Reply(200, "", Pattern(std::stoul(after("/bigstream/"))), false));
        } else if (starts("/chunked/")) {
            const std::string body = Pattern(std::stoul(after("/chunked/")));
            std::string r = "HTTP/1.1 200 Test\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            char size[32];
            for (size_t at = 0; at < body.size(); at += 1000) {
                const size_t n = std::min<size_t>(1000, body.size() - at);
                std::snprintf(size, sizeof size, "%zx\r\n", n);
                r += size + body.substr(at, n) + "\r\n";
            }
            Send(fd, r + "0\r\n\r\n");
        } else if (starts("/over/")) {
            const size_t n = std::stoul(after("/over/"));
            Send(fd, "HTTP/1.1 200 Test\r\nContent-Length: " + std::to_string(n) + "\r\nConnection: close\r\n\r\n" +
                         Pattern(n + 50));
        } else if (path == "/nul") {
            Send(fd, Reply(200, "", std::string("abc\0def", 7)));
        } else if (path == "/header") {
            Send(fd, Reply(200, "Content-Type: text/plain\r\nX-Colon: a: b\r\n", "ok"));
        } else if (starts("/redirect/")) {
            const int n = std::stoi(after("/redirect/"));
            if (n == 0)
                Send(fd, Reply(200, "X-Final: yes\r\n", "final"));
            else
                Send(fd, Reply(302, "Location: /redirect/" + std::to_string(n - 1) + "\r\nX-Hop: " + std::to_string(n) + "\r\n",
                               "hop"));
        } else if (path == "/cut") {
            std::string r = Reply(200, "", Pattern(1000));
            Send(fd, r.substr(0, r.size() - 900));
        } else if (starts("/slow/")) {
            const std::string all = Reply(200, "", Pattern(3000));
            Send(fd, all.substr(0, all.size() - 2000));
            WaitGate(after("/slow/"));
            Send(fd, all.substr(all.size() - 2000));
        } else if (starts("/hold/")) {
            WaitGate(after("/hold/"));
            Send(fd, Reply(200, "", after("/hold/")));
        } else {
            Send(fd, Reply(404, "", "not found"));
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_accept;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::thread> m_threads;
    std::set<std::string> m_released;
    bool m_releaseAll = false;
    int m_held = 0;
    int m_connections = 0;
    std::vector<std::string> m_arrivals;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace http_test
