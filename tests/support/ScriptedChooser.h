#pragma once

#include <functional>

#include "presets/PresetFileChooser.h"

// Answers the store's file dialogs without a window: at once with `answer`, or, with
// answerLater set, whenever the test calls answerPending.
class ScriptedChooser : public PresetFileChooser
{
public:
    void chooseFile (Mode mode, const juce::File& start, std::function<void (const juce::File&)> onChosen) override
    {
        ++calls;
        lastMode = mode;
        lastStart = start;

        if (answerLater)
            pending = std::move (onChosen);
        else
            onChosen (answer);
    }

    void answerPending (const juce::File& file)
    {
        auto callback = std::move (pending);
        callback (file);
    }

    juce::File answer;
    bool answerLater = false;
    int calls = 0;
    Mode lastMode = Mode::open;
    juce::File lastStart;
    std::function<void (const juce::File&)> pending;
};
