/*
 * Keeps the data sheet's rows in anonymous memory-mapped blocks of 1024 rows, with three 16-bit
 * values per channel position in each row, and serves them to Qt views on demand. addBatch builds
 * the captions from the first batch after a reset, then appends rows. Serial numbers are stored
 * only as runs of consecutive serials. A fill run records which positions and kinds were written
 * from a given row on. cellFilled consults that record, and cellText and data make texts, colours
 * and bold fonts only for written cells.
 */
#include "display/SheetModel.h"

#include "data/AppProfile.h"
#include "data/TouchFrame.h"

#include <QFont>
#include <algorithm>
#include <new>
#include <sys/mman.h>

namespace {

constexpr uint32_t kTimeBackground = 0xACCEE6;
// The index is the kind, 0 BaseLine, 1 RawData, 2 Differ, matching (column − 1) % 3.
constexpr uint32_t kKindBackground[3] = {0xB7D5D6, 0xC0C0C0, 0xC7EDBE};
const char* const kKindSuffix[3] = {"_B", "_R", "_D"};

uint64_t lowBits(int count)
{
    // Shifting a 64-bit value by 64 is undefined, so a full count returns all ones directly; 3
    // gives 0b111.
    return count >= 64 ? ~0ull : (1ull << count) - 1;
}

} // namespace

QColor SheetModel::timeBackground()
{
    return AppProfile::toColor(kTimeBackground);
}

QColor SheetModel::kindBackground(int kind)
{
    return AppProfile::toColor(kKindBackground[kind]);
}

void SheetModel::PageFree::operator()(uint16_t* values) const
{
    // The block is unmapped with the same byte count it was mapped with.
    munmap(values, bytes);
}

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

SheetModel::~SheetModel() = default;

void SheetModel::addBatch(const TouchFrame& frame, int kindFlags)
{
    const int n = std::min<int>(frame.channelCount, TouchFrame::kMaxChannels);
    // A negative sample count is treated as 0, and both counts are held to the frame's array
    // sizes.
    const int m = std::clamp<int>(frame.sampleCount, 0, TouchFrame::kMaxSamples);

    // The columns are built before the empty-batch check, so a batch without samples still fixes
    // them.
    if (!m_columnsBuilt) {
        QStringList captions{"TIME"};
        for (int p = 0; p < n; ++p) {
            for (const char* suffix : kKindSuffix)
                captions << QStringLiteral("TK%1%2").arg(frame.channelIds[p]).arg(suffix);
        }
        beginInsertColumns(QModelIndex(), 0, int(captions.size()) - 1);
        m_captions = captions;
        m_positions = n;
        m_columnsBuilt = true;
        endInsertColumns();
    }
    if (m == 0)
        return;

    // The columns were fixed by an earlier batch: positions beyond them have nowhere to go.
    const int positions = std::min(n, m_positions);
    // Bits at or above the column positions are cleared, so the mask cannot mark columns that do
    // not exist.
    const uint64_t shown = frame.displayMask & lowBits(positions);
    const int kinds = kindFlags & AllKinds;
    // Consecutive batches with the same mask and kinds add no record; only a change starts a new
    // run at the current row.
    if (m_fillRuns.empty() || m_fillRuns.back().positionMask != shown ||
        m_fillRuns.back().kindFlags != kinds)
        m_fillRuns.push_back({m_rows, shown, kinds});

    // The frame's flags choose the first or second sets per batch; Differ follows the BaseLine
    // choice.
    const uint16_t* baseLine = frame.showBase2 ? frame.baseLine2 : frame.baseLine;
    const uint16_t* rawData = frame.showRaw2 ? frame.rawData2 : frame.rawData;
    const int16_t* differ = frame.showBase2 ? frame.differ2 : frame.differ;

    beginInsertRows(QModelIndex(), m_rows, m_rows + m - 1);
    for (int s = 0; s < m; ++s) {
        // A new block is mapped at rows 0, 1024, 2048 and so on.
        if (m_rows % kRowsPerBlock == 0)
            appendRowStorage();
        const int row = m_rows++;
        const int32_t serial = frame.sampleSerial[s];
        // A serial that does not follow the previous row's starts a new run. Serials 10, 11, 12
        // then 50 give the runs {0,10} and {3,50}. The unsigned addition lets a wrap from the
        // largest int32 to the smallest stay in one run.
        if (row == 0 || serial != int32_t(uint32_t(serialOf(row - 1)) + 1u))
            m_serialRuns.push_back({row, serial});
        uint16_t* values = rowValues(row);
        for (int p = 0; p < positions; ++p) {
            // Hidden positions are skipped, so their pages are never touched.
            if (!(shown >> p & 1))
                continue;
            const int at = TouchFrame::at(p, s);
            values[3 * p] = baseLine[at];
            values[3 * p + 1] = rawData[at];
            // Differ is stored as the raw bits of its int16 value; −5 is kept as 65531, and
            // cellText casts it back.
            values[3 * p + 2] = uint16_t(differ[at]);
        }
    }
    endInsertRows();
}

