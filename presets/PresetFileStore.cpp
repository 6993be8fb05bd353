#include "presets/PresetFileStore.h"

#include "engine/SharedFieldsHandOver.h"
#include "parameters/OneGestureWrite.h"
#include "parameters/ParameterLayout.h"
#include "platform/DocumentsFolder.h"
#include "presets/NativePresetFileChooser.h"

namespace
{
    const juce::String defaultTargetFolder { "Short" };

    juce::String nameOf (const juce::File& file)
    {
        return file.getFileNameWithoutExtension();
    }
}

PresetFileStore::PresetFileStore (const juce::String& folderName, ParameterList* parameters,
                                  juce::String* targetFolderName, juce::String* openSaveFolder)
    : rootFolder (getUserDocumentsFolder().getChildFile (folderName)),
      parameterList (parameters),
      targetFolder (targetFolderName),
      openSaveDir (openSaveFolder),
      chooser (std::make_unique<NativePresetFileChooser>()),
      writer (std::make_unique<PresetFileWriter>())
{
    currentFolder = getTargetFolderFile();
    createCategories();

    if (rootFolder.getFullPathName().isEmpty() || ! rootFolder.exists())
        rootFolder.createDirectory();

    createFolderStructure();
}

PresetFileStore::~PresetFileStore() = default;

template <typename Function>
PresetFileStore::CallbackToken PresetFileStore::install (InstalledCallback<Function>& slot, Function function)
{
    slot.function = std::move (function);
    slot.token = ++lastToken;
    return slot.token;
}

template <typename Function>
void PresetFileStore::removeIfInstalled (InstalledCallback<Function>& slot, CallbackToken token)
{
    if (slot.token == token)
        slot = {};
}

void PresetFileStore::removeCallback (CallbackToken token)
{
    removeIfInstalled (onPresetNameChanged, token);
    removeIfInstalled (onFavouriteSlotChanged, token);
    removeIfInstalled (onDialogFolderChosen, token);
    removeIfInstalled (onSaveRefused, token);
}

PresetFileStore::CallbackToken PresetFileStore::setPresetNameCallback (TextCallback callback)
{
    return install (onPresetNameChanged, std::move (callback));
}

PresetFileStore::CallbackToken PresetFileStore::setDialogFolderCallback (TextCallback callback)
{
    return install (onDialogFolderChosen, std::move (callback));
}

PresetFileStore::CallbackToken PresetFileStore::setSaveRefusedCallback (std::function<void()> callback)
{
    return install (onSaveRefused, std::move (callback));
}

PresetFileStore::CallbackToken PresetFileStore::setFavouriteSlotCallback (std::function<void (int)> callback)
{
    return install (onFavouriteSlotChanged, std::move (callback));
}

void PresetFileStore::setFileChooser (std::unique_ptr<PresetFileChooser> newChooser)
{
    chooser = std::move (newChooser);
}

void PresetFileStore::setFileWriter (std::unique_ptr<PresetFileWriter> newWriter)
{
    writer = std::move (newWriter);
}

//==============================================================================
PresetFileStore::PresetValues PresetFileStore::getCurrentValues() const
{
    PresetValues values;
    values.ensureStorageAllocated ((int) parameterList->size());

    for (auto* parameter : *parameterList)
        values.add ((double) parameter->getValue());

    return values;
}

bool PresetFileStore::isValidPresetData (const juce::var& data)
{
    const auto* array = data.getArray();

    if (array == nullptr || array->size() != ParameterIndex::count)
        return false;

    // Only numbers count; JSON has no infinities, so a finite value is what a number reads as.
    return std::all_of (array->begin(), array->end(), [] (const juce::var& element)
    {
        return (element.isInt() || element.isInt64() || element.isDouble())
               && std::isfinite ((double) element);
    });
}

void PresetFileStore::createCategories()
{
    for (int g = 0; g < FactoryPresetTables::groupCount; ++g)
        groups[(size_t) g] = std::make_unique<QuickPresetGroup> (getCategoryName (g), FactoryPresetTables::chordPresetNames());
}

