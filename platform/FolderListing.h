#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The names of the regular files directly inside a folder (links followed), in the order the
// file system gives them; none when the folder cannot be read. Windows names files in UTF-16 and
// the names come converted to UTF-8; Linux names them in bytes and the names come as those bytes,
// which need not be UTF-8 at all: the caller checks them before a juce::String holds one.
std::vector<std::string> listFileNames (const juce::File& folder);
