#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <memory>
#include <vector>

struct TouchFrame;

// The rows of the data sheet: one row per sample, the serial number then BaseLine, RawData and
// Differ per channel position. Rows accumulate without limit for a whole run, so the values are
// kept as 16-bit numbers in fixed-size blocks (no per-cell objects, no reallocation of what is
// already stored) and the cell texts, colours and fonts are made only when the view asks.
class SheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Kind flags: which of the three value columns of a position are written.
    enum KindBit
    {
        BaseLineBit = 1,
        RawDataBit = 2,
        DifferBit = 4,
        AllKinds = 7
    };

    static constexpr int kRowsPerBlock = 1024;

    // Cell backgrounds (0x00BBGGRR in the profile notation: serial, BaseLine, RawData, Differ).
    static QColor timeBackground();
    static QColor kindBackground(int kind);

    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    // Adds one batch: builds the columns from the first batch after a reset, appends one row per
    // sample and fills the cells of the shown positions and enabled kinds.
    void addBatch(const TouchFrame& frame, int kindFlags);
    // Deletes rows and columns; the next batch builds the columns again.
    void reset();
    // Deletes the rows only; the column captions stay.
    void clearRows();

    bool columnsBuilt() const { return m_columnsBuilt; }
    int positionCount() const { return m_positions; }
    // Text of a cell, empty for a cell never written.
    QString cellText(int row, int column) const;
    bool cellFilled(int row, int column) const;

    // Bytes held for the rows (values, serials, fill records), for the memory benchmark.
    size_t storageBytes() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The rows from firstRow on share which cells were written: a new record only when the
    // display mask or the kind flags change, so this stays tiny.
    struct FillRun
    {
        int firstRow;
        uint64_t positionMask;
        int kindFlags;
    };

    const FillRun* fillRunOf(int row) const;
    uint16_t* rowValues(int row) const;
    void appendRowStorage();

    bool m_columnsBuilt = false;
    int m_positions = 0;
    int m_rows = 0;
    QStringList m_captions;
    std::vector<std::unique_ptr<uint16_t[]>> m_valueBlocks;
    std::vector<std::unique_ptr<int32_t[]>> m_serialBlocks;
    std::vector<FillRun> m_fillRuns;
};
