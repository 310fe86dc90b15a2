/*
 * Draws tick labels cheaply. PlotLabelFont lays out every three-letter sequence of the number
 * characters once. From that layout it learns each character's glyph and its distance to every
 * following character, then builds labels from these without laying them out again. Texts it
 * cannot compose fall back to cached QStaticText. PlotLabelPainter gathers consecutive composed
 * labels of one raw font into a single glyph run. It flushes before any static-text label or font
 * change, so labels are drawn in the order they came.
 */
#include "display/chart/PlotLabels.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// A text laid out on one line the way QStaticText lays out plain text.
void layOutLine(QTextLayout& layout)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    // Wide enough that no label wraps.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// A shortest string over `letters` that holds every sequence of `n` of them (a de Bruijn
// sequence, made linear).
QString everySequence(const QString& letters, int n)
{
    const int k = int(letters.size());
    std::vector<int> a(size_t(n) + 1, 0), order;
    std::function<void(int, int)> extend = [&](int t, int p) {
        if (t > n) {
            // Only Lyndon words whose length divides n are appended; joined in this order they
            // form the cyclic sequence.
            if (n % p == 0)
                order.insert(order.end(), a.begin() + 1, a.begin() + p + 1);
            return;
        }
        a[size_t(t)] = a[size_t(t - p)];
        extend(t + 1, p);
        for (int j = a[size_t(t - p)] + 1; j < k; ++j) {
            a[size_t(t)] = j;
            extend(t + 1, t);
        }
    };
    extend(1, 1);
    QString text;
    for (int i : order)
        text.append(letters[i]);
    // The first n - 1 letters are repeated so that the sequences wrapping around appear too: 15
    // letters and n = 3 give 3375 + 2 characters.
    return text + text.left(n - 1);
}
} // namespace

void PlotLabel::draw(QPainter& painter, QPoint topLeft) const
{
    PlotLabelPainter(painter).draw(*this, topLeft);
}

void PlotLabelPainter::draw(const PlotLabel& label, QPoint topLeft)
{
    if (const auto* composed =
            std::get_if<std::shared_ptr<const PlotLabel::Glyphs>>(&label.m_drawn)) {
        const PlotLabel::Glyphs& g = **composed;
        // One glyph run has one raw font, so a font change ends the gathered run.
        if (g.font != m_font)
            flush();
        m_font = g.font;
        for (quint32 glyph : g.glyphs)
            m_glyphs.append(glyph);
        // Whole pixels plus multiples of 1/64: the sums are exact, as drawing at topLeft
        // would make them.
        const QPointF offset(topLeft);
        for (const QPointF& at : g.at)
            m_at.append(at + offset);
    } else if (const auto* text = std::get_if<QStaticText>(&label.m_drawn)) {
        flush(); // the labels before it first, as they came
        m_painter.drawStaticText(topLeft, *text);
    }
}

