/*
 * Turns the command-line arguments into an OfflineHostOptions. parse resets the options and walks
 * the arguments, pairing each known option with the argument after it. It checks numbers against
 * fixed ranges and collects --set and --set-text in order through readSetting. Last, it fills in
 * the default plug-in path and checks the output against the input. The first problem ends parsing
 * with a message, and --help ends it at once with success.
 */
#include "tools/offline_host/OfflineHostOptions.h"

namespace
{
    // The limits parse enforces; its error messages and the help text quote the same numbers, so
    // they must change together.
    constexpr double kMinimumSampleRate = 8000.0;
    constexpr double kMaximumSampleRate = 384000.0;
    constexpr int kMaximumBlockSize = 65536;
    constexpr double kMaximumWarmupSeconds = 600.0;

    bool isNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // Only digits, signs, points and exponent letters pass, so text such as "48k" is refused
        // rather than read for its leading number. The self-comparison is false only for NaN.
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE")
               && trimmed.getDoubleValue() == trimmed.getDoubleValue(); // not NaN
    }

    juce::Result readSetting (const juce::String& argument, bool asText, OfflineHostOptions& options)
    {
        // Only the first '=' splits, so "A=B=C" gives name "A" and value "B=C". With no '=' at
        // all, the check below fails whatever the substrings hold.
        const auto equals = argument.indexOfChar ('=');
        const auto name = argument.substring (0, equals).trim();
        const auto value = argument.substring (equals + 1).trim();

        if (equals < 0 || name.isEmpty() || value.isEmpty())
            return juce::Result::fail ("Expected \"NAME=VALUE\", got \"" + argument + "\"");

        // Text values pass unchecked here; the plug-in's own conversion judges them later, in
        // applySettings. A numeric value must lie in [0, 1]: "0.5" passes, while "1.5" or "abc"
        // fails.
        if (! asText)
        {
            const auto number = value.getDoubleValue();
            if (! isNumber (value) || number < 0.0 || number > 1.0)
                return juce::Result::fail ("\"" + name + "\": --set takes a normalised value from 0 to 1, got \"" + value
                                           + "\" (use --set-text for a value as the plug-in shows it)");
        }

        // Kept in command-line order, so when one parameter is set twice, the later setting is the
        // one that stays.
        options.settings.push_back ({ name, value, asText });
        return juce::Result::ok();
    }
}

juce::File OfflineHostOptions::installedPlugin (HostedPlugin::Format format)
{
    // The path is only built here; a missing file is reported later, when HostedPlugin::load
    // checks it.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (format == HostedPlugin::Format::vst2)
        return home.getChildFile (".vst").getChildFile ("libSaldeno Studio Quellary.so");

    return home.getChildFile (".vst3").getChildFile ("Saldeno Studio Quellary.vst3");
}

