#include "IncludeRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* file;
    const char* include;
    bool allowed;
};

// Each rule of the layer order, both sides of it.
const Case kCases[] = {
    {"display/CaptionPainter.cpp", "link/RunControl.h", true},
    {"data/SavedRowList.cpp", "link/TouchFrame.h", false},        // upward
    {"support/QXSupport.cpp", "platform/Beep.h", false},          // upward from the bottom
    {"data/CsvFile.cpp", "data/Channels.h", true},                // own core
    {"display/SheetModel.cpp", "display/ui/CSheetView.h", false}, // core into its own ui
    {"tuning/Project.cpp", "link/ui/DialogButtons.h", false},     // core into a lower ui
    {"display/chart/PlotRaster.cpp", "display/ui/chart/CPlotCtrl.h", false},
    {"display/ui/chart/CPlotCtrl.cpp", "display/chart/PlotRaster.h", true},
    {"tuning/ui/ProjectPage.cpp", "tuning/Project.h", true},        // ui into its core
    {"tuning/ui/McuUartDlg.cpp", "link/ui/DialogButtons.h", true},  // ui into a lower ui
    {"link/ui/CUartDlg.cpp", "display/ui/NumberFieldDlg.h", false}, // ui upward
    {"tuning/ConfigMenu.cpp", "display/SheetModel.h", false},       // side by side
    {"display/ui/CWaveView.cpp", "tuning/ui/PropertyGrid.h", false},
    {"app/CMainFrame.cpp", "display/ui/CWaveView.h", true}, // app is all widgets
    {"app/CMainFrame.cpp", "tools/cli/CliCommands.h", false},
    {"tools/cli/CliRecord.cpp", "link/RunControl.h", true},
    {"platform/Beep.cpp", "alsa/asoundlib.h", true}, // not one of ours
    {"bench/x.cpp", "app/CMainFrame.h", true},       // outside the layers
};

TEST(IncludeDirection, RulesOfTheLayerOrder)
{
    for (const Case& c : kCases) {
        const std::optional<QString> why = IncludeRules::problem(c.file, c.include);
        EXPECT_EQ(!why.has_value(), c.allowed)
            << c.file << " -> " << c.include << ": " << why.value_or("allowed").toStdString();
    }
}

void writeFile(const QDir& root, const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(path)).path()));
    QFile f(root.filePath(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A small tree with one bad include among good ones: the checker names exactly that line.
TEST(IncludeDirection, PlantedBadIncludeIsFound)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir root(tmp.path());
    writeFile(root, "data/Rows.h", "#pragma once\n#include \"data/Channels.h\"\n");
    writeFile(root, "display/Model.cpp",
              "#include \"display/Model.h\"\n#include \"link/Run.h\"\n#include <QString>\n");
    writeFile(root, "display/ui/View.cpp", "#include \"display/Model.h\"\n");
    writeFile(root, "data/Rows.cpp",
              "#include \"data/Rows.h\"\n// a comment\n  #  include \"display/ui/View.h\"\n");
    writeFile(root, "tests/data/t.cpp", "#include \"app/CMainFrame.h\"\n"); // not a layer

    const std::vector<IncludeRules::Violation> found = IncludeRules::checkTree(tmp.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "data/Rows.cpp");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].include, "display/ui/View.h");
}

TEST(IncludeDirection, SourceTreeIncludesPointDown)
{
    const std::vector<IncludeRules::Violation> found =
        IncludeRules::checkTree(QStringLiteral(QUILLON_SOURCE_DIR));
    for (const IncludeRules::Violation& v : found)
        ADD_FAILURE() << IncludeRules::describe(v).toStdString();
}

} // namespace
