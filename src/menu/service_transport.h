// service_transport: the one door between the game's clients and the account service and match
// relay. This build has no transport: what is handed here never leaves the machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// One formed request of the account, cloud-save and campaign service. `path` is the whole
// request text ("api/saves?name=My%20save"); `body` is the compact JSON object of the request,
// the saved-game or profile text of an upload, or empty. Bodies may hold a password or a save,
// so a request is never printed.
struct ServiceRequest {
    uint8_t kind = 255;  // the CloudRequest value
    std::string_view method;
    std::string path;
    std::string body;
};

// Hands a request to the service. There is no transport: the request is dropped here, and the
// client ends it in the next poll with the outcome the game gives a request that gets no answer.
// A transport replaces this function and fills the client's results from the answers.
void send_service_request(ServiceRequest request);

// Opens the match relay at `address` ("/api/netplay/ws?name=..."). There is no transport: nothing
// is opened and the result is always false.
bool open_relay_connection(std::string address);

}  // namespace bm
