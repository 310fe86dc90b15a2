// pageshot [folder]: saves sheet.png, pane.png, caption.png and one PNG per dialog.
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/CaptionPainter.h"
#include "display/ui/CColorSetDlg.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CMaxThDataCountDlg.h"
#include "display/ui/CSetMinMaxDlg.h"
#include "display/ui/CSetPointDlg.h"
#include "display/ui/CSheetView.h"
#include "link/ui/CUartDlg.h"
#include "link/ui/CVoltageDlg.h"
#include "tuning/ui/McuUartDlg.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Channel colours from the default table, nothing else of a main window.
struct ShotHost : DisplayPaneHost
{
    // Every toggle callback does nothing and displayUpdatesOn is always true; only channelColour
    // returns real data.
    void sendKindToggled(int, bool) override {}
    void sendPositionToggled(int, bool) override {}
    void setWaveLayoutBit(int, bool) override {}
    void setSheetKindBit(int, bool) override {}
    void activateTab(int) override {}
    bool displayUpdatesOn() const override { return true; }
    uint32_t channelColour(int channel) const override
    {
        // Channels past the table wrap around: with N entries, channel N + 2 takes entry 2.
        return AppProfile::kDefaultTkColors[size_t(channel % AppProfile::kChannels)];
    }
    void setDisplayMask(uint64_t) override {}
    void setShowSecondSets(bool) override {}
};

// Builds a full batch of smooth test data. Each channel's baseline is 40 above the previous one,
// raw data is the baseline plus a sine swing of at most 60 either way, and differ holds the swing
// itself. Because firstSerial shifts both the wave and the sample serials, consecutive batches
// join without a jump.
std::unique_ptr<TouchFrame> syntheticBatch(int channels, int firstSerial)
{
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = uint8_t(channels);
    frame->sampleCount = TouchFrame::kMaxSamples;
    frame->hasBase2 = 1;
    for (int p = 0; p < channels; ++p) {
        // Channel ids step by three modulo 36, so p = 7 gets id 21 and p = 12 wraps to 0.
        frame->channelIds[p] = uint8_t(p * 3 % 36);
        for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
            const int at = TouchFrame::at(p, s);
            const int touch = int(60 * std::sin((firstSerial + s) / 7.0 + p));
            frame->baseLine[at] = uint16_t(2000 + 40 * p);
            frame->rawData[at] = uint16_t(frame->baseLine[at] + touch);
            frame->differ[at] = int16_t(touch);
        }
    }
    for (int s = 0; s < TouchFrame::kMaxSamples; ++s)
        frame->sampleSerial[s] = firstSerial + s;
    return frame;
}

// Shows the widget and processes events so it is laid out and painted before grab(). Prints the
// path on success or an error on stderr, and hides the widget again in either case.
void save(QWidget& widget, const QDir& folder, const char* name)
{
    widget.show();
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
    if (!widget.grab().save(path))
        std::fprintf(stderr, "pageshot: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    widget.hide();
}

} // namespace

int main(int argc, char** argv)
{
    // A platform set in the environment is kept; otherwise offscreen lets the tool run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "pageshot: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The pane writes its toggles: keep them away from the user's own profile.
    QTemporaryDir profile;
    // Redirected before any widget is created, so their profile reads and writes land in the
    // temporary folder.
    AppProfile::redirectForTests(profile.path());

    CSheetView sheet;
    sheet.resize(900, 420);
    // Five batches of eight channels, each starting at the serial where the previous one ended,
    // give the sheet one continuous run of rows.
    for (int b = 0; b < 5; ++b)
        sheet.addBatch(*syntheticBatch(8, b * TouchFrame::kMaxSamples));
    save(sheet, folder, "sheet");

    ShotHost host;
    auto frame = syntheticBatch(10, 0);
    CDisplaySettingsWnd pane(host);
    pane.form()->setChannels(frame.get());
    pane.form()->button(1009)->click();
    pane.resize(330, 480);
    save(pane, folder, "pane");

    CaptionPainter caption;
    caption.setText(QStringLiteral("TK03 TK07 参数调整完成"));
    const QSize size(900, 150);
    // CaptionPainter renders to an image rather than a widget, so the caption is drawn over a
    // solid fill and saved directly instead of through save().
    QImage shot(size, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(0x30, 0x70, 0xA0));
    QPainter(&shot).drawImage(0, 0, caption.render(size));
    shot.save(folder.filePath("caption.png"));
    std::printf("%s\n", qPrintable(folder.filePath("caption.png")));

    CColorSetDlg colours;
    CColorSetDlg::Colours table{};
    // Cells below 36 take the default key colours and the rest the default UI colours from index
    // 0, so cell 38 gets UI colour 2.
    for (int i = 0; i < CColorSetDlg::kCellCount; ++i)
        table[size_t(i)] = i < 36 ? AppProfile::kDefaultTkColors[size_t(i)]
                                  : AppProfile::kDefaultUiColors[size_t(i - 36)];
    colours.setColours(table);
    save(colours, folder, "colorset");
    CSetMinMaxDlg axes;
    save(axes, folder, "setminmax");
    CSetPointDlg points(500);
    save(points, folder, "setpoint");
    CMaxThDataCountDlg rows(2000);
    save(rows, folder, "maxthdatacount");
    CUartDlg uart({"115200", "500000", "1000000"}, 1000000, 3);
    // The port lister is replaced so the dialog lists one fixed port instead of the machine's own.
    uart.setPortLister([] { return std::vector<std::string>{"USB-SERIAL CH340 (COM3)"}; });
    save(uart, folder, "uart");
    CVoltageDlg voltage(2);
    save(voltage, folder, "voltage");
    McuUartDlg mcu({"9600", "19200", "57600", "115200"}, 115200);
    save(mcu, folder, "mcuuart");
    // Ends the redirection before the temporary folder is deleted as profile leaves scope.
    AppProfile::redirectForTests(QString());
    return 0;
}
