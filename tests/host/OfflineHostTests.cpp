/*
 * Exercises the offline host at three levels: OfflineHostOptions::parse on argument lists,
 * OfflineRenderer called in-process on built plug-ins, and the built command-line program started
 * as a child process. Most rendering cases engage the global bypass so that the written file can
 * be compared sample for sample with the input or with DemoSignal::make at the same rate.
 * scratchFolder gives a test its own folder for written files, which the test deletes at its end.
 * runOfflineHost and renderDemo wrap the child process: they capture its combined output and exit
 * status and read back the file it wrote.
 */
#include <gtest/gtest.h>

#include "tests/host/PluginArtefacts.h"
#include "tools/offline_host/DemoSignal.h"
#include "tools/offline_host/OfflineRenderer.h"

// The offline host, through its library core and as the command-line program a user runs.
namespace
{
    using PluginArtefacts::bothFormats;
    using PluginArtefacts::FormatCase;

    // Each call makes a new, not yet existing "run" folder under one shared parent, so tests and
    // repeated runs never see each other's files.
    juce::File scratchFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quellary-offline-host-tests")
                          .getNonexistentChildFile ("run", "");
        folder.createDirectory();
        return folder;
    }

    struct Run
    {
        int exitCode;
        juce::String output;
    };

    // The built program's path becomes the first argument, followed by the given ones. A process
    // that cannot be started reports exit code -1 with a message, so callers still get a readable
    // failure.
    Run runOfflineHost (const juce::StringArray& arguments)
    {
        juce::StringArray command { PluginArtefacts::offlineHost().getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return { -1, "could not start " + command[0] };

        // The output is read to the end before waiting, so the program cannot stall on a full
        // pipe. Stdout and stderr arrive merged in one string.
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { (int) process.getExitCode(), output };
    }

    // The built-in demo rendered by the offline host through a built plug-in, with more arguments.
    struct DemoRender
    {
        // The -1 default keeps a DemoRender that was never run from looking successful.
        Run run { -1, {} };
        juce::AudioBuffer<float> written;
        double rate = 0.0;
        // True only when the program exited with 0 and the file it wrote could be read back as
        // audio.
        bool read = false;
    };

    // With no --input the program renders its built-in demo. The output file is named after the
    // format, so both formats can write into one folder without overwriting each other.
    DemoRender renderDemo (const FormatCase& format, const juce::File& folder, const juce::StringArray& arguments)
    {
        const auto name = HostedPlugin::formatName (format.format);
        const auto output = folder.getChildFile ("demo " + name + ".wav");
        juce::StringArray command { "--format", name.toLowerCase(), "--plugin", format.plugin.getFullPathName(),
                                    "--output", output.getFullPathName() };
        command.addArray (arguments);

        DemoRender render;
        render.run = runOfflineHost (command);
        render.read = render.run.exitCode == 0 && OfflineRenderer::readAudioFile (output, render.written, render.rate).wasOk();
        return render;
    }

    // The assertions and FAIL return from this helper only, so at most the first differing sample
    // is reported. The comparison is exact: a bypassed plug-in is expected to return its input bit
    // for bit.
    void expectIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
    {
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int c = 0; c < expected.getNumChannels(); ++c)
            for (int n = 0; n < expected.getNumSamples(); ++n)
                if (actual.getSample (c, n) != expected.getSample (c, n))
                    FAIL() << "channel " << c << " differs first at sample " << n;
    }

    // With the global bypass engaged the plug-in hands its input straight back.
    const OfflineHostOptions::ParameterSetting bypassEngaged { "DryWet Bypass", "1", false };
}

