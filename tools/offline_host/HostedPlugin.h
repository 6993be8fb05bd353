#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// One loaded plug-in as the offline host drives it, whichever format carries it: parameters by
// host index, preparation, and stereo processing in place.
class HostedPlugin
{
public:
    enum class Format
    {
        vst3,
        vst2
    };

    // Loads the plug-in at `file`; nullptr with a reason in `error` on failure.
    static std::unique_ptr<HostedPlugin> load (Format format, const juce::File& file,
                                               double sampleRate, int blockSize, juce::String& error);

    static juce::String formatName (Format format);

    virtual ~HostedPlugin() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getVendor() const = 0;

    virtual int getNumParameters() const = 0;
    virtual juce::String getParameterName (int index) const = 0;
    virtual float getParameter (int index) const = 0;
    virtual juce::String getParameterText (int index) const = 0;
    virtual void setParameter (int index, float normalisedValue) = 0;

    // Sets a parameter through the plug-in's own text-to-value function.
    virtual bool setParameterFromText (int index, const juce::String& text) = 0;

    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void release() = 0;

    // Processes a stereo block in place; at most the prepared block size.
    virtual void process (juce::AudioBuffer<float>& stereoBlock) = 0;

    // Whether the transport the plug-in is shown plays (and moves on with each block) or stands
    // still at its start; it plays unless told. A plug-in shown no transport ignores it.
    virtual void setTransportPlaying (bool) {}

    // The host index of the parameter with this name; a name also matches when it equals the
    // parameter's name in lower case without blanks (its ID). -1 when there is none.
    int findParameter (const juce::String& name) const;
};
