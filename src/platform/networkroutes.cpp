#include "platform/networkroutes.h"

#include <QFile>
#include <QList>

namespace platform {
namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

bool usable(const QByteArray &interface, const QByteArray &flagsHex)
{
    bool ok = false;
    const unsigned flags = flagsHex.toUInt(&ok, 16);
    return ok && interface != "lo" && (flags & kRouteUp) && !(flags & kRouteReject);
}

// "Iface Destination Gateway Flags ..." after a line of column names.
bool anyIpv4Route(const QByteArray &table)
{
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() >= 4 && usable(fields[0], fields[3]))
            return true;
    }
    return false;
}

// "destination prefix source prefix next-hop metric refcount use flags iface".
bool anyIpv6Route(const QByteArray &table)
{
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 10 && usable(fields[9], fields[8]))
            return true;
    }
    return false;
}

}  // namespace

bool RoutesLeaveMachine(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes)
{
    return anyIpv4Route(ipv4Routes) || anyIpv6Route(ipv6Routes);
}

bool HasNetworkRoute()
{
    QFile ipv4(QStringLiteral("/proc/net/route"));
    QFile ipv6(QStringLiteral("/proc/net/ipv6_route"));
    const bool readable4 = ipv4.open(QIODevice::ReadOnly);
    const bool readable6 = ipv6.open(QIODevice::ReadOnly);
    if (!readable4 && !readable6)
        return true;
    // Small files of the kernel: read to their end, not by their size.
    return RoutesLeaveMachine(readable4 ? ipv4.readAll() : QByteArray(), readable6 ? ipv6.readAll() : QByteArray());
}

}  // namespace platform
