#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/corner_menu/ByPassMenu.h"
#include "editor/corner_menu/ParentMenu.h"
#include "editor/corner_menu/PitchMenu.h"
#include "editor/corner_menu/SelectMenu.h"

// The corner menu: one column per person in three rows, SELECT (focus the person), PITCH (its
// transposition) and BYPASS. Column j shows whichever person the stage has in position j: the
// main panel swaps columns whenever the stage swaps persons, and lights the focused person's
// SELECT cell.
class CornerMenuComponent : public juce::Component, public ResourceChanger
{
public:
    CornerMenuComponent (std::function<void (int)> onSelect, std::vector<juce::RangedAudioParameter*>* parameterList,
                         ThemeManager* themeManagerToFollow);
    ~CornerMenuComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeResource() override;

    // Swaps columns i and j of all three rows; each cell keeps its person.
    void swapCells (int i, int j);

    // Lights the SELECT cell of person index and unlights the others.
    void highlightSelectCell (int index);

    SelectMenu& getSelectCell (int column) { return *selectCells[(size_t) column]; }
    PitchMenu& getPitchCell (int column) { return *pitchCells[(size_t) column]; }
    ByPassMenu& getBypassCell (int column) { return *bypassCells[(size_t) column]; }
    juce::Component& getSelectRow() { return *selectRow; }
    juce::Component& getPitchRow() { return *pitchRow; }
    juce::Component& getBypassRow() { return *bypassRow; }

private:
    int numberOfPersons = 7;
    ThemeManager* themeManager = nullptr;
    std::unique_ptr<ParentMenu<ByPassMenu>> bypassRow;
    std::unique_ptr<ParentMenu<PitchMenu>> pitchRow;
    std::unique_ptr<ParentMenu<SelectMenu>> selectRow;
    // Position j is column j.
    ParentMenu<SelectMenu>::Cells selectCells;
    ParentMenu<PitchMenu>::Cells pitchCells;
    ParentMenu<ByPassMenu>::Cells bypassCells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CornerMenuComponent)
};
