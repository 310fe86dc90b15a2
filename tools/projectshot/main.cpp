// Shows the parameter grid, the threshold editor and the pin assignment view around a
// project made from a shipped device file, and saves each as a PNG picture.
//
//   projectshot [--out DIR] [--model QXF3032] [--package LQFP32] [--debug] [--show]
//
// The project gets a few keys, a transmit pin and two combination groups so every part of
// the page has something to draw. --show keeps the windows open instead of quitting.

#include "platform/Chooser.h"
#include "platform/HeadlessServices.h"
#include "tuning/Project.h"
#include "tuning/ProjectRules.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"
#include "tuning/ui/PropertyGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSplitter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The new project goes to a fixed file in a temporary folder.
class FixedChooser : public HeadlessChooser
{
public:
    explicit FixedChooser(QString path) : m_path(std::move(path)) {}
    std::optional<QString> chooseFile(const FileRequest&) override { return m_path; }

private:
    QString m_path;
};

bool save(QWidget* widget, const QString& path)
{
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"out", "Folder for the pictures.", "dir", "."});
    parser.addOption({"model", "Chip model.", "model", "QXF3032"});
    parser.addOption({"package", "Package.", "package", "LQFP32"});
    parser.addOption({"module", "Program folder with Device/.", "dir", QUILLON_BUNDLE_DIR});
    parser.addOption({"debug", "Threshold editor in debugging mode."});
    parser.addOption({"show", "Keep the windows open."});
    parser.process(app);

    QTemporaryDir temp;
    FixedChooser chooser(temp.path() + "/Demo.qxtk");
    Chooser::install(&chooser);

    QString module = parser.value("module");
    if (!module.endsWith('/'))
        module += '/';
    Project project(module);
    project.buildCatalogue();
    project.catalogue().selectModel(parser.value("model"));
    project.catalogue().selectPackage(parser.value("package"));
    if (const Result read = project.readDeviceFile(true); !read) {
        std::fprintf(stderr, "%s\n", read.message().toUtf8().constData());
        return 1;
    }

    ProjectPage page(project);
    page.setBaudRates({"9600", "115200", "1000000"});
    if (!page.newProject())
        return 1;

    // Keys on the first touch pins, the transmit pin on the first plain pin with a port,
    // two combination groups.
    ProjectRecord& r = project.record();
    const ChipDescription& chip = project.chip();
    QList<int> keyPins;
    int txPin = ProjectRecord::None;
    for (int i = 0; i < ChipDescription::PinCount; ++i) {
        const PinInfo& pin = chip.pins[i];
        if (pin.kind() == PinInfo::Kind::Touch && keyPins.size() < 6)
            keyPins.append(i);
        else if (pin.kind() == PinInfo::Kind::Plain && pin.port != ProjectRecord::None &&
                 txPin == ProjectRecord::None && !pin.label.isEmpty())
            txPin = i;
    }
    for (int i = 0; i < keyPins.size(); ++i) {
        const int n = chip.pins[keyPins[i]].channel;
        r.setChannelEnabled(n, true);
        r.setFingerValue(n, 120 + 10 * i);
        r.setLongKey(n, i % 2);
    }
    r.setChannelAmount(int(keyPins.size()));
    r.setTxPin(txPin);
    ProjectRules::changeKeyMode(r, 3);
    if (keyPins.size() >= 4) {
        r.setComboPin(0, 0, keyPins[0]);
        r.setComboPin(0, 1, keyPins[1]);
    }
    project.recompute();
    page.setDebugMode(parser.isSet("debug"));

    const QDir out(parser.value("out"));
    QDir().mkpath(out.path());
    page.grid()->resize(420, 760);
    page.thresholds()->resize(520, 300);
    page.optionView()->resize(1200, 900);
    page.grid()->show();
    page.thresholds()->show();
    page.optionView()->show();
    page.grid()->setWindowTitle("CPropertiesWnd");
    page.thresholds()->setWindowTitle("CTKTHRWnd");
    page.optionView()->setWindowTitle("COptionView");
    app.processEvents();
    page.grid()->grid()->setCurrent(page.grid()->propertyId(ProjectRules::ShortKeyRow));
    app.processEvents();

    bool ok = save(page.grid(), out.filePath("grid.png"));
    ok = save(page.thresholds(), out.filePath("thresholds.png")) && ok;
    ok = save(page.optionView(), out.filePath("pins.png")) && ok;
    ok = page.optionView()->drawing().save(out.filePath("pins-full.png")) && ok;
    if (parser.isSet("show"))
        return app.exec();
    Chooser::install(nullptr);
    return ok ? 0 : 1;
}
