#pragma once

#include <array>

// How the theme images are named in the embedded data, shared by the image generator (which
// writes "<prefix>_<role>.png") and ThemeImages (which decodes "<prefix>_<role>_png").
// The role list is repeated in resources/CMakeLists.txt, which embeds the generated files.
namespace ThemeImageNames
{
    constexpr int slotCount = 41;
    constexpr int themeCount = 6;
    constexpr int dryWetKnobSlot = 20;
    constexpr int knobSlot = 28;
    constexpr int sizeButtonPressedSlot = 17;

    // Colour prefix of each theme's images, theme 0 to 5.
    constexpr std::array<const char*, themeCount> themePrefixes { "blue", "aqua", "mint", "orange", "yellow", "violet" };

    // The role of every slot; nullptr marks a slot that no theme fills.
    constexpr std::array<const char*, slotCount> slotRoles {
        "main_background",     // 0
        "meter_track",         // 1
        "reverb_track",        // 2
        "reverb_thumb",        // 3
        "gain_thumb",          // 4
        "left_arrow",          // 5
        "left_arrow_pressed",  // 6
        "right_arrow",         // 7
        "right_arrow_pressed", // 8
        "name_field",          // 9
        "quick_preset_lit",    // 10
        "quick_preset_unlit",  // 11
        "text_button",         // 12
        "text_button_pressed", // 13
        "upper_header",        // 14
        "lower_header",        // 15
        "size_button",         // 16
        "size_button_pressed", // 17
        "knob_block",          // 18
        "dry_wet_background",  // 19
        "dry_wet_knob",        // 20
        "value_label",         // 21
        "bypass_on",           // 22
        "bypass_off",          // 23
        "stage_front",         // 24
        "stage_back",          // 25
        nullptr,               // 26
        nullptr,               // 27
        "knob",                // 28, built on request only
        "message_background",  // 29
        nullptr, nullptr, nullptr, nullptr, // 30 to 33
        "about_picture",       // 34
        "midi_on",             // 35
        "midi_off",            // 36
        "hightpass_on",        // 37
        "hightpass_off",       // 38
        "randomise",           // 39
        "randomise_pressed",   // 40
    };

    // Themes 2, 3 and 4 share one neutral pressed size button.
    constexpr const char* sharedSizeButtonPressed = "neutral_size_button_pressed";

    constexpr bool sharesSizeButtonPressed (int theme) { return theme >= 2 && theme <= 4; }

    // The theme whose images an index loads: 0 to 4 their own, anything else the last set.
    constexpr int imageSetFor (int themeIndex) { return (themeIndex >= 0 && themeIndex <= 4) ? themeIndex : 5; }

    constexpr int sharedDrawableCount = 29;
}
