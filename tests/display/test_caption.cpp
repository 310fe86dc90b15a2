/*
 * Tests the caption painter and the caption window on the shared widget application. Painter tests
 * render into a QImage and count pixels to check the layout rectangle, the highlight share, and
 * the rules that turn outlines and the shadow off. Other painter tests check font fallback. Window
 * tests check placement at the bottom of the work area, window flags, hiding on a timer, dragging
 * with the left button, and per-pixel-alpha content. Each test builds its own painter or window,
 * so no state passes between tests, and the PNGs saved to the temporary folder are only pictures
 * to look at.
 */
#include "display/CaptionPainter.h"
#include "display/ui/CCaptionWindow.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pixels of the image's row y (inside the columns [x0, x1)) that are drawn and yellowish:
// the highlight's middle colour 0xFFFF00, which neither text colour comes near.
int yellowPixels(const QImage& image, int y, int x0, int x1)
{
    // The column range is clamped to the image, so a caller may pass edges such as the layout
    // rectangle's right that reach past the last column.
    int count = 0;
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Only fully opaque pixels count, so the partly covered edges of glyphs are left out.
        if (c.alpha() == 255 && c.red() > 220 && c.green() > 220 && c.blue() < 90)
            ++count;
    }
    return count;
}

// Counts every pixel with any alpha in the columns [x0, x1) over all rows; unlike yellowPixels it
// does not clamp, so callers pass columns inside the image.
int drawnPixels(const QImage& image, int x0, int x1)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(CaptionPainter, DefaultColoursShowTheHighlightOverTheWholeText)
{
    CaptionPainter painter;
    painter.setText("TK03 TK07");
    const QSize client(800, 150);
    const QRectF rect = painter.layoutRect(client);
    // The row through the middle of the text rectangle, which crosses the letters of the sample
    // text.
    const int middle = int(rect.top() + rect.height() / 2);
    const int left = int(rect.left());
    const int right = int(rect.right());
    // Splitting at the rectangle's centre lets the test see the highlight on both halves by
    // default and on only the left half at 50 percent.
    const int half = int(rect.center().x());

    const QImage full = painter.render(client);
    QImage shown(client, QImage::Format_ARGB32_Premultiplied);
    // The opaque backdrop is only for the saved picture; every check reads the transparent render
    // `full`.
    shown.fill(QColor(0x30, 0x70, 0xA0)); // what lies behind the window
    QPainter(&shown).drawImage(0, 0, full);
    shown.save(QDir::temp().filePath("quillon-caption.png"));
    EXPECT_GT(yellowPixels(full, middle, left, half), 0);
    EXPECT_GT(yellowPixels(full, middle, half, right), 0);

    painter.setHighlightPercent(0); // below 1: the text colours alone
    const QImage plain = painter.render(client);
    EXPECT_EQ(yellowPixels(plain, middle, left, right), 0);

    painter.setHighlightPercent(50);
    const QImage halfLit = painter.render(client);
    // The two-pixel margins either side of the centre keep the column where the highlight ends out
    // of both checks.
    EXPECT_GT(yellowPixels(halfLit, middle, left, half - 2), 0);
    EXPECT_EQ(yellowPixels(halfLit, middle, half + 2, right), 0);
}

TEST(CaptionPainter, TextWiderThanTheAreaStartsAtTheLeftEdge)
{
    CaptionPainter painter;
    // Sixty copies of "TK00 " make 300 characters, far wider than 400 pixels, so the layout
    // rectangle is held to the whole client width.
    painter.setText(QString("TK00 ").repeated(60));
    const QSize client(400, 150);
    const QRectF rect = painter.layoutRect(client);
    EXPECT_EQ(rect.left(), 0.0);
    EXPECT_EQ(rect.width(), 400.0);
    const QImage image = painter.render(client);
    // Twelve-pixel bands at both edges show the text really is drawn from the left edge to the
    // right edge.
    EXPECT_GT(drawnPixels(image, 0, 12), 0);
    EXPECT_GT(drawnPixels(image, 388, 400), 0);

    painter.setText("TK1");
    // A short text is not pushed to the left: in a 400-pixel area it starts beyond x = 100.
    EXPECT_GT(painter.layoutRect(client).left(), 100.0);
}

TEST(CaptionPainter, EmptyTextDrawsNothing)
{
    CaptionPainter painter;
    painter.setText(QString());
    const QImage image = painter.render(QSize(300, 150));
    EXPECT_EQ(drawnPixels(image, 0, 300), 0);
}