void PresetFileStore::writeCategoryPresets (int group)
{
    // 0 is "Short", 1 "Mid", anything else "Long", as the groups' names go.
    const auto knownGroup = (group == 0 || group == 1) ? group : 2;
    const auto& tables = FactoryPresetTables::chordPresetTables (knownGroup);
    const auto folder = getCategoryFolder (knownGroup);
    const auto& names = FactoryPresetTables::chordPresetNames();

    // Another instance may be browsing these files right now: each is replaced whole, and only
    // when it differs from the table, so an unchanged tree is not written at all.
    for (int i = 0; i < names.size(); ++i)
        PresetFileIO::writeIfChanged (folder.getChildFile (names[i] + extension), PresetFileIO::toPresetText (*tables[i]), *writer);
}

void PresetFileStore::createFolderStructure()
{
    for (int g = 0; g < FactoryPresetTables::groupCount; ++g)
    {
        const auto& group = *groups[(size_t) g];

        if (! group.folderExists (rootFolder))
            group.createFolder (rootFolder);

        writeCategoryPresets (g);
    }

    for (int slot = 1; slot <= favouriteCount; ++slot)
    {
        const auto file = getFavouriteFile (slot);

        // A favourite the user stored is never overwritten here, whatever it holds.
        if (! file.exists())
            if (const auto* table = FactoryPresetTables::getFactoryPreset (favouriteDefaults[slot - 1]))
                PresetFileIO::writeReplacing (file, PresetFileIO::toPresetText (*table), *writer);
    }
}

//==============================================================================
void PresetFileStore::setParameter (juce::RangedAudioParameter& parameter, double value)
{
    parameter.setValue ((float) value);
    // The parameter clamps and snaps what it is given; the host hears what it now holds.
    parameter.sendValueChangedMessageToListeners (parameter.getValue());
}

void PresetFileStore::applyValues (const PresetValues& values)
{
    const auto n = juce::jmin ((int) parameterList->size(), values.size());
    const std::vector<juce::RangedAudioParameter*> changed (parameterList->begin(), parameterList->begin() + n);

    // One edit, as the host records a user's: in touch or latch mode a value written outside a
    // gesture is dropped or overridden by the lane already there.
    writeAsOneGesture (changed, [&]
    {
        for (int i = 0; i < n; ++i)
            setParameter (*changed[(size_t) i], (double) values.getReference (i));
    });
}

void PresetFileStore::loadCurrentPreset()
{
    if (! currentFile.exists())
    {
        reportPresetName (invalidFileMessage);
        return;
    }

    const auto reading = PresetFileIO::read (currentFile);

    // Bytes that are no UTF-8 text are no file of ours at all.
    if (reading.notUtf8 || ! isValidPresetData (reading.json))
    {
        reportPresetName (reading.notUtf8 ? invalidFileMessage : invalidFormatMessage);
        return;
    }

    applyValues (*reading.json.getArray());
    reportPresetName (nameOf (currentFile));
    notifyFavouriteSlot();
}

void PresetFileStore::loadPreviousPreset()
{
    if (presetFiles.isEmpty())
        return;

    const auto last = presetFiles.size() - 1;
    currentIndex = (currentIndex - 1 < 0) ? last : juce::jmin (currentIndex - 1, last);
    currentFile = juce::File (presetFiles[currentIndex]);
    SharedFieldsHandOver::fieldsChanged();
    loadCurrentPreset();
}

void PresetFileStore::loadNextPreset()
{
    if (presetFiles.isEmpty())
        return;

    currentIndex = (currentIndex + 1 >= presetFiles.size() || currentIndex < 0) ? 0 : currentIndex + 1;
    currentFile = juce::File (presetFiles[currentIndex]);
    SharedFieldsHandOver::fieldsChanged();
    reportPresetName (nameOf (currentFile));
    loadCurrentPreset();
}

void PresetFileStore::loadFirstPreset()
{
    currentIndex = 0;

    if (presetFiles.isEmpty())
        return;

    currentFile = juce::File (presetFiles[0]);
    SharedFieldsHandOver::fieldsChanged();

    PresetValues values;
    if (readPreset (currentFile, values))
        applyValues (values);
}

//==============================================================================
void PresetFileStore::scanCurrentFolder()
{
    presetFiles.addArray (PresetFileIO::listPresetFiles (currentFolder));
}

