/*
 * Runs one offline render. run gets the input from a file or the demo signal and loads the
 * plug-in. Inside a scope, an OfflineRenderer prepares the plug-in, applies the settings,
 * optionally warms up, and renders in blocks through one reused two-channel buffer. Leaving the
 * scope releases the plug-in, and only then is the result written as a float WAV file. Between
 * steps, the message loop is pumped so that work the plug-in posts to the message thread gets
 * done.
 */
#include "tools/offline_host/OfflineRenderer.h"

#include "tools/offline_host/DemoSignal.h"

namespace
{
    // How much audio is rendered between two passes of the message loop.
    constexpr double kSecondsBetweenMessagePumps = 0.05;

    void say (const OfflineRenderer::Log& log, const juce::String& line)
    {
        // An empty Log makes logging silent rather than an error.
        if (log)
            log (line);
    }
}

// block is allocated once at the prepared size; neither warmUp nor render ever passes the plug-in
// more samples than that.
OfflineRenderer::OfflineRenderer (HostedPlugin& p, double rate, int size)
    : plugin (p), sampleRate (rate), blockSize (size), block (2, size)
{
    plugin.prepare (sampleRate, blockSize);
    // A zero-length pump gives anything that prepare posted one pass before settings are applied.
    pumpMessages (0);
}

OfflineRenderer::~OfflineRenderer()
{
    plugin.release();
}

juce::Result OfflineRenderer::applySettings (const std::vector<OfflineHostOptions::ParameterSetting>& settings, const Log& log)
{
    for (const auto& setting : settings)
    {
        // The first failing setting stops the loop; settings already applied stay in effect.
        const auto index = plugin.findParameter (setting.name);

        if (index < 0)
            return juce::Result::fail ("The plug-in has no parameter \"" + setting.name + "\"");

        if (setting.asText)
        {
            if (! plugin.setParameterFromText (index, setting.value))
                return juce::Result::fail ("The plug-in did not accept \"" + setting.value + "\" for \"" + setting.name + "\"");
        }
        else
        {
            // parse has already checked that the value lies in [0, 1].
            plugin.setParameter (index, (float) setting.value.getDoubleValue());
        }

        // The value is read back from the plug-in, so the log shows what the plug-in made of the
        // setting rather than what was asked.
        say (log, plugin.getParameterName (index) + " = " + juce::String (plugin.getParameter (index), 6)
                      + " (" + plugin.getParameterText (index) + ")");
    }

    pumpMessages (0);
    return juce::Result::ok();
}

void OfflineRenderer::warmUp (double seconds)
{
    // As much audio as the seconds hold, for what ramps within the plug-in, spread over at least
    // as long on the wall clock, for what loads on other threads. The number of blocks never
    // depends on how fast the machine runs them: a plug-in's modulation runs on with every block,
    // so a block more or less would render another phrase.
    const auto blocks = (juce::int64) std::ceil (seconds * sampleRate / blockSize);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // As a DAW's blocks while it stands still: the render then starts at the timeline's start.
    plugin.setTransportPlaying (false);

    for (juce::int64 b = 0; b < blocks; ++b)
    {
        block.clear();
        plugin.process (block);

        // Block b+1 is due at its share of the wall-clock span: with 188 blocks over 2 s, block 94
        // is due 1000 ms after the start. When the loop is behind schedule, it pumps for 0 ms and
        // catches up without waiting.
        const auto due = start + 1000.0 * seconds * (double) (b + 1) / (double) blocks;
        pumpMessages (juce::jmax (0, (int) std::ceil (due - juce::Time::getMillisecondCounterHiRes())));
    }

    // Restored before render, so the rendered audio sees a playing transport.
    plugin.setTransportPlaying (true);
}

juce::AudioBuffer<float> OfflineRenderer::render (const juce::AudioBuffer<float>& input)
{
    const auto length = input.getNumSamples();
    const auto inputChannels = input.getNumChannels();
    // At 48000 Hz this is 2400 samples; with 512-sample blocks, messages are pumped after every
    // fifth block (2560 samples).
    const auto samplesBetweenPumps = (int) (kSecondsBetweenMessagePumps * sampleRate);

    juce::AudioBuffer<float> output (2, length);
    int sinceLastPump = 0;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto count = juce::jmin (blockSize, length - start);
        // view points at block's own channel memory, so nothing is allocated per block. For the
        // last block, count can be shorter: 1000 samples give 512, then 488.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, count);

        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, input, juce::jmin (c, inputChannels - 1), start, count);

        plugin.process (view);

        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, view, c, 0, count);

        sinceLastPump += count;
        if (sinceLastPump >= samplesBetweenPumps)
        {
            pumpMessages (0);
            sinceLastPump = 0;
        }
    }

    // A last pump after the final block, which the interval above may have skipped.
    pumpMessages (0);
    return output;
}