TEST(CaptionPainter, ZeroAlphaAndZeroWidthMeanNone)
{
    CaptionPainter painter;
    // Defaults: a shadow offset of 2 and an opaque black text outline.
    EXPECT_EQ(painter.shadowOffset(), 2);
    ASSERT_TRUE(painter.textOutline());
    EXPECT_EQ(painter.textOutline()->colour, 0xFF000000u);

    struct Case
    {
        uint32_t colour;
        double width;
        bool kept;
    };
    // Zero alpha drops an outline whatever its colour or width, an alpha of 1 keeps it, a width of
    // 0 or below drops it, and a half-transparent outline 0.5 wide is kept; both outlines get the
    // same values to show they follow one rule.
    const Case cases[] = {{0x00FFFFFF, 2.0, false},  {0x00000000, 2.0, false},
                          {0x01000000, 2.0, true},   {0xFF0000FF, 0.0, false},
                          {0xFF0000FF, -1.0, false}, {0x80FFFFFF, 0.5, true}};
    for (const Case& c : cases) {
        painter.setTextOutline(c.colour, c.width);
        painter.setHighlightOutline(c.colour, c.width);
        EXPECT_EQ(painter.textOutline().has_value(), c.kept) << std::hex << c.colour;
        EXPECT_EQ(painter.highlightOutline().has_value(), c.kept) << std::hex << c.colour;
    }

    // A fully transparent shadow means no shadow and an offset of 0; a colour with alpha brings
    // the offset back to 2.
    painter.setShadow(0x00000000);
    EXPECT_FALSE(painter.shadow());
    EXPECT_EQ(painter.shadowOffset(), 0);
    painter.setShadow(0x40000000);
    EXPECT_EQ(painter.shadow(), 0x40000000u);
    EXPECT_EQ(painter.shadowOffset(), 2);
}

TEST(CaptionPainter, MissingFontFamilyFallsBackToTheInterfaceFont)
{
    CaptionPainter painter;
    painter.setFont("No Such Family Quillon", 33, true, true);
    // An unknown family falls back to the application font's family, while size, bold and italic
    // are still taken from the call.
    EXPECT_EQ(painter.font().family(), QGuiApplication::font().family());
    EXPECT_EQ(painter.font().pixelSize(), 33);
    EXPECT_TRUE(painter.font().bold());
    EXPECT_TRUE(painter.font().italic());

    // The first family of the font database is one the platform surely has; the assertion stops
    // the test if the list is empty.
    const QString existing = QFontDatabase::families().value(0);
    ASSERT_FALSE(existing.isEmpty());
    painter.setFont(existing, 60, false);
    EXPECT_EQ(painter.font().family(), existing);
    EXPECT_FALSE(painter.font().bold());
}

TEST(CaptionWindow, SitsAtTheBottomOfTheWorkAreaAndHidesOnItsTimer)
{
    CCaptionWindow window;
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 150 pixels tall and spans the whole work-area width; bottom() is inclusive, so
    // for a work area of rows 0..1079 the top is 1079 + 1 - 150 = 930.
    EXPECT_EQ(window.geometry(), QRect(work.left(), work.bottom() + 1 - 150, work.width(), 150));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(window.isVisible());

    window.setText("TK03 ");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.shown());
    // Showing a new text sets the highlight to 100 percent.
    EXPECT_EQ(window.painter().highlightPercent(), 100);
    window.startHideTimer(CCaptionWindow::kKeyCaptionMs);
    // After 200 ms the window must still be visible, so kKeyCaptionMs is longer than that; QTRY
    // then polls for up to 3000 ms for the hide.
    QTest::qWait(200);
    EXPECT_TRUE(window.isVisible()) << "hidden before its time";
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);
    EXPECT_FALSE(window.shown());

    // An empty text still shows (an empty window) until the timer hides it.
    window.setText(QString());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.painter().text().isEmpty());
    window.startHideTimer(10);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);

    // With show-on-update off a text is drawn but the window stays as it is.
    window.setShowOnUpdate(false);
    window.setText("导入配置完成");
    EXPECT_FALSE(window.isVisible());
    // shown() is true while the window stays hidden, so it reports the caption state rather than
    // visibility.
    EXPECT_TRUE(window.shown());
}

TEST(CaptionWindow, LeftButtonDragsTheWindow)
{
    CCaptionWindow window;
    window.setText("TK07 ");
    const QPoint start = window.pos();
    const QPointF local(40, 40);
    const QPointF global = window.mapToGlobal(local);
    // Events go straight to the window: the press is at (40, 40), and the move and release are 30
    // pixels left and 70 up in global coordinates with the left button held, so the window moves
    // by that same offset.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, local, global + QPointF(-30, -70), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global + QPointF(-30, -70),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    EXPECT_EQ(window.pos(), start + QPoint(-30, -70));
}

TEST(CaptionWindow, ContentIsTheCaptionWithPerPixelAlpha)
{
    CCaptionWindow window;
    window.setText("TK03 TK07 TK12 ");
    // A reference to the window's own image, which must match the window size and carry alpha.
    const QImage& content = window.content();
    EXPECT_EQ(content.size(), window.size());
    EXPECT_TRUE(content.hasAlphaChannel());
    EXPECT_EQ(qAlpha(content.pixel(0, 0)), 0) << "the corner stays see-through";
    EXPECT_GT(drawnPixels(content, 0, content.width()), 500);
    content.save(QDir::temp().filePath("quillon-captionwindow.png"));
}

} // namespace