void PresetFileStore::rebuildFileList()
{
    presetFiles = PresetFileIO::listPresetFiles (getTargetFolderFile());
    presetFiles.addArray (extraFiles);
    updateCurrentIndex();
}

void PresetFileStore::updateCurrentIndex()
{
    // The same name in another folder counts as the current position; no current file has none.
    const auto currentName = nameOf (currentFile);

    for (int i = 0; i < presetFiles.size() && currentFile != juce::File(); ++i)
    {
        if (nameOf (juce::File (presetFiles[i])) == currentName)
        {
            currentIndex = i;
            return;
        }
    }

    // One past the last: the next arrow goes to the first entry, the previous arrow to the last.
    currentIndex = presetFiles.size();
}

void PresetFileStore::setTargetFolder (const juce::String& folderName)
{
    if (! isDirectChildName (folderName) || ! rootFolder.getChildFile (folderName).exists())
        return;

    *targetFolder = folderName;
    SharedFieldsHandOver::fieldsChanged();
    currentFolder = rootFolder.getChildFile (folderName);
    presetFiles.clear();
    scanCurrentFolder();
    loadFirstPreset();
}

void PresetFileStore::resetCurrentFolder()
{
    currentFolder = getTargetFolderFile();
}

//==============================================================================
juce::String PresetFileStore::getCurrentPresetName() const
{
    return currentFile.existsAsFile() ? nameOf (currentFile) : juce::String (noPresetText);
}

juce::String PresetFileStore::getCurrentPresetPath() const
{
    return presetPathFor (currentFile.getFullPathName());
}

juce::String PresetFileStore::presetPathFor (const juce::String& currentPath)
{
    const auto file = PresetFileIO::fileFromSavedPath (currentPath);
    return file.existsAsFile() ? file.getFullPathName() : juce::String (noPresetText);
}

juce::String PresetFileStore::getCurrentFolderName() const
{
    return currentFolder.getFileName();
}

juce::String PresetFileStore::getCategoryName (int group)
{
    const auto& names = FactoryPresetTables::groupNames();
    return group == 0 ? names[0] : (group == 1 ? names[1] : names[2]);
}

bool PresetFileStore::isCurrentFolderCategory() const
{
    return isInCategoryFolder (currentFile);
}

bool PresetFileStore::isInCategoryFolder (const juce::File& file) const
{
    return isCategoryFolder (file.getParentDirectory());
}

bool PresetFileStore::isChordPresetName (const juce::String& fullPath)
{
    return isChordPresetName (fullPath, juce::File::areFileNamesCaseSensitive());
}

bool PresetFileStore::isChordPresetName (const juce::String& fullPath, bool caseSensitive)
{
    const auto fileName = juce::File::createFileWithoutCheckingPath (fullPath).getFileName();

    for (const auto& name : FactoryPresetTables::chordPresetNames())
    {
        const auto chordFileName = name + extension;

        if (caseSensitive ? fileName == chordFileName : fileName.equalsIgnoreCase (chordFileName))
            return true;
    }

    return false;
}

//==============================================================================
juce::File PresetFileStore::getFavouriteFile (int slot) const
{
    return rootFolder.getChildFile (favouritePrefix + juce::String (slot) + extension);
}

void PresetFileStore::selectFavourite (int slot)
{
    reportPresetName (favouritePrefix + juce::String (slot));
    currentFile = getFavouriteFile (slot);

    if (favouriteIndex != nullptr)
        *favouriteIndex = slot - 1;
    SharedFieldsHandOver::fieldsChanged();
}

void PresetFileStore::notifyFavouriteSlot()
{
    const auto fileName = currentFile.getFileName();
    auto slot = noFavouriteSlot;

    for (int k = 1; k <= favouriteCount; ++k)
        if (fileName == favouritePrefix + juce::String (k) + extension)
            slot = k - 1;

    // Also while no editor listens: the next one lights what is current then.
    if (favouriteIndex != nullptr)
        *favouriteIndex = slot < favouriteCount ? slot : noFavouriteIndex;
    SharedFieldsHandOver::fieldsChanged();

    if (onFavouriteSlotChanged.function)
        onFavouriteSlotChanged.function (slot);
}

