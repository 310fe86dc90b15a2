/*
 * Binds a TCP socket to the loopback address on a port the kernel picks, then serves connections
 * one at a time on a background thread. For each connection it reads the request up to the blank
 * line that ends the headers, counts it, and sends the fixed status and body before closing the
 * connection. Destruction sets the stop flag and shuts the listening socket so that the blocked
 * accept returns, then joins the thread. If setup fails there is no thread, and the port stays 0.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A one-page web server on 127.0.0.1 for the update check: every request gets the same
// reply. It counts the requests so a test can tell whether the check asked at all.
class TinyHttpServer
{
public:
    explicit TinyHttpServer(std::string body, int status = 200)
        : m_body(std::move(body)), m_status(status)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The zeroed address has port 0, so the kernel picks a free port and getsockname reads it
        // back; on any failure the constructor returns before starting the thread.
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TinyHttpServer()
    {
        // The flag ends the loop, and the shutdown on the next line makes the blocked accept4 fail
        // so that serve returns.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    std::string url(const std::string& path = "/version.html") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int requests() const { return m_requests; }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // Reached after the destructor's shutdown, which ends the server thread.
            if (client < 0)
                return;
            std::string request;
            char chunk[1024];
            // Stops at the end of the headers, or when the client closes or errors; a request body
            // is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                request.append(chunk, static_cast<size_t>(n));
            }
            // Counted even when the read ended early; it is atomic because the test thread reads
            // it through requests().
            ++m_requests;
            const std::string reply = "HTTP/1.1 " + std::to_string(m_status) +
                                      " Status\r\nContent-Type: text/html\r\nContent-Length: " +
                                      std::to_string(m_body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + m_body;
            // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE in the test
            // process.
            [[maybe_unused]] ssize_t sent =
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string m_body;
    int m_status;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
