#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "tests/host/windows/EditorFrames.h"
#include "tests/host/windows/HostWindow.h"
#include "tests/host/windows/SizeButton.h"
#include "tests/host/windows/SwapBuffersTap.h"
#include "tests/host/windows/Vst2HostedEditor.h"
#include "tests/host/windows/Vst3HostedEditor.h"
#include "tests/support/PictureDifference.h"

// Both Windows editors in a small Win32 host under Wine: opened at the size they ask for, drawn
// through OpenGL at each of their three sizes, stepped through them by the size button, closed
// and reopened at their last size, then released and unloaded, with audio running all along.
// Wine shows nothing of a child window's OpenGL on the X screen, so the frames are read from the
// back buffer as the plug-in swaps it, and saved for a person to look at.
namespace
{
    struct EditorSize
    {
        int width, height;
    };

    // The size button steps through these in turn and back to the first.
    constexpr EditorSize kSizes[] = { { 1030, 575 }, { 1288, 719 }, { 1674, 934 } };

    constexpr double kSampleRate = 48000.0;
    constexpr int kBlockSize = 512;
    constexpr int kPatienceMilliseconds = 30000;
    // How long after the first frame of a new size one is taken: the first may predate the layout.
    constexpr auto kSettlingTime = std::chrono::milliseconds (400);
    constexpr double kSameFrameDifference = 2.0;
    constexpr int kReopenings = 3;

    std::wstring windowsPath (const char* path)
    {
        std::wstring result;
        for (const auto* c = path; *c != 0; ++c)
            result += *c == '/' ? L'\\' : (wchar_t) (unsigned char) *c;
        return result;
    }

    std::wstring vst3Binary()
    {
        const auto bundle = windowsPath (QUELLARY_VST3_PATH);
        const auto name = bundle.substr (bundle.find_last_of (L'\\') + 1);
        return bundle + L"\\Contents\\x86_64-win\\" + name;
    }

    std::wstring vst2Binary() { return windowsPath (QUELLARY_VST2_PATH); }

    struct Format
    {
        const char* name;
        std::wstring (*binary)();
        std::unique_ptr<HostedPluginEditor> (*load) (const std::wstring&, std::string&);
    };

    // Audio through the plug-in on a thread of its own at about real-time pace, so the meters
    // move and the reverb shows its real lengths: two tones in both channels.
    class AudioThread
    {
    public:
        explicit AudioThread (HostedPluginEditor& p) : plugin (p)
        {
            plugin.prepare (kSampleRate, kBlockSize);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
            plugin.release();
        }

    private:
        void run()
        {
            constexpr double tones[] = { 220.0, 330.0 };
            constexpr float level = 0.25f;
            float buffers[4][kBlockSize] {};
            float* inputs[] = { buffers[0], buffers[1] };
            float* outputs[] = { buffers[2], buffers[3] };
            const auto blockDuration = std::chrono::microseconds ((long long) (1.0e6 * kBlockSize / kSampleRate));
            auto next = std::chrono::steady_clock::now();
            long long position = 0;

            while (running)
            {
                for (int i = 0; i < kBlockSize; ++i, ++position)
                {
                    const auto time = (double) position / kSampleRate;
                    const auto sample = level * (float) (std::sin (2.0 * M_PI * tones[0] * time) + std::sin (2.0 * M_PI * tones[1] * time));
                    buffers[0][i] = sample;
                    buffers[1][i] = sample;
                }

                plugin.process (inputs, outputs, kBlockSize);
                next += blockDuration;
                std::this_thread::sleep_until (next);
            }
        }

        HostedPluginEditor& plugin;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    // The editor open in the host's window; the host resizes the window whenever the editor asks.
    class OpenEditor
    {
    public:
        explicit OpenEditor (HostedPluginEditor& p) : plugin (p)
        {
            opened = plugin.createEditor (asked.width, asked.height);
            if (! opened)
                return;

            window = std::make_unique<HostWindow> (asked.width, asked.height);
            opened = plugin.attachEditor (window->handle(), [this] (int width, int height)
                                          {
                                              window->setClientSize (width, height);
                                              return true;
                                          });
        }

        ~OpenEditor()
        {
            plugin.closeEditor();
            window.reset();
        }

        bool isOpen() const { return opened; }
        EditorSize sizeAsked() const { return asked; }
        HostWindow& host() { return *window; }

        // A frame drawn at this size once the editor settled at it, or an invalid picture.
        juce::Image waitForFrame (EditorSize size)
        {
            std::optional<std::chrono::steady_clock::time_point> firstAtSize;
            const auto drawn = HostWindow::pumpUntil (
                [&]
                {
                    const auto drawnSize = SwapBuffersTap::latestSize();
                    if (drawnSize.cx != size.width || drawnSize.cy != size.height)
                        return false;
                    const auto now = std::chrono::steady_clock::now();
                    if (! firstAtSize)
                        firstAtSize = now;
                    return now - *firstAtSize >= kSettlingTime && EditorFrames::looksDrawn (EditorFrames::toImage (SwapBuffersTap::latest()));
                },
                kPatienceMilliseconds, [this] { plugin.idle(); });
            return drawn ? EditorFrames::toImage (SwapBuffersTap::latest()) : juce::Image();
        }

        void clickSizeButton (EditorSize current)
        {
            window->click (SizeButton::centreFor (current.width, current.height));
        }

