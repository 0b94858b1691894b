// Tests of key bindings: defaults, stored names, swaps and key names.
#include "ui/key_bindings.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks how actions, stored key names and key codes map onto one another. The map in the settings
// holds only departures from the built-in keys: key_for_action reads an action's entry there and
// falls back on the default when the entry is absent or unreadable, while an empty entry means no
// key. rebind_key writes these entries and reset_key_bindings clears them.
TEST(KeyBindings, DefaultsWithAnEmptyMap) {
    const std::map<std::string, std::string> keys;
    EXPECT_EQ(key_for_action(keys, command_action(KeyCommand::CamForward)), 87);
    EXPECT_EQ(key_for_action(keys, tool_action(0)), 49);
    EXPECT_EQ(key_for_action(keys, tool_action(20)), 78);
    EXPECT_EQ(key_for_action(keys, tool_action(21)), no_key);
    EXPECT_EQ(key_for_action(keys, command_action(KeyCommand::VolumeDown)), 45);
    EXPECT_EQ(key_name(511), "-");
    EXPECT_EQ(key_name(65474), "?");
    EXPECT_EQ(key_name(65513), "Alt");
    EXPECT_EQ(key_name(92), "\\");
}

TEST(KeyBindings, SixtySixActionsInSettingsOrder) {
    const std::vector<KeyAction> actions = bindable_actions();
    ASSERT_EQ(actions.size(), 66u);
    EXPECT_EQ(key_action_name(actions[0]), "tool0");
    EXPECT_EQ(key_action_name(actions[51]), "tool51");
    EXPECT_EQ(key_action_name(actions[52]), "cam_forward");
    EXPECT_EQ(key_action_name(actions[65]), "help");
}

TEST(KeyBindings, RebindingSwapsWithTheActionThatHadTheKey) {
    Settings settings;
    rebind_key(settings, tool_action(0), 'K');
    // K was tool 12's default, so tool 12 takes over tool 0's old key, 1, and both changes are
    // stored.
    EXPECT_EQ(settings.keys, (std::map<std::string, std::string>{{"tool0", "K"}, {"tool12", "1"}}));
    EXPECT_EQ(key_for_action(settings.keys, tool_action(12)), '1');
    rebind_key(settings, tool_action(1), 'Z');
    // No action holds Z, so only tool1 joins the two earlier entries: 2 + 1 = 3.
    EXPECT_EQ(settings.keys.size(), 3u);
    EXPECT_EQ(settings.keys["tool1"], "Z");
    reset_key_bindings(settings);
    EXPECT_TRUE(settings.keys.empty());
    EXPECT_EQ(key_for_action(settings.keys, tool_action(0)), '1');
}

TEST(KeyBindings, BadStoredNamesLeaveTheDefault) {
    struct Row {
        std::string stored;
        uint16_t key;
    };
    // Tool 3 defaults to 52, the character 4. Names are case-sensitive, so "k" is refused where
    // "K" is accepted.
    for (const Row& row : std::vector<Row>{{"F5", 52}, {"Foo", 52}, {"k", 52}, {"-", 45}, {"", no_key}, {"Num+", 65451}}) {
        SCOPED_TRACE(row.stored);
        std::map<std::string, std::string> keys{{"tool3", row.stored}};
        EXPECT_EQ(key_for_action(keys, tool_action(3)), row.key);
    }
}

TEST(KeyBindings, AnActionLeftWithoutAKeyIsStoredEmptyAndReadsBackAsNone) {
    Settings settings;
    // Tool 30 has no key; giving it W leaves the camera's forward action without one.
    rebind_key(settings, tool_action(30), 'W');
    // The entry must exist though empty: if it were absent, the default W would come back and two
    // actions would share it.
    EXPECT_EQ(settings.keys["cam_forward"], "");
    EXPECT_EQ(key_for_action(settings.keys, command_action(KeyCommand::CamForward)), no_key);
    EXPECT_EQ(key_for_action(settings.keys, tool_action(30)), 'W');
    // The minus key's own action keeps it.
    EXPECT_EQ(key_for_action(settings.keys, command_action(KeyCommand::VolumeDown)), '-');
}

}  // namespace
}  // namespace bm
