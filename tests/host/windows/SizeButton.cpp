/*
 * Finds the size changer's centre from the editor's own layout for that window size.
 */
#include "tests/host/windows/SizeButton.h"

#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"

POINT SizeButton::centreFor (int width, int height)
{
    const auto centre = SaldenoStudioTarnholmAudioProcessorEditor::layoutFor (width, height).sizeChanger.getCentre();
    return { centre.x, centre.y };
}
