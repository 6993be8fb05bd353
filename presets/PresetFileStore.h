#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/FactoryPresetTables.h"
#include "presets/PresetFileChooser.h"
#include "presets/PresetFileIO.h"
#include "presets/QuickPresetGroup.h"

// Keeps the plug-in's presets as files under the user's Documents folder and applies them to the
// 74 parameters: the chord presets in the "Short", "Mid" and "Long" folders (restored to the
// built-in tables at every start), five favourite slots, and the user's own presets wherever the
// dialogs put them. It runs on the message thread (and on the thread that constructs or restores
// the processor), never on the audio thread; it reports to the editor through callbacks.
class PresetFileStore
{
public:
    using ParameterList = std::vector<juce::RangedAudioParameter*>;
    using PresetValues = PresetFileIO::PresetValues;
    using TextCallback = std::function<void (juce::String)>;

    static constexpr const char* extension = PresetFileIO::extension;
    static constexpr const char* favouritePrefix = "Favorites_";
    static constexpr const char* invalidFileMessage = "INVALID FILE!";
    static constexpr const char* invalidFormatMessage = "INVALID FILE FORMAT!";
    static constexpr const char* cannotSaveMessage = "CANNOT SAVE FILE!";
    static constexpr const char* noPresetText = "NONE";
    static constexpr int favouriteCount = 5;
    // Reported through the favourite slot callback when the current file is no favourite.
    static constexpr int noFavouriteSlot = 5;

    // Builds the folder tree under Documents / folderName and brings the chord presets and any
    // missing favourite files into place. The two strings are the processor's Target_Folder and
    // Open_Save_Dir, read and written through these pointers; the processor outlives the store.
    PresetFileStore (const juce::String& folderName, ParameterList* parameterList,
                     juce::String* targetFolder, juce::String* openSaveDir);
    ~PresetFileStore();

    // Each set function replaces its callback and hands back a token for the one it installed.
    // A host may open the next editor before it deletes the last one: removeCallback clears a
    // callback only while it is still the one the token was handed out with, so the editor that
    // closes late leaves the next one's callbacks in place.
    using CallbackToken = juce::uint64;
    void removeCallback (CallbackToken token);

    // The current preset's name or an error text. Unset until an editor installs it.
    CallbackToken setPresetNameCallback (TextCallback callback);
    // Favourite slot 0 to 4 of the current file, or noFavouriteSlot. Unset until an editor installs it.
    CallbackToken setFavouriteSlotCallback (std::function<void (int)> callback);

    // The category folder's name of a file a dialog made current, or an empty text when the file
    // lies elsewhere. Unset until an editor installs it.
    CallbackToken setDialogFolderCallback (TextCallback callback);
    // A save refused because the chosen file carries a chord preset's name. Unset until an
    // editor installs it.
    CallbackToken setSaveRefusedCallback (std::function<void()> callback);

    // The processor's Preset_Activation_Index, which the store keeps at the favourite slot of
    // the current file (noFavouriteIndex for none) whether or not an editor is open; the
    // processor outlives the store.
    static constexpr int noFavouriteIndex = -1;
    void setFavouriteIndex (int* index) { favouriteIndex = index; }

    // Replaces the file dialog; tests hand in one that answers without a window.
    void setFileChooser (std::unique_ptr<PresetFileChooser> newChooser);
    // Replaces what writes the preset files; tests hand in one that fails as a file system can.
    void setFileWriter (std::unique_ptr<PresetFileWriter> newWriter);

    //==============================================================================
    // Preset data.
    PresetValues getCurrentValues() const;
    static bool isValidPresetData (const juce::var& data);
    // Sets the parameters to a preset's values as one edit: every gesture begins before the
    // first value and ends after the last.
    void applyValues (const PresetValues& values);

    //==============================================================================
    // Loading and browsing.
    void loadCurrentPreset();
    void loadPreviousPreset();
    void loadNextPreset();
    void rebuildFileList();
    void setTargetFolder (const juce::String& folderName);
    void resetCurrentFolder();

    //==============================================================================
    // Queries.
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetPath() const;
    // What getCurrentPresetPath answers for a current file given as its path text.
    static juce::String presetPathFor (const juce::String& currentPath);
    juce::String getCurrentFolderName() const;
    static juce::String getCategoryName (int group);
    bool isCurrentFolderCategory() const;
    bool isInCategoryFolder (const juce::File& file) const;
    // True for a path whose file name is a chord preset's name plus the extension. The names are
    // compared the way the file system compares them, so that on a system that ignores case no
    // spelling of a chord name can replace a factory file.
    static bool isChordPresetName (const juce::String& fullPath);
    static bool isChordPresetName (const juce::String& fullPath, bool caseSensitive);
    // True for the name of a folder directly inside the preset root that exists. Safe from any
    // thread: it reads only the root, which never changes after construction.
    bool isPresetFolderName (const juce::String& name) const;