juce::Result OfflineHostOptions::parse (const juce::StringArray& arguments, OfflineHostOptions& options)
{
    // Resetting first means nothing from an earlier parse carries over. pluginGiven exists because
    // the default plug-in path depends on the final --format.
    options = {};
    bool pluginGiven = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];

        if (option == "--help" || option == "-h")
        {
            // Returns before any later argument is examined and before the --output requirement,
            // so "--help" alone succeeds.
            options.showHelp = true;
            return juce::Result::ok();
        }

        if (! option.startsWith ("--"))
            return juce::Result::fail ("Unexpected argument \"" + option + "\"");

        // Every option except --help takes a value, so anything not listed is unknown. The next
        // argument is taken as the value even when it starts with "--".
        static const juce::StringArray valuedOptions { "--plugin", "--format", "--input", "--output", "--sample-rate",
                                                       "--block-size", "--warmup-seconds", "--set", "--set-text" };
        if (! valuedOptions.contains (option))
            return juce::Result::fail ("Unknown option " + option + " (see --help)");

        if (i + 1 >= arguments.size())
            return juce::Result::fail (option + " needs a value");

        const auto value = arguments[++i];

        if (option == "--plugin")
        {
            // Relative paths resolve against the working directory at parse time.
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            pluginGiven = true;
        }
        else if (option == "--format")
        {
            const auto format = value.toLowerCase();
            if (format != "vst3" && format != "vst2")
                return juce::Result::fail ("--format takes vst3 or vst2, got \"" + value + "\"");

            // Compared in lower case, so "VST2" and "vst2" both select the VST2 format.
            options.format = format == "vst2" ? HostedPlugin::Format::vst2 : HostedPlugin::Format::vst3;
        }
        else if (option == "--input")
        {
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (option == "--output")
        {
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (option == "--sample-rate")
        {
            options.sampleRate = value.getDoubleValue();
            // Marks an explicit rate so that run can refuse an input file recorded at another
            // rate; without it, the file's own rate is used.
            options.sampleRateGiven = true;
            if (! isNumber (value) || options.sampleRate < kMinimumSampleRate || options.sampleRate > kMaximumSampleRate)
                return juce::Result::fail ("--sample-rate takes a rate from 8000 to 384000 Hz, got \"" + value + "\"");
        }
        else if (option == "--block-size")
        {
            options.blockSize = value.getIntValue();
            // Only plain digits pass, so "-5", "512.0" and "1e3" are refused before the range
            // check.
            if (! value.containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > kMaximumBlockSize)
                return juce::Result::fail ("--block-size takes a whole number from 1 to 65536, got \"" + value + "\"");
        }
        else if (option == "--warmup-seconds")
        {
            options.warmupSeconds = value.getDoubleValue();
            if (! isNumber (value) || options.warmupSeconds < 0.0 || options.warmupSeconds > kMaximumWarmupSeconds)
                return juce::Result::fail ("--warmup-seconds takes a number from 0 to 600, got \"" + value + "\"");
        }
        else if (option == "--set" || option == "--set-text")
        {
            const auto result = readSetting (value, option == "--set-text", options);
            if (result.failed())
                return result;
        }
        else
        {
            jassertfalse; // a valued option without its branch
        }
    }

    // Applied after the loop, so that "--format vst2" picks the VST2 default even when it comes
    // after the other options.
    if (! pluginGiven)
        options.plugin = installedPlugin (options.format);

    // A default-constructed File means --output never appeared.
    if (options.output == juce::File())
        return juce::Result::fail ("--output is required: the WAV file to write");

    // The check only applies when an input was given; without --input, the demo signal is used and
    // any output path is accepted.
    if (options.input != juce::File() && options.input == options.output)
        return juce::Result::fail ("--output must not be the input file");

    return juce::Result::ok();
}

juce::String OfflineHostOptions::helpText()
{
    // The ranges and defaults in this text mirror the constants above and the defaults in
    // OfflineHostOptions.
    return juce::String (R"(Usage: quellary-offline-host --output FILE [options]

Loads a built Saldeno Studio Quellary plug-in the way a DAW does, renders audio through it
offline and writes the result as a 32-bit float stereo WAV file.

Options:
  --output FILE            the WAV file to write (required; replaced if it exists)
  --input FILE             the audio file to process (WAV, AIFF, FLAC or Ogg Vorbis; mono is
                           fed to both channels). Without it, a built-in 4-second demo phrase.
  --format vst3|vst2       which deliverable to load (default vst3)
  --plugin PATH            the .vst3 bundle or the VST2 .so to load (default: the installed one,
                           ~/.vst3/Saldeno Studio Quellary.vst3 or ~/.vst/libSaldeno Studio Quellary.so)
  --sample-rate HZ         the rate to render at (default 48000; with --input, the file's own
                           rate, and a different rate is refused: nothing is resampled)
  --block-size N           samples per processing call (default 512)
  --set "NAME=VALUE"       sets a parameter to a normalised value from 0 to 1 before rendering
                           (e.g. "DryWet Bypass=0" switches the global bypass off)
  --set-text "NAME=TEXT"   sets a parameter from a value written as the plug-in shows it, read
                           by the plug-in's own text-to-value function (e.g. "Transpos 1=7",
                           "Input Gain=-6" for a 6 dB cut)
  --warmup-seconds S       before rendering, process silence for S seconds of real time while
                           pumping messages, with the transport standing still as a DAW's does
                           before it plays, so that what glides to the settings made with --set
                           has arrived when the render starts (default 0)
  --help                   shows this text

NAME is the parameter's name as the host lists it ("DryWet Bypass", "Pan3", "Loudness 7") or
its ID (the name in lower case without blanks: "drywetbypass"). --set and --set-text may be
repeated; they are applied in order after the plug-in is prepared.

Exit status: 0 on success, 1 when the render fails, 2 for a wrong command line.
)");
}
