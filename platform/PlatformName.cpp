/*
 * Chosen at compile time: any build other than Windows reports Linux.
 */
#include "platform/PlatformName.h"

juce::String getPlatformName()
{
   #if JUCE_WINDOWS
    return "Windows";
   #else
    return "Linux";
   #endif
}
