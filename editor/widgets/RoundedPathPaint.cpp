#include "editor/widgets/RoundedPathPaint.h"

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The arc's full length at the value 1: 285.5 degrees.
    constexpr float fullArc = 1.5861111f * pi;
    // The body stops this far short of the value's angle; the end cap covers the rest.
    constexpr float capAngle = 0.2f;

    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }
}

RoundedPathPaint::RoundedPathPaint (juce::RangedAudioParameter* parameterToShow)
    : parameter (parameterToShow),
      attachment (*parameterToShow, [this] (float) { repaint(); })
{
}

void RoundedPathPaint::setColour (juce::Colour middleColour)
{
    colour1 = middleColour;
    colour2 = middleColour.darker (0.35f);
}

void RoundedPathPaint::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto r = H * radiusRatio;
    const auto t = H * thicknessRatio;
    const auto a = parameter->getValue() * fullArc;
    const auto rho = startAngle;

    const juce::Point<float> centre { W / 2.0f, H / 2.0f };
    const auto D = std::sqrt ((W / 2.0f) * (W / 2.0f) + (H / 2.0f) * (H / 2.0f));

    // Radial: colour 1 along the ring's middle line, colour 2 a third of the thickness either side.
    juce::ColourGradient gradient (colour1, centre.x, centre.y, colour2, W, H, true);
    const auto p = (double) (r / D - (t / 2.0f) / D);
    const auto q = ((double) (t / 2.0f) / (double) D) / 1.5;
    gradient.addColour (p + q, colour2);
    gradient.addColour (p - q, colour2);
    gradient.addColour (p, colour1);

    const auto p1 = onCircle (centre, r, rho + 0.001f);
    const auto p2 = onCircle (centre, r - t, rho);
    const auto K = std::abs ((p2.x - p1.x) - t) / 2.0f;
    const auto J = std::abs ((p1.y - p2.y) - t) / 2.0f;

    if (a > capAngle)
    {
        juce::Path body;
        body.addCentredArc (centre.x, centre.y, r, r, 0.0f, rho, rho + (a - capAngle), true);
        const auto p3 = body.getCurrentPosition();
        body.addCentredArc (centre.x, centre.y, r - t, r - t, 0.0f, rho + (a - capAngle), rho, false);
        body.closeSubPath();

        // The end cap bulges forward, clockwise, past the body's end.
        const auto theta = rho + a;
        const auto e = std::round (t) / 2.0f;
        const auto h = t / 2.0f;
        juce::Path endCap;
        endCap.addCentredArc (p3.x - h * std::sin (theta) + (e - h), p3.y + h * std::cos (theta) + (e - h),
                              e, e, 0.0f, theta, theta + pi, true);
        endCap.closeSubPath();

        // The start cap bulges backward from the ring's start edge.
        const auto s = (t - 0.5f) / 2.0f;
        juce::Path startCap;
        startCap.addCentredArc (p1.x - K + s, p2.y - J + s, s, s, 0.0f, rho - pi, rho, true);
        startCap.closeSubPath();

        g.fillPath (endCap);
        g.fillPath (body);
        g.fillPath (startCap);

        juce::Path whole;
        whole.addPath (endCap);
        whole.addPath (body);
        whole.addPath (startCap);
        g.setGradientFill (gradient);
        g.fillPath (whole);
    }
    else
    {
        // Below the cap's angle the arc is a dot at its start that grows with the value.
        const auto s = 5.0f * a * t;
        const auto m = (float) ((double) t * (1.0 - 0.7 * (0.2 - (double) a)));
        juce::Path dot;
        dot.addCentredArc (p1.x - K - s + m - 0.5f + s / 2.0f, p2.y - J - s + m - 0.5f + s / 2.0f,
                           s / 2.0f, s / 2.0f, 0.0f, 0.0f, 2.0f * pi, true);
        dot.closeSubPath();

        g.fillPath (dot);
        g.setGradientFill (gradient);
        g.fillPath (dot);
    }
}
