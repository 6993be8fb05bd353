#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// Encodes and writes PNG files on a few worker threads while the caller goes on drawing.
// Encoding reads only the finished image, so every file's bytes are the same whatever the
// order in which the workers take them.
class PngWriter
{
public:
    PngWriter();
    ~PngWriter();

    // Review pictures get a quick compression, embedded images the library's thorough one.
    void write (const juce::Image& image, const juce::File& file, bool forReview);

    // Waits for every file; false when any could not be written (each is reported on stderr).
    bool finish();

private:
    struct Job
    {
        juce::Image image;
        juce::File file;
        bool forReview;
    };

    void work();
    static bool encode (const Job& job);

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    bool failed = false;
    std::vector<std::thread> workers;
};
