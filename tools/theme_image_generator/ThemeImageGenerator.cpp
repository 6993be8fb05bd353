// Draws every editor image from code: the six themes' image sets, their knob images, the shared
// drawables, and one contact sheet per set for review. The build runs it and embeds the images.
//
//   theme_image_generator --fonts DIR --images DIR --sheets DIR

#include <juce_gui_basics/juce_gui_basics.h>

#include "ContactSheet.h"
#include "HueRing.h"
#include "MainWindowMock.h"
#include "PngWriter.h"
#include "StartingKnobs.h"
#include "ThemeArt.h"
#include "ThemeArtist.h"
#include "ThemeImageSizes.h"
#include "editor/theme/ThemeColours.h"
#include "editor/theme/ThemeImageNames.h"

namespace
{
    juce::Font loadFont (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.isEmpty())
            return {};

        if (auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
            return juce::Font (typeface);

        return {};
    }

    juce::Image draw (PixelSize size, bool opaque, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& painter)
    {
        // opaque picks RGB, so slots named by isOpaqueSlot carry no alpha. The true flag clears
        // the pixels before painter runs. The painter's rectangle always starts at the origin and
        // has the image's exact size.
        juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, size.width, size.height, true);
        juce::Graphics g (image);
        painter (g, juce::Rectangle<float> (0.0f, 0.0f, (float) size.width, (float) size.height));
        return image;
    }

    // The knob image turned to its two end stops and the middle, over the knob block, at the
    // size of the person panels' knobs and twice that.
    juce::Image knobPreview (const juce::Image& block, const juce::Image& knob)
    {
        // -140.25 and 140.25 degrees are the knob's end stops and 0 is its middle, so the three
        // turns show the values 0, 0.5 and 1.
        const float angles[] = { -140.25f, 0.0f, 140.25f };
        const float sides[] = { 45.0f, 90.0f };
        // There are six cells, each followed by a 10-pixel gap: 3 × 55 + 3 × 100 = 465 pixels
        // wide. The height of 90 fits the larger side.
        juce::Image image (juce::Image::ARGB, 3 * (45 + 10) + 3 * (90 + 10), 90, true);
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        float x = 0.0f;
        for (const auto side : sides)
            for (const auto angle : angles)
            {
                g.drawImage (block, { x, 0.0f, side, side });
                // The knob covers 78% of the block and is centred on it. At side 45 that is 35.1
                // pixels, inset 4.95 on each edge.
                const auto k = side * 0.78f;
                const juce::Rectangle<float> area { x + (side - k) * 0.5f, (side - k) * 0.5f, k, k };
                // The rotation turns about the knob's own centre. restoreState undoes it, so the
                // next block is drawn unturned.
                g.saveState();
                g.addTransform (juce::AffineTransform::rotation (angle / 180.0f * juce::MathConstants<float>::pi, area.getCentreX(), area.getCentreY()));
                g.drawImage (knob, area);
                g.restoreState();
                x += side + 10.0f;
            }
        return image;
    }

    // Several review pictures side by side on one strip.
    juce::Image sideBySide (std::initializer_list<juce::Image> images)
    {
        int width = 0, height = 0;
        for (const auto& image : images)
        {
            // Each image adds its width plus a 12-pixel gap, and the trailing gap is taken off
            // below. Widths 100, 120 and 130 give 100 + 12 + 120 + 12 + 130 = 374.
            width += image.getWidth() + 12;
            height = juce::jmax (height, image.getHeight());
        }
        // jmax (1, …) keeps an empty list from asking for a zero-sized image.
        juce::Image strip (juce::Image::ARGB, juce::jmax (1, width - 12), juce::jmax (1, height), true);
        juce::Graphics g (strip);
        int x = 0;
        for (const auto& image : images)
        {
            g.drawImageAt (image, x, 0);
            x += image.getWidth() + 12;
        }
        return strip;
    }

    juce::String sizeText (const juce::Image& image)
    {
        return juce::String (image.getWidth()) + " x " + juce::String (image.getHeight());
    }

    int run (const juce::File& fontDir, const juce::File& imageDir, const juce::File& sheetDir)
    {
        const auto words = loadFont (fontDir.getChildFile ("Montserrat-SemiBold.ttf"));
        const auto numbers = loadFont (fontDir.getChildFile ("OpenSans-Bold.ttf"));
        // Both fonts must load as real typefaces. Rejecting the default sans-serif name keeps the
        // pictures from going out in a substitute font.
        if (words.getTypefacePtr() == nullptr || numbers.getTypefacePtr() == nullptr
            || words.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        {
            std::cerr << "theme_image_generator: cannot load the fonts from " << fontDir.getFullPathName() << "\n";
            // Exit status 1 covers font and folder failures; a bad command line gives 2.
            return 1;
        }

        if (! imageDir.createDirectory() || ! sheetDir.createDirectory())
        {
            std::cerr << "theme_image_generator: cannot create the output folders\n";
            return 1;
        }

        PngWriter writer;
        auto write = [&] (const juce::Image& image, const juce::File& file, bool forReview = false) { writer.write (image, file, forReview); };

        // The pressed size button is drawn once, with alpha, at theme 2's size for that slot, and
        // written under the shared name. Themes for which sharesSizeButtonPressed holds reuse this
        // image and write no file of their own, yet it still appears on their sheet and in their
        // window mock-up.
        const auto neutralPressed = draw (themeSlotSize (2, ThemeImageNames::sizeButtonPressedSlot), false,
                                          [] (auto& g, auto r) { ThemeArtist::paintNeutralSizeButtonPressed (g, r); });
        write (neutralPressed, imageDir.getChildFile (juce::String (ThemeImageNames::sharedSizeButtonPressed) + ".png"));

        for (int theme = 0; theme < ThemeImageNames::themeCount; ++theme)
        {
            const auto art = ThemeArt::forTheme (theme, words, numbers);
            const juce::String prefix (ThemeImageNames::themePrefixes[(size_t) theme]);
            ContactSheet sheet ("Theme " + juce::String (theme) + " (" + prefix + "): every image slot at its pixel size", words);
            // The array is indexed by slot number. It goes whole to the window mock-up, so
            // MainWindowMock composes exactly the pictures drawn here.
            juce::Image images[ThemeImageNames::slotCount];

            for (int slot = 0; slot < ThemeImageNames::slotCount; ++slot)
            {
                const auto* role = ThemeImageNames::slotRoles[(size_t) slot];
                // A null role marks a slot with no picture: that slot's image stays null, and
                // nothing is drawn, written or listed on the sheet.
                if (role == nullptr)
                    continue;

                if (slot == ThemeImageNames::sizeButtonPressedSlot && ThemeImageNames::sharesSizeButtonPressed (theme))
                    images[slot] = neutralPressed;
                else
                {
                    images[slot] = draw (themeSlotSize (theme, slot), ThemeArtist::isOpaqueSlot (slot),
                                         [&] (auto& g, auto r) { ThemeArtist::paintThemeSlot (g, slot, r, art); });
                    // The file name joins the prefix, an underscore, the role and ".png".
                    write (images[slot], imageDir.getChildFile (prefix + "_" + role + ".png"));
                }

                sheet.add (juce::String (slot) + "  " + role + "  " + sizeText (images[slot]), images[slot]);
            }

            ThemeColours colours;
            colours.setTheme (theme);
            MainWindowMock::Slots slots;
            // std::copy assumes that Slots holds at least slotCount images. After it, index i
            // holds the picture of slot i.
            std::copy (std::begin (images), std::end (images), slots.begin());
            const auto window = MainWindowMock::render (slots, art, colours);
            // The true flag marks the mock-up and the contact sheets; the editor's own images use
            // the default false.
            write (window, sheetDir.getChildFile (prefix + "_main_window.png"), true);
            sheet.add ("the main window composed from these images, 1288 x 719 (full size: " + prefix + "_main_window.png)", window);
            // Slot 18 is the knob block and slot 28 the knob pointer, matching their cases in
            // paintThemeSlot.
            sheet.add ("knob image on the knob block: 0, 0.5, 1; at the panel's size and twice it", knobPreview (images[18], images[28]));
            // 0.8, 1.0 and 1.3 are the scales passed to dryWetBlock for the small, middle and
            // large editor sizes.
            sheet.add ("dry/wet block at the small, middle and large editor sizes",
                       sideBySide ({ MainWindowMock::dryWetBlock (slots, art, colours, 0.8f), MainWindowMock::dryWetBlock (slots, art, colours, 1.0f),
                                     MainWindowMock::dryWetBlock (slots, art, colours, 1.3f) }));
            write (sheet.render(), sheetDir.getChildFile (prefix + "_contact_sheet.png"), true);
        }

        // Theme 0's art is built again here because each loop pass scopes its own art.
        const auto startingArt = ThemeArt::forTheme (0, words, numbers);
        ContactSheet sharedSheet ("Shared drawables (theme-independent starting images and size references)", words);
        for (int entry = 0; entry < ThemeImageNames::sharedDrawableCount; ++entry)
        {
            // Shared drawables are never opaque. Every entry below sharedDrawableCount is written,
            // unused ones included; those only get an "(unused)" note on the sheet.
            const auto image = draw (sharedDrawableSize (entry), false,
                                     [&] (auto& g, auto r) { ThemeArtist::paintSharedDrawable (g, entry, r, startingArt); });
            // The number is padded to two digits: entry 5 becomes shared_drawable_05.png, so the
            // files sort in entry order.
            const auto number = juce::String (entry).paddedLeft ('0', 2);
            write (image, imageDir.getChildFile ("shared_drawable_" + number + ".png"));
            const bool used = ThemeArtist::isUsedSharedDrawable (entry);
            sharedSheet.add ("entry " + juce::String (entry) + "  " + sizeText (image) + (used ? "" : "  (unused)"), image);
        }
        const auto hueRing = HueRing::draw();
        write (hueRing, imageDir.getChildFile (HueRing::fileName));
        sharedSheet.add ("colour button  " + sizeText (hueRing), hueRing);
        for (const auto& knob : StartingKnobs::drawAll (startingArt))
        {
            write (knob.image, imageDir.getChildFile (knob.fileName));
            sharedSheet.add (knob.fileName + "  " + sizeText (knob.image), knob.image);
        }
        write (sharedSheet.render(), sheetDir.getChildFile ("shared_drawables_contact_sheet.png"), true);

        // The exit status follows writer.finish(): 0 when it reports success, 1 otherwise. The
        // earlier write calls return nothing to check.
        return writer.finish() ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // This returns the word after the named flag, or an empty string if the flag is absent or
    // comes last. "--fonts" given as the final argument therefore leads to the usage message.
    auto option = [&] (const char* name) -> juce::String
    {
        const auto index = args.indexOf (name);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    };

    const auto fonts = option ("--fonts"), images = option ("--images"), sheets = option ("--sheets");
    if (fonts.isEmpty() || images.isEmpty() || sheets.isEmpty())
    {
        std::cerr << "usage: theme_image_generator --fonts DIR --images DIR --sheets DIR\n";
        return 2;
    }

    // This sets up JUCE's GUI subsystem for the rest of main, which the typeface and image calls
    // in run rely on.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Each folder argument is resolved against the working directory, so relative paths work;
    // getChildFile keeps an absolute path as it is.
    return run (cwd.getChildFile (fonts), cwd.getChildFile (images), cwd.getChildFile (sheets));
}
