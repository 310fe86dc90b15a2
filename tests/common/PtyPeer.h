#pragma once
// The host end of the simulated link in tests: opens the registered port as a raw line.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PtyPeer
{
public:
    explicit PtyPeer(const std::string& path);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    void send(const std::vector<uint8_t>& bytes);
    // Reads until `enough` holds for what was read in this call or the time is up.
    std::vector<uint8_t> readUntil(const std::function<bool(const std::vector<uint8_t>&)>& enough,
                                   std::chrono::milliseconds timeout);
    std::vector<uint8_t> readFor(std::chrono::milliseconds time);
    // Result of one plain read once data or a hang-up is there: >0 bytes, 0 end, -1 error.
    long readOnce(std::chrono::milliseconds timeout, int* error = nullptr);
    void discardInput();

private:
    int m_fd = -1;
};