void PresetFileStore::loadFavourite (int slot)
{
    if (slot < 1 || slot > favouriteCount)
        return;

    currentFile = getFavouriteFile (slot);

    PresetValues values;
    if (currentFile.exists() && readPreset (currentFile, values))
    {
        applyValues (values);
        selectFavourite (slot);
        return;
    }

    // A missing or damaged favourite falls back to its factory preset; the file stays as it is.
    selectFavourite (slot);

    if (const auto* table = FactoryPresetTables::getFactoryPreset (favouriteDefaults[slot - 1]))
        applyValues (*table);
}

bool PresetFileStore::saveFavourite (int slot)
{
    if (slot < 1 || slot > favouriteCount)
        return false;

    // The slot is named only once its file holds the values.
    if (! PresetFileIO::writeReplacing (getFavouriteFile (slot), PresetFileIO::toPresetText (getCurrentValues()), *writer))
    {
        reportPresetName (cannotSaveMessage);
        return false;
    }

    selectFavourite (slot);
    return true;
}

//==============================================================================
void PresetFileStore::openPreset()
{
    ensureCurrentFolderExists();
    chooser->chooseFile (PresetFileChooser::Mode::open, getOpenSaveFolder(),
                         [this] (const juce::File& chosen) { finishOpen (chosen); });
}

void PresetFileStore::finishOpen (const juce::File& chosen)
{
    if (! chosen.existsAsFile())
        return;

    // The next dialog starts here, also when this file turns out to be no preset.
    *openSaveDir = chosen.getParentDirectory().getFullPathName();
    SharedFieldsHandOver::fieldsChanged();

    PresetValues values;
    if (! readPreset (chosen, values))
        return;

    applyValues (values);
    makeChosenFileCurrent (chosen);
}

void PresetFileStore::savePresetAs()
{
    ensureCurrentFolderExists();
    chooser->chooseFile (PresetFileChooser::Mode::save, getOpenSaveFolder(),
                         [this] (const juce::File& chosen) { finishSave (chosen); });
}

void PresetFileStore::finishSave (const juce::File& answer)
{
    // A cancelled dialog chose nothing.
    if (answer == juce::File())
        return;

    // A name typed without the extension gets it; no listing would show the file otherwise.
    const auto chosen = withPresetExtension (answer);

    if (isChordPresetName (chosen.getFullPathName()))
    {
        if (onSaveRefused.function)
            onSaveRefused.function();
        return;
    }

    // The dialog asked before replacing the name typed, never the one with the extension: that
    // file is not replaced without a question.
    if (chosen != answer && chosen.exists())
    {
        reportPresetName (cannotSaveMessage);
        return;
    }

    if (! PresetFileIO::writeReplacing (chosen, PresetFileIO::toPresetText (getCurrentValues()), *writer))
    {
        // An unwritten file never becomes current.
        reportPresetName (cannotSaveMessage);
        return;
    }

    *openSaveDir = chosen.getParentDirectory().getFullPathName();
    SharedFieldsHandOver::fieldsChanged();
    makeChosenFileCurrent (chosen);
}

// The common end of opening and saving: the chosen file becomes current, a category folder
// becomes the browsed one, a file elsewhere brings the files beside it into the list.
void PresetFileStore::makeChosenFileCurrent (const juce::File& chosen)
{
    currentFile = chosen;
    reportPresetName (nameOf (currentFile));

    juce::String folderName;

    if (isInCategoryFolder (currentFile))
    {
        extraFiles.clear();
        folderName = currentFile.getParentDirectory().getFileName();
        *targetFolder = folderName;
    }
    else
    {
        extraFiles = PresetFileIO::listPresetFiles (currentFile.getParentDirectory());
    }

    SharedFieldsHandOver::fieldsChanged();

    if (onDialogFolderChosen.function)
        onDialogFolderChosen.function (folderName);

    rebuildFileList();
    notifyFavouriteSlot();
}

//==============================================================================
void PresetFileStore::restorePreset (const juce::String& path)
{
    if (path != noPresetText)
    {
        restoreCurrentFile (PresetFileIO::fileFromSavedPath (path));
        return;
    }

    restoreCurrentFile (getFavouriteFile (1));

    PresetValues values;
    if (currentFile.existsAsFile() && readPreset (currentFile, values))
        applyValues (values);
}

