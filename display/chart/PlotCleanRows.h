#pragma once

#include "display/chart/PlotRaster.h"

#include <QRect>
#include <QRgb>
#include <cstdint>
#include <vector>

// The rows of a plot that hold nothing but the background, band by band. A redraw clears
// only the rows its bands drew on the time before instead of filling the whole plot: on a
// scrolling chart most rows stay empty, and filling every pixel was the largest share of a
// redraw. The record holds from one redraw to the next while the plot keeps its place, its
// bands and its background and nothing but the bands draws into it; anything else makes
// the owner forget it, and the next redraw fills every row.
class PlotCleanRows
{
public:
    // A redraw of the plot inside its border, `inside`, in the column bands of
    // [left, right] begins: called before any band starts. The marks the bands set are
    // the next record.
    void begin(const QRect& inside, int left, int right, QRgb background);
    // Something drew into the plot that the record did not see (the bands never read this).
    void forget() { m_valid = false; }
    // Called by the band of columns [left, right] (bands run at once: each touches only
    // its own rows): clears its part of the rows it drew on last time, or of every row if
    // the record does not hold, and returns the pixels with its marks for the next time.
    PlotPixels clear(const PlotPixels& pixels, int left, int right);

private:
    struct Band
    {
        int left = 0, right = 0;
        std::vector<uint8_t> drawn; // by row of the image: drawn on by the band
    };

    QRect m_inside;
    QRgb m_background = 0;
    bool m_valid = false;  // the marks are a record the next redraw may rely on
    bool m_fillAll = true; // this redraw's bands fill every row (read by the bands)
    std::vector<Band> m_bands;
};
