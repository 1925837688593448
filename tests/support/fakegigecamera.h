#pragma once
// A GigE camera as the address repair meets it: it answers DISCOVERY_CMD with
// a whole discovery acknowledge and takes the maker's address-setting
// command (0xF008) for its MAC address, on UDP port 3956 inside a network
// namespace of the test. Answers go by broadcast to the sender's port, as a
// camera outside the sender's subnet answers.

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class FakeGigeCamera {
public:
    // How the camera answers an address-setting command. Unicast: to the
    // sender's own address instead of by broadcast.
    enum class Answer { Normal, Unicast, Silent, BadStatus, WrongAckId, ShortAck };

    FakeGigeCamera(const QString& netns, const QByteArray& mac, uint32_t ip, uint32_t mask,
        const QByteArray& manufacturerInfo = QByteArrayLiteral("F622 fake camera"));
    ~FakeGigeCamera();
    FakeGigeCamera(const FakeGigeCamera&) = delete;
    FakeGigeCamera& operator=(const FakeGigeCamera&) = delete;

    // Opens its socket inside the namespace and starts answering.
    bool start(QString* why);
    void stop();

    void setAnswer(Answer answer) { answer_ = answer; }
    // Called on the camera's thread when it takes a new address, before it
    // acknowledges (a test may put the address on the camera's interface).
    void onNewAddress(std::function<void(uint32_t ip, uint32_t mask)> hook) { hook_ = std::move(hook); }

    uint32_t ip() const;
    uint32_t mask() const;
    uint32_t gateway() const;
    int discoveries() const { return discoveries_; }
    int addressCommands() const { return addressCommands_; }
    QByteArray lastAddressCommand() const;

private:
    void serve();
    void answerDiscovery(const unsigned char* cmd, const void* from, unsigned fromLength);
    void answerAddress(const unsigned char* cmd, int size, const void* from, unsigned fromLength);

    QString netns_;
    std::array<unsigned char, 6> mac_ {};
    QByteArray info_;
    mutable std::mutex mutex_;
    uint32_t ip_, mask_, gateway_ = 0;
    QByteArray lastAddressCommand_;
    std::atomic<Answer> answer_ { Answer::Normal };
    std::function<void(uint32_t, uint32_t)> hook_;
    std::atomic<int> discoveries_ { 0 };
    std::atomic<int> addressCommands_ { 0 };
    std::atomic<bool> stop_ { false };
    int fd_ = -1;
    std::thread thread_;
};
