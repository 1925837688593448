#pragma once
// Two private network namespaces joined by a veth pair, made and removed by
// one test: the panel side and the camera side. Addresses given to them exist
// only inside the namespaces, so nothing a test sends there leaves the
// machine. Needs root and iproute2's "ip"; create() says why it failed.

#include <QString>
#include <QStringList>
#include <functional>

class TestNetworkNamespaces {
public:
    TestNetworkNamespaces();
    ~TestNetworkNamespaces();
    TestNetworkNamespaces(const TestNetworkNamespaces&) = delete;
    TestNetworkNamespaces& operator=(const TestNetworkNamespaces&) = delete;

    // Makes both namespaces and the veth pair (both ends up, no addresses).
    bool create(QString* why);
    void destroy();

    QString panel() const { return panel_; }
    QString camera() const { return camera_; }
    static QString panelInterface() { return QStringLiteral("gvpanel0"); }
    static QString cameraInterface() { return QStringLiteral("gvcam0"); }

    // Runs "ip" with these arguments for real (test plumbing only).
    static bool ip(const QStringList& arguments, QString* why = nullptr);

private:
    QString panel_;
    QString camera_;
    bool created_ = false;
};

// Runs fn on a new thread that has entered the named namespace, and waits for
// it. False (with why) when the namespace could not be entered.
bool RunInNamespace(const QString& name, const std::function<void()>& fn, QString* why = nullptr);
// Moves the calling thread into the named namespace.
bool EnterNamespace(const QString& name, QString* why = nullptr);
