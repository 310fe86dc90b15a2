/*
 * Records, per column band, which image rows were drawn on, so that a redraw clears only those
 * rows. begin() compares the inside rectangle, the background and the band split with the last
 * redraw, and any difference makes every band fill its whole strip. Each band then calls clear()
 * with its own columns. clear() clears that band's rows and resets its marks, and returns pixels
 * whose drawnRows points at those marks.
 */
#include "display/chart/PlotCleanRows.h"

#include "display/chart/PlotBands.h"

#include <algorithm>
#include <tuple>

void PlotCleanRows::begin(const QRect& inside, int left, int right, QRgb background)
{
    const int count = PlotBands::bandsFor(right - left + 1);
    // The record holds only when the inside, the background and the band count match; then each
    // band's columns are compared too.
    bool same =
        m_valid && inside == m_inside && background == m_background && int(m_bands.size()) == count;
    for (int k = 0; same && k < count; ++k) {
        const auto [l, r] = PlotBands::bandColumns(left, right, count, k);
        same = m_bands[size_t(k)].left == l && m_bands[size_t(k)].right == r;
    }
    m_fillAll = !same;
    m_valid = true;
    if (same)
        return;
    m_inside = inside;
    m_background = background;
    // Resizing keeps old marks, but m_fillAll makes every band ignore them on this redraw.
    m_bands.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        Band& band = m_bands[size_t(k)];
        std::tie(band.left, band.right) = PlotBands::bandColumns(left, right, count, k);
    }
}

PlotPixels PlotCleanRows::clear(const PlotPixels& pixels, int left, int right)
{
    const auto band = std::find_if(m_bands.begin(), m_bands.end(), [left, right](const Band& b) {
        return b.left == left && b.right == right;
    });
    // The columns must be exactly one of the bands begin() split off.
    Q_ASSERT(band != m_bands.end());
    // Clipped to the inside, so clearing never reaches the border.
    const QRect columns =
        m_inside & QRect(QPoint(left, m_inside.top()), QPoint(right, m_inside.bottom()));
    if (m_fillAll) {
        PlotRaster(pixels, columns).fill(m_background);
    } else {
        // Runs of drawn rows are cleared a rectangle at a time.
        for (int y = columns.top(); y <= columns.bottom();) {
            // Rows past the end of the marks were never marked, so they are skipped.
            if (size_t(y) >= band->drawn.size() || !band->drawn[size_t(y)]) {
                ++y;
                continue;
            }
            const int from = y;
            while (y <= columns.bottom() && size_t(y) < band->drawn.size() &&
                   band->drawn[size_t(y)])
                ++y;
            // For example, marks on rows 5 to 9 give one fill of those five rows.
            PlotRaster(pixels, QRect(QPoint(columns.left(), from), QPoint(columns.right(), y - 1)))
                .fill(m_background);
        }
    }
    // Marks for every row of the image: the grid and curves reach the border's rows too.
    band->drawn.assign(size_t(pixels.rect.bottom() + 1), 0);
    PlotPixels marked = pixels;
    marked.drawnRows = band->drawn.data();
    return marked;
}