// "--set-text" marks a value to be read as text, while "--set" keeps a normalised value. Spaces
// around the '=' are trimmed, so "Input Gain = -6" yields the name "Input Gain" and the value
// "-6".
TEST (OfflineHostOptions, ReadsACompleteCommandLine)
{
    OfflineHostOptions options;
    const auto result = OfflineHostOptions::parse ({ "--format", "vst2", "--plugin", "/p/q.so", "--input", "/a/in.wav",
                                                     "--output", "/a/out.wav", "--sample-rate", "44100", "--block-size", "333",
                                                     "--set", "DryWet Bypass=0", "--set-text", "Input Gain = -6",
                                                     "--warmup-seconds", "1.5" },
                                                   options);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_EQ (options.format, HostedPlugin::Format::vst2);
    EXPECT_EQ (options.plugin, juce::File ("/p/q.so"));
    EXPECT_EQ (options.input, juce::File ("/a/in.wav"));
    EXPECT_EQ (options.output, juce::File ("/a/out.wav"));
    EXPECT_EQ (options.sampleRate, 44100.0);
    EXPECT_TRUE (options.sampleRateGiven);
    EXPECT_EQ (options.blockSize, 333);
    EXPECT_EQ (options.warmupSeconds, 1.5);
    ASSERT_EQ (options.settings.size(), 2u);
    EXPECT_EQ (options.settings[0].name, "DryWet Bypass");
    EXPECT_EQ (options.settings[0].value, "0");
    EXPECT_FALSE (options.settings[0].asText);
    EXPECT_EQ (options.settings[1].name, "Input Gain");
    EXPECT_EQ (options.settings[1].value, "-6");
    EXPECT_TRUE (options.settings[1].asText);
}

// With only --output given, the format is VST3, the plug-in is the installed one and the input is
// an empty File, meaning the demo. The second parse reuses the same options and shows that "VST2"
// is accepted in upper case, with the default plug-in following the format.
TEST (OfflineHostOptions, DefaultsToTheInstalledVst3AndTheDemo)
{
    OfflineHostOptions options;
    ASSERT_TRUE (OfflineHostOptions::parse ({ "--output", "/a/out.wav" }, options).wasOk());

    EXPECT_EQ (options.format, HostedPlugin::Format::vst3);
    EXPECT_EQ (options.plugin, OfflineHostOptions::installedPlugin (HostedPlugin::Format::vst3));
    EXPECT_EQ (options.input, juce::File());
    EXPECT_EQ (options.sampleRate, 48000.0);
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_EQ (options.warmupSeconds, 0.0);

    ASSERT_TRUE (OfflineHostOptions::parse ({ "--format", "VST2", "--output", "/a/out.wav" }, options).wasOk());
    EXPECT_EQ (options.plugin, OfflineHostOptions::installedPlugin (HostedPlugin::Format::vst2));
}

// Each reason only has to appear somewhere in the error message. These cases cover a missing
// value, a zero or non-numeric sample rate, a fractional block size, a negative warm-up, an empty
// name or value, a normalised value outside 0..1, and an output path equal to the input path.
TEST (OfflineHostOptions, RefusesWrongCommandLinesWithAReason)
{
    struct BadCase
    {
        juce::StringArray arguments;
        const char* reason;
    };

    const BadCase cases[] = {
        { {}, "--output is required" },
        { { "--output" }, "--output needs a value" },
        { { "--output", "o.wav", "--format", "au" }, "--format takes vst3 or vst2" },
        { { "--output", "o.wav", "--sample-rate", "fast" }, "--sample-rate takes" },
        { { "--output", "o.wav", "--sample-rate", "0" }, "--sample-rate takes" },
        { { "--output", "o.wav", "--block-size", "0" }, "--block-size takes" },
        { { "--output", "o.wav", "--block-size", "64.5" }, "--block-size takes" },
        { { "--output", "o.wav", "--warmup-seconds", "-1" }, "--warmup-seconds takes" },
        { { "--output", "o.wav", "--set", "Pan 1" }, "Expected \"NAME=VALUE\"" },
        { { "--output", "o.wav", "--set", "=0.5" }, "Expected \"NAME=VALUE\"" },
        { { "--output", "o.wav", "--set", "Pan 1=" }, "Expected \"NAME=VALUE\"" },
        { { "--output", "o.wav", "--set", "Pan 1=1.5" }, "normalised value from 0 to 1" },
        { { "--output", "o.wav", "--set", "Pan 1=left" }, "normalised value from 0 to 1" },
        { { "--output", "o.wav", "--loud" }, "Unknown option --loud" },
        { { "--output", "o.wav", "extra" }, "Unexpected argument" },
        { { "--input", "same.wav", "--output", "same.wav" }, "must not be the input" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        OfflineHostOptions options;
        const auto result = OfflineHostOptions::parse (c.arguments, options);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
    }
}

// Block size 333 and rate 44100 are not the defaults, so the test also shows that both options
// reach the renderer and that the demo is generated at the chosen rate.
TEST (OfflineRenderer, BypassedPluginReturnsTheDemoUnchangedInBothFormats)
{
    const auto folder = scratchFolder();

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));

        OfflineHostOptions options;
        options.format = format.format;
        options.plugin = format.plugin;
        options.output = folder.getChildFile (HostedPlugin::formatName (format.format) + ".wav");
        options.sampleRate = 44100.0;
        options.blockSize = 333;
        options.settings = { bypassEngaged };

        const auto result = OfflineRenderer::run (options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        juce::AudioBuffer<float> written;
        double rate = 0.0;
        ASSERT_TRUE (OfflineRenderer::readAudioFile (options.output, written, rate).wasOk());
        EXPECT_EQ (rate, 44100.0);
        expectIdentical (written, DemoSignal::make (44100.0));
    }

    folder.deleteRecursively();
}

