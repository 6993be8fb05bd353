#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "tests/support/TemporaryHome.h"
#include "tests/support/XServer.h"

// Every benchmark program runs with JUCE's message thread (this one; parameter callbacks need it)
// and HOME in a temporary folder, since the processor keeps its preset folder under Documents.
// On a display without a window manager the atoms JUCE's windows need exist before JUCE starts.
int main (int argc, char** argv)
{
    TemporaryHome home;
    XServer::internWindowManagerAtoms();
    XServer::tolerateVanishedWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
