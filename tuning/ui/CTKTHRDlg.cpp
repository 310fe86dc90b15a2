/*
 * Edits the finger thresholds of touch channels in a form whose state lives in m_table. The
 * widgets in m_columns mirror up to MaxColumns table columns. Almost every action follows the same
 * order: takeControls copies edit texts into the table, a ThresholdTable call changes it, and
 * showTable writes it back to the widgets, lays them out and emits thresholdsEdited. In project
 * mode, focus leaving a finger edit, Enter and the toggle buttons write into the project record.
 * In debugging mode only replaceThresholds writes anything. m_busy stops focus changes from
 * storing again while a message box is up.
 */
#include "tuning/ui/CTKTHRDlg.h"

#include "platform/Prompt.h"
#include "tuning/Project.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace {

// Pixel geometry for relayout: a column slot is ColumnWidth wide, and each band (a row of columns)
// is BandHeight tall below a HeaderHeight strip.
constexpr int Margin = 8;
constexpr int ColumnWidth = 70;
constexpr int CellWidth = 64;
constexpr int HeaderHeight = 44;
constexpr int BandHeight = 80;

// The toggle button's caption for a column's long-key flag.
QString longShortText(bool longKey)
{
    return longKey ? QCoreApplication::translate("CTKTHRDlg", "长按")
                   : QCoreApplication::translate("CTKTHRDlg", "短按");
}

} // namespace

CTKTHRDlg::CTKTHRDlg(Project& project, QWidget* parent)
    : QWidget(parent), m_project(project), m_caption(new QLabel(this)),
      m_touchRatio(new QLineEdit(QStringLiteral("60"), this)),
      m_releaseLabel(new QLabel(tr("确认按键无效比例："), this)),
      m_replace(new QPushButton(tr("替换阈值参数"), this)),
      m_hysteresis(new QLineEdit(QString::number(ThresholdTable::InitialHysteresis), this))
{
    setObjectName(QStringLiteral("CTKTHRDlg"));
    m_caption->setObjectName(QStringLiteral("static1"));
    m_touchRatio->setObjectName(QStringLiteral("edit1236"));
    m_releaseLabel->setObjectName(QStringLiteral("static3045"));
    m_replace->setObjectName(QStringLiteral("button3046"));
    m_hysteresis->setObjectName(QStringLiteral("edit1004"));
    m_hysteresis->setMaxLength(3);
    m_hysteresis->hide(); // bound, but nothing on the form uses it
    // Each edit gets its own validator that accepts only digit strings, including the empty
    // string.
    const auto digits = [this] {
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    };
    m_touchRatio->setValidator(digits());

    // Object names follow the control ids; storeFingerValues turns an id of 1300 + k back into
    // column k.
    for (int k = 0; k < ThresholdTable::MaxColumns; ++k) {
        Column& c = m_columns[k];
        c.label = new QLabel(this);
        c.label->setObjectName(QStringLiteral("static%1").arg(1100 + k));
        c.label->setAlignment(Qt::AlignCenter);
        c.finger = new QLineEdit(this);
        c.finger->setObjectName(QStringLiteral("edit%1").arg(1300 + k));
        c.finger->setValidator(digits());
        c.finger->setAlignment(Qt::AlignCenter);
        // The filter catches focus leaving the finger edit, which stores that column in project
        // mode.
        c.finger->installEventFilter(this);
        connect(c.finger, &QLineEdit::returnPressed, this, &CTKTHRDlg::confirm);
        connect(c.finger, &QLineEdit::textChanged, this, &CTKTHRDlg::thresholdsEdited);
        c.second = new QLineEdit(this);
        c.second->setObjectName(QStringLiteral("edit%1").arg(1200 + k));
        c.second->setMaxLength(5);
        c.second->setValidator(digits());
        // Only column 0's second edit signals typing, because in debugging mode it holds the
        // release ratio shown in the header.
        if (k == 0) // the release ratio in debugging mode
            connect(c.second, &QLineEdit::textChanged, this, &CTKTHRDlg::thresholdsEdited);
        c.toggle = new QPushButton(this);
        c.toggle->setObjectName(QStringLiteral("button%1").arg(3047 + k));
        connect(c.toggle, &QPushButton::clicked, this, [this, k] { toggleClicked(k); });
    }
    connect(m_replace, &QPushButton::clicked, this, &CTKTHRDlg::replaceThresholds);
    // In debugging mode the columns come from the target, so record changes are not shown.
    connect(&m_project, &Project::recordChanged, this, [this] {
        if (!debugging())
            showChannels();
    });
    showTable();
    setDebugMode(false);
}

