/*
 * Builds the seven persons from the parameter list, lays them out on a StageGeometry computed
 * again on every resize, and keeps their paint order and their left-to-right order as they move. A
 * person that moves calls personMoved, which restacks it against the persons it overlaps, runs
 * sortLeftToRight to carry it to its place in the order array, reporting each swap to
 * reorderCallback, and moves the focus frame if the mover holds the focus. Theme changes arrive
 * through changeResource, which recolours persons and frame, takes the two stage images and
 * invalidates the cached floor. The focused index lives in the int that focusId points to.
 */
#include "editor/stage/StageComponent.h"

#include <cmath>

#include "engine/SharedFieldsHandOver.h"
#include "parameters/PersonParameters.h"

namespace
{
    // The starting image of the stage until the first theme notification.
    constexpr int kStartingStageImage = 11;
    constexpr int kStageFrontSlot = 24;
    constexpr int kStageBackSlot = 25;
}

StageComponent::StageComponent (std::vector<juce::RangedAudioParameter*>* parameters,
                                PersonComponent::SelectCallback select,
                                ReorderCallback reorder,
                                int* focusIdToShare,
                                ThemeManager* manager)
{
    // Registering here is what makes changeResource run on each theme change.
    manager->addListener (this);

    reorderCallback = std::move (reorder);
    themeManager = manager;
    focusId = focusIdToShare;
    backImage = resources->getSharedDrawable (kStartingStageImage);

    using namespace ParameterIndex;
    auto& list = *parameters;

    for (int k = 0; k < personCount; ++k)
    {
        auto person = std::make_unique<PersonComponent> (
            k,
            [this] (juce::Component* c) { personMoved (static_cast<PersonComponent*> (c)); },
            select,
            PersonParameters::of (list, k));
        addAndMakeVisible (*person);
        persons.push_back (std::move (person));
    }

    // Added after every person, so it is the last child: personMoved relies on a component after
    // each person to stand behind.
    focusFrame = std::make_unique<FocusPersonComponent>();
    addAndMakeVisible (*focusFrame);
}

StageComponent::~StageComponent()
{
    persons.clear();
    focusFrame.reset();
}

void StageComponent::resized()
{
    geometry = StageGeometry::forSize (getWidth(), getHeight());

    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    for (auto& person : persons)
    {
        // Every person starts from the same provisional box, then updatePosition moves it to its
        // Pan and Distance on the new geometry; at width 1000 and baseWidth 40 the provisional
        // left edge is (1000 - 40) × 0.3 = 288.
        person->setBounds ((int) ((w - (double) geometry.baseWidth) * 0.3),
                           (int) (0.64 * h - (double) geometry.baseHeight),
                           (int) geometry.baseWidth,
                           (int) geometry.baseHeight);
        person->setGeometry (geometry);
        person->updatePosition();
    }
}

void StageComponent::paint (juce::Graphics& g)
{
    // The cache calls renderFloor only when it holds no picture for this size and scale, as after
    // changeResource invalidates it.
    floorPicture.draw (g, getLocalBounds());
}

