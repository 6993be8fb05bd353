#pragma once

// The one thing every themed component can be asked: take the new theme's colours and images.
// The ThemeManager calls it on every registered component after a theme was loaded. There is
// no virtual destructor on purpose: themed components are always deleted as juce::Components.
class ResourceChanger
{
public:
    virtual void changeResource() = 0;

protected:
    ResourceChanger() = default;
    ResourceChanger (const ResourceChanger&) = default;
    ResourceChanger& operator= (const ResourceChanger&) = default;
    ~ResourceChanger() = default;
};
