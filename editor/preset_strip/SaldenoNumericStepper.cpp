/*
 * Shows a stepped parameter's value, as a name or a number, on a background field between a left
 * and a right arrow button. A ParameterAttachment feeds each parameter change into index,
 * reapplies the parent's enablement and repaints. The arrows only write the neighbouring value,
 * snapped into the range, as one gesture, so index changes only when the attachment reports the
 * new value back. The parent component is kept enabled exactly when index is not 0, and this is
 * rechecked both on value changes and on hierarchy changes.
 */
#include "editor/preset_strip/SaldenoNumericStepper.h"

#include "editor/theme/SharedDrawableEntries.h"
#include "editor/theme/ThemeManager.h"
#include "parameters/OneGestureWrite.h"

SaldenoNumericStepper::SaldenoNumericStepper (juce::RangedAudioParameter* parameterToStep, ThemeManager* manager,
                                              std::unique_ptr<juce::StringArray> displayNames)
    : themeManager (manager), parameter (parameterToStep), names (std::move (displayNames))
{
    font = resources->montserratSemiBoldFont;
    backgroundImage = resources->getSharedDrawable (SharedDrawableEntries::nameField);
    themeManager->addListener (this);

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                              [this] (float newValue)
                                                              {
                                                                  // The float value is truncated to an int; index then
                                                                  // selects a name or the number that is shown.
                                                                  index = (int) newValue;
                                                                  updatePanelEnablement();
                                                                  repaint();
                                                              });
    range = parameter->getNormalisableRange();
    // This sets index from the current value straight away. During construction there is usually
    // no parent yet, so updatePanelEnablement returns early and parentHierarchyChanged applies the
    // state later.
    attachment->sendInitialUpdate();

    rightButton = std::make_unique<LoadSaveButtonComponent> ("", [this] { stepNext(); });
    rightButton->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::rightArrow));
    rightButton->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::rightArrowPressed));
    addAndMakeVisible (*rightButton);

    leftButton = std::make_unique<LoadSaveButtonComponent> ("", [this] { stepPrevious(); });
    leftButton->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::leftArrow));
    leftButton->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::leftArrowPressed));
    addAndMakeVisible (*leftButton);
}

SaldenoNumericStepper::~SaldenoNumericStepper()
{
    // The attachment is released before the buttons, which ends the parameter callbacks that touch
    // index and the parent.
    names.reset();
    attachment.reset();
    rightButton.reset();
    leftButton.reset();
}

void SaldenoNumericStepper::parentHierarchyChanged()
{
    // A new parent differs from enabledPanel, so the cached comparison below cannot skip it and it
    // receives the current state.
    updatePanelEnablement();
}

void SaldenoNumericStepper::updatePanelEnablement()
{
    // The panel around the stepper has nothing to do while the value is 0.
    auto* panel = getParentComponent();
    if (panel == nullptr)
        return;

    // Compared with what was last set here: isEnabled also answers for the panel's parents.
    const bool shouldBeEnabled = index != 0;
    // The parent is changed and repainted only when the panel or the wanted state differs from the
    // last one set here.
    if (panel == enabledPanel && panelEnabled == shouldBeEnabled)
        return;

    enabledPanel = panel;
    panelEnabled = shouldBeEnabled;
    panel->setEnabled (shouldBeEnabled);
    panel->repaint();
}

void SaldenoNumericStepper::writeIndex (int newIndex)
{
    // Snapping clamps to the range: the first and last values do not wrap.
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue ((float) newIndex));
    writeAsOneGesture (*parameter, normalised);
}

void SaldenoNumericStepper::stepNext()
{
    writeIndex (index + 1);
}

void SaldenoNumericStepper::stepPrevious()
{
    writeIndex (index - 1);
}

void SaldenoNumericStepper::changeResource()
{
    const auto& images = themeManager->getImages();
    textColour = themeManager->getColours().getColour0();
    rightButton->setNormalImage (images.getRightArrow());
    rightButton->setPressedImage (images.getRightArrowPressed());
    leftButton->setNormalImage (images.getLeftArrow());
    leftButton->setPressedImage (images.getLeftArrowPressed());
    backgroundImage = images.getNameField();
}

void SaldenoNumericStepper::resized()
{
    const auto width = (float) getWidth();
    // The arrows are squares of 6.13% of the width, centred vertically and flush against the left
    // and right edges.
    const auto side = 0.0613f * width;
    const auto y = (int) (((float) getHeight() - side) * 0.5f);
    leftButton->setBounds (0, y, (int) side, (int) side);
    rightButton->setBounds ((int) (width - side), y, (int) side, (int) side);
}

juce::String SaldenoNumericStepper::getShownText() const
{
    // A StringArray returns an empty string for an index it does not hold, so a value past the
    // names shows blank text.
    if (names != nullptr)
        return (*names)[index];

    return index == 0 ? juce::String ("X") : juce::String (index);
}

void SaldenoNumericStepper::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The field image covers a centred 81.58% of the width; the text is centred over the whole
    // bounds at 40% of the height.
    if (backgroundImage != nullptr)
        backgroundImage->drawWithin (g, { (width - 0.8158f * width) * 0.5f, 0.0f, 0.8158f * width, height },
                                     juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (textColour);
    g.setFont (font.withHeight (0.4f * height));
    g.drawText (getShownText(), getLocalBounds(), juce::Justification::centred, true);
}
