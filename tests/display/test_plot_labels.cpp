// Tick labels put together from a font's glyphs must draw exactly what the laid-out static
// text drew, for every label text, font and size, or be laid out as before.
#include "display/chart/PlotLabels.h"
#include "display/chart/PlotTicks.h"
#include "display/chart/PlotTypes.h"
#include "tests/common/TestApplication.h"
#include "tests/display/ImageDifference.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Gathers every label text under test: a fixed list of odd and ordinary cases, then 36 of the
// chart's own tick labels from nine values, -1.5 to 1.46 in steps of 0.37, scaled by 1000 down to
// 1 at 0 to 3 decimals, e.g. -1.5 at 0 decimals gives plotTickLabel(-1500, 0), then all 225
// four-character strings built as a, b, "1", a from the 15 number characters.
QStringList labelTexts()
{
    QStringList texts = {// integers of 1 to 7 digits, negatives, decimals, exponents
                         "0", "7", "42", "512", "4095", "65535", "123456", "1234567", "9999999",
                         "1111111", "-1", "-50", "-200", "-32768", "-1234567", "0.5", "0.25",
                         "-0.125", "12.75", "1000.5", "0.001", "-0.0005", "3.14159", "1e+06",
                         "2.5e-05", "-1E+10", "1e6", "6.02E23", "+5", "..", "--1", "e", "",
                         // what the chart never writes but might one day: laid out as before
                         "inf", "nan", "1,5", " 12", "12 ", "\u22125", "\u0661\u0662", "12\u00b0",
                         "TK35"};
    for (int decimals = 0; decimals <= 3; ++decimals)
        for (double v = -1.5; v <= 1.5; v += 0.37)
            texts << plotTickLabel(v * std::pow(10.0, 3 - decimals), decimals);
    const QString alphabet = QStringLiteral("0123456789-+.eE");
    for (QChar a : alphabet)
        for (QChar b : alphabet)
            texts << QString(a) + b + QStringLiteral("1") + a;
    return texts;
}

// One font to test; unset fields leave it plain, unspaced and in mixed case.
struct LabelFontCase
{
    const char* family;
    int pixels;
    bool bold = false;
    bool italic = false;
    qreal spacing = 0;
    // Small capitals take lower-case letters from a smaller face.
    QFont::Capitalization caps = QFont::MixedCase;

    // Size is set in pixels and letter spacing in absolute pixels.
    QFont font() const
    {
        QFont font(QString::fromUtf8(family));
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setItalic(italic);
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        font.setCapitalization(caps);
        return font;
    }
};

// Names the parameter in gtest's output; it is found by argument-dependent lookup beside the type.
void PrintTo(const LabelFontCase& c, std::ostream* os)
{
    *os << c.family << " " << c.pixels << "px" << (c.bold ? " bold" : "")
        << (c.italic ? " italic" : "") << (c.spacing != 0 ? " spaced" : "")
        << (c.caps != QFont::MixedCase ? " capitals" : "");
}

// The face the chart draws its labels in, sized as plotFontPixels gives for 80.
QFont chartFont()
{
    return LabelFontCase{"Microsoft Sans Serif", plotFontPixels(80)}.font();
}

using Placed = std::vector<std::pair<QPoint, QString>>;

// Every text drawn on one image, each at its own whole-pixel position, long ones over
// their neighbours, some cut by the clip as an axis too short for its labels cuts them.
QImage drawAll(const QFont& font, const QStringList& texts, const QColor& pen,
               const std::function<void(QPainter&, const Placed&)>& draw)
{
    // Sixteen columns, each four font pixel sizes wide, with rows two sizes plus 3 pixels tall and
    // their count rounded up; an 11-pixel font gives 44-pixel columns, a 704-pixel-wide image and
    // 25-pixel rows.
    const int step = font.pixelSize() * 4, columns = 16;
    const int rows = int(texts.size() + columns - 1) / columns;
    QImage image(step * columns, (font.pixelSize() * 2 + 3) * rows, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(pen);
    // The clip is inset unevenly, so labels at the image's edges are cut.
    painter.setClipRect(image.rect().adjusted(5, 3, -7, -2));
    Placed placed;
    // Offsets of -2 to +2 pixels across and -1 to +1 down vary each label's whole-pixel position
    // relative to its cell.
    for (int i = 0; i < int(texts.size()); ++i)
        placed.emplace_back(QPoint((i % columns) * step + i % 5 - 2,
                                   (i / columns) * (font.pixelSize() * 2 + 3) + i % 3 - 1),
                            texts[i]);
    draw(painter, placed);
    return image;
}

// Same fifteen characters as the alphabet above; an empty string counts as number characters.
bool onlyNumberCharacters(const QString& text)
{
    for (QChar c : text)
        if (!QStringLiteral("0123456789-+.eE").contains(c))
            return false;
    return true;
}

class LabelPixels : public ::testing::TestWithParam<LabelFontCase>
{
protected:
    void SetUp() override { ensureApplication(); }
};

// For each pen, labels drawn one by one and labels gathered through one PlotLabelPainter must both
// match the QStaticText picture pixel for pixel; the second pen checks that colour carries
// through. The family reported is the face actually matched, not the one asked for.
TEST_P(LabelPixels, ComposedLabelsDrawWhatStaticTextDrew)
{
    const LabelFontCase& c = GetParam();
    const QFont font = c.font();
    const QStringList texts = labelTexts();
    PlotLabelFont labels(font);
    for (const QColor& pen : {QColor(Qt::black), QColor(200, 30, 90)}) {
        const QImage before = drawAll(font, texts, pen, [&](QPainter& p, const Placed& placed) {
            for (const auto& [at, text] : placed) {
                QStaticText st(text);
                st.setTextFormat(Qt::PlainText);
                st.prepare(QTransform(), font);
                p.drawStaticText(at, st);
            }
        });
        const QImage each = drawAll(font, texts, pen, [&](QPainter& p, const Placed& placed) {
            for (const auto& [at, text] : placed)
                labels.label(text).draw(p, at);
        });
        const QImage gathered = drawAll(font, texts, pen, [&](QPainter& p, const Placed& placed) {
            PlotLabelPainter painter(p);
            for (const auto& [at, text] : placed)
                painter.draw(labels.label(text), at);
        });
        const std::string family = QFontInfo(font).family().toStdString();
        EXPECT_EQ(firstDifference(each, before), QString()) << family;
        EXPECT_EQ(firstDifference(gathered, before), QString()) << family;
    }
    // Every label's width must be the static text's width rounded up. Text with any other
    // character is never composed; number text is composed exactly when the font composes.
    for (const QString& text : texts) {
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), font);
        const PlotLabel label = labels.label(text);
        EXPECT_EQ(label.width(), int(std::ceil(st.size().width()))) << text.toStdString();
        if (!onlyNumberCharacters(text))
            EXPECT_FALSE(label.isComposed()) << text.toStdString();
        else
            EXPECT_EQ(label.isComposed(), labels.composes()) << text.toStdString();
    }
}

