#pragma once

// The shared drawables that the preset strip's controls start with, until the editor's first
// theme notification gives them the theme's images (EditorResources::getSharedDrawable).
namespace SharedDrawableEntries
{
    constexpr int leftArrowPressed = 0;
    constexpr int leftArrow = 1;
    constexpr int rightArrowPressed = 2;
    constexpr int rightArrow = 3;
    constexpr int nameField = 4;
    constexpr int textButtonPressed = 5;
    constexpr int textButton = 6;
    constexpr int reverbTrack = 15;
    constexpr int reverbThumb = 16;
}
