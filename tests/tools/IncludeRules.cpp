/*
 * Judges each quoted include in the source tree by the layer folder of the including file and of
 * the included path. placeOf turns a path into its layer and whether it sits in a ui/ part.
 * problem compares two such places: first it checks for a core reaching into ui/, then for an
 * include within one layer, between two layers side by side, or upward. checkTree walks every .h
 * and .cpp under each layer folder and passes each include line to problem. describe formats a
 * violation as file:line: "include": reason.
 */
#include "IncludeRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace IncludeRules {
namespace {

// Rank in the layer order; layers of equal rank may not include each other.
int rank(const QString& layer)
{
    // Position in this array is the rank; display and tuning share rank 4, so neither may include
    // the other, and any name not listed ranks -1.
    static const QStringList order[] = {{"support"},           {"platform"}, {"data"}, {"link"},
                                        {"display", "tuning"}, {"app"},      {"tools"}};
    for (int r = 0; r < int(std::size(order)); ++r)
        if (order[r].contains(layer))
            return r;
    return -1;
}

bool widgetLayer(const QString& layer)
{
    return layer == QLatin1String("app") || layer == QLatin1String("tools");
}

struct Place
{
    QString layer;
    bool ui = false;
};

std::optional<Place> placeOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // A path needs at least a folder and a file, and its first folder must be a layer; "main.cpp"
    // or "third/x.h" are not judged.
    if (parts.size() < 2 || rank(parts[0]) < 0)
        return std::nullopt;
    // app and tools count as ui throughout; elsewhere only a path with a file below "ui" counts,
    // e.g. "display/ui/Grid.h" but not "display/ui".
    return Place{parts[0], widgetLayer(parts[0]) || (parts.size() > 2 && parts[1] == "ui")};
}

} // namespace

std::optional<QString> problem(const QString& file, const QString& include)
{
    const std::optional<Place> from = placeOf(file);
    const std::optional<Place> to = placeOf(include);
    if (!from || !to)
        return std::nullopt;
    // This comes before the same-layer test so that a core including its own ui/ folder is still
    // caught.
    if (!from->ui && to->ui)
        return to->layer == from->layer ? QStringLiteral("a layer's core includes its own ui/")
                                        : QStringLiteral("a core includes a ui/ folder");
    if (to->layer == from->layer)
        return std::nullopt;
    const int fromRank = rank(from->layer);
    const int toRank = rank(to->layer);
    if (toRank == fromRank)
        return QStringLiteral("%1 and %2 are side by side").arg(from->layer, to->layer);
    // Upward means a higher rank: data/x.cpp including app/y.h gives "app is above data"; a lower
    // rank falls through as allowed.
    if (toRank > fromRank)
        return QStringLiteral("%1 is above %2").arg(to->layer, from->layer);
    return std::nullopt;
}

std::vector<Violation> checkTree(const QString& root)
{
    static const QRegularExpression includeLine(
        QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    static const QStringList layers = {"support", "platform", "data", "link",
                                       "display", "tuning",   "app",  "tools"};
    std::vector<Violation> found;
    const QDir base(root);
    for (const QString& layer : layers) {
        QDirIterator it(base.filePath(layer), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                found.push_back({base.relativeFilePath(path), 0, {}, "cannot be read"});
                continue;
            }
            const QString rel = base.relativeFilePath(path);
            int lineNo = 0;
            while (!f.atEnd()) {
                ++lineNo;
                const QString text = QString::fromUtf8(f.readLine());
                const QRegularExpressionMatch m = includeLine.match(text);
                // Only quoted includes match; angle-bracket includes are skipped.
                if (!m.hasMatch())
                    continue;
                // The include is passed as written, so a relative "../x.h" has no layer folder
                // first and is not judged.
                if (std::optional<QString> why = problem(rel, m.captured(1)))
                    found.push_back({rel, lineNo, m.captured(1), *why});
            }
        }
    }
    return found;
}

QString describe(const Violation& v)
{
    return QStringLiteral("%1:%2: \"%3\": %4").arg(v.file).arg(v.line).arg(v.include, v.reason);
}

} // namespace IncludeRules
