/*
 * Gives the document's title: the path's file name, or a placeholder when there is no path.
 */
#include "CQuillonDoc.h"

#include <QCoreApplication>
#include <QFileInfo>

QString CQuillonDoc::title() const
{
    return m_path.isEmpty() ? QCoreApplication::translate("CQuillonDoc", "无标题")
                            : QFileInfo(m_path).fileName();
}
