/*
 * Tests SheetModel, a table model filled from TouchFrame batches, and CSheetView, the widget that
 * shows it through a CQxListCtrl. makeBatch builds frames whose numbers encode channel position
 * and sample, so every expected cell value can be computed by hand, and captions reads back the
 * header row. The model tests cover columns fixed by the first batch until a reset, kind flags and
 * displayMask leaving cells empty, the second value sets chosen by show flags, value ranges, odd
 * serial sequences and rows spanning storage blocks. The view tests show the widget and process
 * events before checking scrolling, painted pixels, the clear-screen menu action and the kind
 * bits.
 */
#include "data/TouchFrame.h"
#include "display/SheetModel.h"
#include "display/ui/CQxListCtrl.h"
#include "display/ui/CSheetView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A batch of `samples` samples for the given channel numbers; values encode position and
// sample so a misplaced cell shows up as a wrong number.
std::unique_ptr<TouchFrame> makeBatch(std::initializer_list<int> channels, int samples,
                                      int firstSerial = 0)
{
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = uint8_t(channels.size());
    int p = 0;
    // Position p is the p-th channel number in the list, so channel 17 in {3, 17} sits at position
    // 1.
    for (int channel : channels)
        frame->channelIds[p++] = uint8_t(channel);
    frame->sampleCount = samples;
    for (int s = 0; s < samples; ++s) {
        frame->sampleSerial[s] = firstSerial + s;
        for (p = 0; p < frame->channelCount; ++p) {
            // Every array is indexed through TouchFrame::at, so the test does not depend on how
            // samples and positions are laid out.
            const int at = TouchFrame::at(p, s);
            // For position 1, sample 4 this gives base 1104, raw 2104 and differ -14, the values
            // the first test reads from row 4.
            frame->baseLine[at] = uint16_t(1000 + 100 * p + s);
            frame->rawData[at] = uint16_t(2000 + 100 * p + s);
            frame->differ[at] = int16_t(-(10 * p + s));
            // The second sets depend only on position, so a cell showing 5000, 6000 or 7000
            // reveals that a second set was shown.
            frame->baseLine2[at] = uint16_t(5000 + p);
            frame->rawData2[at] = uint16_t(6000 + p);
            frame->differ2[at] = int16_t(7000 + p);
        }
    }
    return frame;
}

QStringList captions(const SheetModel& model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

TEST(SheetModel, ColumnsFromFirstBatchAndOneRowPerSample)
{
    SheetModel model;
    model.addBatch(*makeBatch({3, 17}, 5, 100), SheetModel::AllKinds);
    // Columns are TIME, then base, raw and differ for each channel in list order.
    EXPECT_EQ(captions(model),
              (QStringList{"TIME", "TK3_B", "TK3_R", "TK3_D", "TK17_B", "TK17_R", "TK17_D"}));
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.cellText(4, 0), "104");
    EXPECT_EQ(model.cellText(4, 4), "1104");
    EXPECT_EQ(model.cellText(4, 5), "2104");
    EXPECT_EQ(model.cellText(4, 6), "-14");

    // The second batch appends below and keeps the columns of the first.
    model.addBatch(*makeBatch({3, 17}, 40, 105), SheetModel::AllKinds);
    ASSERT_EQ(model.rowCount(), 45);
    EXPECT_EQ(model.cellText(44, 0), "144");
    // Row 44 is sample 39 of the second batch: serial 105 + 39 = 144, and column 1 is position 0's
    // base, 1000 + 39.
    EXPECT_EQ(model.cellText(44, 1), "1039");
}

