#pragma once

#include <QWidget>

class CQxListCtrl;
class QMenu;
class SheetModel;
struct TouchFrame;

// The data tab: every sample of the run as one row of the list, serial number first, then
// BaseLine, RawData and Differ per channel position in coloured bold cells.
class CSheetView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListId = 1005;
    static constexpr int kClearScreenCommand = 32789;

    explicit CSheetView(QWidget* parent = nullptr);
    ~CSheetView() override;

    // A new batch in the record (1124): the view copies what it shows before returning.
    void addBatch(const TouchFrame& frame);
    // A run started or ended (1129): rows and columns go; the next batch builds the columns.
    void resetRun();
    // "清屏": rows go, the column captions stay.
    void clearScreen();
    // 1125..1127 and 1131: the sheet follows the kind flags and the mask at the next batch.
    void kindToggled(int kind, bool flag);
    void positionToggled(int position, bool flag);

    // Bit 0 BaseLine, bit 1 RawData, bit 2 Differ; set directly by the display settings pane.
    int kindFlags() const { return m_kindFlags; }
    void setKindFlags(int flags) { m_kindFlags = flags & 7; }
    void setKindBit(int kind, bool on);

    bool columnsBuilt() const;
    int rowCount() const;

    CQxListCtrl* list() const { return m_list; }
    SheetModel* model() const { return m_model; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SheetModel* m_model;
    CQxListCtrl* m_list;
    QMenu* m_menu;
    int m_kindFlags = 7;
};
