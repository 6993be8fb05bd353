#pragma once

#include <juce_core/juce_core.h>

// The user's Documents folder as the operating system names it, without creating it.
// An empty File when the system gives none.
juce::File getUserDocumentsFolder();
