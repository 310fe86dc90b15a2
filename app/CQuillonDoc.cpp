#include "CQuillonDoc.h"

#include <QFileInfo>

QString CQuillonDoc::title() const
{
    return m_path.isEmpty() ? QStringLiteral("无标题") : QFileInfo(m_path).fileName();
}
