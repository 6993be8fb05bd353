#include "editor/theme/ThemeManager.h"

ThemeManager::ThemeManager (juce::Component* editorToRepaint, juce::RangedAudioParameter* themeParameterToFollow)
    : editor (editorToRepaint), themeParameter (themeParameterToFollow)
{
    if (themeParameter != nullptr)
        themeIndex = (int) themeParameter->convertFrom0to1 (themeParameter->getValue());

    applyTheme();
    notifyListeners();

    // The index was read above, so no initial update is asked of the attachment.
    if (themeParameter != nullptr)
        attachment = std::make_unique<juce::ParameterAttachment> (*themeParameter,
                                                                  [this] (float value) { themeParameterChanged (value); });
}

ThemeManager::~ThemeManager()
{
    // The attachment goes first so that no late parameter change reaches a half-destroyed manager.
    attachment.reset();
}

void ThemeManager::applyTheme()
{
    colours.setTheme (themeIndex);
    images.load (themeIndex);
}

void ThemeManager::addListener (ResourceChanger* listener)
{
    listeners.push_back (listener);
}

void ThemeManager::notifyListeners()
{
    for (auto* listener : listeners)
        listener->changeResource();
}

void ThemeManager::updateTheme()
{
    applyTheme();
    notifyListeners();
}

void ThemeManager::updateThemeAndRepaint()
{
    updateTheme();

    if (editor != nullptr)
        editor->repaint();
}

void ThemeManager::themeParameterChanged (float newValue)
{
    themeIndex = (int) newValue;
    applyTheme();
    notifyListeners();

    if (editor != nullptr)
        editor->repaint();
}
