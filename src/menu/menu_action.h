// menu_action: what a clicked menu item asks of the main routine or of the online code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "campaign/campaign_doc.h"

namespace bm {

// The values 34 to 59 except 52 belong to the online code; the main routine carries out the rest.
enum class MenuActionKind : uint8_t {
    NoMenu = 0, None = 1, Continue = 2, Resume = 3, NewGame = 4, Load = 5, Save = 6, Help = 7, MainMenu = 8,
    SettingsChanged = 9, Export = 10, Import = 11, UploadSave = 12, FetchSave = 13, DeleteSave = 14,
    SaveNamePrompt = 15, StartMission = 16,
    NewCampaign = 17, OpenCampaign = 18, SaveCampaign = 19, AddMission = 20, DeleteMission = 21,
    CampaignNamePrompt = 22, MissionTitlePrompt = 23, MissionGoalsPrompt = 24, MissionNextPrompt = 25,
    MissionBranchesPrompt = 26, MissionScriptPrompt = 27, TestMission = 28,
    Tutorial = 31, BackToEditor = 32,
    LogIn = 34, LogOut = 35, ListUsers = 36, ChangePassword = 37, CreateUser = 38, DeleteUser = 39, Standalone = 40,
    FieldTapped = 41, OpenLobby = 42, JoinMatch = 43, CreateMatch = 44, CoopBuiltin = 45, CoopEditor = 46,
    CoopSolo = 47, CoopResume = 48, TakeSide = 49, SetAi = 50, SetTeam = 51, SendGold = 52, Ready = 53,
    StartMatch = 54, ResumeMatch = 55, AbortMatch = 56, LeaveLobby = 57, SendChat = 58, LobbyFieldTapped = 59,
};

// An action with its payload: a list index (slot, mission, field), an amount or a side, up to two
// texts (name and password, old and new), a flag or team, and a campaign document.
struct MenuAction {
    MenuActionKind kind = MenuActionKind::None;
    uint64_t index = 0;
    int32_t amount = 0;
    uint8_t side = 0;
    uint8_t team = 0;
    bool flag = false;
    std::string text;
    std::string text2;
    std::optional<CampaignDoc> doc;
};

inline bool is_online_action(MenuActionKind kind) {
    const uint8_t v = static_cast<uint8_t>(kind);
    return v >= 34 && v <= 59 && v != 52;
}

}  // namespace bm
