/*
 * Builds the catalogue of chip models and packages from the device files in one folder, and keeps
 * the current model, package and index. scan must run first, because selectModel and
 * restoreFromRecord look names up in the list it fills. deviceFilePath uses the scanned path when
 * the current model and package were catalogued, and otherwise builds the conventional path.
 */
#include "tuning/ChipCatalogue.h"

#include <QDir>
#include <QFileInfo>

void ChipCatalogue::scan(const QString& deviceFolder)
{
    m_models.clear();
    // Both the models and the title-to-path map are rebuilt from scratch, so files removed since
    // the last scan disappear from the catalogue.
    m_files.clear();
    // Device files come from Windows, where "*.dev" also matches ".DEV"; name order
    // keeps the catalogue the same on every file system.
    const QFileInfoList files =
        QDir(deviceFolder)
            .entryInfoList({QStringLiteral("*.dev")}, QDir::Files | QDir::Readable,
                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString title = file.completeBaseName();
        if (!title.contains(QLatin1String("QX")))
            continue;
        // The split is at the first dash, so "QXA-SOP16-B" gives the model "QXA" and the package
        // "SOP16-B".
        const qsizetype dash = title.indexOf(QLatin1Char('-'));
        // A dash at position 0 would leave the model empty, and a trailing dash would leave the
        // package empty.
        if (dash <= 0 || dash == title.size() - 1)
            continue; // no package: no device file name can ever be formed for it
        const QString model = title.left(dash);
        const QString package = title.mid(dash + 1);
        int index = indexOf(model);
        if (index < 0) {
            // Only new models are refused once the limit is reached. Further packages of models
            // already listed are still added.
            if (m_models.size() >= MaxModels)
                continue;
            m_models.append(Model{model, {}});
            index = int(m_models.size()) - 1;
        }
        QStringList& packages = m_models[index].packages;
        // A duplicate title, such as "X.dev" beside "X.DEV" on a case-sensitive file system, keeps
        // the first path in name order.
        if (packages.size() < MaxPackages && !packages.contains(package)) {
            packages.append(package);
            m_files.insert(title, file.absoluteFilePath());
        }
    }
    // A newly created model always receives its first package in the same pass, so model 0 has a
    // package whenever the list is not empty.
    m_current = 0;
    m_model = m_models.isEmpty() ? QString() : m_models.first().name;
    m_package = m_models.isEmpty() ? QString() : m_models.first().packages.value(0);
}

QStringList ChipCatalogue::modelNames() const
{
    QStringList names;
    for (const Model& m : m_models)
        names.append(m.name);
    return names;
}

int ChipCatalogue::indexOf(const QString& name) const
{
    for (int i = 0; i < m_models.size(); ++i)
        if (m_models[i].name == name)
            return i;
    return -1;
}

void ChipCatalogue::selectModel(const QString& name)
{
    // An unknown name still becomes the current model, but the index stays where it was and the
    // package becomes empty. packageOptions then keeps listing the old index's packages.
    const int index = indexOf(name);
    if (index >= 0)
        m_current = index;
    m_model = name;
    m_package = index >= 0 ? m_models[index].packages.value(0) : QString();
}

void ChipCatalogue::restoreFromRecord(const ProjectRecord& record)
{
    // The package from the record is taken as is, without checking it against the catalogue.
    const QString model = record.modelName();
    const int index = indexOf(model);
    if (index >= 0)
        m_current = index;
    m_model = model;
    m_package = record.packageName();
}

QStringList ChipCatalogue::packageOptions() const
{
    // An empty catalogue, or an index out of range, gives no options.
    if (m_current < 0 || m_current >= m_models.size())
        return {};
    return m_models[m_current].packages;
}

QString ChipCatalogue::deviceFilePath(const QString& moduleDir) const
{
    // The scanned file itself when catalogued (its extension may be spelt ".DEV").
    const QString found = m_files.value(m_model + QLatin1Char('-') + m_package);
    return found.isEmpty() ? deviceFilePath(moduleDir, m_model, m_package) : found;
}

QString ChipCatalogue::deviceFilePath(const QString& moduleDir, const QString& model,
                                      const QString& package)
{
    // moduleDir is joined without a separator, so it must end in one: "/tool/" with "QX1" and
    // "SOP8" gives "/tool/Device/QX1-SOP8.dev".
    return moduleDir + QStringLiteral("Device/") + model + QLatin1Char('-') + package +
           QStringLiteral(".dev");
}
