/*
 * Decides whether a fetch may reach a host: IsPrivateAddress judges one address, and AddressGuard
 * turns host names into such verdicts, caching each one for the life of the guard. checkOrigin has
 * to run first for a page, because it records whether the page's own host is public. check then
 * refuses private hosts only while that record says public, and lets every web address through
 * otherwise. Both refuse any scheme other than http and https without a lookup.
 */
#include "web/addressguard.h"

#include <QHostInfo>
#include <QPointer>

bool IsPrivateAddress(const QHostAddress &given)
{
    // IPv4 and IPv4-mapped IPv6 addresses both set `mapped`, so a mapped form is judged by the
    // IPv4 ranges below instead of passing as IPv6.
    QHostAddress address = given;
    bool mapped = false;
    const quint32 v4 = given.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);
    if (address.isNull() || address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() ||
        address.isUniqueLocalUnicast() || address.isMulticast() || address.isBroadcast() ||
        address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        return true;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 a = address.toIPv4Address();
        // `in` compares the top `bits` bits of the address with those of `net`; with bits 8 that
        // is the first byte alone, so any address whose first byte equals net's first byte
        // matches.
        auto in = [a](quint32 net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
        return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x7F000000, 8) ||
               in(0xA9FE0000, 16) || in(0x64400000, 10) || in(0x00000000, 8) || in(0xC0000000, 24) ||
               in(0xC6120000, 15) || a >= 0xF0000000u;
    }
    return false;
}

AddressGuard::AddressGuard(QObject *parent, HostTest test) : QObject(parent), m_test(std::move(test)) {}

void AddressGuard::checkOrigin(const QUrl &url, std::function<void(bool)> done)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        done(false);
        return;
    }
    isPrivateHost(url.host(), [this, done = std::move(done)](bool isPrivate) {
        // The origin itself is always allowed; its being private only switches the later checks
        // off.
        m_originPublic = !isPrivate;
        done(true);
    });
}

void AddressGuard::check(const QUrl &url, std::function<void(bool)> done)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        done(false);
        return;
    }
    if (!m_originPublic) {
        done(true);
        return;
    }
    isPrivateHost(url.host(), [done = std::move(done)](bool isPrivate) { done(!isPrivate); });
}

void AddressGuard::isPrivateHost(const QString &hostName, std::function<void(bool)> done)
{
    const QString host = hostName.toLower();
    // A test verdict is used as it is and never cached; nullopt falls through to the cache and the
    // lookup.
    if (m_test) {
        if (const std::optional<bool> told = m_test(host)) {
            done(*told);
            return;
        }
    }
    if (const auto known = m_known.constFind(host); known != m_known.constEnd()) {
        done(*known);
        return;
    }
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        m_known.insert(host, IsPrivateAddress(literal));
        done(m_known.value(host));
        return;
    }
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) {
        m_known.insert(host, true);
        done(true);
        return;
    }
    QPointer<AddressGuard> self(this);
    QHostInfo::lookupHost(host, this, [self, host, done = std::move(done)](const QHostInfo &info) {
        if (!self)
            return;
        // A host that cannot be looked up is let through: the request then
        // fails on its own, reaching nothing.
        bool isPrivate = false;
        for (const QHostAddress &a : info.addresses())
            isPrivate = isPrivate || IsPrivateAddress(a);
        self->m_known.insert(host, isPrivate);
        done(isPrivate);
    });
}
