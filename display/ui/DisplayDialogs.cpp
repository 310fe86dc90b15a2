/*
 * Adapts the three waveform dialogs to the WaveDialogs interface. Each method seeds its dialog
 * from the caller's values, runs it modally, and writes the edited values back only when the
 * dialog is accepted, so Cancel leaves the caller's values as they were. The colour method packs
 * the channel colours and then the chart colours into one array for the dialog, and splits the
 * result back in the same order.
 */
#include "display/ui/DisplayDialogs.h"

#include "display/ui/CColorSetDlg.h"
#include "display/ui/CSetMinMaxDlg.h"
#include "display/ui/CSetPointDlg.h"

#include <algorithm>

bool DisplayDialogs::editMaxPoint(QWidget* parent, unsigned& maxPoint)
{
    CSetPointDlg dialog(maxPoint, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    maxPoint = dialog.value();
    return true;
}

bool DisplayDialogs::editAxisRanges(QWidget* parent, std::array<int, 3>& minimum,
                                    std::array<int, 3>& maximum)
{
    CSetMinMaxDlg dialog(parent);
    // Each of the three kinds gets its own minimum and maximum, in the same index order as the
    // caller's arrays.
    for (int k = 0; k < 3; ++k)
        dialog.setRange(k, minimum[size_t(k)], maximum[size_t(k)]);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (int k = 0; k < 3; ++k) {
        minimum[size_t(k)] = dialog.minimum(k);
        maximum[size_t(k)] = dialog.maximum(k);
    }
    return true;
}

bool DisplayDialogs::editColours(QWidget* parent, ChannelColourTable& channel,
                                 std::array<uint32_t, 9>& chart)
{
    CColorSetDlg dialog(parent);
    CColorSetDlg::Colours colours{};
    // The channel colours fill the front of the dialog's array and the chart colours follow them
    // directly, starting at index channel.size().
    std::copy(channel.begin(), channel.end(), colours.begin());
    std::copy(chart.begin(), chart.end(), colours.begin() + channel.size());
    dialog.setColours(colours);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const CColorSetDlg::Colours& edited = dialog.colours();
    // The split mirrors the packing. For example, with 36 channel colours, edited[0..35] goes back
    // to channel and edited[36..44] goes back to chart.
    std::copy(edited.begin(), edited.begin() + channel.size(), channel.begin());
    std::copy(edited.begin() + channel.size(), edited.end(), chart.begin());
    return true;
}
