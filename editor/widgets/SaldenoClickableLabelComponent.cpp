/*
 * Keeps a label's text in step with one parameter and turns text typed into it back into a
 * parameter value. The attachment's callback passes each new value, in the parameter's own units,
 * to updateValueText, which mirrors it when inverted, scales and formats it with numberText and
 * appends the suffix. A mouse-up on the label opens its editor, which styleTextEditor restyles as
 * it appears. Committing the edit reaches labelTextChanged, which parses, clamps and snaps the
 * entry, writes it to the parameter, and then redraws the text from the parameter whatever was
 * typed.
 */
#include "editor/widgets/SaldenoClickableLabelComponent.h"

#include <cmath>
#include <sstream>

#include "parameters/OneGestureWrite.h"

namespace
{
    // At least this many characters of a typed entry count, more where the label can show a
    // longer number: "12345" reads as 1234 on a label that shows at most "100".
    constexpr int fewestTypedCharacters = 4;
}

SaldenoClickableLabelComponent::SaldenoClickableLabelComponent (juce::RangedAudioParameter* parameterToShow,
                                                                int decimalPlaces,
                                                                const juce::Drawable* backgroundImage)
    : decimals (decimalPlaces),
      parameter (parameterToShow),
      range (&parameterToShow->getNormalisableRange()),
      attachment (*parameterToShow, [this] (float value) { updateValueText (value); })
{
    valueLabel.setJustificationType (justification);
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (0xff56aefa));
    // The label does not open its editor on a click by itself; mouseUp below opens it.
    valueLabel.setEditable (false, false, false);
    valueLabel.onEditorShow = [this] { styleTextEditor(); };

    // The label covers this whole component, so clicks land on the label; this forwards them to
    // this component's mouseUp.
    valueLabel.addMouseListener (this, false);
    valueLabel.addListener (this);

    // Fills in the text before the first parameter change arrives.
    attachment.sendInitialUpdate();

    addAndMakeVisible (valueLabel);
    background = backgroundImage;
}

SaldenoClickableLabelComponent::~SaldenoClickableLabelComponent()
{
    valueLabel.removeMouseListener (this);
    valueLabel.removeListener (this);
}

void SaldenoClickableLabelComponent::updateValueText (float value)
{
    // Example: on a range of 0 to 100, a value of 30 is shown as 70.
    if (inverted)
        value = range->end - value;

    valueLabel.setText (numberText (value) + suffix, juce::dontSendNotification);
}

juce::String SaldenoClickableLabelComponent::numberText (float shownValue) const
{
    const auto shown = shownValue * valueMultiplier;
    // Example: a value of 0.35 with a multiplier of 100 and 0 decimals gives "35"; with 1 decimal
    // it gives "35.0".
    return decimals != 0 ? juce::String ((double) shown, decimals)
                         : juce::String ((int) std::round (shown));
}

size_t SaldenoClickableLabelComponent::typedCharacters() const
{
    // The number shown grows with the value's distance from 0, so the longest lies at an end of
    // the range, whichever way the display runs.
    const auto longest = juce::jmax (numberText (range->start).length(), numberText (range->end).length(),
                                     numberText (range->end - range->start).length());
    // Example: a range of 0 to 100 with multiplier 1 and 0 decimals gives "0", "100" and "100", so
    // the longest is 3, and 4 characters are kept.
    return (size_t) juce::jmax (fewestTypedCharacters, longest);
}

void SaldenoClickableLabelComponent::setSuffix (const juce::String& newSuffix)
{
    suffix = newSuffix;
    // getDoubleValue reads only the leading number of the current text, so an earlier suffix is
    // dropped and not repeated.
    updateValueText ((float) valueLabel.getText().getDoubleValue());
}

void SaldenoClickableLabelComponent::setValueMultiplier (float newMultiplier)
{
    valueMultiplier = newMultiplier;
    updateValueText (getDisplayValue());
}

void SaldenoClickableLabelComponent::setInverted()
{
    inverted = true;
    updateValueText (getDisplayValue());
}

void SaldenoClickableLabelComponent::setTextColour (juce::Colour colour)
{
    valueLabel.setColour (juce::Label::textColourId, colour);
}

