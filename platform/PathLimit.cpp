/*
 * Compares a text's encoded length with the system's path limit, in UTF-16 units on Windows and
 * UTF-8 bytes elsewhere.
 */
#include "platform/PathLimit.h"

#if ! JUCE_WINDOWS
 #include <climits>
#endif

bool isLongerThanAnyPath (const juce::String& text)
{
   #if JUCE_WINDOWS
    return juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer()) / 2 > longestWindowsPathUnits;
   #else
    return text.getNumBytesAsUTF8() >= (size_t) PATH_MAX;
   #endif
}
