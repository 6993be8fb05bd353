#include "presets/PresetFileIO.h"

#include "platform/FolderListing.h"
#include "platform/PathLimit.h"
#include "platform/RegularFileReading.h"
#include "presets/Utf8Text.h"

namespace
{
    // JSON's parser descends once for every bracket it takes, so a file of many thousand "["
    // would exhaust the stack. Counting the brackets it could take bounds the depth it can
    // reach, however it reads them: inside a string, or eaten by a minus sign as the digit a
    // number starts with, a bracket is not taken, but it is counted all the same. A preset is
    // one flat array with a single "[".
    bool mayNestTooDeep (const juce::String& text)
    {
        constexpr int maximumOpeningBrackets = 64;
        int openingBrackets = 0;

        for (auto c : text)
            if ((c == '[' || c == '{') && ++openingBrackets > maximumOpeningBrackets)
                return true;

        return false;
    }

    bool isAsciiDigit (juce::juce_wchar c)
    {
        return c >= '0' && c <= '9';
    }

    // JSON's parser gathers the digits in front of a number's point or exponent in a 64-bit
    // integer, and the parser of doubles an exponent's digits in an int, neither checked for
    // overflow. After a minus sign JSON's parser takes whatever follows (after blanks) as the
    // number's first digit, whatever its code, and when the text ends there it reads on past
    // the text's end. A value needs one digit in front of its point and three in its exponent.
    // Refused: a run of more than 18 digits (as many as a 64-bit integer holds whatever they
    // are), more than 9 in an exponent (as many as an int holds), and a minus sign without a
    // digit after it. Digits after a point are not counted: other programs write long fractions
    // (0.30000001192092896), and the parser reads what it needs and passes over the rest. Digits
    // inside a string count all the same; no preset holds a string.
    bool hasNumberTheParserCannotHold (const juce::String& text)
    {
        constexpr int maximumDigits = 18;
        constexpr int maximumExponentDigits = 9;

        // The two characters in front of the current one, and the current run of digits with
        // the limit that applies to it.
        juce::juce_wchar previous = 0, beforePrevious = 0;
        int runLength = 0, runLimit = maximumDigits;
        auto isFraction = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (isAsciiDigit (c))
            {
                if (runLength == 0)
                {
                    const auto isExponent = previous == 'e' || previous == 'E'
                                            || ((previous == '+' || previous == '-') && (beforePrevious == 'e' || beforePrevious == 'E'));
                    isFraction = previous == '.' && isAsciiDigit (beforePrevious);
                    runLimit = isExponent ? maximumExponentDigits : maximumDigits;
                }

                if (++runLength > runLimit && ! isFraction)
                    return true;
            }
            else
            {
                runLength = 0;

                if (c == '-' && ! isAsciiDigit (*p.findEndOfWhitespace()))
                    return true;
            }

            beforePrevious = previous;
            previous = c;
        }

        return false;
    }

    bool isSeparator (juce::juce_wchar c)
    {
        return c == '/' || c == '\\';
    }

    // A hidden name beside the target that no listing of preset files picks up, and that two
    // instances writing the same file at once never share. Its length does not depend on the
    // target's, so that any name the file system takes can be saved.
    juce::File temporarySiblingOf (const juce::File& file)
    {
        return file.getSiblingFile ("." + juce::Uuid().toString() + ".tmp");
    }
}

PresetFileIO::Reading PresetFileIO::read (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! readRegularFile (file, (size_t) maximumFileSize, bytes))
        return {};

    // The text is UTF-8, after a byte-order mark when there is one, and ends at the first zero
    // byte, as a juce::String would end it; nothing else ever reaches JUCE's strings.
    const auto* start = static_cast<const char*> (bytes.getData());
    const auto* end = std::find (start, start + bytes.getSize(), '\0');

    if (end - start >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
        start += 3;

    Reading reading;

    if (! Utf8Text::isCanonical (start, (size_t) (end - start)))
    {
        reading.notUtf8 = true;
        return reading;
    }

    if (start == end)
        return reading;

    const auto text = juce::String::fromUTF8 (start, (int) (end - start));

    if (mayNestTooDeep (text) || hasNumberTheParserCannotHold (text))
        return reading;

    reading.json = juce::JSON::parse (text);
    return reading;
}