// No sample rate is given, so the renderer takes 22050 Hz from the file. The mono input comes back
// on both output channels.
TEST (OfflineRenderer, ProcessesAMonoInputFileAtItsOwnRate)
{
    const auto folder = scratchFolder();
    const auto inputFile = folder.getChildFile ("mono.wav");

    juce::AudioBuffer<float> mono (1, 10000);
    for (int n = 0; n < mono.getNumSamples(); ++n)
        mono.setSample (0, n, 0.5f * std::sin ((float) n * 0.05f));
    ASSERT_TRUE (OfflineRenderer::writeWavFile (inputFile, mono, 22050.0).wasOk());

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));

        OfflineHostOptions options;
        options.format = format.format;
        options.plugin = format.plugin;
        options.input = inputFile;
        options.output = folder.getChildFile ("out.wav");
        options.blockSize = 256;
        options.settings = { bypassEngaged };

        const auto result = OfflineRenderer::run (options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        juce::AudioBuffer<float> written;
        double rate = 0.0;
        ASSERT_TRUE (OfflineRenderer::readAudioFile (options.output, written, rate).wasOk());
        EXPECT_EQ (rate, 22050.0);

        juce::AudioBuffer<float> expected (2, mono.getNumSamples());
        expected.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
        expected.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());
        expectIdentical (written, expected);
    }

    // Here a rate is given explicitly and differs from the file's 22050 Hz, so the run must be
    // refused before any output file is created.
    OfflineHostOptions mismatched;
    mismatched.plugin = PluginArtefacts::vst3Bundle();
    mismatched.input = inputFile;
    mismatched.output = folder.getChildFile ("never.wav");
    mismatched.sampleRate = 48000.0;
    mismatched.sampleRateGiven = true;
    const auto refused = OfflineRenderer::run (mismatched);
    EXPECT_TRUE (refused.getErrorMessage().contains ("does not resample")) << refused.getErrorMessage();
    EXPECT_FALSE (mismatched.output.exists());

    folder.deleteRecursively();
}

// Lookup tolerates case and a missing space: "transpos7" reaches "Transpos 7". A text value goes
// through the parameter's own conversion. On the gain range, +12 dB at 0 down to -60 dB at 1, -6
// dB maps to (12 + 6) / 72 = 0.25.
TEST (OfflineRenderer, SetsParametersByNameOrIdAndRefusesUnknownNames)
{
    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));

        juce::String error;
        auto plugin = HostedPlugin::load (format.format, format.plugin, 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;

        OfflineRenderer renderer (*plugin, 48000.0, 512);
        const auto applied = renderer.applySettings ({ { "Pan3", "0.25", false },
                                                       { "transpos7", "0.75", false },
                                                       { "Input Gain", "-6", true } });
        ASSERT_TRUE (applied.wasOk()) << applied.getErrorMessage();

        EXPECT_NEAR (plugin->getParameter (plugin->findParameter ("Pan3")), 0.25f, 1.0e-6f);
        EXPECT_NEAR (plugin->getParameter (plugin->findParameter ("Transpos 7")), 0.75f, 1.0e-6f);
        EXPECT_NEAR (plugin->getParameter (plugin->findParameter ("Input Gain")), 0.25f, 1.0e-6f);

        const auto unknown = renderer.applySettings ({ { "Pan 8", "0.5", false } });
        EXPECT_TRUE (unknown.getErrorMessage().contains ("no parameter \"Pan 8\"")) << unknown.getErrorMessage();
    }
}

