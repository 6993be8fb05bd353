#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "tests/support/TemporaryHome.h"
#ifndef _WIN32
 #include "tests/support/XServer.h"
#endif

// Every test binary runs with JUCE initialised and HOME pointed at a fresh temporary folder,
// so nothing a test does reaches the real user's Documents folder. On a display without a window
// manager (Xvfb) the atoms a window manager would have made exist before JUCE reads them, and a
// window that another test program closed is no reason to end this one.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    TemporaryHome home;
   #ifndef _WIN32
    XServer::internWindowManagerAtoms();
    XServer::tolerateVanishedWindows();
   #endif
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
