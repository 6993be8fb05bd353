// Draws every editor image from code: the six themes' image sets, their knob images, the shared
// drawables, and one contact sheet per set for review. The build runs it and embeds the images.
//
//   theme_image_generator --fonts DIR --images DIR --sheets DIR

#include <juce_gui_basics/juce_gui_basics.h>

#include "ContactSheet.h"
#include "HueRing.h"
#include "StartingKnobs.h"
#include "ThemeArt.h"
#include "ThemeArtist.h"
#include "ThemeImageSizes.h"
#include "editor/ThemeColours.h"
#include "editor/ThemeImageNames.h"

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

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }

    juce::Image draw (PixelSize size, bool opaque, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& painter)
    {
        juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, size.width, size.height, true);
        juce::Graphics g (image);
        painter (g, juce::Rectangle<float> (0.0f, 0.0f, (float) size.width, (float) size.height));
        return image;
    }

    // The stage as the editor composes it at its middle size, with a few persons standing at the
    // back line and the front edge, to check the pictures against the stage's perspective.
    juce::Image stagePreview (const juce::Image& back, const juce::Image& front, const ThemeArt& art, juce::Colour personFill)
    {
        const float W = 1056.0f, H = 445.0f;
        juce::Image image (juce::Image::RGB, (int) W, (int) H, true);
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (back, { (W - 0.98f * W) / 2.0f, (H - 0.955f * H) / 2.0f, 0.98f * W, 0.955f * H });

        const auto yB = std::round (0.6391f * H), D = std::round (0.976f * H - yB);
        const auto xL = std::round (0.1575f * W), w0 = std::round (0.04f * W), h0 = std::round (1.9f * w0);
        const auto s0 = W - 2.0f * xL - w0, xV = 0.5f * W, yV = 0.465f * H;
        const std::pair<float, float> places[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.5f, 0.0f }, { 0.25f, 0.5f },
                                                   { 0.75f, 0.5f }, { 0.38f, 1.0f }, { 0.62f, 1.0f } };
        for (const auto& [pan, distance] : places)
        {
            const auto a = std::round (s0 * pan + xL);
            const auto bottom = yB + distance * D;
            const auto k = (bottom - yV) / (yB - yV);
            const juce::Rectangle<float> box { xV + (a - xV) * k, yV + (yB - h0 - yV) * k, w0 * k, h0 * k };
            g.setColour (personFill);
            g.fillRect (box);
            g.setColour (art.accent.darker (0.5f).withAlpha ((juce::uint8) 0xd4));
            g.drawRect (box, 2.0f);
        }

        g.drawImage (front, { 0.0f, 0.0f, 1.001f * W, 1.003f * H });
        return image;
    }

    // The knob image turned to its two end stops and the middle, over the knob block.
    juce::Image knobPreview (const juce::Image& block, const juce::Image& knob)
    {
        const float side = 90.0f;
        juce::Image image (juce::Image::ARGB, (int) side * 3 + 20, (int) side, true);
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const float angles[] = { -140.25f, 0.0f, 140.25f };
        for (int i = 0; i < 3; ++i)
        {
            const auto x = (float) i * (side + 10.0f);
            g.drawImage (block, { x, 0.0f, side, side });
            const auto k = side * 0.78f;
            const juce::Rectangle<float> area { x + (side - k) * 0.5f, (side - k) * 0.5f, k, k };
            g.saveState();
            g.addTransform (juce::AffineTransform::rotation (angles[i] / 180.0f * juce::MathConstants<float>::pi,
                                                             area.getCentreX(), area.getCentreY()));
            g.drawImage (knob, area);
            g.restoreState();
        }
        return image;
    }

    juce::String sizeText (const juce::Image& image)
    {
        return juce::String (image.getWidth()) + " x " + juce::String (image.getHeight());
    }

    int run (const juce::File& fontDir, const juce::File& imageDir, const juce::File& sheetDir)
    {
        const auto words = loadFont (fontDir.getChildFile ("Montserrat-SemiBold.ttf"));
        const auto numbers = loadFont (fontDir.getChildFile ("OpenSans-Bold.ttf"));
        if (words.getTypefacePtr() == nullptr || numbers.getTypefacePtr() == nullptr
            || words.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        {
            std::cerr << "theme_image_generator: cannot load the fonts from " << fontDir.getFullPathName() << "\n";
            return 1;
        }

        if (! imageDir.createDirectory() || ! sheetDir.createDirectory())
        {
            std::cerr << "theme_image_generator: cannot create the output folders\n";
            return 1;
        }

        bool ok = true;
        auto write = [&] (const juce::Image& image, const juce::File& file)
        {
            if (! writePng (image, file))
            {
                std::cerr << "theme_image_generator: cannot write " << file.getFullPathName() << "\n";
                ok = false;
            }
        };

        const auto neutralPressed = draw (themeSlotSize (2, ThemeImageNames::sizeButtonPressedSlot), false,
                                          [] (auto& g, auto r) { ThemeArtist::paintNeutralSizeButtonPressed (g, r); });
        write (neutralPressed, imageDir.getChildFile (juce::String (ThemeImageNames::sharedSizeButtonPressed) + ".png"));

        for (int theme = 0; theme < ThemeImageNames::themeCount; ++theme)
        {
            const auto art = ThemeArt::forTheme (theme, words, numbers);
            const juce::String prefix (ThemeImageNames::themePrefixes[(size_t) theme]);
            ContactSheet sheet ("Theme " + juce::String (theme) + " (" + prefix + "): every image slot at its pixel size", words);
            juce::Image images[ThemeImageNames::slotCount];

            for (int slot = 0; slot < ThemeImageNames::slotCount; ++slot)
            {
                const auto* role = ThemeImageNames::slotRoles[(size_t) slot];
                if (role == nullptr)
                    continue;

                if (slot == ThemeImageNames::sizeButtonPressedSlot && ThemeImageNames::sharesSizeButtonPressed (theme))
                    images[slot] = neutralPressed;
                else
                {
                    images[slot] = draw (themeSlotSize (theme, slot), ThemeArtist::isOpaqueSlot (slot),
                                         [&] (auto& g, auto r) { ThemeArtist::paintThemeSlot (g, slot, r, art); });
                    write (images[slot], imageDir.getChildFile (prefix + "_" + role + ".png"));
                }

                sheet.add (juce::String (slot) + "  " + role + "  " + sizeText (images[slot]), images[slot]);
            }

            ThemeColours colours;
            colours.setTheme (theme);
            sheet.add ("stage as the editor draws it, persons at back and front",
                       stagePreview (images[25], images[24], art, colours.getColour6()));
            sheet.add ("knob image on the knob block: 0, 0.5, 1", knobPreview (images[18], images[28]));
            write (sheet.render(), sheetDir.getChildFile (prefix + "_contact_sheet.png"));
        }

        const auto startingArt = ThemeArt::forTheme (0, words, numbers);
        ContactSheet sharedSheet ("Shared drawables (theme-independent starting images and size references)", words);
        for (int entry = 0; entry < ThemeImageNames::sharedDrawableCount; ++entry)
        {
            const auto image = draw (sharedDrawableSize (entry), false,
                                     [&] (auto& g, auto r) { ThemeArtist::paintSharedDrawable (g, entry, r, startingArt); });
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
        write (sharedSheet.render(), sheetDir.getChildFile ("shared_drawables_contact_sheet.png"));

        return ok ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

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

    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    return run (cwd.getChildFile (fonts), cwd.getChildFile (images), cwd.getChildFile (sheets));
}
