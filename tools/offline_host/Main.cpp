/*
 * Parses the command line and answers a bad one (exit 2) or --help before JUCE is set up. It then
 * runs the render, sends each log line to standard output, and exits with 1 if the render fails.
 */
#include <juce_events/juce_events.h>

#include "tools/offline_host/OfflineRenderer.h"

#include <iostream>

// quellary-offline-host: renders audio through a built plug-in from the command line.
int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    OfflineHostOptions options;
    const auto parsed = OfflineHostOptions::parse (arguments, options);

    if (parsed.failed())
    {
        std::cerr << "quellary-offline-host: " << parsed.getErrorMessage() << "\n";
        return 2;
    }

    if (options.showHelp)
    {
        std::cout << OfflineHostOptions::helpText();
        return 0;
    }

    // Sets up JUCE, including the message manager on this thread that the renderer pumps, and
    // keeps it until main returns.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto result = OfflineRenderer::run (options, [] (const juce::String& line) { std::cout << line << std::endl; });

    if (result.failed())
    {
        std::cerr << "quellary-offline-host: " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