TEST(SheetModel, ColoursAndBoldFollowTheCellKind)
{
    SheetModel model;
    model.addBatch(*makeBatch({0}, 1), SheetModel::AllKinds);
    struct Case
    {
        int column;
        QColor background;
    };
    // 0x00BBGGRR values 0xACCEE6, 0xB7D5D6, 0xC0C0C0, 0xC7EDBE as the screen shows them.
    const Case cases[] = {{0, QColor(0xE6, 0xCE, 0xAC)},
                          {1, QColor(0xD6, 0xD5, 0xB7)},
                          {2, QColor(0xC0, 0xC0, 0xC0)},
                          {3, QColor(0xBE, 0xED, 0xC7)}};
    // The time column and each of the three kinds have their own background; every filled cell is
    // bold black.
    for (const Case& c : cases) {
        const QModelIndex index = model.index(0, c.column);
        EXPECT_EQ(model.data(index, Qt::BackgroundRole).value<QColor>(), c.background)
            << "column " << c.column;
        EXPECT_TRUE(model.data(index, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(model.data(index, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }
}

TEST(SheetModel, KindFlagsAndDisplayMaskLeaveCellsEmpty)
{
    SheetModel model;
    auto batch = makeBatch({4, 5, 6}, 2);
    // Bit p of displayMask shows position p, so columns 4 to 6 stay empty.
    batch->displayMask = 0b101; // position 1 hidden
    model.addBatch(*batch, SheetModel::BaseLineBit | SheetModel::DifferBit);

    // Three channels give 1 + 3 * 3 columns even though the raw kind is off.
    ASSERT_EQ(model.columnCount(), 10); // the raw columns exist
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(model.cellText(row, 1).isEmpty());
        EXPECT_TRUE(model.cellText(row, 2).isEmpty()) << "raw data with kind flags 5";
        EXPECT_FALSE(model.cellText(row, 3).isEmpty());
        for (int column = 4; column <= 6; ++column)
            EXPECT_TRUE(model.cellText(row, column).isEmpty()) << "hidden position";
        // A hidden cell has no background at all, so the view paints it in the palette's base
        // colour.
        EXPECT_FALSE(model.data(model.index(row, 5), Qt::BackgroundRole).isValid());
        // Column 7 is position 2's base: 1000 + 200 + row.
        EXPECT_EQ(model.cellText(row, 7), QString::number(1200 + row));
    }

    // A later batch with everything on fills all cells of its own rows only.
    model.addBatch(*makeBatch({4, 5, 6}, 1, 2), SheetModel::AllKinds);
    EXPECT_EQ(model.cellText(2, 2), "2000");
    EXPECT_EQ(model.cellText(2, 5), "2100");
    // Row 1 came from the first batch and keeps its empty raw cell: kind flags apply when a batch
    // is added.
    EXPECT_TRUE(model.cellText(1, 2).isEmpty());
}

TEST(SheetModel, SecondSetsChosenByTheShowFlags)
{
    SheetModel model;
    auto batch = makeBatch({0}, 1);
    batch->showRaw2 = 1;
    model.addBatch(*batch, SheetModel::AllKinds);
    // The same batch is added twice with only its flags changed, so the two rows differ just in
    // the sets picked.
    batch->showRaw2 = 0;
    batch->showBase2 = 1;
    model.addBatch(*batch, SheetModel::AllKinds);
    EXPECT_EQ(model.cellText(0, 1), "1000");
    EXPECT_EQ(model.cellText(0, 2), "6000");
    // With showBase2 set, base and differ read their second sets (5000, 7000) while raw goes back
    // to the first set.
    EXPECT_EQ(model.cellText(1, 1), "5000");
    EXPECT_EQ(model.cellText(1, 2), "2000");
    EXPECT_EQ(model.cellText(1, 3), "7000");
}

TEST(SheetModel, ValuesShowTheirFullSixteenBitRange)
{
    SheetModel model;
    auto batch = makeBatch({0}, 2);
    batch->baseLine[TouchFrame::at(0, 0)] = 65535;
    batch->differ[TouchFrame::at(0, 0)] = -32768;
    batch->differ[TouchFrame::at(0, 1)] = 32767;
    batch->sampleSerial[1] = -5;
    model.addBatch(*batch, SheetModel::AllKinds);
    EXPECT_EQ(model.cellText(0, 1), "65535");
    EXPECT_EQ(model.cellText(0, 3), "-32768");
    EXPECT_EQ(model.cellText(1, 3), "32767");
    EXPECT_EQ(model.cellText(1, 0), "-5");
}

TEST(SheetModel, ResetRebuildsColumnsClearRowsKeepsThem)
{
    SheetModel model;
    model.addBatch(*makeBatch({1, 2}, 3), SheetModel::AllKinds);

    // clearRows drops rows but keeps the columns, so the next batch fills TK1/TK2 columns without
    // rebuilding.
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(captions(model).value(4), "TK2_B");
    model.addBatch(*makeBatch({1, 2}, 1, 50), SheetModel::AllKinds);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.cellText(0, 0), "50");

    // reset drops columns too; the next batch's channel list then decides them afresh.
    model.reset();
    EXPECT_FALSE(model.columnsBuilt());
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    model.addBatch(*makeBatch({9}, 1), SheetModel::AllKinds);
    EXPECT_EQ(captions(model), (QStringList{"TIME", "TK9_B", "TK9_R", "TK9_D"}));
}

TEST(SheetModel, ChannelListGrowingWithoutResetStaysInItsColumns)
{
    // The columns are fixed until a reset: extra positions are dropped, not written past the
    // end of a row.
    SheetModel model;
    model.addBatch(*makeBatch({0}, 1), SheetModel::AllKinds);
    model.addBatch(*makeBatch({0, 1, 2, 3}, 40), SheetModel::AllKinds);
    // Columns stay at 1 + 3 * 1 from the first batch; row 40 is sample 39 at position 0, base 1000
    // + 39.
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 41);
    EXPECT_EQ(model.cellText(40, 1), "1039");
    EXPECT_TRUE(model.cellText(40, 4).isEmpty());

    // A record claiming more channels than a list can hold is read up to 36 positions.
    SheetModel overfull;
    auto batch = makeBatch({1}, 1);
    batch->channelCount = 200;
    overfull.addBatch(*batch, SheetModel::AllKinds);
    // The column count is capped by kMaxChannels, three kinds each plus the time column.
    EXPECT_EQ(overfull.columnCount(), 1 + 3 * TouchFrame::kMaxChannels);

    // A shorter list leaves the missing positions empty.
    SheetModel wide;
    wide.addBatch(*makeBatch({0, 1}, 1), SheetModel::AllKinds);
    wide.addBatch(*makeBatch({0}, 1), SheetModel::AllKinds);
    // Row 1 came from the one-channel batch, so position 1's columns are empty there.
    EXPECT_TRUE(wide.cellText(1, 4).isEmpty());
    EXPECT_FALSE(wide.cellText(0, 4).isEmpty());
}

TEST(SheetModel, SerialNumbersWithGapsRepeatsAndWrap)
{
    // Serials normally count up by one; any other sequence must still show row by row.
    const int32_t serials[] = {0, 1, 2, 7, 8, 8, -3, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    SheetModel model;
    auto batch = makeBatch({0}, 10);
    std::copy(std::begin(serials), std::end(serials), batch->sampleSerial);
    model.addBatch(*batch, SheetModel::AllKinds);
    // Rows follow arrival order, not serial value: this batch's serials 3 and 4 land in rows 10
    // and 11.
    model.addBatch(*makeBatch({0}, 2, 3), SheetModel::AllKinds);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(model.cellText(row, 0), QString::number(serials[row])) << row;
    EXPECT_EQ(model.cellText(10, 0), "3");
    EXPECT_EQ(model.cellText(11, 0), "4");
}

TEST(SheetModel, RowsAcrossStorageBlocks)
{
    SheetModel model;
    // Enough 40-sample batches to fill about three blocks, so the checked rows straddle the first
    // block boundary.
    const int batches = SheetModel::kRowsPerBlock / 40 * 3;
    for (int b = 0; b < batches; ++b)
        model.addBatch(*makeBatch({0, 35}, 40, b * 40), SheetModel::AllKinds);
    ASSERT_EQ(model.rowCount(), batches * 40);
    for (int row :
         {0, SheetModel::kRowsPerBlock - 1, SheetModel::kRowsPerBlock, batches * 40 - 1}) {
        EXPECT_EQ(model.cellText(row, 0), QString::number(row));
        // Column 4 is position 1 (channel 35) base, 1000 + 100 + sample, and each batch restarts
        // samples at 0, hence row % 40.
        EXPECT_EQ(model.cellText(row, 4), QString::number(1100 + row % 40));
    }
}

TEST(SheetView, BatchScrollsToLastRowAndClearKeepsCaptions)
{
    CSheetView view;
    view.resize(600, 300);
    view.show();
    auto batch = makeBatch({0, 1, 2, 3}, 40);
    view.addBatch(*batch);
    view.addBatch(*makeBatch({0, 1, 2, 3}, 40, 40));
    EXPECT_EQ(view.rowCount(), 80);
    // Redrawing must not stay suspended once addBatch returns.
    EXPECT_FALSE(view.list()->redrawSuspended());
    QApplication::processEvents(); // the list follows the last row at its next layout
    const QModelIndex last = view.model()->index(79, 0);
    EXPECT_TRUE(view.list()->viewport()->rect().intersects(view.list()->visualRect(last)));

    const QImage shot = view.grab().toImage();
    // The screenshot is only saved for viewing; nothing checks it.
    shot.save(QDir::temp().filePath("quillon-sheetview.png"));

    // Kind flags set before the clear apply to the next batch, so its raw cell (column 2) stays
    // empty.
    view.setKindFlags(SheetModel::BaseLineBit | SheetModel::DifferBit);
    view.clearScreen();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(view.columnsBuilt());
    view.addBatch(*makeBatch({0, 1, 2, 3}, 1, 7));
    EXPECT_EQ(view.model()->cellText(0, 0), "7");
    EXPECT_TRUE(view.model()->cellText(0, 2).isEmpty());

    // resetRun clears columns as well as rows, unlike clearScreen.
    view.resetRun();
    EXPECT_FALSE(view.columnsBuilt());
    EXPECT_EQ(view.rowCount(), 0);
}

TEST(SheetView, PaintedCellsShowTheirBackgroundsAndSelection)
{
    CSheetView view;
    view.resize(700, 200);
    view.show();
    auto batch = makeBatch({0, 1}, 3);
    // Only position 0 is shown, leaving columns 4 to 6 empty.
    batch->displayMask = 0b01; // position 1 empty
    view.addBatch(*batch);
    QApplication::processEvents();
    CQxListCtrl* list = view.list();
    // Samples a pixel a few pixels inside the cell's top-left corner of a fresh viewport grab.
    auto pixelAt = [&](int row, int column) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect cell = list->visualRect(view.model()->index(row, column));
        return QColor(image.pixel(cell.left() + 3, cell.top() + 3));
    };
    EXPECT_EQ(pixelAt(0, 0), SheetModel::timeBackground());
    // Column 2 is the raw column, painted with kindBackground(1); column 3, the differ column,
    // uses kindBackground(2).
    EXPECT_EQ(pixelAt(0, 2), SheetModel::kindBackground(1));
    EXPECT_EQ(pixelAt(0, 4), list->palette().color(QPalette::Base)) << "an empty cell";
    list->selectRow(1);
    // The selected row paints the highlight over the kind background, while the unselected row 2
    // keeps it.
    EXPECT_EQ(pixelAt(1, 3), list->palette().color(QPalette::Highlight));
    EXPECT_EQ(pixelAt(2, 3), SheetModel::kindBackground(2));
}

TEST(SheetView, ContextMenuOffersClearScreen)
{
    CSheetView view;
    view.addBatch(*makeBatch({0}, 3));
    const auto actions = view.findChildren<QAction*>();
    // The action is found by its text and must carry kClearScreenCommand as data; triggering it
    // behaves like clearScreen.
    auto clear = std::find_if(actions.begin(), actions.end(),
                              [](QAction* a) { return a->text() == "清屏"; });
    ASSERT_NE(clear, actions.end());
    EXPECT_EQ((*clear)->data().toInt(), CSheetView::kClearScreenCommand);
    (*clear)->trigger();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(view.columnsBuilt());
}

TEST(SheetView, KindBitsSetAndClearedByThePane)
{
    CSheetView view;
    // All three kind bits are on by default; clearing bit 1 (value 2) leaves 5.
    EXPECT_EQ(view.kindFlags(), 7);
    view.setKindBit(1, false);
    EXPECT_EQ(view.kindFlags(), 5);
    view.setKindBit(1, true);
    // Index 3 is outside the three kinds, so the flags stay 7.
    view.setKindBit(3, false); // no such kind
    EXPECT_EQ(view.kindFlags(), 7);
}

} // namespace
