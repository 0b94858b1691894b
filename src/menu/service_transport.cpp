// service_transport: without a transport, requests and relay addresses end here unsent.
#include "menu/service_transport.h"

#include <utility>

namespace bm {

void send_service_request(ServiceRequest request) {
    // Dropped on purpose: the body may carry a password or a token.
    ServiceRequest dropped = std::move(request);
    (void)dropped;
}

bool open_relay_connection(std::string address) {
    std::string dropped = std::move(address);
    (void)dropped;
    return false;
}

}  // namespace bm
