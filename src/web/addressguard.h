#pragma once
// Which hosts a page copy may fetch from, no window: a page on a public
// address never makes Linkery fetch from the machine itself or the local
// network (loopback, private, link-local, shared and unique-local ranges),
// so neither a redirect nor a resource of an outside page reaches them. A
// page on such an address itself (a router's page, a local server) may
// fetch from them: the person asked for it.
//
// Every hop of every request is checked: the host's addresses are looked up
// (in the event loop, never blocking it) and all of them must be public.
// Tests name their own public hosts through `HostTest`.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Whether an address belongs to the machine or a local network.
bool IsPrivateAddress(const QHostAddress &address);

class AddressGuard : public QObject {
    Q_OBJECT

public:
    // Says for a host name whether it is private (true) or public (false);
    // nullopt leaves it to the lookup. Tests declare test hosts with it.
    using HostTest = std::function<std::optional<bool>(const QString &host)>;

    explicit AddressGuard(QObject *parent = nullptr, HostTest test = {});

    // The page's own address, first: whether it is public decides what the
    // later checks allow. `done(true)` when the fetch may go on.
    void checkOrigin(const QUrl &url, std::function<void(bool allowed)> done);
    // Every later hop and resource.
    void check(const QUrl &url, std::function<void(bool allowed)> done);

    bool originIsPublic() const { return m_originPublic; }

private:
    void isPrivateHost(const QString &host, std::function<void(bool isPrivate)> done);

    HostTest m_test;
    bool m_originPublic = true;
    QHash<QString, bool> m_known;  // host -> private
};
