#pragma once

#include <juce_core/juce_core.h>

// The name of the operating system the plug-in was built for, as the about panel shows it.
juce::String getPlatformName();
