/*
 * A button panel that is a thin view over DisplaySettingsCore, which keeps all the state. A click,
 * a channel change, a tab change or a colour reload goes to the core first. refresh() then rereads
 * every button's caption, face colour and visibility. The grid is twelve columns wide: three
 * buttons of four columns, two tab buttons of six, and the raw/dual button across all twelve.
 * Below them come the position buttons in rows of four, then select-all.
 */
#include "display/ui/CDisplaySettingsDlg.h"

#include "data/AppProfile.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr int kPositionColumns = 4;

} // namespace

CDisplaySettingsDlg::CDisplaySettingsDlg(DisplayPaneHost& host, QWidget* parent)
    : QWidget(parent), m_core(host)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    for (int i = 0; i < DisplaySettingsCore::kButtonCount; ++i) {
        auto* button = new QPushButton(m_core.caption(i), this);
        // Buttons are identified by id, which is kFirstId plus their index, both in object names
        // and in commands. The raw/dual button has its own id and is kept outside the array.
        const int id = DisplaySettingsCore::kFirstId + i;
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setMinimumHeight(26);
        connect(button, &QPushButton::clicked, this, [this, id] { clicked(id); });
        m_buttons[size_t(i)] = button;
    }
    m_rawDual = new QPushButton(m_core.rawDualCaption(), this);
    m_rawDual->setObjectName(QStringLiteral("button%1").arg(DisplaySettingsCore::kRawDualId));
    m_rawDual->setMinimumHeight(26);
    connect(m_rawDual, &QPushButton::clicked, this,
            [this] { clicked(DisplaySettingsCore::kRawDualId); });

    // Kinds on the first row, the two tab buttons under them, then the switch and the channels.
    for (int k = 0; k < 3; ++k)
        grid->addWidget(m_buttons[size_t(k)], 0, k * 4, 1, 4);
    QFont tabFont(QStringLiteral("宋体"), 20);
    for (int t = 0; t < 2; ++t) {
        QPushButton* tab = m_buttons[size_t(DisplaySettingsCore::kCurveTabIndex + t)];
        tab->setFont(tabFont);
        tab->setMinimumHeight(44);
        grid->addWidget(tab, 1, t * 6, 1, 6);
    }
    grid->addWidget(m_rawDual, 2, 0, 1, 12);
    for (int p = 0; p < DisplaySettingsCore::kPositionCount; ++p)
        grid->addWidget(m_buttons[size_t(DisplaySettingsCore::kFirstPositionIndex + p)],
                        3 + p / kPositionColumns, (p % kPositionColumns) * 3, 1, 3);
    grid->addWidget(m_buttons[DisplaySettingsCore::kSelectAllIndex],
                    3 + DisplaySettingsCore::kPositionCount / kPositionColumns, 0, 1, 12);
    // The stretching row below the buttons takes any spare height, so the buttons stay packed at
    // the top.
    grid->setRowStretch(4 + DisplaySettingsCore::kPositionCount / kPositionColumns, 1);
    setMinimumWidth(280);
    refresh();
}

QPushButton* CDisplaySettingsDlg::button(int id) const
{
    if (id == DisplaySettingsCore::kRawDualId)
        return m_rawDual;
    const int index = DisplaySettingsCore::indexOfId(id);
    // An id the core does not map gives null, so callers must check the result.
    return index < 0 ? nullptr : m_buttons[size_t(index)];
}

void CDisplaySettingsDlg::setChannels(const TouchFrame* frame)
{
    m_core.setChannels(frame);
    refresh();
}

void CDisplaySettingsDlg::followTab(int id)
{
    m_core.followTab(id);
    refresh();
}

void CDisplaySettingsDlg::reloadColours()
{
    m_core.reloadColours();
    refresh();
}

void CDisplaySettingsDlg::clicked(int id)
{
    m_core.command(id);
    refresh();
}

void CDisplaySettingsDlg::refresh()
{
    for (int i = 0; i < DisplaySettingsCore::kButtonCount; ++i) {
        QPushButton* button = m_buttons[size_t(i)];
        button->setText(m_core.caption(i));
        applyFace(button, m_core.face(i));
        button->setVisible(m_core.visible(i));
    }
    m_rawDual->setText(m_core.rawDualCaption());
    applyFace(m_rawDual, m_core.rawDualFace());
    m_rawDual->setVisible(m_core.rawDualVisible());
}

void CDisplaySettingsDlg::applyFace(QPushButton* button, uint32_t colour)
{
    // Channel colours can be dark: the caption turns white where black would not read.
    const QColor face = AppProfile::toColor(colour);
    // qGray weighs red, green and blue into a value from 0 to 255, and below 110 counts as dark.
    // Pure blue gives (0 * 11 + 0 * 16 + 255 * 5) / 32 = 39, so its caption is white.
    const QString text =
        qGray(face.rgb()) < 110 ? QStringLiteral("white") : QStringLiteral("black");
    const QString style = QStringLiteral("QPushButton { background-color: %1; color: %2;"
                                         " border: 1px solid #808080; padding: 2px 6px; }"
                                         " QPushButton:pressed { border: 2px inset #606060; }")
                              .arg(face.name(), text);
    // refresh restyles every button after each click, and setting a style sheet repolishes the
    // button. Comparing first skips that work for buttons whose face has not changed.
    if (button->styleSheet() != style)
        button->setStyleSheet(style);
}
