#include <gtest/gtest.h>

#include "tests/host/PluginArtefacts.h"
#include "tests/support/XServer.h"
#include "tools/vst2host/Vst2Plugin.h"

#include <chrono>
#include <thread>

// The VST2's editor opened by our own VST2 host in a window of its own on the X server.
TEST (Vst2Editor, OpensAtItsReportedSizeInTheHostsWindowAndCloses)
{
    std::string error;
    auto plugin = Vst2Plugin::load (PluginArtefacts::vst2Library().getFullPathName().toStdString(), error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    // A fresh instance reports the smallest of the editor's three sizes.
    int width = 0, height = 0;
    ASSERT_TRUE (plugin->editorSize (width, height));
    EXPECT_EQ (width, 1030);
    EXPECT_EQ (height, 575);

    const auto window = XServer::createWindow (60, 50, width, height);
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (plugin->openEditor (reinterpret_cast<void*> (window)));

    for (int i = 0; i < 50; ++i)
    {
        plugin->idleEditor();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    int openWidth = 0, openHeight = 0;
    ASSERT_TRUE (plugin->editorSize (openWidth, openHeight));
    EXPECT_EQ (openWidth, width);
    EXPECT_EQ (openHeight, height);

    plugin->closeEditor();
    plugin->idleEditor();
    XServer::destroyWindow (window);
}
