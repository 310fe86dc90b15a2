#pragma once

#include "tuning/ProjectRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The chip models and packages we can configure, as found in the Device/ folder: one
// device file per model and package, named "<model>-<package>.dev".
class ChipCatalogue
{
public:
    static constexpr int MaxModels = 30;
    static constexpr int MaxPackages = 10;

    struct Model
    {
        QString name;
        QStringList packages; // in catalogue order
    };

    // Replaces the catalogue with the device files of folder, in file name order. Titles
    // without the maker prefix "QX", or without a model and package around the first "-",
    // are skipped; models beyond 30 and packages beyond 10 per model are ignored.
    // Then selects model 0 and its first package (both empty for an empty folder).
    void scan(const QString& deviceFolder);

    const QList<Model>& models() const { return m_models; }
    int modelCount() const { return int(m_models.size()); }
    QStringList modelNames() const; // the grid's model options

    int currentIndex() const { return m_current; }
    const QString& currentModel() const { return m_model; }
    const QString& currentPackage() const { return m_package; }

    // Makes name the current model (its index when catalogued, else the index stays) and
    // the catalogued model's first package current.
    void selectModel(const QString& name);
    void selectPackage(const QString& package) { m_package = package; }
    // Model and package from record slots 20 … 39.
    void restoreFromRecord(const ProjectRecord& record);

    // The package names of the current model (the grid's package options).
    QStringList packageOptions() const;

    // "<moduleDir>Device/<model>-<package>.dev" for the current model and package.
    QString deviceFilePath(const QString& moduleDir) const;
    static QString deviceFilePath(const QString& moduleDir, const QString& model,
                                  const QString& package);

private:
    int indexOf(const QString& name) const;

    QList<Model> m_models;
    int m_current = 0;
    QString m_model;
    QString m_package;
    QHash<QString, QString> m_files; // title -> scanned path
};
