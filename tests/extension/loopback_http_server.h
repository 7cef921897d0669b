/*
 * Gives a test a real TCP peer inside its own process. Both servers open their socket in the
 * constructor, so url() names a usable address as soon as the object exists, and then run
 * accept_until on a thread of their own. That loop passes each accepted socket to the server's
 * serve(), which counts it, and the test thread reads the count through requests(). stop_ and
 * requests_ are atomic because both threads use them while the server runs. The destructor sets
 * stop_, joins the thread and only then closes the sockets.
 */
#pragma once
// HTTP servers on 127.0.0.1 for the tests of the news poll: one gives every
// request the same status and body, then closes the connection; the other
// never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velkor::test {

// A listening socket on a free port of 127.0.0.1; `port` gets its number.
inline int listen_on_loopback(int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The calls run left to right and stop at the first failure. Port 0 in the zeroed address lets
    // the system choose a free port at bind, and getsockname writes that choice back into address.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error("no loopback socket");
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Hands each connection to `take` until `stop` turns true.
inline void accept_until(int listener, const std::atomic<bool>& stop, const std::function<void(int)>& take)
{
    while (!stop) {
        pollfd waiting{listener, POLLIN, 0};
        // Waits at most 50 ms, so that stop is looked at again even when nobody connects; a
        // blocking accept would leave the destructor waiting in join.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client >= 0)
            take(client);
    }
}

class loopback_http_server {
public:
    explicit loopback_http_server(std::string body, int status = 200) : body_(std::move(body)), status_(status)
    {
        listener_ = listen_on_loopback(port_);
        worker_ = std::thread([this] { serve(); });
    }
    ~loopback_http_server()
    {
        stop_ = true;
        // The thread polls and accepts on listener_ until it ends, so the join has to come before
        // the close.
        worker_.join();
        ::close(listener_);
    }

    std::wstring url() const { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/news.xml"; }
    int requests() const { return requests_; }

    // A port on which nobody listens (bound, then closed again).
    static std::wstring closed_port_url()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return L"http://127.0.0.1:" + std::to_wstring(ntohs(address.sin_port)) + L"/news.xml";
    }

private:
    void serve()
    {
        accept_until(listener_, stop_, [this](int client) {
            // Counted before the answer goes out, so a client that has its answer is already in
            // requests().
            ++requests_;
            // The request is read away first: closing a socket with unread input can reset the
            // connection and lose the answer.
            read_request(client);
            const std::string head = "HTTP/1.1 " + std::to_string(status_) +
                " X\r\nContent-Type: application/rss+xml\r\n"
                "Content-Length: " +
                std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
            send_all(client, head);
            send_all(client, body_);
            ::close(client);
        });
    }
    static void read_request(int client)
    {
        std::string request;
        char buffer[1024];
        // Reads up to the blank line that ends the headers. A client that is silent for 2 seconds
        // or hangs up ends the reading, and serve() still sends the answer.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 2000) <= 0)
                return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }
    static void send_all(int client, const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, so the loop goes on from sent. MSG_NOSIGNAL
            // makes a closed connection an error result instead of a SIGPIPE, which would end the
            // test process.
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;  // the client gave up (an oversized answer)
            sent += static_cast<std::size_t>(n);
        }
    }

    std::string body_;
    int status_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread worker_;
};

// A server on 127.0.0.1 that takes every connection and then says
// nothing, until it is destroyed.
class silent_http_server {
public:
    silent_http_server()
    {
        listener_ = listen_on_loopback(port_);
        worker_ = std::thread([this] { serve(); });
    }
    ~silent_http_server()
    {
        stop_ = true;
        worker_.join();
        // The thread fills clients_ without a lock; after the join it belongs to this thread
        // alone.
        for (const int client : clients_)
            ::close(client);
        ::close(listener_);
    }

    std::wstring url() const { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/news.xml"; }
    int requests() const { return requests_; }

private:
    void serve()
    {
        accept_until(listener_, stop_, [this](int client) {
            // Kept open, since a close would tell the client that no answer is coming and end its
            // wait.
            clients_.push_back(client);
            ++requests_;
        });
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> clients_;
    std::thread worker_;
};

}  // namespace velkor::test
