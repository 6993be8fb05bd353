/*
 * Queues images for PNG encoding on a small pool of threads. write adds a job under the lock and
 * wakes one worker, and each worker encodes its job outside the lock. finish sets closing, wakes
 * every worker and joins them, and returns the shared failure flag that any worker may set.
 */
#include "PngWriter.h"

#include <iostream>

#include "ReviewPng.h"

PngWriter::PngWriter()
{
    // One fewer worker than there are CPUs, kept between 1 and 8: 4 CPUs give 3 workers, and a
    // single CPU still gets 1.
    const auto count = juce::jlimit (1, 8, juce::SystemStats::getNumCpus() - 1);
    for (int i = 0; i < count; ++i)
        workers.emplace_back ([this] { work(); });
}

PngWriter::~PngWriter()
{
    finish();
}

void PngWriter::write (const juce::Image& image, const juce::File& file, bool forReview)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        jobs.push_back ({ image, file, forReview });
    }
    wake.notify_one();
}

bool PngWriter::finish()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        closing = true;
    }
    wake.notify_all();
    for (auto& worker : workers)
        if (worker.joinable())
            worker.join();

    const std::lock_guard<std::mutex> guard (lock);
    return ! failed;
}

void PngWriter::work()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> guard (lock);
            wake.wait (guard, [this] { return closing || ! jobs.empty(); });
            // The queue is empty after waking only once closing is set, so workers finish every
            // queued job before they exit.
            if (jobs.empty())
                return;
            job = std::move (jobs.front());
            jobs.pop_front();
        }

        if (! encode (job))
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Printed under the lock so that messages from different workers do not interleave.
            std::cerr << "theme_image_generator: cannot write " << job.file.getFullPathName() << "\n";
            failed = true;
        }
    }
}

bool PngWriter::encode (const Job& job)
{
    // The file is deleted first because a JUCE FileOutputStream opened on an existing file appends
    // to its end.
    job.file.deleteFile();
    juce::FileOutputStream stream (job.file);
    if (! stream.openedOk())
        return false;

    if (job.forReview)
        return ReviewPng::write (job.image, stream);

    juce::PNGImageFormat png;
    return png.writeImageToStream (job.image, stream);
}