juce::var PresetFileIO::readJson (const juce::File& file)
{
    return read (file).json;
}

juce::String PresetFileIO::toPresetText (const PresetValues& values)
{
    return juce::JSON::toString (juce::var (values));
}

bool PresetFileIO::writeReplacing (const juce::File& file, const juce::String& text)
{
    PresetFileWriter systemWriter;
    return writeReplacing (file, text, systemWriter);
}

bool PresetFileIO::writeReplacing (const juce::File& file, const juce::String& text, PresetFileWriter& writer)
{
    // A folder in the file's place is never replaced.
    if (file.isDirectory())
        return false;

    const auto temporary = temporarySiblingOf (file);
    const auto numBytes = text.getNumBytesAsUTF8();

    // Only a file that holds the whole text replaces anything: a file system may store fewer
    // bytes than asked and report success. The old file is only ever renamed over, never deleted
    // or copied onto first, so a rename that fails leaves it whole; nothing is tried again.
    if (writer.write (temporary, text.toRawUTF8(), numBytes)
        && temporary.getSize() == (juce::int64) numBytes
        && writer.replace (temporary, file))
        return true;

    temporary.deleteFile();
    return false;
}

bool PresetFileIO::writeIfChanged (const juce::File& file, const juce::String& text, PresetFileWriter& writer)
{
    const auto size = text.getNumBytesAsUTF8();
    juce::MemoryBlock existing;

    if (readRegularFile (file, size, existing) && existing.matches (text.toRawUTF8(), size))
        return true;

    return writeReplacing (file, text, writer);
}

juce::StringArray PresetFileIO::listPresetFiles (const juce::File& folder)
{
    // The names come from the system's own listing: JUCE's would hand a name that is not UTF-8
    // (a preset pack unzipped from another system) straight to its strings. Such a file is left
    // alone and not shown.
    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();
    juce::Array<juce::File> files;

    for (const auto& name : listFileNames (folder))
    {
        if (! Utf8Text::isCanonical (name.data(), name.size()))
            continue;

        const auto fileName = juce::String::fromUTF8 (name.data(), (int) name.size());

        if (ignoreCase ? fileName.endsWithIgnoreCase (extension) : fileName.endsWith (extension))
            files.add (folder.getChildFile (fileName));
    }

    // The file system's own order differs between systems; browsing follows the names.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto byName = a.getFileName().compareIgnoreCase (b.getFileName());
        return byName != 0 ? byName < 0 : a.getFileName().compare (b.getFileName()) < 0;
    });

    juce::StringArray paths;
    for (const auto& file : files)
        paths.add (file.getFullPathName());

    return paths;
}

juce::File PresetFileIO::fileFromSavedPath (const juce::String& path)
{
    // A relative text would name a file in the host's working folder: it names none instead.
    return isLocalAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool PresetFileIO::isLocalAbsolutePath (const juce::String& path)
{
    // Looked at before any path handling: JUCE's clean-up of repeated separators and "a/.."
    // takes time growing with the square of the text's length.
    if (isLongerThanAnyPath (path))
        return false;

    const auto text = path.getCharPointer();

    // Two separators in front, in either direction, name a network share or the device
    // namespace (\\host\share, //host/share, \\?\C:\..., \\.\device).
    if (isSeparator (text[0]) && isSeparator (text[1]))
        return false;

    // \??\ reaches the object manager's namespace directly, network redirectors included.
    if (isSeparator (text[0]) && text[1] == '?' && text[2] == '?' && isSeparator (text[3]))
        return false;

    return juce::File::isAbsolutePath (path);
}
