// Renders the user guide (Markdown) into the PDF the Help command opens.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Runs at build time, where no display may exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The environment variable above is set before this constructor, which is where the platform
    // plugin is chosen.
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: helpgen GUIDE.md OUT.pdf [TITLE]\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "helpgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());

    const QString outPath = QString::fromLocal8Bit(argv[2]);
    // Rendering goes to a .part file that replaces OUT.pdf only at the end, so a failed run leaves
    // no half-written PDF under the final name.
    const QString tmpPath = outPath + ".part";
    {
        // The writer lives only in this block, so its destructor completes the PDF before the
        // rename below.
        QPdfWriter writer(tmpPath);
        // The document's title as PDF viewers show it: the guide's own language.
        writer.setTitle(argc == 4 ? QString::fromUtf8(argv[3])
                                  : QStringLiteral("Quillon 使用说明"));
        writer.setCreator("Quillon");
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        writer.setResolution(150);

        QTextDocument doc;
        QFont font("WenQuanYi Micro Hei");
        font.setPointSizeF(12);
        doc.setDefaultFont(font);
        doc.setDefaultStyleSheet("h1 { color: #1f4e79; } h2 { color: #1f4e79; } "
                                 "code { font-family: monospace; }");
        doc.setMarkdown(markdown);
        // The document's page size is the printable area in pixels at the writer's 150 dpi, so
        // print() breaks pages where the PDF pages end.
        doc.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        doc.print(&writer);
    }
    // QFile::rename does not overwrite an existing file, so the old PDF is removed first.
    QFile::remove(outPath);
    if (!QFile::rename(tmpPath, outPath)) {
        std::fprintf(stderr, "helpgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