void StageComponent::renderFloor (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The back image is centred, inset to 98 % × 95.5 % of the stage (at width 1000, 980 wide from
    // x = 10); the front image is drawn after it, so it lies on top.
    if (backImage != nullptr)
        backImage->drawWithin (g, { (w - 0.98f * w) / 2.0f, (h - 0.955f * h) / 2.0f, 0.98f * w, 0.955f * h },
                               juce::RectanglePlacement::stretchToFit, 1.0f);

    if (frontImage != nullptr)
        frontImage->drawWithin (g, { 0.0f, 0.0f, 1.001f * w, 1.003f * h }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void StageComponent::changeResource()
{
    const auto& colours = themeManager->getColours();
    const auto outline = colours.accent().darker (0.5f).withAlpha ((juce::uint8) 212);

    for (auto& person : persons)
    {
        person->lowFillColour = colours.personFillQuiet();
        person->highFillColour = colours.personFillLoud();
        person->updateFillColour();
        person->setOutlineColour (outline);
        person->repaint();
    }

    focusFrame->frameColour = colours.accent().withAlpha ((juce::uint8) 128);

    const auto& images = themeManager->getImages();
    frontImage = images.getSlot (kStageFrontSlot);
    backImage = images.getSlot (kStageBackSlot);
    floorPicture.invalidate();
}

//==============================================================================
void StageComponent::updatePersonPositions()
{
    for (auto& person : persons)
        person->updatePosition();
}

int StageComponent::focusedIndex() const
{
    // A shared value outside 0 to 6 reads as no focus, so persons[] is never indexed with it.
    return (*focusId >= 0 && *focusId < personCount) ? *focusId : -1;
}

void StageComponent::setFocus (int index)
{
    // A damaged saved state can name no person; the first one takes the focus then.
    if (index < 0 || index >= personCount)
        index = 0;

    *focusId = index;
    // The shared field is written before the hand-over is told of it.
    SharedFieldsHandOver::fieldsChanged();
    placeFocusFrame (*persons[(size_t) index]);
}

void StageComponent::placeFocusFrame (PersonComponent& person)
{
    // The frame grows by a fifth of the person's width on every side: a box 40 wide gets a frame
    // 56 wide starting 8 pixels to its left.
    const auto grow = (float) person.getWidth() / 5.0f;

    focusFrame->setBounds ((int) std::round ((float) person.getX() - grow),
                           (int) std::round ((float) person.getY() - grow),
                           (int) std::round ((float) person.getWidth() + 2.0f * grow),
                           (int) std::round ((float) person.getHeight() + 2.0f * grow));
}

void StageComponent::personMoved (PersonComponent* moved)
{
    for (auto& other : persons)
    {
        auto* p = other.get();

        // Only overlapping pairs change the paint order; apart, their order shows nowhere.
        if (p != moved && p->getBounds().intersects (moved->getBounds()))
        {
            const auto otherIndex = getIndexOfChildComponent (p);
            const auto movedIndex = getIndexOfChildComponent (moved);

            // The nearer of two overlapping persons is painted in front; on equal bottoms the one
            // that moved goes behind. The focus frame always follows the persons, so there is a
            // component after every person to stand behind.
            if (p->getBottom() < moved->getBottom() && movedIndex < otherIndex)
                moved->toBehind (getChildComponent (otherIndex + 1));
            else if (p->getBottom() >= moved->getBottom() && otherIndex < movedIndex)
                moved->toBehind (p);
        }

        sortLeftToRight (moved);
    }

    const auto focused = focusedIndex();
    // The frame follows only the focused person; other moves leave it where it stands.
    if (focused >= 0 && persons[(size_t) focused].get() == moved)
        placeFocusFrame (*moved);
}

void StageComponent::sortLeftToRight (PersonComponent* moved)
{
    const auto k = moved->getIndex();
    // A person's slot is filled on its first move.
    if (order[(size_t) k] == nullptr)
        order[(size_t) k] = persons[(size_t) k].get();

    const auto key = [this] (int slot) { return order[(size_t) slot]->getX(); };
    // Before the first layout some slots are still empty; they take part in no comparison.
    const auto filled = [this] (int slot) { return order[(size_t) slot] != nullptr; };

    const auto swapSlots = [this] (int a, int b)
    {
        std::swap (order[(size_t) a], order[(size_t) b]);
        reorderCallback (a, b);
        order[(size_t) a]->orderPosition = a;
        order[(size_t) b]->orderPosition = b;
    };

    auto a = moved->orderPosition;
    auto swapped = false;

    // Carries the mover left while its left edge lies left of its neighbour's: with slot 2 at x
    // 100 and slot 1 at x 150 they swap and a becomes 1. A mover that went left needs no rightward
    // pass.
    while (a >= 1 && filled (a) && filled (a - 1) && key (a) < key (a - 1))
    {
        swapSlots (a, a - 1);
        --a;
        swapped = true;
    }

    if (swapped)
        return;

    // Otherwise carries it right, one swap at a time, while the next slot's box stands further
    // left.
    while (a + 1 < personCount && filled (a + 1) && filled (a) && key (a + 1) < key (a))
    {
        swapSlots (a, a + 1);
        ++a;
    }
}