// The chart's own font at the sizes a user can pick, and other faces.
INSTANTIATE_TEST_SUITE_P(
    Fonts, LabelPixels,
    ::testing::Values(
        LabelFontCase{"Microsoft Sans Serif", 11}, LabelFontCase{"Microsoft Sans Serif", 6},
        LabelFontCase{"Microsoft Sans Serif", 8}, LabelFontCase{"Microsoft Sans Serif", 9},
        LabelFontCase{"Microsoft Sans Serif", 13}, LabelFontCase{"Microsoft Sans Serif", 16},
        LabelFontCase{"Microsoft Sans Serif", 21}, LabelFontCase{"Microsoft Sans Serif", 32},
        LabelFontCase{"Microsoft Sans Serif", 11, true},
        LabelFontCase{"Microsoft Sans Serif", 11, false, true}, LabelFontCase{"Arial", 12},
        LabelFontCase{"Times New Roman", 13}, LabelFontCase{"Courier New", 11},
        LabelFontCase{"DejaVu Serif", 15}, LabelFontCase{"DejaVu Sans Mono", 10},
        LabelFontCase{"Nimbus Sans", 11}, LabelFontCase{"C059", 14},
        LabelFontCase{"URW Gothic", 17}, LabelFontCase{"WenQuanYi Micro Hei", 11},
        LabelFontCase{"WenQuanYi Micro Hei", 19}, LabelFontCase{"宋体", 12},
        LabelFontCase{"黑体", 14}, LabelFontCase{"Noto Sans Mono", 9},
        LabelFontCase{"D050000L", 12}, LabelFontCase{"Standard Symbols PS", 12},
        LabelFontCase{"Microsoft Sans Serif", 11, false, false, 1.5},
        LabelFontCase{"Microsoft Sans Serif", 11, false, false, 0, QFont::AllUppercase},
        LabelFontCase{"Microsoft Sans Serif", 11, false, false, 0, QFont::SmallCaps}));

// The chart's own font composes number labels, but a trailing space keeps a label laid out.
TEST(LabelFont, ChartFontComposesItsLabels)
{
    ensureApplication();
    PlotLabelFont labels(chartFont());
    EXPECT_TRUE(labels.composes());
    EXPECT_TRUE(labels.label(QStringLiteral("-1234.5")).isComposed());
    EXPECT_FALSE(labels.label(QStringLiteral("12 ")).isComposed());
}

// Letters of another face make the whole font lay its labels out, digits too.
TEST(LabelFont, FontWithLettersFromAnotherFaceLaysLabelsOut)
{
    // Small capitals draw lower-case letters from a smaller face, so the font stops composing and
    // even "123" is laid out.
    ensureApplication();
    QFont font = chartFont();
    font.setCapitalization(QFont::SmallCaps);
    PlotLabelFont labels(font);
    EXPECT_FALSE(labels.composes());
    EXPECT_FALSE(labels.label(QStringLiteral("123")).isComposed());
}

// Labels of two fonts gathered by one painter: each keeps its own font's glyphs.
TEST(LabelPainter, LabelsOfTwoFontsKeepTheirOwnFaces)
{
    // Labels alternate between the two fonts, so one gathering painter must switch faces from each
    // label to the next; the gathered picture must equal labels drawn directly.
    ensureApplication();
    PlotLabelFont small(chartFont()), large(LabelFontCase{"DejaVu Serif", 20}.font());
    const QStringList texts = {"12", "-3.5", "400", "7e+05"};
    const auto draw = [&](bool gathered) {
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        PlotLabelPainter painter(p);
        for (int i = 0; i < int(texts.size()); ++i) {
            PlotLabelFont& font = i % 2 ? large : small;
            const QPoint at(10 + 90 * i, 10 + 5 * i);
            if (gathered)
                painter.draw(font.label(texts[i]), at);
            else
                font.label(texts[i]).draw(p, at);
        }
        return image;
    };
    EXPECT_EQ(firstDifference(draw(true), draw(false)), QString());
}

} // namespace
