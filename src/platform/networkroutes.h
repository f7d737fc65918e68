#pragma once
// Whether this machine has any way out to a network: a route on an
// interface other than the loopback one. Without one (no cable, no wireless,
// nothing up) no address beyond the machine itself can be reached, and a
// failure to reach one says nothing about the address.

#include <QByteArray>

namespace platform {

// From the kernel's route tables as /proc/net/route and /proc/net/ipv6_route
// give them: a route that is up, not a reject route, on an interface other
// than "lo".
bool RoutesLeaveMachine(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes);

// The same for this machine now; true where the tables cannot be read, so
// that nothing is judged offline on a guess.
bool HasNetworkRoute();

}  // namespace platform