void SaldenoClickableLabelComponent::setFontHeightRatio (float ratio)
{
    fontHeightRatio = ratio;
}

void SaldenoClickableLabelComponent::setBackground (const juce::Drawable* backgroundImage)
{
    background = backgroundImage;
}

void SaldenoClickableLabelComponent::applyJustification()
{
    valueLabel.setJustificationType (justification);
}

float SaldenoClickableLabelComponent::getDisplayValue() const
{
    // convertFrom0to1 applies the range's skew, so this is the value in the parameter's own units,
    // before any mirroring or multiplier.
    return range->convertFrom0to1 (parameter->getValue());
}

bool SaldenoClickableLabelComponent::isNumber (const std::string& text)
{
    std::istringstream stream (text);
    double number = 0.0;
    // The first read skips leading white space and fails on an empty or non-numeric start, so ""
    // and "ms" give false.
    if (! (stream >> number))
        return false;

    char rest = 0;
    // A second read succeeds only if a non-space character is left: "12" and " 12 " give true,
    // "12ms" gives false.
    return ! (stream >> rest);
}

void SaldenoClickableLabelComponent::mouseUp (const juce::MouseEvent&)
{
    valueLabel.showEditor();
}

void SaldenoClickableLabelComponent::paint (juce::Graphics& g)
{
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void SaldenoClickableLabelComponent::resized()
{
    // Example: at a height of 30 and a ratio of 0.6, the font is 18 pixels high. A new ratio takes
    // effect at the next resize.
    valueLabel.setFont (resources->droidSansBoldFont.withHeight ((float) getHeight() * fontHeightRatio));
    valueLabel.setBounds (0, 0, getWidth(), getHeight());
}

void SaldenoClickableLabelComponent::styleTextEditor()
{
    auto* editor = valueLabel.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::highlightColourId, editorHighlightColour);
    editor->setColour (juce::TextEditor::highlightedTextColourId, editorTextColour.darker (0.5f));
    editor->setColour (juce::TextEditor::textColourId, editorTextColour);
    editor->setColour (juce::CaretComponent::caretColourId, editorTextColour.brighter (0.4f));

    editor->setJustification (justification);
    // Halves the editor's default left indent and removes the top indent and the border, so the
    // typed text sits where the label's text was.
    editor->setIndents ((int) std::round ((float) editor->getLeftIndent() * 0.5f), 0);
    editor->setBorder (juce::BorderSize<int> (0));
    // The text already in the field takes the font too, not only what is typed next.
    editor->applyFontToAllText (resources->droidSansBoldFont.withHeight ((float) getHeight() * fontHeightRatio));
    editor->setBounds (0, 0, getWidth(), getHeight());
}

void SaldenoClickableLabelComponent::labelTextChanged (juce::Label*)
{
    // The entry is cut to typedCharacters before parsing, so extra digits are dropped instead of
    // rejecting the entry.
    const auto entry = valueLabel.getText().toStdString().substr (0, typedCharacters());

    if (isNumber (entry))
    {
        // Read as a double and clamped before narrowing: entries such as "9e99" exceed a float,
        // and a multiplier of 0 (nothing to scale yet) gives no value at all.
        double typed = 0.0;
        std::istringstream (entry) >> typed;
        // Example: "35" typed with a multiplier of 100 gives 0.35.
        const auto value = typed / (double) valueMultiplier;

        if (std::isfinite (value))
        {
            const auto limited = juce::jlimit ((double) range->start, (double) range->end, value);
            const auto copy = *range;
            auto normalised = copy.convertTo0to1 (copy.snapToLegalValue ((float) limited));

            // If the snapped value falls outside 0 to 1 after normalising, nothing is written.
            if (normalised >= 0.0f && normalised <= 1.0f)
            {
                if (inverted)
                    normalised = 1.0f - normalised;

                writeAsOneGesture (*parameter, normalised);
            }
        }
    }

    // This runs even when nothing was written, so a rejected or clamped entry is replaced by the
    // parameter's current value.
    updateValueText (getDisplayValue());
}