void PresetFileStore::restoreSavedPreset (const juce::String& path)
{
    if (path != noPresetText)
    {
        restoreCurrentFile (PresetFileIO::fileFromSavedPath (path));
        return;
    }

    // No file, and so none of the files beside one: the arrows step through the browsed
    // folder from its start.
    currentFile = juce::File();
    SharedFieldsHandOver::fieldsChanged();
    extraFiles.clear();
    rebuildFileList();
}

void PresetFileStore::restoreCurrentFile (const juce::File& file)
{
    currentFile = file;
    SharedFieldsHandOver::fieldsChanged();

    // The arrows step through the browsed folder also when the file is gone or could never be
    // written (a full disk at the first start, a folder in its place).
    if (! currentFile.existsAsFile())
    {
        rebuildFileList();
        return;
    }

    ensureCurrentFolderExists();

    const auto openSaveFolder = getOpenSaveFolder();
    const auto parent = currentFile.getParentDirectory();

    if (! isCategoryFolder (openSaveFolder))
    {
        extraFiles = PresetFileIO::listPresetFiles (openSaveFolder);
    }
    else if (! isCategoryFolder (parent) && parent != rootFolder)
    {
        extraFiles = PresetFileIO::listPresetFiles (parent);
    }
    else
    {
        extraFiles.clear();

        if (parent != rootFolder)
            *targetFolder = parent.getFileName();
        SharedFieldsHandOver::fieldsChanged();
    }

    rebuildFileList();
}

juce::File PresetFileStore::withPresetExtension (const juce::File& file)
{
    // Spelled as the listings compare it: a name the file system tells apart is not ours.
    const auto fileName = file.getFileName();
    const auto hasExtension = juce::File::areFileNamesCaseSensitive() ? fileName.endsWith (extension)
                                                                     : fileName.endsWithIgnoreCase (extension);

    return hasExtension ? file : file.getSiblingFile (fileName + extension);
}

//==============================================================================
juce::File PresetFileStore::getCategoryFolder (int group) const
{
    return rootFolder.getChildFile (getCategoryName (group));
}

bool PresetFileStore::isCategoryFolder (const juce::File& folder) const
{
    for (int g = 0; g < FactoryPresetTables::groupCount; ++g)
        if (folder == getCategoryFolder (g))
            return true;

    return false;
}

bool PresetFileStore::isDirectChildName (const juce::String& name) const
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    return rootFolder.getChildFile (name).getParentDirectory() == rootFolder;
}

bool PresetFileStore::isPresetFolderName (const juce::String& name) const
{
    return isDirectChildName (name) && rootFolder.getChildFile (name).isDirectory();
}

juce::File PresetFileStore::getTargetFolderFile()
{
    // The folder name may come from the host's saved state; it only ever names a folder
    // directly inside the root.
    if (! isDirectChildName (*targetFolder))
    {
        *targetFolder = defaultTargetFolder;
        SharedFieldsHandOver::fieldsChanged();
    }

    return rootFolder.getChildFile (*targetFolder);
}

juce::File PresetFileStore::getOpenSaveFolder()
{
    // The text was checked when a state restored it; otherwise a dialog chose it.
    if (juce::File::isAbsolutePath (*openSaveDir) && juce::File (*openSaveDir).isDirectory())
        return juce::File (*openSaveDir);

    const auto fallback = rootFolder.getChildFile (defaultTargetFolder);
    *openSaveDir = fallback.getFullPathName();
    SharedFieldsHandOver::fieldsChanged();
    return fallback;
}

void PresetFileStore::ensureCurrentFolderExists()
{
    if (! currentFolder.isDirectory())
        currentFolder = getTargetFolderFile();
}

void PresetFileStore::reportPresetName (const juce::String& text) const
{
    if (onPresetNameChanged.function)
        onPresetNameChanged.function (text);
}

//==============================================================================
bool PresetFileStore::readPreset (const juce::File& file, PresetValues& values) const
{
    const auto data = PresetFileIO::readJson (file);

    if (! isValidPresetData (data))
        return false;

    values = *data.getArray();
    return true;
}
