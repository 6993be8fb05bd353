/*
 * Builds the corner menu's three rows of cells, each cell tied to one person, and keeps them in
 * step with the theme and the stage. The constructor fills the three cell vectors and gives each
 * row a pointer to its vector, so the rows lay the cells out but never own them. swapCells
 * reorders all three vectors in parallel. highlightSelectCell matches cells by person, not by
 * column, so it stays right after any number of swaps.
 */
#include "editor/corner_menu/CornerMenuComponent.h"

#include "parameters/PersonParameters.h"

CornerMenuComponent::CornerMenuComponent (std::function<void (int)> onSelect, std::vector<juce::RangedAudioParameter*>* parameterList,
                                          ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow)
{
    using namespace ParameterIndex;

    // Registers for theme changes; changeResource then gives all three captions the theme's first
    // colour.
    themeManager->addListener (this);

    for (int i = 0; i < numberOfPersons; ++i)
        selectCells.push_back (std::make_unique<SelectMenu> (i, onSelect, themeManager));
    selectRow = std::make_unique<ParentMenu<SelectMenu>> ("SELECT", &selectCells);
    addAndMakeVisible (*selectRow);

    for (int i = 0; i < personCount; ++i)
        pitchCells.push_back (std::make_unique<PitchMenu> (i, &PersonParameters::of (*parameterList, i).transpos, themeManager));
    pitchRow = std::make_unique<ParentMenu<PitchMenu>> ("PITCH", &pitchCells);
    addAndMakeVisible (*pitchRow);

    for (int i = 0; i < personCount; ++i)
        bypassCells.push_back (std::make_unique<ByPassMenu> (i, &PersonParameters::of (*parameterList, i).bypass, themeManager));
    bypassRow = std::make_unique<ParentMenu<ByPassMenu>> ("BYPASS", &bypassCells);
    addAndMakeVisible (*bypassRow);
}

CornerMenuComponent::~CornerMenuComponent()
{
    // The cells are freed before the rows whose layout reads their vectors.
    selectCells.clear();
    pitchCells.clear();
    bypassCells.clear();
    selectRow.reset();
    pitchRow.reset();
    bypassRow.reset();
}

void CornerMenuComponent::resized()
{
    // Three equal rows, rounded: a height of 100 gives rows of 33 at 0, 33 and 66, leaving the
    // last pixel unused.
    const auto rowHeight = juce::roundToInt ((float) getHeight() / 3.0f);
    selectRow->setBounds (0, 0, getWidth(), rowHeight);
    pitchRow->setBounds (0, rowHeight, getWidth(), rowHeight);
    bypassRow->setBounds (0, 2 * rowHeight, getWidth(), rowHeight);
}

void CornerMenuComponent::changeResource()
{
    const auto accent = themeManager->getColours().getColour0();
    selectRow->setCaptionColour (accent);
    pitchRow->setCaptionColour (accent);
    bypassRow->setCaptionColour (accent);
}

void CornerMenuComponent::swapCells (int i, int j)
{
    // i and j must both be valid columns, since the indices are not checked. Each swap is followed
    // by resized() on its row, which places cells by their vector position.
    std::swap (selectCells[(size_t) i], selectCells[(size_t) j]);
    selectRow->resized();
    std::swap (pitchCells[(size_t) i], pitchCells[(size_t) j]);
    pitchRow->resized();
    std::swap (bypassCells[(size_t) i], bypassCells[(size_t) j]);
    bypassRow->resized();
}

void CornerMenuComponent::highlightSelectCell (int index)
{
    for (auto& cell : selectCells)
    {
        // A person index that no cell has unlights every cell.
        cell->setSelected (cell->getPersonIndex() == index);
        cell->repaint();
    }
}