// The lengths sit around the 64-sample block: empty, a single sample, one short of a block,
// exactly one block, one over, and many blocks with a partial last one. The rendered length must
// always equal the input length.
TEST (OfflineRenderer, RenderedLengthMatchesTheInputForAnyBlockSize)
{
    juce::String error;
    auto plugin = HostedPlugin::load (HostedPlugin::Format::vst3, PluginArtefacts::vst3Bundle(), 48000.0, 64, error);
    ASSERT_NE (plugin, nullptr) << error;

    OfflineRenderer renderer (*plugin, 48000.0, 64);
    renderer.warmUp (0.05);

    for (int length : { 0, 1, 63, 64, 65, 1000 })
    {
        SCOPED_TRACE (length);
        juce::AudioBuffer<float> input (2, length);
        input.clear();
        EXPECT_EQ (renderer.render (input).getNumSamples(), length);
    }
}

// Passing --set "DryWet Bypass=1" on the command line must reach the plug-in just as
// ParameterSetting does in-process. The program's own report of the sample count it wrote is
// checked as well.
TEST (OfflineHostProgram, RendersTheDemoThroughEachBuiltPlugin)
{
    const auto folder = scratchFolder();

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        const auto render = renderDemo (format, folder, { "--sample-rate", "48000", "--block-size", "480", "--set", "DryWet Bypass=1" });
        ASSERT_TRUE (render.read) << render.run.output;
        EXPECT_TRUE (render.run.output.contains ("Wrote 192000 samples")) << render.run.output;
        EXPECT_EQ (render.rate, 48000.0);
        expectIdentical (render.written, DemoSignal::make (48000.0));
    }

    folder.deleteRecursively();
}

// No --set is passed, so the plug-in renders with its starting values. The peak is taken over all
// channels and must fall between -12 dBFS (about 0.251) and -1 dBFS (about 0.891).
TEST (OfflineHostProgram, TheDemoAtThePluginsDefaultSettingsLeavesHeadroom)
{
    // As the README's install renders it: the built-in phrase through the plug-in as a new
    // instance starts, after a second of warm-up. Its loudest sample stays 1 dB under full scale.
    constexpr double headroomDb = 1.0;
    const auto folder = scratchFolder();

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        const auto render = renderDemo (format, folder, { "--warmup-seconds", "1" });
        ASSERT_TRUE (render.read) << render.run.output;
        const auto& written = render.written;
        ASSERT_GT (written.getNumSamples(), 0);

        const auto peak = written.getMagnitude (0, written.getNumSamples());

        EXPECT_GT (peak, juce::Decibels::decibelsToGain (-12.0f)) << "the demo should still be heard";
        EXPECT_LE (peak, juce::Decibels::decibelsToGain (-headroomDb)) << "peak " << juce::Decibels::gainToDecibels (peak) << " dBFS";
    }

    folder.deleteRecursively();
}

// Failures while loading or rendering exit with 1, a command-line error exits with 2, and --help
// exits with 0 and prints the usage. A VST3 bundle passed with --format vst2 must fail to load as
// VST2.
TEST (OfflineHostProgram, AnswersMistakesWithAMessageAndAnExitStatus)
{
    const auto folder = scratchFolder();
    const auto output = folder.getChildFile ("never.wav").getFullPathName();

    struct MistakeCase
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };

    const MistakeCase cases[] = {
        { { "--plugin", PluginArtefacts::vst3Bundle().getFullPathName(), "--output", output, "--set", "Loudness 8=0.5" },
          1, "no parameter \"Loudness 8\"" },
        { { "--plugin", folder.getChildFile ("missing.vst3").getFullPathName(), "--output", output },
          1, "No plug-in at" },
        { { "--format", "vst2", "--plugin", PluginArtefacts::vst3Bundle().getFullPathName(), "--output", output },
          1, "Cannot load" },
        { { "--input", folder.getChildFile ("missing.wav").getFullPathName(), "--output", output },
          1, "Cannot read" },
        { { "--output", output, "--block-size", "-5" }, 2, "--block-size takes" },
        { { "--help" }, 0, "Usage: quellary-offline-host" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runOfflineHost (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }

    // None of the failing runs may leave a partly written output file behind.
    EXPECT_FALSE (juce::File (output).exists());
    folder.deleteRecursively();
}