void PlotLabelPainter::flush()
{
    if (m_glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(m_glyphs);
    run.setPositions(m_at);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    m_glyphs.clear();
    m_at.clear();
}

PlotLabelFont::PlotLabelFont(const QFont& font) : m_font(font)
{
    // -1 marks every character outside the alphabet.
    m_letterOf.fill(-1);
    for (int i = 0; i < kLetters; ++i)
        m_letterOf[kAlphabet[i]] = qint8(i);
}

bool PlotLabelFont::composes()
{
    learnGlyphs();
    return m_composes;
}

PlotLabel PlotLabelFont::label(const QString& text)
{
    learnGlyphs();
    PlotLabel label;
    // compose() fails on any character outside the alphabet, and static text is used instead.
    if (m_composes && compose(text, label))
        return label;
    const QStaticText& laidOut = staticText(text);
    label.m_drawn = laidOut;
    label.m_width = int(std::ceil(laidOut.size().width()));
    return label;
}

void PlotLabelFont::learnGlyphs()
{
    if (m_learnt)
        return;
    m_learnt = true;
    // Learnt once per font on first use; if either step fails, every label of the font stays
    // static text.
    m_composes = learnSteps() && learnAdvances();
}

bool PlotLabelFont::learnSteps()
{
    // Each pair of letters in every context of one letter before and after it: a distance
    // or glyph that depends on more than the pair shows as two different values.
    const QString sample = everySequence(QString::fromUtf16(kAlphabet, kLetters), 3);
    QTextLayout layout(sample, m_font);
    layOutLine(layout);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false; // some letters come from another font
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> at = runs.front().positions();
    // Each character must map to exactly one glyph, and the first must sit at x = 0.
    if (glyphs.size() != sample.size() || at.size() != sample.size() || at.front().x() != 0)
        return false;
    m_raw = runs.front().rawFont();
    m_baseline = at.front().y();
    std::array<bool, kLetters> glyphKnown{};
    std::array<std::array<bool, kLetters>, kLetters> stepKnown{};
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const int a = letterOf(sample[i]);
        // A missing glyph, a shifted baseline or one letter given two glyphs means the layout
        // depends on context.
        if (glyphs[i] == 0 || at[i].y() != m_baseline || (glyphKnown[a] && m_glyph[a] != glyphs[i]))
            return false;
        m_glyph[a] = glyphs[i];
        glyphKnown[a] = true;
        if (i + 1 == sample.size())
            break;
        const int b = letterOf(sample[i + 1]);
        // The step from a to b holds a's advance plus any kerning of the pair. The same pair with
        // another value elsewhere rejects the font.
        const qreal step = at[i + 1].x() - at[i].x();
        if (stepKnown[a][b] && m_step[a][b] != step)
            return false;
        m_step[a][b] = step;
        stepKnown[a][b] = true;
    }
    return true;
}

bool PlotLabelFont::learnAdvances()
{
    for (int a = 0; a < kLetters; ++a) {
        QTextLayout layout(QString(QChar(kAlphabet[a])), m_font);
        layOutLine(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Each letter alone must give the same raw font, glyph and position as it had in the
        // sample.
        if (runs.size() != 1 || runs.front().rawFont() != m_raw ||
            runs.front().glyphIndexes() != QList<quint32>{m_glyph[a]} ||
            runs.front().positions() != QList<QPointF>{QPointF(0, m_baseline)})
            return false;
        // Each letter's advance, measured on the letter laid out alone.
        m_advance[a] = layout.lineAt(0).naturalTextWidth();
    }
    return true;
}

bool PlotLabelFont::compose(const QString& text, PlotLabel& label) const
{
    auto g = std::make_shared<PlotLabel::Glyphs>();
    qreal x = 0;
    int before = -1;
    for (QChar c : text) {
        const int a = letterOf(c);
        if (a < 0)
            return false;
        // Example: "12" puts 1 at x = 0 and 2 at m_step[1][2]; the width is that step plus the
        // advance of 2, rounded up.
        if (before >= 0)
            x += m_step[before][a];
        g->glyphs.append(m_glyph[a]);
        g->at.append(QPointF(x, m_baseline));
        before = a;
    }
    // An empty text keeps monostate and a width of 0.
    if (before >= 0) {
        x += m_advance[before];
        g->font = m_raw;
        label.m_drawn = std::shared_ptr<const PlotLabel::Glyphs>(std::move(g));
    }
    label.m_width = int(std::ceil(x));
    return true;
}

const QStaticText& PlotLabelFont::staticText(const QString& text)
{
    auto it = m_staticTexts.find(text);
    if (it == m_staticTexts.end()) {
        // Past 2000 entries the whole cache is emptied rather than evicted entry by entry.
        if (m_staticTexts.size() > 2000)
            m_staticTexts.clear(); // a long scroll through ever new times
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), m_font);
        it = m_staticTexts.insert(text, st);
    }
    return *it;
}
