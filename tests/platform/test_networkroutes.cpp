// Whether the machine has a way out, from the kernel's route tables.
#include "platform/networkroutes.h"

#include <gtest/gtest.h>

namespace {

// The IPv4 table's column line; the cases add rows under it, and a table with only this line
// counts as having no route.
const QByteArray kIpv4Head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkRoutes, OnlyARouteThatIsUpOnAnotherInterfaceThanLoopbackLeads)
{
    // Two IPv6 rows, both on lo, which must not count as a way out on their own.
    const QByteArray ipv6Loopback =
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "00000000 00000004 00000000 80200001       lo\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200       lo\n";
    // what names each case, ipv4 and ipv6 hold the text of the two tables, and out is the expected
    // answer.
    const struct {
        const char *what;
        QByteArray ipv4, ipv6;
        bool out;
    } cases[] = {
        {"nothing at all", "", "", false},
        {"column names only, loopback reject routes", kIpv4Head, ipv6Loopback, false},
        {"a default route", kIpv4Head + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "", true},
        {"a local network only", kIpv4Head + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "", true},
        {"a route that is down", kIpv4Head + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "", false},
        {"IPv6 alone",  kIpv4Head,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
         "00000400 00000002 00000000 00000003     eth0\n", true},
        {"a reject route elsewhere", "",
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
         "ffffffff 00000001 00000000 00200201     eth0\n", false},
    };
    // The table text is passed in directly, so the result does not depend on this machine's
    // routes. The down case differs from the default route case only in its Flags column.
    for (const auto &c : cases)
        EXPECT_EQ(platform::RoutesLeaveMachine(c.ipv4, c.ipv6), c.out) << c.what;
}

}  // namespace