void SheetModel::appendRowStorage()
{
    const size_t stride = size_t(3 * m_positions);
    // Pages arrive zeroed and are only made resident when written: the cells of hidden
    // positions cost no memory.
    const size_t bytes = std::max<size_t>(stride, 1) * kRowsPerBlock * sizeof(uint16_t);
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    m_valueBlocks.emplace_back(static_cast<uint16_t*>(pages), PageFree{bytes});
}

void SheetModel::reset()
{
    // Before any columns exist there is nothing to reset, and no reset signals are sent.
    if (!m_columnsBuilt)
        return;
    beginResetModel();
    m_valueBlocks.clear();
    m_serialRuns.clear();
    m_fillRuns.clear();
    m_captions.clear();
    m_rows = 0;
    m_positions = 0;
    m_columnsBuilt = false;
    endResetModel();
}

void SheetModel::clearRows()
{
    // An empty sheet sends no removal signals, since a range from 0 to −1 is not valid.
    if (m_rows == 0)
        return;
    beginRemoveRows(QModelIndex(), 0, m_rows - 1);
    m_valueBlocks.clear();
    m_serialRuns.clear();
    m_fillRuns.clear();
    m_rows = 0;
    endRemoveRows();
}

const SheetModel::FillRun* SheetModel::fillRunOf(int row) const
{
    // upper_bound finds the first run starting after row; the run before it covers row. A row
    // before every run gets nullptr.
    auto after = std::upper_bound(m_fillRuns.begin(), m_fillRuns.end(), row,
                                  [](int r, const FillRun& run) { return r < run.firstRow; });
    return after == m_fillRuns.begin() ? nullptr : &*(after - 1);
}

int32_t SheetModel::serialOf(int row) const
{
    auto after = std::upper_bound(m_serialRuns.begin(), m_serialRuns.end(), row,
                                  [](int r, const SerialRun& run) { return r < run.firstRow; });
    // Row 0 always starts a serial run, so a valid row always has a run at or before it.
    const SerialRun& run = *(after - 1);
    // For the run {3,50}, row 5 gives 50 + 2 = 52.
    return int32_t(uint32_t(run.firstSerial) + uint32_t(row - run.firstRow));
}

uint16_t* SheetModel::rowValues(int row) const
{
    // Row 1500 with four positions lies in block 1 at offset 476 * 12 values.
    return m_valueBlocks[size_t(row / kRowsPerBlock)].get() +
           size_t(row % kRowsPerBlock) * size_t(3 * m_positions);
}

bool SheetModel::cellFilled(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_captions.size()))
        return false;
    if (column == 0)
        return true;
    const FillRun* run = fillRunOf(row);
    if (!run)
        return false;
    // Column 1 is position 0, BaseLine; column 5 is position 1, RawData.
    const int p = (column - 1) / 3;
    const int kind = (column - 1) % 3;
    return (run->positionMask >> p & 1) && (run->kindFlags >> kind & 1);
}

QString SheetModel::cellText(int row, int column) const
{
    if (!cellFilled(row, column))
        return QString();
    if (column == 0)
        return QString::number(serialOf(row));
    const uint16_t value = rowValues(row)[column - 1];
    // Kind 2 is Differ, which is shown as signed.
    if ((column - 1) % 3 == 2)
        return QString::number(int16_t(value));
    return QString::number(value);
}

size_t SheetModel::storageBytes() const
{
    // Whole mapped blocks and vector capacities are counted, matching what is reserved rather than
    // what is used.
    const size_t stride = size_t(std::max(3 * m_positions, 1));
    return m_valueBlocks.size() * kRowsPerBlock * stride * sizeof(uint16_t) +
           m_serialRuns.capacity() * sizeof(SerialRun) + m_fillRuns.capacity() * sizeof(FillRun);
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        // Unwritten cells return no background, so the view's default shows through.
        if (!cellFilled(row, column))
            return QVariant();
        return column == 0 ? timeBackground() : kindBackground((column - 1) % 3);
    case Qt::FontRole:
        if (cellFilled(row, column)) {
            // The bold font is built once and shared by every written cell.
            static const QFont bold = [] {
                QFont font;
                font.setBold(true);
                return font;
            }();
            return bold;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < int(m_captions.size())) {
        if (role == Qt::DisplayRole)
            return m_captions[section];
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}
