#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

// "波特率": the baud rate of the target's own debug UART for the generated configuration, with
// a note on the clock choices each rate allows.
class McuUartDlg : public QDialog
{
    Q_OBJECT
public:
    // Placed 200 pixels right of and 170 below the main window's top-left corner.
    McuUartDlg(const QStringList& rates, int currentRate, QWidget* mainWindow = nullptr);

    int rate() const { return m_rate; }
    QComboBox* rateBox() const { return m_box; }
    QString note() const;

public slots:
    void accept() override;

private:
    QComboBox* m_box;
    QLabel* m_note;
    int m_rate;
};
