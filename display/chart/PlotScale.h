#pragma once

// The mapping between axis values and pixels. Vertical axes run from the start pixel
// (bottom of the plot) up to the end pixel (top of the plot).
struct PlotScale
{
    double minimum = 0;
    double maximum = 0;
    int start = 0;
    int end = 0;
    bool horizontal = true;
    bool inverted = false;

    int length() const { return end > start ? end - start : start - end; }
    int valueToPixel(double value) const;
    double pixelToValue(int pixel) const;
    // True when the pixel lies between the start and end pixels.
    bool contains(int pixel) const;
};