void OfflineRenderer::pumpMessages (int milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Does nothing when there is no message manager or this is not its thread, so pumping never
    // dispatches messages from another thread.
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        messageManager->runDispatchLoopUntil (milliseconds);
}

juce::Result OfflineRenderer::readAudioFile (const juce::File& file, juce::AudioBuffer<float>& stereo, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("Cannot read " + file.getFullPathName() + " as an audio file");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail (file.getFileName() + " has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo files can be processed");

    // Sample counts in buffers are ints, so longer files are refused rather than cut short.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail (file.getFileName() + " is too long");

    const auto length = (int) reader->lengthInSamples;
    stereo.setSize (2, length);
    reader->read (&stereo, 0, length, 0, true, true);

    // For a mono file, the right channel is made an exact copy of the left.
    if (reader->numChannels == 1)
        stereo.copyFrom (1, 0, stereo, 0, 0, length);

    rate = reader->sampleRate;
    return juce::Result::ok();
}

juce::Result OfflineRenderer::writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    const auto folder = file.getParentDirectory();
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return juce::Result::fail ("Cannot create the folder " + folder.getFullPathName());

    // Written next to the target and moved over it at the end, so a failed write never leaves
    // a truncated file behind.
    juce::TemporaryFile temporary (file);
    std::unique_ptr<juce::OutputStream> stream = temporary.getFile().createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("Cannot write " + file.getFullPathName());

    // 32-bit WAV data is written as floating point, so the plug-in's output is kept exactly.
    juce::WavAudioFormat wav;
    // If creating the writer fails, stream keeps ownership and closes the temporary file on
    // return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(),
                                                                          32, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return juce::Result::fail ("Cannot write " + file.getFullPathName());

    // Destroying the writer finishes and closes the temporary file; this must happen before it is
    // moved over the target.
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Cannot replace " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result OfflineRenderer::run (const OfflineHostOptions& options, const Log& log)
{
    juce::AudioBuffer<float> input;
    auto sampleRate = options.sampleRate;

    if (options.input != juce::File())
    {
        double fileRate = 0.0;
        const auto read = readAudioFile (options.input, input, fileRate);
        if (read.failed())
            return read;

        // A mismatch is refused only for an explicitly given rate; otherwise the file's rate
        // replaces the default of 48000.
        if (options.sampleRateGiven && fileRate != options.sampleRate)
            return juce::Result::fail (options.input.getFileName() + " is at " + juce::String (fileRate) + " Hz, not "
                                       + juce::String (options.sampleRate) + " Hz; the offline host does not resample");

        sampleRate = fileRate;
    }
    else
    {
        // Made at the render rate: 4 s at 48000 Hz gives 192000 samples.
        input = DemoSignal::make (sampleRate);
    }

    juce::String error;
    auto plugin = HostedPlugin::load (options.format, options.plugin, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
        return juce::Result::fail (error);

    say (log, "Loaded " + plugin->getName() + " (" + HostedPlugin::formatName (options.format) + ") from "
                  + options.plugin.getFullPathName());

    juce::AudioBuffer<float> output;
    {
        // Scoped so that the renderer's destructor releases the plug-in, also on the early return,
        // before the file is written.
        OfflineRenderer renderer (*plugin, sampleRate, options.blockSize);

        const auto applied = renderer.applySettings (options.settings, log);
        if (applied.failed())
            return applied;

        if (options.warmupSeconds > 0.0)
        {
            say (log, "Warming up for " + juce::String (options.warmupSeconds) + " s");
            renderer.warmUp (options.warmupSeconds);
        }

        output = renderer.render (input);
    }

    const auto written = writeWavFile (options.output, output, sampleRate);
    if (written.failed())
        return written;

    say (log, "Wrote " + juce::String (output.getNumSamples()) + " samples at " + juce::String (sampleRate)
                  + " Hz to " + options.output.getFullPathName());
    return juce::Result::ok();
}
