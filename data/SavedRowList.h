#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>
#include <vector>

struct TouchFrame;
class QIODevice;

// The recorded CSV text of a run: line 0 is the header once a run has started, every
// further line one sample across all channel positions, each ending in CR LF. When the
// channel list changes during a run, the header of the new list follows as a line of its
// own and starts a segment (saved as a file of its own). The lines
// sit in one buffer with an offset per line, so millions of rows cost little more than
// their text and dropping the oldest rows is cheap.
//
// Thread rule: the acquisition worker appends while the user interface reads or saves.
// Every member locks the one internal mutex, so each call sees a whole batch or none;
// readers get copies, never references into the buffer.
class SavedRowList
{
public:
    static constexpr int kNoLimit = 100000000;

    // Appends one line per sample of the batch and trims to maxCount (the profile's
    // "MaxThDataCount"). firstBatch empties the list and writes the header first.
    // maxCount 0 leaves the list untouched; kNoLimit never trims.
    void appendBatch(const TouchFrame& frame, bool firstBatch, int maxCount);

    void clear();
    qsizetype size() const; // lines, header included
    bool isEmpty() const { return size() == 0; }
    QByteArray line(qsizetype index) const;
    QByteArrayList lines() const;
    // The whole text as it is saved.
    QByteArray contents() const;
    // Replaces the list by the given lines (each should end in CR LF); line 0 is the header.
    void setLines(const QByteArrayList& lines);

    // The CSV header and sample line of a batch, as appended.
    static QByteArray headerLine(const TouchFrame& frame);
    static QByteArray sampleLine(const TouchFrame& frame, int sample);

private:
    void trimLocked(int removable);
    void compactLocked();
    bool isHeaderLocked(size_t at) const;
    QByteArray lineLocked(size_t at) const;

    mutable QMutex m_mutex;
    QByteArray m_header; // empty until a run writes its first batch
    bool m_hasHeader = false;
    QByteArray m_current;           // header of the newest segment
    QByteArray m_text;              // sample lines back to back
    std::vector<qsizetype> m_start; // start of each sample line in m_text
    size_t m_first = 0;             // index into m_start of the oldest kept line
};