        bool waitForWindowSize (EditorSize size)
        {
            return HostWindow::pumpUntil ([&]
                                          {
                                              const auto client = window->clientSize();
                                              return client.cx == size.width && client.cy == size.height;
                                          },
                                          kPatienceMilliseconds, [this] { plugin.idle(); });
        }

    private:
        HostedPluginEditor& plugin;
        std::unique_ptr<HostWindow> window;
        EditorSize asked {};
        bool opened = false;
    };

    std::string sizeText (EditorSize size) { return std::to_string (size.width) + " x " + std::to_string (size.height); }
    std::string sizeText (SIZE size) { return sizeText (EditorSize { (int) size.cx, (int) size.cy }); }

    class WindowsEditor : public testing::TestWithParam<Format>
    {
    };
}

// The frames can only be read while the plug-in calls gdi32's SwapBuffers through its import
// table; a module that does not is refused with the reason, so no test passes on nothing drawn.
TEST (SwapBuffersTap, RefusesAModuleThatDoesNotImportSwapBuffers)
{
    std::string error;
    EXPECT_FALSE (SwapBuffersTap::install (GetModuleHandleW (L"kernel32.dll"), error));
    EXPECT_NE (error.find ("does not import SwapBuffers"), std::string::npos) << error;
}

// While no audio has run: whatever the editor leaves behind alone would keep the binary mapped.
TEST_P (WindowsEditor, AnEditorOpenedDrawnAndClosedLetsThePluginUnload)
{
    const auto& format = GetParam();
    const auto binary = format.binary();

    std::string error;
    auto plugin = format.load (binary, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (SwapBuffersTap::install (plugin->module(), error)) << error;

    {
        OpenEditor editor (*plugin);
        ASSERT_TRUE (editor.isOpen());
        EXPECT_TRUE (editor.waitForFrame (editor.sizeAsked()).isValid());
    }

    SwapBuffersTap::uninstall();
    plugin.reset();
    EXPECT_EQ (GetModuleHandleW (binary.c_str()), nullptr);
}

TEST_P (WindowsEditor, OpensSizesDrawsReopensAndClosesWhileAudioRuns)
{
    const auto& format = GetParam();
    const auto binary = format.binary();
    EditorFrames frames (juce::File (QUELLARY_SCREENSHOT_DIR), juce::String ("windows_") + format.name);

    std::string error;
    auto plugin = format.load (binary, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (SwapBuffersTap::install (plugin->module(), error)) << error;

    {
        AudioThread audio (*plugin);
        juce::Image lastFrame;

        {
            // A new instance asks for the smallest size and gets a window of it.
            OpenEditor editor (*plugin);
            ASSERT_TRUE (editor.isOpen());
            ASSERT_EQ (sizeText (editor.sizeAsked()), sizeText (kSizes[0]));

            // The size button steps to each size and back to the first; each is drawn whole.
            for (int step = 0; step <= 3; ++step)
            {
                const auto size = kSizes[step % 3];
                SCOPED_TRACE ("size " + sizeText (size));
                ASSERT_TRUE (editor.waitForWindowSize (size)) << sizeText (editor.host().clientSize());
                const auto frame = editor.waitForFrame (size);
                const auto drawnSize = SwapBuffersTap::latestSize();
                ASSERT_TRUE (frame.isValid()) << "no drawn frame of " << sizeText (size) << "; the last was "
                                              << sizeText (drawnSize) << ", "
                                              << SwapBuffersTap::frameCount() << " frames in all";
                const auto child = editor.host().childSize();
                EXPECT_EQ (sizeText (child), sizeText (size)) << "the plug-in's window";
                if (step < 3)
                    frames.save (frame, juce::String (size.width));

                editor.clickSizeButton (size);
            }

            // Now at the middle size again.
            ASSERT_TRUE (editor.waitForWindowSize (kSizes[1]));
            lastFrame = editor.waitForFrame (kSizes[1]);
            ASSERT_TRUE (lastFrame.isValid());
        }

        for (int reopen = 0; reopen < kReopenings; ++reopen)
        {
            SCOPED_TRACE ("reopened " + std::to_string (reopen + 1));
            OpenEditor editor (*plugin);
            ASSERT_TRUE (editor.isOpen());
            EXPECT_EQ (sizeText (editor.sizeAsked()), sizeText (kSizes[1]));
            const auto frame = editor.waitForFrame (kSizes[1]);
            ASSERT_TRUE (frame.isValid());
            const auto child = editor.host().childSize();
            EXPECT_EQ (sizeText (child), sizeText (kSizes[1])) << "the plug-in's window";
            EXPECT_LT (PictureDifference::blockDifference (frame, lastFrame), kSameFrameDifference);
            if (reopen == 0)
                frames.save (frame, "1288_reopened");
            lastFrame = frame;
        }
    }

    frames.writeContactSheet();

    // After audio and the editor, the threads the plug-in started are gone and nothing pins the
    // binary: a host can unload it.
    SwapBuffersTap::uninstall();
    ASSERT_NE (GetModuleHandleW (binary.c_str()), nullptr) << "the path names the loaded binary";
    plugin.reset();
    EXPECT_EQ (GetModuleHandleW (binary.c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Formats, WindowsEditor,
                          testing::Values (Format { "vst3", vst3Binary, Vst3HostedEditor::load }, Format { "vst2", vst2Binary, Vst2HostedEditor::load }),
                          [] (const testing::TestParamInfo<Format>& tested) { return std::string (tested.param.name); });
