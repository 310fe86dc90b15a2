/*
 * Creates one sunken, centred QLabel per pane id on the status bar and keeps each in a map by id.
 * The setters and getters look a pane up by id and ignore unknown ids. An event filter on each
 * label turns a mouse release into paneClicked, and the click never reaches the label.
 */
#include "StatusPanes.h"

#include "CommandIds.h"
#include "link/LinkStatus.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

// The labels and this object are both parented to the bar, which owns their lifetimes.
StatusPanes::StatusPanes(QStatusBar* bar) : QObject(bar)
{
    // Initial texts as the original string table had them.
    const struct
    {
        int id;
        const char* text;
    } panes[] = {
        {pane::Connection, QT_TRANSLATE_NOOP("StatusPanes", "COM00通讯正常")},
        {pane::Baud, "1000000"},
        {pane::Power, QT_TRANSLATE_NOOP("StatusPanes", "外部供电")},
        {pane::Chip, ""},
        {pane::Firmware, "V0.0"},
        {pane::Adapter, ""},
        {pane::Mode, ""},
        {pane::Rows, QT_TRANSLATE_NOOP("StatusPanes", "已保存 0/2000 行")},
    };
    for (const auto& p : panes) {
        auto* label = new QLabel(tr(p.text), bar);
        label->setObjectName(QStringLiteral("pane%1").arg(p.id));
        // Each pane is as wide as its text (at least its first text, so the connection pane
        // does not jump as its state changes); fixed widths overlapped in narrow windows.
        label->setMargin(3);
        // The margin is set first so that the size hint includes it; the first text's hint is the
        // minimum width.
        label->setMinimumWidth(label->sizeHint().width());
        if (p.id == pane::Connection)
            fitEveryLinkState(label);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->installEventFilter(this);
        bar->addPermanentWidget(label);
        m_panes.insert(p.id, label);
    }
}

// Tries each link state's text with port 88 and keeps the widest hint together with the earlier
// minimum, then restores the first text so the pane still shows its initial state.
void StatusPanes::fitEveryLinkState(QLabel* label)
{
    // In some languages a later state ("not connected") is much longer than the first
    // text; the pane is as wide as the longest, for a two-digit port.
    const QString first = label->text();
    int width = label->minimumWidth();
    for (const LinkState state :
         {LinkState::NoDevice, LinkState::Connected, LinkState::Failed, LinkState::NotConnected}) {
        label->setText(LinkStatus{state, 88, {}, {}, {}, {}}.text());
        width = std::max(width, label->sizeHint().width());
    }
    label->setText(first);
    label->setMinimumWidth(width);
}

void StatusPanes::setText(int paneId, const QString& text)
{
    if (QLabel* label = m_panes.value(paneId))
        label->setText(text);
}

QString StatusPanes::text(int paneId) const
{
    QLabel* label = m_panes.value(paneId);
    return label ? label->text() : QString();
}

void StatusPanes::setBackground(int paneId, const QColor& colour)
{
    QLabel* label = m_panes.value(paneId);
    if (!label)
        return;
    // Turning auto-fill off and resetting the palette returns the label to the bar's look.
    if (!colour.isValid()) {
        label->setAutoFillBackground(false);
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    // The text is forced black so it stays readable over any chosen background colour.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

QColor StatusPanes::background(int paneId) const
{
    QLabel* label = m_panes.value(paneId);
    // A pane without auto-fill reports an invalid colour, which mirrors setBackground's reset
    // case.
    if (!label || !label->autoFillBackground())
        return {};
    return label->palette().color(QPalette::Window);
}

void StatusPanes::setToolTip(int paneId, const QString& text)
{
    if (QLabel* label = m_panes.value(paneId))
        label->setToolTip(text);
}

QString StatusPanes::toolTip(int paneId) const
{
    QLabel* label = m_panes.value(paneId);
    return label ? label->toolTip() : QString();
}

bool StatusPanes::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on one of the labels is consumed; every other event goes to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (auto it = m_panes.cbegin(); it != m_panes.cend(); ++it) {
            if (it.value() == watched) {
                emit paneClicked(it.key());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