    //==============================================================================
    // Favourites, slots 1 to 5.
    juce::File getFavouriteFile (int slot) const;
    void loadFavourite (int slot);
    // True when the favourite's file now holds the current values; a file that cannot be
    // written is reported as "CANNOT SAVE FILE!" through the name callback.
    bool saveFavourite (int slot);

    //==============================================================================
    // Dialogs. The dialog may answer after the call returns, even after the editor that asked
    // has closed, so its answer goes to the store's own callbacks, those of the editor open at
    // that time: the chosen preset's name to the name callback, then its category folder to the
    // dialog folder callback, then its favourite slot to the favourite slot callback.
    void openPreset();

    // As openPreset. A name chosen without the extension gets it. A file carrying a chord
    // preset's name is not written and is reported through the save refused callback; a file
    // that cannot be written, or that exists under the name the extension made (the dialog asked
    // only about the name without it), is reported as "CANNOT SAVE FILE!" through the name
    // callback. A cancelled dialog reports nothing.
    void savePresetAs();

    //==============================================================================
    // Restoring. A path makes that file current without applying it; only a local absolute
    // path is looked at. "NONE" makes the first favourite current and applies it: how a new
    // instance starts.
    void restorePreset (const juce::String& path);

    // Restoring from the host's saved state: as restorePreset, except that "NONE" (a project
    // saved without a preset file) makes no file current, so the values just restored stay,
    // the name shows "NONE" and the next saved state says "NONE" again.
    void restoreSavedPreset (const juce::String& path);

    //==============================================================================
    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }
    const juce::File& getCurrentFile() const noexcept { return currentFile; }
    const juce::StringArray& getPresetFiles() const noexcept { return presetFiles; }
    const juce::StringArray& getExtraFiles() const noexcept { return extraFiles; }
    int getCurrentIndex() const noexcept { return currentIndex; }

private:
    // Construction.
    void createCategories();
    void writeCategoryPresets (int group);
    void createFolderStructure();

    // Loading and browsing.
    void loadFirstPreset();
    void scanCurrentFolder();
    void updateCurrentIndex();
    bool readPreset (const juce::File& file, PresetValues& values) const;
    void setParameter (juce::RangedAudioParameter& parameter, double value);

    // Favourites.
    void selectFavourite (int slot);
    void notifyFavouriteSlot();

    // Dialogs.
    void finishOpen (const juce::File& chosen);
    void finishSave (const juce::File& answer);
    static juce::File withPresetExtension (const juce::File& file);
    void makeChosenFileCurrent (const juce::File& chosen);

    // Restoring.
    void restoreCurrentFile (const juce::File& file);

    // Folders.
    juce::File getCategoryFolder (int group) const;
    bool isCategoryFolder (const juce::File& folder) const;
    bool isDirectChildName (const juce::String& name) const;
    juce::File getTargetFolderFile();
    juce::File getOpenSaveFolder();
    void ensureCurrentFolderExists();

    void reportPresetName (const juce::String& text) const;

    // A callback with the token it was installed with.
    template <typename Function>
    struct InstalledCallback
    {
        Function function;
        CallbackToken token = 0;
    };

    template <typename Function>
    CallbackToken install (InstalledCallback<Function>& slot, Function function);

    template <typename Function>
    static void removeIfInstalled (InstalledCallback<Function>& slot, CallbackToken token);

    InstalledCallback<TextCallback> onPresetNameChanged;
    InstalledCallback<std::function<void (int)>> onFavouriteSlotChanged;
    InstalledCallback<TextCallback> onDialogFolderChosen;
    InstalledCallback<std::function<void()>> onSaveRefused;
    CallbackToken lastToken = 0;
    int currentIndex = 0;
    juce::File rootFolder;
    juce::File currentFolder;
    juce::File currentFile;
    juce::StringArray presetFiles;
    juce::StringArray extraFiles;
    ParameterList* parameterList;
    const juce::Array<int> favouriteDefaults { 1, 2, 3, 4, 5 };
    // "Short", "Mid" and "Long", in that order.
    std::array<std::unique_ptr<QuickPresetGroup>, FactoryPresetTables::groupCount> groups;
    juce::String* targetFolder;
    juce::String* openSaveDir;
    std::unique_ptr<PresetFileChooser> chooser;
    std::unique_ptr<PresetFileWriter> writer;
    int* favouriteIndex = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileStore)
};
