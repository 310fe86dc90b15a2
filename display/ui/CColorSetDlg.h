#pragma once

#include "data/Channels.h"

#include <QDialog>
#include <QLabel>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// A colour cell: its caption on its own solid background; a click asks for a new colour.
class CColorStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    // Colours are 0x00BBGGRR; the caption turns black on white and white on anything else.
    void setColour(uint32_t colour);
    uint32_t colour() const { return m_colour; }
    uint32_t textColour() const { return m_textColour; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint32_t m_colour;
    uint32_t m_textColour = 0x000000;
};

// "颜色设置": the 36 channel colours and the nine chart colours, two cells per row.
class CColorSetDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCellCount = 45;
    static constexpr int kChannelCells = kChannelCount;
    static constexpr int kFirstCellId = 2051;
    static constexpr int kRowHeight = 20;
    using Colours = std::array<uint32_t, kCellCount>;
    // Asks the user for a colour starting from the given one; nothing when cancelled.
    using Picker = std::function<std::optional<uint32_t>(uint32_t current, QWidget* parent)>;

    explicit CColorSetDlg(QWidget* parent = nullptr);

    // The opener fills the 45 colours before showing and reads them back after OK.
    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    CColorStatic* cell(int index) const { return m_cells[size_t(index)]; }
    // The platform's colour picker unless replaced (tests script it).
    void setPicker(Picker picker) { m_picker = std::move(picker); }
    void pickColour(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCells();

    std::array<CColorStatic*, kCellCount> m_cells{};
    Colours m_colours{};
    Picker m_picker;
    class QDialogButtonBox* m_buttons;
};
