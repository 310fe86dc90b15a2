#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QStaticText>
#include <QString>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <variant>

class QPainter;

// One tick label, ready to draw at whole-pixel positions.
class PlotLabel
{
public:
    // Drawn with the painter's pen. A label kept as static text is laid out again unless
    // the painter's font is the one it was prepared with.
    void draw(QPainter& painter, QPoint topLeft) const;
    // Whole pixels: the laid-out width rounded up.
    int width() const { return m_width; }
    // Made from the font's own glyphs rather than laid out as static text.
    bool isComposed() const { return !std::holds_alternative<QStaticText>(m_drawn); }

private:
    friend class PlotLabelFont;
    friend class PlotLabelPainter;
    // A composed label: glyphs at positions from its top left. Shared by the copies of it.
    struct Glyphs
    {
        QRawFont font;
        QVarLengthArray<quint32, 12> glyphs;
        QVarLengthArray<QPointF, 12> at;
    };
    // Nothing for an empty text.
    std::variant<std::monostate, std::shared_ptr<const Glyphs>, QStaticText> m_drawn;
    int m_width = 0;
};

// Draws labels one after the other with one painter, with the same pixels as drawing each
// on its own: composed labels are gathered into one glyph run, since each run drawn has a
// fixed cost that, label by label, made them dearer to draw than static text. The painter
// must not change until the labels are flushed.
class PlotLabelPainter
{
public:
    explicit PlotLabelPainter(QPainter& painter) : m_painter(painter) {}
    ~PlotLabelPainter() { flush(); }
    PlotLabelPainter(const PlotLabelPainter&) = delete;
    PlotLabelPainter& operator=(const PlotLabelPainter&) = delete;

    void draw(const PlotLabel& label, QPoint topLeft);
    void flush();

private:
    QPainter& m_painter;
    QRawFont m_font;
    QList<quint32> m_glyphs;
    QList<QPointF> m_at;
};

// Makes the tick labels of one font. Laying out a text costs far more than drawing it, and
// a scrolling axis meets new numbers all the time; but a number is a string of a few
// characters that text layout places one after the other, each pair of them at a fixed
// distance. The font's glyph of each such character and those distances are learnt once,
// from one layout of every three-character sequence, and a label is then put together
// from them: the same glyphs at the same positions as its own layout would give, so the
// same pixels. A font whose layout of these characters depends on more than the pair
// (contextual forms, ligatures, glyphs from a fallback font) keeps laying labels out.
class PlotLabelFont
{
public:
    explicit PlotLabelFont(const QFont& font = QFont());

    const QFont& font() const { return m_font; }
    PlotLabel label(const QString& text);
    // Whether labels of the characters numbers are written with are composed.
    bool composes();

private:
    // The characters numbers are written with, in fixed-point and exponent notation.
    static constexpr char16_t kAlphabet[] = u"0123456789-+.eE";
    static constexpr int kLetters = int(sizeof(kAlphabet) / sizeof(char16_t)) - 1;

    void learnGlyphs();
    bool learnSteps();
    bool learnAdvances();
    bool compose(const QString& text, PlotLabel& label) const;
    const QStaticText& staticText(const QString& text);
    int letterOf(QChar c) const { return c.unicode() < 128 ? m_letterOf[c.unicode()] : -1; }

    QFont m_font;
    bool m_learnt = false;
    bool m_composes = false;
    QRawFont m_raw;
    qreal m_baseline = 0;
    std::array<qint8, 128> m_letterOf;
    std::array<quint32, kLetters> m_glyph{};
    // From one letter to the next: the first one's advance with any kerning of the pair.
    std::array<std::array<qreal, kLetters>, kLetters> m_step{};
    // A last letter's advance, which ends the label's width.
    std::array<qreal, kLetters> m_advance{};
    // Laid-out labels for texts that cannot be composed; most repeat from redraw to redraw.
    QHash<QString, QStaticText> m_staticTexts;
};
