// online_action: the menu actions of the account service, the lobby and the co-operative
// campaign, with their payloads, as the menus hand them to the online code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "campaign/campaign_doc.h"

namespace bm::online {

struct LogIn {
    std::string name;  // trimmed
    std::string password;
};
struct LogOut {};
struct ListUsers {};
struct ChangePassword {
    std::string old_password;  // both untrimmed
    std::string new_password;
};
struct CreateUser {
    std::string name;  // trimmed
    std::string password;
};
struct DeleteUser {
    std::string name;
};
struct Standalone {};
struct FieldTapped {
    uint64_t field = 0;
};
struct OpenLobby {};
struct JoinMatch {
    std::string code;
};
struct CreateMatch {};
struct CoopBuiltin {
    uint64_t mission = 0;
};
struct CoopEditor {
    uint64_t mission = 0;
};
struct CoopSolo {
    std::optional<CampaignDoc> campaign;  // none: the built-in campaign
    uint64_t mission = 0;
};
struct CoopResume {
    CampaignDoc campaign;
};
struct TakeSide {
    uint8_t side = 0;
};
struct SetAi {
    bool ai = false;
    uint8_t side = 0;
};
struct SetTeam {
    bool own = false;
    uint8_t side = 0;
    uint8_t team = 0;
};
struct Ready {
    bool ready = false;
};
struct StartMatch {};
struct ResumeMatch {};
struct AbortMatch {};
struct LeaveLobby {};
struct SendChat {
    std::string text;
};
struct LobbyFieldTapped {
    uint64_t field = 0;
};

}  // namespace bm::online

namespace bm {

// Menu actions 34 to 59 but 52, in that order.
using OnlineAction =
    std::variant<online::LogIn, online::LogOut, online::ListUsers, online::ChangePassword, online::CreateUser,
                 online::DeleteUser, online::Standalone, online::FieldTapped, online::OpenLobby, online::JoinMatch,
                 online::CreateMatch, online::CoopBuiltin, online::CoopEditor, online::CoopSolo, online::CoopResume,
                 online::TakeSide, online::SetAi, online::SetTeam, online::Ready, online::StartMatch,
                 online::ResumeMatch, online::AbortMatch, online::LeaveLobby, online::SendChat,
                 online::LobbyFieldTapped>;

}  // namespace bm
