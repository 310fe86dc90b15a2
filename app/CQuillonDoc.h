#pragma once

#include "data/SavedRowList.h"

#include <QString>

// The document: the recorded CSV text of the data file being made (the saved row list).
// It is never marked modified, so replacing or closing it never asks to save.
class CQuillonDoc
{
public:
    SavedRowList& rows() { return m_rows; }
    const SavedRowList& rows() const { return m_rows; }

    // Opening a file as the document only changes its path and title; loading data into
    // the views is the replay command's work.
    void setPath(const QString& path) { m_path = path; }
    const QString& path() const { return m_path; }
    QString title() const;

private:
    SavedRowList m_rows;
    QString m_path;
};
