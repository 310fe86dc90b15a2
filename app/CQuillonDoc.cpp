#include "CQuillonDoc.h"

#include "data/CsvFile.h"

#include <QFileInfo>

QString CQuillonDoc::title() const
{
    return m_path.isEmpty() ? QStringLiteral("无标题") : QFileInfo(m_path).fileName();
}

bool CQuillonDoc::store(const QString& path, QString* errorText) const
{
    return CsvFile::writeFile(path, m_rows.contents(), errorText);
}
