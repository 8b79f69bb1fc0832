#pragma once
// The names sounds are addressed by. A clip is found by its enumerator's text ("SE_CupIn"), so the texts below
// are also the clip names of the sound pool. Values are stable: scene content stores them.
#include <array>
#include <climits>
#include <string_view>

class SoundName {
public:
    enum class Bgm : int {
        BGM_Title = 0,
        BGM_Game = 1,
    };

    enum class Se : int {
        SE_ButtonNormal = 0,
        SE_ButtonCancel = 1,
        SE_CrossWall = 2,
        SE_Sofa = 3,
        SE_Cardboard = 4,
        SE_FryingPan = 5,
        SE_PlasticMiddle = 6,
        SE_PlasticSmall = 7,
        SE_Bed = 8,
        SE_Floor_1 = 9,
        SE_Floor_2 = 10,
        SE_Floor_3 = 11,
        SE_Book = 12,
        SE_WashingMachine = 13,
        SE_SinkSink = 14,
        SE_HardWood = 15,
        SE_WindowGlass = 16,
        SE_Can = 17,
        SE_LightWood = 18,
        SE_IronFryingPan = 19,
        SE_Pot_1 = 20,
        SE_Pot_2 = 21,
        SE_Pot_3 = 22,
        SE_Pot_4 = 23,
        SE_Pottery = 24,
        SE_WoodenDoor = 25,
        SE_LevelUp = 26,
        SE_CupIn = 27,
        SE_DiamondGet = 28,
    };

    // "No sound" in a scene component's sound field. Names no enumerator of either enumeration.
    static constexpr int None = INT_MIN;

    static constexpr std::array<std::string_view, 2> BgmNames = {"BGM_Title", "BGM_Game"};
    static constexpr std::array<std::string_view, 29> SeNames = {
        "SE_ButtonNormal",  "SE_ButtonCancel",   "SE_CrossWall", "SE_Sofa",     "SE_Cardboard",   "SE_FryingPan",
        "SE_PlasticMiddle", "SE_PlasticSmall",   "SE_Bed",       "SE_Floor_1",  "SE_Floor_2",     "SE_Floor_3",
        "SE_Book",          "SE_WashingMachine", "SE_SinkSink",  "SE_HardWood", "SE_WindowGlass", "SE_Can",
        "SE_LightWood",     "SE_IronFryingPan",  "SE_Pot_1",     "SE_Pot_2",    "SE_Pot_3",       "SE_Pot_4",
        "SE_Pottery",       "SE_WoodenDoor",     "SE_LevelUp",   "SE_CupIn",    "SE_DiamondGet",
    };

    // The enumerator's text; empty for a value that is no enumerator (None included), which names no clip.
    static constexpr std::string_view ToString(Bgm value) {
        const int i = static_cast<int>(value);
        return i >= 0 && i < static_cast<int>(BgmNames.size()) ? BgmNames[static_cast<std::size_t>(i)]
                                                               : std::string_view{};
    }
    static constexpr std::string_view ToString(Se value) {
        const int i = static_cast<int>(value);
        return i >= 0 && i < static_cast<int>(SeNames.size()) ? SeNames[static_cast<std::size_t>(i)]
                                                              : std::string_view{};
    }
};
