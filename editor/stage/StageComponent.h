#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"
#include "editor/stage/FocusPersonComponent.h"
#include "editor/stage/PersonComponent.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/stage/StageGeometry.h"
#include "editor/theme/ThemeManager.h"
#include "editor/widgets/DisplayScaleCache.h"

// The stage in the middle of the main panel: the seven persons standing on a floor drawn in
// perspective, the nearer ones painted in front, with a glow around the focused person. It keeps
// the persons' left-to-right order and reports every change of it as a swap of two positions.
class StageComponent : public juce::Component, public ResourceChanger
{
public:
    using ReorderCallback = std::function<void (int positionA, int positionB)>;

    static constexpr int personCount = 7;

    StageComponent (std::vector<juce::RangedAudioParameter*>* parameters,
                    PersonComponent::SelectCallback select,
                    ReorderCallback reorder,
                    int* focusId,
                    ThemeManager* themeManager);
    ~StageComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void changeResource() override;

    // Places every person again from its Pan and Distance on the current geometry.
    void updatePersonPositions();
    void setFocus (int index);
    void placeFocusFrame (PersonComponent& person);
    void personMoved (PersonComponent* moved);
    void sortLeftToRight (PersonComponent* moved);

    PersonComponent& getPerson (int index) { return *persons[(size_t) index]; }
    // The person standing at this position from the left, nullptr while the slot is empty.
    PersonComponent* getPersonAtPosition (int position) const { return order[(size_t) position]; }
    FocusPersonComponent& getFocusFrame() { return *focusFrame; }
    const StageGeometry& getGeometry() const { return geometry; }

private:
    void renderFloor (juce::Graphics& g);

    // The focused person's index, or -1 when the shared field holds no person's index.
    int focusedIndex() const;

    ReorderCallback reorderCallback;
    ThemeManager* themeManager;
    int* focusId;
    const juce::Drawable* frontImage = nullptr;
    const juce::Drawable* backImage = nullptr;
    std::vector<std::unique_ptr<PersonComponent>> persons;
    std::array<PersonComponent*, personCount> order {};
    std::unique_ptr<FocusPersonComponent> focusFrame;
    StageGeometry geometry;
    juce::SharedResourcePointer<EditorResources> resources;
    // Both stage images at the stage's size and the display's scale, once per size and theme.
    DisplayScaleCache floorPicture { [this] (juce::Graphics& g) { renderFloor (g); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageComponent)
};
