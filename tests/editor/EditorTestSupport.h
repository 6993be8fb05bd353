#pragma once

#include <memory>

#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// Opens the plug-in's editor on a processor the way a host does (without a window) and closes
// it again when the handle goes.
namespace EditorTestSupport
{
    using EditorPointer = std::unique_ptr<SaldenoStudioTarnholmAudioProcessorEditor>;

    inline EditorPointer open (SaldenoStudioTarnholmAudioProcessor& processor)
    {
        return EditorPointer (dynamic_cast<SaldenoStudioTarnholmAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    }

    // A host's state of this processor with the editor's shared fields set as given.
    inline juce::MemoryBlock stateWith (SaldenoStudioTarnholmAudioProcessor& processor, int sizeState, int focusId)
    {
        const auto oldSize = *processor.getSizeState();
        const auto oldFocus = *processor.getFocusId();
        *processor.getSizeState() = sizeState;
        *processor.getFocusId() = focusId;

        juce::MemoryBlock state;
        processor.getStateInformation (state);

        *processor.getSizeState() = oldSize;
        *processor.getFocusId() = oldFocus;
        return state;
    }
}