void CTKTHRDlg::setDebugMode(bool debugging)
{
    // Typed values are taken into the table before the mode switches, so they are not lost.
    takeControls();
    m_table.setDebugging(debugging, m_project.record());
    const ProjectRecord& r = m_project.record();
    const std::pair<int32_t, int32_t> ratios{r.touchRatio(), r.noTouchRatio()};
    // The record's ratios are copied into the edits only when they differ from the last pair
    // taken. m_ratiosTaken starts empty, so the first entry always copies them. If the record
    // still holds 60/40 on a later entry, the user's typed ratios stay.
    if (debugging && m_project.isOpen() && m_ratiosTaken != ratios) {
        m_touchRatio->setText(QString::number(ratios.first));
        m_table.column(0).second = ratios.second;
        m_ratiosTaken = ratios;
    }
    m_caption->setText(debugging ? tr("确认按键有效比例") : tr("长短按键切换:"));
    showTable();
}

void CTKTHRDlg::showChannels()
{
    m_table.showChannels(m_project.record());
    showTable();
}

void CTKTHRDlg::showTargetChannels(const QList<int>& channelList)
{
    takeControls();
    m_table.showTargetChannels(channelList);
    showTable();
}

void CTKTHRDlg::markReportedChannels(const QList<int>& channelList)
{
    m_table.markReported(channelList);
    showTable();
}

void CTKTHRDlg::loadImported(const ImportedConfig& imported)
{
    takeControls();
    m_table.loadImported(imported);
    showTable();
}

void CTKTHRDlg::takeControls()
{
    // Hidden columns keep their state: their controls hold nothing the user could edit.
    for (int k = 0; k < m_table.shownCount(); ++k) {
        ThresholdColumn& c = m_table.column(k);
        // The finger is stored as parsed even when the text is not a number. A second value that
        // does not parse leaves the previous one in place.
        c.finger = ThresholdTable::parseFinger(m_columns[k].finger->text());
        bool ok = false;
        const int second = m_columns[k].second->text().toInt(&ok);
        if (ok)
            c.second = second;
    }
    // Column 0's second edit is read even when no column is shown, since it carries the release
    // ratio.
    bool ok = false;
    if (const int ratio = m_columns[0].second->text().toInt(&ok); ok)
        m_table.column(0).second = ratio;
}

void CTKTHRDlg::showTable()
{
    const bool debug = debugging();
    // Every column slot is written, shown or not, so hidden controls match the table.
    for (int k = 0; k < ThresholdTable::MaxColumns; ++k) {
        const ThresholdColumn& c = m_table.columns()[k];
        Column& w = m_columns[k];
        const bool shown = k < m_table.shownCount();
        w.label->setText(QStringLiteral("TK%1").arg(c.channel));
        // A value that is not a number stays as typed until it is checked.
        if (c.finger >= 0)
            w.finger->setText(QString::number(c.finger));
        w.second->setText(QString::number(c.second));
        w.toggle->setText(longShortText(c.longKey));
        w.label->setVisible(shown);
        w.finger->setVisible(shown);
        // Toggles appear only in project mode. The second edit appears only for column 0 and only
        // in debugging mode.
        w.toggle->setVisible(shown && !debug);
        for (QWidget* control : {static_cast<QWidget*>(w.label), static_cast<QWidget*>(w.finger),
                                 static_cast<QWidget*>(w.toggle)})
            control->setEnabled(c.enabled);
        w.second->setVisible(debug && k == 0);
    }
    m_touchRatio->setVisible(debug);
    m_releaseLabel->setVisible(debug);
    m_replace->setVisible(debug);
    m_hysteresis->setText(QString::number(m_table.hysteresis()));
    relayout();
    // The shown channels may have changed with the texts staying the same.
    emit thresholdsEdited();
}

void CTKTHRDlg::relayout()
{
    m_caption->setGeometry(Margin, Margin, 130, 24);
    m_touchRatio->setGeometry(Margin + 135, Margin, 50, 24);
    m_releaseLabel->setGeometry(Margin + 195, Margin, 130, 24);
    m_columns[0].second->setGeometry(Margin + 325, Margin, 50, 24);
    // Wider when a translation needs it; the Chinese text fits the original 110 pixels.
    m_replace->setGeometry(Margin + 385, Margin, std::max(110, m_replace->sizeHint().width()), 26);
    // Columns per band come from the usable width, at least one. With width 600: (600 - 16) / 70 =
    // 8, so column 10 sits at slot 2 of band 1.
    const int perBand = std::max(1, (width() - 2 * Margin) / ColumnWidth);
    for (int k = 0; k < ThresholdTable::MaxColumns; ++k) {
        const int x = Margin + (k % perBand) * ColumnWidth;
        const int y = HeaderHeight + (k / perBand) * BandHeight;
        m_columns[k].label->setGeometry(x, y, CellWidth, 20);
        m_columns[k].finger->setGeometry(x, y + 20, CellWidth, 24);
        m_columns[k].toggle->setGeometry(x, y + 46, CellWidth, 26);
        // Column 0's second edit stays in the header. The others share the toggle's place and are
        // only ever hidden by showTable.
        if (k > 0)
            m_columns[k].second->setGeometry(x, y + 46, CellWidth, 24);
    }
    // Bands are the shown count divided by perBand, rounded up, at least one. With 20 shown and 8
    // per band that is 3 bands, so the height is 44 + 240 + 8 = 292.
    const int bands = std::max(1, (m_table.shownCount() + perBand - 1) / perBand);
    const int height = HeaderHeight + bands * BandHeight + Margin;
    // The signal is emitted only on a real change; the scroll area resizes the form in response,
    // which calls relayout again.
    if (height != minimumHeight()) {
        setMinimumHeight(height);
        emit contentHeightChanged(height);
    }
}

void CTKTHRDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CTKTHRDlg::showMessage(const QString& text)
{
    // Empty text means nothing to report. m_busy stays set while the box is open, so focus leaving
    // a finger edit is not stored a second time.
    if (text.isEmpty())
        return;
    m_busy = true;
    Prompt::message(text);
    m_busy = false;
}

void CTKTHRDlg::storeFingerValues(int controlId)
{
    // Typed values enter the table in both modes; only project mode writes them on.
    takeControls();
    if (debugging())
        return; // the run's values are only ever written by "替换阈值参数"
    // For example, id 1305 selects column 5, and id 0 gives -1 to the table.
    const int column = controlId >= 1300 ? controlId - 1300 : -1;
    const QString message = m_table.storeFingerValues(m_project.record(), column);
    showTable();
    showMessage(message);
    // recordEdited is emitted only when the table returned no message.
    if (message.isEmpty())
        emit recordEdited();
}

void CTKTHRDlg::confirm()
{
    // Enter is ignored while a message box is open.
    if (m_busy)
        return;
    takeControls();
    if (debugging())
        return;
    const QString message = m_table.confirm(m_project.record());
    showTable();
    // Here recordEdited is emitted before any message, whatever the table returned.
    emit recordEdited();
    showMessage(message);
}

void CTKTHRDlg::toggleClicked(int k)
{
    // Long/short toggles act only in project mode.
    if (debugging())
        return;
    m_table.toggle(k, m_project.record());
    showTable();
    emit recordEdited();
}

bool CTKTHRDlg::replaceThresholds()
{
    takeControls();
    if (!debugging())
        return false;
    // Only the shown columns are passed, with the two ratio edits' raw texts.
    QList<ThresholdColumn> shown;
    for (int k = 0; k < m_table.shownCount(); ++k)
        shown.append(m_table.columns()[k]);
    // m_busy covers whatever the rules show while they run.
    m_busy = true;
    const Result done = ThresholdRules::replaceThresholds(
        shown, m_touchRatio->text(), m_columns[0].second->text(), m_project.chip());
    m_busy = false;
    Prompt::show(done);
    return done.ok();
}

ConfigMenu::Fingers CTKTHRDlg::shownFingers()
{
    takeControls();
    ConfigMenu::Fingers fingers;
    // Each channel starts at -1. A channel outside the array or a finger outside the valid range
    // leaves -1. A repeated channel takes the later column's value.
    fingers.fill(-1);
    for (int k = 0; k < m_table.shownCount(); ++k) {
        const ThresholdColumn& c = m_table.columns()[k];
        if (c.channel >= 0 && c.channel < int(fingers.size()) && ThresholdTable::inRange(c.finger))
            fingers[c.channel] = int(c.finger);
    }
    return fingers;
}

ConfigMenu::Fingers CTKTHRDlg::typedFingers() const
{
    ConfigMenu::Fingers fingers;
    fingers.fill(-1);
    for (int k = 0; k < m_table.shownCount(); ++k) {
        const int channel = m_table.columns()[k].channel;
        // The edits are parsed directly, so the table is not changed.
        const qint64 finger = ThresholdTable::parseFinger(m_columns[k].finger->text());
        if (channel >= 0 && channel < int(fingers.size()) && ThresholdTable::inRange(finger))
            fingers[channel] = int(finger);
    }
    return fingers;
}

int CTKTHRDlg::releaseRatio() const
{
    return debugging() ? ThresholdRules::ratioValue(m_columns[0].second->text())
                       : m_project.record().noTouchRatio();
}

bool CTKTHRDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Focus leaving a shown finger edit stores that column, unless a message box is open. The
    // event then continues to the base filter.
    if (event->type() == QEvent::FocusOut && !m_busy) {
        for (int k = 0; k < m_table.shownCount(); ++k)
            if (watched == m_columns[k].finger)
                storeFingerValues(1300 + k);
    }
    return QWidget::eventFilter(watched, event);
}
